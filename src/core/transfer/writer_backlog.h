#pragma once

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

#include "core/transfer/transfer_engine.h"

namespace vantrel {

// The body bytes that all transfers together have handed to the writer pool and that are not
// handled yet. Each transfer is held at its own bound; this one bounds them all, so many
// downloads on a slow disk do not pile their pieces up in memory: at the cap, a transfer is
// held (its bytes wait in the kernel) until the writers have caught up.
class WriterBacklog {
public:
    static constexpr size_t kCap = 32 * 1024 * 1024;

    explicit WriterBacklog(size_t cap = kCap) : m_nCap(cap) {}
    WriterBacklog(const WriterBacklog&) = delete;
    WriterBacklog& operator=(const WriterBacklog&) = delete;

    [[nodiscard]] static WriterBacklog& Shared();

    // Counts the piece in; false at the cap, and the transfer is let go on once the backlog
    // falls below it.
    [[nodiscard]] bool Take(size_t bytes, TransferEngine& engine, TransferEngine::TransferId id);
    // Counts handled or dropped bytes out.
    void Release(size_t bytes);
    // The transfer has ended: nothing is to be let go on for it.
    void Forget(const TransferEngine& engine, TransferEngine::TransferId id);
    [[nodiscard]] size_t Queued() const;
    // How many times a transfer was held at the cap.
    [[nodiscard]] size_t Holds() const;

private:
    const size_t m_nCap;
    mutable std::mutex m_mutex;
    size_t m_nQueued = 0;
    size_t m_nHolds = 0;
    std::vector<std::pair<TransferEngine*, TransferEngine::TransferId>> m_held;
};

}  // namespace vantrel
