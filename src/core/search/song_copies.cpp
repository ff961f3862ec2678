/*
 * Groups found files into songs and tracks each song's best copy as files are set. Set takes a
 * file out of any song it was in, folds its artist and title into a key, and lets SongFor find
 * that key's song whose length fits, or start a new one. m_songsByKey holds the song indexes of
 * each key. Songs are never removed before Clear, so a song index that Set returns stays valid
 * until then.
 */
#include "core/search/song_copies.h"

#include <algorithm>
#include <cmath>

namespace vantrel {
namespace {

// Letters folded to lower case and digits kept; spaces and ASCII punctuation dropped. Bytes of
// other scripts are kept as they are.
std::string Folded(const std::string& text) {
    std::string folded;
    folded.reserve(text.size());
    // "AC/DC" gives "acdc". Bytes of 0x80 and up are kept, so names in other scripts still
    // compare.
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || (byte >= '0' && byte <= '9'))
            folded += c;
        else if (byte >= 'A' && byte <= 'Z')
            folded += static_cast<char>(byte - 'A' + 'a');
        else if (byte >= 'a' && byte <= 'z')
            folded += c;
    }
    return folded;
}

bool SameLength(const std::optional<double>& a, const std::optional<double>& b) {
    // Two unknown lengths match, and an unknown one never matches a known one. 180.0 s and 181.5 s
    // match; 180.0 s and 182.5 s do not.
    if (a.has_value() != b.has_value()) return false;
    return !a || std::fabs(*a - *b) <= SongCopies::kLengthSlackSeconds;
}

const std::vector<size_t> kNoFiles;

}  // namespace

std::string SongCopies::SongKey(const SongInfo& song) {
    const std::string artist = Folded(song.strArtist);
    const std::string title = Folded(song.strTitle);
    if (artist.empty() || title.empty()) return {};
    // A line break never survives folding, so it separates artist from title, and "ab" with "c"
    // cannot match "a" with "bc".
    return artist + '\n' + title;
}

std::vector<size_t> SongCopies::Set(size_t file, const SongInfo& song, int64_t size) {
    if (file >= m_files.size()) m_files.resize(file + 1);
    std::vector<size_t> changed;
    if (const auto old = m_files[file].song) {
        // The old song is reported even if the file rejoins it, since its copies or best copy may
        // change.
        changed.push_back(*old);
        Leave(file);
    }
    m_files[file] = File{.bitrate = song.bitrateKbps.value_or(0), .vbr = song.bVbr, .size = size};
    const std::string key = SongKey(song);
    if (key.empty()) return changed;
    const size_t joined = SongFor(key, song.lengthSeconds);
    Song& copies = m_songs[joined];
    m_files[file].song = joined;
    copies.files.push_back(file);
    // The first copy of a song is its best. Otherwise the new file takes over only when Better
    // ranks it above the current best.
    if (copies.files.size() == 1 || Better(file, copies.best)) copies.best = file;
    // A file that rejoins its old song reports that song only once.
    if (changed.empty() || changed.front() != joined) changed.push_back(joined);
    return changed;
}

void SongCopies::Leave(size_t file) {
    Song& song = m_songs[*m_files[file].song];
    m_files[file].song.reset();
    std::erase(song.files, file);
    // A new best is chosen only when the leaving file was the best and copies remain.
    if (song.files.empty() || song.best != file) return;
    song.best = *std::min_element(song.files.begin(), song.files.end(),
                                  [this](size_t a, size_t b) { return Better(a, b); });
}

size_t SongCopies::SongFor(const std::string& key, const std::optional<double>& length) {
    std::vector<size_t>& songs = m_songsByKey[key];
    for (const size_t song : songs)
        if (SameLength(m_songs[song].length, length)) return song;
    m_songs.push_back(Song{.length = length});
    songs.push_back(m_songs.size() - 1);
    return m_songs.size() - 1;
}

void SongCopies::Clear() {
    m_files.clear();
    m_songs.clear();
    m_songsByKey.clear();
}

bool SongCopies::Better(size_t left, size_t right) const {
    // An index never set ranks by index alone.
    if (left >= m_files.size() || right >= m_files.size()) return left < right;
    const File& a = m_files[left];
    const File& b = m_files[right];
    if (a.bitrate != b.bitrate) return a.bitrate > b.bitrate;
    if (a.vbr != b.vbr) return a.vbr;
    if (a.size != b.size) return a.size > b.size;
    return left < right;
}

size_t SongCopies::Count(size_t file) const {
    if (file >= m_files.size() || !m_files[file].song) return 1;
    return m_songs[*m_files[file].song].files.size();
}

size_t SongCopies::Best(size_t file) const {
    if (file >= m_files.size() || !m_files[file].song) return file;
    return m_songs[*m_files[file].song].best;
}

const std::vector<size_t>& SongCopies::Files(size_t song) const {
    return song < m_songs.size() ? m_songs[song].files : kNoFiles;
}

}  // namespace vantrel
