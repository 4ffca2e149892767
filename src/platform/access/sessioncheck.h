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
    // What can be told without a round trip of its own (a look that needs one makes it only
    // where the session shows a sign of its end): a session found gone by an earlier call,
    // or whose end waits on the socket.
    virtual SessionState knownSessionState() { return checkSession(); }

protected:
    ~SessionWatch() = default;
};

// Hold the connection's lock.
SessionState CheckSession(DriverConnection &Driver);
// The same with what is known without a round trip (SessionWatch::knownSessionState).
SessionState KnownSessionState(DriverConnection &Driver);

} // namespace Access
