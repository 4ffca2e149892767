// Loading a PostgreSQL table definition on the scripted driver: the catalogue form each server
// version gets (old forms kept behind the version checks) and how the rows become the record:
// serial kinds, key positions, defaults as printed, reference pairs, uniques and rules.

#include "../support/errorboxes.h"
#include "core/mconnection.h"
#include "dbms/postgresql/postgresqltableinfo.h"
#include "platform/access/scripted/scripteddriver.h"

#include <QtTest>

using namespace Access;
using namespace PostgreSQLTableInfoSQL;

namespace
{

const QString Protocol = QStringLiteral("scripted-postgresql");

// The driver's state is static and shared by the tests, so it is reset first; replies have to be
// scripted after this call. A query without a scripted reply gets a result without rows, so a test
// scripts only what it looks at. The log is cleared after connecting, which makes the loader's
// first query the first logged statement.
void ConnectAs(TMConnection &Conn, int Version)
{
    ScriptedDriver::reset();
    ScriptedDriver::setServerVersion(Version);
    ScriptedDriver::setDefaultReply(ScriptedReply::rows({QStringLiteral("x")}));
    Conn.SetProtocol(Protocol);
    Conn.Connect();
    ScriptedDriver::clearLog();
}

// ColumnRows fills its rows by position, so the order here and the order of the values there have
// to change together.
const QStringList ColumnNames = {
    "ordpos",  "fieldname",  "objecttype", "datatypeschema", "datatype", "attndims",
    "typname", "length",     "decimals",   "allownull",      "pri",      "indkey",
    "priname", "hasdefault", "defvalue",   "comment",        "acl",      "isserial"};

// One column as a test describes it. The rows are written as plain value lists, so the order of
// the members matters. An empty text stands for a null from the server, and a given UserSchema
// makes the column one of a user-defined type.
struct Column {
    int Attnum;
    QString Name;
    QString Type;
    QString Length = {};
    QString Decimals = {};
    QString Default = {};
    bool Key = false;
    QString UserSchema = {};
    QString UserName = {};
    // The default is nextval of the sequence the column owns.
    bool Serial = true;
};

// KeyList holds the attribute numbers of the primary key in key order, such as "4,1". It is
// repeated in the row of each key column and is null in the others.
ScriptedReply ColumnRows(const QList<Column> &Columns, const QString &KeyList = QString())
{
    ScriptedReply reply = ScriptedReply::rows(ColumnNames);
    for (const Column &c : Columns) {
        const bool user = !c.UserSchema.isEmpty();
        // For a user type the printed name and the bare name differ on purpose, my"s.mood[]
        // against mood[], so a test can tell which one the loader took. The last value is "t" only
        // when Serial is set and the default really starts with nextval.
        reply.row({c.Attnum, c.Name, user ? "t" : "f", user ? c.UserSchema : "pg_catalog",
                   user ? c.UserSchema + u'.' + c.UserName : c.Type, 0, user ? c.UserName : c.Type,
                   c.Length.isEmpty() ? ScriptedValue(nullptr) : c.Length,
                   c.Decimals.isEmpty() ? ScriptedValue(nullptr) : c.Decimals, "t",
                   c.Key ? "t" : "f", c.Key ? ScriptedValue(KeyList) : nullptr,
                   c.Key ? ScriptedValue("t_pkey") : nullptr, c.Default.isEmpty() ? "f" : "t",
                   c.Default.isEmpty() ? ScriptedValue(nullptr) : c.Default, nullptr, "alice=r/o",
                   c.Serial && c.Default.startsWith(QLatin1String("nextval(")) ? "t" : "f"});
    }
    return reply;
}

void ReplyTable(bool HasOids = false)
{
    // The pattern must go as far as u.rolname: the query for uniques begins with the same two
    // fields and goes on with c.conname. The two line breaks before the comment and the grant
    // without a grantee are there for the loader to deal with.
    ScriptedDriver::onMatch(
        QStringLiteral("^SELECT n.nspname, t.relname, u.rolname"),
        ScriptedReply::rows(
            {"nspname", "relname", "rolname", "spcname", "relhasoids", "comment", "relacl"})
            .row({"s", "t", "own", nullptr, HasOids ? "t" : "f", "\n\n  table comment", "=r/own"}));
}

} // namespace

