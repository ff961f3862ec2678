#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace vantrel::test {

// The bytes of the test files: no run of them repeats within a read.
[[nodiscard]] std::string Pattern(int64_t offset, size_t size);

// Lets the paced test files out only as far as the test allows. Open it before the server
// stops, or a paced answer waits for ever.
class Valve {
public:
    void Allow(int64_t bytes);
    void Open() { Allow(INT64_MAX); }
    // Waits until the byte at `offset` may go out; the number of bytes that may.
    int64_t WaitPast(int64_t offset);
    std::atomic<int64_t> sent = 0;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int64_t m_nAllowed = 0;
};

// A file of `length` pattern bytes served as the valve allows, in pieces of up to 64 KiB.
void ServePaced(httplib::Response& res, Valve& valve, int64_t length);

}  // namespace vantrel::test
