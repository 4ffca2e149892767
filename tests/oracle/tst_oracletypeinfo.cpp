// The Oracle type designer on the scripted driver: the element texts and scripts its generator
// makes (golden tables), what it refuses to write, its catalogue statements, and the page
// opened from its node, saved, and kept with its edits when the server refuses a statement.

#include "../support/modalanswers.h"
#include "../support/oraclepages.h"
#include "../support/settingsfiles.h"
#include "controls/MSynEdit.h"
#include "dbms/oracle/oracledesigntypefrm.h"
#include "dbms/oracle/oracletypeinfo.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/syneditfrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QtTest>

using namespace Access;
using namespace OraclePages;

// Qt Test stores each table cell as a QVariant, so the record has to be a declared metatype before
// addColumn<TOracleTypeInfo> and QFETCH can carry it from a _data slot to its test.
Q_DECLARE_METATYPE(TOracleTypeInfo)

namespace
{

// Builds SCOTT.T with both flags on, so the generator adds neither NOT FINAL nor NOT INSTANTIABLE
// unless a row switches a flag off. An empty Definition stands for an incomplete type.
TOracleTypeInfo objectType(const QString &Definition, const QString &Body = QString())
{
    TOracleTypeInfo info;
    info.Owner = QStringLiteral("SCOTT");
    info.Name = QStringLiteral("T");
    info.TypeKind = QStringLiteral("OBJECT");
    info.Definition = Definition;
    info.Body = Body;
    info.IsFinal = true;
    info.IsInstantiable = true;
    return info;
}

// Uses the same owner and name as objectType(), so an edited and a loaded record differ just by
// what a row changes. ArraySize stays empty for a nested table, which has no bound.
TOracleTypeInfo collection(const QString &Kind, const QString &DataType,
                           const QString &ArraySize = QString())
{
    TOracleTypeInfo info;
    info.Owner = QStringLiteral("SCOTT");
    info.Name = QStringLiteral("T");
    info.TypeKind = Kind;
    info.ArraySize = ArraySize;
    info.DataType = DataType;
    info.IsFinal = true;
    info.IsInstantiable = true;
    return info;
}

// The element text is made from a whole type record, so the element details are put on a VARRAY of
// 10. The bound does not show in the element text: size 20 and unit CHAR give VARCHAR2(20 CHAR).
TOracleTypeInfo element(const QString &DataType, const QString &Size, const QString &Unit,
                        const QString &Precision, const QString &Scale)
{
    TOracleTypeInfo info = collection(QStringLiteral("VARRAY"), DataType, QStringLiteral("10"));
    info.DataSize = Size;
    info.DataUnit = Unit;
    info.DataPrecision = Precision;
    info.DataScale = Scale;
    return info;
}

// The definition keeps its parentheses but has no closing semicolon, because the generator adds
// one after the last clause, as in ");" or "NOT FINAL;". The body below starts after the AS
// keyword and brings its own "END;".
const QString Definition = QStringLiteral("(\n  a NUMBER,\n  MEMBER FUNCTION f RETURN NUMBER\n)");
const QString Body =
    QStringLiteral("MEMBER FUNCTION f RETURN NUMBER IS\n  BEGIN RETURN a; END;\nEND;");

// Gives the statements a load is expected to run, in this order: catalogue row, specification
// source, body source, grants. collectionLoads() picks entries 0 and 3 by index, so a statement
// added or moved here changes what that test compares.
QStringList typeLoad(const QString &Name)
{
    // Inside the SQL literals a quote in the name has to be doubled: ADDR'T is expected as
    // 'ADDR''T'.
    const QString n = QString(Name).replace("'", "''");
    return {"SELECT t.OWNER, t.TYPE_NAME,\n"
            "t.SUPERTYPE_OWNER, t.SUPERTYPE_NAME,\n"
            "DECODE(ct.COLL_TYPE, 'VARYING ARRAY', 'VARRAY', 'TABLE', 'NESTED TABLE', "
            "ct.COLL_TYPE) AS COLL_TYPE,\n"
            "CAST(ct.UPPER_BOUND AS VARCHAR2(32)) AS UPPER_BOUND,\n"
            "ct.ELEM_TYPE_MOD, ct.ELEM_TYPE_OWNER, ct.ELEM_TYPE_NAME,\n"
            "CAST(ct.LENGTH AS VARCHAR2(32)) AS LENGTH,\n"
            "ct.PRECISION, ct.SCALE, ct.CHARACTER_SET_NAME,\n"
            "st.EXTERNAL_NAME, st.USING, t.FINAL, t.INSTANTIABLE\n"
            "FROM SYS.ALL_TYPES t\n"
            "LEFT JOIN SYS.ALL_COLL_TYPES ct ON ct.OWNER=t.OWNER AND ct.TYPE_NAME=t.TYPE_NAME\n"
            "LEFT JOIN SYS.ALL_SQLJ_TYPES st ON st.OWNER=t.OWNER AND st.TYPE_NAME=t.TYPE_NAME\n"
            "WHERE t.OWNER='SCOTT' AND t.TYPE_NAME='" +
                n + "'",
            "SELECT TEXT\nFROM SYS.ALL_SOURCE ts\nWHERE ts.OWNER='SCOTT' AND ts.NAME='" + n +
                "' AND TYPE='TYPE'\nORDER BY ts.LINE ASC",
            "SELECT TEXT\nFROM SYS.ALL_SOURCE ts\nWHERE ts.OWNER='SCOTT' AND ts.NAME='" + n +
                "' AND TYPE='TYPE BODY'\nORDER BY ts.LINE ASC",
            "SELECT p.GRANTEE AS PUSER,\np.PRIVILEGE, p.GRANTABLE AS GRANTOPTION,\np.HIERARCHY\n"
            "FROM SYS.USER_TAB_PRIVS p\nWHERE p.OWNER='SCOTT' AND p.TABLE_NAME='" +
                n + "'\nORDER BY p.GRANTEE"};
}

// Scripted rows are positional, so each row made with these columns needs 17 values in this order.
// ELEM_TYPE_MOD stands last here while the SELECT lists it before ELEM_TYPE_OWNER, so the replies
// suit a loader that finds its columns by name, not by position.
const QStringList TypeColumns{
    "OWNER",        "TYPE_NAME",          "SUPERTYPE_OWNER", "SUPERTYPE_NAME", "COLL_TYPE",
    "UPPER_BOUND",  "ELEM_TYPE_OWNER",    "ELEM_TYPE_NAME",  "LENGTH",         "PRECISION",
    "SCALE",        "CHARACTER_SET_NAME", "EXTERNAL_NAME",   "USING",          "FINAL",
    "INSTANTIABLE", "ELEM_TYPE_MOD"};

// SCOTT.ADDR_T, an invoker-rights subtype of HR.BASE_T with a body, granted to HR; its
// specification and body come in several source lines.
void answerObjectType()
{
    // The pattern is a piece of the select list, so it matches for whatever type name is asked. A
    // null COLL_TYPE makes this an object type, and FINAL "NO" with INSTANTIABLE "YES" become the
    // two flags checked after the load.
    ScriptedDriver::onMatch(
        QStringLiteral("t\\.SUPERTYPE_OWNER, "),
        ScriptedReply::rows(TypeColumns)
            .row({"SCOTT", "ADDR_T", "HR", "BASE_T", nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr, nullptr, nullptr, nullptr, nullptr, "NO", "YES", nullptr}));
    // The closing quote right after TYPE keeps this reply away from the 'TYPE BODY' query. The
    // loader has to take the source apart: current_user becomes AuthID CURRENT_USER, the text
    // before the parenthesis is left out of Definition, and so is the trailing NOT FINAL.
    ScriptedDriver::onMatch(QStringLiteral("AND TYPE='TYPE'\\n"),
                            ScriptedReply::rows({"TEXT"})
                                .row({"TYPE addr_t AUTHID current_user UNDER hr.base_t\n"})
                                .row({"(\n  street VARCHAR2(40),\n"})
                                .row({"  MEMBER FUNCTION label RETURN VARCHAR2\n"})
                                .row({") NOT FINAL\n"}));
    // The header line up to AS is not part of the edited body, so the loaded text has to begin at
    // MEMBER FUNCTION. The source rows carry their own line ends and are joined without adding
    // more.
    ScriptedDriver::onMatch(QStringLiteral("AND TYPE='TYPE BODY'"),
                            ScriptedReply::rows({"TEXT"})
                                .row({"TYPE BODY addr_t AS\n"})
                                .row({"  MEMBER FUNCTION label RETURN VARCHAR2 IS\n"})
                                .row({"  BEGIN RETURN street; END;\nEND;"}));
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.USER_TAB_PRIVS p"),
                            ScriptedReply::rows({"PUSER", "PRIVILEGE", "GRANTOPTION", "HIERARCHY"})
                                .row({"HR", "EXECUTE", "NO", "NO"}));
}

