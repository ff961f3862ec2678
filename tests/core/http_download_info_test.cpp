/*
 * Tests of the probe job against local HTTP servers: each test starts a server, runs ProbeJob to
 * its end with SyncWait, then reads the recorded events (sizes, songs, status texts, finish text).
 * ProbeTest serves one song fixture under several paths: ranged with an announced size, huge,
 * chunked, redirected, looping and missing. RangedFileServer notes each request's Range header,
 * the bytes it sent for it and the peer port. With it a test can check which ranges a probe asks
 * for and that they share one connection. Every handler clears the library's parsed ranges and
 * answers the Range header by hand.
 */
#include "core/transfer/http_download_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/closed_port.h"
#include "support/gate.h"
#include "support/mp3_fixture.h"
#include "support/spin_until.h"
#include "support/sync_wait.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"
#include "support/transfer_events_recorder.h"

namespace vantrel {
namespace {

using Kind = test::TransferEventsRecorder::Kind;

// A file `size` bytes long that starts with `head` and goes on with zeros.
std::string FileBytes(const std::string& head, int64_t at, size_t count) {
    // Returns `count` bytes of the file starting at offset `at`; offsets past `head` are zeros.
    // With a 10-byte head, at = 8 and count = 5, two head bytes are copied, then three zeros
    // follow.
    std::string bytes(count, '\0');
    // std::string::copy throws when its position is past the end, so an offset beyond the head
    // leaves the bytes all zeros instead.
    if (at < static_cast<int64_t>(head.size()))
        head.copy(bytes.data(), std::min(count, head.size() - static_cast<size_t>(at)),
                  static_cast<size_t>(at));
    return bytes;
}

// One server for the whole test, started in SetUp once every route is registered; events collect
// in a single recorder that is never cleared.
class ProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& server = m_server.Server();
        const std::string song = test::Mp3Fixture("untagged_cbr128.mp3");
        server.Get("/song.mp3", [song](const httplib::Request& req, httplib::Response& res) {
            // Empties the library's parsed ranges so it does not slice the answer itself;
            // ServeRange reads the raw Range header instead.
            const_cast<httplib::Request&>(req).ranges.clear();
            // Announces a 12345-byte file; the case table expects exactly that as the reported
            // size, with zeros after the fixture's bytes.
            ServeRange(req, res, song, 12345);
        });
        server.Get("/huge.mp3", [song](const httplib::Request& req, httplib::Response& res) {
            // 3 GiB announced; the probe reads its first 64 KiB.
            const_cast<httplib::Request&>(req).ranges.clear();
            // The probe's range stays far below the 3 GiB total, so only its requested bytes are
            // produced.
            ServeRange(req, res, song, 3LL * 1024 * 1024 * 1024);
        });
        server.Get("/chunked.mp3", [song](const httplib::Request& req, httplib::Response& res) {
            const_cast<httplib::Request&>(req).ranges.clear();
            // A chunked answer carries neither Content-Length nor Content-Range, so no size can be
            // known; the case expects no ProbeSize.
            res.set_chunked_content_provider("audio/mpeg", [song](size_t, httplib::DataSink& sink) {
                sink.write(song.data(), song.size());
                sink.done();
                return true;
            });
        });
        server.Get("/moved.mp3", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/song.mp3");
        });
        server.Get("/loop.mp3", [](const httplib::Request&, httplib::Response& res) {
            // Redirects to itself, so the probe must give up on its own; the case expects "HTTP
            // 302 Found" as the error.
            res.set_redirect("/loop.mp3");
        });
        server.Get("/missing.mp3", [](const httplib::Request&, httplib::Response& res) {
            // A 404 with an HTML body; the probe must report the status and no song.
            res.status = 404;
            res.set_content("<html>no such file, but a long page about it</html>", "text/html");
        });
        m_server.Start();
    }

    // Answers "Range: bytes=first-last" with that part of a file of `size` bytes that starts
    // with `head`.
    static void ServeRange(const httplib::Request& req, httplib::Response& res,
                           const std::string& head, int64_t size) {
        const std::string range = req.get_header_value("Range");
        int64_t first = 0;
        int64_t last = size - 1;
        // Both numbers must parse and the start must lie inside the file, else the whole file goes
        // out as a 200. For "bytes=0-65535" on 12345 bytes, last becomes 12344 and the answer is
        // 206 "bytes 0-12344/12345".
        if (std::sscanf(range.c_str(), "bytes=%ld-%ld", &first, &last) == 2 && first < size) {
            last = std::min(last, size - 1);
            res.status = 206;
            res.set_header("Content-Range", "bytes " + std::to_string(first) + "-" +
                                                std::to_string(last) + "/" + std::to_string(size));
        }
        // The provider's offset counts from `first`, and each call writes at most 64 KiB.
        res.set_content_provider(
            static_cast<size_t>(last - first + 1), "audio/mpeg",
            [head, first](size_t offset, size_t left, httplib::DataSink& sink) {
                const std::string piece = FileBytes(head, first + static_cast<int64_t>(offset),
                                                    std::min<size_t>(left, 65536));
                return sink.write(piece.data(), piece.size());
            });
    }

    // Runs one probe to its end and returns what it reported.
    std::vector<test::TransferEventsRecorder::Event> Probe(const std::string& url) {
        TransferRequest request;
        request.nListItem = 7;
        request.strUrl = url;
        test::SyncWait(ProbeJob(request, m_context, std::stop_token()));
        return m_events.Events();
    }

    // Status texts in the order they were reported.
    [[nodiscard]] std::vector<std::string> Statuses() const {
        std::vector<std::string> texts;
        for (const auto& event : m_events.Of(Kind::Status)) texts.push_back(event.text);
        return texts;
    }

    test::TestHttpServer m_server;
    test::TempDir m_dir;
    LanguagePack m_texts{m_dir.Str() + "/"};
    test::TransferEventsRecorder m_events;
    // Default options; a test needing others builds its own context.
    const TransferContext m_context{m_events, m_events, m_texts, {}};
};

