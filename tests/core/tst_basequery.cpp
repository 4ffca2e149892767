/*
 * Checks the common query class and the factory that picks its dialects by comparing the SQL they
 * send with the expected text, with a scripted driver in place of a server. A test connects under
 * a scripted protocol name, registers replies, runs an operation and reads back the driver's
 * statement log. The log is reached through static calls rather than through a connection, so
 * statements from different connections land in one list and the driver is reset before each test
 * function and data row. Two small dialects defined here supply listings and a rename by copying,
 * so that the shared machinery behind them can be exercised. The saved-query test uses a settings
 * folder instead of SQL.
 */
#include "basequeryoperations.h"
#include "core/basequery.h"
#include "core/configfolder.h"
#include "core/mconnection.h"
#include "core/queryconfig.h"
#include "dbms/firebird/firebird.h"
#include "dbms/mysql/mysql.h"
#include "dbms/oracle/oracle.h"
#include "dbms/postgresql/postgresql.h"
#include "dbms/sqlite/sqlite.h"
#include "dbms/sqlserver/sqlserver.h"
#include "dbms/sybase/sybase.h"
#include "platform/access/scripted/scripteddriver.h"
#include "support/scripteddialect.h"
#include "support/settingsfiles.h"

#include <QtTest>
#include <functional>
#include <map>
#include <typeinfo>

using namespace Access;

namespace
{

// A dialect that lists tables and views the way every dialect's listings work.
class ListingDialect : public TBaseQuery
{
public:
    using TBaseQuery::TBaseQuery;
    void ListTables(const QString &Container) override
    {
        // The base call sends no statement of its own: the tests that list tables and then views
        // find just the two SELECTs in the log. OpenListing then runs the SQL and, once that has
        // worked, makes the given column layout the current one.
        TBaseQuery::ListTables(Container);
        OpenListing(QStringLiteral("SELECT tables"), PostgreSQLTableColumnDefs());
    }
    void ListViews(const QString &Container) override
    {
        TBaseQuery::ListViews(Container);
        OpenListing(QStringLiteral("SELECT views"), PostgreSQLViewColumnDefs());
    }
};

// A dialect whose server cannot rename views: it copies the view under the new name and drops
// the old one, as the Firebird and SQLite dialects do.
class CopyRenameDialect : public TBaseQuery
{
public:
    using TBaseQuery::TBaseQuery;
    // When false, CopyView returns without creating anything and without raising. This lets a test
    // check that the rename does not take a quiet return as proof that the copy exists.
    bool CopyCreates = true;
    // Sends a fixed view body to the target connection; Name, the containers and Options play no
    // part. The name is quoted by the base class, so v2 gives CREATE VIEW "v2" AS SELECT 1, which
    // is the text renameByCopy expects.
    void CopyView(const QString &Container, const QString &Name, TMConnection *Target,
                  const QString &TargetContainer, const QString &NewName, int Options) override
    {
        if (CopyCreates)
            Target->ExecuteSQL(QStringLiteral("CREATE VIEW ") + QuotedName(NewName) +
                               QStringLiteral(" AS SELECT 1"));
    }
    // Hands RenameByCopy three callbacks: make the copy, tell whether the new name exists, drop
    // the old view. The existence check runs both before and after the copy, so it must query the
    // server afresh at each call and not remember its first answer. The callbacks capture the
    // parameters by reference and are therefore valid only until this method returns.
    void RenameView(const QString &Container, const QString &OldName,
                    const QString &NewName) override
    {
        // Source and target are the same connection and container here, since a rename stays where
        // the view is.
        RenameByCopy(
            OldName, NewName,
            [&] { CopyView(Container, OldName, Connection(), Container, NewName, 0); },
            [&] {
                // A separate query object on the same connection is used, so the check does not
                // disturb the rows this object may hold.
                TMReadOnlyQuery q(Connection());
                q.OpenSQL(QStringLiteral("SELECT COUNT(*) FROM VIEWS WHERE NAME = '") + NewName +
                          u'\'');
                return q.Fields()[0]->AsInteger() > 0;
            },
            [&] {
                // Goes through the base class, which qualifies and quotes the name: main and v1
                // become DROP VIEW "main"."v1".
                DropView({Container, OldName});
            });
    }
};

// Builds the answer to a SELECT COUNT(*): one column, one row holding n. It serves a single
// statement, so two of these registered for the same SQL can give different answers to the first
// and the second check.
ScriptedReply count(int n)
{
    return ScriptedReply::rows({QStringLiteral("COUNT")}).row({n}).once();
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, which supplies its rows. The slots share nothing but the settings folder; connections and
// queries are local to a test, and replies are set up again in each one that needs them.
class TestBaseQuery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void statements_data();
    void statements();
    void serverErrorPassesThrough();
    void lookupBeforeDrop_data();
    void lookupBeforeDrop();
    void factory_data();
    void factory();
    void factoryWithoutConnection();
    void baseListingLeavesObjectAsItWas();
    void secondListingReplacesRowsAndLayout();
    void failedListingKeepsLayout();
    void otherFamiliesSendNothing();
    void renameSavedQuery_data();
    void renameSavedQuery();
    void renameByCopy_data();
    void renameByCopy();

private:
    // Created once in initTestCase and kept for the whole run. What is stored in it outlives a
    // data row, so a test that writes settings has to clear it first.
    std::unique_ptr<TestSettingsFolder> m_settings;
};

void TestBaseQuery::initTestCase()
{
    // Must come before anything that reads or writes settings. The check below stops the run at
    // once if no configuration folder can be had.
    m_settings = std::make_unique<TestSettingsFolder>();
    QVERIFY(!GetConfigFolder(true).isEmpty());
}

void TestBaseQuery::init()
{
    // Qt Test calls this before each test function and again before each data row, so neither the
    // log nor the replies of one row can reach the next.
    ScriptedDriver::reset();
}

// A row gives the protocol that selects the dialect, the operation by name, the name parts from
// outermost to innermost, and the one statement that must result. The rows cover quoting, how
// empty parts are left out, and names that carry more than an identifier, such as argument lists.
void TestBaseQuery::statements_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");

