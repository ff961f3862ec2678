#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/transfer/file_checksums.h"
#include "core/transfer/song_info.h"

namespace vantrel {

// A file a site listed, with what the site told of it: its size, its song and the digests its
// bytes must have, and the name to save it under when its address names none (a music library's
// ".../download/track/168/mp32/" gives "Artist - Title.mp3"). A site that tells nothing of it
// gives the address alone.
struct FoundFile {
    std::string strUrl;
    std::optional<int64_t> size{};
    SongInfo song{};
    FileChecksums checksums{};
    // The site's name for the file; empty when its address names it.
    std::string strFileName{};
};

// The file name under which a reported link is listed, or null when the link is dropped because
// it names no MP3 file (see Mp3FileName).
[[nodiscard]] std::optional<std::string> FoundFileName(std::string_view link);
// The file's name: the site's, made safe (see SafeMp3FileName), else the one its address names.
[[nodiscard]] std::optional<std::string> FoundFileName(const FoundFile& file);

}  // namespace vantrel
