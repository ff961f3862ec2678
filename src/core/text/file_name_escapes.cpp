#include "core/text/file_name_escapes.h"

#include <vector>

#include "core/text/utf8_sequence.h"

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
    std::string bytes;                      // the decoded name
    std::vector<std::string_view> written;  // the text of the address each byte came from
    bytes.reserve(name.size());
    written.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        const bool escape = name[i] == '%' && i + 2 < name.size();
        const int high = escape ? HexValue(name[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(name[i + 2]) : -1;
        const int byte = high * 16 + low;
        if (low < 0 || IsKeptEncoded(byte)) {
            bytes += name[i];
            written.push_back(name.substr(i, 1));
            continue;
        }
        bytes += static_cast<char>(byte);
        written.push_back(name.substr(i, 3));
        i += 2;
    }
    // A byte that is no part of a UTF-8 character stays escaped: a name of such bytes could be
    // shown, typed or passed on by no one but the program itself.
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = Utf8SequenceLength(bytes, i);
        if (length > 0) {
            out += bytes.substr(i, length);
            i += length;
            continue;
        }
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (written[i].size() == 3) {
            out += written[i];
        } else {
            out += '%';
            out += "0123456789ABCDEF"[byte >> 4];
            out += "0123456789ABCDEF"[byte & 0xF];
        }
        ++i;
    }
    return out;
}

}  // namespace vantrel