// Tests two layers. The query functions are checked as text for servers on either side of a
// version limit, and the loader is run on scripted replies, picked by matching the text of each
// query. A query whose opening changes may therefore stop matching its pattern and get the empty
// default reply.
class TestPostgreSQLTableInfo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void queryForms_data();
    void queryForms();
    void caseInsensitiveNames();
    void serialKinds_data();
    void serialKinds();
    void columns();
    void keysUniquesAndRules();
    void rules_data();
    void rules();
    void failingQuery();
    void noConnection();
};

// Each row builds its query right here, so the test function only searches the text. Most limits
// have a row just below and one at the version where the form changes.
void TestPostgreSQLTableInfo::queryForms_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    // One quote of each kind: the single one has to be doubled inside a literal, the double one
    // has to stay as it is.
    const QString s = QStringLiteral("it's"), t = QStringLiteral("t\"x");
    // The condition on objsubid picks the comment of the table itself; the comments of its columns
    // carry the column number there.
    QTest::newRow("table, 11: relhasoids")
        << TableSQL(11000000, true, s, t) << QStringList{"t.relhasoids,", "d.objsubid=0"}
        << QStringList{"false AS relhasoids"};
    // Servers from 12 on have no relhasoids column, so the query supplies a constant under the
    // same name and the loader can read every version alike.
    QTest::newRow("table, 12: no OIDs")
        << TableSQL(12000000, true, s, t) << QStringList{"false AS relhasoids,"}
        << QStringList{"t.relhasoids"};
    // Column privileges came with 8.4, so asking an 8.3 server for attacl would make the whole
    // query fail.
    QTest::newRow("columns, 8.3: no column ACL, adsrc")
        << ColumnsSQL(8003000, true, s, t) << QStringList{"def.adsrc AS defvalue,"}
        << QStringList{"attacl", "pg_get_expr"};
    QTest::newRow("columns, 11: column ACL, adsrc")
        << ColumnsSQL(11000000, true, s, t)
        << QStringList{", array_to_string(a.attacl, ',') AS acl", "def.adsrc AS defvalue,"}
        << QStringList{"pg_get_expr"};
    // The catalogue column adsrc is gone from 12 on, and the default has to be printed from its
    // stored expression.
    QTest::newRow("columns, 12: pg_get_expr")
        << ColumnsSQL(12000000, true, s, t)
        << QStringList{"pg_get_expr(def.adbin, def.adrelid) AS defvalue,", "attacl"}
        << QStringList{"adsrc"};
    // Partitions declared in the table definition do not exist before 10. The fields are still
    // returned, as null or false, so the record is filled the same way.
    QTest::newRow("table, 9.6: no partitions")
        << TableSQL(9006000, true, s, t)
        << QStringList{"null AS partbound, null AS partkey,", "false AS pkinherited",
                       "FROM pg_inherits ih"}
        << QStringList{"relispartition", "pg_get_partkeydef", "conparentid"};
    // A key whose conparentid is not 0 was taken over from the partitioned table and is reported
    // as inherited.
    QTest::newRow("table, 11: partition bound and key, inherited key")
        << TableSQL(11000000, true, s, t)
        << QStringList{"pg_get_expr(t.relpartbound, t.oid) END AS partbound",
                       "pg_get_partkeydef(t.oid) END AS partkey", "pk.conparentid<>0"}
        << QStringList{};
    // Identity columns came with 10 and generated ones with 12, so 9.6 gets an empty text for
    // both. The rows for 11 and 12 switch to the real fields one after the other.
    QTest::newRow("columns, 9.6: no identity or generated columns")
        << ColumnsSQL(9006000, true, s, t)
        << QStringList{"'' AS attidentity,", "'' AS attgenerated,", "NOT a.attislocal",
                       "AS isserial"}
        << QStringList{"a.attidentity", "a.attgenerated"};
    QTest::newRow("columns, 11: identity")
        << ColumnsSQL(11000000, true, s, t) << QStringList{"a.attidentity,", "'' AS attgenerated,"}
        << QStringList{"a.attgenerated"};
    QTest::newRow("columns, 12: generated")
        << ColumnsSQL(12000000, true, s, t) << QStringList{"a.attidentity,", "a.attgenerated,"}
        << QStringList{"'' AS att"};
    QTest::newRow("indexes, 10: every index")
        << IndexesSQL(10000000, true, s, t) << QStringList{} << QStringList{"pg_inherits"};
    // An index made on a partitioned table appears on each partition as well, linked through
    // pg_inherits. The query looks for that link.
    QTest::newRow("indexes, 11: no index taken from the partitioned table")
        << IndexesSQL(11000000, true, s, t) << QStringList{"ih.inhrelid=i.indexrelid"}
        << QStringList{};
    QTest::newRow("checks, 8.3: every check")
        << ChecksSQL(8003000, true, s, t) << QStringList{} << QStringList{"conislocal"};
    // conislocal marks a check declared on the table itself, as opposed to one it only inherits.
    // The field is not there before 8.4.
    QTest::newRow("checks, 8.4: own checks")
        << ChecksSQL(8004000, true, s, t) << QStringList{"f.conislocal"} << QStringList{};
    QTest::newRow("foreign keys, 10: every key")
        << ForeignKeysSQL(10000000, true, s, t) << QStringList{} << QStringList{"conparentid"};
    // A copy of the partitioned table's key on a partition has the number of its parent constraint
    // here; 0 means that the key is the table's own.
    QTest::newRow("foreign keys, 11: own keys")
        << ForeignKeysSQL(11000000, true, s, t) << QStringList{"f.conparentid=0"} << QStringList{};
    QTest::newRow("uniques, 10: every unique")
        << UniquesSQL(10000000, true, s, t) << QStringList{} << QStringList{"conparentid"};
    // The link from an operator class to its access method was renamed from opcamid to opcmethod
    // in 8.3, so each form fails on the other side of that limit.
    QTest::newRow("indexes, 8.2: opcamid")
        << IndexesSQL(8002000, true, s, t) << QStringList{"LEFT JOIN pg_am im ON im.oid=io.opcamid"}
        << QStringList{"opcmethod"};
    QTest::newRow("indexes, 8.3: opcmethod")
        << IndexesSQL(8003000, true, s, t)
        << QStringList{"LEFT JOIN pg_am im ON im.oid=io.opcmethod"} << QStringList{"opcamid"};
    // Rows are sorted by constraint and then by the column's place in the key. The loader builds
    // the column list from rows in the order they come, so the order has to be settled here.
    QTest::newRow("uniques in key order")
        << UniquesSQL(15000000, true, s, t)
        << QStringList{"AND n.nspname='it''s' AND t.relname='t\"x'",
                       "ORDER BY c.conname, (SELECT k"}
        << QStringList{};
}

