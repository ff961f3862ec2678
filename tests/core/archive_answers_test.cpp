/*
 * Checks how an archive site's answers become songs. ArchiveQuery builds the escaped query text,
 * the search, metadata and download addresses, and the last page to ask for. ParseArchiveSearch
 * and ParseArchiveItem turn JSON answers into docs and items: they refuse malformed text, and they
 * report dark or withheld items with no files. ArchiveQuery::ListedFiles and ArchiveCopies keep
 * one downloadable copy per track, and ArchiveQuery::Found turns a chosen file into a FoundFile.
 * kConcert is shared by the item, listing and found-file tests, so the order of its files matters:
 * some tests pick files out by position.
 */
#include "core/search/archive_answers.h"

#include <gtest/gtest.h>

#include "core/search/archive_copies.h"
#include "core/search/archive_query.h"

namespace vantrel {
namespace {

// Each key word is trimmed, put in parentheses and joined to the others with AND, and the
// audio-or-etree mediatype clause always ends the query. An empty key word adds no clause.
// Characters with query meaning get a backslash, and non-ASCII bytes pass unchanged. The
// all-capital operator words AND, OR and NOT become lower case, so they are searched for as words,
// while ANDY and Or keep their case.
TEST(ArchiveQueryTest, KeyWordsBecomeAnEscapedQueryForAudioAndConcerts) {
    const struct {
        const char* artist;
        const char* song;
        const char* query;
    } cases[] = {
        {"Grateful Dead", "Scarlet",
         "(Grateful Dead) AND (Scarlet) AND mediatype:(audio OR etree)"},
        {" AC/DC ", "", "(AC\\/DC) AND mediatype:(audio OR etree)"},
        {"", "Sugar: Magnolia?", "(Sugar\\: Magnolia\\?) AND mediatype:(audio OR etree)"},
        {"a+b (c)", "\"x\" y*",
         "(a\\+b \\(c\\)) AND (\\\"x\\\" y\\*) AND mediatype:(audio OR etree)"},
        {"Bj\xC3\xB6rk", "", "(Bj\xC3\xB6rk) AND mediatype:(audio OR etree)"},
        // Operators typed as key words are searched for, not obeyed.
        {"Earth Wind AND Fire", "NOT OR",
         "(Earth Wind and Fire) AND (not or) AND mediatype:(audio OR etree)"},
        {"AND", "", "(and) AND mediatype:(audio OR etree)"},
        {"ANDY", "Or", "(ANDY) AND (Or) AND mediatype:(audio OR etree)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(ArchiveQuery::QueryText(c.artist, c.song), c.query);
    }
    // The root's trailing slash is not doubled. The query is percent-encoded, the fields asked for
    // are identifier, title and creator, and rows is fixed at 50 with the given page.
    EXPECT_EQ(ArchiveQuery::SearchUrl("http://127.0.0.1:8080/", "Grateful Dead", "Scarlet", 2),
              "http://127.0.0.1:8080/advancedsearch.php?q=%28Grateful%20Dead%29%20AND%20"
              "%28Scarlet%29%20AND%20mediatype%3A%28audio%20OR%20etree%29"
              "&fl[]=identifier&fl[]=title&fl[]=creator&rows=50&page=2&output=json");
    // A root without a trailing slash gets one before metadata/. The identifier is
    // percent-encoded, so its space becomes %20.
    EXPECT_EQ(ArchiveQuery::MetadataUrl("https://archive.org", "gd1977-05-08 x"),
              "https://archive.org/metadata/gd1977-05-08%20x");
}

// The last page is the item count over 50 rows, rounded up and held between 1 and 200. So 51 items
// need 2 pages, 1000 need 20, and both 10000 and 20000 stop at 200, while 0 still asks page 1.
TEST(ArchiveQueryTest, PagesStayInsideTheRowWindowAndTheItemCount) {
    const struct {
        int maxItems;
        int lastPage;
    } cases[] = {{1, 1}, {50, 1}, {51, 2}, {1000, 20}, {10000, 200}, {20000, 200}, {0, 1}};
    for (const auto& c : cases) EXPECT_EQ(ArchiveQuery::LastPage(c.maxItems), c.lastPage);
}

// Slashes in a file name stay as path separators, and each segment is encoded on its own. Space,
// '#' and '%' become %20, %23 and %25, non-ASCII bytes are encoded byte by byte, and the case of
// .MP3 is kept.
TEST(ArchiveQueryTest, DownloadAddressesEncodeEachPathSegment) {
    const struct {
        const char* name;
        const char* url;
    } cases[] = {
        {"gd77-05-08d1t01.mp3", "https://a.example/download/item/gd77-05-08d1t01.mp3"},
        {"Disc 1/01 Scarlet Begonias.mp3",
         "https://a.example/download/item/Disc%201/01%20Scarlet%20Begonias.mp3"},
        {"Caf\xC3\xA9/#1 50%.MP3", "https://a.example/download/item/Caf%C3%A9/%231%2050%25.MP3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArchiveQuery::DownloadUrl("https://a.example", "item", c.name), c.url);
}

// More pages remain while start plus this page's docs is below numFound: 0 + 2 < 3 is true, and 2
// + 1 = 3 is false. A creator list is joined with "; ", and a title list holding a number still
// parses. A doc without an identifier is dropped, and the answer with no docs left reports no more
// pages although numFound is 9.
TEST(ArchiveAnswersTest, SearchAnswersTakeStringsOrListsAndPageByTheCountFound) {
    const struct {
        const char* json;
        size_t docs;
        const char* creator;  // of the first doc
        bool more;
    } cases[] = {
        {R"({"response":{"numFound":3,"start":0,"docs":[{"identifier":"a","title":"T",
           "creator":"Grateful Dead"},{"identifier":"b"}]}})",
         2, "Grateful Dead", true},
        {R"({"response":{"numFound":3,"start":2,"docs":[{"identifier":"c",
           "creator":["One","Two"],"title":["x",7]}]}})",
         1, "One; Two", false},
        {R"({"response":{"numFound":9,"docs":[{"title":"no identifier"}]}})", 0, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto answer = ParseArchiveSearch(c.json);
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->docs.size(), c.docs);
        if (c.docs > 0) {
            EXPECT_EQ(answer->docs[0].strCreator, c.creator);
        }
        EXPECT_EQ(answer->HasMorePages(), c.more);
    }
}

