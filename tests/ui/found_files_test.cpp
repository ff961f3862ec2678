// The window started over a music folder that holds files it did not make: a finished song
// named like a part file, the part of a `vantrel-cli download` that was killed, and names that
// are not UTF-8. It deletes none of them; the part comes back as a paused row; the odd names
// play, rename and go to the trash by their real bytes.
#include <QLineEdit>
#include <QTableView>
#include <QtTest>
#include <filesystem>

#include "core/text/text_file.h"
#include "core/transfer/part_validators.h"
#include "core/transfer/target_file.h"
#include "support/temp_dir.h"
#include "ui/control_id.h"
#include "ui/control_ids.h"
#include "ui/dialogs/rename_dlg.h"
#include "ui/pages/download_page.h"
#include "ui/pages_wnd.h"
#include "ui/widgets/downloads_view.h"
#include "ui/widgets/list_ctrl_ex.h"
#include "ui/widgets/tab_strip.h"
#include "ui_fixture.h"

using vantrel::test::CellText;
using vantrel::test::CellTip;
using vantrel::test::RowCount;
using vantrel::test::TempDir;
using vantrel::test::UiFixture;
using vantrel::test::WhenModal;
using namespace vantrel::ui;

namespace fs = std::filesystem;

namespace {

// A name shaped like a part file; it must still be on disk after start-up and after every later
// step in the test.
const std::string kLookAlike = ".finished.mp3.0123456789abcdef.part";
// Each name holds a lone high byte that is not valid UTF-8, so the name shown in the list and the
// name on disk differ.
const std::string kCafe = "Caf\xE9.mp3";
const std::string kCreme = "Cr\xE8me.mp3";
const std::string kKilledUrl = "http://127.0.0.1:9/songs/killed.mp3";

// A stand-in xdg-open first on PATH, and HOME and XDG_DATA_HOME in a folder of the test's own,
// for the life of the object.
class Desktop {
public:
    // The TempDir members are declared first, so they are built before this body runs and can take
    // the script and the folders.
    Desktop()
        : m_oldPath(qgetenv("PATH")),
          m_oldHome(qgetenv("HOME")),
          m_oldData(qgetenv("XDG_DATA_HOME")) {
        // The script writes its first argument with printf '%s', so no newline is added and
        // Opened() reads back the exact bytes it was given.
        const fs::path script = m_bin.Write(
            "xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened\"\n");
        // Without the execute bit the shell skips the script during the PATH lookup.
        fs::permissions(script, fs::perms::owner_all);
        // Putting the script's folder before the old PATH makes it win over any real xdg-open.
        qputenv("PATH", QByteArray::fromStdString(m_bin.Str()) + ":" + m_oldPath);
        qputenv("HOME", QByteArray::fromStdString(m_home.Str()));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(m_home.Str() + "/data"));
    }
    // The body runs before the members are destroyed, so the environment is back before the
    // temporary folders go.
    ~Desktop() {
        qputenv("PATH", m_oldPath);
        qputenv("HOME", m_oldHome);
        qputenv("XDG_DATA_HOME", m_oldData);
    }
    [[nodiscard]] fs::path Opened() const { return m_bin.Path() / "opened"; }
    // This follows the freedesktop trash layout, under XDG_DATA_HOME/Trash/files, where a trashed
    // file keeps its name.
    [[nodiscard]] fs::path Trashed(const std::string& name) const {
        return m_home.Path() / "data" / "Trash" / "files" / name;
    }

private:
    TempDir m_bin;
    TempDir m_home;
    QByteArray m_oldPath;
    QByteArray m_oldHome;
    QByteArray m_oldData;
};

// Matches the display text of column 0 and returns the first matching row, or -1 when no row has
// that text.
int RowNamed(const QTableView& list, const QString& name) {
    for (int row = 0; row < list.model()->rowCount(); ++row)
        if (list.model()->index(row, 0).data().toString() == name) return row;
    return -1;
}

// Clicking the centre of the row's first cell selects that row, so the commands and keys that
// follow act on it.
void ClickRow(QTableView& list, int row) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualRect(list.model()->index(row, 0)).center());
}

}  // namespace

