#include "core/text/folder_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace vantrel {
namespace {

bool FlushFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace

FolderSync::FolderSync(Flusher flush) : m_flush(std::move(flush)) {}

FolderSync& FolderSync::Instance() {
    static FolderSync instance(FlushFolder);
    return instance;
}

// The first caller that finds no flush running flushes for every ticket handed out so far; the
// others wait until a finished flush covers their ticket.
bool FolderSync::Sync(const std::string& folder) {
    std::unique_lock lock(m_mutex);
    Folder& state = m_folders[folder];
    const uint64_t ticket = ++state.asked;
    while (state.flushed < ticket) {
        if (state.running) {
            state.done.wait(lock);
            continue;
        }
        state.running = true;
        const uint64_t covered = state.asked;
        lock.unlock();
        const bool succeeded = m_flush(folder);
        lock.lock();
        state.running = false;
        state.flushed = covered;
        state.succeeded = succeeded;
        state.done.notify_all();
    }
    return state.succeeded;
}

}  // namespace vantrel
