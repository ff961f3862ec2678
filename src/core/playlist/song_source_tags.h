#pragma once

#include <string>

namespace vantrel {

// Where a downloaded song came from: its page at the site that listed it and its licence's
// address. A finished download keeps them in its ID3v2 tag, as the frames WOAS (the official
// audio source's page) and WCOP (copyright and legal information), so the play list and any
// other player show them.
struct SongSource {
    std::string strPageUrl;
    std::string strLicenceUrl;

    [[nodiscard]] bool Empty() const { return strPageUrl.empty() && strLicenceUrl.empty(); }
    bool operator==(const SongSource&) const = default;
};

// Writes the source's addresses into the MP3 file at `path` (an empty one leaves its frame as
// it is), keeping every other tag and frame. The tagged file is made beside it and takes its
// name in one rename, so the file under `path` is always whole: the old one when anything fails,
// the tagged one after. ID3v2 keeps addresses in Latin-1, so their other bytes are
// percent-encoded. False when the file is not an MP3 file TagLib can tag, larger than the
// largest file tagged in memory, or could not be written; true when there was nothing to write.
[[nodiscard]] bool WriteSongSource(const std::string& path, const SongSource& source);

}  // namespace vantrel
