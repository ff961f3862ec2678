#pragma once

#include <functional>
#include <string>

namespace vantrel {

struct FoundFile;

// How a search's crawl reports to the frame; the frame's handlers run on its thread (the UI
// thread). RunOnFrame runs there while the calling worker waits; the crawl jobs of a search
// post their reports with PostToFrame and never wait. An implementation may drop every call once
// the frame has begun to close.
class SearchEvents {
public:
    virtual ~SearchEvents() = default;

    // A link to an .mp3 file, already resolved against its page (UWM_MP3_LINK_FOUND).
    virtual void Mp3LinkFound(const std::string& link) = 0;
    // A link to an .mp3 file its site told more of (the archive's or a music library's
    // metadata): with a size, its row is available at once, without a probe; its song and digests
    // travel with the row. A frame that lists no more than addresses takes it as a link. The
    // default is defined beside FoundFile (core/search/found_file.cpp), which this header only
    // declares.
    virtual void Mp3FileFound(const FoundFile& file);
    // A result page is done; `foundMp3` when it yielded at least one .mp3 link (UWM_PAGE_CRAWLED).
    virtual void PageCrawled(const std::string& pageUrl, bool foundMp3) = 0;
    // A connection step or a piece of page body (UWM_FETCH_STEP).
    virtual void FetchStep() = 0;
    // The crawl worker of one page has ended (UWM_CRAWL_ENDED).
    virtual void CrawlEnded() = 0;
    // A text for the status bar about the search: a result page that failed and why, or a site
    // whose crawl reached its page limit. The search's engine rows carry the same text as the
    // row's tip. A frame without a status bar ignores it.
    virtual void SearchNote(const std::string& /*text*/) {}
    // A result page of the search could not be read; comes before its PageCrawled, after the
    // SearchNote that says why. Lets a frame tell a search no site answered from one that
    // found nothing.
    virtual void SearchPageFailed(const std::string& /*pageUrl*/) {}

    // --- Running on the frame ---
    // Runs `task` on the UI thread while the calling worker waits (directly when called there).
    // The search run uses it to decide on the UI thread whether a crawl's report still belongs
    // to the current search, so no report can slip past a Stop handled there meanwhile. The
    // default runs the task on the calling thread, for receivers that have no UI thread.
    virtual void RunOnFrame(const std::function<void()>& task) { task(); }
    // Runs `task` on the UI thread after every call sent before it, and returns at once: the
    // crawl jobs post their reports this way, checked there against the current search, and
    // never wait for the window. The default runs the task on the calling thread.
    virtual void PostToFrame(std::function<void()> task) { task(); }
};

}  // namespace vantrel
