#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <stop_token>
#include <utility>

#include "core/runtime/task.h"
#include "core/runtime/worker_registry.h"
#include "core/transfer/transfer_context.h"
#include "core/transfer/transfer_request.h"

namespace vantrel {

// Probes the found files, a bounded number at once, in the order they were found. Jobs are
// started on the registry as needed and each probes queued files until none is left.
class ProbePool {
public:
    static constexpr size_t kDefaultProbes = 16;

    ProbePool(WorkerRegistry& registry, const TransferContext& context,
              size_t maxProbes = kDefaultProbes);
    // Stops the probes; the registry waits for their jobs.
    ~ProbePool();
    ProbePool(const ProbePool&) = delete;
    ProbePool& operator=(const ProbePool&) = delete;

    void Add(TransferRequest request);
    // Drops the waiting probes and stops the running ones, as when a new search empties the
    // results list whose rows they report into.
    void Clear();
    // As Clear, and refuses new probes: the program closes.
    void Stop();

private:
    // Shared with the jobs, which may outlive the pool until the registry has seen them end.
    struct State {
        explicit State(const TransferContext& context) : context(context) {}
        const TransferContext& context;
        std::mutex mutex;
        std::deque<std::pair<TransferRequest, std::stop_token>> queue;
        std::stop_source generation;
        size_t jobs = 0;
        bool closed = false;
    };

    [[nodiscard]] static Task<> Work(std::shared_ptr<State> state, std::stop_token stop);

    WorkerRegistry& m_registry;
    const size_t m_nMaxProbes;
    std::shared_ptr<State> m_state;
};

}  // namespace vantrel
