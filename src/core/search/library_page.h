#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/transfer/song_info.h"

namespace vantrel {

// One MP3 file an open music library listed: where to download it, its size when the service
// told it, and what the service says of the song (title, artist, album, length, bit rate,
// licence, the song's page).
struct LibraryTrack {
    std::string strUrl;
    std::optional<int64_t> size;
    SongInfo song;

    friend bool operator==(const LibraryTrack&, const LibraryTrack&) = default;
};

// What one page of a library's search answer gave.
struct LibraryPage {
    std::vector<LibraryTrack> tracks;
    // Results of the page that are not listed: not MP3, or not offered for download.
    size_t nSkipped = 0;
    // The service's own count says another page follows this one.
    bool bMore = false;
    // The service's error message when it answered with an error instead of results; the page
    // then has no tracks and no successor.
    std::string strError;
};

}  // namespace vantrel
