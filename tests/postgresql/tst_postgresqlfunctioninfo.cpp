// The PostgreSQL function statements generated from two definitions, the parameter list read
// from the catalogue's columns, the designer's parameter texts, and the load query's forms by
// server version, all without a server.

#include "dbms/postgresql/postgresqlfunctioninfo.h"
#include "platform/exception.h"

#include <QtTest>
#include <functional>

using Edit = std::function<void(TPostgreSQLFunctionInfo &Info)>;
// Makes the function type usable as a column, so a row can carry its change as code. A row then
// shows just what differs from its starting state.
Q_DECLARE_METATYPE(Edit)

namespace
{

// Gives each grantee a single EXECUTE entry. The order of the names is kept, and the generated
// GRANT lines are expected in that order.
TUsersPrivilegesInfo Grant(const QStringList &Grantees)
{
    TUsersPrivilegesInfo users;
    for (const QString &grantee : Grantees)
        users.append({grantee, {{QStringLiteral("EXECUTE"), true, false, false}}});
    return users;
}

// "public"."f"(a integer) as loaded: an SQL function owned by alice.
TPostgreSQLFunctionInfo Loaded()
{
    TPostgreSQLFunctionInfo f;
    f.Schema = QStringLiteral("public");
    // The key form of the name, with the argument types, while Arguments has the parameter names
    // too. DROP and a grant on an unchanged function use the key; CREATE, ALTER and COMMENT take
    // the bare name followed by Arguments.
    f.Name = QStringLiteral("f(integer)");
    f.Arguments = QStringLiteral("a integer");
    f.ReturnType = QStringLiteral("integer");
    f.Definition = QStringLiteral("SELECT a + 1");
    f.Owner = QStringLiteral("alice");
    f.Language = QStringLiteral("sql");
    f.Volatility = QStringLiteral("IMMUTABLE");
    f.NullArguments = QStringLiteral("STRICT");
    f.ExecutionCost = QStringLiteral("100");
    // The function returns no set, so this value must not lead to a ROWS clause.
    f.ResultRows = QStringLiteral("0");
    return f;
}

// The same with a comment, a setting and an access list that leaves PUBLIC out.
TPostgreSQLFunctionInfo Decorated()
{
    TPostgreSQLFunctionInfo f = Loaded();
    f.Comment = QStringLiteral("adds one");
    f.ConfigParameters = {{QString(), QStringLiteral("work_mem"), QStringLiteral("64MB")}};
    // PUBLIC is missing from a list that is not empty. This is what calls for a REVOKE once the
    // function has been created again, whereas an empty list stands for the default rights.
    f.Privileges = Grant({QStringLiteral("alice"), QStringLiteral("bob")});
    return f;
}

// The expected texts are put together from these pieces: Create ends just before the body, and
// Tail starts on the line after it.
const QString Create = QStringLiteral("CREATE FUNCTION \"public\".\"f\"(a integer)\n"
                                      "RETURNS integer AS\n");
// The "!!" line ends a statement, because a function body can hold semicolons of its own. Tail has
// no newline at its end, so a row that continues adds one.
const QString Tail = QStringLiteral("LANGUAGE 'sql'\nIMMUTABLE STRICT\nCOST 100;\n!!");
// Takes its types from the key, so it stays the same when the edit changes the parameter list.
const QString Drop = QStringLiteral("DROP FUNCTION IF EXISTS \"public\".\"f\"(integer);\n!!\n");
// The beginning shared by the ALTER statements, with the blank before the action included.
const QString P = QStringLiteral("ALTER FUNCTION \"public\".\"f\"(a integer) ");

} // namespace

class TestPostgreSQLFunctionInfo : public QObject
{
    Q_OBJECT
private slots:
    void generate_data();
    void generate();
    void createScript_data();
    void createScript();
    void rejectsValues_data();
    void rejectsValues();
    void buildArguments_data();
    void buildArguments();
    void parameterTexts_data();
    void parameterTexts();
    void loadQueryByVersion();
};

