#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/events/questions.h"
#include "core/events/search_events.h"
#include "core/search/crawl_sink.h"

namespace vantrel::test {

// Records the crawl reports it receives, as a frame or as a crawl sink, one line each:
// "link <url>", "file <url> <size>", "page <url> 1|0", "step", "ended", "message <text>", "note
// <text>". Every call is serialised by one lock, as if it ran on a UI thread; RunOnFrame and
// PostToFrame run their task under that lock too.
class CrawlRecorder : public CrawlSink, public SearchEvents, public Questions {
public:
    void Mp3LinkFound(const std::string& link) override;
    // Recorded as "file <url> <size>" ("?" for no size).
    void Mp3FileFound(const FoundFile& file) override;
    // The found files reported so far, in order.
    [[nodiscard]] std::vector<FoundFile> Files() const;
    void PageCrawled(const std::string& pageUrl, bool foundMp3) override;
    void FetchStep() override;
    void CrawlEnded() override;
    void ShowMessage(const std::string& text) override;
    void CrawlNote(const std::string& text) override;
    void SearchNote(const std::string& text) override;
    void RunOnFrame(const std::function<void()>& task) override;
    void PostToFrame(std::function<void()> task) override;

    bool AskYesNo(const std::string&) override { return false; }
    bool AskCredentials(const TransferRequest&, std::string&, std::string&) override {
        return false;
    }

    // Runs before each recorded report is stored, on the reporting thread, under the lock.
    void OnEvent(std::function<void(const std::string&)> hook);
    [[nodiscard]] std::vector<std::string> Events() const;
    // The recorded lines that start with `prefix`, in order.
    [[nodiscard]] std::vector<std::string> Events(const std::string& prefix) const;
    // Waits until `count` lines start with `prefix`; false when the bound passes first.
    bool WaitFor(const std::string& prefix, size_t count,
                 std::chrono::milliseconds bound = std::chrono::seconds(60));
    // Waits until `count` calls of RunOnFrame or PostToFrame wait for the frame, as reports
    // queued for a busy UI thread do; false when the bound passes first.
    bool WaitForQueued(size_t count, std::chrono::milliseconds bound = std::chrono::seconds(60));

private:
    void Record(std::string line);
    [[nodiscard]] size_t CountLocked(const std::string& prefix) const;

    mutable std::recursive_mutex m_mutex;
    std::condition_variable_any m_changed;
    std::vector<std::string> m_events;
    std::vector<FoundFile> m_files;
    std::function<void(const std::string&)> m_hook;
    std::mutex m_queueMutex;
    std::condition_variable m_queueChanged;
    size_t m_nQueued = 0;
};

}  // namespace vantrel::test
