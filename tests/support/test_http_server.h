#pragma once

#include <httplib.h>

#include <string>
#include <thread>

namespace vantrel::test {

// An HTTP server on 127.0.0.1 with a port of the system's choosing, for tests. Register the
// handlers on Server() first, then Start(); the destructor stops the server and joins it. It
// closes each connection after one answer unless the test calls KeepConnections().
class TestHttpServer {
public:
    explicit TestHttpServer(size_t threads = 64);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    [[nodiscard]] httplib::Server& Server() { return m_server; }
    // Lets clients send further requests on a connection, for a second at most between two.
    void KeepConnections();
    void Start();
    void Stop();

    [[nodiscard]] int Port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by `path`.
    [[nodiscard]] std::string Url(const std::string& path = "/") const;

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

}  // namespace vantrel::test
