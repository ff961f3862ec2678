/*
 * Builds a throwaway copy of the program for UI tests. A temporary folder holds program, Temp,
 * Music and config folders. The services are made on first request, after a sites file is saved in
 * the config folder, and the main frame is built on them. RestartFrame drops both, so the next
 * start reads its saved state again from the same folders. Timer-driven helpers act on modal
 * windows from whatever event loop shows them, and RunEventsUntil polls a condition between turns
 * of the event loop.
 */
#include "ui_fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTimer>
#include <QWidget>

#include "core/search/search_sites_file.h"
#include "init_resources.h"
#include "support/closed_port.h"
#include "ui/control_id.h"
#include "ui/control_ids.h"
#include "ui/dialogs/settings_dlg.h"

namespace vantrel::test {

UiFixture::UiFixture() {
    std::filesystem::create_directories(m_dir.Path() / "program" / "Temp");
    std::filesystem::create_directories(m_dir.Path() / "program" / "Music");
    std::filesystem::create_directories(ConfigDir());
}

// The frame goes first, since it was built from the services.
UiFixture::~UiFixture() {
    m_pFrame.reset();
    m_pServices.reset();
}

std::filesystem::path UiFixture::WriteProgramFile(const std::string& relative,
                                                  const std::string& content) const {
    return m_dir.Write("program/" + relative, content);
}

void UiFixture::SwitchLanguage(const QString& listName) {
    // Armed before OnCommand, because the Settings dialog runs its own modal loop inside that call
    // and only the poll timer can reach it there.
    WhenModal<ui::CSettingsDlg>([listName](ui::CSettingsDlg& dialog) {
        QComboBox& list = dialog.LanguageList();
        list.setFocus();
        // Typing a letter selects the first entry starting with it. If another language shares
        // that letter, the check below fails.
        QTest::keyClicks(&list, listName.left(1));
        QCOMPARE(list.currentText(), listName);
        auto* ok = qobject_cast<QAbstractButton*>(ui::FindControl(dialog, ui::dlg::kOk));
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    Frame().OnCommand(ui::cmd::kSettings);
}

void UiFixture::WriteLanguage(const std::string& name, const std::string& lines) const {
    WriteProgramFile("Language/" + name + ".ini", "[Vantrel]\n" + lines);
}

ui::AppServices& UiFixture::Services() {
    if (!m_pServices) {
        // The default sites with the seed sites on and every service's root on a closed local
        // port: no test reaches the real archive or a real music library. The libraries are off
        // unless a test searches them.
        SearchSites sites = SearchSites::Defaults();
        (void)sites.SetServiceRoots("http://127.0.0.1:" + std::to_string(ClosedPort()));
        for (const char* seed : {"MusicSeek", "ZoekMuziek"}) (void)sites.SetEnabled(seed, true);
        for (const char* library : {"Openverse", "ccMixter"})
            (void)sites.SetEnabled(library, false);
        (void)SearchSitesFile::InConfigDir(ConfigDir()).Save(sites);
        // The sites file is saved above, before AppServices is constructed, so the services start
        // from those sites.
        m_pServices = std::make_unique<ui::AppServices>(ProgramFolder(ProgramDir()), ConfigDir());
        m_pServices->keptDownloads = KeptDownloads(m_dir.Path() / "state" / "downloads");
    }
    return *m_pServices;
}

ui::CMainFrame& UiFixture::StartFrame() {
    m_pFrame = std::make_unique<ui::CMainFrame>(Services(), ui::FrameStart{false, false});
    m_pFrame->show();
    (void)QTest::qWaitForWindowExposed(m_pFrame.get());
    return *m_pFrame;
}

void UiFixture::CloseFrame() {
    m_pFrame->close();
}

ui::CMainFrame& UiFixture::RestartFrame() {
    // The services are dropped too, so the next Services() call rebuilds them and rewrites the
    // sites file.
    m_pFrame.reset();
    m_pServices.reset();
    return StartFrame();
}

MessageBoxAnswerer::MessageBoxAnswerer(QMessageBox::StandardButton answer) : m_answer(answer) {
    // Polls every 5 ms. A box without buttons is left for a later tick, and its text is recorded
    // before a button is pressed.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || box->buttons().isEmpty()) return;
        texts << box->text();
        QAbstractButton* button = box->button(m_answer);
        (button != nullptr ? button : box->buttons().first())->click();
    });
    m_timer.start(5);
}

QString CellText(const QAbstractItemView& view, int row, int column) {
    return view.model()->index(row, column).data(Qt::DisplayRole).toString();
}

QString CellTip(const QAbstractItemView& view, int row, int column) {
    return view.model()->index(row, column).data(Qt::ToolTipRole).toString();
}

int RowCount(const QAbstractItemView& view) {
    return view.model()->rowCount();
}

void RunEventsTurn(std::chrono::milliseconds longest) {
    // The timer's timeout is itself an event, so the wait ends by `longest` even if nothing else
    // arrives. The timer dies on return, so it never fires later.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(longest);
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool RunEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // `done` is tested before the deadline, so a condition met late still returns true. The bound
    // may be overshot by one turn.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        RunEventsTurn();
    }
    return true;
}

int RunUiTest(int argc, char** argv, QObject& test) {
    // The application must exist before the resources load and the tests run, and it lives for the
    // whole run.
    QApplication application(argc, argv);
    InitResources();
    return QTest::qExec(&test, argc, argv);
}

}  // namespace vantrel::test
