#pragma once

#include <httplib.h>

#include <atomic>
#include <optional>
#include <string>

#include "archive_site.h"
#include "demo_options.h"
#include "result_page.h"

namespace vantrel::demo {

// The demo web: both search sites' result pages and the file hosts' .mp3 files, on 127.0.0.1.
// A host is reached directly as "/<host>/<path>" or through the server as an HTTP proxy for
// the host's name; any path ending in ".mp3" is a file, also without a host.
class DemoServer {
public:
    explicit DemoServer(const DemoOptions& options);
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    // Binds 127.0.0.1; the port, or null when it is taken.
    [[nodiscard]] std::optional<int> Bind();
    // Serves until Stop().
    void Run();
    // Returns once Run() serves; a Stop() before that would be lost.
    void WaitUntilServing() const;
    void Stop();

private:
    struct Target;

    [[nodiscard]] Target Locate(const httplib::Request& request) const;
    void Handle(const httplib::Request& request, httplib::Response& response) const;
    void SendResults(const httplib::Request& request, const Target& target,
                     httplib::Response& response) const;
    void SendArchive(const ArchiveAnswer& answer, httplib::Response& response) const;
    void SendVaultPage(const httplib::Request& request, const Target& target,
                       httplib::Response& response) const;
    void SendText(std::string text, httplib::Response& response) const;
    void SendMp3(const httplib::Request& request, httplib::Response& response) const;

    // Every other answer of kSlowDownPath, the first among them, asks the client to slow down,
    // so each search of the demo archive meets one.
    [[nodiscard]] bool SlowDown(std::string_view path) const;

    const DemoOptions m_options;
    const std::string m_strMp3Md5;  // of every .mp3 file served
    mutable std::atomic<int> m_nSlowDownAsks = 0;
    httplib::Server m_server;
    int m_nPort = 0;
};

}  // namespace vantrel::demo
