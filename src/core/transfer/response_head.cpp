/*
 * Turns an answer's header lines into an HttpHead, keeping only the fields the transfers use. Each
 * status line resets the head, so after redirects or interim answers only the last block's fields
 * remain; a blank line ends the block. Numbers and ranges must be well formed throughout, or they
 * count as absent. Text values are kept as sent, but a value holding a control character is
 * dropped whole.
 */
#include "core/transfer/response_head.h"

#include <algorithm>
#include <charconv>

#include "core/text/ascii_text.h"

namespace vantrel {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
    return text.size() >= lowerPrefix.size() &&
           SameAsciiNoCase(text.substr(0, lowerPrefix.size()), lowerPrefix);
}

std::string_view Trim(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = text.find_first_not_of(kBlanks);
    // Text of blanks only gives an empty view; otherwise the length below would be computed from
    // npos.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Tab counts as control too, so a value with a tab inside it is dropped; tabs at its edges
    // were trimmed off before this check.
    return byte < 0x20 || byte == 0x7F;
}

// A value that goes back to the server in a request header or into a file of lines must not
// carry control characters; such a value counts as absent.
std::string_view Printable(std::string_view value) {
    return std::any_of(value.begin(), value.end(), IsControl) ? std::string_view() : value;
}

}  // namespace

ResponseHead::Line ResponseHead::Add(std::string_view line) {
    if (line.starts_with("HTTP/")) {
        // Fields of an earlier answer in the same exchange are dropped here.
        m_head = HttpHead{};
        m_head.status = ParseStatusLine(line);
        return Line::StatusLine;
    }
    if (Trim(line).empty()) return Line::End;
    if (StartsWithNoCase(line, "content-length:")) {
        // Each offset is the length of the name with its colon: "content-length:" has 15
        // characters. Names match without regard to case, so "Content-Length: 42" gives 42.
        m_head.contentLength = ParseCount(Trim(line.substr(15)));
    } else if (StartsWithNoCase(line, "content-range:")) {
        m_head.contentRange = ParseContentRange(Trim(line.substr(14)));
    } else if (StartsWithNoCase(line, "location:")) {
        // An address with control characters in it is no address to follow.
        const std::string_view location = Trim(line.substr(9));
        m_head.location = std::any_of(location.begin(), location.end(), IsControl)
                              ? std::string_view()
                              : location;
    } else if (StartsWithNoCase(line, "etag:")) {
        m_head.etag = Printable(Trim(line.substr(5)));
    } else if (StartsWithNoCase(line, "last-modified:")) {
        m_head.lastModified = Printable(Trim(line.substr(14)));
    } else if (StartsWithNoCase(line, "retry-after:")) {
        m_head.retryAfter = Printable(Trim(line.substr(12)));
    } else if (StartsWithNoCase(line, "content-encoding:")) {
        const std::string encoding = LowerAscii(Trim(line.substr(17)));
        // "identity" means no encoding, so it is stored empty and Encoded() stays false.
        m_head.contentEncoding = encoding == "identity" ? std::string() : encoding;
    } else if (StartsWithNoCase(line, "content-type:")) {
        m_head.contentType = Printable(Trim(line.substr(13)));
    }
    return Line::Field;
}

long ResponseHead::ParseStatusLine(std::string_view line) {
    if (!line.starts_with("HTTP/")) return 0;
    const auto space = line.find(' ');
    // Three digits must follow the first space. For "HTTP/1.1 404 Not Found" the space is at 8,
    // the code is "404" and the rest starts with a blank, giving 404. "HTTP/1.1 2000" leaves "0"
    // after the code and gives 0, as does a code starting with 0.
    if (space == std::string_view::npos || line.size() < space + 4) return 0;
    const std::string_view code = line.substr(space + 1, 3);
    if (!std::all_of(code.begin(), code.end(), IsDigit) || code[0] == '0') return 0;
    const std::string_view rest = line.substr(space + 4);
    if (!rest.empty() && rest.front() != ' ' && !Trim(rest).empty()) return 0;
    return (code[0] - '0') * 100L + (code[1] - '0') * 10L + (code[2] - '0');
}

std::optional<int64_t> ResponseHead::ParseCount(std::string_view text) {
    // from_chars on its own takes a leading minus; this check refuses it, as well as empty text.
    // Overflow fails below, so "99999999999999999999" is absent, not clipped.
    if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit)) return std::nullopt;
    int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<ContentRange> ResponseHead::ParseContentRange(std::string_view text) {
    if (!StartsWithNoCase(text, "bytes ")) return std::nullopt;
    text.remove_prefix(6);
    const auto dash = text.find('-');
    const auto slash = text.find('/');
    // A slash before the dash, as in "bytes 5/10-20", is no range.
    if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash)
        return std::nullopt;
    const auto first = ParseCount(text.substr(0, dash));
    const auto last = ParseCount(text.substr(dash + 1, slash - dash - 1));
    const std::string_view total = text.substr(slash + 1);
    if (!first || !last || *first > *last) return std::nullopt;
    ContentRange range{*first, *last, std::nullopt};
    if (total == "*") return range;
    range.total = ParseCount(total);
    // "bytes 0-99/1000" gives 0, 99 and 1000. "bytes 0-999/1000" is the whole file, while "bytes
    // 0-1000/1000" ends past the total and is refused. "*" leaves the total unknown.
    if (!range.total || *last >= *range.total) return std::nullopt;
    return range;
}

}  // namespace vantrel
