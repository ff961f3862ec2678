/*
 * Turns character references in attribute text into UTF-8, scanning from one "&" to the next. Text
 * between references is copied as is. A numeric reference is decoded by NumericRef and encoded by
 * AppendUtf8; failing that, the five named references are tried. An "&" that starts none of these
 * is kept and scanning resumes just after it, so "&&amp;" gives "&&".
 */
#include "core/search/char_refs.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace vantrel {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kMaxCodePoint = 0x10FFFF;

// Each name carries its ";", so a reference is decoded only when it is closed: "&amp" with no ";"
// stays as written.
constexpr std::array<std::pair<std::string_view, char>, 5> kNamed{
    {{"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}}};

void AppendUtf8(std::string& out, uint32_t cp) {
    // Zero, surrogates and anything past U+10FFFF become U+FFFD before encoding. This includes the
    // clamped 0x110000 from NumericRef.
    if (cp == 0 || cp > kMaxCodePoint || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

int DigitValue(char c, int base) {
    // Starting at 16 makes any non-digit fail for every base. A letter a-f in base 10 gives
    // 10..15, which is not below 10, so the result is -1.
    int value = 16;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    return value < base ? value : -1;
}

struct Decoded {
    uint32_t codePoint;
    size_t length;  // of the reference after "&", ";" included
};

// A numeric reference at the start of `text` (just after "&"). Values past the last code point
// are clamped so that long digit runs cannot overflow.
std::optional<Decoded> NumericRef(std::string_view text) {
    if (!text.starts_with('#')) return std::nullopt;
    size_t i = 1;
    int base = 10;
    if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    }
    const size_t firstDigit = i;
    uint32_t value = 0;
    for (int digit = 0; i < text.size() && (digit = DigitValue(text[i], base)) >= 0; ++i)
        value = std::min<uint32_t>(value * base + digit, kMaxCodePoint + 1);
    // Example: "#x41;" reads digits from position 2, gets the value 65, stops at the ';' at
    // position 4 and gives length 5. "#;", "#x;" and a digit run with no ';' are rejected.
    if (i == firstDigit || i >= text.size() || text[i] != ';') return std::nullopt;
    return Decoded{value, i + 1};
}

}  // namespace

std::string DecodeCharRefs(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t amp = text.find('&', pos);
        // When no "&" remains, amp - pos wraps around, but substr clamps the count, so the whole
        // rest is appended.
        out.append(text.substr(pos, amp - pos));
        if (amp == std::string_view::npos) break;
        const std::string_view rest = text.substr(amp + 1);
        pos = amp + 1;
        if (const auto numeric = NumericRef(rest)) {
            AppendUtf8(out, numeric->codePoint);
            pos += numeric->length;
            continue;
        }
        // The "&" is written first and is overwritten by the named reference's character when one
        // matches.
        out += '&';
        for (const auto& [name, character] : kNamed) {
            if (!rest.starts_with(name)) continue;
            out.back() = character;
            pos += name.size();
            break;
        }
    }
    return out;
}

}  // namespace vantrel
