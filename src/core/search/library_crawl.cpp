#include "core/search/library_crawl.h"

#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/runtime/worker_registry.h"
#include "core/search/crawl_sink.h"
#include "core/search/either_stop.h"
#include "core/search/link_rules.h"

namespace vantrel {

namespace {

bool StartPageJob(const std::shared_ptr<LibraryChain>& chain, int page) {
    return chain->registry
        .StartJob([chain, page](std::stop_token stop) { return LibraryPageJob(chain, page, stop); })
        .has_value();
}

// Tells why a page failed or the crawl stopped, with the slow-down the service asked for.
void Note(LibraryChain& chain, int id, std::initializer_list<std::string_view> args) {
    chain.sink->CrawlNote(chain.tip.Ended(FormatText(chain.pack.LoadLangString(id), args)));
}

// Statuses by which a service refuses more pages to a client without a key.
bool IsRefusal(long status) {
    return status == 401 || status == 403 || status == 429;
}

// Reads and parses the page's answer; a failure is told as a note and fails the page.
Task<std::optional<LibraryPage>> ReadPage(LibraryChain& chain, std::string url, int page,
                                          std::stop_token stop) {
    const PoliteFetch::Answer fetched = co_await chain.fetch.Fetch(url, stop);
    if (stop.stop_requested()) co_return std::nullopt;
    if (!fetched.body) {
        if (IsRefusal(fetched.status))
            Note(chain, ids::kLibraryRefused, {std::to_string(page), fetched.failure});
        else
            Note(chain, ids::kPageFailed, {url, fetched.failure});
        chain.sink->PageFailed(url);
        co_return std::nullopt;
    }
    // An answer past the cap is not read: its end, and so its JSON, was cut off.
    auto answer = fetched.body->size() <= chain.limits.bodyCap
                      ? chain.service->ReadPage(*fetched.body, page)
                      : std::nullopt;
    if (!answer) {
        Note(chain, ids::kLibraryMalformed, {url});
    } else if (!answer->strError.empty()) {
        Note(chain, ids::kLibraryError, {url, answer->strError});
        answer.reset();
    }
    if (!answer) chain.sink->PageFailed(url);
    co_return answer;
}

// Tells the sink of one track. A track whose address names no .mp3 file (Jamendo's
// ".../download/track/168/mp32/") is named after its song, "Artist - Title.mp3".
void ReportTrack(CrawlSink& sink, const LibraryTrack& track) {
    FoundFile file;
    file.strUrl = track.strUrl;
    file.size = track.size;
    file.song = track.song;
    if (!IsMp3Link(track.strUrl) && !track.song.strTitle.empty())
        file.strFileName = (track.song.strArtist.empty() ? "" : track.song.strArtist + " - ") +
                           track.song.strTitle + ".mp3";
    sink.Mp3FileFound(file);
}

}  // namespace

LibraryChain::LibraryChain(WorkerRegistry& registry, std::shared_ptr<CrawlSink> sink,
                           const LanguagePack& pack, std::unique_ptr<const LibraryService> service,
                           const FetchLimits& limits)
    : registry(registry),
      sink(std::move(sink)),
      pack(pack),
      service(std::move(service)),
      limits(limits),
      tip(pack),
      fetch(*this->sink, pack, gate, this->limits, [this](const std::string& url, int64_t seconds) {
          this->sink->CrawlNote(tip.SlowedDown(url, seconds));
      }) {}

LibraryCrawl::LibraryCrawl(WorkerRegistry& registry, std::shared_ptr<CrawlSink> sink,
                           const LanguagePack& pack, std::unique_ptr<const LibraryService> service,
                           const FetchLimits& limits)
    : m_pChain(std::make_shared<LibraryChain>(registry, std::move(sink), pack, std::move(service),
                                              limits)) {}

LibraryCrawl::~LibraryCrawl() {
    m_pChain->stop.request_stop();
}

bool LibraryCrawl::StartCrawl(const std::string& artist, const std::string& song) {
    m_pChain->strArtist = artist;
    m_pChain->strSong = song;
    return StartPageJob(m_pChain, 1);
}

Task<> LibraryPageJob(std::shared_ptr<LibraryChain> chain, int page, std::stop_token jobStop) {
    const EitherStop stop(jobStop, chain->stop.get_token());
    const std::string url = chain->service->SearchUrl(chain->strArtist, chain->strSong, page);
    const auto answer = co_await ReadPage(*chain, url, page, stop.Token());
    if (stop.Token().stop_requested()) co_return;
    bool successor = false;
    if (answer && answer->bMore && page >= chain->limits.maxPages)
        Note(*chain, ids::kPageLimitReached, {std::to_string(page)});
    else if (answer && answer->bMore)
        successor = StartPageJob(chain, page + 1);
    if (answer) {
        for (const LibraryTrack& track : answer->tracks) {
            if (stop.Token().stop_requested()) co_return;
            ReportTrack(*chain->sink, track);
        }
    }
    chain->sink->PageCrawled(url, answer && !answer->tracks.empty());
    if (!successor) chain->sink->ChainEnded();
    chain->sink->CrawlEnded();
}

}  // namespace vantrel
