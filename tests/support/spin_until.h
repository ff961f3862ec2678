#pragma once

#include <chrono>
#include <thread>

namespace vantrel::test {

// Spins until `done` holds, for a condition that only another thread's progress makes true and
// that nothing signals; false once `bound` has passed, so a fault fails the test instead of
// hanging it.
template <typename Done>
[[nodiscard]] bool SpinUntil(Done&& done,
                             std::chrono::steady_clock::duration bound = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace vantrel::test
