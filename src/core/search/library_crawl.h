#pragma once

#include <memory>
#include <stop_token>
#include <string>

#include "core/runtime/task.h"
#include "core/search/fetch_limits.h"
#include "core/search/library_service.h"
#include "core/search/library_tip.h"
#include "core/search/polite_fetch.h"
#include "core/search/request_gate.h"
#include "core/search/site_crawl.h"

namespace vantrel {

class CrawlSink;
class LanguagePack;
class WorkerRegistry;

// What the jobs of one music library site's crawl share, as ArchiveChain does for the
// archive: the site's turns (at most kRequestsAtOnce requests at once), its tip and its polite
// fetcher.
struct LibraryChain {
    static constexpr size_t kRequestsAtOnce = 4;

    LibraryChain(WorkerRegistry& registry, std::shared_ptr<CrawlSink> sink,
                 const LanguagePack& pack, std::unique_ptr<const LibraryService> service,
                 const FetchLimits& limits);

    WorkerRegistry& registry;
    std::shared_ptr<CrawlSink> sink;
    const LanguagePack& pack;
    std::unique_ptr<const LibraryService> service;
    std::string strArtist;
    std::string strSong;
    FetchLimits limits;
    std::stop_source stop;
    RequestGate gate{kRequestsAtOnce};
    LibraryTip tip;
    PoliteFetch fetch;
};

// The crawl of an open music library (Openverse, Jamendo, ccMixter): one job per page of the
// search answer, one after the other, each reporting the page's tracks as found files with
// their sizes. A page's successor starts while the service's own count says more follow and the
// page cap is not reached. Every request waits for one of the site's turns and is asked again
// when the service asks to slow down (429, 503). A page that failed, whose answer is malformed or
// that the service answered with an error fails alone with a tip; a refusal (401, 403, or a 429
// that outlasts the retries) ends the crawl with a tip that says the service holds searches
// without a key to a few pages.
class LibraryCrawl final : public SiteCrawl {
public:
    LibraryCrawl(WorkerRegistry& registry, std::shared_ptr<CrawlSink> sink,
                 const LanguagePack& pack, std::unique_ptr<const LibraryService> service,
                 const FetchLimits& limits = {});
    ~LibraryCrawl() override;

    // False when no job could start.
    bool StartCrawl(const std::string& artist, const std::string& song);

private:
    std::shared_ptr<LibraryChain> m_pChain;
};

// The work of one page's job.
[[nodiscard]] Task<> LibraryPageJob(std::shared_ptr<LibraryChain> chain, int page,
                                    std::stop_token jobStop);

}  // namespace vantrel
