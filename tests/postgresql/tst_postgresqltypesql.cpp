// The statements the PostgreSQL type designer saves with, what counts as a changed
// definition, and the catalogue queries by server version.

#include "dbms/postgresql/postgresqltypeinfo.h"
#include "platform/exception.h"

#include <QtTest>

// Qt Test keeps each data column in a QVariant, so both structs must be registered before
// addColumn and QFETCH can carry them.
Q_DECLARE_METATYPE(TPostgreSQLTypeInfo)
Q_DECLARE_METATYPE(TPostgreSQLCompositeTypeInfo)

namespace
{

// A schema marks the attribute as using a type of that schema: Attribute("mood", "m", {}, {},
// "o'k") comes out as "o'k"."m" in quotes, while Attribute("id", "integer") is written bare.
TPostgreSQLCompositeTypeInfo Attribute(const QString &Name, const QString &Type,
                                       const QString &Length = {}, const QString &Decimals = {},
                                       const QString &Schema = {})
{
    TPostgreSQLCompositeTypeInfo a;
    a.AttributeName = Name;
    a.DataTypeSchema = Schema;
    a.IsUserType = !Schema.isEmpty();
    a.DataType = Type;
    a.Length = Length;
    a.Decimals = Decimals;
    return a;
}

// The names carry quote characters on purpose, so the expected scripts prove the escaping: c"t
// becomes "c""t" as an identifier and it's becomes 'it''s' as a literal.
TPostgreSQLTypeInfo Composite()
{
    TPostgreSQLTypeInfo t;
    t.SchemaName = "s";
    t.TypeName = "c\"t";
    t.TypeKind = "Composite Type";
    // The order matters to statements_data, which edits entries 2 and 3 by index.
    t.Attributes = {Attribute("id", "integer"), Attribute("pr'ice", "numeric", "10", "2"),
                    Attribute("na me", "character varying", "20"),
                    Attribute("mood", "m", {}, {}, "o'k")};
    t.Owner = "o";
    t.Comment = "it's";
    return t;
}

// Owner and comment stay empty, so a script made from this type holds the CREATE TYPE lines and
// nothing after them.
TPostgreSQLTypeInfo Enum()
{
    TPostgreSQLTypeInfo t;
    t.SchemaName = "s";
    t.TypeName = "e";
    t.TypeKind = "Enum Type";
    t.Labels = {{"sad"}, {"o'k"}, {"happy"}};
    return t;
}

// Input and output functions are the least a base type needs here: the rows that clear either one
// expect no statement. The parameters left empty add no line to the script.
TPostgreSQLTypeInfo Base()
{
    TPostgreSQLTypeInfo t;
    t.SchemaName = "s";
    t.TypeName = "b";
    t.TypeKind = "Base Type";
    t.BaseType.InputFunctionSchema = "s";
    t.BaseType.InputFunction = "b_in";
    t.BaseType.OutputFunctionSchema = "s";
    t.BaseType.OutputFunction = "b_out";
    return t;
}

} // namespace

// Qt Test runs each slot once for every row of the slot with the same name plus _data. The tests
// compare generated text only and need no server.
class TestPostgreSQLTypeSQL : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statements_data();
    void statements();
    void refusedValues_data();
    void refusedValues();
    void typedAttributeParts_data();
    void typedAttributeParts();
    void catalogueQueryByVersion_data();
    void catalogueQueryByVersion();
};

