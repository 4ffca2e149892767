// The statements the PostgreSQL operator, operator class and aggregate designers save with,
// their refusal of typed text that would reach the script unquoted, and the catalogue queries
// by server version.

#include "dbms/postgresql/postgresqlaggregateinfo.h"
#include "dbms/postgresql/postgresqldesignoperatorfrm.h"
#include "dbms/postgresql/postgresqloperatorclassinfo.h"
#include "dbms/postgresql/postgresqloperatorinfo.h"
#include "dbms/postgresql/postgresqltypes.h"

#include <QtTest>

// Checks the SQL text that the generators and catalogue queries return, without a server: nothing
// here opens a connection. The Loaded helpers supply an object as if read from the database; data
// rows copy it, edit a few fields and give the exact list of lines expected. The test slots pass
// the edited and the loaded state to a generator, where an empty loaded state stands for a new
// object. Equal states must give an empty list, and bad text must throw. The info structs are
// declared as metatypes because addColumn and QFETCH carry them through Qt's metatype system.
Q_DECLARE_METATYPE(TPostgreSQLOperatorInfo)
Q_DECLARE_METATYPE(TPostgreSQLOperatorClassInfo)
Q_DECLARE_METATYPE(TPostgreSQLAggregateInfo)

namespace
{

// The names are chosen to show the quoting. The apostrophe in s'c stays single inside a
// double-quoted identifier but is doubled in a string literal, the double quote in f"n is doubled
// in an identifier, and the space in "my type" makes quotes necessary. The left type belongs to
// pg_catalog and is written bare as integer. Negator, join function and less-than operator stay
// empty, so that rows can fill them in. Expected lines in many rows repeat these values, so a
// change here must be carried into them.
TPostgreSQLOperatorInfo LoadedOperator()
{
    TPostgreSQLOperatorInfo o;
    o.SchemaName = "s'c";
    o.OperatorName = "===";
    o.LeftTypeSchema = "pg_catalog";
    o.LeftType = "integer";
    o.RightTypeSchema = "u";
    o.RightType = "my type";
    o.FunctionSchema = "s'c";
    o.FunctionName = "f\"n";
    o.Owner = "o";
    o.RestrictSchema = "pg_catalog";
    o.RestrictFunction = "eqsel";
    o.CommutatorSchema = "s'c";
    o.Commutator = "===";
    o.Comment = "it's";
    return o;
}

// Names carry their index method in parentheses where the catalogue lists do: the family is held
// as fam(btree), but a statement writes only "fam". An operator or function item holds its number,
// its schema and a text with the arguments attached. The last member of an operator item is the
// recheck flag. There are two operators, so that order and duplicates can be tested.
TPostgreSQLOperatorClassInfo LoadedClass()
{
    TPostgreSQLOperatorClassInfo c;
    c.SchemaName = "s";
    c.OperatorClassName = "c\"ls";
    c.Owner = "o";
    c.DataTypeSchema = "pg_catalog";
    c.DataType = "integer";
    c.IndexMethod = "btree";
    c.FamilySchema = "s";
    c.FamilyName = "fam(btree)";
    c.Operators = {{"1", "pg_catalog", "<(integer,integer)", false},
                   {"3", "pg_catalog", "=(integer,integer)", false}};
    c.Functions = {{"1", "pg_catalog", "btint4cmp(integer,integer)"}};
    c.Comment = "it's";
    return c;
}

// The apostrophe in a'gg must pass unchanged into the double-quoted name. The state function has a
// schema of its own, while the state type bigint is from pg_catalog and so is written without
// schema or quotes. The final function and sort operator are left empty, which lets rows test a
// schema standing beside an empty name.
TPostgreSQLAggregateInfo LoadedAggregate()
{
    TPostgreSQLAggregateInfo a;
    a.SchemaName = "s";
    a.AggregateName = "a'gg";
    a.Owner = "o";
    a.InputTypes = {{"pg_catalog", "integer"}};
    a.StateTypeSchema = "pg_catalog";
    a.StateType = "bigint";
    a.StateFunctionSchema = "s";
    a.StateFunction = "st";
    a.InitialCondition = "0";
    a.Comment = "c";
    return a;
}

} // namespace

// Qt Test calls the private slots in the order declared and pairs each X with X_data by name,
// running X once per row. A renamed slot therefore needs its data slot renamed too, or QFETCH
// finds no columns. The two slots without a data partner run once and hold their cases inline.
class TestPostgreSQLOperatorSQL : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void operatorStatements_data();
    void operatorStatements();
    void operatorRefusesUnquotableText_data();
    void operatorRefusesUnquotableText();
    void operatorQueryByVersion_data();
    void operatorQueryByVersion();
    void classStatements_data();
    void classStatements();
    void classChange_data();
    void classChange();
    void classRefusesUnquotableText_data();
    void classRefusesUnquotableText();
    void classQueriesByVersion();
    void aggregateStatements_data();
    void aggregateStatements();
    void aggregateRefusesUnquotableText();
    void typeTexts_data();
    void typeTexts();
    void listsByVersion_data();
    void listsByVersion();
};

