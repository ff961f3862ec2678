#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/search/archive_answers.h"

namespace vantrel {

// The copies of one item's tracks: the archive derives several MP3 files from one original
// ("x.mp3" as "VBR MP3" and "x_64kb.mp3" as "64Kbps MP3", both from "x.flac"). Files with the
// same original, or without one the same name once a "_64kb" or "_vbr" suffix is taken off, are
// one track, of which only the best copy is kept: VBR MP3 first, then the highest constant rate,
// then the largest.
class ArchiveCopies {
public:
    void Add(const ArchiveFile& file);
    // The best copy of each track, in the order the tracks were first seen.
    [[nodiscard]] std::vector<ArchiveFile> Best() const;

    [[nodiscard]] static bool IsVbr(std::string_view format);
    // The rate of a "128Kbps MP3" format in kbit/s; null for any other format.
    [[nodiscard]] static std::optional<int> ConstantRate(std::string_view format);

private:
    [[nodiscard]] static std::string TrackKey(const ArchiveFile& file);
    [[nodiscard]] static bool Better(const ArchiveFile& a, const ArchiveFile& b);

    std::map<std::string, size_t> m_tracks;  // key to index in m_best
    std::vector<ArchiveFile> m_best;
};

}  // namespace vantrel
