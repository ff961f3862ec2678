// Fuzz target: the anchor scanner over arbitrary page bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/search/anchor_scanner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    for (const auto& link : vantrel::ScanAnchors(page))
        if (link.empty()) std::abort();
    return 0;
}
