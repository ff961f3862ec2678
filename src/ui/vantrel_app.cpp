#include "ui/vantrel_app.h"

#include <QApplication>

#include "core/settings/registry_store.h"
#include "ui/bitmaps.h"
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

int CVantrelApp::Run() {
    if (!m_instance.Claim()) return 0;
    InitInstance();
    QObject::connect(&m_instance, &SingleInstance::Activated, [this] { BringToFront(); });
    return QApplication::exec();
}

void CVantrelApp::BringToFront() {
    if (!m_pFrame) return;
    m_pFrame->setWindowState((m_pFrame->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_pFrame->show();
    m_pFrame->raise();
    m_pFrame->activateWindow();
}

}  // namespace vantrel::ui
