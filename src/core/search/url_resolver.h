#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// Resolves a link found on a page against the page's address (RFC 3986, section 5.2): absolute
// links, scheme-relative, absolute-path, relative-path with dot segments and query-only links.
// Blanks around the link and tabs or line breaks inside it are dropped first, as browsers do;
// the fragment is dropped; bytes that may not stand in an address (blanks, controls, quotes,
// angle brackets, non-ASCII) are percent-encoded. Null unless the result is an http or https
// address with a host.
[[nodiscard]] std::optional<std::string> ResolveUrl(std::string_view base, std::string_view link);

// The RFC 3986 "remove_dot_segments" of a path.
[[nodiscard]] std::string RemoveDotSegments(std::string_view path);

}  // namespace vantrel
