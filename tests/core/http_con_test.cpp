/*
 * Tests CHTTPCon, which opens an http address with OpenURL and then yields the body through Read.
 * A local server provides a page that echoes the Accept and User-Agent headers it received,
 * redirects of each status and of bad kinds, a 401 page, a 404 page, a page that holds back its
 * answer until released, and a paced 64 MiB stream. The fixture's gates and valve control those
 * handlers. Each test checks whether the open succeeds, what Read returns afterwards and which
 * messages were recorded; the time-out tests also check how long the open took.
 */
#include "core/search/http_con.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include "core/app/user_agent.h"
#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "support/closed_port.h"
#include "support/crawl_recorder.h"
#include "support/gate.h"
#include "support/paced_file.h"
#include "support/scripted_http_server.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;

// Answers 302 to the given Location with a body that differs from the target page's, so a test can
// tell which page it read.
void Redirect(httplib::Server& server, const std::string& from, const std::string& to) {
    server.Get(from, [to](const httplib::Request&, httplib::Response& res) {
        res.status = 302;
        res.set_header("Location", to);
        res.set_content("redirect from " + to, "text/html");
    });
}

class HttpConTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = m_server.Server();
        s.Get("/page", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("page body; " + req.get_header_value("Accept") + "; " +
                                req.get_header_value("User-Agent"),
                            "text/html");
        });
        // A relative Location, resolved against /moved to /page.
        Redirect(s, "/moved", "page");
        for (const int status : {303, 307, 308}) {
            const std::string path =
                status == 303 ? "/see-other" : "/moved" + std::to_string(status);
            s.Get(path, [status](const httplib::Request&, httplib::Response& res) {
                res.status = status;
                res.set_header("Location", "/page");
            });
        }
        // The first hop names the second by full address and the second redirects again, so
        // reaching the page needs two hops.
        Redirect(s, "/chain1", m_server.Url("/chain2"));
        Redirect(s, "/chain2", "/page");
        Redirect(s, "/to-ftp", "ftp://127.0.0.1/page");
        Redirect(s, "/to-nowhere", "http://no host/page");
        Redirect(s, "/empty-location", "");
        s.Get("/big-redirect", [](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", "/page");
            // A 1 MiB body on the redirect that has to be passed over before the target page is
            // read.
            res.set_content(std::string(1 << 20, 'x'), "text/html");
        });
        // Content-Location is a decoy and the real header is written in lower case, so only a
        // case-blind lookup of Location reaches /page.
        s.Get("/content-location", [](const httplib::Request&, httplib::Response& res) {
            res.status = 301;
            res.set_header("Content-Location", "/wrong");
            res.set_header("location", "/page");
        });
        s.Get("/no-location",
              [](const httplib::Request&, httplib::Response& res) { res.status = 303; });
        s.Get("/auth", [this](const httplib::Request&, httplib::Response& res) {
            // Counts the requests so the test can check that the 401 is resent exactly once.
            ++m_nAuthRequests;
            res.status = 401;
            res.set_content("denied", "text/html");
        });
        s.Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
            // Signals arrival and then holds the answer until m_release opens, at the latest in
            // TearDown, so the client sees a connection that sends nothing.
            m_arrived.Open();
            m_release.Wait();
            res.set_content("late", "text/html");
        });
        s.Get("/paced", [this](const httplib::Request&, httplib::Response& res) {
            test::ServePaced(res, m_valve, 64 << 20);
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/html");
        });
        m_server.Start();
    }
    void TearDown() override {
        // Opening both lets handler threads blocked in /silent or /paced return, so the server can
        // stop.
        m_release.Open();
        m_valve.Open();
    }

    struct Fetched {
        bool opened = false;
        std::string body;
    };

    // Reads in 7-byte pieces so the body is assembled over many Read calls; a zero return ends the
    // loop, which happens at once after a failed open.
    Fetched Fetch(const std::string& url, const CurlTimeouts& timeouts = {}) {
        CHTTPCon connection(m_recorder, m_pack, {}, timeouts);
        Fetched fetched;
        fetched.opened = connection.OpenURL(url);
        char piece[7];
        while (const size_t n = connection.Read(piece, sizeof(piece)))
            fetched.body.append(piece, n);
        return fetched;
    }

    std::vector<std::string> Messages() const { return m_recorder.Events("message "); }
    std::string Message(int id) const { return "message " + m_pack.LoadLangString(id); }

    test::TempDir m_languageDir;
    LanguagePack m_pack{m_languageDir.Str() + "/"};
    test::CrawlRecorder m_recorder;
    // Declared before the server, whose handler threads use them until it has stopped.
    test::Gate m_arrived;
    test::Gate m_release;
    test::Valve m_valve;
    std::atomic<int> m_nAuthRequests = 0;
    test::TestHttpServer m_server;
};

