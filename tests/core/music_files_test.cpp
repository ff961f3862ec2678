/*
 * Checks the music folder's file operations against a real temporary folder: listing MP3 files
 * with their sizes and change times, proposing and checking new names, and renaming and deleting
 * files. Rename and Delete return an error code that is empty on success and names the failure
 * otherwise.
 */
#include "core/playlist/music_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "support/temp_dir.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

class MusicFilesTest : public ::testing::Test {
protected:
    test::TempDir m_dir;
    // Declared after m_dir, so the temporary folder exists before its path is taken.
    MusicFiles m_folder{m_dir.Str() + "/"};
};

TEST_F(MusicFilesTest, ListsMp3FilesInAnyCaseWithFullSizesAndSkipsTheRest) {
    m_dir.Write("b.mp3", "bb");
    m_dir.Write("a.mp3", "a");
    m_dir.Write("Song.MP3", "");
    m_dir.Write("notes.txt", "x");
    m_dir.Write("mp3", "x");
    fs::create_directory(m_dir.Path() / "x.mp3");
    // A sparse file beyond 4 GiB: its size needs all 64 bits.
    const fs::path big = m_dir.Write("big.mp3", "");
    fs::resize_file(big, (int64_t{5} << 30) + 7);

    // The time of the last change, which tells a changed file from the one whose tags were read.
    const auto changed = fs::file_time_type::clock::now() - std::chrono::hours(30);
    fs::last_write_time(m_dir.Path() / "a.mp3", changed);

    // Only regular files whose extension is .mp3 in any case are listed, ordered by name without
    // regard to case, so Song.MP3 follows big.mp3. The bare mp3 file, the text file and the x.mp3
    // folder are left out.
    const auto files = m_folder.ListMp3Files();
    ASSERT_EQ(files.size(), 4u);
    // nModified counts nanoseconds since the system clock's epoch, so the file-clock time set
    // above is converted before comparing.
    EXPECT_EQ(files[0].nModified, std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::file_clock::to_sys(changed).time_since_epoch())
                                      .count());
    const std::pair<const char*, int64_t> expected[] = {
        {"a.mp3", 1}, {"b.mp3", 2}, {"big.mp3", (int64_t{5} << 30) + 7}, {"Song.MP3", 0}};
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].strName, expected[i].first);
        EXPECT_EQ(files[i].nSize, expected[i].second);
    }
    // A folder that does not exist yields an empty list, not an error.
    EXPECT_TRUE(MusicFiles(m_dir.Str() + "/missing/").ListMp3Files().empty());
}

TEST(MusicFilesNames, ProposalDropsTheExtension) {
    // Only one extension is dropped, so a.mp3.mp3 proposes a.mp3.
    const std::pair<const char*, const char*> cases[] = {{"track.mp3", "track"},
                                                         {"Song.MP3", "Song"},
                                                         {"a.mp3.mp3", "a.mp3"},
                                                         {"live.mp3 (2).mp3", "live (2).mp3"}};
    for (const auto& [name, proposal] : cases)
        EXPECT_EQ(MusicFiles::ProposedName(name), proposal) << name;
}

TEST(MusicFilesNames, RefusesNamesThatLeaveTheFolderOrCannotBeTyped) {
    // Refused: an empty name, one or two dots alone, a slash, or any control character. Three
    // dots, spaces, non-ASCII letters and a leading dash pass.
    for (const char* bad : {"", ".", "..", "a/b", "/x", "tab\there", "line\nbreak", "del\x7F"})
        EXPECT_FALSE(MusicFiles::IsValidNewName(bad)) << bad;
    for (const char* good : {"new", "...", "a b", "Ünïcode", "-dash", "x.y"})
        EXPECT_TRUE(MusicFiles::IsValidNewName(good)) << good;
}

TEST_F(MusicFilesTest, RenameNeverReplacesAnExistingFile) {
    m_dir.Write("old.mp3", "old");
    m_dir.Write("taken.mp3", "taken");
    // The new name is given without an extension and gets .mp3. A taken target is refused, and
    // both files keep their contents.
    EXPECT_EQ(m_folder.Rename("old.mp3", "taken"), std::errc::file_exists);
    EXPECT_TRUE(fs::exists(m_dir.Path() / "old.mp3"));
    EXPECT_EQ(fs::file_size(m_dir.Path() / "taken.mp3"), 5u);

    // Renaming a file to its own name succeeds and leaves it in place, since the next rename still
    // finds old.mp3.
    EXPECT_FALSE(m_folder.Rename("old.mp3", "old"));
    EXPECT_FALSE(m_folder.Rename("old.mp3", "new"));
    EXPECT_FALSE(fs::exists(m_dir.Path() / "old.mp3"));
    EXPECT_EQ(fs::file_size(m_dir.Path() / "new.mp3"), 3u);
    EXPECT_EQ(m_folder.Rename("gone.mp3", "other"), std::errc::no_such_file_or_directory);
}

TEST_F(MusicFilesTest, DeleteRemovesTheFileOrSaysWhyNot) {
    m_dir.Write("a.mp3", "a");
    EXPECT_FALSE(m_folder.Delete("a.mp3"));
    EXPECT_FALSE(fs::exists(m_dir.Path() / "a.mp3"));
    EXPECT_EQ(m_folder.Delete("a.mp3"), std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace vantrel
