/*
 * Lists the .mp3 files of the music folder in a sorted view and acts on the selected file.
 * RefreshPlayList shows the names at once, fills in tags from the cache and hands the rest to a
 * worker. Each tag the worker reads goes into the cache and into a pending batch, which a
 * single-shot timer shows. Playing runs the desktop opener as a separate process and reports a
 * failure from its exit. Delete and rename act through MusicFiles and then list the folder again.
 * StopReading ends the worker and writes the cache back for the next start.
 */
#include "ui/pages/play_list_page.h"

#include <ctime>
#include <filesystem>

#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/playlist/music_folder.h"
#include "core/playlist/trash.h"
#include "core/settings/settings_store.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/dialogs/rename_dlg.h"
#include "ui/models/song_sort_proxy.h"
#include "ui/models/song_tag_worker.h"
#include "ui/qt_text.h"
#include "ui/widgets/song_list_view.h"

namespace vantrel::ui {
namespace {

// Tags read in a burst are shown together, so 5,000 of them re-sort the list a few times, not
// 5,000 times.
constexpr int kShowReadMs = 200;
// Typical contents that the columns' first widths show whole.
constexpr const char* kTypicalTexts[] = {"Artist Name - Song Title.mp3",
                                         "A Song Title Here",
                                         "The Artist Name",
                                         "The Album Title",
                                         "00:00",
                                         "10.00 MB"};

// True when the bytes come back unchanged from a round trip through QString; bytes that are not
// valid UTF-8 come back altered.
bool IsUtf8(const std::string& text) {
    return QString::fromStdString(text).toStdString() == text;
}

// The path for printf's %b, every byte outside a few safe ones as a "\0ooo" octal escape: the
// shell turns it back into the very bytes, which a QString argument cannot carry when they are
// not UTF-8.
QString OctalEscaped(const std::string& path) {
    QString out;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        // Letters, digits and / . _ - pass through as they are; every other byte is escaped, so a
        // space becomes \0040.
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') || byte == '/' || byte == '.' || byte == '_' ||
            byte == '-') {
            out += QChar(byte);
        } else {
            // Three zero-padded octal digits after \0: byte 255 becomes \0377.
            out += QStringLiteral("\\0%1").arg(static_cast<uint>(byte), 3, 8, QChar('0'));
        }
    }
    return out;
}

}  // namespace

PlayListPage::PlayListPage(SongListView& view, const Settings& settings,
                           const ProgramFolder& folder, const LanguagePack& language,
                           const QIcon& fileIcon)
    : QObject(&view),
      m_view(view),
      m_settings(settings),
      m_folder(folder),
      m_language(language),
      m_pSongs(new SongListModel(language, fileIcon, this)),
      m_pSorted(new SongSortProxy(this)),
      m_pWorker(new SongTagWorker(this)) {
    // The view sorts through the proxy, while the model keeps the files in the order it was given
    // them.
    m_pSorted->setSourceModel(m_pSongs);
    SetUpView();
    connect(m_pWorker, &SongTagWorker::TagsRead, this, &PlayListPage::OnTagsRead);
    // Single-shot, so each burst of tags is shown once when the timer fires.
    m_showRead.setSingleShot(true);
    m_showRead.setInterval(kShowReadMs);
    connect(&m_showRead, &QTimer::timeout, this, &PlayListPage::ShowReadTags);
    // Loaded in the constructor, so it is ready before any RefreshPlayList on this page can look
    // files up.
    m_cache.Load(CacheFile());
}

void PlayListPage::StopReading() {
    m_pWorker->Stop();
    // The cache is written only when it changed, and a failed save is ignored.
    if (m_cache.Changed()) (void)m_cache.Save(CacheFile());
}

std::filesystem::path PlayListPage::CacheFile() const {
    return SongTagCache::FileBeside(m_folder.TempDir());
}

void PlayListPage::SetUpView() {
    m_view.setModel(m_pSorted);
    m_view.sortByColumn(SongListModel::kName, Qt::AscendingOrder);
    FitColumns();
    // Double-click or Enter plays the row.
    connect(&m_view, &QAbstractItemView::activated, this, [this] { OnPlayFile(); });
}

void PlayListPage::FitColumns() {
    QStringList typical;
    for (const char* text : kTypicalTexts) typical << QString::fromLatin1(text);
    m_view.FitColumns(typical);
}

std::string PlayListPage::FolderPath() const {
    return ResolveMusicFolder(m_settings.m_strMusicDir, m_folder).strPath;
}

// The folder the downloads go to, the default one when the setting cannot be used.
MusicFiles PlayListPage::Folder() const {
    return MusicFiles(FolderPath());
}

std::string PlayListPage::Text(int id) const {
    return m_language.LoadLangString(id);
}

void PlayListPage::ShowMessage(const std::string& text) const {
    ShowWarning(m_view.window(), text);
}

void PlayListPage::RefreshPlayList() {
    const std::string folder = FolderPath();
    // Every refresh lists the folder from scratch.
    std::vector<MusicFile> files = MusicFiles(folder).ListMp3Files();
    m_cache.KeepOnly(files);
    std::vector<std::optional<SongTags>> known;
    std::vector<MusicFile> unread;
    known.reserve(files.size());
    // known stays aligned with files, one entry each and empty where the cache has no tags; only
    // those files go to the worker.
    for (const MusicFile& file : files) {
        known.push_back(m_cache.Find(file));
        if (!known.back()) unread.push_back(file);
    }
    // Tags waiting from the previous listing are dropped, since the model is about to get a new
    // file list.
    m_read.clear();
    m_pSongs->SetFiles(std::move(files), known);
    m_pWorker->Read(folder, unread);
}

