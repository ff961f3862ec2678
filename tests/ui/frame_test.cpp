// The main frame and its pages window: start-up state, page switching by tab, menu, tool bar
// and Ctrl+Tab, the kept window state, the language texts, tips, prompts, help and the close.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QtTest>

#include "core/search/search_sites.h"
#include "core/settings/profile.h"
#include "core/settings/settings_store.h"
#include "support/temp_dir.h"
#include "ui/control_id.h"
#include "ui/control_ids.h"
#include "ui/widgets/history_combo_box.h"
#include "ui/widgets/list_ctrl_ex.h"
#include "ui/pages_wnd.h"
#include "ui/widgets/tab_strip.h"
#include "ui/widgets/results_table.h"
#include "ui_fixture.h"

using vantrel::test::UiFixture;
using namespace vantrel::ui;

namespace {

using Page = CPagesWnd::Page;

// Returns an empty string for a control that is neither a label nor a button, so a comparison with
// such a control fails.
QString ControlText(const CPagesWnd& pages, int id) {
    QWidget* control = FindControl(pages, id);
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
    return {};
}

// Tool-bar actions carry their command id in data(); the result is null when no action has that
// id.
QAction* ToolAction(const CMainFrame& frame, int id) {
    for (QAction* action : frame.ToolBar().actions())
        if (action->data().toInt() == id) return action;
    return nullptr;
}

// The page groups of the tool bar that are shown, as a string of S, D and P.
QString VisibleGroups(const CMainFrame& frame) {
    // Only the first button of each group is checked; GroupsConsistent makes sure the other
    // buttons agree with it. On the download page, for example, the result is "D".
    QString groups;
    if (ToolAction(frame, cmd::kDownloadFile)->isVisible()) groups += 'S';
    if (ToolAction(frame, cmd::kCancelDownload)->isVisible()) groups += 'D';
    if (ToolAction(frame, cmd::kPlayFile)->isVisible()) groups += 'P';
    return groups;
}

// Every button of a group is shown or hidden together with the group.
bool GroupsConsistent(const CMainFrame& frame) {
    // group[0] stands for its group, and every other id must match its visibility.
    const std::vector<std::vector<int>> groups = {
        {cmd::kDownloadFile, cmd::kCopyUrl},
        {cmd::kCancelDownload, cmd::kClearDownload, cmd::kCancelAll, cmd::kClearAll},
        {cmd::kPlayFile, cmd::kRenameFile, cmd::kDeleteFile, cmd::kRefresh}};
    for (const auto& group : groups)
        for (int id : group)
            if (ToolAction(frame, id)->isVisible() != ToolAction(frame, group[0])->isVisible())
                return false;
    return true;
}

QMenuBar& MenuBar(CMainFrame& frame) {
    return *frame.menuBar();
}

// Looks one level deep, through each top menu's items, matching the command id in data().
QAction* MenuItem(CMainFrame& frame, int id) {
    for (QAction* top : MenuBar(frame).actions())
        for (QAction* item : top->menu()->actions())
            if (item->data().toInt() == id) return item;
    return nullptr;
}

// The titles keep their & marks, so the comparisons include the mnemonics.
QStringList TopTitles(CMainFrame& frame) {
    QStringList titles;
    for (QAction* top : MenuBar(frame).actions()) titles << top->text();
    return titles;
}

// Runs `check` on the next message box to appear and then closes it.
void OnNextMessageBox(std::function<void(QMessageBox&)> check) {
    // A zero-delay timer fires once the message box's own event loop runs, so this must be set up
    // before the command that opens the box. A failing QVERIFY only leaves the lambda; accept()
    // still closes the box so its exec returns.
    QTimer::singleShot(0, [check = std::move(check)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        check(*box);
        box->accept();
    });
}

}  // namespace

