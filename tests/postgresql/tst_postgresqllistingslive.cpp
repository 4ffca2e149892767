// The PostgreSQL listings on a live server, in a database, schema and roles this test makes and
// fills with one object of each kind, then removes.

#include "core/mconnection.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresql.h"
#include "dbms/postgresql/postgresqllistings.h"
#include "support/testsupport.h"

#include <QFile>
#include <QtTest>
#include <functional>
#include <memory>

using TestSupport::LiveSetting;
using TestSupport::Server;

using Listing = std::function<void(TPostgreSQL &)>;
// Lets a data table column hold this type, so that a row can carry the very call it tests and
// listings() can run it.
Q_DECLARE_METATYPE(Listing)
Q_DECLARE_METATYPE(TMColumnDefs)

namespace
{

// Takes one name part per call. A schema and an object quoted together would become a single
// identifier, so callers put the dot between the parts themselves.
QString q(const QString &name)
{
    return QuoteName(name, DatabaseKind::PostgreSQL);
}

// Swallows whatever the statement throws. Cleanup uses it so that one failing DROP does not keep
// the next ones from running.
void quietly(TMConnection &conn, const QString &sql)
{
    try {
        conn.ExecuteSQL(sql);
    } catch (...) {
    }
}

// Moves to the row whose first column is Name.
bool seek(TBaseQuery &query, const QString &name)
{
    // Starts from the first row again, so callers may seek names in any order. On success the
    // cursor stays on the row found and its other columns can be read; on failure it is at the
    // end.
    for (query.First(); !query.Eof(); query.Next())
        if (query.Fields()[0]->AsString() == name)
            return true;
    return false;
}

// Leaves the cursor past the last row, so a caller that wants column values afterwards has to seek
// a row first.
QStringList firstColumn(TBaseQuery &query)
{
    QStringList names;
    for (query.First(); !query.Eof(); query.Next())
        names << query.Fields()[0]->AsString();
    return names;
}

} // namespace

// Runs the listings of TPostgreSQL against objects with known names, owners and comments.
// initTestCase creates two databases and two roles over m_admin, then fills the first database
// over m_conn, which the slots after it share. Tests that need extra objects make them and drop
// them again, so that the shared ones stay as the table in listings_data() expects. Qt runs the
// slots in declaration order, which is why a slot that removes a shared object has to come last.
class TestPostgreSQLListingsLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void listings_data();
    void listings();
    void sizesOnlyWhereReadable();
    void rowsUnknownUntilAnalysed();
    void typesFolder();
    void functionsNotCompiled();
    void olderFormsFailOnThisServer_data();
    void olderFormsFailOnThisServer();
    void userTablespace();
    // Last: drops the test's cast.
    void castsOfUsersOnly();

private:
    // Reads host, port, user and password from m_live, so m_live must be filled before the first
    // call. The caller owns the connection returned.
    std::unique_ptr<TMConnection> connectTo(const QString &database) const;
    // Quotes the schema but leaves the object name bare, so operators can pass through too:
    // s("===") ends in .===, where a quoted === would be a syntax error. Object names given here
    // must therefore be valid without quotes.
    QString s(const QString &name) const { return q(m_schema) + u'.' + name; }

    LiveSetting m_live;
    // Decides which outcome is expected where rights matter: the sizes of some databases and
    // tablespaces, and whether a tablespace can be created at all.
    bool m_superuser = false;
    // Raw names, without quotes or escapes. They pass through q() when used as identifiers and are
    // compared as they stand with what the listings return.
    QString m_database, m_lockedDatabase, m_schema, m_user, m_group;
    std::unique_ptr<TMConnection> m_admin; // on the server's own database
    std::unique_ptr<TMConnection> m_conn;  // on the test's database
};

std::unique_ptr<TMConnection> TestPostgreSQLListingsLive::connectTo(const QString &database) const
{
    auto conn = std::make_unique<TMConnection>();
    conn->SetProtocol(QStringLiteral("postgresql"));
    conn->SetHostName(m_live.host);
    conn->SetPort(m_live.port);
    conn->SetUser(m_live.user);
    conn->SetPassword(m_live.password);
    conn->SetDatabase(database);
    conn->Connect();
    return conn;
}

