/*
 * Checks the search's link rules: whether a link leads to an MP3 and which file name it yields,
 * how a named query value is read from a URL, and when one page marker counts as later than
 * another.
 */
#include "core/search/link_rules.h"

#include <gtest/gtest.h>

#include "core/search/found_file.h"

namespace vantrel {
namespace {

TEST(LinkRulesTest, Mp3LinksAndTheirFileNames) {
    struct Case {
        const char* link;
        std::optional<std::string> name;
    };
    // A name comes from the last path segment, or from a query value ending in .mp3, of which the
    // last segment is taken. It is percent-decoded except for %2F, so it never gains a slash.
    // Fragments, bare query keys and names that only contain .mp3 yield none.
    const Case cases[] = {
        {"http://h/dir/a.mp3", "a.mp3"},
        {"http://h/Song.MP3", "Song.MP3"},
        {"http://h/My%20Song%2Emp3", "My Song.mp3"},
        {"http://h/a%2Fb.mp3", "a%2Fb.mp3"},
        {"http://h/a.mp3?x=1", "a.mp3"},
        {"http://h/get.php?file=song.mp3", "song.mp3"},
        {"http://h/get.php?id=7&File=Dir%2FMy%20Song.Mp3", "Dir%2FMy Song.Mp3"},
        {"http://h/get.php?u=http://files.example/music/a.mp3", "a.mp3"},
        {"http://h/get.php?a=b.mp3.txt&c=d.mp3", "d.mp3"},
        {"http://h/x.mp3.txt", std::nullopt},
        {"http://h/song.mp3.torrent", std::nullopt},
        {"http://h/x.mp3s/list", std::nullopt},
        {"http://h/a.mp3/info", std::nullopt},
        {"http://www.mp3.example/", std::nullopt},
        {"http://h/page.html#song.mp3", std::nullopt},
        {"http://h/get.php?song.mp3", std::nullopt},
        {"http://h/get.php?mp3=1&.mp3", std::nullopt},
        {"http://h/a.mp4", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mp3FileName(c.link), c.name) << c.link;
        EXPECT_EQ(IsMp3Link(c.link), c.name.has_value()) << c.link;
        EXPECT_EQ(FoundFileName(c.link), c.name) << c.link;
    }
}

TEST(LinkRulesTest, UrlParamValues) {
    struct Case {
        const char* url;
        const char* value;
    };
    // Keys match whole and in any case. The first match wins and its value comes back lowercased.
    // A fragment, a missing scheme or no match gives an empty string.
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
    // Digit strings compare by number, so length beyond 64 bits and leading zeros do not matter.
    // Other strings compare as text without regard to case, where 9a sorts after 10.
    EXPECT_TRUE(IsLaterPage("101", "91"));
    EXPECT_TRUE(IsLaterPage("11", "1"));
    EXPECT_FALSE(IsLaterPage("1", "1"));
    EXPECT_FALSE(IsLaterPage("001", "1"));
    EXPECT_TRUE(IsLaterPage("100000000000000000000000001", "99999999999999999999999999"));
    EXPECT_TRUE(IsLaterPage("b", "A"));
    EXPECT_FALSE(IsLaterPage("B", "b"));
    EXPECT_TRUE(IsLaterPage("9a", "10"));
}

}  // namespace
}  // namespace vantrel