void TestPostgreSQLOperatorSQL::operatorStatements_data()
{
    // The column names must match the variable names in the QFETCH calls of operatorStatements,
    // and the values of a row must follow the column order and types.
    QTest::addColumn<TPostgreSQLOperatorInfo>("edited");
    QTest::addColumn<TPostgreSQLOperatorInfo>("loaded");
    QTest::addColumn<QStringList>("expected");

    // With no owner and no comment, the list ends at the closing line. PROCEDURE is the only item
    // and so takes no comma, which PostgreSQL would reject before the parenthesis.
    TPostgreSQLOperatorInfo minimal;
    minimal.SchemaName = "s";
    minimal.OperatorName = "+++";
    minimal.FunctionSchema = "s";
    minimal.FunctionName = "f";
    QTest::newRow("minimal create: symbol and function only")
        << minimal << TPostgreSQLOperatorInfo()
        << QStringList{"CREATE OPERATOR \"s\".+++(", "PROCEDURE = \"s\".\"f\"", ");"};
    // ALTER and COMMENT must name the operator by its operand types, so missing operands appear
    // there as NONE although CREATE has no line for them. Owner r"o becomes "r""o" as an
    // identifier; comment c'm becomes 'c''m' as a literal.
    TPostgreSQLOperatorInfo owned = minimal;
    owned.Owner = "r\"o";
    owned.Comment = "c'm";
    QTest::newRow("create with owner and comment: NONE for both operands")
        << owned << TPostgreSQLOperatorInfo()
        << QStringList{"CREATE OPERATOR \"s\".+++(", "PROCEDURE = \"s\".\"f\"", ");",
                       "ALTER OPERATOR \"s\".+++(NONE,NONE) OWNER TO \"r\"\"o\";",
                       "COMMENT ON OPERATOR \"s\".+++(NONE,NONE) IS 'c''m';"};

    // Adding a right operand makes PROCEDURE the last item but one, so it now ends with a comma
    // and RIGHTARG does not.
    TPostgreSQLOperatorInfo prefix = minimal;
    prefix.OperatorName = "-";
    prefix.RightTypeSchema = "pg_catalog";
    prefix.RightType = "integer";
    prefix.Owner = "o";
    QTest::newRow("prefix operator: no LEFTARG, NONE on the left")
        << prefix << TPostgreSQLOperatorInfo()
        << QStringList{"CREATE OPERATOR \"s\".-(", "PROCEDURE = \"s\".\"f\",", "RIGHTARG = integer",
                       ");", "ALTER OPERATOR \"s\".-(NONE,integer) OWNER TO \"o\";"};

    const TPostgreSQLOperatorInfo loaded = LoadedOperator();
    QTest::newRow("no change") << loaded << loaded << QStringList();
    // Owner and comment can be altered in place, so these rows expect one ALTER or COMMENT and no
    // drop, which would fail if other objects depended on the operator.
    TPostgreSQLOperatorInfo e = loaded;
    e.Owner = "n";
    QTest::newRow("owner only")
        << e << loaded
        << QStringList{"ALTER OPERATOR \"s'c\".===(integer,\"u\".\"my type\") OWNER TO \"n\";"};
    // An empty owner can't be written as a role name, so it counts as no change. An emptied
    // comment differs: it is written as '' in the row below, which removes the comment in
    // PostgreSQL.
    e.Owner.clear();
    QTest::newRow("emptied owner: nothing") << e << loaded << QStringList();
    e = loaded;
    e.Comment = "x";
    QTest::newRow("comment only")
        << e << loaded
        << QStringList{"COMMENT ON OPERATOR \"s'c\".===(integer,\"u\".\"my type\") IS 'x';"};
    e.Comment.clear();
    QTest::newRow("emptied comment: empty literal")
        << e << loaded
        << QStringList{"COMMENT ON OPERATOR \"s'c\".===(integer,\"u\".\"my type\") IS '';"};
    // One changed property that ALTER is not used for is enough to re-create the operator. The new
    // one starts without the old owner and comment, so both are written again though the edit left
    // them alone. The optional items keep a fixed order, and the comma goes after each item except
    // the last, here LTCMP.
    e = loaded;
    e.CanHash = true;
    e.Negator = "!==";
    e.NegatorSchema = "s'c";
    e.JoinSchema = "pg_catalog";
    e.JoinFunction = "eqjoinsel";
    e.LessThanSchema = "pg_catalog";
    e.LessThanOperator = "<";
    QTest::newRow("other change: drop with the old identity, create, owner, comment")
        << e << loaded
        << QStringList{"DROP OPERATOR IF EXISTS \"s'c\".===(integer,\"u\".\"my type\");",
                       "CREATE OPERATOR \"s'c\".===(",
                       "PROCEDURE = \"s'c\".\"f\"\"n\",",
                       "LEFTARG = integer,",
                       "RIGHTARG = \"u\".\"my type\",",
                       "COMMUTATOR = OPERATOR(\"s'c\".===),",
                       "NEGATOR = OPERATOR(\"s'c\".!==),",
                       "RESTRICT = \"pg_catalog\".\"eqsel\",",
                       "JOIN = \"pg_catalog\".\"eqjoinsel\",",
                       "HASHES,",
                       "LTCMP = OPERATOR(\"pg_catalog\".<)",
                       ");",
                       "ALTER OPERATOR \"s'c\".===(integer,\"u\".\"my type\") OWNER TO \"o\";",
                       "COMMENT ON OPERATOR \"s'c\".===(integer,\"u\".\"my type\") IS 'it''s';"};
    // The page fills the schema of a box left empty: that alone is no change.
    e = loaded;
    e.NegatorSchema = "s'c";
    e.JoinSchema = "s'c";
    QTest::newRow("schema of an empty reference: no change") << e << loaded << QStringList();
    // The two identities must not be mixed up. DROP names the operator as loaded, (integer,"u"."my
    // type"), while ALTER and COMMENT run after CREATE and name the new one, (NONE,"u"."my type").
    // With the new identity in the DROP, IF EXISTS would pass over it and the old operator would
    // stay.
    e = loaded;
    e.LeftType.clear();
    e.LeftTypeSchema.clear();
    QTest::newRow("operand dropped: re-created as prefix")
        << e << loaded
        << QStringList{"DROP OPERATOR IF EXISTS \"s'c\".===(integer,\"u\".\"my type\");",
                       "CREATE OPERATOR \"s'c\".===(",
                       "PROCEDURE = \"s'c\".\"f\"\"n\",",
                       "RIGHTARG = \"u\".\"my type\",",
                       "COMMUTATOR = OPERATOR(\"s'c\".===),",
                       "RESTRICT = \"pg_catalog\".\"eqsel\"",
                       ");",
                       "ALTER OPERATOR \"s'c\".===(NONE,\"u\".\"my type\") OWNER TO \"o\";",
                       "COMMENT ON OPERATOR \"s'c\".===(NONE,\"u\".\"my type\") IS 'it''s';"};
}

