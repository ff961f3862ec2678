#include "core/transfer/target_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <random>
#include <string_view>

namespace vantrel {
namespace {

// Keeps the written file's name within the file system's limit for any target name.
constexpr size_t kMaxNameInPartFile = 200;
constexpr int kCreateAttempts = 100;
// The longest file name of the usual Linux file systems, when the folder cannot tell its own.
constexpr size_t kDefaultNameMax = 255;

// One generator for the process, seeded once: a random device opened in every download's thread
// showed in the profile of many small downloads at once.
std::string RandomPart() {
    constexpr std::string_view kChars =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mutex mutex;
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, kChars.size() - 1);
    std::string part(6, ' ');
    std::lock_guard lock(mutex);
    for (char& c : part) c = kChars[pick(generator)];
    return part;
}

}  // namespace

TargetFile::TargetFile(const std::string& folder, const std::string& name)
    : m_strFolder(folder),
      m_strName(name),
      m_strPath(JoinPath(folder, name)),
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

// A symbolic link or a folder in the target's place is refused before anything is fetched, and
// so is a name the file system cannot hold. Without a folder there is no target: the name alone
// would land wherever the program happens to run.
int TargetFile::CheckTarget() const {
    if (m_strFolder.empty()) return ENOENT;
    if (m_strName.size() > MaxNameLength()) return ENAMETOOLONG;
    struct stat status {};
    if (::lstat(m_strPath.c_str(), &status) != 0) return 0;
    if (S_ISLNK(status.st_mode)) return ELOOP;
    if (S_ISDIR(status.st_mode)) return EISDIR;
    return 0;
}

size_t TargetFile::MaxNameLength() const {
    const long limit = ::pathconf(m_strFolder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<size_t>(limit) : kDefaultNameMax;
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

// Renaming replaces the target's own directory entry, never writes where a link points. Unless
// the user agreed to replace the file, a file that appeared under the name meanwhile (another
// download of the same name that finished first) is kept and the commit fails with EEXIST.
int TargetFile::Commit(bool replace) {
    if (const int error = Close(); error != 0) return error;
    if (const int error = replace ? Replace() : RenameNoReplace(); error != 0) return error;
    m_strPartPath.clear();
    return 0;
}

int TargetFile::Replace() const {
    return std::rename(m_strPartPath.c_str(), m_strPath.c_str()) == 0 ? 0 : errno;
}

// A file system without RENAME_NOREPLACE gets the same guarantee from link(), which never
// replaces an existing name, followed by removing the written file's own name.
int TargetFile::RenameNoReplace() const {
    if (::renameat2(AT_FDCWD, m_strPartPath.c_str(), AT_FDCWD, m_strPath.c_str(),
                    RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (::link(m_strPartPath.c_str(), m_strPath.c_str()) != 0) return errno;
    ::unlink(m_strPartPath.c_str());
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
