/*
 * Drives CNavigateToMp3 crawls against a local HTTP server and checks which links, pages, notes
 * and end events each crawl reports through a CrawlRecorder. SetUp registers one handler per
 * scenario: a numbered chain of result pages, a page outside the chain, redirects to it, a 503
 * page, an endless chain, a page held until the test releases it, and bodies cut off mid-transfer.
 * The chain and endless handlers count their visits in m_visits under m_mutex, so tests can tell
 * which pages were really fetched. Most tests start a crawl, wait for the expected number of
 * "ended" events, then join the registry's workers before reading the results.
 */
#include "core/search/navigate_to_mp3.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "core/language/language_pack.h"
#include "core/runtime/worker_registry.h"
#include "support/crawl_recorder.h"
#include "support/gate.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;

// Result pages numbered "1", "11", ..., "111": text order would end the chain at "91".
const std::vector<std::string> kPages = {"1",  "11", "21", "31", "41",  "51",
                                         "61", "71", "81", "91", "101", "111"};

class CrawlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Counts each request by its start value; the lock is needed because handlers run on
        // server threads while the test thread reads the map.
        m_server.Server().Get("/results",
                              [this](const httplib::Request& req, httplib::Response& res) {
                                  const std::string start = req.get_param_value("start");
                                  {
                                      std::lock_guard lock(m_mutex);
                                      ++m_visits[start];
                                  }
                                  res.set_content(ResultPage(start), "text/html");
                              });
        m_server.Server().Get("/plain", [](const httplib::Request&, httplib::Response& res) {
            // Its own URL has no start parameter, so the crawl is expected to report the relative
            // x.mp3 link as /x.mp3 and not to follow the results link.
            res.set_content(R"(<a href="x.mp3"><a href="/results?start=2">)", "text/html");
        });
        // Both redirect to /plain, so a followed redirect shows up as the /x.mp3 link.
        for (const int status : {307, 308}) {
            m_server.Server().Get("/r" + std::to_string(status),
                                  [status](const httplib::Request&, httplib::Response& res) {
                                      res.status = status;
                                      res.set_header("Location", "/plain");
                                  });
        }
        // Fails with 503 yet still carries a file link and a next link, so a reported trap.mp3
        // would show that the body of a failed page was used.
        m_server.Server().Get("/unavailable", [](const httplib::Request&, httplib::Response& res) {
            res.status = 503;
            res.set_content(R"(<a href="trap.mp3"><a href="/unavailable?start=2">)", "text/html");
        });
        // A site whose "next" link never ends.
        m_server.Server().Get("/endless",
                              [this](const httplib::Request& req, httplib::Response& res) {
                                  // Each page links only to start + 1, for example start=3 links
                                  // to /endless?start=4, so only the page limit can end the crawl.
                                  const int start = std::stoi(req.get_param_value("start"));
                                  {
                                      std::lock_guard lock(m_mutex);
                                      ++m_visits[std::to_string(start)];
                                  }
                                  res.set_content("<a href=\"" + m_server.Url("/endless?start=") +
                                                      std::to_string(start + 1) + "\">next</a>",
                                                  "text/html");
                              });
        // Opens m_arrived once the request is in, then blocks on m_release, so the test can act
        // while the fetch is still in flight.
        m_server.Server().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            m_arrived.Open();
            m_release.Wait();
            res.set_content(R"(<a href="late.mp3">)", "text/html");
        });
        // Half of a result page, with a file and a next page in it, then the connection is
        // dropped, at once or after a stall.
        for (const char* path : {"/dropped", "/stalled"}) {
            const bool stall = std::string(path) == "/stalled";
            m_server.Server().Get(
                path, [this, stall](const httplib::Request&, httplib::Response& res) {
                    std::string half = R"(<a href="/files/half.mp3">a</a>)";
                    half += "<a href=\"" + PageUrl("11") + "\">next</a>";
                    // Announces twice the bytes it writes and returns false after the first half,
                    // which aborts the response; /stalled first waits on m_release, so the engine
                    // sees a stalled transfer until its stall time-out, and TearDown later lets
                    // the handler finish.
                    res.set_content_provider(
                        2 * half.size(), "text/html",
                        [this, stall, half](size_t, size_t, httplib::DataSink& sink) {
                            sink.write(half.data(), half.size());
                            if (stall) m_release.Wait();
                            return false;
                        });
                });
        }
        m_server.Start();
    }
    // Opens m_release so handlers still blocked in /slow or /stalled return and the server can
    // stop.
    void TearDown() override { m_release.Open(); }

    std::string PageUrl(const std::string& start) const {
        return m_server.Url("/results?start=" + start);
    }

    // Builds the chain page for start: a relative link to start=999, a link back to the previous
    // page, two file links (an absolute path and a full URL with upper-case .MP3), a mailto link,
    // and links to the next two pages. For "101" the loop adds only "111"; for "111" it adds none.
    // Unknown start values get a page without links.
    std::string ResultPage(const std::string& start) const {
        const auto at = std::find(kPages.begin(), kPages.end(), start);
        if (at == kPages.end()) return "no such page";
        // Resolves against /results?start=N to /results?start=999; the first test expects it never
        // to be visited.
        std::string page = R"(<a href="results?start=999">relative</a>)";
        if (at != kPages.begin()) page += "<a href=\"" + PageUrl(*(at - 1)) + "\">prev</a>";
        page += "<a href=\"/files/p" + start + "-a.mp3\">a</a>";
        page += "<a href=\"" + m_server.Url("/files/p" + start + "-b.MP3") + "\">b</a>";
        page += "<a href=\"mailto:x@example.com\">mail</a>";
        for (auto later = at + 1; later != kPages.end() && later <= at + 2; ++later)
            page += "<a href=\"" + PageUrl(*later) + "\">later</a>";
        return page;
    }

    // The engine takes m_recorder as it is at this call, so tests that replace m_recorder must do
    // so before calling Engine. "start" is the query parameter these pages carry their number in.
    std::unique_ptr<CNavigateToMp3> Engine(const FetchLimits& limits = {}) {
        return std::make_unique<CNavigateToMp3>(m_registry, m_recorder, m_pack, "start", limits);
    }

    test::TempDir m_languageDir;
    // Initialized from m_languageDir, which must therefore be declared above it.
    LanguagePack m_pack{m_languageDir.Str() + "/"};
    std::shared_ptr<test::CrawlRecorder> m_recorder = std::make_shared<test::CrawlRecorder>();
    // Declared before the server, whose handler threads use them until it has stopped.
    test::Gate m_arrived;
    test::Gate m_release;
    std::mutex m_mutex;
    std::map<std::string, int> m_visits;
    test::TestHttpServer m_server;
    WorkerRegistry m_registry;
};

