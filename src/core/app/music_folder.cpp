/*
 * Picks the folder that downloads go to. The stored setting is used when it exists or can be
 * created and is writable and searchable. Otherwise the program folder's default music folder is
 * created and returned with the flag set.
 */
#include "core/app/music_folder.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace vantrel {
namespace {

bool IsUsableFolder(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

MusicFolder ResolveMusicFolder(const std::string& setting, const ProgramFolder& folder) {
    if (!IsUsableFolder(setting)) {
        std::error_code ignored;
        std::filesystem::create_directories(folder.MusicDir(), ignored);
        return {folder.MusicDir(), true};
    }
    // The setting gets a trailing '/': "/home/u/Music" becomes "/home/u/Music/".
    return {setting.ends_with('/') ? setting : setting + '/', false};
}

}  // namespace vantrel
