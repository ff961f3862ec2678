// The user's search sites in the window: a site added through the dialog with real clicks and
// keys is saved, searched beside the others with its own engine row, and no longer queried once
// it is switched off.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <atomic>
#include <fstream>
#include <iterator>

#include "core/playlist/song_tags.h"
#include "core/search/search_sites_file.h"
#include "core/settings/settings_store.h"
#include "core/text/text_file.h"
#include "support/result_site.h"
#include "support/tagged_song.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"
#include "ui/control_id.h"
#include "ui/control_ids.h"
#include "ui/dialogs/site_dlg.h"
#include "ui/models/downloads_model.h"
#include "ui/pages_wnd.h"
#include "ui/widgets/downloads_view.h"
#include "ui/widgets/history_combo_box.h"
#include "ui/widgets/list_ctrl_ex.h"
#include "ui/widgets/results_table.h"
#include "ui_fixture.h"

using vantrel::test::ResultSite;
using vantrel::test::UiFixture;
using vantrel::test::WhenModal;
using namespace vantrel::ui;

namespace {

using Page = CPagesWnd::Page;
constexpr int kWait = 20000;
constexpr int kNameColumn = 1;
constexpr int kFilesColumn = 2;

// A site of another shape: its result page links an album page that holds the files.
class AlbumSite {
public:
    AlbumSite() {
        m_server.Server().Get("/find", [this](const httplib::Request& req, httplib::Response& res) {
            ++queries;
            res.set_content("<a href=\"/album/" + req.get_param_value("q") + "\">album</a>",
                            "text/html");
        });
        m_server.Server().Get(
            R"(/album/(.+))", [](const httplib::Request& req, httplib::Response& res) {
                const std::string album = req.matches[1].str();
                res.set_content("<a href=\"/files/" + album + "-1.mp3\">1</a><a href=\"/files/" +
                                    album + "-2.mp3\">2</a>",
                                "text/html");
            });
        m_server.Server().Get(R"(/files/.+)", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(1234, 'x'), "audio/mpeg");
        });
        m_server.Start();
    }
    [[nodiscard]] std::string Template() const { return m_server.Url("/find?q={keywords}"); }

    std::atomic<int> queries = 0;

private:
    vantrel::test::TestHttpServer m_server;
};

// A concert's file list: a FLAC original with two MP3 copies, a sample, a private file and a
// copy whose listed md5 its bytes do not give (those of 777 'x' give 2e07...).
constexpr char kLiveFiles[] = R"({"metadata":{"mediatype":"etree","creator":"Demo Band"},"files":[
    {"name":"Disc 1/Scarlet.flac","format":"Flac","size":"9999"},
    {"name":"Disc 1/Scarlet.mp3","format":"VBR MP3","size":"777","original":"Disc 1/Scarlet.flac",
     "md5":"2e078a9d843e3530573d3dfe6c07c9a5"},
    {"name":"Disc 1/Scarlet_64kb.mp3","format":"64Kbps MP3","size":"777",
     "original":"Disc 1/Scarlet.flac","md5":"2e078a9d843e3530573d3dfe6c07c9a5"},
    {"name":"Disc 1/Scarlet_sample.mp3","format":"MP3 Sample","size":"7"},
    {"name":"Disc 1/Scarlet Jam.mp3","format":"VBR MP3","private":"true"},
    {"name":"Disc 2/Scarlet Reprise.mp3","format":"VBR MP3","size":"777",
     "md5":"0badc0de0badc0de0badc0de0badc0de"},
    {"name":"Disc 1/Other.mp3","size":"5"}]})";

// A stand-in of the Internet Archive: one item, whose files lie in sub-folders and download
// through a redirect to their storage path.
class ArchiveSite {
public:
    static constexpr int kSize = 777;