void TestPostgreSQLOperatorSQL::operatorStatements()
{
    QFETCH(TPostgreSQLOperatorInfo, edited);
    QFETCH(TPostgreSQLOperatorInfo, loaded);
    QFETCH(QStringList, expected);
    QCOMPARE(GeneratePostgreSQLOperatorSQL(edited, loaded), expected);
    // For a new operator the general generator and the create generator must give the same lines.
    // An empty loaded name is what marks the object as new, so this check is skipped for rows that
    // edit a loaded operator.
    if (loaded.OperatorName.isEmpty())
        QCOMPARE(GeneratePostgreSQLOperatorCreateSQL(edited), expected);
}

void TestPostgreSQLOperatorSQL::operatorRefusesUnquotableText_data()
{
    QTest::addColumn<TPostgreSQLOperatorInfo>("edited");
    // Each row starts again from the valid operator and spoils one field, so the exception can be
    // put down to that field. Operator symbols can't be quoted in SQL, which is why they have to
    // be checked instead; "<a" shows that one letter after a valid symbol is enough to refuse it.
    TPostgreSQLOperatorInfo e = LoadedOperator();
    e.OperatorName = "+); DROP TABLE t; --";
    QTest::newRow("symbol") << e;
    e = LoadedOperator();
    e.Commutator = "=) , PROCEDURE = evil";
    QTest::newRow("commutator") << e;
    e = LoadedOperator();
    e.LessThanOperator = "<a";
    QTest::newRow("less-than operator") << e;
    e = LoadedOperator();
    // The schema decides the treatment here: a pg_catalog type is written as typed, so its text
    // has to be checked, whereas a type of another schema is put in double quotes like "u"."my
    // type".
    e.LeftTypeSchema = "pg_catalog";
    e.LeftType = "integer); DROP TABLE t; --";
    QTest::newRow("type of the system schema (written unquoted)") << e;
}

void TestPostgreSQLOperatorSQL::operatorRefusesUnquotableText()
{
    QFETCH(TPostgreSQLOperatorInfo, edited);
    // Both routes must refuse: creating a new operator, and changing a loaded one. Since the
    // generator throws instead of returning a list, a DROP can't come back without its CREATE.
    // Naming std::exception accepts any class derived from it.
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             GeneratePostgreSQLOperatorSQL(edited, TPostgreSQLOperatorInfo()));
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             GeneratePostgreSQLOperatorSQL(edited, LoadedOperator()));
}

void TestPostgreSQLOperatorSQL::operatorQueryByVersion_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("sortColumns");
    QTest::addColumn<bool>("canMerge");
    // Versions are held as major times 1000000 plus minor times 1000, so 8.2 is 8 * 1000000 + 2 *
    // 1000 = 8002000. The 8.3 row expects neither set of columns, which shows that the sort
    // columns go and oprcanmerge comes at different versions. Selecting a column the server lacks
    // would make the whole query fail.
    QTest::newRow("8.2") << 8002000 << true << false;
    QTest::newRow("8.3") << 8003000 << false << false;
    QTest::newRow("15") << 15002000 << false << true;
}

