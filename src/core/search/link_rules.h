#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// The name of the MP3 file a link names: the last segment of its path when that ends in ".mp3"
// (in any case), else the first query parameter value that does (a download script's
// "get.php?file=song.mp3"), taken after its last "/". The name has its percent-escapes decoded
// as DecodeFileNameEscapes does. Null for any other link: "x.mp3.txt", "/x.mp3s/list", a host
// named "mp3", a fragment "#song.mp3".
[[nodiscard]] std::optional<std::string> Mp3FileName(std::string_view link);

// True when the link names an MP3 file.
[[nodiscard]] bool IsMp3Link(std::string_view link);

// The value of the query parameter `name` (matched in any case) of an absolute URL, in lower
// case; empty when the URL is not absolute or has no such parameter. A value ends at the next
// "&".
[[nodiscard]] std::string GetUrlParamValue(std::string_view url, std::string_view name);

// Whether a page number `value` comes after `current`: as numbers when both are decimal digits
// (so "101" follows "91"), otherwise as text without regard to case.
[[nodiscard]] bool IsLaterPage(std::string_view value, std::string_view current);

}  // namespace vantrel
