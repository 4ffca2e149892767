// The Oracle table designer on the scripted driver: the catalogue statements of the loader and
// how it decodes types, defaults, keys and grants; the statements the generator makes from a
// loaded and an edited definition (golden tables); and the page opened from its tree node,
// edited, saved, copied, and kept with its edits when the server refuses a statement.

#include "../support/modalanswers.h"
#include "../support/oraclepages.h"
#include "../support/scripteddialect.h"
#include "../support/settingsfiles.h"
#include "controls/MStringGrid.h"
#include "core/mconnection.h"
#include "dbms/oracle/oracledesigntablefrm.h"
#include "dbms/oracle/oracletableinfo.h"
#include "dbms/oracle/oracletablerowdata.h"
#include "dbms/oracle/oracletablesql.h"
#include "dbms/oracle/oracletypes.h"
#include "platform/exception.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/privilegesfrm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

using namespace Access;

// Runs the Oracle table loader, the SQL generator and the designer page against a scripted driver
// instead of a server. A test registers replies by regular expression, lets the code under test
// send its statements, then compares the decoded record, the generated script or the driver's
// statement log. The generator tests start from one hand-built record and change one aspect per
// data row, while the page tests script a whole catalogue and open the designer through the tree.
// Replies and log are shared static state of the driver, so they are reset around every test and
// must be registered before the load or page that needs them. The metatype declaration lets whole
// table records travel through the data tables.
Q_DECLARE_METATYPE(TOracleTableInfo)