// SCOTT.NAMES_T, a VARRAY (10) of NVARCHAR2(30).
void answerVarray()
{
    // The catalogue describes a national string as VARCHAR2 with the character set NCHAR_CS. The
    // designer has to turn that pair into NVARCHAR2, or a re-create would change the element type.
    ScriptedDriver::onMatch(
        QStringLiteral("t\\.SUPERTYPE_OWNER, "),
        ScriptedReply::rows(TypeColumns)
            .row({"SCOTT", "NAMES_T", nullptr, nullptr, "VARRAY", "10", nullptr, "VARCHAR2", "30",
                  nullptr, nullptr, "NCHAR_CS", nullptr, nullptr, "YES", "YES", nullptr}));
    // A reply with columns but no rows: the type has no grants, so Privileges stays empty and a
    // save has nothing to revoke.
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.USER_TAB_PRIVS p"),
        ScriptedReply::rows({"PUSER", "PRIVILEGE", "GRANTOPTION", "HIERARCHY"}));
}

// Answers what the tree and the page's lists ask for besides the type itself. The listing calls
// each name an OBJECT, even NAMES_T. The page still opens it as a VARRAY, because its kind comes
// from the loaded catalogue row. A test has to call this before it opens a page.
void answerTypeTree(const QString &Name)
{
    answerSchemas();
    ScriptedDriver::onMatch(
        QStringLiteral("SELECT T\\.TYPE_NAME, CASE O\\.STATUS"),
        ScriptedReply::rows({"TYPE_NAME", "VALID", "HASBODY", "TYPECODE", "ATTRIBUTES", "METHODS",
                             "CREATED", "LAST_DDL_TIME"})
            .row({Name, "Yes", "No", "OBJECT", "1", "0", nullptr, nullptr}));
    // These two names fill the super type list, and newTypeWithTemplatesIsIncomplete() counts
    // them, so a row added here changes that count.
    ScriptedDriver::onMatch(QStringLiteral("INCOMPLETE='NO'"),
                            ScriptedReply::rows({"TYPE_NAME"}).row({"ADDR_T"}).row({"BASE_T"}));
}

} // namespace

// The table tests call the generator with records built in memory, the load tests run
// LoadOracleTypeInfo() on scripted replies, and the page tests drive the designer frame and read
// the driver's statement log. In the last two groups replies are registered before the action, and
// the log is cleared just before a save whose statements are checked.
class TestOracleTypeInfo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The driver is used through static calls, so its replies and its log outlive a single
        // test. Without the reset a reply left by one test could answer a query of the next.
        ScriptedDriver::reset();
        m_settings = std::make_unique<TestAppSettings>();
    }
    void cleanup()
    {
        m_settings.reset();
        ScriptedDriver::reset();
    }

    void elementText_data();
    void elementText();
    void typeSQL_data();
    void typeSQL();
    void typeRefuses_data();
    void typeRefuses();
    void recreateSaysWhatItDrops_data();
    void recreateSaysWhatItDrops();
    void objectTypeLoads();
    void collectionLoads();
    void objectPageSaves();
    void varrayPageAsksBeforeRecreate();
    void newTypeWithTemplatesIsIncomplete();
    void newVarrayFollowsItsKind();
    void refElementKept_data();
    void refElementKept();

private:
    // Made in init() and destroyed in cleanup(), so each test and each table row runs with its own
    // settings object.
    std::unique_ptr<TestAppSettings> m_settings;
};

