// PostgreSQL functions on the live server: loaded, created again in another schema from the
// loaded definition and loaded back equal; re-created with a new body keeping what they had;
// a body that does not compile leaving the old function working; keys found for the type
// spellings a user writes.

#include "pgfunctionfixture.h"
#include "pgprivilegetext.h"

using Fixture = PgFunctionFixture;

// Each test builds its function through the fixture, loads it into a TPostgreSQLFunctionInfo, and
// judges the generated script by what the server holds after running it. Slots ending in _data
// supply the rows for the slot of the same name.
class TestPostgreSQLFunctionInfoLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void createElsewhereIsEqual_data();
    void createElsewhereIsEqual();
    void recreateKeepsOwnerCommentGrants();
    void failedCreateKeepsOldFunction();
    void keyOfSpelling_data();
    void keyOfSpelling();

private:
    TestSupport::TempFolder m_folder;
};

// The setup statements run in list order, because COMMENT, REVOKE and GRANT need the function to
// exist. The key is the name with its input types only, while arguments is the full list as it
// must look after loading.
void TestPostgreSQLFunctionInfoLive::createElsewhereIsEqual_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("arguments");

    // The default holds a comma inside quotes, so cutting the argument list at every comma would
    // break it. The server prints the default back with its type, hence the added ::text.
    QTest::newRow("sql with a default")
        << QStringList{"CREATE FUNCTION %1.f_sql(a integer, b text DEFAULT 'x, y') RETURNS text "
                       "LANGUAGE sql IMMUTABLE STRICT AS $$SELECT b || a$$"}
        << "f_sql(integer,text)"
        << "a integer,b text DEFAULT 'x, y'::text";
    // Setup says varchar and float8, yet the key must carry the catalogue names. The REVOKE
    // matters because PostgreSQL grants EXECUTE on a new function to PUBLIC by itself, so a copy
    // has to withdraw that too.
    QTest::newRow("plpgsql with settings, comment and grants, no PUBLIC")
        << QStringList{"CREATE FUNCTION %1.f_pl(v character varying, d double precision) RETURNS "
                       "double precision LANGUAGE plpgsql STABLE SECURITY DEFINER SET work_mem = "
                       "'64MB' SET search_path = \"$user\", public, pg_temp COST 7 AS $$BEGIN\n  "
                       "RETURN d * 2;\nEND\n$$",
                       "COMMENT ON FUNCTION %1.f_pl(varchar, float8) IS 'it''s doubled'",
                       "REVOKE ALL ON FUNCTION %1.f_pl(varchar, float8) FROM PUBLIC",
                       "GRANT EXECUTE ON FUNCTION %1.f_pl(varchar, float8) TO %2"}
        << "f_pl(character varying,double precision)"
        << "v character varying,d double precision";
    // OUT parameters do not identify a function, so the key names one type though three arguments
    // are listed. IN is spelled out here, unlike in the rows that have input parameters only.
    QTest::newRow("two OUT parameters")
        << QStringList{"CREATE FUNCTION %1.f_out(IN a integer, OUT b double precision, OUT c text) "
                       "LANGUAGE sql AS $$SELECT a * 1.5, a::text$$"}
        << "f_out(integer)"
        << "IN a integer,OUT b double precision,OUT c text";
    QTest::newRow("set of rows")
        << QStringList{"CREATE FUNCTION %1.f_set(n integer) RETURNS SETOF integer LANGUAGE sql "
                       "ROWS 50 AS $$SELECT generate_series(1, n)$$"}
        << "f_set(integer)"
        << "n integer";
    QTest::newRow("body with leading blank lines")
        << QStringList{"CREATE FUNCTION %1.f_nl() RETURNS integer LANGUAGE plpgsql AS "
                       "$$\n\n  BEGIN\n    RETURN 1;\n  END;\n$$"}
        << "f_nl()"
        << "";
    // An INOUT parameter is an input as well, so text appears in the key, unlike the OUT types of
    // f_out.
    QTest::newRow("procedure with INOUT")
        << QStringList{"CREATE PROCEDURE %1.p_io(IN a integer, INOUT b text) LANGUAGE plpgsql AS "
                       "$$BEGIN b := a::text || b; END$$"}
        << "p_io(integer,text)"
        << "IN a integer,INOUT b text";
}

