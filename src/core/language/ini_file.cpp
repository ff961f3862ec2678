/*
 * Reads one value from INI text. The file is read with a size cap, and a UTF-8 byte order mark is
 * skipped. Lines are then scanned top to bottom while the code tracks whether the current section
 * matches. The first matching key in any matching section wins, so a later duplicate is ignored,
 * even one under a repeated header.
 */
#include "core/language/ini_file.h"

#include <algorithm>

#include "core/settings/registry_hive.h"
#include "core/text/text_file.h"

namespace vantrel {
namespace {

std::string_view Trim(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    // find_last_not_of cannot be npos here, since a non-blank character was found.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

std::optional<std::string> IniFile::ReadFile(const std::string& path) {
    FileRead read = ReadRegularFile(path, kMaxFileBytes);
    if (read.status != FileRead::Status::Read) return std::nullopt;
    return std::move(read.text);
}

std::string IniFile::GetString(const std::string& path, std::string_view section,
                               std::string_view key, std::string_view defaultText) {
    const auto text = ReadFile(path);
    return text ? FindInText(*text, section, key, defaultText) : std::string(defaultText);
}

std::string IniFile::FindInText(std::string_view text, std::string_view section,
                                std::string_view key, std::string_view defaultText) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    bool inSection = false;
    size_t pos = 0;
    while (pos < text.size()) {
        // On a last line without a newline, find gives npos; min makes end the text's size, and
        // pos then passes it, ending the loop.
        const size_t end = std::min(text.find('\n', pos), text.size());
        const std::string_view line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            // A header without ']' leaves no section active, so its keys are skipped until the
            // next valid header.
            inSection = close != std::string_view::npos &&
                        EqualsNoCase(Trim(line.substr(1, close - 1)), section);
            continue;
        }
        const auto equals = line.find('=');
        if (!inSection || equals == std::string_view::npos) continue;
        if (!EqualsNoCase(Trim(line.substr(0, equals)), key)) continue;
        // The value is cut to kMaxValue only after trimming and unquoting.
        return std::string(Unquote(Trim(line.substr(equals + 1))).substr(0, kMaxValue));
    }
    return std::string(defaultText);
}

}  // namespace vantrel
