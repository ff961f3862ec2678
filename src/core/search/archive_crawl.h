#pragma once

#include <memory>
#include <stop_token>
#include <string>

#include "core/runtime/task.h"
#include "core/search/archive_tip.h"
#include "core/search/fetch_limits.h"
#include "core/search/polite_fetch.h"
#include "core/search/request_gate.h"
#include "core/search/site_crawl.h"

namespace vantrel {

class CrawlSink;
class LanguagePack;
class WorkerRegistry;

// What the jobs of one archive site's crawl share, as CrawlChain does for HTML sites: the
// site's turns (at most kRequestsAtOnce requests at once), its tip, and how many items the
// search lists at most.
struct ArchiveChain {
    static constexpr size_t kRequestsAtOnce = 4;

    ArchiveChain(WorkerRegistry& registry, std::shared_ptr<CrawlSink> sink,
                 const LanguagePack& pack, std::string root, int maxItems,
                 const FetchLimits& limits);

    WorkerRegistry& registry;
    std::shared_ptr<CrawlSink> sink;
    const LanguagePack& pack;
    std::string strRoot;
    std::string strArtist;
    std::string strSong;
    int nMaxItems;
    FetchLimits limits;
    std::stop_source stop;
    RequestGate gate{kRequestsAtOnce};
    ArchiveTip tip;
    PoliteFetch fetch;
};

// The crawl of an Internet Archive site: one job per page of the search answer (50 items),
// each asking every item's file list and reporting the item's listed files with what the archive
// tells of them. The next page's job starts before a page's items are read, while the answer
// says more items were found, within the archive's row window, the site's item count and the
// page cap. Every request waits for one of the site's turns and is asked again when the archive
// asks to slow down. A page's answer that failed or is malformed fails that page with a tip; an
// item's file list that failed is told the same way; dark items, private files and samples are
// counted in the tip.
class ArchiveCrawl final : public SiteCrawl {
public:
    ArchiveCrawl(WorkerRegistry& registry, std::shared_ptr<CrawlSink> sink,
                 const LanguagePack& pack, std::string root, int maxItems,
                 const FetchLimits& limits = {});
    ~ArchiveCrawl() override;

    // False when no job could start.
    bool StartCrawl(const std::string& artist, const std::string& song);

private:
    std::shared_ptr<ArchiveChain> m_pChain;
};

// The work of one page's job.
[[nodiscard]] Task<> ArchivePageJob(std::shared_ptr<ArchiveChain> chain, int page,
                                    std::stop_token jobStop);

}  // namespace vantrel
