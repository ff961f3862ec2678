#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// True when the link is not empty and, in any case, contains ".mp3".
[[nodiscard]] bool IsMp3Link(std::string_view link);

// The value of the query parameter `name` (matched in any case) of an absolute URL, in lower
// case; empty when the URL is not absolute or has no such parameter. A value ends at the next
// "&".
[[nodiscard]] std::string GetUrlParamValue(std::string_view url, std::string_view name);

// Whether a page number `value` comes after `current`: as numbers when both are decimal digits
// (so "101" follows "91"), otherwise as text without regard to case.
[[nodiscard]] bool IsLaterPage(std::string_view value, std::string_view current);

}  // namespace vantrel
