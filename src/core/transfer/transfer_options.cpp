/*
 * Sleeps on a private condition variable whose predicate is never true, so only the span running
 * out or a stop wakes it; returns true only when the span passed with no stop.
 */
#include "core/transfer/transfer_options.h"

#include <condition_variable>
#include <mutex>

namespace vantrel {

bool WaitUnlessStopped(std::chrono::milliseconds span, std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    return !never.wait_for(lock, stop, span, [] { return false; }) && !stop.stop_requested();
}

}  // namespace vantrel
