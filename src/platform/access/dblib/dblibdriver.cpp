/*
 * Builds an unopened Sybase or SQL Server session, owned by the caller.
 */
#include "platform/access/dblib/dblibconnection.h"

namespace Access
{

std::unique_ptr<DriverConnection> CreateDBLibDriver(bool sqlServer)
{
    return std::make_unique<DBLibConnection>(sqlServer);
}

} // namespace Access