// The rows come in two groups: changes PostgreSQL can make with ALTER, COMMENT or GRANT, and
// changes to the result, parameters, body or link symbol, for which the function is dropped and
// created. The expected text is the generated lines joined with newlines.
void TestPostgreSQLFunctionInfo::generate_data()
{
    QTest::addColumn<TPostgreSQLFunctionInfo>("old");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("expected");

    QTest::newRow("nothing changed") << Decorated() << Edit([](auto &) {}) << QString();
    // Two separate statements, and no drop, since these attributes can be altered.
    QTest::newRow("volatility and strictness by ALTER") << Loaded() << Edit([](auto &f) {
        f.Volatility = QStringLiteral("STABLE");
        f.NullArguments = QStringLiteral("CALLED ON NULL INPUT");
    }) << P + "STABLE;\n!!\n" + P + "CALLED ON NULL INPUT;\n!!";
    // The old state is built in a lambda called on the spot, because ROWS needs a function that
    // returns a set.
    QTest::newRow("security, cost and rows of a set by ALTER") << [] {
        auto f = Loaded();
        f.ReturnsSet = true;
        f.ResultRows = QStringLiteral("1000");
        return f;
    }() << Edit([](auto &f) {
        f.SecurityDefiner = true;
        f.ExecutionCost = QStringLiteral("5");
        f.ResultRows = QStringLiteral("20");
    }) << P + "SECURITY DEFINER;\n!!\n" + P + "COST 5;\n!!\n" + P + "ROWS 20;\n!!";
    // The same edit as in the row above but on a plain function: ROWS is valid for sets alone, so
    // the change is ignored.
    QTest::newRow("rows without a set write nothing")
        << Loaded() << Edit([](auto &f) { f.ResultRows = QStringLiteral("20"); }) << QString();
    QTest::newRow("owner and comment")
        << Loaded() << Edit([](auto &f) {
               f.Owner = QStringLiteral("carol");
               f.Comment = QStringLiteral("it's");
           })
        << P + "OWNER TO \"carol\";\n!!\nCOMMENT ON FUNCTION \"public\".\"f\"(a integer) IS "
               "'it''s';\n!!";
    // Three cases in one edit. A new setting with the value DEFAULT changes nothing and is
    // skipped, statement_timeout is set, and work_mem, present before and missing now, is reset.
    QTest::newRow("setting default writes nothing, a dropped one resets")
        << Decorated() << Edit([](auto &f) {
               f.ConfigParameters = {
                   {QString(), QStringLiteral("search_path"), QStringLiteral("DEFAULT")},
                   {QString(), QStringLiteral("statement_timeout"), QStringLiteral("5s")}};
           })
        << P + "SET statement_timeout='5s';\n!!\n" + P + "RESET work_mem;\n!!";
    // The value is split at its commas and each element is unquoted and written as its own
    // literal: "it's""x" is the name it's"x and becomes 'it''s"x'. One literal around the whole
    // list would be taken as a single name.
    QTest::newRow("list setting: one literal per element") << Loaded() << Edit([](auto &f) {
        f.ConfigParameters = {{QString(), QStringLiteral("search_path"),
                               QStringLiteral("\"$user\", public, \"it's\"\"x\"")}};
    }) << P + "SET search_path='$user', 'public', 'it''s\"x';\n!!";
    // The function itself is untouched, so the grant addresses it by the types of its key,
    // (integer), and not by the parameter list.
    QTest::newRow("grant added keeps the catalogue key")
        << Loaded() << Edit([](auto &f) { f.Privileges = Grant({QStringLiteral("bob")}); })
        << "GRANT EXECUTE ON FUNCTION \"public\".\"f\"(integer) TO \"bob\"";
    // Drop and create lose what the function had: owner, setting, comment and the access
    // list come back, and PUBLIC, which a created function gets, is taken away again.
    QTest::newRow("body change re-creates and restores the rest")
        << Decorated() << Edit([](auto &f) { f.Definition = QStringLiteral("SELECT a + 2"); })
        << Drop + Create + "$BODY$SELECT a + 2$BODY$\n" + Tail + "\n" + P +
               "OWNER TO \"alice\";\n!!\n" + P +
               "SET work_mem='64MB';\n!!\nCOMMENT ON FUNCTION \"public\".\"f\"(a integer) IS "
               "'adds one';\n!!\n\n"
               "REVOKE EXECUTE ON FUNCTION \"public\".\"f\"(a integer) FROM PUBLIC\n!!\n"
               "GRANT EXECUTE ON FUNCTION \"public\".\"f\"(a integer) TO \"alice\"\n!!\n"
               "GRANT EXECUTE ON FUNCTION \"public\".\"f\"(a integer) TO \"bob\"";
    // Loaded() has no access list, so neither REVOKE nor GRANT may follow; writing them would turn
    // default rights into explicit ones. The owner is still restored.
    QTest::newRow("default access list stays default when re-created")
        << Loaded() << Edit([](auto &f) { f.ReturnType = QStringLiteral("bigint"); })
        << Drop +
               QString(Create).replace(QStringLiteral("RETURNS integer"),
                                       QStringLiteral("RETURNS bigint")) +
               "$BODY$SELECT a + 1$BODY$\n" + Tail + "\n" + P + "OWNER TO \"alice\";\n!!";
    // The DROP keeps f(integer) from the loaded key although the parameter list now has a default.
    // With the owner cleared, no OWNER TO is written.
    QTest::newRow("several body lines, a default in the list")
        << Loaded() << Edit([](auto &f) {
               f.Arguments = QStringLiteral("a integer DEFAULT 5");
               f.Language = QStringLiteral("plpgsql");
               f.Definition = QStringLiteral("BEGIN\n  RETURN a;\nEND;");
               f.Owner.clear();
           })
        << Drop + "CREATE FUNCTION \"public\".\"f\"(a integer DEFAULT 5)\nRETURNS integer AS\n"
                  "$BODY$BEGIN\n  RETURN a;\nEND;$BODY$\nLANGUAGE 'plpgsql'\nIMMUTABLE STRICT\n"
                  "COST 100;\n!!";
    // The server ends the body at the first repeat of its opening tag, so a body containing $BODY$
    // needs a different one; a number is added, giving $BODY1$.
    QTest::newRow("body holding the dollar tag gets another")
        << Loaded() << Edit([](auto &f) {
               f.Definition = QStringLiteral("SELECT '$BODY$'::text");
               f.ReturnType = QStringLiteral("text");
               f.Owner.clear();
           })
        << Drop +
               QString(Create).replace(QStringLiteral("RETURNS integer"),
                                       QStringLiteral("RETURNS text")) +
               "$BODY1$SELECT '$BODY$'::text$BODY1$\n" + Tail;
    // A C function has no body text: the object file and the symbol stand in its place as two
    // ordinary literals without dollar tags.
    QTest::newRow("C function re-created when its symbol changes") << [] {
        auto f = Loaded();
        f.Language = QStringLiteral("c");
        f.Definition.clear();
        f.ObjectFile = QStringLiteral("$libdir/x");
        f.LinkSymbol = QStringLiteral("f_old");
        f.Owner.clear();
        return f;
    }() << Edit([](auto &f) {
        f.LinkSymbol = QStringLiteral("f_new");
    }) << Drop + Create + "'$libdir/x', 'f_new'\nLANGUAGE 'c'\nIMMUTABLE STRICT\nCOST 100;\n!!";
}

