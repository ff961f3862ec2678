#pragma once

#include <QPoint>
#include <QString>
#include <QTime>
#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "core/settings/settings_store.h"
#include "core/transfer/download_queue.h"
#include "core/transfer/download_slots.h"
#include "core/transfer/total_rate.h"
#include "ui/app_services.h"

class QWidget;

namespace vantrel::ui {

class CListCtrlEx;
class ResultsTable;
class UpdateThrottle;

// The downloads as the window shows them, as a download manager does: started from a results
// row or an address, they wait as "Queued" rows in the order started while the set number of
// downloads run, each running one with its slot's size, bytes received, progress bar,
// remaining time and rate; a finished one stays as a "Done" row (size, average rate, when)
// until cleared, and opens its file or folder. The user's Cancel, Resume and Clear act on one
// row or on all, and waiting rows move up and down. The slots, their workers and the pause are
// the core's DownloadSlots and the order of the waiting rows is the core's DownloadQueue; every
// row carries a ticket of its own, so a waiting or finished row needs no slot, and running rows
// are found by their slot, never by position. UI thread only.
class DownloadPage {
public:
    // The total rate of the running downloads with a short account for the status bar ("2
    // downloading, 4 queued: 195 KB/s"), told about once a second while downloads run; two
    // empty texts once none runs.
    using RateListener = std::function<void(const QString& status, const QString& rate)>;

    DownloadPage(AppServices& services, const Settings& settings, CListCtrlEx& downloads,
                 ResultsTable& results, UpdateThrottle& repaints);
    DownloadPage(const DownloadPage&) = delete;
    DownloadPage& operator=(const DownloadPage&) = delete;

    // A right click on a results row selects it and opens its menu, whose commands act on it.
    void OnResultsRightClick(int row, const QPoint& point);
    // A right click on a download row selects it and opens its menu, Cancel or Resume enabled
    // from the row's state.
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
    // A waiting row one place ahead (-1) or back (1) in the queue.
    void OnMoveSelected(int step);
    // Removes every finished row; the files stay.
    void OnClearFinished();
    // Opens the selected finished row's file with the desktop's program for it.
    void OnOpenFile();
    // Shows the selected finished row's file in its folder, or the music folder itself.
    void OnOpenFolder();
    // Enter or a double click on a row: opens a finished download, resumes a paused one.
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
    void DownloadDeclined(const TransferRequest& request);
    void DownloadFinished(const TransferRequest& request, const std::string& errorText);

    [[nodiscard]] const DownloadSlots& Slots() const { return m_slots; }
    [[nodiscard]] const DownloadQueue& Queue() const { return m_queue; }

private:
    using Ticket = DownloadQueue::Ticket;
    enum class RowState {
        kWaiting,  // in the queue
        kHeld,     // paused before it started: no slot yet
        kActive,   // has a slot: running, paused or failed
        kDone,     // the file is in place
    };
    struct Download {
        RowState state = RowState::kWaiting;
        std::string url;
        int resultRow = -1;
        std::string musicDir;
        std::optional<int32_t> slot;
        int64_t received = 0;
        int64_t size = -1;
        // What the found file's site told: its name for the file, the digests its bytes must
        // give, the song's page and licence.
        TransferRequest told;
        std::chrono::steady_clock::time_point started{};
        // Once finished: where the file is, its average rate in bytes a millisecond and when.
        std::string path;
        double averageRate = 0;
        QTime finishedAt;
    };

    void StartDownload(int resultRow);
    void StartUrl(const std::string& url, int resultRow, const QString& name, const QString& size,
                  const TransferRequest& told = {});
    // The downloads the last run left unfinished, as paused rows; part files of downloads no
    // longer listed go, unless a running program holds them.
    void Restore();
    // A paused row for a kept or found download; false when no slot is free.
    bool RestoreRow(const KeptDownload& download, bool found);
    [[nodiscard]] std::string FoundText() const;
    void ShowKeptFigures(int row, const KeptDownload& kept);
    void ShowSizes(int row);
    void ShowPaused(int row);
    // A row and its download; the slot's number goes in the ID column, -1 without one.
    [[nodiscard]] int AddRow(Ticket ticket, Download download, const QString& name,
                             const QString& size);
    // The queue's start of a waiting download: a new slot, or its paused one resumed.
    bool StartQueued(Ticket ticket);
    [[nodiscard]] Ticket TicketOf(int row) const;
    [[nodiscard]] Download* DownloadOf(int row);
    [[nodiscard]] int FindRowByTicket(Ticket ticket) const;
    // Removes the row and forgets its download.
    void RemoveRow(int row);
    // Puts a held or paused row in the queue; false for any other row.
    bool Enqueue(int row);
    // Takes a waiting row out of the queue, held or paused as it was before.
    void Hold(int row);
    // The words of a waiting, held or finished row in the remaining-time column.
    void ShowStateText(int row);
    void Finish(Download& download, const std::string& fileName);
    void ShowDone(int row, const Download& download);
    void SwapRows(int first, int second);
    // Enables the context menu's commands that fit the row.
    void SetMenuCommands(int row);
    // A notice of a finished download, with buttons that open it or its folder.
    void NoticeDone(const TransferRequest& request, const std::string& path) const;
    void StartRateTimer();
    void TickRate();
    // A desktop notice of a download that ended, when the window is not active and the user
    // wants notices.
    [[nodiscard]] bool WantsNotice() const;
    void Notice(const std::string& text) const;
    // Writes the list of unfinished downloads at the end of this turn of the event loop, once
    // for every start, end or click of the turn: a burst of them builds the list once.
    void SaveList();
    void SaveListNow();
    // The folder downloads go to; says once when the setting cannot be used.
    [[nodiscard]] std::string MusicDir();
    void CopyToClipboard(const QString& text) const;
    // The row of a notification's download; -1 for a download cleared since.
    [[nodiscard]] int RowOf(const TransferRequest& request) const;
    [[nodiscard]] int FindRowBySlot(int32_t slot) const;
    // Shows whether the row's download runs, is paused or has failed.
    void ShowState(int row);
    void ShowMessage(int textId) const;

    AppServices& m_services;
    const Settings& m_settings;
    CListCtrlEx& m_downloads;
    ResultsTable& m_results;
    UpdateThrottle& m_repaints;
    DownloadSlots m_slots;
    int m_nMenuResultRow = -1;       // the results row whose context menu was opened last
    bool m_bToldFallback = false;    // the music folder's fallback has been shown
    std::set<int32_t> m_foundSlots;  // paused rows of downloads found at start, not yet resumed
    QTimer m_saveSoon;               // runs SaveListNow once the turn's events are handled
    std::map<Ticket, Download> m_rows;
    Ticket m_nNextTicket = 1;
    DownloadQueue m_queue;
    // The total rate: the rows' bytes over one span of time, read at each tick of the timer.
    QTimer m_rateTimer;
    RateListener m_rateListener;
    TotalRate m_totalRate;
};

}  // namespace vantrel::ui
