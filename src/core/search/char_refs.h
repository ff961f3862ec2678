#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// Decodes the character references an attribute value may hold: &amp; &lt; &gt; &quot; &apos;
// and numeric ones (&#NN; &#xNN;) into UTF-8. A numeric reference to no valid character gives
// U+FFFD; anything else after "&" stays as written.
[[nodiscard]] std::string DecodeCharRefs(std::string_view text);

}  // namespace vantrel
