#include "core/search/url_resolver.h"

#include <charconv>
#include <vector>

#include "core/search/uri_reference.h"
#include "core/text/ascii_text.h"

namespace vantrel {

namespace {

constexpr size_t npos = std::string_view::npos;

// An http or https address taken apart: the authority and path already normalised and
// escaped, the query escaped.
struct Url {
    std::string scheme;
    std::string authority;
    std::string path;
    std::optional<std::string> query;
};

bool IsSlash(char c) {
    return c == '/' || c == '\\';
}

bool IsC0OrSpace(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

size_t FindSlash(std::string_view text, size_t from) {
    return text.find_first_of("/\\", from);
}

std::string CleanLink(std::string_view link) {
    while (!link.empty() && IsC0OrSpace(link.front())) link.remove_prefix(1);
    while (!link.empty() && IsC0OrSpace(link.back())) link.remove_suffix(1);
    std::string cleaned;
    cleaned.reserve(link.size());
    for (const char c : link)
        if (c != '\t' && c != '\n' && c != '\r') cleaned += c;
    return cleaned;
}

// The bytes of each part that go out percent-encoded: controls, blanks, non-ASCII bytes and the
// part's own extra characters.
constexpr std::string_view kPathExtra = "\"#<>?`{}";
constexpr std::string_view kQueryExtra = "\"#<>'";
constexpr std::string_view kUserinfoExtra = "\"#<>?`{}/:;=@[\\]^|";

std::string Escape(std::string_view text, std::string_view extra) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c > 0x20 && c < 0x7F && extra.find(ch) == npos) {
            out += ch;
            continue;
        }
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 0x0F];
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const char lower = LowerAscii(c);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const int high = text[i] == '%' && i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
        if (low < 0) {
            out += text[i];
            continue;
        }
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// A domain is folded to lower case; one holding a byte no host may hold, or a non-ASCII byte
// (which would need the international domain name rules), gives no address.
std::optional<std::string> NormaliseHost(std::string_view host) {
    if (host.starts_with('[')) {
        if (host.size() < 3 || !host.ends_with(']')) return std::nullopt;
        if (host.find_first_not_of("0123456789abcdefABCDEF:.", 1) != host.size() - 1)
            return std::nullopt;
        return LowerAscii(host);
    }
    const std::string domain = LowerAscii(PercentDecode(host));
    if (domain.empty()) return std::nullopt;
    for (const char c : domain) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || std::string_view("#%/:<>?@[\\]^|").find(c) != npos)
            return std::nullopt;
    }
    return domain;
}

// The port without leading zeros, empty when it is the scheme's default or not given.
std::optional<std::string> NormalisePort(std::string_view scheme, std::string_view port) {
    if (port.empty()) return std::string();
    unsigned value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (error != std::errc() || end != port.data() + port.size() || value > 65535)
        return std::nullopt;
    if ((scheme == "http" && value == 80) || (scheme == "https" && value == 443))
        return std::string();
    return std::to_string(value);
}

std::string NormaliseUserinfo(std::string_view userinfo) {
    const size_t colon = userinfo.find(':');
    const std::string user = Escape(userinfo.substr(0, colon), kUserinfoExtra);
    const std::string password =
        colon == npos ? std::string() : Escape(userinfo.substr(colon + 1), kUserinfoExtra);
    if (user.empty() && password.empty()) return {};
    return user + (password.empty() ? "" : ":" + password) + "@";
}

std::optional<std::string> NormaliseAuthority(std::string_view scheme, std::string_view text) {
    const size_t at = text.rfind('@');
    const std::string userinfo = at == npos ? std::string() : NormaliseUserinfo(text.substr(0, at));
    if (at != npos) text.remove_prefix(at + 1);
    const size_t close = text.starts_with('[') ? text.find(']') : 0;
    const size_t colon = close == npos ? npos : text.find(':', close);
    const auto host = NormaliseHost(text.substr(0, colon));
    const auto port = NormalisePort(scheme, colon == npos ? "" : text.substr(colon + 1));
    if (!host || !port) return std::nullopt;
    return userinfo + *host + (port->empty() ? "" : ":" + *port);
}

bool IsSingleDot(std::string_view segment) {
    return segment == "." || SameAsciiNoCase(segment, "%2e");
}

bool IsDoubleDot(std::string_view segment) {
    return segment == ".." || SameAsciiNoCase(segment, ".%2e") ||
           SameAsciiNoCase(segment, "%2e.") || SameAsciiNoCase(segment, "%2e%2e");
}

