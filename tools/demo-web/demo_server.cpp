/*
 * Serves the demo web with cpp-httplib. Every GET goes to Handle, which calls Locate to turn the
 * request into a Target (host, path, and origin for links) and then picks one responder through a
 * fixed chain of checks. Bind must come before Run, and WaitUntilServing lets another thread know
 * when a Stop() will take effect. Text and MP3 bodies both stream through SendPaced, which builds
 * chunks on demand and holds them to the bandwidth cap. MP3 bytes come from SilentMp3::Fill for
 * any offset; their md5 is computed once at construction for the archive's metadata.
 */
#include "demo_server.h"

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "archive_site.h"
#include "core/search/search_sites.h"
#include "core/transfer/file_digest.h"
#include "music_library_site.h"
#include "silent_mp3.h"
#include "vault_site.h"

namespace vantrel::demo {

namespace {

// Enough workers for well over a hundred downloads at once.
constexpr size_t kWorkers = 256;
// Used both as SilentMd5's hashing piece and as the most bytes one SendPaced callback produces.
constexpr size_t kChunk = 64 * 1024;
constexpr std::string_view kProxyPrefix = "http://";

// File hosts are left out here and added only in IsKnownHost, so they get no home page.
bool IsSiteHost(std::string_view host, const SearchSites& sites) {
    for (const SearchSite& site : sites.All())
        if (host == SiteHost(site)) return true;
    return host == kVaultHost;
}

// The two seed sites that answer queries.
bool IsQueriedHost(std::string_view host, const SearchSites& sites) {
    // Only the first two default sites answer "/index.asp"; any other site host falls through to
    // its home page or 404.
    return host == SiteHost(sites.At(0)) || host == SiteHost(sites.At(1));
}

bool IsKnownHost(std::string_view host, const SearchSites& sites) {
    return IsSiteHost(host, sites) ||
           std::find(std::begin(kFileHosts), std::end(kFileHosts), host) != std::end(kFileHosts);
}

// The comparison ignores case, so "scarlet_waltz.MP3" counts as a file too.
bool EndsWithMp3(std::string_view path) {
    if (path.size() < 4) return false;
    std::string tail(path.substr(path.size() - 4));
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".mp3";
}

}  // namespace

// Where a request goes: the host (empty for a plain path), the path on it, and how links on the
// answer reach a host: through the proxy by name, or directly below this server.
struct DemoServer::Target {
    std::string strHost;
    std::string strPath;
    std::string strDirectOrigin;  // empty when the request came through the proxy
    bool bUnknownHost = false;

    [[nodiscard]] std::string Origin(std::string_view host) const {
        return strDirectOrigin.empty() ? "http://" + std::string(host)
                                       : strDirectOrigin + "/" + std::string(host);
    }
};

// The md5 of a silent file of `size` bytes, as the archive's metadata lists it.
std::string SilentMd5(int64_t size) {
    // The file is hashed in kChunk pieces: a 100000-byte file takes 65536 then 34464 bytes. A size
    // of 0 hashes no bytes at all.
    FileDigest digest(FileChecksums{"md5", ""});
    std::string piece(kChunk, '\0');
    for (int64_t at = 0; at < size; at += static_cast<int64_t>(piece.size())) {
        const size_t length = static_cast<size_t>(std::min<int64_t>(kChunk, size - at));
        SilentMp3::Fill(static_cast<uint64_t>(at), piece.data(), length);
        digest.Update(piece.data(), length);
    }
    return digest.Result().strMd5;
}

DemoServer::DemoServer(const DemoOptions& options)
    : m_options(options), m_strMp3Md5(SilentMd5(options.nFileSize)) {
    // Replaces the library's default task queue with a pool of kWorkers threads.
    m_server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    m_server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        Handle(request, response);
    });
}

