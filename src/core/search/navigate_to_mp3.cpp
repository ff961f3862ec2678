#include "core/search/navigate_to_mp3.h"

#include "core/app/worker_registry.h"
#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/search/crawl_sink.h"
#include "core/search/either_stop.h"
#include "core/search/html_document.h"
#include "core/search/link_rules.h"

namespace vantrel {

namespace {

// The first link after the current page by the page parameter. Only links the page wrote as
// absolute addresses count, as the sites write their page links.
std::optional<std::string> NextPage(const CrawlChain& chain, const std::string& url,
                                    const std::vector<std::string>& links) {
    const std::string current = GetUrlParamValue(url, chain.strPageParam);
    if (current.empty()) return std::nullopt;
    for (const std::string& link : links) {
        const std::string value = GetUrlParamValue(link, chain.strPageParam);
        if (!value.empty() && IsLaterPage(value, current)) return link;
    }
    return std::nullopt;
}

}  // namespace

CNavigateToMp3::CNavigateToMp3(WorkerRegistry& registry, std::shared_ptr<CrawlSink> sink,
                               const LanguagePack& pack, std::string pageParam,
                               const FetchLimits& limits)
    : m_pChain(std::make_shared<CrawlChain>(registry, std::move(sink), pack, std::move(pageParam),
                                            limits)) {}

CNavigateToMp3::~CNavigateToMp3() {
    m_pChain->stop.request_stop();
}

bool CNavigateToMp3::StartCrawl(const std::string& url) {
    return StartCrawlWorker(m_pChain, url);
}

PageCrawl CNavigateToMp3::CrawlPage(const CrawlChain& chain, const std::string& url,
                                    std::stop_token stop) {
    CHtmlDocument document(*chain.sink, chain.pack, stop, chain.limits);
    PageCrawl page;
    page.bLoaded = document.Load(url);
    const std::vector<std::string>& links = document.GetLinks();
    page.bLoaded = document.Loaded();
    if (!page.bLoaded) {
        page.strFailure = document.FailureText();
        return page;
    }
    for (const std::string& link : links) {
        if (stop.stop_requested()) return page;
        if (!IsMp3Link(link)) continue;
        page.bFound = true;
        chain.sink->Mp3LinkFound(link);
    }
    page.strNext = NextPage(chain, url, document.WrittenAbsoluteLinks());
    return page;
}

bool StartCrawlWorker(const std::shared_ptr<const CrawlChain>& chain, const std::string& url) {
    if (url.empty()) return false;
    return chain->registry
        .Start([chain, url](std::stop_token stop) { CrawlThreadProc(chain, url, stop); })
        .has_value();
}

void CrawlThreadProc(const std::shared_ptr<const CrawlChain>& chain, const std::string& url,
                     const std::stop_token& workerStop) {
    if (url.empty()) return;
    const EitherStop stop(workerStop, chain->stop.get_token());
    const PageCrawl page = CNavigateToMp3::CrawlPage(*chain, url, stop.Token());
    if (stop.Token().stop_requested()) return;
    const LanguagePack& pack = chain->pack;
    if (!page.strFailure.empty())
        chain->sink->CrawlNote(
            FormatText(pack.LoadLangString(ids::kPageFailed), {url, page.strFailure}));
    if (!page.bLoaded) chain->sink->PageFailed(url);
    // The successor starts before this page is reported, so the crawl never looks finished
    // between two pages.
    const int crawled = ++chain->nPagesCrawled;
    if (page.strNext && crawled >= chain->limits.maxPages) {
        chain->sink->CrawlNote(
            FormatText(pack.LoadLangString(ids::kPageLimitReached), {std::to_string(crawled)}));
    } else if (page.strNext) {
        StartCrawlWorker(chain, *page.strNext);
    }
    chain->sink->PageCrawled(url, page.bFound);
    chain->sink->CrawlEnded();
}

}  // namespace vantrel
