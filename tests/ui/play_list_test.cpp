// The Play List page through the real frame: the listing with the songs' tags, sorting by a
// heading, Play through a stand-in opener, Delete into the trash only from the focused list,
// and Rename with its checks.
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QToolBar>
#include <QtTest>
#include <filesystem>
#include <functional>

#include "core/playlist/song_source_tags.h"
#include "core/text/text_file.h"
#include "support/tagged_song.h"
#include "support/temp_dir.h"
#include "ui/control_id.h"
#include "ui/control_ids.h"
#include "ui/dialogs/rename_dlg.h"
#include "ui/models/song_list_model.h"
#include "ui/pages_wnd.h"
#include "ui/widgets/history_combo_box.h"
#include "ui/widgets/tab_strip.h"
#include "ui_fixture.h"

using vantrel::test::MessageBoxAnswerer;
using vantrel::test::TempDir;
using vantrel::test::UiFixture;
using vantrel::test::WhenModal;
using vantrel::test::WriteTaggedSong;
using namespace vantrel::ui;

namespace fs = std::filesystem;

namespace {

using Column = SongListModel::Column;

// The frame on its Play List page over a music folder holding the given files.
QTableView& ShowPlayList(UiFixture& fixture, std::initializer_list<const char*> files) {
    // Each file's content is its own name, so its size in bytes is the name's length ("a.mp3"
    // gives the 5 Bytes checked later), and the rename test reads content back to tell which file
    // ended up under which name.
    for (const char* file : files) fixture.WriteProgramFile(std::string("Music/") + file, file);
    CMainFrame& frame = fixture.StartFrame();
    CTabStrip& tabs = frame.Pages().TabStrip();
    // The page is reached by a real click on the fourth tab (index 3), so the tab strip's
    // switching is exercised as well as the page.
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(3).center());
    return frame.Pages().View(CPagesWnd::kPlayListPage);
}

QString Cell(const QTableView& list, int row, int column, int role = Qt::DisplayRole) {
    // Reads through the model the view shows, so rows come back in displayed order; after a
    // heading click this is the sorted order.
    return list.model()->index(row, column).data(role).toString();
}

// A column's texts from the top.
QStringList Texts(const QTableView& list, int column = Column::kName) {
    QStringList texts;
    // Every model row is read, so an empty list gives an empty QStringList.
    for (int row = 0; row < list.model()->rowCount(); ++row) texts << Cell(list, row, column);
    return texts;
}

QStringList Names(const QTableView& list) {
    return Texts(list);
}

// Clicks the row showing `name`, which selects it and gives the list the focus.
void ClickRow(QTableView& list, const QString& name) {
    // indexOf gives -1 for a name not listed; QVERIFY then fails the test and returns from this
    // helper only, so the caller keeps running.
    const int row = static_cast<int>(Names(list).indexOf(name));
    QVERIFY(row >= 0);
    const QRect cell = list.visualRect(list.model()->index(row, Column::kName));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
    // Checks the click selected exactly this row: value(0) on an empty selection gives an invalid
    // index whose row is -1, which never equals a found row.
    QCOMPARE(list.selectionModel()->selectedRows().value(0).row(), row);
}

void ClickHeading(QTableView& list, int column) {
    QHeaderView& header = *list.horizontalHeader();
    // sectionViewportPosition is the section's left edge in viewport coordinates, so adding half
    // its width hits the heading's middle even if the header is scrolled.
    const QPoint middle(header.sectionViewportPosition(column) + header.sectionSize(column) / 2,
                        header.height() / 2);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, middle);
}

fs::path MusicFile(UiFixture& fixture, const std::string& name) {
    return fs::path(fixture.ProgramDir()) / "Music" / name;
}

