#pragma once

#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/curl_easy.h"
#include "core/transfer/waited_transfer.h"

namespace vantrel {

// One HTTP GET at a time on one easy handle, run on the transfer engine, whose body the caller
// pulls piece by piece: the engine holds the transfer while the bytes it has received and the
// caller has not taken reach a bound, so no more of the body is received than is asked for
// (plus what one network read brings). A stop request wakes the wait at once and ends the
// transfer.
class PageRequest {
public:
    explicit PageRequest(std::stop_token stop, const CurlTimeouts& timeouts = {});
    ~PageRequest();
    PageRequest(const PageRequest&) = delete;
    PageRequest& operator=(const PageRequest&) = delete;

    // Sends a GET for `url` with the extra header lines and waits for the response's head,
    // dropping any earlier request. False when no head arrived: no connection, a time-out, a
    // stop, or an address libcurl refuses. The whole head must arrive within the connection
    // time-out of the request being sent, so a server that trickles its header lines cannot
    // hold the crawl for ever; waiting for a free connection to the host is not counted.
    [[nodiscard]] bool Send(const std::string& url, const std::vector<std::string>& headers);
    [[nodiscard]] long Status() const { return m_nStatus; }
    // The value of the response's first header of that name (any case), blanks trimmed.
    [[nodiscard]] std::optional<std::string> Header(std::string_view name) const;
    // Up to `count` bytes of the body; 0 at its end, after a failure or after a stop.
    [[nodiscard]] size_t Read(char* buffer, size_t count);
    // True once the transfer has ended with an error (a stall, a reset, a dropped connection):
    // the body read so far is cut short.
    [[nodiscard]] bool Failed() const { return m_result != CURLE_OK; }
    [[nodiscard]] CURLcode Result() const { return m_result; }
    // True when the last Send failed because the head did not arrive in time.
    [[nodiscard]] bool HeadTimedOut() const { return m_bHeadTimedOut; }
    [[nodiscard]] std::chrono::milliseconds HeadTimeout() const { return m_headTimeout; }

private:
    using Clock = std::chrono::steady_clock;

    // Waits until `ready` holds or the transfer has ended; true when `ready` holds.
    bool WaitFor(const std::function<bool()>& ready, std::optional<Clock::time_point> deadline);
    // Waits for the response's head; true when it arrived.
    bool WaitForHead();
    // Ends the transfer with `result` unless it ended on its own.
    void EndWith(CURLcode result);
    void Detach();
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static int OnRequestSent(void* self, char*, char*, int, int);

    CurlEasy m_easy;
    std::chrono::milliseconds m_headTimeout;
    std::stop_token m_stop;
    curl_slist* m_pHeaderList = nullptr;
    WaitedTransfer m_transfer;  // after the handle and its header list: ends before they go
    bool m_bStarted = false;
    bool m_bHeadTimedOut = false;
    long m_nStatus = 0;
    CURLcode m_result = CURLE_OK;
    std::vector<std::string> m_headerLines;
    // Shared with the engine thread under the transfer's lock.
    std::optional<Clock::time_point> m_sentAt;  // when the request went out on a connection
    bool m_bHeadComplete = false;
    bool m_bHeld = false;
    long m_nHeadStatus = 0;
    std::vector<std::string> m_receivedLines;
    std::string m_pending;
    size_t m_nPendingPos = 0;
};

}  // namespace vantrel
