#include "core/transfer/target_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string_view>

namespace vantrel {
namespace {

// Keeps the written file's name within the file system's limit for any target name.
constexpr size_t kMaxNameInPartFile = 200;
constexpr int kCreateAttempts = 100;

std::string RandomPart() {
    constexpr std::string_view kChars =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, kChars.size() - 1);
    std::string part(6, ' ');
    for (char& c : part) c = kChars[pick(generator)];
    return part;
}

}  // namespace

TargetFile::TargetFile(const std::string& folder, const std::string& name)
    : m_strPath(JoinPath(folder, name)),
      m_strPartPrefix(JoinPath(folder, "." + name.substr(0, kMaxNameInPartFile) + ".")) {}

TargetFile::~TargetFile() {
    Discard();
}

std::string TargetFile::JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + '/' + name;
}

// A folder (a file name of "." or "..", or none at all) is not a file to replace: creating it
// fails instead, without asking first.
bool TargetFile::Exists() const {
    struct stat status {};
    return ::lstat(m_strPath.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

int TargetFile::Create() {
    if (const int error = CheckTarget(); error != 0) return error;
    return CreatePartFile();
}

// A symbolic link or a folder in the target's place is refused before anything is fetched.
int TargetFile::CheckTarget() const {
    struct stat status {};
    if (::lstat(m_strPath.c_str(), &status) != 0) return 0;
    if (S_ISLNK(status.st_mode)) return ELOOP;
    if (S_ISDIR(status.st_mode)) return EISDIR;
    return 0;
}

// A new file that no one else has: never an existing one, never through a link.
int TargetFile::CreatePartFile() {
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        std::string path = m_strPartPrefix + RandomPart() + ".part";
        m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (m_fd >= 0) {
            m_strPartPath = std::move(path);
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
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

// rename() replaces the target's own directory entry, even a link put there since the check,
// and never writes where a link points.
int TargetFile::Commit() {
    if (const int error = Close(); error != 0) return error;
    if (std::rename(m_strPartPath.c_str(), m_strPath.c_str()) != 0) return errno;
    m_strPartPath.clear();
    return 0;
}

int TargetFile::Close() {
    if (m_fd < 0) return 0;
    const int result = ::close(m_fd);
    m_fd = -1;
    return result == 0 ? 0 : errno;
}

void TargetFile::Discard() {
    (void)Close();
    if (m_strPartPath.empty()) return;
    ::unlink(m_strPartPath.c_str());
    m_strPartPath.clear();
}

}  // namespace vantrel
