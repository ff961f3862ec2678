#include "result_page.h"

#include <cctype>

#include "core/search/query_url.h"

namespace vantrel::demo {

namespace {

std::string Slug(std::string_view text) {
    std::string slug;
    for (const char c : text) slug += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return slug.empty() ? "track" : slug;
}

std::string PageNumber(int index) {
    return std::to_string(1 + 10 * index);
}

// The index of a page number, or -1 when it is none of this search's pages.
int PageIndex(const std::string& start, int pages) {
    for (int index = 0; index < pages; ++index)
        if (PageNumber(index) == start) return index;
    return -1;
}

// The query of a result page, with "&" written as "&amp;" as HTML wants it.
std::string PageQuery(const ResultQuery& query, int index) {
    const std::string artist = PercentEncode(query.strArtist);
    const std::string type = PercentEncode(query.strSearchType);
    if (query.bSecondSite)
        return "?s=" + artist + "&amp;ref=&amp;page=results&amp;resize=&amp;zoektype=" + type +
               "&amp;start=" + PageNumber(index);
    return "?sartist=" + artist + "&amp;ssong=" + PercentEncode(query.strSong) +
           "&amp;searchtype=" + type +
           "&amp;ref=&amp;page=results&amp;search=Search&amp;start=" + PageNumber(index);
}

std::string FileName(const ResultQuery& query, int index, int link) {
    std::string name = Slug(query.strArtist);
    if (!query.bSecondSite) name += "-" + Slug(query.strSong);
    name += "-" + std::to_string(index + 1) + "-" + std::to_string(link + 1);
    // The second site writes some extensions in capitals; their case must survive the crawl.
    return name + (query.bSecondSite && link % 3 == 1 ? ".MP3" : ".mp3");
}

std::string FileLink(const ResultQuery& query, int index, int link, const OriginOf& origin) {
    const std::string name = FileName(query, index, link);
    // Every fourth file lies on the site itself, linked relative to the result page.
    const std::string href =
        link % 4 == 3 ? "mp3/" + name : origin(kFileHosts[link % 2]) + "/music/" + name;
    return "<li><a href=\"" + href + "\">" + name + "</a></li>\n";
}

}  // namespace

std::string ResultPage(const ResultQuery& query, std::string_view siteHost,
                       const DemoOptions& options, const OriginOf& origin) {
    const int index = PageIndex(query.strStart, options.nPages);
    std::string page = "<html><head><title>" + std::string(siteHost) +
                       " results</title></head><body>\n<p><a href=\"" + origin(siteHost) +
                       "/\">Home</a></p>\n<ul>\n";
    for (int link = 0; index >= 0 && link < options.nLinks; ++link)
        page += FileLink(query, index, link, origin);
    page += "</ul>\n<p>Pages:";
    for (int other = 0; other < options.nPages; ++other)
        page += " <a href=\"" + origin(siteHost) + "/index.asp" + PageQuery(query, other) + "\">" +
                std::to_string(other + 1) + "</a>";
    return page + "</p>\n</body></html>\n";
}

std::string HomePage(std::string_view siteHost) {
    return "<html><head><title>" + std::string(siteHost) + "</title></head><body><h1>" +
           std::string(siteHost) +
           "</h1><p>A stand-in search site of the Vantrel demo web.</p></body></html>\n";
}

}  // namespace vantrel::demo
