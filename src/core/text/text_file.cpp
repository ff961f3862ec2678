/*
 * Reads regular files under a size cap and replaces files through a temporary renamed over them.
 * ReadRegularFile opens without blocking, checks the open descriptor with fstat, refuses by size,
 * and only then reads through ReadAllCapped. ReplaceFile writes a mkstemp file beside the target,
 * optionally fsyncs it, renames it into place and then syncs the folder through the process's
 * FolderSync. The two public writers differ only in that flush flag.
 */
#include "core/text/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

#include "core/text/folder_sync.h"

namespace vantrel {

namespace {

// The cap ReadTextFile applies: 16 MiB.
constexpr size_t kTextFileCap = size_t{16} << 20;

// Closes the descriptor on every return path; copying is deleted so it is closed exactly once.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    [[nodiscard]] int Get() const { return m_fd; }

private:
    int m_fd;
};

// Reads to the end, but never more than `maxBytes` and one byte: a file that grew past the cap
// since its size was taken is still refused.
FileRead ReadAllCapped(int fd, size_t expected, size_t maxBytes) {
    FileRead result{FileRead::Status::Read, {}};
    std::string& text = result.text;
    // One byte past the expected size. For a 100-byte file the buffer is 101, the first read gives
    // 100 and the next gives 0 into the spare room, with no resize.
    text.resize(std::min(expected, maxBytes) + 1);
    size_t size = 0;
    for (;;) {
        if (size == text.size()) {
            if (size > maxBytes) return {FileRead::Status::TooLarge, {}};
            // Doubles the buffer, but never past maxBytes + 1. Once that last byte is filled, the
            // check above returns TooLarge at the next turn.
            text.resize(std::min(size * 2, maxBytes + 1));
        }
        const ssize_t got = ::read(fd, text.data() + size, text.size() - size);
        // A read interrupted by a signal is retried.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return {FileRead::Status::Failed, {}};
        if (got == 0) break;
        size += static_cast<size_t>(got);
    }
    if (size > maxBytes) return {FileRead::Status::TooLarge, {}};
    text.resize(size);
    return result;
}

}  // namespace

FileRead ReadRegularFile(const std::filesystem::path& path, size_t maxBytes) {
    // O_NONBLOCK keeps a FIFO with no writer from holding the open. O_NOCTTY keeps a terminal from
    // becoming the controlling one.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) {
        // ENOTDIR comes when a component of the path is a file, so that also counts as no file.
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        return {missing ? FileRead::Status::Missing : FileRead::Status::Failed, {}};
    }
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0) return {FileRead::Status::Failed, {}};
    if (!S_ISREG(status.st_mode)) return {FileRead::Status::Missing, {}};
    // The size is refused before any byte is read.
    if (static_cast<uintmax_t>(status.st_size) > maxBytes) return {FileRead::Status::TooLarge, {}};
    return ReadAllCapped(fd.Get(), static_cast<size_t>(status.st_size), maxBytes);
}

std::optional<std::string> ReadTextFile(const std::filesystem::path& path) {
    FileRead read = ReadRegularFile(path, kTextFileCap);
    // Missing, too large and failed all give null here.
    if (read.status != FileRead::Status::Read) return std::nullopt;
    return std::move(read.text);
}

namespace {

// Loops on short writes until every byte is written; a failed write ends it with false.
bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) return false;
        content.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

bool ReplaceFile(const std::filesystem::path& path, std::string_view content, bool flush) {
    std::error_code error;
    // A failure here is not reported itself: mkstemp then fails in the missing folder.
    std::filesystem::create_directories(path.parent_path(), error);
    // mkstemp replaces the six X's in place. The temporary lies in the target's folder, so the
    // rename stays on one file system.
    std::string temporary = path.string() + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    const bool written = WriteAll(fd, content) && (!flush || ::fsync(fd) == 0);
    // A write error may show only at close. On any failure the temporary is unlinked, so no stray
    // file is left.
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.c_str());
        return false;
    }
    ::chmod(temporary.c_str(), 0644);
    // Replaces the target in one step: readers see the old file or the new one. mkstemp makes the
    // file owner-only, which the chmod above widens to 0644.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename lasts through a crash only once the folder holding it is on the disk.
    if (flush) (void)SyncFolder(path.parent_path());
    return true;
}

}  // namespace

// A bare file name has an empty parent path, so "hive" syncs ".".
bool SyncFolder(const std::filesystem::path& folder) {
    return FolderSync::Instance().Sync(folder.empty() ? "." : folder.string());
}

// Waits for the disk twice: fsync of the file and, after the rename, the folder.
bool WriteTextFileAtomically(const std::filesystem::path& path, std::string_view content) {
    return ReplaceFile(path, content, true);
}

// No fsync and no folder sync.
bool ReplaceTextFile(const std::filesystem::path& path, std::string_view content) {
    return ReplaceFile(path, content, false);
}

}  // namespace vantrel
