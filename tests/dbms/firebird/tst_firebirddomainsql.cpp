// The Firebird domain designer's texts and statements: (loaded, edited) → exact statements,
// the clause texts by type (default quoting, character set and collation names, array bounds),
// the grid rows → array bounds, and the reduction of the stored default and check sources.

#include "dbms/firebird/firebirddomaininfo.h"
#include "platform/exception.h"

#include <QtTest>

// Checks the text side of the domain designer as pure functions on TFirebirdDomainInfo values,
// with no server and no window. Data tables feed the clause builders for type, collation, default
// and array bounds, then the generator that compares an edited domain with the loaded one and
// returns script lines. The last test goes the other way, from the sources as the server stores
// them to the values that are edited. Infos are built with dom() and varied with with(), so a row
// shows just the fields that matter to it.
Q_DECLARE_METATYPE(TFirebirdDomainInfo)

using Rows = QList<QPair<QString, QString>>;

namespace
{

// Sets only the name, type and numbers; the other fields keep their defaults, which the rows below
// rely on to mean no such clause.
TFirebirdDomainInfo dom(const QString &Name, const QString &Type, int Size = 0, int Scale = 0)
{
    TFirebirdDomainInfo info;
    info.Name = Name;
    info.DataType = Type;
    info.Size = Size;
    info.Scale = Scale;
    return info;
}

// Info is taken by value, so the change is made to a copy. Bases such as varchar and integer in
// generate_data() can therefore be reused for both the edited and the loaded side of a row.
TFirebirdDomainInfo with(TFirebirdDomainInfo Info,
                         const std::function<void(TFirebirdDomainInfo &)> &Change)
{
    Change(Info);
    return Info;
}

} // namespace

class TestFirebirdDomainSQL : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typeText_data();
    void typeText();
    void defaultText_data();
    void defaultText();
    void unquotedDefaultMustBeNumberOrKeyword_data();
    void unquotedDefaultMustBeNumberOrKeyword();
    void arrayBounds_data();
    void arrayBounds();
    void arrayBoundMustBeAnInteger_data();
    void arrayBoundMustBeAnInteger();
    void generate_data();
    void generate();
    void storedSources_data();
    void storedSources();
};

// Type and collation are separate columns because they are separate texts: in a full CREATE DOMAIN
// the collation comes last, after default, Not Null and check. An empty string means no clause.
void TestFirebirdDomainSQL::typeText_data()
{
    QTest::addColumn<TFirebirdDomainInfo>("info");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("collate");

    QTest::newRow("numeric") << dom("D", "NUMERIC", 15, 2) << "NUMERIC(15,2)"
                             << "";
    // A scale of 0 is still written out.
    QTest::newRow("decimal") << dom("D", "DECIMAL", 9, 0) << "DECIMAL(9,0)"
                             << "";
    // The bounds stand between the size and the character set; the collation does not appear in
    // the type text.
    QTest::newRow("varchar array charset") << with(dom("D", "VARCHAR", 40),
                                                   [](auto &i) {
                                                       i.ArrayBounds = "1:10";
                                                       i.CharacterSet = "UTF8";
                                                       i.Collation = "UNICODE_CI";
                                                   })
                                           << "VARCHAR(40)[1:10] CHARACTER SET UTF8"
                                           << "COLLATE UNICODE_CI";
    // The character set is set but must be ignored for this type.
    QTest::newRow("cstring takes no charset")
        << with(dom("D", "CSTRING", 8), [](auto &i) { i.CharacterSet = "UTF8"; }) << "CSTRING(8)"
        << "";
    // For a blob, Size is the segment size and not a length.
    QTest::newRow("text blob") << with(dom("D", "BLOB", 80),
                                       [](auto &i) {
                                           i.SubType = 1;
                                           i.CharacterSet = "UTF8";
                                       })
                               << "BLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET UTF8"
                               << "";
    // Size and SubType are 0 here, so neither SEGMENT SIZE nor SUB_TYPE is written, and the two
    // fields set below must leave no trace.
    QTest::newRow("binary blob takes no charset nor array") << with(dom("D", "BLOB"),
                                                                    [](auto &i) {
                                                                        i.CharacterSet = "UTF8";
                                                                        i.ArrayBounds = "1:2";
                                                                    })
                                                            << "BLOB"
                                                            << "";
    QTest::newRow("integer array")
        << with(dom("D", "INTEGER"), [](auto &i) { i.ArrayBounds = "3:4,0:7"; })
        << "INTEGER[3:4,0:7]"
        << "";
    QTest::newRow("boolean") << dom("D", "BOOLEAN") << "BOOLEAN"
                             << "";
    // Names that are no plain identifier are quoted: they cannot end the clause.
    QTest::newRow("odd charset and collation names") << with(dom("D", "CHAR", 2),
                                                             [](auto &i) {
                                                                 i.CharacterSet = "my set";
                                                                 // The name x"y comes out in double quotes with its
                                                                 // inner quote doubled.
                                                                 i.Collation = "x\"y";
                                                             })
                                                     << "CHAR(2) CHARACTER SET \"my set\""
                                                     << "COLLATE \"x\"\"y\"";
    // A collation belongs to a character set, so without one it is dropped and both texts stay
    // free of it.
    QTest::newRow("collation without charset")
        << with(dom("D", "VARCHAR", 5), [](auto &i) { i.Collation = "UNICODE"; }) << "VARCHAR(5)"
        << "";
}

