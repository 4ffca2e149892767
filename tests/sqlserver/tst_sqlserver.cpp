/*
 * Checks the statements the SQL Server dialect sends for its object listings and the column layout
 * that goes with them, using a scripted driver in place of a server. The data function builds its
 * rows twice, once on each side of the version where the catalogue join moves from sysusers to
 * sys.schemas. The test connects at that version and passes the operation, the expected text, the
 * layout and the reply columns to the shared harness. A second test refuses one listing after
 * another and expects the layout of the tables to remain.
 */
#include "dbms/sqlserver/sqlserver.h"
#include "support/scripteddialect.h"

#include <QtTest>

using namespace Access;

namespace
{
const QString Protocol = QStringLiteral("scripted-mssql");
// Two neighbouring numbers: 8999999 is the last one below the limit and 9000000 the first one on
// it. A comparison that is off by one would therefore fail one of the two runs.
constexpr int Sql2000 = 8999999;
constexpr int Sql2005 = 9000000;

QString lines(const QStringList &l)
{
    return l.join(u'\n');
}

// The comment-join listing of one alias, as the server is sent it in both version forms.
QString encryptedListing(const QString &alias, const QString &nameAs, const QString &type,
                         const QString &schemaLiteral, bool schemas)
{
    // The type test stands in parentheses because functions pass three conditions joined by "or",
    // and AND binds tighter: without them the schema would limit only the last one. The condition
    // c.colid=1 belongs to the join, so an object whose text fills several syscomments rows is
    // listed once, and one without text is still listed. The schema literal must arrive with its
    // quotes already doubled.
    return lines({QStringLiteral("SELECT %1.name AS %2,").arg(alias, nameAs),
                  QStringLiteral("%1.crdate,").arg(alias),
                  "case c.encrypted when 1 then 'Yes' else 'No' end as encrypted",
                  QStringLiteral("FROM sysobjects %1").arg(alias),
                  schemas
                      ? QStringLiteral("LEFT JOIN sys.schemas u ON u.schema_id=%1.uid").arg(alias)
                      : QStringLiteral("LEFT JOIN sysusers u ON u.uid=%1.uid").arg(alias),
                  QStringLiteral("LEFT JOIN syscomments c ON c.id=%1.id AND c.colid=1").arg(alias),
                  QStringLiteral("WHERE (%1)").arg(type),
                  QStringLiteral("AND u.name='%1'").arg(schemaLiteral),
                  QStringLiteral("ORDER BY %1.name").arg(alias)});
}
} // namespace

class TestSQLServer : public ScriptedDialectTest
{
    Q_OBJECT
private Q_SLOTS:
    void listings_data();
    void listings();
    void failedListingKeepsLayout();
};

