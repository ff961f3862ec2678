#include "core/transfer/target_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>
#include <string_view>

#include "core/text/text_file.h"

namespace vantrel {
namespace {

// Keeps the written file's name within the file system's limit for any target name.
constexpr size_t kMaxNameInPartFile = 200;
constexpr int kCreateAttempts = 100;
// The longest file name of the usual Linux file systems, when the folder cannot tell its own.
constexpr size_t kDefaultNameMax = 255;
// Written bytes are sent on to the disk in steps of this size while the download goes on, so
// the flush before the rename waits for the last step only instead of the whole file.
constexpr int64_t kWriteBackStep = int64_t{8} << 20;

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

// 16 hexadecimal digits of the address's 64-bit FNV-1a hash: the same address gives the same
// written file in every run and in both programs.
std::string AddressKey(const std::string& url) {
    uint64_t hash = 14695981039346656037ULL;
    for (const char c : url) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    std::string key(16, '0');
    for (auto it = key.rbegin(); it != key.rend(); ++it, hash >>= 4)
        *it = "0123456789abcdef"[hash & 0xf];
    return key;
}

std::string PartPrefix(const std::string& folder, const std::string& name) {
    return TargetFile::JoinPath(folder, "." + name.substr(0, kMaxNameInPartFile) + ".");
}

// A regular file of our own with no other name, that no other download holds; closed and -1
// otherwise. A second name (a hard link) could be a file anywhere, which the download would
// otherwise empty and overwrite.
int LockedRegularFile(int fd) {
    struct stat status {};
    if (fd < 0) return -1;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1 ||
        status.st_uid != ::geteuid() || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

TargetFile::TargetFile(const std::string& folder, const std::string& name)
    : m_strFolder(folder),
      m_strName(name),
      m_strPath(JoinPath(folder, name)),
      m_strPartPrefix(PartPrefix(folder, name)) {}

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

std::string TargetFile::PartPath(const std::string& folder, const std::string& name,
                                 const std::string& url) {
    return PartPrefix(folder, name) + AddressKey(url) + ".part";
}

bool TargetFile::RemoveUnlocked(const std::string& partPath) {
    const int fd = LockedRegularFile(::open(partPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd < 0) return false;
    const bool removed = ::unlink(partPath.c_str()) == 0;
    ::close(fd);
    return removed;
}

int TargetFile::Create(const std::string& url) {
    if (const int error = CheckTarget(); error != 0) return error;
    return OpenNamedPart(url) ? 0 : CreatePartFile();
}

// The named file as an earlier attempt or run left it, or a new one; never through a link.
bool TargetFile::OpenNamedPart(const std::string& url) {
    std::string path = m_strPartPrefix + AddressKey(url) + ".part";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    m_fd = LockedRegularFile(fd);
    if (m_fd < 0) return false;
    if (::lseek(m_fd, 0, SEEK_END) < 0) {
        (void)Close();
        return false;
    }
    m_strPartPath = std::move(path);
    m_bNamed = true;
    return true;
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
            (void)::flock(m_fd, LOCK_EX | LOCK_NB);
            m_strPartPath = std::move(path);
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int64_t TargetFile::Size() const {
    struct stat status {};
    if (m_fd < 0 || ::fstat(m_fd, &status) != 0) return -1;
    return static_cast<int64_t>(status.st_size);
}

int TargetFile::Restart() {
    m_nUnsent = 0;
    if (::ftruncate(m_fd, 0) != 0 || ::lseek(m_fd, 0, SEEK_SET) != 0) return errno;
    return 0;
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
        m_nUnsent += written;
    }
    if (m_nUnsent >= kWriteBackStep) StartWriteBack();
    return 0;
}

// Starts writing the bytes written since the last step without waiting for them; only a
// file system that cannot does nothing here, and the flush before the rename sends them all.
void TargetFile::StartWriteBack() {
    const off_t end = ::lseek(m_fd, 0, SEEK_CUR);
    if (end >= m_nUnsent)
        (void)::sync_file_range(m_fd, end - m_nUnsent, m_nUnsent, SYNC_FILE_RANGE_WRITE);
    m_nUnsent = 0;
}

// Renaming replaces the target's own directory entry, never writes where a link points. Unless
// the user agreed to replace the file, a file that appeared under the name meanwhile (another
// download of the same name that finished first) is kept and the commit fails with EEXIST.
int TargetFile::Commit(bool replace) {
    if (::fsync(m_fd) != 0) return errno;
    if (const int error = replace ? Replace() : RenameNoReplace(); error != 0) return error;
    m_strPartPath.clear();
    (void)SyncFolder(std::filesystem::path(m_strPath).parent_path());
    return Close();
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

// The file is deleted while its lock is held, so no other download has taken it up meanwhile.
void TargetFile::Discard() {
    if (!m_strPartPath.empty()) ::unlink(m_strPartPath.c_str());
    m_strPartPath.clear();
    (void)Close();
}

void TargetFile::Keep() {
    m_strPartPath.clear();
    (void)Close();
}

}  // namespace vantrel
