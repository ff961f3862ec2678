/*
 * Tests ExtractLinks, which parses a page as a browser does and returns its a and area links
 * resolved against the page address, each with a flag for whether it was written absolute. A
 * parameterised suite runs PageCase rows of page bytes, content type and expected addresses. One
 * set covers markup that a plain string scan gets wrong, and the other covers how the page's
 * encoding is chosen and how non-ASCII links are escaped. The last tests bound the parse in time
 * and memory through BoundedParse and end it through a stop token.
 */
#include "core/search/link_extractor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/search/bounded_parse.h"

namespace vantrel {
namespace {

// Relative links resolve against this address, which is why Url() below prefixes its folder.
constexpr const char* kPage = "http://site.example/music/list.html";

struct PageCase {
    const char* name;
    std::string page;
    std::vector<std::string> links;
    // Rows that leave out a content type declare no charset, so the encoding comes from a
    // byte-order mark, a meta tag or the fallback.
    const char* contentType = "text/html";
};

// gtest uses this PrintTo for PageCase, so a failure names the row instead of dumping its page
// bytes.
void PrintTo(const PageCase& pageCase, std::ostream* out) {
    *out << pageCase.name;
}

class LinkExtractorTest : public ::testing::TestWithParam<PageCase> {};

// "<a href=é.mp3>" in UTF-16 with its byte-order mark; sized by the array, as it holds NULs.
constexpr char kUtf16Page[] = "\xFF\xFE<\0a\0 \0h\0r\0e\0f\0=\0\xE9\0.\0m\0p\0\x33\0>\0";

// Drops the absolute flag, so the parameterised rows compare addresses only.
std::vector<std::string> Urls(const std::vector<PageLink>& links) {
    std::vector<std::string> urls;
    for (const PageLink& link : links) urls.push_back(link.url);
    return urls;
}

TEST_P(LinkExtractorTest, GivesTheLinksABrowserShows) {
    EXPECT_EQ(Urls(ExtractLinks(GetParam().page, kPage, GetParam().contentType)), GetParam().links);
}

std::string Url(const std::string& path) {
    return "http://site.example/music/" + path;
}

// Each page holds one construct a string scanner gets wrong; the links are what a browser's
// document.links gives for it.
INSTANTIATE_TEST_SUITE_P(
    Constructs, LinkExtractorTest,
    ::testing::Values(
        PageCase{"QuotedAndInAnyCase",
                 R"(<A HREF="One.MP3">1</A><a href='two.mp3'>)",
                 {Url("One.MP3"), Url("two.mp3")}},
        PageCase{"UnquotedHref",
                 "<a href=song.mp3>x</a><a href=a.mp3>",
                 {Url("song.mp3"), Url("a.mp3")}},
        PageCase{"LineBreakAfterTagName",
                 "<a\nhref=\"d.mp3\">d</a><a\thref=e.mp3>",
                 {Url("d.mp3"), Url("e.mp3")}},
        PageCase{"BlanksAroundEquals",
                 "<a href = \"b.mp3\">b</a><a href\n=\nc.mp3>",
                 {Url("b.mp3"), Url("c.mp3")}},
        PageCase{"GreaterThanInsideAnEarlierValue",
                 R"(<a title="1 > 0" href="gt.mp3">)",
                 {Url("gt.mp3")}},
        PageCase{"Comments",
                 R"(<!-- <a href="c.mp3"> --><a href="d.mp3"><!--> <a href="e.mp3">)",
                 {Url("d.mp3"), Url("e.mp3")}},
        PageCase{"RawTextAndRcdataElements",
                 R"(<title><a href="t.mp3"></title><script>x='<a href="s.mp3">'</script>)"
                 R"(<style>a[href="y.mp3"]{}</style><textarea><a href="x.mp3"></textarea>)"
                 R"(<a href="real.mp3">)",
                 {Url("real.mp3")}},
        PageCase{"OtherAttributesAreNoLink",
                 R"(<a data-href="d.mp3" title="t.mp3" href="h.mp3"><a data-href="only.mp3">)",
                 {Url("h.mp3")}},
        PageCase{"FirstHrefOfATag", R"(<a href="1.mp3" HREF="2.mp3">)", {Url("1.mp3")}},
        PageCase{"AreaElements",
                 R"(<map><area href="/m/a.mp3"></map>)",
                 {"http://site.example/m/a.mp3"}},
        PageCase{"LinkAndOtherElementsAreNoLink",
                 R"(<link href="l.mp3"><img src="i.mp3"><div href="x.mp3">)",
                 {}},
        PageCase{"BaseHref",
                 R"(<a href="a.mp3"><base href="/files/"><base href="http://other.example/">)"
                 R"(<a href="b.mp3">)",
                 {"http://site.example/files/a.mp3", "http://site.example/files/b.mp3"}},
        PageCase{"BaseWithoutHrefIsSkipped",
                 R"(<base target="_top"><base href="http://cdn.example/x/"><a href="y.mp3">)",
                 {"http://cdn.example/x/y.mp3"}},
        PageCase{"NamedCharacterReferences",
                 R"(<a href="caf&eacute;&nbsp;1.mp3?a=1&amp;b=2&copy">)",
                 {Url("caf%C3%A9%C2%A01.mp3?a=1&b=2%C2%A9")}},
        PageCase{
            "NumericReferenceWithoutSemicolon", R"(<a href="&#x42.mp3">&#66;</a>)", {Url("B.mp3")}},
        PageCase{"FragmentDroppedAndOtherSchemesLeftOut",
                 R"x(<a href="s.mp3#t=1"><a href="mailto:x@y"><a href="javascript:go()">)x"
                 R"(<a href="ftp://h/a.mp3"><a href="">)",
                 {Url("s.mp3"), Url("list.html")}},
        PageCase{"BlanksAndBackslashes",
                 "<a href=\"  \\\\cdn.example\\a\\..\\b.mp3\n\">",
                 {"http://cdn.example/b.mp3"}},
        PageCase{"SvgLinksAreLeftOut",
                 R"(<svg><a href="svg.mp3"><text>x</text></a></svg><a href="html.mp3">)",
                 {Url("html.mp3")}},
        PageCase{"TemplateContentIsLeftOut", R"(<template><a href="t.mp3"></template>)", {}},
        PageCase{"DocumentOrderWithDuplicates",
                 R"(<table><a href="1.mp3"><tr><td><a href="2.mp3"></table><a href="2.mp3">)",
                 {Url("1.mp3"), Url("2.mp3"), Url("2.mp3")}}));

// The page's bytes are read in the encoding it declares, and a non-ASCII link goes out as
// UTF-8 percent-escapes, as a browser sends it.
INSTANTIATE_TEST_SUITE_P(
    Encodings, LinkExtractorTest,
    ::testing::Values(
        PageCase{"Windows1252WhenNoneIsDeclared",
                 "<a href=\"Caf\xE9 \x80.mp3\">",
                 {Url("Caf%C3%A9%20%E2%82%AC.mp3")}},
        PageCase{"Utf8FromContentType",
                 "<a href=\"Caf\xC3\xA9.mp3\">",
                 {Url("Caf%C3%A9.mp3")},
                 "text/html; charset=\"UTF-8\""},
        PageCase{"ContentTypeWinsOverMeta",
                 "<meta charset=utf-8><a href=\"\xC3\xA9.mp3\">",
                 {Url("%C3%83%C2%A9.mp3")},
                 "text/html;charset=latin1"},
        PageCase{"MetaCharset",
                 "<!-- <meta charset=koi8-r> --><meta charset=\"utf-8\">"
                 "<a href=\"\xC3\xA9.mp3\">",
                 {Url("%C3%A9.mp3")}},
        PageCase{"MetaHttpEquiv",
                 "<meta content='text/html; charset=iso-8859-5' http-equiv=Content-Type>"
                 "<a href=\"\xD0.mp3\">",
                 {Url("%D0%B0.mp3")}},
        PageCase{"MetaInsideAnotherTagIsIgnored",
                 "<p title='<meta charset=utf-8>'><a href=\"\xC3\xA9.mp3\">",
                 {Url("%C3%83%C2%A9.mp3")}},
        PageCase{"MetaContentWithoutHttpEquivIsIgnored",
                 "<meta content='text/html; charset=utf-8'><a href=\"\xC3\xA9.mp3\">",
                 {Url("%C3%83%C2%A9.mp3")}},
        PageCase{"MetaAfterTheFirst1024BytesIsIgnored",
                 std::string(1024, ' ') + "<meta charset=utf-8><a href=\"\xC3\xA9.mp3\">",
                 {Url("%C3%83%C2%A9.mp3")}},
        PageCase{"Utf8ByteOrderMarkWinsOverContentType",
                 "\xEF\xBB\xBF<a href=\"\xC3\xA9.mp3\">",
                 {Url("%C3%A9.mp3")},
                 "text/html; charset=windows-1252"},
        PageCase{"Utf16ByteOrderMark",
                 std::string(kUtf16Page, sizeof(kUtf16Page) - 1),
                 {Url("%C3%A9.mp3")}},
        PageCase{"UnknownCharsetIsWindows1252",
                 "<a href=\"\xE9.mp3\">",
                 {Url("%C3%A9.mp3")},
                 "text/html; charset=no-such-set"},
        PageCase{"InvalidBytesBecomeReplacementCharacters",
                 "<meta charset=utf-8><a href=\"\xFF\xC3.mp3\">",
                 {Url("%EF%BF%BD%EF%BF%BD.mp3")}},
        PageCase{"ShiftJis",
                 "<a href=\"\x83\x65.mp3\">",
                 {Url("%E3%83%86.mp3")},
                 "text/html; charset=shift_jis"}));

TEST(LinkExtractorTest, TellsTheLinksWrittenAbsolute) {
    const std::vector<PageLink> expected = {{Url("a.mp3"), false},
                                            {"http://h.example/?start=2", true},
                                            {"http://site.example/?start=3", false},
                                            {"http://site.example/music/x?start=4", true}};
    EXPECT_EQ(ExtractLinks(R"(<a href=a.mp3><a href=" HTTP://H.example?start=2">)"
                           R"(<a href="//site.example?start=3"><a href="http:x?start=4">)",
                           kPage, ""),
              expected);
}

TEST(LinkExtractorLimitsTest, ADeeplyNestedPageIsParsedWithinTheTimeLimit) {
    std::string page = "<a href=first.mp3>";
    // 100000 nested divs test the depth the parser can take. Only the first link and the elapsed
    // time are checked.
    for (int i = 0; i < 100000; ++i) page += "<div>";
    page += "<a href=deep.mp3>";
    const auto start = BoundedParse::Clock::now();
    EXPECT_EQ(ExtractLinks(page, kPage, "").front().url, Url("first.mp3"));
    EXPECT_LT(BoundedParse::Clock::now() - start, std::chrono::seconds(30));
}

TEST(LinkExtractorLimitsTest, AStopEndsTheParseWithoutLinks) {
    std::stop_source stop;
    // With stop requested before the call, the result must be empty rather than partial.
    stop.request_stop();
    EXPECT_TRUE(ExtractLinks("<a href=a.mp3>", kPage, "", stop.get_token()).empty());
}

TEST(BoundedParseTest, AParseOverItsMemoryOrTimeIsAbandoned) {
    std::string page = "<a href=first.mp3>";
    for (int i = 0; i < 20000; ++i) page += "<a href=x>";
    const auto later = BoundedParse::Clock::now() + std::chrono::hours(1);
    // 20000 links do not fit in 1 MiB, so Parse gives null here, and Peak shows the memory the
    // attempt used never went past the cap.
    BoundedParse small(1 << 20, later);
    EXPECT_EQ(small.Parse(page), nullptr);
    EXPECT_LE(small.Peak(), size_t{1} << 20);
    // A deadline of now ends the parse even when it has enough memory.
    BoundedParse late(BoundedParse::MemoryFor(page.size()), BoundedParse::Clock::now());
    EXPECT_EQ(late.Parse(page), nullptr);
    BoundedParse enough(BoundedParse::MemoryFor(page.size()), later);
    EXPECT_NE(enough.Parse(page), nullptr);
    // With the memory MemoryFor gives for the page's size and an hour to run, the parse succeeds,
    // and it needs more than the 1 MiB that failed above.
    EXPECT_GT(enough.Peak(), size_t{1} << 20);
}

}  // namespace
}  // namespace vantrel