// Puts a stand-in xdg-open first on PATH for the life of the object: it writes the path it
// was given beside itself and ends with `exitCode`.
class StandInOpener {
public:
    // PATH is saved before it is changed so the destructor can put the exact old value back.
    explicit StandInOpener(int exitCode) : m_oldPath(qgetenv("PATH")) {
        // The script writes its first argument with printf '%s', which adds no newline, so the
        // file's content compares equal to the bare path.
        const fs::path script =
            m_dir.Write("xdg-open",
                        "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened\"\n"
                        "exit " +
                            std::to_string(exitCode) + "\n");
        // owner_all includes the execute bit; without it the script would not run when looked up
        // on PATH.
        fs::permissions(script, fs::perms::owner_all);
        // Prepending the folder puts it ahead of every other PATH entry, so a program started by
        // the name xdg-open is found here first.
        qputenv("PATH", QByteArray::fromStdString(m_dir.Str()) + ":" + m_oldPath);
    }
    // In the play test each loop pass ends here, so each way of playing gets a fresh folder with
    // no "opened" file left from the pass before.
    ~StandInOpener() { qputenv("PATH", m_oldPath); }

    // The file appears only once the script has run, which is what the play test waits on.
    [[nodiscard]] fs::path Opened() const { return m_dir.Path() / "opened"; }

private:
    TempDir m_dir;
    QByteArray m_oldPath;
};

void RunRename(UiFixture& fixture, const QString& newName) {
    // The handler is registered before F2 is sent, so it is in place when the rename dialog opens.
    WhenModal<CRenameDlg>([newName](CRenameDlg& dialog) {
        auto* edit = qobject_cast<QLineEdit*>(FindControl(dialog, dlg::kRenameName));
        // Select-all then Backspace empties the proposed name, so an empty newName leaves the box
        // empty, as the refused "" case needs.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, newName);
        QTest::mouseClick(FindControl(dialog, dlg::kOk), Qt::LeftButton);
    });
    // F2 is sent to the play list view; it opens the rename dialog for the view's selected row.
    QTest::keyClick(&fixture.Frame().Pages().View(CPagesWnd::kPlayListPage), Qt::Key_F2);
}

}  // namespace

class PlayListTest : public QObject {
    Q_OBJECT

private slots:
    void listsMp3FilesOfTheFolderByNameWithReadableSizes() {
        UiFixture fixture;
        fixture.WriteProgramFile("Music/x.mp3/inner.mp3", "");
        fixture.WriteProgramFile("Music/notes.txt", "");
        const fs::path big = fixture.WriteProgramFile("Music/big.mp3", "");
        // 3 << 30 is 3221225472 bytes, above 2147483647, so the listing and its size texts must
        // carry more than a signed 32-bit count.
        fs::resize_file(big, int64_t{3} << 30);  // sparse: beyond 31 bits at no cost
        QTableView& list = ShowPlayList(fixture, {"b.mp3", "a.mp3", "Song.MP3"});
        // The folder x.mp3 and notes.txt are left out; names sort ignoring case, so "Song.MP3"
        // follows "big.mp3" and its upper-case extension still counts.
        QCOMPARE(Names(list), QStringList({"a.mp3", "b.mp3", "big.mp3", "Song.MP3"}));
        // 3221225472 / 1024^3 is exactly 3, shown with two decimals; the tip keeps the exact byte
        // count.
        QCOMPARE(Cell(list, 2, Column::kSize), QStringLiteral("3.00 GB"));
        QCOMPARE(Cell(list, 2, Column::kSize, Qt::ToolTipRole), QStringLiteral("3221225472 Bytes"));
        QCOMPARE(Cell(list, 0, Column::kSize), QStringLiteral("5 Bytes"));

        // F5 from a key-word box reads the folder again.
        fixture.WriteProgramFile("Music/c.mp3", "");
        // F5 is sent to the artist box's edit, not the list, so the refresh works wherever the
        // focus is; the new c.mp3 takes the count from 4 to 5.
        QTest::keyClick(fixture.Frame().Pages().ArtistBox().lineEdit(), Qt::Key_F5);
        QCOMPARE(list.model()->rowCount(), 5);
    }

