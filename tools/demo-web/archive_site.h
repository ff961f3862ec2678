#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::demo {

// An answer of the stand-in archive: JSON, or a redirect to the storage path.
struct ArchiveAnswer {
    std::string strBody;
    std::string strLocation;  // set for a redirect
};

// The Internet Archive's two JSON interfaces and its download path, served at the demo web's
// root: "/advancedsearch.php?q=..." lists three items for any query (a live concert, a 78 rpm
// record and one dark item); "/metadata/ID" gives their files (sub-folder names with spaces and
// non-ASCII letters, one file without a size); "/download/ID/NAME" redirects to "/storage/...",
// where any .mp3 is a file of `fileSize` bytes, the size the metadata gives. Null for any other
// path.
[[nodiscard]] std::optional<ArchiveAnswer> ArchivePage(std::string_view path, int64_t fileSize);

}  // namespace vantrel::demo
