#pragma once

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/runtime/task.h"
#include "core/search/crawl_chain.h"
#include "core/search/site_crawl.h"

namespace vantrel {

// What the crawl of one result page found.
struct PageCrawl {
    bool bLoaded = false;                // the page was fetched whole with a 2xx status
    bool bFound = false;                 // at least one link named an .mp3 file
    std::optional<std::string> strNext;  // the next result page, resolved
    std::string strFailure;              // why the page did not load, in words
    // Pages of the same host whose links hold the site's follow text, claimed for this crawl.
    std::vector<std::string> followed;
};

// The crawler of one search site: the engine handle a search holds for the site. StartCrawl
// starts the job of the first result page; each job crawls its page, starts the job of the next
// page and reports. The jobs hold no thread while they wait for the network. Releasing the
// handle asks every job of its crawl to end; a job that ends this way reports nothing more.
class CNavigateToMp3 final : public SiteCrawl {
public:
    CNavigateToMp3(WorkerRegistry& registry, std::shared_ptr<CrawlSink> sink,
                   const LanguagePack& pack, std::string pageParam = "start",
                   const FetchLimits& limits = {}, std::string followText = {});
    ~CNavigateToMp3() override;

    // False when the URL is empty or no job could start.
    bool StartCrawl(const std::string& url);

    // Crawls one page: of the page's links (absolute, as CHtmlDocument gives them), each one
    // naming an MP3 file is reported, the next page is the first link written absolute whose
    // page parameter comes after this page's, and the pages to follow are claimed.
    [[nodiscard]] static Task<PageCrawl> CrawlPage(const CrawlChain& chain, std::string url,
                                                   std::stop_token stop);

private:
    std::shared_ptr<CrawlChain> m_pChain;
};

// Starts a crawl job for `url` on the chain's registry; false when the URL is empty or the
// registry refused.
bool StartCrawlJob(const std::shared_ptr<const CrawlChain>& chain, const std::string& url);

// Fetches a followed page and reports its .mp3 links; true when it had any. A page that failed
// is told as a crawl note.
[[nodiscard]] Task<bool> CrawlFollowedPage(const CrawlChain& chain, std::string url,
                                           std::stop_token stop);

// The work of one crawl job: crawl the page, start the next page's job unless the crawl has
// reached its page limit, crawl the followed pages, then report the page and the end of this
// job. A page that failed, and the limit reached, are told as crawl notes before the page is
// reported.
[[nodiscard]] Task<> CrawlJob(std::shared_ptr<const CrawlChain> chain, std::string url,
                              std::stop_token jobStop);

}  // namespace vantrel
