#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace vantrel {

// Flushes folders to the disk on behalf of every thread that asks at the same time. A flush
// covers every entry made in the folder before it started, so a thread that asks while one runs
// waits for the next and shares it with all the others that asked meanwhile: many downloads
// finishing together in one music folder cost a few flushes instead of one each.
class FolderSync {
public:
    // Flushes one folder; true when it reached the disk.
    using Flusher = std::function<bool(const std::string& folder)>;

    explicit FolderSync(Flusher flush);

    // The instance of the process, which calls fsync: sharing only helps when every caller goes
    // through it.
    static FolderSync& Instance();

    // Returns once the folder's entries made before the call are on the disk; false when the
    // last flush of the folder failed.
    [[nodiscard]] bool Sync(const std::string& folder);

private:
    struct Folder {
        uint64_t asked = 0;    // tickets handed out
        uint64_t flushed = 0;  // every ticket up to this one is covered by a finished flush
        bool running = false;
        bool succeeded = true;  // the result of the last finished flush
        std::condition_variable done;
    };

    const Flusher m_flush;
    std::mutex m_mutex;
    std::map<std::string, Folder> m_folders;
};

}  // namespace vantrel
