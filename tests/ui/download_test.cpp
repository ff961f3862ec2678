// Downloading from the window: found files downloaded from the results menu and the tool bar,
// live figures read back from the download list, Cancel, Resume, Clear, the workers' questions
// answered in their dialogs, and the close with downloads running, kept for the next start.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/settings/settings_store.h"
#include "core/transfer/target_file.h"
#include "support/paced_file.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"
#include "ui/control_ids.h"
#include "ui/desktop/notifier.h"
#include "ui/dialogs/password_dlg.h"
#include "ui/models/downloads_model.h"
#include "ui/pages/download_page.h"
#include "ui/pages_wnd.h"
#include "ui/widgets/downloads_view.h"
#include "ui/widgets/history_combo_box.h"
#include "ui/widgets/list_ctrl_ex.h"
#include "ui/widgets/results_table.h"
#include "ui_fixture.h"

using vantrel::test::CellText;
using vantrel::test::CellTip;
using vantrel::test::MessageBoxAnswerer;
using vantrel::test::Pattern;
using vantrel::test::RowCount;
using vantrel::test::UiFixture;
using vantrel::test::Valve;
using vantrel::test::WhenModal;
using namespace vantrel::ui;
namespace fs = std::filesystem;

namespace {

using Page = CPagesWnd::Page;
constexpr int kWait = 20000;
constexpr int64_t kSmall = 300'000;
constexpr int64_t kPaced = 4 * 1024 * 1024;
constexpr int64_t kBig = 64 * 1024 * 1024;

// The file host: /files/ answers at once, /paced/ as the valve allows, /private/ only with the
// user "user" and the password "secret", and /broken/ breaks off after its first bytes.
class FileHost {
public:
    FileHost() {
        auto& server = m_server.Server();
        server.Get("/files/.*", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Pattern(0, kSmall), "audio/mpeg");
        });
        server.Get("/big/.*", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(kBig, "audio/mpeg",
                                     [](size_t offset, size_t left, httplib::DataSink& sink) {
                                         const std::string piece(std::min<size_t>(left, 1 << 20),
                                                                 static_cast<char>(offset));
                                         return sink.write(piece.data(), piece.size());
                                     });
        });
        server.Get("/paced/.*", [this](const httplib::Request&, httplib::Response& res) {
            vantrel::test::ServePaced(res, valve, kPaced);
        });
        server.Get("/private/.*", [](const httplib::Request& req, httplib::Response& res) {
            if (req.get_header_value("Authorization") != "Basic dXNlcjpzZWNyZXQ=") {
                res.status = 401;
                res.set_header("WWW-Authenticate", "Basic realm=\"music\"");
                res.set_content("refused", "text/html");
                return;
            }
            res.set_content(Pattern(0, kSmall), "audio/mpeg");
        });
        server.Get("/broken/.*", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(kSmall, "audio/mpeg",
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
        });
        m_server.Start();
    }
    ~FileHost() { valve.Open(); }

    std::string Url(const std::string& path) const { return m_server.Url(path); }

    Valve valve;

private:
    vantrel::test::TestHttpServer m_server;
};

// Clicks the entry of the context menu that is about to open.
void ChooseInNextMenu(int commandId) {
    QTimer::singleShot(0, [commandId] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        for (QAction* action : menu->actions())
            if (action->data().toInt() == commandId && action->isEnabled())
                return QTest::mouseClick(menu, Qt::LeftButton, {},
                                         menu->actionGeometry(action).center());
        menu->close();
    });
}

// Notes the notices instead of showing them.
class RecordingNotifier : public Notifier {
public:
    void Notify(const QString& title, const QString& text) override {
        texts << title + QStringLiteral(": ") + text;
    }
    QStringList texts;
};

// A frame with its music folder in a temporary folder and found files listed in its results.
class DownloadWindow {
public:
    explicit DownloadWindow(int maxDownloads = vantrel::Settings::kMaxDownloads) {
        fs::create_directories(MusicDir());
        vantrel::Settings settings = vantrel::Settings::Defaults(m_fixture.Services().folder);
        settings.m_strMusicDir = MusicDir().string() + "/";
        settings.m_bPlaySound = false;
        // Every download of these tests runs at once, unless a test wants a queue.
        settings.m_nMaxDownloads = maxDownloads;
        vantrel::SettingsStore(m_fixture.Services().registry).SaveSettings(settings);
        m_fixture.StartFrame();
    }

