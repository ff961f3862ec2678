// Fuzz target: reading an answer's header block (status line, Content-Length, Content-Range,
// Location) from lines split at line breaks, as the HTTP library hands them over.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/transfer/response_head.h"

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

void CheckHead(const vantrel::HttpHead& head) {
    Check(head.status == 0 || (head.status >= 100 && head.status <= 999));
    Check(!head.contentLength || *head.contentLength >= 0);
    if (const auto& range = head.contentRange) {
        Check(range->first >= 0 && range->first <= range->last);
        Check(!range->total || range->last < *range->total);
        Check(!range->IsWholeFile() || range->first == 0);
    }
    for (const char c : head.location) Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    vantrel::ResponseHead head;
    while (!input.empty()) {
        const size_t end = input.find('\n');
        const std::string_view line =
            end == std::string_view::npos ? input : input.substr(0, end + 1);
        input.remove_prefix(line.size());
        head.Add(line);
        CheckHead(head.Head());
    }
    return 0;
}
