#include "core/search/url_resolver.h"

#include "core/search/ascii_text.h"
#include "core/search/uri_reference.h"

namespace vantrel {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string CleanLink(std::string_view link) {
    while (!link.empty() && IsBlank(link.front())) link.remove_prefix(1);
    while (!link.empty() && IsBlank(link.back())) link.remove_suffix(1);
    std::string cleaned;
    cleaned.reserve(link.size());
    for (const char c : link)
        if (c != '\t' && c != '\n' && c != '\r') cleaned += c;
    return cleaned;
}

bool MustEscape(unsigned char c) {
    if (c <= 0x20 || c >= 0x7F) return true;
    switch (c) {
        case '"':
        case '<':
        case '>':
        case '\\':
        case '^':
        case '`':
        case '{':
        case '|':
        case '}':
            return true;
        default:
            return false;
    }
}

void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (!MustEscape(c)) {
            out += ch;
            continue;
        }
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 0x0F];
    }
}

// RFC 3986, 5.2.3: the reference's path placed after the base path's last "/".
std::string MergePaths(const UriReference& base, std::string_view path) {
    if (base.authority && base.path.empty()) return "/" + std::string(path);
    const size_t slash = base.path.rfind('/');
    if (slash == std::string_view::npos) return std::string(path);
    return std::string(base.path.substr(0, slash + 1)) + std::string(path);
}

struct Target {
    std::string_view scheme;
    std::string_view authority;
    std::string path;
    std::optional<std::string_view> query;
};

// RFC 3986, 5.2.2, for a base that has a scheme and an authority.
Target Combine(const UriReference& base, const UriReference& link) {
    if (link.scheme)
        return {*link.scheme, link.authority.value_or(""), RemoveDotSegments(link.path),
                link.query};
    if (link.authority)
        return {*base.scheme, *link.authority, RemoveDotSegments(link.path), link.query};
    if (link.path.empty())
        return {*base.scheme, *base.authority, std::string(base.path),
                link.query ? link.query : base.query};
    if (link.path.front() == '/')
        return {*base.scheme, *base.authority, RemoveDotSegments(link.path), link.query};
    return {*base.scheme, *base.authority, RemoveDotSegments(MergePaths(base, link.path)),
            link.query};
}

}  // namespace

std::string RemoveDotSegments(std::string_view input) {
    std::string output;
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../") || input == "/..") {
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            const size_t slash = output.rfind('/');
            output.erase(slash == std::string::npos ? 0 : slash);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            const size_t next = input.find('/', 1);
            const size_t length = next == std::string_view::npos ? input.size() : next;
            output.append(input.substr(0, length));
            input.remove_prefix(length);
        }
    }
    return output;
}

std::optional<std::string> ResolveUrl(std::string_view baseText, std::string_view linkText) {
    const std::string cleaned = CleanLink(linkText);
    const UriReference link = SplitUriReference(cleaned);
    const UriReference base = SplitUriReference(baseText);
    if (!link.scheme && (!base.scheme || !base.authority)) return std::nullopt;

    const Target target = Combine(base, link);
    if (!IsHttpScheme(target.scheme) || target.authority.empty()) return std::nullopt;
    std::string resolved = LowerAscii(target.scheme) + "://";
    AppendEscaped(resolved, target.authority);
    AppendEscaped(resolved, target.path);
    if (target.query) {
        resolved += '?';
        AppendEscaped(resolved, *target.query);
    }
    return resolved;
}

}  // namespace vantrel