    const QString pg = QStringLiteral("scripted-postgresql");
    const QString my = QStringLiteral("scripted-mysql");
    const QString ora = QStringLiteral("scripted-oracle");
    const QString fb = QStringLiteral("scripted-firebird");
    const QString lite = QStringLiteral("scripted-sqlite");
    const QString syb = QStringLiteral("scripted-sybase");
    const QString ms = QStringLiteral("scripted-mssql");
    const QString none = QStringLiteral("scripted-generic");

    // Keeps the rows short by converting the plain strings. The column order has to match the
    // addColumn calls above, because Qt Test checks the type of a value against its column and
    // three of the four are QString.
    auto row = [](const char *name, const QString &protocol, const char *op,
                  const QStringList &args, const char *expected) {
        QTest::newRow(name) << protocol << QString::fromLatin1(op) << args
                            << QString::fromUtf8(expected);
    };

    // An empty part is left out together with its dot, so {"", "orders"} gives "orders" alone and
    // not ""."orders".
    row("table, empty container", pg, "DropTable", {"", "orders"}, R"(DROP TABLE "orders")");
    row("table, three parts", pg, "DropTable", {"db1", "public", "orders"},
        R"(DROP TABLE "db1"."public"."orders")");
    row("table, mysql", my, "DropTable", {"shop", "orders"}, "DROP TABLE `shop`.`orders`");
    // The quote character inside a name is doubled: a`b becomes `a``b` for MySQL, and in the next
    // row a"b becomes "a""b" for PostgreSQL.
    row("table, mysql backtick doubled", my, "DropTable", {"shop", "a`b"},
        "DROP TABLE `shop`.`a``b`");
    row("table, quote doubled", pg, "DropTable", {"public", R"(a"b)"},
        R"(DROP TABLE "public"."a""b")");
    row("table, sql server", ms, "DropTable", {"dbo", "t"}, R"(DROP TABLE "dbo"."t")");
    // A protocol of no known kind still gets working DROP statements from the base class, with
    // double quotes around names.
    row("table, no kind", none, "DropTable", {"", "t"}, R"(DROP TABLE "t")");
    row("view, sybase", syb, "DropView", {"dbo", "v"}, R"(DROP VIEW "dbo"."v")");
    row("view, sqlite", lite, "DropView", {"main", "v"}, R"(DROP VIEW "main"."v")");
    // The last part is a signature, not a plain name. Only the text before the parenthesis is
    // quoted; f(integer) becomes "f"(integer), since quoting the whole would name a function that
    // is literally called f(integer).
    row("function with arguments", pg, "DropFunction", {"public", "f(integer)"},
        R"(DROP FUNCTION "public"."f"(integer))");
    row("function without arguments", pg, "DropFunction", {"public", "f"},
        R"(DROP FUNCTION "public"."f")");
    // Empty parentheses are kept and differ from none at all: f() stays "f"(), while f in the row
    // above is sent without a list.
    row("function, empty argument list", pg, "DropFunction", {"public", "f()"},
        R"(DROP FUNCTION "public"."f"())");
    // The split is at the first opening parenthesis. With f(numeric(10,2), character varying),
    // splitting at the last one would leave f(numeric as the name.
    row("function, typed arguments", pg, "DropFunction",
        {"public", "f(numeric(10,2), character varying)"},
        R"(DROP FUNCTION "public"."f"(numeric(10,2), character varying))");
    // Quote doubling applies to the name part only: my"f(int4, text) is cut into my"f and (int4,
    // text), and the first becomes "my""f".
    row("function, quote in name", pg, "DropFunction", {"public", R"(my"f(int4, text))"},
        R"(DROP FUNCTION "public"."my""f"(int4, text))");
    row("function, mysql", my, "DropFunction", {"shop", "f"}, "DROP FUNCTION `shop`.`f`");
    row("procedure with arguments", pg, "DropProcedure", {"db1", "public", "p(integer, text)"},
        R"(DROP PROCEDURE "db1"."public"."p"(integer, text))");
    // Both leading parts are empty, so the name stands alone. The Firebird rows below pass their
    // names in this three-part form as well.
    row("procedure, firebird", fb, "DropProcedure", {"", "", "P_ADD"}, R"(DROP PROCEDURE "P_ADD")");
    row("package", ora, "DropPackage", {"", "SCOTT", "PKG"}, R"(DROP PACKAGE "SCOTT"."PKG")");
    row("trigger, firebird", fb, "DropTrigger", {"", "", "TRG"}, R"(DROP TRIGGER "TRG")");
    row("trigger, mysql", my, "DropTrigger", {"shop", "trg"}, "DROP TRIGGER `shop`.`trg`");
    row("trigger, sqlite", lite, "DropTrigger", {"main", "trg"}, R"(DROP TRIGGER "main"."trg")");
    row("sequence", pg, "DropSequence", {"public", "s"}, R"(DROP SEQUENCE "public"."s")");
    row("generator", fb, "DropSequence", {"", "", "GEN_ID"}, R"(DROP SEQUENCE "GEN_ID")");
    row("event", my, "DropEvent", {"shop", "nightly"}, "DROP EVENT `shop`.`nightly`");
    row("database, mysql", my, "DropDatabase", {"shop"}, "DROP DATABASE `shop`");
    row("database, sql server", ms, "DropDatabase", {"sales"}, R"(DROP DATABASE "sales")");
    row("schema", pg, "DropSchema", {"sales"}, R"(DROP SCHEMA "sales")");
    // The dot belongs to the link name. The name is one part and gets one pair of quotes, not
    // REMOTE and WORLD quoted separately.
    row("database link", ora, "DropDatabaseLink", {"REMOTE.WORLD"},
        R"(DROP DATABASE LINK "REMOTE.WORLD")");
    row("public database link", ora, "DropPublicDatabaseLink", {"REMOTE.WORLD"},
        R"(DROP PUBLIC DATABASE LINK "REMOTE.WORLD")");
    row("synonym", ora, "DropSynonym", {"", "SCOTT", "SYN"}, R"(DROP SYNONYM "SCOTT"."SYN")");
    // An owner of PUBLIC is not a schema to put before the name; it changes the statement to DROP
    // PUBLIC SYNONYM and vanishes from the qualified name.
    row("public synonym", ora, "DropSynonym", {"", "PUBLIC", "SYN"},
        R"(DROP PUBLIC SYNONYM "SYN")");
    // The owner is compared without regard to case, while the synonym's own name keeps its case.
    row("public synonym, lower case", ora, "DropSynonym", {"public", "Syn"},
        R"(DROP PUBLIC SYNONYM "Syn")");
    // The owner must match as a whole. PUBLICS merely begins with the word, so it is treated as an
    // ordinary schema.
    row("synonym of a schema named like public", ora, "DropSynonym", {"PUBLICS", "SYN"},
        R"(DROP SYNONYM "PUBLICS"."SYN")");
    row("materialized view", ora, "DropMaterializedView", {"", "SCOTT", "MV"},
        R"(DROP MATERIALIZED VIEW "SCOTT"."MV")");
    row("directory", ora, "DropDirectory", {"DATA_DIR"}, R"(DROP DIRECTORY "DATA_DIR")");
    row("tablespace", pg, "DropTablespace", {"fast"}, R"(DROP TABLESPACE "fast")");
    row("type", ora, "DropType", {"", "SCOTT", "T_ADDR"}, R"(DROP TYPE "SCOTT"."T_ADDR")");
    // A MySQL account is a user and a host. The text is cut at the @ and both halves become string
    // literals in single quotes, so bob@% gives 'bob'@'%'.
    row("user, mysql", my, "DropUser", {"bob@%"}, "DROP USER 'bob'@'%'");
    // Within these literals it is the single quote that is doubled, so o'neil gives 'o''neil'.
    row("user, mysql, quote escaped", my, "DropUser", {"o'neil@localhost"},
        R"(DROP USER 'o''neil'@'localhost')");
    row("user, mysql, no host", my, "DropUser", {"bob"}, "DROP USER 'bob'@''");
    // Only MySQL cuts the name at the @; in Oracle the same text is one identifier.
    row("user, oracle, name as a whole", ora, "DropUser", {"bob@%"}, R"(DROP USER "bob@%")");
    row("user, postgresql", pg, "DropUser", {"bob"}, R"(DROP USER "bob")");
    row("login, sql server", ms, "DropUser", {"bob"}, R"(DROP USER "bob")");
    row("role", pg, "DropRole", {"readers"}, R"(DROP ROLE "readers")");
    row("role, firebird", fb, "DropRole", {"R_READ"}, R"(DROP ROLE "R_READ")");
    row("language", pg, "DropLanguage", {"plperl"}, R"(DROP LANGUAGE "plperl")");
    row("conversion", pg, "DropConversion", {"public", "conv"},
        R"(DROP CONVERSION "public"."conv")");
    row("domain", pg, "DropDomain", {"public", "d_money"}, R"(DROP DOMAIN "public"."d_money")");
    row("domain, firebird", fb, "DropDomain", {"", "", "D_NAME"}, R"(DROP DOMAIN "D_NAME")");
    row("exception", fb, "DropException", {"", "", "E_FAIL"}, R"(DROP EXCEPTION "E_FAIL")");
    // The schema is removed by a PL/SQL call, not a DROP statement. Its URL is passed as a string
    // literal, hence single quotes doubled, as the next row shows, and no identifier quoting.
    row("xml schema", ora, "DropXMLSchema", {"http://example.org/po.xsd"},
        "BEGIN DBMS_XMLSCHEMA.DELETESCHEMA(schemaurl => 'http://example.org/po.xsd', "
        "delete_option => DBMS_XMLSCHEMA.DELETE_CASCADE); END;");
    row("xml schema, quote doubled", ora, "DropXMLSchema", {"http://example.org/o'brien.xsd"},
        "BEGIN DBMS_XMLSCHEMA.DELETESCHEMA(schemaurl => 'http://example.org/o''brien.xsd', "
        "delete_option => DBMS_XMLSCHEMA.DELETE_CASCADE); END;");
    row("aggregate", pg, "DropAggregate", {"public", "mysum(integer)"},
        R"(DROP AGGREGATE "public"."mysum"(integer))");
    // A cast has no name, so its item is written source->target and cut at the arrow. The two
    // types are sent as they stand, because quoting would turn a type such as character varying
    // into an identifier.
    row("cast", pg, "DropCast", {"integer->text"}, "DROP CAST (integer AS text)");
    // The blank after the arrow is removed, and a type that already carries quotes is not quoted
    // again.
    row("cast, target trimmed", pg, "DropCast", {R"(character varying-> "my type")"},
        R"(DROP CAST (character varying AS "my type"))");
    // An operator symbol cannot be quoted in PostgreSQL; only the schema is. The argument types
    // follow unchanged, NONE included, which marks the missing left operand of a prefix operator.
    row("operator", pg, "DropOperator", {"public", "+(integer,integer)"},
        R"(DROP OPERATOR "public".+(integer,integer))");
    row("operator, prefix", pg, "DropOperator", {"db1", "public", "-(NONE,integer)"},
        R"(DROP OPERATOR "db1"."public".-(NONE,integer))");
    // Without a schema there must be no leading dot, whether the schema is given as empty, as
    // here, or not given at all, as in the next row.
    row("operator, empty schema", pg, "DropOperator", {"", "+(integer,integer)"},
        "DROP OPERATOR +(integer,integer)");
    row("operator, one part", pg, "DropOperator", {"+(integer,integer)"},
        "DROP OPERATOR +(integer,integer)");
    // The parentheses hold the index method, not arguments: int4_ops(btree) is taken apart into
    // the quoted name and USING btree. The next row shows that blanks around the method are
    // dropped.
    row("operator class", pg, "DropOperatorClass", {"public", "int4_ops(btree)"},
        R"(DROP OPERATOR CLASS "public"."int4_ops" USING btree)");
    row("operator class, blanks trimmed", pg, "DropOperatorClass", {"public", "my_ops( hash )"},
        R"(DROP OPERATOR CLASS "public"."my_ops" USING hash)");
    row("operator family", pg, "DropOperatorFamily", {"public", "fam(btree)"},
        R"(DROP OPERATOR FAMILY "public"."fam"(btree))");
    row("java source", ora, "DropJavaSource", {"", "SCOTT", "Hello"},
        R"(DROP JAVA SOURCE "SCOTT"."Hello")");
    // The slashes are part of the class name, so the whole path goes into one pair of quotes.
    row("java class", ora, "DropJavaClass", {"", "SCOTT", "com/example/Hello"},
        R"(DROP JAVA CLASS "SCOTT"."com/example/Hello")");
    row("java resource", ora, "DropJavaResource", {"", "SCOTT", "app.properties"},
        R"(DROP JAVA RESOURCE "SCOTT"."app.properties")");
    // EmptyTable removes the rows with DELETE, TruncateTable below with TRUNCATE TABLE; the two
    // must not be merged into one statement.
    row("empty table", pg, "EmptyTable", {"public", "orders"}, R"(DELETE FROM "public"."orders")");
    row("empty table, mysql", my, "EmptyTable", {"shop", "orders"}, "DELETE FROM `shop`.`orders`");
    row("empty table, firebird", fb, "EmptyTable", {"", "", "ORDERS"}, R"(DELETE FROM "ORDERS")");
    row("truncate table", pg, "TruncateTable", {"public", "orders"},
        R"(TRUNCATE TABLE "public"."orders")");
    row("truncate table, oracle", ora, "TruncateTable", {"", "SCOTT", "EMP"},
        R"(TRUNCATE TABLE "SCOTT"."EMP")");
    row("truncate table, sybase", syb, "TruncateTable", {"dbo", "t"},
        R"(TRUNCATE TABLE "dbo"."t")");
}

