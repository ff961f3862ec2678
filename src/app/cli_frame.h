#pragma once

#include <mutex>
#include <string>

#include "core/events/questions.h"
#include "core/events/search_events.h"
#include "core/events/transfer_events.h"
#include "core/search/archive_query.h"
#include "core/search/result_rows.h"
#include "core/transfer/probe_pool.h"
#include "core/transfer/transfer_context.h"

namespace vantrel::cli {

// The command line's stand-in for the main frame: it keeps the results rows, hands every listed
// file to the probes and writes progress to stderr. One lock plays the UI thread: every
// notification, and everything the command runs through RunOnFrame or PostToFrame, holds it.
class CliFrame final : public SearchEvents, public TransferEvents, public Questions {
public:
    explicit CliFrame(const LanguagePack& texts)
        : m_rows(texts), m_transfers{*this, *this, texts, {}, nullptr, &ArchiveQuery::DigestsIn} {}

    // What the probes report with; the frame outlives every worker that uses it.
    [[nodiscard]] const TransferContext& Transfers() const { return m_transfers; }
    // Listed files are probed from now on.
    void ProbeWith(ProbePool& probes);

    void Mp3LinkFound(const std::string& link) override;
    void Mp3FileFound(const FoundFile& file) override;
    void PageCrawled(const std::string& pageUrl, bool foundMp3) override;
    void FetchStep() override {}
    void CrawlEnded() override {}

    void TransferStatus(const TransferRequest& request, const std::string& text) override;
    void ProbeSize(const TransferRequest& request, int64_t size) override;
    void ProbeSong(const TransferRequest& request, const SongInfo& song) override;
    void DownloadSize(const TransferRequest&, int64_t) override {}
    void DownloadProgress(const TransferRequest&, int64_t) override {}
    void DownloadRate(const TransferRequest&, const std::string&) override {}
    void DownloadTimeLeft(const TransferRequest&, const std::string&) override {}
    void DownloadRetrying(const TransferRequest&, const std::string&) override {}
    void DownloadDone(const TransferRequest&) override {}
    void DownloadDeclined(const TransferRequest&) override {}
    void DownloadFinished(const TransferRequest&, const std::string&) override {}
    void ProbeFinished(const TransferRequest&, const std::string&) override {}

    void ShowMessage(const std::string& text) override;
    void SearchNote(const std::string& text) override;
    void SearchPageFailed(const std::string& pageUrl) override;
    // Nobody answers on the command line: the default (No, or no credentials) is taken.
    bool AskYesNo(const std::string&) override { return false; }
    bool AskCredentials(const TransferRequest&, std::string&, std::string&) override {
        return false;
    }
    void RunOnFrame(const std::function<void()>& task) override;
    // Runs the task at once under the lock: nothing waits for a window here.
    void PostToFrame(std::function<void()> task) override;

    // Only once the crawls and the probes have ended.
    [[nodiscard]] const ResultRows& Rows() const { return m_rows; }
    // Result pages that were read, of either site.
    [[nodiscard]] int PagesRead() const { return m_nPagesCrawled - m_nPagesFailed; }

private:
    std::recursive_mutex m_mutex;
    ResultRows m_rows;
    ProbePool* m_pProbes = nullptr;
    int m_nPagesCrawled = 0;
    int m_nPagesFailed = 0;
    const TransferContext m_transfers;
};

}  // namespace vantrel::cli
