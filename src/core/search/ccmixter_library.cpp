/*
 * Builds ccMixter query addresses and reads their answers into library pages of MP3 tracks.
 * ReadPage repairs leading zeros before parsing and walks each upload. ReadUpload gives each MP3
 * file the upload's song details plus its own size and playing time. Uploads and files that cannot
 * be used are counted as skipped.
 */
#include "core/search/ccmixter_library.h"

#include <charconv>

#include "core/search/json_fields.h"
#include "core/search/json_leading_zeros.h"
#include "core/search/licence_name.h"
#include "core/search/link_rules.h"
#include "core/search/query_url.h"
#include "core/text/ascii_text.h"

namespace vantrel {

namespace {

using Json = nlohmann::json;

// A playing time written "m:ss" or "h:mm:ss"; null for anything else.
std::optional<double> PlayingTime(std::string_view text) {
    if (text.empty()) return std::nullopt;
    double seconds = 0;
    while (!text.empty()) {
        const size_t colon = text.find(':');
        const std::string_view part = text.substr(0, colon);
        unsigned value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // Each colon-separated part must be one to four digits and nothing else; parts are taken
        // in base 60, so "3:25" gives 205 seconds and "1:02:03" gives 3723, and a total of zero
        // gives null.
        if (part.empty() || part.size() > 4 || error != std::errc() ||
            end != part.data() + part.size())
            return std::nullopt;
        seconds = seconds * 60 + value;
        text = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    }
    return seconds > 0 ? std::optional(seconds) : std::nullopt;
}

bool IsMp3File(const Json& file, const std::string& url) {
    const Json* format = JsonObject(file, "file_format_info");
    const std::string extension = format != nullptr ? JsonText(*format, "default-ext") : "";
    // An extension in the format information decides; only without one does the address decide.
    return extension.empty() ? IsMp3Link(url) : SameAsciiNoCase(extension, "mp3");
}

// The song as the upload tells it; each of its files shares it.
SongInfo SongOf(const Json& upload) {
    SongInfo song;
    song.strTitle = JsonText(upload, "upload_name");
    song.strArtist = JsonText(upload, "user_name");
    song.strLicenceUrl = JsonText(upload, "license_url");
    song.strLicence = LicenceName::FromUrl(song.strLicenceUrl);
    song.strPageUrl = JsonText(upload, "file_page_url");
    return song;
}

// Adds the upload's MP3 files to the page and counts its other files as skipped.
void ReadUpload(const Json& upload, LibraryPage& answer) {
    const Json* files = JsonList(upload, "files");
    // An upload without a file list counts as one skipped entry.
    if (files == nullptr) {
        ++answer.nSkipped;
        return;
    }
    const SongInfo song = SongOf(upload);
    for (const Json& file : *files) {
        LibraryTrack track;
        track.strUrl = JsonText(file, "download_url");
        if (!LibraryService::IsDownloadAddress(track.strUrl) || !IsMp3File(file, track.strUrl)) {
            ++answer.nSkipped;
            continue;
        }
        const auto size = JsonInteger(file, "file_rawsize");
        // A negative size leaves the track's size unset.
        if (size && *size >= 0) track.size = size;
        track.song = song;
        if (const Json* format = JsonObject(file, "file_format_info"))
            track.song.lengthSeconds = PlayingTime(JsonText(*format, "ps"));
        answer.tracks.push_back(std::move(track));
    }
}

}  // namespace

std::string CcmixterLibrary::SearchUrl(std::string_view artist, std::string_view song,
                                       int page) const {
    // The offset is worked out in 64 bits; page 3 gives offset 100.
    return Root() + "/api/query?f=json&search=" + PercentEncode(KeyWordsOf(artist, song)) +
           "&limit=" + std::to_string(kLimit) +
           "&offset=" + std::to_string((int64_t{page} - 1) * kLimit);
}

std::optional<LibraryPage> CcmixterLibrary::ReadPage(std::string_view text, int /*page*/) const {
    const Json root = ParseJson(JsonWithoutLeadingZeros(text));
    if (!root.is_array()) return std::nullopt;
    LibraryPage answer;
    for (const Json& upload : root) {
        if (upload.is_object())
            ReadUpload(upload, answer);
        else
            ++answer.nSkipped;
    }
    // A full page of 50 entries, skipped ones included, means more may follow; a shorter page ends
    // the search.
    answer.bMore = root.size() >= static_cast<size_t>(kLimit);
    return answer;
}

}  // namespace vantrel
