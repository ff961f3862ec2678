#include "core/text/safe_mp3_file_name.h"

#include <algorithm>

#include "core/text/ascii_text.h"
#include "core/text/utf8_sequence.h"

namespace vantrel {

namespace {

constexpr std::string_view kExtension = ".mp3";

// The characters of the name, each one made safe, blanks run together; the boundaries of the
// characters in `ends` (the byte after each).
std::string Cleaned(std::string_view given, std::string& ends) {
    std::string out;
    for (size_t at = 0; at < given.size();) {
        const size_t length = Utf8SequenceLength(given, at);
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
