#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/search/search_sites.h"
#include "support/gate.h"
#include "support/test_http_server.h"

namespace vantrel::test {

// Both search sites and their file host on one local server. Each site answers an artist with
// the result pages set for it, every page linking its files and the next page; every file has a
// body of its own length. A page or a file can be held at a gate until the test opens it.
class ResultSite {
public:
    struct Page {
        std::vector<std::string> files;  // lower-case .mp3 names, as links are listed
        Gate* pHold = nullptr;           // the page is answered once this gate opens
    };

    explicit ResultSite(size_t threads = 64);

    // The result pages of `artist` on site 0 or 1; call before Start.
    void SetPages(int site, const std::string& artist, std::vector<Page> pages);
    // The file's answer waits at the gate; call before Start.
    void HoldFile(const std::string& name, Gate& gate);
    // Every file starts with an ID3v2.3 tag naming one of `songs` titles by one of `artists`
    // artists, picked by its name, so that files of one title and artist are copies of one song;
    // call before Start.
    void TagFiles(int songs, int artists);
    void Start();

    [[nodiscard]] SearchSites Sites() const;
    [[nodiscard]] std::string FileUrl(const std::string& name) const;
    // The length of a file's body: 1000 bytes plus a number taken from its name.
    [[nodiscard]] static int64_t FileSize(const std::string& name);
    [[nodiscard]] TestHttpServer& Server() { return m_server; }

private:
    void ServePage(int site, const httplib::Request& request, httplib::Response& response);
    void ServeFile(const httplib::Request& request, httplib::Response& response);
    [[nodiscard]] std::string PageBody(int site, const std::string& artist, size_t page,
                                       const std::vector<Page>& pages) const;

    // Declared before the server, whose handler threads use them until it has stopped.
    std::mutex m_mutex;
    std::map<std::pair<int, std::string>, std::vector<Page>> m_pages;
    std::map<std::string, Gate*> m_heldFiles;
    int m_nSongs = 0;
    int m_nArtists = 0;
    TestHttpServer m_server;
};

}  // namespace vantrel::test
