// The Options, Setting and About dialogs through the real frame, the Visit-our-web-site
// command, and the dialogs' fit in every shipped language.
#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSpinBox>
#include <QtTest>
#include <filesystem>

#include "core/app/project_identity.h"
#include "core/language/language_pack.h"
#include "core/settings/profile.h"
#include "core/settings/settings_store.h"
#include "support/temp_dir.h"
#include "ui/control_id.h"
#include "ui/control_ids.h"
#include "ui/dialogs/about_dlg.h"
#include "ui/dialogs/options_dlg.h"
#include "ui/dialogs/rename_dlg.h"
#include "ui/dialogs/settings_dlg.h"
#include "ui/widgets/history_combo_box.h"
#include "ui/pages_wnd.h"
#include "ui/widgets/tab_strip.h"
#include "ui_fixture.h"

using vantrel::test::MessageBoxAnswerer;
using vantrel::test::TempDir;
using vantrel::test::UiFixture;
using vantrel::test::WhenModal;
using namespace vantrel::ui;

namespace fs = std::filesystem;

namespace {

// Looks the control up by its id in the dialog first; only while that gives null is each QGroupBox
// of the dialog searched in turn, so a control placed inside a group is still found. The id must
// name a control of type T, which the assertion checks before the reference is returned.
template <class T>
T& Control(QWidget& dialog, int id) {
    QWidget* control = FindControl(dialog, id);
    for (auto* group : dialog.findChildren<QGroupBox*>())
        if (control == nullptr) control = FindControl(*group, id);
    auto* typed = qobject_cast<T*>(control);
    Q_ASSERT(typed != nullptr);
    return *typed;
}

// A check box takes clicks on its box and its text only, at its left.
void Click(QWidget& dialog, int id) {
    // Check boxes are clicked 6 pixels from their left edge at half their height, so a
    // 20-pixel-high box gets (6, 10); any other button is clicked at the centre of its rectangle.
    QAbstractButton& button = Control<QAbstractButton>(dialog, id);
    const QPoint point = qobject_cast<QCheckBox*>(&button) != nullptr
                             ? QPoint(6, button.height() / 2)
                             : button.rect().center();
    QTest::mouseClick(&button, Qt::LeftButton, {}, point);
}

// Clears the old text through key events, by selecting all and pressing Backspace, and then types
// the new text key by key, so the edit changes as it would under a user's hands. An empty `text`
// only clears the edit.
void TypeInto(QLineEdit& edit, const QString& text) {
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, text);
}

// Opens Options from the tool bar and runs `act` in it.
void WithOptions(UiFixture& fixture, std::function<void(COptionsDlg&)> act) {
    // The hook is set before the command because the command shows Options modally and does not
    // return until the dialog is closed; each `act` in these tests therefore ends by clicking OK
    // or Cancel.
    WhenModal<COptionsDlg>(std::move(act));
    fixture.Frame().OnCommand(cmd::kOptions);
}

// The top-level menu titles in menu-bar order, such as "&File" first, which the language tests
// compare after each switch.
QStringList TopTitles(CMainFrame& frame) {
    QStringList titles;
    for (QAction* top : frame.menuBar()->actions()) titles << top->text();
    return titles;
}

// Writes `entries` history words, word0 up to word(entries-1), under both the artist and the song
// sections of the registry profile. Called before StartFrame so that the new frame fills its
// history boxes from them: with 5 entries each box starts with 5 items.
void StoreHistory(UiFixture& fixture, int entries) {
    vantrel::Profile profile(fixture.Services().registry);
    for (int i = 0; i < entries; ++i) {
        const std::string word = "word" + std::to_string(i);
        profile.WriteProfileString("Artist Key Word", "VantrelHistory_Artist" + std::to_string(i),
                                   word);
        profile.WriteProfileString("Song Key Word", "VantrelHistory_Song" + std::to_string(i),
                                   word);
    }
}

