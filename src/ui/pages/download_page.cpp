#include "ui/pages/download_page.h"

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QMessageBox>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <utility>

#include "core/app/music_folder.h"
#include "core/language/string_table.h"
#include "core/transfer/target_file.h"
#include "core/transfer/transfer_figures.h"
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
// How often the total rate is shown.
constexpr std::chrono::milliseconds kRateInterval(1000);

}  // namespace

DownloadPage::DownloadPage(AppServices& services, const Settings& settings, CListCtrlEx& downloads,
                           ResultsTable& results, UpdateThrottle& repaints)
    : m_services(services),
      m_settings(settings),
      m_downloads(downloads),
      m_results(results),
      m_repaints(repaints),
      m_slots(services.workers, services.transfers),
      m_queue(settings.m_nMaxDownloads, [this](Ticket ticket) { return StartQueued(ticket); }) {
    m_saveSoon.setSingleShot(true);
    m_saveSoon.setInterval(0);
    QObject::connect(&m_saveSoon, &QTimer::timeout, [this] { SaveListNow(); });
    m_rateTimer.setInterval(kRateInterval);
    QObject::connect(&m_rateTimer, &QTimer::timeout, [this] { TickRate(); });
    QObject::connect(&m_downloads, &QTableWidget::cellDoubleClicked, [this](int row, int) {
        m_downloads.selectRow(row);
        OnRowActivated();
    });
    ApplyLimits();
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
    request.strFileName = download.fileName;
    const std::optional<int32_t> slot = m_slots.Start(request, download.musicDir, true);
    if (!slot) return false;
    if (found) m_foundSlots.insert(*slot);
    Download restored;
    restored.state = RowState::kActive;
    restored.url = download.url;
    restored.told.strFileName = download.fileName;
    restored.musicDir = download.musicDir;
    restored.slot = slot;
    restored.received = download.bytes;
    restored.size = download.size;
    const int row =
        AddRow(m_nNextTicket++, std::move(restored), ToQt(download.fileName), QString());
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
    }
    (void)m_downloads.SetProgress(row, kept.bytes);
    ShowSizes(row);
    ShowPaused(row);
    ShowState(row);
}

// The size and the bytes received in the size's unit ("0.81 MB", "1.91 MB"); an unknown size
// leaves its cell as it is (the results row's, or empty).
void DownloadPage::ShowSizes(int row) {
    const Download* download = DownloadOf(row);
    if (download == nullptr) return;
    const LanguagePack& texts = m_services.language;
    const auto received = static_cast<uint64_t>(std::max<int64_t>(0, download->received));
    if (download->size >= 0) {
        const auto size = static_cast<uint64_t>(download->size);
        m_downloads.SetItemText(row, kSizeColumn, ToQt(FormatSize(texts, size)));
        m_downloads.SetItemText(row, kReceivedColumn,
                                ToQt(FormatSizeIn(texts, received, std::max(size, received))));
    } else {
        m_downloads.SetItemText(row, kReceivedColumn, ToQt(FormatSize(texts, received)));
    }
}

// A paused row says so where a running one shows its time left, and shows no rate.
void DownloadPage::ShowPaused(int row) {
    const Download* download = DownloadOf(row);
    if (download == nullptr || !download->slot || !m_slots.IsPaused(*download->slot)) return;
    m_downloads.SetItemText(row, kTimeLeftColumn,
                            ToQt(m_foundSlots.contains(*download->slot)
                                     ? FoundText()
                                     : m_services.language.LoadLangString(ids::kPaused)));
    m_downloads.SetItemText(row, kRateColumn, QString());
}

int DownloadPage::AddRow(Ticket ticket, Download download, const QString& name,
                         const QString& size) {
    const int32_t slot = download.slot.value_or(-1);
    m_downloads.SetProgressRange(slot, CListCtrlEx::kDefaultRange);
    const int row = m_downloads.InsertRow(
        m_downloads.rowCount(), ImageList::kBusy,
        {name, size, QString(), QStringLiteral("0%"), QString(), QString(), QString::number(slot)});
    m_downloads.item(row, 0)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(ticket));
    m_rows.emplace(ticket, std::move(download));
    return row;
}