void TestBaseQuery::statements()
{
    QFETCH(QString, protocol);
    QFETCH(QString, operation);
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    TMConnection conn;
    ScriptedDialect::connect(conn, protocol);
    const std::unique_ptr<TBaseQuery> q = CreateQuery(&conn);
    QVERIFY(q);
    // The operation is looked up by the name from the row and receives the query and the name
    // parts. This is what lets one test body serve all the rows.
    BaseQueryTest::operations().at(operation)(*q, args);
    // Compares the whole log, so a second statement, or one sent while connecting, fails the test
    // as surely as wrong text does.
    QCOMPARE(ScriptedDriver::statements(), QStringList{expected});
}

// The server's own message has to reach the caller. SQLite has no TRUNCATE TABLE, yet the
// statement is sent and the refusal comes back as EDatabaseError.
void TestBaseQuery::serverErrorPassesThrough()
{
    TMConnection conn;
    ScriptedDialect::connect(conn, QStringLiteral("scripted-sqlite"));
    // Matched by pattern, so the reply does not depend on how the table name is quoted.
    ScriptedDriver::onMatch(
        QStringLiteral("^TRUNCATE"),
        ScriptedReply::error(QStringLiteral("near \"TRUNCATE\": syntax error"), 1));
    const std::unique_ptr<TBaseQuery> q = CreateQuery(&conn);
    try {
        q->TruncateTable({"main", "t"});
        // Reached only if TruncateTable returns normally.
        QFAIL("no error");
    } catch (const EDatabaseError &e) {
        // Tests for the message as a part of the text, which leaves room for words put around it.
        QVERIFY2(e.message().contains(QLatin1String("near \"TRUNCATE\": syntax error")),
                 qPrintable(e.message()));
    }
}

