/*
 * Moves files into a freedesktop-layout trash. Move creates files/ and info/, reserves a free name
 * by creating its .trashinfo exclusively, writes the original path and the local deletion time
 * into it, and then renames the file to that name without replacing anything. A taken name moves
 * on to name.2, name.3 and so on, up to 1000 attempts. Home takes the folder from XDG_DATA_HOME
 * when it is absolute, else from the home folder.
 */
#include "core/playlist/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/app/user_folders.h"

namespace vantrel {
namespace {

constexpr int kNameAttempts = 1000;

bool IsPlain(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
           c == '-' || c == '.' || c == '_' || c == '~';
}

std::string InfoText(const std::string& path, std::time_t now) {
    std::tm local{};
    ::localtime_r(&now, &local);
    char date[32] = {};
    std::strftime(date, sizeof(date), "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + Trash::EscapePath(path) + "\nDeletionDate=" + date + "\n";
}

std::error_code LastError() {
    return {errno, std::generic_category()};
}

// Writes the whole text to a new file; false leaves no file behind.
bool WriteNew(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        // An interrupted write is retried; a zero-byte write counts as failure, so the loop cannot
        // spin.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

Trash Trash::Home() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // An empty or relative XDG_DATA_HOME is ignored.
    if (data && data[0] == '/') return Trash(std::string(data) + "/Trash");
    return Trash(UserFolders::FromEnvironment().Home() + "/.local/share/Trash");
}

std::string Trash::EscapePath(const std::string& path) {
    std::string out;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsPlain(byte)) {
            out += c;
            continue;
        }
        out += '%';
        out += "0123456789ABCDEF"[byte >> 4];
        out += "0123456789ABCDEF"[byte & 0xF];
    }
    return out;
}

// The info file is made first, with O_EXCL, so it also reserves the name in files/; a file
// that could not be moved takes its info file back out.
std::error_code Trash::Move(const std::string& path, std::time_t now) const {
    namespace fs = std::filesystem;
    struct stat status {};
    // lstat does not follow links, so a dangling symlink still counts as present.
    if (::lstat(path.c_str(), &status) != 0) return LastError();
    std::error_code error;
    for (const char* sub : {"/files", "/info"}) {
        fs::create_directories(m_strFolder + sub, error);
        if (error) return error;
    }
    ::chmod(m_strFolder.c_str(), 0700);
    const std::string name = fs::path(path).filename().string();
    const std::string text = InfoText(path, now);
    for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
        // "a.mp3" is tried first, then "a.mp3.2", "a.mp3.3" and so on.
        const std::string trashed = attempt == 1 ? name : name + "." + std::to_string(attempt);
        const std::string info = m_strFolder + "/info/" + trashed + ".trashinfo";
        const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return LastError();
        const bool written = WriteNew(fd, text);
        const bool closed = ::close(fd) == 0;
        const std::string target = m_strFolder + "/files/" + trashed;
        if (written && closed &&
            ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return {};
        // A failed write or close is reported as io_error; a failed rename keeps its own errno.
        const std::error_code failed =
            written && closed ? LastError() : std::make_error_code(std::errc::io_error);
        ::unlink(info.c_str());
        // file_exists means files/ held the name while info/ did not, so the next name is tried.
        if (failed != std::errc::file_exists) return failed;
    }
    return std::make_error_code(std::errc::file_exists);
}

}  // namespace vantrel
