#include "core/search/search_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/runtime/worker_registry.h"
#include "support/crawl_recorder.h"
#include "support/gate.h"
#include "support/result_site.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using Rows = SearchEngineRows;

// A page of the artist "many" lists this many files and no next page.
constexpr int kManyFiles = 450;

// Two search sites on one local server, two result pages each. The first page of each site
// lists one file, one link whose file name is no .mp3 name, and the next page; the second page
// lists one file. A search for the artist "slow" waits at the gate before its first page.
class SearchRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        Site("/one/index.asp", "sartist");
        Site("/two/index.asp", "s");
        m_server.Start();
        m_sites = SearchSites::WithQueryPages(m_server.Url("/one/index.asp"),
                                              m_server.Url("/two/index.asp"));
    }
    void TearDown() override { m_release.Open(); }

    void Site(const std::string& path, const std::string& artistParam) {
        m_server.Server().Get(path, [=, this](const httplib::Request& req, httplib::Response& res) {
            const std::string artist = req.get_param_value(artistParam);
            const bool first = req.get_param_value("start") != "2";
            {
                std::lock_guard lock(m_mutex);
                m_targets.push_back(req.target);
            }
            if (artist == "slow") {
                m_arrived.Open();
                m_release.Wait();
            }
            if (artist == "down") {
                res.status = 503;
                return;
            }
            const std::string files = m_server.Url(path + "/files/" + artist);
            if (artist == "many") {
                std::string page;
                for (int i = 0; i < kManyFiles; ++i)
                    page += "<a href=\"" + files + "-" + std::to_string(i) + ".mp3\">";
                res.set_content(page, "text/html");
                return;
            }
            std::string page = "<a href=\"" + files + (first ? "-1.mp3" : "-2.mp3") + "\">";
            if (first)
                page += "<a href=\"" + files + ".mp3/info\"><a href=\"" + m_server.Url(path) + "?" +
                        artistParam + "=" + artist + "&start=2\">";
            res.set_content(page, "text/html");
        });
    }

    std::vector<std::string> Targets() {
        std::lock_guard lock(m_mutex);
        return m_targets;
    }

    // Runs `work` as the frame's thread would, serialised with the crawl reports.
    template <typename Work>
    auto OnFrame(Work work) {
        decltype(work()) result{};
        m_recorder.RunOnFrame([&] { result = work(); });
        return result;
    }

    test::TempDir m_languageDir;
    LanguagePack m_pack{m_languageDir.Str() + "/"};
    test::CrawlRecorder m_recorder;
    // Declared before the server, whose handler threads use them until it has stopped.
    test::Gate m_arrived;
    test::Gate m_release;
    std::mutex m_mutex;
    std::vector<std::string> m_targets;
    test::TestHttpServer m_server;
    SearchSites m_sites;
    WorkerRegistry m_registry;
};

TEST_F(SearchRunTest, CrawlsEveryEnabledSiteAtOnceWithTheCapturedKeyWords) {
    SearchRun run(m_registry, m_recorder, m_recorder, m_pack, m_sites);
    EXPECT_EQ(OnFrame([&] { return run.Start("Pink Floyd", "Money&Co"); }),
              SearchRun::StartResult::Started);
    ASSERT_TRUE(m_recorder.WaitFor("ended", 4));
    ASSERT_TRUE(m_registry.JoinAll(60s));

    const auto targets = Targets();
    ASSERT_EQ(targets.size(), 4u);
    for (const char* query : {"/one/index.asp?sartist=Pink%20Floyd&ssong=Money%26Co&searchtype=and"
                              "&ref=&page=results&search=Search&Start=1",
                              "/two/index.asp?s=Pink%20Floyd&ref=&page=results&resize=&zoektype=and"
                              "&start=1"})
        EXPECT_NE(std::find(targets.begin(), targets.end(), query), targets.end()) << query;

    EXPECT_EQ(m_recorder.Events("link ").size(), 4u);
    EXPECT_EQ(m_recorder.Events("page ").size(), 4u);
    EXPECT_EQ(run.FoundFiles(), 4);
    EXPECT_FALSE(run.Running());
    for (size_t row : {0, 1}) {
        EXPECT_EQ(run.EngineRows().At(row).nStateImage, Rows::kFilesFound);
        EXPECT_EQ(run.EngineRows().At(row).nFiles, 2);
    }
    EXPECT_EQ(run.EngineRows().At(2).nStateImage, Rows::kNoImage);
    EXPECT_EQ(run.QueryURLs()[2], "");
}

