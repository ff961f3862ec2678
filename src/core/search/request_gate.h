#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <stop_token>
#include <utility>

namespace vantrel {

// At most a given number of requests of one site at once: a crawl's workers each take a turn
// before they ask and give it back after the answer, so a free library is never asked more at
// once than it can bear, however many result pages a search has.
class RequestGate {
public:
    explicit RequestGate(size_t turns) : m_nFree(turns) {}
    RequestGate(const RequestGate&) = delete;
    RequestGate& operator=(const RequestGate&) = delete;

    // Holds a turn for its lifetime; empty (holding none) when the wait was stopped.
    class Turn {
    public:
        Turn() = default;
        explicit Turn(RequestGate& gate) : m_pGate(&gate) {}
        Turn(Turn&& other) noexcept : m_pGate(std::exchange(other.m_pGate, nullptr)) {}
        Turn& operator=(Turn&&) = delete;
        ~Turn() {
            if (m_pGate != nullptr) m_pGate->Release();
        }
        [[nodiscard]] explicit operator bool() const { return m_pGate != nullptr; }

    private:
        RequestGate* m_pGate = nullptr;
    };

    // Waits for a free turn, or until `stop` is requested.
    [[nodiscard]] Turn Take(const std::stop_token& stop);

private:
    void Release();

    std::mutex m_mutex;
    std::condition_variable_any m_freed;
    size_t m_nFree;
};

}  // namespace vantrel