// Each row checks which of the four details a type uses and where they go in its text. P and S in
// the helper are precision and scale. Details that a type does not have must leave no trace.
void TestOracleTypeInfo::elementText_data()
{
    QTest::addColumn<TOracleTypeInfo>("info");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char *Name, const QString &Type, const QString &Size,
                        const QString &Unit, const QString &P, const QString &S,
                        const QString &Expected) {
        QTest::newRow(Name) << element(Type, Size, Unit, P, S) << Expected;
    };
    row("varchar2 in chars", "VARCHAR2", "20", "CHAR", "", "", "VARCHAR2(20 CHAR)");
    row("char in bytes", "CHAR", "1", "BYTE", "", "", "CHAR(1 BYTE)");
    // CHAR may stand without a size, whereas VARCHAR2 without one is refused in
    // typeRefuses_data().
    row("char without a size", "CHAR", "", "", "", "", "CHAR");
    row("nchar", "NCHAR", "5", "", "", "", "NCHAR(5)");
    row("nvarchar2", "NVARCHAR2", "30", "", "", "", "NVARCHAR2(30)");
    row("raw", "RAW", "16", "", "", "", "RAW(16)");
    row("number", "NUMBER", "", "", "8", "2", "NUMBER(8, 2)");
    // The numbers are written in normal form, not copied as typed: "008" and "02" come out as 8
    // and 2.
    row("number with leading zeros", "NUMBER", "", "", "008", "02", "NUMBER(8, 2)");
    row("number bare", "NUMBER", "", "", "", "", "NUMBER");
    row("number precision only", "NUMBER", "", "", "8", "", "NUMBER(8)");
    // A scale cannot stand alone in NUMBER, so an empty precision beside scale 2 is written as a
    // star: NUMBER(*, 2).
    row("number scale only", "NUMBER", "", "", "", "2", "NUMBER(*, 2)");
    // The two numbers go to different places: precision 3 follows DAY and scale 6 follows SECOND.
    // The year interval below has one number, placed after YEAR.
    row("interval day to second", "INTERVAL DAY TO SECOND", "", "", "3", "6",
        "INTERVAL DAY(3) TO SECOND(6)");
    row("interval year to month", "INTERVAL YEAR TO MONTH", "", "", "4", "",
        "INTERVAL YEAR(4) TO MONTH");
    row("timestamp", "TIMESTAMP", "", "", "6", "", "TIMESTAMP(6)");
    row("timestamp bare", "TIMESTAMP", "", "", "", "", "TIMESTAMP");
    row("float", "FLOAT", "", "", "126", "", "FLOAT(126)");
    // The precision belongs right after TIMESTAMP, in the middle of the type name. Appended at the
    // end, as for FLOAT(126), it would not be valid SQL.
    row("local time zone", "TIMESTAMP WITH LOCAL TIME ZONE", "", "", "3", "",
        "TIMESTAMP(3) WITH LOCAL TIME ZONE");
    row("time zone", "TIMESTAMP WITH TIME ZONE", "", "", "9", "", "TIMESTAMP(9) WITH TIME ZONE");
    // Size, precision and scale may still be filled from an element type chosen earlier, so a type
    // without such details has to ignore them.
    row("date ignores the numbers", "DATE", "7", "", "1", "1", "DATE");
    // A plain type name outside the designer's list is written as it is, so a loaded collection of
    // it can be scripted again. Text that is more than a name, such as "DATE; DROP TABLE x", is
    // refused in typeRefuses_data().
    row("a catalogue type outside the list", "UROWID", "", "", "", "", "UROWID");
    // For an object element the text comes from the object's owner and name, each quoted by
    // itself, with an inner double quote doubled: ADDR"T becomes "ADDR""T".
    TOracleTypeInfo object = element(OracleObjectElementType, "", "", "", "");
    object.DataObjectOwner = QStringLiteral("HR");
    object.DataObjectName = QStringLiteral("ADDR\"T");
    QTest::newRow("object type quoted") << object << "\"HR\".\"ADDR\"\"T\"";
}

void TestOracleTypeInfo::elementText()
{
    QFETCH(TOracleTypeInfo, info);
    QFETCH(QString, expected);
    QCOMPARE(OracleTypeElementText(info), expected);
}

