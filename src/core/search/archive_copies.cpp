/*
 * Keeps one copy of each track among an item's files. Add derives a key from each file, and the
 * map holds that key's index into m_best. A better copy replaces the stored one in place, so Best
 * returns the tracks in the order they were first seen.
 */
#include "core/search/archive_copies.h"

#include <charconv>
#include <tuple>

#include "core/text/ascii_text.h"

namespace vantrel {

namespace {

// The name in lower case without ".mp3" and without a derivative's "_64kb" or "_vbr" suffix.
std::string StemOf(std::string_view name) {
    std::string stem = LowerAscii(name);
    if (stem.ends_with(".mp3")) stem.resize(stem.size() - 4);
    // At most one suffix comes off: "Song_64kb.MP3" gives "song".
    for (const std::string_view suffix : {"_64kb", "_vbr"}) {
        if (stem.ends_with(suffix)) {
            stem.resize(stem.size() - suffix.size());
            break;
        }
    }
    return stem;
}

}  // namespace

bool ArchiveCopies::IsVbr(std::string_view format) {
    return SameAsciiNoCase(format, "VBR MP3");
}

std::optional<int> ArchiveCopies::ConstantRate(std::string_view format) {
    const std::string lowered = LowerAscii(format);
    if (!lowered.ends_with("kbps mp3")) return std::nullopt;
    int rate = 0;
    // For example, "128Kbps MP3" is lowered and loses its last eight characters, leaving "128". A
    // bare "Kbps MP3" leaves nothing, so the parse fails.
    const char* end = lowered.data() + lowered.size() - 8;
    const auto [stop, error] = std::from_chars(lowered.data(), end, rate);
    if (error != std::errc() || stop != end || rate <= 0) return std::nullopt;
    return rate;
}

std::string ArchiveCopies::TrackKey(const ArchiveFile& file) {
    // The two prefixes keep a name stem from ever matching an original's name.
    return file.strOriginal.empty() ? "name:" + StemOf(file.strName)
                                    : "original:" + file.strOriginal;
}

bool ArchiveCopies::Better(const ArchiveFile& a, const ArchiveFile& b) {
    const auto rank = [](const ArchiveFile& file) {
        return std::make_tuple(IsVbr(file.strFormat), ConstantRate(file.strFormat).value_or(0),
                               file.size.value_or(0));
    };
    // Tuples compare in order, so VBR beats any constant rate, then the rate decides, then the
    // size. On a tie the copy already kept stays.
    return rank(a) > rank(b);
}

void ArchiveCopies::Add(const ArchiveFile& file) {
    // The index is the size before the push, which is the slot the new file takes.
    const auto [it, added] = m_tracks.try_emplace(TrackKey(file), m_best.size());
    if (added)
        m_best.push_back(file);
    else if (Better(file, m_best[it->second]))
        m_best[it->second] = file;
}

std::vector<ArchiveFile> ArchiveCopies::Best() const {
    return m_best;
}

}  // namespace vantrel