void TestPostgreSQLListingsLive::initTestCase()
{
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    // connectTo() reads the member, not the local, so this copy must come before the first
    // connection.
    m_live = live;
    m_admin = connectTo(live.database);
    // Checked before anything is created, so a server that is too old is left unchanged.
    // olderFormsFailOnThisServer() also depends on it, as its older statements are expected to
    // fail here.
    QVERIFY2(m_admin->ServerVersionNumber() >= PostgreSQLListings::NoLastSystemOidVersion,
             "these checks are written for PostgreSQL 15 or newer");

    // Databases and roles are shared by the whole server, so fixed names could collide with
    // another run of this test.
    m_database = TestSupport::uniqueName(QStringLiteral("qpgl"));
    m_lockedDatabase = TestSupport::uniqueName(QStringLiteral("qpgl_locked"));
    m_user = TestSupport::uniqueName(QStringLiteral("qpgl_user"));
    m_group = TestSupport::uniqueName(QStringLiteral("qpgl_group"));
    // A quote in the schema name: every literal must double it.
    m_schema = TestSupport::uniqueName(QStringLiteral("qpgl")) + QStringLiteral("'s");

    {
        // The inner block destroys the query before m_admin goes on to CREATE DATABASE, which
        // PostgreSQL refuses inside a transaction block.
        TMReadOnlyQuery query(m_admin.get());
        query.OpenSQL(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname=current_user"));
        // The row is read without a check for an empty result, because current_user has exactly
        // one row in pg_roles.
        m_superuser = query.Fields()[0]->AsBoolean();
    }

    // The right to connect is revoked twice because PUBLIC and the owner hold it separately; with
    // one of them left, the user could still read the size. A superuser passes over both. The
    // comment texts reappear as expected descriptions in listings_data(), so change them in both
    // places.
    const QStringList server = {
        "CREATE DATABASE " + q(m_database),
        "COMMENT ON DATABASE " + q(m_database) + " IS 'test database'",
        // A database nobody may connect to: its size cannot be read.
        "CREATE DATABASE " + q(m_lockedDatabase),
        "REVOKE CONNECT ON DATABASE " + q(m_lockedDatabase) + " FROM PUBLIC",
        "REVOKE CONNECT ON DATABASE " + q(m_lockedDatabase) + " FROM CURRENT_USER",
        "CREATE ROLE " + q(m_user) + " LOGIN",
        "COMMENT ON ROLE " + q(m_user) + " IS 'test user'",
        "CREATE ROLE " + q(m_group) + " NOLOGIN",
        "COMMENT ON ROLE " + q(m_group) + " IS 'test group'",
    };
    // The order of the list matters: a COMMENT or REVOKE needs the object created before it.
    for (const QString &sql : server)
        m_admin->ExecuteSQL(sql);

    // A PostgreSQL connection is bound to one database, so filling the new one takes a second
    // connection, opened once the database exists.
    m_conn = connectTo(m_database);
    // Ordered by dependency: the table before its view and trigger, tf before the trigger that
    // runs it, the enum before its cast, and eq and neg before their operators. The seg extension
    // supplies the type, operator classes and operator families that the rows of listings_data()
    // look for.
    const QStringList objects = {
        "CREATE SCHEMA " + q(m_schema),
        "COMMENT ON SCHEMA " + q(m_schema) + " IS 'test schema'",
        "CREATE TABLE " + s("t") + " (id integer PRIMARY KEY, v text)",
        "COMMENT ON TABLE " + s("t") + " IS 'test table'",
        "CREATE VIEW " + s("v") + " AS SELECT id, v FROM " + s("t"),
        "COMMENT ON VIEW " + s("v") + " IS 'test view'",
        "CREATE FUNCTION " + s("f") +
            "(a integer, b text) RETURNS integer LANGUAGE sql AS "
            "'SELECT 1'",
        "COMMENT ON FUNCTION " + s("f") + "(integer, text) IS 'test function'",
        "CREATE PROCEDURE " + s("p") + "() LANGUAGE sql AS 'SELECT 1'",
        "COMMENT ON PROCEDURE " + s("p") + "() IS 'test procedure'",
        "CREATE FUNCTION " + s("tf") +
            "() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN RETURN NEW; END'",
        "CREATE TRIGGER trg BEFORE INSERT ON " + s("t") + " FOR EACH ROW EXECUTE FUNCTION " +
            s("tf") + "()",
        "COMMENT ON TRIGGER trg ON " + s("t") + " IS 'test trigger'",
        "CREATE SEQUENCE " + s("sq"),
        "COMMENT ON SEQUENCE " + s("sq") + " IS 'test sequence'",
        "CREATE TYPE " + s("en") + " AS ENUM ('a', 'b')",
        "COMMENT ON TYPE " + s("en") + " IS 'test type'",
        "CREATE DOMAIN " + s("dm") + " AS integer NOT NULL",
        "COMMENT ON DOMAIN " + s("dm") + " IS 'test domain'",
        "CREATE CONVERSION " + s("cv") + " FOR 'LATIN1' TO 'UTF8' FROM iso8859_1_to_utf8",
        "COMMENT ON CONVERSION " + s("cv") + " IS 'test conversion'",
        // A cast needs ownership of one of its types: the test's own enum.
        "CREATE CAST (" + s("en") + " AS text) WITH INOUT AS ASSIGNMENT",
        "COMMENT ON CAST (" + s("en") + " AS text) IS 'test cast'",
        "CREATE FUNCTION " + s("eq") +
            "(integer, integer) RETURNS boolean LANGUAGE sql AS 'SELECT $1 = $2'",
        "CREATE OPERATOR " + s("===") +
            " (LEFTARG = integer, RIGHTARG = integer, FUNCTION = " + s("eq") + ")",
        "COMMENT ON OPERATOR " + s("===") + " (integer, integer) IS 'test operator'",
        "CREATE FUNCTION " + s("neg") + "(integer) RETURNS integer LANGUAGE sql AS 'SELECT -$1'",
        "CREATE OPERATOR " + s("~~~") + " (RIGHTARG = integer, FUNCTION = " + s("neg") + ")",
        "CREATE AGGREGATE " + s("ag") + "(integer) (SFUNC = int4pl, STYPE = integer)",
        "COMMENT ON AGGREGATE " + s("ag") + "(integer) IS 'test aggregate'",
        // Operator classes and families need a superuser; a trusted extension may bring its
        // own into a database its user owns.
        "CREATE EXTENSION seg SCHEMA " + q(m_schema),
    };
    for (const QString &sql : objects)
        m_conn->ExecuteSQL(sql);
}

// Also runs when initTestCase() ended early, so either connection may still be null here.
void TestPostgreSQLListingsLive::cleanupTestCase()
{
    // The server refuses to drop a database that still has a session, so the test's own session
    // must end first.
    if (m_conn)
        m_conn->Disconnect();
    if (!m_admin)
        return;
    // Dropping the database removes the schema and its objects with it. Roles belong to the server
    // and need their own DROP below.
    quietly(*m_admin, "DROP DATABASE IF EXISTS " + q(m_database));
    quietly(*m_admin, "DROP DATABASE IF EXISTS " + q(m_lockedDatabase));
    quietly(*m_admin, "DROP ROLE IF EXISTS " + q(m_user));
    quietly(*m_admin, "DROP ROLE IF EXISTS " + q(m_group));
}

// One row for each way a listing is called. Names that must be absent matter as much as those
// present: they show that the listing's filter works, for example that a view does not turn up
// among the tables.
void TestPostgreSQLListingsLive::listings_data()
{
    QTest::addColumn<Listing>("listing");
    QTest::addColumn<TMColumnDefs>("layout");
    // Names the first column must hold; the values are those of the first one's row.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("absent");
    // Keyed by field name. The type of the value picks the comparison in listings(): a bool is
    // compared as a boolean, anything else as text, so write false and not "false" for a boolean
    // column.
    QTest::addColumn<QVariantMap>("values");
    // Columns whose value cannot be foretold, such as a size, and which are only checked for not
    // being null.
    QTest::addColumn<QStringList>("filled");

    // The lambdas below capture copies because they run later, in listings(), when the locals of
    // this function are gone.
    const QString schema = m_schema;
    // The live user creates the test's objects, so the owner columns of the rows below are
    // expected to hold this name, whether the field is called rolname or usename.
    const QString owner = m_live.user;
    const QStringList systemSchemas = {"pg_catalog", "information_schema", "pg_toast"};

    // CREATE DATABASE names no encoding here, so the new database takes that of the server's
    // template. The UTF8 expected below holds on a server set up with it.
    QTest::newRow("databases") << Listing([](TPostgreSQL &d) { d.ListDatabases(); })
                               << PostgreSQLDatabaseColumnDefs() << QStringList{m_database}
                               << QStringList{"template0", "template1"}
                               << QVariantMap{{"rolname", owner},
                                              {"charset", "UTF8"},
                                              {"description", "test database"}}
                               << QStringList{"dbsize"};
    // The first argument of ListSchemas decides about system schemas. The same systemSchemas list
    // is expected absent here with false and present in the next row with true.
    QTest::newRow("schemas of the tree")
        << Listing([](TPostgreSQL &d) { d.ListSchemas(false, QString()); })
        << PostgreSQLSchemaColumnDefs() << QStringList{schema, "public"} << systemSchemas
        << QVariantMap{{"rolname", owner}, {"description", "test schema"}} << QStringList{};
    QTest::newRow("schemas of the designers")
        << Listing([](TPostgreSQL &d) { d.ListSchemas(true, QString()); })
        << PostgreSQLSchemaColumnDefs() << (QStringList{schema} + systemSchemas) << QStringList{}
        << QVariantMap{} << QStringList{};
    // The view and the sequence are the telling absentees, since PostgreSQL keeps them in the same
    // catalogue, pg_class, as tables.
    QTest::newRow("tables") << Listing([schema](TPostgreSQL &d) { d.ListTables(schema); })
                            << PostgreSQLTableColumnDefs() << QStringList{"t"}
                            << QStringList{"v", "sq"}
                            << QVariantMap{{"rolname", owner}, {"description", "test table"}}
                            << QStringList{"tabsize"};
    QTest::newRow("views") << Listing([schema](TPostgreSQL &d) { d.ListViews(schema); })
                           << PostgreSQLViewColumnDefs() << QStringList{"v"} << QStringList{"t"}
                           << QVariantMap{{"rolname", owner}, {"description", "test view"}}
                           << QStringList{};
    // A routine is listed with its argument types, joined by a comma without a space, and without
    // the argument names: f(a integer, b text) becomes f(integer,text). Aggregates share the
    // catalogue pg_proc with functions and must be left out; both spellings of ag are checked.
    QTest::newRow("functions and procedures")
        << Listing([schema](TPostgreSQL &d) { d.ListFunctions(schema, QString()); })
        << PostgreSQLFunctionColumnDefs()
        << QStringList{"f(integer,text)", "p()", "tf()", "eq(integer,integer)", "neg(integer)"}
        << QStringList{"ag(integer)", "ag()"}
        << QVariantMap{{"rolname", owner}, {"rtype", "integer"}, {"description", "test function"}}
        << QStringList{};
    // The second argument is SQL text that relies on the alias pi and the column rtype inside the
    // listing's statement. Renaming either there breaks this filter.
    QTest::newRow("functions of the trigger designer")
        << Listing([schema](TPostgreSQL &d) { d.ListFunctions(schema, "pi.rtype='trigger'"); })
        << PostgreSQLFunctionColumnDefs() << QStringList{"tf()"}
        << QStringList{"f(integer,text)", "p()"} << QVariantMap{{"rtype", "trigger"}}
        << QStringList{};
    QTest::newRow("triggers") << Listing([schema](TPostgreSQL &d) { d.ListTriggers(schema); })
                              << PostgreSQLTriggerColumnDefs() << QStringList{"trg"}
                              << QStringList{}
                              << QVariantMap{{"relname", "t"},
                                             {"tgenabled", "O"},
                                             {"description", "test trigger"}}
                              << QStringList{};
    QTest::newRow("sequences") << Listing([schema](TPostgreSQL &d) { d.ListSequences(schema); })
                               << PostgreSQLSequenceColumnDefs() << QStringList{"sq"}
                               << QStringList{"t"}
                               << QVariantMap{{"usename", owner}, {"description", "test sequence"}}
                               << QStringList{};
    // pg_default must stand first, because its row is the one that needs a size. The size of
    // pg_global stays null for an ordinary user.
    QTest::newRow("tablespaces") << Listing([](TPostgreSQL &d) { d.ListTablespaces(); })
                                 << PostgreSQLTablespaceColumnDefs()
                                 << QStringList{"pg_default", "pg_global"} << QStringList{}
                                 << QVariantMap{{"spclocation", ""}} << QStringList{"tssize"};
    // The names with a leading underscore are the array types the server adds by itself; t and v
    // are the row types of the table and the view. The domain dm is left to the domains listing.
    QTest::newRow("types of the tree")
        << Listing([schema](TPostgreSQL &d) {
               d.ListTypes(schema, PostgreSQLListings::TypesFolderCondition(), true);
           })
        << PostgreSQLTypeColumnDefs() << QStringList{"en", "seg"}
        << QStringList{"dm", "t", "v", "sq", "_en", "_seg", "_t"}
        << QVariantMap{{"typtype", "Enum"}, {"rolname", owner}, {"description", "test type"}}
        << QStringList{};
    // Types appear under their SQL names, so int4 must show up as integer. The type record is a
    // pseudo-type and fails the condition typtype = 'b'.
    QTest::newRow("base types of the type designer")
        << Listing([](TPostgreSQL &d) { d.ListTypes("pg_catalog", "t.typtype = 'b'", false); })
        << PostgreSQLTypeColumnDefs() << QStringList{"integer", "text", "timestamp with time zone"}
        << QStringList{"int4", "record"} << QVariantMap{{"typtype", "Base"}} << QStringList{};
    // The two test roles differ in LOGIN, and that is what separates this listing from the groups:
    // m_user belongs here, m_group there, and both appear among the roles.
    QTest::newRow("users") << Listing([](TPostgreSQL &d) { d.ListUsers(QString()); })
                           << PostgreSQLUserColumnDefs() << QStringList{m_user, owner}
                           << QStringList{m_group}
                           << QVariantMap{{"usesuper", false}, {"description", "test user"}}
                           << QStringList{};
    QTest::newRow("roles") << Listing([](TPostgreSQL &d) { d.ListRoles(); })
                           << PostgreSQLRoleColumnDefs() << QStringList{m_group, m_user, owner}
                           << QStringList{}
                           << QVariantMap{{"rolsuper", false}, {"description", "test group"}}
                           << QStringList{};
    QTest::newRow("groups") << Listing([](TPostgreSQL &d) { d.ListGroups(QString()); })
                            << PostgreSQLGroupColumnDefs() << QStringList{m_group}
                            << QStringList{m_user} << QVariantMap{{"description", "test group"}}
                            << QStringList{};
    const QString notTheGroup = "groname!='" + m_group + "'";
    // No names are expected, so listings() stops after checking that the excluded group is absent.
    QTest::newRow("groups of the role designer")
        << Listing([notTheGroup](TPostgreSQL &d) { d.ListGroups(notTheGroup); })
        << PostgreSQLGroupColumnDefs() << QStringList{} << QStringList{m_group} << QVariantMap{}
        << QStringList{};
    // plpgsql stands first because lanpltrusted is read from its row; c and internal have false
    // there.
    QTest::newRow("languages") << Listing([](TPostgreSQL &d) { d.ListLanguages(); })
                               << PostgreSQLLanguageColumnDefs()
                               << QStringList{"plpgsql", "sql", "c", "internal"} << QStringList{}
                               << QVariantMap{{"lanpltrusted", true}} << QStringList{};
    QTest::newRow("conversions") << Listing([schema](TPostgreSQL &d) { d.ListConversions(schema); })
                                 << PostgreSQLConversionColumnDefs() << QStringList{"cv"}
                                 << QStringList{}
                                 << QVariantMap{{"condefault", false},
                                                {"sencoding", "LATIN1"},
                                                {"tencoding", "UTF8"},
                                                {"description", "test conversion"}}
                                 << QStringList{};
    QTest::newRow("domains") << Listing([schema](TPostgreSQL &d) { d.ListDomains(schema); })
                             << PostgreSQLDomainColumnDefs() << QStringList{"dm"}
                             << QStringList{"en"}
                             << QVariantMap{{"typnotnull", true},
                                            {"rolname", owner},
                                            {"description", "test domain"}}
                             << QStringList{};
    QTest::newRow("aggregates") << Listing([schema](TPostgreSQL &d) { d.ListAggregates(schema); })
                                << PostgreSQLAggregateColumnDefs() << QStringList{"ag(integer)"}
                                << QStringList{"f(integer,text)"}
                                << QVariantMap{{"usename", owner},
                                               {"description", "test aggregate"}}
                                << QStringList{};
    // The source type is outside the search path, so the server qualifies it.
    QTest::newRow("casts") << Listing([](TPostgreSQL &d) { d.ListCasts(); })
                           << PostgreSQLCastColumnDefs() << QStringList{q(schema) + ".en->text"}
                           << QStringList{}
                           << QVariantMap{{"implicitly", "ASSIGNMENT"},
                                          {"description", "test cast"}}
                           << QStringList{};
    // An operand that a prefix operator lacks is written NONE. The type seg lies in a schema
    // outside the search path, so it comes back qualified, while integer does not.
    QTest::newRow("operators") << Listing([schema](TPostgreSQL &d) { d.ListOperators(schema); })
                               << PostgreSQLOperatorColumnDefs()
                               << QStringList{"===(integer,integer)", "~~~(NONE,integer)",
                                              "<(" + q(schema) + ".seg," + q(schema) + ".seg)"}
                               << QStringList{}
                               << QVariantMap{{"usename", owner}, {"description", "test operator"}}
                               << QStringList{};
    // The owner is only checked for being present: objects of a trusted extension may belong to a
    // superuser instead of the user who created the extension.
    QTest::newRow("operator classes")
        << Listing([schema](TPostgreSQL &d) { d.ListOperatorClasses(schema); })
        << PostgreSQLOperatorClassColumnDefs()
        << QStringList{"seg_ops(btree)", "gist_seg_ops(gist)"} << QStringList{} << QVariantMap{}
        << QStringList{"usename"};
    QTest::newRow("operator families of one access method")
        << Listing([schema](TPostgreSQL &d) { d.ListOperatorFamilies(schema, "btree"); })
        << PostgreSQLOperatorFamilyColumnDefs() << QStringList{"seg_ops(btree)"}
        << QStringList{"gist_seg_ops(gist)"} << QVariantMap{} << QStringList{"usename"};
}

void TestPostgreSQLListingsLive::listings()
{
    QFETCH(Listing, listing);
    QFETCH(TMColumnDefs, layout);
    QFETCH(QStringList, names);
    QFETCH(QStringList, absent);
    QFETCH(QVariantMap, values);
    QFETCH(QStringList, filled);

    TPostgreSQL query(m_conn.get());
    listing(query);
    QVERIFY(query.Active());
    // Compares the column layout as a whole, then looks up each of its fields in the result. A
    // column renamed in the SQL but not in the layout, or the other way round, is caught here.
    QCOMPARE(query.ColumnDefs, layout);
    for (const TMColumnDef &def : query.ColumnDefs)
        QVERIFY2(query.FindField(def.FieldName), qPrintable(def.FieldName));

    const QStringList listed = firstColumn(query);
    for (const QString &name : names)
        QVERIFY2(listed.contains(name), qPrintable(name + " not in: " + listed.join(", ")));
    for (const QString &name : absent)
        QVERIFY2(!listed.contains(name), qPrintable(name));
    // Without an expected name there is no row to read values from.
    if (names.isEmpty())
        return;

    // firstColumn() has run the cursor to the end, so it must be put on a row again. The value
    // checks and the null checks below read that same row.
    QVERIFY(seek(query, names.first()));
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const TField *field = query.FieldByName(it.key());
        if (it.value().typeId() == QMetaType::Bool)
            QCOMPARE(field->AsBoolean(), it.value().toBool());
        else
            QCOMPARE(field->AsString(), it.value().toString());
    }
    for (const QString &name : filled)
        QVERIFY2(!query.FieldByName(name)->IsNull(), qPrintable(name));
}

