#include "core/settings/reg_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

namespace vantrel {
namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kDword = "dword:";
constexpr size_t kDwordDigits = 8;
// The registry's own limits: a key name of at most 255 characters, at most 512 levels of keys.
constexpr size_t kMaxKeyName = 255;
constexpr size_t kMaxKeyDepth = 512;

std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out + '"';
}

// Reads a quoted text starting at `pos` (which must hold the opening quote); advances `pos`
// past the closing quote. Null when the text is not properly quoted.
std::optional<std::string> Unquote(std::string_view line, size_t& pos) {
    if (pos >= line.size() || line[pos] != '"') return std::nullopt;
    std::string out;
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        if (c == '\\') {
            if (++pos == line.size()) return std::nullopt;
            switch (line[pos]) {
                case 'n':
                    c = '\n';
                    break;
                case 'r':
                    c = '\r';
                    break;
                case '"':
                case '\\':
                    c = line[pos];
                    break;
                default:
                    return std::nullopt;
            }
        }
        out += c;
    }
    return std::nullopt;
}

// The eight hex digits of a DWORD value, as the registry editor writes them.
std::optional<uint32_t> ParseDword(std::string_view digits) {
    uint32_t value = 0;
    if (digits.size() != kDwordDigits) return std::nullopt;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::string FormatDword(std::string_view decimal) {
    uint32_t value = 0;
    (void)std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
    std::array<char, kDwordDigits + 1> digits{};
    std::snprintf(digits.data(), digits.size(), "%08x", value);
    return std::string(kDword) + digits.data();
}

// One "name"="text", "name"=dword:0000000a or @="text" line into the key `path`.
bool ParseValueLine(std::string_view line, const std::string& path, RegistryHive& hive) {
    size_t pos = 0;
    std::optional<std::string> name;
    if (line.starts_with('@')) {
        name = std::string();
        pos = 1;
    } else {
        name = Unquote(line, pos);
    }
    if (!name || pos >= line.size() || line[pos] != '=') return false;
    ++pos;
    if (line.substr(pos).starts_with(kDword)) {
        const auto value = ParseDword(line.substr(pos + kDword.size()));
        return value && hive.SetDword(path, *name, *value);
    }
    const auto text = Unquote(line, pos);
    return text && pos == line.size() && hive.SetValue(path, *name, *text);
}

std::string_view NextLine(std::string_view text, size_t& pos) {
    const size_t end = std::min(text.find('\n', pos), text.size());
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

// A key path the registry can hold: no empty name, no name or depth over the limits. Every level
// of a path is a key of its own, written out in full, so a path of thousands of levels would cost
// time and memory with the square of its length when the hive is read and saved.
bool IsKeyPath(std::string_view path) {
    size_t levels = 0;
    for (size_t start = 0;; ++levels) {
        const size_t end = std::min(path.find('\\', start), path.size());
        if (end == start || end - start > kMaxKeyName || levels == kMaxKeyDepth) return false;
        if (end == path.size()) return true;
        start = end + 1;
    }
}

}  // namespace

std::optional<RegistryHive> RegFile::Parse(std::string_view text, std::string_view rootName) {
    if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
    size_t pos = 0;
    if (NextLine(text, pos) != kHeader) return std::nullopt;
    RegistryHive hive;
    std::string current;
    const std::string prefix = std::string(rootName) + '\\';
    while (pos < text.size()) {
        const std::string_view line = NextLine(text, pos);
        if (line.empty()) continue;
        if (line.front() == '[') {
            const std::string_view name = line.substr(1, line.size() - 1);
            if (!name.ends_with(']') || !name.starts_with(prefix)) return std::nullopt;
            current = name.substr(prefix.size(), name.size() - prefix.size() - 1);
            if (!IsKeyPath(current)) return std::nullopt;
            hive.CreateKey(current);
        } else if (current.empty() || !ParseValueLine(line, current, hive)) {
            return std::nullopt;
        }
    }
    return hive;
}

std::string RegFile::Format(const RegistryHive& hive, std::string_view rootName) {
    std::string out = std::string(kHeader) + "\n";
    for (const auto& key : hive.Keys()) {
        out += "\n[" + std::string(rootName) + '\\' + key.path + "]\n";
        for (const auto& [name, text] : key.values)
            out += (name.empty() ? std::string("@") : Quote(name)) + '=' +
                   (hive.IsDword(key.path, name) ? FormatDword(text) : Quote(text)) + '\n';
    }
    return out;
}

}  // namespace vantrel
