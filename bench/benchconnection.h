#pragma once

// A connection of the program to a test server, for the benchmarks of the pages and dialogs.

#include "benchsupport.h"
#include "core/mconnection.h"

#include <memory>

namespace Bench
{
inline std::unique_ptr<TMConnection> Connect(const QString &Protocol, const Setting &s)
{
    auto conn = std::make_unique<TMConnection>();
    conn->SetProtocol(Protocol);
    conn->SetHostName(s.host);
    conn->SetPort(s.port);
    conn->SetUser(s.user);
    conn->SetPassword(s.password);
    conn->SetDatabase(s.database);
    conn->Connect();
    return conn;
}
} // namespace Bench
