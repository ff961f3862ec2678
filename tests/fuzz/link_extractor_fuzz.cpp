// Fuzz target: link extraction from pages of any bytes in any character set. The input's first
// line is the answer's Content-Type, the rest the page. Every link must be a final http or https
// address, and the file name of an MP3 link must hold no "/".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/search/link_extractor.h"
#include "core/search/link_rules.h"
#include "core/search/url_resolver.h"

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string_view contentType = input.substr(0, newline);
    const std::string_view page =
        newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
    for (const auto& link :
         vantrel::ExtractLinks(page, "http://site.example/dir/page.html", contentType)) {
        Check(link.url.starts_with("http://") || link.url.starts_with("https://"));
        for (const char c : link.url) {
            const auto byte = static_cast<unsigned char>(c);
            Check(byte > 0x20 && byte < 0x7F && c != '#');
        }
        Check(vantrel::ResolveUrl("", link.url) == link.url);
        if (const auto name = vantrel::Mp3FileName(link.url))
            Check(name->find('/') == std::string::npos);
    }
    return 0;
}