void TestPostgreSQLFunctionInfo::generate()
{
    QFETCH(TPostgreSQLFunctionInfo, old);
    QFETCH(Edit, edit);
    QFETCH(QString, expected);
    // The edit works on a copy, so the old state stays intact for the comparison.
    TPostgreSQLFunctionInfo edited = old;
    edit(edited);
    QCOMPARE(GeneratePostgreSQLFunctionSQL(edited, old).join(u'\n'), expected);
}

// These scripts start from one definition with nothing to compare it to, so there is no DROP in
// front.
void TestPostgreSQLFunctionInfo::createScript_data()
{
    QTest::addColumn<TPostgreSQLFunctionInfo>("info");
    QTest::addColumn<QString>("expected");

    TPostgreSQLFunctionInfo set = Loaded();
    set.Owner.clear();
    set.ReturnsSet = true;
    set.ResultRows = QStringLiteral("10");
    // With the attributes cleared, their line stays behind as an empty one before ROWS. The
    // expected text has that blank line.
    set.Volatility.clear();
    set.NullArguments.clear();
    set.ExecutionCost.clear();
    QTest::newRow("set with rows, no attributes")
        << set
        << "CREATE FUNCTION \"public\".\"f\"(a integer)\nRETURNS SETOF integer AS\n"
           "$BODY$SELECT a + 1$BODY$\nLANGUAGE 'sql'\n\nROWS 10;\n!!";

    TPostgreSQLFunctionInfo proc;
    proc.Schema = QStringLiteral("s");
    proc.Name = QStringLiteral("p(integer)");
    proc.Arguments = QStringLiteral("IN a integer,INOUT b text");
    proc.Definition = QStringLiteral("BEGIN b := a::text; END");
    proc.Language = QStringLiteral("plpgsql");
    // Volatility, null handling and cost are filled in on purpose: PostgreSQL accepts none of them
    // for a procedure, so they must not show up, and neither may RETURNS. The semicolon then
    // stands on a line of its own.
    proc.Volatility = QStringLiteral("VOLATILE");
    proc.NullArguments = QStringLiteral("CALLED ON NULL INPUT");
    proc.ExecutionCost = QStringLiteral("100");
    proc.IsProcedure = true;
    proc.Comment = QStringLiteral("c");
    QTest::newRow("procedure: no result, no function attributes")
        << proc
        << "CREATE PROCEDURE \"s\".\"p\"(IN a integer,INOUT b text)\nAS\n"
           "$BODY$BEGIN b := a::text; END$BODY$\nLANGUAGE 'plpgsql'\n;\n!!\n"
           "COMMENT ON PROCEDURE \"s\".\"p\"(IN a integer,INOUT b text) IS 'c';\n!!";

    // A copy keeps an access list that leaves PUBLIC out.
    TPostgreSQLFunctionInfo granted = Loaded();
    granted.Owner.clear();
    // The name in the script comes from this key with its types cut off, so g(integer) gives "g"
    // followed by the parameter list.
    granted.Name = QStringLiteral("g(integer)");
    granted.Privileges = Grant({QStringLiteral("bob")});
    QTest::newRow("access list without PUBLIC")
        << granted
        << "CREATE FUNCTION \"public\".\"g\"(a integer)\nRETURNS integer AS\n"
           "$BODY$SELECT a + 1$BODY$\n" +
               Tail +
               "\n\n"
               "REVOKE EXECUTE ON FUNCTION \"public\".\"g\"(a integer) FROM PUBLIC\n!!\n"
               "GRANT EXECUTE ON FUNCTION \"public\".\"g\"(a integer) TO \"bob\"";
}

