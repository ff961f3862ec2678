// The results list as a person uses it: headings clicked to sort, words typed in the filter box,
// the "Available only" check, a double click and Enter on a row; the list read back as shown.
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "core/settings/settings_store.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"
#include "ui/widgets/history_combo_box.h"
#include "ui/widgets/list_ctrl_ex.h"
#include "ui/models/results_model.h"
#include "ui/pages/search_page.h"
#include "ui/pages_wnd.h"
#include "ui/widgets/downloads_view.h"
#include "ui/widgets/results_pane.h"
#include "ui/widgets/results_table.h"
#include "ui_fixture.h"

namespace fs = std::filesystem;
using vantrel::test::CellText;
using vantrel::test::RowCount;
using vantrel::test::UiFixture;
using namespace vantrel::ui;

namespace {

using Page = CPagesWnd::Page;
using Column = ResultsModel::Column;
constexpr int kWait = 20000;

struct Found {
    std::string url;
    int64_t size;
};

// Found in this order; two hosts, one file name on both with the same size, names that sort
// differently by collation and by code, and sizes whose texts sort differently from their bytes.
const Found kFound[] = {
    {"http://127.0.0.1:1/a/track10.mp3", 20000},        {"http://127.0.0.1:1/a/track9.mp3", 900},
    {"http://127.0.0.1:1/b/Élan.mp3", 3 * 1024 * 1024}, {"http://127.0.0.1:1/c/zebra.mp3", 5000},
    {"http://127.0.0.1:2/c/apple.mp3", 5000},           {"http://127.0.0.1:2/d/zebra.mp3", 5000}};

// The frame with its music folder in a temporary folder, active so that keys reach it.
class ResultsWindow {
public:
    ResultsWindow() {
        vantrel::Settings settings = vantrel::Settings::Defaults(m_fixture.Services().folder);
        settings.m_strMusicDir = m_music.Str() + "/";
        settings.m_bPlaySound = false;
        vantrel::SettingsStore(m_fixture.Services().registry).SaveSettings(settings);
        Start(m_fixture.StartFrame());
    }

    void Start(CMainFrame& frame) {
        frame.Pages().ShowSearchPage();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
    }
    CMainFrame& Frame() { return m_fixture.Frame(); }
    UiFixture& Fixture() { return m_fixture; }
    ResultsPane& Pane() { return Frame().Pages().ResultsArea(); }
    ResultsTable& Table() { return Frame().Pages().Results(); }
    fs::path MusicDir() const { return m_music.Path(); }

    // Lists files whose sizes their site told, as the archive reports them.
    void List(const std::vector<Found>& files) {
        for (const Found& file : files)
            Frame().Mp3FileFound({.strUrl = file.url, .size = file.size});
    }
    void ClickHeading(int column) {
        QHeaderView& headings = *Table().horizontalHeader();
        QTest::mouseClick(
            headings.viewport(), Qt::LeftButton, {},
            QPoint(headings.sectionViewportPosition(column) + headings.sectionSize(column) / 2,
                   headings.height() / 2));
    }
    // A column's texts from the top of the list down.
    QStringList Shown(int column) {
        QStringList texts;
        const QAbstractItemModel& shown = *Table().model();
        for (int row = 0; row < shown.rowCount(); ++row)
            texts << shown.index(row, column).data().toString();
        return texts;
    }
    QPoint CellCentre(int shownRow) {
        return Table().visualRect(Table().model()->index(shownRow, Column::kName)).center();
    }

private:
    vantrel::test::TempDir m_music;
    UiFixture m_fixture;
};

QStringList Names(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* name : names) list << QString::fromUtf8(name);
    return list;
}

QStringList Reversed(QStringList texts) {
    std::reverse(texts.begin(), texts.end());
    return texts;
}

}  // namespace

