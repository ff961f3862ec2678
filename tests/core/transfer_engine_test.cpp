#include "core/transfer/transfer_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/runtime/worker_registry.h"
#include "core/transfer/curl_easy.h"
#include "core/transfer/http_session.h"
#include "core/transfer/probe_pool.h"
#include "core/transfer/writer_backlog.h"
#include "support/connection_counter.h"
#include "support/gate.h"
#include "support/mp3_fixture.h"
#include "support/paced_file.h"
#include "support/spin_until.h"
#include "support/sync_wait.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"
#include "support/transfer_events_recorder.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using test::Pattern;

// Sanitizers slow every thread down several times; the bound is for the plain build.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr auto kCloseBound = 20s;
#else
constexpr auto kCloseBound = 2s;
#endif

// Easy handles run on an engine of the test's own, and the codes they ended with.
class Transfers {
public:
    explicit Transfers(TransferEngine& engine) : m_engine(engine) {}

    void Add(const std::string& url, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            auto easy = std::make_unique<CurlEasy>();
            curl_easy_setopt(easy->Get(), CURLOPT_URL, url.c_str());
            curl_easy_setopt(easy->Get(), CURLOPT_WRITEFUNCTION, &Discard);
            ASSERT_NE(m_engine.Add(easy->Get(), [this](CURLcode code) { Done(code); }), 0u);
            m_handles.push_back(std::move(easy));
        }
    }
    // The codes of the ended transfers, once `count` have ended within `bound`.
    std::vector<CURLcode> WaitEnded(size_t count, std::chrono::milliseconds bound = 30s) {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, bound, [&] { return m_codes.size() >= count; });
        return m_codes;
    }

private:
    static size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }
    void Done(CURLcode code) {
        std::lock_guard lock(m_mutex);
        m_codes.push_back(code);
        m_changed.notify_all();
    }

    TransferEngine& m_engine;
    std::vector<std::unique_ptr<CurlEasy>> m_handles;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<CURLcode> m_codes;
};

// A server whose answers wait at a gate, counting the connections and the requests at once.
class HeldServer {
public:
    explicit HeldServer(size_t threads = 64) : m_server(threads) {
        m_server.KeepConnections();
        m_server.Server().Get("/held", [this](const httplib::Request& req, httplib::Response& res) {
            const auto inFlight = counter.Enter(req);
            gate.Wait();
            res.set_content("held", "text/plain");
        });
        m_server.Start();
    }
    ~HeldServer() { gate.Open(); }
    [[nodiscard]] std::string Url() const { return m_server.Url("/held"); }

    test::Gate gate;
    test::ConnectionCounter counter;

private:
    test::TestHttpServer m_server;
};

TEST(TransferEngineTest, NeverOpensMoreThanTheHostCapAndRunsTheWaitingOnesAfter) {
    HeldServer server;
    TransferEngine engine;
    Transfers transfers(engine);
    transfers.Add(server.Url(), 20);
    ASSERT_TRUE(server.counter.WaitAtOnce(TransferEngine::kMaxHostConnections));
    server.gate.Open();
    const auto codes = transfers.WaitEnded(20);
    EXPECT_EQ(codes, std::vector<CURLcode>(20, CURLE_OK));
    EXPECT_EQ(server.counter.MostAtOnce(), size_t{TransferEngine::kMaxHostConnections});
    EXPECT_LE(server.counter.Connections(), size_t{TransferEngine::kMaxHostConnections});
    EXPECT_EQ(engine.Running(), 0u);
}

// 500 transfers, six at the server and the rest waiting for a connection, all end at once.
TEST(TransferEngineTest, CloseEndsEveryTransferLeftWithinTheBound) {
    HeldServer server;
    TransferEngine engine;
    Transfers transfers(engine);
    transfers.Add(server.Url(), 500);
    ASSERT_TRUE(server.counter.WaitAtOnce(TransferEngine::kMaxHostConnections));
    const auto started = std::chrono::steady_clock::now();
    engine.Close(0ms);
    EXPECT_LT(std::chrono::steady_clock::now() - started, kCloseBound);
    const auto codes = transfers.WaitEnded(500, 0ms);
    EXPECT_EQ(codes, std::vector<CURLcode>(500, CURLE_ABORTED_BY_CALLBACK));
    EXPECT_EQ(engine.Running(), 0u);
    // A closed engine takes nothing more.
    CurlEasy late;
    EXPECT_EQ(engine.Add(late.Get(), [](CURLcode) {}), 0u);
}

