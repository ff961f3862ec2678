/*
 * Owns one libcurl easy handle. The constructor and Reset apply the same common options, and their
 * result in m_setup decides Valid. The progress callback receives this object through
 * CURLOPT_XFERINFODATA and aborts once the stop token is set; libcurl also writes into the member
 * error buffer. Copying is deleted, so the address libcurl holds stays the object's own.
 */
#include "core/transfer/curl_easy.h"

#include <algorithm>
#include <cstdlib>

namespace vantrel {

namespace {

// libcurl's stall check counts whole seconds and needs at least one.
long StallSeconds(std::chrono::milliseconds stall) {
    // Rounds up to whole seconds: 1500 ms gives 2. A stall of 0 ms gives 0, which is raised to 1.
    const auto seconds = (stall.count() + 999) / 1000;
    return static_cast<long>(std::max<decltype(seconds)>(seconds, 1));
}

}  // namespace

CurlEasy::CurlEasy(std::stop_token stop, const CurlTimeouts& timeouts)
    : m_pHandle(curl_easy_init()), m_stop(std::move(stop)), m_timeouts(timeouts) {
    // When curl_easy_init fails, m_setup keeps CURLE_FAILED_INIT and Valid is false.
    if (m_pHandle != nullptr) m_setup = ApplyCommonOptions();
}

CurlEasy::~CurlEasy() {
    if (m_pHandle != nullptr) curl_easy_cleanup(m_pHandle);
}

CURLcode CurlEasy::Reset() {
    if (m_pHandle == nullptr) return CURLE_FAILED_INIT;
    // curl_easy_reset clears every option, the callback, its data and the error buffer among them,
    // so all common options must be set again.
    curl_easy_reset(m_pHandle);
    m_setup = ApplyCommonOptions();
    return m_setup;
}

CURLcode CurlEasy::ApplyCommonOptions() {
    CURL* h = m_pHandle;
    CURLcode code = CURLE_OK;
    // After the first refused option no other is set, and `code` keeps that first failure.
    const auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK) code = curl_easy_setopt(h, option, value);
    };
    set(CURLOPT_NOSIGNAL, 1L);
    // A stopped transfer must not wait for a slow name lookup: libcurl leaves its resolver
    // thread to finish on its own instead of joining it.
    set(CURLOPT_QUICK_EXIT, 1L);
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 0L);
    // Only when the environment names a file; otherwise libcurl uses its default store.
    if (const auto certificates = TrustedCertificatesFile())
        set(CURLOPT_CAINFO, certificates->c_str());
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_timeouts.connect.count()));
    set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(CURLOPT_LOW_SPEED_TIME, StallSeconds(m_timeouts.stall));
    set(CURLOPT_ERRORBUFFER, m_errorBuffer);
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, &CurlEasy::OnTransferInfo);
    set(CURLOPT_XFERINFODATA, static_cast<void*>(this));
    return code;
}

// A nonzero return makes libcurl abort the transfer with CURLE_ABORTED_BY_CALLBACK.
int CurlEasy::OnTransferInfo(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<CurlEasy*>(self)->m_stop.stop_requested() ? 1 : 0;
}

std::optional<std::string> TrustedCertificatesFile() {
    // CURL_CA_BUNDLE wins over SSL_CERT_FILE. A variable set to an empty string is skipped as if
    // unset.
    for (const char* name : {"CURL_CA_BUNDLE", "SSL_CERT_FILE"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return std::string(value);
    }
    return std::nullopt;
}

std::string CurlEasy::ErrorText(CURLcode code) const {
    // libcurl fills the buffer with a detailed message on failure; when it is empty, the generic
    // text of the code is used.
    if (m_errorBuffer[0] != '\0') return m_errorBuffer;
    return curl_easy_strerror(code);
}

}  // namespace vantrel
