#pragma once

#include <string>

namespace vantrel {

// One site of the Search Engine page.
struct SearchSite {
    std::string strName;       // display name
    std::string strHost;       // host name, as it shows in the site's page addresses
    std::string strHomePage;   // the site's home page
    std::string strQueryPage;  // "http://<host>/index.asp", the page the query goes to
};

// The three sites of the Search Engine page, in its row order: the two searched sites and the
// third, listed but never queried. The hosts lie under ".example", which no real site uses; the
// demo web answers for them as an HTTP proxy.
struct SearchSites {
    SearchSite first;
    SearchSite second;
    SearchSite listed;

    [[nodiscard]] static SearchSites Defaults();
    // The default sites with other query pages (a local server, for example); the hosts follow
    // the pages. An empty page keeps the default.
    [[nodiscard]] static SearchSites WithQueryPages(const std::string& firstPage,
                                                    const std::string& secondPage);
};

}  // namespace vantrel
