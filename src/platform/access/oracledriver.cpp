#include "platform/access/driver.h"

namespace Access {

std::unique_ptr<DriverConnection> CreateOracleDriver()
{
    throw EDatabaseError(QStringLiteral("The oracle driver is not available in this build"));
}

} // namespace Access
