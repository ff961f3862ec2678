/*
 * Turns each crawl report into a text line stored in m_events under the recursive m_mutex, after
 * passing it to the hook; WaitFor waits on that same mutex through a condition_variable_any.
 * RunOnFrame counts itself in m_nQueued under a separate mutex before taking m_mutex, so
 * WaitForQueued sees callers blocked behind a busy frame. Because m_mutex is recursive, a task or
 * hook running under it may report again on the same thread.
 */
#include "support/crawl_recorder.h"

#include <algorithm>

namespace vantrel::test {

void CrawlRecorder::Mp3LinkFound(const std::string& link) {
    Record("link " + link);
}

void CrawlRecorder::Mp3FileFound(const FoundFile& file) {
    {
        std::lock_guard lock(m_mutex);
        // The file is stored under its own lock before the line is recorded.
        m_files.push_back(file);
    }
    Record("file " + file.strUrl + " " + (file.size ? std::to_string(*file.size) : "?"));
}

std::vector<FoundFile> CrawlRecorder::Files() const {
    std::lock_guard lock(m_mutex);
    return m_files;
}

void CrawlRecorder::PageCrawled(const std::string& pageUrl, bool foundMp3) {
    Record("page " + pageUrl + (foundMp3 ? " 1" : " 0"));
}

void CrawlRecorder::FetchStep() {
    Record("step");
}

void CrawlRecorder::CrawlEnded() {
    Record("ended");
}

void CrawlRecorder::ShowMessage(const std::string& text) {
    Record("message " + text);
}

void CrawlRecorder::CrawlNote(const std::string& text) {
    Record("note " + text);
}

void CrawlRecorder::SearchNote(const std::string& text) {
    // Recorded exactly as CrawlNote is, so a "note" prefix matches both.
    Record("note " + text);
}

void CrawlRecorder::RunOnFrame(const std::function<void()>& task) {
    {
        std::lock_guard queue(m_queueMutex);
        // Counted before blocking on m_mutex, and the notify comes after the queue lock is
        // released.
        ++m_nQueued;
    }
    m_queueChanged.notify_all();
    std::lock_guard lock(m_mutex);
    {
        std::lock_guard queue(m_queueMutex);
        // Taken back once the frame lock is held, so m_nQueued counts only callers still waiting.
        --m_nQueued;
    }
    task();
}

void CrawlRecorder::PostToFrame(std::function<void()> task) {
    // Runs the task at once on the caller's thread, not later.
    RunOnFrame(task);
}

bool CrawlRecorder::WaitForQueued(size_t count, std::chrono::milliseconds bound) {
    std::unique_lock queue(m_queueMutex);
    return m_queueChanged.wait_for(queue, bound, [&] { return m_nQueued >= count; });
}

void CrawlRecorder::OnEvent(std::function<void(const std::string&)> hook) {
    std::lock_guard lock(m_mutex);
    m_hook = std::move(hook);
}

void CrawlRecorder::Record(std::string line) {
    {
        std::lock_guard lock(m_mutex);
        // The hook sees the line before it is stored; a line the hook reports itself is stored
        // first.
        if (m_hook) m_hook(line);
        m_events.push_back(std::move(line));
    }
    m_changed.notify_all();
}

std::vector<std::string> CrawlRecorder::Events() const {
    std::lock_guard lock(m_mutex);
    return m_events;
}

std::vector<std::string> CrawlRecorder::Events(const std::string& prefix) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> matching;
    std::copy_if(m_events.begin(), m_events.end(), std::back_inserter(matching),
                 [&](const std::string& line) { return line.starts_with(prefix); });
    return matching;
}

// The caller must hold m_mutex; WaitFor's predicate calls this with it held.
size_t CrawlRecorder::CountLocked(const std::string& prefix) const {
    return std::count_if(m_events.begin(), m_events.end(),
                         [&](const std::string& line) { return line.starts_with(prefix); });
}

bool CrawlRecorder::WaitFor(const std::string& prefix, size_t count,
                            std::chrono::milliseconds bound) {
    std::unique_lock lock(m_mutex);
    // Returns false when the bound passes before `count` matching lines exist.
    return m_changed.wait_for(lock, bound, [&] { return CountLocked(prefix) >= count; });
}

}  // namespace vantrel::test
