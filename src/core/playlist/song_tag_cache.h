#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/playlist/music_files.h"
#include "core/playlist/song_tags.h"

namespace vantrel {

// The tags read from the music folder's files, each kept with the size and the time of change
// the file had when it was read: a file that changed since is read again, one that did not is
// never read twice. A file TagLib could not read is kept with empty tags, so a broken file
// costs one read too. Kept across runs in a small text file, one file a line.
class SongTagCache {
public:
    // Where the cache is kept: beside the temporary folder, in the user's cache folder.
    [[nodiscard]] static std::filesystem::path FileBeside(const std::string& tempDir);

    // The tags kept for this very file; null when it was not read or has changed since.
    [[nodiscard]] std::optional<SongTags> Find(const MusicFile& file) const;
    void Store(const MusicFile& file, SongTags tags);
    // Forgets every file that is not among `files`, so the cache never outgrows the folder.
    void KeepOnly(const std::vector<MusicFile>& files);

    // Fills a fresh cache from the file; lines that cannot be read are passed over, and a
    // missing or unreadable file adds nothing.
    void Load(const std::filesystem::path& path);
    // Whether anything was stored or forgotten since the load, so a save would change the file.
    [[nodiscard]] bool Changed() const { return m_bChanged; }
    [[nodiscard]] bool Save(const std::filesystem::path& path) const;

private:
    struct Entry {
        int64_t nSize = 0;
        int64_t nModified = 0;
        SongTags tags;
    };

    std::unordered_map<std::string, Entry> m_entries;
    bool m_bChanged = false;
};

}  // namespace vantrel
