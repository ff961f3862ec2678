#include "core/search/archive_answers.h"

#include <gtest/gtest.h>

#include "core/search/archive_query.h"

namespace vantrel {
namespace {

TEST(ArchiveQueryTest, KeyWordsBecomeAnEscapedAudioQuery) {
    const struct {
        const char* artist;
        const char* song;
        const char* query;
    } cases[] = {
        {"Grateful Dead", "Scarlet", "(Grateful Dead) AND (Scarlet) AND mediatype:(audio)"},
        {" AC/DC ", "", "(AC\\/DC) AND mediatype:(audio)"},
        {"", "Sugar: Magnolia?", "(Sugar\\: Magnolia\\?) AND mediatype:(audio)"},
        {"a+b (c)", "\"x\" y*", "(a\\+b \\(c\\)) AND (\\\"x\\\" y\\*) AND mediatype:(audio)"},
        {"Bj\xC3\xB6rk", "", "(Bj\xC3\xB6rk) AND mediatype:(audio)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(ArchiveQuery::QueryText(c.artist, c.song), c.query);
    }
    EXPECT_EQ(ArchiveQuery::SearchUrl("http://127.0.0.1:8080/", "Grateful Dead", "Scarlet", 2),
              "http://127.0.0.1:8080/advancedsearch.php?q=%28Grateful%20Dead%29%20AND%20"
              "%28Scarlet%29%20AND%20mediatype%3A%28audio%29"
              "&fl[]=identifier&fl[]=title&fl[]=creator&rows=50&page=2&output=json");
    EXPECT_EQ(ArchiveQuery::MetadataUrl("https://archive.org", "gd1977-05-08 x"),
              "https://archive.org/metadata/gd1977-05-08%20x");
}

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
        if (c.docs > 0) EXPECT_EQ(answer->docs[0].strCreator, c.creator);
        EXPECT_EQ(answer->HasMorePages(), c.more);
    }
}

TEST(ArchiveAnswersTest, ItemsGiveFilesWithSizesAndDarkItemsNone) {
    const auto item = ParseArchiveItem(R"({"files":[
        {"name":"d1t01 Scarlet.mp3","format":"VBR MP3","size":"5234567","title":"Scarlet Begonias"},
        {"name":"Disc 2/d2t03.MP3","title":"Fire on the Mountain"},
        {"name":"d1t02.mp3","size":"12x"},
        {"name":"d1t01.flac","size":"9"},
        {"format":"no name"}], "metadata":{}})");
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->bDark);
    ASSERT_EQ(item->files.size(), 4u);
    EXPECT_EQ(item->files[0].size, 5234567);
    EXPECT_FALSE(item->files[1].size);
    EXPECT_FALSE(item->files[2].size);

    const struct {
        const char* song;
        std::vector<std::string> names;
    } filters[] = {
        {"", {"d1t01 Scarlet.mp3", "Disc 2/d2t03.MP3", "d1t02.mp3"}},
        {"scarlet", {"d1t01 Scarlet.mp3"}},
        {"FIRE begonias", {"d1t01 Scarlet.mp3", "Disc 2/d2t03.MP3"}},
        {"sugar", {}},
    };
    for (const auto& f : filters) {
        std::vector<std::string> names;
        for (const ArchiveFile& file : ArchiveQuery::ListedFiles(*item, f.song))
            names.push_back(file.strName);
        EXPECT_EQ(names, f.names) << f.song;
    }

    for (const char* dark : {"{}", R"({"files":"gone"})", R"({"is_dark":true})"}) {
        const auto gone = ParseArchiveItem(dark);
        ASSERT_TRUE(gone) << dark;
        EXPECT_TRUE(gone->bDark) << dark;
    }
}

TEST(ArchiveAnswersTest, MalformedAnswersAreRefused) {
    for (const char* text :
         {"", "<html>busy</html>", "{\"response\":", "[1,2]", R"({"response":{"docs":[]}})",
          R"({"response":{"numFound":"3","docs":[]}})", R"({"response":{"numFound":3}})",
          "\xFF\xFE{}"}) {
        EXPECT_FALSE(ParseArchiveSearch(text)) << text;
    }
    for (const char* text : {"", "null", "[]", "{\"files\":[", "\"text\""})
        EXPECT_FALSE(ParseArchiveItem(text)) << text;
}

}  // namespace
}  // namespace vantrel
