// What a new user met in the window, read back as a screen reader and a reader of the lists
// meet it: the key-word box keeps its name while typed in, the tool bar and the Setting dialog
// are named as words in each language, the engine rows fit their columns and say in words what
// their pictures show, a downloaded found file says so, and the English window spells its
// status words right while the stored words stay as they were.
#include <QAbstractItemDelegate>
#include <QAccessible>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolBar>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "core/settings/settings_store.h"
#include "support/mp3_fixture.h"
#include "support/test_http_server.h"
#include "ui/control_ids.h"
#include "ui/dialogs/settings_dlg.h"
#include "ui/widgets/history_combo_box.h"
#include "ui/widgets/list_ctrl_ex.h"
#include "ui/pages/search_page.h"
#include "ui/pages_wnd.h"
#include "ui/widgets/results_table.h"
#include "ui_fixture.h"

using vantrel::test::UiFixture;
using namespace vantrel::ui;
namespace fs = std::filesystem;

namespace {

using Page = CPagesWnd::Page;
constexpr int kWait = 20000;

// A frame over the shipped language files, started in `language`, its music folder inside the
// fixture's folder.
CMainFrame& StartIn(UiFixture& fixture, const char* language) {
    const fs::path shipped = fs::path(VANTREL_SHIPPED_DATA_DIR) / "Language";
    for (const auto& entry : fs::directory_iterator(shipped))
        fixture.WriteProgramFile("Language/" + entry.path().filename().string(), [&] {
            std::ifstream in(entry.path(), std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }());
    vantrel::Settings settings = vantrel::Settings::Defaults(fixture.Services().folder);
    settings.m_strLanguage = language;
    settings.m_strMusicDir = fixture.ProgramDir() + "/Music/";
    settings.m_bPlaySound = false;
    vantrel::SettingsStore(fixture.Services().registry).SaveSettings(settings);
    return fixture.StartFrame();
}

QString SpokenName(QObject* control) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    return face != nullptr ? face->text(QAccessible::Name) : QString();
}

QStringList Column(const QTableView& list, int column) {
    QStringList texts;
    for (int row = 0; row < list.model()->rowCount(); ++row)
        texts << list.model()->index(row, column).data().toString();
    return texts;
}

}  // namespace