// A size the user may not read comes back empty instead of failing the whole listing.
void TestPostgreSQLListingsLive::sizesOnlyWhereReadable()
{
    TPostgreSQL query(m_conn.get());
    query.ListDatabases();
    QVERIFY(seek(query, m_lockedDatabase));
    // A superuser reads the size in spite of the revoked right, so a value is accepted there.
    QVERIFY(query.FieldByName("dbsize")->IsNull() || m_superuser);
    QVERIFY(seek(query, m_database));
    QVERIFY(query.FieldByName("dbsize")->AsLargeInt() > 0);

    query.ListTablespaces();
    QVERIFY(seek(query, "pg_default"));
    QVERIFY(query.FieldByName("tssize")->AsLargeInt() > 0);
    QVERIFY(seek(query, "pg_global"));
    // Checked in both directions: null for an ordinary user, filled for a superuser. An ordinary
    // test user must therefore not have pg_read_all_stats, which opens these sizes too.
    QCOMPARE(query.FieldByName("tssize")->IsNull(), !m_superuser);
}

// Servers from 14 keep -1 for a table never analysed; the listing shows no count for it.
void TestPostgreSQLListingsLive::rowsUnknownUntilAnalysed()
{
    // Uses a table of its own, because t has to stay without statistics for the null check below.
    m_conn->ExecuteSQL("CREATE TABLE " + s("counted") + " (id integer)");
    m_conn->ExecuteSQL("INSERT INTO " + s("counted") + " SELECT generate_series(1, 3)");
    m_conn->ExecuteSQL("ANALYZE " + s("counted"));

    TPostgreSQL query(m_conn.get());
    query.ListTables(m_schema);
    QVERIFY(seek(query, "t"));
    QVERIFY(query.FieldByName("reltuples")->IsNull());
    QVERIFY(seek(query, "counted"));
    QCOMPARE(query.FieldByName("reltuples")->AsString(), QStringLiteral("3"));
    // The result is closed before VACUUM runs on the same connection, as the server refuses VACUUM
    // inside a transaction block.
    query.Close();
    // A million rows: the count stays a whole number, not "1e+06". VACUUM counts every row.
    m_conn->ExecuteSQL("INSERT INTO " + s("counted") + " SELECT generate_series(4, 1000000)");
    // The 3 rows from before and the 999,997 numbered 4 to 1,000,000 make exactly 1,000,000.
    // ANALYZE alone would estimate the count from a sample.
    m_conn->ExecuteSQL("VACUUM " + s("counted"));
    query.ListTables(m_schema);
    QVERIFY(seek(query, "counted"));
    QCOMPARE(query.FieldByName("reltuples")->AsString(), QStringLiteral("1000000"));
    query.Close();
    m_conn->ExecuteSQL("DROP TABLE " + s("counted"));
}

