#include "core/transfer/http_session.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include "core/app/user_agent.h"
#include "core/language/string_table.h"
#include "core/search/url_resolver.h"

namespace vantrel {
namespace {

constexpr int kMaxRedirects = 5;
// The receive buffer of each transfer. 64 KiB keeps large files at full speed (measured beside
// 16 and 128 KiB); a larger one is faulted in afresh by every small download.
constexpr long kReceiveBuffer = 64 * 1024;
// Body bytes handed to the delivery run and not yet handled before the transfer is held. Each
// hold and release costs the engine a turn: 256 KiB took a large file in a quarter less time
// than 64 KiB (1.25 against 1.88 times curl's), and held transfers cost no more memory, as a
// transfer is seldom this far ahead of its writer.
constexpr size_t kMaxPending = 256 * 1024;
// The longest unwanted body read to its end to keep the connection.
constexpr int64_t kDrainBytes = 16 * 1024;
// How often a body piece waiting for the speed limit looks whether the limit has changed.
constexpr std::chrono::milliseconds kLimitLook(100);

using UrlHandle = std::unique_ptr<CURLU, void (*)(CURLU*)>;

std::optional<std::string> UrlPart(const UrlHandle& parsed, CURLUPart what, unsigned flags = 0) {
    char* part = nullptr;
    if (curl_url_get(parsed.get(), what, &part, flags) != CURLUE_OK) return std::nullopt;
    std::string result = part;
    curl_free(part);
    return result;
}

struct ParsedUrl {
    std::string full;  // as given, or with "http://" in front when it has no scheme
    std::string host;
    std::string origin;  // "scheme://host:port", the port filled in when left out
};

std::optional<ParsedUrl> ParseUrl(const std::string& url) {
    UrlHandle parsed(curl_url(), curl_url_cleanup);
    if (!parsed) return std::nullopt;
    std::string full = url;
    if (curl_url_set(parsed.get(), CURLUPART_URL, full.c_str(), 0) != CURLUE_OK) {
        full = "http://" + url;
        if (curl_url_set(parsed.get(), CURLUPART_URL, full.c_str(), 0) != CURLUE_OK) {
            return std::nullopt;
        }
    }
    const auto scheme = UrlPart(parsed, CURLUPART_SCHEME);
    const auto host = UrlPart(parsed, CURLUPART_HOST);
    const auto port = UrlPart(parsed, CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port) return std::nullopt;
    return ParsedUrl{full, *host, *scheme + "://" + *host + ":" + *port};
}

}  // namespace

HttpSession::HttpSession(const LanguagePack& texts, const TransferOptions& options,
                         std::stop_token stop, PauseGate* gate, SpeedLimit* speedLimit,
                         WriterPool& pool, TransferEngine& engine, WriterBacklog& backlog)
    : m_texts(texts),
      m_options(options),
      m_stop(stop),
      m_pGate(gate),
      m_pSpeedLimit(speedLimit),
      m_pool(pool),
      m_engine(engine),
      m_backlog(backlog),
      m_curl(stop, CurlTimeouts{options.connectTimeout, options.stallTimeout}) {
    m_setup = m_curl.Valid() ? Setup() : CURLE_FAILED_INIT;
}

// Over the common options of the handle: the session's own callbacks, and its own stall check,
// which knows about pauses, instead of the library's low-speed limit.
CURLcode HttpSession::Setup() {
    CURL* curl = m_curl.Get();
    const CURLcode codes[] = {
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 0L),
        curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L),
        // Sends "Accept-Encoding: identity", and decodes an answer that is encoded all the same
        // instead of saving its compressed bytes as the song.
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "identity"),
        curl_easy_setopt(curl, CURLOPT_USERAGENT, UserAgent().c_str()),
        curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kReceiveBuffer),
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, HeaderThunk),
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, this),
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, BodyThunk),
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this),
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, ProgressThunk),
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this),
        curl_easy_setopt(curl, CURLOPT_RESOLVER_START_FUNCTION, ResolverStartThunk),
        curl_easy_setopt(curl, CURLOPT_RESOLVER_START_DATA, this),
        curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, OpenSocketThunk),
        curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, this),
        curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, PrereqThunk),
        curl_easy_setopt(curl, CURLOPT_PREREQDATA, this),
    };
    const auto failed = std::find_if(std::begin(codes), std::end(codes),
                                     [](CURLcode code) { return code != CURLE_OK; });
    return failed == std::end(codes) ? CURLE_OK : *failed;
}

