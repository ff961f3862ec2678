#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vantrel {

// What the Search Engine page shows for each site of the list, row for row: a state image, the
// number of files listed from that site and a tip.
class SearchEngineRows {
public:
    // Indexes into the page's state image list.
    static constexpr int kNoImage = 0;
    static constexpr int kNothingFound = 1;  // the site's crawled pages held no .mp3 link
    static constexpr int kFilesFound = 2;    // a crawled page of the site held .mp3 links
    static constexpr int kSearching = 3;     // the site is being searched

    struct Row {
        int nStateImage = kNoImage;
        int nFiles = 0;
        // Why the site's crawl went short (a page that failed, the page limit, a message it
        // showed); the last such text of this search, empty when there is none.
        std::string strTip;
    };

    // A new search over a list of `rows` sites: every row is blank with a count of 0.
    void SearchStarted(size_t rows);
    void SiteStarted(size_t row);
    // A file from that site's pages was listed.
    void FileListed(size_t row);
    // A page of that site was crawled; once a site has yielded files, it keeps showing so.
    void PageCrawled(size_t row, bool foundMp3);
    void SetTip(size_t row, std::string text);
    // The search was stopped: a row still being searched shows what its pages gave so far.
    void SearchStopped();

    [[nodiscard]] size_t Count() const { return m_rows.size(); }
    // A blank row for a row the search does not know (a site added since it started).
    [[nodiscard]] const Row& At(size_t row) const;

private:
    std::vector<Row> m_rows;
    std::vector<bool> m_bYielded;
};

}  // namespace vantrel