    // The tags come in after the names; a file TagLib cannot make sense of shows its name only.
    void showsEachSongsTitleArtistLengthAndSource() {
        UiFixture fixture;
        const fs::path music = fs::path(fixture.ProgramDir()) / "Music";
        // A 5-second song whose title and artist appear in the row; the next call stores the page
        // and licence addresses shown in the tip.
        QVERIFY(WriteTaggedSong(music / "track01.mp3", 5, "Café del Mar", "Energy 52"));
        QVERIFY(vantrel::WriteSongSource((music / "track01.mp3").string(),
                                         {"https://h/song/1", "https://h/licence"}));
        fixture.WriteProgramFile("Music/garbage.mp3", std::string(3000, '\xFF'));
        // Neither this file nor garbage.mp3 yields tags, so both rows stay blank apart from their
        // names.
        fixture.WriteProgramFile("Music/cut.mp3", "\xFF\xFB\x10\xC4ID3\x04");
        QTableView& list = ShowPlayList(fixture, {});
        QCOMPARE(Names(list), QStringList({"cut.mp3", "garbage.mp3", "track01.mp3"}));
        QTRY_COMPARE(Cell(list, 2, Column::kTitle), QStringLiteral("Café del Mar"));
        QCOMPARE(Cell(list, 2, Column::kArtist), QStringLiteral("Energy 52"));
        QCOMPARE(Cell(list, 2, Column::kLength), QStringLiteral("0:05"));
        // Where a download came from, as its tag keeps it, in the row's tip.
        QCOMPARE(Cell(list, 2, Column::kTitle, Qt::ToolTipRole),
                 QStringLiteral("Song page: https://h/song/1\nLicence: https://h/licence"));
        // A song with no stored source has an empty tip, not labels with empty addresses.
        QCOMPARE(Cell(list, 0, Column::kTitle, Qt::ToolTipRole), QString());
        // Rows 0 and 1 are cut.mp3 and garbage.mp3 in name order.
        for (int row : {0, 1}) {
            for (int column : {Column::kTitle, Column::kArtist, Column::kAlbum, Column::kLength})
                QCOMPARE(Cell(list, row, column), QString());
        }
        QCOMPARE(list.model()->headerData(Column::kLength, Qt::Horizontal).toString(),
                 QStringLiteral("Length"));
        // 59 gives "0:59"; 600 gives "10:00" with no hour part; 3725 is 1 h 2 min 5 s, giving
        // "1:02:05" with minutes padded once hours show; 0 gives empty text, the same as an unread
        // file.
        const std::pair<int, const char*> lengths[] = {
            {0, ""}, {59, "0:59"}, {600, "10:00"}, {3725, "1:02:05"}};
        for (const auto& [seconds, text] : lengths)
            QCOMPARE(SongListModel::LengthText(seconds), QString::fromLatin1(text));
    }

    // Tags read once are kept for the next start: a file that has not changed is not read
    // again, one that has is.
    void tagsAreKeptForTheNextStart() {
        UiFixture fixture;
        const fs::path song = fs::path(fixture.ProgramDir()) / "Music" / "song.mp3";
        QVERIFY(WriteTaggedSong(song, 4, "First", "A"));
        QTableView& list = ShowPlayList(fixture, {});
        QTRY_COMPARE(Cell(list, 0, Column::kTitle), QStringLiteral("First"));
        // The frame is closed before the file is rewritten, so the next start has only the kept
        // tags to go on.
        fixture.CloseFrame();
        // Another title of the same length: the file keeps its size, and its time is put back.
        const fs::file_time_type changed = fs::last_write_time(song);
        QVERIFY(WriteTaggedSong(song, 4, "Other", "A"));
        fs::last_write_time(song, changed);

        CPagesWnd& pages = fixture.RestartFrame().Pages();
        pages.ShowPlayListPage();
        QTableView& again = pages.View(CPagesWnd::kPlayListPage);
        // Compared at once rather than with QTRY: the old title proves the kept tags were used and
        // the unchanged-looking file was not read again.
        QCOMPARE(Cell(again, 0, Column::kTitle), QStringLiteral("First"));
        // A write time one second later marks the file changed, so the F5 refresh reads it again
        // and shows the new title.
        fs::last_write_time(song, changed + std::chrono::seconds(1));
        QTest::keyClick(&again, Qt::Key_F5);
        QTRY_COMPARE(Cell(again, 0, Column::kTitle), QStringLiteral("Other"));
    }

