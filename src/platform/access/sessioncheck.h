#pragma once

// Whether the server has ended a session, told without running a statement.

namespace Access
{

class DriverConnection;

enum class SessionState {
    Open,   // usable as far as can be told
    Lost,   // opened, then ended by the server (a restart, an administrator, an idle timeout)
    Closed, // never opened, or closed here
};

// A driver that can tell a session the server ended from one closed here. A driver without it
// counts as open until a statement finds it gone.
class SessionWatch
{
public:
    // Looks without waiting for another thread that uses the session: that use will tell.
    virtual SessionState checkSession() = 0;

protected:
    ~SessionWatch() = default;
};

// Hold the connection's lock.
SessionState CheckSession(DriverConnection &Driver);

} // namespace Access