void TestPostgreSQLOperatorSQL::operatorQueryByVersion()
{
    QFETCH(int, version);
    QFETCH(bool, sortColumns);
    QFETCH(bool, canMerge);
    // The name passed in includes the operand types, because one symbol can exist for several type
    // pairs in a schema. The query builds the same kind of text from the catalogue, ending in a
    // parenthesis, and compares it whole. The flag set to true asks for an exact schema match;
    // false folds both sides with lower().
    const QString sql = PostgreSQLOperatorSQL(version, true, "s'c", "+(integer,NONE)");
    for (const char *column : {"oprlsortop", "oprrsortop", "oprltcmpop", "oprgtcmpop"})
        QCOMPARE(sql.contains(QString::fromLatin1(column)), sortColumns);
    QCOMPARE(sql.contains("oprcanmerge"), canMerge);
    QVERIFY(sql.contains("WHERE n.nspname='s''c'"));
    QVERIFY(sql.endsWith("')'='+(integer,NONE)'"));
    QVERIFY(PostgreSQLOperatorSQL(version, false, "S", "x")
                .contains("WHERE lower(n.nspname)=lower('S')"));
}

void TestPostgreSQLOperatorSQL::classStatements_data()
{
    QTest::addColumn<TPostgreSQLOperatorClassInfo>("edited");
    QTest::addColumn<TPostgreSQLOperatorClassInfo>("loaded");
    QTest::addColumn<QStringList>("expected");

    TPostgreSQLOperatorClassInfo n;
    n.SchemaName = "s";
    n.OperatorClassName = "c";
    n.DataTypeSchema = "pg_catalog";
    n.DataType = "integer";
    n.IndexMethod = "btree";
    // A class needs at least one item, and the last item carries the semicolon itself, since
    // CREATE OPERATOR CLASS has no closing parenthesis to put it after.
    n.Operators = {{"1", "pg_catalog", "<(integer,integer)", false}};
    QTest::newRow("one operator: the operator line ends the statement")
        << n << TPostgreSQLOperatorClassInfo()
        << QStringList{"CREATE OPERATOR CLASS \"s\".\"c\" FOR TYPE integer", "USING btree AS",
                       "OPERATOR 1 \"pg_catalog\".<(integer,integer);"};
    // Fills each optional part at once. The second operator has no schema and is written without a
    // qualifier, and its true flag adds RECHECK. The family fa"m(btree) loses its method suffix
    // and has its quote doubled, giving "fa""m". STORAGE comes last, so the function line before
    // it ends with a comma.
    TPostgreSQLOperatorClassInfo rich = n;
    rich.IsDefault = true;
    rich.Operators << TPostgreSQLOperatorClassOperatorInfo{"2", "", "<=(integer,integer)", true};
    rich.Functions = {{"1", "pg_catalog", "btint4cmp(integer,integer)"}};
    rich.StorageTypeSchema = "u";
    rich.StorageType = "st";
    rich.FamilySchema = "f's";
    rich.FamilyName = "fa\"m(btree)";
    rich.Owner = "o";
    rich.Comment = "it's";
    QTest::newRow("comma layout: every item but the last ends with a comma")
        << rich << TPostgreSQLOperatorClassInfo()
        << QStringList{"CREATE OPERATOR CLASS \"s\".\"c\" DEFAULT FOR TYPE integer",
                       "USING btree FAMILY \"f's\".\"fa\"\"m\" AS",
                       "OPERATOR 1 \"pg_catalog\".<(integer,integer),",
                       "OPERATOR 2 <=(integer,integer) RECHECK,",
                       "FUNCTION 1 \"pg_catalog\".\"btint4cmp\"(integer,integer),",
                       "STORAGE \"u\".\"st\";",
                       "ALTER OPERATOR CLASS \"s\".\"c\" USING btree OWNER TO \"o\";",
                       "COMMENT ON OPERATOR CLASS \"s\".\"c\" USING btree IS 'it''s';"};
    TPostgreSQLOperatorClassInfo none = n;
    none.Operators.clear();
    QTest::newRow("no items: nothing") << none << TPostgreSQLOperatorClassInfo() << QStringList();
    // Without items no valid CREATE can be written, so the DROP must be held back as well; sent
    // alone, it would delete the class and put nothing in its place.
    QTest::newRow("no items over an existing class: not even the drop")
        << TPostgreSQLOperatorClassInfo(none) << LoadedClass() << QStringList();
    TPostgreSQLOperatorClassInfo untyped = n;
    untyped.DataType.clear();
    QTest::newRow("no data type: nothing")
        << untyped << TPostgreSQLOperatorClassInfo() << QStringList();

    const TPostgreSQLOperatorClassInfo loaded = LoadedClass();
    QTest::newRow("no change") << loaded << loaded << QStringList();
    TPostgreSQLOperatorClassInfo e = loaded;
    // Items are compared as a set of entries and not by position, so a list that comes back in
    // another order does not cause a needless drop and create.
    std::swap(e.Operators[0], e.Operators[1]);
    QTest::newRow("items in another order: no change") << e << loaded << QStringList();
    e = loaded;
    e.Owner = "n";
    e.Comment.clear();
    QTest::newRow("owner and emptied comment in place")
        << e << loaded
        << QStringList{"ALTER OPERATOR CLASS \"s\".\"c\"\"ls\" USING btree OWNER TO \"n\";",
                       "COMMENT ON OPERATOR CLASS \"s\".\"c\"\"ls\" USING btree IS '';"};
    // The data type's schema alone is not treated as an edit, and an empty owner gives no
    // statement, as with operators.
    e = loaded;
    e.Owner.clear();
    e.DataTypeSchema = "other";
    QTest::newRow("emptied owner and data type schema: nothing") << e << loaded << QStringList();
    // The class is addressed by its loaded name c"ls, since the new name does not exist until the
    // statement has run.
    e = loaded;
    e.OperatorClassName = "n'ew";
    QTest::newRow("rename in place")
        << e << loaded
        << QStringList{"ALTER OPERATOR CLASS \"s\".\"c\"\"ls\" USING btree RENAME TO \"n'ew\";"};
    // Only the support number changes, from 1 to 2, yet the whole class is written again, both
    // operators included, because the DROP removes them too. In the function line the name is
    // quoted and the argument list is left bare.
    e = loaded;
    e.Functions[0].SupportNumber = "2";
    QTest::newRow("changed item: drop with the old name and method, then create")
        << e << loaded
        << QStringList{"DROP OPERATOR CLASS IF EXISTS \"s\".\"c\"\"ls\" USING btree;",
                       "CREATE OPERATOR CLASS \"s\".\"c\"\"ls\" FOR TYPE integer",
                       "USING btree FAMILY \"s\".\"fam\" AS",
                       "OPERATOR 1 \"pg_catalog\".<(integer,integer),",
                       "OPERATOR 3 \"pg_catalog\".=(integer,integer),",
                       "FUNCTION 2 \"pg_catalog\".\"btint4cmp\"(integer,integer);",
                       "ALTER OPERATOR CLASS \"s\".\"c\"\"ls\" USING btree OWNER TO \"o\";",
                       "COMMENT ON OPERATOR CLASS \"s\".\"c\"\"ls\" USING btree IS 'it''s';"};
}

