#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <string>

namespace vantrel::ui {

// Opens a downloaded file with the desktop's program for it (xdg-open), and shows a file in
// its folder: selected, through the file manager's ShowItems call on the session bus
// (org.freedesktop.FileManager1), else the folder alone through xdg-open. The program start and
// the bus call are given to it, so tests put stand-ins there.
class FileManager {
public:
    // Starts a program without waiting for it; true when it started.
    using Launch = std::function<bool(const QString& program, const QStringList& arguments)>;
    // Asks the file manager to show the items (file:// addresses); true when it took the call.
    using ShowItems = std::function<bool(const QStringList& uris)>;

    FileManager();
    FileManager(Launch launch, ShowItems showItems);

    // True when the program for the file could be started.
    [[nodiscard]] bool OpenFile(const std::string& path) const;
    // True when the file manager shows the file or its folder.
    [[nodiscard]] bool ShowInFolder(const std::string& path) const;
    // True when the folder could be opened.
    [[nodiscard]] bool OpenFolder(const std::string& folder) const;

    [[nodiscard]] static bool StartDetached(const QString& program, const QStringList& arguments);
    [[nodiscard]] static bool ShowItemsOverBus(const QStringList& uris);

private:
    Launch m_launch;
    ShowItems m_showItems;
};

}  // namespace vantrel::ui
