// The PostgreSQL listings as statement texts on the scripted driver: the catalogue form each
// server version gets (both sides of every threshold), literals, conditions and failures.

#include "core/mconnection.h"
#include "dbms/postgresql/postgresql.h"
#include "dbms/postgresql/postgresqllistings.h"
#include "platform/access/scripted/scripteddriver.h"

#include <QtTest>
#include <functional>

using namespace Access;

using Listing = std::function<void(TPostgreSQL &)>;
// Lets a listing travel through the QVariant based test data columns, so that each row can carry
// the call it tests.
Q_DECLARE_METATYPE(Listing)
Q_DECLARE_METATYPE(TMColumnDefs)

namespace
{

// Connecting under this protocol reaches the scripted driver, which records statements and answers
// from prepared replies instead of a server.
const QString Protocol = QStringLiteral("scripted-postgresql");
// Both carry a single quote, which must come out doubled inside the literals.
const QString Schema = QStringLiteral("it's");
// Shows up in the casts listing, which looks up its own database by name and must send it as
// 'db''x'.
const QString Database = QStringLiteral("db'x");

// The driver's state is shared by all connections, so it is reset first, and version and default
// reply are set before Connect. The log is cleared last, so that statements sent while connecting
// are not counted as part of a listing.
void connectAs(TMConnection &conn, int version)
{
    ScriptedDriver::reset();
    ScriptedDriver::setServerVersion(version);
    ScriptedDriver::setDefaultReply(ScriptedReply::rows({QStringLiteral("name")}));
    conn.SetProtocol(Protocol);
    conn.SetDatabase(Database);
    conn.Connect();
    ScriptedDriver::clearLog();
}

// The statement one listing sends to a server of this version, and its recorded layout.
QString listingText(int version, const Listing &listing, TMColumnDefs *layout = nullptr)
{
    // A fresh connection for each call keeps one version from leaking into the next. It is
    // declared before the query so that it is destroyed after it.
    TMConnection conn;
    connectAs(conn, version);
    TPostgreSQL query(&conn);
    listing(query);
    const QStringList sent = ScriptedDriver::statements();
    if (layout)
        *layout = query.ColumnDefs;
    // A listing must send exactly one statement. Otherwise the result is a text such as "<2
    // statements>", which equals no expected statement, so the comparison fails and shows the
    // count.
    return sent.size() == 1 ? sent.first() : QStringLiteral("<%1 statements>").arg(sent.size());
}

// The listings whose catalogue form depends on the server version; "@" stands for the lines
// that change.
const QStringList DatabasesText = {"select d.datname, pg_encoding_to_char(d.encoding) as charset,",
                                   "@",
                                   "u.rolname, c.description",
                                   "from pg_database d",
                                   "left join pg_roles u ON u.oid=d.datdba",
                                   "left join pg_shdescription c on c.objoid=d.oid",
                                   "where d.datistemplate=false ORDER BY d.datname"};

// The "@" line is the size column, which is absent before 8.1. The CASE has no ELSE, so a negative
// reltuples, which newer servers use for a table not yet analysed, comes out as null.
const QStringList TablesText = {
    "select t.relname, CASE WHEN t.reltuples>=0 THEN t.reltuples::bigint END AS "
    "reltuples, u.rolname,",
    "@",
    "d.description",
    "from pg_class t",
    "left join pg_namespace n on n.oid=t.relnamespace",
    "left join pg_roles u on u.oid=t.relowner",
    "left join pg_description d on d.objoid=t.oid and d.objsubid=0",
    "where t.relkind='r' and n.nspname='it''s'",
    "order by t.relname"};

// Here "@" takes one or two lines, the size, if there is one, before the location.
const QStringList TablespacesText = {"SELECT t.spcname, u.usename,",
                                     "@",
                                     "d.description",
                                     "FROM pg_tablespace t",
                                     "LEFT JOIN pg_user u ON u.usesysid=t.spcowner",
                                     "LEFT JOIN pg_shdescription d ON d.objoid=t.oid",
                                     "ORDER BY t.spcname"};

// "@@" is filled with the argument types and "@" with the inner WHERE. The outer query builds
// names such as "f(integer,text)", and its WHERE 1=1 lets a caller's condition follow as a plain
// AND line.
const QStringList FunctionsText = {
    "SELECT pi.proname || '(' || CASE WHEN pi.ptypes IS null THEN '' ELSE pi.ptypes END || ')' "
    "AS proname, pi.rtype,",
    "pi.rolname, pi.description",
    "FROM (SELECT n.nspname, p.proname,",
    "@@",
    "FROM pg_proc p",
    "LEFT JOIN pg_namespace n ON n.oid=p.pronamespace",
    "LEFT JOIN pg_type rt ON rt.oid=p.prorettype",
    "LEFT JOIN pg_roles u ON u.oid=p.proowner",
    "LEFT JOIN pg_description d ON d.objoid=p.oid",
    "@",
    ") pi",
    "WHERE 1=1",
    "ORDER BY pi.proname, pi.ptypes"};

// The line put in for "@" must open the WHERE clause, since the schema filter after it starts with
// AND.
const QStringList TriggersText = {"SELECT t.tgname, tab.relname, t.tgenabled, d.description",
                                  "FROM pg_trigger t",
                                  "LEFT JOIN pg_class tab ON tab.oid=t.tgrelid",
                                  "LEFT JOIN pg_namespace n ON n.oid=tab.relnamespace",
                                  "LEFT JOIN pg_description d ON d.objoid=t.oid",
                                  "@",
                                  "AND n.nspname='it''s'",
                                  "ORDER BY t.tgname, tab.relname"};

// Text with the line From replaced by To.
QStringList replaced(QStringList Text, const QString &From, const QString &To)
{
    // From has to match a whole line exactly: indexOf gives -1 for a missing line, which is no
    // valid index. Text is passed by value, so the template it came from stays as it was.
    Text[Text.indexOf(From)] = To;
    return Text;
}

// From 8.4 a trigger whose name other tables' triggers share is named with its table.
const QStringList WindowTriggersText =
    replaced(TriggersText, "SELECT t.tgname, tab.relname, t.tgenabled, d.description",
             "SELECT CASE WHEN count(*) OVER (PARTITION BY t.tgname) > 1 THEN t.tgname || ' (' || "
             "tab.relname || ')' ELSE t.tgname END AS tgname, tab.relname, t.tgenabled, "
             "d.description");

// From 10 a partitioned table is a table.
const QStringList PartitionTablesText =
    replaced(TablesText, "where t.relkind='r' and n.nspname='it''s'",
             "where t.relkind IN ('r', 'p') and n.nspname='it''s'");

// A cast is named by its two types, for example "integer->text". "@" takes the condition that
// limits the list by oid, whose form depends on the version.
const QStringList CastsText = {
    "SELECT textin(regtypeout(c.castsource)) || '->' || textin(regtypeout(c.casttarget)) AS "
    "castname,",
    "CASE c.castcontext",
    "  WHEN 'a' THEN 'ASSIGNMENT'",
    "  WHEN 'i' THEN 'IMPLICIT'",
    "  ELSE ''",
    "END AS implicitly,",
    "d.description",
    "FROM pg_cast c",
    "LEFT JOIN pg_description d ON d.objoid=c.oid",
    "@",
    "ORDER BY textin(regtypeout(c.castsource)), textin(regtypeout(c.casttarget))"};

// "@" takes the join to pg_am. The first line already uses its alias a, so a statement without
// that join would be invalid.
const QStringList OperatorClassesText = {"SELECT o.opcname || '(' || a.amname || ')' AS opcname,",
                                         "u.usename, d.description",
                                         "FROM pg_opclass o",
                                         "LEFT JOIN pg_namespace n ON n.oid=o.opcnamespace",
                                         "LEFT JOIN pg_user u ON u.usesysid=o.opcowner",
                                         "@",
                                         "LEFT JOIN pg_description d ON d.objoid=o.oid",
                                         "WHERE n.nspname='it''s'",
                                         "ORDER BY o.opcname"};

// Only the argument types vary, so there is no "@" line and callers pass an empty list for it. The
// space after the last aggname belongs to the statement, and the comparison is exact.
const QStringList AggregatesText = {"SELECT a.aggname, a.usename, a.description",
                                    "FROM",
                                    "(",
                                    "SELECT r.nspname, r.proname,",
                                    "r.proname || '(' || CASE WHEN r.inputtype IS null THEN '' "
                                    "ELSE r.inputtype END || ')' AS aggname,",
                                    "r.usename, r.description",
                                    "FROM",
                                    "(",
                                    "SELECT n.nspname, p.proname,",
                                    "@@",
                                    "FROM pg_aggregate a",
                                    "LEFT JOIN pg_proc p ON p.oid=a.aggfnoid",
                                    "LEFT JOIN pg_namespace n ON n.oid=p.pronamespace",
                                    "LEFT JOIN pg_user u ON u.usesysid=p.proowner",
                                    "LEFT JOIN pg_description d ON d.objoid=a.aggfnoid",
                                    ") r",
                                    ") a",
                                    "WHERE a.nspname='it''s'",
                                    "ORDER BY a.aggname "};

// "@" takes Lines, "@@" takes More.
QString withLines(const QStringList &text, const QStringList &lines, const QStringList &more = {})
{
    // A marker counts only when it is the whole line. An empty list removes the marker's line
    // altogether: DatabasesText has seven entries, so {} gives six lines and one size column gives
    // seven.
    QStringList result;
    for (const QString &line : text) {
        if (line == QLatin1String("@"))
            result += lines;
        else if (line == QLatin1String("@@"))
            result += more;
        else
            result += line;
    }
    return result.join(u'\n');
}

// Argument types: a subquery per routine on servers without JIT, one array cast from 11 on
// (the subquery's estimate made the server compile the listing).
QStringList argumentTypes(bool subquery, const QString &alias, const QString &rest)
{
    // The alias closes the expression and rest follows on the same line, so rest must begin with
    // its own comma, as functionRest and aggregateRest do.
    if (!subquery)
        return {"array_to_string(p.proargtypes::regtype[], ',') AS " + alias + rest};
    // proargtypes is an oidvector, whose subscripts start at 0, so the series runs between the
    // array's real bounds instead of from 1.
    return {"array_to_string(ARRAY(",
            "SELECT textin(regtypeout(t.oid)) FROM pg_type t, generate_series(array_lower("
            "p.proargtypes, 1), array_upper(p.proargtypes, 1)) AS gs WHERE "
            "t.oid=(p.proargtypes)[gs]",
            "), ',') AS " + alias + rest};
}

// pg_database_size raises an error for a user without the needed rights, and one such database
// would fail the whole listing. The CASE yields null for it instead. The role pg_read_all_stats
// exists from version 10, so older servers cannot be sent this form.
const char *const DatabaseSizeGuarded =
    "CASE WHEN has_database_privilege(d.oid, 'CONNECT') OR pg_has_role('pg_read_all_stats', "
    "'USAGE') THEN pg_database_size(d.oid) END as dbsize,";
// Same guard for tablespaces, with one more case: the server lets a user read the size of the
// current database's default tablespace even without the CREATE privilege.
const char *const TablespaceSizeGuarded =
    "CASE WHEN has_tablespace_privilege(t.oid, 'CREATE') OR t.oid=(SELECT dattablespace FROM "
    "pg_database WHERE datname=current_database()) OR pg_has_role('pg_read_all_stats', 'USAGE') "
    "THEN pg_tablespace_size(t.oid) END as tssize,";

} // namespace

