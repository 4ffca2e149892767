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
    // Compare the descriptions before the lists are overwritten below; once Actual holds
    // Expected's privileges, a difference could no longer show.
    QCOMPARE(DescribePrivileges(Actual.Privileges), DescribePrivileges(Expected.Privileges));
    // With the sets known to match, take over Expected's order. Otherwise the caller's comparison
    // of whole tables could fail on order alone.
    Actual.Privileges = Expected.Privileges;
    // qMin keeps both indexes in range when the field counts differ. That difference is left to
    // the caller's own comparison of the tables.
    for (int i = 0; i < qMin(Actual.Fields.size(), Expected.Fields.size()); ++i) {
        QCOMPARE(DescribePrivileges(Actual.Fields[i].Privileges),
                 DescribePrivileges(Expected.Fields[i].Privileges));
        Actual.Fields[i].Privileges = Expected.Fields[i].Privileges;
    }
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name. Each test builds its own PgTableFixture and creates the tables it needs,
// so no test relies on another having run first.
class TestPostgreSQLTableInfoLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void load();
    void createAgain();
    void alterRoundTrip();
    void failingStatementLeavesTable();
    void typeModifiers_data();
    void typeModifiers();
    void indexKeys_data();
    void indexKeys();

private:
    // The one member shared by the tests; each hands it to the macro that declares conn.
    TestSupport::TempFolder m_folder;
};

void TestPostgreSQLTableInfoLive::load()
{
    // The macro declares conn, so it has to come before the fixture, which works on *conn. Being
    // declared later, the fixture is also destroyed first.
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
    // These are references into info.Fields, not copies, so they hold only while that list is
    // neither resized nor replaced.
    TPostgreSQLFieldInfo &id = *FieldNamed(info, "id"), &sm = *FieldNamed(info, "sm"),
                         &a = *FieldNamed(info, "a"), &b = *FieldNamed(info, "b"),
                         &n = *FieldNamed(info, "n"), &joined = *FieldNamed(info, "joined"),
                         &feeling = *FieldNamed(info, "feeling"), &tags = *FieldNamed(info, "tags");
    // Each serial keeps its own kind; the sequence default is part of it.
    QCOMPARE(id.DataType, QStringLiteral("serial"));
    QCOMPARE(sm.DataType, QStringLiteral("smallserial"));
    // In the server's catalog a serial column does have a nextval default. The loader folds it
    // into the type, so a create script can write "serial" with no DEFAULT beside it.
    QVERIFY(!id.DefaultValue.HasDefault && !sm.DefaultValue.HasDefault);
    // The key (b, a) after the dropped column.
    QCOMPARE(info.PrimaryKeyName, QStringLiteral("t_pk"));
    // The position counts from 1 within the key, not within the table: a comes before b among the
    // columns, yet b is first in the key.
    QCOMPARE(b.PrimaryKeyPosition, 1);
    QCOMPARE(a.PrimaryKeyPosition, 2);
    QVERIFY(!id.PrimaryKey);
    // Defaults as the server prints them, inner quotes and casts intact.
    QCOMPARE(b.DefaultValue.Value, QStringLiteral("'it''s'::character varying"));
    // The semicolon inside 'b;c' matters beyond loading: createAgain runs this default in a script
    // split at ";", and a split inside the quotes would break the statement.
    QCOMPARE(joined.DefaultValue.Value, QStringLiteral("('a'::text || 'b;c'::text)"));
    QCOMPARE(n.Length, QStringLiteral("10"));
    QCOMPARE(n.Decimals, QStringLiteral("2"));
    QCOMPARE(b.Length, QStringLiteral("20"));
    QCOMPARE(a.Comment, QStringLiteral("it's a"));
    // A user type is kept as schema and bare name, and PostgreSQLFieldTypeSQL joins them into a
    // qualified name. The built-in text[] below comes out without a schema.
    QVERIFY(feeling.UserType);
    QCOMPARE(feeling.TypeSchema, fx.Schema);
    QCOMPARE(feeling.DataType, QStringLiteral("mood"));
    QCOMPARE(PostgreSQLFieldTypeSQL(feeling), fx.Qualified("mood"));
    QCOMPARE(PostgreSQLFieldTypeSQL(tags), QStringLiteral("text[]"));
    // Each referencing column with its own referenced column.
    QCOMPARE(info.ForeignKeys.size(), 1);
    // Columns and RefColumns pair up by index: r1 refers to y and r2 to x. Sorting either list
    // alone would change what the key means.
    QCOMPARE(info.ForeignKeys[0].Columns, (TStrArray{"r1", "r2"}));
    QCOMPARE(info.ForeignKeys[0].RefColumns, (TStrArray{"y", "x"}));
    QCOMPARE(info.ForeignKeys[0].RefSchema, fx.Schema);
    QCOMPARE(info.Uniques.size(), 1);
    QCOMPARE(info.Uniques[0].Columns, (TStrArray{"r2", "r1"}));
    // PostgreSQL also backs the primary key and the unique constraint with indexes. Those are not
    // listed here, otherwise a create script would make them twice.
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
    // Column grants are held apart from table grants: the role's UPDATE applies to column a alone
    // and does not appear in its table entry above.
    QCOMPARE(DescribePrivileges(a.Privileges), fx.Role + QStringLiteral(":UPDATE"));

    // A table that is not there loads empty.
    const TPostgreSQLTableInfo none = fx.Load(QStringLiteral("no_such_table"));
    // A missing table is reported by an empty Name rather than by an exception.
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
    // Only the table's own schema changes. The type of "feeling" and the foreign key's target
    // still name fx.Schema, so the copy uses the same enum and the same referenced table.
    copy.Schema = fx.OtherSchema;
    const QStringList script =
        GeneratePostgreSQLTableCreateSQL(copy, 0, conn->ServerVersionNumber());
    conn->ExecuteScriptAsUnit(script.join(u'\n'), QStringLiteral(";"));
    TPostgreSQLTableInfo again = fx.Load(QStringLiteral("t"), fx.OtherSchema);
    // The checks go from narrow to wide: privileges first, which also evens out their order, then
    // the tables as text, where a difference can be read, and last the whole structures.
    ComparePrivileges(again, copy);
    QCOMPARE(TableText(again), TableText(copy));
    // A serial's sequence is the new table's own, in its own schema.
    QCOMPARE(again.Fields.size(), copy.Fields.size());
    // The size check above returns from the test on a mismatch, so the same index is valid in both
    // lists.
    for (int i = 0; i < again.Fields.size(); ++i) {
        TPostgreSQLFieldInfo &a = again.Fields[i];
        const TPostgreSQLFieldInfo &b = copy.Fields[i];
        QCOMPARE(a.OwnedSequence, b.OwnedSequence);
        QCOMPARE(a.DefaultSequence, b.DefaultSequence);
        // A column without a sequence of its own has no schema to check. For a serial, copy still
        // says fx.Schema, while the new table must own a sequence in fx.OtherSchema.
        if (!b.OwnedSequence.isEmpty())
            QCOMPARE(a.OwnedSequenceSchema, fx.OtherSchema);
        // These values may rightly differ between the two schemas. Levelling them after the checks
        // lets the final comparison cover all the other members strictly.
        a.OwnedSequenceSchema = b.OwnedSequenceSchema;
        a.DefaultSequenceSchema = b.DefaultSequenceSchema;
        a.DefaultSequenceText = b.DefaultSequenceText;
    }
    QCOMPARE(again, copy);
}