// These drops need a fact that the caller does not have, so a SELECT comes first. A row gives that
// exact SELECT, the rows it answers, and the DROP built from them.
void TestBaseQuery::lookupBeforeDrop_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("lookup");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QString>("drop"); // empty: raises and drops nothing

    // A PostgreSQL trigger is dropped with its table named.
    const QString pg = QStringLiteral("scripted-postgresql");
    // The tree names a trigger whose name other tables' triggers share "name (table)"; the
    // lookup answers the table and the trigger's own name.
    const auto trigger = [](const QString &Literal, const QString &Condition) {
        return QStringLiteral("SELECT c.relname, t.tgname FROM pg_catalog.pg_trigger t JOIN "
                              "pg_catalog.pg_class c ON c.oid = t.tgrelid JOIN "
                              "pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE "
                              "(t.tgname = %1 OR t.tgname || ' (' || c.relname || ')' = %1) AND ")
                   .arg(Literal) +
               Condition;
    };
    // The database part appears in the DROP but not in the lookup, which filters by schema alone.
    // The answer orders|trg supplies the table that follows ON.
    QTest::newRow("trigger") << pg << "DropTrigger" << QStringList{"db1", "public", "trg"}
                             << trigger("'trg'", "n.nspname = 'public'")
                             << QStringList{"orders|trg"}
                             << R"(DROP TRIGGER "trg" ON "db1"."public"."orders")";
    // One row for both kinds of quoting: in the lookup the names are literals, so o'trg becomes
    // 'o''trg'; in the DROP they are identifiers, so o'trg needs nothing and the table a"b becomes
    // "a""b".
    QTest::newRow("trigger, quotes escaped")
        << pg << "DropTrigger" << QStringList{"", "it's", "o'trg"}
        << trigger("'o''trg'", "n.nspname = 'it''s'") << QStringList{"a\"b|o'trg"}
        << R"(DROP TRIGGER "o'trg" ON "it's"."a""b")";
    // The text trg (orders) matches the second half of the condition. The DROP must use the trg
    // from the answer, not the text that was passed in.
    QTest::newRow("trigger named with its table")
        << pg << "DropTrigger" << QStringList{"", "public", "trg (orders)"}
        << trigger("'trg (orders)'", "n.nspname = 'public'") << QStringList{"orders|trg"}
        << R"(DROP TRIGGER "trg" ON "public"."orders")";
    // With no schema given, the lookup is limited to tables visible on the search path, and the
    // table in the DROP is left unqualified too.
    QTest::newRow("trigger, no schema")
        << pg << "DropTrigger" << QStringList{"trg"}
        << trigger("'trg'", "pg_catalog.pg_table_is_visible(c.oid)") << QStringList{"orders|trg"}
        << R"(DROP TRIGGER "trg" ON "orders")";
    QTest::newRow("trigger not found")
        << pg << "DropTrigger" << QStringList{"", "public", "trg"}
        << trigger("'trg'", "n.nspname = 'public'") << QStringList{} << QString();
    // Two tables have a trigger of this name, so the target is ambiguous. The operation must raise
    // and not drop the first one found.
    QTest::newRow("trigger name on two tables")
        << pg << "DropTrigger" << QStringList{"", "public", "trg"}
        << trigger("'trg'", "n.nspname = 'public'") << QStringList{"a|trg", "b|trg"} << QString();

    // A materialized view log is named by its log table and dropped by its master.
    const QString ora = QStringLiteral("scripted-oracle");
    // With an owner, the lookup reads ALL_MVIEW_LOGS and filters by that owner; without one, as in
    // the next row, it reads USER_MVIEW_LOGS, which covers the current user's logs. The DROP names
    // the master EMP, not the log table MLOG$_EMP.
    QTest::newRow("log in a schema")
        << ora << "DropMaterializedViewLog" << QStringList{"", "SCOTT", "MLOG$_EMP"}
        << "SELECT MASTER FROM ALL_MVIEW_LOGS WHERE LOG_OWNER = 'SCOTT' AND LOG_TABLE = "
           "'MLOG$_EMP'"
        << QStringList{"EMP"} << R"(DROP MATERIALIZED VIEW LOG ON "SCOTT"."EMP")";
    QTest::newRow("log of the own schema")
        << ora << "DropMaterializedViewLog" << QStringList{"MLOG$_EMP"}
        << "SELECT MASTER FROM USER_MVIEW_LOGS WHERE LOG_TABLE = 'MLOG$_EMP'" << QStringList{"EMP"}
        << R"(DROP MATERIALIZED VIEW LOG ON "EMP")";
    QTest::newRow("no such log")
        << ora << "DropMaterializedViewLog" << QStringList{"", "SCOTT", "MLOG$_X"}
        << "SELECT MASTER FROM ALL_MVIEW_LOGS WHERE LOG_OWNER = 'SCOTT' AND LOG_TABLE = "
           "'MLOG$_X'"
        << QStringList{} << QString();
}

