/*
 * Hands out a new, still unopened FirebirdConnection through the DriverConnection interface.
 */
#include "platform/access/firebird/firebirdconnection.h"

namespace Access
{

std::unique_ptr<DriverConnection> CreateFirebirdDriver()
{
    return std::make_unique<FirebirdConnection>();
}

} // namespace Access