void TestPostgreSQLFunctionInfo::createScript()
{
    QFETCH(TPostgreSQLFunctionInfo, info);
    QFETCH(QString, expected);
    QCOMPARE(GeneratePostgreSQLFunctionCreateSQL(info).join(u'\n'), expected);
}

// The values here are written into the script as numbers, names or keywords and not as quoted
// literals, so text of another form has to be refused instead of escaped.
void TestPostgreSQLFunctionInfo::rejectsValues_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::newRow("rows not an integer") << Edit([](auto &f) {
        // Needed for the row to test anything, because the number of rows is ignored for a
        // function that returns no set. 1e3 is a number, but not written as an integer.
        f.ReturnsSet = true;
        f.ResultRows = QStringLiteral("1e3");
    });
    QTest::newRow("cost not a number")
        << Edit([](auto &f) { f.ExecutionCost = QStringLiteral("1; DROP TABLE t"); });
    QTest::newRow("setting name not a name") << Edit([](auto &f) {
        f.ConfigParameters = {{QString(), QStringLiteral("a=1; x"), QStringLiteral("1")}};
    });
    // Begins with a valid keyword, so the whole value has to match and not just its start.
    QTest::newRow("unknown volatility")
        << Edit([](auto &f) { f.Volatility = QStringLiteral("STABLE; DROP"); });
}

