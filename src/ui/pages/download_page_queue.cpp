// The download page's queue and finished rows: waiting rows that start as others end and move
// up and down, finished rows that open their file or folder, and the total rate.
#include <QDateTime>
#include <QLocale>
#include <QMessageBox>
#include <algorithm>
#include <filesystem>

#include "core/language/string_table.h"
#include "core/transfer/transfer_figures.h"
#include "ui/control_ids.h"
#include "ui/image_list.h"
#include "ui/list_ctrl_ex.h"
#include "ui/pages/download_page.h"
#include "ui/qt_text.h"

namespace vantrel::ui {
namespace {

// Download list columns.
constexpr int kSizeColumn = 1;
// Column 0's item holds each row's ticket in Qt::UserRole, which TicketOf reads.
constexpr int kReceivedColumn = 2;
constexpr int kTimeLeftColumn = 4;
constexpr int kRateColumn = 5;

}  // namespace

// Starts a queued row by its ticket: a row that already has a slot resumes it, while any other
// asks the slot table for a new slot and removes the row when none is given. It returns whether
// the download runs.
bool DownloadPage::StartQueued(Ticket ticket) {
    // The row is looked up by ticket, as rows can have moved since the download was queued.
    const int row = FindRowByTicket(ticket);
    Download* download = DownloadOf(row);
    if (download == nullptr) return false;
    if (download->slot) {
        // A paused download goes on from its own slot and file.
        m_foundSlots.erase(*download->slot);
        const bool resumed = m_slots.Resume(*download->slot);
        download->state = RowState::kActive;
        // Clears the "Queued" text that ShowStateText put in the time-left column.
        m_downloads.SetItemText(row, kTimeLeftColumn, QString());
        ShowState(row);
        if (resumed) StartRateTimer();
        return resumed;
    }
    // The request told to the page, with the row's own address and results row put back.
    TransferRequest request = download->told;
    request.nListItem = download->resultRow;
    request.strUrl = download->url;
    const std::optional<int32_t> slot = m_slots.Start(request, download->musicDir);
    // The slot table has said why it could not start; the row goes, as it never ran.
    const int current = FindRowByTicket(ticket);
    if (!slot) {
        // current is -1 when the row is gone; only an existing row is removed.
        if (current >= 0) RemoveRow(current);
        SaveList();
        return false;
    }
    download = DownloadOf(current);
    // The download runs even when its row is gone, so this still returns true.
    if (download == nullptr) return true;
    download->state = RowState::kActive;
    download->slot = slot;
    // Finish measures the average rate from this time.
    download->started = std::chrono::steady_clock::now();
    m_foundSlots.erase(*slot);
    m_downloads.SetProgressRange(*slot, CListCtrlEx::kDefaultRange);
    // The id column shows the slot number of the running download.
    m_downloads.SetItemText(current, CListCtrlEx::kIdColumn, QString::number(*slot));
    m_downloads.SetItemText(current, kTimeLeftColumn, QString());
    ShowState(current);
    StartRateTimer();
    SaveList();
    return true;
}

// Gives 0 for a negative row or a row without an item in column 0.
DownloadPage::Ticket DownloadPage::TicketOf(int row) const {
    const QTableWidgetItem* cell = row >= 0 ? m_downloads.item(row, 0) : nullptr;
    return cell != nullptr ? cell->data(Qt::UserRole).toULongLong() : 0;
}

// A row of -1 gives ticket 0, so the result is null unless a download is kept under ticket 0.
DownloadPage::Download* DownloadPage::DownloadOf(int row) {
    const auto it = m_rows.find(TicketOf(row));
    return it != m_rows.end() ? &it->second : nullptr;
}

// A linear scan of the view, returning -1 when no row holds the ticket.
int DownloadPage::FindRowByTicket(Ticket ticket) const {
    for (int row = 0; row < m_downloads.rowCount(); ++row)
        if (TicketOf(row) == ticket) return row;
    return -1;
}

// The ticket is read from the row's cell, so both uses come before removeRow deletes that cell.
void DownloadPage::RemoveRow(int row) {
    m_totalRate.Forget(TicketOf(row));
    m_rows.erase(TicketOf(row));
    m_downloads.removeRow(row);
}

// Only a held row, or an active row whose slot is paused, joins the queue; any other row returns
// false and stays as it is.
bool DownloadPage::Enqueue(int row) {
    Download* download = DownloadOf(row);
    if (download == nullptr) return false;
    const bool paused = download->slot && m_slots.IsPaused(*download->slot);
    if (download->state != RowState::kHeld && !(download->state == RowState::kActive && paused))
        return false;
    download->state = RowState::kWaiting;
    ShowStateText(row);
    ShowState(row);
    m_queue.Add(TicketOf(row));
    return true;
}

// Only a row found in the queue is taken out of it; one with a slot goes back to active and
// paused, one without goes back to held.
void DownloadPage::Hold(int row) {
    Download* download = DownloadOf(row);
    if (download == nullptr || !m_queue.Remove(TicketOf(row))) return;
    download->state = download->slot ? RowState::kActive : RowState::kHeld;
    if (download->slot)
        ShowPaused(row);
    else
        ShowStateText(row);
    ShowState(row);
}

// A row in the queue or held before it started says so and shows no rate.
void DownloadPage::ShowStateText(int row) {
    const Download* download = DownloadOf(row);
    if (download == nullptr) return;
    if (download->state == RowState::kWaiting || download->state == RowState::kHeld)
        m_downloads.SetItemText(row, kRateColumn, QString());
    if (download->state == RowState::kWaiting)
        m_downloads.SetItemText(row, kTimeLeftColumn,
                                ToQt(m_services.language.LoadLangString(ids::kQueued)));
    else if (download->state == RowState::kHeld)
        m_downloads.SetItemText(row, kTimeLeftColumn,
                                ToQt(m_services.language.LoadLangString(ids::kHeld)));
}

// The file's size, the average rate from start to end and the time it ended.
void DownloadPage::Finish(Download& download, const std::string& fileName) {
    download.state = RowState::kDone;
    download.slot.reset();
    // The file's path is the row's music folder joined with the file name the transfer reported.
    download.path = (std::filesystem::path(download.musicDir) / fileName).string();
    std::error_code error;
    const auto onDisk = std::filesystem::file_size(download.path, error);
    // When the file cannot be measured, the larger of the received count and the reported size
    // stands in.
    download.size =
        error ? std::max(download.received, download.size) : static_cast<int64_t>(onDisk);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - download.started);
    // In bytes per millisecond; for example, 5,000,000 bytes in 2000 ms gives 2500. At least 1 ms
    // keeps a download that ended at once from dividing by zero.
    download.averageRate = static_cast<double>(download.size) /
                           static_cast<double>(std::max<int64_t>(1, took.count()));
    download.finishedAt = QTime::currentTime();
}