TEST_F(HttpConTest, ReadsAPageWithTheRequestHeadersAndTwoSteps) {
    const Fetched fetched = Fetch(m_server.Url("/page"));
    EXPECT_TRUE(fetched.opened);
    // The page echoes the request headers, and the recorder holds exactly two steps and nothing
    // else.
    EXPECT_EQ(fetched.body, "page body; text/*; " + UserAgent());
    EXPECT_EQ(m_recorder.Events(), (std::vector<std::string>{"step", "step"}));
}

// A page whose final status is not 2xx is no result page: nothing of it is read, and the
// status says why.
TEST_F(HttpConTest, AnErrorPageFailsWithItsStatus) {
    CHTTPCon connection(m_recorder, m_pack, {});
    EXPECT_FALSE(connection.OpenURL(m_server.Url("/missing")));
    // The failure text joins the status code and its reason phrase, and unlike the 401 case no
    // message is shown.
    EXPECT_EQ(connection.FailureText(), "HTTP 404 Not Found");
    char piece[8];
    EXPECT_EQ(connection.Read(piece, sizeof(piece)), 0u);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(HttpConTest, FollowsEveryKindOfRedirect) {
    for (const char* path :
         {"/content-location", "/moved", "/see-other", "/moved307", "/moved308"}) {
        const Fetched fetched = Fetch(m_server.Url(path));
        EXPECT_TRUE(fetched.opened) << path;
        EXPECT_EQ(fetched.body, "page body; text/*; " + UserAgent()) << path;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(HttpConTest, FollowsOneRelativeRedirect) {
    const Fetched fetched = Fetch(m_server.Url("/moved"));
    EXPECT_TRUE(fetched.opened);
    EXPECT_EQ(fetched.body, "page body; text/*; " + UserAgent());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(HttpConTest, ARedirectWithALargeBodyStillReadsTheNewPage) {
    const Fetched fetched = Fetch(m_server.Url("/big-redirect"));
    EXPECT_TRUE(fetched.opened);
    EXPECT_EQ(fetched.body, "page body; text/*; " + UserAgent());
}

TEST_F(HttpConTest, DoesNotFollowASecondRedirect) {
    const Fetched fetched = Fetch(m_server.Url("/chain1"));
    EXPECT_FALSE(fetched.opened);
    EXPECT_EQ(fetched.body, "");
    // The second 302 is reported as a status message carrying its code and reason phrase, and
    // nothing is read.
    EXPECT_EQ(Messages(), std::vector<std::string>{Message(ids::kGotStatusCode) + "302 Found"});
}

TEST_F(HttpConTest, TakesTheLocationHeaderNotContentLocation) {
    const Fetched fetched = Fetch(m_server.Url("/content-location"));
    EXPECT_TRUE(fetched.opened);
    EXPECT_EQ(fetched.body, "page body; text/*; " + UserAgent());
}

TEST_F(HttpConTest, BadRedirectsFailWithTheirMessage) {
    const std::pair<const char*, int> cases[] = {
        {"/no-location", ids::kRedirectNoLocation},
        {"/to-ftp", ids::kRedirectNotHttp},
        {"/to-nowhere", ids::kRedirectUnparsable},
        {"/empty-location", ids::kRedirectUnparsable},
    };
    for (const auto& [path, id] : cases) {
        test::CrawlRecorder recorder;
        // A fresh recorder for each case keeps messages from earlier cases out of the comparison.
        CHTTPCon connection(recorder, m_pack, {});
        EXPECT_FALSE(connection.OpenURL(m_server.Url(path))) << path;
        EXPECT_EQ(recorder.Events("message "), std::vector<std::string>{Message(id)}) << path;
        char piece[8];
        EXPECT_EQ(connection.Read(piece, sizeof(piece)), 0u);
    }
}

TEST_F(HttpConTest, Status401ShowsTheMessageOnceAndResendsOnce) {
    const Fetched fetched = Fetch(m_server.Url("/auth"));
    EXPECT_FALSE(fetched.opened);
    EXPECT_EQ(fetched.body, "");
    // The first 401 triggers one resend, and the second 401 ends the open with a single
    // access-denied message.
    EXPECT_EQ(m_nAuthRequests, 2);
    EXPECT_EQ(Messages(), std::vector<std::string>{Message(ids::kAccessDenied)});
}

TEST_F(HttpConTest, AnUnreachableServerFailsWithoutAMessage) {
    EXPECT_FALSE(Fetch("http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/").opened);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(HttpConTest, OtherSchemesAndRelativeAddressesAreRefusedAtOnce) {
    // Other schemes, a bare path and an address with no host fail before any request is made, so
    // not even a step is recorded.
    for (const char* url : {"ftp://127.0.0.1/page", "/page", "mailto:x@y", "http:///page"})
        EXPECT_FALSE(Fetch(url).opened) << url;
    EXPECT_TRUE(m_recorder.Events().empty());
}

TEST_F(HttpConTest, ASilentServerEndsAtTheStallTimeOut) {
    const auto started = std::chrono::steady_clock::now();
    // The server never answers, so only the 1 s stall limit can end the open; the 20 s bound rules
    // out waiting for the server.
    EXPECT_FALSE(Fetch(m_server.Url("/silent"), {.connect = 15s, .stall = 1s}).opened);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
    EXPECT_TRUE(Messages().empty());
}

// Each header line arrives well within the stall time-out, but the whole head takes longer than
// the connection time-out: the page fails with the reason instead of holding the crawl.
TEST_F(HttpConTest, ATrickledHeadEndsAtTheConnectionTimeOut) {
    // Sends the status line and padded headers in pieces 20 ms apart, so the head as a whole
    // outlasts the 1 s connect limit.
    const test::ScriptedHttpServer trickler([](const std::string&) {
        return test::ScriptedHttpServer::Trickle(
            "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nX-Padding: " + std::string(400, 'x'),
            20ms);
    });
    CHTTPCon connection(m_recorder, m_pack, {}, {.connect = 1s, .stall = 5s});
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(connection.OpenURL(trickler.Url("/page")));
    // Ending well before the 5 s stall limit shows the connect limit stopped the open, and the
    // failure text carries that limit in seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_EQ(connection.FailureText(),
              FormatText(m_pack.LoadLangString(ids::kHeadersTooSlow), {"1"}));
}

// Six long pages being read hold all the connections the engine gives one host. A search page of
// that host waits for one of them; its header deadline runs from when its request is sent, so
// the wait is no "headers too slow".
TEST_F(HttpConTest, TheHeaderDeadlineStartsWhenAConnectionIsFree) {
    // Lets 1 MiB of the paced stream through, so each holder can open and then stays in the middle
    // of its body.
    m_valve.Allow(1 << 20);
    std::vector<std::unique_ptr<CHTTPCon>> holders;
    for (int i = 0; i < 6; ++i) {
        holders.push_back(std::make_unique<CHTTPCon>(m_recorder, m_pack, std::stop_token{}));
        ASSERT_TRUE(holders.back()->OpenURL(m_server.Url("/paced")));
    }
    const CurlTimeouts quick{.connect = 300ms, .stall = 30s};
    std::packaged_task<Fetched()> search([&] { return Fetch(m_server.Url("/page"), quick); });
    std::future<Fetched> fetched = search.get_future();
    std::jthread searcher(std::move(search));
    // Long past the header deadline, the page still waits for a connection.
    EXPECT_EQ(fetched.wait_for(quick.connect * 5), std::future_status::timeout);
    // Destroying one holder frees its connection, after which the page must open and read
    // normally.
    holders.pop_back();
    ASSERT_EQ(fetched.wait_for(20s), std::future_status::ready);
    const Fetched page = fetched.get();
    EXPECT_TRUE(page.opened);
    EXPECT_TRUE(page.body.starts_with("page body"));
}

TEST_F(HttpConTest, StopAbortsAFetchInFlight) {
    std::stop_source stop;
    const std::jthread stopper([&] {
        // The stop is only requested once the request has reached the server, so it lands on a
        // fetch that is in flight.
        if (m_arrived.Wait()) stop.request_stop();
    });
    CHTTPCon connection(m_recorder, m_pack, stop.get_token());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(connection.OpenURL(m_server.Url("/silent")));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
}

}  // namespace
}  // namespace vantrel