// A Live Music Archive concert as the metadata interface answers it: an original and its
// derivatives, with the fields written as strings.
constexpr char kConcert[] = R"({
  "created": 1700000000, "dir": "/1/items/gd77-05-08", "files_count": 6,
  "metadata": {"identifier": "gd77-05-08", "mediatype": "etree", "collection": ["GratefulDead"],
               "creator": "Grateful Dead", "title": "Grateful Dead Live at Barton Hall",
               "date": "1977-05-08", "licenseurl": "http://creativecommons.org/licenses/by-nc-nd/3.0/"},
  "files": [
    {"name": "gd77-05-08d1t04.flac", "source": "original", "format": "Flac", "size": "50123456",
     "md5": "aa", "title": "Scarlet Begonias", "track": "04", "length": "615.40"},
    {"name": "gd77-05-08d1t04.mp3", "source": "derivative", "format": "VBR MP3",
     "original": "gd77-05-08d1t04.flac", "size": "15000000", "length": "10:15",
     "md5": "0123456789ABCDEF0123456789abcdef", "sha1": "5A0B", "crc32": "1f2e3d4c",
     "title": "Scarlet Begonias", "creator": "Grateful Dead", "album": "1977-05-08", "track": "04/12"},
    {"name": "gd77-05-08d1t04_64kb.mp3", "source": "derivative", "format": "64Kbps MP3",
     "original": "gd77-05-08d1t04.flac", "size": "4923000", "length": "615.40"},
    {"name": "gd77-05-08d1t05_sample.mp3", "format": "MP3 Sample", "size": "480000"},
    {"name": "gd77-05-08d1t05.mp3", "format": "128Kbps MP3", "private": "true", "size": "9"},
    {"name": "gd77-05-08d1t06_vbr.mp3", "format": "VBR MP3", "size": "100"},
    {"name": "gd77-05-08d1t06.mp3", "format": "256Kbps MP3", "size": "200"},
    {"format": "no name"}]})";

