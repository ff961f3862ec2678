#include "core/search/library_crawl.h"

#include "core/app/worker_registry.h"
#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/search/crawl_sink.h"
#include "core/search/either_stop.h"
#include "core/search/http_con.h"

namespace vantrel {

namespace {

constexpr size_t kPieceSize = 64 * 1024;

bool StartPageWorker(const std::shared_ptr<const LibraryChain>& chain, int page) {
    return chain->registry
        .Start([chain, page](std::stop_token stop) { LibraryPageProc(chain, page, stop); })
        .has_value();
}

void Note(const LibraryChain& chain, int id, std::initializer_list<std::string_view> args) {
    chain.sink->CrawlNote(FormatText(chain.pack.LoadLangString(id), args));
}

// Statuses by which a service refuses more pages to a client without a key.
bool IsRefusal(long status) {
    return status == 401 || status == 403 || status == 429;
}

// Reads and parses the page's answer; a failure is told as a note and fails the page.
std::optional<LibraryPage> ReadPage(const LibraryChain& chain, const std::string& url, int page,
                                    const std::stop_token& stop) {
    std::string failure;
    long status = 0;
    const auto body = LibraryCrawl::FetchAnswer(chain, url, stop, failure, status);
    if (stop.stop_requested()) return std::nullopt;
    if (!body) {
        if (IsRefusal(status))
            Note(chain, ids::kLibraryRefused, {std::to_string(page), failure});
        else
            Note(chain, ids::kPageFailed, {url, failure});
        chain.sink->PageFailed(url);
        return std::nullopt;
    }
    auto answer = chain.service->ReadPage(*body, page);
    if (!answer) {
        Note(chain, ids::kLibraryMalformed, {url});
    } else if (!answer->strError.empty()) {
        Note(chain, ids::kLibraryError, {url, answer->strError});
        answer.reset();
    }
    if (!answer) chain.sink->PageFailed(url);
    return answer;
}

// Tells the sink of one track. The song stays with the track until the sink takes found files
// with what is known of their songs.
void ReportTrack(CrawlSink& sink, const LibraryTrack& track) {
    FoundFile found;
    found.strUrl = track.strUrl;
    found.size = track.size;
    found.song = track.song;
    sink.Mp3FileFound(found);
}

}  // namespace

LibraryCrawl::LibraryCrawl(WorkerRegistry& registry, std::shared_ptr<CrawlSink> sink,
                           const LanguagePack& pack, std::unique_ptr<const LibraryService> service,
                           const FetchLimits& limits)
    : m_pChain(std::make_shared<LibraryChain>(registry, std::move(sink), pack, std::move(service),
                                              std::string(), std::string(), limits)) {}

LibraryCrawl::~LibraryCrawl() {
    m_pChain->stop.request_stop();
}

bool LibraryCrawl::StartCrawl(const std::string& artist, const std::string& song) {
    m_pChain->strArtist = artist;
    m_pChain->strSong = song;
    return StartPageWorker(m_pChain, 1);
}

std::optional<std::string> LibraryCrawl::FetchAnswer(const LibraryChain& chain,
                                                     const std::string& url, std::stop_token stop,
                                                     std::string& failure, long& status) {
    CHTTPCon connection(*chain.sink, chain.pack, stop, chain.limits.timeouts);
    const bool opened = connection.OpenURL(url);
    status = connection.Status();
    if (!opened) {
        failure = connection.FailureText();
        return std::nullopt;
    }
    std::string body;
    std::string piece(kPieceSize, '\0');
    // One byte past the cap tells a whole answer from one cut off, which then fails to parse.
    while (body.size() <= chain.limits.bodyCap && !stop.stop_requested()) {
        const size_t read = connection.Read(piece.data(), piece.size());
        if (read == 0) break;
        body.append(piece, 0, read);
    }
    if (connection.Failed() || stop.stop_requested()) {
        failure = connection.FailureText();
        return std::nullopt;
    }
    return body;
}

void LibraryPageProc(const std::shared_ptr<const LibraryChain>& chain, int page,
                     const std::stop_token& workerStop) {
    const EitherStop stop(workerStop, chain->stop.get_token());
    const std::string url = chain->service->SearchUrl(chain->strArtist, chain->strSong, page);
    const auto answer = ReadPage(*chain, url, page, stop.Token());
    if (stop.Token().stop_requested()) return;
    bool successor = false;
    if (answer && answer->bMore && page >= chain->limits.maxPages)
        Note(*chain, ids::kPageLimitReached, {std::to_string(page)});
    else if (answer && answer->bMore)
        successor = StartPageWorker(chain, page + 1);
    if (answer) {
        for (const LibraryTrack& track : answer->tracks) {
            if (stop.Token().stop_requested()) return;
            ReportTrack(*chain->sink, track);
        }
    }
    chain->sink->PageCrawled(url, answer && !answer->tracks.empty());
    if (!successor) chain->sink->ChainEnded();
    chain->sink->CrawlEnded();
}

}  // namespace vantrel