// The edits are made on a copy of the loaded table, the difference is turned into a script and
// run, and a fresh load is compared with the edited copy. A second generation must then yield no
// statements.
void TestPostgreSQLTableInfoLive::alterRoundTrip()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgTableFixture fx(*conn);
    fx.CreateTable();
    const TPostgreSQLTableInfo old = fx.Load();
    TPostgreSQLTableInfo edited = old;
    // Columns: one dropped, one renamed, one retyped, one added with default and comment.
    edited.Fields.removeIf([](const TPostgreSQLFieldInfo &f) { return f.Name == "ts"; });
    // The loaded field is renamed in place, so from here on it is found only as "glued"; the lines
    // that look it up by that name must stay below this one.
    FieldNamed(edited, "joined")->Name = QStringLiteral("glued");
    // The value is plain text, not SQL: the apostrophe is not doubled and there are no outer
    // quotes. Quoting is left to the generator, and the expected value is adjusted after the
    // reload.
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
    // Both positions change together, turning (b, a) into (a, b). Changing one alone would leave
    // two columns with the same position.
    FieldNamed(edited, "b")->PrimaryKeyPosition = 2;
    edited.ForeignKeys[0].Deferrable = true;
    // PostgreSQL accepts INITIALLY DEFERRED only on a deferrable constraint, so this flag needs
    // the one above.
    edited.ForeignKeys[0].Deferred = true;
    edited.Uniques.clear();
    TPostgreSQLUniqueInfo unique;
    unique.Name = QStringLiteral("t_uq2");
    // The constraint uses a column created in the same save, as does the check below. The script
    // works only if ADD COLUMN comes before both.
    unique.Columns = {QStringLiteral("added"), QStringLiteral("a")};
    unique.Deferrable = true;
    edited.Uniques.append(unique);
    edited.Checks.append({QStringLiteral("t_ck2"), QString(), QStringLiteral("added < 100"),
                          QStringLiteral("small")});
    edited.Rules[0].Instead = false;
    // PostgreSQL allows NOTIFY as a rule's action only when the rule has no WHERE condition, so
    // the old "old.a < 0" has to go together with the new definition.
    edited.Rules[0].Condition.clear();
    edited.Rules[0].Definition = QStringLiteral("NOTIFY pgt_channel");
    edited.Indexes[0].Comment = QStringLiteral("partial");
    edited.Comment = QStringLiteral("it's changed");
    // Privileges: INSERT taken back, a column privilege moved to the renamed column.
    edited.Privileges[0].Privileges.removeIf(
        [](const TPrivilegeInfo &p) { return p.Name == QLatin1String("INSERT"); });
    if (edited.Privileges[0].Name != fx.Role)
        std::swap(edited.Privileges[0], edited.Privileges[1]);
    // An entry with no privileges left would have no counterpart after the reload, since it
    // produces no grant on the server.
    edited.Privileges.removeIf(
        [&](const TUserPrivilegesInfo &u) { return u.Name == fx.Role && u.Privileges.isEmpty(); });
    FieldNamed(edited, "glued")->Privileges = {{fx.Role, {{"SELECT", true, false, false}}}};

    // The wanted state comes first and the present state second; swapped, the script would try to
    // undo the edits.
    const QStringList script = GeneratePostgreSQLTableSQL(edited, old, conn->ServerVersionNumber());
    conn->ExecuteScriptAsUnit(script.join(u'\n'), QStringLiteral(";"));
    TPostgreSQLTableInfo reloaded = fx.Load();
    // The expected value goes through Loaded, so that it is compared in the form a fresh load
    // gives. Only the default below needs a further change by hand.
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
    // Both rows leave r1 null. They share b = 'x' but differ in a, so the key (b, a) accepts them.
    // They are inserted after old was loaded, which does no harm because row data is not part of
    // the table's definition.
    conn->ExecuteSQL(
        QStringLiteral("INSERT INTO %1 (a, b) VALUES (1, 'x'), (2, 'x')").arg(fx.Qualified("t")));
    const QStringList script = GeneratePostgreSQLTableSQL(edited, old, conn->ServerVersionNumber());
    const QString t = QStringLiteral("ALTER TABLE ") + fx.Qualified("t");
    // The exact order is pinned because the test depends on it: two statements succeed and need
    // undoing, the third fails, and the fourth must not take effect.
    QCOMPARE(script, (QStringList{"COMMENT ON COLUMN " + fx.Qualified("t") + ".\"a\" IS 'changed';",
                                  t + " RENAME COLUMN \"n\" TO \"renamed\";",
                                  t + " ALTER COLUMN \"r1\" SET NOT NULL;",
                                  "COMMENT ON TABLE " + fx.Qualified("t") + " IS 'changed';"}));
    // Starts at -1 so that the 0 expected below can only have been written by the call.
    int kept = -1;
    QVERIFY_THROWS_EXCEPTION(
        std::exception, conn->ExecuteScriptAsUnit(script.join(u'\n'), QStringLiteral(";"), &kept));
    QCOMPARE(kept, 0);
    // PostgreSQL refuses further queries in a failed transaction, so it must have ended before the
    // load and the count below can run.
    QVERIFY(!conn->InTransaction());
    QCOMPARE(fx.Load(), old);
    // The rows were inserted before the script ran as a unit, so its rollback must leave both of
    // them.
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT count(*) FROM %1").arg(fx.Qualified("t"))),
             QStringList{"2"});
}