void TestBaseQuery::lookupBeforeDrop()
{
    QFETCH(QString, protocol);
    QFETCH(QString, operation);
    QFETCH(QStringList, names);
    QFETCH(QString, lookup);
    QFETCH(QStringList, found);
    QFETCH(QString, drop);
    TMConnection conn;
    ScriptedDialect::connect(conn, protocol);
    // A row "table|trigger" answers two columns.
    ScriptedReply reply = ScriptedReply::rows({QStringLiteral("NAME"), QStringLiteral("OWN")});
    // For a|trg the cells are a and trg. An Oracle answer such as EMP has no bar, so its second
    // cell is empty. With nothing found the loop adds no rows and the reply is an empty result.
    for (const QString &name : found)
        reply.row({name.section(u'|', 0, 0), name.section(u'|', 1)});
    ScriptedDriver::on(lookup, reply);
    const std::unique_ptr<TBaseQuery> q = CreateQuery(&conn);
    const auto run = [&] { BaseQueryTest::operations().at(operation)(*q, names); };
    if (drop.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(Exception, run());
        // The log must hold the lookup and nothing more, which proves that the error came before
        // any DROP was sent.
        QCOMPARE(ScriptedDriver::statements(), QStringList{lookup});
    } else {
        run();
        // The extra parentheses are needed because the preprocessor would take the comma inside
        // the braces as one between macro arguments.
        QCOMPARE(ScriptedDriver::statements(), (QStringList{lookup, drop}));
    }
}

void TestBaseQuery::factory_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("className");

    // Qt Test stores a char pointer streamed into a row as a QString, so the protocol and the type
    // name fit their columns. The type names are compared within one program, so their form does
    // not matter.
    QTest::newRow("1 mysql") << "scripted-mysql" << 1 << typeid(TMySQL).name();
    QTest::newRow("2 postgresql") << "scripted-postgresql" << 2 << typeid(TPostgreSQL).name();
    QTest::newRow("3 oracle") << "scripted-oracle" << 3 << typeid(TOracle).name();
    QTest::newRow("4 sybase") << "scripted-sybase" << 4 << typeid(TSybase).name();
    QTest::newRow("5 firebird") << "scripted-firebird" << 5 << typeid(TFirebird).name();
    QTest::newRow("6 sql server") << "scripted-mssql" << 6 << typeid(TSQLServer).name();
    QTest::newRow("7 sqlite") << "scripted-sqlite" << 7 << typeid(TSQLite).name();
    QTest::newRow("0 unknown protocol") << "scripted-generic" << 0 << typeid(TBaseQuery).name();
    // An empty protocol must still give an object, of the base class and with kind 0, just like an
    // unknown one.
    QTest::newRow("no protocol") << "" << 0 << typeid(TBaseQuery).name();
}

void TestBaseQuery::factory()
{
    QFETCH(QString, protocol);
    QFETCH(int, kind);
    QFETCH(QString, className);
    TMConnection conn;
    // Only the protocol is set and no connection is opened, so the factory has to choose the class
    // from the protocol alone.
    conn.SetProtocol(protocol);
    const std::unique_ptr<TBaseQuery> q = CreateQuery(&conn);
    QVERIFY(q);
    // typeid applied to a reference to a polymorphic class gives the class of the actual object.
    // Applied to q itself it would name the smart pointer.
    const TBaseQuery &object = *q;
    QCOMPARE(QString::fromLatin1(typeid(object).name()), className);
    QCOMPARE(q->DatabaseKind, kind);
    QCOMPARE(q->Connection(), &conn);
    QVERIFY(q->ColumnDefs.isEmpty());
    QVERIFY(!q->Active());
}

