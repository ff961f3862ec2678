#include "core/runtime/worker_registry.h"

#include <algorithm>
#include <system_error>

namespace vantrel {

WorkerRegistry::~WorkerRegistry() {
    Close();
    RequestStopAll();
    std::map<WorkerId, std::jthread> workers;
    {
        std::unique_lock lock(m_mutex);
        // A job reports its end to the registry: it must not outlive it.
        m_changed.wait(lock, [this] { return m_jobs.empty(); });
        workers.swap(m_workers);
    }
    // jthread's destructor asks for a stop and joins.
}

void WorkerRegistry::ReapLocked(std::vector<std::jthread>& reaped) {
    for (WorkerId id : m_finished) {
        auto it = m_workers.find(id);
        if (it == m_workers.end()) continue;
        reaped.push_back(std::move(it->second));
        m_workers.erase(it);
    }
    m_finished.clear();
}

std::optional<WorkerId> WorkerRegistry::Start(Work work) {
    std::vector<std::jthread> reaped;  // joined outside the lock, when this scope ends
    std::lock_guard lock(m_mutex);
    if (m_bClosed) return std::nullopt;
    ReapLocked(reaped);
    const WorkerId id = m_nextId++;
    try {
        m_workers.emplace(id,
                          std::jthread([this, id, work = std::move(work)](std::stop_token stop) {
                              work(stop);
                              Finished(id);
                          }));
    } catch (const std::system_error&) {
        return std::nullopt;  // the system has no thread to spare: the work is refused
    }
    return id;
}

std::optional<WorkerId> WorkerRegistry::StartJob(Job job) {
    WorkerId id = 0;
    std::stop_token stop;
    {
        std::lock_guard lock(m_mutex);
        if (m_bClosed) return std::nullopt;
        id = m_nextId++;
        stop = m_jobs[id].get_token();
    }
    // Started on the pool, so its first steps (a file to open, a question to ask) never run on
    // the caller's thread.
    m_pool.Post([this, id, stop, job = std::move(job)] {
        StartDetached(job(stop), [this, id] { JobFinished(id); });
    });
    return id;
}

void WorkerRegistry::JobFinished(WorkerId id) {
    std::lock_guard lock(m_mutex);
    m_jobs.erase(id);
    m_changed.notify_all();
}

void WorkerRegistry::Finished(WorkerId id) {
    std::lock_guard lock(m_mutex);
    m_finished.push_back(id);
    m_changed.notify_all();
}

// The stops are asked outside the lock: a stop callback may end its job at once, which then
// reports its end to the registry.
void WorkerRegistry::RequestStop(WorkerId id) {
    std::vector<std::stop_source> stops;
    {
        std::lock_guard lock(m_mutex);
        if (auto it = m_workers.find(id); it != m_workers.end())
            stops.push_back(it->second.get_stop_source());
        if (auto it = m_jobs.find(id); it != m_jobs.end()) stops.push_back(it->second);
    }
    for (std::stop_source& stop : stops) stop.request_stop();
}

void WorkerRegistry::RequestStopAll() {
    std::vector<std::stop_source> stops;
    {
        std::lock_guard lock(m_mutex);
        for (auto& [id, worker] : m_workers) stops.push_back(worker.get_stop_source());
        for (auto& [id, job] : m_jobs) stops.push_back(job);
    }
    for (std::stop_source& stop : stops) stop.request_stop();
}

void WorkerRegistry::Close() {
    std::lock_guard lock(m_mutex);
    m_bClosed = true;
}

bool WorkerRegistry::JoinAll(std::chrono::milliseconds bound) {
    std::vector<std::jthread> reaped;
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, bound, [this] { return AllEnded(); });
    ReapLocked(reaped);
    const bool allEnded = m_workers.empty() && m_jobs.empty();
    lock.unlock();
    reaped.clear();
    return allEnded;
}

size_t WorkerRegistry::Running() const {
    std::lock_guard lock(m_mutex);
    return m_workers.size() - std::min(m_workers.size(), m_finished.size()) + m_jobs.size();
}

// Under the lock.
bool WorkerRegistry::AllEnded() const {
    return m_finished.size() >= m_workers.size() && m_jobs.empty();
}

}  // namespace vantrel