    // A click on a heading sorts by it, the length as a number; a second click reverses.
    void sortsByLengthAsANumber() {
        UiFixture fixture;
        const fs::path music = fs::path(fixture.ProgramDir()) / "Music";
        QVERIFY(WriteTaggedSong(music / "a.mp3", 70, "Seventy", "X"));
        QVERIFY(WriteTaggedSong(music / "b.mp3", 600, "Ten minutes", "X"));
        QVERIFY(WriteTaggedSong(music / "c.mp3", 9, "Nine", "X"));
        QTableView& list = ShowPlayList(fixture, {});
        // Found order is by name a, b, c, giving lengths 70, 600 and 9 seconds.
        QTRY_COMPARE(Texts(list, Column::kLength), QStringList({"1:10", "10:00", "0:09"}));
        ClickHeading(list, Column::kLength);
        // Sorted as numbers: 9 < 70 < 600; as text, "10:00" would come before "1:10".
        QCOMPARE(Texts(list, Column::kLength), QStringList({"0:09", "1:10", "10:00"}));
        ClickHeading(list, Column::kLength);
        // The second click reverses to 600, 70, 9, which are b, a, c.
        QCOMPARE(Names(list), QStringList({"b.mp3", "a.mp3", "c.mp3"}));
        ClickHeading(list, Column::kTitle);
        QCOMPARE(Texts(list, Column::kTitle), QStringList({"Nine", "Seventy", "Ten minutes"}));
    }

    void playOpensTheFileOrSaysNoProgramCould() {
        UiFixture fixture;
        QTableView& list = ShowPlayList(fixture, {"a.mp3"});
        // A row must be selected first, since Enter and the play command act on the selection.
        ClickRow(list, "a.mp3");
        // Enter or a double-click on the play list plays the row.
        const std::function<void()> ways[] = {
            [&list] { QTest::keyClick(&list, Qt::Key_Return); },
            [&list] {
                QTest::mouseDClick(list.viewport(), Qt::LeftButton, {},
                                   list.visualRect(list.model()->index(0, 0)).center());
            }};
        for (const std::function<void()>& play : ways) {
            StandInOpener opener(0);
            MessageBoxAnswerer answerer;
            play();
            // Waits for the file because the opener runs as a separate process.
            QTRY_VERIFY(fs::exists(opener.Opened()));
            QTRY_COMPARE(vantrel::ReadTextFile(opener.Opened().string()).value_or(""),
                         MusicFile(fixture, "a.mp3").string());
            // The opener's end is taken in without a message.
            QTRY_VERIFY(list.findChildren<QProcess*>().isEmpty());
            QVERIFY(answerer.texts.isEmpty());
        }
        // A nonzero exit must produce the message; the command acts on a.mp3, still selected from
        // the earlier click.
        StandInOpener opener(4);
        MessageBoxAnswerer answerer;
        fixture.Frame().OnCommand(cmd::kPlayFile);
        QTRY_COMPARE(answerer.texts.size(), 1);
        QCOMPARE(answerer.texts[0],
                 QStringLiteral("No program could open the file %1.")
                     .arg(QString::fromStdString(MusicFile(fixture, "a.mp3").string())));
    }

