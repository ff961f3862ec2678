#include "core/playlist/trash.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/text/text_file.h"
#include "support/temp_dir.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

// The file goes to files/ under its own name (a second one of the same name gets another), and
// its .trashinfo tells where it came from, escaped, in a trash that did not exist before.
TEST(TrashTest, MovesFilesWithEscapedInfoIntoANewTrash) {
    test::TempDir home;
    const Trash trash(home.Str() + "/new/data/Trash");
    const struct {
        std::string name;
        std::string trashed;
        std::string escaped;
    } cases[] = {
        {"My Song 100%.mp3", "My Song 100%.mp3", "My%20Song%20100%25.mp3"},
        {"Caf\xE9.mp3", "Caf\xE9.mp3", "Caf%E9.mp3"},
        {"a.mp3", "a.mp3", "a.mp3"},
    };
    for (const auto& c : cases) {
        const std::string path = home.Write("music/" + c.name, c.name).string();
        ASSERT_FALSE(trash.Move(path, 0)) << c.name;
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(ReadTextFile(trash.Folder() + "/files/" + c.trashed), c.name);
        const std::string info =
            ReadTextFile(trash.Folder() + "/info/" + c.trashed + ".trashinfo").value_or("");
        EXPECT_TRUE(info.starts_with("[Trash Info]\nPath=" + Trash::EscapePath(home.Str()) +
                                     "/music/" + c.escaped + "\nDeletionDate="))
            << info;
    }
    const std::string again = home.Write("music/a.mp3", "second").string();
    ASSERT_FALSE(trash.Move(again, 0));
    EXPECT_EQ(ReadTextFile(trash.Folder() + "/files/a.mp3.2"), "second");
    EXPECT_EQ(ReadTextFile(trash.Folder() + "/files/a.mp3"), "a.mp3");
    EXPECT_EQ(trash.Move(home.Str() + "/music/missing.mp3", 0),
              std::make_error_code(std::errc::no_such_file_or_directory));
}

}  // namespace
}  // namespace vantrel