// Each case gets a fresh recorder and context, so its events are checked apart from other cases.
TEST_F(ProbeTest, ReportsSizeAndAvailabilityOfEveryAnswer) {
    struct Case {
        std::string path;
        std::optional<int64_t> size;  // reported size; none when not available
        std::string lastStatus;
        std::string errorText;
        bool song;  // a song is reported
    };
    const Case cases[] = {
        {"/song.mp3", 12345, "Avaliable", "", true},
        {"/huge.mp3", 3LL * 1024 * 1024 * 1024, "Avaliable", "", true},
        {"/moved.mp3", 12345, "Avaliable", "", true},
        // A song of unknown size: read, but not available without its size.
        {"/chunked.mp3", std::nullopt, "Connected to 127.0.0.1", "", true},
        {"/missing.mp3", std::nullopt, "HTTP 404 Not Found", "HTTP 404 Not Found", false},
        {"/loop.mp3", std::nullopt, "HTTP 302 Found", "HTTP 302 Found", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        test::TransferEventsRecorder events;
        const TransferContext context{events, events, m_texts, {}};
        TransferRequest request;
        request.nListItem = 3;
        request.strUrl = m_server.Url(c.path);
        test::SyncWait(ProbeJob(request, context, std::stop_token()));

        const auto sizes = events.Of(Kind::ProbeSize);
        ASSERT_EQ(sizes.size(), c.size ? 1u : 0u);
        if (c.size) {
            EXPECT_EQ(sizes[0].value, *c.size);
        }
        const auto songs = events.Of(Kind::ProbeSong);
        ASSERT_EQ(songs.size(), c.song ? 1u : 0u);
        if (c.song) {
            EXPECT_EQ(songs[0].song.bitrateKbps, 128);
        }
        const auto statuses = events.Of(Kind::Status);
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.back().text, c.lastStatus);
        const auto finished = events.Of(Kind::ProbeFinished);
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_EQ(finished[0].text, c.errorText);
        // ProbeFinished must be the very last event.
        EXPECT_EQ(events.Events().back().kind, Kind::ProbeFinished);
        // Every event must carry the request's list item.
        for (const auto& event : events.Events()) EXPECT_EQ(event.request.nListItem, 3);
    }
}

