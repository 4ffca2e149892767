/*
 * Stands in for the scripted driver: asking for one raises EDatabaseError.
 */
#include "platform/access/driver.h"

namespace Access {

std::unique_ptr<DriverConnection> CreateScriptedDriver(const QString &)
{
    throw EDatabaseError(QStringLiteral("The scripted driver is not available in this build"));
}

} // namespace Access
