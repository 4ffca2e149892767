#pragma once

// What a MySQL session tells of itself with every answer, for callers outside the driver.

#include "platform/access/driver.h"

#include <optional>

namespace Access
{

// Auto-commit as the server last told it for the session: SET autocommit in SQL changes it
// behind the program's setting. Empty when Session is no MySQL session or none is open. Call
// under the connection's session lock.
std::optional<bool> MySQLSessionAutoCommit(const DriverConnection &Session);

} // namespace Access
