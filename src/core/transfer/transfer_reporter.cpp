#include "core/transfer/transfer_reporter.h"

namespace vantrel {

void TransferReporter::Status(const std::string& text) {
    if (!Stopped()) m_events.TransferStatus(m_request, text);
}

void TransferReporter::ProbeSize(int64_t size) {
    if (!Stopped()) m_events.ProbeSize(m_request, size);
}

void TransferReporter::DownloadSize(int64_t size) {
    if (!Stopped()) m_events.DownloadSize(m_request, size);
}

void TransferReporter::DownloadProgress(int64_t received) {
    if (!Stopped()) m_events.DownloadProgress(m_request, received);
}

void TransferReporter::DownloadRate(const std::string& text) {
    if (!Stopped()) m_events.DownloadRate(m_request, text);
}

void TransferReporter::DownloadTimeLeft(const std::string& text) {
    if (!Stopped()) m_events.DownloadTimeLeft(m_request, text);
}

void TransferReporter::DownloadRetrying(const std::string& text) {
    if (!Stopped()) m_events.DownloadRetrying(m_request, text);
}

void TransferReporter::DownloadDone() {
    if (!Stopped()) m_events.DownloadDone(m_request);
}

void TransferReporter::DownloadDeclined() {
    if (!Stopped()) m_events.DownloadDeclined(m_request);
}

void TransferReporter::DownloadFinished(const std::string& errorText) {
    if (!Stopped()) m_events.DownloadFinished(m_request, errorText);
}

void TransferReporter::ProbeFinished(const std::string& errorText) {
    if (!Stopped()) m_events.ProbeFinished(m_request, errorText);
}

void TransferReporter::ShowMessage(const std::string& text) {
    if (!Stopped()) m_events.ShowMessage(text);
}

bool TransferReporter::AskYesNo(const std::string& text) {
    return !Stopped() && m_events.AskYesNo(text);
}

bool TransferReporter::AskCredentials(std::string& user, std::string& password) {
    return !Stopped() && m_events.AskCredentials(m_request, user, password);
}

}  // namespace vantrel
