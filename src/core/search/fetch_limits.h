#pragma once

#include <chrono>
#include <cstddef>

#include "core/transfer/curl_easy.h"

namespace vantrel {

// Bounds of a site's crawl: a silent server ends at the time-outs, a huge page is read only up
// to `bodyCap` bytes (what was read is still scanned), and a site whose "next" links never end
// is crawled for `maxPages` pages at most. A result page leads to at most `maxFollowedPerPage`
// pages by the site's follow text. A service that asks to slow down is waited for at most
// `longestPoliteWait` a time.
struct FetchLimits {
    CurlTimeouts timeouts;
    size_t bodyCap = size_t{16} << 20;
    int maxPages = 1000;
    size_t maxFollowedPerPage = 100;
    // The longest a public library's "slow down" answer (429, 503) is waited out before it is
    // asked again, whatever its Retry-After says.
    std::chrono::milliseconds longestPoliteWait = std::chrono::seconds(60);
};

}  // namespace vantrel