void TestPostgreSQLTableInfo::queryForms()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    for (const QString &text : present)
        QVERIFY2(sql.contains(text), qPrintable(text));
    for (const QString &text : absent)
        QVERIFY2(!sql.contains(text), qPrintable(text));
    // Every form names the table by literals with the quote doubled.
    QVERIFY(sql.contains(QLatin1String("'it''s'")));
}

// With the flag true the names are compared as they are; with false both sides are folded by
// lower(). The ending of the exact query is checked as a whole, which also fixes the ORDER BY.
void TestPostgreSQLTableInfo::caseInsensitiveNames()
{
    const QString exact = RulesSQL(true, QStringLiteral("S"), QStringLiteral("T"));
    QVERIFY(exact.endsWith(QLatin1String("WHERE t.relname='T' AND n.nspname='S'\nORDER BY "
                                         "r.rulename")));
    const QString lowered = ColumnsSQL(12000000, false, QStringLiteral("S"), QStringLiteral("T"));
    QVERIFY(lowered.contains(
        QLatin1String("AND lower(c.relname)=lower('T') AND lower(n.nspname)=lower('S')")));
    QVERIFY(UniquesSQL(15000000, false, QStringLiteral("S"), QStringLiteral("T"))
                .contains(QLatin1String(
                    "AND lower(n.nspname)=lower('S') AND lower(t.relname)=lower('T')")));
    // This function takes no case flag, so its names are compared exactly. The index 5 is the
    // sixth line of the query and moves if a line is added above it.
    QCOMPARE(TableColumnsSQL(QStringLiteral("a'b"), QStringLiteral("c")).split(u'\n').value(5),
             QStringLiteral("AND c.relname='c' AND n.nspname='a''b'"));
}

