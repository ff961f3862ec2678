#include "ui_fixture.h"

#include <QWidget>

#include "init_resources.h"

namespace vantrel::test {

UiFixture::UiFixture() {
    std::filesystem::create_directories(m_dir.Path() / "program" / "Temp");
    std::filesystem::create_directories(ConfigDir());
}

UiFixture::~UiFixture() {
    m_pFrame.reset();
    m_pServices.reset();
}

std::filesystem::path UiFixture::WriteProgramFile(const std::string& relative,
                                                  const std::string& content) const {
    return m_dir.Write("program/" + relative, content);
}

void UiFixture::WriteLanguage(const std::string& name, const std::string& lines) const {
    WriteProgramFile("Language/" + name + ".ini", "[Vantrel]\n" + lines);
}

ui::AppServices& UiFixture::Services() {
    if (!m_pServices)
        m_pServices = std::make_unique<ui::AppServices>(ProgramFolder(ProgramDir()), ConfigDir());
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

int RunUiTest(int argc, char** argv, QObject& test) {
    QApplication application(argc, argv);
    InitResources();
    return QTest::qExec(&test, argc, argv);
}

}  // namespace vantrel::test
