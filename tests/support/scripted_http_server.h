#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vantrel::test {

// An HTTP server on 127.0.0.1 for the faults a well-behaved server library never commits: a
// body that disagrees with its headers, a header block or body that trickles in, an encoding
// nobody asked for, bytes that are no HTTP answer at all. Each connection reads one request and
// gets the bytes the script gives for it, step by step with the step's pause after it, then the
// server closes the connection, unless the last step keeps it open for the next request.
class ScriptedHttpServer {
public:
    struct Step {
        std::string bytes;
        std::chrono::milliseconds pauseAfter{0};
        bool keepOpen = false;  // as the last step: the connection serves the next request
    };
    using Script = std::function<std::vector<Step>(const std::string& request)>;

    explicit ScriptedHttpServer(Script script);
    // Ends the pauses, closes every connection and joins the server's threads.
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    // "http://127.0.0.1:<port>" followed by `path`.
    [[nodiscard]] std::string Url(const std::string& path) const;
    // The request head of every connection so far.
    [[nodiscard]] std::vector<std::string> Requests() const;
    // Bytes the server handed to the system for sending, over all connections.
    [[nodiscard]] int64_t BytesSent() const { return m_nSent; }
    // Connections accepted so far.
    [[nodiscard]] size_t Connections() const;

    // `text` one byte a step, `every` apart.
    [[nodiscard]] static std::vector<Step> Trickle(const std::string& text,
                                                   std::chrono::milliseconds every);

private:
    void AcceptLoop();
    void Serve(int fd);
    // Answers one request of the connection; true when the connection stays open.
    bool ServeOne(int fd);
    // False once the server stops.
    bool Pause(std::chrono::milliseconds span);

    Script m_script;
    int m_listening = -1;
    int m_port = 0;
    std::atomic<int64_t> m_nSent = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_bStop = false;
    std::vector<std::string> m_requests;
    std::vector<int> m_connections;
    size_t m_nAccepted = 0;
    std::vector<std::thread> m_threads;
    std::thread m_acceptor;
};

}  // namespace vantrel::test