void TestPostgreSQLOperatorSQL::classStatements()
{
    QFETCH(TPostgreSQLOperatorClassInfo, edited);
    QFETCH(TPostgreSQLOperatorClassInfo, loaded);
    QFETCH(QStringList, expected);
    QCOMPARE(GeneratePostgreSQLOperatorClassSQL(edited, loaded), expected);
}

// The expected value is true where the class has to be dropped and created again, and false where
// ALTER or COMMENT will do or nothing is needed.
void TestPostgreSQLOperatorSQL::classChange_data()
{
    QTest::addColumn<TPostgreSQLOperatorClassInfo>("edited");
    QTest::addColumn<bool>("changed");
    const TPostgreSQLOperatorClassInfo loaded = LoadedClass();
    QTest::newRow("same") << loaded << false;
    TPostgreSQLOperatorClassInfo e = loaded;
    e.Owner = "x";
    e.Comment = "y";
    e.OperatorClassName = "z";
    e.DataTypeSchema = "w";
    QTest::newRow("name, owner, comment, data type schema: altered") << e << false;
    e = loaded;
    e.Operators << TPostgreSQLOperatorClassOperatorInfo{"5", "pg_catalog", ">(integer,integer)",
                                                        false};
    QTest::newRow("added operator") << e << true;
    e = loaded;
    e.Functions.clear();
    QTest::newRow("removed function") << e << true;
    e = loaded;
    // The schema of an operator item counts as a change, unlike the schema of the data type in the
    // row above that expects false.
    e.Operators[1].OperatorSchema = "s";
    QTest::newRow("operator of another schema") << e << true;
    e = loaded;
    // Both lists have two entries, and each edited entry (number 3 twice) can be found in the
    // loaded list. Comparing counts and looking up the edited items would thus miss that number 1
    // is gone; the comparison has to work in both directions or count duplicates.
    e.Operators[0] = e.Operators[1];
    QTest::newRow("same count, one item twice") << e << true;
    e = loaded;
    e.IsDefault = true;
    QTest::newRow("default flag") << e << true;
    e = loaded;
    e.IndexMethod = "hash";
    QTest::newRow("method") << e << true;
    e = loaded;
    e.FamilyName = "other(btree)";
    QTest::newRow("family") << e << true;
    e = loaded;
    e.StorageType = "x";
    QTest::newRow("storage type") << e << true;
}

void TestPostgreSQLOperatorSQL::classChange()
{
    QFETCH(TPostgreSQLOperatorClassInfo, edited);
    QFETCH(bool, changed);
    QCOMPARE(PostgreSQLOperatorClassChanged(edited, LoadedClass()), changed);
    // Against an empty loaded class each row must give false: a new class has no earlier version
    // to drop, whatever its fields hold.
    QCOMPARE(PostgreSQLOperatorClassChanged(edited, TPostgreSQLOperatorClassInfo()), false);
}

void TestPostgreSQLOperatorSQL::classRefusesUnquotableText_data()
{
    QTest::addColumn<TPostgreSQLOperatorClassInfo>("edited");
    TPostgreSQLOperatorClassInfo e = LoadedClass();
    e.Operators[0].OperatorText = "<(integer,integer); DROP TABLE t; --";
    QTest::newRow("operator text") << e;
    e = LoadedClass();
    // The arguments are well formed, but the name is made of letters. An operator name is written
    // unquoted, so it must consist of symbol characters.
    e.Operators[0].OperatorText = "lt(integer,integer)";
    QTest::newRow("operator without a symbol") << e;
    e = LoadedClass();
    // The name f would be quoted, but the argument list after it is written bare, so the extra
    // text there has to be refused.
    e.Functions[0].ProcedureText = "f(integer) , STORAGE x";
    QTest::newRow("function arguments") << e;
    e = LoadedClass();
    // Strategy numbers are held as text and written without quotes, so anything beyond the digits
    // must be refused.
    e.Operators[0].StrategyNumber = "1 OR";
    QTest::newRow("strategy number") << e;
    e = LoadedClass();
    e.DataType = "integer;";
    QTest::newRow("data type") << e;
}

