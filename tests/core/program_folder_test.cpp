#include "core/app/program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace vantrel {
namespace {

TEST(ProgramFolderTest, FolderEndsBeforeTheLastSeparator) {
    EXPECT_EQ(ProgramFolder::FolderOf("/opt/my apps/vantrel/bin/vantrel"),
              "/opt/my apps/vantrel/bin");
    EXPECT_EQ(ProgramFolder::FolderOf("/vantrel"), "");
    EXPECT_EQ(ProgramFolder::FolderOf("vantrel"), ".");
}

TEST(ProgramFolderTest, DataFoldersAreBuiltByConcatenation) {
    const ProgramFolder folder("/opt/vantrel");
    EXPECT_EQ(folder.MusicDir(), "/opt/vantrel/Music/");
    EXPECT_EQ(folder.SoundsDir(), "/opt/vantrel/Sounds/");
    EXPECT_EQ(folder.TempDir(), "/opt/vantrel/Temp/");
    EXPECT_EQ(folder.HelpDir(), "/opt/vantrel/Help/");
    EXPECT_EQ(folder.LanguageDir(), "/opt/vantrel/Language/");
    EXPECT_EQ(folder.FlagsDir(), "/opt/vantrel/Flags/");
}

TEST(ProgramFolderTest, ExecutableFolderHoldsTheRunningTestAndWorkFoldersAreCreated) {
    EXPECT_TRUE(std::filesystem::exists(ProgramFolder::FromExecutable().Folder() + "/core_tests"));
    test::TempDir dir;
    const ProgramFolder folder(dir.Str());
    folder.CreateWorkFolders();
    EXPECT_TRUE(std::filesystem::is_directory(folder.MusicDir()));
    EXPECT_TRUE(std::filesystem::is_directory(folder.TempDir()));
}

}  // namespace
}  // namespace vantrel
