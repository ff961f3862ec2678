/*
 * Serves generated bytes over cpp-httplib only as far as a test has allowed through a shared
 * Valve, and counts what went out. Pattern computes each byte from its absolute offset, so a piece
 * starting anywhere can be built on its own. The content provider asks the valve how far it may
 * go, builds that piece and writes it.
 */
#include "support/paced_file.h"

#include <algorithm>

namespace vantrel::test {

std::string Pattern(int64_t offset, size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        const int64_t at = offset + static_cast<int64_t>(i);
        // The byte at offset 1 is 7 and at 2 is 14; the at/4093 term adds one more for every 4093
        // bytes of offset.
        bytes[i] = static_cast<char>((at * 7 + at / 4093) & 0xff);
    }
    return bytes;
}

void Valve::Allow(int64_t bytes) {
    {
        std::lock_guard lock(m_mutex);
        // Replaces the limit instead of adding to it, and bytes already written stay sent.
        m_nAllowed = bytes;
    }
    m_changed.notify_all();
}

int64_t Valve::WaitPast(int64_t offset) {
    std::unique_lock lock(m_mutex);
    // With 100 bytes allowed and an offset of 40 this returns 60; the predicate makes the result
    // at least 1.
    m_changed.wait(lock, [&] { return m_nAllowed > offset; });
    return m_nAllowed - offset;
}

void ServePaced(httplib::Response& res, Valve& valve, int64_t length) {
    res.set_content_provider(static_cast<size_t>(length), "audio/mpeg",
                             [&valve](size_t offset, size_t left, httplib::DataSink& sink) {
                                 const auto at = static_cast<int64_t>(offset);
                                 const int64_t size = std::min<int64_t>(
                                     {valve.WaitPast(at), static_cast<int64_t>(left), 64 * 1024});
                                 const std::string piece = Pattern(at, static_cast<size_t>(size));
                                 // A failed write, as when the client has gone, ends the response.
                                 if (!sink.write(piece.data(), piece.size())) return false;
                                 valve.sent += size;
                                 return true;
                             });
}

}  // namespace vantrel::test