TEST_F(CrawlTest, FollowsTheChainByNumberAndReportsEveryLinkAndPageOnce) {
    const auto engine = Engine();
    ASSERT_TRUE(engine->StartCrawl(PageUrl("1")));
    // The crawl reports one "ended" event per result page, twelve here.
    ASSERT_TRUE(m_recorder->WaitFor("ended", kPages.size()));
    ASSERT_TRUE(m_registry.JoinAll(60s));

    std::map<std::string, int> expectedVisits;
    for (const auto& start : kPages) expectedVisits[start] = 1;
    // Each chain page was fetched exactly once despite prev links and overlapping later links, and
    // start=999 was never fetched.
    EXPECT_EQ(m_visits, expectedVisits);

    // A successor may already report while its predecessor's page is being reported, so only
    // the order within one page is fixed: its links, then the page.
    const auto events = m_recorder->Events();
    // Index of the first matching event, or events.size() if there is none, so the ASSERT_LT below
    // also proves the page event exists.
    const auto position = [&](const std::string& line) {
        return std::find(events.begin(), events.end(), line) - events.begin();
    };
    for (const auto& start : kPages) {
        const auto page = position("page " + PageUrl(start) + " 1");
        ASSERT_LT(page, events.size()) << start;
        for (const char* file : {"-a.mp3", "-b.MP3"})
            EXPECT_LT(position("link " + m_server.Url("/files/p" + start + file)), page) << start;
    }
    // Two files per page; the mailto, relative and page links are not reported as links.
    EXPECT_EQ(m_recorder->Events("link ").size(), 2 * kPages.size());
    EXPECT_EQ(m_recorder->Events("page ").size(), kPages.size());
    EXPECT_EQ(m_recorder->Events("ended").size(), kPages.size());
}

TEST_F(CrawlTest, APageWithoutThePageParameterHasNoSuccessor) {
    const auto engine = Engine();
    ASSERT_TRUE(engine->StartCrawl(m_server.Url("/plain")));
    ASSERT_TRUE(m_recorder->WaitFor("ended", 1));
    ASSERT_TRUE(m_registry.JoinAll(60s));
    EXPECT_EQ(m_recorder->Events("link "),
              std::vector<std::string>{"link " + m_server.Url("/x.mp3")});
    EXPECT_EQ(m_recorder->Events("page "),
              std::vector<std::string>{"page " + m_server.Url("/plain") + " 1"});
}

