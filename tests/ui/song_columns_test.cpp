// The results list's song columns as a person uses them: what a site told and what a probe read
// shown in Title, Artist, Album, Length, Bitrate, Copies and Licence; headings clicked to sort,
// tags typed in the filter box, columns hidden from the headings' menu and still hidden at the
// next start, and the row's tip and menu for its licence and song page.
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

#include "core/settings/settings_store.h"
#include "support/mp3_fixture.h"
#include "support/test_http_server.h"
#include "ui/control_ids.h"
#include "ui/models/results_model.h"
#include "ui/pages_wnd.h"
#include "ui/widgets/results_pane.h"
#include "ui/widgets/results_table.h"
#include "ui_fixture.h"

using vantrel::test::UiFixture;
using namespace vantrel::ui;

namespace {

using Column = ResultsModel::Column;
constexpr int kWait = 20000;

struct Told {
    const char* name;
    const char* artist;
    const char* title;
    std::optional<double> length;
    std::optional<int> bitrate;
    bool vbr;
    int64_t size;
    const char* licence;
    const char* licenceUrl;
    const char* page;
};

vantrel::FoundFile FileOf(const Told& told) {
    vantrel::FoundFile file;
    file.strUrl = std::string("http://127.0.0.1:1/") + told.name;
    file.size = told.size;
    file.song.strArtist = told.artist;
    file.song.strTitle = told.title;
    file.song.strAlbum = *told.title != '\0' ? "The Album" : "";
    file.song.lengthSeconds = told.length;
    file.song.bitrateKbps = told.bitrate;
    file.song.bVbr = told.vbr;
    file.song.strLicence = told.licence;
    file.song.strLicenceUrl = told.licenceUrl;
    file.song.strPageUrl = told.page;
    return file;
}

// Two copies of one song (the 320 kbit/s one the better), a 30-second clip of it, another song
// at a variable rate and a file of which nothing is known.
const Told kTold[] = {
    {"a.mp3", "Pink Floyd", "Money", 382.4, 128, false, 6'000'000, "",
     "https://creativecommons.org/licenses/by-sa/4.0/", "https://music.example/money"},
    {"b.mp3", "PINK FLOYD", "Money!", 383.0, 320, false, 15'000'000, "", "", ""},
    {"c.mp3", "Pink Floyd", "Money", 30.0, 320, false, 1'000'000, "", "", ""},
    {"d.mp3", "Pink Floyd", "Time", 605.0, 245, true, 18'000'000, "CC0 1.0", "", ""},
    {"e.mp3", "", "", std::nullopt, std::nullopt, false, 500, "", "", ""},
};

QStringList Names(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* name : names) list << QString::fromUtf8(name);
    return list;
}

// Clicks the entry of the menu about to open whose text is `text`, or the one of `commandId`.
void ChooseInNextMenu(const QString& text, int commandId = 0) {
    QTimer::singleShot(0, [text, commandId] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        for (QAction* action : menu->actions())
            if ((commandId != 0 ? action->data().toInt() == commandId : action->text() == text) &&
                action->isEnabled())
                return QTest::mouseClick(menu, Qt::LeftButton, {},
                                         menu->actionGeometry(action).center());
        menu->close();
    });
}

// The entries of the menu about to open, enabled or not, by their command.
void ReadNextMenu(std::map<int, bool>& enabled) {
    QTimer::singleShot(0, [&enabled] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        for (QAction* action : menu->actions())
            enabled[action->data().toInt()] = action->isEnabled();
        menu->close();
    });
}

void RightClick(QWidget& target, const QPoint& point) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, target.mapToGlobal(point));
    QApplication::sendEvent(&target, &event);
}

class SongWindow {
public:
    SongWindow() {
        vantrel::Settings settings = vantrel::Settings::Defaults(m_fixture.Services().folder);
        settings.m_bPlaySound = false;
        vantrel::SettingsStore(m_fixture.Services().registry).SaveSettings(settings);
        Start(m_fixture.StartFrame());
    }
    void Start(CMainFrame& frame) {
        frame.resize(1600, 700);
        frame.Pages().ShowSearchPage();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
    }
    CMainFrame& Frame() { return m_fixture.Frame(); }
    UiFixture& Fixture() { return m_fixture; }
    ResultsTable& Table() { return Frame().Pages().Results(); }
    QHeaderView& Headings() { return *Table().horizontalHeader(); }

