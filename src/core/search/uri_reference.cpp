/*
 * Splits a URI reference into scheme, authority, path, query and fragment as views into the given
 * text, and recognises the http schemes.
 */
#include "core/search/uri_reference.h"

#include "core/text/ascii_text.h"

namespace vantrel {

namespace {

bool IsAlpha(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsSchemeChar(char c) {
    return IsAlpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The length of a well-formed scheme before the first ":", or 0.
size_t SchemeLength(std::string_view text) {
    if (text.empty() || !IsAlpha(text[0])) return 0;
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] == ':') return i;
        if (!IsSchemeChar(text[i])) return 0;
    }
    return 0;
}

}  // namespace

UriReference SplitUriReference(std::string_view text) {
    UriReference parts;
    if (const size_t length = SchemeLength(text); length > 0) {
        parts.scheme = text.substr(0, length);
        text.remove_prefix(length + 1);
    }
    // The fragment is cut off before the query is sought, so a '?' inside a fragment stays in the
    // fragment.
    if (const size_t hash = text.find('#'); hash != std::string_view::npos) {
        parts.fragment = text.substr(hash + 1);
        text = text.substr(0, hash);
    }
    if (const size_t question = text.find('?'); question != std::string_view::npos) {
        parts.query = text.substr(question + 1);
        text = text.substr(0, question);
    }
    if (text.starts_with("//")) {
        const size_t slash = text.find('/', 2);
        parts.authority = text.substr(2, slash == std::string_view::npos ? slash : slash - 2);
        text = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
    }
    parts.path = text;
    return parts;
}

bool IsHttpScheme(std::string_view scheme) {
    return SameAsciiNoCase(scheme, "http") || SameAsciiNoCase(scheme, "https");
}

}  // namespace vantrel
