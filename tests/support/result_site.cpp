/*
 * Serves fake search-result pages and MP3 files from one TestHttpServer. ServePage reads the
 * artist and a 1-based start parameter, looks up the pages set for that site and artist, waits at
 * the page's gate if it has one and renders links. ServeFile looks up a gate by file name the same
 * way, then builds a body from an MP3 fixture, an optional ID3 tag and a length taken from the
 * name. The maps are filled before Start and read under m_mutex from handler threads.
 */
#include "support/result_site.h"

#include <functional>

#include "support/mp3_fixture.h"

namespace vantrel::test {
namespace {

// Index 0 and 1 are the two sites, and each site reads the artist from its own query parameter.
constexpr const char* kQueryPaths[] = {"/one/index.asp", "/two/index.asp"};
constexpr const char* kArtistParams[] = {"sartist", "s"};

}  // namespace

ResultSite::ResultSite(size_t threads) : m_server(threads) {
    for (int site : {0, 1})
        m_server.Server().Get(kQueryPaths[site], [this, site](const httplib::Request& request,
                                                              httplib::Response& response) {
            ServePage(site, request, response);
        });
    // A regex route: any path under /files/ goes to ServeFile.
    m_server.Server().Get("/files/.*",
                          [this](const httplib::Request& request, httplib::Response& response) {
                              ServeFile(request, response);
                          });
}

void ResultSite::SetPages(int site, const std::string& artist, std::vector<Page> pages) {
    std::lock_guard lock(m_mutex);
    m_pages[{site, artist}] = std::move(pages);
}

void ResultSite::HoldFile(const std::string& name, Gate& gate) {
    std::lock_guard lock(m_mutex);
    m_heldFiles[name] = &gate;
}

void ResultSite::Start() {
    m_server.Start();
}

namespace {

// An ID3v2.3 tag of Latin-1 text frames, as most MP3 files on the web carry.
std::string Id3v23Tag(const std::vector<std::pair<std::string, std::string>>& frames) {
    std::string body;
    for (const auto& [id, text] : frames) {
        const size_t size = text.size() + 1;  // the encoding byte, then the text
        body += id;
        // Frame sizes are four plain big-endian bytes, then two zero flag bytes and a zero
        // encoding byte, meaning Latin-1.
        for (const int shift : {24, 16, 8, 0}) body += static_cast<char>((size >> shift) & 0xFF);
        body += std::string(2, '\0') + '\0' + text;
    }
    std::string tag = "ID3";
    // Version 3, revision 0, no flags.
    tag += std::string{'\3', '\0', '\0'};
    // The tag size carries seven bits per byte, so a 300-byte body becomes 0, 0, 2, 44.
    for (const int shift : {21, 14, 7, 0}) tag += static_cast<char>((body.size() >> shift) & 0x7F);
    return tag + body;
}

}  // namespace

void ResultSite::TagFiles(int songs, int artists) {
    m_nSongs = songs;
    m_nArtists = artists;
}

SearchSites ResultSite::Sites() const {
    return SearchSites::WithQueryPages(m_server.Url(kQueryPaths[0]), m_server.Url(kQueryPaths[1]));
}

std::string ResultSite::FileUrl(const std::string& name) const {
    return m_server.Url("/files/" + name);
}

int64_t ResultSite::FileSize(const std::string& name) {
    // Always 1000 to 1999 bytes, and the same each time for a given name.
    return 1000 + static_cast<int64_t>(std::hash<std::string>{}(name) % 1000);
}

void ResultSite::ServePage(int site, const httplib::Request& request, httplib::Response& response) {
    const std::string artist = request.get_param_value(kArtistParams[site]);
    // The next-page links this server writes use "start"; "Start" is read as well.
    const std::string start = request.has_param("start") ? request.get_param_value("start")
                                                         : request.get_param_value("Start");
    // start is 1-based, so "2" selects page index 1, and "0" wraps to a huge index that gets the
    // no-results page.
    const size_t page = start.empty() ? 0 : std::stoul(start) - 1;
    std::vector<Page> pages;
    {
        std::lock_guard lock(m_mutex);
        // The pages are copied so that the gate wait and the rendering run without the lock.
        if (const auto it = m_pages.find({site, artist}); it != m_pages.end()) pages = it->second;
    }
    // The wait happens outside the lock, so other pages and files go on being answered meanwhile.
    if (page < pages.size() && pages[page].pHold != nullptr) pages[page].pHold->Wait();
    response.set_content(PageBody(site, artist, page, pages), "text/html");
}

std::string ResultSite::PageBody(int site, const std::string& artist, size_t page,
                                 const std::vector<Page>& pages) const {
    // Also the answer for an artist with no pages set.
    if (page >= pages.size()) return "<html>no results</html>";
    std::string body = "<html>";
    for (const std::string& file : pages[page].files)
        body += "<a href=\"" + FileUrl(file) + "\">" + file + "</a>\n";
    if (page + 1 < pages.size())
        body += "<a href=\"" + m_server.Url(kQueryPaths[site]) + "?" + kArtistParams[site] + "=" +
                artist + "&start=" + std::to_string(page + 2) + "\">next</a>";
    return body + "</html>";
}

void ResultSite::ServeFile(const httplib::Request& request, httplib::Response& response) {
    // The file name is the last path segment.
    const std::string name = request.path.substr(request.path.rfind('/') + 1);
    Gate* hold = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (const auto it = m_heldFiles.find(name); it != m_heldFiles.end()) hold = it->second;
    }
    if (hold != nullptr) hold->Wait();
    // The first frames of a song, as many as the file's size holds. cpp-httplib answers a range
    // past the end with a Content-Range past it too, which clients refuse: the range is cut at
    // the end first.
    std::string song = Mp3Fixture("untagged_cbr128.mp3");
    if (m_nSongs > 0 && m_nArtists > 0) {
        // Dividing by 1000 takes the part of the hash above the three digits FileSize uses.
        const size_t pick = std::hash<std::string>{}(name) / 1000;
        // The album number follows the artist number, so one artist always comes with one album.
        song = Id3v23Tag({{"TIT2", "Song " + std::to_string(pick % m_nSongs)},
                          {"TPE1", "Artist " + std::to_string(pick % m_nArtists)},
                          {"TALB", "Album " + std::to_string(pick % m_nArtists)}}) +
               song;
    }
    // Cuts or zero-pads the body to FileSize, so a file's length depends on its name alone, tag or
    // no tag.
    song.resize(static_cast<size_t>(FileSize(name)), '\0');
    // Only ranges with a start are cut: a 1500-byte file asked for 1000-1999 gets 1000-1499.
    // Suffix ranges, whose first is negative, are left alone. The handler receives the request as
    // const, so the cast is what lets the ranges be edited.
    for (auto& [first, last] : const_cast<httplib::Request&>(request).ranges)
        if (first >= 0 && last >= static_cast<ssize_t>(song.size()))
            last = static_cast<ssize_t>(song.size()) - 1;
    response.set_content(song, "audio/mpeg");
}

}  // namespace vantrel::test
