#include "core/search/archive_crawl.h"

#include "core/app/worker_registry.h"
#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/search/archive_query.h"
#include "core/search/crawl_sink.h"
#include "core/search/either_stop.h"
#include "core/search/http_con.h"

namespace vantrel {

namespace {

constexpr size_t kPieceSize = 64 * 1024;

bool StartPageWorker(const std::shared_ptr<const ArchiveChain>& chain, int page) {
    return chain->registry
        .Start([chain, page](std::stop_token stop) { ArchivePageProc(chain, page, stop); })
        .has_value();
}

void Note(const ArchiveChain& chain, int id, std::initializer_list<std::string_view> args) {
    chain.sink->CrawlNote(FormatText(chain.pack.LoadLangString(id), args));
}

// Reads one JSON answer and parses it; a failure or a malformed answer is told as a note.
template <typename Parse>
auto ReadAnswer(const ArchiveChain& chain, const std::string& url, const std::stop_token& stop,
                Parse parse) -> decltype(parse(std::string_view())) {
    std::string failure;
    const auto body = ArchiveCrawl::FetchAnswer(chain, url, stop, failure);
    if (!body) {
        if (!stop.stop_requested()) Note(chain, ids::kPageFailed, {url, failure});
        return std::nullopt;
    }
    auto answer = parse(*body);
    if (!answer) Note(chain, ids::kArchiveMalformed, {url});
    return answer;
}

// Reports the listed files of one item; true when there was one.
bool ReportItem(const ArchiveChain& chain, const ArchiveDoc& doc, const std::stop_token& stop) {
    const auto item = ReadAnswer(chain, ArchiveQuery::MetadataUrl(chain.strRoot, doc.strIdentifier),
                                 stop, ParseArchiveItem);
    if (!item || stop.stop_requested()) return false;
    if (item->bDark) {
        Note(chain, ids::kArchiveItemDark, {doc.strIdentifier});
        return false;
    }
    bool found = false;
    for (const ArchiveFile& file : ArchiveQuery::ListedFiles(*item, chain.strSong)) {
        if (stop.stop_requested()) return found;
        const std::string url =
            ArchiveQuery::DownloadUrl(chain.strRoot, doc.strIdentifier, file.strName);
        if (file.size)
            chain.sink->Mp3FileFound(url, *file.size);
        else
            chain.sink->Mp3LinkFound(url);
        found = true;
    }
    return found;
}

}  // namespace

ArchiveCrawl::ArchiveCrawl(WorkerRegistry& registry, std::shared_ptr<CrawlSink> sink,
                           const LanguagePack& pack, std::string root, const FetchLimits& limits)
    : m_pChain(std::make_shared<ArchiveChain>(registry, std::move(sink), pack, std::move(root),
                                              std::string(), std::string(), limits)) {}

ArchiveCrawl::~ArchiveCrawl() {
    m_pChain->stop.request_stop();
}

bool ArchiveCrawl::StartCrawl(const std::string& artist, const std::string& song) {
    m_pChain->strArtist = artist;
    m_pChain->strSong = song;
    return StartPageWorker(m_pChain, 1);
}

std::optional<std::string> ArchiveCrawl::FetchAnswer(const ArchiveChain& chain,
                                                     const std::string& url, std::stop_token stop,
                                                     std::string& failure) {
    CHTTPCon connection(*chain.sink, chain.pack, stop, chain.limits.timeouts);
    if (!connection.OpenURL(url)) {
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

void ArchivePageProc(const std::shared_ptr<const ArchiveChain>& chain, int page,
                     const std::stop_token& workerStop) {
    const EitherStop stop(workerStop, chain->stop.get_token());
    const std::string url =
        ArchiveQuery::SearchUrl(chain->strRoot, chain->strArtist, chain->strSong, page);
    const auto answer = ReadAnswer(*chain, url, stop.Token(), ParseArchiveSearch);
    if (stop.Token().stop_requested()) return;
    bool found = false;
    bool successor = false;
    if (answer) {
        if (answer->HasMorePages() && page >= chain->limits.maxPages)
            Note(*chain, ids::kPageLimitReached, {std::to_string(page)});
        else if (answer->HasMorePages())
            successor = StartPageWorker(chain, page + 1);
        for (const ArchiveDoc& doc : answer->docs) {
            if (stop.Token().stop_requested()) return;
            found = ReportItem(*chain, doc, stop.Token()) || found;
        }
    }
    if (stop.Token().stop_requested()) return;
    chain->sink->PageCrawled(url, found);
    if (!successor) chain->sink->ChainEnded();
    chain->sink->CrawlEnded();
}

}  // namespace vantrel