class WindowFaultsTest : public QObject {
    Q_OBJECT

private slots:
    // Typing into the artist box changes its value, never its name.
    void theArtistBoxKeepsItsNameWhileTypedIn() {
        UiFixture fixture;
        CMainFrame& frame = StartIn(fixture, "English");
        CHistoryComboBox& artist = frame.Pages().ArtistBox();
        QTest::keyClicks(artist.lineEdit(), QStringLiteral("Pink Floyd"));
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&artist);
        QVERIFY(face != nullptr);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Artist key words"));
        QCOMPARE(face->text(QAccessible::Value), QStringLiteral("Pink Floyd"));
        QCOMPARE(face->role(), QAccessible::ComboBox);
    }

    // The tool bar is named in the language the window starts in and in the one chosen later.
    void theToolBarIsNamedInEachLanguage() {
        UiFixture fixture;
        CMainFrame& frame = StartIn(fixture, "Francais");
        QCOMPARE(SpokenName(&frame.ToolBar()), QStringLiteral("Barre d'outils"));
        fixture.SwitchLanguage(QStringLiteral("DEUTSCH"));
        QTRY_COMPARE(SpokenName(&frame.ToolBar()), QStringLiteral("Werkzeugleiste"));
    }

    // The dialog's caption is spaced out letter by letter; its name is the word.
    void theSettingDialogIsNamedAsAWord() {
        const std::pair<const char*, const char*> cases[] = {
            {"English", "Setting"}, {"Francais", "Réglages"}, {"Deutsch", "Einstellungen"}};
        for (const auto& [language, name] : cases) {
            UiFixture fixture;
            CMainFrame& frame = StartIn(fixture, language);
            CSettingsDlg dialog(
                fixture.Services().language, fixture.Services().folder, [] {}, &frame);
            dialog.show();
            QCOMPARE(SpokenName(&dialog), QString::fromUtf8(name));
            QVERIFY(dialog.windowTitle().contains(QLatin1Char(' ')));
        }
    }

    // At the window's first size every engine row's cells show whole, the check box beside the
    // name included.
    void theEngineRowsFitTheirColumns() {
        UiFixture fixture;
        CMainFrame& frame = StartIn(fixture, "English");
        frame.Pages().ShowSearchEnginePage();
        CListCtrlEx& engines = frame.Pages().EngineList();
        QVERIFY(Column(engines, 1).contains(QStringLiteral("Internet Archive")));
        QStyleOptionViewItem option;
        option.initFrom(&engines);
        option.features |=
            QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
        for (int row = 0; row < engines.rowCount(); ++row)
            for (int column : {0, 1}) {
                const QModelIndex cell = engines.model()->index(row, column);
                const int needed =
                    engines.itemDelegateForIndex(cell)->sizeHint(option, cell).width();
                QVERIFY2(engines.columnWidth(column) >= needed, qPrintable(cell.data().toString()));
            }
    }

    // After a search each site's Status says what its picture shows: a site whose pages could
    // not be read failed and says why, a site switched off says so.
    void theEngineStatusSaysWhatThePictureShows() {
        UiFixture fixture;
        CMainFrame& frame = StartIn(fixture, "Francais");
        CPagesWnd& pages = frame.Pages();
        CListCtrlEx& engines = pages.EngineList();
        QTest::keyClicks(pages.ArtistBox().lineEdit(), QStringLiteral("abba"));
        QTest::keyClick(pages.ArtistBox().lineEdit(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.Services().workers.Running() == 0, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!Column(engines, 0).contains(QStringLiteral("Recherche en cours")),
                                 kWait);
        const auto& sites = fixture.Services().sites;
        for (int row = 0; row < engines.rowCount(); ++row) {
            const QString status = engines.ItemText(row, 0);
            QVERIFY2(status != QStringLiteral("Non connecté") &&
                         status != QStringLiteral("Not Connected"),
                     qPrintable(status));
            if (!sites.At(static_cast<size_t>(row)).bEnabled)
                QCOMPARE(status, QStringLiteral("Désactivé"));
            else
                QVERIFY2(status.startsWith(QStringLiteral("Échec : ")) ||
                             status.startsWith(QStringLiteral("Terminé : ")),
                         qPrintable(status));
        }
    }

    // A found file downloaded from the results reads "Downloaded" there, and the English window
    // shows "Available" where the stored row keeps "Avaliable".
    void aDownloadedFileSaysSoAndStatusWordsAreSpelledRight() {
        vantrel::test::TestHttpServer server;
        const std::string song = vantrel::test::Mp3Fixture("v24_utf8_cbr320.mp3");
        server.Server().Get(
            "/song.mp3", [&song](const httplib::Request& req, httplib::Response& res) {
                // cpp-httplib would answer the probe's range past the end with one past it too.
                for (auto& [first, last] : const_cast<httplib::Request&>(req).ranges)
                    last = std::min<ssize_t>(last, static_cast<ssize_t>(song.size()) - 1);
                res.set_content(song, "audio/mpeg");
            });
        server.Start();
        UiFixture fixture;
        CMainFrame& frame = StartIn(fixture, "English");
        CPagesWnd& pages = frame.Pages();
        frame.Mp3LinkFound(server.Url("/song.mp3"));
        ResultsTable& results = pages.Results();
        QTRY_COMPARE_WITH_TIMEOUT(results.ItemText(0, 1), QStringLiteral("Available"), kWait);
        QCOMPARE(pages.Search().Rows().Rows()[0].strStatus, std::string("Avaliable"));

        pages.ShowSearchPage();
        results.setFocus();
        results.selectRow(0);
        QTest::keyClick(&results, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(results.ItemText(0, 1), QStringLiteral("Downloaded"), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.Services().workers.Running() == 0, kWait);
        QCOMPARE(results.ItemText(0, 1), QStringLiteral("Downloaded"));
    }
};

VANTREL_UI_TEST_MAIN(WindowFaultsTest)
#include "window_faults_test.moc"