    ArchiveSite() {
        m_server.Server().Get(
            "/advancedsearch.php", [](const httplib::Request&, httplib::Response& res) {
                res.set_content(
                    R"({"response":{"numFound":1,"start":0,"docs":[{"identifier":"live"}]}})",
                    "application/json");
            });
        // The first time the concert's file list is asked, the archive asks to slow down.
        m_server.Server().Get("/metadata/live",
                              [this](const httplib::Request&, httplib::Response& res) {
                                  if (!slowedDown.exchange(true)) {
                                      res.status = 429;
                                      res.set_header("Retry-After", "0");
                                      return;
                                  }
                                  res.set_content(kLiveFiles, "application/json");
                              });
        m_server.Server().Get(R"(/download/(.+))",
                              [this](const httplib::Request& req, httplib::Response& res) {
                                  ++downloads;
                                  res.status = 302;
                                  res.set_header("Location", "/storage/" + req.matches[1].str());
                              });
        m_server.Server().Get(R"(/storage/.+)",
                              [](const httplib::Request&, httplib::Response& res) {
                                  res.set_content(std::string(kSize, 'x'), "audio/mpeg");
                              });
        m_server.Start();
    }
    [[nodiscard]] std::string Root() const { return m_server.Url("/"); }

    std::atomic<int> downloads = 0;
    std::atomic<bool> slowedDown = false;

private:
    vantrel::test::TestHttpServer m_server;
};

// A Jamendo stand-in that answers only its client id, with one track whose download address
// names no file, as the real service's do; the track is a tagged song.
class JamendoSite {
public:
    static constexpr char kClientId[] = "my-client-id";
    static constexpr char kLicence[] = "http://creativecommons.org/licenses/by-sa/3.0/";

    JamendoSite() {
        // Longer than a probe's first read, which this server would answer with a range past
        // the file's end.
        QVERIFY(vantrel::test::WriteTaggedSong(m_dir.Path() / "song.mp3", 30, "Evening Train",
                                               "Demo Duo"));
        std::ifstream in(m_dir.Path() / "song.mp3", std::ios::binary);
        m_song.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        m_server.Server().Get(
            "/v3.0/tracks/", [this](const httplib::Request& req, httplib::Response& res) {
                if (req.get_param_value("client_id") != kClientId) {
                    res.set_content(R"({"headers":{"status":"failed","code":5},"results":[]})",
                                    "application/json");
                    return;
                }
                res.set_content(R"({"headers":{"status":"success","code":0},"results":[)"
                                R"({"id":"168","name":"Evening Train","artist_name":"Demo Duo",)"
                                R"("audiodownload":")" +
                                    m_server.Url("/download/track/168/mp32/") +
                                    R"(","audiodownload_allowed":true,"shareurl":")" + Page() +
                                    R"(","license_ccurl":")" + kLicence + R"("}]})",
                                "application/json");
            });
        m_server.Server().Get("/download/track/168/mp32/",
                              [this](const httplib::Request&, httplib::Response& res) {
                                  res.set_content(m_song, "audio/mpeg");
                              });
        m_server.Start();
    }
    [[nodiscard]] std::string Root() const { return m_server.Url("/"); }
    [[nodiscard]] std::string Page() const { return m_server.Url("/track/168"); }

private:
    vantrel::test::TempDir m_dir;
    std::string m_song;
    vantrel::test::TestHttpServer m_server;
};