namespace
{

using OraclePages::grant;
using OraclePages::tabCaptions;

// Name and loaded name are set alike, which makes the generator treat the column as one that
// already exists on the server. A test that wants a new column has to clear LoadedName, and a test
// that wants a rename changes FieldName alone. Length and scale are text, as in the record, and
// empty text means not given.
TOracleFieldInfo column(const QString &Name, const QString &Type, const QString &Length = {},
                        const QString &Scale = {}, bool Nullable = true)
{
    TOracleFieldInfo field;
    field.FieldName = field.LoadedName = Name;
    field.TypeName = Type;
    field.Length = Length;
    field.Scale = Scale;
    field.Nullable = Nullable;
    return field;
}

// HasDefault is set apart from the text because an empty text is itself a valid default, written
// as ''. The text is stored without quotes, and the kind decides how it is written: it's as
// Literal becomes 'it''s', SYSDATE as Expression stays bare, and Auto leaves the choice to the
// generator.
void setDefault(TOracleFieldInfo &Field, const QString &Text, TOracleDefaultKind Kind)
{
    Field.DefaultValue.HasDefault = true;
    Field.DefaultValue.Value = Text;
    Field.DefaultKind = Kind;
}

// SCOTT.T as loaded: ID NUMBER(10,0) (the key T_PK), NAME VARCHAR2(20 CHAR) DEFAULT 'it''s',
// CREATED DATE DEFAULT SYSDATE; index T_IX (NAME ASC, CREATED DESC); foreign key T_FK to
// HR.P; check T_CK; unique T_UQ; SELECT granted to HR.
TOracleTableInfo loadedTable()
{
    TOracleTableInfo info;
    info.SchemaName = QStringLiteral("SCOTT");
    info.TableName = QStringLiteral("T");
    TOracleFieldInfo id = column("ID", "NUMBER", "10", "0", false);
    // Key positions count from 1 and give the order of the columns inside the key, independent of
    // their order in the table.
    id.IsPrimaryKey = true;
    id.PrimaryKeyPosition = 1;
    TOracleFieldInfo name = column("NAME", "VARCHAR2", "20");
    name.CharUnit = QStringLiteral("CHAR");
    setDefault(name, "it's", TOracleDefaultKind::Literal);
    TOracleFieldInfo created = column("CREATED", "DATE");
    setDefault(created, "SYSDATE", TOracleDefaultKind::Expression);
    info.Fields = {id, name, created};
    info.PrimaryKeyName = QStringLiteral("T_PK");
    TOracleIndexInfo index;
    // As with columns, equal names mark the index as loaded. The generator addresses the server's
    // object by LoadedName and reads a different IndexName as a rename. The constraints below
    // follow the same pattern.
    index.IndexName = index.LoadedName = QStringLiteral("T_IX");
    index.Columns = {{"NAME", "ASC"}, {"CREATED", "DESC"}};
    info.Indexes = {index};
    TOracleForeignKeyInfo key;
    key.ConstraintName = key.LoadedName = QStringLiteral("T_FK");
    key.Columns = {"ID"};
    key.RefSchema = QStringLiteral("HR");
    key.RefTable = QStringLiteral("P");
    key.RefColumns = {"ID"};
    // This is the text the catalogue reports when a foreign key has no delete rule. The expected
    // scripts show no ON DELETE clause for it, and an empty rule counts as equal to it.
    key.OnDelete = QStringLiteral("NO ACTION");
    info.ForeignKeys = {key};
    TOracleCheckInfo check;
    check.ConstraintName = check.LoadedName = QStringLiteral("T_CK");
    check.Condition = QStringLiteral("ID > 0");
    info.Checks = {check};
    TOracleUniqueInfo unique;
    unique.ConstraintName = unique.LoadedName = QStringLiteral("T_UQ");
    unique.Columns = {"NAME"};
    info.Uniques = {unique};
    info.Privileges = grant("HR", "SELECT");
    return info;
}

// Every call builds a fresh baseline and lets the callback change it in place, so data rows cannot
// influence one another. The old side of the comparison is the same baseline, hence the expected
// script holds just what the callback's change causes.
TOracleTableInfo edited(const std::function<void(TOracleTableInfo &)> &Edit)
{
    TOracleTableInfo info = loadedTable();
    Edit(info);
    return info;
}

// The trailing blank matters. When column clauses follow, the generator emits this head as a list
// entry of its own, so it is compared including the blank; one-line statements append their text
// to it.
const QString P = QStringLiteral("ALTER TABLE \"SCOTT\".\"T\" ");

// The eight loader statements for SCOTT.EMP'S, compared exactly.
QStringList loadStatements()
{
    // The apostrophe in the table name is there to prove the escaping: EMP'S has to appear as
    // 'EMP''S'. The placeholder takes the alias, t for the table statement and c for the column
    // statement; the remaining statements spell out their conditions because their column names or
    // layout differ.
    const QString where = "WHERE %1.OWNER='SCOTT' AND %1.TABLE_NAME='EMP''S'";
    // The order is part of the expectation: table, columns, indexes, checks, uniques, foreign
    // keys, table grants, column grants. Tests compare the whole list or pick entries by index,
    // such as 1 for the columns. The index statement keeps rows whose joined constraint type is
    // NULL, so indexes that back a primary or unique key are not listed as indexes of their own.
    return {
        "SELECT t.OWNER, t.TABLE_NAME,\n"
        "t.TABLESPACE_NAME,\n"
        "DECODE(t.TEMPORARY, 'Y', 'YES', 'NO') AS TTEMPORARY,\n"
        "DECODE(t.LOGGING, 'YES', 'LOGGING', 'NOLOGGING') AS TLOGGING,\n"
        "DECODE(t.COMPRESSION, 'ENABLED', 'COMPRESS', 'NOCOMPRESS') AS TCOMPRESS,\n"
        "DECODE(TRIM(t.CACHE), 'Y', 'CACHE', 'NOCACHE') AS TCACHE,\n"
        "CASE\n"
        "  WHEN TRIM(t.DEGREE) = '1' THEN 'NO'\n"
        "  ELSE 'YES'\n"
        "END AS TPARALLEL,\n"
        "TRIM(t.DEGREE) AS DEGREE,\n"
        "DECODE(t.ROW_MOVEMENT, 'ENABLED', 'YES', 'NO') AS ROW_MOVEMENT,\n"
        "c.COMMENTS\n"
        "FROM SYS.ALL_TABLES t\n"
        "LEFT JOIN SYS.ALL_TAB_COMMENTS c ON c.OWNER=t.OWNER AND c.TABLE_NAME=t.TABLE_NAME\n" +
            where.arg("t"),
        "SELECT c.COLUMN_ID, c.COLUMN_NAME,\n"
        "cs.CONSTRAINT_NAME AS PRIKEYNAME,\n"
        "DECODE(cc.COLUMN_NAME, NULL, 'NO', 'YES') AS IS_PRIMARYKEY,\n"
        "cc.POSITION AS PRIKEYPOS,\n"
        "DECODE(c.DATA_TYPE_OWNER, NULL, 'NO', 'YES') AS IS_OBJECTTYPE,\n"
        "c.DATA_TYPE_OWNER,c.DATA_TYPE, c.DATA_LENGTH,\n"
        "c.CHAR_COL_DECL_LENGTH, c.DATA_PRECISION, c.DATA_SCALE,\n"
        "DECODE(c.NULLABLE, 'Y', 'YES', 'NO') AS NULLABLE,\n"
        "DECODE(c.CHAR_USED, 'C', 'CHAR', 'B', 'BYTE', NULL) AS CHARUNIT,\n"
        "c.DATA_DEFAULT, d.COMMENTS\n"
        "FROM SYS.ALL_TAB_COLUMNS c\n"
        "LEFT JOIN SYS.ALL_COL_COMMENTS d ON d.OWNER=c.OWNER AND d.TABLE_NAME=c.TABLE_NAME AND "
        "d.COLUMN_NAME=c.COLUMN_NAME\n"
        "LEFT JOIN SYS.ALL_CONSTRAINTS cs ON cs.OWNER=c.OWNER AND cs.TABLE_NAME=c.TABLE_NAME AND "
        "cs.CONSTRAINT_TYPE='P'\n"
        "LEFT JOIN SYS.ALL_CONS_COLUMNS cc ON cc.OWNER=cs.OWNER AND cc.TABLE_NAME=cs.TABLE_NAME "
        "AND cc.CONSTRAINT_NAME=cs.CONSTRAINT_NAME AND cc.COLUMN_NAME=c.COLUMN_NAME\n" +
            where.arg("c") + "\nORDER BY c.COLUMN_ID ASC",
        "SELECT i.INDEX_NAME, ic.COLUMN_POSITION, ic.COLUMN_NAME,\n"
        "ic.DESCEND, i.INDEX_TYPE,\n"
        "DECODE(i.UNIQUENESS, 'UNIQUE', 'YES', 'NO') AS UNIQUENESS,\n"
        "i.TABLESPACE_NAME,\n"
        "CASE\n"
        "  WHEN TRIM(i.DEGREE)='1' THEN 'NO'\n"
        "  ELSE 'YES'\n"
        "END AS TPARALLEL,\n"
        "TRIM(i.DEGREE) AS DEGREE\n"
        "FROM SYS.ALL_INDEXES i\n"
        "LEFT JOIN SYS.ALL_IND_COLUMNS ic ON ic.INDEX_OWNER=i.OWNER AND "
        "ic.INDEX_NAME=i.INDEX_NAME\n"
        "LEFT JOIN SYS.ALL_CONSTRAINTS cs ON cs.OWNER=i.OWNER AND cs.INDEX_NAME=i.INDEX_NAME\n"
        "WHERE i.TABLE_OWNER='SCOTT' AND i.TABLE_NAME='EMP''S'\n"
        "AND i.TABLE_TYPE='TABLE' AND cs.CONSTRAINT_TYPE IS NULL\n"
        "ORDER BY i.INDEX_NAME, ic.COLUMN_POSITION",
        "SELECT c.OWNER, c.CONSTRAINT_NAME, c.SEARCH_CONDITION,\n"
        "DECODE(c.STATUS, 'ENABLED', 'YES', 'NO') AS ENABLED\n"
        "FROM SYS.ALL_CONSTRAINTS c\n"
        "WHERE c.CONSTRAINT_TYPE='C' AND\n"
        "c.OWNER='SCOTT' AND c.TABLE_NAME='EMP''S'",
        "SELECT c.OWNER, c.CONSTRAINT_NAME, cc.POSITION, cc.COLUMN_NAME,\n"
        "DECODE(c.STATUS, 'ENABLED', 'YES', 'NO') AS ENABLED\n"
        "FROM SYS.ALL_CONSTRAINTS c\n"
        "LEFT JOIN SYS.ALL_CONS_COLUMNS cc ON cc.OWNER=c.OWNER AND "
        "cc.CONSTRAINT_NAME=c.CONSTRAINT_NAME\n"
        "WHERE c.CONSTRAINT_TYPE='U'\n"
        "AND c.OWNER='SCOTT' AND c.TABLE_NAME='EMP''S'\n"
        "ORDER BY c.CONSTRAINT_NAME, cc.POSITION",
        "SELECT cc.POSITION, c.CONSTRAINT_NAME, cc.COLUMN_NAME AS PFIELD,\n"
        "r.OWNER AS ROWNER, r.TABLE_NAME AS RTABLE, rcc.COLUMN_NAME AS RFIELD,\n"
        "c.DELETE_RULE,\n"
        "DECODE(c.STATUS, 'ENABLED', 'YES', 'NO') AS ENABLED\n"
        "FROM SYS.ALL_CONSTRAINTS c\n"
        "LEFT JOIN SYS.ALL_CONS_COLUMNS cc ON cc.OWNER=c.OWNER AND "
        "cc.CONSTRAINT_NAME=c.CONSTRAINT_NAME\n"
        "LEFT JOIN SYS.ALL_CONSTRAINTS r ON r.OWNER=c.R_OWNER AND "
        "r.CONSTRAINT_NAME=c.R_CONSTRAINT_NAME\n"
        "LEFT JOIN SYS.ALL_CONS_COLUMNS rcc ON rcc.OWNER=r.OWNER AND "
        "rcc.CONSTRAINT_NAME=r.CONSTRAINT_NAME AND rcc.POSITION=cc.POSITION\n"
        "WHERE c.CONSTRAINT_TYPE='R' AND c.OWNER='SCOTT' AND c.TABLE_NAME='EMP''S'\n"
        "ORDER BY c.CONSTRAINT_NAME, cc.POSITION",
        "SELECT p.GRANTEE AS PUSER,\n"
        "p.PRIVILEGE, p.GRANTABLE AS GRANTOPTION,\n"
        "p.HIERARCHY\n"
        "FROM SYS.ALL_TAB_PRIVS p\n"
        "WHERE p.TABLE_SCHEMA='SCOTT' AND p.TABLE_NAME='EMP''S'\n"
        "ORDER BY p.GRANTEE",
        "SELECT p.GRANTEE AS PUSER, p.COLUMN_NAME,\n"
        "p.PRIVILEGE, p.GRANTABLE AS GRANTOPTION\n"
        "FROM SYS.ALL_COL_PRIVS p\n"
        "WHERE p.TABLE_SCHEMA='SCOTT' AND p.TABLE_NAME='EMP''S'\n"
        "ORDER BY p.GRANTEE"};
}

// The order has to match the value list in columnRow() one for one, sixteen of each. A column
// added to the loader's statement needs an entry in both places.
const QStringList ColumnNames = {
    "COLUMN_ID",      "COLUMN_NAME",     "PRIKEYNAME", "IS_PRIMARYKEY", "PRIKEYPOS",
    "IS_OBJECTTYPE",  "DATA_TYPE_OWNER", "DATA_TYPE",  "DATA_LENGTH",   "CHAR_COL_DECL_LENGTH",
    "DATA_PRECISION", "DATA_SCALE",      "NULLABLE",   "CHARUNIT",      "DATA_DEFAULT",
    "COMMENTS"};

// A column row: type owner, type, DATA_LENGTH, CHAR_COL_DECL_LENGTH, precision, scale, unit
// and the default as the catalogue gives them (a null text for NULL).
ScriptedReply &columnRow(ScriptedReply &Reply, int Id, const QString &Name, const QString &Owner,
                         const QString &Type, const QString &DataLength, const QString &CharLength,
                         const QString &Precision, const QString &Scale, const QString &Unit,
                         const QString &Default, bool KeyPosition = false, bool Nullable = true)
{
    // The test is isNull(), not isEmpty(): a default-constructed QString or nullptr becomes SQL
    // NULL, while "" is sent as an empty text. The distinction lets a row say that a precision or
    // a default is absent.
    const auto v = [](const QString &Text) {
        return Text.isNull() ? ScriptedValue(nullptr) : ScriptedValue(Text);
    };
    // KeyPosition is a switch, not a number: when set, the row belongs to EMP_PK and its key
    // position equals Id, so ID with Id 1 becomes key column 1. IS_OBJECTTYPE follows from the
    // owner alone, as the DECODE in the real statement does, which is why a type owned by SYS also
    // arrives as YES.
    return Reply.row(QList<ScriptedValue>{
        Id, Name, KeyPosition ? ScriptedValue("EMP_PK") : ScriptedValue(nullptr),
        KeyPosition ? "YES" : "NO", KeyPosition ? ScriptedValue(Id) : ScriptedValue(nullptr),
        Owner.isNull() ? "NO" : "YES", v(Owner), Type, v(DataLength), v(CharLength), v(Precision),
        v(Scale), Nullable ? "YES" : "NO", v(Unit), v(Default), nullptr});
}

// The catalogue of SCOTT.EMP'S: ID (key 1), NAME VARCHAR2(20 CHAR) DEFAULT 'N/A (none)',
// CREATED DATE DEFAULT SYSDATE, an index, a foreign key, a check, a unique key and grants.
void answerTable()
{
    // The table comment begins with two line breaks on purpose; the loaded record and the page are
    // expected to hold plain "staff".
    ScriptedDriver::onMatch(QStringLiteral("^SELECT t\\.OWNER, t\\.TABLE_NAME,"),
                            ScriptedReply::rows({"OWNER", "TABLE_NAME", "TABLESPACE_NAME",
                                                 "TTEMPORARY", "TLOGGING", "TCOMPRESS", "TCACHE",
                                                 "TPARALLEL", "DEGREE", "ROW_MOVEMENT", "COMMENTS"})
                                .row({"SCOTT", "EMP'S", "USERS", "NO", "LOGGING", "NOCOMPRESS",
                                      "NOCACHE", "NO", "1", "NO", "\n\nstaff"}));
    ScriptedReply columns = ScriptedReply::rows(ColumnNames);
    columnRow(columns, 1, "ID", QString(), "NUMBER", "22", nullptr, "10", "0", QString(), QString(),
              true, false);
    // The length is 80 bytes but 20 declared characters, and the page has to show 20. The blank
    // after the closing quote, like the line break after SYSDATE below, imitates the trailing
    // white space the catalogue keeps, which must not reach the default.
    columnRow(columns, 2, "NAME", QString(), "VARCHAR2", "80", "20", nullptr, nullptr, "CHAR",
              "'N/A (none)' ");
    columnRow(columns, 3, "CREATED", QString(), "DATE", "7", nullptr, nullptr, nullptr, QString(),
              "SYSDATE\n");
    // The SYS prefix in the pattern separates the loader's column statement from the shorter one
    // that lists the columns of a referenced table, which reads from ALL_TAB_COLUMNS without it.
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.ALL_TAB_COLUMNS c\\n"), columns);
    // An index arrives as one row per column with the index attributes repeated. These two rows
    // have to become one index that reads NAME ASC,CREATED DESC.
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.ALL_INDEXES i"),
        ScriptedReply::rows({"INDEX_NAME", "COLUMN_POSITION", "COLUMN_NAME", "DESCEND",
                             "INDEX_TYPE", "UNIQUENESS", "TABLESPACE_NAME", "TPARALLEL", "DEGREE"})
            .row({"EMP_IX", "1", "NAME", "ASC", "NORMAL", "NO", "USERS", "NO", "1"})
            .row({"EMP_IX", "2", "CREATED", "DESC", "NORMAL", "NO", "USERS", "NO", "1"}));
    // Checks, uniques and foreign keys all read FROM SYS.ALL_CONSTRAINTS c, so the patterns match
    // on the type letter instead. The column statement joins the same view, but with 'P', and the
    // index statement with IS NULL, so neither is caught here.
    ScriptedDriver::onMatch(
        QStringLiteral("CONSTRAINT_TYPE='C'"),
        ScriptedReply::rows({"OWNER", "CONSTRAINT_NAME", "SEARCH_CONDITION", "ENABLED"})
            .row({"SCOTT", "EMP_CK", "ID > 0", "YES"}));
    ScriptedDriver::onMatch(
        QStringLiteral("CONSTRAINT_TYPE='U'"),
        ScriptedReply::rows({"OWNER", "CONSTRAINT_NAME", "POSITION", "COLUMN_NAME", "ENABLED"})
            .row({"SCOTT", "EMP_UQ", "1", "NAME", "YES"}));
    ScriptedDriver::onMatch(QStringLiteral("CONSTRAINT_TYPE='R'"),
                            ScriptedReply::rows({"POSITION", "CONSTRAINT_NAME", "PFIELD", "ROWNER",
                                                 "RTABLE", "RFIELD", "DELETE_RULE", "ENABLED"})
                                .row({"1", "EMP_FK", "ID", "HR", "P", "ID", "NO ACTION", "YES"}));
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.ALL_TAB_PRIVS p"),
                            ScriptedReply::rows({"PUSER", "PRIVILEGE", "GRANTOPTION", "HIERARCHY"})
                                .row({"HR", "SELECT", "NO", "NO"}));
    // A column grant names its column and is attached to that field's record, here NAME, rather
    // than to the table's own grants.
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.ALL_COL_PRIVS p"),
        ScriptedReply::rows({"PUSER", "COLUMN_NAME", "PRIVILEGE", "GRANTOPTION"})
            .row({"HR", "NAME", "UPDATE", "NO"}));
}