// The is_dark flag is absent, so the item stays light. The year comes from the metadata date. The
// entry without a name is dropped, which leaves 7 of the 8 file entries.
TEST(ArchiveAnswersTest, ItemsGiveTheirFilesWithWhatTheArchiveTellsOfThem) {
    const auto item = ParseArchiveItem(kConcert);
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->bDark);
    EXPECT_EQ(item->strCreator, "Grateful Dead");
    EXPECT_EQ(item->strLicenseUrl, "http://creativecommons.org/licenses/by-nc-nd/3.0/");
    EXPECT_EQ(item->year, 1977);
    ASSERT_EQ(item->files.size(), 7u);
    const ArchiveFile& vbr = item->files[1];
    EXPECT_EQ(vbr.strFormat, "VBR MP3");
    EXPECT_EQ(vbr.strOriginal, "gd77-05-08d1t04.flac");
    // Digests are lower-cased, whatever case the answer used.
    EXPECT_EQ(vbr.strMd5, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(vbr.strSha1, "5a0b");
    EXPECT_EQ(vbr.size, 15000000);
    // "10:15" is read as minutes and seconds: 10 × 60 + 15 = 615.
    EXPECT_EQ(vbr.lengthSeconds, 615.0);
    // The track number is the part before the slash in "04/12".
    EXPECT_EQ(vbr.track, 4);
    // A plain decimal length keeps its fraction.
    EXPECT_EQ(item->files[0].lengthSeconds, 615.4);
    // The private flag given as the string "true" counts, and a file without the field is not
    // private.
    EXPECT_TRUE(item->files[4].bPrivate);
    EXPECT_FALSE(item->files[3].bPrivate);
}

// Sizes and lengths may come as strings or as JSON numbers. Any that cannot be read become empty
// rather than zero: trailing text in "12x", a missing part in "3:", a non-number track, and a
// negative size.
TEST(ArchiveAnswersTest, UnreadableNumbersAreUnknown) {
    const auto item = ParseArchiveItem(R"({"files":[
        {"name":"a.mp3","size":"12x","length":"3:","track":"x"},
        {"name":"b.mp3","size":-4,"length":"1:02:03","track":7},
        {"name":"c.mp3","size":42,"length":215.3}]})");
    ASSERT_TRUE(item);
    ASSERT_EQ(item->files.size(), 3u);
    EXPECT_FALSE(item->files[0].size);
    EXPECT_FALSE(item->files[0].lengthSeconds);
    EXPECT_FALSE(item->files[0].track);
    EXPECT_FALSE(item->files[1].size);
    // "1:02:03" is read as hours, minutes and seconds: 3600 + 120 + 3 = 3723.
    EXPECT_EQ(item->files[1].lengthSeconds, 3723.0);
    EXPECT_EQ(item->files[2].size, 42);
    EXPECT_EQ(item->files[2].lengthSeconds, 215.3);
}

// None of these answers is refused, yet each gives a dark item with no files. The cases are an
// object without files, an empty top-level array, and files that are not an array. The rest set
// is_dark or nodownload, as a bool or a string, at the top or under metadata; an item is dark even
// when its file list is present.
TEST(ArchiveAnswersTest, DarkWithheldAndGoneItemsListNothing) {
    for (const char* dark :
         {"{}", "[]", R"({"files":"gone"})", R"({"is_dark":true,"files":[{"name":"a.mp3"}]})",
          R"({"is_dark":"true","files":[{"name":"a.mp3"}]})",
          R"({"nodownload":true,"files":[{"name":"a.mp3"}]})",
          R"({"metadata":{"nodownload":"true"},"files":[{"name":"a.mp3"}]})"}) {
        const auto gone = ParseArchiveItem(dark);
        ASSERT_TRUE(gone) << dark;
        EXPECT_TRUE(gone->bDark) << dark;
        EXPECT_TRUE(gone->files.empty()) << dark;
    }
    // Only an explicit false or an absent flag leaves an item with files light.
    const auto light = ParseArchiveItem(R"({"is_dark":false,"files":[{"name":"a.mp3"}]})");
    ASSERT_TRUE(light);
    EXPECT_FALSE(light->bDark);
}

