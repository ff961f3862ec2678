/*
 * Tests SongCopies, which groups result files into songs and ranks the copies of each song. Each
 * file index is registered with Set, passing its tags and size. Count, Best and Better then answer
 * per file, and Files lists a song's members. The table cases fix the grouping rules: artist and
 * title must both be present, case, spacing and punctuation are ignored, and lengths may differ by
 * at most two seconds. Copies rank by bitrate, then VBR, then size. The other tests re-Set a file
 * into another song, read Set's list of changed songs, Clear, and add twenty thousand copies.
 */
#include "core/search/song_copies.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantrel {
namespace {

// One listed file. The size is passed to Set on its own, since SongOf leaves it out of SongInfo.
struct Copy {
    const char* artist;
    const char* title;
    std::optional<double> length;
    std::optional<int> bitrate;
    bool vbr;
    int64_t size;
};

SongInfo SongOf(const Copy& copy) {
    SongInfo song;
    song.strArtist = copy.artist;
    song.strTitle = copy.title;
    song.lengthSeconds = copy.length;
    song.bitrateKbps = copy.bitrate;
    song.bVbr = copy.vbr;
    return song;
}

// Every vector is indexed by file. A rank of 0 marks the best copy, and ranks are compared only
// between files of the same song.
struct CopiesCase {
    const char* name;
    std::vector<Copy> files;
    // Per file: its song's copy count, its song's best file, its place among the copies.
    std::vector<size_t> counts;
    std::vector<size_t> best;
    std::vector<size_t> ranks;
};

class SongCopiesTable : public ::testing::TestWithParam<CopiesCase> {};

// Files share a song exactly when they share a best file. Better must agree with the ranks in both
// directions for every such pair.
TEST_P(SongCopiesTable, GroupsAndOrdersCopies) {
    const CopiesCase& c = GetParam();
    SongCopies copies;
    // Set's list of changed songs is not needed here.
    for (size_t i = 0; i < c.files.size(); ++i)
        (void)copies.Set(i, SongOf(c.files[i]), c.files[i].size);
    for (size_t i = 0; i < c.files.size(); ++i) {
        EXPECT_EQ(copies.Count(i), c.counts[i]) << "file " << i;
        EXPECT_EQ(copies.Best(i), c.best[i]) << "file " << i;
        for (size_t j = 0; j < c.files.size(); ++j) {
            if (i != j && c.best[i] == c.best[j]) {
                EXPECT_EQ(copies.Better(i, j), c.ranks[i] < c.ranks[j]) << i << " over " << j;
            }
        }
    }
}

// In the cases, 240.0 and 241.9 join, being 1.9 apart, while 244.5 is more than two seconds from
// both. Equal bitrates fall to size, so file 2 (size 3) beats file 1. In BitRateThenVbrThenSize,
// the VBR files beat the CBR one, 450 beats 400 between them, and the unknown bitrate ranks last
// despite its size of 900.
INSTANTIATE_TEST_SUITE_P(
    Songs, SongCopiesTable,
    ::testing::Values(CopiesCase{"CaseSpacesAndPunctuationAside",
                                 {{"Pink Floyd", "Money", 382.0, 128, false, 100},
                                  {"pink  floyd", "MONEY!", 383.5, 320, false, 300},
                                  {"Pink-Floyd.", " money ", 381.9, 192, false, 200}},
                                 {3, 3, 3},
                                 {1, 1, 1},
                                 {2, 0, 1}},
                      CopiesCase{"LengthsMoreThanTwoSecondsApartAreOtherSongs",
                                 {{"A", "Song", 30.0, 320, false, 1},
                                  {"A", "Song", 240.0, 128, false, 2},
                                  {"A", "Song", 241.9, 128, false, 3},
                                  {"A", "Song", 244.5, 128, false, 4}},
                                 {1, 2, 2, 1},
                                 {0, 2, 2, 3},
                                 {0, 1, 0, 0}},
                      CopiesCase{"BitRateThenVbrThenSize",
                                 {{"A", "B", 100.0, 192, false, 500},
                                  {"A", "B", 100.0, 192, true, 400},
                                  {"A", "B", 100.0, 192, true, 450},
                                  {"A", "B", 100.0, std::nullopt, false, 900}},
                                 {4, 4, 4, 4},
                                 {2, 2, 2, 2},
                                 {2, 1, 0, 3}},
                      CopiesCase{"FilesWithoutTagsAreSongsOfTheirOwn",
                                 {{"", "", std::nullopt, 128, false, 10},
                                  {"", "", std::nullopt, 128, false, 10},
                                  {"Artist", "", 10.0, 128, false, 10},
                                  {"", "Title", 10.0, 128, false, 10},
                                  {"Artist", "Title", 10.0, 128, false, 10}},
                                 {1, 1, 1, 1, 1},
                                 {0, 1, 2, 3, 4},
                                 {0, 0, 0, 0, 0}},
                      CopiesCase{"UnknownLengthsGoTogetherButNotWithKnownOnes",
                                 {{"A", "B", std::nullopt, 128, false, 1},
                                  {"A", "B", std::nullopt, 64, false, 2},
                                  {"A", "B", 200.0, 64, false, 3}},
                                 {2, 2, 1},
                                 {0, 0, 2},
                                 {0, 1, 0}},
                      CopiesCase{"OtherScriptsCompareByteForByte",
                                 {{"فيروز", "نسم علينا الهوى", 200.0, 128, false, 1},
                                  {"فيروز", "نسم علينا الهوى!", 200.0, 256, false, 2},
                                  {"فيروز", "شادي", 200.0, 128, false, 3}},
                                 {2, 2, 1},
                                 {1, 1, 2},
                                 {1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SongCopiesTest, AChangedSongLeavesItsOldCopiesAndSaysWhichSongsChanged) {
    SongCopies copies;
    (void)copies.Set(0, SongOf({"A", "B", 100.0, 128, false, 1}), 1);
    const std::vector<size_t> first = copies.Set(1, SongOf({"A", "B", 100.0, 192, false, 1}), 1);
    (void)copies.Set(2, SongOf({"A", "B", 100.0, 128, false, 1}), 1);
    (void)copies.Set(3, SongOf({"C", "D", 100.0, 128, false, 1}), 1);
    ASSERT_EQ(copies.Count(0), 3u);
    ASSERT_EQ(copies.Best(0), 1u);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(copies.Files(first[0]), (std::vector<size_t>{0, 1, 2}));

    // A probe reads another title in file 1, the best copy, than its site told.
    const std::vector<size_t> songs = copies.Set(1, SongOf({"C", "D", 100.5, 320, false, 1}), 1);

    // The length 100.5 is within two seconds of 100, so file 1 joins the C/D song. Set reports the
    // song it left and the song it joined, and Files lists members in the order they joined.
    ASSERT_EQ(songs.size(), 2u);
    EXPECT_EQ(copies.Files(songs[0]), (std::vector<size_t>{0, 2}));
    EXPECT_EQ(copies.Files(songs[1]), (std::vector<size_t>{3, 1}));
    EXPECT_EQ(copies.Count(0), 2u);
    EXPECT_EQ(copies.Best(0), 0u);
    EXPECT_EQ(copies.Count(1), 2u);
    // File 1's 320 kbps now outranks file 3's 128.
    EXPECT_EQ(copies.Best(3), 1u);
    // Untagged now: a song of its own.
    (void)copies.Set(1, SongInfo{}, 1);
    // With empty tags, file 1 becomes a song of its own, and file 3 is its song's best again.
    EXPECT_EQ(copies.Count(1), 1u);
    EXPECT_EQ(copies.Best(3), 3u);

    copies.Clear();
    // After Clear, each file is a song of one, its own best.
    EXPECT_EQ(copies.Count(0), 1u);
    EXPECT_EQ(copies.Best(2), 2u);
}

// A search that finds one track name everywhere lists it by the thousand: each copy costs little.
TEST(SongCopiesTest, TwentyThousandCopiesOfOneSong) {
    // The lengths span 200.00 to 200.99, all within two seconds of each other, so every file joins
    // one song.
    SongCopies copies;
    constexpr size_t kCopies = 20'000;
    for (size_t i = 0; i < kCopies; ++i) {
        SongInfo song = SongOf(
            {"Artist", "Track 01", 200.0 + static_cast<double>(i % 100) / 100, 128, false, 0});
        // Set gets i as the size. With equal bitrates the largest size wins, so the last file is
        // best.
        EXPECT_EQ(copies.Set(i, song, static_cast<int64_t>(i)).size(), 1u);
    }
    EXPECT_EQ(copies.Count(0), kCopies);
    EXPECT_EQ(copies.Best(0), kCopies - 1);
}

}  // namespace
}  // namespace vantrel