void TestFirebirdDomainSQL::typeText()
{
    QFETCH(TFirebirdDomainInfo, info);
    QFETCH(QString, type);
    QFETCH(QString, collate);
    QCOMPARE(GetDomainTypeText(info), type);
    QCOMPARE(GetDomainCollateText(info), collate);
}

// The value column is what stands in the edit field, without quotes; the type decides whether the
// clause quotes it.
void TestFirebirdDomainSQL::defaultText_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("char quoted") << "CHAR"
                                 << "it's"
                                 << "DEFAULT 'it''s'";
    // On a text type even a number is text, so 12 becomes '12'; compare the INTEGER row below,
    // where 5 stays bare.
    QTest::newRow("varchar number quoted") << "VARCHAR"
                                           << "12"
                                           << "DEFAULT '12'";
    // NULL is a keyword on text types too, in any case of letters, and is written as it was typed.
    QTest::newRow("null any case") << "VARCHAR"
                                   << "nUlL"
                                   << "DEFAULT nUlL";
    QTest::newRow("null on integer") << "INTEGER"
                                     << "NULL"
                                     << "DEFAULT NULL";
    // The keyword is found whatever its case and stays unquoted; quoted, it would be a date
    // literal.
    QTest::newRow("current_date on date") << "DATE"
                                          << "current_date"
                                          << "DEFAULT current_date";
    // The same word on a text type is ordinary text, so it is quoted.
    QTest::newRow("current_date on varchar") << "VARCHAR"
                                             << "CURRENT_DATE"
                                             << "DEFAULT 'CURRENT_DATE'";
    // A date value that is no keyword has to be a quoted literal; bare, 2024-01-31 would be a
    // subtraction.
    QTest::newRow("date literal") << "DATE"
                                  << "2024-01-31"
                                  << "DEFAULT '2024-01-31'";
    QTest::newRow("timestamp keyword") << "TIMESTAMP"
                                       << "CURRENT_TIMESTAMP"
                                       << "DEFAULT CURRENT_TIMESTAMP";
    // A blob domain gets no default clause, whatever the value.
    QTest::newRow("blob never") << "BLOB"
                                << "x"
                                << "";
    QTest::newRow("integer") << "INTEGER"
                             << "5"
                             << "DEFAULT 5";
    QTest::newRow("numeric negative") << "NUMERIC"
                                      << "-1.25"
                                      << "DEFAULT -1.25";
    // The number check has to accept an exponent with its own sign as well as plain decimals.
    QTest::newRow("double exponent") << "DOUBLE PRECISION"
                                     << "1.5e-3"
                                     << "DEFAULT 1.5e-3";
    QTest::newRow("boolean") << "BOOLEAN"
                             << "TRUE"
                             << "DEFAULT TRUE";
    // No value means no clause at all, not the word DEFAULT with nothing after it.
    QTest::newRow("empty") << "INTEGER"
                           << ""
                           << "";
}