// The columns loaded and keepsDefault belong together: once a column is read as a serial, its type
// implies the nextval default, which must then not be kept as well.
void TestPostgreSQLTableInfo::serialKinds_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("owned");
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<bool>("keepsDefault");
    QTest::newRow("integer") << 15000000 << "integer" << true << "serial" << false;
    QTest::newRow("bigint") << 15000000 << "bigint" << true << "bigserial" << false;
    QTest::newRow("smallint") << 15000000 << "smallint" << true << "smallserial" << false;
    // The server knows smallserial from 9.2 on. For an older one the column stays a smallint with
    // its default in plain sight.
    QTest::newRow("smallint before 9.2") << 9001000 << "smallint" << true << "smallint" << true;
    // Here the flag for a serial is set, yet there is no serial form of numeric, so type and
    // default are left alone.
    QTest::newRow("numeric is no serial") << 15000000 << "numeric" << true << "numeric" << true;
    // A sequence shared by several tables, or owned elsewhere, stays the column's default.
    QTest::newRow("a sequence the column does not own")
        << 15000000 << "integer" << false << "integer" << true;
}

void TestPostgreSQLTableInfo::serialKinds()
{
    QFETCH(int, version);
    QFETCH(QString, type);
    QFETCH(bool, owned);
    QFETCH(QString, loaded);
    QFETCH(bool, keepsDefault);
    TMConnection conn;
    ConnectAs(conn, version);
    ReplyTable();
    const QString next = QStringLiteral("nextval('\"s\".t_id_seq'::regclass)");
    Column column{1, "id", type, {}, {}, next};
    // With owned false the row still has a nextval default but reports isserial as "f". The loader
    // has to go by that flag and not by the look of the default.
    column.Serial = owned;
    ScriptedDriver::onMatch(QStringLiteral("^SELECT a.attnum"), ColumnRows({column}));
    TPostgreSQLTableInfo info;
    QVERIFY(LoadPostgreSQLTableInfo(&conn, "s", "t", info));
    QCOMPARE(info.Fields.size(), 1);
    QCOMPARE(info.Fields[0].DataType, loaded);
    QCOMPARE(info.Fields[0].DefaultValue.HasDefault, keepsDefault);
    // The default is either kept word for word or gone altogether; no part of it may remain.
    QCOMPARE(info.Fields[0].DefaultValue.Value, keepsDefault ? next : QString());
}

