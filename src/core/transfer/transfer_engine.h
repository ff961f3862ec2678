#pragma once

#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace vantrel {

// The one libcurl multi loop that every result page, probe and download runs on. One thread
// drives it; other threads hand it easy handles through a locked queue and wake it. Its
// transfers share name lookups, TLS sessions and the kept connections, so a host's connections
// are reused, at most kMaxHostConnections at once; a transfer beyond them waits in the engine
// until one is free. The trusted certificates are read once and kept for every later connection.
// HTTP/2 multiplexes where the server offers it.
//
// Each transfer's `done` runs once, on the engine thread, after the engine has let go of the
// handle: the owner may then read or free it. Callbacks of the handle and `done` must never wait
// (no disk, no window, no lock held for long), or every other transfer waits with them.
class TransferEngine {
public:
    using TransferId = uint64_t;
    // How a transfer ended; CURLE_ABORTED_BY_CALLBACK when it was cancelled or the engine closed.
    using Done = std::function<void(CURLcode)>;

    // Browsers open at most this many connections to one host; a server sees no more from us.
    static constexpr long kMaxHostConnections = 6;
    // Transfers to one host that libcurl runs at once; the others wait in the engine. As many
    // as one HTTP/2 connection carries at once (servers allow 100 to 128 streams), so a host
    // that speaks HTTP/2 gets one connection however many transfers wait for it; to an
    // HTTP/1.1 host, only kMaxHostConnections of them run anyway.
    static constexpr long kMaxHostTransfers = 100;

    TransferEngine();
    // Ends every transfer left and stops the engine thread.
    ~TransferEngine();
    TransferEngine(const TransferEngine&) = delete;
    TransferEngine& operator=(const TransferEngine&) = delete;

    // The program's engine, started at its first use. Each main closes it before libcurl's
    // global clean-up.
    [[nodiscard]] static TransferEngine& Shared();

    // Hands `easy` to the engine; 0 when the engine takes no more transfers (it is closed, or
    // libcurl could not start it). The caller leaves the handle alone until `done` has run.
    // `host` ("scheme://host:port") counts it against that host's transfers; empty: not.
    [[nodiscard]] TransferId Add(CURL* easy, Done done, std::string host = {});
    // Ends the transfer; its `done` runs (at once if it had not ended before).
    void Cancel(TransferId id);
    // Lets a transfer whose callback returned a pause go on.
    void Unpause(TransferId id);
    // Refuses new transfers, lets those running end on their own until `bound` has passed, then
    // ends every one left and stops the engine thread.
    void Close(std::chrono::milliseconds bound);
    // Transfers handed over and not yet done.
    [[nodiscard]] size_t Running() const;

private:
    enum class Command { Add, Cancel, Unpause };
    struct Transfer {
        CURL* easy = nullptr;
        Done done;
        std::string host;
        bool admitted = false;  // handed to libcurl, not waiting for its host
    };

    void Run();
    void Wake();
    void TakeCommands();
    void Attach(TransferId id);
    void Admit(TransferId id);
    void AdmitNext(const std::string& host);
    void ReadMessages();
    void Finish(TransferId id, CURLcode code);
    void EndAll();

    CURLM* m_pMulti = nullptr;
    CURLSH* m_pShare = nullptr;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::pair<Command, TransferId>> m_commands;
    std::map<TransferId, Transfer> m_handed;  // waiting for the engine thread to attach them
    size_t m_nRunning = 0;
    TransferId m_nextId = 1;
    bool m_bClosing = false;
    bool m_bStop = false;
    bool m_bStopped = false;
    // Engine thread only.
    std::map<TransferId, Transfer> m_transfers;
    std::map<std::string, size_t> m_hostLoad;  // admitted transfers by host
    std::map<std::string, std::deque<TransferId>> m_hostWaiting;
    std::thread m_thread;
};

}  // namespace vantrel
