#pragma once

#include <QMainWindow>
#include <QSize>
#include <functional>
#include <map>

#include "core/events/frame_events.h"
#include "core/settings/settings_store.h"
#include "ui/app_services.h"
#include "ui/desktop/qt_language.h"

class QLabel;
class QMenu;
class QToolBar;

namespace vantrel::ui {

class CPagesWnd;

// The program's only top-level window: menu, tool bar, status bar and the pages window. It
// routes every command to the pages window first, shows tool tips and status prompts in the
// current language, keeps its size and place per user, handles the workers' notifications on
// the UI thread (through the services' events bridge) and closes in order.
class CMainFrame : public QMainWindow, public FrameEvents {
    Q_OBJECT

public:
    static constexpr int kTipLength = 79;

    CMainFrame(AppServices& services, FrameStart start = {}, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Runs a command from the menu, the tool bar or an accelerator.
    void OnCommand(int commandId);
    [[nodiscard]] bool HasCommand(int commandId) const;
    // Stops the notifications and the workers, empties the temporary folder and saves the
    // settings; runs once.
    void CloseSequence();
    void OnLanguageChanged();
    void OnClearHistory();

    // The tool tip of a command or control: its language entry cut to 79 characters.
    [[nodiscard]] QString ToolTipText(int id) const;
    // The status-bar prompt of a command or string: its language entry, else a single blank.
    [[nodiscard]] QString PromptText(int id) const;
    [[nodiscard]] QString StatusMessage() const;
    // Shows a state text in the status line; it stays as the line's idle text.
    void ShowStatus(const QString& text);
    // The downloads' account and total rate at the status bar's end and in the window title;
    // empty texts once no download runs.
    void ShowDownloadRate(const QString& status, const QString& rate);
    [[nodiscard]] QString DownloadStatus() const;
    // Downloads the links dropped on the window or given to a later start.
    void DownloadLinks(const QStringList& links);

    [[nodiscard]] CPagesWnd& Pages() const { return *m_pPages; }
    [[nodiscard]] QToolBar& ToolBar() const { return *m_pToolBar; }
    [[nodiscard]] const Settings& CurrentSettings() const { return m_settings; }

    // Notifications, run on the UI thread.
    void Mp3LinkFound(const std::string& link) override;
    void Mp3FileFound(const FoundFile& file) override;
    void PageCrawled(const std::string& pageUrl, bool foundMp3) override;
    void FetchStep() override;
    void CrawlEnded() override;
    void SearchNote(const std::string& text) override;
    void TransferStatus(const TransferRequest& request, const std::string& text) override;
    void ProbeSize(const TransferRequest& request, int64_t size) override;
    void ProbeSong(const TransferRequest& request, const SongInfo& song) override;
    void DownloadSize(const TransferRequest& request, int64_t size) override;
    void DownloadProgress(const TransferRequest& request, int64_t received) override;
    void DownloadRate(const TransferRequest& request, const std::string& text) override;
    void DownloadTimeLeft(const TransferRequest& request, const std::string& text) override;
    void DownloadRetrying(const TransferRequest& request, const std::string& text) override;
    void DownloadDone(const TransferRequest& request) override;
    void DownloadAlreadyComplete(const TransferRequest& request) override;
    void DownloadDeclined(const TransferRequest& request) override;
    void DownloadFinished(const TransferRequest& request, const std::string& errorText) override;
    void ProbeFinished(const TransferRequest& request, const std::string& errorText) override;
    void ShowMessage(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    bool AskCredentials(const TransferRequest& request, std::string& user,
                        std::string& password) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddDialogCommands();
    void CreateMenu();
    void CreateToolBar();
    void CreateStatusBar();
    void UpdateCommandStates();
    // Gives the whole window the current language: direction, Qt's texts, menus, pages.
    void ApplyLanguage();
    // Writes each menu item's key beside it.
    void ShowMenuKeys();
    void NameBars();
    void RestoreWindowState();
    void SaveWindowState();
    void ShowPrompt(int id);
    void ShowIdlePrompt();
    [[nodiscard]] QString Title() const;

    AppServices& m_services;
    Settings m_settings;
    std::map<int, std::function<void()>> m_commands;
    CPagesWnd* m_pPages = nullptr;
    QToolBar* m_pToolBar = nullptr;
    QLabel* m_pMessagePane = nullptr;
    QLabel* m_pRatePane = nullptr;
    QString m_strStatus;  // the idle text of the status line; the idle prompt while empty
    QtLanguage m_qtLanguage;
    bool m_bClosed = false;
};

}  // namespace vantrel::ui