// The tree's Types folder in a schema of its own: every table and view has a row type and every
// type an array type, but only the stand-alone composite type and the enum are listed.
void TestPostgreSQLListingsLive::typesFolder()
{
    // A separate schema lets the result be compared as a whole, where the shared one also holds
    // the types of the extension.
    const QString schema = TestSupport::uniqueName(QStringLiteral("qpgl_types"));
    const QString at = q(schema) + u'.';
    const QStringList objects = {
        "CREATE SCHEMA " + q(schema),
        "CREATE TABLE " + at + "orders (id integer PRIMARY KEY)",
        "CREATE TABLE " + at + q("order items") + " (id integer)",
        "CREATE VIEW " + at + "order_view AS SELECT id FROM " + at + "orders",
        "CREATE MATERIALIZED VIEW " + at + "order_snapshot AS SELECT id FROM " + at + "orders",
        "CREATE SEQUENCE " + at + "order_numbers",
        "CREATE TYPE " + at + "address AS (street text, city text)",
        "CREATE TYPE " + at + "mood AS ENUM ('sad', 'ok', 'happy')",
        "CREATE DOMAIN " + at + "positive AS integer CHECK (VALUE > 0)",
    };
    for (const QString &sql : objects)
        m_conn->ExecuteSQL(sql);

    TPostgreSQL query(m_conn.get());
    QStringList listed, kinds;
    query.ListTypes(schema, PostgreSQLListings::TypesFolderCondition(), true);
    for (query.First(); !query.Eof(); query.Next()) {
        listed << query.Fields()[0]->AsString();
        kinds << query.FieldByName("typtype")->AsString();
    }
    query.ListDomains(schema);
    const QStringList domains = firstColumn(query);
    query.Close();
    // The results are already copied into lists, so the schema can go before the comparisons. A
    // failing QCOMPARE leaves the function at once and would otherwise leave the schema behind.
    m_conn->ExecuteSQL("DROP SCHEMA " + q(schema) + " CASCADE");

    // The order counts as well: the listing has to return address before mood, and kinds follows
    // the same rows.
    QCOMPARE(listed, (QStringList{"address", "mood"}));
    QCOMPARE(kinds, (QStringList{"Composite", "Enum"}));
    QCOMPARE(domains, QStringList{"positive"});
}

