// Songs' tags as the play list reads them: a tagged song, files TagLib can make nothing of,
// a huge file without audio, a stopped read, and the cache that spares reading a file twice.
#include "core/playlist/song_tags.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stop_token>

#include "core/playlist/song_tag_cache.h"
#include "core/text/text_file.h"
#include "support/tagged_song.h"
#include "support/temp_dir.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(SongTagsTest, ReadsTheTagsAndLengthOfASong) {
    TempDir dir;
    ASSERT_TRUE(test::WriteTaggedSong(dir.Path() / "song.mp3", 7, "Blåbær", "Artist", "Album"));
    EXPECT_EQ(ReadSongTags((dir.Path() / "song.mp3").string()),
              (SongTags{"Blåbær", "Artist", "Album", 7}));
}

// None of these throws, crashes or hangs; none has a title or a length to show.
TEST(SongTagsTest, BrokenMissingAndHugeFilesGiveNothingToShow) {
    TempDir dir;
    ASSERT_TRUE(test::WriteTaggedSong(dir.Path() / "cut.mp3", 3, "Cut short", "A"));
    fs::resize_file(dir.Path() / "cut.mp3", 20);  // inside the tag's first frame
    dir.Write("garbage.mp3", std::string(3000, '\xFF'));
    dir.Write("empty.mp3", "");
    dir.Write("header.mp3", "\xFF\xFB\x10\xC4ID3\x04\x00");
    // A sparse file of zeros: TagLib would hunt through all of it for audio frames.
    dir.Write("huge.mp3", "");
    fs::resize_file(dir.Path() / "huge.mp3", uintmax_t{8} << 30);
    for (const char* name :
         {"cut.mp3", "garbage.mp3", "empty.mp3", "header.mp3", "huge.mp3", "missing.mp3"}) {
        const SongTags tags = ReadSongTags((dir.Path() / name).string()).value_or(SongTags{});
        EXPECT_EQ(tags.strTitle, "") << name;
        EXPECT_EQ(tags.nSeconds, 0) << name;
    }
    EXPECT_FALSE(ReadSongTags((dir.Path() / "missing.mp3").string()));
}

TEST(SongTagsTest, AStoppedReadEndsWithoutTheTags) {
    TempDir dir;
    ASSERT_TRUE(test::WriteTaggedSong(dir.Path() / "song.mp3", 3, "Title", "Artist"));
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(ReadSongTags((dir.Path() / "song.mp3").string(), stop.get_token())
                  .value_or(SongTags{})
                  .strTitle,
              "");
}

TEST(SongTagCacheTest, KeepsTagsOnlyForTheVeryFile) {
    SongTagCache cache;
    const MusicFile file{"a.mp3", 1000, 42};
    const SongTags tags{"Title", "Artist", "Album", 61};
    EXPECT_FALSE(cache.Find(file));
    cache.Store(file, tags);
    EXPECT_EQ(cache.Find(file), tags);
    for (const MusicFile& other :
         {MusicFile{"b.mp3", 1000, 42}, MusicFile{"a.mp3", 1001, 42}, MusicFile{"a.mp3", 1000, 43}})
        EXPECT_FALSE(cache.Find(other)) << other.strName << " " << other.nSize;
    // A file read again replaces what was kept.
    cache.Store({"a.mp3", 1001, 43}, {});
    EXPECT_FALSE(cache.Find(file));
    EXPECT_EQ(cache.Find({"a.mp3", 1001, 43}), SongTags{});
}

// What one run read, the next finds, whatever bytes the names and tags hold; lines that
// cannot be read are passed over.
TEST(SongTagCacheTest, IsKeptInAFileForTheNextRun) {
    TempDir dir;
    const fs::path path = SongTagCache::FileBeside(dir.Str() + "/vantrel/Temp/");
    EXPECT_EQ(path, dir.Path() / "vantrel" / "song-tags");
    const std::pair<MusicFile, SongTags> kept[] = {
        {{"plain.mp3", 1000, 42}, {"Title", "Artist", "Album", 61, "https://h/p", "https://h/l"}},
        {{"tab\there\n\\.mp3", 5, -1}, {"line\nbreak", "back\\slash", "", 0}},
        {{"caf\xE9.mp3", int64_t{5} << 30, 1'700'000'000'123'456'789}, {}},
    };
    SongTagCache cache;
    for (const auto& [file, tags] : kept) cache.Store(file, tags);
    ASSERT_TRUE(cache.Save(path));
    std::string text = *ReadTextFile(path);
    text += "broken\tline\nx.mp3\t1\t2\tthree\ta\tb\tc\td\te\n";
    ASSERT_TRUE(WriteTextFileAtomically(path, text));

    SongTagCache next;
    next.Load(path);
    for (const auto& [file, tags] : kept) EXPECT_EQ(next.Find(file), tags) << file.strName;
    EXPECT_FALSE(next.Find({"x.mp3", 1, 2}));
    EXPECT_FALSE(next.Changed());
    // Files that left the folder are forgotten.
    next.KeepOnly({kept[0].first, kept[1].first, kept[2].first});
    EXPECT_FALSE(next.Changed());
    next.KeepOnly({kept[0].first});
    EXPECT_TRUE(next.Changed());
    EXPECT_FALSE(next.Find(kept[1].first));
    EXPECT_TRUE(next.Find(kept[0].first));

    SongTagCache none;
    none.Load(dir.Path() / "missing");
    EXPECT_FALSE(none.Find(kept[0].first));
}

}  // namespace
}  // namespace vantrel
