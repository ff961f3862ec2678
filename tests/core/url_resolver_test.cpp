/*
 * Checks ResolveUrl, which turns a link found on a result page into an absolute http or https
 * address, or gives nullopt when it cannot. It also checks SplitUriReference, which splits a
 * reference into its five parts. The table shows what resolving does: it lowercases scheme and
 * host, drops fragments and default ports, removes dot segments, trims spaces and control
 * characters from the ends, and percent-encodes spaces and some other characters. It rejects other
 * schemes, bad ports and unusable hosts. Further tests check that relative links need an absolute
 * base and that resolving a result again changes nothing.
 */
#include "core/search/url_resolver.h"

#include <gtest/gtest.h>

#include "core/search/uri_reference.h"

namespace vantrel {
namespace {

// The base has a query containing a slash and a fragment. "list.asp" still lands in /dir/,
// "?start=11" replaces only the query, and "#frag" or an empty link give the page without its
// fragment.
constexpr const char* kPage = "http://site.example/dir/index.asp?s=a/b&start=1#top";

struct ResolveCase {
    const char* link;
    std::optional<std::string> resolved;
};

// This lets gtest show each failing parameter by its link instead of the raw bytes of the struct.
void PrintTo(const ResolveCase& resolveCase, std::ostream* out) {
    *out << '"' << resolveCase.link << '"';
}

class ResolveUrlTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveUrlTest, AgainstAResultPage) {
    EXPECT_EQ(ResolveUrl(kPage, GetParam().link), GetParam().resolved) << GetParam().link;
}

// "http:same-scheme.mp3" matches the base's scheme, so it resolves as a relative path. Backslashes
// act as slashes. Leading control characters and spaces are trimmed, and \x7F stays in the path as
// %7F. Port 80 and 0443 are dropped as defaults, while 99999 and "8a" are rejected. %2E in a host
// is decoded, a non-ASCII host is rejected, non-ASCII path bytes are encoded, "%2e" counts as a
// dot segment, and a malformed "%zz" is kept as it is.
INSTANTIATE_TEST_SUITE_P(
    Links, ResolveUrlTest,
    ::testing::Values(
        ResolveCase{"http://files.example/a.mp3", "http://files.example/a.mp3"},
        ResolveCase{"HTTPS://files.example/A.MP3", "https://files.example/A.MP3"},
        ResolveCase{"/files/a.mp3", "http://site.example/files/a.mp3"},
        ResolveCase{"../files/a.mp3", "http://site.example/files/a.mp3"},
        ResolveCase{"../../../a.mp3", "http://site.example/a.mp3"},
        ResolveCase{"list.asp?p=2", "http://site.example/dir/list.asp?p=2"},
        ResolveCase{"./sub/./x/../b.mp3", "http://site.example/dir/sub/b.mp3"},
        ResolveCase{"//cdn.example/c.mp3", "http://cdn.example/c.mp3"},
        ResolveCase{"?start=11", "http://site.example/dir/index.asp?start=11"},
        ResolveCase{"#frag", "http://site.example/dir/index.asp?s=a/b&start=1"},
        ResolveCase{"", "http://site.example/dir/index.asp?s=a/b&start=1"},
        ResolveCase{"d.mp3#t=10", "http://site.example/dir/d.mp3"},
        ResolveCase{"  /e.mp3\n", "http://site.example/e.mp3"},
        ResolveCase{"My Song\xC3\xA9.mp3", "http://site.example/dir/My%20Song%C3%A9.mp3"},
        ResolveCase{"a b:c.mp3", "http://site.example/dir/a%20b:c.mp3"},
        ResolveCase{"mailto:x@site.example", std::nullopt},
        ResolveCase{"javascript:void(0)", std::nullopt},
        ResolveCase{"ftp://files.example/a.mp3", std::nullopt},
        ResolveCase{"http:same-scheme.mp3", "http://site.example/dir/same-scheme.mp3"},
        ResolveCase{"http:///h.example/a.mp3", "http://h.example/a.mp3"},
        ResolveCase{"https:h.example", "https://h.example/"},
        ResolveCase{"\\\\cdn.example\\a\\b.mp3", "http://cdn.example/a/b.mp3"},
        ResolveCase{"\x01 /e.mp3\x7F\x1F", "http://site.example/e.mp3%7F"},
        ResolveCase{"HTTP://User:Pw@WWW.Site.Example:80", "http://User:Pw@www.site.example/"},
        ResolveCase{"https://h.example:0443/x", "https://h.example/x"},
        ResolveCase{"http://h.example:8080/x", "http://h.example:8080/x"},
        ResolveCase{"http://h.example:99999/x", std::nullopt},
        ResolveCase{"http://h.example:8a/x", std::nullopt},
        ResolveCase{"http://[::1]:81/x", "http://[::1]:81/x"},
        ResolveCase{"http://h%2Eexample/x", "http://h.example/x"},
        ResolveCase{"http://h ex/x", std::nullopt}, ResolveCase{"http://@/x", std::nullopt},
        ResolveCase{"http://caf\xC3\xA9.example/", std::nullopt},
        ResolveCase{"a/%2e%2E/b/.%2e/c/.", "http://site.example/dir/c/"},
        ResolveCase{"..", "http://site.example/"},
        ResolveCase{"x?q='a b'#\"f\"", "http://site.example/dir/x?q=%27a%20b%27"},
        ResolveCase{"p|^`{}\"<>.mp3", "http://site.example/dir/p|^%60%7B%7D%22%3C%3E.mp3"},
        ResolveCase{"%41%zz.mp3", "http://site.example/dir/%41%zz.mp3"}));

// A relative link against a relative base gives nullopt. An empty base is fine when the link is
// absolute, and a base with no path resolves as if its path were "/".
TEST(ResolveUrlTest, NeedsAnAbsoluteBaseForRelativeLinks) {
    EXPECT_EQ(ResolveUrl("index.asp", "a.mp3"), std::nullopt);
    EXPECT_EQ(ResolveUrl("", "http://h.example/a.mp3"), "http://h.example/a.mp3");
    EXPECT_EQ(ResolveUrl("http://h.example", "a.mp3"), "http://h.example/a.mp3");
    EXPECT_EQ(ResolveUrl("http://h.example/a/../b/./index.asp", "?x"),
              "http://h.example/b/index.asp?x");
}

// Resolving the result again, against the page or an empty base, must give the same string, so
// nothing is encoded twice and no dot segment survives.
TEST(ResolveUrlTest, AResolvedAddressResolvesToItself) {
    for (const char* link : {"http:///h.example/a/../b c.mp3?x=\"1\"#f", "//h.example:80",
                             "caf\xC3\xA9/%2e/./x?%zz"}) {
        const auto resolved = ResolveUrl(kPage, link);
        ASSERT_TRUE(resolved) << link;
        EXPECT_EQ(ResolveUrl(kPage, *resolved), resolved) << link;
        EXPECT_EQ(ResolveUrl("", *resolved), resolved) << link;
    }
}

// A part that is absent is nullopt, but "p?" has a present, empty query. A scheme must begin with
// a letter, so "1http" has none.
TEST(UriReferenceTest, SplitsTheFiveParts) {
    const UriReference parts = SplitUriReference("http://h.example:81/p/q?x=1&y#f");
    EXPECT_EQ(parts.scheme, "http");
    EXPECT_EQ(parts.authority, "h.example:81");
    EXPECT_EQ(parts.path, "/p/q");
    EXPECT_EQ(parts.query, "x=1&y");
    EXPECT_EQ(parts.fragment, "f");
    const UriReference relative = SplitUriReference("p?");
    EXPECT_FALSE(relative.scheme);
    EXPECT_FALSE(relative.authority);
    EXPECT_EQ(relative.query, "");
    EXPECT_FALSE(SplitUriReference("1http://x").scheme);
}

}  // namespace
}  // namespace vantrel
