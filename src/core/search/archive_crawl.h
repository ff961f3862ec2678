#pragma once

#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "core/search/fetch_limits.h"
#include "core/search/site_crawl.h"

namespace vantrel {

class CrawlSink;
class LanguagePack;
class WorkerRegistry;

// What the workers of one archive site's crawl share, as CrawlChain does for HTML sites.
struct ArchiveChain {
    WorkerRegistry& registry;
    std::shared_ptr<CrawlSink> sink;
    const LanguagePack& pack;
    std::string strRoot;
    std::string strArtist;
    std::string strSong;
    FetchLimits limits;
    std::stop_source stop;
};

// The crawl of an Internet Archive site: one worker per page of the search answer (50 items),
// each asking every item's metadata and reporting the item's listed files as their download
// addresses. The next page's worker starts before a page's items are read, while the answer says
// more items were found and the page cap is not reached. A page's answer that failed or is
// malformed fails that page with a tip; a dark item is skipped with a tip.
class ArchiveCrawl final : public SiteCrawl {
public:
    ArchiveCrawl(WorkerRegistry& registry, std::shared_ptr<CrawlSink> sink,
                 const LanguagePack& pack, std::string root, const FetchLimits& limits = {});
    ~ArchiveCrawl() override;

    // False when no worker could start.
    bool StartCrawl(const std::string& artist, const std::string& song);

    // The body of a JSON answer, read up to the body cap; null when it did not load, with the
    // reason in `failure` (empty when stopped).
    [[nodiscard]] static std::optional<std::string> FetchAnswer(const ArchiveChain& chain,
                                                                const std::string& url,
                                                                std::stop_token stop,
                                                                std::string& failure);

private:
    std::shared_ptr<ArchiveChain> m_pChain;
};

// The work of one page's worker.
void ArchivePageProc(const std::shared_ptr<const ArchiveChain>& chain, int page,
                     const std::stop_token& workerStop);

}  // namespace vantrel
