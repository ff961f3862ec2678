#include "app/cli_song_json.h"

#include <nlohmann/json.hpp>

namespace vantrel::cli {
namespace {

// Keys in the order the help lists them.
using json = nlohmann::ordered_json;

json TextOrNull(const std::string& text) {
    return text.empty() ? json(nullptr) : json(text);
}

template <typename T>
json NumberOrNull(const std::optional<T>& number) {
    return number ? json(*number) : json(nullptr);
}

}  // namespace

std::string CliSongJson::Line(const ResultRows& rows, size_t row) {
    const ResultRows::Row& found = rows.Rows().at(row);
    const SongInfo& song = found.song;
    // A size of 0 is the row's "not told yet".
    const json size = found.nSize > 0 ? json(found.nSize) : json(nullptr);
    const json object = {
        {"url", found.strUrl},
        {"name", found.strFileName},
        {"status", found.strStatus},
        {"size", size},
        {"title", TextOrNull(song.strTitle)},
        {"artist", TextOrNull(song.strArtist)},
        {"album", TextOrNull(song.strAlbum)},
        {"length", NumberOrNull(song.lengthSeconds)},
        {"bitrate", NumberOrNull(song.bitrateKbps)},
        {"vbr", song.bitrateKbps ? json(song.bVbr) : json(nullptr)},
        {"copies", rows.Copies().Count(row)},
        {"licence", TextOrNull(ResultRows::LicenceOf(found))},
        {"licence_url", TextOrNull(song.strLicenceUrl)},
        {"page", TextOrNull(song.strPageUrl)},
    };
    // A page or tag in a broken encoding must not end the output: bad bytes become U+FFFD.
    return object.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace vantrel::cli
