// The program's full load stopped at once, without a window: 500 downloads from a slow server,
// two crawl chains waiting for a slow result site and 1,000 probes queued behind the waiting
// ones, all on one host, so most of them wait in the engine for one of its connections. Stopping
// everything ends every worker within the bound and leaves no part file. test.sh runs this under
// ThreadSanitizer too.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "core/language/language_pack.h"
#include "core/runtime/worker_registry.h"
#include "core/search/navigate_to_mp3.h"
#include "core/transfer/download_slots.h"
#include "core/transfer/probe_pool.h"
#include "core/transfer/transfer_engine.h"
#include "support/crawl_recorder.h"
#include "support/gate.h"
#include "support/paced_file.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"
#include "support/transfer_events_recorder.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;

constexpr int kDownloads = DownloadSlots::kSlotCount;
constexpr int kProbes = 1000;
constexpr int64_t kFileLength = 1 << 20;
constexpr int64_t kSentBeforeStop = 4096;
// Sanitizers slow every thread down several times; the bound is for the plain build.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr auto kStopBound = 30s;
#else
constexpr auto kStopBound = 3s;
#endif

int PartFiles(const std::filesystem::path& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".part") ++count;
    return count;
}

// One server for everything, with a thread for every connection the load holds open: result
// pages and probed files wait at the gate, downloads get their first bytes and then wait.
class SlowServer {
public:
    SlowServer() : m_server(kDownloads + 2 * ProbePool::kDefaultProbes + 8) {
        auto& server = m_server.Server();
        server.Get("/results", [this](const httplib::Request&, httplib::Response& res) {
            held.Wait();
            res.set_content("<a href=\"/probe/late.mp3\">", "text/html");
        });
        server.Get("/probe/.*", [this](const httplib::Request&, httplib::Response& res) {
            held.Wait();
            res.set_content("x", "audio/mpeg");
        });
        server.Get("/paced/.*", [this](const httplib::Request&, httplib::Response& res) {
            test::ServePaced(res, valve, kFileLength);
        });
        valve.Allow(kSentBeforeStop);
        m_server.Start();
    }
    ~SlowServer() {
        held.Open();
        valve.Open();
    }
    std::string Url(const std::string& path) const { return m_server.Url(path); }

    test::Gate held;
    test::Valve valve;

private:
    test::TestHttpServer m_server;
};

TEST(LoadCloseTest, StoppingTheFullLoadEndsEveryWorkerPromptlyAndLeavesNoPartFile) {
    test::TempDir music;
    SlowServer server;
    LanguagePack texts(music.Str() + "/no-language/");
    test::TransferEventsRecorder events;
    const TransferContext context{events, events, texts, {}};
    WorkerRegistry registry;
    DownloadSlots slots(registry, context);
    ProbePool probes(registry, context);
    auto sink = std::make_shared<test::CrawlRecorder>();
    std::unique_ptr<CNavigateToMp3> chains[] = {
        std::make_unique<CNavigateToMp3>(registry, sink, texts),
        std::make_unique<CNavigateToMp3>(registry, sink, texts)};

    for (auto& chain : chains) ASSERT_TRUE(chain->StartCrawl(server.Url("/results?start=1")));
    for (int i = 0; i < kProbes; ++i) {
        TransferRequest request;
        request.strUrl = server.Url("/probe/f" + std::to_string(i) + ".mp3");
        request.strFileName = "f" + std::to_string(i) + ".mp3";
        probes.Add(request);
    }
    {
        std::lock_guard ui(events.UiMutex());
        for (int i = 0; i < kDownloads; ++i) {
            TransferRequest request;
            request.strUrl = server.Url("/paced/d" + std::to_string(i) + ".mp3");
            ASSERT_TRUE(slots.Start(request, music.Str() + "/").has_value()) << i;
        }
    }
    // Every page, probe and download is a transfer on the engine: a few hold the host's
    // connections, the others wait for one. Every download holds its part file.
    const size_t transfers = kDownloads + 2 + ProbePool::kDefaultProbes;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (TransferEngine::Shared().Running() < transfers &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(TransferEngine::Shared().Running(), transfers);
    EXPECT_EQ(PartFiles(music.Path()), kDownloads);
    EXPECT_EQ(registry.Running(), transfers);

    // The close sequence of the frame: refuse new workers, stop the searches, the probes and the
    // downloads, then join within the bound.
    const auto started = std::chrono::steady_clock::now();
    registry.Close();
    for (auto& chain : chains) chain.reset();
    probes.Stop();
    {
        std::lock_guard ui(events.UiMutex());
        slots.ClearAll();
    }
    registry.RequestStopAll();
    EXPECT_TRUE(registry.JoinAll(kStopBound));
    EXPECT_LT(std::chrono::steady_clock::now() - started, kStopBound);
    EXPECT_EQ(registry.Running(), size_t{0});
    EXPECT_EQ(TransferEngine::Shared().Running(), size_t{0});
    EXPECT_EQ(PartFiles(music.Path()), 0);
}

}  // namespace
}  // namespace vantrel
