/*
 * Raises EDatabaseError instead of returning a connection, so callers never receive null.
 */
#include "platform/access/driver.h"

namespace Access {

std::unique_ptr<DriverConnection> CreateFirebirdDriver()
{
    throw EDatabaseError(QStringLiteral("The firebird driver is not available in this build"));
}

} // namespace Access
