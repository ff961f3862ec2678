#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// The text with the leading zeros of every number outside strings taken off ("0042" becomes
// "42", "-007" "-7", "000" "0", "00.5" "0.5"), so that an answer from a service that writes its
// numbers that way parses as JSON. Anything else, strings included, is kept byte for byte.
[[nodiscard]] std::string JsonWithoutLeadingZeros(std::string_view text);

}  // namespace vantrel
