#include "platform/access/driver.h"

namespace Access {

std::unique_ptr<DriverConnection> CreateDBLibDriver(bool)
{
    throw EDatabaseError(QStringLiteral("The DB-Library driver is not available in this build"));
}

} // namespace Access
