/*
 * Binds a listening socket to a system-chosen loopback port. AcceptLoop runs on its own thread and
 * starts a Serve thread for each connection, and each of those runs ServeOne until the script's
 * steps end without keepOpen or the peer goes away. m_mutex guards the stop flag, the open
 * descriptors, the request log and the thread list. The destructor uses it to unblock every thread
 * before joining them.
 */
#include "support/scripted_http_server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace vantrel::test {

ScriptedHttpServer::ScriptedHttpServer(Script script) : m_script(std::move(script)) {
    m_listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays zero from the value-initialisation, so the system chooses one, and
    // getsockname reads it back.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (m_listening < 0 ||
        ::bind(m_listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_listening, SOMAXCONN) != 0 ||
        ::getsockname(m_listening, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The socket is closed before throwing, since no destructor runs for a constructor that
        // throws.
        if (m_listening >= 0) ::close(m_listening);
        throw std::runtime_error("the scripted server could not listen on 127.0.0.1");
    }
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

ScriptedHttpServer::~ScriptedHttpServer() {
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
        // Shutting the sockets down makes the Serve threads' blocked recv and send calls return.
        for (const int fd : m_connections) ::shutdown(fd, SHUT_RDWR);
    }
    m_stopped.notify_all();
    ::shutdown(m_listening, SHUT_RDWR);  // wakes the accept
    // The acceptor is joined before m_threads is walked, because it is the only thread that adds
    // to that list.
    m_acceptor.join();
    for (std::thread& thread : m_threads) thread.join();
    ::close(m_listening);
}

std::string ScriptedHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> ScriptedHttpServer::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<ScriptedHttpServer::Step> ScriptedHttpServer::Trickle(const std::string& text,
                                                                  std::chrono::milliseconds every) {
    std::vector<Step> steps;
    // "ab" with 10 ms becomes two one-byte steps, each followed by a 10 ms pause.
    for (const char c : text) steps.push_back({std::string(1, c), every});
    return steps;
}

void ScriptedHttpServer::AcceptLoop() {
    for (;;) {
        const int fd = ::accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC);
        // The lock is taken after accept returns, so a stop set in the meantime is seen here and
        // the new socket is closed instead of served.
        std::lock_guard lock(m_mutex);
        if (m_bStop) {
            if (fd >= 0) ::close(fd);
            return;
        }
        if (fd < 0) continue;
        m_connections.push_back(fd);
        ++m_nAccepted;
        m_threads.emplace_back([this, fd] { Serve(fd); });
    }
}

size_t ScriptedHttpServer::Connections() const {
    std::lock_guard lock(m_mutex);
    return m_nAccepted;
}

void ScriptedHttpServer::Serve(int fd) {
    while (ServeOne(fd)) {
    }
    // Closing and erasing under the lock keeps the destructor from shutting down a descriptor
    // number that has been closed and reused.
    std::lock_guard lock(m_mutex);
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    std::erase(m_connections, fd);
}

bool ScriptedHttpServer::ServeOne(int fd) {
    std::string request;
    char buffer[4096];
    // Reads until the blank line after the request head; any request body is not read.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
        if (got <= 0) return false;
        request.append(buffer, static_cast<size_t>(got));
    }
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
    }
    // The script runs without the lock, so a slow script does not hold up other connections.
    const std::vector<Step> steps = m_script(request);
    for (const Step& step : steps) {
        const char* data = step.bytes.data();
        size_t left = step.bytes.size();
        bool ok = true;
        while (ok && left > 0) {
            // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE.
            const ssize_t sent = ::send(fd, data, left, MSG_NOSIGNAL);
            ok = sent > 0;
            if (!ok) break;
            m_nSent += sent;
            data += sent;
            left -= static_cast<size_t>(sent);
        }
        if (!ok || !Pause(step.pauseAfter)) return false;
    }
    // An empty script, or a last step without keepOpen, closes the connection.
    return !steps.empty() && steps.back().keepOpen;
}

bool ScriptedHttpServer::Pause(std::chrono::milliseconds span) {
    std::unique_lock lock(m_mutex);
    // wait_for with a predicate returns true when stop was set, so Pause then returns false; a
    // zero span only checks the flag.
    return !m_stopped.wait_for(lock, span, [this] { return m_bStop; });
}

}  // namespace vantrel::test
