/*
 * Passes a transfer's notifications to TransferEvents, each tagged with its request, and its
 * messages and questions to Questions. Every call checks the stop token first and drops itself
 * once a stop is requested; the exceptions are DownloadDone and a DownloadFinished with empty
 * error text. The two questions co_await a Reply built from the writer pool, a function that puts
 * the question with its answer callback, and the stop token. An answer that comes back after a
 * stop still counts as a refusal.
 */
#include "core/transfer/transfer_reporter.h"

#include "core/runtime/reply.h"

namespace vantrel {

void TransferReporter::Status(const std::string& text) {
    if (!Stopped()) m_events.TransferStatus(m_request, text);
}

void TransferReporter::ProbeSize(int64_t size) {
    if (!Stopped()) m_events.ProbeSize(m_request, size);
}

void TransferReporter::ProbeSong(const SongInfo& song) {
    if (!Stopped()) m_events.ProbeSong(m_request, song);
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

// A file in place is told even after a stop: it is there whatever stopped the download, and a
// frame that no longer knows the request ignores it.
void TransferReporter::DownloadDone() {
    m_events.DownloadDone(m_request);
}

void TransferReporter::DownloadAlreadyComplete() {
    if (!Stopped()) m_events.DownloadAlreadyComplete(m_request);
}

void TransferReporter::DownloadDeclined() {
    if (!Stopped()) m_events.DownloadDeclined(m_request);
}

void TransferReporter::DownloadFinished(const std::string& errorText) {
    // An empty errorText reports a finished file, so it still goes out after a stop; an error text
    // after a stop is dropped.
    if (!Stopped() || errorText.empty()) m_events.DownloadFinished(m_request, errorText);
}

void TransferReporter::ProbeFinished(const std::string& errorText) {
    if (!Stopped()) m_events.ProbeFinished(m_request, errorText);
}

void TransferReporter::ShowMessage(const std::string& text) {
    if (!Stopped()) m_questions.ShowMessage(text);
}

Task<bool> TransferReporter::AskYesNo(std::string text) {
    if (Stopped()) co_return false;
    const bool yes = co_await Reply<bool>(
        m_pool,
        [this, &text](Reply<bool>::Answer answer) {
            m_questions.AskYesNoThen(text, std::move(answer));
        },
        m_stop);
    // A yes given after a stop counts as no.
    co_return yes && !Stopped();
}

Task<bool> TransferReporter::AskCredentials(std::string& user, std::string& password) {
    // Collects the callback's three values into the single value that the Reply yields.
    struct Given {
        bool given = false;
        std::string user;
        std::string password;
    };
    if (Stopped()) co_return false;
    Given reply = co_await Reply<Given>(
        m_pool,
        [&](Reply<Given>::Answer answer) {
            m_questions.AskCredentialsThen(
                m_request, user, password,
                [answer = std::move(answer)](bool given, const std::string& name,
                                             const std::string& secret) {
                    answer(Given{given, name, secret});
                });
        },
        m_stop);
    // On refusal or stop, user and password keep the values they had on entry.
    if (!reply.given || Stopped()) co_return false;
    user = std::move(reply.user);
    password = std::move(reply.password);
    co_return true;
}

}  // namespace vantrel