// Without a connection there is no protocol to choose by, and the factory returns a null pointer,
// which callers have to test for.
void TestBaseQuery::factoryWithoutConnection()
{
    QVERIFY(!CreateQuery(nullptr));
    // Places with a fixed kind make the dialect directly; without a connection it has kind 0.
    TPostgreSQL direct(nullptr);
    QCOMPARE(direct.DatabaseKind, 0);
    QVERIFY(!direct.Connection());
}

namespace
{
// Calls the listings one after another with a dummy container. The list is kept by hand, so a
// listing added to the base class is covered only once it is added here.
void runEveryListing(TBaseQuery &q)
{
    const QString c = QStringLiteral("c");
    q.ListDatabases();
    q.ListSchemas(true, c);
    q.ListTables(c);
    q.ListViews(c);
    q.ListProcedures(c, c);
    q.ListFunctions(c, c);
    q.ListPackages(c);
    q.ListTriggers(c);
    q.ListSequences(c);
    q.ListEvents(c);
    q.ListDatabaseLinks(c);
    q.ListSynonyms(c);
    q.ListMaterializedViews(c);
    q.ListMaterializedViewLogs(c);
    q.ListDirectories(c);
    q.ListTablespaces();
    q.ListTypes(c, c, true);
    q.ListUsers(c);
    q.ListRoles();
    q.ListGroups(c);
    q.ListLanguages();
    q.ListConversions(c);
    q.ListDomains(c);
    q.ListExceptions(c);
    q.ListXMLSchemas(c);
    q.ListAggregates(c);
    q.ListCasts();
    q.ListOperators(c);
    q.ListOperatorClasses(c);
    q.ListOperatorFamilies(c, c);
    q.ListRecycleBin(c);
    q.ListJavaSources(c);
    q.ListJavaClasses(c);
    q.ListJavaResources(c);
}

// Three rows, so that a test can stand on the middle one: RecNo 2 holds b. The count also tells
// this listing from the single row of viewsReply.
ScriptedReply tablesReply()
{
    return ScriptedReply::rows({"relname", "reltuples", "rolname", "tabsize", "description"})
        .row({"a", "1", "me", "8192", nullptr})
        .row({"b", "2", "me", "8192", nullptr})
        .row({"c", "3", "me", "8192", nullptr});
}

// The column names matter: secondListingReplacesRowsAndLayout looks up each field named by the
// view layout among them, and expects exactly three.
ScriptedReply viewsReply()
{
    return ScriptedReply::rows({"relname", "rolname", "description"}).row({"v", "me", "x"});
}
} // namespace

void TestBaseQuery::baseListingLeavesObjectAsItWas()
{
    TMConnection conn;
    ScriptedDialect::connect(conn, QStringLiteral("scripted-generic"));
    // Kind 0 gets the base object: nothing runs, it stays closed with an empty layout, and
    // reading from it is the dataset's error for an inactive dataset.
    const std::unique_ptr<TBaseQuery> base = CreateQuery(&conn);
    runEveryListing(*base);
    QVERIFY(!base->Active());
    QVERIFY(base->ColumnDefs.isEmpty());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, base->First());

    // A dialect that does not list sequences (Sybase) leaves a fresh object closed ...
    TMConnection sybase;
    ScriptedDialect::connect(sybase, QStringLiteral("scripted-sybase"));
    const std::unique_ptr<TBaseQuery> q = CreateQuery(&sybase);
    QVERIFY(dynamic_cast<TSybase *>(q.get()));
    // The listing call is made on an object that has never been opened, to show that it neither
    // opens it nor installs a layout.
    q->ListSequences(QStringLiteral("dbo"));
    QVERIFY(!q->Active());
    QVERIFY(q->ColumnDefs.isEmpty());

    // ... and one holding an earlier listing with those rows, on the same row, that layout.
    ScriptedDriver::on(QStringLiteral("SELECT tables"), tablesReply());
    ListingDialect listing(&conn);
    listing.ListTables(QString());
    // Moves to row 2. Had one of the calls below reopened the data, the cursor would be back on
    // row 1 and the RecNo check would fail.
    listing.Next();
    // Drops the SELECT of the first listing from the log, so that an empty log at the end means
    // the later calls sent nothing.
    ScriptedDriver::clearLog();
    listing.ListSequences(QString());
    listing.ListDatabases();
    listing.ListUsers(QString());
    QVERIFY(listing.Active());
    QCOMPARE(listing.RecordCount(), 3);
    QCOMPARE(listing.RecNo(), 2);
    QCOMPARE(listing.Fields()[0]->AsString(), QStringLiteral("b"));
    QCOMPARE(listing.ColumnDefs, PostgreSQLTableColumnDefs());
    QCOMPARE(ScriptedDriver::statements(), QStringList());
}

void TestBaseQuery::secondListingReplacesRowsAndLayout()
{
    TMConnection conn;
    ScriptedDialect::connect(conn, QStringLiteral("scripted-postgresql"));
    ScriptedDriver::on(QStringLiteral("SELECT tables"), tablesReply());
    ScriptedDriver::on(QStringLiteral("SELECT views"), viewsReply());
    ListingDialect q(&conn);
    q.ListTables(QStringLiteral("public"));
    QCOMPARE(q.RecordCount(), 3);
    QCOMPARE(q.ColumnDefs, PostgreSQLTableColumnDefs());
    // Leaves the cursor on row 3, so RecNo 1 after the second listing shows that it starts anew
    // and does not keep the old position.
    q.Last();
    q.ListViews(QStringLiteral("public"));
    QVERIFY(q.Active());
    QCOMPARE(q.RecordCount(), 1);
    QCOMPARE(q.RecNo(), 1);
    QCOMPARE(q.FieldCount(), 3);
    QCOMPARE(q.Fields()[0]->AsString(), QStringLiteral("v"));
    QCOMPARE(q.ColumnDefs, PostgreSQLViewColumnDefs());
    // Every field the layout names is in the rows.
    for (const QString &field : GetColumnDefFieldNames(q.ColumnDefs))
        QVERIFY2(q.FindField(field), qPrintable(field));
    QCOMPARE(ScriptedDriver::statements(),
             (QStringList{QStringLiteral("SELECT tables"), QStringLiteral("SELECT views")}));
}