void TestFirebirdDomainSQL::defaultText()
{
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // Only the type and the value vary between rows; the builder never sees a size or a character
    // set here.
    QCOMPARE(GetDomainDefaultText(with(dom("D", type), [&](auto &i) { i.DefaultValue = value; })),
             expected);
}

void TestFirebirdDomainSQL::unquotedDefaultMustBeNumberOrKeyword_data()
{
    QTest::addColumn<QString>("value");
    // Starts with a valid number, so checking just the beginning of the value would let the rest
    // through.
    QTest::newRow("second statement") << "0; DROP TABLE T";
    QTest::newRow("quote") << "1'";
    // Valid SQL, yet refused: it is neither one number nor a keyword.
    QTest::newRow("expression") << "1 + 1";
}

// A default written without quotes is SQL: on a number domain only a number or a keyword may
// reach the statement.
void TestFirebirdDomainSQL::unquotedDefaultMustBeNumberOrKeyword()
{
    QFETCH(QString, value);
    // The call has to throw, not return an empty clause, since a silently dropped default would
    // look like a successful save.
    QVERIFY_THROWS_EXCEPTION(
        Exception,
        GetDomainDefaultText(with(dom("D", "INTEGER"), [&](auto &i) { i.DefaultValue = value; })));
}

// Each pair is one grid row, lower bound then upper bound, as typed; each filled row becomes one
// dimension.
void TestFirebirdDomainSQL::arrayBounds_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("bounds");
    // The empty row is skipped and leaves no trailing comma.
    QTest::newRow("row and empty row") << Rows{{"1", "5"}, {"", ""}} << "1:5";
    // A missing upper bound is the lower one plus one: 3 gives 3:4.
    QTest::newRow("lower only") << Rows{{"3", ""}} << "3:4";
    // A missing lower bound is 0, so 7 gives 0:7.
    QTest::newRow("upper only") << Rows{{"", "7"}} << "0:7";
    // Blanks around the numbers are removed, and a lower bound may be negative: the second row
    // gives -2:2.
    QTest::newRow("two dimensions, blanks") << Rows{{" 1 ", "5"}, {"-2", " 2"}} << "1:5,-2:2";
    QTest::newRow("none") << Rows{} << "";
}

void TestFirebirdDomainSQL::arrayBounds()
{
    QFETCH(Rows, rows);
    QFETCH(QString, bounds);
    QCOMPARE(FirebirdArrayBounds(rows), bounds);
    // Without bounds the type text has no brackets, so the expected text built below would wrongly
    // be INTEGER[].
    if (!bounds.isEmpty())
        QCOMPARE(
            GetDomainTypeText(with(dom("D", "INTEGER"), [&](auto &i) { i.ArrayBounds = bounds; })),
            "INTEGER[" + bounds + "]");
}

void TestFirebirdDomainSQL::arrayBoundMustBeAnInteger_data()
{
    // These inputs must raise an error; rounding them or taking them as empty would give the
    // domain other bounds than the user typed.
    QTest::addColumn<Rows>("rows");
    // The grid's key filter lets "." through.
    QTest::newRow("decimal lower, no upper") << Rows{{"1.5", ""}};
    QTest::newRow("decimal upper") << Rows{{"1", "2.5"}};
    // A lone dot is neither empty nor a number, so it must not be taken for a missing lower bound
    // of 0.
    QTest::newRow("dot") << Rows{{".", "3"}};
}

void TestFirebirdDomainSQL::arrayBoundMustBeAnInteger()
{
    QFETCH(Rows, rows);
    QVERIFY_THROWS_EXCEPTION(Exception, FirebirdArrayBounds(rows));
}

