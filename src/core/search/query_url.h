#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// UTF-8 text with every byte but the unreserved characters (letters, digits, "-._~") written
// as %XX; a space becomes %20.
[[nodiscard]] std::string PercentEncode(std::string_view text);

// A path of '/'-separated segments, each percent-encoded and each written after a "/": "a b/c"
// gives "/a%20b/c".
[[nodiscard]] std::string PercentEncodePath(std::string_view path);

// "and" when both key words are given, otherwise "or".
[[nodiscard]] std::string SearchTypeFor(std::string_view artist, std::string_view song);

// The artist and the song, each without blanks at its ends, joined by one space.
[[nodiscard]] std::string KeyWordsOf(std::string_view artist, std::string_view song);

// The query address of a site's template: each of {artist}, {song}, {keywords} and {type} is
// replaced by its percent-encoded value; any other text, braces included, stays as it is.
[[nodiscard]] std::string ExpandQueryTemplate(std::string_view queryTemplate,
                                              std::string_view artist, std::string_view song);

// True when the template holds at least one of the four placeholders.
[[nodiscard]] bool HasQueryPlaceholder(std::string_view queryTemplate);

}  // namespace vantrel
