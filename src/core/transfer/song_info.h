#pragma once

#include <optional>
#include <string>

namespace vantrel {

// What is known of the song in a found file before it is downloaded: read from the file's first
// bytes by its probe, or told by the service that listed it. Unknown texts are empty and unknown
// numbers null.
struct SongInfo {
    std::string strTitle;
    std::string strArtist;
    std::string strAlbum;
    std::optional<int> track;
    std::optional<int> year;
    std::optional<double> lengthSeconds;
    // The bit rate in kbit/s; for a variable rate, its average over the file.
    std::optional<int> bitrateKbps;
    bool bVbr = false;
    // How the service names the file's format ("VBR MP3", "128Kbps MP3"); empty when untold.
    std::string strFormat;
    // The licence's short name ("CC BY-SA 4.0") and address, and the song's page at its service.
    std::string strLicence;
    std::string strLicenceUrl;
    std::string strPageUrl;

    friend bool operator==(const SongInfo&, const SongInfo&) = default;
};

}  // namespace vantrel
