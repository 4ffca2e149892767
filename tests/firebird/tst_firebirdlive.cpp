// The Firebird dialect on the live Firebird 3 server, in a database file the test creates and
// drops: every listing returns the objects made here with every field its layout names, system
// objects and PSQL or packaged functions stay out, and an external function is dropped.

#include "core/mconnection.h"
#include "dbms/firebird/firebird.h"
#include "platform/dataset/field.h"
#include "support/liveconnection.h"

#include <QtTest>
#include <functional>
#include <map>

namespace
{

using Listing = std::function<void(TFirebird &)>;

// Builds a database with objects of each listed kind, runs TFirebird's listings on it and compares
// the rows by name. initTestCase connects m_conn and creates the objects the other tests rely on;
// cleanupTestCase drops the database. A data row gives the operation, the rows expected, names
// that must be missing and whether system names must stay out. QtTest runs the slots in the order
// they are declared, and dropExternalFunction must come after listings, which still expects
// F_GONE.
const std::map<QString, Listing> &listingOperations()
{
    static const std::map<QString, Listing> ops = {
        {"ListTables", [](TFirebird &q) { q.ListTables(QString()); }},
        {"ListViews", [](TFirebird &q) { q.ListViews(QString()); }},
        {"ListProcedures", [](TFirebird &q) { q.ListProcedures(QString(), QString()); }},
        {"ListFunctions", [](TFirebird &q) { q.ListFunctions(QString(), QString()); }},
        {"ListTriggers", [](TFirebird &q) { q.ListTriggers(QString()); }},
        {"ListSequences", [](TFirebird &q) { q.ListSequences(QString()); }},
        {"ListUsers", [](TFirebird &q) { q.ListUsers(QString()); }},
        {"ListRoles", [](TFirebird &q) { q.ListRoles(); }},
        {"ListDomains", [](TFirebird &q) { q.ListDomains(QString()); }},
        {"ListExceptions", [](TFirebird &q) { q.ListExceptions(QString()); }},
    };
    return ops;
}

using Rows = QMap<QString, QStringList>;

// Catalogue names are CHAR(31) and arrive padded with blanks.
QString withoutPadding(QString text)
{
    // Only blanks at the end go, so "G_ONE  " becomes "G_ONE". A text of nothing but blanks ends
    // up empty, which stops the loop.
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

// Every row of the open listing by its first column, with the value of every field the
// layout names, in layout order (a field the result lacks raises).
Rows readListing(TFirebird &q)
{
    // The listing must have run first, since its ColumnDefs decide what is read and values.first()
    // needs at least one column. Rows are keyed by the trimmed name, so of two rows with the same
    // name the later one would replace the earlier.
    Rows rows;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList values;
        for (const TMColumnDef &def : q.ColumnDefs)
            values << withoutPadding(q.FieldByName(def.FieldName)->AsString());
        rows.insert(values.first(), values);
    }
    return rows;
}

// The first column of the row whose name is Name, exactly as the listing gives it.
QString listedName(TFirebird &q, const QString &Name)
{
    // Names are compared without their padding but returned with it, because the caller wants the
    // text as the server sent it. An empty result means that no row matched.
    for (q.First(); !q.Eof(); q.Next())
        if (withoutPadding(q.Fields()[0]->AsString()) == Name)
            return q.Fields()[0]->AsString();
    return QString();
}

bool isSystemName(const QString &name)
{
    // Firebird uses these prefixes for its catalogue, monitoring and security tables.
    return name.startsWith(QLatin1String("RDB$")) || name.startsWith(QLatin1String("MON$")) ||
           name.startsWith(QLatin1String("SEC$"));
}

} // namespace

class TestFirebirdLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void listings_data();
    void listings();
    void dropExternalFunction();

private:
    TMConnection m_conn;
    QString m_owner;
};

