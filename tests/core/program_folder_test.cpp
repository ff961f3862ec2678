/*
 * Tests how ProgramFolder decides where the program reads its data and writes its work files. A
 * ProgramFolder built from a folder directly keeps every data and work folder inside it. Locate
 * counts the program as installed only when share/vantrel/Language exists under the prefix that
 * holds the executable's folder and no Language folder sits beside the executable. When installed,
 * it reads data from that shared folder, puts music under the user's music folder and temp files
 * under the user's cache. The layout fixture builds such prefixes and a home folder inside one
 * fresh temporary folder.
 */
#include "core/app/program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/settings/registry_store.h"
#include "core/settings/settings_store.h"
#include "support/temp_dir.h"

namespace vantrel {
namespace {

// FolderOf cuts at the last separator. A path whose only separator is the leading one gives ""
// rather than "/", and a bare name with no separator gives ".".
TEST(ProgramFolderTest, FolderEndsBeforeTheLastSeparator) {
    EXPECT_EQ(ProgramFolder::FolderOf("/opt/my apps/vantrel/bin/vantrel"),
              "/opt/my apps/vantrel/bin");
    EXPECT_EQ(ProgramFolder::FolderOf("/vantrel"), "");
    EXPECT_EQ(ProgramFolder::FolderOf("vantrel"), ".");
}

// A folder given directly never counts as installed, so each folder is that folder plus a
// capitalised name and a trailing slash.
TEST(ProgramFolderTest, OwnFolderHoldsEverythingBesideTheExecutable) {
    const ProgramFolder folder("/opt/vantrel");
    EXPECT_FALSE(folder.Installed());
    EXPECT_EQ(folder.MusicDir(), "/opt/vantrel/Music/");
    EXPECT_EQ(folder.SoundsDir(), "/opt/vantrel/Sounds/");
    EXPECT_EQ(folder.TempDir(), "/opt/vantrel/Temp/");
    EXPECT_EQ(folder.HelpDir(), "/opt/vantrel/Help/");
    EXPECT_EQ(folder.LanguageDir(), "/opt/vantrel/Language/");
    EXPECT_EQ(folder.FlagsDir(), "/opt/vantrel/Flags/");
}

TEST(ProgramFolderTest, ExecutableFolderHoldsTheRunningTestAndWorkFoldersAreCreated) {
    // FromExecutable resolves the running binary's folder, so the test binary core_tests must be
    // found there.
    EXPECT_TRUE(std::filesystem::exists(ProgramFolder::FromExecutable().Folder() + "/core_tests"));
    test::TempDir dir;
    const ProgramFolder folder(dir.Str());
    // CreateWorkFolders makes only the folders the program writes into; the checks cover Music and
    // Temp.
    folder.CreateWorkFolders();
    EXPECT_TRUE(std::filesystem::is_directory(folder.MusicDir()));
    EXPECT_TRUE(std::filesystem::is_directory(folder.TempDir()));
}

// A prefix with bin/ and share/vantrel/ and a user with a home folder, all in a fresh folder
// that this test can write to, so nothing but the layout can make the program count as
// installed.
class ProgramFolderLayoutTest : public ::testing::Test {
protected:
    [[nodiscard]] std::string Bin() const { return m_dir.Str() + "/usr/bin"; }
    [[nodiscard]] std::string Shared() const { return m_dir.Str() + "/usr/share/vantrel"; }
    [[nodiscard]] std::string Home() const { return m_dir.Str() + "/home/ann"; }
    // Only the home folder is given; the other two arguments stay empty.
    [[nodiscard]] UserFolders User() const { return UserFolders(Home(), "", ""); }
    void MakeFolder(const std::string& path) const { std::filesystem::create_directories(path); }

