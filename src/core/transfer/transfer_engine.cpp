#include "core/transfer/transfer_engine.h"

#include <cstdint>
#include <system_error>
#include <utility>
#include <vector>

namespace vantrel {
namespace {

// The longest wait of the loop when no socket and no timer wakes it earlier.
constexpr int kPollMs = 1000;
// How long the certificates read for one HTTPS connection serve the later ones.
constexpr long kCaCacheSeconds = 24 * 60 * 60;

TransferEngine::TransferId IdOf(CURL* easy) {
    char* value = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &value);
    return static_cast<TransferEngine::TransferId>(reinterpret_cast<uintptr_t>(value));
}

}  // namespace

TransferEngine::TransferEngine() : m_pMulti(curl_multi_init()), m_pShare(curl_share_init()) {
    if (m_pMulti == nullptr || m_pShare == nullptr) {
        m_bStopped = m_bClosing = true;
        return;
    }
    curl_multi_setopt(m_pMulti, CURLMOPT_MAX_HOST_CONNECTIONS, kMaxHostConnections);
    curl_multi_setopt(m_pMulti, CURLMOPT_PIPELINING, static_cast<long>(CURLPIPE_MULTIPLEX));
    // Room above the transfers a host is given, so a stream that has just ended and the one
    // that takes its place never find the connection full and open another.
    curl_multi_setopt(m_pMulti, CURLMOPT_MAX_CONCURRENT_STREAMS, kMaxHostTransfers * 2);
    // Connections and name lookups are kept by the multi handle for all its transfers; the
    // share adds the TLS sessions, so a new connection to a known host resumes its session.
    curl_share_setopt(m_pShare, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(m_pShare, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        m_bStopped = m_bClosing = true;
    }
}

TransferEngine::~TransferEngine() {
    Close(std::chrono::milliseconds(0));
    if (m_pMulti != nullptr) curl_multi_cleanup(m_pMulti);
    if (m_pShare != nullptr) curl_share_cleanup(m_pShare);
}

TransferEngine& TransferEngine::Shared() {
    static TransferEngine engine;
    return engine;
}

TransferEngine::TransferId TransferEngine::Add(CURL* easy, Done done, std::string host) {
    std::lock_guard lock(m_mutex);
    if (m_bClosing || easy == nullptr) return 0;
    const TransferId id = m_nextId++;
    m_handed.emplace(id, Transfer{easy, std::move(done), std::move(host)});
    m_commands.emplace_back(Command::Add, id);
    ++m_nRunning;
    Wake();
    return id;
}

void TransferEngine::Cancel(TransferId id) {
    std::lock_guard lock(m_mutex);
    if (m_bStopped) return;
    m_commands.emplace_back(Command::Cancel, id);
    Wake();
}

void TransferEngine::Unpause(TransferId id) {
    std::lock_guard lock(m_mutex);
    if (m_bStopped) return;
    m_commands.emplace_back(Command::Unpause, id);
    Wake();
}

// Called with the lock held: the engine thread clears the multi handle under it when it stops.
void TransferEngine::Wake() {
    if (!m_bStopped) curl_multi_wakeup(m_pMulti);
}

// On the engine's own thread (a transfer's end that closes) there is nothing to wait for: the
// transfers could only end on this very thread, so they end as soon as it returns to its loop.
void TransferEngine::Close(std::chrono::milliseconds bound) {
    const bool own = m_thread.get_id() == std::this_thread::get_id();
    {
        std::unique_lock lock(m_mutex);
        m_bClosing = true;
        m_changed.wait_for(lock, own ? std::chrono::milliseconds(0) : bound,
                           [this] { return m_nRunning == 0; });
        m_bStop = true;
        Wake();
    }
    if (m_thread.joinable() && !own) m_thread.join();
}

size_t TransferEngine::Running() const {
    std::lock_guard lock(m_mutex);
    return m_nRunning;
}

void TransferEngine::Run() {
    for (;;) {
        TakeCommands();
        {
            std::lock_guard lock(m_mutex);
            if (m_bStop) break;
        }
        int running = 0;
        curl_multi_perform(m_pMulti, &running);
        ReadMessages();
        curl_multi_poll(m_pMulti, nullptr, 0, kPollMs, nullptr);
    }
    EndAll();
}

void TransferEngine::TakeCommands() {
    std::deque<std::pair<Command, TransferId>> commands;
    {
        std::lock_guard lock(m_mutex);
        commands.swap(m_commands);
    }
    for (const auto& [command, id] : commands) {
        if (command == Command::Add) {
            Attach(id);
            continue;
        }
        const auto it = m_transfers.find(id);
        if (it == m_transfers.end()) continue;
        if (command == Command::Cancel) {
            Finish(id, CURLE_ABORTED_BY_CALLBACK);
        } else {
            curl_easy_pause(it->second.easy, CURLPAUSE_CONT);
        }
    }
}

// The share and the certificate cache are set here, on the engine thread, since the share has
// no lock of its own.
void TransferEngine::Attach(TransferId id) {
    Transfer transfer;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_handed.find(id);
        if (it == m_handed.end()) return;
        transfer = std::move(it->second);
        m_handed.erase(it);
    }
    const std::string host = transfer.host;
    m_transfers.emplace(id, std::move(transfer));
    if (!host.empty() && m_hostLoad[host] >= static_cast<size_t>(kMaxHostTransfers)) {
        m_hostWaiting[host].push_back(id);
        return;
    }
    Admit(id);
}

