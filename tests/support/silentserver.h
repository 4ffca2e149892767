#pragma once

// A server that accepts connections on 127.0.0.1 and never answers them: the kernel completes
// each handshake into the listening socket's backlog, and nothing reads or writes. A client
// connecting to it waits as it would on a hung server.

#include "support/loopback.h"

namespace TestSupport
{

class SilentServer
{
public:
    SilentServer() { m_fd = ListenOnLoopback(m_port); }
    ~SilentServer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;

    // 0 when the socket could not be made.
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

} // namespace TestSupport