    fs::path MusicDir() const { return m_music.Path(); }
    CMainFrame& Frame() { return m_fixture.Frame(); }
    CPagesWnd& Pages() { return Frame().Pages(); }
    ResultsTable& Results() { return Pages().Results(); }
    DownloadsView& Downloads() { return Pages().DownloadRows(); }
    const vantrel::DownloadSlots& Slots() { return Pages().Downloads().Slots(); }
    UiFixture& Fixture() { return m_fixture; }

    // Lists found files as a crawl reports them; returns the row of the first.
    int List(const std::vector<std::string>& urls) {
        const int first = Results().rowCount();
        for (const std::string& url : urls) Frame().Mp3LinkFound(url);
        return first;
    }
    void ClickRow(QTableView& list, int row) {
        list.scrollTo(list.model()->index(row, 2));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualRect(list.model()->index(row, 2)).center());
    }
    void RightClickRow(QTableView& list, int row, int commandId) {
        ChooseInNextMenu(commandId);
        const QPoint point = list.visualRect(list.model()->index(row, 2)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                                list.viewport()->mapToGlobal(point));
        QApplication::sendEvent(list.viewport(), &event);
    }
    // Downloads a results row with the tool bar's Download File.
    void DownloadRow(int row) {
        Pages().ShowSearchPage();
        ClickRow(Results(), row);
        Frame().OnCommand(cmd::kDownloadFile);
    }
    // Every row has finished and stays as a Done row.
    bool AllDone() {
        for (int row = 0; row < RowCount(Downloads()); ++row)
            if (!CellText(Downloads(), row, 4).startsWith(QStringLiteral("Done "))) return false;
        return true;
    }
    int RowOfSlot(int slot) {
        for (int row = 0; row < RowCount(Downloads()); ++row)
            if (CellText(Downloads(), row, 6).toInt() == slot) return row;
        return -1;
    }
    std::string Content(const std::string& name) const {
        std::ifstream in(MusicDir() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The files that are no part file.
    QStringList SongFiles() const {
        QStringList names;
        for (const auto& entry : fs::directory_iterator(MusicDir()))
            if (!entry.path().filename().string().starts_with("."))
                names << QString::fromStdString(entry.path().filename().string());
        return names;
    }
    // Bytes held in part files, over all of them.
    uintmax_t PartBytes() const {
        uintmax_t bytes = 0;
        for (const auto& entry : fs::directory_iterator(MusicDir()))
            if (entry.path().extension() == ".part") bytes += entry.file_size();
        return bytes;
    }
    int PartFiles() const {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(MusicDir()))
            if (entry.path().extension() == ".part") ++count;
        return count;
    }

private:
    vantrel::test::TempDir m_music;
    UiFixture m_fixture;
};

}  // namespace

class DownloadTest : public QObject {
    Q_OBJECT

private slots:
    // From the context menu and from the tool bar: the files land whole and their rows stay
    // as finished ones, holding no slot.
    void downloadsFromMenuAndToolBarLandIntact() {
        FileHost host;
        DownloadWindow window;
        const int row = window.List({host.Url("/files/one.mp3"), host.Url("/files/two.mp3")});
        window.Pages().ShowSearchPage();
        window.RightClickRow(window.Results(), row, cmd::kPopupDownload);
        window.DownloadRow(row + 1);
        QTRY_VERIFY_WITH_TIMEOUT(window.Content("one.mp3").size() == kSmall &&
                                     window.Content("two.mp3").size() == kSmall,
                                 kWait);
        QTRY_VERIFY_WITH_TIMEOUT(window.AllDone(), kWait);
        QCOMPARE(RowCount(window.Downloads()), 2);
        QVERIFY(window.Content("one.mp3") == Pattern(0, kSmall));
        QVERIFY(window.Content("two.mp3") == Pattern(0, kSmall));
        QCOMPARE(window.PartFiles(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!window.Slots().IsTaken(0) && !window.Slots().IsTaken(1), kWait);
        QVERIFY(CellText(window.Downloads(), 0, 5).endsWith(QStringLiteral("B/Sec")));

        // The same file again is found whole in place: a Done row, with no rate it never had.
        window.DownloadRow(row);
        QTRY_COMPARE_WITH_TIMEOUT(RowCount(window.Downloads()), 3, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(window.AllDone(), kWait);
        QCOMPARE(CellText(window.Downloads(), 2, 5), QString());
        QVERIFY(window.Content("one.mp3") == Pattern(0, kSmall));
    }

    // Copy URL copies the row the menu was opened on, or the selected row from the tool bar.
    void copyUrlPutsTheRowsAddressOnTheClipboard() {
        DownloadWindow window;
        const int row = window.List({"http://127.0.0.1:9/a.mp3", "http://127.0.0.1:9/b.mp3"});
        window.Pages().ShowSearchPage();
        window.RightClickRow(window.Results(), row + 1, cmd::kPopupCopyUrl);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("http://127.0.0.1:9/b.mp3"));
        window.ClickRow(window.Results(), row);
        window.Frame().OnCommand(cmd::kCopyUrl);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("http://127.0.0.1:9/a.mp3"));
    }