void TestPostgreSQLFunctionInfo::rejectsValues()
{
    QFETCH(Edit, edit);
    TPostgreSQLFunctionInfo info = Loaded();
    edit(info);
    // Loaded() alone makes a valid script, as other rows show, so the exception comes from the
    // edit.
    QVERIFY_THROWS_EXCEPTION(Exception, GeneratePostgreSQLFunctionCreateSQL(info));
}

// The inputs column is the number of input parameters; modes, names and types are comma-separated
// lists. The result type is the same for all rows, "text", and is passed by the test.
void TestPostgreSQLFunctionInfo::buildArguments_data()
{
    QTest::addColumn<int>("inputs");
    QTest::addColumn<QString>("modes");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("inputTypes");
    QTest::addColumn<QString>("allTypes");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("expected");

    // There is no list of all types here, so the single OUT parameter gets the function's result
    // type, text.
    QTest::newRow("one OUT takes the result type") << 1 << "IN,OUT"
                                                   << "a,b"
                                                   << "integer"
                                                   << ""
                                                   << ""
                                                   << "IN a integer,OUT b text";
    // With the full list present, types are taken from it by position, and the result type is not
    // used.
    QTest::newRow("each OUT its own type") << 1 << "IN,OUT,OUT"
                                           << "a,b,c"
                                           << "integer"
                                           << "integer,double precision,text"
                                           << ""
                                           << "IN a integer,OUT b double precision,OUT c text";
    // No mode is written when the list of modes is empty, rather than IN being filled in.
    QTest::newRow("no modes") << 2 << ""
                              << "a,b"
                              << "integer,character varying"
                              << ""
                              << ""
                              << "a integer,b character varying";
    QTest::newRow("no names") << 2 << ""
                              << ""
                              << "integer,text"
                              << ""
                              << ""
                              << "integer,text";
    // Defaults appear in the printed list alone. The comma inside 'x, y' is part of a literal and
    // must not split the parameter in two.
    QTest::newRow("defaults from the printed list") << 2 << ""
                                                    << "a,b"
                                                    << "integer,text"
                                                    << ""
                                                    << "a integer, b text DEFAULT 'x, y'::text"
                                                    << "a integer,b text DEFAULT 'x, y'::text";
    // Unquoted, the server would fold MyArg to lower case, so the quotes keep the parameter's
    // name.
    QTest::newRow("names needing quotes") << 1 << ""
                                          << "MyArg"
                                          << "integer"
                                          << ""
                                          << ""
                                          << "\"MyArg\" integer";
}

void TestPostgreSQLFunctionInfo::buildArguments()
{
    QFETCH(int, inputs);
    QFETCH(QString, modes);
    QFETCH(QString, names);
    QFETCH(QString, inputTypes);
    QFETCH(QString, allTypes);
    QFETCH(QString, printed);
    QFETCH(QString, expected);
    QCOMPARE(PostgreSQLFunctionText::BuildArguments(inputs, modes, names, inputTypes, allTypes,
                                                    QStringLiteral("text"), printed),
             expected);
}

