#include "core/search/query_url.h"

#include <gtest/gtest.h>

#include "core/search/search_sites.h"

namespace vantrel {
namespace {

const QueryPages kPages{"http://one.example/index.asp", "http://two.example/index.asp"};

TEST(QueryUrlTest, FirstSiteCarriesBothKeyWordsEncoded) {
    EXPECT_EQ(BuildQueryURL(kPages, kPages.first, "and", "Pink Floyd", "AC&DC=1"),
              "http://one.example/index.asp?sartist=Pink%20Floyd&ssong=AC%26DC%3D1"
              "&searchtype=and&ref=&page=results&search=Search&Start=1");
}

TEST(QueryUrlTest, SecondSiteCarriesTheArtistOnly) {
    EXPECT_EQ(BuildQueryURL(kPages, kPages.second, "or", "", "abc"),
              "http://two.example/index.asp?s=&ref=&page=results&resize=&zoektype=or&start=1");
    EXPECT_EQ(BuildQueryURL(kPages, kPages.second, "or", "abc", ""),
              "http://two.example/index.asp?s=abc&ref=&page=results&resize=&zoektype=or&start=1");
}

TEST(QueryUrlTest, OtherSitesGetNoQuery) {
    EXPECT_EQ(BuildQueryURL(kPages, "http://ONE.example/index.asp", "or", "a", ""), "");
    EXPECT_EQ(BuildQueryURL(kPages, "", "or", "a", ""), "");
}

TEST(QueryUrlTest, EncodesUtf8AndKeepsUnreservedCharacters) {
    EXPECT_EQ(PercentEncode("Caf\xC3\xA9 a-b_c.d~e/+?#%"), "Caf%C3%A9%20a-b_c.d~e%2F%2B%3F%23%25");
    EXPECT_EQ(SearchTypeFor("a", "b"), "and");
    EXPECT_EQ(SearchTypeFor("a", ""), "or");
    EXPECT_EQ(SearchTypeFor("", "b"), "or");
}

TEST(SearchSitesTest, QueryPagesAndHosts) {
    const SearchSites sites = SearchSites::Defaults();
    for (const SearchSite* site : {&sites.first, &sites.second, &sites.listed}) {
        EXPECT_EQ(site->strQueryPage, "http://" + site->strHost + "/index.asp");
        EXPECT_EQ(site->strHomePage, "http://" + site->strHost + "/");
        EXPECT_TRUE(site->strHost.ends_with(".example"));
        EXPECT_FALSE(site->strName.empty());
    }
    const SearchSites local = SearchSites::WithQueryPages("http://127.0.0.1:8080/a/index.asp", "");
    EXPECT_EQ(local.first.strHost, "127.0.0.1:8080");
    EXPECT_EQ(local.second.strQueryPage, sites.second.strQueryPage);
}

}  // namespace
}  // namespace vantrel
