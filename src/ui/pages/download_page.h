#pragma once

#include <QPoint>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "core/settings/settings_store.h"
#include "core/transfer/download_list.h"
#include "core/transfer/download_slots.h"
#include "ui/app_services.h"
#include "ui/models/downloads_model.h"

namespace vantrel::ui {

class DownloadsView;
class ImageList;
class ResultsTable;
class UpdateThrottle;

// The Download page, as a download manager: downloads started from a results row or an address
// join the core's DownloadList, which queues them, runs them through the download slots and
// keeps their figures; the page shows that list through DownloadsModel, acts on the selected row
// or on all of them (Cancel, Resume, Clear, moves in the queue, opening a finished file), keeps
// the unfinished ones for the next start, and tells the total rate and the notices. UI thread
// only.
class DownloadPage {
public:
    // The total rate of the running downloads with a short account for the status bar ("2
    // downloading, 4 queued: 195 KB/s"), told about once a second while downloads run; two
    // empty texts once none runs.
    using RateListener = std::function<void(const QString& status, const QString& rate)>;
    static constexpr std::chrono::milliseconds kSaveInterval{500};

    DownloadPage(AppServices& services, const Settings& settings, const ImageList& images,
                 DownloadsView& downloads, ResultsTable& results, UpdateThrottle& repaints);
    DownloadPage(const DownloadPage&) = delete;
    DownloadPage& operator=(const DownloadPage&) = delete;

    // A right click on a results row selects it and opens its menu, whose commands act on it.
    void OnResultsRightClick(int row, const QPoint& point);
    // A right click on a download row selects it and opens its menu, with the commands that fit
    // the row enabled.
    void OnDownloadsRightClick(int row, const QPoint& point);
    // The context menu's "&DownLoad" and "&Copy URL": the results row the menu was opened on.
    void OnPopupDownload();
    void OnPopupCopyUrl();
    // The tool bar's Download File and Copy URL: the selected results row.
    void OnDownloadFile();
    void OnCopyUrl();

    void OnCancelSelected();
    void OnResumeSelected();
    void OnClearSelected();
    void OnCancelAll();
    void OnClearAll();
    void OnResumeAll();
    // A queued row one place ahead (-1) or back (1) in the queue.
    void OnMoveSelected(int step);
    // Removes every finished row; the files stay.
    void OnClearFinished();
    // Opens the selected finished row's file with the desktop's program for it.
    void OnOpenFile();
    // Shows the selected finished row's file in its folder, or the music folder itself.
    void OnOpenFolder();
    // Enter or a double click on a row: opens a finished download, resumes any other.
    void OnRowActivated();
    // The settings' number of downloads at once and speed limit take effect now.
    void ApplyLimits();
    void SetRateListener(RateListener listener) { m_rateListener = std::move(listener); }
    // Downloads the http or https address on the clipboard; without one, asks for it when
    // `ask` (the menu), and says why nothing starts when the text is no such address.
    void OnDownloadLink(bool ask);
    // Downloads `text` when it is an http or https address of a file; otherwise says why
    // nothing starts and returns false.
    bool DownloadAddress(const QString& text);
    // Pauses every running download and writes the list, so the next start shows them all
    // paused; the workers stop afterwards and keep their files.
    void PauseAllForClose();
    // The language was applied to the window.
    void OnLanguageApplied();

    void DownloadSize(const TransferRequest& request, int64_t size);
    void DownloadProgress(const TransferRequest& request, int64_t received);
    void DownloadRate(const TransferRequest& request, const std::string& text);
    void DownloadTimeLeft(const TransferRequest& request, const std::string& text);
    void DownloadRetrying(const TransferRequest& request, const std::string& text);
    void DownloadDone(const TransferRequest& request);
    // The file was already there whole: its Done row shows no rate.
    void DownloadAlreadyComplete(const TransferRequest& request);
    void DownloadDeclined(const TransferRequest& request);
    void DownloadFinished(const TransferRequest& request, const std::string& errorText);

    [[nodiscard]] const DownloadSlots& Slots() const { return m_slots; }
    [[nodiscard]] const DownloadList& List() const { return m_list; }
    [[nodiscard]] DownloadsModel& Rows() { return m_rows; }

private:
    void StartDownload(int resultRow);
    void Start(TransferRequest request);
    // The downloads the last run left unfinished, and unfinished parts found in the music
    // folder, as paused rows. Nothing is deleted at start.
    void Restore();
    // The selected row's download; nothing without one.
    [[nodiscard]] std::optional<DownloadList::Ticket> Selected() const;
    [[nodiscard]] const DownloadRow* SelectedRow() const;
    [[nodiscard]] bool Enabled(const DownloadRow& row, int command) const;
    // A notice of a finished download, with buttons that open it or its folder.
    void NoticeDone(const DownloadRow& row) const;
    void StartRateTimer();
    void TickRate();
    // A desktop notice of a download that ended, when the window is not active and the user
    // wants notices.
    [[nodiscard]] bool WantsNotice() const;
    void Notice(const std::string& text) const;
    // Writes the list of unfinished downloads kSaveInterval after the first change not yet
    // saved: each save flushes a file and its folder to the disk, and twenty downloads ending
    // every few milliseconds would have it flushed hundreds of times a minute, each flush
    // competing with the downloads' own writes. A part that a crash meanwhile keeps out of the
    // list is still found in the music folder at the next start.
    void SaveList();
    void SaveListNow();
    // The folder downloads go to; says once when the setting cannot be used.
    [[nodiscard]] std::string MusicDir();
    void CopyToClipboard(const QString& text) const;
    void ShowMessage(int textId) const;
    void ShowWarning(const std::string& text) const;

    AppServices& m_services;
    const Settings& m_settings;
    DownloadsView& m_downloads;
    ResultsTable& m_results;
    UpdateThrottle& m_repaints;
    DownloadSlots m_slots;
    DownloadList m_list;
    DownloadsModel m_rows;
    int m_nMenuResultRow = -1;     // the results row whose context menu was opened last
    bool m_bToldFallback = false;  // the music folder's fallback has been shown
    QTimer m_saveSoon;             // runs SaveListNow kSaveInterval after the first change
    QTimer m_rateTimer;
    RateListener m_rateListener;
};

}  // namespace vantrel::ui