// A finished row in the user's language, with its progress bar full.
void DownloadPage::ShowDone(int row, const Download& download) {
    const LanguagePack& texts = m_services.language;
    const QString size = ToQt(FormatSize(texts, static_cast<uint64_t>(download.size)));
    // Formatted with the default locale's short time format.
    const QString when = QLocale().toString(download.finishedAt, QLocale::ShortFormat);
    m_downloads.SetItemText(row, kSizeColumn, size);
    // A finished row shows its size in both the size and the received columns.
    m_downloads.SetItemText(row, kReceivedColumn, size);
    // No slot now: the bar is full against the default range.
    m_downloads.SetItemText(row, CListCtrlEx::kIdColumn, QStringLiteral("-1"));
    (void)m_downloads.SetProgress(row, CListCtrlEx::kDefaultRange);
    m_downloads.SetItemText(
        row, kTimeLeftColumn,
        ToQt(FormatText(texts.LoadLangString(ids::kDoneAt), {when.toStdString()})));
    m_downloads.SetItemText(row, kRateColumn, ToQt(FormatRate(texts, download.averageRate)));
    ShowState(row);
}

void DownloadPage::NoticeDone(const TransferRequest& request, const std::string& path) const {
    if (!WantsNotice()) return;
    const LanguagePack& texts = m_services.language;
    const FileManager& files = m_services.files;
    // The buttons hold a reference to the file manager and their own copy of the path, so the file
    // manager must outlive the notice.
    m_services.notifier->NotifyWithActions(
        ToQt(StringTable::Get(ids::kAppTitle)),
        ToQt(FormatText(texts.LoadLangString(ids::kNoticeFinished), {request.strFileName})),
        {{ToQt(texts.LoadLangString(ids::kNoticeOpen)),
          [&files, path] { (void)files.OpenFile(path); }},
         {ToQt(texts.LoadLangString(ids::kNoticeOpenFolder)),
          [&files, path] { (void)files.ShowInFolder(path); }}});
}

void DownloadPage::OnMoveSelected(int step) {
    const int row = m_downloads.SelectedRow();
    if (row < 0) return;
    // The queue returns the ticket of the download it swapped places with, or nothing when no move
    // was made.
    const std::optional<Ticket> other = m_queue.Move(TicketOf(row), step);
    if (!other) return;
    const int otherRow = FindRowByTicket(*other);
    SwapRows(row, otherRow);
    // After the swap the selected download sits at otherRow, so the selection moves there.
    m_downloads.selectRow(otherRow);
    SaveList();
}