// Only the first statuses are compared exactly; the probe of the redirect target adds more before
// the final "Avaliable".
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
    // Host, port and path with no scheme at all.
    Probe("127.0.0.1:" + std::to_string(m_server.Port()) + "/song.mp3");
    ASSERT_EQ(m_events.Of(Kind::ProbeSize).size(), 1u);
    EXPECT_EQ(Statuses().back(), "Avaliable");
}

TEST_F(ProbeTest, ConnectionFailureShowsTheErrorInTheRow) {
    // The fixture's server is not asked here; it must be listening before it can be stopped.
    ASSERT_TRUE(test::SpinUntil([&] { return m_server.Server().is_running(); }));
    // Nothing listens on that port, so the connection is refused and its error text becomes both
    // the last status and the finish text.
    Probe("http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/song.mp3");
    const std::string error =
        "An error occurred connecting to the server, Error:7 (Couldn't connect to server)";
    EXPECT_EQ(Statuses().back(), error);
    ASSERT_EQ(m_events.Of(Kind::ProbeFinished).size(), 1u);
    EXPECT_EQ(m_events.Of(Kind::ProbeFinished)[0].text, error);
    EXPECT_TRUE(m_events.Of(Kind::ProbeSize).empty());
}

// An ID3v2.3 tag `size` bytes long: a title, then padding.
std::string LargeTag(int64_t size) {
    // The declared size excludes the 10-byte header and is written syncsafe, seven bits per byte.
    // For 1536 KiB the body is 1572854 bytes, written as 0, 95, 127, 118.
    const auto body = static_cast<uint32_t>(size - 10);
    std::string tag = "ID3\x03";
    // Revision and flags are both zero.
    tag += std::string(2, '\0');
    for (const int shift : {21, 14, 7, 0}) tag += static_cast<char>((body >> shift) & 0x7F);
    const std::string title = std::string(1, '\0') + "Hidden";
    // TIT2 frame header: id, a four-byte size (three zeros, then 7), two flag bytes. The title is
    // an encoding byte of 0 followed by "Hidden".
    tag += "TIT2" + std::string(3, '\0') + static_cast<char>(title.size()) + std::string(2, '\0');
    tag += title;
    // Zero padding fills the tag to exactly `size` bytes.
    tag.resize(static_cast<size_t>(size), '\0');
    return tag;
}

// A server of one file that notes the Range header of every request, the bytes it sent for it
// and the connection it came on. One that ignores ranges sends the whole file, and holds it
// once `holdAfter` bytes are sent until it is ended, so a probe that wanted more would stall.
class RangedFileServer {
public:
    // One record per request; `bytes` counts only what the sink accepted.
    struct Served {
        std::string range;
        int64_t bytes = 0;
        int port = 0;
    };

    RangedFileServer(std::string head, int64_t size, bool honoursRanges, int64_t holdAfter)
        : m_head(std::move(head)),
          m_nSize(size),
          m_bHonoursRanges(honoursRanges),
          m_nHoldAfter(holdAfter) {
        // Kept connections let the probe's later ranges reuse a connection, which shows as an
        // equal remote port.
        m_server.KeepConnections();
        m_server.Server().Get("/song.mp3",
                              [this](const httplib::Request& req, httplib::Response& res) {
                                  // Clears the parsed ranges so Answer alone decides between 200
                                  // and 206.
                                  const_cast<httplib::Request&>(req).ranges.clear();
                                  Answer(req, res);
                              });
        m_server.Start();
    }
    ~RangedFileServer() {
        // Opening the gate first lets a provider blocked in Wait return, so Stop does not hang on
        // it.
        m_release.Open();
        m_server.Stop();
    }
    RangedFileServer(const RangedFileServer&) = delete;
    RangedFileServer& operator=(const RangedFileServer&) = delete;