// No server is involved: a listing runs against the scripted driver and the recorded statement is
// compared as text. A changed space or line break in a listing therefore fails here, and such a
// change has to be made in the expected texts as well.
class TestPostgreSQLListings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The driver outlives the tests' connections, and the last test leaves an error reply for
    // pg_cast behind.
    void cleanupTestCase() { ScriptedDriver::reset(); }
    void versionForms_data();
    void versionForms();
    void literalsAndConditions_data();
    void literalsAndConditions();
    void failedListingKeepsLayout();
};

// Versions are written as in the row names: 8001000 is 8.1, 10023000 is 10.23 and 14010000 is
// 14.10. Rows sit on both sides of a change, and each gives the text together with the column
// layout, because dropping a column has to change both.
void TestPostgreSQLListings::versionForms_data()
{
    QTest::addColumn<Listing>("listing");
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<TMColumnDefs>("layout");

    // The lambdas capture nothing, since Schema is at namespace scope. Each makes a single listing
    // call, as listingText requires.
    const Listing databases = [](TPostgreSQL &q) { q.ListDatabases(); };
    const Listing tables = [](TPostgreSQL &q) { q.ListTables(Schema); };
    const Listing tablespaces = [](TPostgreSQL &q) { q.ListTablespaces(); };
    const Listing functions = [](TPostgreSQL &q) { q.ListFunctions(Schema, QString()); };
    const Listing triggers = [](TPostgreSQL &q) { q.ListTriggers(Schema); };
    const Listing casts = [](TPostgreSQL &q) { q.ListCasts(); };
    const Listing opclasses = [](TPostgreSQL &q) { q.ListOperatorClasses(Schema); };

    const QString dbSize = QStringLiteral("pg_database_size(d.oid) as dbsize,");
    // Without a size column the statement needs the legacy layout. From 8.1 on the layout stays
    // the same.
    QTest::newRow("databases 8.0") << databases << 8000000 << withLines(DatabasesText, {})
                                   << PostgreSQLDatabaseColumnDefsLegacy();
    QTest::newRow("databases 8.1") << databases << 8001000 << withLines(DatabasesText, {dbSize})
                                   << PostgreSQLDatabaseColumnDefs();
    QTest::newRow("databases 9.6") << databases << 9006024 << withLines(DatabasesText, {dbSize})
                                   << PostgreSQLDatabaseColumnDefs();
    // The guard changes how the size is computed but keeps the alias dbsize, so the layout is that
    // of 9.6.
    QTest::newRow("databases 10") << databases << 10000000
                                  << withLines(DatabasesText, {DatabaseSizeGuarded})
                                  << PostgreSQLDatabaseColumnDefs();

    const QString tabSize = QStringLiteral("pg_total_relation_size(t.oid) as tabsize,");
    // 8000999 lies directly below 8001000, so a threshold that is off by one would show.
    QTest::newRow("tables 8.0") << tables << 8000999 << withLines(TablesText, {})
                                << PostgreSQLTableColumnDefsLegacy();
    QTest::newRow("tables 8.1") << tables << 8001000 << withLines(TablesText, {tabSize})
                                << PostgreSQLTableColumnDefs();
    // Differs from 8.1 in the relkind filter only, which also admits partitioned tables.
    QTest::newRow("tables 15") << tables << 15000000 << withLines(PartitionTablesText, {tabSize})
                               << PostgreSQLTableColumnDefs();

    const QString tsSize = QStringLiteral("pg_tablespace_size(t.oid) as tssize,");
    const QString oldLocation = QStringLiteral("t.spclocation,");
    const QString location = QStringLiteral("pg_tablespace_location(t.oid) as spclocation,");
    QTest::newRow("tablespaces 8.0")
        << tablespaces << 8000000 << withLines(TablespacesText, {oldLocation})
        << PostgreSQLTablespaceColumnDefsLegacy();
    QTest::newRow("tablespaces 8.1")
        << tablespaces << 8001000 << withLines(TablespacesText, {tsSize, oldLocation})
        << PostgreSQLTablespaceColumnDefs();
    // Last version that reads the column spclocation. From 9.2 the function pg_tablespace_location
    // supplies it under the same name, so the layout does not notice.
    QTest::newRow("tablespaces 9.1")
        << tablespaces << 9001000 << withLines(TablespacesText, {tsSize, oldLocation})
        << PostgreSQLTablespaceColumnDefs();
    QTest::newRow("tablespaces 9.2")
        << tablespaces << 9002000 << withLines(TablespacesText, {tsSize, location})
        << PostgreSQLTablespaceColumnDefs();
    QTest::newRow("tablespaces 9.6")
        << tablespaces << 9006000 << withLines(TablespacesText, {tsSize, location})
        << PostgreSQLTablespaceColumnDefs();
    // Two independent changes meet here: the guarded size from 10 and the location function from
    // 9.2.
    QTest::newRow("tablespaces 10")
        << tablespaces << 10000000 << withLines(TablespacesText, {TablespaceSizeGuarded, location})
        << PostgreSQLTablespaceColumnDefs();

    // Version 11 replaced the flag proisagg with the letter prokind. Excluding 'a' drops the
    // aggregates and keeps functions, procedures and window functions.
    const QString proisagg = QStringLiteral("WHERE p.proisagg = false AND n.nspname='it''s'");
    const QString prokind = QStringLiteral("WHERE p.prokind<>'a' AND n.nspname='it''s'");
    const QString functionRest =
        QStringLiteral(", textin(regtypeout(rt.oid)) AS rtype, u.rolname, d.description");
    QTest::newRow("functions 8.0")
        << functions << 8000000
        << withLines(FunctionsText, {proisagg}, argumentTypes(true, "ptypes", functionRest))
        << PostgreSQLFunctionColumnDefs();
    // Both halves of the statement switch together at 11, the aggregate filter and the form of the
    // argument types, so this row pins the old form of both.
    QTest::newRow("functions 10.23")
        << functions << 10023000
        << withLines(FunctionsText, {proisagg}, argumentTypes(true, "ptypes", functionRest))
        << PostgreSQLFunctionColumnDefs();
    QTest::newRow("functions 11") << functions << 11000000
                                  << withLines(FunctionsText, {prokind},
                                               argumentTypes(false, "ptypes", functionRest))
                                  << PostgreSQLFunctionColumnDefs();

    // Aggregates switch their argument types at the same version as functions, but keep the rest
    // of the text.
    const Listing aggregates = [](TPostgreSQL &q) { q.ListAggregates(Schema); };
    const QString aggregateRest = QStringLiteral(", u.usename, d.description");
    QTest::newRow("aggregates 10.23")
        << aggregates << 10023000
        << withLines(AggregatesText, {}, argumentTypes(true, "inputtype", aggregateRest))
        << PostgreSQLAggregateColumnDefs();
    QTest::newRow("aggregates 11")
        << aggregates << 11000000
        << withLines(AggregatesText, {}, argumentTypes(false, "inputtype", aggregateRest))
        << PostgreSQLAggregateColumnDefs();

    // The catalogue column tgisconstraint gave way to tgisinternal in 9.0. Naming either on the
    // wrong side would be an error on the server.
    QTest::newRow("triggers 8.4") << triggers << 8004000
                                  << withLines(WindowTriggersText, {"WHERE NOT t.tgisconstraint"})
                                  << PostgreSQLTriggerColumnDefs();
    QTest::newRow("triggers 9.0") << triggers << 9000000
                                  << withLines(WindowTriggersText, {"WHERE NOT t.tgisinternal"})
                                  << PostgreSQLTriggerColumnDefs();

    QTest::newRow("casts 8.1") << casts << 8001000
                               << withLines(CastsText, {"WHERE c.oid>(SELECT datlastsysoid FROM "
                                                        "pg_database WHERE datname='db''x')"})
                               << PostgreSQLCastColumnDefs();
    // Still asks pg_database for datlastsysoid, a column that version 15 no longer has. The next
    // row uses a fixed limit and so needs no database name.
    QTest::newRow("casts 14.10") << casts << 14010000
                                 << withLines(CastsText, {"WHERE c.oid>(SELECT datlastsysoid FROM "
                                                          "pg_database WHERE datname='db''x')"})
                                 << PostgreSQLCastColumnDefs();
    QTest::newRow("casts 15") << casts << 15000000 << withLines(CastsText, {"WHERE c.oid>=16384"})
                              << PostgreSQLCastColumnDefs();

    // Up to 8.2 the operator class refers to its access method through opcamid, from 8.3 through
    // opcmethod. 8002999 and 8003000 are neighbouring values.
    QTest::newRow("operator classes 8.2")
        << opclasses << 8002999
        << withLines(OperatorClassesText, {"LEFT JOIN pg_am a ON a.oid=o.opcamid"})
        << PostgreSQLOperatorClassColumnDefs();
    QTest::newRow("operator classes 8.3")
        << opclasses << 8003000
        << withLines(OperatorClassesText, {"LEFT JOIN pg_am a ON a.oid=o.opcmethod"})
        << PostgreSQLOperatorClassColumnDefs();
}

