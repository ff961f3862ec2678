/*
 * Keeps tags per file name and hands them back only while the file's size and change time match
 * those stored with them. Store replaces any earlier entry for the same name.
 */
#include "core/app/song_tag_cache.h"

namespace vantrel {

std::optional<SongTags> SongTagCache::Find(const MusicFile& file) const {
    const auto it = m_entries.find(file.strName);
    if (it == m_entries.end() || it->second.nSize != file.nSize ||
        it->second.nModified != file.nModified)
        return std::nullopt;
    return it->second.tags;
}

void SongTagCache::Store(const MusicFile& file, SongTags tags) {
    m_entries.insert_or_assign(file.strName, Entry{file.nSize, file.nModified, std::move(tags)});
}

}  // namespace vantrel
