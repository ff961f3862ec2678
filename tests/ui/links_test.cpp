// Links from outside the window: dropped on it (one link, a list of links, a text file of
// links) or given to a later start of the program, downloaded from a local file host.
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QtTest>
#include <filesystem>
#include <functional>

#include "core/settings/settings_store.h"
#include "core/text/text_file.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"
#include "ui/desktop/single_instance.h"
#include "ui/pages_wnd.h"
#include "ui/vantrel_app.h"
#include "ui_fixture.h"

using vantrel::test::MessageBoxAnswerer;
using vantrel::test::TempDir;
using vantrel::test::UiFixture;
using namespace vantrel::ui;
namespace fs = std::filesystem;

namespace {

constexpr int kWait = 20000;

// A frame whose music folder is a temporary folder, beside a host that serves every /files/
// address with its own path as the body.
class LinkWindow {
public:
    LinkWindow() {
        m_host.Server().Get("/files/.*", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.path, "audio/mpeg");
        });
        m_host.Start();
        vantrel::Settings settings = vantrel::Settings::Defaults(m_fixture.Services().folder);
        settings.m_strMusicDir = m_music.Str() + "/";
        settings.m_bPlaySound = false;
        vantrel::SettingsStore(m_fixture.Services().registry).SaveSettings(settings);
        m_fixture.StartFrame();
    }

    CMainFrame& Frame() { return m_fixture.Frame(); }
    QString Url(const std::string& path) const { return QString::fromStdString(m_host.Url(path)); }
    // True once the music folder holds `name` with the body the host sends for it.
    bool Downloaded(const std::string& name) const {
        return vantrel::ReadTextFile((m_music.Path() / name).string()).value_or("") ==
               "/files/" + name;
    }

    // Drags `data` onto the frame and drops it there, as the desktop does.
    void Drop(QMimeData& data) {
        const QPoint middle = Frame().rect().center();
        QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Frame(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Frame(), &drop);
        QVERIFY(drop.isAccepted());
    }

private:
    UiFixture m_fixture;
    TempDir m_music;
    vantrel::test::TestHttpServer m_host;
};

}  // namespace

class LinksTest : public QObject {
    Q_OBJECT

private slots:
    // Each form of drop downloads its links, shows the Download page and leaves the user's
    // clipboard as it was.
    void droppedLinksDownload() {
        LinkWindow window;
        TempDir lists;
        const fs::path listFile = lists.Write(
            "links.txt", "# tonight\n" + window.Url("/files/f1.mp3").toStdString() + "\r\n\n" +
                             window.Url("/files/f2.mp3").toStdString() + "\n");
        struct Drop {
            const char* what;
            std::function<void(QMimeData&)> fill;
            std::vector<std::string> files;
        };
        const Drop drops[] = {
            {"one link",
             [&](QMimeData& data) { data.setUrls({QUrl(window.Url("/files/u1.mp3"))}); },
             {"u1.mp3"}},
            {"lines of text",
             [&](QMimeData& data) {
                 data.setText(window.Url("/files/t1.mp3") + "\n  " + window.Url("/files/t2.mp3"));
             },
             {"t1.mp3", "t2.mp3"}},
            {"a text file of links",
             [&](QMimeData& data) {
                 data.setUrls({QUrl::fromLocalFile(QString::fromStdString(listFile.string()))});
             },
             {"f1.mp3", "f2.mp3"}},
        };
        QApplication::clipboard()->setText(QStringLiteral("the user's own copy"));
        for (const Drop& each : drops) {
            window.Frame().Pages().ShowSearchPage();
            QMimeData data;
            each.fill(data);
            window.Drop(data);
            for (const std::string& file : each.files)
                QTRY_VERIFY2_WITH_TIMEOUT(window.Downloaded(file), each.what, kWait);
            QCOMPARE(window.Frame().Pages().CurrentPage(), CPagesWnd::kDownloadPage);
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("the user's own copy"));
        }
    }

    // Text that holds no download address is refused with one message, however long it is;
    // the addresses beside it still download. A dropped file that is no text is refused by its
    // own address.
    void otherTextIsRefusedOnce() {
        LinkWindow window;
        MessageBoxAnswerer answerer;
        QMimeData data;
        data.setText("ftp://127.0.0.1/a.mp3\nnot a link\n" + window.Url("/files/ok.mp3"));
        window.Drop(data);
        QTRY_VERIFY_WITH_TIMEOUT(window.Downloaded("ok.mp3"), kWait);
        TempDir songs;
        const QString song =
            QString::fromStdString(songs.Write("song.mp3", std::string("ID3\0\0\n", 6)).string());
        QMimeData file;
        file.setUrls({QUrl::fromLocalFile(song)});
        window.Drop(file);
        const QString refused =
            QStringLiteral("'%1' is no http or https address of a file to download.");
        QCOMPARE(answerer.texts, QStringList({refused.arg("ftp://127.0.0.1/a.mp3"),
                                              refused.arg(QUrl::fromLocalFile(song).toString())}));
    }

    // `vantrel URL` while a window runs: the real program hands the address to the running
    // window, which downloads it, and ends.
    void aSecondStartHandsItsAddressesToTheRunningWindow() {
        LinkWindow window;
        TempDir home;
        SingleInstance running(QString::fromStdString((home.Path() / "vantrel-window").string()));
        QVERIFY(running.Claim());
        // As the program wires its window to later starts.
        connect(
            &running, &SingleInstance::AddressesGiven, &window.Frame(),
            [&window](const QStringList& links) { window.Frame().DownloadLinks(links); },
            Qt::QueuedConnection);
        vantrel::test::ChildProcess second(
            {VANTREL_WINDOW_PROGRAM, window.Url("/files/given.mp3").toStdString()},
            {{"XDG_RUNTIME_DIR", home.Str()},
             {"HOME", home.Str()},
             {"XDG_CONFIG_HOME", home.Str() + "/config"},
             {"XDG_CACHE_HOME", home.Str() + "/cache"},
             {"XDG_STATE_HOME", home.Str() + "/state"},
             {"QT_QPA_PLATFORM", "offscreen"}},
            home.Path());
        QVERIFY(second.Started());
        QTRY_VERIFY_WITH_TIMEOUT(window.Downloaded("given.mp3"), kWait);
        QCOMPARE(second.Wait(), 0);
        QCOMPARE(CVantrelApp::AddressesOf({"vantrel", "-x", "a", "--", "-b"}),
                 QStringList({"a", "-b"}));
    }
};

VANTREL_UI_TEST_MAIN(LinksTest)
#include "links_test.moc"
