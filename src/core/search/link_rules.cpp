/*
 * Decides whether a link names an MP3 file and extracts that name, reads a query parameter from an
 * absolute URL, and orders page-parameter values. Mp3FileName tries the last segment of the path
 * first and only then each query value in order. GetUrlParamValue walks the same "&"-separated
 * pairs but returns the value of the first pair whose name matches in any case, lowered.
 */
#include "core/search/link_rules.h"

#include <algorithm>

#include "core/search/uri_reference.h"
#include "core/text/ascii_text.h"
#include "core/text/file_name_escapes.h"

namespace vantrel {

namespace {

bool IsDecimal(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// All zeros, such as "000", become empty, so zero compares below any other number.
std::string_view WithoutLeadingZeros(std::string_view digits) {
    const size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

// Compares two decimal numbers of any length without converting them.
bool IsGreaterNumber(std::string_view a, std::string_view b) {
    a = WithoutLeadingZeros(a);
    b = WithoutLeadingZeros(b);
    // Once leading zeros are gone, the longer number is the larger. At equal length, byte order of
    // the digits equals numeric order, so "0101" against "91" compares "101" with "91" and wins on
    // length.
    if (a.size() != b.size()) return a.size() > b.size();
    return a > b;
}

std::string_view AfterLastSlash(std::string_view text) {
    const size_t slash = text.rfind('/');
    return slash == std::string_view::npos ? text : text.substr(slash + 1);
}

std::optional<std::string> Mp3Name(std::string_view segment) {
    std::string name = DecodeFileNameEscapes(segment);
    // The suffix is tested after decoding; a name shorter than four bytes cannot hold ".mp3".
    if (name.size() < 4 || !SameAsciiNoCase(std::string_view(name).substr(name.size() - 4), ".mp3"))
        return std::nullopt;
    return name;
}

}  // namespace

std::optional<std::string> Mp3FileName(std::string_view link) {
    const UriReference parts = SplitUriReference(link);
    if (auto name = Mp3Name(AfterLastSlash(parts.path))) return name;
    std::string_view query = parts.query.value_or("");
    // A pair without "=" is skipped. Each value is cut after its last "/", so "file=dir/a.mp3"
    // yields "a.mp3".
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const size_t equals = pair.find('=');
        if (equals != std::string_view::npos) {
            if (auto name = Mp3Name(AfterLastSlash(pair.substr(equals + 1)))) return name;
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

bool IsMp3Link(std::string_view link) {
    return Mp3FileName(link).has_value();
}

std::string GetUrlParamValue(std::string_view url, std::string_view name) {
    const UriReference parts = SplitUriReference(url);
    // A relative reference or a URL without a query gives empty, and so does a parameter whose
    // value is empty.
    if (!parts.scheme || !parts.query) return {};
    std::string_view query = *parts.query;
    while (true) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const size_t equals = pair.find('=');
        if (equals != std::string_view::npos && SameAsciiNoCase(pair.substr(0, equals), name))
            return LowerAscii(pair.substr(equals + 1));
        if (amp == std::string_view::npos) return {};
        query.remove_prefix(amp + 1);
    }
}

bool IsLaterPage(std::string_view value, std::string_view current) {
    // Numbers are compared only when both sides are all digits. "10" against "abc" compares as
    // lowered text, where "10" sorts before "abc".
    if (IsDecimal(value) && IsDecimal(current)) return IsGreaterNumber(value, current);
    return LowerAscii(value) > LowerAscii(current);
}

}  // namespace vantrel
