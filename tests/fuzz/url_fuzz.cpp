// Fuzz target: link resolution, the page parameter and the page order. The input is split at
// line breaks into a page address, a link and a parameter name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/search/link_rules.h"
#include "core/search/url_resolver.h"

namespace {

std::string_view NextLine(std::string_view& input) {
    const size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    return line;
}

void Check(bool holds) {
    if (!holds) std::abort();
}

void CheckResolved(std::string_view base, std::string_view link) {
    const auto resolved = vantrel::ResolveUrl(base, link);
    if (!resolved) return;
    Check(resolved->starts_with("http://") || resolved->starts_with("https://"));
    for (const char c : *resolved) {
        const auto byte = static_cast<unsigned char>(c);
        Check(byte > 0x20 && byte < 0x7F && c != '#');
    }
    // A resolved address is final: resolving it again, against anything, changes nothing.
    Check(vantrel::ResolveUrl(base, *resolved) == resolved);
    Check(vantrel::ResolveUrl("", *resolved) == resolved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view base = NextLine(input);
    const std::string_view link = NextLine(input);
    const std::string_view name = NextLine(input);

    CheckResolved(base, link);
    const std::string value = vantrel::GetUrlParamValue(base, name);
    const std::string other = vantrel::GetUrlParamValue(link, name);
    Check(value.find('&') == std::string::npos);
    Check(!vantrel::IsLaterPage(value, value));
    Check(!(vantrel::IsLaterPage(value, other) && vantrel::IsLaterPage(other, value)));
    if (const auto name = vantrel::Mp3FileName(link)) Check(name->find('/') == std::string::npos);
    return 0;
}
