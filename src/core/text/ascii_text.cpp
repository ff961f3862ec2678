/*
 * Folds only the ASCII letters A to Z; every other byte, UTF-8 bytes included, passes through
 * unchanged, so each function here compares byte for byte once folded.
 */
#include "core/text/ascii_text.h"

#include <algorithm>

namespace vantrel {

std::string LowerAscii(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) c = LowerAscii(c);
    return lowered;
}

bool SameAsciiNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

bool ContainsLowered(std::string_view text, std::string_view lowerNeedle) {
    const auto found = std::search(text.begin(), text.end(), lowerNeedle.begin(), lowerNeedle.end(),
                                   [](char x, char y) { return LowerAscii(x) == y; });
    // An empty needle counts as found. With empty text, std::search returns begin, which then
    // equals end, so the second test keeps "" inside "".
    return found != text.end() || lowerNeedle.empty();
}

}  // namespace vantrel
