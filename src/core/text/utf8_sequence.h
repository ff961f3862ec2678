#pragma once

#include <cstddef>
#include <string_view>

namespace vantrel {

// The length of the well-formed UTF-8 character that starts at `at` in `text`, 0 when there is
// none: no overlong form, no surrogate, nothing above U+10FFFF, no sequence cut short.
[[nodiscard]] size_t Utf8SequenceLength(std::string_view text, size_t at);

}  // namespace vantrel