    // The figures follow the bytes; Cancel holds the transfer where it is and Resume finishes
    // it with the same bytes.
    void cancelHoldsAndResumeCompletes() {
        FileHost host;
        DownloadWindow window;
        window.DownloadRow(window.List({host.Url("/paced/long.mp3")}));
        QCOMPARE(RowCount(window.Downloads()), 1);
        host.valve.Allow(kPaced / 2);
        DownloadsView& list = window.Downloads();
        QTRY_COMPARE_WITH_TIMEOUT(CellText(list, 0, 2), QStringLiteral("2.00 MB"), kWait);
        QCOMPARE(CellText(list, 0, 1), QStringLiteral("4.00 MB"));
        QCOMPARE(CellText(list, 0, 3), QStringLiteral("50%"));

        window.Pages().ShowDownloadPage();
        window.ClickRow(list, 0);
        window.Frame().OnCommand(cmd::kCancelDownload);
        const int slot = CellText(list, 0, 6).toInt();
        QTRY_VERIFY_WITH_TIMEOUT(window.Slots().IsHeld(slot), kWait);
        QVERIFY(!CellTip(list, 0).isEmpty());
        host.valve.Open();
        const int64_t sent = host.valve.sent;
        QTest::qWait(300);  // an interval in which a running download would have grown
        QCOMPARE(CellText(list, 0, 2), QStringLiteral("2.00 MB"));
        QVERIFY(host.valve.sent - sent <= 4 * 1024 * 1024);

        window.RightClickRow(list, 0, cmd::kRowResume);
        QTRY_VERIFY_WITH_TIMEOUT(window.AllDone(), kWait);
        QVERIFY(window.Content("long.mp3") == Pattern(0, kPaced));
    }

    // Every row reads in units: a running row its size and bytes received in one unit scale, a
    // queued row no figures, a paused row "Paused" without a rate, a fast finished row its rate
    // in MB/Sec; the progress bar tells a screen reader the percentage.
    void rowsReadInUnitsAndSayWhereTheyStand() {
        FileHost host;
        DownloadWindow window(1);
        const int first = window.List({host.Url("/paced/slow.mp3"), host.Url("/big/fast.mp3")});
        window.DownloadRow(first);
        window.DownloadRow(first + 1);
        DownloadsView& list = window.Downloads();
        QCOMPARE(RowCount(list), 2);
        const auto text = [&list](int row, int column) { return CellText(list, row, column); };
        const auto spoken = [&list](int row) {
            return list.model()->index(row, 3).data(Qt::AccessibleTextRole).toString();
        };

        host.valve.Allow(kPaced / 2);
        QTRY_COMPARE_WITH_TIMEOUT(text(0, 2), QStringLiteral("2.00 MB"), kWait);
        QCOMPARE(text(0, 1), QStringLiteral("4.00 MB"));
        QCOMPARE(spoken(0), QStringLiteral("50%"));
        QCOMPARE(text(1, 4), QStringLiteral("Queued"));
        QCOMPARE(text(1, 2), QString());
        QCOMPARE(text(1, 5), QString());

        window.Pages().ShowDownloadPage();
        window.ClickRow(list, 0);
        window.Frame().OnCommand(cmd::kCancelDownload);
        QCOMPARE(text(0, 4), QStringLiteral("Paused"));
        QCOMPARE(text(0, 5), QString());
        QTRY_VERIFY_WITH_TIMEOUT(text(1, 4).startsWith(QStringLiteral("Done ")), kWait);
        QCOMPARE(text(1, 1), QStringLiteral("64.00 MB"));
        QCOMPARE(text(1, 2), QStringLiteral("64.00 MB"));
        QVERIFY2(text(1, 5).endsWith(QStringLiteral(" MB/Sec")), qPrintable(text(1, 5)));
        QCOMPARE(spoken(1), QStringLiteral("100%"));
        QCOMPARE(text(0, 4), QStringLiteral("Paused"));
        QCOMPARE(text(0, 2), QStringLiteral("2.00 MB"));

        host.valve.Open();
        window.RightClickRow(list, 0, cmd::kRowResume);
        QTRY_VERIFY_WITH_TIMEOUT(window.AllDone(), kWait);
        QCOMPARE(text(0, 1), QStringLiteral("4.00 MB"));
        QCOMPARE(text(0, 2), QStringLiteral("4.00 MB"));
        QCOMPARE(spoken(0), QStringLiteral("100%"));
    }

