/*
 * Counts the body bytes handed to the writers by all transfers. Shared() gives one instance for
 * the whole process. Take admits a piece while the count is below the cap; otherwise it records
 * the transfer as held. Release subtracts handled bytes and, once the count is below the cap,
 * unpauses every held transfer. Forget removes an ended transfer from the held list.
 */
#include "core/transfer/writer_backlog.h"

#include <algorithm>

namespace vantrel {

WriterBacklog& WriterBacklog::Shared() {
    static WriterBacklog backlog;
    return backlog;
}

bool WriterBacklog::Take(size_t bytes, TransferEngine& engine, TransferEngine::TransferId id) {
    std::lock_guard lock(m_mutex);
    // The cap is checked before adding, so the piece that crosses it is still admitted: with 31
    // MiB queued and a 32 MiB cap, a 4 MiB piece brings the count to 35 MiB.
    if (m_nQueued >= m_nCap) {
        ++m_nHolds;
        const auto entry = std::make_pair(&engine, id);
        // A transfer held several times is listed once, though each hold is counted.
        if (std::find(m_held.begin(), m_held.end(), entry) == m_held.end()) m_held.push_back(entry);
        return false;
    }
    m_nQueued += bytes;
    return true;
}

// The held transfers are let go on outside the lock; the engine ignores one that has ended.
void WriterBacklog::Release(size_t bytes) {
    std::vector<std::pair<TransferEngine*, TransferEngine::TransferId>> held;
    {
        std::lock_guard lock(m_mutex);
        // Taking the minimum keeps a release larger than the count at 0 instead of wrapping
        // around.
        m_nQueued -= std::min(bytes, m_nQueued);
        // The held list is emptied only once the count is below the cap; otherwise the held
        // transfers keep waiting.
        if (m_nQueued < m_nCap) held.swap(m_held);
    }
    for (const auto& [engine, id] : held) engine->Unpause(id);
}

void WriterBacklog::Forget(const TransferEngine& engine, TransferEngine::TransferId id) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_held,
                  [&](const auto& entry) { return entry.first == &engine && entry.second == id; });
}

size_t WriterBacklog::Queued() const {
    std::lock_guard lock(m_mutex);
    return m_nQueued;
}

size_t WriterBacklog::Holds() const {
    std::lock_guard lock(m_mutex);
    return m_nHolds;
}

}  // namespace vantrel
