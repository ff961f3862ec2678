/*
 * Tests how search key words become query addresses: percent-encoding, the "and" or "or" search
 * type, placeholder expansion in a site's query template, and the default list of search sites.
 * kSites is built from the three seed sites with their first two query pages moved to test hosts,
 * and QueryUrl(index, artist, song) fills that site's template. The last two tests check the
 * default list: three seed sites, all off, then four service sites. They also check that
 * SetServiceRoots leaves the seed sites alone and that WithQueryPages gives just the seed sites,
 * two of them switched on.
 */
#include "core/search/query_url.h"

#include <gtest/gtest.h>

#include "core/search/search_sites.h"

namespace vantrel {
namespace {

// The seed sites' templates, with their query pages on other hosts, give the seed's own query
// addresses.
const SearchSites kSites =
    SearchSites::WithQueryPages("http://one.example/index.asp", "http://two.example/index.asp");

// The first site sends artist and song as separate parameters. The & and = inside the song become
// %26 and %3D, so they cannot split the query. Both key words given makes searchtype "and".
TEST(QueryUrlTest, FirstSiteCarriesBothKeyWordsEncoded) {
    EXPECT_EQ(kSites.QueryUrl(0, "Pink Floyd", "AC&DC=1"),
              "http://one.example/index.asp?sartist=Pink%20Floyd&ssong=AC%26DC%3D1"
              "&searchtype=and&ref=&page=results&search=Search&Start=1");
}

// The second site has one parameter, s, which carries only the artist. With only a song, s stays
// empty. With one key word empty, zoektype is "or".
TEST(QueryUrlTest, SecondSiteCarriesTheArtistOnly) {
    EXPECT_EQ(kSites.QueryUrl(1, "", "abc"),
              "http://two.example/index.asp?s=&ref=&page=results&resize=&zoektype=or&start=1");
    EXPECT_EQ(kSites.QueryUrl(1, "abc", ""),
              "http://two.example/index.asp?s=abc&ref=&page=results&resize=&zoektype=or&start=1");
}

TEST(QueryUrlTest, EncodesUtf8AndKeepsUnreservedCharacters) {
    // Letters, digits and - _ . ~ stay as they are. Space, /, +, ?, # and % are encoded, and each
    // byte of a multi-byte UTF-8 character becomes its own %XX.
    EXPECT_EQ(PercentEncode("Caf\xC3\xA9 a-b_c.d~e/+?#%"), "Caf%C3%A9%20a-b_c.d~e%2F%2B%3F%23%25");
    // "and" needs both key words non-empty; either one empty gives "or".
    EXPECT_EQ(SearchTypeFor("a", "b"), "and");
    EXPECT_EQ(SearchTypeFor("a", ""), "or");
    EXPECT_EQ(SearchTypeFor("", "b"), "or");
}

TEST(QueryUrlTest, TemplatesReplaceEachPlaceholderByItsEncodedValue) {
    // Each case pairs a template and key words with the address it must expand to.
    const struct {
        const char* queryTemplate;
        const char* artist;
        const char* song;
        const char* url;
    } cases[] = {
        {"http://h/s?q={keywords}&t={type}", " Bj\xC3\xB6rk ", "J\xC3\xB3ga",
         "http://h/s?q=Bj%C3%B6rk%20J%C3%B3ga&t=and"},
        {"http://h/s?q={keywords}", "", " \xD9\x81\xD9\x8A\xD8\xB1\xD9\x88\xD8\xB2 ",
         "http://h/s?q=%D9%81%D9%8A%D8%B1%D9%88%D8%B2"},
        {"http://h/{artist}/{song}?x={artist}", "\xE5\xAE\x87\xE5\xA4\x9A\xE7\x94\xB0", "a/b",
         "http://h/%E5%AE%87%E5%A4%9A%E7%94%B0/a%2Fb?x=%E5%AE%87%E5%A4%9A%E7%94%B0"},
        {"http://h/s?q={Artist}&{}&{song", "a", "b", "http://h/s?q={Artist}&{}&{song"},
    };
    // First case: the trimmed artist and song join with one space in {keywords}, and {type} is
    // "and". Second case: an empty artist leaves only the trimmed song. Third case: a placeholder
    // may repeat, and a / in the song is encoded. Fourth case: names match exactly, so {Artist},
    // {} and an unclosed {song stay as written.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queryTemplate);
        EXPECT_EQ(ExpandQueryTemplate(c.queryTemplate, c.artist, c.song), c.url);
    }
    // KeyWordsOf trims each word, joins them with a single space and skips an empty one.
    EXPECT_EQ(KeyWordsOf("  a ", " b  "), "a b");
    EXPECT_EQ(KeyWordsOf("", "b "), "b");
    // Only exact lowercase placeholder names count, and {type} alone is enough.
    EXPECT_FALSE(HasQueryPlaceholder("http://h/s?q={Artist}"));
    EXPECT_TRUE(HasQueryPlaceholder("http://h/s?q={type}"));
}

TEST(SearchSitesTest, SeedRowsOffThenTheArchiveAndTheMusicLibraries) {
    const SearchSites sites = SearchSites::Defaults();
    // Indices 0 to 2 are the seed sites and 3 to 6 are the four service sites.
    ASSERT_EQ(sites.Count(), 7u);
    const struct {
        SearchSite::Kind kind;
        const char* name;
        const char* root;
        bool enabled;
    } services[] = {
        {SearchSite::Kind::Archive, "Internet Archive", "https://archive.org", true},
        {SearchSite::Kind::Openverse, "Openverse", "https://api.openverse.org", true},
        {SearchSite::Kind::Jamendo, "Jamendo", "https://api.jamendo.com", false},
        {SearchSite::Kind::Ccmixter, "ccMixter", "https://ccmixter.org", true},
    };
    for (size_t i = 0; i < std::size(services); ++i) {
        // The service sites follow the three seed sites, so row i of the table is site 3 + i.
        const SearchSite& site = sites.At(3 + i);
        SCOPED_TRACE(site.strName);
        EXPECT_EQ(site.kind, services[i].kind);
        EXPECT_EQ(site.strName, services[i].name);
        EXPECT_EQ(site.strRoot, services[i].root);
        EXPECT_EQ(site.bEnabled, services[i].enabled);
        EXPECT_EQ(CheckSite(site), SiteProblem::None);
    }
    // The seed sites' hosts cannot exist on the Internet: they ship off.
    for (size_t i = 0; i < 3; ++i) {
        const SearchSite& site = sites.At(i);
        EXPECT_EQ(CheckSite(site), SiteProblem::None);
        // SiteHost gives the host part of the address, which the template and home page must both
        // use.
        EXPECT_TRUE(site.strQueryTemplate.starts_with("http://" + SiteHost(site) + "/index.asp?"));
        EXPECT_EQ(site.strHomePage, "http://" + SiteHost(site) + "/");
        EXPECT_TRUE(SiteHost(site).ends_with(".example"));
        EXPECT_EQ(site.strPageParam, "start");
        EXPECT_FALSE(site.bEnabled);
    }
    SearchSites local = SearchSites::Defaults();
    // SetServiceRoots returns the number of sites it repointed, here the four services. The host
    // it gives keeps the port, and a seed site compares equal to its default.
    EXPECT_EQ(local.SetServiceRoots("http://127.0.0.1:9"), 4u);
    EXPECT_EQ(SiteHost(local.At(5)), "127.0.0.1:9");
    EXPECT_EQ(local.At(0), sites.At(0));
}

TEST(SearchSitesTest, WithQueryPagesGivesTheSeedSitesTwoOn) {
    const SearchSites sites = SearchSites::Defaults();
    const SearchSites local = SearchSites::WithQueryPages("http://127.0.0.1:8080/a/index.asp", "");
    EXPECT_EQ(SiteHost(local.At(0)), "127.0.0.1:8080");
    // The first two seed sites are switched on, and the third is still off.
    EXPECT_TRUE(local.At(0).bEnabled && local.At(1).bEnabled && !local.At(2).bEnabled);
    // An empty query page keeps the second site's default template while still switching it on.
    EXPECT_EQ(local.At(1).strQueryTemplate, sites.At(1).strQueryTemplate);
    // WithQueryPages gives only the three seed sites, without the services.
    EXPECT_EQ(local.Count(), 3u);
}

}  // namespace
}  // namespace vantrel