void TestPostgreSQLTableInfo::columns()
{
    TMConnection conn;
    ConnectAs(conn, 15000000);
    ReplyTable(true);
    // Column 2 was dropped: attribute numbers skip it, the key (c, a) is "4,1".
    ScriptedDriver::onMatch(
        QStringLiteral("^SELECT a.attnum"),
        ColumnRows({{1, "a", "integer", {}, {}, {}, true},
                    {3, "n", "numeric", "655362", "2"},
                    {4, "c", "character varying", "20", {}, "'it''s'::character varying", true},
                    {5, "m", "numeric", "-1", "-1"},
                    {6, "ts", "timestamp without time zone", "-1", {}, "now()"},
                    {7, "u", {}, {}, {}, {}, false, "my\"s", "mood[]"}},
                   "4,1"));
    TPostgreSQLTableInfo info;
    QVERIFY(LoadPostgreSQLTableInfo(&conn, "s", "t", info));
    QCOMPARE(info.Schema, QStringLiteral("s"));
    QCOMPARE(info.Owner, QStringLiteral("own"));
    // Servers from 12 on report no OIDs whatever the row says: the query asks for false.
    QVERIFY(ScriptedDriver::statements().first().contains(QLatin1String("false AS relhasoids")));
    // The loader drops the line breaks at the front of the comment but keeps the two blanks after
    // them.
    QCOMPARE(info.Comment, QStringLiteral("  table comment"));
    QCOMPARE(info.Privileges.size(), 1);
    // In "=r/own" nothing stands before the equals sign, which is how the server writes a grant to
    // everyone.
    QCOMPARE(info.Privileges[0].Name, QStringLiteral("public"));
    QCOMPARE(info.PrimaryKeyName, QStringLiteral("t_pkey"));
    QCOMPARE(info.Fields.size(), 6);
    const TPostgreSQLFieldInfo &a = info.Fields[0], &n = info.Fields[1], &c = info.Fields[2],
                               &m = info.Fields[3], &ts = info.Fields[4], &u = info.Fields[5];
    // The position counts the loaded columns and is not the attribute number: c has number 4, but
    // with column 2 dropped it is third.
    QCOMPARE(c.Position, 3);
    QCOMPARE(c.OldName, QStringLiteral("c"));
    // The key list "4,1" names attribute numbers, so c with number 4 comes first and a with number
    // 1 second. A column outside the key gets -1.
    QCOMPARE(c.PrimaryKeyPosition, 1);
    QCOMPARE(a.PrimaryKeyPosition, 2);
    QCOMPARE(n.PrimaryKeyPosition, -1);
    // A numeric packs both sizes into one number: 655362 is 10 * 65536 + 2, which gives a length
    // of 10 and 2 decimals.
    QCOMPARE(n.Length, QStringLiteral("10"));
    QCOMPARE(n.Decimals, QStringLiteral("2"));
    // The server reports -1 for a numeric without limits, which becomes an empty text and not a
    // length.
    QCOMPARE(m.Length, QString());
    QCOMPARE(m.Decimals, QString());
    QCOMPARE(c.Length, QStringLiteral("20"));
    QCOMPARE(c.Decimals, QString());
    // Defaults as the server prints them.
    QVERIFY(c.DefaultValue.HasDefault);
    QCOMPARE(c.DefaultValue.Value, QStringLiteral("'it''s'::character varying"));
    QCOMPARE(ts.DefaultValue.Value, QStringLiteral("now()"));
    QCOMPARE(ts.Length, QString());
    QVERIFY(!a.DefaultValue.HasDefault);
    // A type outside pg_catalog by its own name and schema, not as regtype prints it.
    QVERIFY(u.UserType);
    QCOMPARE(u.TypeSchema, QStringLiteral("my\"s"));
    QCOMPARE(u.DataType, QStringLiteral("mood[]"));
    QVERIFY(!a.UserType);
    // The schema is recorded for user types only; a type from pg_catalog leaves it empty.
    QCOMPARE(a.TypeSchema, QString());
    QCOMPARE(a.Privileges.size(), 1);
    QCOMPARE(a.Privileges[0].Name, QStringLiteral("alice"));
}