void TestPostgreSQLOperatorSQL::classRefusesUnquotableText()
{
    QFETCH(TPostgreSQLOperatorClassInfo, edited);
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             GeneratePostgreSQLOperatorClassSQL(edited, LoadedClass()));
    // The method is not checked against a list but quoted.
    TPostgreSQLOperatorClassInfo odd = LoadedClass();
    // A plain method such as btree is written bare in the other tests; the space here brings in
    // the quotes. value(1) is the USING line, the second of the statement.
    odd.IndexMethod = "bt ree";
    QCOMPARE(GeneratePostgreSQLOperatorClassCreateSQL(odd).value(1),
             "USING \"bt ree\" FAMILY \"s\".\"fam\" AS");
    // A function name is quoted, whatever it holds.
    odd = LoadedClass();
    // The name ends at the last opening parenthesis, not the first: f(x"(integer) splits into the
    // name f(x" and the arguments (integer). The name is then quoted with its own quote doubled.
    // Index 4 is the function line, after CREATE, USING and two operator lines.
    odd.Functions[0].ProcedureText = "f(x\"(integer)";
    QCOMPARE(GeneratePostgreSQLOperatorClassCreateSQL(odd).value(4),
             "FUNCTION 1 \"pg_catalog\".\"f(x\"\"\"(integer);");
}

void TestPostgreSQLOperatorSQL::classQueriesByVersion()
{
    // From 8.3 the items are the class's own (through its dependencies), never its family's.
    const QString operators = PostgreSQLOperatorClassOperatorsSQL(15002000, true, "s", "c(btree)");
    QVERIFY(operators.contains("dp.refclassid='pg_opclass'::regclass AND dp.refobjid=o.oid"));
    // PostgreSQL keeps OIDs below 16384 for objects made when the cluster is set up. Classes in
    // that range are matched through their input type, with both operand types equal to it, beside
    // the dependency lookup checked above.
    QVERIFY(operators.contains("o.oid<16384 AND ao.amoplefttype=o.opcintype AND "
                               "ao.amoprighttype=o.opcintype"));
    // The page name c(btree) is split into class name and method, as one schema may hold classes
    // of the same name for different methods.
    QVERIFY(operators.contains("WHERE n.nspname='s' AND o.opcname='c' AND a.amname='btree'"));
    QVERIFY(PostgreSQLOperatorClassFunctionsSQL(15002000, true, "s", "c(btree)")
                .contains("dp.refclassid='pg_opclass'::regclass AND dp.refobjid=o.oid"));
    // Before 8.3 there were no operator families and each item pointed straight at its class. The
    // column is called amopclaid in both pg_amop and pg_amproc, so the function query below uses
    // the same name under the alias ap.
    const QString old = PostgreSQLOperatorClassOperatorsSQL(8002000, true, "s", "c(btree)");
    QVERIFY(old.contains("o.oid=ao.amopclaid") && old.contains(", ao.amopreqcheck"));
    QVERIFY(PostgreSQLOperatorClassFunctionsSQL(8002000, true, "s", "c(btree)")
                .contains("o.oid=ap.amopclaid"));
    // The family can be read only where the server has one. The access method column of pg_opclass
    // also changed its name with 8.3, which is why the old query must use opcamid.
    QVERIFY(PostgreSQLOperatorClassSQL(15002000, true, "s", "c(btree)").contains("familyname"));
    QVERIFY(!PostgreSQLOperatorClassSQL(8002000, true, "s", "c(btree)").contains("familyname"));
    QVERIFY(PostgreSQLOperatorClassSQL(8002000, true, "s", "c(btree)").contains("o.opcamid"));
    // Without "(" the method is the empty text; the lower() form for other connections.
    QVERIFY(PostgreSQLOperatorClassSQL(15002000, false, "S", "C")
                .endsWith("WHERE lower(n.nspname)=lower('S') AND lower(o.opcname)=lower('C') AND "
                          "a.amname=''"));
}

