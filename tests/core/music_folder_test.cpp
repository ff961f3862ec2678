/*
 * Checks how the music folder setting is resolved: an unusable setting falls back to the program's
 * own music folder, and only absolute or home-based paths are accepted.
 */
#include "core/playlist/music_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace vantrel {
namespace {

TEST(MusicFolderTest, AnUnusableSettingFallsBackToTheProgramsMusicFolder) {
    test::TempDir dir;
    const ProgramFolder program(dir.Str() + "/program");
    const std::string file = dir.Write("file.txt", "keep").string();
    const std::string own = dir.Str() + "/own";
    // Empty, relative, file or below-a-file settings fall back and set bFellBack. A usable
    // absolute folder gets a trailing slash and is created, nested ones included.
    const struct {
        std::string setting;
        std::string path;
        bool fellBack;
    } cases[] = {
        {"", program.MusicDir(), true},
        {file, program.MusicDir(), true},
        {file + "/below", program.MusicDir(), true},
        {own, own + "/", false},
        {own + "/new/", own + "/new/", false},
        {"rel/music", program.MusicDir(), true},
        {"./music", program.MusicDir(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        const MusicFolder music = ResolveMusicFolder(c.setting, program);
        EXPECT_EQ(music.strPath, c.path);
        EXPECT_EQ(music.bFellBack, c.fellBack);
        EXPECT_TRUE(std::filesystem::is_directory(music.strPath));
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    // A refused setting leaves the file and the working folder untouched.
    EXPECT_FALSE(std::filesystem::exists("rel"));
}

TEST(MusicFolderTest, OnlyAbsoluteFoldersOrTheHomeFolderCount) {
    const struct {
        std::string text;
        std::optional<std::string> path;
    } cases[] = {
        {"/srv/music", "/srv/music"},   {"~/Music", "/home/me/Music"}, {"~", "/home/me"},
        {"~other/Music", std::nullopt}, {"rel/music", std::nullopt},   {"", std::nullopt},
    };
    // ~ and ~/ expand with the given home folder; ~user forms are refused.
    for (const auto& c : cases) EXPECT_EQ(AbsoluteMusicDir(c.text, "/home/me"), c.path) << c.text;
}

}  // namespace
}  // namespace vantrel
