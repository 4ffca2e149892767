#include "platform/access/driver.h"

namespace Access {

std::unique_ptr<DriverConnection> CreateSQLiteDriver()
{
    throw EDatabaseError(QStringLiteral("The sqlite driver is not available in this build"));
}

} // namespace Access
