#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <memory>

#include "core/settings/settings_store.h"
#include "ui/app_services.h"
#include "ui/widgets/image_list.h"

class QBoxLayout;
class QLabel;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QStackedLayout;
class QTableView;
class QToolBar;

namespace vantrel::ui {

class CHistoryComboBox;
class CListCtrlEx;
class CTabStrip;
class DownloadPage;
class DownloadsView;
class EngineListPage;
class ListenPlayer;
class PlayBar;
class SearchPage;
class UpdateThrottle;
class PlayListPage;
class ResultsPane;
class ResultsTable;
class SongListView;

// The main window inside the frame: the tab strip, the key-word boxes with "Find it !", one
// page area showing one of four lists, and the bottom line with the search progress and the
// two counters, placed by layouts. It handles the commands of its pages; the frame offers it
// every command first.
class CPagesWnd : public QWidget {
    Q_OBJECT

public:
    enum Page { kSearchEnginePage = 0, kSearchPage = 1, kDownloadPage = 2, kPlayListPage = 3 };

    CPagesWnd(AppServices& services, Settings& settings, FrameStart start, QWidget* parent);
    ~CPagesWnd() override;

    // The frame's bars, which page switches and language changes reach.
    void SetFrameBars(QToolBar* toolBar, QMenuBar* menuBar);

    // Runs a command of this window; false when it has none of that number.
    bool OnCommand(int commandId);
    [[nodiscard]] bool HasCommand(int commandId) const;

    void ShowSearchEnginePage();
    void ShowSearchPage();
    void ShowDownloadPage();
    void ShowPlayListPage();
    void ShowSearchButtons(bool show);
    void ShowDownloadButtons(bool show);
    void ShowPlayListButtons(bool show);
    void OnNextPage();
    // Shows a page by its number, as a tab click does.
    void ShowPageNumber(int page);

    // Gives the window, the menu, the tabs and the list headings the current language.
    void ApplyLanguage();
    // Each list's column widths and sort order, kept in the per-user profile.
    void SaveListStates();
    void RestoreListStates();
    void OnHelpRequest();
    // Deletes every file directly inside the temporary folder.
    void PurgeTempFolder();
    void OnClearHistory();

    [[nodiscard]] Page CurrentPage() const { return m_nPage; }
    [[nodiscard]] CTabStrip& TabStrip() const { return *m_pTabStrip; }
    // The Search Engine page's list of sites.
    [[nodiscard]] CListCtrlEx& EngineList() const { return *m_wndEngineList; }
    // The Download page's list of downloads.
    [[nodiscard]] DownloadsView& DownloadRows() const { return *m_wndDownloadList; }
    // The table of any page.
    [[nodiscard]] QTableView& View(Page page) const;
    [[nodiscard]] ResultsTable& Results() const;
    // The results list with its filter.
    [[nodiscard]] ResultsPane& ResultsArea() const { return *m_pResults; }
    [[nodiscard]] CHistoryComboBox& ArtistBox() const { return *m_cbArtist; }
    [[nodiscard]] CHistoryComboBox& SongBox() const { return *m_cbSong; }
    [[nodiscard]] SearchPage& Search() const { return *m_pSearch; }
    [[nodiscard]] EngineListPage& Engines() const { return *m_pEngines; }
    [[nodiscard]] DownloadPage& Downloads() const { return *m_pDownloads; }
    [[nodiscard]] PlayListPage& PlayList() const { return *m_pPlayListPage; }
    [[nodiscard]] ListenPlayer& Listen() const { return *m_pListen; }
    [[nodiscard]] PlayBar& ListenBar() const { return *m_pPlayBar; }

signals:
    // A text for the frame's status line.
    void StatusText(const QString& text);

private:
    void CreateChildControls();
    void CreateSearchBar(QBoxLayout& layout);
    void CreateLists(QBoxLayout& layout);
    void CreateBottomLine(QBoxLayout& layout);
    void NameControls();
    void CreatePageControllers();
    void ShowPage(Page page);
    void ShowButtons(std::initializer_list<int> commands, bool show);
    void CreateDownloadList();
    void CreateResultsList();
    // The play bar under the results, and Space on a results row.
    void CreateListen(QBoxLayout& layout);
    // Listen to the selected found file.
    void OnListen();
    void TranslateHeadings();
    void AddCommands();

    AppServices& m_services;
    Settings& m_settings;
    ImageList m_imageList;
    std::map<int, std::function<void()>> m_commands;

    QLabel* m_stArtist = nullptr;
    CHistoryComboBox* m_cbArtist = nullptr;
    QLabel* m_stSong = nullptr;
    CHistoryComboBox* m_cbSong = nullptr;
    QPushButton* m_btnFindIt = nullptr;
    CListCtrlEx* m_wndEngineList = nullptr;
    DownloadsView* m_wndDownloadList = nullptr;
    ResultsPane* m_pResults = nullptr;
    SongListView* m_wndPlayList = nullptr;
    QProgressBar* m_wndProgress = nullptr;
    QLabel* m_stFilesLabel = nullptr;
    QLabel* m_stFiles = nullptr;
    QLabel* m_stAvailableLabel = nullptr;
    QLabel* m_stAvailable = nullptr;
    QStackedLayout* m_pListStack = nullptr;
    CTabStrip* m_pTabStrip = nullptr;
    UpdateThrottle* m_pRepaints = nullptr;  // owned by the frame window
    std::unique_ptr<SearchPage> m_pSearch;
    std::unique_ptr<EngineListPage> m_pEngines;
    std::unique_ptr<DownloadPage> m_pDownloads;
    QToolBar* m_pToolBar = nullptr;
    QMenuBar* m_pMenuBar = nullptr;
    PlayListPage* m_pPlayListPage = nullptr;
    PlayBar* m_pPlayBar = nullptr;
    std::unique_ptr<ListenPlayer> m_pListen;

    const FrameStart m_start;
    Page m_nPage = kSearchEnginePage;
};

}  // namespace vantrel::ui