// What the tree of an Oracle connection lists down to SCOTT's tables.
void answerTree()
{
    OraclePages::answerSchemas();
    // One table is enough for the tree. Its name with the apostrophe has to be the one openTable()
    // looks for.
    ScriptedDriver::onMatch(
        QStringLiteral("^SELECT T\\.TABLE_NAME, CASE T\\.STATUS"),
        ScriptedReply::rows({"TABLE_NAME", "VALID", "NUM_ROWS", "TABLESPACE_NAME", "CREATED",
                             "LAST_DDL_TIME", "LAST_ANALYZED", "BYTES", "COMMENTS"})
            .row({"EMP'S", "Yes", "0", "USERS", nullptr, nullptr, nullptr, nullptr, nullptr}));
    ScriptedDriver::onMatch(QStringLiteral("FROM dba_tablespaces A"),
                            ScriptedReply::rows({"TABLESPACE_NAME", "CONTENTS"})
                                .row({"SYSTEM", "PERMANENT"})
                                .row({"USERS", "PERMANENT"}));
}

// The page of SCOTT's table EMP'S, opened from its node.
OraclePages::OpenedPage openTable()
{
    // The replies of answerTree() and answerTable() must be registered beforehand, since opening
    // the node already sends the tree's and the loader's statements.
    return OraclePages::openFromNode({QStringLiteral("SCOTT"), QStringLiteral("Tables")},
                                     QStringLiteral("EMP'S"));
}

// The record of a field hangs on the cell in column 1 of its row, and row 0 is the header, so the
// first field is row 1. The cast gives null when the cell carries no such record. Rows move up
// when one is deleted, so callers ask again by row instead of keeping the pointer.
TOracleFieldData *fieldData(TOracleDesignTableFrame *Frame, int Row)
{
    return dynamic_cast<TOracleFieldData *>(Frame->FieldsGrid->GetCellData(1, Row));
}

} // namespace

// Qt Test finds the slots by name: a slot ending in _data fills the table for the slot without the
// suffix, which then runs once per row. init() and cleanup() run around each of those rows, so
// rows are as isolated as separate tests.
class TestOracleTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The clipboard spans the whole run, unlike driver and settings, which are renewed for each
    // test. Copying and pasting grid rows is exercised in pageKeysAndRows().
    void initTestCase() { CreateGridClipboard(); }
    void cleanupTestCase() { FreeGridClipboard(); }
    void init()
    {
        // The driver's replies are static and matched by pattern, so one left over from an earlier
        // row could answer a statement that the current test expects to go unanswered.
        ScriptedDriver::reset();
        m_settings = std::make_unique<TestAppSettings>();
    }
    void cleanup()
    {
        // Qt Test calls this after a failed test as well, so a reply or setting from a test that
        // stopped halfway does not carry over to the next.
        m_settings.reset();
        ScriptedDriver::reset();
    }

    void typeDecoding_data();
    void typeDecoding();
    void defaults_data();
    void defaults();
    void sizesAreNumbers_data();
    void sizesAreNumbers();
    void incompleteEntriesRefused();
    void loaderStatements();
    void loaderGroupsKeysAndGrantees();
    void loaderFailure();
    void alterSQL_data();
    void alterSQL();
    void createSQL_data();
    void createSQL();
    void pageOpensEditsAndSaves();
    void pageKeysAndRows();
    void pageNewTable();
    void pageSaveAsCopiesWithoutKeysAndIndexes();
    void pageRefusesTypedSizes();
    void pageFieldPropertiesAndReferences();

private:
    // Held by pointer so that init() can build a new settings object for each test and cleanup()
    // can end its life at a fixed point, before the driver is reset.
    std::unique_ptr<TestAppSettings> m_settings;
};

// Catalogue rows of one column → what the record holds and the type written back.
void TestOracleTable::typeDecoding_data()
{
    // The first seven columns are what the catalogue delivers, in the order columnRow() takes
    // them; the last five are the decoded record and the type text written back from it.
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("dataType");
    QTest::addColumn<QString>("dataLength");
    QTest::addColumn<QString>("charLength");
    QTest::addColumn<QString>("precision");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("decimals");
    QTest::addColumn<bool>("objectType");
    QTest::addColumn<QString>("typeText");
    // A null text, which columnRow() turns into SQL NULL. The "" in the expected columns means an
    // empty field, and a null and an empty QString compare equal there.
    const QString none;
    // Precision 10 and scale 0 give NUMBER(10,0). The storage length 22 must not show up as a
    // length.
    QTest::newRow("NUMBER(10,0)") << none << "NUMBER"
                                  << "22" << none << "10"
                                  << "0" << none << "NUMBER"
                                  << "10"
                                  << "0" << false << "NUMBER(10,0)";
    // Scale 0 without a precision is how the catalogue describes INTEGER. The scale is what tells
    // this row from the next, where both are NULL and the type stays a plain NUMBER.
    QTest::newRow("INTEGER") << none << "NUMBER"
                             << "22" << none << none << "0" << none << "INTEGER"
                             << ""
                             << "" << false << "INTEGER";
    QTest::newRow("plain NUMBER") << none << "NUMBER"
                                  << "22" << none << none << none << none << "NUMBER"
                                  << ""
                                  << "" << false << "NUMBER";
    // The declared 20 characters win over the 80 bytes of storage, and the unit is kept so that
    // the type is not written back in bytes.
    QTest::newRow("VARCHAR2(20 CHAR)") << none << "VARCHAR2"
                                       << "80"
                                       << "20" << none << none << "CHAR"
                                       << "VARCHAR2"
                                       << "20"
                                       << "" << false << "VARCHAR2(20 CHAR)";
    // The catalogue reports the unit CHAR here too, but Oracle accepts no length unit on national
    // character types, so it has to be dropped when the type is written.
    QTest::newRow("NVARCHAR2 takes no unit") << none << "NVARCHAR2"
                                             << "40"
                                             << "20" << none << none << "CHAR"
                                             << "NVARCHAR2"
                                             << "20"
                                             << "" << false << "NVARCHAR2(20)";
    // RAW has no declared character length, so here the size does come from DATA_LENGTH.
    QTest::newRow("RAW(16)") << none << "RAW"
                             << "16" << none << none << none << none << "RAW"
                             << "16"
                             << "" << false << "RAW(16)";
    // The digits are cut out of the catalogue's type name and kept as the length, although the
    // catalogue delivers them as the scale. Writing puts them back in the middle: TIMESTAMP, then
    // (6), then WITH TIME ZONE.
    QTest::newRow("TIMESTAMP(6) WITH TIME ZONE")
        << none << "TIMESTAMP(6) WITH TIME ZONE"
        << "13" << none << none << "6" << none << "TIMESTAMP WITH TIME ZONE"
        << "6"
        << "" << false << "TIMESTAMP(6) WITH TIME ZONE";
    // Two sizes sit inside one name: the day digits arrive as precision 2 and become the length,
    // the second digits arrive as scale 6 and stay the scale. The type is rebuilt around both.
    QTest::newRow("INTERVAL DAY(2) TO SECOND(6)") << none << "INTERVAL DAY(2) TO SECOND(6)"
                                                  << "11" << none << "2"
                                                  << "6" << none << "INTERVAL DAY TO SECOND"
                                                  << "2"
                                                  << "6" << false << "INTERVAL DAY(2) TO SECOND(6)";
    // The row has an owner and so comes flagged as an object type, yet it must decode as a
    // built-in type, without schema and without quotes.
    QTest::newRow("XMLTYPE is built in") << "SYS"
                                         << "XMLTYPE"
                                         << "2000" << none << none << none << none << "XMLTYPE"
                                         << ""
                                         << "" << false << "XMLTYPE";
    // Both lengths are 4000 and both have to be ignored, since a CLOB is declared without a size.
    QTest::newRow("CLOB has no length") << none << "CLOB"
                                        << "4000"
                                        << "4000" << none << none << none << "CLOB"
                                        << ""
                                        << "" << false << "CLOB";
    QTest::newRow("object type") << "HR"
                                 << "ADDRESS_T"
                                 << "1" << none << none << none << none << "ADDRESS_T"
                                 << ""
                                 << "" << true << "\"HR\".\"ADDRESS_T\"";
}

void TestOracleTable::typeDecoding()
{
    QFETCH(QString, owner);
    QFETCH(QString, dataType);
    QFETCH(QString, dataLength);
    QFETCH(QString, charLength);
    QFETCH(QString, precision);
    QFETCH(QString, scale);
    QFETCH(QString, unit);
    TMConnection conn;
    ScriptedDialect::connect(conn, OraclePages::Protocol);
    ScriptedReply columns = ScriptedReply::rows(ColumnNames);
    columnRow(columns, 1, "C", owner, dataType, dataLength, charLength, precision, scale, unit,
              QString());
    // Of the loader's eight statements only this one gets a reply. The load is still expected to
    // succeed, with the unanswered parts empty.
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.ALL_TAB_COLUMNS c\\n"), columns);
    TOracleTableInfo info;
    QVERIFY(LoadOracleTableInfo(&conn, "SCOTT", "T", info));
    QCOMPARE(info.Fields.size(), 1);
    const TOracleFieldInfo &field = info.Fields[0];
    QTEST(field.TypeName, "typeName");
    QTEST(field.Length, "length");
    QTEST(field.Scale, "decimals");
    QTEST(field.IsObjectType, "objectType");
    // The owner is kept for object types alone; for XMLTYPE the SYS of the catalogue row has to be
    // gone.
    QCOMPARE(field.TypeSchema, field.IsObjectType ? owner : QString());
    QTEST(OracleFieldTypeText(field), "typeText");
}

// DATA_DEFAULT as the catalogue keeps it → the record and the column written back. A stored
// literal stays a literal, also when it looks like a call; an expression stays bare on a
// column of any type.
void TestOracleTable::defaults_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("dataDefault");
    QTest::addColumn<bool>("hasDefault");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("definition");
    // The outer quotes are removed and the doubled one is halved for the record, giving it's;
    // writing doubles it again. A round trip that skipped one half would change the default with
    // each save.
    QTest::newRow("'it''s'") << "VARCHAR2"
                             << "'it''s'" << true << "it's"
                             << "\"C\" VARCHAR2 DEFAULT 'it''s' NULL";
    // Dropping a default leaves the text NULL in the catalogue, here with a trailing blank. It is
    // read as no default, so no DEFAULT clause is written back.
    QTest::newRow("NULL") << "VARCHAR2"
                          << "NULL " << false << ""
                          << "\"C\" VARCHAR2 NULL";
    QTest::newRow("no default") << "VARCHAR2" << QString() << false << ""
                                << "\"C\" VARCHAR2 NULL";
    QTest::newRow("SYSDATE") << "DATE"
                             << "SYSDATE\n"
                             << true << "SYSDATE"
                             << "\"C\" DATE DEFAULT SYSDATE NULL";
    // USER is a function, though the column holds text. The kind found while loading keeps it
    // bare; a choice made from the column type would turn it into the literal 'USER'.
    QTest::newRow("USER on a text column") << "VARCHAR2"
                                           << "USER" << true << "USER"
                                           << "\"C\" VARCHAR2 DEFAULT USER NULL";
    QTest::newRow("'N/A (none)'") << "VARCHAR2"
                                  << "'N/A (none)'" << true << "N/A (none)"
                                  << "\"C\" VARCHAR2 DEFAULT 'N/A (none)' NULL";
    // The value is empty in this row and in the rows without a default; HasDefault alone keeps
    // DEFAULT '' from being lost.
    QTest::newRow("empty literal") << "VARCHAR2"
                                   << "''" << true << ""
                                   << "\"C\" VARCHAR2 DEFAULT '' NULL";
    // The text starts and ends with a quote but is not one literal. Stripping the outer quotes
    // would leave a' || 'b, so it has to be recognised as an expression and kept whole.
    QTest::newRow("two literals joined") << "VARCHAR2"
                                         << "'a' || 'b'" << true << "'a' || 'b'"
                                         << "\"C\" VARCHAR2 DEFAULT 'a' || 'b' NULL";
    QTest::newRow("number") << "NUMBER"
                            << "0" << true << "0"
                            << "\"C\" NUMBER DEFAULT 0 NULL";
}

