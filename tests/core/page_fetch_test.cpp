/*
 * Exercises PageFetch, which fetches one search result page over HTTP and reports progress steps
 * and user messages to a CrawlRecorder. SetUp serves a page that echoes the request's Accept and
 * User-Agent headers, plus redirects of every kind, bad redirects, a 401, a 404, a page that never
 * answers and a large file paced by m_valve. The Fetch helper runs one fetch to completion with
 * SyncWait, so each test reads a finished FetchedPage. PacedDownloads occupies connections to the
 * same host with HttpSession downloads, so a test can show how a page fetch waits for a free
 * connection.
 */
#include "core/search/page_fetch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "core/app/user_agent.h"
#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/transfer/http_session.h"
#include "support/closed_port.h"
#include "support/crawl_recorder.h"
#include "support/gate.h"
#include "support/paced_file.h"
#include "support/scripted_http_server.h"
#include "support/sync_wait.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;

// Answers 302 with the given Location and a body of its own, which the fetch must not take for the
// page.
void Redirect(httplib::Server& server, const std::string& from, const std::string& to) {
    server.Get(from, [to](const httplib::Request&, httplib::Response& res) {
        res.status = 302;
        res.set_header("Location", to);
        res.set_content("redirect from " + to, "text/html");
    });
}

class PageFetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = m_server.Server();
        s.Get("/page", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("page body; " + req.get_header_value("Accept") + "; " +
                                req.get_header_value("User-Agent"),
                            "text/html");
        });
        // A Location without a leading slash, resolved against /moved, leads to /page.
        Redirect(s, "/moved", "page");
        for (const int status : {303, 307, 308}) {
            const std::string path =
                status == 303 ? "/see-other" : "/moved" + std::to_string(status);
            s.Get(path, [status](const httplib::Request&, httplib::Response& res) {
                res.status = status;
                res.set_header("Location", "/page");
            });
        }
        Redirect(s, "/chain1", m_server.Url("/chain2"));
        Redirect(s, "/chain2", "/page");
        // Points to itself, so following never reaches a page; the test expects failure with the
        // 302 status.
        Redirect(s, "/loop", "/loop");
        Redirect(s, "/to-ftp", "ftp://127.0.0.1/page");
        // The space in the host makes this Location unparsable.
        Redirect(s, "/to-nowhere", "http://no host/page");
        Redirect(s, "/empty-location", "");
        // A 1 MiB redirect body; the fetch must still land on /page.
        s.Get("/big-redirect", [](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", "/page");
            res.set_content(std::string(1 << 20, 'x'), "text/html");
        });
        // Only the lower-case location header holds the target; Content-Location points to /wrong,
        // and the fetch is expected to end at /page.
        s.Get("/content-location", [](const httplib::Request&, httplib::Response& res) {
            res.status = 301;
            res.set_header("Content-Location", "/wrong");
            res.set_header("location", "/page");
        });
        s.Get("/no-location",
              [](const httplib::Request&, httplib::Response& res) { res.status = 303; });
        // Counts requests so the test can check that the 401 is resent exactly once.
        s.Get("/auth", [this](const httplib::Request&, httplib::Response& res) {
            ++m_nAuthRequests;
            res.status = 401;
            res.set_content("denied", "text/html");
        });
        s.Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
            m_arrived.Open();
            m_release.Wait();
            res.set_content("late", "text/html");
        });
        // Counts arrivals under m_pacedMutex and wakes WaitPaced, then serves up to 64 MiB only as
        // fast as m_valve lets it.
        s.Get("/paced", [this](const httplib::Request&, httplib::Response& res) {
            {
                std::lock_guard lock(m_pacedMutex);
                ++m_nPaced;
            }
            m_pacedChanged.notify_all();
            test::ServePaced(res, m_valve, 64 << 20);
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/html");
        });
        m_server.Start();
    }
    // Frees handlers still held by m_release or m_valve so the server can stop.
    void TearDown() override {
        m_release.Open();
        m_valve.Open();
    }

    // Builds FetchLimits with only the given time-outs and its default body cap; the PageFetch
    // lives only for this call, because SyncWait blocks until the fetch's task is done.
    FetchedPage Fetch(const std::string& url, const CurlTimeouts& timeouts = {},
                      std::stop_token stop = {},
                      PageFetch::Steps steps = PageFetch::Steps::OpeningAndBody) {
        FetchLimits limits;
        limits.timeouts = timeouts;
        PageFetch fetch(m_recorder, m_pack, limits, std::move(stop), steps);
        return test::SyncWait(fetch.Fetch(url, limits.bodyCap));
    }

    // Waits until `count` answers of the paced file have begun.
    bool WaitPaced(int count) {
        std::unique_lock lock(m_pacedMutex);
        return m_pacedChanged.wait_for(lock, 20s, [&] { return m_nPaced >= count; });
    }

    std::vector<std::string> Messages() const { return m_recorder.Events("message "); }
    // The text the language pack gives for id, as the recorder logs a message.
    std::string Message(int id) const { return "message " + m_pack.LoadLangString(id); }

    test::TempDir m_languageDir;
    LanguagePack m_pack{m_languageDir.Str() + "/"};
    test::CrawlRecorder m_recorder;
    // Declared before the server, whose handler threads use them until it has stopped.
    test::Gate m_arrived;
    test::Gate m_release;
    test::Valve m_valve;
    std::atomic<int> m_nAuthRequests = 0;
    std::mutex m_pacedMutex;
    std::condition_variable m_pacedChanged;
    int m_nPaced = 0;
    test::TestHttpServer m_server;
};

