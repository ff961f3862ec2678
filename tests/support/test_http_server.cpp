#include "support/test_http_server.h"

#include <sys/socket.h>

#include <stdexcept>

namespace vantrel::test {

TestHttpServer::TestHttpServer(size_t threads) {
    m_server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // Every answer closes its connection, unless a test lets them be kept: a connection the
    // transfer engine keeps would hold the server's stop for the library's keep-alive time-out.
    m_server.set_keep_alive_max_count(1);
    int listening = -1;
    m_server.set_socket_options([&listening](int fd) {
        listening = fd;
        const int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    m_port = m_server.bind_to_any_port("127.0.0.1");
    if (m_port <= 0) throw std::runtime_error("the test server could not bind to 127.0.0.1");
    // The library listens with a backlog of 5; many clients connecting at once would then wait
    // for SYN retries. Listening again on the same socket raises the backlog.
    ::listen(listening, SOMAXCONN);
}

TestHttpServer::~TestHttpServer() {
    Stop();
}

void TestHttpServer::KeepConnections() {
    m_server.set_keep_alive_max_count(1000);
    m_server.set_keep_alive_timeout(1);
}

// The socket already listens after the bind, so clients may connect as soon as this returns.
// The library's stop() does nothing until its accept loop runs, so a server stopped right after
// Start() would block its thread in accept() for ever; Start() therefore waits for the loop.
void TestHttpServer::Start() {
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    while (!m_server.is_running()) std::this_thread::yield();
}

void TestHttpServer::Stop() {
    m_server.stop();
    if (m_thread.joinable()) m_thread.join();
}

std::string TestHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

}  // namespace vantrel::test
