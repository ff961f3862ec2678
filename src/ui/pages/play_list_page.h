#pragma once

#include <QObject>
#include <QProcess>
#include <string>

#include "core/app/music_files.h"
#include "core/app/program_folder.h"

namespace vantrel {
class LanguagePack;
struct Settings;
}  // namespace vantrel

namespace vantrel::ui {

class CListCtrlEx;

// The Play List page: the .mp3 files of the music folder, played with the desktop's program
// for them, renamed, moved to the trash, and read again after every change.
class PlayListPage : public QObject {
    Q_OBJECT

public:
    // The desktop's opener, run with the file's path; its exit status says whether it could.
    static constexpr char kOpener[] = "xdg-open";
    static constexpr int kOpenerFileMissing = 2;

    PlayListPage(CListCtrlEx& list, const Settings& settings, const ProgramFolder& folder,
                 const LanguagePack& language);

    void RefreshPlayList();
    void OnPlayFile();
    void OnDeleteFile();
    void OnRenameFile();

private:
    [[nodiscard]] MusicFiles Folder() const;
    // The name in the first selected row; empty after showing `noneMessage` when none is.
    [[nodiscard]] std::string SelectedName(int noneMessage) const;
    void OnOpenerEnded(QProcess& opener, const std::string& path);
    void DeleteForGood(const std::string& name);
    void Rename(const std::string& name, const std::string& newBase);
    [[nodiscard]] std::string RenameFailure(std::error_code error) const;
    void ShowMessage(const std::string& text) const;
    [[nodiscard]] std::string Text(int id) const;

    CListCtrlEx& m_list;
    const Settings& m_settings;
    const ProgramFolder& m_folder;
    const LanguagePack& m_language;
};

}  // namespace vantrel::ui
