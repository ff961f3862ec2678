/*
 * Runs one archive search as a chain of page jobs that share an ArchiveChain through shared
 * pointers, so the chain outlives the ArchiveCrawl until the last job ends. StartCrawl stores the
 * key words and starts page 1. Each ArchivePageJob reads its search page and starts the next
 * page's job through ContinueAfter before reading its own items. It then reads each item's file
 * list with ReportItem and hands the listed files to the sink. Work stops when either the job's
 * token or the chain's stop source, triggered by the destructor, asks.
 */
#include "core/search/archive_crawl.h"

#include <algorithm>

#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/runtime/worker_registry.h"
#include "core/search/archive_query.h"
#include "core/search/crawl_sink.h"
#include "core/search/either_stop.h"

namespace vantrel {

namespace {

// The lambda captures the shared pointer by value, so the chain lives as long as the job; false
// when the registry gave no job.
bool StartPageJob(const std::shared_ptr<ArchiveChain>& chain, int page) {
    return chain->registry
        .StartJob([chain, page](std::stop_token stop) { return ArchivePageJob(chain, page, stop); })
        .has_value();
}

void Note(const ArchiveChain& chain, int id, std::initializer_list<std::string_view> args) {
    chain.sink->CrawlNote(FormatText(chain.pack.LoadLangString(id), args));
}

// Reads one JSON answer and parses it; a failure or a malformed answer is told as a note.
template <typename Answer>
Task<std::optional<Answer>> ReadAnswer(const ArchiveChain& chain, std::string url,
                                       std::stop_token stop,
                                       std::optional<Answer> (*parse)(std::string_view)) {
    const PoliteFetch::Answer fetched = co_await chain.fetch.Fetch(url, stop);
    if (!fetched.body) {
        // A fetch cut short by a stop is not told as a failed page, so cancelling leaves no
        // failure notes.
        if (!stop.stop_requested()) Note(chain, ids::kPageFailed, {url, fetched.failure});
        co_return std::nullopt;
    }
    auto answer = parse(*fetched.body);
    if (!answer) Note(chain, ids::kArchiveMalformed, {url});
    co_return answer;
}

// Reports the listed files of one item; true when there was one.
Task<bool> ReportItem(ArchiveChain& chain, const ArchiveDoc& doc, std::stop_token stop) {
    const auto item = co_await ReadAnswer(
        chain, ArchiveQuery::MetadataUrl(chain.strRoot, doc.strIdentifier), stop, ParseArchiveItem);
    if (!item || stop.stop_requested()) co_return false;
    if (item->bDark) {
        chain.sink->CrawlNote(chain.tip.Skipped(1, 0, 0));
        co_return false;
    }
    const ArchiveListing listing = ArchiveQuery::ListedFiles(*item, chain.strSong);
    if (listing.nPrivate + listing.nSamples > 0)
        chain.sink->CrawlNote(chain.tip.Skipped(0, listing.nPrivate, listing.nSamples));
    for (const ArchiveFile& file : listing.files) {
        if (stop.stop_requested()) co_return true;
        chain.sink->Mp3FileFound(ArchiveQuery::Found(chain.strRoot, doc, *item, file));
    }
    co_return !listing.files.empty();
}

// Starts the next page's job when the answer has more items within the search's bounds;
// true when it started. Tells why it did not when the archive found more.
bool ContinueAfter(const std::shared_ptr<ArchiveChain>& chain, int page,
                   const ArchiveSearchAnswer& answer) {
    if (!answer.HasMorePages()) return false;
    // Example: nMaxItems 120 gives last page 3; on page 3 with 500 found, no job starts and the
    // tip tells 120 of 500, the least of 120, the row window and 500.
    const int lastPage = ArchiveQuery::LastPage(chain->nMaxItems);
    // The page cap is told only below the last page; at or past it, narrowing is told instead.
    if (page >= chain->limits.maxPages && page < lastPage) {
        Note(*chain, ids::kPageLimitReached, {std::to_string(page)});
        return false;
    }
    if (page >= lastPage) {
        const int64_t listed =
            std::min<int64_t>({chain->nMaxItems, ArchiveQuery::kRowWindow, answer.nFound});
        chain->sink->CrawlNote(chain->tip.Narrowed(listed, answer.nFound));
        return false;
    }
    return StartPageJob(chain, page + 1);
}

}  // namespace

// The fetch is built from members, not parameters: the sink parameter has been moved from by then,
// and sink, limits, gate and tip are declared before fetch, so they already exist.
ArchiveChain::ArchiveChain(WorkerRegistry& registry, std::shared_ptr<CrawlSink> sink,
                           const LanguagePack& pack, std::string root, int maxItems,
                           const FetchLimits& limits)
    : registry(registry),
      sink(std::move(sink)),
      pack(pack),
      strRoot(std::move(root)),
      nMaxItems(maxItems),
      limits(limits),
      tip(pack),
      fetch(*this->sink, pack, gate, this->limits, [this](const std::string& url, int64_t seconds) {
          this->sink->CrawlNote(tip.SlowedDown(url, seconds));
      }) {}

ArchiveCrawl::ArchiveCrawl(WorkerRegistry& registry, std::shared_ptr<CrawlSink> sink,
                           const LanguagePack& pack, std::string root, int maxItems,
                           const FetchLimits& limits)
    : m_pChain(std::make_shared<ArchiveChain>(registry, std::move(sink), pack, std::move(root),
                                              maxItems, limits)) {}

// Jobs hold their own pointers to the chain, so this only asks them to stop; each notices at its
// next stop check.
ArchiveCrawl::~ArchiveCrawl() {
    m_pChain->stop.request_stop();
}

bool ArchiveCrawl::StartCrawl(const std::string& artist, const std::string& song) {
    // The key words must be stored before page 1 starts, since every page job reads them from the
    // chain to build its address.
    m_pChain->strArtist = artist;
    m_pChain->strSong = song;
    return StartPageJob(m_pChain, 1);
}

Task<> ArchivePageJob(std::shared_ptr<ArchiveChain> chain, int page, std::stop_token jobStop) {
    const EitherStop stop(jobStop, chain->stop.get_token());
    const std::string url =
        ArchiveQuery::SearchUrl(chain->strRoot, chain->strArtist, chain->strSong, page);
    const auto answer = co_await ReadAnswer(*chain, url, stop.Token(), ParseArchiveSearch);
    if (stop.Token().stop_requested()) co_return;
    bool found = false;
    bool successor = false;
    if (answer) {
        // Starting the successor first lets the next search page be fetched while this page's file
        // lists are read.
        successor = ContinueAfter(chain, page, *answer);
        // The last page lists only as many items as the search may list in all.
        const int64_t before = int64_t{page - 1} * ArchiveQuery::kRowsPerPage;
        const auto room = static_cast<size_t>(std::max<int64_t>(0, chain->nMaxItems - before));
        const size_t count = std::min(answer->docs.size(), room);
        for (size_t i = 0; i < count; ++i) {
            if (stop.Token().stop_requested()) co_return;
            // ReportItem is awaited before the `|| found`, so every item is still read after one
            // was found.
            found = co_await ReportItem(*chain, answer->docs[i], stop.Token()) || found;
        }
    }
    if (stop.Token().stop_requested()) co_return;
    chain->sink->PageCrawled(url, found);
    // Only the page that started no successor ends the chain; every page ends its own crawl.
    if (!successor) chain->sink->ChainEnded();
    chain->sink->CrawlEnded();
}

}  // namespace vantrel
