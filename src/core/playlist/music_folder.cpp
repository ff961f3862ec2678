/*
 * Picks the folder for downloads and the play list. The setting is used, with a leading tilde
 * expanded to the home folder, when it is absolute, can be created and is writable and searchable;
 * the path then gets a trailing '/'. Otherwise the program's own music folder is created if
 * missing and returned flagged as a fallback.
 */
#include "core/playlist/music_folder.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "core/app/user_folders.h"

namespace vantrel {
namespace {

bool IsUsableFolder(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;
    // Any error here is ignored: the is_directory and access checks below decide.
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

MusicFolder ResolveMusicFolder(const std::string& setting, const ProgramFolder& folder) {
    const std::optional<std::string> path =
        AbsoluteMusicDir(setting, UserFolders::FromEnvironment().Home());
    if (!path || !IsUsableFolder(*path)) {
        std::error_code ignored;
        std::filesystem::create_directories(folder.MusicDir(), ignored);
        return {folder.MusicDir(), true};
    }
    return {path->ends_with('/') ? *path : *path + '/', false};
}

std::optional<std::string> AbsoluteMusicDir(const std::string& text, const std::string& home) {
    std::string path = text;
    if ((text == "~" || text.starts_with("~/")) && home.starts_with('/'))
        path = home + text.substr(1);
    if (!path.starts_with('/')) return std::nullopt;
    return path;
}

}  // namespace vantrel
