#pragma once

#include <memory>
#include <string>

#include "core/search/fetch_limits.h"
#include "core/search/navigate_to_mp3.h"
#include "core/search/search_engine_rows.h"
#include "core/search/search_sites.h"

namespace vantrel {

class FrameEvents;
class LanguagePack;
class WorkerRegistry;

// One search at a time over the two search sites, shared by the window and the command line.
// Start crawls the first site; the first time a crawl worker of the search ends, the second
// site's crawl starts with the key words captured at the start. The running state ends with the
// first page crawled before the second site has started; the crawls go on after that. Stop, or
// a new start, asks every crawl worker of the search to end, and nothing the stopped search
// still reports reaches the frame.
//
// Every method runs on the frame's thread (the UI thread, or whatever the frame's RunOnFrame
// serialises with). Crawl reports reach the search through RunOnFrame, are checked there
// against the current search, update its state and are then passed to the frame, so the
// frame's handlers see the state that includes the report.
class SearchRun {
public:
    enum class FindItResult { NoKeyWords, Started, Stopped };

    SearchRun(WorkerRegistry& registry, FrameEvents& frame, const LanguagePack& pack,
              SearchSites sites = SearchSites::Defaults(), const FetchLimits& limits = {});
    ~SearchRun();
    SearchRun(const SearchRun&) = delete;
    SearchRun& operator=(const SearchRun&) = delete;

    // The Find It toggle: stops a running search, otherwise starts one. Nothing happens when
    // both key words are empty.
    FindItResult FindIt(const std::string& artist, const std::string& song);
    // False, and nothing changes, when both key words are empty.
    bool Start(const std::string& artist, const std::string& song);
    // Ends every crawl of the search; the rows of the sites being searched show how far they
    // got. True when a crawl was still going.
    bool Stop();

    [[nodiscard]] bool Running() const { return m_bRunning; }
    // A site of this search is still being crawled (also after Running has gone false).
    [[nodiscard]] bool Crawling() const { return m_bCrawling; }
    [[nodiscard]] bool SecondSiteStarted() const { return m_bSecondSiteStarted; }
    [[nodiscard]] const SearchSites& Sites() const { return m_sites; }
    [[nodiscard]] const SearchEngineRows& EngineRows() const { return m_rows; }
    // Links of this search that name an .mp3 file.
    [[nodiscard]] int FoundFiles() const { return m_nFoundFiles; }
    [[nodiscard]] const std::string& SearchType() const { return m_strSearchType; }
    [[nodiscard]] const std::string& QueryURL() const { return m_strQueryURL; }

private:
    class SiteReports;
    struct Current;

    std::unique_ptr<CNavigateToMp3> Engine(int site);
    void StartSecondSite();
    void OnMp3LinkFound(int site, const std::string& link);
    void OnPageCrawled(int site, const std::string& pageUrl, bool foundMp3);
    void OnCrawlNote(int site, const std::string& text);
    void OnCrawlEnded();

    WorkerRegistry& m_registry;
    FrameEvents& m_frame;
    const LanguagePack& m_pack;
    const SearchSites m_sites;
    const FetchLimits m_limits;

    std::string m_strArtist;
    std::string m_strSong;
    std::string m_strSearchType;
    std::string m_strQueryURL;
    std::shared_ptr<Current> m_pCurrent;
    std::unique_ptr<CNavigateToMp3> m_pSearchSite1;
    std::unique_ptr<CNavigateToMp3> m_pSearchSite2;
    bool m_bRunning = false;
    bool m_bSecondSiteStarted = false;
    bool m_bCrawling = false;
    int m_nFoundFiles = 0;
    SearchEngineRows m_rows;
};

}  // namespace vantrel