TEST_F(SearchRunTest, OnlyTheSitesSwitchedOnAreQueried) {
    SearchSites sites = m_sites;
    ASSERT_EQ(sites.SetEnabled("musicseek", false), SearchSites::Change::Done);
    SearchRun run(m_registry, m_recorder, m_recorder, m_pack, sites);
    OnFrame([&] { return run.Start("abc", ""); });
    ASSERT_TRUE(m_recorder.WaitFor("ended", 2));
    ASSERT_TRUE(m_registry.JoinAll(60s));
    for (const std::string& target : Targets()) EXPECT_TRUE(target.starts_with("/two/")) << target;
    EXPECT_EQ(run.EngineRows().At(0).nStateImage, Rows::kNoImage);

    ASSERT_EQ(sites.SetEnabled("ZoekMuziek", false), SearchSites::Change::Done);
    EXPECT_EQ(OnFrame([&] { return run.FindIt("abc", ""); }), SearchRun::FindItResult::NoSites);
    EXPECT_FALSE(run.Running());
}

// A site whose page failed, or whose crawl reached the page limit, says so in its row's tip and
// in the status bar.
TEST_F(SearchRunTest, ShortCrawlsSayWhyInTheRowAndTheStatusBar) {
    const struct {
        std::string artist;
        int maxPages;
        std::string tip;  // of the first site's row; %1 is its query page
    } cases[] = {
        {"down", 1000, "The result page %1 could not be read (HTTP 503 Service Unavailable)."},
        {"abc", 1, "The search of this site stopped after 1 result pages."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.artist);
        FetchLimits limits;
        limits.maxPages = c.maxPages;
        test::CrawlRecorder recorder;
        SearchRun run(m_registry, recorder, recorder, m_pack, m_sites, limits);
        recorder.RunOnFrame([&] { (void)run.Start(c.artist, ""); });
        ASSERT_TRUE(recorder.WaitFor("ended", 2));
        ASSERT_TRUE(m_registry.JoinAll(60s));
        const std::string tip = FormatText(c.tip, {run.QueryURLs()[0]});
        recorder.RunOnFrame([&] {
            EXPECT_EQ(run.EngineRows().At(0).strTip, tip);
            EXPECT_FALSE(run.EngineRows().At(1).strTip.empty());
            EXPECT_EQ(run.EngineRows().At(2).strTip, "");
        });
        const auto notes = recorder.Events("note ");
        ASSERT_EQ(notes.size(), 2u);
        EXPECT_NE(std::find(notes.begin(), notes.end(), "note " + tip), notes.end());
    }
}

// The search runs until every site has crawled its first page; later pages go on after that.
TEST_F(SearchRunTest, TheRunningStateEndsOnceEverySiteCrawledItsFirstPage) {
    SearchRun run(m_registry, m_recorder, m_recorder, m_pack, m_sites);
    std::vector<bool> running;
    m_recorder.OnEvent([&](const std::string& line) {
        if (line.starts_with("page ")) running.push_back(run.Running());
    });
    // Read on the frame's thread in the same turn as the start, before any report of the
    // crawls, which may come at once from a fast server.
    OnFrame([&] {
        (void)run.Start("abc", "");
        EXPECT_TRUE(run.Running());
        EXPECT_EQ(run.SearchType(), "or");
        EXPECT_EQ(run.EngineRows().At(0).nStateImage, Rows::kSearching);
        EXPECT_EQ(run.EngineRows().At(1).nStateImage, Rows::kSearching);
        return true;
    });
    ASSERT_TRUE(m_recorder.WaitFor("ended", 4));
    ASSERT_TRUE(m_registry.JoinAll(60s));
    m_recorder.OnEvent({});
    ASSERT_EQ(running.size(), 4u);
    // The hook sees the state before the report: the first page leaves the other site to wait
    // for, and once it has ended, it never comes back.
    EXPECT_TRUE(running[0]);
    EXPECT_TRUE(std::is_sorted(running.rbegin(), running.rend()));
    EXPECT_FALSE(run.Running());
}

TEST_F(SearchRunTest, StopEndsTheCrawlsOfEverySite) {
    SearchRun run(m_registry, m_recorder, m_recorder, m_pack, m_sites);
    OnFrame([&] { return run.Start("slow", ""); });
    ASSERT_TRUE(m_arrived.Wait());
    EXPECT_EQ(OnFrame([&] { return run.FindIt("slow", ""); }), SearchRun::FindItResult::Stopped);
    EXPECT_TRUE(m_registry.JoinAll(20s));
    EXPECT_FALSE(run.Running());
    for (const auto& line : m_recorder.Events()) EXPECT_EQ(line, "step");
    EXPECT_LE(Targets().size(), 2u);
}

TEST_F(SearchRunTest, AReportQueuedBeforeANewSearchStartedNeverReachesTheFrame) {
    SearchRun run(m_registry, m_recorder, m_recorder, m_pack, m_sites);
    OnFrame([&] { return run.Start("slow", ""); });
    ASSERT_TRUE(m_arrived.Wait());
    // The frame is busy while the old search's first report queues up for it; meanwhile the
    // user starts a new search.
    OnFrame([&] {
        m_release.Open();
        EXPECT_TRUE(m_recorder.WaitForQueued(1));
        return run.Start("new", "") == SearchRun::StartResult::Started;
    });
    ASSERT_TRUE(m_recorder.WaitFor("ended", 4));
    ASSERT_TRUE(m_registry.JoinAll(60s));
    for (const auto& line : m_recorder.Events())
        EXPECT_EQ(line.find("slow"), std::string::npos) << line;
    EXPECT_EQ(run.FoundFiles(), 4);
}