void TestOracleTable::defaults()
{
    QFETCH(QString, type);
    QFETCH(QString, dataDefault);
    TMConnection conn;
    ScriptedDialect::connect(conn, OraclePages::Protocol);
    ScriptedReply columns = ScriptedReply::rows(ColumnNames);
    // With no declared character length the DATA_LENGTH of 10 is not used for VARCHAR2, which is
    // why the expected definitions carry no size.
    columnRow(columns, 1, "C", QString(), type, "10", nullptr, nullptr, nullptr, QString(),
              dataDefault);
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.ALL_TAB_COLUMNS c\\n"), columns);
    TOracleTableInfo info;
    QVERIFY(LoadOracleTableInfo(&conn, "SCOTT", "T", info));
    QCOMPARE(info.Fields.size(), 1);
    TOracleFieldInfo field = info.Fields[0];
    QTEST(field.DefaultValue.HasDefault, "hasDefault");
    QTEST(field.DefaultValue.Value, "value");
    QTEST(OracleColumnDefinition(field, true, false), "definition");
    // The copy's script writes the same default.
    info.TableName = QStringLiteral("T2");
    // The table has a single column and no key, so its line in the create script ends without a
    // comma and equals the definition exactly. With a key or a second column this whole-entry
    // comparison would not match.
    QFETCH(QString, definition);
    QVERIFY(GenerateOracleTableCreateSQL(info, 0).contains(definition));
}

// A size reaches a statement only as a number, whatever was typed or pasted.
void TestOracleTable::sizesAreNumbers_data()
{
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QString>("typeText");
    // An empty typeText in these rows means that the size must be refused with an exception; any
    // other text is the exact type expected.
    QTest::newRow("digits") << "10"
                            << "2"
                            << "NUMBER(10,2)";
    // The text is read as a number and written from that number, so the blanks and the leading
    // zero disappear.
    QTest::newRow("blanks and zeros") << " 010 "
                                      << "0"
                                      << "NUMBER(10,0)";
    // A negative scale is valid in Oracle and rounds to the left of the decimal point, -2 to
    // hundreds. A negative length is not, as the last row shows.
    QTest::newRow("negative scale") << "10"
                                    << "-2"
                                    << "NUMBER(10,-2)";
    QTest::newRow("letter O") << "1O"
                              << ""
                              << "";
    QTest::newRow("decimal point") << "10.5"
                                   << ""
                                   << "";
    QTest::newRow("statement") << "10); DROP TABLE X; --"
                               << ""
                               << "";
    QTest::newRow("negative length") << "-10"
                                     << ""
                                     << "";
}

void TestOracleTable::sizesAreNumbers()
{
    QFETCH(QString, length);
    QFETCH(QString, scale);
    QFETCH(QString, typeText);
    TOracleFieldInfo field = column("C", "NUMBER", length, scale);
    if (typeText.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(Exception, OracleFieldTypeText(field));
        // The same field is tried inside a table that is otherwise complete, so the exception can
        // come from this field alone and shows that the create script does not bypass the check.
        TOracleTableInfo info = loadedTable();
        info.Fields.append(field);
        QVERIFY_THROWS_EXCEPTION(Exception, GenerateOracleTableCreateSQL(info, 0));
    } else {
        QCOMPARE(OracleFieldTypeText(field), typeText);
    }
}

// An index or foreign key that cannot be written is refused, not silently left out.
void TestOracleTable::incompleteEntriesRefused()
{
    TOracleTableInfo info = loadedTable();
    info.Indexes[0].Columns.clear();
    QVERIFY_THROWS_EXCEPTION(Exception, GenerateOracleTableCreateSQL(info, 0));
    // The change script has to refuse the index as well: it differs from the loaded one, and
    // leaving it out would save the table without the index the user still sees.
    QVERIFY_THROWS_EXCEPTION(Exception, GenerateOracleTableSQL(info, loadedTable()));
    // A nameless index row is no index yet.
    info.Indexes[0].IndexName.clear();
    // The loaded name is cleared too, so the row looks like one just added that nobody has named.
    // Its empty column list no longer raises an exception; the row is passed over.
    info.Indexes[0].LoadedName.clear();
    QVERIFY(!GenerateOracleTableCreateSQL(info, 0).join("\n").contains("INDEX"));

    info = loadedTable();
    // The key still has its own column ID but nothing to point it at, which is enough for the
    // refusal.
    info.ForeignKeys[0].RefColumns.clear();
    QVERIFY_THROWS_EXCEPTION(Exception, GenerateOracleTableCreateSQL(info, 0));
    // Flags 31 leave the key out, so it cannot stop the copy.
    QVERIFY(!GenerateOracleTableCreateSQL(info, 31).isEmpty());
}

void TestOracleTable::loaderStatements()
{
    TMConnection conn;
    ScriptedDialect::connect(conn, OraclePages::Protocol);
    TOracleTableInfo info;
    // A table the catalogue does not hold loads as none.
    QVERIFY(LoadOracleTableInfo(&conn, "SCOTT", "EMP'S", info));
    // No reply is registered in this test, so the log also proves that all eight statements are
    // sent, in order, even when the first returns no row.
    QCOMPARE(ScriptedDriver::statements(), loadStatements());
    QCOMPARE(info.TableName, QString());
    QVERIFY(info.Fields.isEmpty());

    // Without exact names the owner and name compare in upper case.
    const QStringList upper = OracleTableInfoStatements("scott", "emp's", false);
    QCOMPARE(upper.size(), 8);
    QVERIFY(upper[0].endsWith("WHERE UPPER(t.OWNER)=UPPER('scott') AND "
                              "UPPER(t.TABLE_NAME)=UPPER('emp''s')"));
    QVERIFY(upper[2].contains("\nWHERE UPPER(i.TABLE_OWNER)=UPPER('scott') AND "
                              "UPPER(i.TABLE_NAME)=UPPER('emp''s')\nAND i.TABLE_TYPE"));
    QVERIFY(upper[3].endsWith("WHERE c.CONSTRAINT_TYPE='C' AND\nUPPER(c.OWNER)=UPPER('scott') "
                              "AND UPPER(c.TABLE_NAME)=UPPER('emp''s')"));
    QVERIFY(upper[7].contains("WHERE UPPER(p.TABLE_SCHEMA)=UPPER('scott')"));
}

void TestOracleTable::loaderGroupsKeysAndGrantees()
{
    TMConnection conn;
    ScriptedDialect::connect(conn, OraclePages::Protocol);
    answerTable();
    // Composite keys come one row per column, grants one row per privilege.
    ScriptedDriver::onMatch(
        QStringLiteral("CONSTRAINT_TYPE='U'"),
        ScriptedReply::rows({"OWNER", "CONSTRAINT_NAME", "POSITION", "COLUMN_NAME", "ENABLED"})
            .row({"SCOTT", "UQ1", "1", "NAME", "YES"})
            .row({"SCOTT", "UQ1", "2", "CREATED", "YES"})
            .row({"SCOTT", "UQ2", "1", "CREATED", "NO"})
            .row({"SCOTT", "UQ2", "2", "ID", "NO"}));
    ScriptedDriver::onMatch(QStringLiteral("CONSTRAINT_TYPE='R'"),
                            ScriptedReply::rows({"POSITION", "CONSTRAINT_NAME", "PFIELD", "ROWNER",
                                                 "RTABLE", "RFIELD", "DELETE_RULE", "ENABLED"})
                                .row({"1", "FK2", "ID", "HR", "P", "PID", "CASCADE", "NO"})
                                .row({"2", "FK2", "NAME", "HR", "P", "PNAME", "CASCADE", "NO"}));
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.ALL_TAB_PRIVS p"),
                            ScriptedReply::rows({"PUSER", "PRIVILEGE", "GRANTOPTION", "HIERARCHY"})
                                .row({"HR", "SELECT", "YES", "NO"})
                                .row({"HR", "UPDATE", "NO", "YES"})
                                .row({"PUBLIC", "SELECT", "NO", "NO"}));
    // The table has no column GONE, so its grant must vanish without disturbing the others. The
    // two rows for NAME belong to the same grantee and have to end up in one entry with two
    // privileges.
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.ALL_COL_PRIVS p"),
        ScriptedReply::rows({"PUSER", "COLUMN_NAME", "PRIVILEGE", "GRANTOPTION"})
            .row({"HR", "NAME", "UPDATE", "NO"})
            .row({"HR", "NAME", "INSERT", "YES"})
            .row({"HR", "GONE", "INSERT", "NO"}));
    TOracleTableInfo info;
    QVERIFY(LoadOracleTableInfo(&conn, "SCOTT", "EMP'S", info));
    QCOMPARE(info.TableName, "EMP'S");
    QCOMPARE(info.Comment, "staff");
    QCOMPARE(info.Tablespace, "USERS");
    QVERIFY(!info.Parallel);
    QCOMPARE(info.PrimaryKeyName, "EMP_PK");
    QVERIFY(info.Fields[0].IsPrimaryKey);
    QCOMPARE(info.Fields[0].PrimaryKeyPosition, 1);
    // -1 marks a column outside the key, so it cannot be mistaken for a position, which starts at
    // 1.
    QCOMPARE(info.Fields[1].PrimaryKeyPosition, -1);
    QCOMPARE(info.Indexes.size(), 1);
    QCOMPARE(info.Indexes[0].Columns.size(), 2);
    QCOMPARE(info.Indexes[0].Columns[1].ColumnName, "CREATED");
    QCOMPARE(info.Indexes[0].Columns[1].SortOrder, "DESC");
    QCOMPARE(info.Uniques.size(), 2);
    // Four rows make two keys of two columns each. The columns follow POSITION, not the table's
    // order: UQ2 lists CREATED before ID although ID is the table's first column.
    QCOMPARE(info.Uniques[0].Columns, (TStrArray{"NAME", "CREATED"}));
    QCOMPARE(info.Uniques[1].Columns, (TStrArray{"CREATED", "ID"}));
    QVERIFY(!info.Uniques[1].Enabled);
    QCOMPARE(info.ForeignKeys.size(), 1);
    // Both lists run in step, so entry n of one refers to entry n of the other: ID to PID, NAME to
    // PNAME. Anything that adds or removes a column has to keep them the same length.
    QCOMPARE(info.ForeignKeys[0].Columns, (TStrArray{"ID", "NAME"}));
    QCOMPARE(info.ForeignKeys[0].RefColumns, (TStrArray{"PID", "PNAME"}));
    QCOMPARE(info.ForeignKeys[0].OnDelete, "CASCADE");
    QCOMPARE(info.Checks.size(), 1);
    // Three rows become two grantees. Each privilege keeps its own options: SELECT of HR may be
    // granted on, UPDATE of HR carries the hierarchy option.
    QCOMPARE(info.Privileges.size(), 2);
    QCOMPARE(info.Privileges[0].Name, "HR");
    QCOMPARE(info.Privileges[0].Privileges.size(), 2);
    QVERIFY(info.Privileges[0].Privileges[0].WithGrantOption);
    QVERIFY(info.Privileges[0].Privileges[1].WithHierarchyOption);
    QCOMPARE(info.Privileges[1].Name, "PUBLIC");
    QCOMPARE(info.Fields[1].Privileges.size(), 1);
    QCOMPARE(info.Fields[1].Privileges[0].Privileges.size(), 2);
    QVERIFY(info.Fields[1].Privileges[0].Privileges[1].WithGrantOption);
    QVERIFY(info.Fields[0].Privileges.isEmpty());
}

