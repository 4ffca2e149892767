/*
 * Creates two schemas and a NOLOGIN role under one unique tag, then lets a test run SQL against
 * them and read functions back in two ways: as a loaded info structure or as the server's own
 * definition text. Construction makes the objects and destruction drops them, all over the same
 * borrowed connection, which must therefore outlive the fixture.
 */
#pragma once

// Two schemas and a role of a function test's own on the live PostgreSQL server, removed with
// everything in them when the test ends. Statements name the source schema as %1 and the
// role as %2.

#include "../support/errorboxes.h"
#include "../support/liveconnection.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqlfunctioninfo.h"

#include <QtTest>

class PgFunctionFixture
{
public:
    explicit PgFunctionFixture(TMConnection &Conn) : Conn(Conn)
    {
        const QString tag = TestSupport::uniqueName(QStringLiteral("pgf"));
        Source = tag + QStringLiteral("_src");
        Target = tag + QStringLiteral("_dst");
        Role = tag + QStringLiteral("_role");
        for (const QString &schema : {Source, Target})
            Conn.ExecuteSQL(QStringLiteral("CREATE SCHEMA ") + Q(schema));
        Conn.ExecuteSQL(QStringLiteral("CREATE ROLE ") + Q(Role) + QStringLiteral(" NOLOGIN"));
    }
    ~PgFunctionFixture()
    {
        // Schemas go before the role, because PostgreSQL refuses to drop a role that still owns
        // objects or holds privileges in them.
        for (const QString &schema : {Source, Target})
            TestSupport::execQuietly(Conn, QStringLiteral("DROP SCHEMA %1 CASCADE").arg(Q(schema)));
        TestSupport::execQuietly(Conn, QStringLiteral("DROP ROLE ") + Q(Role));
    }

    static QString Q(const QString &Name) { return QuoteName(Name, DatabaseKind::PostgreSQL); }
    QString Names(QString SQL) const
    {
        // Plain replacement, unlike arg(), accepts statements that use just one marker or neither.
        return SQL.replace(QStringLiteral("%2"), Q(Role)).replace(QStringLiteral("%1"), Q(Source));
    }
    void Run(const QString &SQL) { Conn.ExecuteSQL(Names(SQL)); }
    QStringList Rows(const QString &SQL) { return TestSupport::queryRows(Conn, Names(SQL)); }

    TPostgreSQLFunctionInfo Load(const QString &Schema, const QString &Key)
    {
        TPostgreSQLFunctionInfo info;
        ErrorBoxes boxes;
        // A failed load only logs the collected error texts; the caller still gets info as the
        // load left it.
        if (!LoadPostgreSQLFunctionInfo(&Conn, Schema, Key, info))
            qWarning() << boxes.Texts;
        return info;
    }
    // The server's own CREATE text of the function, its schema written as <schema>.
    QString Definition(const QString &Schema, const QString &Key)
    {
        const QString name = Key.section(u'(', 0, 0);
        // Key must end with its closing parenthesis: "f(integer, text)" gives name "f" and types
        // "integer, text".
        const QString types = Key.section(u'(', 1).chopped(1);
        const QStringList rows = TestSupport::queryRows(
            Conn,
            QStringLiteral("SELECT pg_get_functiondef('%1(%2)'::regprocedure)")
                .arg(EscapeSQLString(QuoteQualifiedName({Schema, name}, DatabaseKind::PostgreSQL),
                                     DatabaseKind::PostgreSQL),
                     types));
        // The quoted form is replaced first, otherwise its quotes would stay around <schema>. No
        // row gives an empty string.
        return rows.value(0)
            .replace(Q(Schema), QStringLiteral("<schema>"))
            .replace(Schema, QStringLiteral("<schema>"));
    }

    TMConnection &Conn;
    QString Source, Target, Role;
};
