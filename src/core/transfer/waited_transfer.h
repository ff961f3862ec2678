#pragma once

#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>

#include "core/transfer/transfer_engine.h"

namespace vantrel {

// A transfer that one thread hands to the engine and then waits for: the engine's callbacks
// change the owner's state under Mutex() and call Notify(); the owner waits in Wait() and does
// its slow work (the disk, the window) on its own thread. End() waits until the engine has let
// go of the handle, so no callback reaches the owner after it.
class WaitedTransfer {
public:
    using Clock = std::chrono::steady_clock;

    explicit WaitedTransfer(TransferEngine& engine) : m_engine(engine) {}
    ~WaitedTransfer() { End(); }
    WaitedTransfer(const WaitedTransfer&) = delete;
    WaitedTransfer& operator=(const WaitedTransfer&) = delete;

    // Hands the handle over; false when the engine takes no more transfers.
    [[nodiscard]] bool Start(CURL* easy);
    [[nodiscard]] std::mutex& Mutex() { return m_mutex; }
    // Under the lock: true once the engine has let go of the handle, with how it ended.
    [[nodiscard]] bool Ended() const { return m_bEnded; }
    [[nodiscard]] CURLcode Result() const { return m_result; }
    // Under the lock, after a change the owner waits for.
    void Notify() { m_changed.notify_all(); }
    // Waits under `lock` until `ready` holds or the transfer has ended, the stop has come or the
    // deadline has passed; true when `ready` holds.
    bool Wait(std::unique_lock<std::mutex>& lock, std::stop_token stop,
              std::optional<Clock::time_point> deadline, const std::function<bool()>& ready);
    // Lets the transfer go on after a callback returned a pause.
    void Unpause();
    // Ends the transfer, if it runs, and waits until the engine has let go of it. Called without
    // the lock.
    void End();

private:
    TransferEngine& m_engine;
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    TransferEngine::TransferId m_id = 0;
    bool m_bEnded = true;
    CURLcode m_result = CURLE_OK;
};

}  // namespace vantrel