// Loads an index, a foreign key, a check and two uniques in one go. No reply is scripted for the
// rules, so that query gets the empty default; rules have their own test below.
void TestPostgreSQLTableInfo::keysUniquesAndRules()
{
    TMConnection conn;
    ConnectAs(conn, 15000000);
    ReplyTable();
    // This query and the ones for the table and the uniques all begin with n.nspname, so the
    // pattern needs the second field as well. The foreign keys and checks are matched by a text
    // from inside their queries.
    ScriptedDriver::onMatch(
        QStringLiteral("^SELECT n.nspname, ts.spcname"),
        ScriptedReply::rows({"nspname", "spcname", "tablename", "indexname", "uni", "clus",
                             "fields", "indclass", "indpred", "comment"})
            .row({"s", "fast", "t", "ix", "t", "f", "b,~,a", "btree", "(a > 0)", "ix note"}));
    // Both column lists use ",~," between names and belong together by position: a refers to x and
    // b to y.
    ScriptedDriver::onMatch(
        QStringLiteral("f.condeferrable, f.condeferred"),
        ScriptedReply::rows({"nspname", "conname", "tabname", "condeferrable", "condeferred",
                             "conkey", "fnspname", "ftabname", "confkey", "onupdate", "ondel",
                             "matchtype", "comment"})
            .row({"s", "fk", "t", "t", "f", "a,~,b", "r", "ref", "x,~,y", "NO ACTION", "CASCADE",
                  "FULL", nullptr}));
    ScriptedDriver::onMatch(
        QStringLiteral("AS chksrc"),
        ScriptedReply::rows({"nspname", "conname", "tabname", "chksrc", "comment"})
            .row({"s", "ck", "t", "(a > 0)", "positive"}));
    // The server sends one row per column. The two rows named u1 have to become one constraint
    // with the columns b and a, and the change of name starts the next one.
    ScriptedDriver::onMatch(QStringLiteral("^SELECT n.nspname, t.relname, c.conname"),
                            ScriptedReply::rows({"nspname", "relname", "conname", "attname",
                                                 "condeferrable", "condeferred", "comment"})
                                .row({"s", "t", "u1", "b", "t", "t", "two"})
                                .row({"s", "t", "u1", "a", "t", "t", "two"})
                                .row({"s", "t", "u2", "c", "f", "f", nullptr}));
    TPostgreSQLTableInfo info;
    QVERIFY(LoadPostgreSQLTableInfo(&conn, "s", "t", info));
    QCOMPARE(info.Indexes.size(), 1);
    // The order b, a is part of the index, so it must not be sorted or turned round.
    QCOMPARE(info.Indexes[0].Columns, (TStrArray{"b", "a"}));
    QVERIFY(info.Indexes[0].Unique);
    QCOMPARE(info.Indexes[0].Where, QStringLiteral("(a > 0)"));
    QCOMPARE(info.Indexes[0].Tablespace, QStringLiteral("fast"));
    QCOMPARE(info.ForeignKeys.size(), 1);
    const TPostgreSQLForeignKeyInfo &fk = info.ForeignKeys[0];
    // Each column keeps its own referenced column.
    QCOMPARE(fk.Columns, (TStrArray{"a", "b"}));
    QCOMPARE(fk.RefColumns, (TStrArray{"x", "y"}));
    QCOMPARE(fk.RefSchema, QStringLiteral("r"));
    QCOMPARE(fk.RefTable, QStringLiteral("ref"));
    QCOMPARE(fk.OnDelete, QStringLiteral("CASCADE"));
    QCOMPARE(fk.OnUpdate, QStringLiteral("NO ACTION"));
    QCOMPARE(fk.Match, QStringLiteral("FULL"));
    // The match kind is kept twice, as the text and as a flag, and the two have to agree.
    QVERIFY(fk.MatchFull);
    QVERIFY(fk.Deferrable);
    QVERIFY(!fk.Deferred);
    // The scripted row has no field for this, so the flag must stay off when the server does not
    // report it.
    QVERIFY(!fk.NotValid);
    QCOMPARE(info.Checks.size(), 1);
    QCOMPARE(info.Checks[0].Expression, QStringLiteral("(a > 0)"));
    QCOMPARE(info.Checks[0].Comment, QStringLiteral("positive"));
    QCOMPARE(info.Uniques.size(), 2);
    QCOMPARE(info.Uniques[0].Columns, (TStrArray{"b", "a"}));
    QVERIFY(info.Uniques[0].Deferrable && info.Uniques[0].Deferred);
    QCOMPARE(info.Uniques[0].Comment, QStringLiteral("two"));
    QCOMPARE(info.Uniques[1].Columns, TStrArray{"c"});
    // OldName holds the name the object was loaded under.
    QCOMPARE(info.Uniques[1].OldName, QStringLiteral("u2"));
}

