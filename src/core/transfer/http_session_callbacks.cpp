/*
 * The session's libcurl options point at these thunks, each of which casts its opaque pointer back
 * to the session and forwards to a member. Along the connection steps (resolver start, socket
 * opening, the request being ready to go out) the engine thread only posts status ids and details,
 * never words. The resolver flag carries the "resolving" step over to the first socket opened
 * after it.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "core/language/string_table.h"
#include "core/transfer/http_session.h"

// libcurl's callbacks of a session, which run on the engine thread: the connection steps that
// become status texts, and the thunks from libcurl's C calls to the session's members.
namespace vantrel {
namespace {

// Copies at most sizeof(sockaddr_storage) bytes into storage of that type before reading the
// family. An address of another family, or one inet_ntop cannot print, gives an empty text.
std::string AddressText(const curl_sockaddr& address) {
    sockaddr_storage storage{};
    std::memcpy(&storage, &address.addr, std::min<size_t>(address.addrlen, sizeof(storage)));
    const void* raw = nullptr;
    if (storage.ss_family == AF_INET6) {
        raw = &reinterpret_cast<const sockaddr_in6&>(storage).sin6_addr;
    } else if (storage.ss_family == AF_INET) {
        raw = &reinterpret_cast<const sockaddr_in&>(storage).sin_addr;
    } else {
        return {};
    }
    std::array<char, INET6_ADDRSTRLEN> text{};
    return ::inet_ntop(storage.ss_family, raw, text.data(), text.size()) ? text.data() : "";
}

}  // namespace

curl_socket_t HttpSession::OnOpenSocket(const curl_sockaddr& address) {
    const std::string text = AddressText(address);
    // The flag is cleared on the first socket after a resolve, so the resolved-name text comes
    // once and later address attempts post only their connecting text.
    if (std::exchange(m_bResolving, false)) PostStatus(ids::kResolvedName, text);
    PostStatus(ids::kConnectingTo, text);
    // SOCK_CLOEXEC keeps the socket from leaking into programs started by exec; a failed socket()
    // becomes CURL_SOCKET_BAD, which libcurl takes as this address failing.
    const int fd = ::socket(address.family, address.socktype | SOCK_CLOEXEC, address.protocol);
    return fd < 0 ? CURL_SOCKET_BAD : fd;
}

// The request has its connection, new or kept: the header deadline and the stall watch start.
void HttpSession::OnConnected(const char* address) {
    {
        // The connected flag and the stall watch are shared with other threads, unlike the
        // resolver flag.
        std::lock_guard lock(m_mutex);
        m_bConnected = true;
        m_watch.Start(m_options.now());
    }
    PostStatus(ids::kConnectedTo, address);
}

size_t HttpSession::HeaderThunk(char* data, size_t size, size_t count, void* self) {
    // libcurl passes size times count bytes and treats any other return as a failed write, so
    // OnHeader's return decides whether the transfer goes on.
    return static_cast<HttpSession*>(self)->OnHeader(data, size * count);
}

size_t HttpSession::BodyThunk(char* data, size_t size, size_t count, void* self) {
    return static_cast<HttpSession*>(self)->OnBody(data, size * count);
}

int HttpSession::ProgressThunk(void* self, curl_off_t, curl_off_t received, curl_off_t,
                               curl_off_t) {
    // Only the bytes received so far are passed on; a nonzero return aborts the transfer.
    return static_cast<HttpSession*>(self)->OnProgress(received);
}

int HttpSession::ResolverStartThunk(void*, void*, void* self) {
    auto* session = static_cast<HttpSession*>(self);
    session->m_bResolving = true;
    session->PostStatus(ids::kResolvingName, session->m_strHost);
    return 0;
}

curl_socket_t HttpSession::OpenSocketThunk(void* self, curlsocktype purpose,
                                           curl_sockaddr* address) {
    // Only sockets for the main connection are opened here; any other purpose is refused.
    if (purpose != CURLSOCKTYPE_IPCXN || !address) return CURL_SOCKET_BAD;
    return static_cast<HttpSession*>(self)->OnOpenSocket(*address);
}

int HttpSession::PrereqThunk(void* self, char* remote, char*, int, int) {
    // A null remote address is passed on as an empty text.
    static_cast<HttpSession*>(self)->OnConnected(remote ? remote : "");
    return CURL_PREREQFUNC_OK;
}

}  // namespace vantrel