// Opens the Search Engine list's context menu on its first row and chooses its first command.
void ChooseAddSite(CListCtrlEx& engines) {
    QTimer::singleShot(0, [] {
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const QPoint point(20, engines.rowViewportPosition(0) + 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                            engines.viewport()->mapToGlobal(point));
    QApplication::sendEvent(engines.viewport(), &event);
}

// Types into a field as a person does, replacing what it holds.
void TypeInto(QLineEdit& edit, const QString& text) {
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClicks(&edit, text);
}

}  // namespace

class SitesTest : public QObject {
    Q_OBJECT

private slots:
    void addedSiteIsSearchedAndNotOnceSwitchedOff() {
        ResultSite seeds;
        seeds.SetPages(0, "abba", {{{"a1.mp3"}}});
        seeds.Start();
        AlbumSite albums;
        UiFixture fixture;
        fixture.Services().sites = seeds.Sites();
        vantrel::Settings settings = vantrel::Settings::Defaults(fixture.Services().folder);
        settings.m_bPlaySound = false;
        vantrel::SettingsStore(fixture.Services().registry).SaveSettings(settings);
        CMainFrame& frame = fixture.StartFrame();
        CPagesWnd& pages = frame.Pages();
        CListCtrlEx& engines = pages.EngineList();
        QCOMPARE(engines.rowCount(), 3);

        // The list's context menu, then the dialog, each answered with real keys and clicks.
        QString testAddress;
        WhenModal<CSiteDlg>([&](CSiteDlg& dialog) {
            TypeInto(*dialog.findChild<QLineEdit*>(QStringLiteral("siteName")),
                     QStringLiteral("Albums"));
            auto* queryTemplate = dialog.findChild<QLineEdit*>(QStringLiteral("siteTemplate"));
            queryTemplate->setFocus();
            QTest::keyClicks(queryTemplate, QString::fromStdString(albums.Template()));
            TypeInto(*dialog.findChild<QLineEdit*>(QStringLiteral("siteFollow")),
                     QStringLiteral("/album/"));
            testAddress = dialog.findChild<QLineEdit*>(QStringLiteral("siteTestAddress"))->text();
            auto* box = dialog.findChild<QDialogButtonBox*>();
            QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        ChooseAddSite(engines);

        QTRY_COMPARE_WITH_TIMEOUT(engines.rowCount(), 4, kWait);
        QCOMPARE(engines.ItemText(3, kNameColumn), QStringLiteral("Albums"));
        QCOMPARE(engines.item(3, kNameColumn)->checkState(), Qt::Checked);
        // No search has run yet: the button keeps its first caption.
        QCOMPARE(qobject_cast<QPushButton*>(FindControl(pages, ctrl::kFindIt))->text(),
                 QStringLiteral("Find it !"));
        QCOMPARE(testAddress, QString::fromStdString(albums.Template())
                                  .replace(QStringLiteral("{keywords}"),
                                           QStringLiteral("Bj%C3%B6rk%20J%C3%B3ga")));
        const auto saved = vantrel::SearchSitesFile::Parse(
            vantrel::ReadTextFile(fixture.ConfigDir() / "search-sites.ini").value_or(""));
        QVERIFY(saved && saved->Count() == 4 && saved->At(3).strFollowText == "/album/");

        // A search lists the seed site's file and the album's two, each row counting its own.
        pages.ArtistBox().lineEdit()->setText(QStringLiteral("abba"));
        QTest::keyClick(pages.ArtistBox().lineEdit(), Qt::Key_Return);
        ResultsTable& results = pages.Results();
        QTRY_COMPARE_WITH_TIMEOUT(results.rowCount(), 3, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(engines.ItemText(3, kFilesColumn), QStringLiteral("2"), kWait);
        QCOMPARE(engines.ItemText(0, kFilesColumn), QStringLiteral("1"));
        QStringList names;
        for (int row = 0; row < results.rowCount(); ++row) names << results.ItemText(row, 2);
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("a1.mp3"), QStringLiteral("abba-1.mp3"),
                                     QStringLiteral("abba-2.mp3")}));
        QTRY_VERIFY_WITH_TIMEOUT(fixture.Services().workers.Running() == 0, kWait);
        QCOMPARE(albums.queries.load(), 1);

        // Space on the selected row switches the site off; the next search leaves it alone.
        engines.setFocus();
        engines.setCurrentCell(3, kNameColumn);
        QTest::keyClick(engines.viewport(), Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(engines.item(3, kNameColumn)->checkState(), Qt::Unchecked, kWait);
        QVERIFY(!fixture.Services().sites.At(3).bEnabled);
        QTest::keyClick(pages.ArtistBox().lineEdit(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(results.rowCount(), 1, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.Services().workers.Running() == 0, kWait);
        QCOMPARE(albums.queries.load(), 1);
        QCOMPARE(engines.ItemText(3, kFilesColumn), QStringLiteral("0"));
    }

    // The archive's rows: one copy a track, nothing private, no sample, available with the size
    // the metadata gives before anything asked the file; the file list that answered 429 was
    // asked again. A download goes through the redirect into the music folder when its bytes give
    // the listed md5; one that does not fails with the reason and leaves no file.
    void archiveSearchListsWhatCanBeDownloadedAndChecksIt() {
        ArchiveSite archive;
        vantrel::test::TempDir music;
        UiFixture fixture;
        vantrel::SearchSites sites = vantrel::SearchSites::Defaults();
        for (const char* other : {"Openverse", "ccMixter"}) (void)sites.SetEnabled(other, false);
        QCOMPARE(sites.SetArchiveRoots(archive.Root()), size_t{1});
        fixture.Services().sites = sites;
        vantrel::Settings settings = vantrel::Settings::Defaults(fixture.Services().folder);
        settings.m_bPlaySound = false;
        settings.m_strMusicDir = music.Str() + "/";
        vantrel::SettingsStore(fixture.Services().registry).SaveSettings(settings);
        CPagesWnd& pages = fixture.StartFrame().Pages();

        QTest::keyClicks(pages.ArtistBox().lineEdit(), QStringLiteral("Demo"));
        QTest::keyClicks(pages.SongBox().lineEdit(), QStringLiteral("scarlet"));
        QTest::keyClick(pages.SongBox().lineEdit(), Qt::Key_Return);
        ResultsTable& results = pages.Results();
        QTRY_COMPARE_WITH_TIMEOUT(results.rowCount(), 2, kWait);
        QCOMPARE(results.ItemText(0, 1), QStringLiteral("Avaliable"));
        QCOMPARE(results.ItemText(0, 2), QStringLiteral("Scarlet.mp3"));
        QCOMPARE(results.ItemText(0, 3), QString::number(ArchiveSite::kSize) + " Bytes");
        QCOMPARE(results.ItemText(1, 2), QStringLiteral("Scarlet Reprise.mp3"));
        QCOMPARE(archive.downloads.load(), 0);
        CListCtrlEx& engines = pages.EngineList();
        const QList<QTableWidgetItem*> named =
            engines.findItems(QStringLiteral("Internet Archive"), Qt::MatchExactly);
        QCOMPARE(named.size(), 1);
        const int archiveRow = named.front()->row();
        QTRY_VERIFY_WITH_TIMEOUT(engines.item(archiveRow, kNameColumn)
                                     ->toolTip()
                                     .contains(QStringLiteral("1 private files, 1 samples")),
                                 kWait);
        QVERIFY(engines.item(archiveRow, kNameColumn)
                    ->toolTip()
                    .contains(QStringLiteral("The archive asked us to slow down")));

        pages.ShowSearchPage();
        for (int row : {0, 1}) {
            const QPoint cell = results.visualRect(results.model()->index(row, 2)).center();
            // A double click reaches the list as a click followed by the second press.
            QTest::mouseClick(results.viewport(), Qt::LeftButton, {}, cell);
            QTest::mouseDClick(results.viewport(), Qt::LeftButton, {}, cell);
        }
        const auto file = music.Path() / "Scarlet.mp3";
        QTRY_VERIFY_WITH_TIMEOUT(
            std::filesystem::exists(file) && std::filesystem::file_size(file) == ArchiveSite::kSize,
            kWait);
        DownloadsView& downloads = pages.DownloadRows();
        QTRY_VERIFY_WITH_TIMEOUT(
            !downloads.model()
                 ->match(downloads.model()->index(0, DownloadsModel::kTimeLeft), Qt::DisplayRole,
                         QStringLiteral("the file does not match the archive's checksum"), 1,
                         Qt::MatchContains)
                 .isEmpty(),
            kWait);
        QVERIFY(!std::filesystem::exists(music.Path() / "Scarlet Reprise.mp3"));
        QVERIFY(archive.downloads.load() >= 3);
    }

    // A Jamendo site added through the dialog, its kind chosen with the keyboard, keeps its client
    // id in the site list; its track, whose address names no file, is listed and downloaded
    // under its artist and title, and the file's tag then holds its page and licence.
    void jamendoSiteWithItsClientIdFindsATrackThatKeepsItsLicence() {
        JamendoSite jamendo;
        vantrel::test::TempDir music;
        UiFixture fixture;
        vantrel::SearchSites sites = vantrel::SearchSites::Defaults();
        const std::vector<vantrel::SearchSite> defaults = sites.All();
        for (const vantrel::SearchSite& site : defaults)
            (void)sites.SetEnabled(site.strName, false);
        fixture.Services().sites = sites;
        vantrel::Settings settings = vantrel::Settings::Defaults(fixture.Services().folder);
        settings.m_bPlaySound = false;
        settings.m_strMusicDir = music.Str() + "/";
        vantrel::SettingsStore(fixture.Services().registry).SaveSettings(settings);
        CPagesWnd& pages = fixture.StartFrame().Pages();
        CListCtrlEx& engines = pages.EngineList();
        const int count = engines.rowCount();

        bool htmlFieldsHidden = false;
        bool clientIdShown = false;
        WhenModal<CSiteDlg>([&](CSiteDlg& dialog) {
            auto* kind = dialog.findChild<QComboBox*>(QStringLiteral("siteKind"));
            auto* clientId = dialog.findChild<QLineEdit*>(QStringLiteral("siteClientId"));
            const bool hiddenAtFirst = clientId->isHidden();
            kind->setFocus();
            for (int step = 0; step < 3; ++step) QTest::keyClick(kind, Qt::Key_Down);
            htmlFieldsHidden =
                hiddenAtFirst &&
                dialog.findChild<QLineEdit*>(QStringLiteral("siteTemplate"))->isHidden();
            clientIdShown = !clientId->isHidden();
            TypeInto(*dialog.findChild<QLineEdit*>(QStringLiteral("siteName")),
                     QStringLiteral("My Jamendo"));
            TypeInto(*dialog.findChild<QLineEdit*>(QStringLiteral("siteRoot")),
                     QString::fromStdString(jamendo.Root()));
            TypeInto(*clientId, QString::fromLatin1(JamendoSite::kClientId));
            auto* box = dialog.findChild<QDialogButtonBox*>();
            QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        ChooseAddSite(engines);
        QTRY_COMPARE_WITH_TIMEOUT(engines.rowCount(), count + 1, kWait);
        QVERIFY(htmlFieldsHidden);
        QVERIFY(clientIdShown);
        const auto saved = vantrel::SearchSitesFile::Parse(
            vantrel::ReadTextFile(fixture.ConfigDir() / "search-sites.ini").value_or(""));
        QVERIFY(saved && saved->Count() == static_cast<size_t>(count + 1));
        const vantrel::SearchSite& added = saved->At(static_cast<size_t>(count));
        QCOMPARE(added.kind, vantrel::SearchSite::Kind::Jamendo);
        QCOMPARE(added.strName, std::string("My Jamendo"));
        QCOMPARE(added.strClientId, std::string(JamendoSite::kClientId));
        QVERIFY(added.bEnabled);

        pages.ShowSearchPage();
        QTest::keyClicks(pages.ArtistBox().lineEdit(), QStringLiteral("Demo Duo"));
        QTest::keyClick(pages.ArtistBox().lineEdit(), Qt::Key_Return);
        ResultsTable& results = pages.Results();
        QTRY_COMPARE_WITH_TIMEOUT(results.rowCount(), 1, kWait);
        QCOMPARE(results.ItemText(0, 2), QStringLiteral("Demo Duo - Evening Train.mp3"));
        QTRY_COMPARE_WITH_TIMEOUT(results.ItemText(0, 1), QStringLiteral("Avaliable"), kWait);

        const QPoint cell = results.visualRect(results.model()->index(0, 2)).center();
        QTest::mouseClick(results.viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(results.viewport(), Qt::LeftButton, {}, cell);
        const auto file = music.Path() / "Demo Duo - Evening Train.mp3";
        QTRY_VERIFY_WITH_TIMEOUT(
            vantrel::ReadSongTags(file.string()).value_or(vantrel::SongTags{}).strLicenceUrl ==
                JamendoSite::kLicence,
            kWait);
        const auto tags = vantrel::ReadSongTags(file.string());
        QCOMPARE(tags->strPageUrl, jamendo.Page());
        QCOMPARE(tags->strTitle, std::string("Evening Train"));
    }

    // A name another site has keeps the dialog open with a warning.
    void dialogRefusesATakenName() {
        vantrel::SearchSites sites = vantrel::SearchSites::Defaults();
        UiFixture fixture;
        CSiteDlg dialog(fixture.Services().language, sites, std::nullopt, nullptr);
        dialog.findChild<QLineEdit*>(QStringLiteral("siteName"))
            ->setText(QStringLiteral("MUSICSEEK"));
        dialog.findChild<QLineEdit*>(QStringLiteral("siteTemplate"))
            ->setText(QStringLiteral("http://h/{song}"));
        vantrel::test::MessageBoxAnswerer answerer;
        dialog.show();
        dialog.accept();
        QCOMPARE(answerer.texts,
                 QStringList{QStringLiteral("There is already a search site named MUSICSEEK.")});
        QVERIFY(dialog.result() != QDialog::Accepted);
        for (QLineEdit* field : dialog.findChildren<QLineEdit*>())
            QVERIFY2(!field->accessibleName().isEmpty(), qPrintable(field->objectName()));
        QVERIFY(!dialog.findChild<QCheckBox*>()->accessibleName().isEmpty());
    }
};

QTEST_MAIN(SitesTest)
#include "sites_test.moc"
