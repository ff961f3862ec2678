// Listening to a found file: its bytes come from the test server through the engine into the
// decoder, the sound read out is the file's whole sound whether it arrived in one go or with
// pauses, the transfer pauses while the player is behind and goes on by range, and a page that
// is no MP3 or a missing file ends the stream with its reason.
#include "core/transfer/listen_stream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/language/language_pack.h"
#include "support/mp3_fixture.h"
#include "support/test_http_server.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;

constexpr auto kBound = 20s;

class EventsRecorder : public ListenEvents {
public:
    void ListenStarted(const PcmFormat& started, double length) override {
        std::lock_guard lock(m_mutex);
        format = started;
        seconds = length;
        m_changed.notify_all();
    }
    void ListenFetched(const std::string& text) override {
        std::lock_guard lock(m_mutex);
        fetched = true;
        error = text;
        m_changed.notify_all();
    }
    bool WaitFetched() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kBound, [this] { return fetched; });
    }

    PcmFormat format;
    double seconds = 0;
    bool fetched = false;
    std::string error;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

// The whole sound of `file`, decoded in one go.
std::string DecodeAtOnce(const std::string& file) {
    Mp3Decoder decoder;
    EXPECT_TRUE(decoder.Feed(file.data(), file.size()));
    std::string sound;
    std::vector<unsigned char> block(64 * 1024);
    for (;;) {
        const auto result = decoder.Read(block.data(), block.size());
        sound.append(reinterpret_cast<const char*>(block.data()), result.bytes);
        if (result.step == Mp3Decoder::Step::NeedMore || result.step == Mp3Decoder::Step::Failed)
            break;
    }
    return sound;
}

// Reads sound as a player does until the stream has finished.
std::string ReadAll(ListenStream& stream) {
    std::string sound;
    std::vector<char> block(16 * 1024);
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (!stream.Finished() && std::chrono::steady_clock::now() < deadline) {
        const size_t got = stream.Read(block.data(), block.size());
        sound.append(block.data(), got);
        if (got == 0) std::this_thread::yield();
    }
    return sound;
}

// A song of `copies` times the frames of a 128 kbit/s fixture; the host notes each request's
// range and answers ranges itself, as file servers do.
class SongHost {
public:
    explicit SongHost(int copies) {
        const std::string frames = test::Mp3Fixture("untagged_cbr128.mp3");
        for (int i = 0; i < copies; ++i) song += frames;
        m_server.Server().Get("/song.mp3",
                              [this](const httplib::Request& req, httplib::Response& res) {
                                  std::lock_guard lock(m_mutex);
                                  ranges.push_back(req.get_header_value("Range"));
                                  res.set_content(song, "audio/mpeg");
                              });
        m_server.Server().Get("/page.mp3", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(test::Mp3Fixture("html_page.mp3"), "audio/mpeg");
        });
        m_server.Start();
    }
    std::string Url(const std::string& path) const { return m_server.Url(path); }
    std::vector<std::string> Ranges() {
        std::lock_guard lock(m_mutex);
        return ranges;
    }

    std::string song;

private:
    std::mutex m_mutex;
    std::vector<std::string> ranges;
    test::TestHttpServer m_server;
};

struct ListenStreamTest : ::testing::Test {
    LanguagePack texts{"/nonexistent/"};
    EventsRecorder events;
};

TEST_F(ListenStreamTest, PlaysARealMp3WholeWithItsFormatAndLength) {
    SongHost host(8);
    ListenStream stream(texts, {}, events);
    stream.Start(host.Url("/song.mp3"));
    const std::string sound = ReadAll(stream);
    ASSERT_TRUE(events.WaitFetched());
    EXPECT_EQ(events.error, "");
    EXPECT_EQ(events.format.rate, 44100);
    EXPECT_GE(events.format.channels, 1);
    EXPECT_EQ(sound, DecodeAtOnce(host.song));
    // 8 x 4096 bytes at 128 kbit/s.
    EXPECT_NEAR(events.seconds, 8 * 4096 * 8 / 128000.0, 0.1);
    EXPECT_EQ(host.Ranges(), std::vector<std::string>{""});
}

// The player reads nothing until the transfer has paused far ahead; then the rest comes by a
// range request from the byte where it stopped, and the sound is the same as in one go.
TEST_F(ListenStreamTest, PausesAheadOfThePlayerAndGoesOnByRange) {
    SongHost host(400);
    ListenStream stream(texts, {}, events);
    stream.Start(host.Url("/song.mp3"));
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (!stream.Held() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_TRUE(stream.Held());
    EXPECT_FALSE(events.fetched);
    const std::string sound = ReadAll(stream);
    ASSERT_TRUE(events.WaitFetched());
    EXPECT_EQ(events.error, "");
    EXPECT_EQ(sound, DecodeAtOnce(host.song));
    const auto ranges = host.Ranges();
    ASSERT_GE(ranges.size(), 2u);
    EXPECT_EQ(ranges[0], "");
    const int64_t from = std::stoll(ranges[1].substr(ranges[1].find('=') + 1));
    EXPECT_GT(from, ListenStream::kAheadBytes);
    EXPECT_LT(from, static_cast<int64_t>(host.song.size()));
}

TEST_F(ListenStreamTest, EndsWithTheReasonWhenTheFileIsNoSongOrMissing) {
    SongHost host(1);
    const std::pair<const char*, const char*> cases[] = {{"/page.mp3", "Not an MP3"},
                                                         {"/missing.mp3", "HTTP 404 Not Found"}};
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        EventsRecorder recorder;
        ListenStream stream(texts, {}, recorder);
        stream.Start(host.Url(path));
        ASSERT_TRUE(recorder.WaitFetched());
        EXPECT_EQ(recorder.error, reason);
        EXPECT_EQ(ReadAll(stream), "");
        EXPECT_TRUE(stream.Finished());
    }
}

// A stop while the transfer waits ahead of the player returns at once and ends the job.
TEST_F(ListenStreamTest, StopEndsAPausedStreamAtOnce) {
    SongHost host(400);
    auto stream = std::make_unique<ListenStream>(texts, TransferOptions{}, events);
    stream->Start(host.Url("/song.mp3"));
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (!stream->Held() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(stream->Held());
    const auto before = std::chrono::steady_clock::now();
    stream.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
    EXPECT_FALSE(events.fetched);
}

}  // namespace
}  // namespace vantrel