    void deleteKeyEditsABoxAndTrashesOnlyFromTheFocusedList() {
        TempDir home;
        // HOME and XDG_DATA_HOME point into a temporary folder so the trash lands under
        // home/data/Trash, checked below; both are restored at the end.
        const QByteArray oldHome = qgetenv("HOME"), oldData = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", QByteArray::fromStdString(home.Str()));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(home.Str() + "/data"));
        fs::create_directory(home.Path() / "data");
        UiFixture fixture;
        QTableView& list = ShowPlayList(fixture, {"a.mp3", "b.mp3"});
        ClickRow(list, "a.mp3");

        QLineEdit* artist = fixture.Frame().Pages().ArtistBox().lineEdit();
        // Typing "ab", Home, Delete removes the first letter: in a box Delete edits the text and
        // leaves the selected file in place.
        QTest::keyClicks(artist, QStringLiteral("ab"));
        QTest::keyClick(artist, Qt::Key_Home);
        QTest::keyClick(artist, Qt::Key_Delete);
        QCOMPARE(artist->text(), QStringLiteral("b"));
        QVERIFY(fs::exists(MusicFile(fixture, "a.mp3")));

        // With the list focused, the same key now moves the selected a.mp3 to the trash.
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_Delete);
        QVERIFY(!fs::exists(MusicFile(fixture, "a.mp3")));
        // files under the trash folder holds the moved file under its old name.
        QVERIFY(fs::exists(home.Path() / "data" / "Trash" / "files" / "a.mp3"));
        QCOMPARE(Names(list), QStringList({"b.mp3"}));
        qputenv("HOME", oldHome);
        qputenv("XDG_DATA_HOME", oldData);
    }

    void renameRefusesTakenAndUnsafeNames() {
        UiFixture fixture;
        QTableView& list = ShowPlayList(fixture, {"track.mp3", "other.mp3"});
        ClickRow(list, "track.mp3");
        QString proposal;
        WhenModal<CRenameDlg>([&](CRenameDlg& dialog) {
            proposal = qobject_cast<QLineEdit*>(FindControl(dialog, dlg::kRenameName))->text();
            // Rejecting leaves the file as it is; the test only wants the proposed text.
            dialog.reject();
        });
        QTest::keyClick(&list, Qt::Key_F2);
        // The proposal is the name without its ".mp3" extension.
        QCOMPARE(proposal, QStringLiteral("track"));

        ClickRow(list, "track.mp3");
        RunRename(fixture, "new");
        // Typing "new" renames to new.mp3: the extension is kept and the list shows the new name.
        QCOMPARE(Names(list), QStringList({"new.mp3", "other.mp3"}));
        QVERIFY(!fs::exists(MusicFile(fixture, "track.mp3")));

        struct Refused {
            QString name;
            QString message;
        };
        // The taken-name message quotes the full path of the file being renamed.
        const QString newPath = QString::fromStdString(MusicFile(fixture, "new.mp3").string());
        const Refused refused[] = {
            {"other", "The file " + newPath +
                          " can not be renamed: a file with that name "
                          "exists already."},
            {"a/b",
             "\"a/b\" can not be a file name: it must not be empty, \".\" or \"..\", "
             "nor hold '/' or control characters."},
            {"",
             "\"\" can not be a file name: it must not be empty, \".\" or \"..\", nor hold "
             "'/' or control characters."}};
        // Each refused name must leave both files with their original contents: new.mp3 still
        // holds "track.mp3", so nothing was overwritten or swapped.
        for (const Refused& each : refused) {
            ClickRow(list, "new.mp3");
            MessageBoxAnswerer answerer;
            RunRename(fixture, each.name);
            // Exactly one message per refusal, with that name's text.
            QCOMPARE(answerer.texts, QStringList({each.message}));
            QCOMPARE(vantrel::ReadTextFile(MusicFile(fixture, "new.mp3").string()).value_or(""),
                     std::string("track.mp3"));
            QCOMPARE(vantrel::ReadTextFile(MusicFile(fixture, "other.mp3").string()).value_or(""),
                     std::string("other.mp3"));
        }
    }

    void commandsWithoutASelectedRowSaySo() {
        UiFixture fixture;
        ShowPlayList(fixture, {"a.mp3"});
        MessageBoxAnswerer answerer;
        // No row is selected after the start, so each command only reports, in the order the
        // commands are sent.
        for (int command : {cmd::kPlayFile, cmd::kDeleteFile, cmd::kRenameFile})
            fixture.Frame().OnCommand(command);
        QCOMPARE(answerer.texts,
                 QStringList({"No such file to be played.", "No such file to be deleted.",
                              "No such file to be renamed."}));
        // The refused delete leaves a.mp3 on disk.
        QVERIFY(fs::exists(MusicFile(fixture, "a.mp3")));
    }
};

VANTREL_UI_TEST_MAIN(PlayListTest)
#include "play_list_test.moc"