void TestFirebirdLive::initTestCase()
{
    QUORNELL_REQUIRE_LIVE(fb, TestSupport::Server::Firebird);
    TestSupport::connectNewFirebirdDatabase(m_conn, fb,
                                            TestSupport::uniqueName(QStringLiteral("fbdialect")));
    // The server stores an unquoted user name in upper case, and the owner column shows it that
    // way.
    m_owner = fb.user.toUpper();
    // The setup below needs Firebird 3, the first version with PSQL functions and packages.
    QVERIFY2(m_conn.ServerVersionNumber() >= 12000000,
             qPrintable(QString::number(m_conn.ServerVersionNumber())));

    // The order matters: the view, the trigger and the grant need T_ONE, a package body needs its
    // header, and each comment needs its object. F_PSQL and F_PACKAGED exist only to be left out
    // of the function listing, and F_GONE only to be listed and then dropped. The grant puts U_ONE
    // into the privileges table without a user of that name being created.
    const QStringList setup{
        "CREATE TABLE T_ONE (ID INTEGER, NAME VARCHAR(20))",
        "COMMENT ON TABLE T_ONE IS 'table note'",
        "CREATE VIEW V_ONE AS SELECT ID FROM T_ONE",
        "COMMENT ON VIEW V_ONE IS 'view note'",
        "CREATE PROCEDURE P_ONE (A INTEGER) RETURNS (R INTEGER) AS BEGIN R = A; SUSPEND; END",
        "COMMENT ON PROCEDURE P_ONE IS 'procedure note'",
        "DECLARE EXTERNAL FUNCTION F_UDF INTEGER RETURNS INTEGER BY VALUE "
        "ENTRY_POINT 'IB_UDF_abs' MODULE_NAME 'ib_udf'",
        "COMMENT ON EXTERNAL FUNCTION F_UDF IS 'udf note'",
        "DECLARE EXTERNAL FUNCTION F_GONE INTEGER RETURNS INTEGER BY VALUE "
        "ENTRY_POINT 'IB_UDF_abs' MODULE_NAME 'ib_udf'",
        "CREATE FUNCTION F_PSQL (A INTEGER) RETURNS INTEGER AS BEGIN RETURN A; END",
        "CREATE PACKAGE PK_ONE AS BEGIN FUNCTION F_PACKAGED (A INTEGER) RETURNS INTEGER; END",
        "CREATE PACKAGE BODY PK_ONE AS BEGIN FUNCTION F_PACKAGED (A INTEGER) RETURNS INTEGER AS "
        "BEGIN RETURN A; END END",
        "CREATE TRIGGER TRG_ONE FOR T_ONE BEFORE INSERT AS BEGIN NEW.ID = NEW.ID; END",
        "COMMENT ON TRIGGER TRG_ONE IS 'trigger note'",
        "CREATE GENERATOR G_ONE",
        "COMMENT ON GENERATOR G_ONE IS 'generator note'",
        "CREATE DOMAIN D_ONE AS INTEGER CHECK (VALUE > 0)",
        "COMMENT ON DOMAIN D_ONE IS 'domain note'",
        "CREATE EXCEPTION E_ONE 'failed'",
        "COMMENT ON EXCEPTION E_ONE IS 'exception note'",
        "CREATE ROLE R_ONE",
        "COMMENT ON ROLE R_ONE IS 'role note'",
        "GRANT SELECT ON T_ONE TO USER U_ONE",
    };
    // Statements run one at a time so that a failure names the one that caused it. QFAIL in this
    // slot also keeps the tests from running on a half-built database.
    for (const QString &sql : setup) {
        try {
            m_conn.ExecuteSQL(sql);
        } catch (const Exception &e) {
            QFAIL(qPrintable(sql + QStringLiteral(": ") + e.message()));
        }
    }
}

void TestFirebirdLive::cleanupTestCase()
{
    // Without a connection there is nothing to drop. The statement takes no name: it removes the
    // database the connection is attached to.
    if (m_conn.Connected())
        m_conn.ExecuteSQL(QStringLiteral("DROP DATABASE"));
}

