#pragma once

#include <curl/curl.h>

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>

namespace vantrel {

// Time-outs of one transfer. A connection that is not made within `connect`, or a transfer
// that receives no byte for `stall`, fails; neither bounds a transfer that keeps moving.
struct CurlTimeouts {
    std::chrono::milliseconds connect{15'000};
    std::chrono::milliseconds stall{30'000};
};

// Owns one libcurl easy handle for the worker that uses it. The handle is set up the way every
// transfer of the program needs it: no signals, http and https only, no automatic redirects,
// the time-outs above, and an abort as soon as the worker is asked to stop (libcurl's transfer
// callback checks the stop token). Proxies come from the environment, as libcurl does by default;
// so does the file of trusted certificates, as the curl tool takes it (TrustedCertificatesFile).
class CurlEasy {
public:
    explicit CurlEasy(std::stop_token stop = {}, const CurlTimeouts& timeouts = {});
    ~CurlEasy();
    CurlEasy(const CurlEasy&) = delete;
    CurlEasy& operator=(const CurlEasy&) = delete;

    // False when libcurl could not make a handle or refused the common options.
    [[nodiscard]] bool Valid() const { return m_pHandle != nullptr && m_setup == CURLE_OK; }
    [[nodiscard]] CURL* Get() const { return m_pHandle; }
    [[nodiscard]] bool StopRequested() const { return m_stop.stop_requested(); }

    // Forgets every option set since, then applies the common options again.
    [[nodiscard]] CURLcode Reset();
    // The text of the last failure, from libcurl's error buffer or its code.
    [[nodiscard]] std::string ErrorText(CURLcode code) const;

private:
    CURLcode ApplyCommonOptions();
    static int OnTransferInfo(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    CURL* m_pHandle = nullptr;
    std::stop_token m_stop;
    CurlTimeouts m_timeouts;
    CURLcode m_setup = CURLE_FAILED_INIT;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
};

// The file of trusted certificates the environment names, as the curl tool reads it:
// CURL_CA_BUNDLE, else SSL_CERT_FILE; null when neither is set, and the system store is used.
// A company proxy that re-signs HTTPS, or a test's own server, is trusted this way.
[[nodiscard]] std::optional<std::string> TrustedCertificatesFile();

}  // namespace vantrel
