#include "core/search/search_run.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/search/archive_crawl.h"
#include "core/search/archive_query.h"
#include "core/search/crawl_sink.h"
#include "core/search/found_file.h"
#include "core/search/library_crawl.h"
#include "core/search/query_url.h"
#include "core/search/site_library.h"

namespace vantrel {

// Which search a site's reports belong to. The run clears it on the frame's thread when the
// search stops; posted reports are checked on that thread too, so none slips past a stop.
struct SearchRun::Current {
    SearchRun* pRun;
};

// The crawl reports of one site of one search, posted to the run on the frame's thread, where
// they are passed on while the search is current and dropped once it is not. Found files are held
// and posted together with the site's next other report (a page ends, a fetch starts, the crawl
// ends), or once kHeldFiles are held: a page of a thousand links costs the frame a few turns
// instead of a thousand, and every file still reaches the frame before the report that follows
// it. Nothing here waits for the frame.
class SearchRun::SiteReports final : public CrawlSink {
public:
    SiteReports(SearchEvents& frame, std::shared_ptr<Current> current, size_t site)
        : m_frame(frame), m_pCurrent(std::move(current)), m_nSite(site) {}

    void Mp3LinkFound(const std::string& link) override {
        FoundFile file;
        file.strUrl = link;
        Hold({std::move(file), false});
    }
    void Mp3FileFound(const FoundFile& file) override { Hold({file, true}); }
    void PageCrawled(const std::string& pageUrl, bool foundMp3) override {
        Post([site = m_nSite, pageUrl, foundMp3](SearchRun& run) {
            run.OnPageCrawled(site, pageUrl, foundMp3);
        });
    }
    void FetchStep() override {
        Post([](SearchRun& run) { run.m_frame.FetchStep(); });
    }
    void CrawlEnded() override {
        Post([](SearchRun& run) { run.m_frame.CrawlEnded(); });
    }
    void ChainEnded() override {
        Post([site = m_nSite](SearchRun& run) { run.OnChainEnded(site); });
    }
    void ShowMessage(const std::string& text) override {
        Post([site = m_nSite, text](SearchRun& run) {
            run.m_rows.SetTip(site, text);
            run.m_questions.ShowMessage(text);
        });
    }
    void CrawlNote(const std::string& text) override {
        Post([site = m_nSite, text](SearchRun& run) { run.OnCrawlNote(site, text); });
    }
    void PageFailed(const std::string& pageUrl) override {
        Post([pageUrl](SearchRun& run) { run.m_frame.SearchPageFailed(pageUrl); });
    }

private:
    static constexpr size_t kHeldFiles = 200;

    struct Found {
        FoundFile file;
        bool told = false;  // the site told more than the address
    };

    void Hold(Found found) {
        std::lock_guard lock(m_mutex);
        m_held.push_back(std::move(found));
        if (m_held.size() >= kHeldFiles) PostHeldLocked();
    }

    // Under the lock: hands the held files to the run in one task on the frame's thread.
    void PostHeldLocked() {
        if (m_held.empty()) return;
        m_frame.PostToFrame(
            [current = m_pCurrent, site = m_nSite, held = std::exchange(m_held, {})] {
                for (const Found& found : held) {
                    SearchRun* run = current->pRun;
                    if (run == nullptr) return;
                    if (found.told)
                        run->OnMp3FileFound(site, found.file);
                    else
                        run->OnMp3LinkFound(site, found.file.strUrl);
                }
            });
    }

    // The held files and the report are posted under the lock, so that they reach the frame in
    // the order the site's jobs reported them.
    template <typename Handler>
    void Post(Handler handler) {
        std::lock_guard lock(m_mutex);
        PostHeldLocked();
        m_frame.PostToFrame([current = m_pCurrent, handler = std::move(handler)] {
            if (current->pRun != nullptr) handler(*current->pRun);
        });
    }

