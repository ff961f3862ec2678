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
    InitInstance();
    return QApplication::exec();
}

}  // namespace vantrel::ui