    // Clear and Clear all stop the workers, delete their part files and free their slots.
    void clearAndClearAllLeaveNoPartFile() {
        FileHost host;
        DownloadWindow window;
        const int row = window.List(
            {host.Url("/paced/a.mp3"), host.Url("/paced/b.mp3"), host.Url("/paced/c.mp3")});
        for (int i = 0; i < 3; ++i) window.DownloadRow(row + i);
        host.valve.Allow(100'000);
        QTRY_COMPARE_WITH_TIMEOUT(window.PartFiles(), 3, kWait);
        window.Pages().ShowDownloadPage();
        window.ClickRow(window.Downloads(), 0);
        window.Frame().OnCommand(cmd::kClearDownload);
        QCOMPARE(RowCount(window.Downloads()), 2);
        QVERIFY(!window.Slots().IsTaken(0));
        window.Frame().OnCommand(cmd::kClearAll);
        QCOMPARE(RowCount(window.Downloads()), 0);
        QVERIFY(!window.Slots().IsTaken(1) && !window.Slots().IsTaken(2));
        QTRY_COMPARE_WITH_TIMEOUT(window.PartFiles(), 0, kWait);
        QVERIFY(!fs::exists(window.MusicDir() / "a.mp3"));
    }

    // Declining to replace removes the declined download's own row, not the newest one,
    // which belongs to a download started while the question was open.
    void declinedReplaceRemovesItsOwnRow() {
        FileHost host;
        DownloadWindow window;
        std::ofstream(window.MusicDir() / "kept.mp3") << "old";
        const int row = window.List({host.Url("/paced/first.mp3"), host.Url("/files/kept.mp3"),
                                     host.Url("/paced/later.mp3")});
        window.DownloadRow(row);
        bool answered = false;
        WhenModal<QMessageBox>([&window, &answered, row](QMessageBox& box) {
            window.Results().selectRow(row + 2);
            window.Frame().OnCommand(cmd::kDownloadFile);
            QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton);
            answered = true;
        });
        window.DownloadRow(row + 1);
        QTRY_VERIFY_WITH_TIMEOUT(answered, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(RowCount(window.Downloads()), 2, kWait);
        QStringList names;
        for (int i = 0; i < RowCount(window.Downloads()); ++i)
            names << CellText(window.Downloads(), i, 0);
        QCOMPARE(names, (QStringList{QStringLiteral("first.mp3"), QStringLiteral("later.mp3")}));
        QCOMPARE(window.Content("kept.mp3"), std::string("old"));
    }

    // A 401 answered in the password dialog completes; cancelled, the download fails with its
    // text and saves nothing.
    void passwordDialogAnsweredOrCancelled() {
        FileHost host;
        DownloadWindow window;
        const int row = window.List({host.Url("/private/open.mp3"), host.Url("/private/shut.mp3")});
        WhenModal<CPasswordDlg>([](CPasswordDlg& dialog) {
            QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("user")), "user");
            QLineEdit* password = dialog.findChild<QLineEdit*>(QStringLiteral("password"));
            QCOMPARE(password->echoMode(), QLineEdit::Password);
            QTest::keyClicks(password, "secret");
            QTest::keyClick(password, Qt::Key_Return);
        });
        window.DownloadRow(row);
        QTRY_VERIFY_WITH_TIMEOUT(window.Content("open.mp3") == Pattern(0, kSmall), kWait);

