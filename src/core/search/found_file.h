#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// The file name under which a reported link is listed, or null when the link is dropped because
// it names no MP3 file (see Mp3FileName).
[[nodiscard]] std::optional<std::string> FoundFileName(std::string_view link);

}  // namespace vantrel
