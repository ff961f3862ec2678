#include "core/search/anchor_scanner.h"

#include <cstring>
#include <optional>

#include "core/search/ascii_text.h"
#include "core/search/char_refs.h"

namespace vantrel {

namespace {

constexpr size_t npos = std::string_view::npos;

size_t FindChar(std::string_view text, char c, size_t from) {
    if (from >= text.size()) return npos;
    const void* found = std::memchr(text.data() + from, c, text.size() - from);
    return found == nullptr ? npos : static_cast<const char*>(found) - text.data();
}

// The next "<a " at or after `from`, the letter in any case.
size_t FindAnchorStart(std::string_view page, size_t from) {
    for (size_t lt = FindChar(page, '<', from); lt != npos; lt = FindChar(page, '<', lt + 1)) {
        if (lt + 2 < page.size() && LowerAscii(page[lt + 1]) == 'a' && page[lt + 2] == ' ')
            return lt;
    }
    return npos;
}

// The position of the "=" of the first "href=" in the tag.
size_t FindHrefEquals(std::string_view tag) {
    for (size_t eq = FindChar(tag, '=', 4); eq != npos; eq = FindChar(tag, '=', eq + 1)) {
        if (LowerAscii(tag[eq - 4]) == 'h' && LowerAscii(tag[eq - 3]) == 'r' &&
            LowerAscii(tag[eq - 2]) == 'e' && LowerAscii(tag[eq - 1]) == 'f')
            return eq;
    }
    return npos;
}

std::optional<std::string_view> HrefValue(std::string_view tag) {
    const size_t eq = FindHrefEquals(tag);
    if (eq == npos || eq + 1 >= tag.size()) return std::nullopt;
    // Only a quote delimits a value: anything else (a backslash of an anchor written inside a
    // script string, an unquoted value) gives no link rather than a bogus one.
    const char quote = tag[eq + 1];
    if (quote != '"' && quote != '\'') return std::nullopt;
    const size_t end = FindChar(tag, quote, eq + 2);
    if (end == npos) return std::nullopt;
    return tag.substr(eq + 2, end - eq - 2);
}

}  // namespace

std::vector<std::string> ScanAnchors(std::string_view page) {
    std::vector<std::string> links;
    for (size_t start = FindAnchorStart(page, 0); start != npos;) {
        const size_t end = FindChar(page, '>', start);
        // Without a ">" here, no later anchor can have one either.
        if (end == npos) break;
        if (const auto value = HrefValue(page.substr(start, end - start + 1)); value) {
            std::string link = DecodeCharRefs(*value);
            if (!link.empty()) links.push_back(std::move(link));
        }
        start = FindAnchorStart(page, end + 1);
    }
    return links;
}

}  // namespace vantrel