// Each row gives the edited record, the loaded one and the exact script lines. A "!!" line
// separates statements, and CREATE or ALTER of a type ends with a semicolon that belongs to the
// statement, while GRANT, REVOKE and DROP have none.
void TestOracleTypeInfo::typeSQL_data()
{
    QTest::addColumn<TOracleTypeInfo>("edited");
    QTest::addColumn<TOracleTypeInfo>("loaded");
    QTest::addColumn<QStringList>("expected");
    // A loaded record with an empty Name means that the type does not exist yet. It selects CREATE
    // instead of ALTER and makes typeSQL() check the create function too.
    const TOracleTypeInfo none;

    // With no definition the statement stops after the name: no AS OBJECT and no parentheses. The
    // grant follows as its own statement, since the type has to exist first.
    TOracleTypeInfo incomplete = objectType(QString());
    incomplete.Privileges = grant("HR", "EXECUTE");
    QTest::newRow("new incomplete type with a grant")
        << incomplete << none
        << QStringList{"CREATE OR REPLACE TYPE \"SCOTT\".\"T\";", "!!", "",
                       "GRANT EXECUTE ON \"SCOTT\".\"T\" TO \"HR\""};
    TOracleTypeInfo loadedIncomplete = objectType(QString());
    // The catalogue gives an object type no kind; the page's list names it OBJECT.
    loadedIncomplete.TypeKind.clear();
    // An empty kind and OBJECT have to count as equal here. Otherwise saving an untouched
    // incomplete type would create it again.
    QTest::newRow("an incomplete type left as it is")
        << objectType(QString()) << loadedIncomplete << QStringList();

    // The specification comes before the body, because Oracle needs the type before its body. The
    // body text already ends in "END;", so no second semicolon is added.
    QTest::newRow("new object type with a body")
        << objectType(Definition, Body) << none
        << QStringList{"CREATE OR REPLACE TYPE \"SCOTT\".\"T\"",
                       "AS OBJECT",
                       "(",
                       "  a NUMBER,",
                       "  MEMBER FUNCTION f RETURN NUMBER",
                       ");",
                       "!!",
                       "",
                       "CREATE OR REPLACE TYPE BODY \"SCOTT\".\"T\"",
                       "AS",
                       "MEMBER FUNCTION f RETURN NUMBER IS",
                       "  BEGIN RETURN a; END;",
                       "END;"};

    const TOracleTypeInfo loaded = objectType(Definition, Body);
    TOracleTypeInfo edited = loaded;
    edited.Definition = QStringLiteral("(\n  a NUMBER,\n  b DATE\n)");
    edited.AuthID = QStringLiteral("CURRENT_USER");
    edited.HasSuperType = true;
    edited.SuperTypeOwner = QStringLiteral("HR");
    edited.SuperTypeName = QStringLiteral("BASE T");
    edited.IsFinal = false;
    // An existing object type is changed with ALTER TYPE ... REPLACE and its full new
    // specification. UNDER takes the place of AS OBJECT, and the space in BASE T survives through
    // the quotes. Body is the same in both records, so no body statement follows.
    QTest::newRow("changed attribute list of an existing type")
        << edited << loaded
        << QStringList{"ALTER TYPE \"SCOTT\".\"T\" REPLACE",
                       "AUTHID CURRENT_USER",
                       "UNDER \"HR\".\"BASE T\"",
                       "(",
                       "  a NUMBER,",
                       "  b DATE",
                       ")",
                       "NOT FINAL;"};

    // Grants are compared apart from the type, so no type statement appears. What is no longer
    // granted is revoked first, then the new grant is made. PUBLIC stays unquoted because it is a
    // keyword, while HR is quoted as a name.
    edited = loaded;
    edited.Privileges = grant("HR", "EXECUTE");
    TOracleTypeInfo granted = loaded;
    granted.Privileges = grant("PUBLIC", "DEBUG");
    QTest::newRow("grant only") << edited << granted
                                << QStringList{"REVOKE DEBUG ON \"SCOTT\".\"T\" FROM PUBLIC", "!!",
                                               "GRANT EXECUTE ON \"SCOTT\".\"T\" TO \"HR\""};

    edited = loaded;
    edited.Body.clear();
    QTest::newRow("emptied body") << edited << loaded
                                  << QStringList{"DROP TYPE BODY \"SCOTT\".\"T\""};
    // Here edited still has the emptied body from the row before, so both changes are scripted:
    // first the new specification, then the drop of the body.
    edited.Definition = QStringLiteral("(a NUMBER)");
    QTest::newRow("emptied body after a changed specification")
        << edited << loaded
        << QStringList{"ALTER TYPE \"SCOTT\".\"T\" REPLACE", "AS OBJECT", "(a NUMBER);", "!!", "",
                       "DROP TYPE BODY \"SCOTT\".\"T\""};

    // The external class name is a SQL literal, so o'neil.Point is written as 'o''neil.Point'. The
    // quotes inside the attribute list are left alone, because Definition is already SQL text.
    TOracleTypeInfo java = objectType(QStringLiteral("(x NUMBER EXTERNAL NAME 'x')"));
    java.IsJava = true;
    java.JavaExternalName = QStringLiteral("o'neil.Point");
    java.JavaUsing = QStringLiteral("SQLData");
    java.IsInstantiable = false;
    QTest::newRow("SQLJ type with a quote in its class")
        << java << none
        << QStringList{"CREATE OR REPLACE TYPE \"SCOTT\".\"T\"", "AS OBJECT",
                       "EXTERNAL NAME 'o''neil.Point' LANGUAGE JAVA USING SQLData",
                       "(x NUMBER EXTERNAL NAME 'x')", "NOT INSTANTIABLE;"};

    // A collection with an unchanged shape gets just its grant statement. The type itself must not
    // be created again for a change of privileges.
    TOracleTypeInfo varray = element("NUMBER", "", "", "8", "2");
    TOracleTypeInfo varrayGranted = varray;
    varrayGranted.Privileges = grant("HR", "EXECUTE");
    QTest::newRow("varray unchanged but its grant")
        << varrayGranted << varray << QStringList{"GRANT EXECUTE ON \"SCOTT\".\"T\" TO \"HR\""};
    // A collection is replaced as a whole: a new bound gives CREATE OR REPLACE with the element
    // text repeated, not an ALTER. The scale change below takes the same path.
    TOracleTypeInfo bound = varray;
    bound.ArraySize = QStringLiteral("20");
    QTest::newRow("varray bound change")
        << bound << varray
        << QStringList{"CREATE OR REPLACE TYPE \"SCOTT\".\"T\"", "AS VARRAY (20) OF NUMBER(8, 2);"};
    TOracleTypeInfo scale = varray;
    scale.DataScale = QStringLiteral("3");
    QTest::newRow("varray element scale change")
        << scale << varray
        << QStringList{"CREATE OR REPLACE TYPE \"SCOTT\".\"T\"", "AS VARRAY (10) OF NUMBER(8, 3);"};
    // DATE has no scale, so both records write the same element text although DataScale differs
    // (empty and "3"). Such a leftover number must not lead to a re-create.
    TOracleTypeInfo date = collection("VARRAY", "DATE", "10");
    TOracleTypeInfo dateScale = date;
    dateScale.DataScale = QStringLiteral("3");
    QTest::newRow("a number the element type has not is no change")
        << dateScale << date << QStringList();

    // The kind NESTED TABLE is written as TABLE OF, without a bound.
    TOracleTypeInfo table = collection("NESTED TABLE", OracleObjectElementType);
    table.DataObjectOwner = QStringLiteral("HR");
    table.DataObjectName = QStringLiteral("ADDR_T");
    QTest::newRow("new nested table of an object type")
        << table << none
        << QStringList{"CREATE OR REPLACE TYPE \"SCOTT\".\"T\"", "AS TABLE OF \"HR\".\"ADDR_T\";"};

    // The same record on both sides must give an empty script with the super type fields filled as
    // well.
    TOracleTypeInfo subtype = objectType(Definition);
    subtype.HasSuperType = true;
    subtype.SuperTypeOwner = QStringLiteral("HR");
    subtype.SuperTypeName = QStringLiteral("BASE_T");
    QTest::newRow("subtype unchanged") << subtype << subtype << QStringList();
}

void TestOracleTypeInfo::typeSQL()
{
    QFETCH(TOracleTypeInfo, edited);
    QFETCH(TOracleTypeInfo, loaded);
    QFETCH(QStringList, expected);
    const QStringList script = GenerateOracleTypeSQL(edited, loaded);
    QCOMPARE(script, expected);
    // For a new type both entry points have to agree, so the same expected lines are compared with
    // GenerateOracleTypeCreateSQL().
    if (loaded.Name.isEmpty())
        QCOMPARE(GenerateOracleTypeCreateSQL(edited), expected);
}

