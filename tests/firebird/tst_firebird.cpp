// The Firebird dialect's statements on the scripted driver, with the server version faked:
// the exact catalogue queries of the listings on both sides of the version thresholds, the
// layouts they record, the external-function drop and what a failed listing leaves behind.

#include "core/mconnection.h"
#include "dbms/firebird/firebird.h"
#include "platform/access/scripted/scripteddriver.h"

#include <QtTest>
#include <functional>
#include <map>

using namespace Access;

namespace
{

// Checks TFirebird's listings and external-function drop by comparing the statements it sends with
// the exact SQL expected. A data row gives the operation, the server version, the SQL and the
// fields; connectAt fakes the version, the scripted driver is told how to answer that SQL, and the
// operation is looked up in listingOperations and run. The driver's version, replies and log are
// static and shared, so init resets them before each test and connectAt empties the log once the
// connection is made.
const QString Protocol = QStringLiteral("scripted-firebird");

using Listing = std::function<void(TFirebird &)>;

// Each listing with the arguments the navigator passes; Firebird reads none of them.
const std::map<QString, Listing> &listingOperations()
{
    // The keys are the texts in the operation column of listings_data. listings() looks them up
    // with at(), which throws for an unknown key, so a new data row needs its entry here.
    // Arguments such as "AND 1=0" would show in the exact SQL comparison if a listing began to use
    // them.
    static const std::map<QString, Listing> ops = {
        {"ListTables", [](TFirebird &q) { q.ListTables(QStringLiteral("ignored")); }},
        {"ListViews", [](TFirebird &q) { q.ListViews(QStringLiteral("ignored")); }},
        {"ListProcedures",
         [](TFirebird &q) { q.ListProcedures(QStringLiteral("x"), QStringLiteral("AND 1=0")); }},
        {"ListFunctions",
         [](TFirebird &q) { q.ListFunctions(QStringLiteral("x"), QStringLiteral("AND 1=0")); }},
        {"ListTriggers", [](TFirebird &q) { q.ListTriggers(QStringLiteral("x")); }},
        {"ListSequences", [](TFirebird &q) { q.ListSequences(QStringLiteral("x")); }},
        {"ListUsers", [](TFirebird &q) { q.ListUsers(QStringLiteral("AND 1=0")); }},
        {"ListRoles", [](TFirebird &q) { q.ListRoles(); }},
        {"ListDomains", [](TFirebird &q) { q.ListDomains(QStringLiteral("x")); }},
        {"ListExceptions", [](TFirebird &q) { q.ListExceptions(QStringLiteral("x")); }},
    };
    return ops;
}

// A row of empty texts for every field; the listing must open it and expose the fields.
ScriptedReply rowsOf(const QStringList &fields)
{
    // The cell count follows the field list, so three fields give the row x, x, x. The value is
    // not blank, which lets listings() tell a field that was read from one that came back empty.
    ScriptedReply reply = ScriptedReply::rows(fields);
    QList<ScriptedValue> cells;
    for (qsizetype i = 0; i < fields.size(); ++i)
        cells << ScriptedValue("x");
    reply.row(cells);
    return reply;
}

// The version and the protocol are set before Connect, so the connection meets the faked server.
// The log is cleared last: anything sent while connecting must not count among the statements a
// test compares.
void connectAt(TMConnection &conn, int version)
{
    ScriptedDriver::setServerVersion(version, QStringLiteral("WI-V3.0.11 Firebird 3.0"), Protocol);
    conn.SetProtocol(Protocol);
    conn.Connect();
    ScriptedDriver::clearLog();
}

} // namespace

class TestFirebird : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void listings_data();
    void listings();
    void failedListingKeepsLayout();
    void dropFunction_data();
    void dropFunction();
};

void TestFirebird::init()
{
    // QtTest calls this before every data row too, so a reply scripted for one row cannot answer
    // the next.
    ScriptedDriver::reset();
}

