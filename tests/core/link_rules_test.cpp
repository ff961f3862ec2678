#include "core/search/link_rules.h"

#include <gtest/gtest.h>

#include "core/search/found_file.h"

namespace vantrel {
namespace {

TEST(LinkRulesTest, Mp3Links) {
    EXPECT_TRUE(IsMp3Link("http://h/A.MP3"));
    EXPECT_TRUE(IsMp3Link("http://h/get.asp?f=a.mp3"));
    EXPECT_FALSE(IsMp3Link("http://h/a.mp4"));
    EXPECT_FALSE(IsMp3Link(""));
}

TEST(LinkRulesTest, UrlParamValues) {
    struct Case {
        const char* url;
        const char* value;
    };
    const Case cases[] = {
        {"http://h/index.asp?s=a&start=21", "21"},
        {"http://h/index.asp?sartist=x&Start=1", "1"},
        {"http://h/index.asp?start=AB&start=2", "ab"},
        {"http://h/index.asp?start=", ""},
        {"http://h/index.asp?start", ""},
        {"http://h/index.asp?restart=5", ""},
        {"http://start.example/start/index.asp?s=start", ""},
        {"http://h/index.asp?s=1#start=3", ""},
        {"index.asp?start=11", ""},
        {"ftp://h/?start=4", "4"},
    };
    for (const auto& c : cases) EXPECT_EQ(GetUrlParamValue(c.url, "start"), c.value) << c.url;
}

TEST(LinkRulesTest, LaterPages) {
    EXPECT_TRUE(IsLaterPage("101", "91"));
    EXPECT_TRUE(IsLaterPage("11", "1"));
    EXPECT_FALSE(IsLaterPage("1", "1"));
    EXPECT_FALSE(IsLaterPage("001", "1"));
    EXPECT_TRUE(IsLaterPage("100000000000000000000000001", "99999999999999999999999999"));
    EXPECT_TRUE(IsLaterPage("b", "A"));
    EXPECT_FALSE(IsLaterPage("B", "b"));
    EXPECT_TRUE(IsLaterPage("9a", "10"));
}

TEST(FoundFileTest, NamesAndAcceptance) {
    EXPECT_EQ(FileNameFromURL("http://h/dir/a.mp3"), "a.mp3");
    EXPECT_EQ(FileNameFromURL("http://h/get.asp?f=a.mp3"), "get.asp?f=a.mp3");
    EXPECT_EQ(FileNameFromURL("noslash.mp3"), "noslash.mp3");
    EXPECT_EQ(FoundFileName("http://h/get.asp?f=a.mp3"), "get.asp?f=a.mp3");
    EXPECT_EQ(FoundFileName("http://h/Song.MP3"), "Song.MP3");
    EXPECT_EQ(FoundFileName("http://h/a.mp3/info"), std::nullopt);
    EXPECT_EQ(FoundFileName(""), std::nullopt);
}

}  // namespace
}  // namespace vantrel
