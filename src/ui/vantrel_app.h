#pragma once

#include <QStringList>
#include <memory>

#include "ui/app_services.h"
#include "ui/desktop/single_instance.h"

namespace vantrel::ui {

class CMainFrame;

// The window program: builds the services beside the executable, creates the main frame and
// runs the event loop until the frame has closed. Needs a QApplication.
class CVantrelApp {
public:
    CVantrelApp();
    ~CVantrelApp();
    CVantrelApp(const CVantrelApp&) = delete;
    CVantrelApp& operator=(const CVantrelApp&) = delete;

    // Creates the missing work folders, then creates and shows the frame.
    void InitInstance();
    // Starts the program and runs the event loop; returns the program's exit status. When this
    // user's window runs already, hands it `addresses` to download, brings it to the front
    // instead and returns 0; else the new window downloads them.
    int Run(const QStringList& addresses = {});
    // The addresses among a command line's arguments (the program's name first): every argument
    // that is no option, and every one after "--".
    [[nodiscard]] static QStringList AddressesOf(const QStringList& arguments);

private:
    void BringToFront();

    SingleInstance m_instance;
    AppServices m_services;
    std::unique_ptr<CMainFrame> m_pFrame;
};

}  // namespace vantrel::ui
