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

// Only libpq lets a look read the server's farewell while the session is idle; other
// sessions count as open until a statement finds them gone. Hold the connection's lock.
SessionState CheckSession(DriverConnection &Driver);

} // namespace Access
