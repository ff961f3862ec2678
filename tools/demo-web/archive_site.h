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
// root in the shapes the real archive answers: "/advancedsearch.php?q=..." lists four items for
// any query (a live concert of mediatype etree, a 78 rpm record, a restricted CD and a dark
// item); "/metadata/ID" gives their files with the archive's fields (sub-folder names with spaces
// and non-ASCII letters, a FLAC original with two MP3 derivatives, a 30-second sample, a private
// file, one file without a size, md5 digests, one of which does not match the bytes served, and
// a dark item that still lists its files); "/download/ID/NAME" redirects to "/storage/...", where
// any .mp3 is a file of `fileSize` bytes whose md5 is `md5`. Null for any other path.
[[nodiscard]] std::optional<ArchiveAnswer> ArchivePage(std::string_view path, int64_t fileSize,
                                                       const std::string& md5);

// The file list the archive answers with "429 Too Many Requests" now and then.
inline constexpr std::string_view kSlowDownPath = "/metadata/demo-78rpm-1932";

}  // namespace vantrel::demo
