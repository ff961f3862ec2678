#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// A file name taken from an address, with its percent-escapes decoded ("My%20Song.mp3" becomes
// "My Song.mp3"), so files are listed and saved under the names people read. An escape that
// would give a '/', a NUL or another control character stays as written, and so does a '%' that
// is not followed by two hexadecimal digits: the name never gains a path separator or a byte
// that terminals and file dialogs show wrongly. A byte that would not be part of a UTF-8
// character stays escaped too ("Caf%E9.mp3" keeps its "%E9"), so every name is UTF-8.
[[nodiscard]] std::string DecodeFileNameEscapes(std::string_view name);

}  // namespace vantrel
