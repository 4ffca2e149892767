#pragma once

// A connection of the program to a test server, for the benchmarks of the pages and dialogs.

#include "benchsupport.h"
#include "core/mconnection.h"

#include <cstdio>
#include <functional>
#include <memory>

namespace Bench
{
inline std::unique_ptr<TMConnection> Connect(const QString &Protocol, const Setting &s)
{
    auto conn = std::make_unique<TMConnection>();
    TestSupport::configureLive(*conn, Protocol, s);
    conn->Connect();
    return conn;
}
// On the server of Setting (skipped when it is not set): connects, runs the Setup statements
// and Body, then always drops Table. 1 when something failed (told on stderr), else Body's.
inline int OnServer(const char *Kind, const QString &Protocol, const Setting &s,
                    const QString &Table, const QStringList &Setup,
                    const std::function<int(TMConnection &)> &Body)
{
    if (s.host.isEmpty())
        return 0;
    std::unique_ptr<TMConnection> conn;
    int status = 0;
    try {
        conn = Connect(Protocol, s);
        for (const QString &statement : Setup)
            conn->ExecuteSQL(statement);
        status = Body(*conn);
    } catch (const std::exception &e) {
        fprintf(stderr, "%s: %s\n", Kind, e.what());
        status = 1;
    }
    if (conn) {
        try {
            conn->ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS ") + Table);
        } catch (...) {
        }
    }
    return status;
}
} // namespace Bench