// However the files of a long page are handed to the frame, each reaches it once, in page order,
// before the page itself.
TEST_F(SearchRunTest, EveryFileOfALongPageReachesTheFrameInOrderBeforeItsPage) {
    SearchRun run(m_registry, m_recorder, m_recorder, m_pack, m_sites);
    OnFrame([&] { return run.Start("many", ""); });
    ASSERT_TRUE(m_recorder.WaitFor("ended", 2));
    ASSERT_TRUE(m_registry.JoinAll(60s));
    for (const std::string site : {"/one/index.asp", "/two/index.asp"}) {
        const std::string files = m_server.Url(site + "/files/many-");
        std::vector<std::string> seen;
        for (const std::string& line : m_recorder.Events()) {
            if (line.starts_with("link " + files)) seen.push_back(line.substr(5 + files.size()));
            if (line.starts_with("page " + m_server.Url(site))) break;
        }
        ASSERT_EQ(seen.size(), size_t{kManyFiles}) << site;
        for (int i = 0; i < kManyFiles; ++i) EXPECT_EQ(seen[i], std::to_string(i) + ".mp3");
    }
    EXPECT_EQ(run.FoundFiles(), 2 * kManyFiles);
}

TEST_F(SearchRunTest, FindItNeedsAKeyWord) {
    SearchRun run(m_registry, m_recorder, m_recorder, m_pack, m_sites);
    EXPECT_EQ(OnFrame([&] { return run.FindIt("", ""); }), SearchRun::FindItResult::NoKeyWords);
    EXPECT_FALSE(run.Running());
    EXPECT_TRUE(m_recorder.Events().empty());
    EXPECT_EQ(OnFrame([&] { return run.FindIt("", "abc"); }), SearchRun::FindItResult::Started);
    EXPECT_TRUE(m_recorder.WaitFor("ended", 4));
}

// Both sites crawl 100 result pages of five files each: 200 pages and 1,000 files in all. Every
// page is a job that holds no thread while it waits for its answer, so the process has no more
// threads while the pages are crawled, or while two of them wait for their answers, than before
// the search.
TEST(SearchRunThreadsTest, TwoHundredPagesAddNoThreadPerPage) {
    constexpr size_t kPagesPerSite = 100;
    constexpr int kFilesPerPage = 5;
    const auto threads = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                             std::filesystem::directory_iterator{});
    };
    test::Gate held;
    test::ResultSite site;
    for (const int index : {0, 1}) {
        std::vector<test::ResultSite::Page> pages(kPagesPerSite);
        for (size_t page = 0; page < kPagesPerSite; ++page)
            for (int file = 0; file < kFilesPerPage; ++file)
                pages[page].files.push_back("s" + std::to_string(index) + "p" +
                                            std::to_string(page) + "f" + std::to_string(file) +
                                            ".mp3");
        pages[kPagesPerSite / 2].pHold = &held;
        site.SetPages(index, "many", std::move(pages));
        site.SetPages(index, "warm", {test::ResultSite::Page{{"warm.mp3"}, nullptr}});
    }
    site.Start();
    test::TempDir languageDir;
    const LanguagePack pack(languageDir.Str() + "/");
    const SearchSites sites = site.Sites();
    WorkerRegistry registry;
    {
        // A first search starts the job pool and the transfer engine.
        test::CrawlRecorder warm;
        SearchRun run(registry, warm, warm, pack, sites);
        warm.RunOnFrame([&] { (void)run.Start("warm", ""); });
        ASSERT_TRUE(warm.WaitFor("ended", 2));
        ASSERT_TRUE(registry.JoinAll(60s));
    }
    const auto before = threads();

    test::CrawlRecorder recorder;
    std::atomic<long> most = 0;
    recorder.OnEvent([&](const std::string& line) {
        if (line.starts_with("page ")) most = std::max<long>(most, threads());
    });
    SearchRun run(registry, recorder, recorder, pack, sites);
    recorder.RunOnFrame([&] { (void)run.Start("many", ""); });
    // Each site's held page has been asked for once the page before it is reported.
    ASSERT_TRUE(recorder.WaitFor("page ", kPagesPerSite));
    EXPECT_LE(threads(), before + 1);
    held.Open();
    ASSERT_TRUE(recorder.WaitFor("ended", 2 * kPagesPerSite));
    ASSERT_TRUE(registry.JoinAll(60s));
    recorder.OnEvent({});

    EXPECT_LE(most, before + 1);
    EXPECT_LE(threads(), before + 1);
    EXPECT_EQ(recorder.Events("page ").size(), 2 * kPagesPerSite);
    EXPECT_EQ(recorder.Events("link ").size(), 2 * kPagesPerSite * kFilesPerPage);
    recorder.RunOnFrame([&] { EXPECT_EQ(run.FoundFiles(), 1000); });
}

}  // namespace
}  // namespace vantrel
