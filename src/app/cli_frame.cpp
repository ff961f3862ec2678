/*
 * Implements CliFrame's notifications, each taken under the one recursive mutex, so that crawler
 * and probe reports are handled one at a time, as on a UI thread. Found links and files go into
 * the result rows. A request the rows hand back reaches the probes only once ProbeWith has been
 * called. Crawl progress and messages are written to stderr.
 */
#include "app/cli_frame.h"

#include <cstdio>

namespace vantrel::cli {

void CliFrame::ProbeWith(ProbePool& probes) {
    std::lock_guard lock(m_mutex);
    m_pProbes = &probes;
}

void CliFrame::Mp3LinkFound(const std::string& link) {
    std::lock_guard lock(m_mutex);
    auto request = m_rows.Add(link);
    // Before ProbeWith, m_pProbes is still null, so the link is listed but never probed.
    if (request && m_pProbes != nullptr) m_pProbes->Add(std::move(*request));
}

void CliFrame::Mp3FileFound(const FoundFile& file) {
    std::lock_guard lock(m_mutex);
    auto request = m_rows.Add(file);
    if (!request) return;
    (void)m_rows.SetFound(*request, file);
    // Only a file that arrives without a size is probed; one whose size is already given keeps the
    // figures SetFound recorded.
    if (!file.size && m_pProbes != nullptr) m_pProbes->Add(std::move(*request));
}

void CliFrame::PageCrawled(const std::string& pageUrl, bool foundMp3) {
    std::lock_guard lock(m_mutex);
    // Every page is counted here and each failed one again in SearchPageFailed, so that PagesRead
    // is the difference of the two.
    ++m_nPagesCrawled;
    std::fprintf(stderr, "crawled %s (%s; %zu files listed)\n", pageUrl.c_str(),
                 foundMp3 ? "files found" : "no files", m_rows.Rows().size());
}

void CliFrame::TransferStatus(const TransferRequest& request, const std::string& text) {
    std::lock_guard lock(m_mutex);
    m_rows.SetStatus(request, text);
}

void CliFrame::ProbeSize(const TransferRequest& request, int64_t size) {
    std::lock_guard lock(m_mutex);
    m_rows.SetSize(request, size);
}

void CliFrame::ProbeSong(const TransferRequest& request, const SongInfo& song) {
    std::lock_guard lock(m_mutex);
    m_rows.SetSong(request, song);
}

void CliFrame::ShowMessage(const std::string& text) {
    std::lock_guard lock(m_mutex);
    std::fprintf(stderr, "message: %s\n", text.c_str());
}

void CliFrame::SearchNote(const std::string& text) {
    std::lock_guard lock(m_mutex);
    std::fprintf(stderr, "note: %s\n", text.c_str());
}

void CliFrame::SearchPageFailed(const std::string&) {
    std::lock_guard lock(m_mutex);
    ++m_nPagesFailed;
}

// The task runs at once on the calling thread. The mutex is recursive, so a task that sends a
// notification itself takes the lock again instead of deadlocking.
void CliFrame::RunOnFrame(const std::function<void()>& task) {
    std::lock_guard lock(m_mutex);
    task();
}

void CliFrame::PostToFrame(std::function<void()> task) {
    std::lock_guard lock(m_mutex);
    task();
}

}  // namespace vantrel::cli
