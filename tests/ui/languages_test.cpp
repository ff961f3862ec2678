// The window in every shipped language: every page and dialog at the default font and at one and
// a half times it shows each text whole and translated, Arabic mirrors the window, Qt's own
// buttons speak the language, and every control has a name for screen readers.
#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QSpinBox>
#include <QTableView>
#include <QToolBar>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/language/string_table.h"
#include "core/settings/settings_store.h"
#include "ui/dialogs/about_dlg.h"
#include "ui/dialogs/options_dlg.h"
#include "ui/dialogs/rename_dlg.h"
#include "ui/dialogs/settings_dlg.h"
#include "ui/widgets/history_combo_box.h"
#include "ui/widgets/list_ctrl_ex.h"
#include "ui/pages_wnd.h"
#include "ui/widgets/tab_strip.h"
#include "ui_fixture.h"

using vantrel::test::UiFixture;
using namespace vantrel::ui;
namespace fs = std::filesystem;

namespace {

using Page = CPagesWnd::Page;
using Texts = std::map<QString, QString>;

const char* const kLanguages[] = {"English", "Francais", "Deutsch", "Arabic"};

// A frame over the shipped language files, started in `language`.
void StartIn(UiFixture& fixture, const char* language) {
    const fs::path shipped = fs::path(VANTREL_SHIPPED_DATA_DIR) / "Language";
    for (const auto& entry : fs::directory_iterator(shipped))
        fixture.WriteProgramFile("Language/" + entry.path().filename().string(), [&] {
            std::ifstream in(entry.path(), std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }());
    vantrel::Settings settings = vantrel::Settings::Defaults(fixture.Services().folder);
    settings.m_strLanguage = language;
    vantrel::SettingsStore(fixture.Services().registry).SaveSettings(settings);
    fixture.StartFrame();
}

QString Plain(QString text) {
    return text.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')).trimmed();
}

// Collects what the user reads in a window, keyed by where it stands, and notes every text
// that its control cuts.
class TextSurvey {
public:
    explicit TextSurvey(QString where) : m_strWhere(std::move(where)) {}

    void Window(QWidget& window) {
        for (QWidget* control : window.findChildren<QWidget*>()) {
            if (!control->isVisibleTo(&window)) continue;
            if (auto* label = qobject_cast<QLabel*>(control); label && label->pixmap().isNull())
                Fits(*label, label->text(), !Qt::mightBeRichText(label->text()));
            else if (auto* button = qobject_cast<QAbstractButton*>(control))
                Fits(*button, button->text());
            else if (auto* group = qobject_cast<QGroupBox*>(control))
                Fits(*group, group->title());
            else if (auto* tabs = qobject_cast<QTabBar*>(control))
                Tabs(*tabs);
            else if (auto* list = qobject_cast<QTableView*>(control))
                Headings(*list);
        }
    }

    void Menus(QMenuBar& bar) {
        for (QAction* top : bar.actions()) {
            Add(QStringLiteral("menu"), top->text());
            for (QAction* item : top->menu()->actions())
                if (!item->isSeparator()) Add(QStringLiteral("menu"), item->text());
        }
    }

    Texts texts;
    QStringList cut;

private:
    void Add(const QString& key, const QString& text) {
        if (Plain(text).contains(QRegularExpression(QStringLiteral("\\p{L}"))))
            texts[key + QLatin1Char('/') + Plain(text)] = Plain(text);
    }
    // A rich text holds names and addresses (the About box), which no language translates.
    void Fits(QWidget& control, const QString& text, bool translatable = true) {
        if (translatable) Add(control.objectName(), text);
        if (control.width() < control.sizeHint().width())
            cut << QStringLiteral("%1: %2 (%3 < %4)")
                       .arg(m_strWhere, text)
                       .arg(control.width())
                       .arg(control.sizeHint().width());
    }
    void Tabs(QTabBar& tabs) {
        for (int tab = 0; tab < tabs.count(); ++tab) {
            Add(QStringLiteral("tab"), tabs.tabText(tab));
            if (tabs.tabRect(tab).width() <=
                tabs.fontMetrics().horizontalAdvance(tabs.tabText(tab)))
                cut << m_strWhere + QStringLiteral(": tab ") + tabs.tabText(tab);
        }
    }
    void Headings(QTableView& list) {
        for (int column = 0; column < list.model()->columnCount(); ++column) {
            if (list.isColumnHidden(column)) continue;
            const QString heading = list.model()->headerData(column, Qt::Horizontal).toString();
            Add(list.objectName(), heading);
            if (list.columnWidth(column) <=
                list.horizontalHeader()->fontMetrics().horizontalAdvance(heading))
                cut << m_strWhere + QStringLiteral(": heading ") + heading;
        }
    }

    QString m_strWhere;
};

// Every page of the frame and every dialog it opens, surveyed.
TextSurvey SurveyWindow(UiFixture& fixture, const QString& where) {
    TextSurvey survey(where);
    CMainFrame& frame = fixture.Frame();
    for (int page = 0; page < CTabStrip::kTabCount; ++page) {
        frame.Pages().ShowPageNumber(page);
        QApplication::processEvents();
        survey.Window(frame);
    }
    survey.Menus(*frame.menuBar());
    std::vector<std::unique_ptr<QDialog>> dialogs;
    vantrel::LanguagePack& pack = fixture.Services().language;
    dialogs.push_back(std::make_unique<COptionsDlg>(
        COptionsDlg::Values{"/music/"}, pack, [] {}, &frame));
    dialogs.push_back(std::make_unique<CRenameDlg>("track", pack, &frame));
    dialogs.push_back(std::make_unique<CAboutDlg>(pack, &frame));
    dialogs.push_back(std::make_unique<CSettingsDlg>(
        pack, fixture.Services().folder, [] {}, &frame));
    for (auto& dialog : dialogs) {
        dialog->show();
        (void)QTest::qWaitForWindowExposed(dialog.get());
        survey.Window(*dialog);
        dialog->close();
    }
    return survey;
}

class FontScale {
public:
    explicit FontScale(qreal scale) : m_font(QApplication::font()) {
        QFont font = m_font;
        if (m_font.pointSizeF() > 0)
            font.setPointSizeF(m_font.pointSizeF() * scale);
        else
            font.setPixelSize(qRound(m_font.pixelSize() * scale));
        QApplication::setFont(font);
    }
    ~FontScale() { QApplication::setFont(m_font); }

private:
    QFont m_font;
};

}  // namespace

class LanguagesTest : public QObject {
    Q_OBJECT

private slots:
    // At the default font and at one and a half times it, in each shipped language, no text of
    // any page, menu or dialog is cut, and none is left in English unless the language file
    // says that word is the same in its language.
    void everyTextIsWholeAndTranslated() {
        std::map<qreal, Texts> english;
        for (const qreal scale : {1.0, 1.5}) {
            for (const char* language : kLanguages) {
                const FontScale font(scale);
                UiFixture fixture;
                StartIn(fixture, language);
                const QString where = QStringLiteral("%1 at %2").arg(language).arg(scale);
                TextSurvey survey = SurveyWindow(fixture, where);
                QVERIFY2(survey.cut.isEmpty(), qPrintable(survey.cut.join(QLatin1Char('\n'))));
                if (QString::fromLatin1(language) == QLatin1String("English")) {
                    english[scale] = survey.texts;
                    continue;
                }
                const QStringList same =
                    QString::fromStdString(
                        fixture.Services().language.LoadLangString(vantrel::ids::kSameAsEnglish))
                        .split(QLatin1Char('|'));
                QStringList untranslated;
                for (const auto& [key, text] : survey.texts)
                    if (english[scale].contains(key) && !same.contains(text)) untranslated << text;
                QVERIFY2(untranslated.isEmpty(),
                         qPrintable(where + ": " + untranslated.join(QStringLiteral(" | "))));
            }
        }
    }

