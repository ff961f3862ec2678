/*
 * Runs one GET on the shared transfer engine and lets the caller pull its body piece by piece.
 * Send resets the state, points libcurl's header, body and pre-request callbacks at this object,
 * starts the transfer and blocks in WaitForHead until OnHeader marks the head complete; only then
 * are the status and header lines copied into fields the caller reads without a lock. The
 * callbacks run on the engine thread and share the sent time, head flags, received lines and
 * pending buffer with the caller under the transfer's mutex. OnBody pauses the transfer once
 * enough unread bytes are held, and Read unpauses it once it has drained them.
 */
#include "core/search/page_request.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/search/ascii_text.h"

namespace vantrel {

namespace {

// Body bytes held for the reader before the transfer is paused.
constexpr size_t kMaxPending = 64 * 1024;

// Only spaces and tabs are trimmed in front, but CR and LF are trimmed at the end too, because
// libcurl hands each header line over with its line end: "Content-Type: text/html\r\n" yields the
// value "text/html".
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

PageRequest::PageRequest(std::stop_token stop, const CurlTimeouts& timeouts)
    : m_easy(stop, timeouts),
      m_headTimeout(timeouts.connect),
      m_stop(std::move(stop)),
      m_transfer(TransferEngine::Shared()) {}

PageRequest::~PageRequest() {
    Detach();
}

// The transfer is ended before the header list is freed, since the handle points at that list
// through CURLOPT_HTTPHEADER for as long as it runs.
void PageRequest::Detach() {
    m_transfer.End();
    curl_slist_free_all(m_pHeaderList);
    m_pHeaderList = nullptr;
    m_bStarted = false;
}

bool PageRequest::Send(const std::string& url, const std::vector<std::string>& headers) {
    Detach();
    m_bHeadTimedOut = false;
    m_nStatus = 0;
    m_result = CURLE_OK;
    m_headerLines.clear();
    {
        std::lock_guard lock(m_transfer.Mutex());
        m_bHeadComplete = m_bHeld = false;
        m_sentAt.reset();
        m_nHeadStatus = 0;
        m_receivedLines.clear();
        m_pending.clear();
        m_nPendingPos = 0;
    }
    if (!m_easy.Valid() || m_stop.stop_requested()) return false;

    for (const auto& line : headers) m_pHeaderList = curl_slist_append(m_pHeaderList, line.c_str());
    CURL* h = m_easy.Get();
    CURLcode code = curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    if (code == CURLE_OK) code = curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    if (code == CURLE_OK) code = curl_easy_setopt(h, CURLOPT_HTTPHEADER, m_pHeaderList);
    if (code == CURLE_OK) code = curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
    if (code == CURLE_OK) code = curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
    if (code == CURLE_OK) code = curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
    if (code == CURLE_OK) code = curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
    // libcurl calls this once a connection is ready and the request is about to go out; its time
    // starts the head deadline.
    if (code == CURLE_OK) code = curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, &OnRequestSent);
    if (code == CURLE_OK) code = curl_easy_setopt(h, CURLOPT_PREREQDATA, this);
    if (code != CURLE_OK || !m_transfer.Start(h)) return false;
    m_bStarted = true;
    // Status and header lines are copied once under the lock, so Status and Header can later read
    // them without it.
    if (WaitForHead()) {
        std::lock_guard lock(m_transfer.Mutex());
        m_nStatus = m_nHeadStatus;
        m_headerLines = m_receivedLines;
        return true;
    }
    // A transfer that ended on its own already has its result from WaitFor. Only a passed
    // deadline, with no stop and no end, counts as a head time-out and ends the transfer with
    // CURLE_OPERATION_TIMEDOUT.
    bool ended = false;
    {
        std::lock_guard lock(m_transfer.Mutex());
        ended = m_transfer.Ended();
    }
    if (!m_stop.stop_requested() && !ended) {
        m_bHeadTimedOut = true;
        EndWith(CURLE_OPERATION_TIMEDOUT);
    }
    return false;
}

// The request first waits for a connection to the host, for as long as the engine's other
// transfers hold them; the header deadline starts once the request is sent.
bool PageRequest::WaitForHead() {
    // No deadline here: this wait covers the time spent queued for a connection, and a fast head
    // may finish before the sent time is even looked at.
    if (!WaitFor([this] { return m_bHeadComplete || m_sentAt.has_value(); }, std::nullopt))
        return false;
    std::optional<Clock::time_point> deadline;
    {
        std::lock_guard lock(m_transfer.Mutex());
        if (m_bHeadComplete) return true;
        // A request sent at t with a 10 s connection time-out must have its whole head by t + 10
        // s.
        deadline = *m_sentAt + m_headTimeout;
    }
    return WaitFor([this] { return m_bHeadComplete; }, deadline);
}

bool PageRequest::WaitFor(const std::function<bool()>& ready,
                          std::optional<Clock::time_point> deadline) {
    std::unique_lock lock(m_transfer.Mutex());
    const bool done = m_transfer.Wait(lock, m_stop, deadline, ready);
    // Only the first failure is kept: a result already set by EndWith is not overwritten by the
    // engine's later one.
    if (m_transfer.Ended() && m_result == CURLE_OK) m_result = m_transfer.Result();
    return done;
}

void PageRequest::EndWith(CURLcode result) {
    m_transfer.End();
    m_result = result;
}

size_t PageRequest::Read(char* buffer, size_t count) {
    if (!m_bStarted || count == 0) return 0;
    // Bytes still pending after the transfer has ended are read first, since the wait returns as
    // soon as `ready` holds.
    if (!WaitFor([this] { return m_nPendingPos < m_pending.size(); }, std::nullopt)) {
        if (m_stop.stop_requested()) m_transfer.End();
        return 0;
    }
    std::lock_guard lock(m_transfer.Mutex());
    const size_t n = std::min(count, m_pending.size() - m_nPendingPos);
    std::memcpy(buffer, m_pending.data() + m_nPendingPos, n);
    m_nPendingPos += n;
    // The buffer is rewound only once fully drained. With 64 KiB held and 16 KiB reads, the fourth
    // read empties it and lets the held transfer go on.
    if (m_nPendingPos == m_pending.size()) {
        m_pending.clear();
        m_nPendingPos = 0;
        // The reader wants more: the engine takes back what libcurl held while the transfer
        // was held.
        if (std::exchange(m_bHeld, false)) m_transfer.Unpause();
    }
    return n;
}

// Lines are scanned in order, so the first match wins; lines without a colon are skipped, and the
// name is compared after trimming.
std::optional<std::string> PageRequest::Header(std::string_view name) const {
    for (const std::string& line : m_headerLines) {
        const size_t colon = line.find(':');
        if (colon != std::string::npos && SameAsciiNoCase(TrimBlanks(line.substr(0, colon)), name))
            return std::string(TrimBlanks(std::string_view(line).substr(colon + 1)));
    }
    return std::nullopt;
}

// The callbacks below run on the engine thread.

size_t PageRequest::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* request = static_cast<PageRequest*>(self);
    const std::string_view line(data, size * count);
    std::lock_guard lock(request->m_transfer.Mutex());
    // Each status line starts a new head, so after a 100 Continue only the lines of the final
    // answer remain.
    if (line.starts_with("HTTP/")) {
        request->m_receivedLines.clear();
    } else if (TrimBlanks(line).empty()) {
        long status = 0;
        curl_easy_getinfo(request->m_easy.Get(), CURLINFO_RESPONSE_CODE, &status);
        // An interim answer (100 Continue) is followed by the real one.
        if (status >= 200) {
            request->m_nHeadStatus = status;
            request->m_bHeadComplete = true;
            request->m_transfer.Notify();
        }
    } else {
        request->m_receivedLines.emplace_back(line);
    }
    // Taking the whole line tells libcurl it was consumed; any other count would abort the
    // transfer.
    return size * count;
}

// Called each time the request goes out on a connection, new or kept.
int PageRequest::OnRequestSent(void* self, char*, char*, int, int) {
    auto* request = static_cast<PageRequest*>(self);
    std::lock_guard lock(request->m_transfer.Mutex());
    request->m_sentAt = Clock::now();
    request->m_transfer.Notify();
    return CURL_PREREQFUNC_OK;
}

// Holds at most about kMaxPending bytes; beyond that libcurl keeps the piece and stops reading
// from the network until the reader has taken what is held.
size_t PageRequest::OnBody(char* data, size_t size, size_t count, void* self) {
    auto* request = static_cast<PageRequest*>(self);
    std::lock_guard lock(request->m_transfer.Mutex());
    // The check comes before the append, so the buffer can go past kMaxPending by one piece: 60
    // KiB unread plus a 16 KiB piece holds 76 KiB. A paused piece is handed over again after
    // Unpause.
    if (request->m_pending.size() - request->m_nPendingPos >= kMaxPending) {
        request->m_bHeld = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    request->m_pending.append(data, size * count);
    request->m_transfer.Notify();
    return size * count;
}

}  // namespace vantrel
