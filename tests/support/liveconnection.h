#pragma once

// Connections to the live test servers and a SQLite file, and reading rows back as text.

#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "support/testsupport.h"

#include <QFileInfo>
#include <QStringList>
#include <QTest>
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
        configureLive(*conn, Kind == u"firebird" ? QStringLiteral("firebird-1.5") : Kind, live);
        conn->SetConnectMethod(1);
        conn->SetDialect(QStringLiteral("3"));
    }
    conn->SetAutoCommit(AutoCommit);
    conn->Connect();
    return conn;
}

// Connects Conn to a new database file Name.fdb beside the live Firebird server's database
// (page size 8192, default character set Charset), so that this test's metadata changes
// collide with no other test's. Returns the file; the test drops the database when it is done.
inline QString connectNewFirebirdDatabase(TMConnection &Conn, const LiveSetting &Live,
                                          const QString &Name,
                                          const QString &Charset = QStringLiteral("UTF8"))
{
    const QString file =
        QFileInfo(Live.database).absolutePath() + u'/' + Name + QStringLiteral(".fdb");
    const auto text = [](const QString &V) {
        return u'\'' + EscapeSQLString(V, DatabaseKind::Firebird) + u'\'';
    };
    configureLive(Conn, QStringLiteral("firebird-1.5"), Live);
    Conn.SetConnectMethod(1);
    Conn.SetDatabase(file);
    Conn.SetProperty(QStringLiteral("createNewDatabase"),
                     QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE 8192 "
                                    "DEFAULT CHARACTER SET %4")
                         .arg(text(file), text(Live.user), text(Live.password), Charset));
    Conn.Connect();
    Conn.SetProperty(QStringLiteral("createNewDatabase"), QString());
    return file;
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

// The server's id of Conn's session (PostgreSQL, MariaDB or Firebird).
inline QString sessionId(TMConnection &Conn)
{
    const TDatabaseKind kind = Conn.DatabaseKind();
    return queryRows(Conn, kind == DatabaseKind::PostgreSQL
                               ? QStringLiteral("SELECT pg_backend_pid()")
                           : kind == DatabaseKind::MySQL
                               ? QStringLiteral("SELECT CONNECTION_ID()")
                               : QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"))
        .value(0);
}

// This machine's TCP socket on local Port has the peer's close waiting to be read (Linux): the
// server ended a session, and the client has yet to notice.
bool peerClosedSocket(int Port);

// The server ends the session Id, as an administrator or a restart would; Admin is another
// session on the same database, so only the test's own session goes. True once the server's
// close has reached the client, which has yet to notice it.
inline bool endSessionFromServer(TMConnection &Admin, const QString &Id)
{
    const TDatabaseKind kind = Admin.DatabaseKind();
    const qlonglong id = Id.toLongLong();
    // The session's port on the client; Firebird does not tell it.
    int port = 0;
    if (kind == DatabaseKind::PostgreSQL)
        port = queryRows(Admin, QStringLiteral("SELECT client_port FROM pg_stat_activity "
                                               "WHERE pid = %1")
                                    .arg(id))
                   .value(0)
                   .toInt();
    else if (kind == DatabaseKind::MySQL)
        port = queryRows(Admin, QStringLiteral("SELECT HOST FROM information_schema.PROCESSLIST "
                                               "WHERE ID = %1")
                                    .arg(id))
                   .value(0)
                   .section(u':', -1)
                   .toInt();
    Admin.ExecuteSQL(
        (kind == DatabaseKind::PostgreSQL ? QStringLiteral("SELECT pg_terminate_backend(%1)")
         : kind == DatabaseKind::MySQL
             ? QStringLiteral("KILL CONNECTION %1")
             : QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1"))
            .arg(id));
    if (port > 0)
        return QTest::qWaitFor([port] { return peerClosedSocket(port); });
    const QString listed =
        QStringLiteral("SELECT count(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1").arg(id);
    return QTest::qWaitFor([&] { return queryRows(Admin, listed).value(0) == u"0"; });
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
