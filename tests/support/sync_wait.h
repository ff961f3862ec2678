#pragma once

#include <future>
#include <optional>
#include <utility>

#include "core/runtime/task.h"

namespace vantrel::test {

// Runs a job to its end, waiting on the calling thread while it goes on wherever its waits
// resume it.
inline void SyncWait(Task<> job) {
    std::promise<void> ended;
    std::future<void> end = ended.get_future();
    StartDetached(std::move(job), [&ended] { ended.set_value(); });
    end.wait();
}

template <typename T>
Task<> Keep(Task<T> task, std::optional<T>& into) {
    T value = co_await task;
    into.emplace(std::move(value));
}

// The same for a task with a result.
template <typename T>
T SyncWait(Task<T> task) {
    std::optional<T> result;
    SyncWait(Keep(std::move(task), result));
    return std::move(*result);
}

}  // namespace vantrel::test
