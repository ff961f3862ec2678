#include "core/app/worker_registry.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

namespace vantrel {

WorkerRegistry::~WorkerRegistry() {
    Close();
    RequestStopAll();
    std::map<WorkerId, std::jthread> workers;
    {
        std::lock_guard lock(m_mutex);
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

std::optional<WorkerId> WorkerRegistry::Start(Work work, Priority priority) {
    std::vector<std::jthread> reaped;  // joined outside the lock, when this scope ends
    std::lock_guard lock(m_mutex);
    if (m_bClosed) return std::nullopt;
    ReapLocked(reaped);
    const WorkerId id = m_nextId++;
    try {
        m_workers.emplace(
            id, std::jthread([this, id, priority, work = std::move(work)](std::stop_token stop) {
                if (priority == Priority::Lowered && m_nNiceness != 0) LowerPriority();
                work(stop);
                Finished(id);
            }));
    } catch (const std::system_error&) {
        return std::nullopt;  // the system has no thread to spare: the work is refused
    }
    return id;
}

// A thread of its own is a scheduling entity of its own on Linux: this lowers the calling worker
// only. Failing to lower it changes nothing else.
void WorkerRegistry::LowerPriority() const {
    const int current = getpriority(PRIO_PROCESS, 0);
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), current + m_nNiceness);
}

void WorkerRegistry::Finished(WorkerId id) {
    std::lock_guard lock(m_mutex);
    m_finished.push_back(id);
    m_changed.notify_all();
}

void WorkerRegistry::RequestStop(WorkerId id) {
    std::lock_guard lock(m_mutex);
    if (auto it = m_workers.find(id); it != m_workers.end()) it->second.request_stop();
}

void WorkerRegistry::RequestStopAll() {
    std::lock_guard lock(m_mutex);
    for (auto& [id, worker] : m_workers) worker.request_stop();
}

void WorkerRegistry::Close() {
    std::lock_guard lock(m_mutex);
    m_bClosed = true;
}

bool WorkerRegistry::JoinAll(std::chrono::milliseconds bound) {
    std::vector<std::jthread> reaped;
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, bound, [&] { return m_finished.size() >= m_workers.size(); });
    ReapLocked(reaped);
    const bool allEnded = m_workers.empty();
    lock.unlock();
    reaped.clear();
    return allEnded;
}

size_t WorkerRegistry::Running() const {
    std::lock_guard lock(m_mutex);
    return m_workers.size() - std::min(m_workers.size(), m_finished.size());
}

}  // namespace vantrel