// Swaps the two rows' items cell by cell, including the ticket cell in column 0, so TicketOf
// follows each download to its new row.
void DownloadPage::SwapRows(int first, int second) {
    for (int column = 0; column < m_downloads.columnCount(); ++column) {
        QTableWidgetItem* a = m_downloads.takeItem(first, column);
        QTableWidgetItem* b = m_downloads.takeItem(second, column);
        m_downloads.setItem(first, column, b);
        m_downloads.setItem(second, column, a);
    }
}

void DownloadPage::OnClearFinished() {
    // Runs from the last row up, so removing a row does not shift the rows still to be visited.
    for (int row = m_downloads.rowCount() - 1; row >= 0; --row)
        if (const Download* download = DownloadOf(row);
            download != nullptr && download->state == RowState::kDone)
            RemoveRow(row);
}

void DownloadPage::OnOpenFile() {
    // With no selection, SelectedRow gives -1 and so no download.
    const Download* download = DownloadOf(m_downloads.SelectedRow());
    if (download == nullptr || download->state != RowState::kDone)
        return ShowMessage(ids::kNoFinishedDownload);
    if (!m_services.files.OpenFile(download->path))
        QMessageBox::warning(
            m_downloads.window(), ToQt(StringTable::Get(ids::kAppTitle)),
            ToQt(FormatText(m_services.language.LoadLangString(ids::kNoProgramOpens),
                            {download->path})));
}

void DownloadPage::OnOpenFolder() {
    const Download* download = DownloadOf(m_downloads.SelectedRow());
    const bool done = download != nullptr && download->state == RowState::kDone;
    const std::string folder = done ? download->musicDir : MusicDir();
    const bool opened =
        done ? m_services.files.ShowInFolder(download->path) : m_services.files.OpenFolder(folder);
    if (!opened)
        QMessageBox::warning(
            m_downloads.window(), ToQt(StringTable::Get(ids::kAppTitle)),
            ToQt(FormatText(m_services.language.LoadLangString(ids::kFolderNotOpened), {folder})));
}

void DownloadPage::OnRowActivated() {
    const Download* download = DownloadOf(m_downloads.SelectedRow());
    if (download != nullptr && download->state == RowState::kDone) return OnOpenFile();
    OnResumeSelected();
}

void DownloadPage::ApplyLimits() {
    m_queue.SetMaxRunning(m_settings.m_nMaxDownloads);
    m_services.speedLimit.SetBytesPerSecond(int64_t{m_settings.m_nSpeedLimit} * 1024);
}

void DownloadPage::SetMenuCommands(int row) {
    const Download* download = DownloadOf(row);
    // -1 stands for no slot, and the slot table is asked about -1 just as about a real slot.
    const int32_t slot = download != nullptr ? download->slot.value_or(-1) : -1;
    const bool waiting = download != nullptr && download->state == RowState::kWaiting;
    const bool held = download != nullptr && download->state == RowState::kHeld;
    const bool done = download != nullptr && download->state == RowState::kDone;
    // A waiting row counts as running and a held row as paused in the flags passed to the view.
    m_downloads.SetRowFlags(m_slots.IsRunning(slot) || waiting, m_slots.IsPaused(slot) || held);
    QList<int> disabled;
    if (!waiting) disabled << cmd::kMoveUp << cmd::kMoveDown;
    if (!done) disabled << cmd::kOpenFile;
    m_downloads.SetDisabledCommands(disabled);
}

void DownloadPage::StartRateTimer() {
    if (!m_rateTimer.isActive()) m_rateTimer.start();
}

// Runs once a second while downloads run; once none runs it stops itself and sends two empty
// texts.
void DownloadPage::TickRate() {
    if (m_queue.Running() == 0) {
        m_rateTimer.stop();
        if (m_rateListener) m_rateListener({}, {});
        return;
    }
    // Without a listener the timer keeps running but reports nothing.
    if (!m_rateListener) return;
    const LanguagePack& texts = m_services.language;
    // The total rate of all running downloads at this moment, in bytes per millisecond, formatted
    // for the user's language.
    const std::string rate =
        FormatRate(texts, m_totalRate.BytesPerMs(std::chrono::steady_clock::now()));
    m_rateListener(ToQt(FormatText(texts.LoadLangString(ids::kDownloadsStatus),
                                   {std::to_string(m_queue.Running()),
                                    std::to_string(m_queue.Waiting()), rate})),
                   ToQt(rate));
}

}  // namespace vantrel::ui
