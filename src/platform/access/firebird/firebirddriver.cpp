#include "platform/access/firebirdconnection.h"

namespace Access
{

std::unique_ptr<DriverConnection> CreateFirebirdDriver()
{
    return std::make_unique<FirebirdConnection>();
}

} // namespace Access
