#include "ui/pages/download_page.h"

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QMessageBox>
#include <cstdio>
#include <set>
#include <utility>

#include "core/app/music_folder.h"
#include "core/language/string_table.h"
#include "core/transfer/unfinished_parts.h"
#include "ui/dialogs/options_dlg.h"
#include "ui/image_list.h"
#include "ui/list_ctrl_ex.h"
#include "ui/qt_text.h"
#include "ui/update_throttle.h"
#include "ui/widgets/results_table.h"
#include "ui/widgets/status_cell.h"

namespace vantrel::ui {
namespace {

// Results list columns.
constexpr int kResultName = 2;
constexpr int kResultSize = 3;
constexpr int kResultUrl = 4;
// Download list columns.
constexpr int kSizeColumn = 1;
constexpr int kReceivedColumn = 2;
constexpr int kTimeLeftColumn = 4;
constexpr int kRateColumn = 5;
// A pasted text that is no address is shown only this far in the message.
constexpr int kLongestShownText = 200;

}  // namespace

DownloadPage::DownloadPage(AppServices& services, const Settings& settings, CListCtrlEx& downloads,
                           ResultsTable& results, UpdateThrottle& repaints)
    : m_services(services),
      m_settings(settings),
      m_downloads(downloads),
      m_results(results),
      m_repaints(repaints),
      m_slots(services.workers, services.transfers) {
    m_saveSoon.setSingleShot(true);
    m_saveSoon.setInterval(0);
    QObject::connect(&m_saveSoon, &QTimer::timeout, [this] { SaveListNow(); });
    Restore();
}

// The kept downloads come back paused, and so do unfinished downloads found in the music
// folder (a `vantrel-cli download` that was killed, a list lost in a crash), so the user
// decides: Resume or Clear. Nothing is deleted at start. A kept download that would write
// outside the music folder is dropped with a note in the log.
void DownloadPage::Restore() {
    const std::string musicDir =
        ResolveMusicFolder(m_settings.m_strMusicDir, m_services.folder).strPath;
    std::set<std::string> partFiles;
    for (const KeptDownload& kept : m_services.keptDownloads.Load()) {
        if (!IsWithinMusicFolder(kept, musicDir)) {
            std::fprintf(stderr,
                         "vantrel: a kept download outside the music folder %s was "
                         "dropped: %s\n",
                         musicDir.c_str(), kept.partPath.c_str());
            continue;
        }
        partFiles.insert(kept.partPath);
        if (!RestoreRow(kept, false)) return;
    }
    const std::vector<KeptDownload> found = UnfinishedParts::Find(musicDir, partFiles);
    for (const KeptDownload& download : found)
        if (!RestoreRow(download, true)) break;
    if (!found.empty()) SaveList();
}

bool DownloadPage::RestoreRow(const KeptDownload& download, bool found) {
    TransferRequest request;
    request.strUrl = download.url;
    const std::optional<int32_t> slot = m_slots.Start(request, download.musicDir, true);
    if (!slot) return false;
    if (found) m_foundSlots.insert(*slot);
    const int row = AddRow(*slot, ToQt(download.fileName), QStringLiteral("0"), download.bytes);
    if (found) m_downloads.SetItemText(row, kTimeLeftColumn, ToQt(FoundText()));
    ShowKeptFigures(row, download);
    return true;
}

std::string DownloadPage::FoundText() const {
    return m_services.language.LoadLangString(ids::kFoundUnfinished);
}

// A kept row shows the size and the share its file had when the list was written, so it reads
// as it did before the restart, not as an empty download.
void DownloadPage::ShowKeptFigures(int row, const KeptDownload& kept) {
    if (kept.size >= 0) {
        m_slots.SetSize(m_downloads.GetRowId(row), kept.size);
        m_downloads.SetProgressRange(m_downloads.GetRowId(row), kept.size);
        m_downloads.SetItemText(row, kSizeColumn, QString::number(kept.size));
    }
    (void)m_downloads.SetProgress(row, kept.bytes);
    ShowState(row);
}

int DownloadPage::AddRow(int32_t slot, const QString& name, const QString& size, int64_t received) {
    m_downloads.SetProgressRange(slot, CListCtrlEx::kDefaultRange);
    return m_downloads.InsertRow(m_downloads.rowCount(), ImageList::kBusy,
                                 {name, size, QString::number(received), QStringLiteral("0%"),
                                  QStringLiteral("0"), QStringLiteral("0"), QString::number(slot)});
}

// Only while the user looks elsewhere: in the window the row itself says how it ended.
void DownloadPage::Notice(const std::string& text) const {
    if (m_downloads.window()->isActiveWindow() || !COptionsDlg::ShowNotices(m_services.profile))
        return;
    m_services.notifier->Notify(ToQt(StringTable::Get(ids::kAppTitle)), ToQt(text));
}

void DownloadPage::SaveList() {
    m_saveSoon.start();
}

void DownloadPage::SaveListNow() {
    m_saveSoon.stop();
    m_services.keptWriter.Save(m_slots.Unfinished());
}

void DownloadPage::ShowMessage(int textId) const {
    QMessageBox::warning(m_downloads.window(), ToQt(StringTable::Get(ids::kAppTitle)),
                         ToQt(m_services.language.LoadLangString(textId)));
}

void DownloadPage::OnResultsRightClick(int row, const QPoint& point) {
    if (row < 0) return;
    m_results.SelectRow(row);
    m_nMenuResultRow = row;
    m_results.ShowContextMenu(point);
}

void DownloadPage::OnDownloadsRightClick(int row, const QPoint& point) {
    if (row < 0) return;
    m_downloads.selectRow(row);
    const int32_t slot = m_downloads.GetRowId(row);
    m_downloads.SetRowFlags(m_slots.IsRunning(slot), m_slots.IsPaused(slot));
    m_downloads.ShowContextMenu(point);
}

void DownloadPage::OnPopupDownload() {
    if (m_nMenuResultRow >= 0 && m_nMenuResultRow < m_results.rowCount())
        StartDownload(m_nMenuResultRow);
}

void DownloadPage::OnPopupCopyUrl() {
    if (m_nMenuResultRow >= 0 && m_nMenuResultRow < m_results.rowCount())
        CopyToClipboard(m_results.ItemText(m_nMenuResultRow, kResultUrl));
}

void DownloadPage::OnDownloadFile() {
    const int row = m_results.SelectedRow();
    if (row < 0) return ShowMessage(ids::kNoFileToDownload);
    StartDownload(row);
}

void DownloadPage::OnCopyUrl() {
    const int row = m_results.SelectedRow();
    if (row < 0) return ShowMessage(ids::kNoItemSelected);
    CopyToClipboard(m_results.ItemText(row, kResultUrl));
}

void DownloadPage::CopyToClipboard(const QString& text) const {
    if (text.isEmpty()) return;
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    if (clipboard->supportsSelection()) clipboard->setText(text, QClipboard::Selection);
}

// A new row with the results row's name and size and zero figures; the slot is its hidden ID.
void DownloadPage::StartDownload(int resultRow) {
    StartUrl(m_results.ItemText(resultRow, kResultUrl).toStdString(), resultRow,
             m_results.ItemText(resultRow, kResultName),
             m_results.ItemText(resultRow, kResultSize));
}

void DownloadPage::StartUrl(const std::string& url, int resultRow, const QString& name,
                            const QString& size) {
    TransferRequest request;
    request.nListItem = resultRow;
    request.strUrl = url;
    const std::optional<int32_t> slot = m_slots.Start(request, MusicDir());
    if (!slot) return;
    m_foundSlots.erase(*slot);
    ShowState(AddRow(*slot, name, size, 0));
    SaveList();
}

void DownloadPage::OnDownloadLink(bool ask) {
    QString text = QApplication::clipboard()->text().trimmed();
    // The menu's command shows the address from the clipboard and starts only once the user
    // has seen it and pressed OK; Ctrl+V in the list is the user's own paste.
    if (ask) {
        bool given = false;
        const QString proposed =
            DownloadSlots::IsDownloadAddress(text.toStdString()) ? text : QString();
        text = QInputDialog::getText(
                   m_downloads.window(), ToQt(StringTable::Get(ids::kAppTitle)),
                   ToQt(m_services.language.LoadLangString(ids::kDownloadAddressPrompt)),
                   QLineEdit::Normal, proposed, &given)
                   .trimmed();
        if (!given) return;
    }
    const std::string url = text.toStdString();
    if (!DownloadSlots::IsDownloadAddress(url)) {
        const std::string shown = text.left(kLongestShownText).toStdString();
        QMessageBox::warning(
            m_downloads.window(), ToQt(StringTable::Get(ids::kAppTitle)),
            ToQt(FormatText(m_services.language.LoadLangString(ids::kNoDownloadAddress), {shown})));
        return;
    }
    StartUrl(url, -1, ToQt(DownloadSlots::FileNameFromUrl(url)), QStringLiteral("0"));
}

std::string DownloadPage::MusicDir() {
    const MusicFolder folder = ResolveMusicFolder(m_settings.m_strMusicDir, m_services.folder);
    if (folder.bFellBack && !std::exchange(m_bToldFallback, true)) {
        const std::string text =
            FormatText(m_services.language.LoadLangString(ids::kMusicDirFallback),
                       {m_settings.m_strMusicDir, folder.strPath});
        QMessageBox::warning(m_downloads.window(), ToQt(StringTable::Get(ids::kAppTitle)),
                             ToQt(text));
    }
    return folder.strPath;
}

int DownloadPage::FindRowBySlot(int32_t slot) const {
    const QString id = QString::number(slot);
    for (int row = 0; row < m_downloads.rowCount(); ++row)
        if (m_downloads.ItemText(row, CListCtrlEx::kIdColumn) == id) return row;
    return -1;
}

int DownloadPage::RowOf(const TransferRequest& request) const {
    if (!m_slots.IsCurrent(request)) return -1;
    return FindRowBySlot(request.nSlot);
}

void DownloadPage::ShowState(int row) {
    const int32_t slot = m_downloads.GetRowId(row);
    int image = ImageList::kBusy;
    QString tip;
    if (m_slots.IsPaused(slot)) {
        image = ImageList::kIdle;
        tip = ToQt(m_foundSlots.contains(slot)
                       ? FoundText()
                       : m_services.language.LoadLangString(ids::kDownloadPaused));
    } else if (!m_slots.IsRunning(slot)) {
        image = ImageList::kFailed;
        tip = m_downloads.ItemText(row, kTimeLeftColumn);
    }
    m_downloads.SetItemImage(row, image);
    for (int column = 0; column < m_downloads.columnCount(); ++column)
        if (QTableWidgetItem* cell = m_downloads.item(row, column)) cell->setToolTip(tip);
}

void DownloadPage::OnCancelSelected() {
    const int row = m_downloads.SelectedRow();
    if (row < 0) return ShowMessage(ids::kNoFileToCancel);
    if (m_slots.Cancel(m_downloads.GetRowId(row))) ShowState(row);
    SaveList();
}

void DownloadPage::OnResumeSelected() {
    const int row = m_downloads.SelectedRow();
    if (row < 0) return ShowMessage(ids::kNoFileToResume);
    m_foundSlots.erase(m_downloads.GetRowId(row));
    if (m_slots.Resume(m_downloads.GetRowId(row))) ShowState(row);
    SaveList();
}

// The worker stops and deletes its unfinished file; the slot is free at once.
void DownloadPage::OnClearSelected() {
    const int row = m_downloads.SelectedRow();
    if (row < 0) return ShowMessage(ids::kNoFileToCancel);
    if (m_slots.Clear(m_downloads.GetRowId(row))) m_downloads.removeRow(row);
    SaveList();
}

void DownloadPage::OnCancelAll() {
    m_slots.CancelAll();
    for (int row = 0; row < m_downloads.rowCount(); ++row) ShowState(row);
    SaveList();
}

void DownloadPage::OnResumeAll() {
    m_foundSlots.clear();
    m_slots.ResumeAll();
    for (int row = 0; row < m_downloads.rowCount(); ++row) ShowState(row);
    SaveList();
}

void DownloadPage::PauseAllForClose() {
    m_slots.CancelAll();
    SaveListNow();
}

void DownloadPage::OnClearAll() {
    for (int32_t slot : m_slots.ClearAll())
        if (const int row = FindRowBySlot(slot); row >= 0) m_downloads.removeRow(row);
    SaveList();
}

void DownloadPage::DownloadSize(const TransferRequest& request, int64_t size) {
    m_repaints.Touch();
    const int row = RowOf(request);
    if (row < 0) return;
    m_downloads.SetProgressRange(request.nSlot, size);
    m_downloads.SetItemText(row, kSizeColumn, QString::number(size));
    m_slots.SetSize(request.nSlot, size);
    SaveList();
}

void DownloadPage::DownloadProgress(const TransferRequest& request, int64_t received) {
    m_repaints.Touch();
    const int row = RowOf(request);
    if (row < 0) return;
    (void)m_downloads.SetProgress(row, received);
    m_downloads.SetItemText(row, kReceivedColumn, QString::number(received));
}

void DownloadPage::DownloadRate(const TransferRequest& request, const std::string& text) {
    m_repaints.Touch();
    if (const int row = RowOf(request); row >= 0)
        m_downloads.SetItemText(row, kRateColumn, ToQt(text));
}

void DownloadPage::DownloadTimeLeft(const TransferRequest& request, const std::string& text) {
    m_repaints.Touch();
    if (const int row = RowOf(request); row >= 0)
        m_downloads.SetItemText(row, kTimeLeftColumn, ToQt(text));
}

// The wait before the next attempt shows in place of the remaining time.
void DownloadPage::DownloadRetrying(const TransferRequest& request, const std::string& text) {
    m_repaints.Touch();
    if (const int row = RowOf(request); row >= 0)
        m_downloads.SetItemText(row, kTimeLeftColumn, ToQt(text));
}

// The file is in place: the row and the slot go at once, so the download is never listed as
// unfinished, however late its worker's end is reported.
void DownloadPage::DownloadDone(const TransferRequest& request) {
    m_repaints.Touch();
    if (!m_slots.IsCurrent(request)) return;
    Notice(FormatText(m_services.language.LoadLangString(ids::kNoticeFinished),
                      {request.strFileName}));
    if (const int row = RowOf(request); row >= 0) m_downloads.removeRow(row);
    m_slots.Finished(request, {});
    SaveList();
}

// The declined download's own row goes, found by its slot: another download may have started
// while the question was open.
void DownloadPage::DownloadDeclined(const TransferRequest& request) {
    if (const int row = RowOf(request); row >= 0) m_downloads.removeRow(row);
}

// A failed download keeps its row with the error in place of the remaining time, and as the
// row's tip, until the user clears it.
void DownloadPage::DownloadFinished(const TransferRequest& request, const std::string& errorText) {
    m_repaints.Touch();
    const bool current = m_slots.IsCurrent(request);
    const int row = RowOf(request);
    m_slots.Finished(request, errorText);
    if (current) SaveList();
    if (row < 0 || errorText.empty()) return;
    Notice(FormatText(m_services.language.LoadLangString(ids::kNoticeFailed),
                      {request.strFileName, errorText}));
    m_downloads.SetItemText(row, kTimeLeftColumn, ToQt(errorText));
    if (QTableWidgetItem* cell = m_downloads.item(row, kTimeLeftColumn))
        ShowStatusCell(*cell, m_services.language, errorText);
    ShowState(row);
}

// A running row's figures come again with the next report; a paused or failed row's words and
// tip are shown again in the new language now.
void DownloadPage::OnLanguageApplied() {
    for (int row = 0; row < m_downloads.rowCount(); ++row) {
        const int32_t slot = m_downloads.GetRowId(row);
        if (m_slots.IsPaused(slot) && m_foundSlots.contains(slot))
            m_downloads.SetItemText(row, kTimeLeftColumn, ToQt(FoundText()));
        else if (QTableWidgetItem* cell = m_downloads.item(row, kTimeLeftColumn);
                 cell != nullptr && !m_slots.IsPaused(slot) && !m_slots.IsRunning(slot))
            TranslateStatusCell(*cell, m_services.language);
        ShowState(row);
    }
}

}  // namespace vantrel::ui
