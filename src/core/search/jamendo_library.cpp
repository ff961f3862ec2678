/*
 * Builds Jamendo search addresses and reads their JSON answers into a LibraryPage. ReadPage first
 * takes any error from the headers. It then turns each result into a track through TrackOf,
 * counting the ones rejected. Finally it decides whether another page may follow, from the page
 * number, the limit and the full count.
 */
#include "core/search/jamendo_library.h"

#include "core/search/json_fields.h"
#include "core/search/licence_name.h"
#include "core/search/query_url.h"

namespace vantrel {

namespace {

using Json = nlohmann::json;

std::optional<LibraryTrack> TrackOf(const Json& result) {
    LibraryTrack track;
    track.strUrl = JsonText(result, "audiodownload");
    // A track counts only when downloads are allowed and its address passes IsDownloadAddress.
    // Otherwise ReadPage skips it and counts it.
    if (!JsonTrue(result, "audiodownload_allowed") ||
        !LibraryService::IsDownloadAddress(track.strUrl))
        return std::nullopt;
    SongInfo& song = track.song;
    song.strTitle = JsonText(result, "name");
    song.strArtist = JsonText(result, "artist_name");
    song.strAlbum = JsonText(result, "album_name");
    const auto seconds = JsonNumber(result, "duration");
    // A missing, zero or negative duration leaves the length unset.
    if (seconds && *seconds > 0) song.lengthSeconds = seconds;
    song.strLicenceUrl = JsonText(result, "license_ccurl");
    song.strLicence = LicenceName::FromUrl(song.strLicenceUrl);
    song.strPageUrl = JsonText(result, "shareurl");
    return track;
}

// The error the headers tell ("failed", or a code other than 0), or empty when there is none.
std::string ErrorOf(const Json& headers) {
    const auto code = JsonInteger(headers, "code");
    // Status "success" with code 0 or no code gives no error. Code 5 with no message gives "5",
    // since JsonText writes a whole number as digits. Failing both, the status itself is the
    // error.
    if (JsonText(headers, "status") != "failed" && code.value_or(0) == 0) return {};
    std::string message = JsonText(headers, "error_message");
    if (message.empty()) message = JsonText(headers, "code");
    return message.empty() ? JsonText(headers, "status") : message;
}

}  // namespace

JamendoLibrary::JamendoLibrary(std::string_view root, std::string clientId)
    : LibraryService(root), m_strClientId(std::move(clientId)) {}

std::string JamendoLibrary::SearchUrl(std::string_view artist, std::string_view song,
                                      int page) const {
    // Offsets count from page 1 and are computed in int64_t: page 3 starts at 400.
    return Root() + "/v3.0/tracks/?client_id=" + PercentEncode(m_strClientId) +
           "&format=json&limit=" + std::to_string(kLimit) +
           "&offset=" + std::to_string((int64_t{page} - 1) * kLimit) +
           "&search=" + PercentEncode(KeyWordsOf(artist, song)) +
           "&audiodlformat=mp32&include=licenses";
}

std::optional<LibraryPage> JamendoLibrary::ReadPage(std::string_view text, int page) const {
    const Json root = ParseJson(text);
    if (!root.is_object()) return std::nullopt;
    LibraryPage answer;
    const Json* headers = JsonObject(root, "headers");
    if (headers != nullptr) answer.strError = ErrorOf(*headers);
    if (!answer.strError.empty()) return answer;
    const Json* results = JsonList(root, "results");
    // An answer with no results list is unreadable. An empty list is different: it is a page
    // without tracks.
    if (results == nullptr) return std::nullopt;
    for (const Json& result : *results) {
        if (auto track = TrackOf(result))
            answer.tracks.push_back(std::move(*track));
        else
            ++answer.nSkipped;
    }
    // Without a full count, a page as long as the limit may have a successor.
    const int64_t shown = int64_t{page} * kLimit;
    const auto full =
        headers != nullptr ? JsonInteger(*headers, "results_fullcount") : std::nullopt;
    // Page 2 with 200 results and a full count of 450 has shown 400, so more may follow. With a
    // count of 400, or with only 150 results, none do.
    answer.bMore = results->size() >= static_cast<size_t>(kLimit) && (!full || shown < *full);
    return answer;
}

}  // namespace vantrel
