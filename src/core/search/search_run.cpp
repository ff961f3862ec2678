#include "core/search/search_run.h"

#include "core/events/frame_events.h"
#include "core/search/crawl_sink.h"
#include "core/search/found_file.h"
#include "core/search/query_url.h"

namespace vantrel {

// Which search a site's reports belong to. The run clears it on the frame's thread when the
// search stops; reports are checked on that thread too, so none slips past a stop.
struct SearchRun::Current {
    SearchRun* pRun;
};

// The crawl reports of one site of one search, passed to the run on the frame's thread while
// the search is current and dropped once it is not.
class SearchRun::SiteReports final : public CrawlSink {
public:
    SiteReports(FrameEvents& frame, std::shared_ptr<Current> current, int site)
        : m_frame(frame), m_pCurrent(std::move(current)), m_nSite(site) {}

    void Mp3LinkFound(const std::string& link) override {
        OnFrame([&](SearchRun& run) { run.OnMp3LinkFound(m_nSite, link); });
    }
    void PageCrawled(const std::string& pageUrl, bool foundMp3) override {
        OnFrame([&](SearchRun& run) { run.OnPageCrawled(m_nSite, pageUrl, foundMp3); });
    }
    void FetchStep() override {
        OnFrame([](SearchRun& run) { run.m_frame.FetchStep(); });
    }
    void CrawlEnded() override {
        OnFrame([](SearchRun& run) { run.OnCrawlEnded(); });
    }
    void ShowMessage(const std::string& text) override {
        OnFrame([&](SearchRun& run) {
            run.m_rows.SetTip(m_nSite, text);
            run.m_frame.ShowMessage(text);
        });
    }
    void CrawlNote(const std::string& text) override {
        OnFrame([&](SearchRun& run) { run.OnCrawlNote(m_nSite, text); });
    }
    void PageFailed(const std::string& pageUrl) override {
        OnFrame([&](SearchRun& run) { run.m_frame.SearchPageFailed(pageUrl); });
    }

private:
    template <typename Handler>
    void OnFrame(Handler handler) {
        m_frame.RunOnFrame([&] {
            if (m_pCurrent->pRun != nullptr) handler(*m_pCurrent->pRun);
        });
    }

    FrameEvents& m_frame;
    const std::shared_ptr<Current> m_pCurrent;
    const int m_nSite;
};

SearchRun::SearchRun(WorkerRegistry& registry, FrameEvents& frame, const LanguagePack& pack,
                     SearchSites sites, const FetchLimits& limits)
    : m_registry(registry),
      m_frame(frame),
      m_pack(pack),
      m_sites(std::move(sites)),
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
    return Start(artist, song) ? FindItResult::Started : FindItResult::NoKeyWords;
}

bool SearchRun::Start(const std::string& artist, const std::string& song) {
    if (artist.empty() && song.empty()) return false;
    Stop();
    m_strArtist = artist;
    m_strSong = song;
    m_strSearchType = SearchTypeFor(artist, song);
    m_bSecondSiteStarted = false;
    m_nFoundFiles = 0;
    m_rows.SearchStarted();
    m_pCurrent = std::make_shared<Current>(Current{this});
    m_pSearchSite1 = Engine(0);
    m_strQueryURL =
        BuildQueryURL({m_sites.first.strQueryPage, m_sites.second.strQueryPage},
                      m_sites.first.strQueryPage, m_strSearchType, m_strArtist, m_strSong);
    m_bRunning = m_pSearchSite1->StartCrawl(m_strQueryURL);
    m_bCrawling = true;
    return true;
}

bool SearchRun::Stop() {
    const bool stopped = m_bCrawling;
    m_bCrawling = false;
    if (stopped) m_rows.SearchStopped();
    m_bRunning = false;
    if (m_pCurrent) m_pCurrent->pRun = nullptr;
    m_pCurrent.reset();
    // Releasing the engines asks their crawl workers to end.
    m_pSearchSite1.reset();
    m_pSearchSite2.reset();
    return stopped;
}

std::unique_ptr<CNavigateToMp3> SearchRun::Engine(int site) {
    return std::make_unique<CNavigateToMp3>(
        m_registry, std::make_shared<SiteReports>(m_frame, m_pCurrent, site), m_pack, "start",
        m_limits);
}

void SearchRun::StartSecondSite() {
    m_bSecondSiteStarted = true;
    m_pSearchSite2 = Engine(1);
    m_rows.SiteStarted(1);
    m_pSearchSite2->StartCrawl(
        BuildQueryURL({m_sites.first.strQueryPage, m_sites.second.strQueryPage},
                      m_sites.second.strQueryPage, m_strSearchType, m_strArtist, m_strSong));
}

void SearchRun::OnMp3LinkFound(int site, const std::string& link) {
    if (FoundFileName(link)) {
        ++m_nFoundFiles;
        m_rows.FileListed(site);
    }
    m_frame.Mp3LinkFound(link);
}

void SearchRun::OnPageCrawled(int site, const std::string& pageUrl, bool foundMp3) {
    m_rows.PageCrawled(site, foundMp3);
    if (m_bRunning && !m_bSecondSiteStarted) m_bRunning = false;
    m_frame.PageCrawled(pageUrl, foundMp3);
}

void SearchRun::OnCrawlNote(int site, const std::string& text) {
    m_rows.SetTip(site, text);
    m_frame.SearchNote(text);
}

void SearchRun::OnCrawlEnded() {
    if (m_bSecondSiteStarted)
        m_bCrawling = false;
    else
        StartSecondSite();
    m_frame.CrawlEnded();
}

}  // namespace vantrel
