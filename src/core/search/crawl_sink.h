#pragma once

#include <cstdint>
#include <string>

#include "core/search/found_file.h"

namespace vantrel {

// What a crawl reports, one call per notification of the main frame. The fetcher and the
// document use the step and the message; the crawl job sends the rest. Calls come from crawl
// jobs, on whatever thread of the job pool runs them, and must not wait for a window.
class CrawlSink {
public:
    virtual ~CrawlSink() = default;

    virtual void Mp3LinkFound(const std::string& link) = 0;
    // An .mp3 file the site told more of (its size, its song, its digests); a sink that lists
    // no more than addresses takes it as a link.
    virtual void Mp3FileFound(const FoundFile& file) { Mp3LinkFound(file.strUrl); }
    virtual void PageCrawled(const std::string& pageUrl, bool foundMp3) = 0;
    virtual void FetchStep() = 0;
    virtual void CrawlEnded() = 0;
    // The site's last page job has ended: no result page of the site follows.
    virtual void ChainEnded() {}
    virtual void ShowMessage(const std::string& text) = 0;
    // Why the crawl of a page or of the site went short, for the status bar and the site's row:
    // a page that failed, or the page limit reached.
    virtual void CrawlNote(const std::string& text) = 0;
    // The page could not be read; sent before its PageCrawled, after the note that says why.
    virtual void PageFailed(const std::string& /*pageUrl*/) {}
};

}  // namespace vantrel
