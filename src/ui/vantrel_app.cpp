/*
 * Starts the window program. Run first claims the single instance, and only the copy that wins
 * goes on to InitInstance. It then wires the instance's activation and address signals to the
 * frame and enters the event loop. Addresses from the command line reach the frame's DownloadLinks
 * once the loop runs, while those sent by a later copy arrive queued through AddressesGiven.
 */
#include "ui/vantrel_app.h"

#include <QApplication>
#include <QTimer>

#include "core/settings/registry_store.h"
#include "ui/widgets/bitmaps.h"
#include "ui/main_frame.h"

namespace vantrel::ui {

CVantrelApp::CVantrelApp()
    : m_services(ProgramFolder::FromExecutable(), RegistryStore::DefaultConfigDir()) {}

CVantrelApp::~CVantrelApp() = default;

void CVantrelApp::InitInstance() {
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication::setDesktopFileName(QStringLiteral("vantrel"));
    QApplication::setWindowIcon(LoadProgramIcon());
    m_services.folder.CreateWorkFolders();
    m_pFrame = std::make_unique<CMainFrame>(m_services);
    m_pFrame->show();
}

int CVantrelApp::Run(const QStringList& addresses) {
    // A false Claim ends this copy with status 0 before any work folder or window is made.
    if (!m_instance.Claim(addresses)) return 0;
    InitInstance();
    QObject::connect(&m_instance, &SingleInstance::Activated, [this] { BringToFront(); });
    // Queued, so a message about an address never opens inside the socket's own handler.
    QObject::connect(
        &m_instance, &SingleInstance::AddressesGiven, m_pFrame.get(),
        [this](const QStringList& given) { m_pFrame->DownloadLinks(given); }, Qt::QueuedConnection);
    // Posted with a zero timer so the download starts only after the event loop runs and the frame
    // has shown.
    if (!addresses.isEmpty())
        QTimer::singleShot(0, m_pFrame.get(),
                           [this, addresses] { m_pFrame->DownloadLinks(addresses); });
    return QApplication::exec();
}

QStringList CVantrelApp::AddressesOf(const QStringList& arguments) {
    QStringList addresses;
    bool optionsEnded = false;
    // mid(1) skips the program's name. Example: {prog, -v, a, --, -b} gives {a, -b}, because -v is
    // an option, "--" ends the options and -b comes after it.
    for (const QString& argument : arguments.mid(1)) {
        if (!optionsEnded && argument == QStringLiteral("--"))
            optionsEnded = true;
        else if (optionsEnded || !argument.startsWith(u'-'))
            addresses << argument;
    }
    return addresses;
}

void CVantrelApp::BringToFront() {
    if (!m_pFrame) return;
    // Clears only the minimized bit, so a maximized window stays maximized when it comes back.
    m_pFrame->setWindowState((m_pFrame->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_pFrame->show();
    m_pFrame->raise();
    m_pFrame->activateWindow();
}

}  // namespace vantrel::ui
