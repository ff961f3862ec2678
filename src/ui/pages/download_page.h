#pragma once

#include <QPoint>
#include <QString>
#include <QTimer>
#include <set>
#include <string>

#include "core/settings/settings_store.h"
#include "core/transfer/download_slots.h"
#include "ui/app_services.h"

class QWidget;

namespace vantrel::ui {

class CListCtrlEx;
class ResultsTable;
class UpdateThrottle;

// The downloads as the window shows them: started from a results row, one row per download
// slot with its size, bytes received, progress bar, remaining time and rate, and the user's
// Cancel, Resume and Clear on one row or on all. The slots, their workers and the pause are the
// core's DownloadSlots; rows are found by their slot, never by position. UI thread only.
class DownloadPage {
public:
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
    // Downloads the http or https address on the clipboard; without one, asks for it when
    // `ask` (the menu), and says why nothing starts when the text is no such address.
    void OnDownloadLink(bool ask);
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

private:
    void StartDownload(int resultRow);
    void StartUrl(const std::string& url, int resultRow, const QString& name, const QString& size);
    // The downloads the last run left unfinished, as paused rows; part files of downloads no
    // longer listed go, unless a running program holds them.
    void Restore();
    // A paused row for a kept or found download; false when no slot is free.
    bool RestoreRow(const KeptDownload& download, bool found);
    [[nodiscard]] std::string FoundText() const;
    void ShowKeptFigures(int row, const KeptDownload& kept);
    [[nodiscard]] int AddRow(int32_t slot, const QString& name, const QString& size,
                             int64_t received);
    // A desktop notice of a download that ended, when the window is not active and the user
    // wants notices.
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
};

}  // namespace vantrel::ui