// Stands in as the https handler, so a visit command records its address instead of opening a
// browser. QDesktopServices calls the handler's method by name, so Open must stay a slot.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void Open(const QUrl& url) { urls << url; }
};

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    // "Show notices" is on at first and kept in the user's own profile, not with the
    // machine-wide settings.
    void showNoticesIsKeptInTheUsersProfile() {
        UiFixture fixture;
        fixture.StartFrame();
        WithOptions(fixture, [](COptionsDlg& dialog) {
            QVERIFY(Control<QCheckBox>(dialog, dlg::kShowNotices).isChecked());
            Click(dialog, dlg::kShowNotices);
            Click(dialog, dlg::kOk);
        });
        // Unticking and pressing OK writes "0" under Notices/Show in the profile, and ShowNotices
        // reads it back as false.
        QVERIFY(!COptionsDlg::ShowNotices(fixture.Services().profile));
        QCOMPARE(fixture.Services().profile.GetProfileString("Notices", "Show"), "0");
        // Reopened, the box shows the stored off state; ticking it and pressing OK turns notices
        // back on.
        WithOptions(fixture, [](COptionsDlg& dialog) {
            QVERIFY(!Control<QCheckBox>(dialog, dlg::kShowNotices).isChecked());
            Click(dialog, dlg::kShowNotices);
            Click(dialog, dlg::kOk);
        });
        QVERIFY(COptionsDlg::ShowNotices(fixture.Services().profile));
    }

    void optionsOkStoresATypedFolderWithItsSlashAndCancelChangesNothing() {
        UiFixture fixture;
        TempDir music;
        CMainFrame& frame = fixture.StartFrame();
        // A copy of the settings taken before any dialog runs, so the Cancel check compares
        // against the old values.
        const vantrel::Settings before = frame.CurrentSettings();
        WithOptions(fixture, [&](COptionsDlg& dialog) {
            QCOMPARE(Control<QLineEdit>(dialog, dlg::kMusicDir).text().toStdString(),
                     before.m_strMusicDir);
            QVERIFY(Control<QCheckBox>(dialog, dlg::kPlaySounds).isChecked());
            QCOMPARE(Control<QSpinBox>(dialog, dlg::kMaxHistoryItems).value(), 10);
            TypeInto(Control<QLineEdit>(dialog, dlg::kMusicDir), "/nowhere");
            Click(dialog, dlg::kPlaySounds);
            // Cancel throws away both the typed "/nowhere" and the cleared sound box, as the two
            // checks below show.
            Click(dialog, dlg::kCancel);
        });
        QCOMPARE(frame.CurrentSettings().m_strMusicDir, before.m_strMusicDir);
        QCOMPARE(frame.CurrentSettings().m_bPlaySound, true);

        WithOptions(fixture, [&](COptionsDlg& dialog) {
            TypeInto(Control<QLineEdit>(dialog, dlg::kMusicDir),
                     QString::fromStdString(music.Str()));
            Click(dialog, dlg::kPlaySounds);
            Click(dialog, dlg::kOk);
        });
        // OK stores the typed folder with a trailing slash added, so a temporary folder typed as
        // "/tmp/abc" is kept as "/tmp/abc/".
        QCOMPARE(frame.CurrentSettings().m_strMusicDir, music.Str() + "/");
        QCOMPARE(frame.CurrentSettings().m_bPlaySound, false);

        // A missing folder is kept once it has been created.
        const std::string missing = music.Str() + "/new/folder";
        // Answers Yes to the question about creating the folder and records its text for the
        // comparison below.
        MessageBoxAnswerer yes(QMessageBox::Yes);
        WithOptions(fixture, [&](COptionsDlg& dialog) {
            TypeInto(Control<QLineEdit>(dialog, dlg::kMusicDir), QString::fromStdString(missing));
            Click(dialog, dlg::kOk);
        });
        QCOMPARE(yes.texts, QStringList(QStringLiteral("The folder %1 does not exist. Create it?")
                                            .arg(QString::fromStdString(missing))));
        QVERIFY(fs::is_directory(missing));
        QCOMPARE(frame.CurrentSettings().m_strMusicDir, missing + "/");
    }

    void optionsRefusesAnEmptyFolder() {
        UiFixture fixture;
        CMainFrame& frame = fixture.StartFrame();
        const std::string before = frame.CurrentSettings().m_strMusicDir;
        MessageBoxAnswerer answerer;
        bool stayedOpen = false;
        WithOptions(fixture, [&](COptionsDlg& dialog) {
            TypeInto(Control<QLineEdit>(dialog, dlg::kMusicDir), "");
            Click(dialog, dlg::kOk);
            // Read right after the first OK: the empty folder is refused with a message and the
            // dialog stays open, with the old folder put back in the edit, so the second OK closes
            // it with that folder.
            stayedOpen = dialog.isVisible();
            QCOMPARE(Control<QLineEdit>(dialog, dlg::kMusicDir).text().toStdString(), before);
            Click(dialog, dlg::kOk);
        });
        QVERIFY(stayedOpen);
        QCOMPARE(answerer.texts, QStringList("The music folder can not be empty; the folder " +
                                             QString::fromStdString(before) + " is kept."));
        QCOMPARE(frame.CurrentSettings().m_strMusicDir, before);
    }

    // A relative folder would be a different one wherever the program starts: refused. A
    // leading "~/" is the home folder.
    void optionsRefusesARelativeFolderAndExpandsTheHomeFolder() {
        // HOME points at a temporary folder before the fixture starts, so "~/Music" expands there.
        // The old value is put back at the end.
        TempDir home;
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", QByteArray::fromStdString(home.Str()));
        fs::create_directory(home.Path() / "Music");
        UiFixture fixture;
        CMainFrame& frame = fixture.StartFrame();
        MessageBoxAnswerer answerer;
        bool stayedOpen = false;
        WithOptions(fixture, [&](COptionsDlg& dialog) {
            TypeInto(Control<QLineEdit>(dialog, dlg::kMusicDir), "rel/music");
            Click(dialog, dlg::kOk);
            stayedOpen = dialog.isVisible();
            TypeInto(Control<QLineEdit>(dialog, dlg::kMusicDir), "~/Music");
            Click(dialog, dlg::kOk);
        });
        QVERIFY(stayedOpen);
        QCOMPARE(answerer.texts,
                 QStringList("The music folder must be a full path starting with / or ~/; "
                             "'rel/music' is not."));
        // The refused relative folder is never created relative to the working folder.
        QVERIFY(!fs::exists("rel"));
        QCOMPARE(frame.CurrentSettings().m_strMusicDir, home.Str() + "/Music/");
        qputenv("HOME", oldHome);
    }

    void clearLastSearchesHoldsEvenOnCancelAndALengthTrimsBothBoxes() {
        UiFixture fixture;
        StoreHistory(fixture, 5);
        CMainFrame& frame = fixture.StartFrame();
        CHistoryComboBox& artist = frame.Pages().ArtistBox();
        CHistoryComboBox& song = frame.Pages().SongBox();
        QCOMPARE(artist.count(), 5);
        WithOptions(fixture, [](COptionsDlg& dialog) {
            QSpinBox& length = Control<QSpinBox>(dialog, dlg::kMaxHistoryItems);
            length.selectAll();
            // With OK, the length 3 trims both history boxes from 5 items to 3, and the setting
            // becomes 3.
            QTest::keyClicks(&length, "3");
            Click(dialog, dlg::kOk);
        });
        QCOMPARE(artist.count(), 3);
        QCOMPARE(song.count(), 3);
        QCOMPARE(frame.CurrentSettings().m_nMaxHistoryItems, 3);

        // The length box takes whole numbers from 0 to 100 only.
        WithOptions(fixture, [](COptionsDlg& dialog) {
            QSpinBox& length = Control<QSpinBox>(dialog, dlg::kMaxHistoryItems);
            length.selectAll();
            // The box rejects the letter and the minus sign, so only "1" is left. A typed 500 ends
            // at no more than kMaxHistoryLimit.
            QTest::keyClicks(&length, "x-1");
            QCOMPARE(length.value(), 1);
            length.selectAll();
            QTest::keyClicks(&length, "500");
            QVERIFY(length.value() <= COptionsDlg::kMaxHistoryLimit);
            // Clearing empties both boxes at once and stays done even though the dialog is then
            // cancelled, while the length setting keeps its stored 3.
            Click(dialog, dlg::kClearLastSearches);
            Click(dialog, dlg::kCancel);
        });
        QCOMPARE(artist.count(), 0);
        QCOMPARE(song.count(), 0);
        QCOMPARE(frame.CurrentSettings().m_nMaxHistoryItems, 3);
    }

    void openingOptionsLeavesTheClipboardAlone() {
        UiFixture fixture;
        fixture.StartFrame();
        QApplication::clipboard()->setText(QStringLiteral("mine"));
        WithOptions(fixture, [](COptionsDlg& dialog) { Click(dialog, dlg::kCancel); });
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("mine"));
    }

    void settingCancelReturnsToTheFirstLanguageAndOkKeepsArabic() {
        UiFixture fixture;
        // Four language files are written. The list shows their names in capitals and in
        // alphabetical order, ARABIC, DEUTSCH, ENGLISH, FRANCAIS, with ENGLISH selected at first.
        fixture.WriteLanguage("English", "140=Setting\n");
        fixture.WriteLanguage("Arabic",
                              "&File340=&ملف\n&Help64=&مساعدة\n140=الإعدادات\n61403=المحركات\n"
                              "61409=RTL\n");
        fixture.WriteLanguage("Deutsch", "&File340=&Datei\n140=Einstellung\n");
        fixture.WriteLanguage("Francais", "&File340=&Fichier\n");
        CMainFrame& frame = fixture.StartFrame();
        const CTabStrip& tabs = frame.Pages().TabStrip();
        QStringList captions;
        WhenModal<CSettingsDlg>([&](CSettingsDlg& dialog) {
            QComboBox& list = dialog.LanguageList();
            QCOMPARE(list.count(), 4);
            QCOMPARE(list.currentText(), QStringLiteral("ENGLISH"));
            QCOMPARE(list.itemText(0), QStringLiteral("ARABIC"));
            QVERIFY(!list.itemIcon(0).isNull());
            list.setFocus();
            // Each move in the list applies that language at once to the dialog title, the menu
            // bar, the tabs and the layout direction. Up from English reaches Deutsch, a second Up
            // reaches Arabic, and End reaches Francais. Francais has no title text, so only its
            // menu title is captured.
            QTest::keyClick(&list, Qt::Key_Up);  // Deutsch
            captions << dialog.windowTitle() << TopTitles(frame)[0];
            QTest::keyClick(&list, Qt::Key_Up);  // Arabic
            captions << dialog.windowTitle() << TopTitles(frame)[0];
            QCOMPARE(tabs.tabText(0), QStringLiteral("المحركات"));
            QCOMPARE(frame.layoutDirection(), Qt::RightToLeft);
            QTest::keyClick(&list, Qt::Key_End);  // Francais
            captions << TopTitles(frame)[0];
            // Cancel goes back to the language the dialog started with: English menus, English tab
            // text and left-to-right layout.
            Click(dialog, dlg::kCancel);
        });
        frame.OnCommand(cmd::kSettings);
        QCOMPARE(captions, QStringList({"Einstellung", "&Datei", "الإعدادات", "&ملف", "&Fichier"}));
        QCOMPARE(fixture.Services().language.Language(), std::string("English"));
        QCOMPARE(TopTitles(frame), QStringList({"&File", "&Page", "&Search", "&Extra", "&Help"}));
        QCOMPARE(tabs.tabText(0), QStringLiteral("Engines"));
        QCOMPARE(frame.layoutDirection(), Qt::LeftToRight);

        WhenModal<CSettingsDlg>([](CSettingsDlg& dialog) {
            dialog.LanguageList().setFocus();
            // Home selects Arabic, the first entry, and OK keeps it for the frame.
            QTest::keyClick(&dialog.LanguageList(), Qt::Key_Home);
            Click(dialog, dlg::kOk);
        });
        frame.OnCommand(cmd::kSettings);
        QCOMPARE(tabs.tabText(0), QStringLiteral("المحركات"));
        QCOMPARE(TopTitles(frame)[0], QStringLiteral("&ملف"));
        QCOMPARE(TopTitles(frame)[4], QStringLiteral("&مساعدة"));
        fixture.CloseFrame();
        // Read from the registry after the frame has closed, the stored settings name Arabic.
        vantrel::Settings stored;
        vantrel::SettingsStore(fixture.Services().registry).LoadSettings(stored);
        QCOMPARE(stored.m_strLanguage, std::string("Arabic"));
    }

    void aboutShowsNameAndVersionAndVisitOpensTheHomePage() {
        UiFixture fixture;
        CMainFrame& frame = fixture.StartFrame();
        QString texts;
        WhenModal<CAboutDlg>([&](CAboutDlg& dialog) {
            // All label texts are joined with "|" between them, so one search covers the name, the
            // version and the home-page link.
            for (QLabel* label : dialog.findChildren<QLabel*>()) texts += label->text() + "|";
            Click(dialog, dlg::kOk);
        });
        frame.OnCommand(cmd::kAbout);
        QVERIFY2(texts.contains(vantrel::identity::kName) &&
                     texts.contains(QStringLiteral("Version ") + vantrel::identity::kVersion),
                 qPrintable(texts));

        UrlCatcher catcher;
        // The https handler is set only while the command runs, so exactly one address is caught.
        QDesktopServices::setUrlHandler("https", &catcher, "Open");
        frame.OnCommand(cmd::kVisitWebSite);
        QDesktopServices::unsetUrlHandler("https");
        QCOMPARE(catcher.urls.size(), 1);
        QCOMPARE(catcher.urls[0].toString(), QString::fromLatin1(vantrel::identity::kHomePage));
        // The address that was opened also appears in the About texts.
        QVERIFY(texts.contains(catcher.urls[0].toString()));
    }

    // Every text of every dialog is shown whole in each shipped language.
    void dialogsFitTheirTextsInEveryShippedLanguage() {
        // The language files shipped with the program, not ones written by a test.
        const vantrel::ProgramFolder shipped(VANTREL_SHIPPED_DATA_DIR);
        vantrel::LanguagePack pack(shipped.LanguageDir());
        QWidget parent;
        // Every dialog is built again for each language, so its layout is computed from that
        // language's texts.
        for (const char* language : {"English", "Arabic", "Deutsch", "Francais"}) {
            pack.SetLanguage(language);
            std::vector<std::unique_ptr<QDialog>> dialogs;
            dialogs.push_back(std::make_unique<COptionsDlg>(
                COptionsDlg::Values{"/music/"}, pack, [] {}, &parent));
            dialogs.push_back(std::make_unique<CRenameDlg>("track", pack, &parent));
            dialogs.push_back(std::make_unique<CAboutDlg>(pack, &parent));
            dialogs.push_back(std::make_unique<CSettingsDlg>(
                pack, shipped, [] {}, &parent));
            for (auto& dialog : dialogs) {
                dialog->show();
                QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
                QVERIFY(dialog->windowTitle().size() > 1);
                // Only labels, buttons and group boxes are checked. A width below the size hint
                // would mean their text is cut, and a failure names the language, the dialog class
                // and the control's object name.
                for (QWidget* control : dialog->findChildren<QWidget*>()) {
                    if (!qobject_cast<QLabel*>(control) &&
                        !qobject_cast<QAbstractButton*>(control) &&
                        !qobject_cast<QGroupBox*>(control))
                        continue;
                    QVERIFY2(control->width() >= control->sizeHint().width(),
                             qPrintable(QStringLiteral("%1 %2 %3")
                                            .arg(language, dialog->metaObject()->className(),
                                                 control->objectName())));
                }
            }
        }
    }
};

VANTREL_UI_TEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