void TestOracleTable::loaderFailure()
{
    TOracleTableInfo info;
    info.TableName = QStringLiteral("KEPT");
    // Without a connection the call fails before it touches the record, so the old content
    // survives. The failure further down happens after reading has begun and leaves a partly
    // filled record.
    QVERIFY(!LoadOracleTableInfo(nullptr, "SCOTT", "T", info));
    QCOMPARE(info.TableName, "KEPT");

    TMConnection conn;
    ScriptedDialect::connect(conn, OraclePages::Protocol);
    answerTable();
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.ALL_INDEXES i"),
                            ScriptedReply::error(QStringLiteral("ORA-00942: no such view"), 942));
    // The failed statement reports its error in a dialog. This object has to exist before the call
    // so that it can answer the dialog and count the message.
    DialogAnswers answers;
    QVERIFY(!LoadOracleTableInfo(&conn, "SCOTT", "EMP'S", info));
    QCOMPARE(answers.Errors().size(), 1);
    // What was read before the failure stays; nothing after it was asked.
    QCOMPARE(info.Fields.size(), 3);
    // The three are the table, the columns and the refused index statement; the remaining five are
    // not sent.
    QCOMPARE(ScriptedDriver::statements().size(), 3);
}

void TestOracleTable::alterSQL_data()
{
    // Only the new side and the script are listed here. The old side is loadedTable(), which
    // alterSQL() adjusts for two rows by their names.
    QTest::addColumn<TOracleTableInfo>("newInfo");
    QTest::addColumn<QStringList>("script");
    QTest::newRow("unchanged") << loadedTable() << QStringList();
    // The rename comes first and the MODIFY already uses the new name, so the order of the two
    // statements is fixed. LoadedName still says NAME, which is how the rename is recognised. The
    // default is repeated because the whole type clause is written.
    QTest::newRow("rename then modify")
        << edited([](TOracleTableInfo &T) {
               T.Fields[1].FieldName = QStringLiteral("TITLE");
               T.Fields[1].Length = QStringLiteral("30");
           })
        << QStringList{P + "RENAME COLUMN \"NAME\" TO \"TITLE\";", P,
                       "MODIFY (\"TITLE\" VARCHAR2(30 CHAR) DEFAULT 'it''s');"};
    // NOT NULL is left out because it did not change: Oracle refuses to set a column NOT NULL that
    // already is.
    QTest::newRow("type changed, nullability kept")
        << edited([](TOracleTableInfo &T) { T.Fields[0].Length = QStringLiteral("12"); })
        << QStringList{P, "MODIFY (\"ID\" NUMBER(12,0));"};
    // The type is left out when it did not change, while the default is restated beside the new
    // nullability.
    QTest::newRow("only nullability changed")
        << edited([](TOracleTableInfo &T) { T.Fields[2].Nullable = false; })
        << QStringList{P, "MODIFY (\"CREATED\" DEFAULT SYSDATE NOT NULL);"};
    // Oracle has no clause that removes a column default, so DEFAULT NULL is written. The loader
    // reads that back as no default, which closes the circle.
    QTest::newRow("default removed")
        << edited([](TOracleTableInfo &T) { T.Fields[2].DefaultValue = TDefaultValue(); })
        << QStringList{P, "MODIFY (\"CREATED\" DEFAULT NULL);"};
    QTest::newRow("literal default with parentheses") << edited([](TOracleTableInfo &T) {
        setDefault(T.Fields[1], "N/A (none)", TOracleDefaultKind::Literal);
    }) << QStringList{P, "MODIFY (\"NAME\" DEFAULT 'N/A (none)');"};
    // With kind Auto the generator decides by type and text: 0 on a NUMBER stays bare, x on a
    // VARCHAR2 is quoted, TRUNC(SYSDATE) on a DATE stays an expression. The clauses of several
    // columns share one ALTER TABLE without commas, and just the last carries the semicolon.
    QTest::newRow("typed defaults")
        << edited([](TOracleTableInfo &T) {
               setDefault(T.Fields[0], "0", TOracleDefaultKind::Auto);
               setDefault(T.Fields[1], "x", TOracleDefaultKind::Auto);
               setDefault(T.Fields[2], "TRUNC(SYSDATE)", TOracleDefaultKind::Auto);
           })
        << QStringList{P, "MODIFY (\"ID\" DEFAULT 0)", "MODIFY (\"NAME\" DEFAULT 'x')",
                       "MODIFY (\"CREATED\" DEFAULT TRUNC(SYSDATE));"};
    // The call removes two entries starting at index 1, NAME and CREATED. Each missing column gets
    // a statement of its own.
    QTest::newRow("two columns dropped")
        << edited([](TOracleTableInfo &T) { T.Fields.remove(1, 2); })
        << QStringList{P + "DROP (\"NAME\");", P + "DROP (\"CREATED\");"};
    QTest::newRow("column added with a comment")
        << edited([](TOracleTableInfo &T) {
               TOracleFieldInfo note = column("NOTE", "CLOB");
               // Without a loaded name the column counts as new and gives ADD instead of MODIFY.
               // Its comment cannot be part of that clause and follows as a separate statement.
               note.LoadedName.clear();
               note.Comment = QStringLiteral("it's long");
               T.Fields.append(note);
           })
        << QStringList{P, "ADD (\"NOTE\" CLOB NULL);",
                       "COMMENT ON COLUMN \"SCOTT\".\"T\".\"NOTE\" IS 'it''s long';"};
    // Key columns are compared by their loaded names. A comparison by current name would see a
    // different key, and drop and rebuild it for a mere rename.
    QTest::newRow("key column renamed keeps the key")
        << edited([](TOracleTableInfo &T) { T.Fields[0].FieldName = QStringLiteral("NO"); })
        << QStringList{P + "RENAME COLUMN \"ID\" TO \"NO\";"};
    // A key cannot be extended in place, so it is dropped and added again under its former name,
    // with the columns in the order of their positions.
    QTest::newRow("key widened")
        << edited([](TOracleTableInfo &T) {
               T.Fields[1].IsPrimaryKey = true;
               T.Fields[1].PrimaryKeyPosition = 2;
           })
        << QStringList{P + "DROP PRIMARY KEY;",
                       P + "ADD CONSTRAINT \"T_PK\" PRIMARY KEY (\"ID\",\"NAME\");"};
    QTest::newRow("options") << edited([](TOracleTableInfo &T) {
        T.Tablespace = QStringLiteral("USERS2");
        T.Logging = QStringLiteral("NOLOGGING");
        T.Cache = QStringLiteral("CACHE");
        T.Parallel = true;
        T.ParallelDegree = QStringLiteral("4");
        T.RowMovement = true;
    })
                             << QStringList{P + "MOVE TABLESPACE \"USERS2\";", P + "NOLOGGING;",
                                            P + "CACHE;", P + "PARALLEL 4;",
                                            P + "ENABLE ROW MOVEMENT;"};
    // Temporary tables take neither logging nor compression, so both differences are passed over.
    // The switch itself gives no statement either, as an existing table cannot be turned into a
    // temporary one.
    QTest::newRow("temporary table takes no logging") << edited([](TOracleTableInfo &T) {
        T.Temporary = true;
        T.Logging = QStringLiteral("NOLOGGING");
        T.Compress = QStringLiteral("COMPRESS");
    }) << QStringList();
    // The callback changes nothing; the difference comes from the old comment that alterSQL() sets
    // for this row. Oracle removes a comment by setting it to an empty text.
    QTest::newRow("comment cleared") << edited([](TOracleTableInfo &) {})
                                     << QStringList{"COMMENT ON TABLE \"SCOTT\".\"T\" IS '';"};
    // The same columns in another order are a different index, and Oracle cannot reorder them in
    // place, so the index is dropped and created anew.
    QTest::newRow("index column order changed")
        << edited([](TOracleTableInfo &T) {
               std::swap(T.Indexes[0].Columns[0], T.Indexes[0].Columns[1]);
           })
        << QStringList{"DROP INDEX \"SCOTT\".\"T_IX\";",
                       "CREATE INDEX \"SCOTT\".\"T_IX\" ON \"SCOTT\".\"T\" (\"CREATED\" "
                       "DESC,\"NAME\" ASC);"};
    // Neither change needs the index to be dropped. The rename runs first, so the rebuild has to
    // address it as T_IX2.
    QTest::newRow("index renamed and moved")
        << edited([](TOracleTableInfo &T) {
               T.Indexes[0].IndexName = QStringLiteral("T_IX2");
               T.Indexes[0].Tablespace = QStringLiteral("IDX");
           })
        << QStringList{"ALTER INDEX \"SCOTT\".\"T_IX\" RENAME TO \"T_IX2\";",
                       "ALTER INDEX \"SCOTT\".\"T_IX2\" REBUILD TABLESPACE \"IDX\";"};
    QTest::newRow("foreign key recreated without NO ACTION")
        << edited([](TOracleTableInfo &T) { T.ForeignKeys[0].RefTable = QStringLiteral("Q"); })
        << QStringList{P + "DROP CONSTRAINT \"T_FK\";",
                       P + "ADD CONSTRAINT \"T_FK\" FOREIGN KEY(\"ID\") REFERENCES "
                           "\"HR\".\"Q\"(\"ID\");"};
    // The rule goes from NO ACTION to empty, which means the same and must not cause a new key.
    // What remains is a rename followed by a change of state under the new name.
    QTest::newRow("foreign key disabled and renamed")
        << edited([](TOracleTableInfo &T) {
               T.ForeignKeys[0].ConstraintName = QStringLiteral("T_FK2");
               T.ForeignKeys[0].OnDelete.clear();
               T.ForeignKeys[0].Enabled = false;
           })
        << QStringList{P + "RENAME CONSTRAINT \"T_FK\" TO \"T_FK2\";",
                       P + "MODIFY CONSTRAINT \"T_FK2\" DISABLE;"};
    // A cleared name is read as no wish to rename. A rename to an empty name would be an invalid
    // statement.
    QTest::newRow("check name cleared keeps its name")
        << edited([](TOracleTableInfo &T) { T.Checks[0].ConstraintName.clear(); }) << QStringList();
    QTest::newRow("index parallel") << edited([](TOracleTableInfo &T) {
        T.Indexes[0].Parallel = true;
        T.Indexes[0].ParallelDegree = QStringLiteral("4");
    }) << QStringList{"ALTER INDEX \"SCOTT\".\"T_IX\" PARALLEL 4;"};
    QTest::newRow("only a unique key's state")
        << edited([](TOracleTableInfo &T) { T.Uniques[0].Enabled = false; })
        << QStringList{P + "MODIFY CONSTRAINT \"T_UQ\" DISABLE;"};
    // A new condition forces the check to be recreated, which makes a separate rename needless:
    // the drop uses the loaded name T_CK, the add uses T_CK2.
    QTest::newRow("check renamed with a new condition")
        << edited([](TOracleTableInfo &T) {
               T.Checks[0].ConstraintName = QStringLiteral("T_CK2");
               T.Checks[0].Condition = QStringLiteral("ID > 1");
           })
        << QStringList{P + "DROP CONSTRAINT \"T_CK\";",
                       P + "ADD CONSTRAINT \"T_CK2\" CHECK(ID > 1);"};
    QTest::newRow("constraints and index dropped")
        << edited([](TOracleTableInfo &T) {
               T.Indexes.clear();
               T.ForeignKeys.clear();
               T.Checks.clear();
               T.Uniques.clear();
           })
        << QStringList{"DROP INDEX \"SCOTT\".\"T_IX\";", P + "DROP CONSTRAINT \"T_FK\";",
                       P + "DROP CONSTRAINT \"T_CK\";", P + "DROP CONSTRAINT \"T_UQ\";"};
    // The column's grant is the same on both sides, yet it is written again for TITLE. The empty
    // entry separates the grants from the statements before them. Revokes come before grants, and
    // PUBLIC stays unquoted because it is a keyword and not a user name.
    QTest::newRow("grants of a renamed column are given again")
        << edited([](TOracleTableInfo &T) {
               T.Fields[1].FieldName = QStringLiteral("TITLE");
               T.Fields[1].Privileges = grant("HR", "UPDATE");
               T.Privileges = grant("PUBLIC", "SELECT");
           })
        << QStringList{P + "RENAME COLUMN \"NAME\" TO \"TITLE\";", QString(),
                       "REVOKE SELECT ON \"SCOTT\".\"T\" FROM \"HR\";",
                       "GRANT SELECT ON \"SCOTT\".\"T\" TO PUBLIC;",
                       "GRANT UPDATE(\"TITLE\") ON \"SCOTT\".\"T\" TO \"HR\";"};
}

