#include "core/transfer/download_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <string>

#include "support/paced_file.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"
#include "support/transfer_events_recorder.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using Kind = test::TransferEventsRecorder::Kind;
using State = DownloadRow::State;

constexpr int64_t kPacedSize = 256 * 1024;

// A list fed by the recorder's notifications under its UI lock, as the window's UI thread
// feeds it; "/ok/N.mp3" answers a small file, "/gone/N.mp3" a 404 and "/paced/N.mp3" a file
// that goes out only as the valve allows; "/flaky.mp3" answers 404 the first time.
class DownloadListTest : public ::testing::Test {
protected:
    DownloadListTest() {
        m_server.Server().Get(R"(/ok/.*)", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(test::Pattern(0, 4096), "audio/mpeg");
        });
        m_server.Server().Get(R"(/gone/.*)", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
        });
        m_server.Server().Get(R"(/paced/.*)",
                              [this](const httplib::Request&, httplib::Response& res) {
                                  test::ServePaced(res, m_valve, kPacedSize);
                              });
        m_server.Server().Get("/flaky.mp3",
                              [this](const httplib::Request&, httplib::Response& res) {
                                  if (m_bFailFlaky.exchange(false)) {
                                      res.status = 404;
                                      return;
                                  }
                                  res.set_content(test::Pattern(0, 4096), "audio/mpeg");
                              });
        m_server.Start();
        m_events.onEvent = [this](const test::TransferEventsRecorder::Event& event) {
            Feed(event);
        };
    }
    ~DownloadListTest() override {
        m_valve.Open();
        {
            std::lock_guard ui(m_events.UiMutex());
            m_list.ClearAll();
        }
        EXPECT_TRUE(m_registry.JoinAll(30s));
    }

    void Feed(const test::TransferEventsRecorder::Event& event) {
        switch (event.kind) {
            case Kind::DownloadSize:
                m_list.Size(event.request, event.value);
                break;
            case Kind::Progress:
                m_list.Progress(event.request, event.value);
                break;
            case Kind::Rate:
                m_list.Rate(event.request, event.text);
                break;
            case Kind::Done:
                m_list.Done(event.request);
                break;
            case Kind::DownloadFinished:
                m_list.Finished(event.request, event.text);
                break;
            default:
                break;
        }
        m_fed.notify_all();
    }

    // Waits under the UI lock until `ready` holds for the list, each time it has been fed.
    bool WaitForList(const std::function<bool()>& ready) {
        std::unique_lock ui(m_events.UiMutex());
        return m_fed.wait_for(ui, 60s, ready);
    }

    DownloadList::Ticket Add(const std::string& path) {
        std::lock_guard ui(m_events.UiMutex());
        TransferRequest request;
        request.strUrl = m_server.Url(path);
        return m_list.Add(request, m_dir.Str() + "/");
    }

    State StateOf(DownloadList::Ticket ticket) {
        std::lock_guard ui(m_events.UiMutex());
        return m_list.Row(*m_list.IndexOf(ticket)).state;
    }

    // Waits until no download runs or waits.
    bool WaitForQuiet() {
        return WaitForList([this] { return m_list.Running() == 0 && m_list.Waiting() == 0; });
    }

    bool WaitForState(DownloadList::Ticket ticket, State state) {
        return WaitForList([&] { return m_list.Row(*m_list.IndexOf(ticket)).state == state; });
    }

    std::atomic<bool> m_bFailFlaky = true;
    test::TempDir m_dir;
    test::Valve m_valve;
    test::TestHttpServer m_server;
    LanguagePack m_texts{m_dir.Str() + "/"};
    test::TransferEventsRecorder m_events;
    std::condition_variable_any m_fed;
    TransferContext m_context{m_events, m_events, m_texts, {}};
    WorkerRegistry m_registry;
    DownloadSlots m_slots{m_registry, m_context};
    DownloadList m_list{m_slots, m_texts, 20};
};

