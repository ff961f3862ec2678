/*
 * Works out the user's home, configuration and cache folders from the environment, falling back to
 * the password database for home and to ~/.config and ~/.cache. The constructor normalises all
 * three paths once, so the getters only hand them out. MusicFolder reads user-dirs.dirs under the
 * configuration folder on each call, and ParseMusicDir scans it line by line through QuotedValue,
 * keeping the last usable entry.
 */
#include "core/app/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "core/text/text_file.h"

namespace vantrel {
namespace {

constexpr std::string_view kMusicKey = "XDG_MUSIC_DIR";

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string HomeFromPasswordDatabase() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system sets no limit; a 16384-byte buffer is used then.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr)
        return "/";
    return found->pw_dir;
}

std::string OrDefault(std::string_view folder, const std::string& home, const char* below) {
    // Only an absolute path is kept; an empty or relative one becomes home plus `below`.
    if (folder.starts_with('/')) return std::string(folder);
    return home + below;
}

// Stops at one character so the root folder stays "/"; "/home/a//" becomes "/home/a".
void DropTrailingSeparators(std::string& path) {
    while (path.size() > 1 && path.ends_with('/')) path.pop_back();
}

// The quoted value after `XDG_MUSIC_DIR=` on one line, backslash escapes undone; null when
// the line names another folder or the quotes do not close.
std::optional<std::string> QuotedValue(std::string_view line) {
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || !line.substr(start).starts_with(kMusicKey))
        return std::nullopt;
    line.remove_prefix(start + kMusicKey.size());
    // find_first_not_of gives npos on an all-blank rest; min clamps it so remove_prefix empties
    // the view rather than overrunning.
    line.remove_prefix(std::min(line.size(), line.find_first_not_of(" \t")));
    if (!line.starts_with('=')) return std::nullopt;
    line.remove_prefix(1);
    line.remove_prefix(std::min(line.size(), line.find_first_not_of(" \t")));
    if (!line.starts_with('"')) return std::nullopt;
    std::string value;
    for (size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '"') return value;
        // A backslash makes the next character literal, so an escaped quote does not end the
        // value.
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        value += line[i];
    }
    return std::nullopt;
}

}  // namespace

UserFolders UserFolders::FromEnvironment() {
    std::string home = Environment("HOME");
    // An empty HOME counts as unset.
    if (home.empty()) home = HomeFromPasswordDatabase();
    return UserFolders(std::move(home), Environment("XDG_CONFIG_HOME"),
                       Environment("XDG_CACHE_HOME"));
}

UserFolders::UserFolders(std::string home, std::string_view configHome, std::string_view cacheHome)
    : m_strHome(std::move(home)) {
    DropTrailingSeparators(m_strHome);
    m_strConfigHome = OrDefault(configHome, m_strHome, "/.config");
    m_strCacheHome = OrDefault(cacheHome, m_strHome, "/.cache");
    DropTrailingSeparators(m_strConfigHome);
    DropTrailingSeparators(m_strCacheHome);
}

std::string UserFolders::MusicFolder() const {
    const std::optional<std::string> text = ReadTextFile(m_strConfigHome + "/user-dirs.dirs");
    std::optional<std::string> named;
    // A missing or unreadable file, or one with no usable line, gives ~/Music.
    if (text) named = ParseMusicDir(*text, m_strHome);
    return named.value_or(m_strHome + "/Music");
}

std::optional<std::string> UserFolders::ParseMusicDir(std::string_view text,
                                                      const std::string& home) {
    std::optional<std::string> found;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        std::optional<std::string> value = QuotedValue(line);
        if (!value) continue;
        // $HOME is replaced only as a whole component: "$HOME/Music" becomes home + "/Music",
        // while "$HOMEX" fails this test, is not absolute and is skipped.
        if (value->starts_with("$HOME") && (value->size() == 5 || (*value)[5] == '/'))
            value = home + value->substr(5);
        else if (!value->starts_with('/'))
            continue;
        DropTrailingSeparators(*value);
        found = std::move(*value);  // the last line that names the folder wins
    }
    return found;
}

}  // namespace vantrel
