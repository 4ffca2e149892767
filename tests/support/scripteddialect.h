#pragma once

// Running a dialect's listings on the scripted driver: a connection of a given protocol,
// server version and DBA right, and one call per listing named as in the dialect.

#include "core/basequery.h"
#include "core/columndefs.h"
#include "core/configfolder.h"
#include "core/mconnection.h"
#include "platform/access/scripted/scripteddriver.h"
#include "support/settingsfiles.h"

#include <QStringList>
#include <QtTest>
#include <memory>

Q_DECLARE_METATYPE(TMColumnDefs)

namespace ScriptedDialect
{

// Answers what a connection runs right after it connects: MySQL's lower_case_table_names (0),
// an Oracle session's current schema and its DBA role (held when IsDBA).
inline void answerSession(const QString &Schema = QStringLiteral("SCOTT"), bool IsDBA = false)
{
    using namespace Access;
    ScriptedDriver::on(
        QStringLiteral("SHOW VARIABLES LIKE 'lower_case_table_names'"),
        ScriptedReply::rows({QStringLiteral("Variable_name"), QStringLiteral("Value")})
            .row({"lower_case_table_names", "0"}));
    ScriptedDriver::on(QStringLiteral("SELECT SYS_CONTEXT('userenv', 'current_schema') AS "
                                      "CURSCHEMA FROM DUAL"),
                       ScriptedReply::rows({QStringLiteral("CURSCHEMA")}).row({Schema}));
    ScriptedReply roles = ScriptedReply::rows({QStringLiteral("USERNAME")});
    if (IsDBA)
        roles.row({"SCOTT"});
    ScriptedDriver::on(
        QStringLiteral("SELECT USERNAME FROM USER_ROLE_PRIVS WHERE GRANTED_ROLE='DBA'"), roles);
}

// Connects with protocol "scripted-<kind>" as a server of that version, its session answered
// as answerSession says. The log is cleared afterwards.
inline void connect(TMConnection &Conn, const QString &Protocol, int Version = 0,
                    bool IsDBA = false)
{
    using namespace Access;
    if (Version > 0)
        ScriptedDriver::setServerVersion(Version, QString(), Protocol);
    answerSession(QStringLiteral("SCOTT"), IsDBA);
    Conn.SetProtocol(Protocol);
    Conn.Connect();
    ScriptedDriver::clearLog();
}

// Everything the session did since the log was cleared: statements and session calls
// ("<commit>"), in order.
inline QStringList sessionLog()
{
    QStringList entries;
    for (const Access::ScriptedStatement &s : Access::ScriptedDriver::log())
        entries.append(s.sql);
    return entries;
}

// Calls the listing named Operation with Args in the order of its parameters (Boolean
// arguments as "1"/"0"); missing arguments are empty. False for an unknown name.
inline bool list(TBaseQuery &Q, const QString &Operation, QStringList Args)
{
    while (Args.size() < 3)
        Args << QString();
    const QString &a = Args[0], &b = Args[1];
    const bool flag = a == QLatin1String("1");
    const QString op = Operation;
    if (op == QLatin1String("ListDatabases"))
        Q.ListDatabases();
    else if (op == QLatin1String("ListSchemas"))
        Q.ListSchemas(flag, b);
    else if (op == QLatin1String("ListTables"))
        Q.ListTables(a);
    else if (op == QLatin1String("ListViews"))
        Q.ListViews(a);
    else if (op == QLatin1String("ListProcedures"))
        Q.ListProcedures(a, b);
    else if (op == QLatin1String("ListFunctions"))
        Q.ListFunctions(a, b);
    else if (op == QLatin1String("ListPackages"))
        Q.ListPackages(a);
    else if (op == QLatin1String("ListTriggers"))
        Q.ListTriggers(a);
    else if (op == QLatin1String("ListSequences"))
        Q.ListSequences(a);
    else if (op == QLatin1String("ListDatabaseLinks"))
        Q.ListDatabaseLinks(a);
    else if (op == QLatin1String("ListSynonyms"))
        Q.ListSynonyms(a);
    else if (op == QLatin1String("ListMaterializedViews"))
        Q.ListMaterializedViews(a);
    else if (op == QLatin1String("ListMaterializedViewLogs"))
        Q.ListMaterializedViewLogs(a);
    else if (op == QLatin1String("ListDirectories"))
        Q.ListDirectories(a);
    else if (op == QLatin1String("ListTablespaces"))
        Q.ListTablespaces();
    else if (op == QLatin1String("ListTypes"))
        Q.ListTypes(a, b, true);
    else if (op == QLatin1String("ListOperators"))
        Q.ListOperators(a);
    else if (op == QLatin1String("ListUsers"))
        Q.ListUsers(a);
    else if (op == QLatin1String("ListRoles"))
        Q.ListRoles();
    else if (op == QLatin1String("ListXMLSchemas"))
        Q.ListXMLSchemas(a);
    else if (op == QLatin1String("ListRecycleBin"))
        Q.ListRecycleBin(a);
    else if (op == QLatin1String("ListJavaSources"))
        Q.ListJavaSources(a);
    else if (op == QLatin1String("ListJavaClasses"))
        Q.ListJavaClasses(a);
    else if (op == QLatin1String("ListJavaResources"))
        Q.ListJavaResources(a);
    else
        return false;
    return true;
}

// Answers every statement with one row of text columns named Columns (what the server
// returns for the listing's select list), so the layout's fields can be looked up.
inline void answerWith(const QStringList &Columns)
{
    using namespace Access;
    QList<ScriptedValue> cells;
    for (const QString &c : Columns)
        cells << ScriptedValue(c + QStringLiteral(" value"));
    ScriptedDriver::setDefaultReply(ScriptedReply::rows(Columns).row(cells));
}

// Every field the layout names is a column of the open rows.
inline void verifyLayoutFields(TBaseQuery &Q)
{
    QVERIFY(Q.Active());
    QVERIFY(!Q.ColumnDefs.isEmpty());
    for (const TMColumnDef &def : Q.ColumnDefs)
        QVERIFY2(Q.FindField(def.FieldName) != nullptr, qPrintable(def.FieldName));
}

// Runs one listing answered with Columns and checks it sent exactly Expected, recorded
// Layout and left open rows carrying every field of it.
inline void verifyListing(TBaseQuery &Q, const QString &Operation, const QStringList &Args,
                          const QString &Expected, const TMColumnDefs &Layout,
                          const QStringList &Columns)
{
    using namespace Access;
    answerWith(Columns);
    QVERIFY(list(Q, Operation, Args));
    QCOMPARE(ScriptedDriver::statements(), QStringList{Expected});
    QCOMPARE(Q.ColumnDefs, Layout);
    verifyLayoutFields(Q);
    QCOMPARE(Q.Fields()[0]->AsString(), Columns[0] + QStringLiteral(" value"));
}

// A listing the server refuses after one that worked (statements matching Refused get Error):
// the refused call throws, leaves the object closed and keeps the layout of the first listing,
// which Columns answers.
inline void verifyRefusedListingKeepsLayout(TBaseQuery &Q, const QStringList &Columns,
                                            const QString &First, const QStringList &FirstArgs,
                                            const QString &Refused,
                                            const Access::ScriptedReply &Error,
                                            const QString &Failing, const TMColumnDefs &Kept)
{
    answerWith(Columns);
    Access::ScriptedDriver::onMatch(Refused, Error);
    QVERIFY(list(Q, First, FirstArgs));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, list(Q, Failing, {}));
    QVERIFY(!Q.Active());
    QCOMPARE(Q.ColumnDefs, Kept);
}

} // namespace ScriptedDialect

// The listing tests of one dialect: each test starts from a reset scripted driver, the whole
// run in a private settings folder.
class ScriptedDialectTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        m_settings = std::make_unique<TestSettingsFolder>();
        QVERIFY(!GetConfigFolder(true).isEmpty());
    }
    void init() { Access::ScriptedDriver::reset(); }

private:
    std::unique_ptr<TestSettingsFolder> m_settings;
};
