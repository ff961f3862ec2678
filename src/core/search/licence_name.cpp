/*
 * Turns a Creative Commons address, or a service's licence code and version, into a short licence
 * name. FromUrl normalises the address to its path, splits it into segments, checks the tree and
 * version, and passes the code to FromCode. FromCode looks the code up in kCodes and appends the
 * version.
 */
#include "core/search/licence_name.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "core/text/ascii_text.h"

namespace vantrel {

namespace {

// Licence codes as the addresses and the services write them, with the name they stand for.
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kCodes = {{
    {"by", "CC BY"},
    {"by-sa", "CC BY-SA"},
    {"by-nd", "CC BY-ND"},
    {"by-nc", "CC BY-NC"},
    {"by-nc-sa", "CC BY-NC-SA"},
    {"by-nc-nd", "CC BY-NC-ND"},
    {"by-nd-nc", "CC BY-NC-ND"},
    {"sampling", "CC Sampling"},
    {"sampling+", "CC Sampling+"},
    {"nc-sampling+", "CC NC-Sampling+"},
    {"cc0", "CC0"},
    {"zero", "CC0"},
    {"pdm", "Public Domain Mark"},
    {"mark", "Public Domain Mark"},
}};

// An exact match on the lower-case code; an unknown code gives an empty name.
std::string_view NameOfCode(std::string_view code) {
    const auto it =
        std::ranges::find(kCodes, code, &std::pair<std::string_view, std::string_view>::first);
    return it == kCodes.end() ? std::string_view() : it->second;
}

// Must start with a digit: "4.0" passes, ".5" and "v4" fail.
bool IsVersion(std::string_view text) {
    return !text.empty() && text.front() >= '0' && text.front() <= '9' &&
           std::ranges::all_of(text, [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

// A ported licence's jurisdiction: two or three letters ("us", "de", "scotland" is not one).
bool IsJurisdiction(std::string_view text) {
    return (text.size() == 2 || text.size() == 3) &&
           std::ranges::all_of(text, [](char c) { return c >= 'a' && c <= 'z'; });
}

std::string UpperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// The path of a Creative Commons address in lower case with "%2b" read as "+"; null for any
// other address.
std::optional<std::string> CreativeCommonsPath(std::string_view url) {
    std::string text = LowerAscii(url);
    // The search resumes at the shorter "+", so an encoding is never read twice.
    for (size_t at = text.find("%2b"); at != std::string::npos; at = text.find("%2b", at))
        text.replace(at, 3, "+");
    std::string_view rest = text;
    for (const std::string_view scheme : {"https://", "http://", "//"}) {
        if (rest.starts_with(scheme)) {
            rest.remove_prefix(scheme.size());
            break;
        }
    }
    if (rest.starts_with("www.")) rest.remove_prefix(4);
    constexpr std::string_view kHost = "creativecommons.org/";
    if (!rest.starts_with(kHost)) return std::nullopt;
    rest.remove_prefix(kHost.size());
    // The query and fragment are cut off.
    return std::string(rest.substr(0, rest.find_first_of("?#")));
}

std::vector<std::string_view> Segments(std::string_view path) {
    std::vector<std::string_view> segments;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        // Empty segments are dropped, so "licenses//by/4.0/" splits like "licenses/by/4.0".
        if (!segment.empty()) segments.push_back(segment);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return segments;
}

}  // namespace

std::string LicenceName::FromUrl(std::string_view url) {
    const auto path = CreativeCommonsPath(url);
    if (!path) return {};
    const std::vector<std::string_view> segments = Segments(*path);
    if (segments.size() < 2) return {};
    if (segments[0] == "licenses" && segments[1] == "publicdomain") return "Public Domain";
    if (segments[0] != "licenses" && segments[0] != "publicdomain") return {};
    // The publicdomain tree must hold zero or mark, and the licenses tree must not, so
    // "licenses/zero/1.0" is rejected.
    if ((segments[0] == "publicdomain") != (segments[1] == "zero" || segments[1] == "mark"))
        return {};
    const std::string_view version = segments.size() > 2 ? segments[2] : std::string_view();
    // An address must carry a version, unlike a code.
    if (!IsVersion(version)) return {};
    std::string name = FromCode(segments[1], version);
    // "deed.en" or "legalcode" in that place is no jurisdiction.
    if (!name.empty() && segments.size() > 3 && IsJurisdiction(segments[3]))
        name += " " + UpperAscii(segments[3]);
    return name;
}

std::string LicenceName::FromCode(std::string_view code, std::string_view version) {
    const std::string lowered = LowerAscii(code);
    const std::string_view name = NameOfCode(lowered);
    if (name.empty()) return {};
    // An invalid version is dropped, leaving the name alone.
    if (!IsVersion(version)) version = {};
    // The public domain tools have had one version only; Openverse leaves it out at times.
    if (version.empty() && (name == "CC0" || name == "Public Domain Mark")) version = "1.0";
    if (version.empty()) return std::string(name);
    return std::string(name) + " " + std::string(version);
}

}  // namespace vantrel
