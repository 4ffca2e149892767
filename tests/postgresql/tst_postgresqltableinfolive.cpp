// A PostgreSQL table loaded from the live server, created again from its definition, and
// changed by the generated statements: each round trip reloads what was written.

#include "dbms/postgresql/postgresqltablesql.h"
#include "pgprivilegetext.h"
#include "pgtablefixture.h"

#include <QtTest>

using TestSupport::queryRows;

namespace
{

// Privileges compare as sets: the server lists them in its own order.
void ComparePrivileges(TPostgreSQLTableInfo &Actual, TPostgreSQLTableInfo &Expected)
{
    QCOMPARE(DescribePrivileges(Actual.Privileges), DescribePrivileges(Expected.Privileges));
    Actual.Privileges = Expected.Privileges;
    for (int i = 0; i < qMin(Actual.Fields.size(), Expected.Fields.size()); ++i) {
        QCOMPARE(DescribePrivileges(Actual.Fields[i].Privileges),
                 DescribePrivileges(Expected.Fields[i].Privileges));
        Actual.Fields[i].Privileges = Expected.Fields[i].Privileges;
    }
}

} // namespace

class TestPostgreSQLTableInfoLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void load();
    void createAgain();
    void alterRoundTrip();
    void failingStatementLeavesTable();

private:
    TestSupport::TempFolder m_folder;
};

void TestPostgreSQLTableInfoLive::load()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgTableFixture fx(*conn);
    fx.CreateTable();
    TPostgreSQLTableInfo info = fx.Load();
    QCOMPARE(info.Schema, fx.Schema);
    QCOMPARE(info.Name, QStringLiteral("t"));
    QVERIFY(!info.HasOids);
    QCOMPARE(info.Comment, QStringLiteral("the table"));
    QStringList names;
    for (const TPostgreSQLFieldInfo &f : info.Fields)
        names << f.Name;
    QCOMPARE(names, (QStringList{"id", "sm", "a", "b", "n", "ts", "joined", "feeling", "tags", "r1",
                                 "r2"}));
    TPostgreSQLFieldInfo &id = *FieldNamed(info, "id"), &sm = *FieldNamed(info, "sm"),
                         &a = *FieldNamed(info, "a"), &b = *FieldNamed(info, "b"),
                         &n = *FieldNamed(info, "n"), &joined = *FieldNamed(info, "joined"),
                         &feeling = *FieldNamed(info, "feeling"), &tags = *FieldNamed(info, "tags");
    // Each serial keeps its own kind; the sequence default is part of it.
    QCOMPARE(id.DataType, QStringLiteral("serial"));
    QCOMPARE(sm.DataType, QStringLiteral("smallserial"));
    QVERIFY(!id.DefaultValue.HasDefault && !sm.DefaultValue.HasDefault);
    // The key (b, a) after the dropped column.
    QCOMPARE(info.PrimaryKeyName, QStringLiteral("t_pk"));
    QCOMPARE(b.PrimaryKeyPosition, 1);
    QCOMPARE(a.PrimaryKeyPosition, 2);
    QVERIFY(!id.PrimaryKey);
    // Defaults as the server prints them, inner quotes and casts intact.
    QCOMPARE(b.DefaultValue.Value, QStringLiteral("'it''s'::character varying"));
    QCOMPARE(joined.DefaultValue.Value, QStringLiteral("('a'::text || 'b;c'::text)"));
    QCOMPARE(n.Length, QStringLiteral("10"));
    QCOMPARE(n.Decimals, QStringLiteral("2"));
    QCOMPARE(b.Length, QStringLiteral("20"));
    QCOMPARE(a.Comment, QStringLiteral("it's a"));
    QVERIFY(feeling.UserType);
    QCOMPARE(feeling.TypeSchema, fx.Schema);
    QCOMPARE(feeling.DataType, QStringLiteral("mood"));
    QCOMPARE(PostgreSQLFieldTypeSQL(feeling), fx.Qualified("mood"));
    QCOMPARE(PostgreSQLFieldTypeSQL(tags), QStringLiteral("text[]"));
    // Each referencing column with its own referenced column.
    QCOMPARE(info.ForeignKeys.size(), 1);
    QCOMPARE(info.ForeignKeys[0].Columns, (TStrArray{"r1", "r2"}));
    QCOMPARE(info.ForeignKeys[0].RefColumns, (TStrArray{"y", "x"}));
    QCOMPARE(info.ForeignKeys[0].RefSchema, fx.Schema);
    QCOMPARE(info.Uniques.size(), 1);
    QCOMPARE(info.Uniques[0].Columns, (TStrArray{"r2", "r1"}));
    QCOMPARE(info.Indexes.size(), 1);
    QCOMPARE(info.Indexes[0].Name, QStringLiteral("t_ix"));
    QCOMPARE(info.Indexes[0].Method, QStringLiteral("btree"));
    QCOMPARE(info.Checks.size(), 1);
    QCOMPARE(info.Rules.size(), 1);
    QCOMPARE(info.Rules[0].Event, QStringLiteral("DELETE"));
    QCOMPARE(info.Rules[0].Condition, QStringLiteral("old.a < 0"));
    QCOMPARE(info.Rules[0].Definition, QStringLiteral("NOTHING"));
    // The role is named as the role listings name it, not as the ACL quotes it.
    QCOMPARE(DescribePrivileges(info.Privileges),
             QStringLiteral("%1:INSERT,SELECT|%2:DELETE,INSERT,REFERENCES,SELECT,TRIGGER,TRUNCATE,"
                            "UPDATE")
                 .arg(fx.Role, conn->User()));
    QCOMPARE(DescribePrivileges(a.Privileges), fx.Role + QStringLiteral(":UPDATE"));

    // A table that is not there loads empty.
    const TPostgreSQLTableInfo none = fx.Load(QStringLiteral("no_such_table"));
    QVERIFY(none.Name.isEmpty() && none.Fields.isEmpty() && !none.HasOids);
}