// A failed listing closes the object but leaves the earlier layout in place. The layout may
// therefore change only after the new SQL has opened; setting it first would leave the view
// columns behind after an error.
void TestBaseQuery::failedListingKeepsLayout()
{
    TMConnection conn;
    ScriptedDialect::connect(conn, QStringLiteral("scripted-postgresql"));
    ScriptedDriver::on(QStringLiteral("SELECT tables"), tablesReply());
    ScriptedDriver::on(QStringLiteral("SELECT views"),
                       ScriptedReply::error(QStringLiteral("permission denied for pg_class")));
    ListingDialect q(&conn);
    q.ListTables(QStringLiteral("public"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q.ListViews(QStringLiteral("public")));
    QVERIFY(!q.Active());
    QCOMPARE(q.ColumnDefs, PostgreSQLTableColumnDefs());
}

// The base versions of the maintenance, copy, rename and compile operations must do nothing at
// all: send no SQL to either connection and leave the open listing alone. ListingDialect overrides
// only two listings, so the calls below reach the base class.
void TestBaseQuery::otherFamiliesSendNothing()
{
    TMConnection conn;
    ScriptedDialect::connect(conn, QStringLiteral("scripted-generic"));
    TMConnection target;
    ScriptedDialect::connect(target, QStringLiteral("scripted-generic"));
    ScriptedDriver::on(QStringLiteral("SELECT tables"), tablesReply());
    ListingDialect q(&conn);
    q.ListTables(QString());
    // The table listing has to be open before the calls but must not be counted, so only its log
    // entry is removed.
    ScriptedDriver::clearLog();

    const QString c = QStringLiteral("c"), n = QStringLiteral("n"), o = QStringLiteral("o");
    const QStringList t{QStringLiteral("t1"), QStringLiteral("t2")};
    TMConnection *g = &target;
    q.FlashbackTable(c, n, QStringLiteral("123"));
    q.PurgeRecycleBinObject(QStringLiteral("TABLE"), n);
    q.PurgeAllRecycleBin(true);
    q.AnalyzeTable(c, t);
    q.CheckTable(c, t, QStringLiteral("QUICK"));
    q.RepairTable(c, t, QStringLiteral("QUICK"));
    q.OptimizeTable(c, t);
    q.VacuumTable(c, t, QStringLiteral("FULL"));
    q.ReindexTable(c, t, QString());
    q.AnalyzeDatabase(c);
    q.ReindexDatabase(c);
    q.VacuumDatabase(c);
    q.DisableTableLock(c, t);
    q.EnableTableLock(c, t);
    q.DisableAllKeys(c, t);
    q.EnableAllKeys(c, t);
    q.DisableAllTriggers(c, t);
    q.EnableAllTriggers(c, t);
    q.DisableAllConstraints(c, t);
    q.EnableAllConstraints(c, t);
    q.CopyTable(c, n, g, c, o, 0);
    q.CopyView(c, n, g, c, o, 0);
    q.CopyProcedure(c, n, g, c, o, 0);
    q.CopyFunction(c, n, g, c, o, 0);
    q.CopyPackage(c, n, g, c, o, 0);
    q.CopyTrigger(c, n, g, c, o, 0);
    q.CopySequence(c, n, g, c, o, 0);
    q.CopyEvent(c, n, g, c, o, 0);
    q.CopyDatabase(n, g, o, 0);
    q.CopySchema(n, g, o, 0);
    q.CopyDatabaseLink(c, n, g, c, o, 0);
    q.CopySynonym(c, n, g, c, o, 0);
    q.CopyMaterializedView(c, n, g, c, o, 0);
    q.CopyMaterializedViewLog(c, n, g, c, o, 0);
    q.CopyDirectory(n, g, o, 0);
    q.CopyTablespace(n, g, o, 0);
    q.CopyType(c, n, g, c, o, 0);
    q.CopyUser(n, g, o, 0);
    q.CopyGroup(n, g, o, 0);
    q.CopyRole(n, g, o, 0);
    q.CopyLanguage(n, g, o, 0);
    q.CopyConversion(c, n, g, c, o, 0);
    q.CopyDomain(c, n, g, c, o, 0);
    q.CopyException(c, n, g, c, o, 0);
    q.CopyXMLSchema(c, n, g, c, o, 0);
    q.CopyAggregate(c, n, g, c, o, 0);
    q.CopyCast(n, g, 0);
    q.CopyOperator(c, n, g, c, o, 0);
    q.CopyOperatorClass(c, n, g, c, o, 0);
    q.CopyOperatorFamily(c, n, g, c, o, 0);
    q.RenameDatabase(n, o);
    q.RenameSchema(n, o);
    q.RenameTable(c, n, o);
    q.RenameView(c, n, o);
    q.RenameProcedure(c, n, o);
    q.RenameFunction(c, n, o);
    q.RenamePackage(c, n, o);
    q.RenameTrigger(c, n, o);
    q.RenameEvent(c, n, o);
    q.RenameTablespace(n, o);
    q.RenameLanguage(n, o);
    q.RenameSequence(c, n, o);
    q.RenameDatabaseLink(c, n, o);
    q.RenameSynonym(c, n, o);
    q.RenameXMLSchema(c, n, o);
    q.RenameAggregate(c, n, o);
    q.RenameConversion(c, n, o);
    q.RenameDomain(c, n, o);
    q.RenameException(c, n, o);
    q.RenameType(c, n, o);
    q.RenameOperator(c, n, o);
    q.RenameOperatorClass(c, n, o);
    q.RenameDirectory(n, o);
    q.RenameUser(n, o);
    q.RenameRole(n, o);
    q.CompileView(c, n);
    q.CompileProcedure(c, n, true);
    q.CompileFunction(c, n, false);
    q.CompilePackage(c, n, true, QStringLiteral("BODY"));
    q.CompileType(c, n, false, QStringLiteral("SPECIFICATION"));
    q.CompileMaterializedView(c, n);
    q.CompileJava(c, n, ItemType::JavaSource, QString());

    // The log is not tied to a connection, so this also catches a statement sent to the copy
    // target.
    QCOMPARE(ScriptedDriver::statements(), QStringList());
    QVERIFY(q.Active());
    QCOMPARE(q.RecordCount(), 3);
    QCOMPARE(q.ColumnDefs, PostgreSQLTableColumnDefs());
}

// The path has as many parts as the place in the tree is deep, while the store takes connection,
// database and schema. Missing parts are empty strings: {"B"} is stored under {"B", "", ""}.
void TestBaseQuery::renameSavedQuery_data()
{
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QStringList>("list"); // connection, database, schema as the store takes them

    QTest::newRow("schema list") << QStringList{"A", "db1", "public"}
                                 << QStringList{"A", "db1", "public"};
    QTest::newRow("database list") << QStringList{"A", "shop"} << QStringList{"A", "shop", ""};
    QTest::newRow("connection list") << QStringList{"B"} << QStringList{"B", "", ""};
}

void TestBaseQuery::renameSavedQuery()
{
    QFETCH(QStringList, path);
    QFETCH(QStringList, list);
    // The folder is shared by the data rows and init() does not touch it, so queries left by an
    // earlier row would shift the indexes checked below.
    m_settings->clear();
    {
        // The inner block ends this object's life before the rename. The results are then read
        // through a new object, so they come from what was stored and not from this one's memory.
        TQueryConfig config;
        config.AddQuery(list[0], list[1], list[2], QStringLiteral("Report"),
                        QStringLiteral("SELECT 1"));
        config.AddQuery(list[0], list[1], list[2], QStringLiteral("Other"),
                        QStringLiteral("SELECT 2"));
    }
    TMConnection conn;
    ScriptedDialect::connect(conn, QStringLiteral("scripted-generic"));
    const std::unique_ptr<TBaseQuery> q = CreateQuery(&conn);
    q->RenameSavedQuery(path, QStringLiteral("Report"), QStringLiteral("Summary"));
    // Saved queries live in the settings, so renaming one must not reach the server.
    QCOMPARE(ScriptedDriver::statements(), QStringList());

    TQueryConfig config;
    // The renamed query keeps its position 0 and its SQL, and Other stays at 1. Removing the entry
    // and adding it again at the end would swap the two.
    QCOMPARE(config.IndexOfQuery(list[0], list[1], list[2], QStringLiteral("Summary")), 0);
    QCOMPARE(config.IndexOfQuery(list[0], list[1], list[2], QStringLiteral("Report")), -1);
    QCOMPARE(config.GetQuerySQLByName(list[0], list[1], list[2], QStringLiteral("Summary")),
             QStringLiteral("SELECT 1"));
    QCOMPARE(config.IndexOfQuery(list[0], list[1], list[2], QStringLiteral("Other")), 1);
}

// In the last three rows the old view must survive: the copy silently made nothing (0 before, 0
// after), the server refused it, or the new name was already taken (1 before). Only a count of 0
// followed by 1 lets the old view be dropped.
void TestBaseQuery::renameByCopy_data()
{
    QTest::addColumn<int>("countBefore"); // views named like the new name before the copy
    QTest::addColumn<bool>("copyCreates");
    QTest::addColumn<bool>("copyFails");
    QTest::addColumn<int>("countAfter");
    QTest::addColumn<bool>("renamed");

    QTest::newRow("copy made, old dropped") << 0 << true << false << 1 << true;
    QTest::newRow("copy skipped, old kept") << 0 << false << false << 0 << false;
    QTest::newRow("copy refused, old kept") << 0 << true << true << 0 << false;
    QTest::newRow("new name taken, nothing done") << 1 << true << false << 1 << false;
}

void TestBaseQuery::renameByCopy()
{
    QFETCH(int, countBefore);
    QFETCH(bool, copyCreates);
    QFETCH(bool, copyFails);
    QFETCH(int, countAfter);
    QFETCH(bool, renamed);
    TMConnection conn;
    ScriptedDialect::connect(conn, QStringLiteral("scripted-sqlite"));
    const QString exists = QStringLiteral("SELECT COUNT(*) FROM VIEWS WHERE NAME = 'v2'");
    const QString create = QStringLiteral(R"(CREATE VIEW "v2" AS SELECT 1)");
    const QString drop = QStringLiteral(R"(DROP VIEW "main"."v1")");
    // Rules answer newest first: the first check sees countBefore, the second countAfter.
    ScriptedDriver::on(exists, count(countAfter));
    ScriptedDriver::on(exists, count(countBefore));
    if (copyFails)
        ScriptedDriver::on(create, ScriptedReply::error(QStringLiteral("view v2 exists")));

    CopyRenameDialect q(&conn);
    q.CopyCreates = copyCreates;
    if (renamed) {
        q.RenameView(QStringLiteral("main"), QStringLiteral("v1"), QStringLiteral("v2"));
        // Fixes the full order: check that the name is free, copy, check that the copy is there,
        // and only then drop. Dropping earlier could lose the view.
        QCOMPARE(ScriptedDriver::statements(), (QStringList{exists, create, exists, drop}));
        return;
    }
    QVERIFY_THROWS_EXCEPTION(Exception, q.RenameView(QStringLiteral("main"), QStringLiteral("v1"),
                                                     QStringLiteral("v2")));
    const QStringList run = ScriptedDriver::statements();
    // In the failing cases the essential point is that the old view was not dropped; the log is
    // printed if it was.
    QVERIFY2(!run.contains(drop), qPrintable(run.join(u'\n')));
    // With the name taken, the first check must end the rename, so not even a CREATE may follow
    // it. The other failing rows get past that check and are not held to an exact log.
    if (countBefore > 0)
        QCOMPARE(run, QStringList{exists});
}

// Provides main() with a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestBaseQuery)
#include "tst_basequery.moc"