    void ListTold() {
        for (const Told& told : kTold) Frame().Mp3FileFound(FileOf(told));
    }
    // Scrolls the heading into sight and clicks it.
    void ClickHeading(int column) {
        Table().scrollTo(Table().model()->index(0, column));
        QTest::mouseClick(Headings().viewport(), Qt::LeftButton, {}, HeadingCentre(column));
    }
    QPoint HeadingCentre(int column) {
        return {Headings().sectionViewportPosition(column) + Headings().sectionSize(column) / 2,
                Headings().height() / 2};
    }
    QStringList Shown(int column) {
        QStringList texts;
        const QAbstractItemModel& shown = *Table().model();
        for (int row = 0; row < shown.rowCount(); ++row)
            texts << shown.index(row, column).data().toString();
        return texts;
    }
    QString Cell(int row, int column) { return Table().ItemText(row, column); }

private:
    UiFixture m_fixture;
};

}  // namespace

class SongColumnsTest : public QObject {
    Q_OBJECT

private slots:
    // What the site told fills the song's columns in the list's words; copies of one song are
    // counted; each number column sorts as numbers, the title keeps copies together best first.
    void theSiteToldSongsShowAndSort() {
        SongWindow window;
        window.ListTold();
        const struct {
            int row;
            Column column;
            const char* text;
        } cells[] = {
            {0, Column::kTitle, "Money"},
            {0, Column::kArtist, "Pink Floyd"},
            {0, Column::kAlbum, "The Album"},
            {0, Column::kLength, "6:22"},
            {0, Column::kBitrate, "128 kbit/s"},
            {0, Column::kCopies, "2"},
            {0, Column::kLicence, "CC BY-SA 4.0"},
            {1, Column::kCopies, "2"},
            {2, Column::kCopies, "1"},
            {3, Column::kLength, "10:05"},
            {3, Column::kBitrate, "VBR ~245 kbit/s"},
            {3, Column::kLicence, "CC0 1.0"},
            {4, Column::kTitle, ""},
            {4, Column::kLength, ""},
            {4, Column::kBitrate, ""},
            {4, Column::kCopies, "1"},
            {4, Column::kLicence, ""},
        };
        // Copies show their count with the counters, a moment after the rows.
        for (const auto& cell : cells)
            QTRY_COMPARE(window.Cell(cell.row, cell.column), QString::fromUtf8(cell.text));

        const struct {
            Column column;
            QStringList ascending;
        } sorts[] = {
            // Unknown first; as texts, "10:05" and "VBR ~245 kbit/s" would stand elsewhere.
            {Column::kLength, Names({"e.mp3", "c.mp3", "a.mp3", "b.mp3", "d.mp3"})},
            {Column::kBitrate, Names({"e.mp3", "a.mp3", "d.mp3", "b.mp3", "c.mp3"})},
            {Column::kCopies, Names({"c.mp3", "d.mp3", "e.mp3", "a.mp3", "b.mp3"})},
            // The two copies of "Money" together, the better first, under the better one's title
            // "Money!"; the clip is another song.
            {Column::kTitle, Names({"e.mp3", "c.mp3", "b.mp3", "a.mp3", "d.mp3"})},
        };
        for (const auto& [column, ascending] : sorts) {
            window.ClickHeading(column);
            QCOMPARE(window.Shown(Column::kName), ascending);
        }
        // From the largest, copies still come best first.
        window.ClickHeading(Column::kTitle);
        QCOMPARE(window.Shown(Column::kName), Names({"d.mp3", "b.mp3", "a.mp3", "c.mp3", "e.mp3"}));
    }

