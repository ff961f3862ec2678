#pragma once

namespace vantrel {

// The crawl of one site in one search, whatever its kind: the handle the search holds while the
// site's jobs run. Releasing it asks every job of the crawl to end; a job that ends this way
// reports nothing more.
class SiteCrawl {
public:
    SiteCrawl() = default;
    virtual ~SiteCrawl() = default;
    SiteCrawl(const SiteCrawl&) = delete;
    SiteCrawl& operator=(const SiteCrawl&) = delete;
};

}  // namespace vantrel