// A search answer is refused for empty text, HTML, truncated JSON, or a top-level array. It is
// also refused for a response without numFound, with numFound as a string, or without docs, and
// for bytes before the object that JSON does not allow.
TEST(ArchiveAnswersTest, MalformedAnswersAreRefused) {
    for (const char* text :
         {"", "<html>busy</html>", "{\"response\":", "[1,2]", R"({"response":{"docs":[]}})",
          R"({"response":{"numFound":"3","docs":[]}})", R"({"response":{"numFound":3}})",
          "\xFF\xFE{}"}) {
        EXPECT_FALSE(ParseArchiveSearch(text)) << text;
    }
    // Unlike "[]", a non-empty array is refused, as are null, a bare string and a truncated
    // object.
    for (const char* text : {"", "null", "[1]", "{\"files\":[", "\"text\""})
        EXPECT_FALSE(ParseArchiveItem(text)) << text;
}

// Keeps the files' order, so comparisons check order as well as membership.
std::vector<std::string> Names(const std::vector<ArchiveFile>& files) {
    std::vector<std::string> names;
    for (const ArchiveFile& file : files) names.push_back(file.strName);
    return names;
}

// With no filter, d1t04's VBR copy beats its 64 kb copy. The VBR copy of d1t06 beats its 256 kb
// copy, and the flac original is not listed. "scarlet" matches the title tag in any case, so
// d1t06, which has no title, is left out. The private file and the sample count 1 each under every
// filter, so they are counted before the song filter is applied.
TEST(ArchiveListingTest, ListsOneDownloadableCopyATrackAndCountsWhatItLeftOut) {
    const auto item = ParseArchiveItem(kConcert);
    ASSERT_TRUE(item);
    const struct {
        const char* song;
        std::vector<std::string> names;
    } filters[] = {
        {"", {"gd77-05-08d1t04.mp3", "gd77-05-08d1t06_vbr.mp3"}},
        {"scarlet", {"gd77-05-08d1t04.mp3"}},
        {"sugar", {}},
    };
    for (const auto& f : filters) {
        const ArchiveListing listing = ArchiveQuery::ListedFiles(*item, f.song);
        EXPECT_EQ(Names(listing.files), f.names) << f.song;
        EXPECT_EQ(listing.nPrivate, 1) << f.song;
        EXPECT_EQ(listing.nSamples, 1) << f.song;
    }
}

// Copies share a track when they name the same original. Without one, they share it when their
// names match once a _64kb or _vbr ending is removed. Within a track, VBR wins first, then the
// highest constant rate, then the largest size. So y_vbr.mp3 wins as 320 Kbps over 128 and 64, and
// a_64kb.mp3 wins on size 20 over 10.
TEST(ArchiveListingTest, TheBestCopyIsVbrThenTheHighestRateThenTheLargest) {
    const auto file = [](const char* name, const char* format, int64_t size,
                         const char* original = "") {
        ArchiveFile entry;
        entry.strName = name;
        entry.strFormat = format;
        entry.size = size;
        entry.strOriginal = original;
        return entry;
    };
    const struct {
        std::vector<ArchiveFile> files;
        std::vector<std::string> best;
    } cases[] = {
        {{file("x_64kb.mp3", "64Kbps MP3", 5, "x.flac"), file("x.mp3", "VBR MP3", 1, "x.flac")},
         {"x.mp3"}},
        {{file("y.mp3", "128Kbps MP3", 9), file("y_vbr.mp3", "320Kbps MP3", 1),
          file("y_64kb.mp3", "64Kbps MP3", 3)},
         {"y_vbr.mp3"}},
        {{file("a.mp3", "MP3", 10), file("a_64kb.mp3", "MP3", 20), file("b.mp3", "MP3", 1)},
         {"a_64kb.mp3", "b.mp3"}},
        // Two tracks made from different originals stay two, even under one name stem.
        {{file("z.mp3", "VBR MP3", 1, "z1.flac"), file("z_64kb.mp3", "64Kbps MP3", 1, "z2.flac")},
         {"z.mp3", "z_64kb.mp3"}},
    };
    for (const auto& c : cases) {
        ArchiveCopies copies;
        for (const ArchiveFile& f : c.files) copies.Add(f);
        // In every case the best copies come out in the order each track's first copy was added.
        EXPECT_EQ(Names(copies.Best()), c.best);
    }
    // The rate is the number before "Kbps" in any letter case. A VBR format, or "Kbps" with no
    // number before it, gives no rate.
    EXPECT_EQ(ArchiveCopies::ConstantRate("320Kbps MP3"), 320);
    EXPECT_EQ(ArchiveCopies::ConstantRate("64kbps mp3"), 64);
    EXPECT_FALSE(ArchiveCopies::ConstantRate("VBR MP3"));
    EXPECT_FALSE(ArchiveCopies::ConstantRate("Kbps MP3"));
}

