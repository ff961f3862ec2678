#include "core/transfer/download_slots.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/temp_dir.h"
#include "support/transfer_events_recorder.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using Kind = test::TransferEventsRecorder::Kind;

// Downloads into a folder that does not exist: each fails at once when creating its file, and
// a failed download keeps its slot until cleared, so the table fills without any server.
class DownloadSlotsTest : public ::testing::Test {
protected:
    DownloadSlotsTest() {
        m_events.onEvent = [this](const test::TransferEventsRecorder::Event& event) {
            if (event.kind == Kind::DownloadFinished) m_slots.Finished(event.request, event.text);
        };
    }
    ~DownloadSlotsTest() override {
        {
            std::lock_guard ui(m_events.UiMutex());
            m_slots.ClearAll();
        }
        EXPECT_TRUE(m_registry.JoinAll(30s));
    }

    std::optional<int32_t> Start() {
        std::lock_guard ui(m_events.UiMutex());
        TransferRequest request;
        request.strUrl = "http://127.0.0.1:9/song.mp3";
        return m_slots.Start(request, m_dir.Str() + "/missing/");
    }

    test::TempDir m_dir;
    LanguagePack m_texts{m_dir.Str() + "/"};
    test::TransferEventsRecorder m_events;
    TransferContext m_context{m_events, m_events, m_texts, {}};
    WorkerRegistry m_registry;
    DownloadSlots m_slots{m_registry, m_context};
};

TEST_F(DownloadSlotsTest, SlotsAreTakenInTurnAndRefusedOnlyWhenAllAreTaken) {
    for (int32_t expected = 0; expected < DownloadSlots::kSlotCount; ++expected) {
        ASSERT_EQ(Start(), expected);
    }
    ASSERT_TRUE(m_events.WaitFor(Kind::DownloadFinished, DownloadSlots::kSlotCount));
    const auto failure = m_events.Of(Kind::DownloadFinished, 0);
    ASSERT_EQ(failure.size(), 1u);
    EXPECT_TRUE(failure[0].text.starts_with(
        "An error occured while opening the file to be downloaded, Error:"));
    EXPECT_EQ(failure[0].request.strFileName, "song.mp3");

    EXPECT_FALSE(Start());
    const auto messages = m_events.Of(Kind::Message);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text,
              "All download slots are in use. Clear a finished or failed download first.");

    // Freed slots are taken again in turn, counting on from the last start.
    {
        std::lock_guard ui(m_events.UiMutex());
        EXPECT_TRUE(m_slots.Clear(7));
        EXPECT_TRUE(m_slots.Clear(3));
        EXPECT_FALSE(m_slots.Clear(3));
    }
    EXPECT_EQ(Start(), 3);
    EXPECT_EQ(Start(), 7);
    EXPECT_FALSE(Start());
}

TEST_F(DownloadSlotsTest, LateNotificationsOfAClearedDownloadAreIgnored) {
    const auto slot = Start();
    ASSERT_EQ(slot, 0);
    ASSERT_TRUE(m_events.WaitFor(Kind::DownloadFinished));
    const TransferRequest old = m_events.Of(Kind::DownloadFinished)[0].request;
    std::lock_guard ui(m_events.UiMutex());
    EXPECT_TRUE(m_slots.IsCurrent(old));
    EXPECT_TRUE(m_slots.Clear(*slot));
    EXPECT_FALSE(m_slots.IsCurrent(old));
    m_slots.Finished(old, {});  // must not free or mark anything
    EXPECT_FALSE(m_slots.IsTaken(*slot));
}

// A download is saved under the name its request brings (a site's name for a file whose address
// names none), made safe even when it comes from a hand-edited list; else under its address's.
TEST(DownloadSlotsNameTest, ADownloadIsSavedUnderItsSitesNameMadeSafeElseItsAddresss) {
    const struct {
        const char* url;
        const char* given;
        const char* saved;
    } cases[] = {
        {"http://h/a/My%20Song.mp3", "", "My Song.mp3"},
        {"http://h/a/My%20Song.mp3", "My Song.mp3", "My Song.mp3"},
        {"http://h/download/track/168/mp32/", "Duo - Train.mp3", "Duo - Train.mp3"},
        {"http://h/download/track/168/mp32/", "../../.bashrc", "_.._.bashrc.mp3"},
        {"http://h/get/x.ogg", "..", "x.ogg"},
    };
    for (const auto& c : cases) {
        TransferRequest request;
        request.strUrl = c.url;
        request.strFileName = c.given;
        EXPECT_EQ(DownloadSlots::SavedFileName(request), c.saved) << c.url << " " << c.given;
    }
}

}  // namespace
}  // namespace vantrel
