#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// The whole content of a file, or null when it cannot be read.
[[nodiscard]] std::optional<std::string> ReadTextFile(const std::filesystem::path& path);

// Writes a temporary file beside `path` and renames it over `path`, creating the folder when
// needed, so readers see either the old or the new content and never a part.
[[nodiscard]] bool WriteTextFileAtomically(const std::filesystem::path& path,
                                           std::string_view content);

}  // namespace vantrel