// More downloads than there are slots all run, and a failed one frees its slot at once: its row
// stays with the reason and is kept for the next run, a finished one is not.
TEST_F(DownloadListTest, AnyNumberOfDownloadsRunAndAFailureFreesItsSlot) {
    constexpr int kCount = DownloadSlots::kSlotCount + 100;
    for (int i = 0; i < kCount; ++i)
        (void)Add((i % 3 == 0 ? "/gone/" : "/ok/") + std::to_string(i) + ".mp3");
    ASSERT_TRUE(WaitForQuiet());

    std::lock_guard ui(m_events.UiMutex());
    ASSERT_EQ(m_list.Count(), static_cast<size_t>(kCount));
    int done = 0;
    for (size_t index = 0; index < m_list.Count(); ++index) {
        const DownloadRow& row = m_list.Row(index);
        EXPECT_FALSE(row.slot);
        if (index % 3 == 0) {
            EXPECT_EQ(row.state, State::Failed) << index;
            EXPECT_FALSE(row.error.empty());
        } else {
            EXPECT_EQ(row.state, State::Done) << index;
            EXPECT_EQ(std::filesystem::file_size(row.path), 4096u);
            ++done;
        }
    }
    EXPECT_EQ(done, kCount - (kCount + 2) / 3);
    EXPECT_EQ(m_list.Unfinished().size(), static_cast<size_t>((kCount + 2) / 3));
}

// The queue order, pause, resume and clear as the user works the list: a paused row shows no
// rate and gives its turn to the next, a resumed one goes on to the end, a cleared one's part
// goes.
TEST_F(DownloadListTest, PauseResumeMoveAndClearKeepTheQueueTrue) {
    {
        std::lock_guard ui(m_events.UiMutex());
        m_list.SetMaxRunning(1);
    }
    const auto first = Add("/paced/first.mp3");
    const auto second = Add("/ok/second.mp3");
    const auto third = Add("/ok/third.mp3");
    ASSERT_EQ(StateOf(first), State::Running);
    m_valve.Allow(64 * 1024);
    ASSERT_TRUE(WaitForList([&] { return m_list.Row(0).received > 0; }));
    {
        std::lock_guard ui(m_events.UiMutex());
        EXPECT_EQ(m_list.Move(third, -1), second);
        EXPECT_EQ(m_list.Row(1).ticket, third);
        EXPECT_TRUE(m_list.Pause(second));
        EXPECT_EQ(m_list.Row(2).state, State::Held);
        EXPECT_TRUE(m_list.Pause(first));
        EXPECT_TRUE(m_list.Row(0).rate.empty());
        EXPECT_EQ(m_list.Row(0).state, State::Paused);
    }
    ASSERT_TRUE(WaitForState(third, State::Done));
    EXPECT_EQ(StateOf(second), State::Held);
    {
        std::lock_guard ui(m_events.UiMutex());
        EXPECT_EQ(m_list.Unfinished().size(), 2u);
        EXPECT_TRUE(m_list.Resume(second));
        EXPECT_TRUE(m_list.Resume(first));
        EXPECT_FALSE(m_list.Resume(third));
    }
    ASSERT_TRUE(WaitForState(second, State::Done));
    ASSERT_EQ(StateOf(first), State::Running);
    const std::string part = [&] {
        std::lock_guard ui(m_events.UiMutex());
        return m_list.Unfinished().front().partPath;
    }();
    ASSERT_TRUE(WaitForList([&] { return std::filesystem::exists(part); }));
    {
        std::lock_guard ui(m_events.UiMutex());
        EXPECT_TRUE(m_list.Clear(first));
        m_list.ClearDone();
        EXPECT_EQ(m_list.Count(), 0u);
    }
    m_valve.Open();
    ASSERT_TRUE(m_registry.JoinAll(30s));
    EXPECT_FALSE(std::filesystem::exists(part));
}

// A failed row goes on from its part on Resume and finishes.
TEST_F(DownloadListTest, AFailedDownloadResumesAndFinishes) {
    const auto ticket = Add("/flaky.mp3");
    ASSERT_TRUE(WaitForState(ticket, State::Failed));
    {
        std::lock_guard ui(m_events.UiMutex());
        EXPECT_TRUE(m_list.Resume(ticket));
    }
    ASSERT_TRUE(WaitForState(ticket, State::Done));
}

}  // namespace
}  // namespace vantrel