// Downloads of the paced file, each holding its connection until the test stops it.
class PacedDownloads {
public:
    // Each Download is heap-allocated so the pointer captured by the completion callback stays
    // valid when m_downloads grows.
    PacedDownloads(const LanguagePack& pack, const std::string& url, int count) {
        for (int i = 0; i < count; ++i) {
            auto download = std::make_unique<Download>();
            Download* started = download.get();
            StartDetached(Run(pack, url, download->stop.get_token()),
                          [started] { started->ended.set_value(); });
            m_downloads.push_back(std::move(download));
        }
    }
    // Stops every download before waiting on any; waiting first would block, because each paced
    // download holds its connection until stopped.
    ~PacedDownloads() {
        for (const auto& download : m_downloads) download->stop.request_stop();
        for (const auto& download : m_downloads) download->end.wait();
    }
    PacedDownloads(const PacedDownloads&) = delete;
    PacedDownloads& operator=(const PacedDownloads&) = delete;

    // Ends the last download, freeing one connection to the host.
    void StopOne() { m_downloads.back()->stop.request_stop(); }

private:
    struct Download {
        std::stop_source stop;
        std::promise<void> ended;
        std::future<void> end = ended.get_future();
    };

    // Only holding the connection matters; the result of Get is discarded.
    static Task<> Run(const LanguagePack& pack, std::string url, std::stop_token stop) {
        HttpSession session(pack, TransferOptions{}, stop);
        HttpSession::Handlers handlers;
        handlers.headers = [](const HttpHead&) { return true; };
        handlers.body = [](const char*, size_t) { return 0; };
        (void)co_await session.Get(std::move(url), std::move(handlers));
    }

    std::vector<std::unique_ptr<Download>> m_downloads;
};

// A result page tells two steps for opening and one for each KiB of its body begun; a library's
// answer only those of opening.
TEST_F(PageFetchTest, ReadsAPageWithTheRequestHeadersAndItsSteps) {
    const std::pair<PageFetch::Steps, size_t> cases[] = {
        {PageFetch::Steps::OpeningAndBody, 3},
        {PageFetch::Steps::Opening, 2},
    };
    for (const auto& [steps, count] : cases) {
        // The recorder is shared by both cases, so only the events this fetch added are counted.
        const size_t before = m_recorder.Events().size();
        const FetchedPage page = Fetch(m_server.Url("/page"), {}, {}, steps);
        EXPECT_TRUE(page.bLoaded);
        // The body is under 1 KiB, so OpeningAndBody gives 2 + 1 = 3 steps.
        EXPECT_EQ(page.body, "page body; text/*; " + UserAgent());
        EXPECT_EQ(page.strContentType, "text/html");
        EXPECT_EQ(m_recorder.Events().size() - before, count);
        // Every event is a step; no message was reported.
        EXPECT_EQ(m_recorder.Events("step").size(), m_recorder.Events().size());
    }
}

