#include "platform/access/oracleconnection.h"

namespace Access
{

std::unique_ptr<DriverConnection> CreateOracleDriver()
{
    return std::make_unique<OracleConnection>();
}

} // namespace Access
