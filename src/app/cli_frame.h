#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "core/events/frame_events.h"

namespace vantrel::cli {

// One row of the results list.
struct ResultRow {
    std::string strStatus;
    std::string strSize;
    std::string strFileName;
    std::string strUrl;
};

// The command line's stand-in for the main frame: it keeps the results rows and writes progress
// to stderr. One lock plays the UI thread: every notification, and everything the command runs
// through RunOnFrame, holds it.
class CliFrame final : public FrameEvents {
public:
    void Mp3LinkFound(const std::string& link) override;
    void PageCrawled(const std::string& pageUrl, bool foundMp3) override;
    void FetchStep() override {}
    void CrawlEnded() override {}

    void TransferStatus(const TransferRequest&, const std::string&) override {}
    void ProbeSize(const TransferRequest&, int64_t) override {}
    void DownloadSize(const TransferRequest&, int64_t) override {}
    void DownloadProgress(const TransferRequest&, int64_t) override {}
    void DownloadRate(const TransferRequest&, const std::string&) override {}
    void DownloadTimeLeft(const TransferRequest&, const std::string&) override {}
    void DownloadDone(const TransferRequest&) override {}
    void DownloadDeclined(const TransferRequest&) override {}
    void DownloadFinished(const TransferRequest&, const std::string&) override {}
    void ProbeFinished(const TransferRequest&, const std::string&) override {}

    void ShowMessage(const std::string& text) override;
    // Nobody answers on the command line: the default (No, or no credentials) is taken.
    bool AskYesNo(const std::string&) override { return false; }
    bool AskCredentials(const TransferRequest&, std::string&, std::string&) override {
        return false;
    }
    void RunOnFrame(const std::function<void()>& task) override;

    // Only once the crawls have ended.
    [[nodiscard]] const std::vector<ResultRow>& Rows() const { return m_rows; }

private:
    std::recursive_mutex m_mutex;
    std::vector<ResultRow> m_rows;
};

}  // namespace vantrel::cli
