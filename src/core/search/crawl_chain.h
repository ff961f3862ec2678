#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <stop_token>
#include <string>

#include "core/search/fetch_limits.h"

namespace vantrel {

class CrawlSink;
class LanguagePack;
class WorkerRegistry;

// What the jobs of one site's crawl share: where they start their successors, where they
// report, the texts of their messages, the parameter that numbers the result pages, the text of
// the links to follow, the fetch limits, the stop that ends the whole crawl, the count of its
// pages crawled so far and the pages already followed. The registry and the language pack
// outlive every job.
struct CrawlChain {
    WorkerRegistry& registry;
    std::shared_ptr<CrawlSink> sink;
    const LanguagePack& pack;
    std::string strPageParam = "start";
    FetchLimits limits{};
    std::stop_source stop{};
    mutable std::atomic<int> nPagesCrawled = 0;
    std::string strFollowText{};

    // True the first time a page is claimed for following in this crawl.
    [[nodiscard]] bool ClaimFollowedPage(const std::string& url) const {
        std::lock_guard lock(followedMutex);
        return followed.insert(url).second;
    }

    mutable std::mutex followedMutex{};
    mutable std::set<std::string> followed{};
};

}  // namespace vantrel
