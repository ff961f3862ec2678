#pragma once

#include <optional>
#include <stop_token>
#include <string>

namespace vantrel {

// What the play list shows of a song beside its file name: the tag texts in UTF-8, the playing
// time, and the song's page and licence address that a download kept in its tag (see
// WriteSongSource).
struct SongTags {
    std::string strTitle;
    std::string strArtist;
    std::string strAlbum;
    int nSeconds = 0;  // 0 when unknown
    std::string strPageUrl{};
    std::string strLicenceUrl{};

    bool operator==(const SongTags&) const = default;
};

// Reads the tags and the playing time of the audio file at `path` (its bytes as the folder has
// them). Null when the file cannot be opened or is no audio file TagLib knows; a broken file
// never throws past this call. A file without audio frames is given up after a few megabytes,
// and a stop asked for ends the reading at once with what was read so far.
[[nodiscard]] std::optional<SongTags> ReadSongTags(const std::string& path,
                                                   std::stop_token stop = {});

}  // namespace vantrel