void PlayListPage::OnTagsRead(const MusicFile& file, const SongTags& tags) {
    m_cache.Store(file, tags);
    m_read.push_back({file, tags});
    // The timer starts only when idle, so a burst shows kShowReadMs after its first tag, not after
    // its last.
    if (!m_showRead.isActive()) m_showRead.start();
}

void PlayListPage::ShowReadTags() {
    m_pSongs->SetTags(m_read);
    m_read.clear();
}

void PlayListPage::OnLanguageApplied() {
    // The sort proxy compares texts under the locale named by the current language.
    m_pSorted->SetLocale(QLocale(ToQt(m_language.LoadLangString(ids::kLanguageLocale))));
    m_pSongs->OnLanguageApplied();
    FitColumns();
}

std::string PlayListPage::SelectedName(int noneMessage) const {
    QModelIndexList rows = m_view.selectionModel()->selectedRows(SongListModel::kName);
    if (rows.isEmpty()) {
        ShowMessage(Text(noneMessage));
        return {};
    }
    // With several rows selected, the one highest in the view, which has the lowest row number, is
    // used.
    const QModelIndex top = *std::ranges::min_element(
        rows, [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    // Taken as raw bytes, so a name that is not valid UTF-8 stays exact.
    return top.data(SongListModel::kNameBytesRole).toByteArray().toStdString();
}

void PlayListPage::OnPlayFile() {
    const std::string name = SelectedName(ids::kNoSuchFileToPlay);
    // An empty name means SelectedName has already shown its message.
    if (name.empty()) return;
    const std::string path = Folder().PathOf(name);
    // Parented to the page; OnOpenerEnded schedules its deletion.
    auto* opener = new QProcess(this);
    connect(opener, &QProcess::finished, this,
            [this, opener, path] { OnOpenerEnded(*opener, path); });
    // finished is not emitted when the program fails to start, so that case is handled here; other
    // errors still end in finished.
    connect(opener, &QProcess::errorOccurred, this, [this, opener, path](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) OnOpenerEnded(*opener, path);
    });
    if (IsUtf8(path)) {
        opener->start(QString::fromLatin1(kOpener), {QString::fromStdString(path)});
    } else {
        // For a path that is not UTF-8, sh gets the escaped text as $1, printf's %b turns the
        // escapes back into the exact bytes, and exec hands them to the opener.
        opener->start(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("exec %1 \"$(printf '%b' \"$1\")\"").arg(kOpener),
             QStringLiteral("sh"), OctalEscaped(path)});
    }
}

void PlayListPage::OnOpenerEnded(QProcess& opener, const std::string& path) {
    // deleteLater, because this runs inside the process's own signal.
    opener.deleteLater();
    // ran is true when the opener started and exited normally rather than crashing.
    const bool ran =
        opener.error() != QProcess::FailedToStart && opener.exitStatus() == QProcess::NormalExit;
    if (ran && opener.exitCode() == 0) return;
    // Any other failure, whether a failed start, a crash or another exit code, is reported as no
    // program for the path.
    if (ran && opener.exitCode() == kOpenerFileMissing)
        ShowMessage(Text(ids::kFileNotFound));
    else
        ShowMessage(FormatText(Text(ids::kNoProgramOpens), {path}));
}

// A deleted file goes to the desktop's trash, so a slip loses nothing.
void PlayListPage::OnDeleteFile() {
    const std::string name = SelectedName(ids::kNoSuchFileToDelete);
    if (name.empty()) return;
    if (Trash::Home().Move(Folder().PathOf(name), std::time(nullptr))) DeleteForGood(name);
    // The list is read again whatever the move returned.
    RefreshPlayList();
}

void PlayListPage::DeleteForGood(const std::string& name) {
    std::error_code error;
    // On an error, exists returns false and sets error, so no question is asked.
    if (std::filesystem::exists(Folder().PathOf(name), error) &&
        !AskYesNo(m_view.window(), FormatText(Text(ids::kDeleteForGood), {name})))
        return;
    if (Folder().Delete(name))
        ShowMessage(Text(ids::kTheFile) + name + Text(ids::kCanNotBeDeleted));
}

void PlayListPage::OnRenameFile() {
    const std::string name = SelectedName(ids::kNoSuchFileToRename);
    if (name.empty()) return;
    CRenameDlg dialog(QString::fromStdString(MusicFiles::ProposedName(name)), m_language,
                      m_view.window());
    // The list is refreshed whether the dialog was accepted or not.
    if (dialog.exec() == QDialog::Accepted) Rename(name, dialog.Name().toStdString());
    RefreshPlayList();
}

void PlayListPage::Rename(const std::string& name, const std::string& newBase) {
    // A bad name is rejected before the disk is touched.
    if (!MusicFiles::IsValidNewName(newBase)) {
        ShowMessage(FormatText(Text(ids::kBadFileName), {newBase}));
        return;
    }
    // A non-zero error code is reported with the full old path and a reason.
    if (const std::error_code error = Folder().Rename(name, newBase))
        ShowMessage(Text(ids::kTheFile) + Folder().PathOf(name) + Text(ids::kCanNotBeRenamed) +
                    RenameFailure(error));
}

std::string PlayListPage::RenameFailure(std::error_code error) const {
    // Common errors map to texts in the current language: renaming onto an existing name gives
    // file_exists and the name-taken text; any other error falls back to the system's own message.
    if (error == std::errc::file_exists) return Text(ids::kNameTaken);
    if (error == std::errc::no_such_file_or_directory) return Text(ids::kNotFound);
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        return Text(ids::kAccessWasDenied);
    return FormatText(Text(ids::kSystemReported), {error.message()});
}

}  // namespace vantrel::ui
