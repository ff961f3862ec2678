// A downloaded song keeps where it came from in its tag: the WOAS and WCOP frames written into
// the file, read back by the play list's reader, the rest of the tag kept; a file that is no MP3
// is left as it was, and a download whose tag cannot be written is still done.
#include "core/playlist/song_source_tags.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/language/language_pack.h"
#include "core/playlist/song_tags.h"
#include "core/runtime/worker_registry.h"
#include "core/transfer/download_slots.h"
#include "core/transfer/file_digest.h"
#include "support/tagged_song.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"
#include "support/transfer_events_recorder.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Kind = test::TransferEventsRecorder::Kind;

constexpr char kPage[] = "https://music.example/track/168";
constexpr char kLicence[] = "https://creativecommons.org/licenses/by-sa/4.0/";

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(SongSourceTagsTest, TheFramesAreWrittenBesideTheTagAndReadBack) {
    test::TempDir dir;
    const fs::path song = dir.Path() / "song.mp3";
    ASSERT_TRUE(test::WriteTaggedSong(song, 3, "Title", "Artist", "Album"));
    ASSERT_EQ(::chmod(song.c_str(), 0640), 0);

    ASSERT_TRUE(WriteSongSource(song.string(), {kPage, kLicence}));
    const auto tags = ReadSongTags(song.string());
    ASSERT_TRUE(tags);
    EXPECT_EQ(*tags, (SongTags{"Title", "Artist", "Album", 3, kPage, kLicence}));
    EXPECT_EQ(fs::status(song).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // Written again, a frame is replaced, not doubled; an address outside Latin-1 is escaped,
    // and an empty one leaves its frame.
    ASSERT_TRUE(WriteSongSource(song.string(), {"https://h/caf\xC3\xA9 1", ""}));
    EXPECT_EQ(ReadSongTags(song.string())->strPageUrl, "https://h/caf%C3%A9%201");
    EXPECT_EQ(ReadSongTags(song.string())->strLicenceUrl, kLicence);
    // Nothing is left beside the song.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(SongSourceTagsTest, AFileThatIsNoMp3IsLeftAsItWas) {
    test::TempDir dir;
    dir.Write("text.mp3", "not a song at all");
    EXPECT_FALSE(WriteSongSource((dir.Path() / "text.mp3").string(), {kPage, kLicence}));
    EXPECT_EQ(Bytes(dir.Path() / "text.mp3"), "not a song at all");
    EXPECT_FALSE(WriteSongSource((dir.Path() / "missing.mp3").string(), {kPage, kLicence}));
    EXPECT_TRUE(WriteSongSource((dir.Path() / "text.mp3").string(), {}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

// The frames go in after the file was checked against the digests its site gave, so a song with
// digests arrives tagged; a body that is no MP3 arrives as sent and the download is done.
TEST(SongSourceTagsTest, AFinishedDownloadKeepsItsPageAndLicenceInItsTag) {
    test::TempDir source;
    ASSERT_TRUE(test::WriteTaggedSong(source.Path() / "song.mp3", 2, "Evening Train", "Duo"));
    const std::string song = Bytes(source.Path() / "song.mp3");
    FileDigest digest(FileChecksums{"0", ""});
    digest.Update(song.data(), song.size());

    test::TestHttpServer server;
    server.Server().Get("/download/track/168/mp32/",
                        [&](const httplib::Request&, httplib::Response& res) {
                            res.set_content(song, "audio/mpeg");
                        });
    server.Server().Get("/plain.mp3", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("plain bytes", "audio/mpeg");
    });
    server.Start();
    test::TempDir music;
    test::TempDir languageDir;
    LanguagePack texts{languageDir.Str() + "/"};
    test::TransferEventsRecorder events;
    TransferContext context{events, events, texts, {}};
    WorkerRegistry registry;
    DownloadSlots slots{registry, context};
    events.onEvent = [&slots](const test::TransferEventsRecorder::Event& event) {
        if (event.kind == Kind::DownloadFinished) slots.Finished(event.request, event.text);
    };
    {
        std::lock_guard ui(events.UiMutex());
        TransferRequest request;
        request.strUrl = server.Url("/download/track/168/mp32/");
        request.strFileName = "Duo - Evening Train.mp3";
        request.checksums.strMd5 = digest.Result().strMd5;
        request.strPageUrl = kPage;
        request.strLicenceUrl = kLicence;
        ASSERT_TRUE(slots.Start(request, music.Str() + "/"));
        request.strUrl = server.Url("/plain.mp3");
        request.strFileName.clear();
        request.checksums = {};
        ASSERT_TRUE(slots.Start(request, music.Str() + "/"));
    }
    ASSERT_TRUE(events.WaitFor(Kind::DownloadFinished, 2));
    ASSERT_TRUE(registry.JoinAll(30s));
    for (const auto& finished : events.Of(Kind::DownloadFinished))
        EXPECT_EQ(finished.text, "") << finished.request.strUrl;

    const auto tags = ReadSongTags((music.Path() / "Duo - Evening Train.mp3").string());
    ASSERT_TRUE(tags);
    EXPECT_EQ(tags->strTitle, "Evening Train");
    EXPECT_EQ(tags->strPageUrl, kPage);
    EXPECT_EQ(tags->strLicenceUrl, kLicence);
    EXPECT_EQ(Bytes(music.Path() / "plain.mp3"), "plain bytes");
}

}  // namespace
}  // namespace vantrel
