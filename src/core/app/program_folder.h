#pragma once

#include <string>

namespace vantrel {

// The folder the program runs from and the data folders beside it. Every path is built by
// plain concatenation and every folder path ends in a separator.
class ProgramFolder {
public:
    // The folder of the running executable, from /proc/self/exe.
    [[nodiscard]] static ProgramFolder FromExecutable();
    // The folder part of an executable path: everything before its last '/'.
    [[nodiscard]] static std::string FolderOf(const std::string& executablePath);

    explicit ProgramFolder(std::string folder) : m_strFolder(std::move(folder)) {}

    [[nodiscard]] const std::string& Folder() const { return m_strFolder; }
    [[nodiscard]] std::string MusicDir() const { return m_strFolder + "/Music/"; }
    [[nodiscard]] std::string SoundsDir() const { return m_strFolder + "/Sounds/"; }
    [[nodiscard]] std::string TempDir() const { return m_strFolder + "/Temp/"; }
    [[nodiscard]] std::string HelpDir() const { return m_strFolder + "/Help/"; }
    [[nodiscard]] std::string LanguageDir() const { return m_strFolder + "/Language/"; }
    [[nodiscard]] std::string FlagsDir() const { return m_strFolder + "/Flags/"; }

    // Creates the Music and Temp folders when they are missing; the others ship with the program.
    void CreateWorkFolders() const;

private:
    std::string m_strFolder;
};

}  // namespace vantrel
