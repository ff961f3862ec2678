#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// Case folding of the ASCII letters only, as the search compares names and links.
[[nodiscard]] constexpr char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
[[nodiscard]] std::string LowerAscii(std::string_view text);
// True when `a` and `b` are equal once their ASCII letters are folded.
[[nodiscard]] bool SameAsciiNoCase(std::string_view a, std::string_view b);
// True when `text`, folded, contains `lowerNeedle` (which must be in lower case already).
[[nodiscard]] bool ContainsLowered(std::string_view text, std::string_view lowerNeedle);

}  // namespace vantrel