// Each row makes one field wrong in a record that is otherwise accepted, so an exception can be
// traced to that field. The loaded side stays valid.
void TestOracleTypeInfo::typeRefuses_data()
{
    QTest::addColumn<TOracleTypeInfo>("edited");
    QTest::addColumn<TOracleTypeInfo>("loaded");
    const TOracleTypeInfo varray = element("VARCHAR2", "20", "", "", "");
    // Works on a copy of the valid VARRAY (10) OF VARCHAR2(20), so one row's change does not reach
    // the next.
    const auto changed = [&](auto Change) {
        TOracleTypeInfo info = varray;
        Change(info);
        return info;
    };
    // Pasted as text, this size would give VARCHAR2(20), b NUMBER(1), which closes the clause and
    // adds another. A size has to be a number, not just text that starts with digits.
    QTest::newRow("size that closes the clause")
        << changed([](TOracleTypeInfo &i) { i.DataSize = "20), b NUMBER(1"; }) << varray;
    // A size is a whole number, so a decimal point is refused rather than rounded or cut off.
    QTest::newRow("decimal size") << changed([](TOracleTypeInfo &i) { i.DataSize = "1.5"; })
                                  << varray;
    QTest::newRow("varchar2 without a size")
        << changed([](TOracleTypeInfo &i) { i.DataSize = ""; }) << varray;
    QTest::newRow("array size with a statement")
        << changed([](TOracleTypeInfo &i) { i.ArraySize = "10) OF DATE; DROP TABLE x; --"; })
        << varray;
    // An empty bound is an error for a VARRAY, although a nested table is written without one.
    QTest::newRow("varray without a bound")
        << changed([](TOracleTypeInfo &i) { i.ArraySize = ""; }) << varray;
    QTest::newRow("unit off the list")
        << changed([](TOracleTypeInfo &i) { i.DataUnit = "CHAR), c DATE, d VARCHAR2(1"; })
        << varray;
    QTest::newRow("element type off the list")
        << changed([](TOracleTypeInfo &i) { i.DataType = "DATE; DROP TABLE x"; }) << varray;
    // The element type is on the list, but DataObjectOwner and DataObjectName are empty, so there
    // is nothing to write after OF.
    QTest::newRow("object element without a type")
        << changed([](TOracleTypeInfo &i) { i.DataType = OracleObjectElementType; }) << varray;
    QTest::newRow("kind off the list")
        << changed([](TOracleTypeInfo &i) { i.TypeKind = "VARRAY(2) OF DATE; --"; }) << varray;
    // The remaining rows start from an object type, because the rights clause, the Java interface
    // and the super type are written for that kind.
    TOracleTypeInfo object = objectType(Definition);
    TOracleTypeInfo authID = object;
    authID.AuthID = QStringLiteral("DEFINER AS OBJECT (x NUMBER); DROP TABLE x; --");
    QTest::newRow("invoker rights off the list") << authID << object;
    TOracleTypeInfo java = object;
    java.IsJava = true;
    java.JavaExternalName = QStringLiteral("a.B");
    java.JavaUsing = QStringLiteral("SQLData (x NUMBER)");
    QTest::newRow("java interface off the list") << java << object;
    // HasSuperType asks for an UNDER clause while owner and name are empty. The generator has to
    // throw instead of leaving the clause out or writing empty quotes.
    TOracleTypeInfo under = object;
    under.HasSuperType = true;
    QTest::newRow("super type without a name") << under << object;
}

// What cannot reach a statement as a number or a fixed choice throws before any statement.
void TestOracleTypeInfo::typeRefuses()
{
    QFETCH(TOracleTypeInfo, edited);
    QFETCH(TOracleTypeInfo, loaded);
    QVERIFY_THROWS_EXCEPTION(Exception, GenerateOracleTypeSQL(edited, loaded));
}

// The expected texts describe the loaded type, not the edited one: for a bound changed from 10 to
// 20 the user is told about VARRAY (10) OF NUMBER(8, 2).
void TestOracleTypeInfo::recreateSaysWhatItDrops_data()
{
    QTest::addColumn<TOracleTypeInfo>("edited");
    QTest::addColumn<TOracleTypeInfo>("loaded");
    QTest::addColumn<QStringList>("expected");
    const TOracleTypeInfo varray = element("NUMBER", "", "", "8", "2");
    TOracleTypeInfo bound = varray;
    bound.ArraySize = QStringLiteral("20");
    QTest::newRow("bound change") << bound << varray
                                  << QStringList{UIStrings::OraTypeDropsElement(
                                         "VARRAY (10) OF NUMBER(8, 2)")};
    // The body is on the loaded side alone, so the re-create would lose it and a second message is
    // due.
    TOracleTypeInfo withBody = varray;
    withBody.Body = QStringLiteral("x");
    QTest::newRow("bound change of a type with a body")
        << bound << withBody
        << QStringList{UIStrings::OraTypeDropsElement("VARRAY (10) OF NUMBER(8, 2)"),
                       UIStrings::OraTypeDropsBody()};
    QTest::newRow("unchanged") << varray << varray << QStringList();
    // A new type replaces nothing, and the object type below is altered in place instead of
    // created again, so neither row expects a message.
    QTest::newRow("new type") << bound << TOracleTypeInfo() << QStringList();
    TOracleTypeInfo object = objectType(Definition);
    TOracleTypeInfo changedObject = objectType(QStringLiteral("(b DATE)"));
    QTest::newRow("object type") << changedObject << object << QStringList();
}

void TestOracleTypeInfo::recreateSaysWhatItDrops()
{
    QFETCH(TOracleTypeInfo, edited);
    QFETCH(TOracleTypeInfo, loaded);
    QFETCH(QStringList, expected);
    QCOMPARE(OracleTypeRecreateDrops(edited, loaded), expected);
}

// Covers three outcomes of a load: a type found, no row for the name, and a refused query. The
// same record is passed each time.
void TestOracleTypeInfo::objectTypeLoads()
{
    TMConnection conn;
    ScriptedDialect::connect(conn, Protocol);
    answerObjectType();
    TOracleTypeInfo info;
    // The name asked for holds a quote while the scripted row says ADDR_T. That shows the quote is
    // doubled in the four statements, and that the record takes its name from the catalogue row.
    QVERIFY(LoadOracleTypeInfo(&conn, "SCOTT", "ADDR'T", info));
    QCOMPARE(ScriptedDriver::statements(), typeLoad("ADDR'T"));
    QCOMPARE(info.Name, "ADDR_T");
    QCOMPARE(info.TypeKind, QString());
    QCOMPARE(info.AuthID, "CURRENT_USER");
    QVERIFY(info.HasSuperType);
    QCOMPARE(info.SuperTypeOwner, "HR");
    QCOMPARE(info.SuperTypeName, "BASE_T");
    QVERIFY(!info.IsJava);
    QVERIFY(!info.IsFinal);
    QVERIFY(info.IsInstantiable);
    // The source rows end in \n, but the loaded text uses \r\n as its line end. The header before
    // the parenthesis and NOT FINAL after it are gone, because the record keeps them in fields of
    // their own.
    QCOMPARE(info.Definition,
             "(\r\n  street VARCHAR2(40),\r\n  MEMBER FUNCTION label RETURN VARCHAR2\r\n)");
    QCOMPARE(info.Body,
             "MEMBER FUNCTION label RETURN VARCHAR2 IS\r\n  BEGIN RETURN street; END;\r\nEND;");
    QCOMPARE(info.Privileges, grant("HR", "EXECUTE"));

    // Nothing of that name: the record stays empty and the load still succeeds.
    ScriptedDriver::reset();
    ScriptedDialect::connect(conn, Protocol);
    // The record still holds ADDR_T from the first load, so the empty name afterwards shows that a
    // load clears what was there before.
    QVERIFY(LoadOracleTypeInfo(&conn, "SCOTT", "NONE", info));
    QCOMPARE(info.Name, QString());

    // A refused catalogue query is shown and fails the load.
    ScriptedDriver::onMatch(QStringLiteral("t\\.SUPERTYPE_OWNER, "),
                            ScriptedReply::error(QStringLiteral("ORA-00942: no such view"), 942));
    // Has to exist before the failing load, because it collects the error that the load shows. One
    // refused query gives one message.
    DialogAnswers answers;
    QVERIFY(!LoadOracleTypeInfo(&conn, "SCOTT", "ADDR_T", info));
    QCOMPARE(answers.Errors().size(), 1);
}

