/*
 * Decodes %XX escapes in a file name. A '%' is kept as it is when two hex digits do not follow it,
 * or when the decoded byte would be '/', a control byte below 0x20 or DEL.
 */
#include "core/app/file_name_escapes.h"

namespace vantrel {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsKeptEncoded(int byte) {
    return byte == '/' || byte < 0x20 || byte == 0x7F;
}

}  // namespace

std::string DecodeFileNameEscapes(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        // An escape needs both digits inside the name: for "a%4" the check 1 + 2 < 3 fails and the
        // '%' is copied.
        const bool escape = name[i] == '%' && i + 2 < name.size();
        const int high = escape ? HexValue(name[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(name[i + 2]) : -1;
        // When either digit is not hex, low is -1, so the value of byte is never used; "%2F" stays
        // "%2F" because it decodes to '/'.
        const int byte = high * 16 + low;
        if (low < 0 || IsKeptEncoded(byte)) {
            out += name[i];
            continue;
        }
        out += static_cast<char>(byte);
        // Skips the two digits just decoded.
        i += 2;
    }
    return out;
}

}  // namespace vantrel
