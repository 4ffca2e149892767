/*
 * Refuses to create a PostgreSQL connection: the factory throws without returning one.
 */
#include "platform/access/driver.h"

namespace Access {

std::unique_ptr<DriverConnection> CreatePostgreSQLDriver()
{
    throw EDatabaseError(QStringLiteral("The postgresql driver is not available in this build"));
}

} // namespace Access