// Each row pairs an edited type with the one loaded before, and lists the expected script line by
// line. A default-constructed loaded type, with its empty name, stands for a type that is still to
// be created.
void TestPostgreSQLTypeSQL::statements_data()
{
    QTest::addColumn<TPostgreSQLTypeInfo>("edited");
    QTest::addColumn<TPostgreSQLTypeInfo>("loaded");
    QTest::addColumn<QStringList>("expected");

    const TPostgreSQLTypeInfo composite = Composite();
    // Only lines between attributes end in a comma, so "mood" has none. Owner and comment can't be
    // part of CREATE TYPE and follow as statements of their own.
    const QStringList compositeCreate{"CREATE TYPE \"s\".\"c\"\"t\" AS (",
                                      "\"id\" integer,",
                                      "\"pr'ice\" numeric(10,2),",
                                      "\"na me\" character varying(20),",
                                      "\"mood\" \"o'k\".\"m\"",
                                      ");",
                                      "ALTER TYPE \"s\".\"c\"\"t\" OWNER TO \"o\";",
                                      "COMMENT ON TYPE \"s\".\"c\"\"t\" IS 'it''s';"};
    QTest::newRow("composite: no change") << composite << composite << QStringList();
    QTest::newRow("composite: create with sizes, owner and comment")
        << composite << TPostgreSQLTypeInfo() << compositeCreate;

    // The variable is reused down the function. A row that assigns the untouched original first
    // starts afresh; a row that doesn't builds on the edit before it.
    TPostgreSQLTypeInfo e = composite;
    e.Owner = "n\"ew";
    QTest::newRow("owner only") << e << composite
                                << QStringList{"ALTER TYPE \"s\".\"c\"\"t\" OWNER TO \"n\"\"ew\";"};
    e = composite;
    e.Comment = "new";
    QTest::newRow("comment only") << e << composite
                                  << QStringList{"COMMENT ON TYPE \"s\".\"c\"\"t\" IS 'new';"};
    // Builds on the previous row. The loaded comment was "it's", so clearing it is a change and
    // has to be written as IS ''; a new type with an empty comment gets no COMMENT line at all.
    e.Comment.clear();
    QTest::newRow("comment emptied")
        << e << composite << QStringList{"COMMENT ON TYPE \"s\".\"c\"\"t\" IS '';"};

    // A changed attribute isn't altered in place. Dropping the type loses its owner and comment,
    // so both statements are expected again although neither value was edited.
    e = composite;
    e.Attributes[2].Length = "30";
    QStringList recreated = compositeCreate;
    recreated[3] = "\"na me\" character varying(30),";
    QTest::newRow("attribute length: drop and create everything")
        << e << composite << QStringList{"DROP TYPE IF EXISTS \"s\".\"c\"\"t\";"} + recreated;
    e = composite;
    // The schema "o'k" is still set, so the type reference itself is the same and only the flag
    // differs. That must not lead to a drop.
    e.Attributes[3].IsUserType = false;
    QTest::newRow("user-type flag is not compared") << e << composite << QStringList();

    // Without attributes the CREATE TYPE block is left out, yet owner and comment are still
    // written. A base type lacking a function behaves differently and yields nothing.
    TPostgreSQLTypeInfo empty = composite;
    empty.Attributes.clear();
    QTest::newRow("composite without attributes: owner and comment only")
        << empty << TPostgreSQLTypeInfo()
        << QStringList{"ALTER TYPE \"s\".\"c\"\"t\" OWNER TO \"o\";",
                       "COMMENT ON TYPE \"s\".\"c\"\"t\" IS 'it''s';"};

    const TPostgreSQLTypeInfo en = Enum();
    QTest::newRow("enum: labels are literals")
        << en << TPostgreSQLTypeInfo()
        << QStringList{"CREATE TYPE \"s\".\"e\" AS ENUM (", "'sad',", "'o''k',", "'happy'", ");"};
    e = en;
    // The labels go from sad, o'k, happy to happy, o'k, sad. The set is the same, but the order is
    // part of an enum's definition, so it counts as a change.
    std::swap(e.Labels[0], e.Labels[2]);
    QTest::newRow("enum reorder re-creates") << e << en
                                             << QStringList{"DROP TYPE IF EXISTS \"s\".\"e\";",
                                                            "CREATE TYPE \"s\".\"e\" AS ENUM (",
                                                            "'happy',",
                                                            "'o''k',",
                                                            "'sad'",
                                                            ");"};
    e = en;
    // The list becomes sad, empty, o'k, happy, empty. The comma has to depend on the labels really
    // written: 'happy' is the last of those and gets none, although another entry follows it.
    e.Labels.append({QString()});
    e.Labels.insert(1, {QString()});
    QTest::newRow("enum: empty labels left out with their commas")
        << e << TPostgreSQLTypeInfo()
        << QStringList{"CREATE TYPE \"s\".\"e\" AS ENUM (", "'sad',", "'o''k',", "'happy'", ");"};
    // With no usable label there is no CREATE TYPE block, but the comment is still written, as for
    // a composite type without attributes.
    e.Labels = {{QString()}};
    e.Comment = "c";
    QTest::newRow("enum with only empty labels: comment only")
        << e << TPostgreSQLTypeInfo() << QStringList{"COMMENT ON TYPE \"s\".\"e\" IS 'c';"};

    const TPostgreSQLTypeInfo base = Base();
    e = base;
    e.BaseType.OutputFunction.clear();
    // Owner and comment are set so that the row shows them being held back too when the base type
    // can't be created.
    e.Owner = "o";
    e.Comment = "c";
    QTest::newRow("base without output function: nothing at all")
        << e << TPostgreSQLTypeInfo() << QStringList();
    // Starts again from the plain base type, so here neither owner nor comment is set and only the
    // CREATE TYPE block could have appeared.
    e = base;
    e.BaseType.InputFunction.clear();
    QTest::newRow("base without input function: nothing at all")
        << e << TPostgreSQLTypeInfo() << QStringList();
    // With no optional parameter set, OUTPUT is the last one and loses its comma.
    QTest::newRow("base: last parameter without its comma")
        << base << TPostgreSQLTypeInfo()
        << QStringList{"CREATE TYPE \"s\".\"b\" (", "INPUT=\"s\".\"b_in\",",
                       "OUTPUT=\"s\".\"b_out\"", ");"};
    e = base;
    // Both the flag and a length of 16 are set; the script must hold INTERNALLENGTH=VARIABLE and
    // no second length. PASSEDBYVALUE is a bare word without a value and, being last, has no
    // comma.
    e.BaseType.IsVariable = true;
    e.BaseType.InternalLength = "16";
    e.BaseType.PassedByValue = true;
    QTest::newRow("base: variable wins over the length, PASSEDBYVALUE last")
        << e << TPostgreSQLTypeInfo()
        << QStringList{
               "CREATE TYPE \"s\".\"b\" (", "INPUT=\"s\".\"b_in\",", "OUTPUT=\"s\".\"b_out\",",
               "INTERNALLENGTH=VARIABLE,",  "PASSEDBYVALUE",         ");"};
    // The loaded type is the plain base type, so the added parameters count as a changed
    // definition and the script starts with a drop. The added functions have no schema, so they
    // appear as a single quoted name, such as RECEIVE="r".
    e = base;
    e.BaseType.ReceiveFunction = "r";
    e.BaseType.SendFunction = "s";
    e.BaseType.ModInFunction = "mi";
    e.BaseType.ModOutFunction = "mo";
    e.BaseType.AnalyzeFunction = "a";
    e.BaseType.InternalLength = "16";
    e.BaseType.Alignment = "double";
    e.BaseType.Storage = "plain";
    // The apostrophe is doubled, which keeps the whole text inside one literal: '1''); DROP TABLE
    // x; --'. The delimiter, a lone apostrophe, becomes '''' by the same rule.
    e.BaseType.DefaultValue = "1'); DROP TABLE x; --";
    // The expected line is ELEMENT=float8: this schema is not written and the type name is not
    // quoted.
    e.BaseType.ElementTypeSchema = "pg_catalog";
    e.BaseType.ElementType = "float8";
    e.BaseType.Delimiter = "'";
    QTest::newRow("base: every parameter, default and delimiter as literals")
        << e << base
        << QStringList{"DROP TYPE IF EXISTS \"s\".\"b\";",
                       "CREATE TYPE \"s\".\"b\" (",
                       "INPUT=\"s\".\"b_in\",",
                       "OUTPUT=\"s\".\"b_out\",",
                       "RECEIVE=\"r\",",
                       "SEND=\"s\",",
                       "TYPMOD_IN=\"mi\",",
                       "TYPMOD_OUT=\"mo\",",
                       "ANALYZE=\"a\",",
                       "INTERNALLENGTH=16,",
                       "ALIGNMENT=double,",
                       "STORAGE=plain,",
                       "DEFAULT='1''); DROP TABLE x; --',",
                       "ELEMENT=float8,",
                       "DELIMITER=''''",
                       ");"};
}