    // F1 finds a help page in every shipped language.
    void everyShippedLanguageHasItsHelpPage() {
        for (const char* language : kLanguages)
            QVERIFY2(fs::is_regular_file(fs::path(VANTREL_SHIPPED_DATA_DIR) / "Help" /
                                         (std::string(language) + ".html")),
                     language);
    }

    // The default window shows every column of every list with its heading.
    void defaultSizeShowsEveryColumn() {
        UiFixture fixture;
        StartIn(fixture, "English");
        CMainFrame& frame = fixture.Frame();
        frame.resize(frame.sizeHint());
        for (int page = 0; page < CTabStrip::kTabCount; ++page) {
            frame.Pages().ShowPageNumber(page);
            QTableView& list = frame.Pages().View(static_cast<Page>(page));
            QTRY_VERIFY(list.isVisible());
            QVERIFY2(list.horizontalHeader()->length() <= list.viewport()->width(),
                     qPrintable(list.objectName()));
        }
    }

    // Arabic mirrors the whole window; the tabs, labels and lists run from the right.
    void arabicMirrorsTheWindow() {
        UiFixture fixture;
        StartIn(fixture, "Arabic");
        CMainFrame& frame = fixture.Frame();
        CPagesWnd& pages = frame.Pages();
        QCOMPARE(QApplication::layoutDirection(), Qt::RightToLeft);
        QCOMPARE(frame.layoutDirection(), Qt::RightToLeft);
        QCOMPARE(frame.menuBar()->layoutDirection(), Qt::RightToLeft);
        QVERIFY(pages.TabStrip().tabRect(0).x() > pages.TabStrip().tabRect(1).x());
        QVERIFY(pages.ArtistBox().x() > pages.SongBox().x());
        CListCtrlEx& engines = pages.EngineList();
        QVERIFY(engines.columnViewportPosition(0) > engines.columnViewportPosition(1));
        QCOMPARE(pages.TabStrip().tabText(0), QStringLiteral("المحركات"));
    }