// A schema of many routines: the functions listing must not be JIT-compiled, which took nearly
// all of its time. The server compiles a query whose estimated cost crosses jit_above_cost; the
// estimate depends on the catalogue's statistics, so the listing must stay well below it.
void TestPostgreSQLListingsLive::functionsNotCompiled()
{
    double threshold = 0;
    {
        TMReadOnlyQuery check(m_conn.get());
        // The cast to float8 makes the setting, which current_setting returns as text, readable as
        // a number.
        check.OpenSQL(QStringLiteral("SELECT pg_jit_available() AND current_setting('jit')='on', "
                                     "current_setting('jit_above_cost')::float8"));
        // Skips before the schema is created, so there is nothing to remove.
        if (!check.Fields()[0]->AsBoolean())
            QSKIP("the server does not JIT-compile queries");
        threshold = check.Fields()[1]->AsFloat();
    }
    const QString schema = TestSupport::uniqueName(QStringLiteral("qpgl_many"));
    const QString schemaLiteral = u'\'' + EscapeSQLString(schema, DatabaseKind::PostgreSQL) + u'\'';
    m_conn->ExecuteSQL("CREATE SCHEMA " + q(schema));
    m_conn->ExecuteSQL("DO $$ BEGIN FOR i IN 1..2000 LOOP EXECUTE format('CREATE FUNCTION "
                       "%I.f%s(a integer, b text) RETURNS integer LANGUAGE sql AS ''SELECT 1''', " +
                       schemaLiteral + ", i); END LOOP; END $$");

    const int version = m_conn->ServerVersionNumber();
    QStringList plan;
    TMReadOnlyQuery explain(m_conn.get());
    // ANALYZE makes the server really run the statement, so the plan reports JIT work if any took
    // place. The plan arrives as one text line per row.
    explain.OpenSQL("EXPLAIN (ANALYZE) " +
                    PostgreSQLListings::FunctionsSQL(version, schema, QString()));
    for (explain.First(); !explain.Eof(); explain.Next())
        plan << explain.Fields()[0]->AsString();
    explain.Close();

    TPostgreSQL query(m_conn.get());
    query.ListFunctions(schema, QString());
    const qint64 listed = query.RecordCount();
    const bool found = seek(query, "f17(integer,text)");
    query.Close();
    // Dropped before the checks, so that a failing one does not leave 2000 functions behind for
    // the later tests.
    m_conn->ExecuteSQL("DROP SCHEMA " + q(schema) + " CASCADE");

    QCOMPARE(listed, qint64(2000));
    QVERIFY(found);
    QVERIFY(!plan.isEmpty());
    // The first plan line describes the top node, whose second cost figure is the estimate for the
    // whole query. From cost=12.50..830.75 the pattern captures 830.75.
    const QRegularExpressionMatch cost =
        QRegularExpression(QStringLiteral("cost=[0-9.]+\\.\\.([0-9.]+)")).match(plan.first());
    QVERIFY2(cost.hasMatch(), qPrintable(plan.first()));
    // A tenth of the threshold leaves room for estimates that shift with the statistics: with
    // PostgreSQL's default of 100000 the cost must stay under 10000.
    QVERIFY2(cost.captured(1).toDouble() < threshold / 10, qPrintable(plan.join(u'\n')));
    // The cost check covers the estimate; this one covers what the server actually did in the run
    // above.
    for (const QString &line : plan)
        QVERIFY2(!line.trimmed().startsWith(QLatin1String("JIT:")), qPrintable(plan.join(u'\n')));
}

