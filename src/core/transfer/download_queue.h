#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>

#include "core/transfer/download_slots.h"

namespace vantrel {

// Starts downloads at most a set number at once, in the order they were added; the rest wait
// and start, first come first, as running ones end. The caller names each download by a
// ticket of its own and starts it in the start function, which returns false when it could not
// start (the download then counts as ended at once). Every call is made on one thread (the UI
// thread, or the command line's own), so the queue needs no lock.
class DownloadQueue {
public:
    using Ticket = uint64_t;
    using StartFn = std::function<bool(Ticket)>;

    static constexpr int kMinRunning = 1;
    // As many as the download slots hold: all at once.
    static constexpr int kMaxRunning = DownloadSlots::kSlotCount;

    DownloadQueue(int maxRunning, StartFn start);

    // Starts the download now when fewer than the limit run, else lets it wait.
    void Add(Ticket ticket);
    // The running download has ended (finished, failed or cleared): the next waiting ones start.
    void Ended(Ticket ticket);
    // Takes a waiting download out of the queue; false when it was not waiting.
    bool Remove(Ticket ticket);
    // Moves a waiting download one place ahead (step -1) or back (step 1) among the waiting
    // ones; the download it changed places with, or nothing when it was not waiting or has no
    // waiting neighbour that way.
    std::optional<Ticket> Move(Ticket ticket, int step);
    // A new limit, kept within kMinRunning..kMaxRunning; a higher one starts waiting downloads
    // at once, a lower one lets the running ones end.
    void SetMaxRunning(int maxRunning);

    [[nodiscard]] int MaxRunning() const { return m_nMaxRunning; }
    [[nodiscard]] bool IsWaiting(Ticket ticket) const;
    [[nodiscard]] bool IsRunning(Ticket ticket) const { return m_running.contains(ticket); }
    [[nodiscard]] size_t Running() const { return m_running.size(); }
    [[nodiscard]] size_t Waiting() const { return m_waiting.size(); }

private:
    void StartWaiting();

    int m_nMaxRunning;
    StartFn m_start;
    std::set<Ticket> m_running;
    std::deque<Ticket> m_waiting;
};

}  // namespace vantrel