void HttpSession::SetCredentials(const std::string& url, const std::string& user,
                                 const std::string& password, bool proxy) {
    CURL* curl = m_curl.Get();
    if (!curl) return;
    if (proxy) {
        curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, user.c_str());
        curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, password.c_str());
        curl_easy_setopt(curl, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
        m_bProxyCredentials = true;
        return;
    }
    const auto parsed = ParseUrl(url);
    m_strCredentialsOrigin = parsed ? parsed->origin : std::string();
    m_strUser = user;
    m_strPassword = password;
}

CURLcode HttpSession::SetRequestHeaders(const std::vector<std::string>& lines) {
    if (m_setup != CURLE_OK) return m_setup;
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> list(nullptr, curl_slist_free_all);
    for (const std::string& line : lines) {
        curl_slist* longer = curl_slist_append(list.get(), line.c_str());
        if (!longer) return CURLE_OUT_OF_MEMORY;
        (void)list.release();
        list.reset(longer);
    }
    const CURLcode code = curl_easy_setopt(m_curl.Get(), CURLOPT_HTTPHEADER, list.get());
    if (code == CURLE_OK) m_requestHeaders = std::move(list);
    return code;
}

// The server credentials go only to the origin they were given for; the library itself would
// send them to whatever address the handle is given next. Without a user name it sends none.
void HttpSession::ApplyServerCredentials(const std::string& origin) {
    CURL* curl = m_curl.Get();
    const bool send = !m_strCredentialsOrigin.empty() && origin == m_strCredentialsOrigin;
    curl_easy_setopt(curl, CURLOPT_USERNAME, send ? m_strUser.c_str() : nullptr);
    curl_easy_setopt(curl, CURLOPT_PASSWORD, send ? m_strPassword.c_str() : nullptr);
    if (send) curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    m_bHasCredentials = send || m_bProxyCredentials;
}

// Awaits one transfer of the handle on the engine; a stop ends it at once.
class HttpSession::Perform {
public:
    explicit Perform(HttpSession& session) : m_session(session) {}

    bool await_ready() const { return false; }
    bool await_suspend(std::coroutine_handle<> handle) {
        auto wakeup = std::make_shared<Wakeup>(m_session.m_pool, handle);
        if (m_session.Start(wakeup)) {
            m_onStop.emplace(m_session.m_stop, [session = &m_session] { session->EndTransfer(); });
        } else {
            wakeup->Fire();
        }
        return wakeup->Suspended();
    }
    void await_resume() { m_onStop.reset(); }

private:
    HttpSession& m_session;
    std::optional<std::stop_callback<std::function<void()>>> m_onStop;
};

// Holds the lock over an engine callback; a piece it posted that needs a delivery run has it
// scheduled once the lock is let go.
class HttpSession::EngineScope {
public:
    explicit EngineScope(HttpSession& session) : m_session(session), m_lock(session.m_mutex) {}
    ~EngineScope() {
        const bool run = std::exchange(m_session.m_bRunNeeded, false);
        m_lock.unlock();
        if (run) m_session.Schedule();
    }
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;

private:
    HttpSession& m_session;
    std::unique_lock<std::mutex> m_lock;
};

Task<HttpAnswer> HttpSession::Get(std::string url, Handlers handlers) {
    HttpAnswer answer;
    answer.url = std::move(url);
    if (m_setup != CURLE_OK) {
        answer.code = m_setup;
        co_return answer;
    }
    m_handlers = std::move(handlers);
    for (int redirects = 0;; ++redirects) {
        const auto parsed = ParseUrl(answer.url);
        if (!parsed) {
            answer.code = CURLE_URL_MALFORMAT;
            co_return answer;
        }
        m_strHost = parsed->host;
        m_strOrigin = parsed->origin;
        ApplyServerCredentials(parsed->origin);
        answer.url = parsed->full;
        answer.code = curl_easy_setopt(m_curl.Get(), CURLOPT_URL, parsed->full.c_str());
        if (answer.code != CURLE_OK) co_return answer;
        // Over https a request waits for a connection that may carry it beside others (HTTP/2)
        // rather than opening one more to the host; the TLS handshake tells soon whether the host
        // speaks HTTP/2, and one that speaks HTTP/1.1 gets its connections as before. Plain http
        // never multiplexes, and a request there that waited would wait for a free connection.
        const long pipeWait = parsed->origin.starts_with("https://") ? 1L : 0L;
        curl_easy_setopt(m_curl.Get(), CURLOPT_PIPEWAIT, pipeWait);
        // Bytes that are no HTTP answer on a kept connection may be the rest of an earlier
        // answer, or a connection the server has given up on: the request goes once more, on a
        // new connection, before its answer counts.
        for (bool fresh = false;; fresh = true) {
            ResetGet();
            curl_easy_setopt(m_curl.Get(), CURLOPT_FRESH_CONNECT, fresh ? 1L : 0L);
            co_await Perform(*this);
            answer = Answer(parsed->full);
            if (fresh || !answer.notHttp || !WasOnKeptConnection() || m_stop.stop_requested())
                break;
        }
        const std::string target = RedirectTarget(answer.url);
        if (answer.code != CURLE_OK || target.empty() || redirects == kMaxRedirects) break;
        if (IsDowngrade(answer.url, target)) {
            answer.downgrade = target;
            break;
        }
        if (m_handlers.status) m_handlers.status(StatusText(ids::kRedirectingTo, target));
        answer.url = target;
    }
    co_return answer;
}

