// Searching from the window: key words typed and Enter or the button pressed with real events,
// the results rows, counters, engine rows and histories read back from the window.
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "core/settings/settings_store.h"
#include "core/transfer/transfer_figures.h"
#include "support/result_site.h"
#include "ui/control_id.h"
#include "ui/control_ids.h"
#include "ui/desktop/event_sounds.h"
#include "ui/widgets/history_combo_box.h"
#include "ui/widgets/list_ctrl_ex.h"
#include "ui/pages/search_page.h"
#include "ui/pages_wnd.h"
#include "ui/widgets/results_table.h"
#include "ui_fixture.h"

using vantrel::test::Gate;
using vantrel::test::ResultSite;
using vantrel::test::UiFixture;
using namespace vantrel::ui;

namespace {

using Page = CPagesWnd::Page;
using SitePages = std::vector<ResultSite::Page>;
constexpr int kWait = 20000;

class CountingSounds : public EventSounds {
public:
    void PlaySync(const std::string&) override { ++played; }
    void PlayIfIdle(const std::string&) override { ++played; }
    int played = 0;
};

// Opens the gates when the test ends, so the server's held answers can finish and it can stop.
struct OpenAtEnd {
    std::vector<Gate*> gates;
    ~OpenAtEnd() {
        for (Gate* gate : gates) gate->Open();
    }
};

// A frame whose sites are the local result site, with counted sounds.
class SearchWindow {
public:
    SearchWindow(ResultSite& site, bool playSounds = true) {
        site.Start();
        auto sounds = std::make_unique<CountingSounds>();
        m_pSounds = sounds.get();
        m_fixture.Services().sounds = std::move(sounds);
        m_fixture.Services().sites = site.Sites();
        vantrel::Settings settings = vantrel::Settings::Defaults(m_fixture.Services().folder);
        settings.m_bPlaySound = playSounds;
        vantrel::SettingsStore(m_fixture.Services().registry).SaveSettings(settings);
    }

    CMainFrame& Start() { return m_fixture.StartFrame(); }
    UiFixture& Fixture() { return m_fixture; }
    CPagesWnd& Pages() { return m_fixture.Frame().Pages(); }
    ResultsTable& Results() { return Pages().Results(); }
    CListCtrlEx& Engines() { return Pages().EngineList(); }
    QPushButton& FindIt() {
        return *qobject_cast<QPushButton*>(FindControl(Pages(), ctrl::kFindIt));
    }
    QString Label(int id) { return qobject_cast<QLabel*>(FindControl(Pages(), id))->text(); }
    int SoundsPlayed() const { return m_pSounds->played; }
    QString SizeText(int64_t bytes) {
        return QString::fromStdString(
            vantrel::FormatSize(m_fixture.Services().language, static_cast<uint64_t>(bytes)));
    }
    size_t RunningWorkers() { return m_fixture.Services().workers.Running(); }

    // Types the key words into the boxes as a person does, replacing what they hold.
    void Type(const QString& artist, const QString& song) {
        for (auto [box, text] :
             {std::pair{&Pages().ArtistBox(), artist}, {&Pages().SongBox(), song}}) {
            box->lineEdit()->selectAll();
            QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
            QTest::keyClicks(box->lineEdit(), text);
        }
    }
    void PressEnter() { QTest::keyClick(Pages().ArtistBox().lineEdit(), Qt::Key_Return); }
    void ClickFindIt() { QTest::mouseClick(&FindIt(), Qt::LeftButton); }
    void PressEscape() { QTest::keyClick(Pages().SongBox().lineEdit(), Qt::Key_Escape); }

    QStringList Column(int column) {
        QStringList texts;
        for (int row = 0; row < Results().rowCount(); ++row)
            texts << Results().ItemText(row, column);
        return texts;
    }
    bool AllProbed() {
        const QStringList states = Column(1);
        return std::all_of(states.begin(), states.end(),
                           [](const QString& s) { return s == QStringLiteral("Avaliable"); });
    }
    // Waits until no crawl or probe worker runs any more.
    bool Settled() {
        return QTest::qWaitFor([this] { return RunningWorkers() == 0; }, kWait);
    }

private:
    UiFixture m_fixture;
    CountingSounds* m_pSounds = nullptr;
};

QStringList Names(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* name : names) list << QString::fromLatin1(name);
    return list;
}

}  // namespace