// Loads the function, creates a copy under another schema and loads that back. The body is also
// checked against pg_proc directly, looked up by the bare name: key.section turns
// "f_sql(integer,text)" into "f_sql".
void TestPostgreSQLFunctionInfoLive::createElsewhereIsEqual()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, key);
    QFETCH(QString, arguments);
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    Fixture fx(*conn);
    for (const QString &sql : setup)
        fx.Run(sql);

    TPostgreSQLFunctionInfo source = fx.Load(fx.Source, key);
    QCOMPARE(source.Name, key);
    QCOMPARE(source.Arguments, arguments);
    // The body as written, leading blank lines included.
    QCOMPARE(source.Definition,
             TestSupport::queryRows(
                 *conn, QStringLiteral("SELECT prosrc FROM pg_proc p JOIN pg_namespace n ON "
                                       "n.oid=p.pronamespace WHERE n.nspname='%1' AND "
                                       "p.proname='%2'")
                            .arg(EscapeSQLString(fx.Source, DatabaseKind::PostgreSQL),
                                 key.section(u'(', 0, 0)))
                 .join(u'|'));
    // Only the schema changes, so everything else in the generated script comes from what Load
    // returned.
    TPostgreSQLFunctionInfo copy = source;
    copy.Schema = fx.Target;
    conn->ExecuteScriptAsUnit(GeneratePostgreSQLFunctionCreateSQL(copy).join(u'\n'),
                              QStringLiteral("!!"));

    TPostgreSQLFunctionInfo target = fx.Load(fx.Target, key);
    QCOMPARE(target.Schema, fx.Target);
    // Must run before the privileges are overwritten below, or it would compare the source with
    // itself.
    QCOMPARE(DescribePrivileges(target.Privileges), DescribePrivileges(source.Privileges));
    // Levels the two fields already checked, so that the equality test below covers the remaining
    // ones. Arguments and Definition are compared first on their own because QCOMPARE prints both
    // values, while QVERIFY only reports false.
    target.Schema = source.Schema;
    target.Privileges = source.Privileges;
    QCOMPARE(target.Arguments, source.Arguments);
    QCOMPARE(target.Definition, source.Definition);
    QVERIFY(target == source);
    QCOMPARE(fx.Definition(fx.Target, key), fx.Definition(fx.Source, key));
}

// Changes nothing but the body and expects owner, comment, settings and grants to survive the
// round trip.
void TestPostgreSQLFunctionInfoLive::recreateKeepsOwnerCommentGrants()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    Fixture fx(*conn);
    for (const QString &sql : QStringList{"CREATE FUNCTION %1.g(a integer) RETURNS integer "
                                          "LANGUAGE plpgsql SET work_mem = '8MB' "
                                          "AS $$BEGIN RETURN a; END$$",
                                          "COMMENT ON FUNCTION %1.g(integer) IS 'kept'",
                                          "REVOKE ALL ON FUNCTION %1.g(integer) FROM PUBLIC",
                                          "GRANT EXECUTE ON FUNCTION %1.g(integer) TO %2"})
        fx.Run(sql);
    const TPostgreSQLFunctionInfo loaded = fx.Load(fx.Source, QStringLiteral("g(integer)"));
    TPostgreSQLFunctionInfo edited = loaded;
    edited.Definition = QStringLiteral("BEGIN RETURN a * 10; END");
    const QStringList script = GeneratePostgreSQLFunctionSQL(edited, loaded);
    // Dropping the function discards its comment and grants, so the rest of the script has to put
    // them back. The checks after the reload rely on this path being taken.
    QVERIFY(script.first().startsWith(QStringLiteral("DROP FUNCTION")));
    conn->ExecuteScriptAsUnit(script.join(u'\n'), QStringLiteral("!!"));

    const TPostgreSQLFunctionInfo reloaded = fx.Load(fx.Source, QStringLiteral("g(integer)"));
    QCOMPARE(reloaded.Definition, edited.Definition);
    QCOMPARE(reloaded.Owner, loaded.Owner);
    QCOMPARE(reloaded.Comment, QStringLiteral("kept"));
    QCOMPARE(reloaded.ConfigParameters, loaded.ConfigParameters);
    QCOMPARE(DescribePrivileges(reloaded.Privileges), DescribePrivileges(loaded.Privileges));
    // Equal privilege texts alone would also pass if both loads showed PUBLIC. The re-created
    // function starts with that default grant, so the script must remove it again.
    QVERIFY(!DescribePrivileges(reloaded.Privileges).contains(QStringLiteral("public")));
    // The new body gives 4 * 10 = 40, where the old one would return 4.
    QCOMPARE(fx.Rows(QStringLiteral("SELECT %1.g(4)")), QStringList{QStringLiteral("40")});
}

