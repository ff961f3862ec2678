#pragma once

#include <cstddef>

#include "core/app/curl_easy.h"

namespace vantrel {

// Bounds of a site's crawl: a silent server ends at the time-outs, a huge page is read only up
// to `bodyCap` bytes (what was read is still scanned), and a site whose "next" links never end
// is crawled for `maxPages` pages at most. A result page leads to at most `maxFollowedPerPage`
// pages by the site's follow text.
struct FetchLimits {
    CurlTimeouts timeouts;
    size_t bodyCap = size_t{16} << 20;
    int maxPages = 1000;
    size_t maxFollowedPerPage = 100;
};

}  // namespace vantrel