class SearchTest : public QObject {
    Q_OBJECT

private slots:
    // Site one lists two files on one page, site two three files on two pages: the rows come
    // in found order with their probed sizes, both counters count five, each engine row shows
    // its own site's count, and both key words are in the saved history.
    void enterSearchesBothSitesAndProbesEveryRow() {
        ResultSite site;
        site.SetPages(0, "abba", {{{"a1.mp3", "a2.mp3"}}});
        site.SetPages(1, "abba", {{{"b1.mp3"}}, {{"b2.mp3", "b3.mp3"}}});
        SearchWindow window(site);
        window.Start();
        window.Type(QStringLiteral("abba"), QStringLiteral("waterloo"));
        window.PressEnter();

        QTRY_COMPARE_WITH_TIMEOUT(window.Results().rowCount(), 5, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(window.AllProbed(), kWait);
        // Both sites are searched at once: each site's files keep their order.
        QStringList found = window.Column(2);
        const auto position = [&found](const char* name) {
            return found.indexOf(QString::fromLatin1(name));
        };
        QVERIFY(position("a1.mp3") < position("a2.mp3"));
        QVERIFY(position("b1.mp3") < position("b2.mp3") && position("b2.mp3") < position("b3.mp3"));
        found.sort();
        QCOMPARE(found, Names({"a1.mp3", "a2.mp3", "b1.mp3", "b2.mp3", "b3.mp3"}));
        QCOMPARE(window.Column(0), QStringList(5, QStringLiteral("HTTP")));
        for (int row = 0; row < 5; ++row) {
            const std::string name = window.Column(2)[row].toStdString();
            QCOMPARE(window.Column(3)[row], window.SizeText(ResultSite::FileSize(name)));
            QCOMPARE(window.Column(4)[row], QString::fromStdString(site.FileUrl(name)));
        }
        QCOMPARE(window.Label(ctrl::kFiles), QStringLiteral("5"));
        QTRY_COMPARE(window.Label(ctrl::kAvailable), QStringLiteral("5"));
        QVERIFY(window.Settled());
        QCOMPARE(window.Engines().ItemText(0, 2), QStringLiteral("2"));
        QCOMPARE(window.Engines().ItemText(1, 2), QStringLiteral("3"));
        // The tip of every shown cell of an engine row tells the count its Files cell shows.
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 4; ++column)
                QVERIFY(window.Engines()
                            .item(row, column)
                            ->toolTip()
                            .contains(window.Engines().ItemText(row, 2) +
                                      QStringLiteral(" files found")));
        QCOMPARE(window.FindIt().text(), QStringLiteral("Find It!"));
        QVERIFY(window.SoundsPlayed() > 0);

        vantrel::Profile& profile = window.Fixture().Services().profile;
        QCOMPARE(profile.GetProfileString("Artist Key Word", "VantrelHistory_Artist0"), "abba");
        QCOMPARE(profile.GetProfileString("Song Key Word", "VantrelHistory_Song0"), "waterloo");
    }

    void noSoundWithSoundsOff() {
        ResultSite site;
        site.SetPages(0, "abba", {{{"a1.mp3", "a2.mp3"}}});
        SearchWindow window(site, false);
        window.Start();
        window.Type(QStringLiteral("abba"), {});
        window.ClickFindIt();
        QTRY_COMPARE_WITH_TIMEOUT(window.Results().rowCount(), 2, kWait);
        QVERIFY(window.Settled());
        QCOMPARE(window.SoundsPlayed(), 0);
    }

