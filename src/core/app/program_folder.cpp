/*
 * Works out from where the executable lies where the program's data, music and temporary folders
 * are. Locate uses the executable's own folder when it holds Language/, then
 * <prefix>/share/vantrel when that holds Language/, and otherwise falls back to the executable's
 * folder.
 */
#include "core/app/program_folder.h"

#include <filesystem>
#include <system_error>

namespace vantrel {
namespace {

bool IsFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

}  // namespace

ProgramFolder ProgramFolder::FromExecutable() {
    std::error_code error;
    // When /proc/self/exe cannot be read, the current directory "." stands for the executable's
    // folder.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string folder = error ? std::string(".") : FolderOf(exe.string());
    return Locate(folder, UserFolders::FromEnvironment());
}

ProgramFolder ProgramFolder::Locate(const std::string& executableFolder, const UserFolders& user) {
    if (IsFolder(executableFolder + "/Language")) return ProgramFolder(executableFolder);
    const std::string prefix = std::filesystem::path(executableFolder).parent_path().string();
    // An executable in /bin has "/" as its parent, which would give "//share/vantrel", so the
    // prefix is dropped there: "/bin" gives "/share/vantrel" and "/usr/bin" gives
    // "/usr/share/vantrel".
    std::string shared = (prefix == "/" ? std::string() : prefix) + "/share/vantrel";
    // With no Language/ under the shared folder either, the program is laid out as if it ran from
    // its own folder.
    if (!IsFolder(shared + "/Language")) return ProgramFolder(executableFolder);
    return ProgramFolder(executableFolder, std::move(shared), user);
}

std::string ProgramFolder::FolderOf(const std::string& executablePath) {
    const auto slash = executablePath.rfind('/');
    // A path without '/' gives "."; "/usr/bin/vantrel" gives "/usr/bin".
    return slash == std::string::npos ? std::string(".") : executablePath.substr(0, slash);
}

ProgramFolder::ProgramFolder(std::string folder)
    : m_strFolder(std::move(folder)),
      m_strDataFolder(m_strFolder),
      m_strMusicDir(m_strFolder + "/Music/"),
      m_strTempDir(m_strFolder + "/Temp/") {}

ProgramFolder::ProgramFolder(std::string folder, std::string dataFolder, const UserFolders& user)
    : m_strFolder(std::move(folder)),
      m_strDataFolder(std::move(dataFolder)),
      m_strMusicDir(user.MusicFolder() + "/Vantrel/"),
      m_strTempDir(user.CacheHome() + "/vantrel/Temp/"),
      m_bInstalled(true) {}

void ProgramFolder::CreateWorkFolders() const {
    // Failures to create either folder are ignored here.
    std::error_code ignored;
    std::filesystem::create_directories(MusicDir(), ignored);
    std::filesystem::create_directories(TempDir(), ignored);
}

}  // namespace vantrel
