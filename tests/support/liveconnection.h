#pragma once

// Connections to the live test servers and a SQLite file, and reading rows back as text.

#include "core/mconnection.h"
#include "core/mquery.h"
#include "support/testsupport.h"

#include <QStringList>
#include <memory>

namespace TestSupport
{

// Protocol "postgresql", "mysql", "firebird" or "sqlite" (a new file in Folder). Null when the
// server's setting is missing (the caller skips, or fails under CI).
inline std::unique_ptr<TMConnection> openLiveConnection(const QString &Kind, TempFolder &Folder,
                                                        bool AutoCommit = true)
{
    auto conn = std::make_unique<TMConnection>();
    if (Kind == u"sqlite") {
        conn->SetProtocol(QStringLiteral("sqlite"));
        conn->SetDatabase(Folder.newSQLiteFile());
    } else {
        const Server server = Kind == u"postgresql" ? Server::PostgreSQL
                              : Kind == u"mysql"    ? Server::MySQL
                                                    : Server::Firebird;
        const LiveSetting live = liveSetting(server);
        if (!live.valid())
            return nullptr;
        conn->SetProtocol(Kind == u"firebird" ? QStringLiteral("firebird-1.5") : Kind);
        conn->SetHostName(live.host);
        conn->SetPort(live.port);
        conn->SetUser(live.user);
        conn->SetPassword(live.password);
        conn->SetDatabase(live.database);
        conn->SetConnectMethod(1);
        conn->SetDialect(QStringLiteral("3"));
    }
    conn->SetAutoCommit(AutoCommit);
    conn->Connect();
    return conn;
}

// Every row of the query, its fields joined with "|" (NULL as an empty text).
inline QStringList queryRows(TMConnection &Conn, const QString &SQL)
{
    TMReadOnlyQuery query(&Conn);
    query.OpenSQL(SQL);
    QStringList rows;
    for (; !query.Eof(); query.Next()) {
        QStringList fields;
        for (int i = 0; i < query.FieldCount(); ++i)
            fields << query.Fields()[i]->AsString();
        rows << fields.join(u'|');
    }
    return rows;
}

// Runs the statement and ignores its error (cleanup of what may not exist).
inline void execQuietly(TMConnection &Conn, const QString &SQL)
{
    try {
        Conn.ExecuteSQL(SQL);
    } catch (...) {
    }
}

} // namespace TestSupport

// Gives `var` a live connection of the kind, or skips the test (fails under CI=true).
#define QUORNELL_REQUIRE_CONNECTION(var, kind, folder, ...)                                        \
    std::unique_ptr<TMConnection> var =                                                            \
        TestSupport::openLiveConnection(kind, folder __VA_OPT__(, ) __VA_ARGS__);                  \
    if (!var) {                                                                                    \
        if (TestSupport::underCI())                                                                \
            QFAIL(qPrintable(QStringLiteral("no live setting for %1 under CI").arg(kind)));        \
        QSKIP(qPrintable(QStringLiteral("no live setting for %1").arg(kind)));                     \
    }
