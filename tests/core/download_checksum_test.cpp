// Downloads whose site gave the file's digests: hashed while written (and across a resume),
// fetched again once when they do not match, with fresh digests from their source, and failed
// with nothing left behind when they still do not.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/language/language_pack.h"
#include "core/runtime/worker_registry.h"
#include "core/search/archive_query.h"
#include "core/transfer/download_slots.h"
#include "core/transfer/part_validators.h"
#include "core/transfer/target_file.h"
#include "support/paced_file.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"
#include "support/transfer_events_recorder.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using Kind = test::TransferEventsRecorder::Kind;

// Size of the body "/song.mp3" serves, test::Pattern(0, kSize).
constexpr int64_t kSize = 300'000;
// The digests of test::Pattern(0, kSize).
constexpr char kMd5[] = "26f51fac76182b3be1c87c388c9c230a";
constexpr char kSha1[] = "e65a405bad713b8c64217d3fec8cb3bf2c1d1e27";
// A well-formed MD5 that differs from kMd5, used to force a mismatch.
constexpr char kWrongMd5[] = "00000000000000000000000000000000";

// "/song.mp3" counts its requests and always sends the same body and ETag. "/metadata/item" counts
// its requests and lists m_strListedMd5, which is where fresh digests come from.
class DownloadChecksumTest : public ::testing::Test {
protected:
    DownloadChecksumTest() {
        m_server.Server().Get("/song.mp3", [this](const httplib::Request&, httplib::Response& res) {
            ++m_nSongRequests;
            // Same ETag LeavePart records, so a part it leaves matches the served file.
            res.set_header("ETag", "\"v1\"");
            res.set_content(test::Pattern(0, kSize), "audio/mpeg");
        });
        m_server.Server().Get("/metadata/item", [this](const httplib::Request&,
                                                       httplib::Response& res) {
            ++m_nListRequests;
            // The digest is read when the request comes in, so a test sets m_strListedMd5 before
            // calling Download.
            res.set_content(R"({"files":[{"name":"song.mp3","md5":")" + m_strListedMd5 + "\"}]}",
                            "application/json");
        });
        m_server.Start();
        // Passes each finish back to m_slots, so the slot is freed as the UI thread would free it.
        m_events.onEvent = [this](const test::TransferEventsRecorder::Event& event) {
            if (event.kind == Kind::DownloadFinished) m_slots.Finished(event.request, event.text);
        };
    }
    // Fails the test if any worker is still running after 30 seconds.
    ~DownloadChecksumTest() override { EXPECT_TRUE(m_registry.JoinAll(30s)); }

    // The error the download ended with, empty after success.
    std::string Download(FileChecksums checksums) {
        // Stays -1 when Start gives no slot; the wait below then times out.
        int32_t slot = -1;
        {
            std::lock_guard ui(m_events.UiMutex());
            TransferRequest request;
            request.strUrl = Url();
            request.checksums = std::move(checksums);
            slot = m_slots.Start(request, Dir()).value_or(-1);
        }
        EXPECT_TRUE(m_events.WaitUntil([slot](const auto& events) {
            return std::ranges::any_of(events, [slot](const auto& e) {
                return e.kind == Kind::DownloadFinished && e.request.nSlot == slot;
            });
        }));
        const auto finished = m_events.Of(Kind::DownloadFinished, slot);
        // The last finish text for the slot, or "(not finished)" when the wait timed out.
        return finished.empty() ? "(not finished)" : finished.back().text;
    }

    [[nodiscard]] std::string Url() const { return m_server.Url("/song.mp3"); }
    [[nodiscard]] std::string Dir() const { return m_music.Str() + "/"; }
    [[nodiscard]] std::string PartPath() const {
        return TargetFile::PartPath(Dir(), "song.mp3", Url());
    }
    [[nodiscard]] std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_music.Path()))
            names.push_back(entry.path().filename().string());
        return names;
    }
    [[nodiscard]] std::string Song() const {
        std::ifstream in(m_music.Path() / "song.mp3", std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // What an earlier run left: the first `bytes` of `content` with the validators of the file.
    void LeavePart(const std::string& content) {
        // Records the URL, the served ETag and the full size, so the download takes the part up as
        // a resume.
        std::ofstream(PartPath(), std::ios::binary) << content;
        PartValidators validators{Url(), "\"v1\"", "", kSize};
        ASSERT_TRUE(validators.Save(PartPath()));
    }

    // Atomic because server handler threads increment them while the test reads them.
    std::atomic<int> m_nSongRequests = 0;
    std::atomic<int> m_nListRequests = 0;
    std::string m_strListedMd5 = kMd5;
    test::TestHttpServer m_server;
    test::TempDir m_music;
    test::TempDir m_languageDir;
    LanguagePack m_texts{m_languageDir.Str() + "/"};
    test::TransferEventsRecorder m_events;
    // ArchiveQuery::DigestsIn is the hook that reads fresh digests from the source's answer.
    TransferContext m_context{m_events, m_events, m_texts, {}, nullptr, &ArchiveQuery::DigestsIn};
    WorkerRegistry m_registry;
    DownloadSlots m_slots{m_registry, m_context};
};

TEST_F(DownloadChecksumTest, AMatchingFileIsFetchedOnce) {
    // MD5 alone, SHA-1 alone, both, and an upper-case MD5, which must match too. Each case removes
    // song.mp3 first, so each fetches the file exactly once with no retry.
    const FileChecksums cases[] = {
        {kMd5, ""}, {"", kSha1}, {kMd5, kSha1}, {"26F51FAC76182B3BE1C87C388C9C230A", ""}};
    for (const FileChecksums& checksums : cases) {
        std::filesystem::remove(m_music.Path() / "song.mp3");
        const int before = m_nSongRequests;
        EXPECT_EQ(Download(checksums), "");
        EXPECT_EQ(Song(), test::Pattern(0, kSize));
        EXPECT_EQ(m_nSongRequests - before, 1);
    }
    EXPECT_TRUE(m_events.Of(Kind::Retrying).empty());
}

// The given and listed digests are both wrong: the first fetch fails its check, the source is
// asked once, the second fetch fails again, and neither the file nor its part remains.
TEST_F(DownloadChecksumTest, AFileThatNeverMatchesFailsAfterOneNewAttemptAndLeavesNothing) {
    FileChecksums checksums{kWrongMd5, ""};
    m_strListedMd5 = kWrongMd5;
    checksums.strSourceUrl = m_server.Url("/metadata/item");
    checksums.strSourceName = "song.mp3";
    EXPECT_EQ(Download(checksums), "the file does not match the archive's checksum");
    EXPECT_EQ(m_nSongRequests, 2);
    EXPECT_EQ(m_nListRequests, 1);
    EXPECT_TRUE(Files().empty());
    const auto retrying = m_events.Of(Kind::Retrying);
    ASSERT_EQ(retrying.size(), 1u);
    EXPECT_EQ(retrying[0].text, "The file does not match its checksum; downloading it again.");
}

// The listed digest is correct, so the second fetch is checked against it and passes.
TEST_F(DownloadChecksumTest, FreshDigestsFromTheSourceLetARegeneratedFileThrough) {
    FileChecksums checksums{kWrongMd5, ""};
    checksums.strSourceUrl = m_server.Url("/metadata/item");
    checksums.strSourceName = "song.mp3";
    EXPECT_EQ(Download(checksums), "");
    EXPECT_EQ(Song(), test::Pattern(0, kSize));
    EXPECT_EQ(m_nSongRequests, 2);
    EXPECT_EQ(m_nListRequests, 1);
}

// With no digests, the source is asked before the first fetch and again before the retry, so there
// are two list requests.
TEST_F(DownloadChecksumTest, AnAddressWithASourceButNoDigestsAsksThemFirst) {
    FileChecksums checksums;
    checksums.strSourceUrl = m_server.Url("/metadata/item");
    checksums.strSourceName = "song.mp3";
    m_strListedMd5 = kWrongMd5;
    EXPECT_EQ(Download(checksums), "the file does not match the archive's checksum");
    EXPECT_EQ(m_nListRequests, 2);
    EXPECT_TRUE(Files().empty());
}

// The bytes an earlier run wrote are hashed once from the part; bytes that were damaged on the
// disk meanwhile make the whole file fail its check and come again from the first byte.
TEST_F(DownloadChecksumTest, APartTakenUpIsHashedWithTheRest) {
    const struct {
        std::string part;
        int requests;
        size_t retries;
    } cases[] = {
        {test::Pattern(0, kSize / 3), 1, 0},
        {std::string(kSize / 3, 'x'), 2, 1},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(m_music.Path() / "song.mp3");
        // Counters and events are reset, so each case sees only its own requests and retries.
        m_events.Clear();
        m_nSongRequests = 0;
        LeavePart(c.part);
        EXPECT_EQ(Download({kMd5, ""}), "");
        EXPECT_EQ(Song(), test::Pattern(0, kSize));
        EXPECT_EQ(m_nSongRequests, c.requests);
        EXPECT_EQ(m_events.Of(Kind::Retrying).size(), c.retries);
        // Only song.mp3 remains: the part and its validators are gone after success.
        EXPECT_EQ(Files(), std::vector<std::string>{"song.mp3"});
    }
}

}  // namespace
}  // namespace vantrel
