#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// Resolves a link found on a page against the page's address as a browser's address parser
// does for http and https: blanks and control characters around the link are dropped and tabs
// and line breaks inside it; a backslash counts as a slash; "http:x" with the base's scheme is
// relative, and any number of slashes may follow a scheme; dot segments ("..", ".%2e") are
// removed; the host is folded to lower case and a default port dropped; an empty path becomes
// "/"; the fragment is dropped; bytes that may not stand in a path or query (blanks, controls,
// quotes, angle brackets, non-ASCII bytes of the UTF-8 text) are percent-encoded. Null unless the
// result is an http or https address with a host. A resolved address resolves to itself.
[[nodiscard]] std::optional<std::string> ResolveUrl(std::string_view base, std::string_view link);

}  // namespace vantrel