        WhenModal<CPasswordDlg>([](CPasswordDlg& dialog) { dialog.reject(); });
        window.DownloadRow(row + 1);
        const QString refused =
            QStringLiteral("The server asked for a user name and password, and none was given.");
        QTRY_COMPARE_WITH_TIMEOUT(CellText(window.Downloads(), 1, 4), refused, kWait);
        QCOMPARE(CellTip(window.Downloads(), 1), refused);
        QVERIFY(!fs::exists(window.MusicDir() / "shut.mp3"));
        QCOMPARE(window.PartFiles(), 0);
    }

    void failedDownloadShowsItsErrorInItsRow() {
        FileHost host;
        DownloadWindow window;
        // The retries come at once instead of after their back-off.
        window.Fixture().Services().transfers.options.wait = [](auto) {
            return std::chrono::milliseconds(0);
        };
        window.DownloadRow(window.List({host.Url("/broken/cut.mp3")}));
        QTRY_VERIFY_WITH_TIMEOUT(
            CellText(window.Downloads(), 0, 4).startsWith(QStringLiteral("An error occurred")),
            kWait);
        QCOMPARE(RowCount(window.Downloads()), 1);
        QVERIFY(!fs::exists(window.MusicDir() / "cut.mp3"));
        // The failed row keeps its reason but not its slot, which the next download may take.
        QCOMPARE(CellText(window.Downloads(), 0, 6), QStringLiteral("-1"));
        QCOMPARE(window.Pages().Downloads().List().Running(), size_t{0});

        // After a switch to French the error and its tip are French, with the same detail.
        const QString english = CellText(window.Downloads(), 0, 4);
        window.Fixture().WriteLanguage("English", "");
        window.Fixture().WriteLanguage(
            "Francais",
            "110=Erreur au début du téléchargement : %1\n114=Erreur du téléchargement : %1\n");
        window.Fixture().SwitchLanguage(QStringLiteral("FRANCAIS"));
        QString french;
        for (const auto& [prefix, translated] :
             {std::pair{"An error occurred while attempting to download the file, Error:",
                        "Erreur au début du téléchargement : "},
              std::pair{"An error occurred while downloading the file, Error:",
                        "Erreur du téléchargement : "}})
            if (english.startsWith(QString::fromUtf8(prefix)))
                french =
                    QString::fromUtf8(translated) + english.mid(QString::fromUtf8(prefix).size());
        QVERIFY2(!french.isEmpty(), qPrintable(english));
        QCOMPARE(CellText(window.Downloads(), 0, 4), french);
        QCOMPARE(CellTip(window.Downloads(), 0), french);
    }

    // More kept downloads than there are download slots all come back, paused: a paused row
    // holds no slot, so none is dropped from the list the next close writes.
    void everyKeptDownloadComesBackWhateverTheirNumber() {
        DownloadWindow window;
        window.Fixture().CloseFrame();
        constexpr int kKept = vantrel::DownloadSlots::kSlotCount + 100;
        std::vector<vantrel::KeptDownload> kept(kKept);
        for (int i = 0; i < kKept; ++i) {
            kept[i].url = "http://127.0.0.1:9/k" + std::to_string(i) + ".mp3";
            kept[i].fileName = "k" + std::to_string(i) + ".mp3";
            kept[i].musicDir = window.MusicDir().string() + "/";
            kept[i].partPath =
                vantrel::TargetFile::PartPath(kept[i].musicDir, kept[i].fileName, kept[i].url);
        }
        QVERIFY(window.Fixture().Services().keptDownloads.Save(kept));
        window.Fixture().RestartFrame();
        QCOMPARE(RowCount(window.Downloads()), kKept);
        QCOMPARE(CellText(window.Downloads(), kKept - 1, 0),
                 QStringLiteral("k%1.mp3").arg(kKept - 1));
        QCOMPARE(CellText(window.Downloads(), kKept - 1, 4), QStringLiteral("Paused"));
        window.Fixture().CloseFrame();
        QCOMPARE(static_cast<int>(window.Fixture().Services().keptDownloads.Load().size()), kKept);
    }

    void commandsOnNoSelectionSayWhy() {
        DownloadWindow window;
        MessageBoxAnswerer answerer;
        for (int command :
             {cmd::kDownloadFile, cmd::kCopyUrl, cmd::kCancelDownload, cmd::kClearDownload})
            window.Frame().OnCommand(command);
        QCOMPARE(answerer.texts, (QStringList{QStringLiteral("No such file to be downloaded."),
                                              QStringLiteral("No Item Selected."),
                                              QStringLiteral("No such file to be canceled."),
                                              QStringLiteral("No such file to be canceled.")}));
    }

    // Ctrl+V in the download list downloads the address on the clipboard; in the artist box it
    // pastes as usual; text that is no address says so. The Search menu's "Download a Link..."
    // asks for an address when the clipboard holds none.
    void pastedAndTypedLinksAreDownloaded() {
        FileHost host;
        DownloadWindow window;
        QClipboard* clipboard = QApplication::clipboard();
        window.Pages().ShowDownloadPage();
        clipboard->setText(QString::fromStdString(host.Url("/files/pasted.mp3")));
        window.Downloads().setFocus();
        QTest::keyClick(&window.Downloads(), Qt::Key_V, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(window.Content("pasted.mp3") == Pattern(0, kSmall), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(window.AllDone(), kWait);
        QCOMPARE(RowCount(window.Downloads()), 1);

        window.Pages().ShowSearchPage();
        QLineEdit* artist = window.Pages().ArtistBox().lineEdit();
        artist->setFocus();
        QTest::keyClick(artist, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(artist->text(), QString::fromStdString(host.Url("/files/pasted.mp3")));
        QCOMPARE(RowCount(window.Downloads()), 1);

        window.Pages().ShowDownloadPage();
        clipboard->setText(QStringLiteral("ftp://host/song.mp3"));
        QString shown;
        WhenModal<QMessageBox>([&shown](QMessageBox& box) {
            shown = box.text();
            box.accept();
        });
        window.Downloads().setFocus();
        QTest::keyClick(&window.Downloads(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(shown,
                 QStringLiteral(
                     "'ftp://host/song.mp3' is no http or https address of a file to download."));

        clipboard->clear();
        WhenModal<QInputDialog>([&host](QInputDialog& dialog) {
            dialog.setTextValue(QString::fromStdString(host.Url("/files/typed.mp3")));
            dialog.accept();
        });
        window.Frame().OnCommand(cmd::kDownloadLink);
        QTRY_VERIFY_WITH_TIMEOUT(window.Content("typed.mp3") == Pattern(0, kSmall), kWait);
        QCOMPARE(window.PartFiles(), 0);
    }

    // A download that ends while the window is not active gives one desktop notice; while the
    // user looks at the window, none.
    void noticesOnlyWhileTheWindowIsNotActive() {
        FileHost host;
        DownloadWindow window;
        auto notices = std::make_unique<RecordingNotifier>();
        RecordingNotifier& shown = *notices;
        window.Fixture().Services().notifier = std::move(notices);
        window.Fixture().Services().transfers.options.wait = [](auto) {
            return std::chrono::milliseconds(0);
        };
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        window.DownloadRow(window.List({host.Url("/files/quiet.mp3")}));
        window.DownloadRow(window.List({host.Url("/broken/cut.mp3")}));
        QTRY_COMPARE_WITH_TIMEOUT(shown.texts.size(), 2, kWait);
        shown.texts.sort();
        QVERIFY2(shown.texts[0].startsWith(
                     QStringLiteral("Vantrel: Download failed: cut.mp3 (An error occurred")),
                 qPrintable(shown.texts[0]));
        QCOMPARE(shown.texts[1], QStringLiteral("Vantrel: Download finished: quiet.mp3"));

        elsewhere.hide();
        window.Frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window.Frame()));
        window.DownloadRow(window.List({host.Url("/files/loud.mp3")}));
        window.DownloadRow(window.List({host.Url("/broken/cut2.mp3")}));
        QTRY_VERIFY_WITH_TIMEOUT(
            window.Content("loud.mp3").size() == kSmall && RowCount(window.Downloads()) == 4,
            kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!CellText(window.Downloads(), 3, 4).startsWith("Retrying") &&
                                     CellText(window.Downloads(), 3, 4).startsWith("An error"),
                                 kWait);
        QCOMPARE(shown.texts.size(), 2);
    }

    // Closing with ten running and two paused downloads ends within the bound and keeps all
    // twelve, with what they wrote and nothing under a song's name; the next start shows them
    // as paused rows, and "Resume all" completes them by range. A finished row, cleared with
    // Clear Finished, is not among them.
    void closeKeepsUnfinishedDownloadsForTheNextStart() {
        FileHost host;
        DownloadWindow window;
        int row = window.List({host.Url("/files/done.mp3")});
        window.DownloadRow(row);
        QTRY_VERIFY_WITH_TIMEOUT(window.AllDone() && RowCount(window.Downloads()) == 1, kWait);
        window.Frame().OnCommand(cmd::kClearFinished);
        QCOMPARE(RowCount(window.Downloads()), 0);
        for (int i = 0; i < 12; ++i) {
            row = window.List({host.Url("/paced/f" + std::to_string(i) + ".mp3")});
            window.DownloadRow(row);
        }
        host.valve.Allow(100'000);
        QTRY_COMPARE_WITH_TIMEOUT(window.PartFiles(), 12, kWait);
        // Some bytes have reached the part files, so the kept list has figures to show.
        QTRY_VERIFY_WITH_TIMEOUT(window.PartBytes() > 0, kWait);
        window.Pages().ShowDownloadPage();
        for (int paused : {3, 7}) {
            window.ClickRow(window.Downloads(), paused);
            window.Frame().OnCommand(cmd::kCancelDownload);
        }
        QElapsedTimer closing;
        closing.start();
        window.Fixture().CloseFrame();
        QVERIFY2(closing.elapsed() < 3000, qPrintable(QString::number(closing.elapsed())));
        QCOMPARE(window.Fixture().Services().workers.Running(), size_t{0});
        QCOMPARE(window.PartFiles(), 12);
        QCOMPARE(window.SongFiles(), QStringList{QStringLiteral("done.mp3")});

        // A file that merely looks like a part file, with nothing that says whose it is, is
        // left alone at the next start.
        std::ofstream(window.MusicDir() / ".lost.mp3.Ab3dE9.part") << "lost";
        window.Fixture().RestartFrame();
        QCOMPARE(window.PartFiles(), 13);
        QCOMPARE(RowCount(window.Downloads()), 12);
        int withBytes = 0;
        for (int i = 0; i < 12; ++i) {
            DownloadsView& list = window.Downloads();
            QCOMPARE(CellText(list, i, 0), QStringLiteral("f%1.mp3").arg(i));
            QCOMPARE(CellText(list, i, 4), QStringLiteral("Paused"));
            // A row that had received bytes reads as before the restart: the file's size and
            // its share received.
            const int permille =
                list.model()->index(i, 3).data(DownloadsModel::kPermilleRole).toInt();
            if (permille <= 0) continue;
            ++withBytes;
            QCOMPARE(CellText(list, i, 1), QStringLiteral("4.00 MB"));
            QCOMPARE(CellText(list, i, 3), QStringLiteral("%1%").arg(permille / 10));
        }
        QVERIFY(withBytes > 0);
        host.valve.Open();
        window.Pages().ShowDownloadPage();
        // Enter on a paused row resumes it.
        window.ClickRow(window.Downloads(), 0);
        QTest::keyClick(&window.Downloads(), Qt::Key_Return);
        QVERIFY(CellText(window.Downloads(), 0, 4) != QStringLiteral("Paused"));
        window.RightClickRow(window.Downloads(), 1, cmd::kResumeAll);
        QTRY_VERIFY_WITH_TIMEOUT(window.AllDone(), kWait);
        for (int i = 0; i < 12; ++i)
            QVERIFY(window.Content("f" + std::to_string(i) + ".mp3") == Pattern(0, kPaced));
        QCOMPARE(window.PartFiles(), 1);
    }
};

VANTREL_UI_TEST_MAIN(DownloadTest)
#include "download_test.moc"
