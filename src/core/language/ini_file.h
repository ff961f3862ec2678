#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// Reads one entry of an initialisation file the way the language files are read: section and
// key names without regard to ASCII case, blanks around the value trimmed, one pair of matching
// surrounding quotes removed, at most 259 characters returned. A missing file, section or key
// gives `defaultText`; an entry written with an empty value gives an empty text.
class IniFile {
public:
    static constexpr size_t kMaxValue = 259;
    // A language file is a few pages of text; anything larger is no language file and is
    // treated as missing rather than read.
    static constexpr size_t kMaxFileBytes = size_t{1} << 20;

    // The file's text, or null when it is missing, not a regular file or over the cap.
    [[nodiscard]] static std::optional<std::string> ReadFile(const std::string& path);

    [[nodiscard]] static std::string GetString(const std::string& path, std::string_view section,
                                               std::string_view key, std::string_view defaultText);
    // The same lookup in text already read.
    [[nodiscard]] static std::string FindInText(std::string_view text, std::string_view section,
                                                std::string_view key, std::string_view defaultText);
};

}  // namespace vantrel
