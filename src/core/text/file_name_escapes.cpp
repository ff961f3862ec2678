#include "core/text/file_name_escapes.h"

#include <vector>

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

// One byte of the decoded name and the text of the address it came from.
struct Piece {
    unsigned char byte;
    std::string_view written;
};

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at `at`, 0 when there is none: no overlong
// form, no surrogate, nothing above U+10FFFF.
size_t SequenceLength(const std::vector<Piece>& pieces, size_t at) {
    const unsigned char lead = pieces[at].byte;
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > pieces.size()) return 0;
    const unsigned char second = pieces[at + 1].byte;
    if (second < low || second > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (!IsContinuation(pieces[at + i].byte)) return 0;
    return length;
}

}  // namespace

std::string DecodeFileNameEscapes(std::string_view name) {
    std::vector<Piece> pieces;
    pieces.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        const bool escape = name[i] == '%' && i + 2 < name.size();
        const int high = escape ? HexValue(name[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(name[i + 2]) : -1;
        const int byte = high * 16 + low;
        if (low < 0 || IsKeptEncoded(byte)) {
            pieces.push_back({static_cast<unsigned char>(name[i]), name.substr(i, 1)});
            continue;
        }
        pieces.push_back({static_cast<unsigned char>(byte), name.substr(i, 3)});
        i += 2;
    }
    // A byte that is no part of a UTF-8 character stays escaped: a name of such bytes could be
    // shown, typed or passed on by no one but the program itself.
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < pieces.size();) {
        const size_t length = SequenceLength(pieces, i);
        if (length == 0) {
            const Piece& piece = pieces[i++];
            if (piece.written.size() == 3) {
                out += piece.written;
            } else {
                out += '%';
                out += "0123456789ABCDEF"[piece.byte >> 4];
                out += "0123456789ABCDEF"[piece.byte & 0xF];
            }
            continue;
        }
        for (size_t end = i + length; i < end; ++i) out += static_cast<char>(pieces[i].byte);
    }
    return out;
}

}  // namespace vantrel
