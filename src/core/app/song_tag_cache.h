#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "core/app/music_files.h"
#include "core/app/song_tags.h"

namespace vantrel {

// The tags read from the music folder's files, each kept with the size and the time of change
// the file had when it was read: a file that changed since is read again, one that did not is
// never read twice. A file TagLib could not read is kept with empty tags, so a broken file
// costs one read too.
class SongTagCache {
public:
    // The tags kept for this very file; null when it was not read or has changed since.
    [[nodiscard]] std::optional<SongTags> Find(const MusicFile& file) const;
    void Store(const MusicFile& file, SongTags tags);

private:
    struct Entry {
        int64_t nSize = 0;
        int64_t nModified = 0;
        SongTags tags;
    };

    std::unordered_map<std::string, Entry> m_entries;
};

}  // namespace vantrel