class ResultsTest : public QObject {
    Q_OBJECT

private slots:
    // A click on each heading sorts by that column from the smallest, a second click from the
    // largest; found order comes back for equal rows. Sizes read in the language's units with
    // the exact bytes in the tip, and sort by bytes.
    void everyHeadingSortsItsColumn() {
        ResultsWindow window;
        window.List({std::begin(kFound), std::end(kFound)});
        vantrel::TransferRequest request;
        for (const auto& [row, status] :
             {std::pair{1, "HTTP 404"}, {2, "Connecting to 127.0.0.1"}}) {
            request.nListItem = row;
            request.strUrl = kFound[static_cast<size_t>(row)].url;
            window.Frame().TransferStatus(request, status);
        }
        QCOMPARE(window.Table().ItemText(1, Column::kSize), QStringLiteral("900 Bytes"));
        QCOMPARE(window.Table().ItemText(2, Column::kSize), QStringLiteral("3.00 MB"));
        QCOMPARE(window.Table().model()->index(2, Column::kSize).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("3145728 Bytes"));

        const struct {
            Column column;
            QStringList ascending;
        } cases[] = {
            {Column::kType, Names({"track10.mp3", "track9.mp3", "Élan.mp3", "zebra.mp3",
                                   "apple.mp3", "zebra.mp3"})},
            {Column::kStatus, Names({"track10.mp3", "zebra.mp3", "apple.mp3", "zebra.mp3",
                                     "Élan.mp3", "track9.mp3"})},
            {Column::kName, Names({"apple.mp3", "Élan.mp3", "track9.mp3", "track10.mp3",
                                   "zebra.mp3", "zebra.mp3"})},
            // Rows of one size sort by name: the same file from two hosts lies side by side.
            {Column::kSize, Names({"track9.mp3", "apple.mp3", "zebra.mp3", "zebra.mp3",
                                   "track10.mp3", "Élan.mp3"})},
            {Column::kUrl, Names({"track9.mp3", "track10.mp3", "Élan.mp3", "zebra.mp3", "apple.mp3",
                                  "zebra.mp3"})},
        };
        for (const auto& [column, ascending] : cases) {
            window.ClickHeading(column);
            QCOMPARE(window.Shown(Column::kName), ascending);
            const QStringList texts = window.Shown(column);
            window.ClickHeading(column);
            QCOMPARE(window.Table().horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
            QCOMPARE(window.Shown(column), Reversed(texts));
        }
        // A row found while the list is sorted takes its place at once.
        window.ClickHeading(Column::kSize);
        window.List({{"http://127.0.0.1:1/e/small.mp3", 1}});
        QCOMPARE(window.Shown(Column::kName).front(), QStringLiteral("small.mp3"));
        QCOMPARE(window.Table().ItemText(6, Column::kName), QStringLiteral("small.mp3"));
    }

    // Words typed after Ctrl+F (from any page) hide the rows whose name and address do not hold
    // each of them, "Available only" hides the files not found available, and the count says how
    // many rows are shown of all found. Hidden rows are kept: clearing the filter shows them again.
    void theFilterHidesRowsAndCountsThem() {
        ResultsWindow window;
        window.List({{"http://127.0.0.1:1/x/abba-waterloo.mp3", 1000},
                     {"http://127.0.0.1:2/x/abba-sos.mp3", 1000},
                     {"http://127.0.0.1:1/x/queen-bohemian.mp3", 1000}});
        // Its probe finds nothing at this port: the row is never available.
        window.Frame().Mp3LinkFound("http://127.0.0.1:1/x/abba-fernando.mp3");
        QLineEdit& box = window.Pane().FilterBox();
        QLabel& count = window.Pane().Count();
        QVERIFY(!box.accessibleName().isEmpty());
        QTRY_COMPARE(count.text(), QStringLiteral("4 of 4 shown"));

        // Ctrl+F works from any page: it brings the search page and its filter up.
        CPagesWnd& pages = window.Frame().Pages();
        pages.ShowSearchEnginePage();
        QTest::keyClick(pages.ArtistBox().lineEdit(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(pages.CurrentPage(), CPagesWnd::kSearchPage);
        QTRY_VERIFY(box.hasFocus());
        window.Table().setFocus();
        QTest::keyClick(&window.Table(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(box.hasFocus());
        QTest::keyClicks(&box, QStringLiteral("ABBA"));
        QCOMPARE(window.Shown(Column::kName),
                 Names({"abba-waterloo.mp3", "abba-sos.mp3", "abba-fernando.mp3"}));
        QCOMPARE(count.text(), QStringLiteral("3 of 4 shown"));
        // A word found only in the address.
        QTest::keyClicks(&box, QStringLiteral(" 127.0.0.1:2/"));
        QCOMPARE(window.Shown(Column::kName), Names({"abba-sos.mp3"}));
        QCOMPARE(count.text(), QStringLiteral("1 of 4 shown"));

        box.selectAll();
        QTest::keyClick(&box, Qt::Key_Delete);
        QCOMPARE(count.text(), QStringLiteral("4 of 4 shown"));
        QTest::mouseClick(&window.Pane().AvailableOnly(), Qt::LeftButton);
        QCOMPARE(window.Shown(Column::kName),
                 Names({"abba-waterloo.mp3", "abba-sos.mp3", "queen-bohemian.mp3"}));
        QCOMPARE(count.text(), QStringLiteral("3 of 4 shown"));

        // A file found while the filter hides it is counted and kept.
        QTest::keyClicks(&box, QStringLiteral("abba"));
        window.List({{"http://127.0.0.1:1/x/queen-2.mp3", 1000}});
        QTRY_COMPARE(count.text(), QStringLiteral("2 of 5 shown"));
        QTest::mouseClick(&window.Pane().AvailableOnly(), Qt::LeftButton);
        box.clear();
        QCOMPARE(window.Shown(Column::kName).size(), 5);
        QCOMPARE(window.Frame().Pages().Search().Rows().Rows().size(), size_t{5});
        QCOMPARE(count.text(), QStringLiteral("5 of 5 shown"));
    }

    // In a sorted list, a double click on a row and Enter on the selected row download that
    // row's file: the one shown there, not the one found at that place.
    void doubleClickAndEnterDownloadTheRowShown() {
        vantrel::test::TestHttpServer server;
        server.Server().Get("/files/(.*)", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(req.matches[1]) + " body", "audio/mpeg");
        });
        server.Start();
        ResultsWindow window;
        window.List({{server.Url("/files/a.mp3"), 11}, {server.Url("/files/b.mp3"), 11}});
        window.ClickHeading(Column::kName);
        window.ClickHeading(Column::kName);
        QCOMPARE(window.Shown(Column::kName), Names({"b.mp3", "a.mp3"}));

        // A double click reaches the list as a click followed by the second press.
        QTest::mouseClick(window.Table().viewport(), Qt::LeftButton, {}, window.CellCentre(0));
        QTest::mouseDClick(window.Table().viewport(), Qt::LeftButton, {}, window.CellCentre(0));
        DownloadsView& downloads = window.Frame().Pages().DownloadRows();
        QCOMPARE(RowCount(downloads), 1);
        QCOMPARE(CellText(downloads, 0, 0), QStringLiteral("b.mp3"));

        QTest::mouseClick(window.Table().viewport(), Qt::LeftButton, {}, window.CellCentre(1));
        QTest::keyClick(&window.Table(), Qt::Key_Return);
        const auto content = [&window](const char* name) {
            std::ifstream in(window.MusicDir() / name, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        QTRY_COMPARE_WITH_TIMEOUT(content("b.mp3"), std::string("b.mp3 body"), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(content("a.mp3"), std::string("a.mp3 body"), kWait);
    }

    // The sort is kept with the list's columns for the next start.
    void theSortComesBackAtTheNextStart() {
        ResultsWindow window;
        window.ClickHeading(Column::kSize);
        window.ClickHeading(Column::kSize);
        window.Fixture().CloseFrame();
        window.Start(window.Fixture().RestartFrame());
        QCOMPARE(window.Table().horizontalHeader()->sortIndicatorSection(), int{Column::kSize});
        QCOMPARE(window.Table().horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        window.List({{"http://127.0.0.1:1/small.mp3", 10}, {"http://127.0.0.1:1/big.mp3", 9000}});
        QCOMPARE(window.Shown(Column::kName), Names({"big.mp3", "small.mp3"}));
    }

    // Column widths kept while the list could not sort come back without a sort: the rows stay
    // in found order.
    void widthsKeptBeforeSortingComeBackUnsorted() {
        QStandardItemModel columns(0, ResultsModel::kColumnCount);
        QHeaderView kept(Qt::Horizontal);
        kept.setModel(&columns);
        kept.resizeSection(Column::kName, 345);
        UiFixture fixture;
        fixture.Services().profile.WriteProfileString(
            "Lists", "id6." + std::to_string(ResultsModel::kColumnCount),
            kept.saveState().toBase64().toStdString());
        CPagesWnd& pages = fixture.StartFrame().Pages();
        QCOMPARE(pages.Results().columnWidth(Column::kName), 345);
        QCOMPARE(pages.Results().horizontalHeader()->sortIndicatorSection(), -1);
    }
};

VANTREL_UI_TEST_MAIN(ResultsTest)
#include "results_test.moc"
