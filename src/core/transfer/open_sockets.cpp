/*
 * Keeps a locked set of open socket numbers. Open records each socket it creates, Close forgets a
 * socket before closing it, and ShutdownAll shuts every recorded socket down and makes later Open
 * calls return -1.
 */
#include "core/transfer/open_sockets.h"

#include <sys/socket.h>
#include <unistd.h>

namespace vantrel {

int OpenSockets::Open(int family, int type, int protocol) {
    std::lock_guard lock(m_mutex);
    if (m_bShutDown) return -1;
    const int fd = ::socket(family, type | SOCK_CLOEXEC, protocol);
    if (fd >= 0) m_sockets.insert(fd);
    return fd;
}

void OpenSockets::Close(int fd) {
    {
        std::lock_guard lock(m_mutex);
        m_sockets.erase(fd);
    }
    ::close(fd);
}

void OpenSockets::ShutdownAll() {
    std::lock_guard lock(m_mutex);
    m_bShutDown = true;
    for (int fd : m_sockets) ::shutdown(fd, SHUT_RDWR);
}

}  // namespace vantrel
