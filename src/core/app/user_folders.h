#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// The user's own folders by the desktop's conventions: the home folder, the configuration and
// cache folders of the XDG base directories, and the music folder named in user-dirs.dirs.
// Folder paths carry no trailing separator.
class UserFolders {
public:
    // From HOME, XDG_CONFIG_HOME and XDG_CACHE_HOME; without HOME, the home folder of the
    // password database.
    [[nodiscard]] static UserFolders FromEnvironment();

    // An empty or relative configHome or cacheHome stands for the default below the home
    // folder (~/.config, ~/.cache), as the base directory rules say.
    UserFolders(std::string home, std::string_view configHome, std::string_view cacheHome);

    [[nodiscard]] const std::string& Home() const { return m_strHome; }
    [[nodiscard]] const std::string& ConfigHome() const { return m_strConfigHome; }
    [[nodiscard]] const std::string& CacheHome() const { return m_strCacheHome; }
    // XDG_MUSIC_DIR of <config>/user-dirs.dirs, else ~/Music.
    [[nodiscard]] std::string MusicFolder() const;

    // The XDG_MUSIC_DIR of a user-dirs.dirs text: "$HOME/..." or an absolute path in double
    // quotes, backslash escapes undone, trailing separators dropped. Null when the line is
    // missing or in another form.
    [[nodiscard]] static std::optional<std::string> ParseMusicDir(std::string_view text,
                                                                  const std::string& home);

private:
    std::string m_strHome;
    std::string m_strConfigHome;
    std::string m_strCacheHome;
};

}  // namespace vantrel