void TestOracleTable::alterSQL()
{
    QFETCH(TOracleTableInfo, newInfo);
    TOracleTableInfo old = loadedTable();
    // The two names compared here must match the row names in alterSQL_data() to the letter. A
    // renamed row would silently run against the plain baseline and fail with a script that looks
    // unrelated.
    const QByteArray tag = QTest::currentDataTag();
    if (tag == "comment cleared")
        old.Comment = QStringLiteral("old");
    if (tag == "grants of a renamed column are given again")
        old.Fields[1].Privileges = grant("HR", "UPDATE");
    const QStringList script = GenerateOracleTableSQL(newInfo, old);
    QTEST(script, "script");
}

void TestOracleTable::createSQL_data()
{
    QTest::addColumn<TOracleTableInfo>("info");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QStringList>("script");
    TOracleTableInfo full = loadedTable();
    full.Tablespace = QStringLiteral("USERS");
    full.Logging = QStringLiteral("LOGGING");
    full.Compress = QStringLiteral("NOCOMPRESS");
    full.Cache = QStringLiteral("NOCACHE");
    full.Parallel = true;
    full.ParallelDegree = QStringLiteral("4");
    full.RowMovement = true;
    full.Comment = QStringLiteral("it's a table");
    full.Fields[1].Comment = QStringLiteral("the name");
    full.Fields[1].Privileges = grant("HR", "UPDATE");
    // Each column line ends with a comma because a key line follows in every script built from
    // this list.
    const QStringList head{"CREATE TABLE \"SCOTT\".\"T\"(", "\"ID\" NUMBER(10,0) NOT NULL,",
                           "\"NAME\" VARCHAR2(20 CHAR) DEFAULT 'it''s' NULL,",
                           "\"CREATED\" DATE DEFAULT SYSDATE NULL,"};
    // The block starts with the bracket that closes the column list, and the semicolon stands
    // after the last option. Comments follow as statements of their own, the columns' before the
    // table's.
    const QStringList options{")", "TABLESPACE \"USERS\"",
                              "LOGGING NOCOMPRESS NOCACHE ENABLE ROW MOVEMENT PARALLEL 4;",
                              "COMMENT ON COLUMN \"SCOTT\".\"T\".\"NAME\" IS 'the name';",
                              "COMMENT ON TABLE \"SCOTT\".\"T\" IS 'it''s a table';"};
    const QStringList grants{QString(), "GRANT SELECT ON \"SCOTT\".\"T\" TO \"HR\";",
                             "GRANT UPDATE(\"NAME\") ON \"SCOTT\".\"T\" TO \"HR\";"};
    // Flags 0 leave nothing out. Indexes and constraints come after the table is complete, in the
    // order index, foreign key, check, unique, and the grants come last.
    QTest::newRow("everything")
        << full << 0
        << head + QStringList{"CONSTRAINT \"T_PK\" PRIMARY KEY(\"ID\")"} + options +
               QStringList{"CREATE INDEX \"SCOTT\".\"T_IX\" ON \"SCOTT\".\"T\" (\"NAME\" "
                           "ASC,\"CREATED\" DESC);",
                           P + "ADD CONSTRAINT \"T_FK\" FOREIGN KEY(\"ID\") REFERENCES "
                               "\"HR\".\"P\"(\"ID\");",
                           P + "ADD CONSTRAINT \"T_CK\" CHECK(ID > 0);",
                           P + "ADD CONSTRAINT \"T_UQ\" UNIQUE(\"NAME\");"} +
               grants;
    TOracleTableInfo copy = full;
    // Constraint names are unique within an Oracle schema, so a copy could not reuse T_PK. With
    // the name cleared the key is written without CONSTRAINT and the server names it.
    copy.PrimaryKeyName.clear();
    QTest::newRow("flags 31, unnamed key")
        << copy << 31 << head + QStringList{"PRIMARY KEY(\"ID\")"} + options + grants;
    // 0x3F is 31 plus the bit 32, which drops the table's own grants. Skipping two entries of the
    // list removes the separator and the SELECT grant; the grant on column NAME is still written.
    QTest::newRow("privileges left out")
        << copy << 0x3F << head + QStringList{"PRIMARY KEY(\"ID\")"} + options + grants.mid(2);
    TOracleTableInfo temporary = loadedTable();
    temporary.Temporary = true;
    temporary.Logging = QStringLiteral("NOLOGGING");
    temporary.Compress = QStringLiteral("COMPRESS");
    temporary.Privileges.clear();
    // Logging and compression are set in the record but do not appear, and without other options
    // the bracket and the semicolon share one line. Unlike the copy above, the record keeps its
    // key name, and flags 31 do not remove it.
    QTest::newRow("global temporary")
        << temporary << 31
        << QStringList{"CREATE GLOBAL TEMPORARY TABLE \"SCOTT\".\"T\"("} + head.mid(1) +
               QStringList{"CONSTRAINT \"T_PK\" PRIMARY KEY(\"ID\")", ");"};
    TOracleTableInfo empty = loadedTable();
    empty.Fields.clear();
    QTest::newRow("no columns") << empty << 0 << QStringList();
}

void TestOracleTable::createSQL()
{
    QFETCH(TOracleTableInfo, info);
    QFETCH(int, flags);
    QTEST(GenerateOracleTableCreateSQL(info, flags), "script");
    // A loaded table passed as the old side of a create is ignored.
    TOracleTableInfo none;
    // An empty old side turns the comparison into a full create script, the same as one made with
    // flags 0. For other flags the two scripts would differ, so the check is limited to 0.
    if (flags == 0)
        QCOMPARE(GenerateOracleTableSQL(info, none), GenerateOracleTableCreateSQL(info, 0));
}

