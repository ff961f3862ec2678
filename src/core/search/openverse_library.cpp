/*
 * Builds Openverse audio-search URLs and turns their JSON answers into library pages. ReadPage
 * keeps each result that TrackOf accepts, counts the rest as skipped, and uses PageCount to decide
 * whether a further page exists.
 */
#include "core/search/openverse_library.h"

#include <cmath>

#include "core/search/json_fields.h"
#include "core/search/licence_name.h"
#include "core/search/link_rules.h"
#include "core/search/query_url.h"
#include "core/text/ascii_text.h"

namespace vantrel {

namespace {

using Json = nlohmann::json;

std::optional<int> Kbps(const Json& result) {
    const auto bits = JsonNumber(result, "bit_rate");
    // bit_rate is in bits per second. Zero, negative values and values above 10,000,000 are
    // dropped, and 128500 rounds to 129 kbps.
    if (!bits || *bits <= 0 || *bits > 1e7) return std::nullopt;
    return static_cast<int>(std::lround(*bits / 1000));
}

std::optional<double> Seconds(const Json& result) {
    const auto ms = JsonNumber(result, "duration");
    if (!ms || *ms <= 0) return std::nullopt;
    // duration is in milliseconds: 215000 gives 215 seconds.
    return *ms / 1000;
}

std::optional<LibraryTrack> TrackOf(const Json& result) {
    LibraryTrack track;
    track.strUrl = JsonText(result, "url");
    // A result without a download address is never listed, whatever its type.
    if (!LibraryService::IsDownloadAddress(track.strUrl)) return std::nullopt;
    if (!SameAsciiNoCase(JsonText(result, "filetype"), "mp3") && !IsMp3Link(track.strUrl))
        return std::nullopt;
    const auto size = JsonInteger(result, "filesize");
    // A negative filesize is left unset.
    if (size && *size >= 0) track.size = size;
    SongInfo& song = track.song;
    song.strTitle = JsonText(result, "title");
    song.strArtist = JsonText(result, "creator");
    song.lengthSeconds = Seconds(result);
    song.bitrateKbps = Kbps(result);
    song.strLicenceUrl = JsonText(result, "license_url");
    song.strLicence =
        LicenceName::FromCode(JsonText(result, "license"), JsonText(result, "license_version"));
    // The licence name comes from the code and version, else from the licence URL.
    if (song.strLicence.empty()) song.strLicence = LicenceName::FromUrl(song.strLicenceUrl);
    song.strPageUrl = JsonText(result, "foreign_landing_url");
    return track;
}

// The number of pages the service will answer: page_count, else the result count in pages.
std::optional<int64_t> PageCount(const Json& root) {
    if (const auto pages = JsonInteger(root, "page_count")) return pages;
    const auto results = JsonInteger(root, "result_count");
    if (!results || *results < 0) return std::nullopt;
    // A negative count gives no page count. Otherwise the count rounds up: 41 results make 3 pages
    // of 20.
    return (*results + OpenverseLibrary::kPageSize - 1) / OpenverseLibrary::kPageSize;
}

}  // namespace

std::string OpenverseLibrary::SearchUrl(std::string_view artist, std::string_view song,
                                        int page) const {
    // The keywords are percent-encoded, and the page size is always kPageSize.
    return Root() + "/v1/audio/?q=" + PercentEncode(KeyWordsOf(artist, song)) +
           "&page=" + std::to_string(page) + "&page_size=" + std::to_string(kPageSize);
}

std::optional<LibraryPage> OpenverseLibrary::ReadPage(std::string_view text, int page) const {
    const Json root = ParseJson(text);
    const Json* results = JsonList(root, "results");
    // An answer without a results list gives no page at all, unlike an empty list.
    if (results == nullptr) return std::nullopt;
    LibraryPage answer;
    for (const Json& result : *results) {
        if (auto track = TrackOf(result))
            answer.tracks.push_back(std::move(*track));
        else
            ++answer.nSkipped;
    }
    const auto pages = PageCount(root);
    // An empty list or an unknown page count ends paging. With 3 pages, page 2 has more and page 3
    // does not.
    answer.bMore = !results->empty() && pages && page < *pages;
    return answer;
}

}  // namespace vantrel