// A transfer's end that closes the engine, on the engine's own thread, does not wait out the
// bound for transfers that only that thread could end: they end at once, aborted.
TEST(TransferEngineTest, CloseFromTheEnginesOwnThreadDoesNotWait) {
    HeldServer server;
    test::TestHttpServer quick;
    quick.Server().Get("/quick", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("quick", "text/plain");
    });
    quick.Start();
    TransferEngine engine;
    Transfers held(engine);
    held.Add(server.Url(), 1);
    ASSERT_TRUE(server.counter.WaitAtOnce(1));
    std::promise<std::chrono::steady_clock::duration> took;
    CurlEasy easy;
    const std::string url = quick.Url("/quick");
    curl_easy_setopt(easy.Get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(
        easy.Get(), CURLOPT_WRITEFUNCTION,
        +[](char*, size_t size, size_t count, void*) { return size * count; });
    ASSERT_NE(engine.Add(easy.Get(),
                         [&](CURLcode) {
                             const auto started = std::chrono::steady_clock::now();
                             engine.Close(60s);
                             took.set_value(std::chrono::steady_clock::now() - started);
                         }),
              0u);
    auto closing = took.get_future();
    ASSERT_EQ(closing.wait_for(120s), std::future_status::ready);
    EXPECT_LT(closing.get(), kCloseBound);
    EXPECT_EQ(held.WaitEnded(1), std::vector<CURLcode>{CURLE_ABORTED_BY_CALLBACK});
}

// The probes of a search ask one host for one byte each: they share a few kept connections
// instead of opening one each.
TEST(TransferEngineTest, ProbesOfOneHostReuseItsConnections) {
    struct Case {
        size_t probesAtOnce;
        size_t mostConnections;
    };
    const Case cases[] = {{4, 4}, {ProbePool::kDefaultProbes, TransferEngine::kMaxHostConnections}};
    const std::string song = test::Mp3Fixture("untagged_cbr128.mp3");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.probesAtOnce);
        test::TestHttpServer server;
        test::ConnectionCounter counter;
        server.KeepConnections();
        server.Server().Get(R"(/(\d+)\.mp3)",
                            [&](const httplib::Request& req, httplib::Response& res) {
                                const auto inFlight = counter.Enter(req);
                                // The whole song, shorter than the range asked for.
                                const_cast<httplib::Request&>(req).ranges.clear();
                                res.set_content(song, "audio/mpeg");
                            });
        server.Start();
        test::TempDir languages;
        LanguagePack texts(languages.Str() + "/");
        test::TransferEventsRecorder events;
        const TransferContext context{events, events, texts, {}};
        WorkerRegistry registry;
        {
            ProbePool probes(registry, context, c.probesAtOnce);
            for (int i = 0; i < 50; ++i) {
                TransferRequest request;
                request.nListItem = i;
                request.strUrl = server.Url("/" + std::to_string(i) + ".mp3");
                probes.Add(request);
            }
            ASSERT_TRUE(events.WaitFor(test::TransferEventsRecorder::Kind::ProbeFinished, 50));
        }
        EXPECT_TRUE(registry.JoinAll(30s));
        EXPECT_EQ(events.Of(test::TransferEventsRecorder::Kind::ProbeSize).size(), 50u);
        EXPECT_LE(counter.Connections(), c.mostConnections);
    }
}

// A download whose disk is slow (its writer waits) holds only its own transfer: another one
// from the same host arrives whole meanwhile.
TEST(TransferEngineTest, ASlowWriterHoldsUpNoOtherTransfer) {
    constexpr size_t kLength = 4 << 20;
    test::TestHttpServer server;
    server.Server().Get("/song.mp3", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(Pattern(0, kLength), "audio/mpeg");
    });
    server.Start();
    test::TempDir languages;
    LanguagePack texts(languages.Str() + "/");
    const TransferOptions options;
    test::Gate disk;
    std::atomic<bool> slowWriting = false;
    const auto get = [&](bool slow) {
        HttpSession session(texts, options, {});
        size_t received = 0;
        HttpSession::Handlers handlers;
        handlers.headers = [](const HttpHead&) { return true; };
        handlers.body = [&](const char*, size_t size) {
            if (slow && !slowWriting.exchange(true)) disk.Wait();
            received += size;
            return 0;
        };
        const HttpAnswer answer = test::SyncWait(session.Get(server.Url("/song.mp3"), handlers));
        return answer.code == CURLE_OK ? received : 0;
    };
    size_t slowReceived = 0;
    std::thread slow([&] { slowReceived = get(true); });
    ASSERT_TRUE(test::SpinUntil([&] { return slowWriting.load(); }));
    EXPECT_EQ(get(false), kLength);
    disk.Open();
    slow.join();
    EXPECT_EQ(slowReceived, kLength);
}