// Each row gives the type as written in CREATE TABLE, the type name expected without its modifier,
// and the modifier expected in Length. An empty length means that no modifier was given.
void TestPostgreSQLTableInfoLive::typeModifiers_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("dataType");
    QTest::addColumn<QString>("length");
    // Zero is a real precision here: time(0) keeps whole seconds, while plain time keeps
    // microseconds. Length must therefore be "0" and not empty.
    QTest::newRow("time(0)") << "time(0)"
                             << "time without time zone"
                             << "0";
    QTest::newRow("time(2)") << "time(2)"
                             << "time without time zone"
                             << "2";
    QTest::newRow("timetz(6)") << "timetz(6)"
                               << "time with time zone"
                               << "6";
    // The modifier belongs in the middle of the full name, as in "timestamp(3) without time zone",
    // so it cannot simply be appended to the DataType.
    QTest::newRow("timestamp(3)") << "timestamp(3)"
                                  << "timestamp without time zone"
                                  << "3";
    QTest::newRow("timestamptz(0)") << "timestamptz(0)"
                                    << "timestamp with time zone"
                                    << "0";
    // The precision applies to the elements, while the brackets stay at the end of the DataType.
    QTest::newRow("timestamp(1)[]") << "timestamp(1)[]"
                                    << "timestamp without time zone[]"
                                    << "1";
    QTest::newRow("timestamp") << "timestamp"
                               << "timestamp without time zone"
                               << "";
    QTest::newRow("interval(3)") << "interval(3)"
                                 << "interval"
                                 << "3";
    QTest::newRow("interval") << "interval"
                              << "interval"
                              << "";
    // Here the modifier follows the last word, unlike with timestamp. The field words stay in the
    // DataType and only the 2 moves to Length.
    QTest::newRow("interval day to second(2)") << "interval day to second(2)"
                                               << "interval day to second"
                                               << "2";
    QTest::newRow("interval year to month") << "interval year to month"
                                            << "interval year to month"
                                            << "";
    QTest::newRow("interval minute") << "interval minute"
                                     << "interval minute"
                                     << "";
    QTest::newRow("varchar(20)") << "varchar(20)"
                                 << "character varying"
                                 << "20";
    // A lost modifier would still give a valid type, but another one: plain bit means bit(1).
    QTest::newRow("bit(5)") << "bit(5)"
                            << "bit"
                            << "5";
}