// Opened from its node the page shows the table; an edit gives its statement, a refused save
// keeps the edits and a later save runs the script and reloads.
void TestOracleTable::pageOpensEditsAndSaves()
{
    answerTree();
    answerTable();
    DialogAnswers answers;
    OraclePages::OpenedPage page = openTable();
    auto *frame = qobject_cast<TOracleDesignTableFrame *>(page.Frame);
    QVERIFY(frame);
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(tabCaptions(frame->PageControl),
             (QStringList{"Fields", "Indexes", "Foreign Keys", "Uniques", "Checks", "Options",
                          "Comment", "Security", "SQL Preview"}));
    // Opening the page also runs statements of the tree and of the choice lists, so the loader's
    // are looked up in the log one by one instead of comparing the whole list.
    const QStringList ran = ScriptedDriver::statements();
    for (const QString &statement : loadStatements())
        QVERIFY2(ran.contains(statement), qPrintable(statement));
    QVERIFY(ran.contains("SELECT U.USERNAME,\nU.CREATED\nFROM SYS.ALL_USERS U\nWHERE "
                         "U.USERNAME<>'SCOTT'\nORDER BY U.USERNAME"));

    TMStringGrid *fields = frame->FieldsGrid;
    // Three fields and the header row. In a field row, column 1 is the name, 2 the type, 3 the
    // length, and 5 the nullable mark, 0 for ID because it is NOT NULL.
    QCOMPARE(fields->RowCount(), 4);
    QCOMPARE(fields->Cells(1, 2), "NAME");
    QCOMPARE(fields->Cells(2, 2), "VARCHAR2");
    QCOMPARE(fields->Cells(3, 2), "20");
    QCOMPARE(fields->Cells(5, 1), "0");
    // A literal shows quoted, an expression bare.
    QCOMPARE(fieldData(frame, 2)->DefaultText, "'N/A (none)'");
    QCOMPARE(fieldData(frame, 3)->DefaultText, "SYSDATE");
    QCOMPARE(frame->IndexesGrid->Cells(2, 1), "NAME ASC,CREATED DESC");
    QCOMPARE(frame->ForeignKeysGrid->Cells(6, 1), "NO ACTION");
    QCOMPARE(frame->ComFrm->CommentEdit->toPlainText(), "staff");
    QCOMPARE(frame->TablespaceComboBox->currentText(), "USERS");
    QCOMPARE(frame->LoggingComboBox->currentText(), "LOGGING");
    // Whether a table is temporary is fixed when it is created, so the box is usable on a new
    // table only.
    QVERIFY(!frame->TemporaryCheckBox->isEnabled());
    QCOMPARE(frame->TablePrivilegesFrame->GetUsersPrivileges().size(), 1);
    // Filling the grids and edits must not count as an edit, or every freshly opened page would
    // ask to be saved.
    QVERIFY(!frame->GetModified());

    // A comment on NAME touches neither its literal default nor its type.
    fields->MoveTo(1, 2);
    frame->FieldCommentEdit->setText(QStringLiteral("title"));
    fields->SetCells(3, 2, QStringLiteral("30"));
    QVERIFY(frame->GetModified());
    const QString T = QStringLiteral("\"SCOTT\".\"EMP'S\"");
    // The longer length brings the whole type and the default into the MODIFY, with the default
    // still a literal despite its brackets. The column comment follows as a separate statement,
    // which the next step relies on.
    const QStringList script{"ALTER TABLE " + T + u' ',
                             "MODIFY (\"NAME\" VARCHAR2(30 CHAR) DEFAULT 'N/A (none)');",
                             "COMMENT ON COLUMN " + T + ".\"NAME\" IS 'title';"};
    QCOMPARE(frame->GenerateSQL(frame->GetObjectName(), false, false), script);

    // Only the second statement is refused: the ALTER gets through and the comment fails, so the
    // save stops halfway. The page must still count as modified afterwards.
    ScriptedDriver::onMatch(QStringLiteral("^COMMENT ON"),
                            ScriptedReply::error(QStringLiteral("ORA-01031: refused"), 1031));
    ScriptedDriver::clearLog();
    QVERIFY(!frame->SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY(frame->GetModified());

    // A later reply for the same pattern replaces the earlier one, so the server now accepts the
    // comment.
    ScriptedDriver::onMatch(QStringLiteral("^COMMENT ON"), ScriptedReply::none());
    // The refusal came after the ALTER ran: the page reloaded what the server holds.
    fields->MoveTo(1, 2);
    frame->FieldCommentEdit->setText(QStringLiteral("title"));
    ScriptedDriver::clearLog();
    QVERIFY(frame->SaveBtnClick());
    const QStringList saved = ScriptedDriver::statements();
    QVERIFY2(saved.size() > 1, qPrintable(saved.join("\n--\n")));
    // The scripted catalogue still reports length 20, so after the reload the comment is the only
    // difference and is sent first. The semicolon of the script is not part of the statement that
    // runs.
    QCOMPARE(saved[0], "COMMENT ON COLUMN " + T + ".\"NAME\" IS 'title'");
    // The column statement in the log shows that the page read the table again after saving.
    QVERIFY(saved.contains(loadStatements()[1]));
    QVERIFY(!frame->GetModified());
    QCOMPARE(answers.Errors().size(), 1);
}

// The first statement refused: nothing ran, the edits stay as they were.
void TestOracleTable::pageRefusesTypedSizes()
{
    answerTree();
    answerTable();
    DialogAnswers answers;
    OraclePages::OpenedPage page = openTable();
    auto *frame = qobject_cast<TOracleDesignTableFrame *>(page.Frame);
    QVERIFY(frame);

    // The key filter lets digits and "." through only; a paste passes no filter.
    QChar key = u'a';
    // A refused key is set to the null character, which swallows it; an accepted one passes
    // unchanged. The handler is called without a sender.
    TOracleDesignTableFrame::NumberEditKeyPress(nullptr, key);
    QVERIFY(key.isNull());
    key = u'.';
    TOracleDesignTableFrame::NumberEditKeyPress(nullptr, key);
    QCOMPARE(key, u'.');
    // The last character is the letter O. Setting the cell directly skips the key filter just as a
    // paste does, so the check has to happen again when the script is made.
    frame->FieldsGrid->SetCells(3, 2, QStringLiteral("2O"));
    ScriptedDriver::clearLog();
    QVERIFY(!frame->SaveBtnClick());
    // The refusal comes while the script is built, before any statement is sent, so the server
    // stays unchanged. The message has to quote the text that was typed.
    QCOMPARE(ScriptedDriver::statements(), QStringList());
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY2(answers.Errors()[0].contains("2O"), qPrintable(answers.Errors()[0]));

    // A delete rule or index type pasted into its cell is refused the same way.
    frame->FieldsGrid->SetCells(3, 2, QStringLiteral("25"));
    frame->ForeignKeysGrid->SetCells(6, 1, QStringLiteral("RESTRICT; DROP TABLE X"));
    QVERIFY(!frame->SaveBtnClick());
    QCOMPARE(ScriptedDriver::statements(), QStringList());
    QCOMPARE(answers.Errors().size(), 2);
    frame->ForeignKeysGrid->SetCells(6, 1, QStringLiteral("NO ACTION"));
    frame->IndexesGrid->SetCells(3, 1, QStringLiteral("CLUSTER"));
    QVERIFY(!frame->SaveBtnClick());
    QCOMPARE(ScriptedDriver::statements(), QStringList());
    QCOMPARE(answers.Errors().size(), 3);
    frame->IndexesGrid->SetCells(3, 1, QString());

    // Now the script is valid and the server refuses its first statement. Nothing has changed on
    // the server, so the typed 25 must still be in the cell, in contrast to a save that fails
    // after an earlier statement ran.
    ScriptedDriver::onMatch(QStringLiteral("^ALTER TABLE"),
                            ScriptedReply::error(QStringLiteral("ORA-01441: too small"), 1441));
    ScriptedDriver::clearLog();
    QVERIFY(!frame->SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 4);
    QVERIFY(frame->GetModified());
    QCOMPARE(frame->FieldsGrid->Cells(3, 2), "25");
}

// Key toggling and renumbering, copying, pasting and resetting rows.
void TestOracleTable::pageKeysAndRows()
{
    answerTree();
    answerTable();
    DialogAnswers answers;
    OraclePages::OpenedPage page = openTable();
    auto *frame = qobject_cast<TOracleDesignTableFrame *>(page.Frame);
    QVERIFY(frame);
    TMStringGrid *fields = frame->FieldsGrid;

    // Reset returns a row to what was loaded.
    fields->MoveTo(1, 2);
    fields->SetCells(3, 2, QStringLiteral("99"));
    QVERIFY(frame->GetModified());
    // The reset works on the current row, which was selected above.
    frame->GridResetMenuClick(fields);
    QCOMPARE(fields->Cells(3, 2), "20");

    fields->MoveTo(1, 2);
    // ID already holds position 1. Each column switched into the key goes to its end, so NAME
    // becomes 2 and CREATED 3.
    frame->PrimaryKeyBtnClick();
    fields->MoveTo(1, 3);
    frame->PrimaryKeyBtnClick();
    QCOMPARE(fieldData(frame, 2)->PrimaryKeyPosition, 2);
    QCOMPARE(fieldData(frame, 3)->PrimaryKeyPosition, 3);
    QVERIFY(frame->PrimaryKeyBtn->defaultAction()->isChecked());
    int image = -1, number = 0;
    // The fixed column shows the key position beside the image. Both variables start with other
    // values, so the check fails if the handler does not set them.
    frame->FieldsGridGetFixedColImage(0, 3, image, number);
    QCOMPARE(image, 21);
    QCOMPARE(number, 3);

    // Deleting the second of three key columns leaves positions 1 and 2.
    answers.Buttons.enqueue(QMessageBox::Yes);
    fields->MoveTo(1, 2);
    frame->DeleteFieldBtnClick();
    QCOMPARE(answers.Questions(), QStringList{"Are you sure to delete field \"NAME\"?"});
    QCOMPARE(fields->RowCount(), 3);
    QCOMPARE(fieldData(frame, 1)->PrimaryKeyPosition, 1);
    // After the delete CREATED has moved from row 3 to row 2 and its key position from 3 to 2, so
    // the key has no gap.
    QCOMPARE(fieldData(frame, 2)->PrimaryKeyPosition, 2);

    // Leaving the key moves the columns after it forward.
    fields->MoveTo(1, 1);
    frame->PrimaryKeyBtnClick();
    QVERIFY(!fieldData(frame, 1)->PrimaryKey);
    QCOMPARE(fieldData(frame, 1)->PrimaryKeyPosition, -1);
    QCOMPARE(fieldData(frame, 2)->PrimaryKeyPosition, 1);

    // A pasted key column is a new column at the end of the key.
    fields->MoveTo(1, 2);
    // Copy and paste both work on the current row, here CREATED, the one column left in the key.
    frame->GridCopyMenuClick(fields);
    frame->GridPasteMenuClick(fields);
    QCOMPARE(fields->RowCount(), 4);
    QCOMPARE(fields->Cells(1, 3), "CREATED_COPY1");
    TOracleFieldData *pasted = fieldData(frame, 3);
    // The empty loaded name makes the pasted row a new column, to be added and not taken for the
    // original. The source row keeps its own loaded name.
    QVERIFY(pasted->Name.isEmpty());
    QVERIFY(pasted->PrimaryKey);
    QCOMPARE(pasted->PrimaryKeyPosition, 2);
    QCOMPARE(fieldData(frame, 2)->Name, "CREATED");

    QCOMPARE(answers.Errors(), QStringList());
}

// A new table from the folder: nothing to save without columns; with them the name is asked
// and the table created, temporary when it was set so.
void TestOracleTable::pageNewTable()
{
    answerTree();
    answerTable();
    DialogAnswers answers;
    OraclePages::OpenedPage opened =
        OraclePages::openFromNode({QStringLiteral("SCOTT"), QStringLiteral("Tables")}, QString());
    QVERIFY(opened.Folder);
    auto *frame = qobject_cast<TOracleDesignTableFrame *>(OraclePages::newFromFolder(opened));
    QVERIFY(frame);
    QVERIFY(frame->GetIsNew());
    QVERIFY(frame->TemporaryCheckBox->isEnabled());
    QVERIFY(!frame->FieldPageControl->isTabEnabled(0));
    // The state of the buttons is refreshed by the idle timer. Calling its handler directly spares
    // the test from waiting for the timer.
    frame->IdleTimerTimer();
    QVERIFY(!frame->SaveBtn->defaultAction()->isEnabled());
    QVERIFY(!frame->SaveAsBtn->defaultAction()->isEnabled());

    // A name is provided, so the refused save can only be due to the missing columns, and no
    // statement may have been sent.
    answers.Names.enqueue(QStringLiteral("NEW_T"));
    ScriptedDriver::clearLog();
    QVERIFY(!frame->SaveObject(true, false));
    QCOMPARE(ScriptedDriver::statements(), QStringList());

    frame->AddFieldBtnClick();
    TMStringGrid *fields = frame->FieldsGrid;
    QCOMPARE(fields->RowCount(), 2);
    // A new field starts as nullable. The test sets it to 0 further down, which gives the NOT NULL
    // in the expected statement.
    QCOMPARE(fields->Cells(5, 1), "1");
    QVERIFY(frame->FieldPageControl->isTabEnabled(0));
    fields->SetCells(1, 1, QStringLiteral("ID"));
    fields->SetCells(2, 1, QStringLiteral("NUMBER"));
    fields->SetCells(3, 1, QStringLiteral("5"));
    fields->SetCells(5, 1, QStringLiteral("0"));
    frame->PrimaryKeyBtnClick();
    frame->TemporaryCheckBox->setChecked(true);
    frame->IdleTimerTimer();
    QVERIFY(frame->SaveBtn->defaultAction()->isEnabled());
    answers.Names.enqueue(QStringLiteral("NEW_T"));
    ScriptedDriver::clearLog();
    QVERIFY(frame->SaveBtnClick());
    // The most recent prompt is read, so the check does not depend on whether the refused save
    // above asked for a name.
    QCOMPARE(answers.Prompts.last().Proposed, "NEWTABLE");
    const QStringList ran = ScriptedDriver::statements();
    QVERIFY2(!ran.isEmpty(), qPrintable(ran.join("\n--\n")));
    // The entries of the script are joined with line breaks into one statement without its
    // semicolon. The key has no name because none was given, and the temporary table ends directly
    // after the bracket, without options.
    QCOMPARE(ran[0], "CREATE GLOBAL TEMPORARY TABLE \"SCOTT\".\"NEW_T\"(\n\"ID\" NUMBER(5) NOT "
                     "NULL,\nPRIMARY KEY(\"ID\")\n)");
    // After the save the page stands for an existing table: it knows its name and no longer offers
    // the temporary switch.
    QVERIFY(!frame->GetIsNew());
    QCOMPARE(frame->GetObjectName(), "NEW_T");
    QVERIFY(!frame->TemporaryCheckBox->isEnabled());
    QCOMPARE(answers.Errors(), QStringList());
}

// Save As proposes the name with "_COPY" and creates the copy without indexes and constraints
// but with its key (unnamed), options, comments, defaults and grants.
void TestOracleTable::pageSaveAsCopiesWithoutKeysAndIndexes()
{
    answerTree();
    answerTable();
    DialogAnswers answers;
    OraclePages::OpenedPage page = openTable();
    auto *frame = qobject_cast<TOracleDesignTableFrame *>(page.Frame);
    QVERIFY(frame);
    answers.Names.enqueue(QStringLiteral("EMP'S_COPY"));
    ScriptedDriver::clearLog();
    QVERIFY(frame->SaveAsBtnClick());
    QCOMPARE(answers.Prompts.size(), 1);
    QCOMPARE(answers.Prompts[0].Caption, "Enter Table Name");
    QCOMPARE(answers.Prompts[0].Proposed, "EMP'S_COPY");
    const QStringList ran = ScriptedDriver::statements();
    const QString T = QStringLiteral("\"SCOTT\".\"EMP'S_COPY\"");
    // Four statements make the copy, and at least one more has to follow them, since the page goes
    // on to read the table it now shows.
    QVERIFY2(ran.size() >= 5, qPrintable(ran.join("\n--\n")));
    QCOMPARE(ran[0],
             "CREATE TABLE " + T +
                 "(\n\"ID\" NUMBER(10,0) NOT NULL,\n"
                 "\"NAME\" VARCHAR2(20 CHAR) DEFAULT 'N/A (none)' NULL,\n"
                 "\"CREATED\" DATE DEFAULT SYSDATE NULL,\n"
                 "PRIMARY KEY(\"ID\")\n)\nTABLESPACE \"USERS\"\nLOGGING NOCOMPRESS NOCACHE");
    QCOMPARE(ran[1], "COMMENT ON TABLE " + T + " IS 'staff'");
    QCOMPARE(ran[2], "GRANT SELECT ON " + T + " TO \"HR\"");
    QCOMPARE(ran[3], "GRANT UPDATE(\"NAME\") ON " + T + " TO \"HR\"");
    // The search is limited to the four statements of the copy. The loader's own statements
    // contain INDEX in their column names and would fail it.
    for (const QString &statement : ran.mid(0, 4))
        QVERIFY2(!statement.contains("INDEX") && !statement.contains("ADD CONSTRAINT"),
                 qPrintable(statement));
    // Save As moves the page over to the copy, so later edits apply to it and not to the table it
    // was opened with.
    QCOMPARE(frame->GetObjectName(), "EMP'S_COPY");
    QVERIFY(!frame->GetModified());
    QCOMPARE(answers.Errors(), QStringList());
}

void TestOracleTable::pageFieldPropertiesAndReferences()
{
    answerTree();
    answerTable();
    DialogAnswers answers;
    OraclePages::OpenedPage page = openTable();
    auto *frame = qobject_cast<TOracleDesignTableFrame *>(page.Frame);
    QVERIFY(frame);
    auto *form = qobject_cast<QFormLayout *>(frame->FieldPropertiesTab->layout());
    // The rows are asked through the layout, which knows whether a row was hidden. A control's own
    // isVisible() would also depend on the page being on screen.
    const auto shown = [form](QWidget *Control) { return form->isRowVisible(Control); };

    // The type is given in lower case on purpose: it has to be recognised whatever its case.
    frame->UpdateFieldProperties(QStringLiteral("varchar2"), true);
    QVERIFY(shown(frame->FieldDefaultComboBox) && shown(frame->FieldUnitComboBox));
    QVERIFY(!shown(frame->FieldTypeSchemaComboBox));
    // A CLOB loses the rows for default and unit but keeps the one for the comment, so the panel
    // is reduced and not emptied.
    frame->UpdateFieldProperties(QStringLiteral("CLOB"), true);
    QVERIFY(!shown(frame->FieldDefaultComboBox) && shown(frame->FieldCommentEdit));
    QVERIFY(!shown(frame->FieldUnitComboBox));
    frame->UpdateFieldProperties(QStringLiteral("NUMBER"), true);
    QVERIFY(shown(frame->FieldDefaultComboBox) && !shown(frame->FieldUnitComboBox));

    // "<Object Types>" lists the types of the table's own schema while no schema is chosen.
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.ALL_TYPES T"),
        ScriptedReply::rows({"TYPE_NAME", "VALID", "HASBODY", "TYPECODE", "ATTRIBUTES", "METHODS",
                             "CREATED", "LAST_DDL_TIME"})
            .row({"ADDRESS_T", "Yes", "No", "OBJECT", "3", "0", nullptr, nullptr}));
    ScriptedDriver::clearLog();
    frame->FieldsGrid->MoveTo(1, 3);
    frame->FieldsGrid->SetCells(2, 3, QStringLiteral("<Object Types>"));
    // The cell was set from code, so the handler that normally follows typing is called by hand.
    // It reveals the schema and type rows and sends the query for the type list.
    frame->FieldsGridEditorTextChanged(2, 3, QStringLiteral("<Object Types>"));
    QVERIFY(shown(frame->FieldTypeSchemaComboBox) && shown(frame->FieldTypeNameComboBox));
    // Greater than 0 excludes both -1 for not found and the first position in the list.
    QVERIFY(frame->FieldTypeNameComboBox->findText("ADDRESS_T") > 0);
    QVERIFY(ScriptedDriver::statements().join("\n").contains("WHERE T.OWNER='SCOTT'"));
    // Text entered in the box is written through to the record of the current row, replacing the
    // "<Object Types>" placeholder as the type.
    frame->FieldTypeNameComboBox->setEditText(QStringLiteral("ADDRESS_T"));
    QCOMPARE(fieldData(frame, 3)->TypeName, "ADDRESS_T");

    // Selecting the referenced table lists the schema's tables and keeps the row's columns.
    TMStringGrid *keys = frame->ForeignKeysGrid;
    ScriptedDriver::clearLog();
    // Column 4 is the referenced table. The schema HR comes from the same row, and listing the
    // tables must not clear the columns already chosen.
    frame->ForeignKeysGridSelectCell(4, 1);
    QVERIFY(ScriptedDriver::statements().join("\n").contains("T.OWNER='HR'"));
    QCOMPARE(dynamic_cast<TOracleForeignKeyData *>(keys->GetCellData(1, 1))->RefColumns,
             (TStrArray{"ID"}));
    QCOMPARE(keys->Cells(5, 1), "ID");

    // A different referenced schema empties the referenced table and columns.
    QWidget *editor = nullptr;
    // The editor is opened before the text changes, in the order a user would cause. The old table
    // and columns belonged to HR and have no meaning in SCOTT, so cells and record are both
    // emptied.
    frame->ForeignKeysGridSelectEditor(3, 1, editor);
    keys->SetCells(3, 1, QStringLiteral("SCOTT"));
    frame->ForeignKeysGridEditorTextChanged(3, 1, QStringLiteral("SCOTT"));
    QCOMPARE(keys->Cells(4, 1), QString());
    QCOMPARE(keys->Cells(5, 1), QString());
    QVERIFY(dynamic_cast<TOracleForeignKeyData *>(keys->GetCellData(1, 1))->RefColumns.isEmpty());

    // The referenced table's columns are listed for "Ref. Fields".
    ScriptedDriver::onMatch(QStringLiteral("^SELECT c\\.COLUMN_NAME\\nFROM ALL_TAB_COLUMNS c"),
                            ScriptedReply::rows({"COLUMN_NAME"}).row({"PID"}).row({"PNAME"}));
    // The apostrophe checks the escaping in this statement too: P'S has to be sent as 'P''S',
    // together with the schema chosen just before.
    keys->SetCells(4, 1, QStringLiteral("P'S"));
    ScriptedDriver::clearLog();
    frame->ForeignKeysGridSelectCell(5, 1);
    QCOMPARE(ScriptedDriver::statements(),
             QStringList{"SELECT c.COLUMN_NAME\nFROM ALL_TAB_COLUMNS c\nWHERE c.OWNER='SCOTT' "
                         "AND c.TABLE_NAME='P''S'\nORDER BY c.COLUMN_ID ASC"});
    QCOMPARE(keys->ColumnFromGridColumn(5)->PickList, (QStringList{"PID", "PNAME"}));

    // A new table may be temporary, which leaves logging and compression out.
    TOracleDesignTableFrame blank;
    blank.SetIsNew(true);
    QVERIFY(blank.TemporaryCheckBox->isEnabled());
    blank.TemporaryCheckBox->setChecked(true);
    QVERIFY(!blank.LoggingComboBox->isEnabled() && !blank.CompressComboBox->isEnabled());
    QCOMPARE(answers.Errors(), QStringList());
}

// The macro starts a QApplication, which the pages need for their widgets. The test class is
// defined in a .cpp file, so its generated meta-object code has to be included below it.
QTEST_MAIN(TestOracleTable)
#include "tst_oracletable.moc"