class FrameTest : public QObject {
    Q_OBJECT

private slots:
    void startsOnSearchEnginePageWithTabZero() {
        UiFixture fixture;
        CMainFrame& frame = fixture.StartFrame();
        CPagesWnd& pages = frame.Pages();
        // The engine page comes first, and page numbers equal tab indices, which is why CurrentTab
        // is compared with a Page later on.
        QCOMPARE(pages.CurrentPage(), Page::kSearchEnginePage);
        QVERIFY(pages.EngineList().isVisible());
        for (Page hidden : {Page::kSearchPage, Page::kDownloadPage, Page::kPlayListPage})
            QVERIFY(!pages.View(hidden).isVisible());
        const CTabStrip& tabs = pages.TabStrip();
        QCOMPARE(tabs.CurrentTab(), 0);
        QCOMPARE(tabs.tabText(0), QStringLiteral("Engines"));
        // The engine page shows none of the three tool-bar groups.
        QCOMPARE(VisibleGroups(frame), QString());
        QVERIFY(GroupsConsistent(frame));
        QCOMPARE(ControlText(pages, ctrl::kFiles), QStringLiteral("0"));
        QCOMPARE(ControlText(pages, ctrl::kAvailable), QStringLiteral("0"));
        CListCtrlEx& engines = pages.EngineList();
        const vantrel::SearchSites sites = vantrel::SearchSites::Defaults();
        QCOMPARE(engines.rowCount(), static_cast<int>(sites.Count()));
        int row = 0;
        // The lambda collects pointers in the order of All(); the rows must follow that order.
        for (const vantrel::SearchSite* site : [&sites] {
                 std::vector<const vantrel::SearchSite*> all;
                 for (const vantrel::SearchSite& each : sites.All()) all.push_back(&each);
                 return all;
             }()) {
            // Every engine starts unconnected with 0 results, next to its name and home page.
            QCOMPARE(engines.ItemText(row, 0), QStringLiteral("Not Connected"));
            QCOMPARE(engines.ItemText(row, 1).toStdString(), site->strName);
            QCOMPARE(engines.ItemText(row, 2), QStringLiteral("0"));
            QCOMPARE(engines.ItemText(row, 3).toStdString(), site->strHomePage);
            ++row;
        }
        // A command without a handler leaves its button disabled; the page commands work.
        QVERIFY(!ToolAction(frame, cmd::kTellAFriend)->isEnabled());
        QVERIFY(ToolAction(frame, cmd::kDownloadPage)->isEnabled());
        // Every tool-bar picture has its twice-as-large form for screens at twice the scale.
        for (QAction* action : frame.ToolBar().actions())
            if (!action->isSeparator())
                QVERIFY(action->icon().availableSizes().contains(QSize(32, 32)));
    }