// Each type's modifier loads as written, a copy keeps it, and an unrelated edit saves.
void TestPostgreSQLTableInfoLive::typeModifiers()
{
    QFETCH(QString, type);
    QFETCH(QString, dataType);
    QFETCH(QString, length);
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgTableFixture fx(*conn);
    conn->ExecuteSQL(
        QStringLiteral("CREATE TABLE %1 (c %2, other integer)").arg(fx.Qualified("tm"), type));
    const TPostgreSQLTableInfo old = fx.Load(QStringLiteral("tm"));
    QCOMPARE(old.Fields.size(), 2);
    QCOMPARE(old.Fields[0].DataType, dataType);
    QCOMPARE(old.Fields[0].Length, length);
    QVERIFY(old.Fields[0].Decimals.isEmpty());

    // format_type reads the type straight from the catalog, bypassing the loader under test. An
    // error made alike in loading and generating would otherwise go unnoticed. The %1 stands
    // without quotes because literal() adds them.
    const QString typeOf = QStringLiteral(
        "SELECT format_type(a.atttypid, a.atttypmod) FROM pg_attribute a JOIN pg_class c ON "
        "c.oid=a.attrelid JOIN pg_namespace n ON n.oid=c.relnamespace WHERE n.nspname=%1 AND "
        "c.relname='tm' AND a.attname='c'");
    auto literal = [](const QString &Text) {
        return u'\'' + EscapeSQLString(Text, DatabaseKind::PostgreSQL) + u'\'';
    };
    const QStringList original = queryRows(*conn, typeOf.arg(literal(fx.Schema)));
    TPostgreSQLTableInfo copy = old;
    copy.Schema = fx.OtherSchema;
    conn->ExecuteScriptAsUnit(
        GeneratePostgreSQLTableCreateSQL(copy, 0, conn->ServerVersionNumber()).join(u'\n'),
        QStringLiteral(";"));
    QCOMPARE(queryRows(*conn, typeOf.arg(literal(fx.OtherSchema))), original);

    TPostgreSQLTableInfo edited = old;
    // Only the column "other" is edited, so a script that also retyped c to something else would
    // show up in the query below.
    edited.Fields[1].Comment = QStringLiteral("unrelated");
    conn->ExecuteScriptAsUnit(
        GeneratePostgreSQLTableSQL(edited, old, conn->ServerVersionNumber()).join(u'\n'),
        QStringLiteral(";"));
    QCOMPARE(queryRows(*conn, typeOf.arg(literal(fx.Schema))), original);
    QCOMPARE(fx.Load(QStringLiteral("tm")), PgTableFixture::Loaded(edited));
}