    // Every path the fixture builds lies under this folder.
    test::TempDir m_dir;
};

TEST_F(ProgramFolderLayoutTest, InstalledProgramReadsSharedDataAndWritesIntoTheUsersFolders) {
    MakeFolder(Bin());
    MakeFolder(Shared() + "/Language");
    m_dir.Write("home/ann/.config/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Musik\"\n");

    const ProgramFolder folder = ProgramFolder::Locate(Bin(), User());
    EXPECT_TRUE(folder.Installed());
    // Folder() still reports the executable's folder when installed; only the derived folders
    // move.
    EXPECT_EQ(folder.Folder(), Bin());
    EXPECT_EQ(folder.LanguageDir(), Shared() + "/Language/");
    EXPECT_EQ(folder.FlagsDir(), Shared() + "/Flags/");
    EXPECT_EQ(folder.SoundsDir(), Shared() + "/Sounds/");
    EXPECT_EQ(folder.HelpDir(), Shared() + "/Help/");
    EXPECT_EQ(folder.MusicDir(), Home() + "/Musik/Vantrel/");
    EXPECT_EQ(folder.TempDir(), Home() + "/.cache/vantrel/Temp/");

    folder.CreateWorkFolders();
    EXPECT_TRUE(std::filesystem::is_directory(Home() + "/Musik/Vantrel"));
    EXPECT_TRUE(std::filesystem::is_directory(Home() + "/.cache/vantrel/Temp"));
    // An installed program creates nothing beside its executable.
    EXPECT_FALSE(std::filesystem::exists(Bin() + "/Music"));
    EXPECT_FALSE(std::filesystem::exists(Bin() + "/Temp"));
}

TEST_F(ProgramFolderLayoutTest, LanguageFolderBesideTheExecutableKeepsEverythingThere) {
    // With shared data under the prefix as well, and without it: the program's own folder wins.
    for (const bool sharedToo : {true, false}) {
        test::TempDir dir;
        const std::string bin = dir.Str() + "/usr/bin";
        // A Language folder beside the executable makes the layout not installed, whether or not
        // shared data also exists.
        std::filesystem::create_directories(bin + "/Language");
        if (sharedToo)
            std::filesystem::create_directories(dir.Str() + "/usr/share/vantrel/Language");
        const ProgramFolder folder = ProgramFolder::Locate(bin, User());
        // Streaming sharedToo labels a failure with the loop case it came from.
        EXPECT_FALSE(folder.Installed()) << sharedToo;
        EXPECT_EQ(folder.LanguageDir(), bin + "/Language/") << sharedToo;
        EXPECT_EQ(folder.MusicDir(), bin + "/Music/") << sharedToo;
        EXPECT_EQ(folder.TempDir(), bin + "/Temp/") << sharedToo;
    }
}

TEST_F(ProgramFolderLayoutTest, WithoutSharedLanguageFolderTheProgramKeepsItsOwnFolder) {
    MakeFolder(Bin());
    MakeFolder(Shared() + "/Sounds");  // data without languages is not an installation
    const ProgramFolder folder = ProgramFolder::Locate(Bin(), User());
    EXPECT_FALSE(folder.Installed());
    EXPECT_EQ(folder.MusicDir(), Bin() + "/Music/");
}

TEST_F(ProgramFolderLayoutTest, StoredMusicFolderWinsOverTheInstalledDefault) {
    MakeFolder(Bin());
    MakeFolder(Shared() + "/Language");
    const ProgramFolder folder = ProgramFolder::Locate(Bin(), User());
    // The registry store lives in the fresh folder, so only values this test writes can be loaded.
    RegistryStore registry(m_dir.Path() / "config");

    Settings defaults = Settings::Defaults(folder);
    SettingsStore(registry).LoadSettings(defaults);
    // With nothing stored, the installed default stays. There is no user-dirs file here, so music
    // falls back to the home's Music folder plus Vantrel.
    EXPECT_EQ(defaults.m_strMusicDir, Home() + "/Music/Vantrel/");

    // The key has to exist before SetValue can store MusicDir under it.
    ASSERT_TRUE(registry.CreateKey(Hive::LocalMachine, "Software\\Vantrel"));
    ASSERT_TRUE(
        registry.SetValue(Hive::LocalMachine, "Software\\Vantrel", "MusicDir", "/srv/mp3/"));
    Settings stored = Settings::Defaults(folder);
    SettingsStore(registry).LoadSettings(stored);
    EXPECT_EQ(stored.m_strMusicDir, "/srv/mp3/");
}

}  // namespace
}  // namespace vantrel