bool HttpSession::IsDowngrade(const std::string& from, const std::string& to) {
    const auto scheme = [](const std::string& url) {
        UrlHandle parsed(curl_url(), curl_url_cleanup);
        if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
            return std::string();
        return UrlPart(parsed, CURLUPART_SCHEME).value_or("");
    };
    return scheme(from) == "https" && scheme(to) != "https";
}

// The lock is held over the hand-over, so the transfer has its id before any of its callbacks
// (which take the lock) can need it.
bool HttpSession::Start(const std::shared_ptr<Wakeup>& wakeup) {
    std::lock_guard lock(m_mutex);
    m_wakeup = wakeup;
    m_bEnded = false;
    m_result = CURLE_OK;
    m_id = m_engine.Add(
        m_curl.Get(), [this](CURLcode code) { OnEnded(code); }, m_strOrigin);
    if (m_id != 0) return true;
    m_bEnded = true;
    m_result = CURLE_FAILED_INIT;
    m_wakeup.reset();
    return false;
}

HttpAnswer HttpSession::Answer(const std::string& url) {
    std::lock_guard lock(m_mutex);
    HttpAnswer answer;
    answer.url = url;
    // What happens after the headers of an unwanted body, or after the body wanted, is no
    // failure of the GET.
    const bool complete = m_bStoppedAtHeaders || m_bStoppedAtEnd;
    answer.code = complete ? CURLE_OK : m_result;
    if (m_nWriteError != 0) answer.code = CURLE_WRITE_ERROR;
    answer.head = m_head.Head();
    answer.headersSeen = m_bHeadersSeen;
    answer.stall = complete ? StallWatch::Verdict::Moving : m_stall;
    answer.writeError = m_nWriteError;
    answer.paused = m_bPaused;
    answer.notHttp =
        !m_bHeadersSeen && m_bConnected &&
        (answer.code == CURLE_UNSUPPORTED_PROTOCOL || answer.code == CURLE_WEIRD_SERVER_REPLY);
    return answer;
}

bool HttpSession::WasOnKeptConnection() const {
    long connects = 0;
    return curl_easy_getinfo(m_curl.Get(), CURLINFO_NUM_CONNECTS, &connects) == CURLE_OK &&
           connects == 0;
}

void HttpSession::ResetGet() {
    std::lock_guard lock(m_mutex);
    m_head.Reset();
    m_bResolving = m_bDraining = false;
    m_deliveries.clear();
    DropPending();
    m_decision = Decision::None;
    m_bDelivering = m_bRunNeeded = m_bDropping = false;
    m_bHeld = m_bWasHeld = m_bConnected = false;
    m_bHeadersSeen = m_bStoppedAtHeaders = m_bStoppedAtEnd = m_bPaused = false;
    m_stall = StallWatch::Verdict::Moving;
    m_nWriteError = 0;
    m_nReceived = 0;
}

void HttpSession::Schedule() {
    m_pool.Post([this] { Deliver(); });
}