// Appends the segments of a relative path, removing dot segments as they come: a trailing dot
// segment leaves the path ending in "/".
void AddSegments(std::vector<std::string>& segments, std::string_view path) {
    for (size_t start = 0;;) {
        const size_t end = FindSlash(path, start);
        const std::string_view segment = path.substr(start, end - start);
        const bool last = end == npos;
        if (IsDoubleDot(segment)) {
            if (!segments.empty()) segments.pop_back();
            if (last) segments.emplace_back();
        } else if (IsSingleDot(segment)) {
            if (last) segments.emplace_back();
        } else {
            segments.push_back(Escape(segment, kPathExtra));
        }
        if (last) return;
        start = end + 1;
    }
}

std::string JoinPath(const std::vector<std::string>& segments) {
    std::string path;
    for (const std::string& segment : segments) path += "/" + segment;
    return path.empty() ? "/" : path;
}

// The directory of a normalised path: its segments without the last one.
std::vector<std::string> DirectorySegments(std::string_view path) {
    std::vector<std::string> segments;
    for (size_t start = 1; start <= path.size();) {
        const size_t end = path.find('/', start);
        if (end == npos) break;
        segments.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return segments;
}

// Splits what follows the authority (or a relative link) into path and query; the fragment is
// dropped.
std::string_view PathAndQuery(std::string_view rest, std::optional<std::string>& query) {
    rest = rest.substr(0, rest.find('#'));
    const size_t question = rest.find('?');
    if (question != npos) query = Escape(rest.substr(question + 1), kQueryExtra);
    return rest.substr(0, question);
}

// After "scheme:" and any number of slashes: the authority, then the path and query.
std::optional<Url> ParseAuthority(std::string_view scheme, std::string_view rest) {
    while (!rest.empty() && IsSlash(rest.front())) rest.remove_prefix(1);
    const size_t end = rest.find_first_of("/\\?#");
    const auto authority = NormaliseAuthority(scheme, rest.substr(0, end));
    if (!authority) return std::nullopt;
    Url url{std::string(scheme), *authority, {}, {}};
    std::string_view path = PathAndQuery(end == npos ? "" : rest.substr(end), url.query);
    std::vector<std::string> segments;
    if (!path.empty()) AddSegments(segments, path.substr(1));
    url.path = JoinPath(segments);
    return url;
}

std::optional<Url> ResolveRelative(const Url& base, std::string_view link) {
    if (link.size() >= 2 && IsSlash(link[0]) && IsSlash(link[1]))
        return ParseAuthority(base.scheme, link);
    Url url{base.scheme, base.authority, {}, {}};
    if (link.empty() || link.front() == '#') {
        url.path = base.path;
        url.query = base.query;
        return url;
    }
    const std::string_view path = PathAndQuery(link, url.query);
    if (path.empty()) {
        url.path = base.path;
        return url;
    }
    std::vector<std::string> segments;
    if (IsSlash(path.front()))
        AddSegments(segments, path.substr(1));
    else {
        segments = DirectorySegments(base.path);
        AddSegments(segments, path);
    }
    url.path = JoinPath(segments);
    return url;
}

// The length of a well-formed scheme before the first ":", or 0.
size_t SchemeLength(std::string_view text) {
    const UriReference parts = SplitUriReference(text);
    return parts.scheme ? parts.scheme->size() : 0;
}

std::optional<Url> Parse(std::string_view text, const std::optional<Url>& base) {
    const size_t length = SchemeLength(text);
    if (length == 0) {
        if (!base) return std::nullopt;
        return ResolveRelative(*base, text);
    }
    if (!IsHttpScheme(text.substr(0, length))) return std::nullopt;
    const std::string scheme = LowerAscii(text.substr(0, length));
    const std::string_view rest = text.substr(length + 1);
    // After the page's own scheme the rest is read as a relative link ("http:x" on an http page
    // is relative to the page); after another scheme, it names a host.
    if (base && base->scheme == scheme) return ResolveRelative(*base, rest);
    return ParseAuthority(scheme, rest);
}

}  // namespace

std::optional<std::string> ResolveUrl(std::string_view baseText, std::string_view linkText) {
    const auto base = Parse(CleanLink(baseText), std::nullopt);
    const auto url = Parse(CleanLink(linkText), base);
    if (!url) return std::nullopt;
    std::string resolved = url->scheme + "://" + url->authority + url->path;
    if (url->query) resolved += "?" + *url->query;
    return resolved;
}

}  // namespace vantrel
