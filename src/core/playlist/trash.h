#pragma once

#include <ctime>
#include <string>
#include <system_error>

namespace vantrel {

// The user's trash in the freedesktop.org layout that desktops share: the file goes to
// <trash>/files/<name> and a <trash>/info/<name>.trashinfo beside it says where it came from
// (the path percent-escaped, as file managers read it) and when, so the desktop's file manager
// can put it back. The home trash is $XDG_DATA_HOME/Trash (by default ~/.local/share/Trash),
// made with its parent folders when missing. Names are handled as bytes, whatever encoding
// they are in. A file on another file system than the home trash is not moved: the error is
// errc::cross_device_link, and the caller may offer to delete it for good.
class Trash {
public:
    explicit Trash(std::string folder) : m_strFolder(std::move(folder)) {}
    // The home trash of the environment.
    [[nodiscard]] static Trash Home();

    [[nodiscard]] const std::string& Folder() const { return m_strFolder; }
    // Moves the file at the absolute `path` into the trash.
    [[nodiscard]] std::error_code Move(const std::string& path, std::time_t now) const;

    // The Path= value of a .trashinfo file: every byte but letters, digits, '/' and "-._~"
    // escaped as %XX.
    [[nodiscard]] static std::string EscapePath(const std::string& path);

private:
    std::string m_strFolder;
};

}  // namespace vantrel