    [[nodiscard]] std::string Url() const { return m_server.Url("/song.mp3"); }
    // Copies under the lock, since providers raise `bytes` from the server's threads.
    [[nodiscard]] std::vector<Served> ServedSoFar() {
        std::lock_guard lock(m_mutex);
        std::vector<Served> served;
        for (const auto& each : m_served) served.push_back(*each);
        return served;
    }
    // Waits until the server has noted `bytes` sent in all, which it does only after the client
    // may already have them; false when the bound passes first.
    bool WaitSent(int64_t bytes) {
        std::unique_lock lock(m_mutex);
        // The predicate is rechecked under the lock on every notify, summing bytes over all
        // requests.
        return m_sent.wait_for(lock, std::chrono::seconds(30), [&] {
            int64_t sent = 0;
            for (const auto& each : m_served) sent += each->bytes;
            return sent >= bytes;
        });
    }

private:
    static constexpr size_t kPiece = 16 * 1024;

    void Answer(const httplib::Request& req, httplib::Response& res) {
        // Shared so the provider lambda can keep updating this record after Answer returns.
        const auto served = std::make_shared<Served>();
        served->range = req.get_header_value("Range");
        served->port = req.remote_port;
        {
            std::lock_guard lock(m_mutex);
            m_served.push_back(served);
        }
        int64_t first = 0;
        int64_t last = m_nSize - 1;
        // Unlike ServeRange, there is no check that the start lies inside the file.
        if (m_bHonoursRanges &&
            std::sscanf(served->range.c_str(), "bytes=%ld-%ld", &first, &last) == 2) {
            last = std::min(last, m_nSize - 1);
            res.status = 206;
            res.set_header("Content-Range", "bytes " + std::to_string(first) + "-" +
                                                std::to_string(last) + "/" +
                                                std::to_string(m_nSize));
        }
        res.set_content_provider(
            static_cast<size_t>(last - first + 1), "audio/mpeg",
            [this, first, served](size_t offset, size_t left, httplib::DataSink& sink) {
                // Ignoring ranges, the whole file is offered, but once `holdAfter` bytes are sent
                // the provider waits for the gate, then returns false to end the answer. A probe
                // wanting more stalls until its stall timeout.
                if (!m_bHonoursRanges && static_cast<int64_t>(offset) >= m_nHoldAfter) {
                    m_release.Wait();
                    return false;
                }
                const std::string piece =
                    FileBytes(m_head, first + static_cast<int64_t>(offset), std::min(left, kPiece));
                // Bytes are counted only after the sink took them, which is why WaitSent can trail
                // what the client already holds.
                if (!sink.write(piece.data(), piece.size())) return false;
                {
                    std::lock_guard lock(m_mutex);
                    served->bytes += static_cast<int64_t>(piece.size());
                }
                // Notified after the lock is released, so woken waiters do not block on it again.
                m_sent.notify_all();
                return true;
            });
    }

    const std::string m_head;
    const int64_t m_nSize;
    const bool m_bHonoursRanges;
    const int64_t m_nHoldAfter;
    test::Gate m_release;
    std::mutex m_mutex;
    std::condition_variable m_sent;
    std::vector<std::shared_ptr<Served>> m_served;
    test::TestHttpServer m_server;
};

