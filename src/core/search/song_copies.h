#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/transfer/song_info.h"

namespace vantrel {

// Which found files are copies of one song: the same artist and title, compared without case,
// spaces or punctuation, and lengths within 2 s. A song's length is that of the file that first
// named it; a file joins the song of its artist and title whose length is within 2 s of its own,
// or starts one, so a 30-second clip never joins the whole song. Files of unknown length are one
// song of their own kind. A file without an artist or a title is a song of its own. The best copy
// has the higher bit rate, then a variable rate, then the larger size. Files are named by their
// index in the results list. Each change costs in proportion to the songs of one artist and title
// and the copies of the changed songs, so a list of thousands of copies stays quick.
class SongCopies {
public:
    // Lengths of one song differ by at most this much.
    static constexpr double kLengthSlackSeconds = 2.0;

    // Takes what is now known of a file (new or changed). Returns the songs whose copies or best
    // copy changed by it, to hand to Files.
    std::vector<size_t> Set(size_t file, const SongInfo& song, int64_t size);
    void Clear();

    // How many files hold the file's song, itself included; 1 for a file not set.
    [[nodiscard]] size_t Count(size_t file) const;
    // The best copy of the file's song; the file itself when it is its song's only copy.
    [[nodiscard]] size_t Best(size_t file) const;
    // Whether file `left` is a better copy than file `right`, by bit rate, VBR, size, then index.
    [[nodiscard]] bool Better(size_t left, size_t right) const;
    // The files of a song Set returned.
    [[nodiscard]] const std::vector<size_t>& Files(size_t song) const;

    // Artist and title as they are compared; empty when either is missing.
    [[nodiscard]] static std::string SongKey(const SongInfo& song);

private:
    struct File {
        std::optional<size_t> song{};
        int bitrate = 0;
        bool vbr = false;
        int64_t size = 0;
    };
    struct Song {
        std::optional<double> length{};
        std::vector<size_t> files{};
        size_t best = 0;
    };

    // Takes the file out of its song, whose best is chosen again.
    void Leave(size_t file);
    // The song of the key that a file of this length joins; a new one when none fits.
    [[nodiscard]] size_t SongFor(const std::string& key, const std::optional<double>& length);

    std::vector<File> m_files;
    std::vector<Song> m_songs;
    std::map<std::string, std::vector<size_t>> m_songsByKey;
};

}  // namespace vantrel
