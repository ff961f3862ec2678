#pragma once

#include <mutex>
#include <set>

namespace vantrel {

// The sockets a transfer has open. Stopping a transfer shuts them down, so a worker waiting on
// a silent server wakes at once instead of at its next progress check. A socket is forgotten
// before it is closed, so a shutdown never reaches a number the system has handed out again.
class OpenSockets {
public:
    // Opens a TCP socket as the library asks; -1 once shutting down.
    [[nodiscard]] int Open(int family, int type, int protocol);
    void Close(int fd);
    // Shuts every open socket down and refuses new ones.
    void ShutdownAll();

private:
    std::mutex m_mutex;
    std::set<int> m_sockets;
    bool m_bShutDown = false;
};

}  // namespace vantrel
