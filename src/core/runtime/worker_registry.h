#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "core/runtime/task.h"
#include "core/runtime/writer_pool.h"

namespace vantrel {

using WorkerId = uint64_t;

// Starts workers, can ask any of them to stop and waits for them. A worker is a thread of its
// own, or a job that runs on the writer pool between its waits and holds no thread while it
// waits. It receives a stop token that it checks between its steps; ended threads are joined
// as new ones start, so threads never pile up. Once closed, the registry starts nothing more.
class WorkerRegistry {
public:
    using Work = std::function<void(std::stop_token)>;
    using Job = std::function<Task<>(std::stop_token)>;

    explicit WorkerRegistry(WriterPool& pool = WriterPool::Shared()) : m_pool(pool) {}
    WorkerRegistry(const WorkerRegistry&) = delete;
    WorkerRegistry& operator=(const WorkerRegistry&) = delete;
    // Stops every worker and waits for all to end.
    ~WorkerRegistry();

    // Null when the registry is closed or no thread can be created.
    [[nodiscard]] std::optional<WorkerId> Start(Work work);
    // Starts the job on the pool; null when the registry is closed.
    [[nodiscard]] std::optional<WorkerId> StartJob(Job job);
    void RequestStop(WorkerId id);
    void RequestStopAll();
    // Refuses new workers from now on.
    void Close();
    // Waits until every worker has ended or the bound has passed, then joins the ended ones.
    // True when none is left running.
    bool JoinAll(std::chrono::milliseconds bound);
    [[nodiscard]] size_t Running() const;

private:
    void Finished(WorkerId id);
    void JobFinished(WorkerId id);
    [[nodiscard]] bool AllEnded() const;
    void ReapLocked(std::vector<std::jthread>& reaped);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<WorkerId, std::jthread> m_workers;
    std::vector<WorkerId> m_finished;
    std::map<WorkerId, std::stop_source> m_jobs;  // the jobs that have not ended
    WriterPool& m_pool;
    WorkerId m_nextId = 1;
    bool m_bClosed = false;
};

}  // namespace vantrel