void TestPostgreSQLListings::versionForms()
{
    QFETCH(Listing, listing);
    QFETCH(int, version);
    QFETCH(QString, expected);
    QFETCH(TMColumnDefs, layout);

    TMColumnDefs recorded;
    // The text is checked first, and a mismatch ends the test, so the layout is compared only for
    // a statement known to match.
    QCOMPARE(listingText(version, listing, &recorded), expected);
    QCOMPARE(recorded, layout);
}

// Entries in present must equal a complete line of the statement, while those in absent are
// beginnings that no line may have.
void TestPostgreSQLListings::literalsAndConditions_data()
{
    QTest::addColumn<Listing>("listing");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    QTest::newRow("users without condition")
        << Listing([](TPostgreSQL &q) { q.ListUsers(QString()); })
        << QStringList{"LEFT JOIN pg_shdescription d ON d.objoid=u.usesysid", "ORDER BY u.usename"}
        << QStringList{"WHERE "};
    QTest::newRow("users with condition")
        << Listing([](TPostgreSQL &q) { q.ListUsers("u.usesuper"); })
        << QStringList{"WHERE u.usesuper"} << QStringList{};
    QTest::newRow("groups without condition")
        << Listing([](TPostgreSQL &q) { q.ListGroups(QString()); })
        << QStringList{"ORDER BY g.groname"} << QStringList{"WHERE "};
    // A condition goes into the statement as it stands. Its quotes are already doubled by the
    // caller and must not be doubled again, unlike those in schema names.
    QTest::newRow("groups of the role designer")
        << Listing([](TPostgreSQL &q) { q.ListGroups("groname!='o''neil'"); })
        << QStringList{"WHERE groname!='o''neil'"} << QStringList{};
    // Added when the first argument of ListSchemas is false. It hides names starting with pg_ and
    // information_schema.
    const QString systemFilter =
        QStringLiteral("AND (n.nspname !~ '^pg_.*' AND n.nspname != 'information_schema')");
    QTest::newRow("schemas of the tree")
        << Listing([](TPostgreSQL &q) { q.ListSchemas(false, QString()); })
        << QStringList{"WHERE 1=1", systemFilter, "ORDER BY n.nspname"} << QStringList{};
    // With true and no condition neither the filter nor an extra AND line may appear.
    QTest::newRow("schemas of the designers")
        << Listing([](TPostgreSQL &q) { q.ListSchemas(true, QString()); })
        << QStringList{"WHERE 1=1", "ORDER BY n.nspname"} << QStringList{"AND ("};
    // Filter and condition each get a line and parentheses of their own, so an OR inside one
    // cannot change the meaning of the other.
    QTest::newRow("schemas with condition")
        << Listing([](TPostgreSQL &q) { q.ListSchemas(false, "n.nspname<>'x'"); })
        << QStringList{systemFilter, "AND (n.nspname<>'x')"} << QStringList{};
    QTest::newRow("functions without condition")
        << Listing([](TPostgreSQL &q) { q.ListFunctions(Schema, QString()); })
        << QStringList{"WHERE 1=1"} << QStringList{"AND ("};
    // The condition lands in the outer query, so it has to use the alias pi and the column names
    // given there, such as rtype.
    QTest::newRow("functions of the trigger designer")
        << Listing([](TPostgreSQL &q) { q.ListFunctions(Schema, "pi.rtype='trigger'"); })
        << QStringList{"WHERE 1=1", "AND (pi.rtype='trigger')"} << QStringList{};
    const QString typesSchema = QStringLiteral("WHERE n.nspname='it''s'");
    QTest::newRow("types without condition")
        << Listing([](TPostgreSQL &q) { q.ListTypes(Schema, QString(), true); })
        << QStringList{typesSchema, "  ELSE 'Unknkown'"} << QStringList{"AND ("};
    // The expected line is built from the same TypesFolderCondition() that is passed in, so the
    // row checks where the condition goes and not its wording.
    QTest::newRow("types of the tree") << Listing([](TPostgreSQL &q) {
        q.ListTypes(Schema, PostgreSQLListings::TypesFolderCondition(), true);
    }) << QStringList{typesSchema, "AND (" + PostgreSQLListings::TypesFolderCondition() + ")"}
                                       << QStringList{};
    QTest::newRow("views") << Listing([](TPostgreSQL &q) { q.ListViews(Schema); })
                           << QStringList{"where t.relkind='v' and n.nspname='it''s'"}
                           << QStringList{};
    QTest::newRow("sequences") << Listing([](TPostgreSQL &q) { q.ListSequences(Schema); })
                               << QStringList{"WHERE c.relkind='S' AND n.nspname='it''s'"}
                               << QStringList{};
    QTest::newRow("conversions") << Listing([](TPostgreSQL &q) { q.ListConversions(Schema); })
                                 << QStringList{"WHERE n.nspname='it''s'"} << QStringList{};
    QTest::newRow("domains") << Listing([](TPostgreSQL &q) { q.ListDomains(Schema); })
                             << QStringList{"WHERE t.typtype='d' AND n.nspname='it''s'"}
                             << QStringList{};
    QTest::newRow("aggregates") << Listing([](TPostgreSQL &q) { q.ListAggregates(Schema); })
                                << QStringList{"WHERE a.nspname='it''s'", "ORDER BY a.aggname "}
                                << QStringList{};
    // The closing parenthesis and the alias o show that the schema filter sits inside the derived
    // table.
    QTest::newRow("operators") << Listing([](TPostgreSQL &q) { q.ListOperators(Schema); })
                               << QStringList{"WHERE n.nspname='it''s') o"} << QStringList{};
    // The access method is a value, not a condition, so it is quoted and escaped: b'tree becomes
    // 'b''tree'. The space after opfmethod is part of the line and needed for the match.
    QTest::newRow("operator families")
        << Listing([](TPostgreSQL &q) { q.ListOperatorFamilies(Schema, "b'tree"); })
        << QStringList{"LEFT JOIN pg_am a ON a.oid=f.opfmethod ",
                       "WHERE a.amname='b''tree' AND n.nspname='it''s'"}
        << QStringList{};
}

