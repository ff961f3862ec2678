#include "core/transfer/http_download_info.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/closed_port.h"
#include "support/sync_wait.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"
#include "support/transfer_events_recorder.h"

namespace vantrel {
namespace {

using Kind = test::TransferEventsRecorder::Kind;

class ProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& server = m_server.Server();
        server.Get("/song.mp3", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(12345, 'x'), "audio/mpeg");
        });
        server.Get("/huge.mp3", [](const httplib::Request&, httplib::Response& res) {
            // 3 GiB announced; the probe reads none of it.
            res.set_content_provider(3LL * 1024 * 1024 * 1024, "audio/mpeg",
                                     [](size_t, size_t, httplib::DataSink& sink) {
                                         const std::string piece(64 * 1024, 'x');
                                         return sink.write(piece.data(), piece.size());
                                     });
        });
        server.Get("/chunked.mp3", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("audio/mpeg", [](size_t, httplib::DataSink& sink) {
                sink.write("abc", 3);
                sink.done();
                return true;
            });
        });
        server.Get("/moved.mp3", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/song.mp3");
        });
        server.Get("/loop.mp3", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/loop.mp3");
        });
        server.Get("/missing.mp3", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("<html>no such file, but a long page about it</html>", "text/html");
        });
        m_server.Start();
    }

    // Runs one probe to its end and returns what it reported.
    std::vector<test::TransferEventsRecorder::Event> Probe(const std::string& url) {
        TransferRequest request;
        request.nListItem = 7;
        request.strUrl = url;
        test::SyncWait(ProbeJob(request, m_context, std::stop_token()));
        return m_events.Events();
    }

    [[nodiscard]] std::vector<std::string> Statuses() const {
        std::vector<std::string> texts;
        for (const auto& event : m_events.Of(Kind::Status)) texts.push_back(event.text);
        return texts;
    }

    test::TestHttpServer m_server;
    test::TempDir m_dir;
    LanguagePack m_texts{m_dir.Str() + "/"};
    test::TransferEventsRecorder m_events;
    const TransferContext m_context{m_events, m_texts, {}};
};

TEST_F(ProbeTest, ReportsSizeAndAvailabilityOfEveryAnswer) {
    struct Case {
        std::string path;
        std::optional<int64_t> size;  // reported size; none when not available
        std::string lastStatus;
        std::string errorText;
    };
    const Case cases[] = {
        {"/song.mp3", 12345, "Avaliable", ""},
        {"/huge.mp3", 3LL * 1024 * 1024 * 1024, "Avaliable", ""},
        {"/moved.mp3", 12345, "Avaliable", ""},
        {"/chunked.mp3", std::nullopt, "Connected to 127.0.0.1", ""},
        {"/missing.mp3", std::nullopt, "HTTP 404 Not Found", "HTTP 404 Not Found"},
        {"/loop.mp3", std::nullopt, "HTTP 302 Found", "HTTP 302 Found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        test::TransferEventsRecorder events;
        const TransferContext context{events, m_texts, {}};
        TransferRequest request;
        request.nListItem = 3;
        request.strUrl = m_server.Url(c.path);
        test::SyncWait(ProbeJob(request, context, std::stop_token()));

        const auto sizes = events.Of(Kind::ProbeSize);
        ASSERT_EQ(sizes.size(), c.size ? 1u : 0u);
        if (c.size) {
            EXPECT_EQ(sizes[0].value, *c.size);
        }
        const auto statuses = events.Of(Kind::Status);
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.back().text, c.lastStatus);
        const auto finished = events.Of(Kind::ProbeFinished);
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_EQ(finished[0].text, c.errorText);
        EXPECT_EQ(events.Events().back().kind, Kind::ProbeFinished);
        for (const auto& event : events.Events()) EXPECT_EQ(event.request.nListItem, 3);
    }
}

TEST_F(ProbeTest, ShowsTheConnectionStepsAndRedirects) {
    Probe(m_server.Url("/moved.mp3"));
    const std::vector<std::string> expected = {
        "Resolving name: 127.0.0.1",
        "Resolved name to 127.0.0.1",
        "Connecting to 127.0.0.1",
        "Connected to 127.0.0.1",
        "Redirecting to " + m_server.Url("/song.mp3"),
    };
    const auto statuses = Statuses();
    ASSERT_GE(statuses.size(), expected.size());
    EXPECT_EQ(std::vector(statuses.begin(), statuses.begin() + expected.size()), expected);
    EXPECT_EQ(statuses.back(), "Avaliable");
}

TEST_F(ProbeTest, AddressWithoutSchemeIsProbedOverHttp) {
    Probe("127.0.0.1:" + std::to_string(m_server.Port()) + "/song.mp3");
    ASSERT_EQ(m_events.Of(Kind::ProbeSize).size(), 1u);
    EXPECT_EQ(Statuses().back(), "Avaliable");
}

TEST_F(ProbeTest, ConnectionFailureShowsTheErrorInTheRow) {
    // The fixture's server is not asked here; it must be listening before it can be stopped.
    while (!m_server.Server().is_running()) std::this_thread::yield();
    Probe("http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/song.mp3");
    const std::string error =
        "An error occurred connecting to the server, Error:7 (Couldn't connect to server)";
    EXPECT_EQ(Statuses().back(), error);
    ASSERT_EQ(m_events.Of(Kind::ProbeFinished).size(), 1u);
    EXPECT_EQ(m_events.Of(Kind::ProbeFinished)[0].text, error);
    EXPECT_TRUE(m_events.Of(Kind::ProbeSize).empty());
}

}  // namespace
}  // namespace vantrel
