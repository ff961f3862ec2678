#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "demo_options.h"

namespace vantrel::demo {

// The file hosts whose .mp3 links the result pages list.
inline constexpr std::string_view kFileHosts[] = {"mp3host1.example", "mp3host2.example"};

// What one query to a search site asked for.
struct ResultQuery {
    bool bSecondSite = false;  // the site with the "s"/"zoektype" query form
    std::string strArtist;
    std::string strSong;
    std::string strSearchType;
    std::string strStart;  // the page number: "1", "11", "21", ...
};

// How a link reaches a host: "http://<host>" through the proxy, "http://<demo>/<host>" directly.
using OriginOf = std::function<std::string(std::string_view host)>;

// The HTML of one result page: its .mp3 links (on the file hosts, some relative to the site),
// and a pager that links every result page, so the next page is the first later one.
[[nodiscard]] std::string ResultPage(const ResultQuery& query, std::string_view siteHost,
                                     const DemoOptions& options, const OriginOf& origin);

// The home page of a site.
[[nodiscard]] std::string HomePage(std::string_view siteHost);

}  // namespace vantrel::demo