void TestPostgreSQLOperatorSQL::aggregateStatements_data()
{
    QTest::addColumn<TPostgreSQLAggregateInfo>("edited");
    QTest::addColumn<TPostgreSQLAggregateInfo>("loaded");
    QTest::addColumn<QStringList>("expected");

    const TPostgreSQLAggregateInfo loaded = LoadedAggregate();
    QTest::newRow("no change") << loaded << loaded << QStringList();
    TPostgreSQLAggregateInfo e = loaded;
    e.Owner = "n\"w";
    QTest::newRow("owner only")
        << e << loaded
        << QStringList{"ALTER AGGREGATE \"s\".\"a'gg\"(integer) OWNER TO \"n\"\"w\";"};
    // The page may show the name with its arguments. The difference between a'gg(integer) and the
    // loaded a'gg must not be taken for a rename, nor may the argument list appear twice in the
    // statement.
    e = loaded;
    e.AggregateName = "a'gg(integer)";
    e.Comment.clear();
    QTest::newRow("emptied comment; the page name's argument list is ignored")
        << e << loaded << QStringList{"COMMENT ON AGGREGATE \"s\".\"a'gg\"(integer) IS '';"};
    // A loaded aggregate without a final function, edited with the page's schema in the empty
    // box: no change.
    e = loaded;
    e.FinalFunctionSchema = "s";
    e.SortOperatorSchema = "s";
    QTest::newRow("schema beside an empty final function: no change")
        << e << loaded << QStringList();
    // The first parentheses after the name hold the input types and the second the definition. The
    // initial value is a string literal, so it's becomes 'it''s'. SORTOP needs the OPERATOR(...)
    // form because the symbol is qualified with a schema. Owner and comment are written again, as
    // the DROP took them away.
    e = loaded;
    e.StateTypeSchema = "u";
    e.StateType = "st";
    e.FinalFunctionSchema = "s";
    e.FinalFunction = "fin";
    e.SortOperatorSchema = "pg_catalog";
    e.SortOperator = "<";
    e.InitialCondition = "it's";
    QTest::newRow("definition change: drop, create without trailing comma, SORTOP as operator")
        << e << loaded
        << QStringList{"DROP AGGREGATE IF EXISTS \"s\".\"a'gg\"(integer);",
                       "CREATE AGGREGATE \"s\".\"a'gg\"(integer)(",
                       "SFUNC = \"s\".\"st\",",
                       "STYPE = \"u\".\"st\",",
                       "FINALFUNC = \"s\".\"fin\",",
                       "INITCOND = 'it''s',",
                       "SORTOP = OPERATOR(\"pg_catalog\".<)",
                       ");",
                       "ALTER AGGREGATE \"s\".\"a'gg\"(integer) OWNER TO \"o\";",
                       "COMMENT ON AGGREGATE \"s\".\"a'gg\"(integer) IS 'c';"};
    // With the initial value, owner and comment all empty, their lines are left out, and STYPE,
    // now last, loses its comma. The added input type shows the mix in one list: integer bare from
    // pg_catalog, "u s"."t" quoted.
    e = loaded;
    e.InitialCondition.clear();
    e.Owner.clear();
    e.Comment.clear();
    e.InputTypes << TPostgreSQLInputTypeInfo{"u s", "t"};
    QTest::newRow("no optional lines: STYPE ends the definition")
        << e << TPostgreSQLAggregateInfo()
        << QStringList{"CREATE AGGREGATE \"s\".\"a'gg\"(integer,\"u s\".\"t\")(",
                       "SFUNC = \"s\".\"st\",", "STYPE = bigint", ");"};
    // An empty input list means an aggregate over *, as in count(*), and has to be written as (*)
    // in each statement that names the aggregate.
    TPostgreSQLAggregateInfo star = loaded;
    star.InputTypes.clear();
    TPostgreSQLAggregateInfo starEdited = star;
    starEdited.Owner = "n";
    QTest::newRow("over *: owner in place")
        << starEdited << star << QStringList{"ALTER AGGREGATE \"s\".\"a'gg\"(*) OWNER TO \"n\";"};
    starEdited = star;
    starEdited.InitialCondition = "1";
    QTest::newRow("over *: re-created over *")
        << starEdited << star
        << QStringList{"DROP AGGREGATE IF EXISTS \"s\".\"a'gg\"(*);",
                       "CREATE AGGREGATE \"s\".\"a'gg\"(*)(",
                       "SFUNC = \"s\".\"st\",",
                       "STYPE = bigint,",
                       "INITCOND = '1'",
                       ");",
                       "ALTER AGGREGATE \"s\".\"a'gg\"(*) OWNER TO \"o\";",
                       "COMMENT ON AGGREGATE \"s\".\"a'gg\"(*) IS 'c';"};
    // One row with a blank type is not the same as an empty list. It must not be read as *, which
    // would create a different aggregate from the one being typed in, so nothing is written until
    // the type is filled in.
    e = loaded;
    e.InputTypes = {{"s", ""}};
    QTest::newRow("new designer's empty input row: nothing")
        << e << TPostgreSQLAggregateInfo() << QStringList();
    // The state function is required for a definition, and without it even the changed owner is
    // held back.
    e = loaded;
    e.StateFunction.clear();
    e.Owner = "n";
    QTest::newRow("no state function: nothing at all") << e << loaded << QStringList();
}

void TestPostgreSQLOperatorSQL::aggregateStatements()
{
    QFETCH(TPostgreSQLAggregateInfo, edited);
    QFETCH(TPostgreSQLAggregateInfo, loaded);
    QFETCH(QStringList, expected);
    QCOMPARE(GeneratePostgreSQLAggregateSQL(edited, loaded), expected);
}

