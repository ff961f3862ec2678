#pragma once

#include <atomic>
#include <memory>
#include <stop_token>
#include <string>

#include "core/search/fetch_limits.h"

namespace vantrel {

class CrawlSink;
class LanguagePack;
class WorkerRegistry;

// What the workers of one site's crawl share: where they start their successors, where they
// report, the texts of their messages, the parameter that numbers the result pages, the fetch
// limits, the stop that ends the whole crawl and the count of its pages crawled so far. The
// registry and the language pack outlive every worker.
struct CrawlChain {
    WorkerRegistry& registry;
    std::shared_ptr<CrawlSink> sink;
    const LanguagePack& pack;
    std::string strPageParam = "start";
    FetchLimits limits;
    std::stop_source stop;
    mutable std::atomic<int> nPagesCrawled = 0;
};

}  // namespace vantrel
