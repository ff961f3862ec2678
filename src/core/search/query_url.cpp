/*
 * Builds search addresses from a site's query template. ExpandQueryTemplate derives four values
 * from the artist and song (the raw artist, the raw song, the trimmed key words and the search
 * type), percent-encodes each with PercentEncode and puts them in place of the matching
 * placeholders in one left-to-right pass.
 */
#include "core/search/query_url.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vantrel {

namespace {

// The unreserved set of RFC 3986, which never needs encoding.
bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

constexpr std::array<std::string_view, 4> kPlaceholders = {"{artist}", "{song}", "{keywords}",
                                                           "{type}"};

}  // namespace

// The unsigned cast keeps bytes above 0x7F in range for the hex table: "é" (0xC3 0xA9) gives
// "%C3%A9". The reserve is only a lower bound.
std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            encoded += ch;
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0F];
        }
    }
    return encoded;
}

// The loop also runs when `at` equals the size, so an empty path gives "/" and "a/" gives "/a/".
std::string PercentEncodePath(std::string_view path) {
    std::string encoded;
    size_t at = 0;
    while (at <= path.size()) {
        const size_t slash = std::min(path.find('/', at), path.size());
        encoded += "/" + PercentEncode(path.substr(at, slash - at));
        at = slash + 1;
    }
    return encoded;
}

std::string SearchTypeFor(std::string_view artist, std::string_view song) {
    return !artist.empty() && !song.empty() ? "and" : "or";
}

std::string KeyWordsOf(std::string_view artist, std::string_view song) {
    const std::string_view first = TrimBlanks(artist);
    const std::string_view second = TrimBlanks(song);
    // When one side is empty the other is returned without a joining space; when both are empty
    // the result is empty.
    if (first.empty() || second.empty()) return std::string(first.empty() ? second : first);
    return std::string(first) + " " + std::string(second);
}

std::string ExpandQueryTemplate(std::string_view queryTemplate, std::string_view artist,
                                std::string_view song) {
    // The order follows kPlaceholders. "Abba" and "Dancing Queen" give a {keywords} of
    // "Abba%20Dancing%20Queen" and a {type} of "and".
    const std::array<std::string, 4> values = {PercentEncode(artist), PercentEncode(song),
                                               PercentEncode(KeyWordsOf(artist, song)),
                                               PercentEncode(SearchTypeFor(artist, song))};
    std::string url;
    size_t at = 0;
    // Substituted values are appended, not scanned again; a byte that starts no placeholder, a
    // lone brace included, is copied as it is.
    while (at < queryTemplate.size()) {
        bool replaced = false;
        for (size_t i = 0; i < kPlaceholders.size() && !replaced; ++i) {
            if (!queryTemplate.substr(at).starts_with(kPlaceholders[i])) continue;
            url += values[i];
            at += kPlaceholders[i].size();
            replaced = true;
        }
        if (!replaced) url += queryTemplate[at++];
    }
    return url;
}

bool HasQueryPlaceholder(std::string_view queryTemplate) {
    for (const std::string_view placeholder : kPlaceholders)
        if (queryTemplate.find(placeholder) != std::string_view::npos) return true;
    return false;
}

}  // namespace vantrel