// The create script of a loaded table makes a table that loads the same.
void TestPostgreSQLTableInfoLive::createAgain()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgTableFixture fx(*conn);
    fx.CreateTable();
    TPostgreSQLTableInfo info = fx.Load();
    TPostgreSQLTableInfo copy = info;
    copy.Schema = fx.OtherSchema;
    const QStringList script =
        GeneratePostgreSQLTableCreateSQL(copy, 0, conn->ServerVersionNumber());
    conn->ExecuteScriptAsUnit(script.join(u'\n'), QStringLiteral(";"));
    TPostgreSQLTableInfo again = fx.Load(QStringLiteral("t"), fx.OtherSchema);
    ComparePrivileges(again, copy);
    QCOMPARE(TableText(again), TableText(copy));
    QCOMPARE(again, copy);
}

void TestPostgreSQLTableInfoLive::alterRoundTrip()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgTableFixture fx(*conn);
    fx.CreateTable();
    const TPostgreSQLTableInfo old = fx.Load();
    TPostgreSQLTableInfo edited = old;
    // Columns: one dropped, one renamed, one retyped, one added with default and comment.
    edited.Fields.removeIf([](const TPostgreSQLFieldInfo &f) { return f.Name == "ts"; });
    FieldNamed(edited, "joined")->Name = QStringLiteral("glued");
    FieldNamed(edited, "glued")->DefaultValue = {true, QStringLiteral("it's")};
    FieldNamed(edited, "n")->Length = QStringLiteral("12");
    FieldNamed(edited, "n")->Decimals = QStringLiteral("3");
    FieldNamed(edited, "a")->Comment = QStringLiteral("changed");
    TPostgreSQLFieldInfo added;
    added.Name = QStringLiteral("added");
    added.DataType = QStringLiteral("integer");
    added.AllowNull = false;
    added.DefaultValue = {true, QStringLiteral("7")};
    added.Comment = QStringLiteral("new 'one'");
    edited.Fields.append(added);
    // The key reordered; the foreign key made deferrable; the unique constraint replaced.
    FieldNamed(edited, "a")->PrimaryKeyPosition = 1;
    FieldNamed(edited, "b")->PrimaryKeyPosition = 2;
    edited.ForeignKeys[0].Deferrable = true;
    edited.ForeignKeys[0].Deferred = true;
    edited.Uniques.clear();
    TPostgreSQLUniqueInfo unique;
    unique.Name = QStringLiteral("t_uq2");
    unique.Columns = {QStringLiteral("added"), QStringLiteral("a")};
    unique.Deferrable = true;
    edited.Uniques.append(unique);
    edited.Checks.append({QStringLiteral("t_ck2"), QString(), QStringLiteral("added < 100"),
                          QStringLiteral("small")});
    edited.Rules[0].Instead = false;
    edited.Rules[0].Condition.clear();
    edited.Rules[0].Definition = QStringLiteral("NOTIFY pgt_channel");
    edited.Indexes[0].Comment = QStringLiteral("partial");
    edited.Comment = QStringLiteral("it's changed");
    // Privileges: INSERT taken back, a column privilege moved to the renamed column.
    edited.Privileges[0].Privileges.removeIf(
        [](const TPrivilegeInfo &p) { return p.Name == QLatin1String("INSERT"); });
    if (edited.Privileges[0].Name != fx.Role)
        std::swap(edited.Privileges[0], edited.Privileges[1]);
    edited.Privileges.removeIf(
        [&](const TUserPrivilegesInfo &u) { return u.Name == fx.Role && u.Privileges.isEmpty(); });
    FieldNamed(edited, "glued")->Privileges = {{fx.Role, {{"SELECT", true, false, false}}}};

    const QStringList script = GeneratePostgreSQLTableSQL(edited, old, conn->ServerVersionNumber());
    conn->ExecuteScriptAsUnit(script.join(u'\n'), QStringLiteral(";"));
    TPostgreSQLTableInfo reloaded = fx.Load();
    TPostgreSQLTableInfo expected = PgTableFixture::Loaded(edited);
    // The server prints the plain default as a typed literal.
    FieldNamed(expected, "glued")->DefaultValue.Value = QStringLiteral("'it''s'::text");
    ComparePrivileges(reloaded, expected);
    QCOMPARE(TableText(reloaded), TableText(expected));
    QCOMPARE(reloaded, expected);
    // Nothing more to do.
    QCOMPARE(GeneratePostgreSQLTableSQL(reloaded, fx.Load(), conn->ServerVersionNumber()),
             QStringList());
}

