#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// The text after the last "/" of a URL, query included; the whole URL when it has no "/".
[[nodiscard]] std::string FileNameFromURL(std::string_view url);

// True when the name, in any case, contains ".mp3".
[[nodiscard]] bool IsMp3FileName(std::string_view name);

// The file name under which a reported link is listed, its percent-escapes decoded, or null
// when the link is dropped (it is empty, or its file name is not an .mp3 name).
[[nodiscard]] std::optional<std::string> FoundFileName(std::string_view link);

}  // namespace vantrel
