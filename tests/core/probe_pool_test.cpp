/*
 * Checks ProbePool, which probes added transfer requests against a local server with a bounded
 * number at once. The server handler records each probe's number and how many run at once, and
 * while m_bHold is set it blocks every probe, so tests can look at the pool mid-run; Release lets
 * them all finish. Results come from a TransferEventsRecorder.
 */
#include "core/transfer/probe_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "support/mp3_fixture.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"
#include "support/transfer_events_recorder.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using Kind = test::TransferEventsRecorder::Kind;

// A server that notes the order of the probes and how many it serves at once; while held it
// keeps every probe waiting.
class ProbePoolTest : public ::testing::Test {
protected:
    ProbePoolTest() {
        // Captures the number in the path; /7.mp3 gives 7.
        m_server.Server().Get(R"(/(\d+)\.mp3)",
                              [this](const httplib::Request& req, httplib::Response& res) {
                                  std::unique_lock lock(m_mutex);
                                  m_order.push_back(std::stoi(req.matches[1]));
                                  m_nMaxAtOnce = std::max(m_nMaxAtOnce, ++m_nAtOnce);
                                  m_changed.notify_all();
                                  // Notifies before waiting, so WaitArrived sees the arrival even
                                  // while this probe stays held.
                                  m_changed.wait(lock, [this] { return !m_bHold; });
                                  --m_nAtOnce;
                                  // The whole file, not the range asked for.
                                  const_cast<httplib::Request&>(req).ranges.clear();
                                  res.set_content(m_song, "audio/mpeg");
                              });
        m_server.Start();
    }
    // Releases held handlers before stopping and joining the workers, so held requests return.
    ~ProbePoolTest() override {
        Release();
        m_registry.RequestStopAll();
        EXPECT_TRUE(m_registry.JoinAll(30s));
    }

    // Request i asks for /i.mp3 and carries i as its list item.
    void AddProbes(ProbePool& pool, int count) {
        for (int i = 0; i < count; ++i) {
            TransferRequest request;
            request.nListItem = i;
            request.strUrl = m_server.Url("/" + std::to_string(i) + ".mp3");
            pool.Add(request);
        }
    }
    void Release() {
        std::lock_guard lock(m_mutex);
        m_bHold = false;
        m_changed.notify_all();
    }
    bool WaitArrived(size_t count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 30s, [&] { return m_order.size() >= count; });
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_order;
    int m_nAtOnce = 0;
    int m_nMaxAtOnce = 0;
    bool m_bHold = true;
    const std::string m_song = test::Mp3Fixture("untagged_cbr128.mp3");
    test::TestHttpServer m_server;  // after what its handler uses, so it stops first

    test::TempDir m_dir;
    LanguagePack m_texts{m_dir.Str() + "/"};
    test::TransferEventsRecorder m_events;
    TransferContext m_context{m_events, m_events, m_texts, {}};
    WorkerRegistry m_registry;
};

TEST_F(ProbePoolTest, ProbesABoundedNumberAtOnceUntilAllAreDone) {
    ProbePool pool(m_registry, m_context, 4);
    AddProbes(pool, 40);
    // Only four arrive while held, because the fifth probe waits for a free slot.
    ASSERT_TRUE(WaitArrived(4));
    {
        std::lock_guard lock(m_mutex);
        EXPECT_EQ(m_nAtOnce, 4);
    }
    Release();
    ASSERT_TRUE(m_events.WaitFor(Kind::ProbeFinished, 40));
    EXPECT_EQ(m_nMaxAtOnce, 4);
    EXPECT_EQ(m_events.Of(Kind::ProbeSize).size(), 40u);
}

TEST_F(ProbePoolTest, ProbesInTheOrderFound) {
    // Released first, so each probe finishes before the single slot takes the next one.
    Release();
    ProbePool pool(m_registry, m_context, 1);
    AddProbes(pool, 20);
    ASSERT_TRUE(m_events.WaitFor(Kind::ProbeFinished, 20));
    std::vector<int> expected(20);
    for (int i = 0; i < 20; ++i) expected[i] = i;
    EXPECT_EQ(m_order, expected);
}

TEST_F(ProbePoolTest, StopDropsWaitingProbesAndEndsRunningOnes) {
    ProbePool pool(m_registry, m_context, 4);
    AddProbes(pool, 40);
    ASSERT_TRUE(WaitArrived(4));
    pool.Stop();
    AddProbes(pool, 5);  // refused once stopped
    // Workers end within 5 s though the four handlers are still held, so Stop does not wait for
    // their answers.
    EXPECT_TRUE(m_registry.JoinAll(5s));
    Release();
    std::lock_guard lock(m_mutex);
    // Only the first four ever reached the server, and none finished.
    EXPECT_EQ(m_order.size(), 4u);
    EXPECT_TRUE(m_events.Of(Kind::ProbeFinished).empty());
}

}  // namespace
}  // namespace vantrel