// The server sends at most the tag and 64 KiB of audio: the head, and for a larger tag one more
// range on the same connection.
TEST(ProbeRangesTest, AsksForTheHeadAndTheRestOfALargeTagOnOneConnection) {
    const std::string bigTag = LargeTag(1536 * 1024);
    const auto bigTagBytes = static_cast<int64_t>(bigTag.size());
    const std::string pictured = test::Mp3Fixture("large_tag_cbr128.mp3");
    // The fixture's tag length is taken as its size less 4096 bytes.
    const int64_t picturedTag = static_cast<int64_t>(pictured.size()) - 4096;
    const std::string small = test::Mp3Fixture("v23_utf16_vbr_xing.mp3");
    struct Case {
        std::string name;
        std::string head;
        int64_t size;
        bool honoursRanges;
        std::vector<std::string> ranges;  // asked, in order
        int64_t bytesNeeded;              // what a server that honours ranges sends
        std::string title;
        double seconds;  // 0: no MP3
    };
    const Case cases[] = {
        {"small tag", small, 2542003, true, {"bytes=0-65535"}, 65536, "Песня", 243},
        {"80 KiB tag",
         pictured,
         3282774,
         true,
         {"bytes=0-65535", "bytes=65536-" + std::to_string(picturedTag + 65535)},
         picturedTag + 65536,
         "Pictured",
         200},
        {"1.5 MiB tag, skipped",
         bigTag + test::Mp3Fixture("untagged_cbr128.mp3"),
         bigTagBytes + 2400757,
         true,
         {"bytes=0-65535",
          "bytes=" + std::to_string(bigTagBytes) + "-" + std::to_string(bigTagBytes + 65535)},
         2 * 65536,
         "",
         150},
        {"page under an .mp3 name",
         test::Mp3Fixture("html_page.mp3"),
         2940,
         true,
         {"bytes=0-65535"},
         2940,
         "",
         0},
        {"small tag, ranges ignored",
         small,
         2542003,
         false,
         {"bytes=0-65535"},
         65536,
         "Песня",
         243},
        {"80 KiB tag, ranges ignored",
         pictured,
         3282774,
         false,
         {"bytes=0-65535"},
         picturedTag + 65536,
         "Pictured",
         200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // `bytesNeeded` is also the hold point, so a server that ignores ranges stops right where
        // the probe should have enough.
        RangedFileServer server(c.head, c.size, c.honoursRanges, c.bytesNeeded);
        test::TempDir dir;
        const LanguagePack texts(dir.Str() + "/");
        test::TransferEventsRecorder events;
        TransferOptions options;
        options.stallTimeout = std::chrono::seconds(10);  // a probe that wants more fails soon
        const TransferContext context{events, events, texts, options};
        TransferRequest request;
        request.strUrl = server.Url();
        test::SyncWait(ProbeJob(request, context, std::stop_token()));
        if (c.honoursRanges) {
            // Waits for the server's counters to catch up with what the probe already received,
            // before they are read.
            EXPECT_TRUE(server.WaitSent(c.bytesNeeded));
        }

        const auto served = server.ServedSoFar();
        std::vector<std::string> ranges;
        int64_t sent = 0;
        for (const auto& each : served) {
            ranges.push_back(each.range);
            sent += each.bytes;
            // All requests from one port means one connection.
            EXPECT_EQ(each.port, served[0].port) << "a second connection";
        }
        EXPECT_EQ(ranges, c.ranges);
        // Byte totals are checked only when ranges are honoured.
        if (c.honoursRanges) {
            EXPECT_EQ(sent, c.bytesNeeded);
        }
        const auto finished = events.Of(Kind::ProbeFinished);
        ASSERT_EQ(finished.size(), 1u);
        const auto songs = events.Of(Kind::ProbeSong);
        // A case with no MP3 expects "Not an MP3" as finish text and last status, and no song.
        if (c.seconds == 0) {
            EXPECT_EQ(finished[0].text, "Not an MP3");
            EXPECT_EQ(events.Of(Kind::Status).back().text, "Not an MP3");
            EXPECT_TRUE(songs.empty());
            continue;
        }
        EXPECT_EQ(finished[0].text, "");
        EXPECT_EQ(events.Of(Kind::Status).back().text, "Avaliable");
        ASSERT_EQ(songs.size(), 1u);
        EXPECT_EQ(songs[0].song.strTitle, c.title);
        // The length must match within one second.
        EXPECT_NEAR(songs[0].song.lengthSeconds.value_or(0), c.seconds, 1.0);
        ASSERT_EQ(events.Of(Kind::ProbeSize).size(), 1u);
        // The reported size is the file's full length, not the sum of the ranges read.
        EXPECT_EQ(events.Of(Kind::ProbeSize)[0].value, c.size);
    }
}

}  // namespace
}  // namespace vantrel