// Only while the user looks elsewhere: in the window the row itself says how it ended.
bool DownloadPage::WantsNotice() const {
    return !m_downloads.window()->isActiveWindow() && COptionsDlg::ShowNotices(m_services.profile);
}

void DownloadPage::Notice(const std::string& text) const {
    if (WantsNotice())
        m_services.notifier->Notify(ToQt(StringTable::Get(ids::kAppTitle)), ToQt(text));
}

void DownloadPage::SaveList() {
    m_saveSoon.start();
}

// Waiting and held rows without a slot are kept too, under the part file they will write, so
// the next start shows them paused with the others.
void DownloadPage::SaveListNow() {
    m_saveSoon.stop();
    std::vector<KeptDownload> kept = m_slots.Unfinished();
    for (const auto& [ticket, download] : m_rows) {
        if (download.slot || download.state == RowState::kDone) continue;
        KeptDownload waiting;
        waiting.url = download.url;
        TransferRequest named = download.told;
        named.strUrl = download.url;
        waiting.fileName = DownloadSlots::SavedFileName(named);
        waiting.musicDir = download.musicDir;
        waiting.partPath = TargetFile::PartPath(download.musicDir, waiting.fileName, download.url);
        kept.push_back(std::move(waiting));
    }
    m_services.keptWriter.Save(kept);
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
    SetMenuCommands(row);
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

// A new row with the results row's name and size and zero figures, waiting in the queue; the
// slot it gets is its hidden ID.
void DownloadPage::StartDownload(int resultRow) {
    TransferRequest told;
    told.strFileName = m_results.SiteFileName(resultRow);
    told.checksums = m_results.Checksums(resultRow);
    const SongInfo song = m_results.Song(resultRow);
    told.strPageUrl = song.strPageUrl;
    told.strLicenceUrl = song.strLicenceUrl;
    StartUrl(m_results.ItemText(resultRow, kResultUrl).toStdString(), resultRow,
             m_results.ItemText(resultRow, kResultName), m_results.ItemText(resultRow, kResultSize),
             told);
}

void DownloadPage::StartUrl(const std::string& url, int resultRow, const QString& name,
                            const QString& size, const TransferRequest& told) {
    Download download;
    download.url = url;
    download.told = told;
    download.resultRow = resultRow;
    download.musicDir = MusicDir();
    const Ticket ticket = m_nNextTicket++;
    ShowStateText(AddRow(ticket, std::move(download), name, size));
    m_queue.Add(ticket);
    if (const int row = FindRowByTicket(ticket); row >= 0) ShowState(row);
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
    DownloadAddress(text);
}

bool DownloadPage::DownloadAddress(const QString& text) {
    const std::string url = text.toStdString();
    if (!DownloadSlots::IsDownloadAddress(url)) {
        const std::string shown = text.left(kLongestShownText).toStdString();
        QMessageBox::warning(
            m_downloads.window(), ToQt(StringTable::Get(ids::kAppTitle)),
            ToQt(FormatText(m_services.language.LoadLangString(ids::kNoDownloadAddress), {shown})));
        return false;
    }
    StartUrl(url, -1, ToQt(DownloadSlots::FileNameFromUrl(url)), QStringLiteral("0"));
    return true;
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
    const Download* download = DownloadOf(row);
    if (download == nullptr) return;
    const int32_t slot = download->slot.value_or(-1);
    int image = ImageList::kBusy;
    QString tip;
    if (download->state == RowState::kWaiting) {
        image = ImageList::kIdle;
        tip = ToQt(m_services.language.LoadLangString(ids::kQueued));
    } else if (download->state == RowState::kHeld) {
        image = ImageList::kIdle;
        tip = ToQt(m_services.language.LoadLangString(ids::kHeld));
    } else if (download->state == RowState::kDone) {
        image = ImageList::kDone;
        tip = QString::fromStdString(download->path);
    } else if (m_slots.IsPaused(slot)) {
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

// A running download pauses and leaves its place in the queue to the next; a waiting one
// leaves the queue.
void DownloadPage::OnCancelSelected() {
    const int row = m_downloads.SelectedRow();
    if (row < 0) return ShowMessage(ids::kNoFileToCancel);
    Download* download = DownloadOf(row);
    if (download == nullptr) return;
    if (download->state == RowState::kWaiting) {
        Hold(row);
    } else if (download->slot && m_slots.Cancel(*download->slot)) {
        ShowPaused(row);
        ShowState(row);
        m_queue.Ended(TicketOf(row));
    }
    SaveList();
}

void DownloadPage::OnResumeSelected() {
    const int row = m_downloads.SelectedRow();
    if (row < 0) return ShowMessage(ids::kNoFileToResume);
    (void)Enqueue(row);
    SaveList();
}

// The worker stops and deletes its unfinished file; the slot is free at once. A finished row
// goes from the list; its file stays.
void DownloadPage::OnClearSelected() {
    const int row = m_downloads.SelectedRow();
    if (row < 0) return ShowMessage(ids::kNoFileToCancel);
    const Download* download = DownloadOf(row);
    if (download == nullptr) return;
    const Ticket ticket = TicketOf(row);
    (void)m_queue.Remove(ticket);
    if (download->slot && !m_slots.Clear(*download->slot)) return;
    RemoveRow(row);
    m_queue.Ended(ticket);
    SaveList();
}

// Waiting rows leave the queue first, so that no pause makes room for one of them.
void DownloadPage::OnCancelAll() {
    for (int row = 0; row < m_downloads.rowCount(); ++row)
        if (const Download* download = DownloadOf(row);
            download != nullptr && download->state == RowState::kWaiting)
            Hold(row);
    m_slots.CancelAll();
    for (int row = 0; row < m_downloads.rowCount(); ++row) {
        ShowPaused(row);
        ShowState(row);
        m_queue.Ended(TicketOf(row));
    }
    SaveList();
}

// Every held and paused row joins the queue in the list's order.
void DownloadPage::OnResumeAll() {
    m_foundSlots.clear();
    for (int row = 0; row < m_downloads.rowCount(); ++row) (void)Enqueue(row);
    SaveList();
}

void DownloadPage::PauseAllForClose() {
    m_rateTimer.stop();
    m_slots.CancelAll();
    SaveListNow();
}

// Every row goes: the unfinished downloads with their files, the finished ones from the list.
void DownloadPage::OnClearAll() {
    for (const auto& [ticket, download] : m_rows) (void)m_queue.Remove(ticket);
    for (int row = m_downloads.rowCount() - 1; row >= 0; --row)
        if (const Download* download = DownloadOf(row); download != nullptr && !download->slot)
            RemoveRow(row);
    for (int32_t slot : m_slots.ClearAll()) {
        const int row = FindRowBySlot(slot);
        if (row < 0) continue;
        const Ticket ticket = TicketOf(row);
        RemoveRow(row);
        m_queue.Ended(ticket);
    }
    SaveList();
}

void DownloadPage::DownloadSize(const TransferRequest& request, int64_t size) {
    m_repaints.Touch();
    const int row = RowOf(request);
    if (row < 0) return;
    m_downloads.SetProgressRange(request.nSlot, size);
    m_slots.SetSize(request.nSlot, size);
    if (Download* download = DownloadOf(row)) download->size = size;
    ShowSizes(row);
    SaveList();
}

void DownloadPage::DownloadProgress(const TransferRequest& request, int64_t received) {
    m_repaints.Touch();
    const int row = RowOf(request);
    if (row < 0) return;
    (void)m_downloads.SetProgress(row, received);
    if (Download* download = DownloadOf(row)) download->received = received;
    ShowSizes(row);
    m_totalRate.Received(TicketOf(row), received, std::chrono::steady_clock::now());
}

void DownloadPage::DownloadRate(const TransferRequest& request, const std::string& text) {
    m_repaints.Touch();
    if (const int row = RowOf(request); row >= 0 && !m_slots.IsPaused(request.nSlot))
        m_downloads.SetItemText(row, kRateColumn, ToQt(text));
}

void DownloadPage::DownloadTimeLeft(const TransferRequest& request, const std::string& text) {
    m_repaints.Touch();
    if (const int row = RowOf(request); row >= 0 && !m_slots.IsPaused(request.nSlot))
        m_downloads.SetItemText(row, kTimeLeftColumn, ToQt(text));
}

// The wait before the next attempt shows in place of the remaining time.
void DownloadPage::DownloadRetrying(const TransferRequest& request, const std::string& text) {
    m_repaints.Touch();
    if (const int row = RowOf(request); row >= 0)
        m_downloads.SetItemText(row, kTimeLeftColumn, ToQt(text));
}

// The file is in place: the slot goes at once, so the download is never listed as unfinished,
// however late its worker's end is reported, and the row stays as a finished one.
void DownloadPage::DownloadDone(const TransferRequest& request) {
    m_repaints.Touch();
    if (!m_slots.IsCurrent(request)) return;
    const int row = RowOf(request);
    m_slots.Finished(request, {});
    Download* download = DownloadOf(row);
    if (download == nullptr) return SaveList();
    m_totalRate.Forget(TicketOf(row));
    Finish(*download, request.strFileName);
    ShowDone(row, *download);
    NoticeDone(request, download->path);
    m_queue.Ended(TicketOf(row));
    SaveList();
}

// The declined download's own row goes, found by its slot: another download may have started
// while the question was open.
void DownloadPage::DownloadDeclined(const TransferRequest& request) {
    const int row = RowOf(request);
    if (row < 0) return;
    const Ticket ticket = TicketOf(row);
    RemoveRow(row);
    m_queue.Ended(ticket);
}

// A failed download keeps its row with the error in place of the remaining time, and as the
// row's tip, until the user clears it; its place in the queue goes to the next.
void DownloadPage::DownloadFinished(const TransferRequest& request, const std::string& errorText) {
    m_repaints.Touch();
    const bool current = m_slots.IsCurrent(request);
    const int row = RowOf(request);
    const Ticket ticket = row >= 0 ? TicketOf(row) : 0;
    m_slots.Finished(request, errorText);
    m_totalRate.Forget(ticket);
    if (current) SaveList();
    if (row >= 0 && !errorText.empty()) {
        Notice(FormatText(m_services.language.LoadLangString(ids::kNoticeFailed),
                          {request.strFileName, errorText}));
        m_downloads.SetItemText(row, kTimeLeftColumn, ToQt(errorText));
        if (QTableWidgetItem* cell = m_downloads.item(row, kTimeLeftColumn))
            ShowStatusCell(*cell, m_services.language, errorText);
        ShowState(row);
    }
    if (ticket != 0) m_queue.Ended(ticket);
}

// A running row's figures come again with the next report; a paused, waiting, finished or
// failed row's words and tip are shown again in the new language now.
void DownloadPage::OnLanguageApplied() {
    for (int row = 0; row < m_downloads.rowCount(); ++row) {
        const Download* download = DownloadOf(row);
        if (download == nullptr) continue;
        const int32_t slot = download->slot.value_or(-1);
        if (download->state == RowState::kDone)
            ShowDone(row, *download);
        else if (download->state != RowState::kActive)
            ShowStateText(row);
        else if (m_slots.IsPaused(slot))
            ShowPaused(row);
        else if (QTableWidgetItem* cell = m_downloads.item(row, kTimeLeftColumn);
                 cell != nullptr && !m_slots.IsPaused(slot) && !m_slots.IsRunning(slot))
            TranslateStatusCell(*cell, m_services.language);
        ShowState(row);
    }
}

}  // namespace vantrel::ui