void TestFirebird::listings_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("fields");

    // The number holds the major version in millions and the minor in thousands: 11.2 is 11002000
    // and 10.1 is 10001000.
    const int ods12 = 12000000; // Firebird 3
    const int ods11 = 11002000; // Firebird 2.5
    const int ods10 = 10001000; // Firebird 1.5
    auto row = [](const char *name, const char *op, int version, const QStringList &lines,
                  const QStringList &fields) {
        // The lines are joined with line feeds and compared character for character, so each list
        // must break exactly where the dialect breaks its statement.
        QTest::newRow(name) << QString::fromLatin1(op) << version << lines.join(u'\n') << fields;
    };
    // Tables and views come from the same catalogue table and share this layout; only the test on
    // RDB$VIEW_BLR tells them apart.
    const QStringList relation{"RDB$RELATION_NAME", "RDB$OWNER_NAME", "RDB$DESCRIPTION"};

    row("tables", "ListTables", ods12,
        {"SELECT RDB$RELATION_NAME, RDB$OWNER_NAME", ",RDB$DESCRIPTION", "FROM RDB$RELATIONS",
         "WHERE RDB$VIEW_BLR IS NULL", "AND (RDB$SYSTEM_FLAG IS NULL OR RDB$SYSTEM_FLAG = 0)",
         "ORDER BY RDB$RELATION_NAME"},
        relation);
    row("views", "ListViews", ods12,
        {"SELECT RDB$RELATION_NAME, RDB$OWNER_NAME", ",RDB$DESCRIPTION", "FROM RDB$RELATIONS",
         "WHERE RDB$VIEW_BLR IS NOT NULL", "AND (RDB$SYSTEM_FLAG IS NULL OR RDB$SYSTEM_FLAG = 0)",
         "ORDER BY RDB$RELATION_NAME"},
        relation);
    row("procedures", "ListProcedures", ods12,
        {"SELECT RDB$PROCEDURE_NAME,RDB$OWNER_NAME", ",RDB$DESCRIPTION", "FROM RDB$PROCEDURES",
         "WHERE (RDB$SYSTEM_FLAG IS NULL OR RDB$SYSTEM_FLAG = 0)", "ORDER BY RDB$PROCEDURE_NAME"},
        {"RDB$PROCEDURE_NAME", "RDB$OWNER_NAME", "RDB$DESCRIPTION"});
    const QStringList functionFields{"RDB$FUNCTION_NAME", "RDB$MODULE_NAME", "RDB$DESCRIPTION"};
    // Firebird 3 keeps PSQL functions in RDB$FUNCTIONS as well, so the legacy flag is needed to
    // leave only the declared external ones.
    row("external functions, ODS 12 keeps declared UDFs only", "ListFunctions", ods12,
        {"SELECT RDB$FUNCTION_NAME,RDB$MODULE_NAME", ",RDB$DESCRIPTION", "FROM RDB$FUNCTIONS",
         "WHERE (RDB$SYSTEM_FLAG IS NULL OR RDB$SYSTEM_FLAG = 0)", "AND RDB$LEGACY_FLAG = 1",
         "ORDER BY RDB$FUNCTION_NAME"},
        functionFields);
    // 11999999 is the last number below 12000000. With the row above it fixes the switch at
    // exactly 12000000; older catalogues have no RDB$LEGACY_FLAG to ask for.
    row("external functions, ODS 11", "ListFunctions", 11999999,
        {"SELECT RDB$FUNCTION_NAME,RDB$MODULE_NAME", ",RDB$DESCRIPTION", "FROM RDB$FUNCTIONS",
         "WHERE (RDB$SYSTEM_FLAG IS NULL OR RDB$SYSTEM_FLAG = 0)", "ORDER BY RDB$FUNCTION_NAME"},
        functionFields);
    row("triggers", "ListTriggers", ods12,
        {"SELECT RDB$TRIGGER_NAME,RDB$RELATION_NAME", ",RDB$DESCRIPTION", "FROM RDB$TRIGGERS",
         "WHERE (RDB$SYSTEM_FLAG IS NULL OR RDB$SYSTEM_FLAG = 0)", "ORDER BY RDB$TRIGGER_NAME"},
        {"RDB$TRIGGER_NAME", "RDB$RELATION_NAME", "RDB$DESCRIPTION"});
    const QStringList generatorFields{"RDB$GENERATOR_NAME", "COMMENT"};
    row("generators, ODS 12", "ListSequences", ods12,
        {"SELECT RDB$GENERATOR_NAME", ",RDB$DESCRIPTION AS COMMENT", "FROM RDB$GENERATORS",
         "WHERE (RDB$SYSTEM_FLAG IS NULL OR RDB$SYSTEM_FLAG = 0)", "ORDER BY RDB$GENERATOR_NAME"},
        generatorFields);
    row("generators, ODS 11.0 has the description", "ListSequences", 11000000,
        {"SELECT RDB$GENERATOR_NAME", ",RDB$DESCRIPTION AS COMMENT", "FROM RDB$GENERATORS",
         "WHERE (RDB$SYSTEM_FLAG IS NULL OR RDB$SYSTEM_FLAG = 0)", "ORDER BY RDB$GENERATOR_NAME"},
        generatorFields);
    // 10999999 and the 11000000 of the row above fix this switch from both sides. The empty
    // literal under the alias COMMENT keeps the layout the same for either version.
    row("generators, ODS 10 has no description", "ListSequences", 10999999,
        {"SELECT RDB$GENERATOR_NAME", ",'' AS COMMENT", "FROM RDB$GENERATORS",
         "WHERE (RDB$SYSTEM_FLAG IS NULL OR RDB$SYSTEM_FLAG = 0)", "ORDER BY RDB$GENERATOR_NAME"},
        generatorFields);
    // The privileges table has a row for each grant, so without DISTINCT a user with several
    // grants would be listed several times.
    row("users", "ListUsers", ods12, {"SELECT DISTINCT RDB$USER", "FROM RDB$USER_PRIVILEGES"},
        {"RDB$USER"});
    const QStringList roleFields{"RDB$ROLE_NAME", "RDB$OWNER_NAME", "COMMENT"};
    row("roles, ODS 11.2", "ListRoles", ods11,
        {"SELECT RDB$ROLE_NAME, RDB$OWNER_NAME", ",RDB$DESCRIPTION AS COMMENT", "FROM RDB$ROLES",
         "ORDER BY RDB$ROLE_NAME"},
        roleFields);
    row("roles, ODS 10.1", "ListRoles", ods10,
        {"SELECT RDB$ROLE_NAME, RDB$OWNER_NAME", ",'' AS COMMENT", "FROM RDB$ROLES",
         "ORDER BY RDB$ROLE_NAME"},
        roleFields);
    // Domains the server makes for plainly typed columns are not flagged as system objects, hence
    // the second condition on the name. The two adjacent literals form one line of the statement.
    row("domains", "ListDomains", ods12,
        {"SELECT RDB$FIELD_NAME", ",RDB$DESCRIPTION", "FROM RDB$FIELDS",
         "WHERE (RDB$SYSTEM_FLAG IS NULL OR RDB$SYSTEM_FLAG = 0) AND NOT (RDB$FIELD_NAME LIKE "
         "'RDB$%')",
         "ORDER BY RDB$FIELD_NAME"},
        {"RDB$FIELD_NAME", "RDB$DESCRIPTION"});
    row("exceptions", "ListExceptions", ods12,
        {"SELECT RDB$EXCEPTION_NAME", ", RDB$DESCRIPTION", "FROM RDB$EXCEPTIONS",
         "WHERE (RDB$SYSTEM_FLAG IS NULL OR RDB$SYSTEM_FLAG = 0)", "ORDER BY RDB$EXCEPTION_NAME"},
        {"RDB$EXCEPTION_NAME", "RDB$DESCRIPTION"});
}

