#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// A file name a site gives for a file whose address names none ("Artist - Title"), made fit to
// save in the music folder: a '/' or '\' becomes '_', a control character a blank, a byte that is
// no part of a UTF-8 character '_'; runs of blanks become one, and blanks and dots go from both
// ends, so the name is never hidden, never "." or "..", and never leaves the folder. It is cut to
// at most kLongestStem bytes on a character's boundary and ends in ".mp3" (added when missing).
// Null when nothing is left of it. A name made safe stays as it is when made safe again.
[[nodiscard]] std::optional<std::string> SafeMp3FileName(std::string_view given);

inline constexpr size_t kLongestStem = 200;

}  // namespace vantrel