// The edited domain comes first, then the loaded one. The expected list holds script lines, not
// statements: a CREATE takes one line for each clause, the last ends with the semicolon, and an
// empty line follows. A COMMENT statement has no empty line after it.
void TestFirebirdDomainSQL::generate_data()
{
    QTest::addColumn<TFirebirdDomainInfo>("edited");
    QTest::addColumn<TFirebirdDomainInfo>("loaded");
    QTest::addColumn<QStringList>("expected");
    // An info without a name as the loaded side marks the domain as new.
    const TFirebirdDomainInfo none;
    // Carries a comment on purpose: dropping the domain loses it, so the rows that drop and create
    // must write it again even though it did not change.
    const TFirebirdDomainInfo varchar = with(dom("D", "VARCHAR", 40), [](auto &i) {
        i.CharacterSet = "UTF8";
        i.Comment = "it's";
    });
    const TFirebirdDomainInfo integer = dom("D", "INTEGER");

    QTest::newRow("new varchar not null")
        << with(dom("D", "VARCHAR", 40),
                [](auto &i) {
                    i.CharacterSet = "UTF8";
                    i.NotNull = true;
                })
        << none
        << QStringList{"CREATE DOMAIN \"D\" AS", "VARCHAR(40) CHARACTER SET UTF8", "NOT NULL;", ""};
    // Fixes the order of the clauses: type, default, Not Null, check, collation. Only the last one
    // gets the semicolon, and the quotes in name and default are doubled, each in its own way.
    QTest::newRow("new with every clause") << with(dom("D\"x", "VARCHAR", 10),
                                                   [](auto &i) {
                                                       i.CharacterSet = "UTF8";
                                                       i.Collation = "UNICODE_CI";
                                                       i.DefaultValue = "a'b";
                                                       i.NotNull = true;
                                                       i.Check = "VALUE <> ''";
                                                       i.Comment = "c";
                                                   })
                                           << none
                                           << QStringList{"CREATE DOMAIN \"D\"\"x\" AS",
                                                          "VARCHAR(10) CHARACTER SET UTF8",
                                                          "DEFAULT 'a''b'",
                                                          "NOT NULL",
                                                          "CHECK (VALUE <> '')",
                                                          "COLLATE UNICODE_CI;",
                                                          "",
                                                          "COMMENT ON DOMAIN \"D\"\"x\" IS 'c';"};
    QTest::newRow("default set") << with(integer, [](auto &i) { i.DefaultValue = "5"; }) << integer
                                 << QStringList{"ALTER DOMAIN \"D\" SET DEFAULT 5;", ""};
    // Here the default is on the loaded side, so the edit is its removal.
    QTest::newRow("default dropped")
        << integer << with(integer, [](auto &i) { i.DefaultValue = "5"; })
        << QStringList{"ALTER DOMAIN \"D\" DROP DEFAULT;", ""};
    // A Firebird domain holds a single check, so the old one has to be dropped before the new one
    // can be added.
    QTest::newRow("check replaced") << with(integer, [](auto &i) { i.Check = "VALUE > 1"; })
                                    << with(integer, [](auto &i) { i.Check = "VALUE > 0"; })
                                    << QStringList{"ALTER DOMAIN \"D\" DROP CONSTRAINT;",
                                                   "ALTER DOMAIN \"D\" ADD CHECK (VALUE > 1);", ""};
    QTest::newRow("check removed")
        << integer << with(integer, [](auto &i) { i.Check = "VALUE > 0"; })
        << QStringList{"ALTER DOMAIN \"D\" DROP CONSTRAINT;", ""};
    // Firebird 3 changes the flag in place.
    QTest::newRow("not null set") << with(integer, [](auto &i) { i.NotNull = true; }) << integer
                                  << QStringList{"ALTER DOMAIN \"D\" SET NOT NULL;", ""};
    QTest::newRow("not null dropped") << integer << with(integer, [](auto &i) { i.NotNull = true; })
                                      << QStringList{"ALTER DOMAIN \"D\" DROP NOT NULL;", ""};
    // In place: the columns of the domain keep their data.
    QTest::newRow("varchar size changed")
        << with(varchar, [](auto &i) { i.Size = 80; }) << varchar
        << QStringList{"ALTER DOMAIN \"D\" TYPE VARCHAR(80) CHARACTER SET UTF8;", ""};
    // ALTER DOMAIN ... TYPE would put the default collation back.
    QTest::newRow("size changed with a collation: drop and create")
        << with(varchar,
                [](auto &i) {
                    i.Collation = "UNICODE_CI";
                    i.Size = 50;
                })
        << with(varchar, [](auto &i) { i.Collation = "UNICODE_CI"; })
        << QStringList{"DROP DOMAIN \"D\";",
                       "CREATE DOMAIN \"D\" AS",
                       "VARCHAR(50) CHARACTER SET UTF8",
                       "COLLATE UNICODE_CI;",
                       "",
                       "COMMENT ON DOMAIN \"D\" IS 'it''s';"};
    // UTF8 is the default collation of the character set UTF8, so the reset done by TYPE changes
    // nothing and the domain can be altered in place, unlike in the row above.
    QTest::newRow("size changed with the default collation") << with(varchar, [](auto &i) {
        i.Collation = "UTF8";
        i.Size = 50;
    }) << with(varchar, [](auto &i) {
        i.Collation = "UTF8";
    }) << QStringList{"ALTER DOMAIN \"D\" TYPE VARCHAR(50) CHARACTER SET UTF8;", ""};
    // Changes that can be made in place are combined, the type first and then the default that has
    // to fit it.
    QTest::newRow("type and default changed")
        << with(dom("D", "BIGINT"), [](auto &i) { i.DefaultValue = "0"; }) << integer
        << QStringList{"ALTER DOMAIN \"D\" TYPE BIGINT;", "ALTER DOMAIN \"D\" SET DEFAULT 0;", ""};
    // Size and character set are the same on both sides; the collation alone forces the domain to
    // be made anew.
    QTest::newRow("collation changed: drop and create, comment again")
        << with(varchar, [](auto &i) { i.Collation = "UNICODE_CI"; }) << varchar
        << QStringList{"DROP DOMAIN \"D\";",
                       "CREATE DOMAIN \"D\" AS",
                       "VARCHAR(40) CHARACTER SET UTF8",
                       "COLLATE UNICODE_CI;",
                       "",
                       "COMMENT ON DOMAIN \"D\" IS 'it''s';"};
    // The new bounds go from none to 0:7. The base has no comment, so the script ends with the
    // empty line after the CREATE.
    QTest::newRow("array bounds changed: drop and create")
        << with(integer, [](auto &i) { i.ArrayBounds = "0:7"; }) << integer
        << QStringList{"DROP DOMAIN \"D\";", "CREATE DOMAIN \"D\" AS", "INTEGER[0:7];", ""};
    // Going from INTEGER to a blob is not possible in place, unlike INTEGER to BIGINT above.
    QTest::newRow("to blob: drop and create")
        << with(dom("D", "BLOB", 80), [](auto &i) { i.SubType = 1; }) << integer
        << QStringList{"DROP DOMAIN \"D\";", "CREATE DOMAIN \"D\" AS",
                       "BLOB SUB_TYPE 1 SEGMENT SIZE 80;", ""};
    QTest::newRow("comment only") << with(integer, [](auto &i) { i.Comment = "n"; }) << integer
                                  << QStringList{"COMMENT ON DOMAIN \"D\" IS 'n';"};
    // No change gives an empty list, not a list with an empty line; callers can tell from it that
    // there is nothing to save.
    QTest::newRow("unchanged") << varchar << varchar << QStringList{};
    // A loaded check is written back as the server keeps it while its condition stays.
    const TFirebirdDomainInfo stored = with(integer, [](auto &i) {
        // Check holds the bare condition that is edited, CheckSource the whole clause with its
        // keyword. The lower case and the missing blank make it visible which of the two was used.
        i.Check = "VALUE>0";
        i.CheckSource = "check(VALUE>0)";
    });
    // The clause appears as check(VALUE>0), taken from CheckSource; built from the condition it
    // would read CHECK (VALUE>0).
    QTest::newRow("check as stored")
        << stored << TFirebirdDomainInfo()
        << QStringList{"CREATE DOMAIN \"D\" AS", "INTEGER", "check(VALUE>0);", ""};
    // The edited copy still carries the old CheckSource. As its condition is now VALUE>1, the old
    // text must not be used and the clause is built anew.
    QTest::newRow("check edited from the stored one")
        << with(stored, [](auto &i) { i.Check = "VALUE>1"; }) << stored
        << QStringList{"ALTER DOMAIN \"D\" DROP CONSTRAINT;",
                       "ALTER DOMAIN \"D\" ADD CHECK (VALUE>1);", ""};
}

