#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// The five parts of a URI reference (RFC 3986, appendix B). Each part is a view into the text
// that was split; an absent part differs from an empty one ("http://h/p?" has an empty query).
struct UriReference {
    std::optional<std::string_view> scheme;
    std::optional<std::string_view> authority;
    std::string_view path;
    std::optional<std::string_view> query;
    std::optional<std::string_view> fragment;
};

// Splits a reference. A scheme is taken only when it is well formed (a letter, then letters,
// digits, "+", "-" or "."), so "a b:c" is a relative path.
[[nodiscard]] UriReference SplitUriReference(std::string_view text);

// True when `scheme` is http or https, in any case.
[[nodiscard]] bool IsHttpScheme(std::string_view scheme);

}  // namespace vantrel