// The reason for each version gate: the older catalogue form does not run here.
void TestPostgreSQLListingsLive::olderFormsFailOnThisServer_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("forNonSuperusers");
    using namespace PostgreSQLListings;
    // Passing the version just below a gate makes the builder return the older form, which is then
    // run against the present server.
    QTest::newRow("functions through proisagg")
        << FunctionsSQL(ProKindVersion - 1, m_schema, QString()) << false;
    QTest::newRow("casts through datlastsysoid")
        << CastsSQL(NoLastSystemOidVersion - 1, m_database) << false;
    // This statement and the next are refused for lack of rights, not for a missing column, so
    // they are marked as failing for ordinary users. The locked database ensures that there is a
    // size such a user may not read.
    QTest::newRow("every tablespace's size") << TablespacesSQL(ReadAllStatsVersion - 1) << true;
    QTest::newRow("every database's size") << DatabasesSQL(ReadAllStatsVersion - 1) << true;
}

void TestPostgreSQLListingsLive::olderFormsFailOnThisServer()
{
    QFETCH(QString, sql);
    QFETCH(bool, forNonSuperusers);
    if (forNonSuperusers && m_superuser)
        QSKIP("a superuser may read every size");
    TMReadOnlyQuery query(m_conn.get());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, query.OpenSQL(sql));
}

