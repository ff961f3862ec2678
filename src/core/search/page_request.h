#pragma once

#include <curl/curl.h>

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/curl_easy.h"

namespace vantrel {

// One HTTP GET at a time on one easy handle, whose body the caller pulls piece by piece: the
// transfer is driven only while the caller waits for the head or for body bytes, so no more of
// the body is received than is asked for (plus what one network read brings). A stop request
// wakes the wait at once and aborts the transfer.
class PageRequest {
public:
    explicit PageRequest(std::stop_token stop, const CurlTimeouts& timeouts = {});
    ~PageRequest();
    PageRequest(const PageRequest&) = delete;
    PageRequest& operator=(const PageRequest&) = delete;

    // Sends a GET for `url` with the extra header lines and waits for the response's head,
    // dropping any earlier request. False when no head arrived: no connection, a time-out, a
    // stop, or an address libcurl refuses. The whole head must arrive within the connection
    // time-out, so a server that trickles its header lines cannot hold the crawl for ever.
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
    struct WakeMulti {
        CURLM* multi;
        void operator()() const { curl_multi_wakeup(multi); }
    };

    using Clock = std::chrono::steady_clock;

    template <typename Ready>
    bool DriveUntil(Ready ready, std::optional<Clock::time_point> deadline = std::nullopt);
    void Detach();
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnBody(char* data, size_t size, size_t count, void* self);

    CurlEasy m_easy;
    std::chrono::milliseconds m_headTimeout;
    CURLM* m_pMulti = nullptr;
    std::stop_token m_stop;
    std::optional<std::stop_callback<WakeMulti>> m_wake;
    curl_slist* m_pHeaderList = nullptr;
    bool m_bAttached = false;
    bool m_bHeadComplete = false;
    bool m_bDone = false;
    bool m_bPaused = false;
    bool m_bHeadTimedOut = false;
    long m_nStatus = 0;
    CURLcode m_result = CURLE_OK;
    std::vector<std::string> m_headerLines;
    std::string m_pending;
    size_t m_nPendingPos = 0;
};

}  // namespace vantrel
