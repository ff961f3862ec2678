/*
 * Builds the window that holds the four pages and routes their commands. The constructor makes the
 * children, the page controllers and a command table, then applies the language. OnCommand looks a
 * number up in the map that AddCommands fills once; each entry forwards to a page controller or to
 * a page switch. A page switch keeps the stacked lists, the tab strip and the tool bar's per-page
 * buttons in step. List header states go to and from the profile's Lists section, under a key made
 * of the list's name and its column count.
 */
#include "ui/pages_wnd.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QStackedLayout>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <array>
#include <filesystem>

#include "core/language/string_table.h"
#include "core/settings/profile.h"
#include "ui/control_ids.h"
#include "ui/desktop/open_or_say.h"
#include "ui/widgets/history_combo_box.h"
#include "ui/widgets/list_ctrl_ex.h"
#include "ui/models/results_model.h"
#include "ui/pages/download_page.h"
#include "ui/pages/engine_list_page.h"
#include "ui/pages/listen_player.h"
#include "ui/pages/play_list_page.h"
#include "ui/pages/search_page.h"
#include "ui/qt_text.h"
#include "ui/dialogs/splash_dlg.h"
#include "ui/widgets/tab_strip.h"
#include "ui/translate_window.h"
#include "ui/desktop/web_site.h"
#include "ui/widgets/downloads_view.h"
#include "ui/widgets/play_bar.h"
#include "ui/widgets/results_pane.h"
#include "ui/widgets/results_table.h"
#include "ui/widgets/song_list_view.h"