void TestPostgreSQLTableInfoLive::indexKeys_data()
{
    // The text follows "CREATE ", which lets a row begin with UNIQUE, and %1 takes the qualified
    // table name.
    QTest::addColumn<QString>("index");
    // Both NULLS options go against the default: PostgreSQL puts nulls first for DESC and last for
    // ascending keys. Dropping either would change the index.
    QTest::newRow("order and nulls") << "INDEX ix ON %1 (n DESC NULLS LAST, a, b NULLS FIRST)";
    QTest::newRow("expression and operator class")
        << "INDEX ix ON %1 (lower(b) text_pattern_ops, (a + 1) DESC)";
    QTest::newRow("collation") << "INDEX ix ON %1 (b COLLATE \"C\" DESC)";
    // n is only stored in the index. Were it taken for a key, uniqueness would apply to (a, n)
    // instead of a alone.
    QTest::newRow("include and storage")
        << "UNIQUE INDEX ix ON %1 (a) INCLUDE (n) WITH (fillfactor='70')";
    // The column name holds a comma and a doubled quote, and the predicate has a closing
    // parenthesis inside a literal. Splitting the definition at commas or parentheses without
    // regard to quotes would go wrong here.
    QTest::newRow("partial")
        << "INDEX ix ON %1 USING hash (\"Odd, \"\"x\") WHERE a > 0 AND b <> ')'";
    // With this option two rows with equal keys count as duplicates even where the keys are null;
    // without it they would both be accepted.
    QTest::newRow("nulls not distinct") << "UNIQUE INDEX ix ON %1 (b, a) NULLS NOT DISTINCT";
}

// An index's keys keep their order, options and expressions in a copy and after a re-create.
void TestPostgreSQLTableInfoLive::indexKeys()
{
    QFETCH(QString, index);
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgTableFixture fx(*conn);
    const QString table = QStringLiteral("CREATE TABLE %1 (a integer, b text, n numeric, "
                                         "\"Odd, \"\"x\" integer)");
    conn->ExecuteSQL(table.arg(fx.Qualified("k")));
    conn->ExecuteSQL(QStringLiteral("CREATE ") + index.arg(fx.Qualified("k")));
    const QString defOf =
        QStringLiteral("SELECT pg_get_indexdef(i.indexrelid) FROM pg_index i JOIN pg_class c ON "
                       "c.oid=i.indrelid JOIN pg_namespace n ON n.oid=c.relnamespace WHERE "
                       "n.nspname='%1' AND c.relname='k'");
    // The definition from the access method on: the schema differs between copies.
    auto definition = [&](const QString &Schema) {
        const QStringList rows =
            queryRows(*conn, defOf.arg(EscapeSQLString(Schema, DatabaseKind::PostgreSQL)));
        // For "CREATE INDEX ix ON s.k USING btree (a)" this keeps " USING btree (a)". If there is
        // not exactly one index, all rows are joined, so a surplus one shows up as a difference.
        return rows.size() == 1 ? rows[0].mid(rows[0].indexOf(QLatin1String(" USING ")))
                                : rows.join(u'|');
    };
    const QString original = definition(fx.Schema);
    const TPostgreSQLTableInfo old = fx.Load(QStringLiteral("k"));
    QCOMPARE(old.Indexes.size(), 1);

    TPostgreSQLTableInfo copy = old;
    // Index names are unique per schema, so the copy's index can also be called ix.
    copy.Schema = fx.OtherSchema;
    conn->ExecuteScriptAsUnit(
        GeneratePostgreSQLTableCreateSQL(copy, 0, conn->ServerVersionNumber()).join(u'\n'),
        QStringLiteral(";"));
    QCOMPARE(definition(fx.OtherSchema), original);

    // Given another predicate and then its own again: created twice, the same.
    TPostgreSQLTableInfo edited = old;
    // The predicate is flipped: a partial index loses its own, and one without gets (a > 1).
    // PostgreSQL cannot change a predicate in place, so the index has to be dropped and created
    // again.
    edited.Indexes[0].Where =
        old.Indexes[0].Where.isEmpty() ? QStringLiteral("(a > 1)") : QString();
    conn->ExecuteScriptAsUnit(
        GeneratePostgreSQLTableSQL(edited, old, conn->ServerVersionNumber()).join(u'\n'),
        QStringLiteral(";"));
    // The way back starts from a fresh load, so that the second script is worked out against what
    // the server now holds, with old as the target.
    const TPostgreSQLTableInfo between = fx.Load(QStringLiteral("k"));
    conn->ExecuteScriptAsUnit(
        GeneratePostgreSQLTableSQL(old, between, conn->ServerVersionNumber()).join(u'\n'),
        QStringLiteral(";"));
    QCOMPARE(definition(fx.Schema), original);
    // This covers what definition() cuts off, such as the index name, and the rest of the table as
    // well.
    QCOMPARE(fx.Load(QStringLiteral("k")), old);
}

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included here,
// after the definition.
QTEST_MAIN(TestPostgreSQLTableInfoLive)
#include "tst_postgresqltableinfolive.moc"