    // A probe of a real MP3 fills the columns from its tag and frames; the copy the site told
    // of the same song counts it at once; a page served under an .mp3 name is no song. Words
    // typed in the filter find rows by their tags and licence.
    void aProbeFillsTheColumnsAndTheFilterFindsTags() {
        const std::string song = vantrel::test::Mp3Fixture("v22_utf16_cbr128_info.mp3");
        const std::string page = vantrel::test::Mp3Fixture("html_page.mp3");
        vantrel::test::TestHttpServer server;
        server.Server().Get("/(.*)", [&](const httplib::Request& req, httplib::Response& res) {
            const bool isSong = req.matches[1] == "cafe.mp3";
            const std::string& body = isSong ? song : page;
            const size_t total = isSong ? 2993121 : body.size();
            const_cast<httplib::Request&>(req).ranges.clear();
            res.status = 206;
            res.set_header("Content-Range", "bytes 0-" + std::to_string(body.size() - 1) + "/" +
                                                std::to_string(total));
            res.set_content(body, "audio/mpeg");
        });
        server.Start();
        SongWindow window;
        vantrel::FoundFile told = FileOf(kTold[0]);
        told.song.strArtist = "Zoë Artist";
        // Only ASCII letters are compared without regard to case.
        told.song.strTitle = "CAFé song!";
        told.song.lengthSeconds = 186.0;
        window.Frame().Mp3FileFound(told);
        window.Frame().Mp3LinkFound(server.Url("/cafe.mp3"));
        window.Frame().Mp3LinkFound(server.Url("/page.mp3"));

        QTRY_COMPARE_WITH_TIMEOUT(window.Cell(1, Column::kTitle), QStringLiteral("Café Song"),
                                  kWait);
        QCOMPARE(window.Cell(1, Column::kArtist), QStringLiteral("Zoë Artist"));
        QCOMPARE(window.Cell(1, Column::kAlbum), QStringLiteral("Album Ü"));
        QCOMPARE(window.Cell(1, Column::kLength), QStringLiteral("3:07"));
        QCOMPARE(window.Cell(1, Column::kBitrate), QStringLiteral("128 kbit/s"));
        QTRY_COMPARE(window.Cell(1, Column::kCopies), QStringLiteral("2"));
        QTRY_COMPARE(window.Cell(0, Column::kCopies), QStringLiteral("2"));
        QTRY_COMPARE_WITH_TIMEOUT(window.Cell(2, Column::kStatus), QStringLiteral("Not an MP3"),
                                  kWait);
        QCOMPARE(window.Cell(2, Column::kTitle), QString());

        QLineEdit& box = window.Frame().Pages().ResultsArea().FilterBox();
        const struct {
            const char* words;
            int rows;
        } filters[] = {{"artist", 2}, {"the album", 1}, {"cc by-sa", 1}, {"page.mp3", 1}};
        for (const auto& [words, rows] : filters) {
            box.clear();
            QTest::keyClicks(&box, QString::fromUtf8(words));
            QCOMPARE(window.Table().model()->rowCount(), rows);
        }
    }

    // The headings' menu hides a column and shows it again; what is hidden stays hidden at the
    // next start, with the rest of the header state.
    void hiddenColumnsStayHiddenAfterARestart() {
        SongWindow window;
        QHeaderView& headings = window.Headings();
        window.Table().scrollTo(window.Table().model()->index(0, Column::kAlbum));
        ChooseInNextMenu(QStringLiteral("Album"));
        RightClick(*headings.viewport(), window.HeadingCentre(Column::kAlbum));
        QTRY_VERIFY(headings.isSectionHidden(Column::kAlbum));
        ChooseInNextMenu(QStringLiteral("Licence"));
        RightClick(*headings.viewport(), window.HeadingCentre(Column::kName));
        QTRY_VERIFY(headings.isSectionHidden(Column::kLicence));
        ChooseInNextMenu(QStringLiteral("Licence"));
        RightClick(*headings.viewport(), window.HeadingCentre(Column::kName));
        QTRY_VERIFY(!headings.isSectionHidden(Column::kLicence));

        window.Fixture().CloseFrame();
        window.Start(window.Fixture().RestartFrame());
        QVERIFY(window.Headings().isSectionHidden(Column::kAlbum));
        QVERIFY(!window.Headings().isSectionHidden(Column::kLicence));
        QVERIFY(!window.Headings().isSectionHidden(Column::kTitle));
    }

    // The row's tip gives its licence's address and its song's page; the menu opens them only
    // when they are known.
    void theLicenceAndSongPageAreInTheTipAndMenu() {
        SongWindow window;
        window.ListTold();
        const QString tip =
            window.Table().model()->index(0, Column::kTitle).data(Qt::ToolTipRole).toString();
        QCOMPARE(tip, QStringLiteral("Licence: https://creativecommons.org/licenses/by-sa/4.0/\n"
                                     "Song page: https://music.example/money"));
        QVERIFY(window.Table()
                    .model()
                    ->index(0, Column::kSize)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .endsWith(tip));
        QVERIFY(window.Table().model()->index(1, Column::kTitle).data(Qt::ToolTipRole).isNull());

        for (const auto& [row, known] : {std::pair{0, true}, std::pair{1, false}}) {
            std::map<int, bool> enabled;
            ReadNextMenu(enabled);
            QTableView& list = window.Table();
            const QPoint point = list.visualRect(list.model()->index(row, Column::kName)).center();
            RightClick(*list.viewport(), point);
            QTRY_VERIFY(!enabled.empty());
            QCOMPARE(enabled[cmd::kPopupDownload], true);
            QCOMPARE(enabled[cmd::kPopupOpenSongPage], known);
            QCOMPARE(enabled[cmd::kPopupOpenLicence], known);
        }
    }
};

VANTREL_UI_TEST_MAIN(SongColumnsTest)
#include "song_columns_test.moc"
