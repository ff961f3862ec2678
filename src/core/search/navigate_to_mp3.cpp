/*
 * Crawls search-result pages for MP3 links as a chain of jobs on a worker registry. StartCrawl
 * hands the shared CrawlChain to StartCrawlJob. Each CrawlJob loads its page through CrawlPage,
 * which reports the page's MP3 links and picks the next page and the same-host pages to follow.
 * The job then starts the next page's job, awaits each followed page in turn through
 * CrawlFollowedPage, and reports to the chain's sink. Jobs hold the chain by shared pointer and
 * stop on either their own token or the chain's stop source, which the handle's destructor
 * triggers.
 */
#include "core/search/navigate_to_mp3.h"

#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/runtime/worker_registry.h"
#include "core/search/crawl_sink.h"
#include "core/search/either_stop.h"
#include "core/search/html_document.h"
#include "core/search/link_rules.h"
#include "core/search/uri_reference.h"
#include "core/text/ascii_text.h"

namespace vantrel {

namespace {

// The first link after the current page by the page parameter, among the links the page wrote
// as absolute addresses, as the sites write their page links.
std::optional<std::string> NextPage(const CrawlChain& chain, const std::string& url,
                                    const std::vector<std::string>& links) {
    // When the current URL has no page parameter, no link can be ordered after it, and the chain
    // ends at this page.
    const std::string current = GetUrlParamValue(url, chain.strPageParam);
    if (current.empty()) return std::nullopt;
    for (const std::string& link : links) {
        const std::string value = GetUrlParamValue(link, chain.strPageParam);
        // The first later page in link order wins, not the nearest one: with current "20", links
        // "60" then "40" pick "60".
        if (!value.empty() && IsLaterPage(value, current)) return link;
    }
    return std::nullopt;
}

// This is the whole authority, so "a.com:8080" and "a.com" count as different hosts.
std::string_view HostOf(std::string_view url) {
    return SplitUriReference(url).authority.value_or("");
}

// Links of the page on its own host that hold the follow text and are no .mp3 links, each
// claimed once per crawl, at most the limit's number of them.
std::vector<std::string> PagesToFollow(const CrawlChain& chain, const std::string& url,
                                       const std::vector<std::string>& links,
                                       const std::optional<std::string>& next) {
    std::vector<std::string> pages;
    if (chain.strFollowText.empty()) return pages;
    const std::string text = LowerAscii(chain.strFollowText);
    for (const std::string& link : links) {
        // The loop stops at the limit; a limit of zero follows nothing.
        if (pages.size() >= chain.limits.maxFollowedPerPage) break;
        // The next page and the page itself are never followed, since the chain crawls the next
        // page on its own.
        if (IsMp3Link(link) || link == next || link == url) continue;
        if (!SameAsciiNoCase(HostOf(link), HostOf(url))) continue;
        if (!ContainsLowered(link, text)) continue;
        // A link is followed only if this call claims it first, so two pages that link to it fetch
        // it once.
        if (chain.ClaimFollowedPage(link)) pages.push_back(link);
    }
    return pages;
}

// Reports every .mp3 link of a loaded document; true when there was one.
bool ReportMp3Links(const CrawlChain& chain, const std::vector<std::string>& links,
                    const std::stop_token& stop) {
    bool found = false;
    for (const std::string& link : links) {
        // A stop leaves the remaining links unreported; the result covers only the links already
        // reported.
        if (stop.stop_requested()) return found;
        if (!IsMp3Link(link)) continue;
        found = true;
        chain.sink->Mp3LinkFound(link);
    }
    return found;
}

}  // namespace

CNavigateToMp3::CNavigateToMp3(WorkerRegistry& registry, std::shared_ptr<CrawlSink> sink,
                               const LanguagePack& pack, std::string pageParam,
                               const FetchLimits& limits, std::string followText)
    : m_pChain(std::make_shared<CrawlChain>(registry, std::move(sink), pack, std::move(pageParam),
                                            limits)) {
    m_pChain->strFollowText = std::move(followText);
}

CNavigateToMp3::~CNavigateToMp3() {
    // Asks the running jobs to end; they keep the chain alive through their own shared pointers.
    m_pChain->stop.request_stop();
}

bool CNavigateToMp3::StartCrawl(const std::string& url) {
    return StartCrawlJob(m_pChain, url);
}

Task<PageCrawl> CNavigateToMp3::CrawlPage(const CrawlChain& chain, std::string url,
                                          std::stop_token stop) {
    CHtmlDocument document(*chain.sink, chain.pack, stop, chain.limits);
    PageCrawl page;
    page.bLoaded = co_await document.Load(url);
    // On failure only the reason is kept; the page gets no next page and no followed pages.
    if (!page.bLoaded) {
        page.strFailure = document.FailureText();
        co_return page;
    }
    const std::vector<std::string>& links = document.GetLinks();
    page.bFound = ReportMp3Links(chain, links, stop);
    // After a stop, neither a next page nor followed pages are chosen.
    if (stop.stop_requested()) co_return page;
    // The next page comes only from links written absolute, while followed pages are chosen from
    // every link.
    page.strNext = NextPage(chain, url, document.WrittenAbsoluteLinks());
    page.followed = PagesToFollow(chain, url, links, page.strNext);
    co_return page;
}

Task<bool> CrawlFollowedPage(const CrawlChain& chain, std::string url, std::stop_token stop) {
    CHtmlDocument document(*chain.sink, chain.pack, stop, chain.limits);
    if (!co_await document.Load(url)) {
        // A failure caused by a stop is not reported.
        if (!stop.stop_requested())
            chain.sink->CrawlNote(FormatText(chain.pack.LoadLangString(ids::kFollowPageFailed),
                                             {url, document.FailureText()}));
        co_return false;
    }
    co_return ReportMp3Links(chain, document.GetLinks(), stop);
}

bool StartCrawlJob(const std::shared_ptr<const CrawlChain>& chain, const std::string& url) {
    if (url.empty()) return false;
    // The lambda copies the shared pointer and the URL, so both outlive this call.
    return chain->registry
        .StartJob([chain, url](std::stop_token stop) { return CrawlJob(chain, url, stop); })
        .has_value();
}

Task<> CrawlJob(std::shared_ptr<const CrawlChain> chain, std::string url, std::stop_token jobStop) {
    if (url.empty()) co_return;
    // Either the registry's stop for this job or the chain-wide stop ends the work.
    const EitherStop stop(jobStop, chain->stop.get_token());
    const PageCrawl page = co_await CNavigateToMp3::CrawlPage(*chain, url, stop.Token());
    // A stopped job reports nothing, not even its failure.
    if (stop.Token().stop_requested()) co_return;
    const LanguagePack& pack = chain->pack;
    if (!page.strFailure.empty())
        chain->sink->CrawlNote(
            FormatText(pack.LoadLangString(ids::kPageFailed), {url, page.strFailure}));
    if (!page.bLoaded) chain->sink->PageFailed(url);
    // The successor starts before this page is reported, so the crawl never looks finished
    // between two pages.
    const int crawled = ++chain->nPagesCrawled;
    bool successor = false;
    if (page.strNext && crawled >= chain->limits.maxPages) {
        chain->sink->CrawlNote(
            FormatText(pack.LoadLangString(ids::kPageLimitReached), {std::to_string(crawled)}));
    } else if (page.strNext) {
        successor = StartCrawlJob(chain, *page.strNext);
    }
    bool found = page.bFound;
    for (const std::string& followed : page.followed) {
        if (stop.Token().stop_requested()) co_return;
        // The await comes before the "||" so that every followed page is crawled even after one
        // has found a link; with found first, the rest would be skipped.
        found = co_await CrawlFollowedPage(*chain, followed, stop.Token()) || found;
    }
    if (stop.Token().stop_requested()) co_return;
    chain->sink->PageCrawled(url, found);
    // Only a job that starts no successor ends the chain, while every job reports CrawlEnded.
    if (!successor) chain->sink->ChainEnded();
    chain->sink->CrawlEnded();
}

}  // namespace vantrel