// The connection texts ("Connecting to ...") are put into words off the engine thread: a language
// file being read again, here one whose lookups wait, holds up no transfer on the engine.
TEST(TransferEngineTest, ASlowLanguageLookupHoldsUpNoTransfer) {
    test::TestHttpServer server;
    server.Server().Get("/song.mp3", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(Pattern(0, 1000), "audio/mpeg");
    });
    server.Start();
    test::TempDir languages;
    test::Gate lookups;
    std::atomic<bool> lookupWaiting = false;
    LanguagePack texts(languages.Str() + "/", "English", [&] {
        lookupWaiting = true;
        (void)lookups.Wait();
        return std::chrono::steady_clock::now();
    });
    std::vector<std::string> statuses;
    std::thread slow([&] {
        HttpSession session(texts, TransferOptions{}, {});
        HttpSession::Handlers handlers;
        handlers.status = [&](const std::string& text) { statuses.push_back(text); };
        handlers.headers = [](const HttpHead&) { return true; };
        handlers.body = [](const char*, size_t) { return 0; };
        (void)test::SyncWait(session.Get(server.Url("/song.mp3"), handlers));
    });
    ASSERT_TRUE(test::SpinUntil([&] { return lookupWaiting.load(); }));
    Transfers others(TransferEngine::Shared());
    others.Add(server.Url("/song.mp3"), 1);
    EXPECT_EQ(others.WaitEnded(1, 10s), std::vector<CURLcode>{CURLE_OK});
    lookups.Open();
    slow.join();
    EXPECT_TRUE(std::ranges::any_of(
        statuses, [](const std::string& text) { return text.starts_with("Connecting to "); }));
}

// Many downloads on a slow disk: once the pieces waiting for the writers of all of them reach the
// cap, their transfers are held; all go on, whole, once the writers catch up.
TEST(TransferEngineTest, PiecesWaitingForAllWritersStayUnderTheCap) {
    constexpr size_t kLength = 4 << 20;
    constexpr size_t kCap = 1 << 20;
    constexpr size_t kPiece = 64 << 10;
    constexpr size_t kDownloads = 8;
    test::TestHttpServer server;
    server.Server().Get("/song.mp3", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(Pattern(0, kLength), "audio/mpeg");
    });
    server.Start();
    test::TempDir languages;
    LanguagePack texts(languages.Str() + "/");
    WriterBacklog backlog(kCap);
    test::Gate disk;
    std::atomic<size_t> whole = 0;
    std::vector<std::thread> downloads;
    for (size_t i = 0; i < kDownloads; ++i) {
        downloads.emplace_back([&] {
            HttpSession session(texts, TransferOptions{}, {}, nullptr, nullptr,
                                WriterPool::Shared(), TransferEngine::Shared(), backlog);
            size_t received = 0;
            HttpSession::Handlers handlers;
            handlers.headers = [](const HttpHead&) { return true; };
            handlers.body = [&](const char*, size_t size) {
                (void)disk.Wait();
                received += size;
                return 0;
            };
            const HttpAnswer answer =
                test::SyncWait(session.Get(server.Url("/song.mp3"), handlers));
            if (answer.code == CURLE_OK && received == kLength) ++whole;
        });
    }
    EXPECT_TRUE(test::SpinUntil([&] { return backlog.Holds() > 0; }));
    EXPECT_LE(backlog.Queued(), kCap + kPiece);
    disk.Open();
    for (std::thread& download : downloads) download.join();
    EXPECT_EQ(whole, kDownloads);
    EXPECT_EQ(backlog.Queued(), 0u);
}

}  // namespace
}  // namespace vantrel
