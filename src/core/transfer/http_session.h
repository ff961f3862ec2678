#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/language/language_pack.h"
#include "core/runtime/task.h"
#include "core/runtime/writer_pool.h"
#include "core/transfer/curl_easy.h"
#include "core/transfer/pause_gate.h"
#include "core/transfer/response_head.h"
#include "core/transfer/speed_limit.h"
#include "core/transfer/stall_watch.h"
#include "core/transfer/transfer_engine.h"
#include "core/transfer/transfer_options.h"
#include "core/transfer/writer_backlog.h"

namespace vantrel {

// How one GET ended.
struct HttpAnswer {
    CURLcode code = CURLE_OK;  // CURLE_OK also when the session stopped at the headers on purpose
    HttpHead head;             // status 0 when no answer arrived
    bool headersSeen = false;  // a complete header block arrived
    StallWatch::Verdict stall = StallWatch::Verdict::Moving;  // how a stalled answer stalled
    std::string downgrade;  // an https address redirected here to this http one: refused
    int writeError = 0;     // error number the body sink returned
    std::string url;        // the address that gave the answer, after redirects
    bool paused = false;    // the user paused the download: the GET ended where it was
    // The server answered with bytes that are no HTTP answer (on a new connection, or on a kept
    // one that was tried again on a new one).
    bool notHttp = false;
};

// One download's or probe's connection to the file servers: a libcurl easy handle that runs on
// the transfer engine, so it shares the engine's kept connections, TLS sessions and
// certificates. A GET reports the connection texts, follows a few redirects itself (never from
// https to http), stops at the headers unless the body is wanted, and hands the body on as it
// arrives. It asks for the file itself, not an encoding of it; an answer encoded all the same is
// decoded on the way. A kept connection that answers with something other than HTTP is left for
// a new one, once. Where the host speaks HTTP/2, a request waits for its one multiplexed
// connection instead of opening more.
//
// The engine thread only queues what arrives; the handlers run on the writer pool, one piece
// after another, and may wait on the disk without holding up any other transfer. While they
// fall behind, or the writers of all transfers together do (the backlog), the engine holds the
// transfer (its bytes wait in the kernel). The GET is awaited:
// the job that awaits it holds no thread meanwhile. The stop token ends a GET at once; a closed
// pause gate, when given, ends it where it is (it holds no connection while paused) with
// `paused` set; the speed limit, when given, paces the body; the stall watch, started once the
// request has a connection, ends a transfer that stalls while not held.
class HttpSession {
public:
    static constexpr int kEnough = -1;

    struct Handlers {
        // A connection text: "Resolving name: ...", "Connected to ...", "Redirecting to ...".
        std::function<void(const std::string&)> status;
        // At the end of the final headers (not a redirect, not an authentication round):
        // true when the body is wanted.
        std::function<bool(const HttpHead&)> headers;
        // A piece of the body; 0, kEnough when the body wanted is complete (the rest is not
        // read), or an error number that ends the transfer.
        std::function<int(const char*, size_t)> body;
    };

    HttpSession(const LanguagePack& texts, const TransferOptions& options, std::stop_token stop,
                PauseGate* gate = nullptr, SpeedLimit* speedLimit = nullptr,
                WriterPool& pool = WriterPool::Shared(),
                TransferEngine& engine = TransferEngine::Shared(),
                WriterBacklog& backlog = WriterBacklog::Shared());
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    // CURLE_OK when the handle is ready for use.
    [[nodiscard]] CURLcode SetupResult() const { return m_setup; }
    // Sends these credentials from now on: to the proxy for a 407, otherwise to the origin
    // (scheme, host and port) of `url` only, never to another one a redirect leads to.
    void SetCredentials(const std::string& url, const std::string& user,
                        const std::string& password, bool proxy);
    // True when a redirect from `from` to `to` would leave https for plain http.
    [[nodiscard]] static bool IsDowngrade(const std::string& from, const std::string& to);
    // Extra request header lines ("Range: bytes=10-") sent with every GET from now on; an empty
    // list sends none.
    [[nodiscard]] CURLcode SetRequestHeaders(const std::vector<std::string>& lines);
    // Ends once the answer (or the failure) is complete and its handlers have run.
    [[nodiscard]] Task<HttpAnswer> Get(std::string url, Handlers handlers);

private:
    class Perform;
    class EngineScope;

    [[nodiscard]] CURLcode Setup();
    // What the engine thread hands to the delivery run.
    struct Delivery {
        enum class Kind { Status, Headers, Body } kind;
        std::string bytes{};  // the status text's detail or the piece of the body
        HttpHead head{};
        bool paced = false;  // a body piece that has had its wait for the speed limit
        int statusId = 0;    // the status text, put into words by the delivery run
    };
    enum class Decision { None, Pending, Want, Refuse };

