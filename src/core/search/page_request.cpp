#include "core/search/page_request.h"

#include <algorithm>
#include <cstring>

#include "core/search/ascii_text.h"

namespace vantrel {

namespace {

constexpr int kPollMs = 1000;
// Body bytes held for the reader before the transfer is paused.
constexpr size_t kMaxPending = 64 * 1024;

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// The wait of one poll: at most kPollMs, and never past the deadline.
int PollMs(std::optional<std::chrono::steady_clock::time_point> deadline) {
    if (!deadline) return kPollMs;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<int64_t>(left.count(), 0, kPollMs));
}

}  // namespace

PageRequest::PageRequest(std::stop_token stop, const CurlTimeouts& timeouts)
    : m_easy(stop, timeouts),
      m_headTimeout(timeouts.connect),
      m_pMulti(curl_multi_init()),
      m_stop(std::move(stop)) {
    if (m_pMulti != nullptr) m_wake.emplace(m_stop, WakeMulti{m_pMulti});
}

PageRequest::~PageRequest() {
    m_wake.reset();
    Detach();
    if (m_pMulti != nullptr) curl_multi_cleanup(m_pMulti);
}

void PageRequest::Detach() {
    if (m_bAttached) curl_multi_remove_handle(m_pMulti, m_easy.Get());
    m_bAttached = false;
    curl_slist_free_all(m_pHeaderList);
    m_pHeaderList = nullptr;
}

bool PageRequest::Send(const std::string& url, const std::vector<std::string>& headers) {
    Detach();
    m_bHeadComplete = m_bDone = m_bPaused = m_bHeadTimedOut = false;
    m_nStatus = 0;
    m_result = CURLE_OK;
    m_headerLines.clear();
    m_pending.clear();
    m_nPendingPos = 0;
    if (m_pMulti == nullptr || !m_easy.Valid() || m_stop.stop_requested()) return false;

    for (const auto& line : headers) m_pHeaderList = curl_slist_append(m_pHeaderList, line.c_str());
    CURL* h = m_easy.Get();
    CURLcode code = curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    if (code == CURLE_OK) code = curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    if (code == CURLE_OK) code = curl_easy_setopt(h, CURLOPT_HTTPHEADER, m_pHeaderList);
    if (code == CURLE_OK) code = curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
    if (code == CURLE_OK) code = curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
    if (code == CURLE_OK) code = curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
    if (code == CURLE_OK) code = curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
    if (code != CURLE_OK || curl_multi_add_handle(m_pMulti, h) != CURLM_OK) return false;
    m_bAttached = true;
    return DriveUntil([this] { return m_bHeadComplete; }, Clock::now() + m_headTimeout);
}

// Runs the transfer until `ready` holds, the transfer has ended or the deadline has passed; true
// when `ready` holds.
template <typename Ready>
bool PageRequest::DriveUntil(Ready ready, std::optional<Clock::time_point> deadline) {
    while (true) {
        int running = 0;
        if (curl_multi_perform(m_pMulti, &running) != CURLM_OK) {
            // The transfer cannot go on, so whatever it delivered is cut short.
            m_result = CURLE_RECV_ERROR;
            m_bDone = true;
        }
        int queued = 0;
        while (const CURLMsg* message = curl_multi_info_read(m_pMulti, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            m_result = message->data.result;
            m_bDone = true;
        }
        if (ready() || m_bDone) return ready();
        if (m_stop.stop_requested()) {
            m_bDone = true;
            return ready();
        }
        if (deadline && Clock::now() >= *deadline) {
            m_result = CURLE_OPERATION_TIMEDOUT;
            m_bDone = m_bHeadTimedOut = true;
            return false;
        }
        if (m_bPaused) {
            // The reader wants more: take back what libcurl held while paused.
            m_bPaused = false;
            curl_easy_pause(m_easy.Get(), CURLPAUSE_CONT);
            continue;
        }
        curl_multi_poll(m_pMulti, nullptr, 0, PollMs(deadline), nullptr);
    }
}

size_t PageRequest::Read(char* buffer, size_t count) {
    if (!m_bAttached || count == 0) return 0;
    if (!DriveUntil([this] { return m_nPendingPos < m_pending.size(); })) return 0;
    const size_t n = std::min(count, m_pending.size() - m_nPendingPos);
    std::memcpy(buffer, m_pending.data() + m_nPendingPos, n);
    m_nPendingPos += n;
    if (m_nPendingPos == m_pending.size()) {
        m_pending.clear();
        m_nPendingPos = 0;
    }
    return n;
}

std::optional<std::string> PageRequest::Header(std::string_view name) const {
    for (const std::string& line : m_headerLines) {
        const size_t colon = line.find(':');
        if (colon != std::string::npos && SameAsciiNoCase(TrimBlanks(line.substr(0, colon)), name))
            return std::string(TrimBlanks(std::string_view(line).substr(colon + 1)));
    }
    return std::nullopt;
}

size_t PageRequest::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* request = static_cast<PageRequest*>(self);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        request->m_headerLines.clear();
    } else if (TrimBlanks(line).empty()) {
        long status = 0;
        curl_easy_getinfo(request->m_easy.Get(), CURLINFO_RESPONSE_CODE, &status);
        // An interim answer (100 Continue) is followed by the real one.
        if (status >= 200) {
            request->m_nStatus = status;
            request->m_bHeadComplete = true;
        }
    } else {
        request->m_headerLines.emplace_back(line);
    }
    return size * count;
}

// Holds at most about kMaxPending bytes; beyond that libcurl keeps the piece and stops reading
// from the network until the reader has taken what is held.
size_t PageRequest::OnBody(char* data, size_t size, size_t count, void* self) {
    auto* request = static_cast<PageRequest*>(self);
    if (request->m_pending.size() - request->m_nPendingPos >= kMaxPending) {
        request->m_bPaused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    request->m_pending.append(data, size * count);
    return size * count;
}

}  // namespace vantrel
