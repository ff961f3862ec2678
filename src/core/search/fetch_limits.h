#pragma once

#include <cstddef>

#include "core/app/curl_easy.h"

namespace vantrel {

// Bounds of one result-page fetch: a silent server ends at the time-outs and a huge page is
// read only up to `bodyCap` bytes (what was read is still scanned).
struct FetchLimits {
    CurlTimeouts timeouts;
    size_t bodyCap = size_t{16} << 20;
};

}  // namespace vantrel
