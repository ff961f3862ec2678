#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// The two query pages a query URL is built for.
struct QueryPages {
    std::string first;
    std::string second;
};

// UTF-8 text with every byte but the unreserved characters (letters, digits, "-._~") written
// as %XX; a space becomes %20.
[[nodiscard]] std::string PercentEncode(std::string_view text);

// "and" when both key words are given, otherwise "or".
[[nodiscard]] std::string SearchTypeFor(std::string_view artist, std::string_view song);

// The query URL of a search site: `site` is compared with the two query pages exactly, and the
// key words and the search type are percent-encoded into that site's query form. Empty for any
// other site. The second site's query carries the artist key word only.
[[nodiscard]] std::string BuildQueryURL(const QueryPages& pages, std::string_view site,
                                        std::string_view searchType, std::string_view artist,
                                        std::string_view song);

}  // namespace vantrel
