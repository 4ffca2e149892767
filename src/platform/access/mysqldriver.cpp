/*
 * Answers each request for a MySQL driver connection with an EDatabaseError.
 */
#include "platform/access/driver.h"

namespace Access {

std::unique_ptr<DriverConnection> CreateMySQLDriver()
{
    throw EDatabaseError(QStringLiteral("The mysql driver is not available in this build"));
}

} // namespace Access