class FoundFilesTest : public QObject {
    Q_OBJECT

private slots:
    void startDeletesNothingAndOddNamesWorkByTheirBytes() {
        Desktop desktop;
        UiFixture fixture;
        const std::string music = fixture.ProgramDir() + "/Music/";
        fixture.WriteProgramFile("Music/" + kLookAlike, "a whole song");
        // The part path is derived from the folder, the name and the URL, so the test writes the
        // file where the program will look for it.
        const std::string part = vantrel::TargetFile::PartPath(music, "killed.mp3", kKilledUrl);
        fixture.WriteProgramFile("Music/" + fs::path(part).filename().string(), "the first half");
        // Saved validators let start-up tie the part to its URL and restore it as a download row.
        QVERIFY((vantrel::PartValidators{kKilledUrl, "\"e1\"", "", 100}).Save(part));
        fixture.WriteProgramFile("Music/" + kCafe, "coffee");
        fixture.WriteProgramFile("Music/" + kCreme, "cream");

        CMainFrame& frame = fixture.StartFrame();
        QVERIFY(fs::exists(music + kLookAlike));
        // The part's content is unchanged: start-up only read it.
        QCOMPARE(vantrel::ReadTextFile(part).value_or(""), std::string("the first half"));
        DownloadsView& downloads = frame.Pages().DownloadRows();
        QCOMPARE(RowCount(downloads), 1);
        QCOMPARE(CellText(downloads, 0, 0), QStringLiteral("killed.mp3"));
        // "the first half" is 14 characters, so the size column shows the bytes already on disk.
        QCOMPARE(CellText(downloads, 0, 2), QStringLiteral("14 Bytes"));
        QVERIFY(CellText(downloads, 0, 4).startsWith(QStringLiteral("Found unfinished")));
        QVERIFY(CellTip(downloads, 0).startsWith(QStringLiteral("Found unfinished")));

        CTabStrip& tabs = frame.Pages().TabStrip();
        // Tab 3 is the play list page.
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(3).center());
        QTableView& list = frame.Pages().View(CPagesWnd::kPlayListPage);
        const QString cafe = QString::fromStdString(kCafe);  // shown with a replacement mark
        // fromStdString decodes the text as UTF-8, so the bad byte becomes U+FFFD. The row is
        // found by this shown text, while every file action must still use the raw bytes.
        QVERIFY(cafe.contains(QChar(0xFFFD)));

        ClickRow(list, RowNamed(list, cafe));
        frame.OnCommand(cmd::kPlayFile);
        QTRY_COMPARE(vantrel::ReadTextFile(desktop.Opened().string()).value_or(""), music + kCafe);

        ClickRow(list, RowNamed(list, QString::fromStdString(kCreme)));
        // The rename dialog is modal, so the handler is set up before F2; the key press blocks
        // until OK closes the dialog.
        WhenModal<CRenameDlg>([](CRenameDlg& dialog) {
            auto* edit = qobject_cast<QLineEdit*>(FindControl(dialog, dlg::kRenameName));
            edit->setText(QStringLiteral("Creme"));
            QTest::mouseClick(FindControl(dialog, dlg::kOk), Qt::LeftButton);
        });
        QTest::keyClick(&list, Qt::Key_F2);
        QCOMPARE(vantrel::ReadTextFile(music + "Creme.mp3").value_or(""), std::string("cream"));
        QVERIFY(!fs::exists(music + kCreme));

        ClickRow(list, RowNamed(list, cafe));
        // Delete moves the file to the trash rather than removing it; the check below reads the
        // file back from the trash with its content.
        QTest::keyClick(&list, Qt::Key_Delete);
        QVERIFY(!fs::exists(music + kCafe));
        QCOMPARE(vantrel::ReadTextFile(desktop.Trashed(kCafe).string()).value_or(""),
                 std::string("coffee"));
        QCOMPARE(RowNamed(list, cafe), -1);
        QVERIFY(fs::exists(music + kLookAlike));
    }
};

VANTREL_UI_TEST_MAIN(FoundFilesTest)
#include "found_files_test.moc"
