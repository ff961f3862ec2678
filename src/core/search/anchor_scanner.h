#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// The href values of a page's anchor tags, in document order, duplicates kept.
//
// An anchor starts at "<a " (tag name in any case, then a space). Its tag ends at the first ">"
// after that. The first "href=" in the tag (any case, no blanks around "=") is taken; the
// character after "=" must be a double or a single quote, and the value runs up to the next such
// quote inside the tag. An anchor without one is skipped, and so is an empty value. Values keep
// their case and have their character references decoded. Scanning resumes after the tag, so the
// whole scan is linear in the page size.
[[nodiscard]] std::vector<std::string> ScanAnchors(std::string_view page);

}  // namespace vantrel