// A body change yields a script that opens with DROP, as the test above checks, so the old
// function survives only if the failing CREATE undoes the drop as well.
void TestPostgreSQLFunctionInfoLive::failedCreateKeepsOldFunction()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    Fixture fx(*conn);
    fx.Run(QStringLiteral("CREATE FUNCTION %1.h(a integer) RETURNS integer LANGUAGE plpgsql AS "
                          "$$BEGIN RETURN a + 1; END$$"));
    const TPostgreSQLFunctionInfo loaded = fx.Load(fx.Source, QStringLiteral("h(integer)"));
    TPostgreSQLFunctionInfo edited = loaded;
    edited.Definition = QStringLiteral("BEGIN RETURN a +; END");
    QVERIFY_THROWS_EXCEPTION(
        std::exception,
        conn->ExecuteScriptAsUnit(GeneratePostgreSQLFunctionSQL(edited, loaded).join(u'\n'),
                                  QStringLiteral("!!")));
    // The old body gives 1 + 1 = 2. The query also shows that the connection still works after the
    // failed script.
    QCOMPARE(fx.Rows(QStringLiteral("SELECT %1.h(1)")), QStringList{QStringLiteral("2")});
}

void TestPostgreSQLFunctionInfoLive::keyOfSpelling_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("key");
    QTest::newRow("catalogue spelling") << "v character varying,d double precision"
                                        << "k(character varying,double precision)";
    // Parameter names, the mode IN and the length (20) must go, varchar and float8 become their
    // catalogue names, and the OUT parameter is left out.
    QTest::newRow("aliases and modifiers") << "IN v varchar(20),d float8,OUT r text"
                                           << "k(character varying,double precision)";
    // Without names, the first word of "character varying" must not be taken for a parameter name.
    QTest::newRow("multi-word without names") << "character varying(5),double precision"
                                              << "k(character varying,double precision)";
    // The only k takes two arguments, so nothing matches and the key is built from the types as
    // given.
    QTest::newRow("no such function falls back") << "a integer"
                                                 << "k(integer)";
}

void TestPostgreSQLFunctionInfoLive::keyOfSpelling()
{
    QFETCH(QString, arguments);
    QFETCH(QString, key);
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    Fixture fx(*conn);
    fx.Run(QStringLiteral("CREATE FUNCTION %1.k(v character varying, d double precision, OUT r "
                          "text) LANGUAGE sql AS $$SELECT v || d$$"));
    // The key passed in, k(), matches no row's result, so the answer has to come from the
    // arguments.
    QCOMPARE(ResolvePostgreSQLFunctionKey(conn.get(), fx.Source, QStringLiteral("k()"), arguments),
             key);
}

QTEST_MAIN(TestPostgreSQLFunctionInfoLive)
#include "tst_postgresqlfunctioninfolive.moc"
