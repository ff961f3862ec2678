#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// The character encodings a page may declare, by the names iconv knows them under.
inline constexpr std::string_view kUtf8 = "UTF-8";
inline constexpr std::string_view kWindows1252 = "WINDOWS-1252";

// The encoding a label names ("latin1", " UTF8 ", "shift_jis"), as browsers read labels: blanks
// around it dropped, in any case; "latin1", "ascii" and "iso-8859-1" name windows-1252. Null for
// a label no browser knows.
[[nodiscard]] std::optional<std::string_view> EncodingForLabel(std::string_view label);

// The charset parameter of a Content-Type value ("text/html; charset=\"utf-8\""), or empty.
[[nodiscard]] std::string ContentTypeCharset(std::string_view contentType);

// The encoding a page is read in and the length of its byte-order mark: the mark first, then
// the answer's Content-Type charset, then a <meta> charset among the first 1024 bytes, else
// windows-1252. A label no browser knows counts as none.
struct PageEncoding {
    std::string_view name;
    size_t bomLength = 0;
};
[[nodiscard]] PageEncoding SniffPageEncoding(std::string_view page, std::string_view contentType);

}  // namespace vantrel