namespace vantrel::ui {
namespace {

// The key-word boxes keep what the user typed when a language is applied.
constexpr std::array kKeepOnLanguageChange = {ctrl::kArtistBox, ctrl::kSongBox};
// Profile section that holds one base64 header state per list, written by SaveListStates and read
// by RestoreListStates.
constexpr std::string_view kListSection = "Lists";

// A list's header state is kept under its name and its number of columns, so a list that
// gained columns starts afresh instead of taking the widths of other columns.
std::string StateKey(const QTableView& list) {
    // For example, a list whose objectName is engines and whose model has 4 columns gives the key
    // engines.4. The list must already have a model, since model() is dereferenced here.
    return QStringLiteral("%1.%2")
        .arg(list.objectName())
        .arg(list.model()->columnCount())
        .toStdString();
}

}  // namespace

CPagesWnd::CPagesWnd(AppServices& services, Settings& settings, FrameStart start, QWidget* parent)
    : QWidget(parent), m_services(services), m_settings(settings), m_start(start) {
    // The splash runs modally through exec(), so nothing below is built until it is closed.
    if (m_start.bShowSplash) {
        CSplashDlg splash;
        splash.exec();
    }
    CreateChildControls();
    connect(m_pTabStrip, &CTabStrip::PageChosen, this, [this](int page) { ShowPageNumber(page); });
    CreatePageControllers();
    // Dereferences m_wndPlayList, so it must come after CreateChildControls.
    m_pPlayListPage = new PlayListPage(*m_wndPlayList, m_settings, m_services.folder,
                                       m_services.language, m_imageList.Icon(ImageList::kAudio));
    AddCommands();
    m_cbArtist->setFocus();
    // Comes last because it reaches the search, download and play-list controllers, including the
    // one made just above.
    ApplyLanguage();
}

CPagesWnd::~CPagesWnd() = default;

// Either bar may be null. ShowButtons and ApplyLanguage check for null, so until this call a page
// switch changes no buttons and no menu is translated.
void CPagesWnd::SetFrameBars(QToolBar* toolBar, QMenuBar* menuBar) {
    m_pToolBar = toolBar;
    m_pMenuBar = menuBar;
}

// Several numbers (button, menu item, key) can share one handler. emplace keeps the first handler
// for a number, so adding the same number twice leaves the earlier handler in place.
void CPagesWnd::AddCommands() {
    const auto add = [this](std::initializer_list<int> ids, std::function<void()> handler) {
        for (int id : ids) m_commands.emplace(id, handler);
    };
    add({cmd::kSearchEnginePage, cmd::kSearchEnginePageMenu}, [this] { ShowSearchEnginePage(); });
    add({cmd::kSearchPage, cmd::kSearchPageMenu}, [this] { ShowSearchPage(); });
    add({cmd::kDownloadPage, cmd::kDownloadPageMenu}, [this] { ShowDownloadPage(); });
    add({cmd::kPlayListPage, cmd::kPlayListPageMenu}, [this] { ShowPlayListPage(); });
    add({cmd::kNextPage}, [this] { OnNextPage(); });
    add({cmd::kHelp, cmd::kHelpContents}, [this] { OnHelpRequest(); });
    add({cmd::kFindItButton, cmd::kFindItMenu, cmd::kFindItEnter},
        [this] { m_pSearch->OnFindIt(); });
    add({cmd::kStopSearch}, [this] { m_pSearch->OnStopSearch(); });
    // The add, edit and remove commands first switch to the Search Engine page so the list they
    // change is in view. kToggleSite below does not switch.
    add({cmd::kAddSite}, [this] {
        ShowSearchEnginePage();
        m_pEngines->OnAddSite();
    });
    add({cmd::kEditSite}, [this] {
        ShowSearchEnginePage();
        m_pEngines->OnEditSite();
    });
    add({cmd::kRemoveSite}, [this] {
        ShowSearchEnginePage();
        m_pEngines->OnRemoveSite();
    });
    add({cmd::kToggleSite}, [this] { m_pEngines->OnToggleSite(); });
    add({cmd::kPopupDownload}, [this] { m_pDownloads->OnPopupDownload(); });
    add({cmd::kPopupCopyUrl}, [this] { m_pDownloads->OnPopupCopyUrl(); });
    add({cmd::kPopupOpenSongPage}, [this] { m_pSearch->OnOpenSongPage(); });
    add({cmd::kPopupOpenLicence}, [this] { m_pSearch->OnOpenLicence(); });
    add({cmd::kDownloadFile}, [this] { m_pDownloads->OnDownloadFile(); });
    add({cmd::kCopyUrl}, [this] { m_pDownloads->OnCopyUrl(); });
    add({cmd::kListen}, [this] { OnListen(); });
    add({cmd::kCancelDownload, cmd::kRowCancel}, [this] { m_pDownloads->OnCancelSelected(); });
    add({cmd::kRowResume}, [this] { m_pDownloads->OnResumeSelected(); });
    add({cmd::kResumeAll}, [this] { m_pDownloads->OnResumeAll(); });
    add({cmd::kDownloadLink}, [this] { m_pDownloads->OnDownloadLink(true); });
    add({cmd::kPasteLink}, [this] { m_pDownloads->OnDownloadLink(false); });
    add({cmd::kClearDownload, cmd::kRowClear}, [this] { m_pDownloads->OnClearSelected(); });
    add({cmd::kCancelAll}, [this] { m_pDownloads->OnCancelAll(); });
    add({cmd::kClearAll}, [this] { m_pDownloads->OnClearAll(); });
    // The argument is a step in rows: -1 moves the selection up one place and 1 moves it down one
    // place.
    add({cmd::kMoveUp}, [this] { m_pDownloads->OnMoveSelected(-1); });
    add({cmd::kMoveDown}, [this] { m_pDownloads->OnMoveSelected(1); });
    add({cmd::kClearFinished}, [this] { m_pDownloads->OnClearFinished(); });
    add({cmd::kOpenFile}, [this] { m_pDownloads->OnOpenFile(); });
    add({cmd::kOpenFolder}, [this] { m_pDownloads->OnOpenFolder(); });
    add({cmd::kRefresh, cmd::kRefreshKey}, [this] { m_pPlayListPage->RefreshPlayList(); });
    add({cmd::kPlayFile}, [this] { m_pPlayListPage->OnPlayFile(); });
    add({cmd::kDeleteFile, cmd::kDeleteKey}, [this] { m_pPlayListPage->OnDeleteFile(); });
    add({cmd::kRenameFile, cmd::kRenameKey}, [this] { m_pPlayListPage->OnRenameFile(); });
    add({cmd::kVisitWebSite}, [this] {
        (void)OpenOrSay(window(), m_services.language,
                        QUrl(QString::fromLatin1(WebSite::kHomePage)), ids::kBrowserNotOpened);
    });
}

// An unknown number returns false and runs nothing.
bool CPagesWnd::OnCommand(int commandId) {
    const auto it = m_commands.find(commandId);
    if (it == m_commands.end()) return false;
    it->second();
    return true;
}

bool CPagesWnd::HasCommand(int commandId) const {
    return m_commands.contains(commandId);
}

// Any value other than the three pages named here, including an out-of-range one, gives the engine
// list.
QTableView& CPagesWnd::View(Page page) const {
    if (page == kSearchPage) return Results();
    if (page == kPlayListPage) return *m_wndPlayList;
    if (page == kDownloadPage) return *m_wndDownloadList;
    return *m_wndEngineList;
}

ResultsTable& CPagesWnd::Results() const {
    return m_pResults->Table();
}

// The Page value is used directly as the stack index, so the enum order must match the order in
// which the lists were added to m_pListStack.
void CPagesWnd::ShowPage(Page page) {
    m_nPage = page;
    m_pListStack->setCurrentIndex(page);
    m_pTabStrip->Follow(page);
}

// Actions are matched by the command number stored in their data(). An action with no integer data
// reads as 0 and is changed only if 0 is in the list. Without a tool bar, nothing happens.
void CPagesWnd::ShowButtons(std::initializer_list<int> commands, bool show) {
    if (m_pToolBar == nullptr) return;
    for (QAction* action : m_pToolBar->actions())
        if (std::find(commands.begin(), commands.end(), action->data().toInt()) != commands.end())
            action->setVisible(show);
}

// Switches to the Search page first so that the row being played is in view. With no selection the
// row is -1 and nothing is played.
void CPagesWnd::OnListen() {
    ShowSearchPage();
    const int row = Results().SelectedRow();
    if (row < 0) return;
    m_pListen->Listen(Results().ItemText(row, ResultsModel::kUrl),
                      Results().ItemText(row, ResultsModel::kName));
}

void CPagesWnd::ShowSearchButtons(bool show) {
    ShowButtons({cmd::kDownloadFile, cmd::kCopyUrl, cmd::kListen}, show);
}

void CPagesWnd::ShowDownloadButtons(bool show) {
    ShowButtons({cmd::kCancelDownload, cmd::kClearDownload, cmd::kCancelAll, cmd::kClearAll}, show);
}

void CPagesWnd::ShowPlayListButtons(bool show) {
    ShowButtons({cmd::kPlayFile, cmd::kRenameFile, cmd::kDeleteFile, cmd::kRefresh}, show);
}

// Each page switch hides the other pages' buttons before showing its own, so only one page's
// buttons are ever visible.
void CPagesWnd::ShowSearchEnginePage() {
    ShowDownloadButtons(false);
    ShowSearchButtons(false);
    ShowPlayListButtons(false);
    ShowPage(kSearchEnginePage);
}

void CPagesWnd::ShowSearchPage() {
    ShowDownloadButtons(false);
    ShowSearchButtons(true);
    ShowPlayListButtons(false);
    ShowPage(kSearchPage);
}

void CPagesWnd::ShowDownloadPage() {
    ShowDownloadButtons(true);
    ShowSearchButtons(false);
    ShowPlayListButtons(false);
    ShowPage(kDownloadPage);
}

void CPagesWnd::ShowPlayListPage() {
    ShowDownloadButtons(false);
    ShowSearchButtons(false);
    ShowPlayListButtons(true);
    ShowPage(kPlayListPage);
    // The play list is read again on every visit, not only the first.
    m_pPlayListPage->RefreshPlayList();
}

void CPagesWnd::OnNextPage() {
    // Wraps around. If kTabCount equals the four pages, page 3 goes back to 0.
    ShowPageNumber((m_nPage + 1) % CTabStrip::kTabCount);
}

// Numbers outside the four pages are ignored and the current page stays.
void CPagesWnd::ShowPageNumber(int page) {
    switch (page) {
        case kSearchEnginePage:
            ShowSearchEnginePage();
            break;
        case kSearchPage:
            ShowSearchPage();
            break;
        case kDownloadPage:
            ShowDownloadPage();
            break;
        case kPlayListPage:
            ShowPlayListPage();
            break;
        default:
            break;
    }
}

void CPagesWnd::ApplyLanguage() {
    const LanguagePack& pack = m_services.language;
    // kKeepOnLanguageChange stops the artist and song boxes from losing the words the user typed.
    TranslateWindow(*this, 0, pack, kKeepOnLanguageChange);
    if (m_pMenuBar != nullptr) TranslateMenu(*m_pMenuBar, pack);
    m_pTabStrip->ApplyLanguage(pack);
    TranslateHeadings();
    NameControls();
    m_pSearch->OnLanguageApplied();
    m_pDownloads->OnLanguageApplied();
    m_pPlayListPage->OnLanguageApplied();
    m_pPlayBar->ApplyLanguage();
}

// One key counter runs across the lists in a fixed order: engine, download, search. Changing that
// order, or the number of visible columns, shifts every later key. For example, with 3 visible
// engine columns and kId at 5, the search list's first looked-up heading gets kFirstHeadingKey +
// 8.
void CPagesWnd::TranslateHeadings() {
    int key = kFirstHeadingKey;
    for (Page page : {kSearchEnginePage, kDownloadPage, kSearchPage}) {
        if (page == kSearchPage) {
            ResultsModel& rows = m_pSearch->Model();
            for (int column = 0; column < rows.columnCount(); ++column) {
                // A column with its own text id takes that string and does not use up a key.
                if (const int id = ResultsModel::HeadingTextId(column); id != 0) {
                    rows.SetHeading(column, ToQt(m_services.language.LoadLangString(id)));
                    continue;
                }
                const std::string current = rows.Heading(column).toStdString();
                // The heading's current text is passed along with the key.
                rows.SetHeading(column, ToQt(m_services.language.Lookup(key++, current)));
            }
            Results().FitColumns();
            continue;
        }
        if (page == kDownloadPage) {
            DownloadsModel& rows = m_pDownloads->Rows();
            // Only the columns before kId get headings; kId and the columns after it are left
            // alone.
            for (int column = 0; column < DownloadsModel::kId; ++column)
                rows.SetHeading(column, ToQt(m_services.language.Lookup(
                                            key++, rows.Heading(column).toStdString())));
            m_wndDownloadList->FitColumns();
            continue;
        }
        CListCtrlEx& list = *m_wndEngineList;
        for (int column = 0; column < list.columnCount(); ++column) {
            // Hidden engine columns are skipped and use up no key.
            if (list.isColumnHidden(column)) continue;
            QTableWidgetItem* header = list.horizontalHeaderItem(column);
            const std::string current = header->text().toStdString();
            header->setText(QString::fromStdString(m_services.language.Lookup(key++, current)));
        }
        list.FitColumns();
    }
}

// Writes one entry per list, each the base64 of its header state. The result of UpdateSection is
// not checked.
void CPagesWnd::SaveListStates() {
    (void)m_services.profile.UpdateSection(kListSection, [this](Profile::Section& section) {
        for (Page page : {kSearchEnginePage, kSearchPage, kDownloadPage, kPlayListPage}) {
            const QTableView& list = View(page);
            section.Set(StateKey(list),
                        list.horizontalHeader()->saveState().toBase64().toStdString());
        }
    });
}

void CPagesWnd::RestoreListStates() {
    for (Page page : {kSearchEnginePage, kSearchPage, kDownloadPage, kPlayListPage}) {
        QTableView& list = View(page);
        const std::string kept = m_services.profile.GetProfileString(kListSection, StateKey(list));
        // A list with no stored entry keeps its current header.
        if (kept.empty()) continue;
        const QByteArray state = QByteArray::fromBase64(QByteArray::fromStdString(kept));
        // The results list restores through its own RestoreHeader. The others use restoreState,
        // whose false result on invalid data is ignored.
        if (page == kSearchPage)
            Results().RestoreHeader(state);
        else
            (void)list.horizontalHeader()->restoreState(state);
    }
}

void CPagesWnd::OnHelpRequest() {
    // No separator is added, so HelpDir() must end with one. For example, language English gives
    // HelpDir() + "English.html".
    const std::string path = m_services.folder.HelpDir() + m_services.language.Language() + ".html";
    std::error_code error;
    // The error-code overload does not throw; an error reads as "not a file" and falls through to
    // the warning that names the path.
    if (std::filesystem::is_regular_file(path, error)) {
        (void)OpenOrSay(window(), m_services.language, QUrl::fromLocalFile(ToQt(path)),
                        ids::kHelpNotOpened);
        return;
    }
    const std::string text =
        FormatText(m_services.language.LoadLangString(ids::kHelpFileMissing), {path});
    QMessageBox::warning(window(), QString::fromStdString(StringTable::Get(ids::kAppTitle)),
                         QString::fromStdString(text));
}

void CPagesWnd::PurgeTempFolder() {
    namespace fs = std::filesystem;
    std::error_code error;
    // If the temp folder cannot be opened, error is set and the loop runs zero times.
    for (const fs::directory_entry& entry :
         fs::directory_iterator(m_services.folder.TempDir(), error)) {
        std::error_code ignored;
        // Subfolders are neither removed nor entered. A file that cannot be removed is skipped
        // silently.
        if (!entry.is_directory(ignored)) fs::remove(entry.path(), ignored);
    }
}

void CPagesWnd::OnClearHistory() {
    m_cbArtist->ClearHistory(true);
    m_cbSong->ClearHistory(true);
}

}  // namespace vantrel::ui
