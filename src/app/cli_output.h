#pragma once

#include <string>
#include <string_view>

namespace vantrel::cli {

// `text` as one field of a tab-separated result line: tabs and line breaks become spaces, so
// that a URL or an error text can never split the line or shift the fields after it.
[[nodiscard]] std::string Field(std::string_view text);

// printf to standard output, noting the reason of the first write that fails.
[[gnu::format(printf, 1, 2)]] void Out(const char* format, ...);

// Flushes standard output. When any write to it failed, says why on standard error and turns
// a successful `status` into 1; otherwise returns `status`.
[[nodiscard]] int CheckStandardOutput(int status);

}  // namespace vantrel::cli
