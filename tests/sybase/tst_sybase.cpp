/*
 * Checks the SQL text that TSybase issues for its listing operations, and the column layout that
 * goes with each, against a scripted connection. The data slot supplies one row per case: an
 * operation name, its string arguments, the expected statement, the layout and the server's column
 * names. The test slot fetches a row, connects under the shared protocol name and hands everything
 * to the support code. A separate test covers a listing that the server refuses after another one
 * has been made.
 */
#include "dbms/sybase/sybase.h"
#include "support/scripteddialect.h"

#include <QtTest>

using namespace Access;

namespace
{
const QString Protocol = QStringLiteral("scripted-sybase");

QString lines(const QStringList &l)
{
    return l.join(u'\n');
}

// A sysobjects listing of one type, with the condition line when one is given.
QString objectListing(const QString &alias, const QString &nameAs, const QString &type,
                      const QString &schemaLiteral, const QString &conditionLine = {})
{
    // The schema goes in as given, so the caller passes it with quotes already doubled: o''k for a
    // schema named o'k. Each multi-argument arg call substitutes in one pass, so a percent sign
    // inside a value is not taken for a placeholder.
    QStringList l{
        QStringLiteral("SELECT %1.name AS %2,").arg(alias, nameAs),
        QStringLiteral("%1.crdate").arg(alias), QStringLiteral("FROM sysobjects %1").arg(alias),
        QStringLiteral("LEFT JOIN sysusers u ON u.uid=%1.uid").arg(alias),
        QStringLiteral("WHERE %1.type='%2'and u.name='%3'").arg(alias, type, schemaLiteral)};
    // The condition is appended without arg, which leaves a pattern such as 'sp%' intact. An empty
    // one adds no line, so ORDER BY directly follows WHERE.
    if (!conditionLine.isEmpty())
        l << conditionLine;
    l << QStringLiteral("ORDER BY %1.name").arg(alias);
    return lines(l);
}
} // namespace

class TestSybase : public ScriptedDialectTest
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs the two by name: it runs listings_data first, then listings once per row.
    void listings_data();
    void listings();
    void failedListingKeepsLayout();
};

void TestSybase::listings_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<TMColumnDefs>("layout");
    // The columns the server returns for the statement.
    QTest::addColumn<QStringList>("columns");

    // The values must be streamed in the order and with the types of the addColumn calls above,
    // which is why the operation name is converted to QString.
    auto row = [](const char *name, const char *op, const QStringList &args,
                  const QString &expected, const TMColumnDefs &layout, const QStringList &columns) {
        QTest::newRow(name) << QString::fromLatin1(op) << args << expected << layout << columns;
    };
    const QStringList tableCols{"tabname", "rowcnt", "crdate", "statmoddate"};

    row("databases", "ListDatabases", {}, "exec sp_helpdb", SybaseDatabaseColumnDefs(),
        {"name", "db_size", "owner", "dbid", "created", "status"});
    row("schemas, arguments ignored", "ListSchemas", {"0", "name='x'"}, "exec sp_helpuser",
        SybaseSchemaColumnDefs(), {"Users_name", "ID_in_db", "Group_name", "Login_name"});
    row("tables", "ListTables", {"dbo"},
        lines({"SELECT t.name AS tabname, s.rowcnt,", "t.crdate, s.statmoddate",
               "FROM sysobjects t", "LEFT JOIN sysusers u ON u.uid=t.uid",
               "LEFT JOIN systabstats s ON s.id=t.id", "WHERE (t.type='U')", "AND u.name='dbo'",
               "ORDER BY t.name"}),
        SybaseTableColumnDefs(), tableCols);
    // In C++ escaping the schema is o'b\r with a real backslash. The quote is doubled in the
    // statement, while the backslash stays single.
    row("tables, quote and backslash in schema", "ListTables", {"o'b\\r"},
        lines({"SELECT t.name AS tabname, s.rowcnt,", "t.crdate, s.statmoddate",
               "FROM sysobjects t", "LEFT JOIN sysusers u ON u.uid=t.uid",
               "LEFT JOIN systabstats s ON s.id=t.id", "WHERE (t.type='U')", "AND u.name='o''b\\r'",
               "ORDER BY t.name"}),
        SybaseTableColumnDefs(), tableCols);
    row("views", "ListViews", {"o'k"}, objectListing("v", "viewname", "V", "o''k"),
        SybaseViewColumnDefs(), {"viewname", "crdate"});
    row("procedures", "ListProcedures", {"dbo", ""}, objectListing("p", "procname", "P", "dbo"),
        SybaseProcedureColumnDefs(), {"procname", "crdate"});
    row("procedures, condition", "ListProcedures", {"dbo", "p.name like 'sp%'"},
        objectListing("p", "procname", "P", "dbo", "AND (p.name like 'sp%')"),
        SybaseProcedureColumnDefs(), {"procname", "crdate"});
    row("functions", "ListFunctions", {"a'b", ""}, objectListing("f", "funcname", "SF", "a''b"),
        SybaseFunctionColumnDefs(), {"funcname", "crdate"});
    row("functions, condition", "ListFunctions", {"dbo", "f.id > 10"},
        objectListing("f", "funcname", "SF", "dbo", "AND (f.id > 10)"), SybaseFunctionColumnDefs(),
        {"funcname", "crdate"});
    row("triggers", "ListTriggers", {"dbo"}, objectListing("t", "triname", "TR", "dbo"),
        SybaseTriggerColumnDefs(), {"triname", "crdate"});
    // The argument is passed, yet the expected statement has no where clause.
    row("logins, condition ignored", "ListUsers", {"l.name='sa'"},
        lines({"select l.name,l.fullname,l.language,l.dbname,", "l.lastlogindate,l.crdate",
               "from master..syslogins l", "order by l.name"}),
        SybaseUserColumnDefs(),
        {"name", "fullname", "language", "dbname", "lastlogindate", "crdate"});
    // The first matching branch wins, so a status of 6, with both bits set, gives Locked; a status
    // of 1 gives null.
    row("server roles, status by bit", "ListRoles", {},
        lines({"select r.name,", "case", "  when (r.status&0x2)<>0 then 'Locked'",
               "  when (r.status&0x4)<>0 then 'Expired'", "  else null",
               "end as rstatus, r.logincount", "from master..syssrvroles r", "order by r.name"}),
        SybaseRoleColumnDefs(), {"name", "rstatus", "logincount"});
}

void TestSybase::listings()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    QFETCH(TMColumnDefs, layout);
    QFETCH(QStringList, columns);

    // Each row gets its own connection. It is declared before the TSybase that points to it, so it
    // is destroyed after it.
    TMConnection conn;
    ScriptedDialect::connect(conn, Protocol);
    TSybase q(&conn);
    ScriptedDialect::verifyListing(q, operation, args, expected, layout, columns);
}

void TestSybase::failedListingKeepsLayout()
{
    TMConnection conn;
    ScriptedDialect::connect(conn, Protocol);
    TSybase q(&conn);
    // The pattern matches the start of the logins statement, which gets error 229. The layout
    // passed last is that of the earlier views listing, not that of the logins.
    ScriptedDialect::verifyRefusedListingKeepsLayout(
        q, {"viewname", "crdate"}, "ListViews", {"dbo"}, "^select l\\.name",
        ScriptedReply::error(QStringLiteral("Permission denied"), 229), "ListUsers",
        SybaseViewColumnDefs());
}

// This main creates no application object. The moc include below is needed because the Q_OBJECT
// class is defined in a source file.
QTEST_APPLESS_MAIN(TestSybase)
#include "tst_sybase.moc"