    SearchEvents& m_frame;
    const std::shared_ptr<Current> m_pCurrent;
    const size_t m_nSite;
    std::mutex m_mutex;  // the page jobs of a site that follows pages run side by side
    std::vector<Found> m_held;
};

SearchRun::SearchRun(WorkerRegistry& registry, SearchEvents& frame, Questions& questions,
                     const LanguagePack& pack, const SearchSites& sites, const FetchLimits& limits)
    : m_registry(registry),
      m_frame(frame),
      m_questions(questions),
      m_pack(pack),
      m_sites(sites),
      m_limits(limits) {}

SearchRun::~SearchRun() {
    Stop();
}

SearchRun::FindItResult SearchRun::FindIt(const std::string& artist, const std::string& song) {
    if (artist.empty() && song.empty()) return FindItResult::NoKeyWords;
    if (m_bRunning) {
        Stop();
        return FindItResult::Stopped;
    }
    switch (Start(artist, song)) {
        case StartResult::NoKeyWords:
            return FindItResult::NoKeyWords;
        case StartResult::NoSites:
            return FindItResult::NoSites;
        case StartResult::Started:
            break;
    }
    return FindItResult::Started;
}

SearchRun::StartResult SearchRun::Start(const std::string& artist, const std::string& song) {
    if (artist.empty() && song.empty()) return StartResult::NoKeyWords;
    if (std::ranges::none_of(m_sites.All(), &SearchSite::bEnabled)) return StartResult::NoSites;
    Stop();
    m_searched = m_sites;
    const size_t count = m_searched.Count();
    m_strSearchType = SearchTypeFor(artist, song);
    m_nFoundFiles = 0;
    m_rows.SearchStarted(count);
    m_queryURLs.assign(count, {});
    m_engines.clear();
    m_engines.resize(count);
    m_bAwaitingFirstPage.assign(count, false);
    m_nAwaitingFirstPage = 0;
    m_bCrawlingSite.assign(count, false);
    m_nCrawlingSites = 0;
    m_pCurrent = std::make_shared<Current>(Current{this});
    for (size_t i = 0; i < count; ++i) {
        if (!m_searched.At(i).bEnabled) continue;
        m_rows.SiteStarted(i);
        // A site that does not start shows that nothing came of it, not a search for ever.
        if (!StartSite(i, artist, song)) {
            m_rows.PageCrawled(i, false);
            continue;
        }
        m_bAwaitingFirstPage[i] = m_bCrawlingSite[i] = true;
        ++m_nAwaitingFirstPage;
        ++m_nCrawlingSites;
    }
    m_bRunning = m_nAwaitingFirstPage > 0;
    return StartResult::Started;
}

bool SearchRun::StartSite(size_t index, const std::string& artist, const std::string& song) {
    const SearchSite& site = m_searched.At(index);
    auto reports = std::make_shared<SiteReports>(m_frame, m_pCurrent, index);
    if (site.kind == SearchSite::Kind::Archive) {
        m_queryURLs[index] = ArchiveQuery::SearchUrl(site.strRoot, artist, song, 1);
        auto crawl = std::make_unique<ArchiveCrawl>(m_registry, std::move(reports), m_pack,
                                                    site.strRoot, site.nMaxItems, m_limits);
        const bool started = crawl->StartCrawl(artist, song);
        m_engines[index] = std::move(crawl);
        return started;
    }
    if (auto library = LibraryOf(site)) {
        if (site.kind == SearchSite::Kind::Jamendo && site.strClientId.empty()) {
            OnCrawlNote(index, m_pack.LoadLangString(ids::kJamendoNoClientId));
            return false;
        }
        m_queryURLs[index] = library->SearchUrl(artist, song, 1);
        auto crawl = std::make_unique<LibraryCrawl>(m_registry, std::move(reports), m_pack,
                                                    std::move(library), m_limits);
        const bool started = crawl->StartCrawl(artist, song);
        m_engines[index] = std::move(crawl);
        return started;
    }
    m_queryURLs[index] = m_searched.QueryUrl(index, artist, song);
    auto crawl = std::make_unique<CNavigateToMp3>(m_registry, std::move(reports), m_pack,
                                                  site.strPageParam, m_limits, site.strFollowText);
    const bool started = crawl->StartCrawl(m_queryURLs[index]);
    m_engines[index] = std::move(crawl);
    return started;
}

bool SearchRun::Stop() {
    const bool stopped = Crawling();
    m_bCrawlingSite.assign(m_bCrawlingSite.size(), false);
    m_nCrawlingSites = 0;
    if (stopped) m_rows.SearchStopped();
    m_bRunning = false;
    if (m_pCurrent) m_pCurrent->pRun = nullptr;
    m_pCurrent.reset();
    // Releasing the engines asks their crawl jobs to end.
    m_engines.clear();
    return stopped;
}

void SearchRun::CountFile(size_t site, const std::optional<std::string>& name) {
    if (!name) return;
    ++m_nFoundFiles;
    m_rows.FileListed(site);
}

void SearchRun::OnMp3LinkFound(size_t site, const std::string& link) {
    CountFile(site, FoundFileName(link));
    m_frame.Mp3LinkFound(link);
}

void SearchRun::OnMp3FileFound(size_t site, const FoundFile& file) {
    CountFile(site, FoundFileName(file));
    m_frame.Mp3FileFound(file);
}

void SearchRun::OnPageCrawled(size_t site, const std::string& pageUrl, bool foundMp3) {
    m_rows.PageCrawled(site, foundMp3);
    if (m_bAwaitingFirstPage.at(site)) {
        m_bAwaitingFirstPage.at(site) = false;
        if (--m_nAwaitingFirstPage == 0) m_bRunning = false;
    }
    m_frame.PageCrawled(pageUrl, foundMp3);
}

void SearchRun::OnCrawlNote(size_t site, const std::string& text) {
    m_rows.SetTip(site, text);
    m_frame.SearchNote(text);
}

// Told before the last page's CrawlEnded reaches the frame, so the frame then sees the crawl over.
void SearchRun::OnChainEnded(size_t site) {
    if (!m_bCrawlingSite.at(site)) return;
    m_bCrawlingSite.at(site) = false;
    --m_nCrawlingSites;
}

}  // namespace vantrel
