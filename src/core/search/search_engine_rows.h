#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace vantrel {

// What the Search Engine page shows for its three rows (first site, second site, the listed
// site that is never queried): a state image and the number of files listed from that site.
class SearchEngineRows {
public:
    // Indexes into the page's state image list.
    static constexpr int kNoImage = 0;
    static constexpr int kNothingFound = 1;  // the site's crawled pages held no .mp3 link
    static constexpr int kFilesFound = 2;    // a crawled page of the site held .mp3 links
    static constexpr int kSearching = 3;     // the site is being searched

    static constexpr int kRowCount = 3;

    struct Row {
        int nStateImage = kNoImage;
        int nFiles = 0;
        // Why the site's crawl went short (a page that failed, the page limit, a message it
        // showed); the last such text of this search, empty when there is none.
        std::string strTip;
    };

    // A new search: both searched rows count 0 again and the first site is being searched.
    void SearchStarted();
    void SiteStarted(int row);
    // A file from that site's pages was listed.
    void FileListed(int row);
    // A page of that site was crawled; once a site has yielded files, it keeps showing so.
    void PageCrawled(int row, bool foundMp3);
    void SetTip(int row, std::string text);
    // The search was stopped: a row still being searched shows what its pages gave so far.
    void SearchStopped();

    [[nodiscard]] const Row& At(int row) const { return m_rows.at(static_cast<size_t>(row)); }

private:
    std::array<Row, kRowCount> m_rows{};
    std::array<bool, kRowCount> m_bYielded{};
};

}  // namespace vantrel
