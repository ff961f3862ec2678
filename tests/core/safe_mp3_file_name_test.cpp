#include "core/text/safe_mp3_file_name.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

// A site's name for a file becomes a name that stays in the music folder, shows as written and
// ends in .mp3; making it safe again changes nothing.
TEST(SafeMp3FileNameTest, KeepsTheNameInsideTheFolderReadableAndAnMp3) {
    const std::string longStem(250, 'a');
    // "é" (2 bytes) standing across the cut at 200 bytes goes whole.
    const std::string acrossCut = std::string(199, 'b') + "\xC3\xA9" + "c";
    const struct {
        std::string given;
        std::optional<std::string> safe;
    } cases[] = {
        {"Demo Duo - Evening Train", "Demo Duo - Evening Train.mp3"},
        {"Demo Duo - Evening Train.MP3", "Demo Duo - Evening Train.mp3"},
        {"AC/DC - Back\\Forth", "AC_DC - Back_Forth.mp3"},
        {"../../etc/passwd", "_.._etc_passwd.mp3"},
        {"..", std::nullopt},
        {" . ", std::nullopt},
        {".mp3", std::nullopt},
        {"", std::nullopt},
        {".hidden", "hidden.mp3"},
        {"Line\nbreak\t\ttab\x7F", "Line break tab.mp3"},
        {"Caf\xE9 ok", "Caf_ ok.mp3"},                   // a byte of no UTF-8 character
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9.mp3"},  // UTF-8 stays
        {"Song...", "Song.mp3"},
        {longStem, std::string(200, 'a') + ".mp3"},
        {acrossCut, std::string(199, 'b') + ".mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const auto safe = SafeMp3FileName(c.given);
        EXPECT_EQ(safe, c.safe);
        if (safe) {
            EXPECT_EQ(SafeMp3FileName(*safe), safe);
        }
    }
}

}  // namespace
}  // namespace vantrel
