#include "core/transfer/target_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vantrel {

TargetFile::~TargetFile() {
    (void)Close();
}

// A folder (a file name of "." or "..", or none at all) is not a file to replace: creating it
// fails instead, without asking first.
bool TargetFile::Exists() const {
    struct stat status {};
    return ::lstat(m_strPath.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

// A symbolic link in the music folder is never followed: the download cannot write elsewhere.
int TargetFile::Create() {
    m_fd = ::open(m_strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    return m_fd < 0 ? errno : 0;
}

int TargetFile::Write(const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(m_fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return 0;
}

int TargetFile::Close() {
    if (m_fd < 0) return 0;
    const int result = ::close(m_fd);
    m_fd = -1;
    return result == 0 ? 0 : errno;
}

void TargetFile::Remove() {
    (void)Close();
    ::unlink(m_strPath.c_str());
}

}  // namespace vantrel