    // Hands the handle to the engine; false when it takes no more transfers.
    [[nodiscard]] bool Start(const std::shared_ptr<Wakeup>& wakeup);
    [[nodiscard]] HttpAnswer Answer(const std::string& url);
    // After a GET: true when it went out on a connection kept from an earlier transfer.
    [[nodiscard]] bool WasOnKeptConnection() const;
    void ResetGet();
    // Runs the handlers on what the engine delivered, on the pool, until the queue is empty;
    // wakes the GET once the transfer has ended and every piece is handled.
    void Deliver();
    [[nodiscard]] size_t Unpaced();
    void WaitForLimit(std::chrono::steady_clock::time_point until);
    // False when the GET must end here.
    [[nodiscard]] bool Handle(Delivery& delivery);
    [[nodiscard]] bool TakeBody(const std::string& bytes);
    void Post(Delivery delivery);
    void Schedule();
    void Release(size_t bytes);
    // Under the lock: forgets the body bytes not handled, which are dropped.
    void DropPending();
    void EndTransfer();
    void OnEnded(CURLcode code);
    [[nodiscard]] std::string RedirectTarget(const std::string& url) const;
    void ApplyServerCredentials(const std::string& origin);
    [[nodiscard]] std::string StatusText(int id, const std::string& detail) const;
    // Queues a connection text for the delivery run, as its id and detail: the language pack
    // may read its file, which the engine thread never waits for.
    void PostStatus(int id, const std::string& detail);

    size_t OnHeader(const char* line, size_t size);
    bool OnHeadersEnd();
    [[nodiscard]] bool Drainable() const;
    size_t OnBody(const char* data, size_t size);
    int OnProgress(curl_off_t received);
    curl_socket_t OnOpenSocket(const curl_sockaddr& address);
    void OnConnected(const char* address);

    static size_t HeaderThunk(char* data, size_t size, size_t count, void* self);
    static size_t BodyThunk(char* data, size_t size, size_t count, void* self);
    static int ProgressThunk(void* self, curl_off_t, curl_off_t received, curl_off_t, curl_off_t);
    static int ResolverStartThunk(void*, void*, void* self);
    static curl_socket_t OpenSocketThunk(void* self, curlsocktype purpose, curl_sockaddr* address);
    static int PrereqThunk(void* self, char* remote, char*, int, int);

    const LanguagePack& m_texts;
    const TransferOptions m_options;
    std::stop_token m_stop;
    PauseGate* m_pGate;
    SpeedLimit* m_pSpeedLimit;
    WriterPool& m_pool;
    TransferEngine& m_engine;
    WriterBacklog& m_backlog;
    CurlEasy m_curl;
    CURLcode m_setup = CURLE_OK;
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> m_requestHeaders{nullptr,
                                                                        curl_slist_free_all};
    bool m_bHasCredentials = false;  // credentials go with the GET in progress
    bool m_bProxyCredentials = false;
    std::string m_strCredentialsOrigin;  // empty: no server credentials
    std::string m_strUser;
    std::string m_strPassword;

    // State of the GET in progress. The delivery run owns the handlers; the rest is shared with
    // the engine thread under the lock, but for the head and the resolver flag, which only the
    // engine thread touches while the transfer runs.
    Handlers m_handlers;
    std::mutex m_mutex;
    TransferEngine::TransferId m_id = 0;
    std::shared_ptr<Wakeup> m_wakeup;  // wakes the GET once the transfer is over
    bool m_bEnded = true;
    CURLcode m_result = CURLE_OK;
    bool m_bDelivering = false;  // a delivery run is queued, running or waiting for the limit
    bool m_bRunNeeded = false;   // an engine callback must schedule the delivery run
    bool m_bDropping = false;    // the GET ends here: what arrives now is dropped
    std::string m_strHost;
    std::string m_strOrigin;  // the GET's "scheme://host:port"
    ResponseHead m_head;
    bool m_bResolving = false;
    bool m_bDraining = false;  // the rest of a small unwanted body is read to keep the connection
    std::deque<Delivery> m_deliveries;
    size_t m_nPending = 0;  // body bytes delivered and not yet handled
    Decision m_decision = Decision::None;
    bool m_bHeld = false;     // the engine holds the transfer until the handlers catch up
    bool m_bWasHeld = false;  // held since the stall watch last looked
    bool m_bConnected = false;
    bool m_bHeadersSeen = false;
    bool m_bStoppedAtHeaders = false;
    bool m_bStoppedAtEnd = false;
    bool m_bPaused = false;
    StallWatch::Verdict m_stall = StallWatch::Verdict::Moving;
    int m_nWriteError = 0;
    curl_off_t m_nReceived = 0;
    StallWatch m_watch{m_options};
};

}  // namespace vantrel