void TestPostgreSQLListings::literalsAndConditions()
{
    QFETCH(Listing, listing);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    // All rows run as version 15, since the lines checked here are not about thresholds. Splitting
    // at line breaks undoes how the listing was put together.
    const QStringList lines = listingText(15000000, listing).split(u'\n');
    for (const QString &line : present)
        QVERIFY2(lines.contains(line), qPrintable(line + "\nin:\n" + lines.join(u'\n')));
    // Checking only the start of a line lets "WHERE " or "AND (" occur further inside one without
    // failing the row.
    for (const QString &start : absent)
        for (const QString &line : lines)
            QVERIFY2(!line.startsWith(start), qPrintable(line));
}

void TestPostgreSQLListings::failedListingKeepsLayout()
{
    TMConnection conn;
    connectAs(conn, 15000000);
    TPostgreSQL query(&conn);
    // A listing that works comes first, so that there is a layout and an open result for the
    // failing one to leave alone or close.
    query.ListRoles();
    QVERIFY(query.Active());

    // Has to follow connectAs, whose reset would discard it. Other statements still get the
    // default reply.
    ScriptedDriver::onMatch(QStringLiteral("FROM pg_cast"),
                            ScriptedReply::error(QStringLiteral("relation \"pg_cast\" is gone")));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, query.ListCasts());
    // The failed listing must not leave its own layout behind, so the one of ListRoles is still
    // there. The old result is closed all the same, as the next check shows.
    QCOMPARE(query.ColumnDefs, PostgreSQLRoleColumnDefs());
    QVERIFY(!query.Active());
}

QTEST_APPLESS_MAIN(TestPostgreSQLListings)
#include "tst_postgresqllistings.moc"