// The third statement of a save fails: the table stays exactly as it was.
void TestPostgreSQLTableInfoLive::failingStatementLeavesTable()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgTableFixture fx(*conn);
    fx.CreateTable();
    const TPostgreSQLTableInfo old = fx.Load();
    TPostgreSQLTableInfo edited = old;
    FieldNamed(edited, "a")->Comment = QStringLiteral("changed");
    FieldNamed(edited, "n")->Name = QStringLiteral("renamed");
    // The row holds no r1: making it NOT NULL fails.
    FieldNamed(edited, "r1")->AllowNull = false;
    edited.Comment = QStringLiteral("changed");
    conn->ExecuteSQL(
        QStringLiteral("INSERT INTO %1 (a, b) VALUES (1, 'x'), (2, 'x')").arg(fx.Qualified("t")));
    const QStringList script = GeneratePostgreSQLTableSQL(edited, old, conn->ServerVersionNumber());
    const QString t = QStringLiteral("ALTER TABLE ") + fx.Qualified("t");
    QCOMPARE(script, (QStringList{"COMMENT ON COLUMN " + fx.Qualified("t") + ".\"a\" IS 'changed';",
                                  t + " RENAME COLUMN \"n\" TO \"renamed\";",
                                  t + " ALTER COLUMN \"r1\" SET NOT NULL;",
                                  "COMMENT ON TABLE " + fx.Qualified("t") + " IS 'changed';"}));
    int kept = -1;
    QVERIFY_THROWS_EXCEPTION(
        std::exception, conn->ExecuteScriptAsUnit(script.join(u'\n'), QStringLiteral(";"), &kept));
    QCOMPARE(kept, 0);
    QVERIFY(!conn->InTransaction());
    QCOMPARE(fx.Load(), old);
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT count(*) FROM %1").arg(fx.Qualified("t"))),
             QStringList{"2"});
}

QTEST_MAIN(TestPostgreSQLTableInfoLive)
#include "tst_postgresqltableinfolive.moc"