// A stop, a pause, a refused body or a failed write ends the transfer where it is; what was
// delivered after that is dropped. Once the transfer has ended and every piece is handled, the
// GET goes on; nothing here touches the session after that, as the GET may end it.
void HttpSession::Deliver() {
    for (;;) {
        std::unique_lock lock(m_mutex);
        if (m_bDropping || m_stop.stop_requested()) {
            m_deliveries.clear();
            DropPending();
        }
        if (m_deliveries.empty()) {
            m_bDelivering = false;
            if (!m_bEnded) return;
            const std::shared_ptr<Wakeup> wakeup = std::move(m_wakeup);
            lock.unlock();
            if (wakeup) wakeup->FireOnPool();
            return;
        }
        if (const size_t unpaced = Unpaced(); unpaced > 0) {
            lock.unlock();
            const auto wait = m_pSpeedLimit->Book(unpaced);
            if (wait <= std::chrono::nanoseconds::zero()) continue;
            WaitForLimit(std::chrono::steady_clock::now() + wait);
            return;
        }
        Delivery delivery = std::move(m_deliveries.front());
        m_deliveries.pop_front();
        lock.unlock();
        if (!Handle(delivery)) EndTransfer();
    }
}

// Under the lock: the bytes of the body piece at the front that the speed limit has yet to book,
// marking them booked. The speed limit holds the delivery run, not the engine: the transfer is
// held once enough of its bytes wait here.
size_t HttpSession::Unpaced() {
    Delivery& front = m_deliveries.front();
    if (!m_pSpeedLimit || front.kind != Delivery::Kind::Body || std::exchange(front.paced, true))
        return 0;
    return front.bytes.size();
}

// Looks again a few times a second, so a change of the limit, a stop or a pause applies at once.
void HttpSession::WaitForLimit(std::chrono::steady_clock::time_point until) {
    const uint64_t generation = m_pSpeedLimit->Generation();
    const auto look = std::min(until, std::chrono::steady_clock::now() + kLimitLook);
    m_pool.At(look, [this, until, generation] {
        const bool waiting = std::chrono::steady_clock::now() < until &&
                             m_pSpeedLimit->Generation() == generation &&
                             !m_stop.stop_requested() && !(m_pGate && m_pGate->Paused());
        if (waiting) {
            WaitForLimit(until);
        } else {
            Deliver();
        }
    });
}

bool HttpSession::Handle(Delivery& delivery) {
    switch (delivery.kind) {
        case Delivery::Kind::Status:
            if (m_handlers.status) m_handlers.status(StatusText(delivery.statusId, delivery.bytes));
            return true;
        case Delivery::Kind::Headers: {
            const bool want = m_handlers.headers && m_handlers.headers(delivery.head);
            std::lock_guard lock(m_mutex);
            m_decision = want ? Decision::Want : Decision::Refuse;
            m_bStoppedAtHeaders = !want;
            if (std::exchange(m_bHeld, false)) m_engine.Unpause(m_id);
            return true;
        }
        case Delivery::Kind::Body:
            return TakeBody(delivery.bytes);
    }
    return true;
}

bool HttpSession::TakeBody(const std::string& bytes) {
    if (m_pGate && m_pGate->Paused()) {
        std::lock_guard lock(m_mutex);
        m_bPaused = true;
        return false;
    }
    if (m_stop.stop_requested()) return false;
    const int error = m_handlers.body ? m_handlers.body(bytes.data(), bytes.size()) : 0;
    std::lock_guard lock(m_mutex);
    if (error == kEnough) m_bStoppedAtEnd = true;
    if (error != 0 && error != kEnough) m_nWriteError = error;
    if (error != 0) return false;
    Release(bytes.size());
    return true;
}

// Under the lock: the handlers took these bytes; a held transfer goes on as soon as there is
// room again, so the engine refills the queue before the handlers have emptied it.
void HttpSession::Release(size_t bytes) {
    bytes = std::min(bytes, m_nPending);
    m_backlog.Release(bytes);
    m_nPending -= bytes;
    if (m_bHeld && m_nPending < kMaxPending) {
        m_bHeld = false;
        m_engine.Unpause(m_id);
    }
}

void HttpSession::DropPending() {
    m_backlog.Release(m_nPending);
    m_nPending = 0;
}

void HttpSession::EndTransfer() {
    std::lock_guard lock(m_mutex);
    m_bDropping = true;
    m_deliveries.clear();
    DropPending();
    if (!m_bEnded && m_id != 0) m_engine.Cancel(m_id);
}

// Under the lock: queues the piece for the delivery run, scheduled once the lock is let go.
void HttpSession::Post(Delivery delivery) {
    m_deliveries.push_back(std::move(delivery));
    if (!std::exchange(m_bDelivering, true)) m_bRunNeeded = true;
}