void TestFirebird::listings()
{
    QFETCH(QString, operation);
    QFETCH(int, version);
    QFETCH(QString, sql);
    QFETCH(QStringList, fields);
    TMConnection conn;
    connectAt(conn, version);
    // The reply is tied to the expected SQL and has the expected fields, so the checks below read
    // data that belongs to this very statement.
    ScriptedDriver::on(sql, rowsOf(fields), Protocol);
    TFirebird q(&conn);
    listingOperations().at(operation)(q);
    // The whole log is compared, so a second statement would fail the test just as a wrong one
    // would.
    QCOMPARE(ScriptedDriver::statements(), QStringList{sql});
    // The recorded layout must name the same fields in the same order as the result.
    QCOMPARE(GetColumnDefFieldNames(q.ColumnDefs), fields);
    QVERIFY(q.Active());
    QVERIFY(!q.Eof());
    for (const QString &field : fields)
        QCOMPARE(q.FieldByName(field)->AsString(), QStringLiteral("x"));
}

// A listing that succeeds records its layout, then another one fails on the same object.
// Afterwards the first layout must still be there, while the data set is closed.
void TestFirebird::failedListingKeepsLayout()
{
    TMConnection conn;
    connectAt(conn, 12000000);
    TFirebird q(&conn);
    // The text is a pattern, in which a bare dollar sign would mean the end of the input; the
    // doubled backslash passes on an escaped one.
    ScriptedDriver::onMatch(QStringLiteral("FROM RDB\\$GENERATORS"),
                            rowsOf({"RDB$GENERATOR_NAME", "COMMENT"}));
    q.ListSequences(QString());
    QVERIFY(q.Active());
    ScriptedDriver::onMatch(QStringLiteral("FROM RDB\\$ROLES"),
                            ScriptedReply::error(QStringLiteral("no permission for SELECT access "
                                                                "to TABLE RDB$ROLES"),
                                                 -551));
    try {
        q.ListRoles();
        // QFAIL leaves the test function, so the checks after the catch block run only once the
        // error has been caught.
        QFAIL("the listing did not fail");
    } catch (const EDatabaseError &e) {
        QVERIFY2(e.message().contains(QLatin1String("no permission")), qPrintable(e.message()));
    }
    // The roles layout would have three fields, so finding the two of the generators shows that
    // the failed listing did not replace it.
    QCOMPARE(GetColumnDefFieldNames(q.ColumnDefs), (QStringList{"RDB$GENERATOR_NAME", "COMMENT"}));
    QVERIFY(!q.Active());
}