void TestSQLServer::listings_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<TMColumnDefs>("layout");
    // The columns the server returns for the statement.
    QTest::addColumn<QStringList>("columns");

    // Replies are described by the server's own column names, separately from the layout, which is
    // what the client shows.
    const QStringList helpdb{"name", "db_size", "owner", "dbid", "created", "status"};
    const QStringList tableCols{"tabname", "rowcnt", "crdate", "refdate"};
    const QStringList loginCols{"name", "createdate", "dbname", "language", "access", "loginname"};

    for (int version : {Sql2000, Sql2005}) {
        const bool schemas = version >= Sql2005;
        // The version is put into the row name because the same names come round in both passes
        // and would otherwise be duplicates.
        auto row = [&](const char *name, const char *op, const QStringList &args,
                       const QString &expected, const TMColumnDefs &layout,
                       const QStringList &columns) {
            QTest::addRow("%s, %d", name, version)
                << version << QString::fromLatin1(op) << args << expected << layout << columns;
        };
        row("databases", "ListDatabases", {}, "exec sp_helpdb", SQLServerDatabaseColumnDefs(),
            helpdb);
        // The operation gets two arguments, "1" and a condition, and neither shows up in the
        // statement. The versions differ in the table and in the filter that goes with it.
        row("schemas", "ListSchemas", {"1", "s.name='x'"},
            schemas
                ? lines({"select s.name", "from sys.schemas s", "where s.schema_id < 16384",
                         "and (s.name<>'sys' and s.name<>'INFORMATION_SCHEMA')", "order by s.name"})
                : lines({"select s.name", "from sysusers s", "where s.islogin=1",
                         "and (s.name<>'sys' and s.name<>'INFORMATION_SCHEMA')",
                         "order by s.name"}),
            SQLServerSchemaColumnDefs(), {"name"});
        row("tables", "ListTables", {"dbo"},
            lines({"SELECT t.name AS tabname, s.rowcnt,", "t.crdate, t.refdate",
                   "FROM sysobjects t",
                   schemas ? "LEFT JOIN sys.schemas u ON u.schema_id=t.uid"
                           : "LEFT JOIN sysusers u ON u.uid=t.uid",
                   "LEFT JOIN sysindexes s ON s.id=t.id", "WHERE (t.type='U')", "AND u.name='dbo'",
                   "ORDER BY t.name"}),
            SQLServerTableColumnDefs(), tableCols);
        // The quote in the schema name is doubled inside the literal: o'brien becomes 'o''brien'.
        // Undoubled, it would end the literal early.
        row("tables, quote in schema", "ListTables", {"o'brien"},
            lines({"SELECT t.name AS tabname, s.rowcnt,", "t.crdate, t.refdate",
                   "FROM sysobjects t",
                   schemas ? "LEFT JOIN sys.schemas u ON u.schema_id=t.uid"
                           : "LEFT JOIN sysusers u ON u.uid=t.uid",
                   "LEFT JOIN sysindexes s ON s.id=t.id", "WHERE (t.type='U')",
                   "AND u.name='o''brien'", "ORDER BY t.name"}),
            SQLServerTableColumnDefs(), tableCols);
        row("views", "ListViews", {"dbo"},
            encryptedListing("v", "viewname", "v.type='V'", "dbo", schemas),
            SQLServerViewColumnDefs(), {"viewname", "crdate", "encrypted"});
        // Every quote is doubled, also those that already stand in a pair: a'b''c has three and
        // becomes a''b''''c with six.
        row("views, quote in schema", "ListViews", {"a'b''c"},
            encryptedListing("v", "viewname", "v.type='V'", "a''b''''c", schemas),
            SQLServerViewColumnDefs(), {"viewname", "crdate", "encrypted"});
        row("procedures, condition ignored", "ListProcedures", {"sales", "p.name='x'"},
            encryptedListing("p", "procname", "p.type='P'", "sales", schemas),
            SQLServerProcedureColumnDefs(), {"procname", "crdate", "encrypted"});
        // Joins both cases, a quote in the schema and a condition that must not reach the
        // statement, and is the listing with several object types.
        row("functions, condition ignored", "ListFunctions", {"o'k", "f.name='x'"},
            encryptedListing("f", "funcname", "f.type='FN' or f.type='IF' or f.type='TF'", "o''k",
                             schemas),
            SQLServerFunctionColumnDefs(), {"funcname", "crdate", "encrypted"});
        row("triggers", "ListTriggers", {"dbo"},
            encryptedListing("t", "triname", "t.type='TR'", "dbo", schemas),
            SQLServerTriggerColumnDefs(), {"triname", "crdate", "encrypted"});
        // Logins belong to the server, so there is no schema argument. The only argument is the
        // condition, which is left out, and the text is the same for both versions.
        row("logins, condition ignored", "ListUsers", {"l.name='sa'"},
            lines({"select l.name, l.createdate, l.dbname,", "l.language,", "case l.hasaccess",
                   "  when 1 then 'Yes'", "  else 'No'", "end as access,", "l.loginname",
                   "from master..syslogins l", "where l.name not like '%Certificate##'",
                   "order by l.name"}),
            SQLServerUserColumnDefs(), loginCols);
        row("server roles", "ListRoles", {}, "exec sp_helpsrvrole", SQLServerRoleColumnDefs(),
            {"ServerRole", "Description"});
    }
}

void TestSQLServer::listings()
{
    QFETCH(int, version);
    QFETCH(QString, operation);
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    QFETCH(TMColumnDefs, layout);
    QFETCH(QStringList, columns);

    TMConnection conn;
    ScriptedDialect::connect(conn, Protocol, version);
    // Makes sure the scripted version has arrived before any statement is compared; otherwise a
    // wrong version would look like a wrong join.
    QCOMPARE(conn.ServerVersionNumber(), version);
    TSQLServer q(&conn);
    ScriptedDialect::verifyListing(q, operation, args, expected, layout, columns);
}

void TestSQLServer::failedListingKeepsLayout()
{
    TMConnection conn;
    ScriptedDialect::connect(conn, Protocol, Sql2005);
    TSQLServer q(&conn);
    // The table listing is answered with the four columns, then the role listing is refused with
    // error 229. The layout expected at the end is still that of the tables, not that of the
    // roles.
    ScriptedDialect::verifyRefusedListingKeepsLayout(
        q, {"tabname", "rowcnt", "crdate", "refdate"}, "ListTables", {"dbo"},
        "^exec sp_helpsrvrole", ScriptedReply::error(QStringLiteral("permission denied"), 229),
        "ListRoles", SQLServerTableColumnDefs());
}

// No application object is created, so a test added here cannot use widgets or rely on an event
// loop without changing this macro.
QTEST_APPLESS_MAIN(TestSQLServer)
#include "tst_sqlserver.moc"
