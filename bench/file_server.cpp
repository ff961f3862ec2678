// A file server on 127.0.0.1 for the download benchmark: GET /<bytes>/<name> answers with a
// body of that many bytes, made from a fixed pattern so the disk plays no part. Prints the
// port it listens on, then serves until it is killed.
#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

const std::string& Block() {
    static const std::string block = [] {
        std::string bytes(1 << 20, '\0');
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 4093);
        return bytes;
    }();
    return block;
}

void ServeFile(const httplib::Request& req, httplib::Response& res) {
    const size_t length = std::stoull(req.matches[1]);
    res.set_content_provider(
        length, "audio/mpeg", [](size_t offset, size_t left, httplib::DataSink& sink) {
            const std::string& block = Block();
            const size_t at = offset % block.size();
            return sink.write(block.data() + at, std::min(left, block.size() - at));
        });
}

}  // namespace

int main() {
    httplib::Server server;
    server.new_task_queue = [] { return new httplib::ThreadPool(256); };
    server.Get(R"(/(\d+)/[^/]+)", ServeFile);
    int listening = -1;
    server.set_socket_options([&listening](int fd) {
        listening = fd;
        const int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) return 1;
    // The library listens with a backlog of 5; a hundred clients at once need more.
    ::listen(listening, SOMAXCONN);
    std::printf("%d\n", port);
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
