#include "core/search/search_sites.h"

#include "core/search/uri_reference.h"

namespace vantrel {

namespace {

SearchSite Site(const std::string& name, const std::string& host) {
    return {name, host, "http://" + host + "/", "http://" + host + "/index.asp"};
}

void UseQueryPage(SearchSite& site, const std::string& page) {
    if (page.empty()) return;
    site.strQueryPage = page;
    site.strHost = std::string(SplitUriReference(page).authority.value_or(""));
}

}  // namespace

SearchSites SearchSites::Defaults() {
    return {Site("MusicSeek", "musicseek.example"), Site("ZoekMuziek", "zoekmuziek.example"),
            Site("TuneLocker", "tunelocker.example")};
}

SearchSites SearchSites::WithQueryPages(const std::string& firstPage,
                                        const std::string& secondPage) {
    SearchSites sites = Defaults();
    UseQueryPage(sites.first, firstPage);
    UseQueryPage(sites.second, secondPage);
    return sites;
}

}  // namespace vantrel