// A collection reads no source; national character sets and timestamp precisions come out as
// the designer edits them.
void TestOracleTypeInfo::collectionLoads()
{
    TMConnection conn;
    ScriptedDialect::connect(conn, Protocol);
    answerVarray();
    TOracleTypeInfo info;
    QVERIFY(LoadOracleTypeInfo(&conn, "SCOTT", "NAMES_T", info));
    const QStringList load = typeLoad("NAMES_T");
    // The specification and body queries are left out: the bound and the element come from the
    // catalogue row, so entries 0 and 3 are expected.
    QCOMPARE(ScriptedDriver::statements(), (QStringList{load[0], load[3]}));
    QCOMPARE(info.TypeKind, "VARRAY");
    QCOMPARE(info.ArraySize, "10");
    QCOMPARE(info.DataType, "NVARCHAR2");
    QCOMPARE(info.DataSize, "30");
    // ELEM_TYPE_NAME is filled for built-in types too. With no element owner, VARCHAR2 must not be
    // taken for the name of an object type.
    QCOMPARE(info.DataObjectName, QString());
    QCOMPARE(OracleTypeElementText(info), "NVARCHAR2(30)");

    // A reply registered later for the same pattern takes over from the earlier one. The catalogue
    // gives the 3 both inside the type name and under SCALE, while the designer expects a plain
    // type name with the 3 as its precision.
    ScriptedDriver::onMatch(QStringLiteral("t\\.SUPERTYPE_OWNER, "),
                            ScriptedReply::rows(TypeColumns)
                                .row({"SCOTT", "TS_T", nullptr, nullptr, "NESTED TABLE", nullptr,
                                      nullptr, "TIMESTAMP(3) WITH TIME ZONE", nullptr, nullptr, "3",
                                      nullptr, nullptr, nullptr, "YES", "YES", nullptr}));
    QVERIFY(LoadOracleTypeInfo(&conn, "SCOTT", "TS_T", info));
    QCOMPARE(info.DataType, "TIMESTAMP WITH TIME ZONE");
    QCOMPARE(info.DataPrecision, "3");
    QCOMPARE(info.DataScale, QString());
    // Saved unchanged, it writes nothing.
    QCOMPARE(GenerateOracleTypeSQL(info, info), QStringList());
}