    // The button toggles by the search's state: pressed while the first page is still being
    // fetched it stops the search, and that search lists nothing afterwards.
    void buttonStopsTheSearchItStarted() {
        Gate firstPage;
        ResultSite site;
        site.SetPages(0, "slow", {{{"s1.mp3"}, &firstPage}});
        OpenAtEnd open{{&firstPage}};
        SearchWindow window(site);
        window.Start();
        window.Type(QStringLiteral("slow"), {});
        window.ClickFindIt();
        QCOMPARE(window.FindIt().text(), QStringLiteral("Stop Searching"));
        // A language applied meanwhile gives the button its idle text, but not while searching.
        window.Fixture().Frame().OnLanguageChanged();
        QCOMPARE(window.FindIt().text(), QStringLiteral("Stop Searching"));
        const qint64 searching = window.Engines().item(0, 0)->icon().cacheKey();
        window.ClickFindIt();
        QCOMPARE(window.FindIt().text(), QStringLiteral("Find It!"));
        // The stopped site's row shows how its search ended, not that it is being searched.
        QVERIFY(window.Engines().item(0, 0)->icon().cacheKey() != searching);
        QCOMPARE(window.Fixture().Frame().StatusMessage(), QStringLiteral("Search stopped."));
        firstPage.Open();
        QVERIFY(window.Settled());
        QCOMPARE(window.Results().rowCount(), 0);
        QCOMPARE(window.Label(ctrl::kFiles), QStringLiteral("0"));
        // Escape with no search running leaves the status line as it is.
        window.Fixture().Frame().ShowStatus(QStringLiteral("idle"));
        window.PressEscape();
        QCOMPARE(window.Fixture().Frame().StatusMessage(), QStringLiteral("idle"));
    }

    // After the first page the button reads "Find It!" again while later pages are crawled in
    // the background; Escape ends those crawls too.
    void escapeEndsTheBackgroundCrawls() {
        Gate secondPage;
        ResultSite site;
        site.SetPages(0, "abba", {{{"a1.mp3"}}, {{"a2.mp3"}, &secondPage}});
        OpenAtEnd open{{&secondPage}};
        SearchWindow window(site);
        window.Start();
        window.Type(QStringLiteral("abba"), {});
        window.PressEnter();
        QTRY_COMPARE_WITH_TIMEOUT(window.FindIt().text(), QStringLiteral("Find It!"), kWait);
        QCOMPARE(window.Results().rowCount(), 1);
        window.PressEscape();
        secondPage.Open();
        QVERIFY(window.Settled());
        QCOMPARE(window.Column(2), Names({"a1.mp3"}));
    }

    // A second search empties the list; neither the first search's held page nor its held
    // probe writes into the new rows when they answer late.
    void secondSearchReplacesTheFirst() {
        Gate oldPage;
        Gate oldProbe;
        ResultSite site;
        site.SetPages(0, "old", {{{"o1.mp3"}}, {{"o2.mp3"}, &oldPage}});
        site.SetPages(0, "new", {{{"n1.mp3"}}});
        site.HoldFile("o1.mp3", oldProbe);
        OpenAtEnd open{{&oldPage, &oldProbe}};
        SearchWindow window(site);
        window.Start();
        window.Type(QStringLiteral("old"), {});
        window.PressEnter();
        QTRY_COMPARE_WITH_TIMEOUT(window.FindIt().text(), QStringLiteral("Find It!"), kWait);
        QCOMPARE(window.Column(2), Names({"o1.mp3"}));

        window.Type(QStringLiteral("new"), {});
        window.PressEnter();
        QTRY_VERIFY_WITH_TIMEOUT(window.Results().rowCount() == 1 && window.AllProbed(), kWait);
        oldPage.Open();
        oldProbe.Open();
        QVERIFY(window.Settled());
        QCOMPARE(window.Column(2), Names({"n1.mp3"}));
        QCOMPARE(window.Column(1), Names({"Avaliable"}));
        QCOMPARE(window.Column(3), QStringList{window.SizeText(ResultSite::FileSize("n1.mp3"))});
        QTRY_COMPARE(window.Label(ctrl::kAvailable), QStringLiteral("1"));
        QCOMPARE(window.Pages().ArtistBox().History().Entries(),
                 (std::vector<std::string>{"new", "old"}));
    }

