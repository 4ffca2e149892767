#pragma once

// A login role of its own on the live PostgreSQL server that is no superuser but may create
// databases and, in the test database, schemas; a role it is a member of (whose name holds a
// double quote) and a role it is not. Conn is connected as the login role. Every database and
// schema named in Databases and Schemas is dropped with the roles.

#include "../support/liveconnection.h"
#include "core/sqltext.h"

#include <QStringList>
#include <memory>

class PgRoleFixture
{
public:
    PgRoleFixture(TMConnection &Admin, const TestSupport::LiveSetting &Live)
        : Admin(Admin), LiveDatabase(Live.database)
    {
        const QString tag = TestSupport::uniqueName(QStringLiteral("pgrole"));
        Login = tag;
        Member = tag + QStringLiteral("_o\"x");
        Stranger = tag + QStringLiteral("_s");
        const QString password = tag + QStringLiteral("_pw");
        Admin.ExecuteSQL(QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB NOSUPERUSER PASSWORD '%2'")
                             .arg(Q(Login), password));
        Admin.ExecuteSQL(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(Q(Member)));
        Admin.ExecuteSQL(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(Q(Stranger)));
        Admin.ExecuteSQL(QStringLiteral("GRANT %1 TO %2").arg(Q(Member), Q(Login)));
        Admin.ExecuteSQL(
            QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2").arg(Q(LiveDatabase), Q(Login)));

        Conn = std::make_unique<TMConnection>();
        Conn->SetProtocol(QStringLiteral("postgresql"));
        Conn->SetHostName(Live.host);
        Conn->SetPort(Live.port);
        Conn->SetUser(Login);
        Conn->SetPassword(password);
        Conn->SetDatabase(Live.database);
        Conn->SetConnectMethod(1);
        Conn->SetAutoCommit(true);
        Conn->Connect();
    }

    ~PgRoleFixture()
    {
        if (Conn) {
            for (const QString &name : Databases)
                TestSupport::execQuietly(*Conn,
                                         QStringLiteral("DROP DATABASE IF EXISTS ") + Q(name));
            for (const QString &name : Schemas)
                TestSupport::execQuietly(
                    *Conn, QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Q(name)));
            Conn->Disconnect();
            Conn.reset();
        }
        TestSupport::execQuietly(
            Admin,
            QStringLiteral("REVOKE CREATE ON DATABASE %1 FROM %2").arg(Q(LiveDatabase), Q(Login)));
        for (const QString &role : {Stranger, Member, Login})
            TestSupport::execQuietly(Admin, QStringLiteral("DROP ROLE IF EXISTS ") + Q(role));
    }

    static QString Q(const QString &Name) { return QuoteName(Name, DatabaseKind::PostgreSQL); }

    // A name for a database or schema of the test, dropped at the end.
    QString NewDatabaseName(const QString &Suffix)
    {
        Databases << Login + u'_' + Suffix;
        return Databases.last();
    }
    QString NewSchemaName(const QString &Suffix)
    {
        Schemas << Login + u'_' + Suffix;
        return Schemas.last();
    }

    TMConnection &Admin;
    QString LiveDatabase;
    QString Login;
    QString Member;
    QString Stranger;
    std::unique_ptr<TMConnection> Conn;
    QStringList Databases;
    QStringList Schemas;
};
