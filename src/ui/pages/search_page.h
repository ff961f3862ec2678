#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <string>

#include "core/search/result_rows.h"
#include "core/search/search_progress.h"
#include "core/search/search_run.h"
#include "core/settings/settings_store.h"
#include "core/transfer/probe_pool.h"
#include "ui/app_services.h"
#include "ui/models/results_model.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace vantrel::ui {

class CHistoryComboBox;
class CListCtrlEx;
class ResultsPane;
class UpdateThrottle;

// The children of the pages window that show a search.
struct SearchControls {
    CHistoryComboBox& artist;
    CHistoryComboBox& song;
    QPushButton& findIt;
    ResultsPane& results;
    CListCtrlEx& engines;
    QProgressBar& progress;
    QLabel& files;
    QLabel& available;
};

// The search as the window shows it: the Find It toggle, the key-word histories, the results
// rows with their probes, the Search Engine rows, the progress bar and the two counters. The
// search itself is the core's SearchRun, the rows its ResultRows and the probes its ProbePool;
// this class only keeps the widgets in step with them. UI thread only.
class SearchPage {
public:
    // Shows a text in the frame's status line.
    using StatusLine = std::function<void(const QString&)>;

    SearchPage(AppServices& services, const Settings& settings, SearchControls controls,
               UpdateThrottle& repaints, StatusLine status);
    SearchPage(const SearchPage&) = delete;
    SearchPage& operator=(const SearchPage&) = delete;

    // The toggle of the button, the Search menu, the tool bar and Enter.
    void OnFindIt();
    // Escape and "Stop Search": ends every crawl of the current search; the probes of the listed
    // rows go on.
    void OnStopSearch();
    // The list of sites changed: a running search ends, and the rows show no search.
    void OnSitesChanged();
    // The language was applied to the window, which gave the button its idle caption.
    void OnLanguageApplied();
    // The history length of the settings applies to both key-word boxes.
    void ApplyHistoryLength();

    void Mp3LinkFound(const std::string& link);
    // A file whose size its site told: its row is available at once, without a probe.
    void Mp3FileFound(const FoundFile& file);
    void PageCrawled(const std::string& pageUrl, bool foundMp3);
    void FetchStep();
    void CrawlEnded();
    // Why a site's crawl went short; its engine row's tip holds it too.
    void SearchNote(const std::string& text);
    // A probe's or a download's status text for its results row.
    void TransferStatus(const TransferRequest& request, const std::string& text);
    void ProbeSize(const TransferRequest& request, int64_t size);
    // The song a probe read from a file's first bytes.
    void ProbeSong(const TransferRequest& request, const SongInfo& song);
    // The results context menu: the selected row's song page or licence in the browser.
    void OnOpenSongPage();
    void OnOpenLicence();
    // The file of a results row is downloaded: its row says so instead of its last step.
    void DownloadDone(const TransferRequest& request);

    [[nodiscard]] const ResultRows& Rows() const { return m_rows; }
    // The rows as the results list shows them.
    [[nodiscard]] ResultsModel& Model() { return m_model; }
    [[nodiscard]] bool Running() const { return m_run.Running(); }

private:
    void OnStarted();
    // Lists a reported link as a new row; null when it is dropped.
    std::optional<TransferRequest> AddRow(const FoundFile& file);
    void ShowCaption();
    // After a stop: the caption, the rows' end states and the status line say so.
    void ShowStopped();
    void ShowProgress();
    // The two counters and the progress bar; the engine rows too when asked.
    void ShowFound(bool engineRows);
    void ShowFoundSoon();
    void ShowEngineRows();
    [[nodiscard]] QStringList ShowEngineStates();
    // Shows a row again after a report changed it; the counters and its copies soon after.
    void ShowRow(const TransferRequest& request);
    void ShowCopies();
    [[nodiscard]] QString EngineState(int row) const;
    void OpenAddress(const QString& address);
    [[nodiscard]] QString EngineWord(int row, const SearchEngineRows::Row& state,
                                     bool current) const;
    [[nodiscard]] QString Text(int id) const;

    AppServices& m_services;
    const Settings& m_settings;
    SearchControls m_controls;
    UpdateThrottle& m_repaints;
    StatusLine m_status;
    SearchRun m_run;
    ResultRows m_rows;
    ResultsModel m_model;
    ProbePool m_probes;
    SearchProgress m_progress;
    QTimer m_showSoon;             // runs ShowFound once for the reports that came meanwhile
    bool m_bLinksShowDue = false;  // links came that the engine rows do not show yet
};

}  // namespace vantrel::ui