TEST_F(CrawlTest, AFailedPageIsReportedWithoutLinks) {
    const auto engine = Engine();
    // The ftp URL yields a failed page (trailing 0) and "ended" with nothing else; an empty start
    // URL is refused outright.
    ASSERT_TRUE(engine->StartCrawl("ftp://127.0.0.1/results?start=1"));
    ASSERT_TRUE(m_recorder->WaitFor("ended", 1));
    EXPECT_EQ(m_recorder->Events(),
              (std::vector<std::string>{"page ftp://127.0.0.1/results?start=1 0", "ended"}));
    EXPECT_FALSE(engine->StartCrawl(""));
}

// Every redirect is followed; a page whose final status is not 2xx is a failed page, whatever
// its body holds, and says why.
TEST_F(CrawlTest, RedirectedAndFailedResultPages) {
    const struct {
        std::string path;
        std::vector<std::string> links;
        std::vector<std::string> notes;
        bool found;
    } cases[] = {
        {"/r307?start=1", {"link " + m_server.Url("/x.mp3")}, {}, true},
        {"/r308?start=1", {"link " + m_server.Url("/x.mp3")}, {}, true},
        {"/unavailable?start=1",
         {},
         {"note The result page " + m_server.Url("/unavailable?start=1") +
          " could not be read (HTTP 503 Service Unavailable)."},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A fresh recorder per case, made before Engine() picks it up, keeps each case's events
        // apart.
        m_recorder = std::make_shared<test::CrawlRecorder>();
        const auto engine = Engine();
        ASSERT_TRUE(engine->StartCrawl(m_server.Url(c.path)));
        ASSERT_TRUE(m_recorder->WaitFor("ended", 1));
        ASSERT_TRUE(m_registry.JoinAll(60s));
        EXPECT_EQ(m_recorder->Events("link "), c.links);
        EXPECT_EQ(m_recorder->Events("note "), c.notes);
        EXPECT_EQ(
            m_recorder->Events("page "),
            std::vector<std::string>{"page " + m_server.Url(c.path) + (c.found ? " 1" : " 0")});
    }
}

TEST_F(CrawlTest, ACrawlStopsAtItsPageLimitAndSaysSo) {
    FetchLimits limits;
    limits.maxPages = 5;
    const auto engine = Engine(limits);
    ASSERT_TRUE(engine->StartCrawl(m_server.Url("/endless?start=1")));
    // Five pages and five "ended" events; the five visit entries show no sixth page was requested.
    ASSERT_TRUE(m_recorder->WaitFor("ended", 5));
    ASSERT_TRUE(m_registry.JoinAll(60s));
    EXPECT_EQ(m_recorder->Events("page ").size(), 5u);
    EXPECT_EQ(
        m_recorder->Events("note "),
        std::vector<std::string>{"note The search of this site stopped after 5 result pages."});
    std::lock_guard lock(m_mutex);
    EXPECT_EQ(m_visits.size(), 5u);
}

TEST_F(CrawlTest, APageCutShortByATransportErrorIsReportedAsFailed) {
    FetchLimits limits;
    // 200 ms lets /stalled fail quickly while its handler still waits on m_release.
    limits.timeouts.stall = 200ms;
    for (const char* path : {"/dropped?start=1", "/stalled?start=1"}) {
        SCOPED_TRACE(path);
        m_recorder = std::make_shared<test::CrawlRecorder>();
        const auto engine = Engine(limits);
        ASSERT_TRUE(engine->StartCrawl(m_server.Url(path)));
        ASSERT_TRUE(m_recorder->WaitFor("ended", 1));
        ASSERT_TRUE(m_registry.JoinAll(60s));
        EXPECT_EQ(m_recorder->Events("link "), std::vector<std::string>{});
        EXPECT_EQ(m_recorder->Events("page "),
                  std::vector<std::string>{"page " + m_server.Url(path) + " 0"});
        EXPECT_EQ(m_recorder->Events("ended").size(), 1u);
    }
    std::lock_guard lock(m_mutex);
    // No /results page was visited, so the next link inside the partial body was not followed.
    EXPECT_TRUE(m_visits.empty());
}

TEST_F(CrawlTest, ReleasingTheEngineEndsItsCrawlWithoutReports) {
    auto engine = Engine();
    ASSERT_TRUE(engine->StartCrawl(m_server.Url("/slow?start=1")));
    // Waits until the /slow handler holds the request, so the reset happens mid-fetch.
    ASSERT_TRUE(m_arrived.Wait());
    // JoinAll succeeding while the /slow handler is still blocked shows that releasing the engine
    // ends its worker without waiting for the response.
    engine.reset();
    EXPECT_TRUE(m_registry.JoinAll(20s));
    EXPECT_TRUE(m_recorder->Events("page ").empty());
    EXPECT_TRUE(m_recorder->Events("ended").empty());
}

}  // namespace
}  // namespace vantrel