// Lists are compared whole, so order, commas and line breaks all count.
void TestPostgreSQLTypeSQL::statements()
{
    QFETCH(TPostgreSQLTypeInfo, edited);
    QFETCH(TPostgreSQLTypeInfo, loaded);
    QFETCH(QStringList, expected);
    QCOMPARE(GeneratePostgreSQLTypeSQL(edited, loaded), expected);
    // For a new type the create function must give the same script as the comparing one. Rows with
    // a loaded type are left out, since they expect a drop, a single change or nothing.
    if (loaded.TypeName.isEmpty())
        QCOMPARE(GeneratePostgreSQLTypeCreateSQL(edited), expected);
}

// These three values go into the script without quotes, as in INTERNALLENGTH=16, so a comma inside
// one would start another parameter. Each row sets just one of them, to show which value is
// refused.
void TestPostgreSQLTypeSQL::refusedValues_data()
{
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("alignment");
    QTest::addColumn<QString>("storage");
    QTest::newRow("length") << "16, PASSEDBYVALUE"
                            << ""
                            << "";
    QTest::newRow("alignment") << ""
                               << "int8"
                               << "";
    QTest::newRow("storage") << ""
                             << ""
                             << "plain, DEFAULT=1";
}

void TestPostgreSQLTypeSQL::refusedValues()
{
    QFETCH(QString, length);
    QFETCH(QString, alignment);
    QFETCH(QString, storage);
    // The plain base type gives a valid script and empty values add nothing to it, so an exception
    // can only come from the value the row sets.
    TPostgreSQLTypeInfo t = Base();
    t.BaseType.InternalLength = length;
    t.BaseType.Alignment = alignment;
    t.BaseType.Storage = storage;
    QVERIFY_THROWS_EXCEPTION(std::exception, GeneratePostgreSQLTypeCreateSQL(t));
}

