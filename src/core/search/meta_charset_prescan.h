#pragma once

#include <optional>
#include <string_view>

namespace vantrel {

// The encoding a page's head declares through <meta charset="..."> or <meta http-equiv=
// "Content-Type" content="...; charset=...">, found the way browsers prescan the first bytes of
// a page before parsing it: comments and other tags are skipped, attributes are read as the
// tokenizer would read them, and a declared UTF-16 is read as UTF-8 (a page that could declare
// it in ASCII is not UTF-16). Only the first 1024 bytes are looked at.
[[nodiscard]] std::optional<std::string_view> PrescanMetaCharset(std::string_view page);

}  // namespace vantrel