    // Qt's own buttons come from Qt's translations for the language file's locale.
    void qtsOwnTextsFollowTheLanguage() {
        const std::pair<const char*, QString> cases[] = {
            {"English", "&Yes"}, {"Francais", "&Oui"}, {"Deutsch", "&Ja"}};
        for (const auto& [language, yes] : cases) {
            UiFixture fixture;
            StartIn(fixture, language);
            QMessageBox box(QMessageBox::Question, QString(), QString(),
                            QMessageBox::Yes | QMessageBox::No);
            QCOMPARE(box.button(QMessageBox::Yes)->text(), yes);
        }
    }

    // Every control of every page and every dialog has a name a screen reader can say, and
    // each list tells its headings and rows.
    void everyControlHasAnAccessibleName() {
        UiFixture fixture;
        StartIn(fixture, "English");
        CMainFrame& frame = fixture.Frame();
        QStringList nameless;
        const auto check = [&](QWidget& window) {
            for (QWidget* control : window.findChildren<QWidget*>()) {
                if (!control->isVisibleTo(&window) || !control->focusPolicy()) continue;
                // A spin box speaks for the edit inside it.
                if (qobject_cast<QAbstractSpinBox*>(control->parentWidget())) continue;
                QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
                if (face == nullptr || face->text(QAccessible::Name).trimmed().isEmpty())
                    nameless << control->metaObject()->className() + QStringLiteral(" ") +
                                    control->objectName();
            }
        };
        for (int page = 0; page < CTabStrip::kTabCount; ++page) {
            frame.Pages().ShowPageNumber(page);
            check(frame);
        }
        COptionsDlg options(
            COptionsDlg::Values{"/music/"}, fixture.Services().language, [] {}, &frame);
        options.show();
        check(options);
        QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QLatin1Char('\n'))));

        CListCtrlEx& engines = frame.Pages().EngineList();
        frame.Pages().ShowSearchEnginePage();
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&engines);
        QVERIFY(table != nullptr && table->tableInterface() != nullptr);
        QCOMPARE(table->tableInterface()->rowCount(), engines.rowCount());
        QCOMPARE(table->tableInterface()->columnDescription(1), QStringLiteral("Engine"));
    }
};

VANTREL_UI_TEST_MAIN(LanguagesTest)
#include "languages_test.moc"