void TestPostgreSQLOperatorSQL::aggregateRefusesUnquotableText()
{
    TPostgreSQLAggregateInfo e = LoadedAggregate();
    e.SortOperator = "<) , FINALFUNC = evil";
    QVERIFY_THROWS_EXCEPTION(std::exception, GeneratePostgreSQLAggregateCreateSQL(e));
    e = LoadedAggregate();
    // These types are marked as pg_catalog and so would be written unquoted, which makes the text
    // check the thing that stops them. The same holds for the state type below, whose schema comes
    // from LoadedAggregate.
    e.InputTypes = {{"pg_catalog", "integer) AS SELECT"}};
    QVERIFY_THROWS_EXCEPTION(std::exception, GeneratePostgreSQLAggregateCreateSQL(e));
    e = LoadedAggregate();
    e.StateType = "bigint, FINALFUNC = x";
    QVERIFY_THROWS_EXCEPTION(std::exception, GeneratePostgreSQLAggregateCreateSQL(e));
    // A type left empty beside another would write "(integer,)".
    e = LoadedAggregate();
    e.InputTypes << TPostgreSQLInputTypeInfo{"pg_catalog", ""};
    QVERIFY_THROWS_EXCEPTION(std::exception, GeneratePostgreSQLAggregateCreateSQL(e));
    // The formatter itself does not refuse the blank type and returns the stray comma, so the
    // refusal belongs to the create generator. Code that calls the formatter directly gets no such
    // check.
    QCOMPARE(FormatPostgreSQLInputTypes(e.InputTypes), "integer,");
}

void TestPostgreSQLOperatorSQL::typeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "integer" << true;
    QTest::newRow("words") << "timestamp without time zone" << true;
    QTest::newRow("array") << "character varying[]" << true;
    QTest::newRow("quoted char") << "\"char\"" << true;
    // An apostrophe is allowed within double quotes, and a doubled quote stays part of the name,
    // while the bare int'eger below is refused. The array suffix may follow either form.
    QTest::newRow("qualified, quoted") << "\"s'c\".\"t\"\"x\"[]" << true;
    QTest::newRow("semicolon") << "integer;" << false;
    QTest::newRow("parenthesis") << "integer)" << false;
    QTest::newRow("comment") << "integer --" << false;
    QTest::newRow("quote") << "int'eger" << false;
    // Empty text is not a valid type, so callers that allow a missing type, such as an absent
    // operand, must test for that first.
    QTest::newRow("empty") << "" << false;
}

void TestPostgreSQLOperatorSQL::typeTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(PostgreSQLTypeTextValid(text), valid);
}

void TestPostgreSQLOperatorSQL::listsByVersion_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("notAggregate");
    QTest::addColumn<QString>("owners");
    // PostgreSQL 11 replaced proisagg with prokind in pg_proc, so 10 and 11 stand on either side
    // of the switch. Roles came with 8.1, so the 8.0 row must take owner names from pg_user.
    QTest::newRow("10") << 10023000 << "p.proisagg = false"
                        << "pg_roles";
    QTest::newRow("11: proisagg gone") << 11000000 << "p.prokind<>'a'"
                                       << "pg_roles";
    QTest::newRow("15") << 15002000 << "p.prokind<>'a'"
                        << "pg_roles";
    QTest::newRow("8.0: no roles") << 8000000 << "p.proisagg = false"
                                   << "pg_user";
}

void TestPostgreSQLOperatorSQL::listsByVersion()
{
    QFETCH(int, version);
    QFETCH(QString, notAggregate);
    QFETCH(QString, owners);
    using Frame = TPostgreSQLDesignOperatorFrame;
    // The query builders are static, so no frame is created. Each of the three lists must use the
    // filter of its version and must not mention the other column: for 11, prokind has to be there
    // and proisagg must be absent, as naming a missing column fails the query.
    for (const QString &sql :
         {Frame::OperatorFunctionsSQL(version, "s", "integer,integer"),
          Frame::EstimatorsSQL(version, "s", false), Frame::EstimatorsSQL(version, "s", true)}) {
        QVERIFY2(sql.contains(notAggregate), qPrintable(sql));
        QCOMPARE(sql.contains(notAggregate == "p.proisagg = false" ? "prokind" : "proisagg"),
                 false);
    }
    // The operand types are compared as one comma-separated text, so they must be passed in the
    // form the query builds, without a space after the comma.
    QVERIFY(Frame::OperatorFunctionsSQL(version, "s'c", "a,b")
                .contains("WHERE pi.ptypes='a,b'\nAND pi.nspname='s''c'"));
    // Join estimators of current servers take five arguments, older ones four.
    QVERIFY(Frame::EstimatorsSQL(version, "s", true)
                .contains("'internal,oid,internal,smallint,internal'"));
    // Here the name is not split: the query compares the whole text a(integer), arguments
    // included, which tells overloaded aggregates apart.
    const QString aggregate = PostgreSQLAggregateSQL(version, true, "s", "a(integer)");
    QVERIFY(aggregate.contains("LEFT JOIN " + owners + " u"));
    QVERIFY(aggregate.endsWith("WHERE a.nspname='s' AND a.aggname='a(integer)'"));
    // Names of functions and types are read bare, never as the server prints them qualified.
    QVERIFY(!aggregate.contains("regprocout"));
}

// The GUI-less main runs the slots under QCoreApplication, which is enough as no widget is
// created; a test that built the frame itself would need QTEST_MAIN. The moc include has to follow
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestPostgreSQLOperatorSQL)
#include "tst_postgresqloperatorsql.moc"
