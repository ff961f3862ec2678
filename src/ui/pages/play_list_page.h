#pragma once

#include <QObject>
#include <QProcess>
#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

#include "core/app/program_folder.h"
#include "core/playlist/music_files.h"
#include "core/playlist/song_tag_cache.h"
#include "ui/models/song_list_model.h"

namespace vantrel {
class LanguagePack;
struct Settings;
}  // namespace vantrel

namespace vantrel::ui {

class SongListView;
class SongSortProxy;
class SongTagWorker;

// The Play List page: the .mp3 files of the music folder with their tags, played with the
// desktop's program for them, renamed, moved to the trash, and read again after every change.
// The names are listed at once; the tags are read off the UI thread, kept for files that did
// not change, and shown as they come.
class PlayListPage : public QObject {
    Q_OBJECT

public:
    // The desktop's opener, run with the file's path; its exit status says whether it could.
    static constexpr char kOpener[] = "xdg-open";
    static constexpr int kOpenerFileMissing = 2;

    PlayListPage(SongListView& view, const Settings& settings, const ProgramFolder& folder,
                 const LanguagePack& language, const QIcon& fileIcon);

    void RefreshPlayList();
    void OnPlayFile();
    void OnDeleteFile();
    void OnRenameFile();
    // Ends the reading of tags, at once and for good, and keeps the tags read for the next
    // start: the window closes.
    void StopReading();
    // Headings, size units and the order of texts follow the current language.
    void OnLanguageApplied();

    [[nodiscard]] const SongListModel& Songs() const { return *m_pSongs; }

private:
    void SetUpView();
    void FitColumns();
    [[nodiscard]] std::filesystem::path CacheFile() const;
    [[nodiscard]] std::string FolderPath() const;
    [[nodiscard]] MusicFiles Folder() const;
    void OnTagsRead(const MusicFile& file, const SongTags& tags);
    void ShowReadTags();
    // The name in the first selected row; empty after showing `noneMessage` when none is.
    [[nodiscard]] std::string SelectedName(int noneMessage) const;
    void OnOpenerEnded(QProcess& opener, const std::string& path);
    void DeleteForGood(const std::string& name);
    void Rename(const std::string& name, const std::string& newBase);
    [[nodiscard]] std::string RenameFailure(std::error_code error) const;
    void ShowMessage(const std::string& text) const;
    [[nodiscard]] std::string Text(int id) const;

    SongListView& m_view;
    const Settings& m_settings;
    const ProgramFolder& m_folder;
    const LanguagePack& m_language;
    SongListModel* m_pSongs;  // owned by this page, as are the two below
    SongSortProxy* m_pSorted;
    SongTagWorker* m_pWorker;
    SongTagCache m_cache;
    std::vector<SongListModel::TagsOfFile> m_read;  // tags read and not shown yet
    QTimer m_showRead;                              // shows them a few times a second
};

}  // namespace vantrel::ui