    void ctrlTabCyclesPagesWhileTypingInAKeyWordBox() {
        UiFixture fixture;
        CMainFrame& frame = fixture.StartFrame();
        CPagesWnd& pages = frame.Pages();
        QLineEdit* edit = pages.ArtistBox().lineEdit();
        QTest::keyClicks(edit, QStringLiteral("abba"));
        // Starting from the engine page, four presses go through the search, download and play
        // list pages and wrap back to tab 0.
        const std::pair<Page, QString> expected[] = {{Page::kSearchPage, "S"},
                                                     {Page::kDownloadPage, "D"},
                                                     {Page::kPlayListPage, "P"},
                                                     {Page::kSearchEnginePage, ""}};
        for (const auto& [page, groups] : expected) {
            QTest::keyClick(edit, Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(pages.CurrentPage(), page);
            QCOMPARE(pages.TabStrip().CurrentTab(), page);
            QVERIFY(pages.View(page).isVisible());
            QCOMPARE(VisibleGroups(frame), groups);
            QVERIFY(GroupsConsistent(frame));
        }
        // The key word stays as typed: Ctrl+Tab is not typed into the box.
        QCOMPARE(edit->text(), QStringLiteral("abba"));
        QCOMPARE(pages.TabStrip().CurrentTab(), 0);
    }

    // The menu, the tool bar, Ctrl+Tab, a click on a tab and the arrow keys on the focused strip
    // all change the page, and the strip always shows the page on screen.
    void everyWayOfChangingThePageMovesTheTabStrip() {
        UiFixture fixture;
        CMainFrame& frame = fixture.StartFrame();
        CPagesWnd& pages = frame.Pages();
        CTabStrip& tabs = pages.TabStrip();
        const auto shows = [&](Page page) {
            return pages.CurrentPage() == page && tabs.CurrentTab() == page &&
                   pages.View(page).isVisible();
        };
        // A menu item changes the page as well.
        MenuItem(frame, cmd::kDownloadPageMenu)->trigger();
        QVERIFY(shows(Page::kDownloadPage));
        QCOMPARE(VisibleGroups(frame), QStringLiteral("D"));
        // Ctrl+Tab goes on from the page on screen.
        frame.OnCommand(cmd::kNextPage);
        QVERIFY(shows(Page::kPlayListPage));
        ToolAction(frame, cmd::kSearchPage)->trigger();
        QVERIFY(shows(Page::kSearchPage));
        QCOMPARE(VisibleGroups(frame), QStringLiteral("S"));
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(0).center());
        QVERIFY(shows(Page::kSearchEnginePage));
        tabs.setFocus();
        // With the strip focused, Right moves from tab 0 to tab 1, the search page.
        QTest::keyClick(&tabs, Qt::Key_Right);
        QVERIFY(shows(Page::kSearchPage));
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(3).center());
        QVERIFY(shows(Page::kPlayListPage));
        QCOMPARE(VisibleGroups(frame), QStringLiteral("P"));
        QVERIFY(GroupsConsistent(frame));
    }

    // The window's size and each list's column widths come back at the next start.
    void windowSizeAndColumnWidthsAreKeptPerUser() {
        UiFixture fixture;
        CMainFrame& frame = fixture.StartFrame();
        frame.resize(900, 640);
        // The window manager may apply the new size later, so the check retries.
        QTRY_COMPARE(frame.size(), QSize(900, 640));
        frame.Pages().Results().setColumnWidth(2, 321);
        // Closing stores the size and the column widths in the fixture's registry, and the restart
        // reads them back from there.
        fixture.CloseFrame();
        CMainFrame& again = fixture.RestartFrame();
        QCOMPARE(again.size(), QSize(900, 640));
        QCOMPARE(again.Pages().Results().columnWidth(2), 321);
    }

    void menuTextsFollowTheLanguageWithTheDropDownRule() {
        UiFixture fixture;
        fixture.WriteLanguage("Deutsch",
                              "&File340=&Datei\n&Page271=&Seite\n&Search482=&Suche\n"
                              "&Extra123=E&xtra\n&Help64=&Hilfe\n57665=&Beenden\n"
                              "32805=&Downloadseite\n");
        fixture.WriteLanguage("Leer", "");
        CMainFrame& frame = fixture.StartFrame();
        const QStringList english = {"&File", "&Page", "&Search", "&Extra", "&Help"};
        // With no language chosen, the English titles are shown.
        QCOMPARE(TopTitles(frame), english);

        fixture.Services().language.SetLanguage("Deutsch");
        frame.OnLanguageChanged();
        QCOMPARE(TopTitles(frame), QStringList({"&Datei", "&Seite", "&Suche", "E&xtra", "&Hilfe"}));
        // The shortcut text is added after the translated text, behind a tab.
        QCOMPARE(MenuItem(frame, cmd::kExit)->text(), QStringLiteral("&Beenden\tCtrl+Q"));
        QCOMPARE(MenuItem(frame, cmd::kDownloadPageMenu)->text(), QStringLiteral("&Downloadseite"));
        // An item with no entry in the file keeps its English text.
        QCOMPARE(MenuItem(frame, cmd::kSearchPageMenu)->text(), QStringLiteral("&Search Page"));

        // A file without menu entries restores the titles but keeps the drop-down texts.
        fixture.Services().language.SetLanguage("Leer");
        frame.OnLanguageChanged();
        QCOMPARE(TopTitles(frame), english);
        QCOMPARE(MenuItem(frame, cmd::kExit)->text(), QStringLiteral("&Beenden\tCtrl+Q"));
    }

    void applyingALanguageKeepsTheKeyWordBoxes() {
        UiFixture fixture;
        fixture.WriteLanguage("Deutsch",
                              "2=Abbrechen\n14=Abbrechen\n15=Interpret:\n3=Finden !\n"
                              "12=Dateien da:\n40004=Dateiname\n40017=Dateigroesse\n");
        CMainFrame& frame = fixture.StartFrame();
        CPagesWnd& pages = frame.Pages();
        QTest::keyClicks(pages.ArtistBox().lineEdit(), QStringLiteral("abba"));
        fixture.Services().language.SetLanguage("Deutsch");
        frame.OnLanguageChanged();
        // Applying a language keeps the text typed into the key-word box.
        QCOMPARE(pages.ArtistBox().currentText(), QStringLiteral("abba"));
        QCOMPARE(pages.SongBox().currentText(), QString());
        QCOMPARE(ControlText(pages, ctrl::kArtistLabel), QStringLiteral("Interpret:"));
        QCOMPARE(ControlText(pages, ctrl::kFindIt), QStringLiteral("Finden !"));
        QCOMPARE(ControlText(pages, ctrl::kAvailableLabel), QStringLiteral("Dateien da:"));
        // The song label has no entry in this file, so it keeps its English text with its
        // mnemonic.
        QCOMPARE(ControlText(pages, ctrl::kSongLabel), QStringLiteral("S&ong: "));
        const auto heading = [&](Page page, int column) {
            return pages.View(page).model()->headerData(column, Qt::Horizontal).toString();
        };
        QCOMPARE(heading(Page::kDownloadPage, 0), QStringLiteral("Dateiname"));
        QCOMPARE(heading(Page::kPlayListPage, 5), QStringLiteral("Dateigroesse"));
        // The search page heading has no entry either and stays English.
        QCOMPARE(heading(Page::kSearchPage, 0), QStringLiteral("Type"));
    }

    void tipsAndPromptsComeFromTheLanguageFile() {
        UiFixture fixture;
        const std::string longTip(200, 'x');
        fixture.WriteLanguage("Tips", "32782=" + longTip +
                                          "\n32784=Tell them\n57345=Bereit\n"
                                          "32772=Such&maschinen && Seiten\n");
        fixture.WriteLanguage("NoPrompt", "32782=Find\n");
        // The key is created first so the Language value can be set; the frame then starts in
        // "Tips", as the "Bereit" status shows.
        QVERIFY(fixture.Services().registry.CreateKey(vantrel::Hive::LocalMachine,
                                                      "Software\\Vantrel"));
        QVERIFY(fixture.Services().registry.SetValue(vantrel::Hive::LocalMachine,
                                                     "Software\\Vantrel", "Language", "Tips"));
        CMainFrame& frame = fixture.StartFrame();
        // The tool tip is cut to 79 characters, while the status bar (checked below) shows all
        // 200.
        QCOMPARE(frame.ToolTipText(cmd::kFindItButton), QString(79, 'x'));
        // A command with no entry in the file gets an empty tip.
        QCOMPARE(frame.ToolTipText(cmd::kOptions), QString());
        QCOMPARE(frame.StatusMessage(), QStringLiteral("Bereit"));

        // Hovering the disabled Tell a Friend button shows its tip all the same.
        QWidget* button = frame.ToolBar().widgetForAction(ToolAction(frame, cmd::kTellAFriend));
        QVERIFY(!button->isEnabled());
        const QPoint inside = button->rect().center();
        // A disabled widget gets no hover events, so the tool-tip event is sent directly. The tip
        // appears asynchronously, so the check retries.
        QHelpEvent help(QEvent::ToolTip, inside, button->mapToGlobal(inside));
        QApplication::sendEvent(button, &help);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Tell them"));
        QToolTip::hideText();

        QWidget* find = frame.ToolBar().widgetForAction(ToolAction(frame, cmd::kFindItButton));
        QEvent enter(QEvent::Enter);
        // Entering the button puts its whole prompt into the status bar.
        QApplication::sendEvent(find, &enter);
        QCOMPARE(frame.StatusMessage(), QString(200, 'x'));
        // In a prompt, a single & is dropped and && becomes &: "Such&maschinen && Seiten" gives
        // "Suchmaschinen & Seiten".
        QCOMPARE(frame.PromptText(cmd::kSearchEnginePageMenu),
                 QStringLiteral("Suchmaschinen & Seiten"));

        fixture.Services().language.SetLanguage("NoPrompt");
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(find, &leave);
        // After the switch to NoPrompt, leaving the button sets the status to a single space, not
        // to "Bereit".
        QCOMPARE(frame.StatusMessage(), QStringLiteral(" "));
    }

    void keyWordBoxesShowTheStoredHistory() {
        UiFixture fixture;
        vantrel::Profile profile(fixture.Services().registry);
        // Numbered entries fill the drop-down list in order; the entry without a number holds the
        // text shown in the box.
        profile.WriteProfileString("Artist Key Word", "VantrelHistory_Artist0", "b");
        profile.WriteProfileString("Artist Key Word", "VantrelHistory_Artist1", "a");
        profile.WriteProfileString("Artist Key Word", "VantrelHistory_Artist", "b");
        profile.WriteProfileString("Song Key Word", "VantrelHistory_Song", "typed");
        CMainFrame& frame = fixture.StartFrame();
        CHistoryComboBox& artist = frame.Pages().ArtistBox();
        QCOMPARE(artist.count(), 2);
        QCOMPARE(artist.itemText(0), QStringLiteral("b"));
        QCOMPARE(artist.itemText(1), QStringLiteral("a"));
        // The shown text "b" equals item 0, so that item is selected.
        QCOMPARE(artist.currentIndex(), 0);
        QCOMPARE(frame.Pages().SongBox().currentText(), QStringLiteral("typed"));

        // Clearing empties the list and erases both the numbered and the current entries from the
        // profile.
        frame.OnClearHistory();
        QCOMPARE(artist.count(), 0);
        QVERIFY(profile.GetProfileString("Artist Key Word", "VantrelHistory_Artist0").empty());
        QVERIFY(profile.GetProfileString("Song Key Word", "VantrelHistory_Song").empty());
    }

    // No control sets colours of its own: a dark palette reaches every label.
    void labelsTakeThePalettesColours() {
        UiFixture fixture;
        CMainFrame& frame = fixture.StartFrame();
        // WA_SetPalette is set when a widget is given its own palette; the object name tells which
        // control failed.
        for (QWidget* control : frame.findChildren<QWidget*>())
            QVERIFY2(!control->testAttribute(Qt::WA_SetPalette), qPrintable(control->objectName()));
    }

    void missingHelpFileIsNamedInAMessage() {
        UiFixture fixture;
        fixture.WriteLanguage("Deutsch", "61237=Hilfedatei %1 fehlt.\n");
        CMainFrame& frame = fixture.StartFrame();
        QString shown;
        OnNextMessageBox([&](QMessageBox& box) { shown = box.text(); });
        frame.OnCommand(cmd::kHelp);
        // With no language chosen, the help file is named after English.
        const QString expected =
            QString::fromStdString(fixture.ProgramDir()) + "/Help/English.html";
        QCOMPARE(shown, QStringLiteral("The help file %1 is missing.").arg(expected));

        fixture.Services().language.SetLanguage("Deutsch");
        OnNextMessageBox([&](QMessageBox& box) { shown = box.text(); });
        // F1 pressed inside the key-word box also opens help. In Deutsch the file name follows the
        // language, and the entry's %1 takes the path.
        QTest::keyClick(frame.Pages().ArtistBox().lineEdit(), Qt::Key_F1);
        QCOMPARE(shown, QStringLiteral("Hilfedatei %1/Help/Deutsch.html fehlt.")
                            .arg(QString::fromStdString(fixture.ProgramDir())));
    }

    // With no program to open pages and files, F1 and "Visit our web site" say so.
    void helpAndWebSiteSayWhenNothingOpensThem() {
        UiFixture fixture;
        // The help file exists, so the message must come from the missing opener rather than the
        // missing file.
        fixture.WriteProgramFile("Help/English.html", "<html></html>");
        const vantrel::test::TempDir empty;
        const QByteArray path = qgetenv("PATH");
        const QByteArray browser = qgetenv("BROWSER");
        // An empty folder as PATH and no BROWSER leave nothing that can open a page.
        qputenv("PATH", QByteArray::fromStdString(empty.Str()));
        qunsetenv("BROWSER");
        CMainFrame& frame = fixture.StartFrame();
        QStringList shown;
        // Each command gets its own timer before it runs, since each one opens one box.
        for (int command : {cmd::kHelp, cmd::kVisitWebSite}) {
            OnNextMessageBox([&](QMessageBox& box) { shown << box.text(); });
            frame.OnCommand(command);
        }
        // The environment is restored before QCOMPARE, because a failing compare returns at once
        // and would leave PATH empty.
        qputenv("PATH", path);
        if (!browser.isEmpty()) qputenv("BROWSER", browser);
        QCOMPARE(shown, QStringList({QStringLiteral("No program could open the help page %1.")
                                         .arg(QString::fromStdString(fixture.ProgramDir()) +
                                              "/Help/English.html"),
                                     QStringLiteral("No web browser could open "
                                                    "https://vantrel.example.org/.")}));
    }

    void closeEmptiesTheTempFolderAndSavesTheSettings() {
        UiFixture fixture;
        fixture.WriteProgramFile("Temp/page1.tmp", "x");
        fixture.WriteProgramFile("Temp/page2.tmp", "y");
        // A file in a subfolder of Temp must survive; only the top-level files are removed.
        fixture.WriteProgramFile("Temp/keep/inner.tmp", "z");
        CMainFrame& frame = fixture.StartFrame();
        fixture.Services().language.SetLanguage("Arabic");
        fixture.CloseFrame();
        const std::filesystem::path temp = fixture.ProgramDir() + "/Temp";
        QVERIFY(!std::filesystem::exists(temp / "page1.tmp"));
        QVERIFY(!std::filesystem::exists(temp / "page2.tmp"));
        QVERIFY(std::filesystem::exists(temp / "keep" / "inner.tmp"));
        vantrel::Settings stored;
        vantrel::SettingsStore(fixture.Services().registry).LoadSettings(stored);
        // Closing saves the language set after start-up.
        QCOMPARE(stored.m_strLanguage, std::string("Arabic"));
        // The stored music folder is the default under the program folder, with a trailing slash.
        QCOMPARE(stored.m_strMusicDir, fixture.ProgramDir() + "/Music/");
        QVERIFY(!frame.isVisible());
    }
};

VANTREL_UI_TEST_MAIN(FrameTest)
#include "frame_test.moc"
