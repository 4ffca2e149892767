#include "platform/access/oracle/oracleconnection.h"

namespace Access
{

std::unique_ptr<DriverConnection> CreateOracleDriver()
{
    return std::make_unique<OracleConnection>();
}

} // namespace Access
