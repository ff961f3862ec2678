/*
 * Builds the JSON bodies that the demo web answers for three music search interfaces, chosen by
 * exact request path. MusicLibraryAnswer turns the file size into text once and hands it to the
 * chosen builder. Each builder splices `origin` into its download and page addresses, so every
 * link leads back to the demo server. IsLibraryDownload recognises the one download address form
 * that JamendoAnswer hands out.
 */
#include "music_library_site.h"

namespace vantrel::demo {

namespace {

// Three results in different forms: the first gives filesize and duration as numbers, the second
// gives them as quoted strings, and the third is an .ogg file with no creator or licence, so a
// client reading it sees each form.
std::string OpenverseAnswer(const std::string& origin, const std::string& size) {
    return R"({"result_count":3,"page_count":1,"page_size":20,"page":1,"results":[)"
           R"({"id":"ov-1","title":"Morning Light","creator":"Demo Quartet","url":")" +
           origin + R"(/library/openverse/Morning_Light.mp3","filetype":"mp3","filesize":)" + size +
           R"(,"duration":184000,"bit_rate":128000,"license":"by","license_version":"4.0",)"
           R"("license_url":"https://creativecommons.org/licenses/by/4.0/","provider":"demo",)"
           R"("foreign_landing_url":")" +
           origin +
           R"(/library/openverse/song/1"},)"
           R"({"id":"ov-2","title":"Open Field","creator":"Demo Trio","url":")" +
           origin + R"(/library/openverse/Open_Field.mp3","filetype":"mp3","filesize":")" + size +
           R"(","duration":"95500","license":"cc0","license_version":"1.0",)"
           R"("license_url":"https://creativecommons.org/publicdomain/zero/1.0/"},)"
           R"({"id":"ov-3","title":"Field Recording","url":")" +
           origin + R"(/library/openverse/field.ogg","filetype":"ogg","filesize":1}]})";
}

// An empty client id gives a failed header (code 5) with an empty result list; the value of a
// non-empty id is never checked.
std::string JamendoAnswer(std::string_view clientId, const std::string& origin) {
    if (clientId.empty())
        return R"({"headers":{"status":"failed","code":5,)"
               R"("error_message":"Your credential is not authorized.","results_count":0},)"
               R"("results":[]})";
    // The second track gives its duration as the string "180" and has audiodownload_allowed false.
    // Only the first track's address passes IsLibraryDownload.
    return R"({"headers":{"status":"success","code":0,"error_message":"","warnings":"",)"
           R"("results_count":2},"results":[)"
           R"({"id":"1001","name":"Evening Train","duration":212,"artist_name":"Demo Duo",)"
           R"("album_name":"Stations","audiodownload":")" +
           origin +
           R"(/library/jamendo/download/track/1001/mp32/","audiodownload_allowed":true,)"
           R"("shareurl":")" +
           origin +
           R"(/library/jamendo/track/1001",)"
           R"("license_ccurl":"http://creativecommons.org/licenses/by-sa/3.0/"},)"
           R"({"id":"1002","name":"Kept Back","duration":"180","artist_name":"Demo Duo",)"
           R"("audiodownload":")" +
           origin + R"(/library/jamendo/Kept_Back.mp3","audiodownload_allowed":false}]})";
}

// The body is a bare JSON array, not an object. Its one upload lists two files: the MP3 and a zip
// archive. The MP3's file_rawsize is the size text written after a literal 0, so a size of 4096 is
// written as 04096.
std::string CcmixterAnswer(const std::string& origin, const std::string& size) {
    // The file_filesize piece uses the raw-string delimiter j because its text contains )" which
    // would end an ordinary R"( string.
    return R"([{"upload_id":01234,"upload_name":"Remix of the Demo","user_name":"demo_mixer",)"
           R"("upload_num_scores":007,)"
           R"("license_url":"http://creativecommons.org/licenses/by-nc/3.0/",)"
           R"("file_page_url":")" +
           origin + R"(/library/ccmixter/files/1234","files":[{"download_url":")" + origin +
           R"(/library/ccmixter/Remix_of_the_Demo.mp3","file_rawsize":0)" + size +
           R"j(,"file_filesize":" (0.01MB)","file_format_info":{"media-type":"audio",)j"
           R"("default-ext":"mp3","ps":"2:45"}},{"download_url":")" +
           origin +
           R"(/library/ccmixter/Remix_of_the_Demo_stems.zip","file_rawsize":0100,)"
           R"("file_format_info":{"media-type":"archive","default-ext":"zip"}}]}])";
}

}  // namespace

// Only the path is tested, so callers pass it without origin or query. For example,
// "/library/jamendo/download/track/1001/mp32/" passes, and any path that does not end in "/mp32/"
// fails.
bool IsLibraryDownload(std::string_view path) {
    constexpr std::string_view kPrefix = "/library/jamendo/download/track/";
    return path.starts_with(kPrefix) && path.ends_with("/mp32/");
}

// Paths must match exactly, so a trailing slash matters: "/v1/audio" without its slash gets null.
std::optional<std::string> MusicLibraryAnswer(std::string_view path, std::string_view clientId,
                                              const std::string& origin, int64_t fileSize) {
    // The size is converted once for every builder; JamendoAnswer takes none because its body
    // writes no size.
    const std::string size = std::to_string(fileSize);
    if (path == "/v1/audio/") return OpenverseAnswer(origin, size);
    if (path == "/v3.0/tracks/") return JamendoAnswer(clientId, origin);
    if (path == "/api/query") return CcmixterAnswer(origin, size);
    return std::nullopt;
}

}  // namespace vantrel::demo