// Hands the transfer to libcurl; it counts against its host's transfers until it ends.
void TransferEngine::Admit(TransferId id) {
    Transfer& transfer = m_transfers.at(id);
    CURL* easy = transfer.easy;
    transfer.admitted = true;
    if (!transfer.host.empty()) ++m_hostLoad[transfer.host];
    curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
    curl_easy_setopt(easy, CURLOPT_SHARE, m_pShare);
    curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, kCaCacheSeconds);
    if (curl_multi_add_handle(m_pMulti, easy) != CURLM_OK) {
        curl_easy_setopt(easy, CURLOPT_SHARE, nullptr);
        Finish(id, CURLE_FAILED_INIT);
    }
}

void TransferEngine::ReadMessages() {
    int queued = 0;
    while (const CURLMsg* message = curl_multi_info_read(m_pMulti, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        const CURLcode code = message->data.result;
        Finish(IdOf(message->easy_handle), code);
    }
}

// The handle leaves the multi handle and the share before `done` runs: the owner may free it
// from then on.
void TransferEngine::Finish(TransferId id, CURLcode code) {
    const auto it = m_transfers.find(id);
    if (it == m_transfers.end()) return;
    Transfer transfer = std::move(it->second);
    m_transfers.erase(it);
    if (transfer.admitted) {
        curl_multi_remove_handle(m_pMulti, transfer.easy);
        curl_easy_setopt(transfer.easy, CURLOPT_SHARE, nullptr);
        AdmitNext(transfer.host);
    } else if (const auto waiting = m_hostWaiting.find(transfer.host);
               waiting != m_hostWaiting.end()) {
        std::erase(waiting->second, id);
    }
    {
        std::lock_guard lock(m_mutex);
        --m_nRunning;
        m_changed.notify_all();
    }
    if (transfer.done) transfer.done(code);
}

// A transfer of the host ended: the first one waiting for the host takes its place.
void TransferEngine::AdmitNext(const std::string& host) {
    if (host.empty()) return;
    if (--m_hostLoad[host] == 0) m_hostLoad.erase(host);
    const auto waiting = m_hostWaiting.find(host);
    if (waiting == m_hostWaiting.end()) return;
    const TransferId next = waiting->second.front();
    waiting->second.pop_front();
    if (waiting->second.empty()) m_hostWaiting.erase(waiting);
    Admit(next);
}

void TransferEngine::EndAll() {
    std::vector<TransferId> ids;
    for (const auto& entry : m_transfers) ids.push_back(entry.first);
    for (const TransferId id : ids) Finish(id, CURLE_ABORTED_BY_CALLBACK);
    std::map<TransferId, Transfer> handed;
    {
        std::lock_guard lock(m_mutex);
        handed.swap(m_handed);
        m_commands.clear();
    }
    for (auto& [id, transfer] : handed) {
        {
            std::lock_guard lock(m_mutex);
            --m_nRunning;
        }
        if (transfer.done) transfer.done(CURLE_ABORTED_BY_CALLBACK);
    }
    // Cleared here, before the program's libcurl clean-up, and never woken again.
    std::lock_guard lock(m_mutex);
    m_bStopped = true;
    curl_multi_cleanup(m_pMulti);
    curl_share_cleanup(m_pShare);
    m_pMulti = nullptr;
    m_pShare = nullptr;
    m_changed.notify_all();
}

}  // namespace vantrel
