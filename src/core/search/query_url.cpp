#include "core/search/query_url.h"

namespace vantrel {

namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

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

std::string SearchTypeFor(std::string_view artist, std::string_view song) {
    return !artist.empty() && !song.empty() ? "and" : "or";
}

std::string BuildQueryURL(const QueryPages& pages, std::string_view site,
                          std::string_view searchType, std::string_view artist,
                          std::string_view song) {
    if (site.empty()) return {};
    const std::string type = PercentEncode(searchType);
    if (site == pages.first)
        return std::string(site) + "?sartist=" + PercentEncode(artist) +
               "&ssong=" + PercentEncode(song) + "&searchtype=" + type +
               "&ref=&page=results&search=Search&Start=1";
    if (site == pages.second)
        return std::string(site) + "?s=" + PercentEncode(artist) +
               "&ref=&page=results&resize=&zoektype=" + type + "&start=1";
    return {};
}

}  // namespace vantrel