void TestFirebirdDomainSQL::generate()
{
    QFETCH(TFirebirdDomainInfo, edited);
    QFETCH(TFirebirdDomainInfo, loaded);
    QFETCH(QStringList, expected);
    QCOMPARE(GenerateFirebirdDomainSQL(edited, loaded), expected);
    // For a new domain the general generator and the one that only creates must agree line for
    // line, so the same rows test both.
    if (loaded.Name.isEmpty())
        QCOMPARE(GenerateFirebirdDomainCreateSQL(edited), expected);
}

// The first two columns are sources in the form the server keeps them, the last two the values
// expected after reduction. An empty source must stay empty.
void TestFirebirdDomainSQL::storedSources_data()
{
    QTest::addColumn<QString>("storedDefault");
    QTest::addColumn<QString>("storedCheck");
    QTest::addColumn<QString>("defaultValue");
    QTest::addColumn<QString>("check");
    // The keyword and the outer quotes go, and the doubled quote becomes one: the reverse of the
    // first row of defaultText_data().
    QTest::newRow("quoted default") << "DEFAULT 'it''s'"
                                    << ""
                                    << "it's"
                                    << "";
    QTest::newRow("number default") << "DEFAULT 0"
                                    << ""
                                    << "0"
                                    << "";
    // The keyword is found in lower case and before a line break, while the line break inside the
    // literal is part of the value and stays.
    QTest::newRow("lower case, line break") << "default\n'a\nb'"
                                            << ""
                                            << "a\nb"
                                            << "";
    QTest::newRow("check") << ""
                           << "CHECK (VALUE > 0)"
                           << ""
                           << "VALUE > 0";
    // The keyword may touch the parenthesis; line breaks and blanks inside the condition are kept.
    QTest::newRow("check without a blank, over lines") << ""
                                                       << "check(VALUE > 0\n OR VALUE IS NULL)"
                                                       << ""
                                                       << "VALUE > 0\n OR VALUE IS NULL";
    // Only the outermost parentheses and the blanks next to them go; those of IN (1, 2) belong to
    // the condition.
    QTest::newRow("check with blanks and parentheses") << ""
                                                       << "check ( VALUE IN (1, 2) )"
                                                       << ""
                                                       << "VALUE IN (1, 2)";
}

void TestFirebirdDomainSQL::storedSources()
{
    QFETCH(QString, storedDefault);
    QFETCH(QString, storedCheck);
    TFirebirdDomainInfo info = dom("D", "VARCHAR", 10);
    // The two fields first hold the raw sources; ReduceDomainSources() then rewrites them in
    // place.
    info.DefaultValue = storedDefault;
    info.Check = storedCheck;
    ReduceDomainSources(info);
    QTEST(info.DefaultValue, "defaultValue");
    QTEST(info.Check, "check");
}

// No widgets are used, so the test runs without a display.
QTEST_GUILESS_MAIN(TestFirebirdDomainSQL)
#include "tst_firebirddomainsql.moc"
