#include "core/search/song_copies.h"

#include <algorithm>

namespace vantrel {
namespace {

// Letters folded to lower case and digits kept; spaces and ASCII punctuation dropped. Bytes of
// other scripts are kept as they are.
std::string Folded(const std::string& text) {
    std::string folded;
    folded.reserve(text.size());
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

}  // namespace

std::string SongCopies::SongKey(const SongInfo& song) {
    const std::string artist = Folded(song.strArtist);
    const std::string title = Folded(song.strTitle);
    if (artist.empty() || title.empty()) return {};
    return artist + '\n' + title;
}

std::vector<size_t> SongCopies::Set(size_t file, const SongInfo& song, int64_t size) {
    if (file >= m_files.size()) m_files.resize(file + 1);
    std::vector<size_t> changed{file};
    if (m_files[file] && !m_files[file]->key.empty()) {
        const std::string oldKey = m_files[file]->key;
        std::erase(m_byKey[oldKey], file);
        m_files[file]->key.clear();
        const std::vector<size_t> regrouped = Regroup(oldKey);
        changed.insert(changed.end(), regrouped.begin(), regrouped.end());
    }
    m_files[file] = File{.key = SongKey(song),
                         .length = song.lengthSeconds,
                         .bitrate = song.bitrateKbps.value_or(0),
                         .vbr = song.bVbr,
                         .size = size,
                         .best = file};
    if (m_files[file]->key.empty()) return changed;
    m_byKey[m_files[file]->key].push_back(file);
    const std::vector<size_t> regrouped = Regroup(m_files[file]->key);
    changed.insert(changed.end(), regrouped.begin(), regrouped.end());
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    return changed;
}

void SongCopies::Clear() {
    m_files.clear();
    m_byKey.clear();
}

// Files of unknown length are one song; the others, from the shortest, form songs whose every
// length is within the slack of its shortest, so a 30-second clip never joins the whole song.
std::vector<size_t> SongCopies::Regroup(const std::string& key) {
    const auto found = m_byKey.find(key);
    if (found == m_byKey.end()) return {};
    std::vector<size_t> files = found->second;
    if (files.empty()) {
        m_byKey.erase(found);
        return {};
    }
    std::sort(files.begin(), files.end(), [this](size_t left, size_t right) {
        const auto& a = m_files[left]->length;
        const auto& b = m_files[right]->length;
        if (a.has_value() != b.has_value()) return !a.has_value();
        return a != b ? *a < *b : left < right;
    });
    std::vector<size_t> song;
    for (const size_t file : files) {
        const auto& first = song.empty() ? std::nullopt : m_files[song.front()]->length;
        const auto& length = m_files[file]->length;
        const bool sameSong = !song.empty() && first.has_value() == length.has_value() &&
                              (!length || *length - *first <= kLengthSlackSeconds);
        if (!sameSong && !song.empty()) RankSong(song);
        if (!sameSong) song.clear();
        song.push_back(file);
    }
    RankSong(song);
    return files;
}

void SongCopies::RankSong(std::vector<size_t>& song) {
    std::sort(song.begin(), song.end(),
              [this](size_t left, size_t right) { return Better(left, right); });
    for (size_t place = 0; place < song.size(); ++place) {
        File& file = *m_files[song[place]];
        file.best = song.front();
        file.rank = place;
        file.count = song.size();
    }
}

bool SongCopies::Better(size_t left, size_t right) const {
    const File& a = *m_files[left];
    const File& b = *m_files[right];
    if (a.bitrate != b.bitrate) return a.bitrate > b.bitrate;
    if (a.vbr != b.vbr) return a.vbr;
    if (a.size != b.size) return a.size > b.size;
    return left < right;
}

size_t SongCopies::Count(size_t file) const {
    return file < m_files.size() && m_files[file] ? m_files[file]->count : 1;
}

size_t SongCopies::Best(size_t file) const {
    return file < m_files.size() && m_files[file] ? m_files[file]->best : file;
}

size_t SongCopies::Rank(size_t file) const {
    return file < m_files.size() && m_files[file] ? m_files[file]->rank : 0;
}

}  // namespace vantrel