void TestFirebirdLive::listings_data()
{
    QTest::addColumn<QString>("operation");
    // Each entry maps a name to the whole row in layout order, so the name appears twice: as the
    // key and as the first value.
    QTest::addColumn<Rows>("expected"); // {OWNER} stands for the test's user
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<bool>("systemHidden");

    // V_ONE must be absent because views are kept in the same catalogue table as tables.
    QTest::newRow("tables") << "ListTables" << Rows{{"T_ONE", {"T_ONE", "{OWNER}", "table note"}}}
                            << QStringList{"V_ONE", "RDB$DATABASE", "MON$ATTACHMENTS"} << true;
    QTest::newRow("views") << "ListViews" << Rows{{"V_ONE", {"V_ONE", "{OWNER}", "view note"}}}
                           << QStringList{"T_ONE"} << true;
    QTest::newRow("procedures") << "ListProcedures"
                                << Rows{{"P_ONE", {"P_ONE", "{OWNER}", "procedure note"}}}
                                << QStringList{} << true;
    // F_GONE was given no comment, so its description is expected to read as an empty text.
    QTest::newRow("external functions")
        << "ListFunctions"
        << Rows{{"F_UDF", {"F_UDF", "ib_udf", "udf note"}}, {"F_GONE", {"F_GONE", "ib_udf", ""}}}
        << QStringList{"F_PSQL", "F_PACKAGED"} << true;
    QTest::newRow("triggers") << "ListTriggers"
                              << Rows{{"TRG_ONE", {"TRG_ONE", "T_ONE", "trigger note"}}}
                              << QStringList{} << true;
    QTest::newRow("generators") << "ListSequences" << Rows{{"G_ONE", {"G_ONE", "generator note"}}}
                                << QStringList{} << true;
    // Other grantees may be listed beside U_ONE, so this row asks only that U_ONE is there.
    QTest::newRow("users") << "ListUsers" << Rows{{"U_ONE", {"U_ONE"}}} << QStringList{} << false;
    // Every role is listed, the system's RDB$ADMIN too.
    QTest::newRow("roles") << "ListRoles"
                           << Rows{{"R_ONE", {"R_ONE", "{OWNER}", "role note"}},
                                   {"RDB$ADMIN", {"RDB$ADMIN", "{OWNER}", ""}}}
                           << QStringList{} << false;
    // The domains made for T_ONE's columns are named RDB$... and stay out.
    QTest::newRow("domains") << "ListDomains" << Rows{{"D_ONE", {"D_ONE", "domain note"}}}
                             << QStringList{} << true;
    QTest::newRow("exceptions") << "ListExceptions" << Rows{{"E_ONE", {"E_ONE", "exception note"}}}
                                << QStringList{} << true;
}

void TestFirebirdLive::listings()
{
    QFETCH(QString, operation);
    QFETCH(Rows, expected);
    QFETCH(QStringList, absent);
    QFETCH(bool, systemHidden);
    TFirebird q(&m_conn);
    listingOperations().at(operation)(q);
    const Rows rows = readListing(q);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // Checked first so that a missing object is reported by its name and not as a mismatch
        // with an empty list.
        QVERIFY2(rows.contains(it.key()), qPrintable(it.key()));
        QStringList values = it.value();
        // The placeholder is replaced in a copy of the row: {OWNER} becomes the upper-case user
        // name, and the other values stay as they are.
        values.replaceInStrings(QStringLiteral("{OWNER}"), m_owner);
        QCOMPARE(rows.value(it.key()), values);
    }
    for (const QString &name : absent)
        QVERIFY2(!rows.contains(name), qPrintable(name));
    // Here the listing must hold exactly the expected rows: no system name, and by the count no
    // other object either. Where the flag is false, extra rows are allowed.
    if (systemHidden) {
        for (const QString &name : rows.keys())
            QVERIFY2(!isSystemName(name), qPrintable(name));
        QCOMPARE(rows.size(), expected.size());
    }
}

void TestFirebirdLive::dropExternalFunction()
{
    // The name as the navigator has it: from the listing, padding included.
    TFirebird q(&m_conn);
    q.ListFunctions(QString(), QString());
    const QString name = listedName(q, QStringLiteral("F_GONE"));
    // An empty name would mean that the setup's function was not listed, and the drop would then
    // prove nothing.
    QVERIFY(!name.isEmpty());
    q.DropFunction({QString(), QString(), name});
    q.ListFunctions(QString(), QString());
    // The listing is run again so that the server's state is compared, not the rows read before.
    // F_UDF alone must remain, which shows that the padded name removed F_GONE and nothing else.
    QCOMPARE(readListing(q).keys(), QStringList{QStringLiteral("F_UDF")});
}

QTEST_GUILESS_MAIN(TestFirebirdLive)
#include "tst_firebirdlive.moc"