void TestPostgreSQLListingsLive::userTablespace()
{
    if (!m_superuser)
        QSKIP("CREATE TABLESPACE needs a superuser and the test user is not one; the listing "
              "is checked on pg_default and pg_global instead");
    // The folder must be the server's to take over: possible only when it runs as this user.
    TestSupport::TempFolder folder;
    QFile::setPermissions(folder.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString name = TestSupport::uniqueName(QStringLiteral("qpgl_ts"));
    try {
        // A tablespace belongs to the whole server, so one created over m_admin is visible to the
        // listing on m_conn.
        m_admin->ExecuteSQL("CREATE TABLESPACE " + q(name) + " LOCATION '" +
                            EscapeSQLString(folder.path(), DatabaseKind::PostgreSQL) + "'");
    } catch (const Exception &e) {
        QSKIP(qPrintable("the server cannot use a folder of the test: " + e.message()));
    }
    TPostgreSQL query(m_conn.get());
    query.ListTablespaces();
    const bool found = seek(query, name);
    // Read only when the row was found, since after a failed seek the cursor has no row.
    const QString location = found ? query.FieldByName("spclocation")->AsString() : QString();
    query.Close();
    // Dropped before the checks, so that a failure does not leave a tablespace pointing at the
    // test's temporary folder.
    quietly(*m_admin, "DROP TABLESPACE " + q(name));
    QVERIFY(found);
    QCOMPARE(location, folder.path());
}

void TestPostgreSQLListingsLive::castsOfUsersOnly()
{
    TPostgreSQL query(m_conn.get());
    query.ListCasts();
    // Compares the complete list, so one built-in cast slipping through would fail it. A further
    // cast added to the shared objects has to be added here as well.
    QCOMPARE(firstColumn(query), QStringList{q(m_schema) + ".en->text"});

    m_conn->ExecuteSQL("DROP CAST (" + s("en") + " AS text)");
    query.ListCasts();
    // With the test's cast gone, the server's own casts remain, and the listing must show none of
    // them.
    QVERIFY(query.IsEmpty());
}

QTEST_GUILESS_MAIN(TestPostgreSQLListingsLive)
#include "tst_postgresqllistingslive.moc"
