/*
 * Handles the Download page's commands: it starts downloads from a results row or from an address,
 * acts on the selected row or on all rows through DownloadList, and restores and keeps the
 * unfinished downloads. Every command that changes the list calls SaveList, which arms a
 * single-shot timer so that several changes share one write. PauseAllForClose and the timer write
 * at once through SaveListNow. The selected row is read from the downloads view and turned into
 * its ticket, which the list's commands take. Messages are modal warning boxes over the downloads
 * view's window.
 */
#include "ui/pages/download_page.h"

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QMessageBox>
#include <cstdio>
#include <set>
#include <utility>

#include "core/language/string_table.h"
#include "core/playlist/music_folder.h"
#include "core/transfer/unfinished_parts.h"
#include "ui/control_ids.h"
#include "ui/qt_text.h"
#include "ui/widgets/downloads_view.h"
#include "ui/widgets/image_list.h"
#include "ui/widgets/results_table.h"

namespace vantrel::ui {
namespace {

// Results list columns.
constexpr int kResultUrl = 4;
// A pasted text that is no address is shown only this far in the message.
constexpr int kLongestShownText = 200;

}  // namespace

// m_slots, m_list and m_rows each take the one before it, so they must stay declared in this order
// in the class for the initialisers to run in it.
DownloadPage::DownloadPage(AppServices& services, const Settings& settings, const ImageList& images,
                           DownloadsView& downloads, ResultsTable& results,
                           UpdateThrottle& repaints)
    : m_services(services),
      m_settings(settings),
      m_downloads(downloads),
      m_results(results),
      m_repaints(repaints),
      m_slots(services.workers, services.transfers),
      m_list(m_slots, services.language, settings.m_nMaxDownloads),
      m_rows(m_list, services.language, images) {
    m_downloads.SetRows(m_rows);
    // One shot: SaveList arms it on the first unsaved change and SaveListNow runs kSaveInterval
    // later.
    m_saveSoon.setSingleShot(true);
    m_saveSoon.setInterval(kSaveInterval);
    QObject::connect(&m_saveSoon, &QTimer::timeout, [this] { SaveListNow(); });
    m_rateTimer.setInterval(std::chrono::seconds(1));
    QObject::connect(&m_rateTimer, &QTimer::timeout, [this] { TickRate(); });
    // The double-clicked row is selected first, because OnRowActivated acts on the selection.
    QObject::connect(&m_downloads, &QTableView::doubleClicked, [this](const QModelIndex& index) {
        m_downloads.SelectRow(index.row());
        OnRowActivated();
    });
    // The limits are set before Restore adds the kept rows, so they already hold for those rows.
    ApplyLimits();
    Restore();
}

// The kept downloads come back paused, and so do unfinished downloads found in the music
// folder (a `vantrel-cli download` that was killed, a list lost in a crash), so the user
// decides: Resume or Clear. A kept download that would write outside the music folder is
// dropped with a note in the log.
void DownloadPage::Restore() {
    // Resolved here without MusicDir, so a fallback folder raises no warning at start.
    const std::string musicDir =
        ResolveMusicFolder(m_settings.m_strMusicDir, m_services.folder).strPath;
    // The part files of the kept downloads, so that UnfinishedParts::Find skips the parts already
    // in the list.
    std::set<std::string> partFiles;
    for (KeptDownload& kept : m_services.keptDownloads.Load()) {
        if (!IsWithinMusicFolder(kept, musicDir)) {
            std::fprintf(stderr,
                         "vantrel: a kept download outside the music folder %s was "
                         "dropped: %s\n",
                         musicDir.c_str(), kept.partPath.c_str());
            continue;
        }
        partFiles.insert(kept.partPath);
        FillSize(kept);
        (void)m_list.AddKept(kept, false);
    }
    const std::vector<KeptDownload> found = UnfinishedParts::Find(musicDir, partFiles);
    for (const KeptDownload& download : found) (void)m_list.AddKept(download, true);
    // Only newly found parts change what is kept; the kept rows were loaded from it, so nothing is
    // saved without new ones.
    if (!found.empty()) SaveList();
}

void DownloadPage::OnResultsRightClick(int row, const QPoint& point) {
    // A right click below the last row (row -1) does nothing.
    if (row < 0) return;
    m_results.SelectRow(row);
    // Remembered so that the popup's commands act on this row even if the selection changes before
    // one is chosen.
    m_nMenuResultRow = row;
    m_results.ShowContextMenu(point);
}

void DownloadPage::OnDownloadsRightClick(int row, const QPoint& point) {
    if (row < 0) return;
    m_downloads.SelectRow(row);
    // The lambda captures this reference while the menu is shown, to decide each command's state.
    const DownloadRow& download = m_list.Row(static_cast<size_t>(row));
    m_downloads.ShowContextMenu(point, m_services.language,
                                [&](int command) { return Enabled(download, command); });
}

// A row's state decides its menu commands; for example, a Paused row enables Resume but not
// Cancel, and only a Done row enables Open File. Commands not listed are always enabled.
bool DownloadPage::Enabled(const DownloadRow& row, int command) const {
    using State = DownloadRow::State;
    switch (command) {
        case cmd::kRowCancel:
            return row.state == State::Running || row.state == State::Queued;
        case cmd::kRowResume:
            return row.state == State::Paused || row.state == State::Held ||
                   row.state == State::Failed;
        case cmd::kMoveUp:
        case cmd::kMoveDown:
            return row.state == State::Queued;
        case cmd::kOpenFile:
            return row.state == State::Done;
        default:
            return true;
    }
}

void DownloadPage::OnPopupDownload() {
    // The row is checked again, as the results may have changed after the menu opened.
    if (m_nMenuResultRow >= 0 && m_nMenuResultRow < m_results.rowCount())
        StartDownload(m_nMenuResultRow);
}

void DownloadPage::OnPopupCopyUrl() {
    if (m_nMenuResultRow >= 0 && m_nMenuResultRow < m_results.rowCount())
        CopyToClipboard(m_results.ItemText(m_nMenuResultRow, kResultUrl));
}

void DownloadPage::OnDownloadFile() {
    const int row = m_results.SelectedRow();
    // No selected results row (-1) shows a message and starts nothing.
    if (row < 0) return ShowMessage(ids::kNoFileToDownload);
    StartDownload(row);
}

void DownloadPage::OnCopyUrl() {
    const int row = m_results.SelectedRow();
    if (row < 0) return ShowMessage(ids::kNoItemSelected);
    CopyToClipboard(m_results.ItemText(row, kResultUrl));
}

void DownloadPage::CopyToClipboard(const QString& text) const {
    // An empty cell leaves the clipboard as it was.
    if (text.isEmpty()) return;
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    // Where the platform has a primary selection, the text goes there too, so a middle click
    // pastes it.
    if (clipboard->supportsSelection()) clipboard->setText(text, QClipboard::Selection);
}

// What the results row's site told travels with the download: its name for the file, the
// digests its bytes must give, the song's page and licence.
void DownloadPage::StartDownload(int resultRow) {
    TransferRequest request;
    request.strUrl = m_results.ItemText(resultRow, kResultUrl).toStdString();
    // The results row goes with the request; an address typed or pasted uses -1 instead.
    request.nListItem = resultRow;
    request.strFileName = m_results.SiteFileName(resultRow);
    request.checksums = m_results.Checksums(resultRow);
    const SongInfo song = m_results.Song(resultRow);
    request.strPageUrl = song.strPageUrl;
    request.strLicenceUrl = song.strLicenceUrl;
    Start(std::move(request));
}

void DownloadPage::Start(TransferRequest request) {
    (void)m_list.Add(std::move(request), MusicDir());
    // Only a download that runs at once starts the rate timer; one that only joins the queue does
    // not.
    if (m_list.Running() > 0) StartRateTimer();
    SaveList();
}

void DownloadPage::OnDownloadLink(bool ask) {
    QString text = QApplication::clipboard()->text().trimmed();
    // The menu's command shows the address from the clipboard and starts only once the user
    // has seen it and pressed OK; Ctrl+V in the list is the user's own paste.
    if (ask) {
        bool given = false;
        // The dialog proposes the clipboard text only when it is a download address, and an empty
        // field otherwise.
        const QString proposed =
            DownloadSlots::IsDownloadAddress(text.toStdString()) ? text : QString();
        text = QInputDialog::getText(
                   m_downloads.window(), ToQt(StringTable::Get(ids::kAppTitle)),
                   ToQt(m_services.language.LoadLangString(ids::kDownloadAddressPrompt)),
                   QLineEdit::Normal, proposed, &given)
                   .trimmed();
        // Cancel in the dialog starts nothing and shows no message.
        if (!given) return;
    }
    // Without `ask` the clipboard text goes straight to DownloadAddress, which warns when it is
    // not a download address.
    DownloadAddress(text);
}

bool DownloadPage::DownloadAddress(const QString& text) {
    const std::string url = text.toStdString();
    if (!DownloadSlots::IsDownloadAddress(url)) {
        // A long pasted text is cut to kLongestShownText characters for the message.
        const std::string shown = text.left(kLongestShownText).toStdString();
        ShowWarning(
            FormatText(m_services.language.LoadLangString(ids::kNoDownloadAddress), {shown}));
        return false;
    }
    TransferRequest request;
    request.strUrl = url;
    request.nListItem = -1;
    Start(std::move(request));
    return true;
}

std::string DownloadPage::MusicDir() {
    const MusicFolder folder = ResolveMusicFolder(m_settings.m_strMusicDir, m_services.folder);
    // std::exchange sets the flag and returns its old value, so the fallback is shown only the
    // first time; the fallback path is returned every time.
    if (folder.bFellBack && !std::exchange(m_bToldFallback, true))
        ShowWarning(FormatText(m_services.language.LoadLangString(ids::kMusicDirFallback),
                               {m_settings.m_strMusicDir, folder.strPath}));
    return folder.strPath;
}

void DownloadPage::ShowMessage(int textId) const {
    ShowWarning(m_services.language.LoadLangString(textId));
}

void DownloadPage::ShowWarning(const std::string& text) const {
    QMessageBox::warning(m_downloads.window(), ToQt(StringTable::Get(ids::kAppTitle)), ToQt(text));
}

std::optional<DownloadList::Ticket> DownloadPage::Selected() const {
    const DownloadRow* row = SelectedRow();
    return row != nullptr ? std::optional(row->ticket) : std::nullopt;
}

const DownloadRow* DownloadPage::SelectedRow() const {
    const int row = m_downloads.SelectedRow();
    // The view's selection is checked against the list's count, so an index past the list gives no
    // row.
    return row >= 0 && static_cast<size_t>(row) < m_list.Count()
               ? &m_list.Row(static_cast<size_t>(row))
               : nullptr;
}

// A running download pauses and leaves its place in the queue to the next; a queued one
// leaves the queue.
void DownloadPage::OnCancelSelected() {
    const std::optional<DownloadList::Ticket> ticket = Selected();
    // Pause here is what the UI calls Cancel: the row stays in the list, paused.
    if (!ticket) return ShowMessage(ids::kNoFileToCancel);
    (void)m_list.Pause(*ticket);
    SaveList();
}

void DownloadPage::OnResumeSelected() {
    const std::optional<DownloadList::Ticket> ticket = Selected();
    if (!ticket) return ShowMessage(ids::kNoFileToResume);
    // The rate timer starts only when Resume reports a download that runs again.
    if (m_list.Resume(*ticket)) StartRateTimer();
    SaveList();
}

// The worker stops and deletes its unfinished file; the slot is free at once. A finished row
// goes from the list; its file stays.
void DownloadPage::OnClearSelected() {
    const std::optional<DownloadList::Ticket> ticket = Selected();
    // No selection shows the same message as Cancel.
    if (!ticket) return ShowMessage(ids::kNoFileToCancel);
    (void)m_list.Clear(*ticket);
    SaveList();
}

void DownloadPage::OnCancelAll() {
    m_list.PauseAll();
    SaveList();
}

void DownloadPage::OnResumeAll() {
    m_list.ResumeAll();
    // The timer is started even if nothing runs; TickRate stops it again once no download runs.
    StartRateTimer();
    SaveList();
}

void DownloadPage::PauseAllForClose() {
    // The rate timer stops first so no rate is reported while closing; the list is written at once
    // instead of after kSaveInterval.
    m_rateTimer.stop();
    m_list.PauseAll();
    SaveListNow();
}

void DownloadPage::OnClearAll() {
    m_list.ClearAll();
    SaveList();
}

void DownloadPage::OnMoveSelected(int step) {
    const std::optional<DownloadList::Ticket> ticket = Selected();
    // A row that is not queued, or one already at that end of the queue, is not moved and nothing
    // is saved.
    if (!ticket || !m_list.Move(*ticket, step)) return;
    // The selection follows the moved row to its new index.
    if (const std::optional<size_t> index = m_list.IndexOf(*ticket))
        m_downloads.SelectRow(static_cast<int>(*index));
    SaveList();
}

void DownloadPage::OnClearFinished() {
    // Nothing is saved: the file keeps only unfinished downloads, which this does not change.
    m_list.ClearDone();
}

void DownloadPage::OnOpenFile() {
    const DownloadRow* row = SelectedRow();
    if (row == nullptr || row->state != DownloadRow::State::Done)
        return ShowMessage(ids::kNoFinishedDownload);
    if (!m_services.files.OpenFile(row->path))
        ShowWarning(
            FormatText(m_services.language.LoadLangString(ids::kNoProgramOpens), {row->path}));
}

void DownloadPage::OnOpenFolder() {
    const DownloadRow* row = SelectedRow();
    const bool done = row != nullptr && row->state == DownloadRow::State::Done;
    // A finished row opens the folder it was saved in; any other opens the current music folder,
    // which may warn once about a fallback.
    const std::string folder = done ? row->musicDir : MusicDir();
    const bool opened =
        done ? m_services.files.ShowInFolder(row->path) : m_services.files.OpenFolder(folder);
    if (!opened)
        ShowWarning(
            FormatText(m_services.language.LoadLangString(ids::kFolderNotOpened), {folder}));
}

void DownloadPage::OnRowActivated() {
    const DownloadRow* row = SelectedRow();
    if (row != nullptr && row->state == DownloadRow::State::Done) return OnOpenFile();
    OnResumeSelected();
}

void DownloadPage::ApplyLimits() {
    m_list.SetMaxRunning(m_settings.m_nMaxDownloads);
    // The setting counts units of 1024 bytes; for example, 64 gives 65536 bytes per second.
    // int64_t keeps the product from overflowing an int.
    m_services.speedLimit.SetBytesPerSecond(int64_t{m_settings.m_nSpeedLimit} * 1024);
}

void DownloadPage::OnLanguageApplied() {
    m_rows.LanguageChanged();
}

// Not restarted by later changes: a list that changes all the time is still saved every
// kSaveInterval.
void DownloadPage::SaveList() {
    // A running timer is not restarted: changes at 0, 300 and 600 ms are saved at 500 ms and again
    // at 1100 ms.
    if (!m_saveSoon.isActive()) m_saveSoon.start();
}

void DownloadPage::SaveListNow() {
    // Stopped so that a pending timer does not write the same list again.
    m_saveSoon.stop();
    m_services.keptWriter.Save(m_list.Unfinished());
}

}  // namespace vantrel::ui