// The attribute's type, length and decimals reach the script unquoted.
void TestPostgreSQLTypeSQL::typedAttributeParts_data()
{
    // An empty error means the attribute is accepted; otherwise it is the exact message expected.
    QTest::addColumn<TPostgreSQLCompositeTypeInfo>("attribute");
    QTest::addColumn<QString>("error");
    QTest::newRow("system type") << Attribute("a", "character varying", "20") << QString();
    // A type with a schema is written as a quoted identifier, so odd text remains a name. The next
    // row has similar text without a schema, where the type would be written bare, and is refused.
    QTest::newRow("type of another schema, quoted")
        << Attribute("a", "t; DROP TABLE x", {}, {}, "o'k") << QString();
    QTest::newRow("statement in the type") << Attribute("a", "integer); DROP TABLE x; --")
                                           << "\"integer); DROP TABLE x; --\" is not a type name.";
    QTest::newRow("statement in the length")
        << Attribute("a", "character varying", "20); DROP TABLE x; --")
        << "The length \"20); DROP TABLE x; --\" of field \"a\" is not a whole number.";
    QTest::newRow("statement in the decimals")
        << Attribute("a", "numeric", "10", "2) x")
        << "The decimals \"2) x\" of field \"a\" are not a whole number.";
}

void TestPostgreSQLTypeSQL::typedAttributeParts()
{
    QFETCH(TPostgreSQLCompositeTypeInfo, attribute);
    QFETCH(QString, error);
    TPostgreSQLTypeInfo t = Composite();
    // The attribute comes after four valid ones, so the refusal has to name the right field, "a",
    // and not the first.
    t.Attributes.append(attribute);
    try {
        const QStringList sql = GeneratePostgreSQLTypeCreateSQL(t);
        // Reaching this line in a row that expects an error means nothing was thrown; the check
        // then fails and prints the script.
        QVERIFY2(error.isEmpty(), qPrintable(sql.join('\n')));
        // The quoted type name ends in x", without a semicolon, so the accepted row passes, while
        // a statement that got through would be found.
        QVERIFY(!sql.join('\n').contains("DROP TABLE x;"));
    } catch (const Exception &E) {
        // In a row that expects success the error is empty, so an unexpected exception fails here
        // and shows its message.
        QCOMPARE(E.message(), error);
    }
}

// The version is one number, 8002000 for 8.2. A row lists text that must and must not occur in the
// queries for it.
void TestPostgreSQLTypeSQL::catalogueQueryByVersion_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    // Naming a catalogue column the server lacks would make the whole query fail, so the absent
    // list matters as much as the present one. Labels are sorted by oid here and by enumsortorder
    // in the row for 15.
    QTest::newRow("8.2 has no modifier functions")
        << 8002000 << QStringList{"LEFT JOIN pg_proc ap ON ap.oid=t.typanalyze", "ORDER BY e.oid"}
        << QStringList{"typmodin", "typmodout", "enumsortorder"};
    QTest::newRow("15") << 15002000
                        << QStringList{"mip.proname AS modinfunc",
                                       "LEFT JOIN pg_proc mop ON "
                                       "mop.oid=t.typmodout",
                                       "ORDER BY e.enumsortorder ASC",
                                       "LEFT JOIN pg_roles u ON u.oid=t.typowner"}
                        << QStringList{"pg_user"};
}

void TestPostgreSQLTypeSQL::catalogueQueryByVersion()
{
    QFETCH(int, version);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    // Joined, so a row can list text from either query without saying which one it belongs to.
    const QString sql = PostgreSQLTypeSQL(version, true, "o'k", "t\"y") + u'\n' +
                        PostgreSQLTypeLabelsSQL(version, true, "o'k", "t\"y");
    // With true the names are compared as written. In a literal only the apostrophe is doubled:
    // o'k becomes 'o''k', while the double quote in t"y stays single.
    QVERIFY(sql.contains("WHERE n.nspname='o''k' AND t.typname='t\"y'"));
    for (const QString &text : present)
        QVERIFY2(sql.contains(text), qPrintable(text + "\n" + sql));
    for (const QString &text : absent)
        QVERIFY2(!sql.contains(text), qPrintable(text + "\n" + sql));
    // With false both sides go through lower(), so the case of the names doesn't matter. The
    // escaping must be the same in this form.
    QVERIFY(
        PostgreSQLTypeAttributesSQL(version, false, "o'k", "t\"y")
            .contains("WHERE lower(n.nspname)=lower('o''k') AND lower(t.typname)=lower('t\"y')"));
}

QTEST_MAIN(TestPostgreSQLTypeSQL)
#include "tst_postgresqltypesql.moc"
