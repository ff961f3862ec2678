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
// spaces or punctuation, and lengths within 2 s of each other. A file without an artist or a
// title is a song of its own. Within a song the copies are ranked best first: the higher bit
// rate, then a variable rate, then the larger file. Files are named by their index in the
// results list.
class SongCopies {
public:
    // Lengths of one song differ by at most this much.
    static constexpr double kLengthSlackSeconds = 2.0;

    // Takes what is now known of a file (new or changed) and returns every file whose song,
    // copy count or rank may have changed by it, the file itself among them.
    std::vector<size_t> Set(size_t file, const SongInfo& song, int64_t size);
    void Clear();

    // How many files hold the file's song, itself included; 1 for a file not set.
    [[nodiscard]] size_t Count(size_t file) const;
    // The best copy of the file's song; the file itself when it is its song's only copy.
    [[nodiscard]] size_t Best(size_t file) const;
    // The file's place among its song's copies, 0 for the best.
    [[nodiscard]] size_t Rank(size_t file) const;

    // Artist and title as they are compared; empty when either is missing.
    [[nodiscard]] static std::string SongKey(const SongInfo& song);

private:
    struct File {
        std::string key;
        std::optional<double> length;
        int bitrate = 0;
        bool vbr = false;
        int64_t size = 0;
        size_t best = 0;
        size_t rank = 0;
        size_t count = 1;
    };

    // Splits the files of one key into songs by length and ranks each song's copies; returns
    // the files it regrouped.
    std::vector<size_t> Regroup(const std::string& key);
    void RankSong(std::vector<size_t>& song);
    [[nodiscard]] bool Better(size_t left, size_t right) const;

    std::vector<std::optional<File>> m_files;
    std::map<std::string, std::vector<size_t>> m_byKey;
};

}  // namespace vantrel