    // Rows keep the English words they were reported in; after a switch to French in the
    // Settings dialog every status cell, the engine row's tip and later reports show French,
    // and a switch back shows English again.
    void statusWordsFollowALanguageSwitch() {
        Gate heldProbe;
        ResultSite site;
        site.SetPages(0, "abba", {{{"a1.mp3", "a2.mp3", "a3.mp3"}}});
        site.HoldFile("a3.mp3", heldProbe);
        OpenAtEnd open{{&heldProbe}};
        SearchWindow window(site);
        window.Fixture().WriteLanguage("English", "");
        window.Fixture().WriteLanguage(
            "Francais",
            "61204=Disponible\n61402=Non connecté\n61239=%1 : %2 fichiers trouvés\n"
            "103=Connecté à %1\n104=Résolution du nom : %1\n105=Nom résolu en %1\n"
            "106=Connexion à %1\n108=Lecture des informations\n116=Réception du fichier\n");
        window.Start();
        window.Type(QStringLiteral("abba"), {});
        window.PressEnter();
        QTRY_VERIFY_WITH_TIMEOUT(window.Results().rowCount() == 3 &&
                                     window.Column(1).count(QStringLiteral("Avaliable")) == 2,
                                 kWait);
        const int held = static_cast<int>(window.Column(2).indexOf(QStringLiteral("a3.mp3")));
        const QString step = window.Column(1)[held];

        window.Fixture().SwitchLanguage(QStringLiteral("FRANCAIS"));
        const QList<QPair<QString, QString>> steps = {
            {"Not Connected", "Non connecté"},
            {"Connected to ", "Connecté à "},
            {"Resolving name: ", "Résolution du nom : "},
            {"Resolved name to ", "Nom résolu en "},
            {"Connecting to ", "Connexion à "},
            {"Getting file information", "Lecture des informations"},
            {"Retrieving the file", "Réception du fichier"}};
        QString french;
        for (const auto& [english, translated] : steps)
            if (step.startsWith(english)) french = translated + step.mid(english.size());
        QVERIFY2(!french.isEmpty(), qPrintable(step));
        QCOMPARE(window.Column(1)[held], french);
        QCOMPARE(window.Column(1).count(QStringLiteral("Disponible")), 2);
        QCOMPARE(window.Engines().ItemText(0, 2), QStringLiteral("3"));
        QVERIFY(
            window.Engines().item(0, 1)->toolTip().contains(QStringLiteral("3 fichiers trouvés")));
        // What the rows keep stays as it was reported.
        QCOMPARE(window.Pages().Search().Rows().Rows()[0].strStatus, std::string("Avaliable"));

        heldProbe.Open();
        QTRY_COMPARE_WITH_TIMEOUT(window.Column(1)[held], QStringLiteral("Disponible"), kWait);
        QTRY_COMPARE(window.Label(ctrl::kAvailable), QStringLiteral("3"));
        window.Fixture().SwitchLanguage(QStringLiteral("ENGLISH"));
        QVERIFY(window.AllProbed());
        QVERIFY(window.Settled());
    }

    void emptyKeyWordsStartNothing() {
        ResultSite site;
        SearchWindow window(site);
        window.Start();
        vantrel::test::MessageBoxAnswerer answerer;
        window.Type({}, {});
        window.PressEnter();
        QCOMPARE(answerer.texts, QStringList{QStringLiteral("No search keys avaliable !")});
        QCOMPARE(window.RunningWorkers(), size_t{0});
        QVERIFY(window.FindIt().text() != QStringLiteral("Stop Searching"));
    }

    // The stored history length applies from the start: three of five stored entries show.
    void storedHistoryLengthAppliesAtStart() {
        ResultSite site;
        SearchWindow window(site);
        vantrel::Profile& profile = window.Fixture().Services().profile;
        for (int i = 0; i < 5; ++i)
            profile.WriteProfileString("Artist Key Word",
                                       "VantrelHistory_Artist" + std::to_string(i),
                                       "artist" + std::to_string(i));
        vantrel::Settings settings =
            vantrel::Settings::Defaults(window.Fixture().Services().folder);
        settings.m_nMaxHistoryItems = 3;
        vantrel::SettingsStore(window.Fixture().Services().registry).SaveSettings(settings);
        window.Start();
        QCOMPARE(window.Pages().ArtistBox().count(), 3);
    }
};

VANTREL_UI_TEST_MAIN(SearchTest)
#include "search_test.moc"
