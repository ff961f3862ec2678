/*
 * Runs probes of found files as jobs on the registry, at most the given number at once, from a
 * queue kept in a State that the pool shares with its jobs. Add queues each request with the
 * current search's stop token and starts a job only while fewer are running. Each job takes
 * requests from the front until the queue is empty or the job itself is stopped. Clear ends one
 * search's probes by stopping that token and handing out a fresh one.
 */
#include "core/transfer/probe_pool.h"

#include <functional>

#include "core/transfer/http_download_info.h"

namespace vantrel {

ProbePool::ProbePool(WorkerRegistry& registry, const TransferContext& context, size_t maxProbes)
    : m_registry(registry), m_nMaxProbes(maxProbes), m_state(std::make_shared<State>(context)) {}

ProbePool::~ProbePool() {
    Stop();
}

void ProbePool::Add(TransferRequest request) {
    std::lock_guard lock(m_state->mutex);
    if (m_state->closed) return;
    m_state->queue.emplace_back(std::move(request), m_state->generation.get_token());
    // A job checks the queue and counts itself out under this same lock, so a job still counted
    // will find this entry unless it is stopped.
    if (m_state->jobs >= m_nMaxProbes) return;
    ++m_state->jobs;
    const bool started =
        m_registry.StartJob([state = m_state](std::stop_token stop) { return Work(state, stop); })
            .has_value();
    if (!started) --m_state->jobs;
}

void ProbePool::Clear() {
    std::lock_guard lock(m_state->mutex);
    m_state->queue.clear();
    // Stopping the old token fires the callbacks of the probes tagged with it. The fresh source
    // keeps requests added later from starting already stopped.
    m_state->generation.request_stop();
    m_state->generation = std::stop_source();
}

void ProbePool::Stop() {
    Clear();
    std::lock_guard lock(m_state->mutex);
    m_state->closed = true;
}

Task<> ProbePool::Work(std::shared_ptr<State> state, std::stop_token stop) {
    for (;;) {
        std::pair<TransferRequest, std::stop_token> next;
        {
            std::lock_guard lock(state->mutex);
            if (state->queue.empty() || stop.stop_requested()) {
                --state->jobs;
                co_return;
            }
            next = std::move(state->queue.front());
            state->queue.pop_front();
        }
        // A probe ends when its job is stopped or when its search is cleared.
        std::stop_source probeStop;
        const auto stopProbe = [&probeStop] { probeStop.request_stop(); };
        // The callbacks are declared after probeStop, so they are destroyed first and never reach
        // it once it is gone. A token that is already stopped runs its callback at once, so a
        // probe whose search was cleared while it waited starts stopped.
        std::stop_callback<std::function<void()>> onJobStop(stop, stopProbe);
        std::stop_callback<std::function<void()>> onClear(next.second, stopProbe);
        co_await ProbeJob(std::move(next.first), state->context, probeStop.get_token());
    }
}

}  // namespace vantrel
