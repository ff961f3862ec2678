/*
 * Checks ScanAnchors against small pages, each case named, and DecodeCharRefs against character
 * references. Each ScanCase holds a page and the exact link list expected, in order and with
 * duplicates.
 */
#include "core/search/anchor_scanner.h"

#include <gtest/gtest.h>

#include "core/search/char_refs.h"

namespace vantrel {
namespace {

using Links = std::vector<std::string>;

struct ScanCase {
    const char* name;
    std::string page;
    Links links;
};

// gtest calls PrintTo to show a failing parameter; printing only the name keeps long pages out of
// the report.
void PrintTo(const ScanCase& scanCase, std::ostream* out) {
    *out << scanCase.name;
}

class AnchorScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(AnchorScanTest, FindsTheLinks) {
    EXPECT_EQ(ScanAnchors(GetParam().page), GetParam().links);
}

// The cases expect a link only from a quoted value, in single or double quotes, with no blanks
// around the equals sign. They also expect the first href= text to count even inside a longer
// name, and the closing quote to be found before the tag's end. The length 18 keeps the zero byte
// that a plain C string would end at.
INSTANTIATE_TEST_SUITE_P(
    Pages, AnchorScanTest,
    ::testing::Values(
        ScanCase{"UpperCaseTagKeepsValueCase", R"(<A HREF="Song.MP3">x</A>)", {"Song.MP3"}},
        ScanCase{"SingleQuotes", "<a href='b.mp3'>", {"b.mp3"}},
        ScanCase{"UnquotedValueHasNoClosingDelimiter", "<a href=x.mp3>", {}},
        ScanCase{"UnquotedValueWhoseFirstLetterRecurs", "<a href=a.mp3a>", {}},
        ScanCase{"EscapedQuotesOfAScriptString",
                 R"(s = "<a href=\"../x.mp3\">x</a><a href='y.mp3'>";)",
                 {"y.mp3"}},
        ScanCase{"TwoSpacesAfterTagName", R"(<a  href="c.mp3">)", {"c.mp3"}},
        ScanCase{"LineBreakAfterTagNameIsNoAnchor", "<a\nhref=\"d.mp3\">", {}},
        ScanCase{"NoHref", R"(<a name="top">)", {}}, ScanCase{"EmptyValue", R"(<a href="">)", {}},
        ScanCase{"DuplicatesInOrder",
                 R"(<a href="1.mp3"><a href="2.mp3"><a href="1.mp3">)",
                 {"1.mp3", "2.mp3", "1.mp3"}},
        ScanCase{"Entities",
                 R"(<a href="get.asp?f=1&amp;id=2&#38;x=&#x41;&lt;&gt;&quot;&apos;&bogus;">)",
                 {"get.asp?f=1&id=2&x=A<>\"'&bogus;"}},
        ScanCase{"BlanksAroundEqualsAreNoHref", R"(<a href = "e.mp3">)", {}},
        ScanCase{"DelimiterSearchedInsideTheTagOnly", R"(<a href="f.mp3>tail" more>)", {}},
        ScanCase{"FirstHrefCountsEvenInsideALongerName",
                 R"(<a data-href="g.mp3" href="h.mp3">)",
                 {"g.mp3"}},
        ScanCase{"OtherTagsIgnored", R"(<abbr href="i.mp3"><link href="j.css"><b>)", {}},
        ScanCase{"UnclosedTagEndsTheScan", R"(<a href="k.mp3">ok</a><a href="l.mp3")", {"k.mp3"}},
        ScanCase{
            "AnchorTextInsideATagIsNotASecondAnchor", R"(<a title="<a " href="m.mp3">)", {"m.mp3"}},
        ScanCase{"ZeroBytesAreOrdinaryText", std::string("x\0<a href=\"n.mp3\">", 18), {"n.mp3"}},
        ScanCase{"NothingAtTheVeryEnd", "<a", {}}, ScanCase{"EmptyPage", "", {}}),
    [](const auto& info) { return info.param.name; });

// The three invalid references become the replacement text. References with no digits or no
// closing semicolon stay as written.
TEST(CharRefsTest, DecodesNumericReferencesToUtf8AndGuardsInvalidOnes) {
    EXPECT_EQ(DecodeCharRefs("&#233;&#x20AC;&#X1F3B5;"), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5");
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(DecodeCharRefs("&#0;"), replacement);
    EXPECT_EQ(DecodeCharRefs("&#xD800;"), replacement);
    EXPECT_EQ(DecodeCharRefs("&#99999999999999999999;"), replacement);
    EXPECT_EQ(DecodeCharRefs("&#;&#x;&#12&amp"), "&#;&#x;&#12&amp");
    // Decoding runs once, so &amp;amp; yields &amp; rather than &, and a lone & stays.
    EXPECT_EQ(DecodeCharRefs("a&&amp;amp;"), "a&&amp;");
}

}  // namespace
}  // namespace vantrel
