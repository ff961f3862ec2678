/*
 * Checks the three music library clients without a network. Each builds a search URL for a page
 * and parses a JSON answer into MP3 tracks, a count of skipped entries, a flag for further pages
 * and the service's error text. ReadPage returns nothing for an answer it cannot read. Otherwise
 * it returns a page, even one that carries only an error.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/search/ccmixter_library.h"
#include "core/search/jamendo_library.h"
#include "core/search/openverse_library.h"

namespace vantrel {
namespace {

// A list of `count` copies of `item`, joined by commas, for answers as long as a page.
std::string Repeated(const std::string& item, int count) {
    // Empty for a count of zero; used to build pages exactly as long as a service's limit.
    std::string list;
    for (int i = 0; i < count; ++i) list += (i > 0 ? "," : "") + item;
    return list;
}

TEST(MusicLibrariesTest, SearchAddressesPageByEachServicesCount) {
    const OpenverseLibrary openverse("http://127.0.0.1:8080/");
    const JamendoLibrary jamendo("http://127.0.0.1:8080//", "ab c&d");
    const CcmixterLibrary ccmixter("https://ccmixter.org");
    // Artist and title are trimmed and joined by one space before percent-encoding, and an empty
    // artist leaves the title alone. The base address may end in one or more slashes.
    EXPECT_EQ(openverse.SearchUrl(" Kevin MacLeod ", "Fluffing a Duck", 1),
              "http://127.0.0.1:8080/v1/audio/?q=Kevin%20MacLeod%20Fluffing%20a%20Duck"
              "&page=1&page_size=20");
    // Each UTF-8 byte and the # are percent-encoded, so the hash cannot start a fragment.
    EXPECT_EQ(openverse.SearchUrl("", "Caf\xC3\xA9 #1", 3),
              "http://127.0.0.1:8080/v1/audio/?q=Caf%C3%A9%20%231&page=3&page_size=20");
    // Jamendo pages by offset: page 3 with a limit of 200 starts at (3 - 1) x 200 = 400. The
    // client id is encoded like any query value.
    EXPECT_EQ(jamendo.SearchUrl("Tryad", "", 3),
              "http://127.0.0.1:8080/v3.0/tracks/?client_id=ab%20c%26d&format=json&limit=200"
              "&offset=400&search=Tryad&audiodlformat=mp32&include=licenses");
    // ccMixter also pages by offset, 50 per page, so page 2 starts at 50. The plus is encoded so
    // it is not read as a space.
    EXPECT_EQ(ccmixter.SearchUrl("", "a+b", 2),
              "https://ccmixter.org/api/query?f=json&search=a%2Bb&limit=50&offset=50");
}

TEST(MusicLibrariesTest, OpenverseListsMp3ResultsWithWhatTheAnswerTells) {
    const OpenverseLibrary openverse("http://h");
    const auto page = openverse.ReadPage(R"({"result_count":45,"page_count":3,"results":[
        {"id":"1","title":"Fluffing a Duck","creator":"Kevin MacLeod",
         "url":"https://cdn.example/a/fluffing.mp3","filetype":"mp3","filesize":5234567,
         "duration":215300,"bit_rate":128000,"license":"by","license_version":"4.0",
         "license_url":"https://creativecommons.org/licenses/by/4.0/","provider":"jamendo",
         "foreign_landing_url":"https://www.jamendo.com/track/1"},
        {"title":"As strings","url":"https://cdn.example/?trackid=2&format=mp32","filetype":"MP3",
         "filesize":"1000","duration":"61500","bit_rate":"320000","license":"cc0"},
        {"title":5,"url":"https://cdn.example/b/bare.MP3","filesize":null,"duration":-1,
         "license":"other","license_url":"http://creativecommons.org/licenses/by-sa/3.0/"},
        {"title":"Ogg","url":"https://cdn.example/c/x.ogg","filetype":"ogg","filesize":1},
        {"title":"Not web","url":"ftp://cdn.example/d.mp3","filetype":"mp3"},
        {"title":"No address","url":null,"filetype":"mp3"},
        "not an object", 7]})",
                                         1);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->tracks.size(), 3u);
    // Five of the eight entries are skipped: the ogg, the ftp address, the null address, the
    // string and the number. An entry counts as MP3 by its filetype in any case or, lacking one,
    // by its address.
    EXPECT_EQ(page->nSkipped, 5u);
    // Page 1 of a page_count of 3 leaves more pages.
    EXPECT_TRUE(page->bMore);
    EXPECT_EQ(page->strError, "");

    SongInfo full;
    full.strTitle = "Fluffing a Duck";
    full.strArtist = "Kevin MacLeod";
    // duration is in milliseconds and bit_rate in bits per second: 215300 ms gives 215.3 s, and
    // 128000 b/s gives 128 kbit/s.
    full.lengthSeconds = 215.3;
    full.bitrateKbps = 128;
    // The licence name is built from license and license_version.
    full.strLicence = "CC BY 4.0";
    full.strLicenceUrl = "https://creativecommons.org/licenses/by/4.0/";
    full.strPageUrl = "https://www.jamendo.com/track/1";
    EXPECT_EQ(page->tracks[0], (LibraryTrack{"https://cdn.example/a/fluffing.mp3", 5234567, full}));

    // Numbers given as strings are read as numbers, and cc0 without a version becomes CC0 1.0.
    const LibraryTrack& strings = page->tracks[1];
    EXPECT_EQ(strings.size, 1000);
    EXPECT_EQ(strings.song.lengthSeconds, 61.5);
    EXPECT_EQ(strings.song.bitrateKbps, 320);
    EXPECT_EQ(strings.song.strLicence, "CC0 1.0");

    // A numeric title becomes text, and a null size and a negative duration become absent. An
    // unrecognised license takes its name from license_url.
    const LibraryTrack& bare = page->tracks[2];
    EXPECT_EQ(bare.size, std::nullopt);
    EXPECT_EQ(bare.song.strTitle, "5");
    EXPECT_EQ(bare.song.lengthSeconds, std::nullopt);
    EXPECT_EQ(bare.song.strLicence, "CC BY-SA 3.0");
}

TEST(MusicLibrariesTest, OpenversePagesStopAtTheServicesPageCount) {
    const OpenverseLibrary openverse("http://h");
    const std::string one = R"({"url":"http://h/a.mp3"})";
    // Without page_count, more pages follow while result_count exceeds the pages read so far at 20
    // each: 45 > 2 x 20 gives more, 40 > 2 x 20 does not. An empty results list ends paging
    // whatever the counts say.
    const struct {
        std::string json;
        int page;
        bool more;
    } cases[] = {
        {R"({"result_count":45,"page_count":3,"results":[)" + one + "]}", 2, true},
        {R"({"result_count":45,"page_count":3,"results":[)" + one + "]}", 3, false},
        {R"({"result_count":"45","results":[)" + one + "]}", 2, true},
        {R"({"result_count":40,"results":[)" + one + "]}", 2, false},
        {R"({"results":[)" + one + "]}", 1, false},
        {R"({"result_count":45,"page_count":3,"results":[]})", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json + " page " + std::to_string(c.page));
        const auto page = openverse.ReadPage(c.json, c.page);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->bMore, c.more);
    }
    // Anything without a results array is unreadable, HTML error pages and truncated JSON
    // included.
    for (const char* malformed : {"", "[]", R"({"results":{}})", R"({"result_count":1})",
                                  R"({"results":[)", "<html>Too many requests</html>"}) {
        SCOPED_TRACE(malformed);
        EXPECT_FALSE(openverse.ReadPage(malformed, 1));
    }
}

TEST(MusicLibrariesTest, JamendoListsTracksWhoseArtistsAllowDownloads) {
    const JamendoLibrary jamendo("http://h", "id");
    const auto page = jamendo.ReadPage(R"({"headers":{"status":"success","code":0,
        "error_message":"","warnings":"","results_count":4},"results":[
        {"id":"168","name":"Sunset","duration":"215","artist_name":"Tryad","album_name":"Listen",
         "audiodownload":"https://storage.example/download/track/168/mp32/",
         "audiodownload_allowed":true,"shareurl":"https://www.jamendo.com/track/168",
         "license_ccurl":"http://creativecommons.org/licenses/by-nc-sa/3.0/"},
        {"id":169,"name":"Kept","audiodownload":"https://storage.example/download/track/169/mp32/",
         "audiodownload_allowed":false},
        {"id":170,"name":"Old answer","audiodownload":"https://storage.example/170/"},
        {"id":171,"name":"Allowed as text","duration":64,
         "audiodownload":"https://storage.example/download/track/171/mp32/",
         "audiodownload_allowed":"true"}]})",
                                       1);
    ASSERT_TRUE(page);
    // Only tracks whose audiodownload_allowed is true, as a boolean or as text, are kept. A false
    // or missing flag skips the track.
    ASSERT_EQ(page->tracks.size(), 2u);
    EXPECT_EQ(page->nSkipped, 2u);
    // Four tracks are fewer than a full page of kLimit, so no more pages follow.
    EXPECT_FALSE(page->bMore);
    SongInfo song;
    song.strTitle = "Sunset";
    song.strArtist = "Tryad";
    song.strAlbum = "Listen";
    // duration is read in seconds, whether it comes as text or as a number.
    song.lengthSeconds = 215;
    // Here the licence name comes from license_ccurl.
    song.strLicence = "CC BY-NC-SA 3.0";
    song.strLicenceUrl = "http://creativecommons.org/licenses/by-nc-sa/3.0/";
    song.strPageUrl = "https://www.jamendo.com/track/168";
    EXPECT_EQ(page->tracks[0], (LibraryTrack{"https://storage.example/download/track/168/mp32/",
                                             std::nullopt, song}));
    EXPECT_EQ(page->tracks[1].song.lengthSeconds, 64);
}

TEST(MusicLibrariesTest, JamendoErrorHeadersFailThePageWithTheServicesMessage) {
    const JamendoLibrary jamendo("http://h", "");
    // A failed status or a nonzero code makes an error page. Its text is error_message, else the
    // code, else the status, and the page has no tracks or further pages even when results are
    // present.
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"headers":{"status":"failed","code":5,
            "error_message":"Your credential is not authorized."},"results":[]})",
         "Your credential is not authorized."},
        {R"({"headers":{"status":"failed","code":"2"}})", "2"},
        {R"({"headers":{"code":8,"error_message":"Too many requests"},"results":[{}]})",
         "Too many requests"},
        {R"({"headers":{"status":"failed"}})", "failed"},
        {R"({"headers":{"status":"success","code":0},"results":[]})", ""},
        {R"({"results":[]})", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto page = jamendo.ReadPage(c.json, 1);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->strError, c.error);
        EXPECT_TRUE(page->tracks.empty());
        EXPECT_FALSE(page->bMore);
    }
    // A success header without results, an array and truncated JSON are unreadable, while an error
    // header needs no results.
    for (const char* malformed : {R"({"headers":{"status":"success"}})", "[]", "{"})
        EXPECT_FALSE(jamendo.ReadPage(malformed, 1)) << malformed;
}

TEST(MusicLibrariesTest, JamendoPagesFollowWhileAPageIsFull) {
    const JamendoLibrary jamendo("http://h", "id");
    const std::string track =
        R"({"audiodownload":"http://h/t/mp32/","audiodownload_allowed":true})";
    const std::string full = Repeated(track, JamendoLibrary::kLimit);
    // More pages follow while a page is full, unless results_fullcount shows the pages read so far
    // cover it: 2 x 200 = 400 ends paging at 400 but not at 401. results_count does not stop
    // paging.
    const struct {
        std::string json;
        int page;
        bool more;
    } cases[] = {
        {R"({"headers":{"results_count":200},"results":[)" + full + "]}", 1, true},
        {R"({"results":[)" + full + "]}", 5, true},
        {R"({"headers":{"results_fullcount":400},"results":[)" + full + "]}", 2, false},
        {R"({"headers":{"results_fullcount":"401"},"results":[)" + full + "]}", 2, true},
        {R"({"headers":{},"results":[)" + track + "]}", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const auto page = jamendo.ReadPage(c.json, c.page);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->bMore, c.more);
    }
}

TEST(MusicLibrariesTest, CcmixterListsTheMp3FilesOfEachUploadDespiteLeadingZeros) {
    const CcmixterLibrary ccmixter("http://h");
    // The answer holds numbers with leading zeros, which strict JSON forbids. They are read as
    // decimal, so 05234567 gives 5234567.
    const auto page = ccmixter.ReadPage(R"json([
        {"upload_id":0042,"upload_name":"007 Remix","user_name":"teru","upload_num_scores":00,
         "license_url":"http://creativecommons.org/licenses/sampling+/1.0/",
         "file_page_url":"http://ccmixter.org/files/teru/42",
         "files":[
           {"download_url":"http://ccmixter.org/content/teru/teru_-_007_Remix.mp3",
            "file_rawsize":05234567,"file_filesize":" (5.23MB)",
            "file_format_info":{
        "media-type" : "audio", "default-ext" : "mp3", "ps" : "3:35"}
},
           {"download_url":"http://ccmixter.org/content/teru/teru_-_007_Remix_stems.zip",
            "file_rawsize":99,"file_format_info":{"default-ext":"zip"}},
           {"download_url":"http://ccmixter.org/content/teru/get?f=teru_-_Alt.MP3",
            "file_rawsize":"0123"},
           {"download_url":"http://ccmixter.org/content/teru/flac.flac"},
           {"download_url":"http://ccmixter.org/content/teru/named.mp3",
            "file_format_info":{"default-ext":"ogg"}}]
},
        {"upload_name":"No files"},
        {"upload_name":"Files not a list","files":{}},
        17])json",
                                        1);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->tracks.size(), 2u);
    // Six entries are skipped: the zip, the flac and the file whose format says ogg, plus the
    // upload without files, the one whose files are no list, and the bare number. default-ext
    // decides over the address, and the address decides only when format info is missing.
    EXPECT_EQ(page->nSkipped, 6u);
    EXPECT_FALSE(page->bMore);
    SongInfo song;
    song.strTitle = "007 Remix";
    song.strArtist = "teru";
    // The ps play time of 3:35 gives 3 x 60 + 35 = 215 seconds.
    song.lengthSeconds = 215;
    song.strLicence = "CC Sampling+ 1.0";
    song.strLicenceUrl = "http://creativecommons.org/licenses/sampling+/1.0/";
    song.strPageUrl = "http://ccmixter.org/files/teru/42";
    EXPECT_EQ(
        page->tracks[0],
        (LibraryTrack{"http://ccmixter.org/content/teru/teru_-_007_Remix.mp3", 5234567, song}));
    // Each MP3 file of an upload becomes its own track carrying the upload's title.
    EXPECT_EQ(page->tracks[1].size, 123);
    EXPECT_EQ(page->tracks[1].song.lengthSeconds, std::nullopt);
    EXPECT_EQ(page->tracks[1].song.strTitle, "007 Remix");
}

TEST(MusicLibrariesTest, CcmixterPagesFollowWhileAPageIsFull) {
    const CcmixterLibrary ccmixter("http://h");
    const std::string upload = R"({"files":[{"download_url":"http://h/a.mp3"}]})";
    // A page of exactly kLimit uploads, one MP3 each, promises more; a shorter or empty page ends
    // paging.
    const auto full = ccmixter.ReadPage("[" + Repeated(upload, CcmixterLibrary::kLimit) + "]", 2);
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->bMore);
    EXPECT_EQ(full->tracks.size(), static_cast<size_t>(CcmixterLibrary::kLimit));
    const auto last = ccmixter.ReadPage("[" + upload + "]", 3);
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->bMore);
    const auto empty = ccmixter.ReadPage("[]", 1);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->tracks.empty());
    EXPECT_FALSE(empty->bMore);
    // An error object, empty text, broken JSON and a hex number are all unreadable.
    for (const char* malformed : {R"({"error":"bad query"})", "", "[{]", "[0x12]"})
        EXPECT_FALSE(ccmixter.ReadPage(malformed, 1)) << malformed;
}

}  // namespace
}  // namespace vantrel
