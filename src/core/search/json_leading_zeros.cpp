#include "core/search/json_leading_zeros.h"

namespace vantrel {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// True when `c` may stand just before a number's first character: a number never starts inside
// a word or inside another number ("1e05", "x007").
bool MayPrecedeNumber(char c) {
    return !IsDigit(c) && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && c != '.' &&
           c != '+' && c != '-' && c != '_';
}

// Copies a string from its opening quote to its closing one (or the end of the text); returns
// the position after it.
size_t CopyString(std::string_view text, size_t at, std::string& out) {
    out += text[at++];
    while (at < text.size()) {
        const char c = text[at++];
        out += c;
        if (c == '\\' && at < text.size()) {
            out += text[at++];
        } else if (c == '"') {
            break;
        }
    }
    return at;
}

// Copies a number's integer digits without their leading zeros; returns the position after them.
size_t CopyIntegerDigits(std::string_view text, size_t at, std::string& out) {
    const size_t start = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    size_t first = start;
    while (first + 1 < at && text[first] == '0') ++first;
    out.append(text.substr(first, at - first));
    return at;
}

}  // namespace

std::string JsonWithoutLeadingZeros(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    char previous = ' ';
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"') {
            at = CopyString(text, at, out);
        } else if (MayPrecedeNumber(previous) && (IsDigit(c) || c == '-') &&
                   (IsDigit(c) || (at + 1 < text.size() && IsDigit(text[at + 1])))) {
            if (c == '-') out += text[at++];
            at = CopyIntegerDigits(text, at, out);
        } else {
            out += c;
            ++at;
        }
        previous = out.empty() ? ' ' : out.back();
    }
    return out;
}

}  // namespace vantrel