// Where a redirect answer points, resolved against the request as a browser resolves it; empty
// for other answers and for a place that is no http or https address.
std::string HttpSession::RedirectTarget(const std::string& url) const {
    const HttpHead& head = m_head.Head();
    if (!m_bStoppedAtHeaders || head.location.empty() || head.status / 100 != 3) return {};
    return ResolveUrl(url, head.location).value_or("");
}

std::string HttpSession::StatusText(int id, const std::string& detail) const {
    return FormatText(m_texts.LoadLangString(id), {detail});
}

void HttpSession::PostStatus(int id, const std::string& detail) {
    EngineScope scope(*this);
    Post({.kind = Delivery::Kind::Status, .bytes = detail, .statusId = id});
}

// The callbacks below run on the engine thread.

void HttpSession::OnEnded(CURLcode code) {
    EngineScope scope(*this);
    m_backlog.Forget(m_engine, m_id);
    m_bEnded = true;
    m_result = code;
    if (!std::exchange(m_bDelivering, true)) m_bRunNeeded = true;
}

size_t HttpSession::OnHeader(const char* data, size_t size) {
    EngineScope scope(*this);
    m_watch.HeaderLine(m_options.now());
    switch (m_head.Add(std::string_view(data, size))) {
        case ResponseHead::Line::StatusLine:
            m_decision = Decision::None;
            m_bDraining = false;
            break;
        case ResponseHead::Line::End:
            return OnHeadersEnd() ? size : 0;
        case ResponseHead::Line::Field:
            break;
    }
    return size;
}

// Under the lock, at the end of a header block: false stops the GET here. The delivery run
// decides whether the body is wanted; the body waits for its answer.
bool HttpSession::OnHeadersEnd() {
    const HttpHead& head = m_head.Head();
    const long status = head.status;
    if (status / 100 == 1) return true;  // an interim answer; the real one follows
    m_bHeadersSeen = true;
    m_watch.HeadersDone(m_options.now(), m_nReceived);
    const bool authentication = status == 401 || status == 407;
    if (authentication && m_bHasCredentials) return true;  // the library answers; body unread
    if ((status / 100 == 3 && !head.location.empty()) || authentication) {
        m_bStoppedAtHeaders = true;
        m_bDraining = Drainable();
        return m_bDraining;
    }
    m_decision = Decision::Pending;
    Post({Delivery::Kind::Headers, {}, head});
    return true;
}

// An unwanted body this small is read to its end: the connection then serves the next
// transfer to the host instead of being closed.
bool HttpSession::Drainable() const {
    const auto& length = m_head.Head().contentLength;
    return length && *length <= kDrainBytes;
}

size_t HttpSession::OnBody(const char* data, size_t size) {
    EngineScope scope(*this);
    if (m_bDropping) return 0;
    if (m_bDraining) return size;
    switch (m_decision) {
        case Decision::None:
            return size;  // the body of an authentication round
        case Decision::Pending:
            m_bHeld = m_bWasHeld = true;
            return CURL_WRITEFUNC_PAUSE;
        case Decision::Refuse:
            m_bDraining = Drainable();
            return m_bDraining ? size : 0;
        case Decision::Want:
            break;
    }
    if (m_bStoppedAtEnd || m_bPaused || m_nWriteError != 0) return 0;
    if (m_nPending >= kMaxPending || !m_backlog.Take(size, m_engine, m_id)) {
        m_bHeld = m_bWasHeld = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    m_bHeld = false;
    m_nPending += size;
    Post({Delivery::Kind::Body, std::string(data, size), {}});
    return size;
}

// A transfer held by the engine, or by the user's pause, is not stalled: the watch starts
// afresh when it goes on. Time spent waiting for a connection to the host is no stall either:
// the watch starts once the request has its connection.
int HttpSession::OnProgress(curl_off_t received) {
    if (m_stop.stop_requested()) return 1;
    std::lock_guard lock(m_mutex);
    if (m_pGate && m_pGate->Paused()) {
        m_bPaused = true;
        return 1;
    }
    m_nReceived = received;
    if (m_bHeld) return 0;
    if (std::exchange(m_bWasHeld, false)) m_watch.Resumed(m_options.now(), received);
    if (!m_bConnected) return 0;
    m_stall = m_watch.Check(m_options.now(), received);
    return m_stall == StallWatch::Verdict::Moving ? 0 : 1;
}

}  // namespace vantrel
