/*
 * Both functions ask the driver itself when dynamic_cast finds a SessionWatch in it. Otherwise
 * isOpen() decides, so for such a driver the answer is never Lost.
 */
#include "platform/access/sessioncheck.h"

#include "platform/access/driver.h"

namespace Access
{

SessionState CheckSession(DriverConnection &Driver)
{
    if (auto *watch = dynamic_cast<SessionWatch *>(&Driver))
        return watch->checkSession();
    return Driver.isOpen() ? SessionState::Open : SessionState::Closed;
}

SessionState KnownSessionState(DriverConnection &Driver)
{
    if (auto *watch = dynamic_cast<SessionWatch *>(&Driver))
        return watch->knownSessionState();
    return Driver.isOpen() ? SessionState::Open : SessionState::Closed;
}

} // namespace Access
