#pragma once

#include <string>

#include "core/app/user_folders.h"

namespace vantrel {

// The folder the program runs from and the folders it reads and writes. A program that runs
// from its own folder (the build's program folder, with Language/ beside the executable) keeps
// everything there. A program installed under a prefix (the executable in <prefix>/bin, its
// data in <prefix>/share/vantrel/) reads its data from there, downloads into the user's music
// folder and keeps its temporary files in the user's cache: where the program lies decides,
// never whether its folder can be written. Every folder path ends in a separator.
class ProgramFolder {
public:
    // The layout of the running executable (from /proc/self/exe) for the current user.
    [[nodiscard]] static ProgramFolder FromExecutable();
    // The layout of an executable that lies in `executableFolder`.
    [[nodiscard]] static ProgramFolder Locate(const std::string& executableFolder,
                                              const UserFolders& user);
    // The folder part of an executable path: everything before its last '/'.
    [[nodiscard]] static std::string FolderOf(const std::string& executablePath);

    // Everything in `folder`: the layout of a program that runs from its own folder.
    explicit ProgramFolder(std::string folder);

    [[nodiscard]] const std::string& Folder() const { return m_strFolder; }
    [[nodiscard]] bool Installed() const { return m_bInstalled; }
    // The folder that holds Language/, Flags/, Sounds/ and Help/.
    [[nodiscard]] const std::string& DataFolder() const { return m_strDataFolder; }
    // The default music folder; a stored setting replaces it.
    [[nodiscard]] const std::string& MusicDir() const { return m_strMusicDir; }
    [[nodiscard]] const std::string& TempDir() const { return m_strTempDir; }
    [[nodiscard]] std::string SoundsDir() const { return m_strDataFolder + "/Sounds/"; }
    [[nodiscard]] std::string HelpDir() const { return m_strDataFolder + "/Help/"; }
    [[nodiscard]] std::string LanguageDir() const { return m_strDataFolder + "/Language/"; }
    [[nodiscard]] std::string FlagsDir() const { return m_strDataFolder + "/Flags/"; }

    // Creates the music and temporary folders when they are missing; the others ship with the
    // program.
    void CreateWorkFolders() const;

private:
    ProgramFolder(std::string folder, std::string dataFolder, const UserFolders& user);

    std::string m_strFolder;
    std::string m_strDataFolder;
    std::string m_strMusicDir;
    std::string m_strTempDir;
    bool m_bInstalled = false;
};

}  // namespace vantrel