// The three results strip more and more: normalized tidies the blanks, identity drops the
// defaults, and the key keeps input types alone, in lower case.
void TestPostgreSQLFunctionInfo::parameterTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normalized");
    QTest::addColumn<QString>("identity");
    QTest::addColumn<QString>("key");

    // The line break and the doubled blanks shrink, but the two blanks within 'x  y' are data and
    // stay.
    QTest::newRow("blanks made single, quotes kept") << "  a   integer ,\n b  text DEFAULT 'x  y' "
                                                     << "a integer,b text DEFAULT 'x  y'"
                                                     << "a integer,b text"
                                                     << "f(integer,text)";
    // "double precision" has no name in front and must not be read as a parameter called double.
    // In the other entries v and IN t are removed from the key, leaving types of several words
    // whole.
    QTest::newRow("multi-word types with and without names")
        << "double precision, v character varying(20), IN t timestamp with time zone"
        << "double precision,v character varying(20),IN t timestamp with time zone"
        << "double precision,v character varying(20),IN t timestamp with time zone"
        << "f(double precision,character varying(20),timestamp with time zone)";
    // OUT is recognised before the name and after it, while INOUT counts as input and stays in the
    // key. The comma in numeric(10,2) does not separate parameters, "= 0" is a default just like
    // DEFAULT, and INT is lowered to int.
    QTest::newRow("OUT entries are not part of the key")
        << "IN a INT, OUT b text, c OUT text, INOUT d numeric(10,2) = 0"
        << "IN a INT,OUT b text,c OUT text,INOUT d numeric(10,2) = 0"
        << "IN a INT,OUT b text,c OUT text,INOUT d numeric(10,2)"
        << "f(int,numeric(10,2))";
    // Blank text still gives a key with empty parentheses, the form of a function without
    // parameters.
    QTest::newRow("empty") << "  "
                           << ""
                           << ""
                           << "f()";
}

void TestPostgreSQLFunctionInfo::parameterTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, normalized);
    QFETCH(QString, identity);
    QFETCH(QString, key);
    QCOMPARE(PostgreSQLFunctionText::NormalizeArguments(text), normalized);
    // Identity and key are built from the normalized text, not the raw one, so they may rely on
    // single blanks and bare commas.
    QCOMPARE(PostgreSQLFunctionText::IdentityArguments(normalized), identity);
    // Of the old key just the name before the parenthesis is used; "old" does not come back in the
    // result.
    QCOMPARE(PostgreSQLFunctionText::FallbackKey(QStringLiteral("f(old)"), normalized), key);
}

// The old server has neither procost nor prokind, and a query naming a missing column fails as a
// whole, so their absence is checked as well as their presence. The name is compared with its
// argument types, lowered on both sides when case does not count, and f(it's) shows the apostrophe
// doubled.
void TestPostgreSQLFunctionInfo::loadQueryByVersion()
{
    const QString old = PostgreSQLFunctionInfoSQL::FunctionSQL(8002000, false, "s", "f(integer)");
    const QString now = PostgreSQLFunctionInfoSQL::FunctionSQL(15000000, true, "s", "f(it's)");
    QVERIFY(!old.contains(QStringLiteral("procost")));
    QVERIFY(!old.contains(QStringLiteral("p.prokind")));
    QVERIFY(old.contains(QStringLiteral("lower(r.proname)=lower('f(integer)')")));
    QVERIFY(now.contains(QStringLiteral("p.procost, p.prorows,")));
    QVERIFY(now.contains(QStringLiteral("p.prokind,")));
    QVERIFY(now.contains(QStringLiteral("r.proname='f(it''s)'")));
}

// These tests work on text alone, so the application object is made without GUI support and no
// display is needed.
QTEST_GUILESS_MAIN(TestPostgreSQLFunctionInfo)
#include "tst_postgresqlfunctioninfo.moc"
