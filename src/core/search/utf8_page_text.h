#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// A page's bytes in `encoding` (a name from page_encoding.h) as UTF-8 text. A byte sequence the
// encoding does not define becomes U+FFFD, as browsers show it; UTF-8 is handed on as it is
// (the HTML parser replaces its invalid bytes itself), and an encoding iconv cannot open is read
// as windows-1252.
[[nodiscard]] std::string Utf8PageText(std::string_view bytes, std::string_view encoding);

}  // namespace vantrel
