#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/events/questions.h"
#include "core/events/search_events.h"
#include "core/search/fetch_limits.h"
#include "core/search/found_file.h"
#include "core/search/navigate_to_mp3.h"
#include "core/search/search_engine_rows.h"
#include "core/search/search_sites.h"

namespace vantrel {

class LanguagePack;
class WorkerRegistry;

// One search at a time over every enabled site of the list, shared by the window and the command
// line. Start takes a copy of the list and starts one crawl per enabled site, all at once, each
// with its own chain of result pages and its own engine row. The running state ends once every
// searched site has crawled its first page; the crawls go on after that. Stop, or a new start,
// asks every crawl job of the search to end, and nothing the stopped search still reports
// reaches the frame.
//
// Every method runs on the frame's thread (the UI thread, or whatever the frame's RunOnFrame
// and PostToFrame serialise with). The crawl jobs post their reports with PostToFrame and never
// wait for the frame; on the frame's thread each report is checked against the current search,
// updates its state and is then passed to the frame, so the frame's handlers see the state that
// includes the report.
class SearchRun {
public:
    enum class FindItResult { NoKeyWords, NoSites, Started, Stopped };
    enum class StartResult { NoKeyWords, NoSites, Started };

    // `sites` is read at each start and outlives the run. The crawl reports go to `frame`, the
    // crawls' messages to `questions`.
    SearchRun(WorkerRegistry& registry, SearchEvents& frame, Questions& questions,
              const LanguagePack& pack, const SearchSites& sites, const FetchLimits& limits = {});
    // For a frame that takes both the reports and the messages.
    ~SearchRun();
    SearchRun(const SearchRun&) = delete;
    SearchRun& operator=(const SearchRun&) = delete;

    // The Find It toggle: stops a running search, otherwise starts one.
    FindItResult FindIt(const std::string& artist, const std::string& song);
    // Nothing changes when both key words are empty or no site is on.
    StartResult Start(const std::string& artist, const std::string& song);
    // Ends every crawl of the search; the rows of the sites being searched show how far they
    // got. True when a crawl was still going.
    bool Stop();

    [[nodiscard]] bool Running() const { return m_bRunning; }
    // A site of this search is still being crawled (also after Running has gone false).
    [[nodiscard]] bool Crawling() const { return m_nCrawlingSites > 0; }
    // The list as the last search started with it; its rows are the engine rows.
    [[nodiscard]] const SearchSites& Sites() const { return m_searched; }
    [[nodiscard]] const SearchEngineRows& EngineRows() const { return m_rows; }
    // Links of this search that name an .mp3 file.
    [[nodiscard]] int FoundFiles() const { return m_nFoundFiles; }
    [[nodiscard]] const std::string& SearchType() const { return m_strSearchType; }
    // The query address of each searched site, by its row; empty for a site that is off. An
    // archive site's is its first search answer.
    [[nodiscard]] const std::vector<std::string>& QueryURLs() const { return m_queryURLs; }

private:
    class SiteReports;
    struct Current;

    // Starts the crawl of the site at `index`; false when no job could start.
    bool StartSite(size_t index, const std::string& artist, const std::string& song);
    // Counts a listed file: one with a name (see FoundFileName).
    void CountFile(size_t site, const std::optional<std::string>& name);
    void OnMp3LinkFound(size_t site, const std::string& link);
    void OnMp3FileFound(size_t site, const FoundFile& file);
    void OnPageCrawled(size_t site, const std::string& pageUrl, bool foundMp3);
    void OnCrawlNote(size_t site, const std::string& text);
    void OnChainEnded(size_t site);

    WorkerRegistry& m_registry;
    SearchEvents& m_frame;
    Questions& m_questions;
    const LanguagePack& m_pack;
    const SearchSites& m_sites;
    const FetchLimits m_limits;

    SearchSites m_searched;
    std::string m_strSearchType;
    std::vector<std::string> m_queryURLs;
    std::shared_ptr<Current> m_pCurrent;
    std::vector<std::unique_ptr<SiteCrawl>> m_engines;
    // Sites of the running search that have not crawled their first page yet.
    std::vector<bool> m_bAwaitingFirstPage;
    size_t m_nAwaitingFirstPage = 0;
    bool m_bRunning = false;
    // Sites of the running search whose chain of pages has not ended yet.
    std::vector<bool> m_bCrawlingSite;
    size_t m_nCrawlingSites = 0;
    int m_nFoundFiles = 0;
    SearchEngineRows m_rows;
};

}  // namespace vantrel