// The server returns a rule as one CREATE RULE text, which the loader has to take apart. The
// condition is what stands between WHERE and DO, and the action is what follows DO and an optional
// INSTEAD or ALSO.
void TestPostgreSQLTableInfo::rules_data()
{
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("action");
    QTest::newRow("condition, instead nothing")
        << "CREATE RULE r AS\n    ON INSERT TO s.t\n   WHERE (new.a > 0) DO INSTEAD NOTHING;"
        << "(new.a > 0)"
        << "NOTHING";
    // Both semicolons at the end are dropped, and without a WHERE the condition is empty.
    QTest::newRow("also, no condition, semicolons")
        << "CREATE RULE r AS\n    ON UPDATE TO s.t DO ALSO UPDATE s SET n = n + 1;;"
        << ""
        << "UPDATE s SET n = n + 1";
    // Only the semicolon after the closing bracket goes. Those between the commands, the line
    // break and the brackets themselves are part of the action.
    QTest::newRow("several commands") << "CREATE RULE r AS ON DELETE TO t DO  ( NOTIFY a;\n NOTIFY "
                                         "b; );"
                                      << ""
                                      << "( NOTIFY a;\n NOTIFY b; )";
}

void TestPostgreSQLTableInfo::rules()
{
    QFETCH(QString, definition);
    QFETCH(QString, condition);
    QFETCH(QString, action);
    TMConnection conn;
    ConnectAs(conn, 15000000);
    ReplyTable();
    // Event and the instead flag are the same for each row, even where the definition says UPDATE
    // or DELETE. The checks on them below therefore hold only if they are read from their own
    // fields and not from the text.
    ScriptedDriver::onMatch(
        QStringLiteral("^SELECT r.rulename"),
        ScriptedReply::rows({"rulename", "event", "is_instead", "def", "comment"})
            .row({"r", "INSERT", "t", definition, "note"}));
    TPostgreSQLTableInfo info;
    QVERIFY(LoadPostgreSQLTableInfo(&conn, "s", "t", info));
    QCOMPARE(info.Rules.size(), 1);
    QCOMPARE(info.Rules[0].OldName, QStringLiteral("r"));
    QCOMPARE(info.Rules[0].Event, QStringLiteral("INSERT"));
    QVERIFY(info.Rules[0].Instead);
    QCOMPARE(info.Rules[0].Condition, condition);
    QCOMPARE(info.Rules[0].Definition, action);
    QCOMPARE(info.Rules[0].Comment, QStringLiteral("note"));
}

void TestPostgreSQLTableInfo::failingQuery()
{
    TMConnection conn;
    ConnectAs(conn, 15000000);
    ReplyTable();
    ScriptedDriver::onMatch(
        QStringLiteral("^SELECT a.attnum"),
        ScriptedReply::rows(ColumnNames)
            .row({1, "a", "f", "pg_catalog", "integer", 0, "int4", nullptr, nullptr, "t", "f",
                  nullptr, nullptr, "f", nullptr, nullptr, nullptr}));
    // The columns are answered and the index query is refused, so the failure falls in the middle
    // of the load.
    ScriptedDriver::onMatch(QStringLiteral("^SELECT n.nspname, ts.spcname"),
                            ScriptedReply::error(QStringLiteral("permission denied")));
    TPostgreSQLTableInfo info;
    // Has to exist before the load, so that it receives the message raised during it.
    ErrorBoxes boxes;
    QVERIFY(!LoadPostgreSQLTableInfo(&conn, "s", "t", info));
    // One message and no more: a loader that went on after the error could report again.
    QCOMPARE(boxes.Texts.size(), 1);
    QVERIFY(boxes.Texts[0].contains(QLatin1String("permission denied")));
    // What was read before the failure stays.
    QCOMPARE(info.Name, QStringLiteral("t"));
    // The columns are read ahead of the indexes, so this one is already in the record. A caller
    // has to go by the returned false, as a record that looks filled may be incomplete.
    QCOMPARE(info.Fields.size(), 1);
}

// Without a connection the loader returns false before it touches the record, so the name set
// beforehand is still there. This differs from a failing query, which leaves a partly filled
// record.
void TestPostgreSQLTableInfo::noConnection()
{
    TPostgreSQLTableInfo info;
    info.Name = QStringLiteral("kept");
    QVERIFY(!LoadPostgreSQLTableInfo(nullptr, "s", "t", info));
    QCOMPARE(info.Name, QStringLiteral("kept"));
}

QTEST_MAIN(TestPostgreSQLTableInfo)
#include "tst_postgresqltableinfo.moc"