// Opened from its node, the subtype shows its source and super type; an untouched save runs
// nothing, a refused save keeps the edits, and the next one runs the body as one statement.
void TestOracleTypeInfo::objectPageSaves()
{
    answerTypeTree(QStringLiteral("ADDR_T"));
    answerObjectType();
    DialogAnswers answers;
    // The replies have to be registered by now, as opening the page runs the tree and catalogue
    // queries.
    OpenedPage page = openFromNode({"SCOTT", "Types"}, "ADDR_T");
    auto *frame = qobject_cast<TOracleDesignTypeFrame *>(page.Frame);
    QVERIFY(frame);
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(visibleTabCaptions(frame->PageControl),
             (QStringList{"Definition", "Body", "Advance", "Security", "SQL Preview"}));
    QCOMPARE(frame->PageControl->currentWidget(), frame->DefinitionTab);
    QCOMPARE(frame->DefinitionFrame->SynEdit->text(),
             "(\r\n  street VARCHAR2(40),\r\n  MEMBER FUNCTION label RETURN VARCHAR2\r\n)");
    QVERIFY(frame->SuperTypeCheckBox->isChecked());
    // The schema lists start with an empty entry and then PUBLIC, ahead of the schemas, so the
    // index of a schema in the list is not its index in the query result.
    QCOMPARE(frame->SuperTypeSchemaComboBox->itemText(0), QString());
    QCOMPARE(frame->SuperTypeSchemaComboBox->itemText(1), "PUBLIC");
    QCOMPARE(frame->DataTypeObjectSchemaComboBox->itemText(1), "PUBLIC");
    QCOMPARE(frame->SuperTypeSchemaComboBox->currentText(), "HR");
    QCOMPARE(frame->SuperTypeNameComboBox->currentText(), "BASE_T");
    QCOMPARE(frame->AuthIDComboBox->currentText(), "CURRENT_USER");
    QVERIFY(!frame->FinalCheckBox->isChecked());
    QVERIFY(!frame->TypeComboBox->isEnabled());
    QVERIFY(!frame->AdvanceLayout->isRowVisible(frame->ArraySizeEdit));
    QVERIFY(!frame->GetModified());

    // Opening the page has already logged its catalogue queries. They are cleared so that the
    // empty list below speaks for the save alone.
    ScriptedDriver::clearLog();
    QVERIFY(frame->SaveObject(false, false));
    QCOMPARE(ScriptedDriver::statements(), QStringList());

    // A key other than a digit, "." or an editing key changes no number.
    frame->ArraySizeEdit->setText(QStringLiteral("1"));
    // A is dropped and 2 is appended to the 1, giving 12.
    QTest::keyClick(frame->ArraySizeEdit, Qt::Key_A);
    QTest::keyClick(frame->ArraySizeEdit, Qt::Key_2);
    QCOMPARE(frame->ArraySizeEdit->text(), "12");
    // Puts the hidden bound back to empty, so the body stays the one edit to be saved.
    frame->ArraySizeEdit->clear();

    // The body has semicolons between its statements and one inside a string literal. The script
    // must not be split at them, so the whole text has to reach the server as one statement.
    const QString body =
        "MEMBER FUNCTION label RETURN VARCHAR2 IS\n  BEGIN RETURN 'x;' || street; END;\nEND;";
    frame->BodyFrame->SynEdit->setText(body);
    QVERIFY(frame->GetModified());
    ScriptedDriver::onMatch(QStringLiteral("^CREATE OR REPLACE TYPE BODY"),
                            ScriptedReply::error(QStringLiteral("ORA-04063: has errors"), 4063));
    ScriptedDriver::clearLog();
    // The server's refusal has to come back as a failed save: one error shown, the page still
    // modified and the editor text untouched, so that the user can correct it and save again.
    QVERIFY(!frame->SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY(answers.Errors()[0].contains("ORA-04063"));
    QVERIFY(frame->GetModified());
    QCOMPARE(frame->BodyFrame->SynEdit->text(), body);

    // Takes the place of the error reply for the same statement, so the second save succeeds with
    // the same edits.
    ScriptedDriver::onMatch(QStringLiteral("^CREATE OR REPLACE TYPE BODY"), ScriptedReply::none());
    ScriptedDriver::clearLog();
    QVERIFY(frame->SaveBtnClick());
    // Only the first statement is compared, since a successful save may run more queries after it.
    // value(0) gives an empty string if nothing ran, so the test fails with a readable difference.
    QCOMPARE(ScriptedDriver::statements().value(0),
             "CREATE OR REPLACE TYPE BODY \"SCOTT\".\"ADDR_T\"\nAS\n" + body);
    // The count includes the error from the refused save, so one still means that the second save
    // showed none.
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY(!frame->GetModified());
}

// A VARRAY opens on its Advance tab without the editors; saving a changed bound says what the
// re-create replaces and runs nothing unless the user agrees.
void TestOracleTypeInfo::varrayPageAsksBeforeRecreate()
{
    answerTypeTree(QStringLiteral("NAMES_T"));
    answerVarray();
    // The page is declared outside the block so that it outlives the DialogAnswers object, which
    // is gone before the first MessageBoxes object is made.
    OpenedPage page;
    {
        DialogAnswers answers;
        page = openFromNode({"SCOTT", "Types"}, "NAMES_T");
        QCOMPARE(answers.Errors(), QStringList());
    }
    auto *frame = qobject_cast<TOracleDesignTypeFrame *>(page.Frame);
    QVERIFY(frame);
    QCOMPARE(frame->PageControl->currentWidget(), frame->AdvanceTab);
    QCOMPARE(visibleTabCaptions(frame->PageControl),
             (QStringList{"Advance", "Security", "SQL Preview"}));
    QVERIFY(!frame->TypeComboBox->isEnabled());
    QVERIFY(!frame->AuthIDComboBox->isEnabled());
    QVERIFY(frame->AdvanceLayout->isRowVisible(frame->ArraySizeEdit));
    QVERIFY(frame->AdvanceLayout->isRowVisible(frame->DataTypeSizeEdit));
    // A unit is not part of NVARCHAR2(30), so its row is hidden while the size row stays.
    QVERIFY(!frame->AdvanceLayout->isRowVisible(frame->DataTypeUnitComboBox));
    QVERIFY(!frame->AdvanceLayout->isRowVisible(frame->SuperTypeCheckBox));
    QCOMPARE(frame->DataTypeComboBox->currentText(), "NVARCHAR2");
    QCOMPARE(frame->ArraySizeEdit->text(), "10");
    QVERIFY(!frame->GetModified());

    frame->ArraySizeEdit->setText(QStringLiteral("20"));
    ScriptedDriver::clearLog();
    {
        // Answering No has to stop the save before any statement, and the page stays modified. The
        // warning names the stored type with bound 10, not the 20 just typed.
        MessageBoxes refused(QMessageBox::No);
        QVERIFY(!frame->SaveBtnClick());
        QCOMPARE(ScriptedDriver::statements(), QStringList());
        QCOMPARE(refused.Texts.size(), 1);
        QCOMPARE(refused.Icons[0], QMessageBox::Warning);
        QVERIFY2(refused.Texts[0].contains("VARRAY (10) OF NVARCHAR2(30)"),
                 qPrintable(refused.Texts[0]));
        QVERIFY(frame->GetModified());
    }
    {
        // The bound is still 20 from the refused attempt, so agreeing is enough to save it. The
        // question is asked once.
        MessageBoxes agreed(QMessageBox::Yes);
        QVERIFY(frame->SaveBtnClick());
        QCOMPARE(ScriptedDriver::statements().value(0),
                 "CREATE OR REPLACE TYPE \"SCOTT\".\"NAMES_T\"\nAS VARRAY (20) OF NVARCHAR2(30);");
        QCOMPARE(agreed.Texts.size(), 1);
    }

    // A size that is not a number stops the save before any statement.
    frame->DataTypeSizeEdit->setText(QStringLiteral("30) , x DATE"));
    ScriptedDriver::clearLog();
    MessageBoxes boxes(QMessageBox::Yes);
    QVERIFY(!frame->SaveBtnClick());
    QCOMPARE(ScriptedDriver::statements(), QStringList());
    // The error is the second box of this save, hence index 1. value(1) returns a default if fewer
    // boxes came up, so the comparison fails instead of reading past the end.
    QCOMPARE(boxes.Icons.value(1), QMessageBox::Critical);
    QVERIFY(frame->GetModified());
}

// A new type whose editors still hold their templates is created as an incomplete type.
void TestOracleTypeInfo::newTypeWithTemplatesIsIncomplete()
{
    answerTypeTree(QStringLiteral("ADDR_T"));
    DialogAnswers answers;
    OpenedPage page = openNew({"SCOTT", "Types"});
    auto *frame = qobject_cast<TOracleDesignTypeFrame *>(page.Frame);
    QVERIFY(frame);
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(frame->TypeComboBox->isEnabled());
    QCOMPARE(frame->TypeComboBox->currentText(), "OBJECT");
    QVERIFY(frame->FinalCheckBox->isChecked());
    QCOMPARE(frame->SuperTypeNameComboBox->count(), 2);
    // The editors are not blank here: they show template text. Both getters have to report it as
    // empty, or the placeholder would be written into the script.
    QCOMPARE(frame->GetDefinitionText(), QString());
    QCOMPARE(frame->GetBodyText(), QString());
    // Re-indented, the template still counts as empty.
    frame->BodyFrame->SynEdit->setText("  /* Enter type implement here */\r\n\r\n  end;  ");
    QCOMPARE(frame->GetBodyText(), QString());

    // The save of a new type asks for its name, so the answer has to be queued before the button
    // is clicked.
    answers.Names.enqueue(QStringLiteral("NEW_T"));
    ScriptedDriver::clearLog();
    QVERIFY(frame->SaveBtnClick());
    QCOMPARE(ScriptedDriver::statements().value(0), "CREATE OR REPLACE TYPE \"SCOTT\".\"NEW_T\";");
    QCOMPARE(answers.Errors(), QStringList());
}

// Choosing VARRAY for a new type hides the editors and shows the bound and the element details
// of the chosen element type; the script creates the collection.
void TestOracleTypeInfo::newVarrayFollowsItsKind()
{
    answerTypeTree(QStringLiteral("ADDR_T"));
    DialogAnswers answers;
    OpenedPage page = openNew({"SCOTT", "Types"});
    auto *frame = qobject_cast<TOracleDesignTypeFrame *>(page.Frame);
    QVERIFY(frame);
    frame->TypeComboBox->setCurrentText(QStringLiteral("VARRAY"));
    QCOMPARE(visibleTabCaptions(frame->PageControl),
             (QStringList{"Advance", "Security", "SQL Preview"}));
    // Hiding the tab is not enough: the definition editor also becomes read-only, as a collection
    // has no attribute list.
    QVERIFY(frame->DefinitionFrame->SynEdit->isReadOnly());
    QVERIFY(!frame->AuthIDComboBox->isEnabled());
    QVERIFY(frame->AdvanceLayout->isRowVisible(frame->ArraySizeEdit));
    QVERIFY(!frame->AdvanceLayout->isRowVisible(frame->FinalCheckBox));
    // The visible rows follow the element type: NUMBER shows precision and scale, an object
    // element shows the object's name instead. Switching back to NUMBER afterwards has to give a
    // usable page again.
    frame->DataTypeComboBox->setCurrentText(QStringLiteral("NUMBER"));
    QVERIFY(frame->AdvanceLayout->isRowVisible(frame->DataTypePrecisionEdit));
    QVERIFY(frame->AdvanceLayout->isRowVisible(frame->DataTypeScaleEdit));
    QVERIFY(!frame->AdvanceLayout->isRowVisible(frame->DataTypeSizeEdit));
    frame->DataTypeComboBox->setCurrentText(OracleObjectElementType);
    QVERIFY(frame->AdvanceLayout->isRowVisible(frame->DataTypeObjectNameComboBox));
    QVERIFY(!frame->AdvanceLayout->isRowVisible(frame->DataTypePrecisionEdit));
    frame->DataTypeComboBox->setCurrentText(QStringLiteral("NUMBER"));
    frame->ArraySizeEdit->setText(QStringLiteral("5"));
    frame->DataTypePrecisionEdit->setText(QStringLiteral("8"));
    frame->DataTypeScaleEdit->setText(QStringLiteral("2"));
    QVERIFY(frame->GetModified());
    // The name passed in goes into the script, so a new type can be previewed before it has one.
    // The first flag is true here for a new type. refElementKept() passes false for an existing
    // type and sets the second flag for a copy.
    QCOMPARE(
        frame->GenerateSQL(QStringLiteral("V"), true, false),
        (QStringList{"CREATE OR REPLACE TYPE \"SCOTT\".\"V\"", "AS VARRAY (5) OF NUMBER(8, 2);"}));
    QCOMPARE(answers.Errors(), QStringList());
}

// A collection of references to an object type is loaded, shown and written as one: a
// re-create or a copy keeps the REF.
void TestOracleTypeInfo::refElementKept_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("bound");
    QTest::addColumn<QString>("modifier");
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QString>("recreated");
    QTest::newRow("varray of references") << "VARRAY"
                                          << "10"
                                          << "REF"
                                          << "AS VARRAY (10) OF REF \"HR\".\"ADDR_T\";"
                                          << "AS VARRAY (20) OF REF \"HR\".\"ADDR_T\";";
    // A nested table has no bound to change, so its last column is empty and the re-create step is
    // left out.
    QTest::newRow("nested table of references") << "NESTED TABLE"
                                                << ""
                                                << "REF"
                                                << "AS TABLE OF REF \"HR\".\"ADDR_T\";"
                                                << "";
    // The counterpart without a modifier: REF must not turn up in a collection that stores the
    // objects themselves.
    QTest::newRow("varray of objects") << "VARRAY"
                                       << "10"
                                       << ""
                                       << "AS VARRAY (10) OF \"HR\".\"ADDR_T\";"
                                       << "AS VARRAY (20) OF \"HR\".\"ADDR_T\";";
}

