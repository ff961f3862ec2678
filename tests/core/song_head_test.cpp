#include "core/transfer/song_head.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/mp3_fixture.h"

namespace vantrel {
namespace {

using Verdict = SongHead::Verdict;
using Version = SongHead::Version;

struct SongCase {
    std::string file;
    int64_t fileSize;  // the whole encoding's size, which the fixture is the start of
    std::string title, artist, album;
    std::optional<int> track, year;
    Version version;
    int sampleRate, channels, bitrateKbps;
    bool vbr;
    double seconds;  // the length encoded
};

TEST(SongHeadTest, ReadsTagsFramesAndLengthOfEverySong) {
    const SongCase cases[] = {
        // ID3v2.2, UTF-16; CBR with a LAME Info header.
        {"v22_utf16_cbr128_info.mp3", 2993121, "Café Song", "Zoë Artist", "Album Ü", 4, 1998,
         Version::Mpeg1, 44100, 2, 128, false, 187},
        // ID3v2.3, UTF-16 with padding; VBR with a Xing header.
        {"v23_utf16_vbr_xing.mp3", 2542003, "Песня", "Исполнитель", "Альбом", 12, 2004,
         Version::Mpeg1, 44100, 2, 84, true, 243},
        // ID3v2.4, UTF-8, the year from a recording time; CBR 320 without a VBR header.
        {"v24_utf8_cbr320.mp3", 3801441, "夜の歌", "歌手", "アルバム", 7, 2011, Version::Mpeg1,
         44100, 2, 320, false, 95},
        // ID3v2.4, UTF-16BE; CBR 64 mono without a VBR header.
        {"v24_utf16be_cbr64.mp3", 488491, "Title BE", "Artist BE", "Album BE", 1, std::nullopt,
         Version::Mpeg1, 44100, 1, 64, false, 61},
        {"untagged_cbr128.mp3", 2400757, "", "", "", std::nullopt, std::nullopt, Version::Mpeg1,
         44100, 2, 128, false, 150},
        {"mpeg2_22khz_vbr_xing.mp3", 431458, "Low Rate", "Artist", "", std::nullopt, std::nullopt,
         Version::Mpeg2, 22050, 2, 29, true, 121},
        {"mpeg25_8khz_cbr16.mp3", 154368, "", "", "", std::nullopt, std::nullopt, Version::Mpeg25,
         8000, 1, 16, false, 77},
        {"vbri.mp3", 1035498, "VBRI Song", "VBRI Artist", "", std::nullopt, std::nullopt,
         Version::Mpeg1, 44100, 2, 62, true, 133},
        // The whole 80 KiB picture tag, as a probe has it after its second request.
        {"large_tag_cbr128.mp3", 3282774, "Pictured", "Painter", "Gallery", 2, 2020, Version::Mpeg1,
         44100, 2, 128, false, 200},
        // No bit rate in the headers: measured from the frames.
        {"free_format.mp3", 2881175, "", "", "", std::nullopt, std::nullopt, Version::Mpeg1, 44100,
         2, 360, false, 64},
        // A first header whose frame does not end where the next begins: the stream after it.
        {"broken_first_frame.mp3", 1440836, "Mended", "", "", std::nullopt, std::nullopt,
         Version::Mpeg1, 44100, 2, 128, false, 90},
    };
    for (const SongCase& c : cases) {
        SCOPED_TRACE(c.file);
        const SongHead head = SongHead::Read(test::Mp3Fixture(c.file), 0, c.fileSize);
        ASSERT_EQ(head.Says(), Verdict::Song);
        const SongInfo& song = head.Song();
        EXPECT_EQ(song.strTitle, c.title);
        EXPECT_EQ(song.strArtist, c.artist);
        EXPECT_EQ(song.strAlbum, c.album);
        EXPECT_EQ(song.track, c.track);
        EXPECT_EQ(song.year, c.year);
        ASSERT_TRUE(head.Stream());
        EXPECT_EQ(head.Stream()->version, c.version);
        EXPECT_EQ(head.Stream()->layer, 3);
        EXPECT_EQ(head.Stream()->sampleRate, c.sampleRate);
        EXPECT_EQ(head.Stream()->channels, c.channels);
        ASSERT_TRUE(song.bitrateKbps);
        EXPECT_NEAR(*song.bitrateKbps, c.bitrateKbps, c.vbr ? 2 : 0);
        EXPECT_EQ(song.bVbr, c.vbr);
        ASSERT_TRUE(song.lengthSeconds);
        EXPECT_NEAR(*song.lengthSeconds, c.seconds, 1.0);
    }
}

TEST(SongHeadTest, TellsPagesTextsAndArchivesFromSongs) {
    const struct {
        std::string file;
        std::optional<int64_t> fileSize;
    } cases[] = {
        {"html_page.mp3", 2940},
        {"html_page.mp3", std::nullopt},
        {"text.mp3", 2000},
        {"zip_archive.mp3", 255760},
        // A file cut after its tag.
        {"tag_only.mp3", 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const SongHead head = SongHead::Read(test::Mp3Fixture(c.file), 0, c.fileSize);
        EXPECT_EQ(head.Says(), Verdict::NotMp3);
        EXPECT_FALSE(head.Stream());
    }
}

// A tag that goes on past the bytes given asks for its rest, unless the file ends within it;
// the audio after a tag that was skipped is read without it.
TEST(SongHeadTest, TagLargerThanTheBytesGiven) {
    const std::string file = test::Mp3Fixture("large_tag_cbr128.mp3");
    const int64_t tagBytes = static_cast<int64_t>(file.size()) - 4096;
    const int64_t fileSize = 3282774;

    const std::string first64k = file.substr(0, 64 * 1024);
    for (const std::optional<int64_t> size :
         {std::optional<int64_t>(fileSize), std::optional<int64_t>()}) {
        const SongHead head = SongHead::Read(first64k, 0, size);
        EXPECT_EQ(head.Says(), Verdict::TagGoesOn);
        EXPECT_EQ(head.TagBytes(), tagBytes);
    }
    // The tag and too little audio after it to find a frame in.
    EXPECT_EQ(SongHead::Read(file.substr(0, tagBytes + 100), 0, fileSize).Says(),
              Verdict::TagGoesOn);
    // The whole file is this long: it ends within its tag.
    EXPECT_EQ(SongHead::Read(first64k, 0, 64 * 1024).Says(), Verdict::NotMp3);
    EXPECT_EQ(SongHead::Read(test::Mp3Fixture("tag_only.mp3"), 0, std::nullopt).Says(),
              Verdict::TagGoesOn);

    const SongHead skipped = SongHead::Read(file.substr(tagBytes), tagBytes, fileSize);
    ASSERT_EQ(skipped.Says(), Verdict::Song);
    EXPECT_EQ(skipped.Song().strTitle, "");
    EXPECT_EQ(skipped.Stream()->firstFrame, tagBytes);
    EXPECT_EQ(skipped.Song().bitrateKbps, 128);
    EXPECT_NEAR(skipped.Song().lengthSeconds.value_or(0), 200, 1.0);
}

// Without the file's size a song without a VBR header has no length, and one with a header
// still has its exact length.
TEST(SongHeadTest, LengthWithoutTheFileSize) {
    const SongHead cbr = SongHead::Read(test::Mp3Fixture("untagged_cbr128.mp3"), 0, std::nullopt);
    ASSERT_EQ(cbr.Says(), Verdict::Song);
    EXPECT_EQ(cbr.Song().bitrateKbps, 128);
    EXPECT_FALSE(cbr.Song().lengthSeconds);

    const SongHead vbr = SongHead::Read(test::Mp3Fixture("vbri.mp3"), 0, std::nullopt);
    ASSERT_EQ(vbr.Says(), Verdict::Song);
    EXPECT_NEAR(vbr.Song().lengthSeconds.value_or(0), 133, 1.0);
}

// Every start of a song, however short, is read without reading past it.
TEST(SongHeadTest, EveryCutOfASongIsReadSafely) {
    for (const char* name : {"v23_utf16_vbr_xing.mp3", "free_format.mp3", "vbri.mp3"}) {
        SCOPED_TRACE(name);
        const std::string file = test::Mp3Fixture(name);
        for (size_t size = 0; size <= file.size(); size += 7) {
            const std::string cut = file.substr(0, size);
            const SongHead head = SongHead::Read(cut, 0, static_cast<int64_t>(size));
            if (head.Says() == Verdict::Song) {
                EXPECT_LT(head.Stream()->firstFrame, static_cast<int64_t>(size));
            }
        }
    }
}

}  // namespace
}  // namespace vantrel
