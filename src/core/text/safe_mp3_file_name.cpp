#include "core/text/safe_mp3_file_name.h"

#include <algorithm>

#include "core/text/ascii_text.h"

namespace vantrel {

namespace {

constexpr std::string_view kExtension = ".mp3";

// The length of the well-formed UTF-8 character at `at`; 0 when there is none.
size_t CharacterLength(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (size_t i = at + 2; i < at + length; ++i)
        if ((byte(i) & 0xC0) != 0x80) return 0;
    return length;
}

// The characters of the name, each one made safe, blanks run together; the boundaries of the
// characters in `ends` (the byte after each).
std::string Cleaned(std::string_view given, std::string& ends) {
    std::string out;
    for (size_t at = 0; at < given.size();) {
        const size_t length = CharacterLength(given, at);
        std::string_view piece = length == 0 ? "_" : given.substr(at, length);
        at += length == 0 ? 1 : length;
        const auto c = static_cast<unsigned char>(piece[0]);
        if (piece == "/" || piece == "\\") piece = "_";
        if (c < 0x20 || c == 0x7F) piece = " ";
        if (piece == " " && (out.empty() || out.back() == ' ')) continue;
        out += piece;
        ends.push_back(static_cast<char>(piece.size()));
    }
    return out;
}

}  // namespace

std::optional<std::string> SafeMp3FileName(std::string_view given) {
    std::string lengths;
    std::string name = Cleaned(given, lengths);
    if (name.size() >= kExtension.size() &&
        SameAsciiNoCase(std::string_view(name).substr(name.size() - kExtension.size()), kExtension))
        name.resize(name.size() - kExtension.size());
    // Cut on a character's boundary, then take blanks and dots off both ends.
    size_t kept = 0;
    for (const char length : lengths) {
        if (kept + static_cast<size_t>(length) > std::min(name.size(), kLongestStem)) break;
        kept += static_cast<size_t>(length);
    }
    name.resize(kept);
    const size_t first = name.find_first_not_of(" .");
    if (first == std::string::npos) return std::nullopt;
    name = name.substr(first, name.find_last_not_of(" .") - first + 1);
    return name + std::string(kExtension);
}

}  // namespace vantrel