void TestFirebird::dropFunction_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("sql");
    // The function name is the third entry of the list; the first two are empty in these rows.
    QTest::newRow("plain name") << QStringList{"", "", "F_ABS"}
                                << R"(DROP EXTERNAL FUNCTION "F_ABS")";
    // A quote inside the name is doubled and the whole is quoted, so the case and the blank
    // survive: My "F" becomes "My ""F""".
    QTest::newRow("mixed case and quote")
        << QStringList{"", "", R"(My "F")"} << R"(DROP EXTERNAL FUNCTION "My ""F""")";
    // Only the part before the parenthesis is quoted; with the arguments inside the quotes the
    // server would look for a function of that whole name.
    QTest::newRow("argument list after the quote")
        << QStringList{"", "", "F_ABS(INTEGER)"} << R"(DROP EXTERNAL FUNCTION "F_ABS"(INTEGER))";
}

void TestFirebird::dropFunction()
{
    QFETCH(QStringList, names);
    QFETCH(QString, sql);
    TMConnection conn;
    connectAt(conn, 12000000);
    TFirebird q(&conn);
    q.DropFunction(names);
    QCOMPARE(ScriptedDriver::statements(), QStringList{sql});
}

QTEST_APPLESS_MAIN(TestFirebird)
#include "tst_firebird.moc"
