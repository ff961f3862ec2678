/*
 * Checks UserFolders: parsing the music folder line of a user-dirs.dirs text, deriving home,
 * config, cache and music folders from given values, and reading those values from the
 * environment. ScopedVariable changes environment variables for one test and puts them back when
 * it ends.
 */
#include "core/app/user_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace vantrel {
namespace {

TEST(UserFoldersTest, MusicFolderLineOfUserDirs) {
    const struct {
        const char* text;
        std::optional<std::string> folder;
    } cases[] = {
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", "/home/ann/Music"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_MUSIC_DIR = \"$HOME/Musik/\"\n",
         "/home/ann/Musik"},
        {"XDG_MUSIC_DIR=\"/srv/music//\"", "/srv/music"},
        {"XDG_MUSIC_DIR=\"$HOME\"\n", "/home/ann"},
        {"XDG_MUSIC_DIR=\"$HOME/My \\\"Songs\\\" \\\\ here\"\n", "/home/ann/My \"Songs\" \\ here"},
        {"XDG_MUSIC_DIR=\"$HOME/a\"\nXDG_MUSIC_DIR=\"$HOME/b\"\n", "/home/ann/b"},
        {"#XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt},
        {"XDG_MUSIC_DIR=$HOME/Music\n", std::nullopt},
        {"XDG_MUSIC_DIR=\"Music\"\n", std::nullopt},
        {"XDG_MUSIC_DIR=\"$HOMEWORK/Music\"\n", std::nullopt},
        {"XDG_MUSIC_DIR=\"$HOME/Music\n", std::nullopt},
        {"XDG_MUSIC_DIRS=\"$HOME/Music\"\n", std::nullopt},
        {"", std::nullopt},
    };
    // "/home/ann" stands in for $HOME in each value.
    for (const auto& c : cases)
        EXPECT_EQ(UserFolders::ParseMusicDir(c.text, "/home/ann"), c.folder) << c.text;
}

TEST(UserFoldersTest, BaseFoldersTakeAbsoluteValuesOnlyAndUserDirsFromTheConfigFolder) {
    // An empty config folder and a relative cache folder both fall back to folders under the home,
    // whose trailing slash is dropped. With no user-dirs.dirs present, the music folder defaults
    // to Music under the home.
    const UserFolders defaults("/home/ann/", "", "cache");
    EXPECT_EQ(defaults.Home(), "/home/ann");
    EXPECT_EQ(defaults.ConfigHome(), "/home/ann/.config");
    EXPECT_EQ(defaults.CacheHome(), "/home/ann/.cache");
    EXPECT_EQ(defaults.MusicFolder(), "/home/ann/Music");

    test::TempDir dir;
    dir.Write("conf/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Tunes\"\n");
    // The absolute config and cache folders are kept, minus a trailing slash. The music line is
    // read from the config folder's user-dirs.dirs, with $HOME as the given home.
    const UserFolders given(dir.Str(), dir.Str() + "/conf/", "/var/cache/ann");
    EXPECT_EQ(given.ConfigHome(), dir.Str() + "/conf");
    EXPECT_EQ(given.CacheHome(), "/var/cache/ann");
    EXPECT_EQ(given.MusicFolder(), dir.Str() + "/Tunes");
}

// Sets or clears one environment variable and puts its old value back at the end.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : m_name(name) {
        // The old value is copied before setenv, which may change the memory getenv returned.
        if (const char* old = std::getenv(name)) m_old = old;
        value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // Locals are destroyed in reverse order, so a later ScopedVariable on the same name restores
    // first and the outer one then puts back the original.
    ~ScopedVariable() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Not owned: the name must outlive this object, which string literals here do.
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(UserFoldersTest, EnvironmentNamesTheFolders) {
    ScopedVariable home("HOME", "/home/bob");
    ScopedVariable config("XDG_CONFIG_HOME", "/etc/bob");
    ScopedVariable cache("XDG_CACHE_HOME", "/tmp/bob-cache");
    const UserFolders user = UserFolders::FromEnvironment();
    EXPECT_EQ(user.Home(), "/home/bob");
    EXPECT_EQ(user.ConfigHome(), "/etc/bob");
    EXPECT_EQ(user.CacheHome(), "/tmp/bob-cache");

    // With HOME unset, Home() still yields a non-empty path. The cache folder then falls back to
    // Home() + "/.cache", and a home of "/" gives "/.cache", not "//.cache".
    ScopedVariable noHomeVariable("HOME", nullptr);
    ScopedVariable noCache("XDG_CACHE_HOME", nullptr);
    const UserFolders noHome = UserFolders::FromEnvironment();
    EXPECT_FALSE(noHome.Home().empty());
    EXPECT_EQ(noHome.CacheHome(), (noHome.Home() == "/" ? "" : noHome.Home()) + "/.cache");
}

}  // namespace
}  // namespace vantrel