void TestOracleTypeInfo::refElementKept()
{
    QFETCH(QString, kind);
    QFETCH(QString, bound);
    QFETCH(QString, modifier);
    QFETCH(QString, copy);
    QFETCH(QString, recreated);
    answerTypeTree(QStringLiteral("REFS_T"));
    // Empty cells are turned into null, as the catalogue gives null and not an empty text for a
    // missing bound or modifier.
    ScriptedDriver::onMatch(
        QStringLiteral("t\\.SUPERTYPE_OWNER, "),
        ScriptedReply::rows(TypeColumns)
            .row({"SCOTT", "REFS_T", nullptr, nullptr, kind,
                  bound.isEmpty() ? ScriptedValue(nullptr) : ScriptedValue(bound), "HR", "ADDR_T",
                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "YES", "YES",
                  modifier.isEmpty() ? ScriptedValue(nullptr) : ScriptedValue(modifier)}));
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.USER_TAB_PRIVS p"),
        ScriptedReply::rows({"PUSER", "PRIVILEGE", "GRANTOPTION", "HIERARCHY"}));
    DialogAnswers answers;
    OpenedPage page = openFromNode({"SCOTT", "Types"}, "REFS_T");
    auto *frame = qobject_cast<TOracleDesignTypeFrame *>(page.Frame);
    QVERIFY(frame);
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(frame->LoadedInfo.DataObjectModifier, modifier);
    // Untouched, the page has nothing to write. The modifier must not look like a change after
    // loading.
    QCOMPARE(frame->GenerateSQL("REFS_T", false, false), QStringList());
    const QString copyName = "\"SCOTT\".\"REFS_T_COPY\"";
    // mid(0, 2) compares just the two lines that create the type. For a copy, the name changes to
    // REFS_T_COPY while the element keeps its REF.
    QCOMPARE(frame->GenerateSQL("REFS_T_COPY", false, true).mid(0, 2),
             (QStringList{"CREATE OR REPLACE TYPE " + copyName, copy}));
    if (!recreated.isEmpty()) {
        // The changed bound forces a re-create, so the element line is written again from the
        // loaded record and must still have its REF.
        frame->ArraySizeEdit->setText(QStringLiteral("20"));
        QCOMPARE(frame->GenerateSQL("REFS_T", false, false).mid(0, 2),
                 (QStringList{"CREATE OR REPLACE TYPE \"SCOTT\".\"REFS_T\"", recreated}));
    }
}

// The test class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included
// after it. Otherwise its meta-object code would be missing at link time.
QTEST_MAIN(TestOracleTypeInfo)
#include "tst_oracletypeinfo.moc"