std::optional<int> DemoServer::Bind() {
    int listening = -1;
    // The callback records the listening descriptor so the backlog can be raised after binding.
    // SO_REUSEADDR lets a restart bind a port still held by closing connections.
    m_server.set_socket_options([&listening](int fd) {
        listening = fd;
        const int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    // m_nPort is set in both branches because Locate needs it for the direct origin; from
    // bind_to_any_port, only a positive result counts as bound.
    const bool bound = m_options.nPort == 0
                           ? (m_nPort = m_server.bind_to_any_port("127.0.0.1")) > 0
                           : m_server.bind_to_port("127.0.0.1", m_nPort = m_options.nPort);
    if (!bound) return std::nullopt;
    // The library listens with a backlog of 5; raise it for many clients connecting at once.
    ::listen(listening, SOMAXCONN);
    return m_nPort;
}

void DemoServer::Run() {
    // Blocks the calling thread until Stop().
    m_server.listen_after_bind();
}

// Spins with yield rather than sleeping, so it returns as soon as the server runs.
void DemoServer::WaitUntilServing() const {
    while (!m_server.is_running()) std::this_thread::yield();
}

void DemoServer::Stop() {
    m_server.stop();
}

DemoServer::Target DemoServer::Locate(const httplib::Request& request) const {
    // Defaults are built anew for each request, here and again in Handle.
    const SearchSites sites = SearchSites::Defaults();
    Target target;
    std::string_view path = request.path;
    if (path.starts_with(kProxyPrefix)) {
        path.remove_prefix(kProxyPrefix.size());
        const size_t slash = path.find('/');
        target.strHost = std::string(path.substr(0, slash));
        target.strPath = slash == std::string_view::npos ? "/" : std::string(path.substr(slash));
        target.bUnknownHost = !IsKnownHost(target.strHost, sites);
        return target;
    }
    std::string host = request.get_header_value("Host");
    target.strDirectOrigin =
        "http://" + (host.empty() ? "127.0.0.1:" + std::to_string(m_nPort) : host);
    // "/host/x.mp3" gives host "host" and path "/x.mp3", and "/host" gives path "/". A first
    // segment that is no known host, such as "metadata", leaves the host empty and the path whole.
    const size_t slash = path.find('/', 1);
    const std::string_view first =
        path.substr(1, slash == std::string_view::npos ? slash : slash - 1);
    if (IsKnownHost(first, sites)) {
        target.strHost = std::string(first);
        path = slash == std::string_view::npos ? "/" : path.substr(slash);
    }
    target.strPath = std::string(path);
    return target;
}

void DemoServer::Handle(const httplib::Request& request, httplib::Response& response) const {
    // The delay comes before anything else, so error answers wait too.
    if (m_options.nLatencyMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(m_options.nLatencyMs));
    const Target target = Locate(request);
    const SearchSites sites = SearchSites::Defaults();
    // The order matters. Archive and library answers only apply without a host. The .mp3 check
    // comes after them so an archive "/download" redirect wins over the file. The redirect's
    // "/storage/....mp3" target matches no archive path and is then served as an MP3.
    if (target.bUnknownHost) {
        response.status = 502;
        SendText("The demo web serves only its own hosts.\n", response);
    } else if (target.strHost.empty() && SlowDown(target.strPath)) {
        response.status = 429;
        response.set_header("Retry-After", "1");
        SendText("Too many requests: slow down.\n", response);
    } else if (const auto archive =
                   target.strHost.empty()
                       ? ArchivePage(target.strPath, m_options.nFileSize, m_strMp3Md5)
                       : std::nullopt) {
        SendArchive(*archive, response);
    } else if (const auto library =
                   target.strHost.empty()
                       ? MusicLibraryAnswer(target.strPath, request.get_param_value("client_id"),
                                            target.strDirectOrigin, m_options.nFileSize)
                       : std::nullopt) {
        response.set_content(*library, "application/json");
    } else if (EndsWithMp3(target.strPath) || IsLibraryDownload(target.strPath)) {
        SendMp3(request, response);
    } else if (target.strPath == "/index.asp" && IsQueriedHost(target.strHost, sites)) {
        SendResults(request, target, response);
    } else if (target.strHost == kVaultHost) {
        SendVaultPage(request, target, response);
    } else if (target.strPath == "/" && IsSiteHost(target.strHost, sites)) {
        SendText(HomePage(target.strHost), response);
    } else {
        response.status = 404;
        SendText("<html><body>Not found</body></html>\n", response);
    }
}

bool DemoServer::SlowDown(std::string_view path) const {
    // The counter is shared by all worker threads: asks 1, 3, 5 and so on get 429, and asks 2, 4
    // and so on pass. A client that retries once therefore gets through.
    return path == kSlowDownPath && m_nSlowDownAsks++ % 2 == 0;
}

void DemoServer::SendResults(const httplib::Request& request, const Target& target,
                             httplib::Response& response) const {
    ResultQuery query;
    // The second site uses other parameter names, and the start offset is read as "start" or,
    // failing that, "Start".
    query.bSecondSite = target.strHost == SiteHost(SearchSites::Defaults().At(1));
    query.strArtist = request.get_param_value(query.bSecondSite ? "s" : "sartist");
    query.strSong = request.get_param_value("ssong");
    query.strSearchType = request.get_param_value(query.bSecondSite ? "zoektype" : "searchtype");
    query.strStart = request.has_param("start") ? request.get_param_value("start")
                                                : request.get_param_value("Start");
    SendText(ResultPage(query, target.strHost, m_options,
                        [&target](std::string_view host) { return target.Origin(host); }),
             response);
}

void DemoServer::SendArchive(const ArchiveAnswer& answer, httplib::Response& response) const {
    // A redirect has a Location header and no body.
    if (!answer.strLocation.empty()) {
        response.status = 302;
        response.set_header("Location", answer.strLocation);
        return;
    }
    response.set_content(answer.strBody, "application/json");
}

void DemoServer::SendVaultPage(const httplib::Request& request, const Target& target,
                               httplib::Response& response) const {
    const auto page =
        VaultPage(target.strPath, request.get_param_value("q"), target.Origin(kVaultHost));
    // A missing vault page still sends a "Not found" body along with its 404.
    if (!page) response.status = 404;
    SendText(page.value_or("<html><body>Not found</body></html>\n"), response);
}

// cpp-httplib answers a range that goes past the file's end with a Content-Range that does
// too ("bytes 0-65535/5000"), which clients rightly refuse; the range is cut at the file's end
// first, as a server must.
void CutRangesAtEnd(const httplib::Request& request, uint64_t length) {
    // With a length of 5000, a range of 0-65535 becomes 0-4999. Ranges with a negative first value
    // are left alone.
    const auto end = static_cast<ssize_t>(length);
    for (auto& [first, last] : const_cast<httplib::Request&>(request).ranges)
        if (first >= 0 && last >= end) last = end - 1;
}

// Sends `length` bytes made by `fill`, no faster than the bandwidth cap.
template <typename Fill>
void SendPaced(httplib::Response& response, uint64_t length, const char* type, int64_t bandwidth,
               Fill fill) {
    const auto started = std::chrono::steady_clock::now();
    // The library calls this repeatedly with growing offsets. With a cap, each chunk waits until
    // `started` plus offset/bandwidth seconds: at 100000 bytes/s, offset 65536 waits until 655360
    // µs after `started`, which is set when the provider is installed. A false return from write
    // stops the transfer.
    response.set_content_provider(
        length, type, [=](size_t offset, size_t want, httplib::DataSink& sink) {
            std::string chunk(std::min(want, kChunk), '\0');
            fill(offset, chunk.data(), chunk.size());
            if (bandwidth > 0)
                std::this_thread::sleep_until(
                    started + std::chrono::microseconds(static_cast<int64_t>(offset) * 1'000'000 /
                                                        bandwidth));
            return sink.write(chunk.data(), chunk.size());
        });
}

void DemoServer::SendText(std::string text, httplib::Response& response) const {
    // The shared pointer keeps the text alive in the copied callbacks after Handle returns.
    const auto shared = std::make_shared<const std::string>(std::move(text));
    SendPaced(response, shared->size(), "text/html", m_options.nBandwidth,
              [shared](size_t offset, char* out, size_t length) {
                  std::copy_n(shared->data() + offset, length, out);
              });
}

void DemoServer::SendMp3(const httplib::Request& request, httplib::Response& response) const {
    // Ranges must be cut before the provider is set, since the library builds Content-Range from
    // them.
    CutRangesAtEnd(request, static_cast<uint64_t>(m_options.nFileSize));
    SendPaced(
        response, static_cast<uint64_t>(m_options.nFileSize), "audio/mpeg", m_options.nBandwidth,
        [](size_t offset, char* out, size_t length) { SilentMp3::Fill(offset, out, length); });
}

}  // namespace vantrel::demo
