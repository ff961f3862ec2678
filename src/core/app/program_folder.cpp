#include "core/app/program_folder.h"

#include <filesystem>
#include <system_error>

namespace vantrel {

ProgramFolder ProgramFolder::FromExecutable() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return ProgramFolder(error ? std::string(".") : FolderOf(exe.string()));
}

std::string ProgramFolder::FolderOf(const std::string& executablePath) {
    const auto slash = executablePath.rfind('/');
    return slash == std::string::npos ? std::string(".") : executablePath.substr(0, slash);
}

void ProgramFolder::CreateWorkFolders() const {
    std::error_code ignored;
    std::filesystem::create_directories(MusicDir(), ignored);
    std::filesystem::create_directories(TempDir(), ignored);
}

}  // namespace vantrel
