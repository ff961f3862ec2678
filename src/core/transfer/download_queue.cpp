/*
 * Keeps the waiting tickets in a first-come deque and the running ones in a set, and moves tickets
 * from the deque into the set through the start function while there is room under the clamped
 * limit. Add, Ended and SetMaxRunning all end in StartWaiting, so any room they make is filled at
 * once; Remove and Move change only the waiting tickets and start nothing.
 */
#include "core/transfer/download_queue.h"

#include <algorithm>

namespace vantrel {

DownloadQueue::DownloadQueue(int maxRunning, StartFn start)
    : m_nMaxRunning(std::clamp(maxRunning, kMinRunning, kMaxRunning)), m_start(std::move(start)) {}

void DownloadQueue::Add(Ticket ticket) {
    m_waiting.push_back(ticket);
    StartWaiting();
}

void DownloadQueue::Ended(Ticket ticket) {
    // Only a ticket that was running frees a place; ending one that was not changes nothing and
    // starts nothing.
    if (m_running.erase(ticket) > 0) StartWaiting();
}

bool DownloadQueue::Remove(Ticket ticket) {
    const auto it = std::ranges::find(m_waiting, ticket);
    if (it == m_waiting.end()) return false;
    m_waiting.erase(it);
    return true;
}

std::optional<DownloadQueue::Ticket> DownloadQueue::Move(Ticket ticket, int step) {
    const auto it = std::ranges::find(m_waiting, ticket);
    if (it == m_waiting.end() || (step != -1 && step != 1)) return std::nullopt;
    if ((step < 0 && it == m_waiting.begin()) || (step > 0 && it + 1 == m_waiting.end()))
        return std::nullopt;
    const auto other = it + step;
    std::iter_swap(it, other);
    // After the swap `it` holds the neighbour's ticket: waiting [5, 7, 9] with Move(7, -1) becomes
    // [7, 5, 9] and returns 5.
    return *it;
}

void DownloadQueue::SetMaxRunning(int maxRunning) {
    m_nMaxRunning = std::clamp(maxRunning, kMinRunning, kMaxRunning);
    StartWaiting();
}

bool DownloadQueue::IsWaiting(Ticket ticket) const {
    return std::ranges::find(m_waiting, ticket) != m_waiting.end();
}

// A download that cannot start takes no place: the next one is tried at once.
void DownloadQueue::StartWaiting() {
    while (!m_waiting.empty() && m_running.size() < static_cast<size_t>(m_nMaxRunning)) {
        const Ticket ticket = m_waiting.front();
        m_waiting.pop_front();
        // Counted as running before the start function runs and taken out again when it returns
        // false, so a failed start frees its place and the loop goes on to the next waiting
        // ticket.
        m_running.insert(ticket);
        if (!m_start(ticket)) m_running.erase(ticket);
    }
}

}  // namespace vantrel