TEST(ArchiveListingTest, AFoundFileCarriesItsSongDigestsLicenceAndPage) {
    const auto item = ParseArchiveItem(kConcert);
    ASSERT_TRUE(item);
    const ArchiveDoc doc{"gd77-05-08", "Barton Hall", "GD"};
    // The root's trailing slash is not doubled in the download address. The song's year and
    // licence come from the item, and its title, artist, album and track from the file's own tags.
    const FoundFile vbr = ArchiveQuery::Found("https://a.example/", doc, *item, item->files[1]);
    EXPECT_EQ(vbr.strUrl, "https://a.example/download/gd77-05-08/gd77-05-08d1t04.mp3");
    EXPECT_EQ(vbr.size, 15000000);
    EXPECT_EQ(vbr.checksums.strMd5, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(vbr.checksums.strSha1, "5a0b");
    EXPECT_EQ(vbr.song.strTitle, "Scarlet Begonias");
    EXPECT_EQ(vbr.song.strArtist, "Grateful Dead");
    EXPECT_EQ(vbr.song.strAlbum, "1977-05-08");
    EXPECT_EQ(vbr.song.track, 4);
    EXPECT_EQ(vbr.song.year, 1977);
    EXPECT_EQ(vbr.song.lengthSeconds, 615.0);
    // With VBR, the rate is worked out from size and length: 15,000,000 × 8 bits / 615 s is about
    // 195,122 bit/s, which is reported as 195.
    EXPECT_TRUE(vbr.song.bVbr);
    EXPECT_EQ(vbr.song.bitrateKbps, 195);  // 15,000,000 bytes over 615 s
    EXPECT_EQ(vbr.song.strFormat, "VBR MP3");
    EXPECT_EQ(vbr.song.strLicenceUrl, "http://creativecommons.org/licenses/by-nc-nd/3.0/");
    // The short licence name is built from the licence address's by-nc-nd and 3.0 parts.
    EXPECT_EQ(vbr.song.strLicence, "CC BY-NC-ND 3.0");
    // The page address is the root's details/ path with the identifier.
    EXPECT_EQ(vbr.song.strPageUrl, "https://a.example/details/gd77-05-08");

    // Without its own tags a file takes its name as the title and the item's for the rest.
    const FoundFile plain = ArchiveQuery::Found("https://a.example", doc, *item, item->files[6]);
    // The title is the file name without its .mp3 ending.
    EXPECT_EQ(plain.song.strTitle, "gd77-05-08d1t06");
    EXPECT_EQ(plain.song.strArtist, "Grateful Dead");
    EXPECT_EQ(plain.song.strAlbum, "Grateful Dead Live at Barton Hall");
    // With no length, the rate is the constant rate in the format name.
    EXPECT_EQ(plain.song.bitrateKbps, 256);
    EXPECT_FALSE(plain.song.bVbr);
    EXPECT_TRUE(plain.checksums.Empty());
}

}  // namespace
}  // namespace vantrel