// A page whose final status is not 2xx is no result page: nothing of it is read, and the
// status says why.
TEST_F(PageFetchTest, AnErrorPageFailsWithItsStatus) {
    const FetchedPage page = Fetch(m_server.Url("/missing"));
    EXPECT_FALSE(page.bLoaded);
    EXPECT_EQ(page.nStatus, 404);
    EXPECT_EQ(page.strFailure, "HTTP 404 Not Found");
    EXPECT_EQ(page.body, "");
    // A plain error status gives a failure string but no user message.
    EXPECT_TRUE(Messages().empty());
}

// Relative and absolute Location headers, every redirect status, a chain of them, a redirect
// with a large body of its own: each ends at the page, read from where it really is.
TEST_F(PageFetchTest, FollowsEveryKindOfRedirect) {
    for (const char* path : {"/content-location", "/moved", "/see-other", "/moved307", "/moved308",
                             "/chain1", "/big-redirect"}) {
        const FetchedPage page = Fetch(m_server.Url(path));
        EXPECT_TRUE(page.bLoaded) << path;
        EXPECT_EQ(page.body, "page body; text/*; " + UserAgent()) << path;
        // strUrl is the final address after all redirects.
        EXPECT_EQ(page.strUrl, m_server.Url("/page")) << path;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PageFetchTest, ARedirectThatNeverEndsFailsWithItsStatus) {
    const FetchedPage page = Fetch(m_server.Url("/loop"));
    EXPECT_FALSE(page.bLoaded);
    EXPECT_EQ(page.strFailure, "HTTP 302 Found");
}

TEST_F(PageFetchTest, BadRedirectsFailWithTheirMessage) {
    const std::pair<const char*, int> cases[] = {
        {"/no-location", ids::kRedirectNoLocation},
        {"/empty-location", ids::kRedirectNoLocation},
        {"/to-ftp", ids::kRedirectNotHttp},
        {"/to-nowhere", ids::kRedirectUnparsable},
    };
    for (const auto& [path, id] : cases) {
        test::CrawlRecorder recorder;
        // A recorder per case, so each case must produce exactly its one message; body cap 1024
        // with opening steps only.
        PageFetch fetch(recorder, m_pack, {}, {}, PageFetch::Steps::Opening);
        const FetchedPage page = test::SyncWait(fetch.Fetch(m_server.Url(path), 1024));
        EXPECT_FALSE(page.bLoaded) << path;
        EXPECT_EQ(page.body, "") << path;
        EXPECT_EQ(recorder.Events("message "), std::vector<std::string>{Message(id)}) << path;
    }
}

TEST_F(PageFetchTest, Status401ShowsTheMessageOnceAndResendsOnce) {
    const FetchedPage page = Fetch(m_server.Url("/auth"));
    EXPECT_FALSE(page.bLoaded);
    EXPECT_EQ(page.body, "");
    EXPECT_EQ(page.strFailure, "HTTP 401 Unauthorized");
    // The original request and one resend.
    EXPECT_EQ(m_nAuthRequests, 2);
    EXPECT_EQ(Messages(), std::vector<std::string>{Message(ids::kAccessDenied)});
}

TEST_F(PageFetchTest, AnUnreachableServerFailsWithItsReasonAndNoMessage) {
    // Nothing listens on ClosedPort's port, so the connection itself fails.
    const FetchedPage page = Fetch("http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/");
    EXPECT_FALSE(page.bLoaded);
    EXPECT_FALSE(page.strFailure.empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PageFetchTest, OtherSchemesAndRelativeAddressesAreRefusedAtOnce) {
    for (const char* url : {"ftp://127.0.0.1/page", "/page", "mailto:x@y", "http:///page"})
        EXPECT_FALSE(Fetch(url).bLoaded) << url;
    // Refused before any request: no step or message was reported at all.
    EXPECT_TRUE(m_recorder.Events().empty());
}

TEST_F(PageFetchTest, ASilentServerEndsAtTheStallTimeOut) {
    const auto started = std::chrono::steady_clock::now();
    // The silent handler does not answer until TearDown, so only a time-out can end this fetch
    // within the 20 s bound.
    const FetchedPage page = Fetch(m_server.Url("/silent"), {.connect = 15s, .stall = 1s});
    EXPECT_FALSE(page.bLoaded);
    EXPECT_FALSE(page.strFailure.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
    EXPECT_TRUE(Messages().empty());
}

// Each header line arrives well within the stall time-out, but the whole head takes longer than
// the connection time-out: the page fails with the reason instead of holding the crawl.
TEST_F(PageFetchTest, ATrickledHeadEndsAtTheConnectionTimeOut) {
    // The scripted head stops without the blank line that ends a head, and each write stays well
    // inside the 5 s stall limit.
    const test::ScriptedHttpServer trickler([](const std::string&) {
        return test::ScriptedHttpServer::Trickle(
            "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nX-Padding: " + std::string(400, 'x'),
            20ms);
    });
    const auto started = std::chrono::steady_clock::now();
    const FetchedPage page = Fetch(trickler.Url("/page"), {.connect = 1s, .stall = 5s});
    EXPECT_FALSE(page.bLoaded);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    // The failure text is kHeadersTooSlow filled with "1", the connect limit in seconds.
    EXPECT_EQ(page.strFailure, FormatText(m_pack.LoadLangString(ids::kHeadersTooSlow), {"1"}));
}

// Six paced downloads hold all the connections the engine gives one host. A search page of that
// host waits for one of them; its header deadline runs from when its request is sent, so the
// wait is no "headers too slow".
TEST_F(PageFetchTest, TheHeaderDeadlineStartsWhenAConnectionIsFree) {
    m_valve.Allow(1 << 20);
    PacedDownloads downloads(m_pack, m_server.Url("/paced"), 6);
    // All six downloads have reached the server before the page fetch begins, so the page must
    // queue for a connection.
    ASSERT_TRUE(WaitPaced(6));
    const CurlTimeouts quick{.connect = 300ms, .stall = 30s};
    std::packaged_task<FetchedPage()> search([&] { return Fetch(m_server.Url("/page"), quick); });
    std::future<FetchedPage> fetched = search.get_future();
    std::jthread searcher(std::move(search));
    // Long past the header deadline, the page still waits for a connection.
    EXPECT_EQ(fetched.wait_for(quick.connect * 5), std::future_status::timeout);
    // Frees one of the six connections; the page is then expected to load.
    downloads.StopOne();
    ASSERT_EQ(fetched.wait_for(20s), std::future_status::ready);
    const FetchedPage page = fetched.get();
    EXPECT_TRUE(page.bLoaded) << page.strFailure;
    EXPECT_TRUE(page.body.starts_with("page body"));
}

TEST_F(PageFetchTest, StopEndsAFetchInFlightAtOnce) {
    std::stop_source stop;
    // Stops the fetch only once the /silent handler holds the request, so the stop hits a fetch in
    // flight.
    const std::jthread stopper([&] {
        if (m_arrived.Wait()) stop.request_stop();
    });
    const auto started = std::chrono::steady_clock::now();
    const FetchedPage page = Fetch(m_server.Url("/silent"), {}, stop.get_token());
    EXPECT_FALSE(page.bLoaded);
    // A stopped fetch has no failure text, unlike a time-out.
    EXPECT_EQ(page.strFailure, "");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}

}  // namespace
}  // namespace vantrel
