// MySQL table definitions on the live MariaDB server: what a load reads of every part, an
// ALTER script that edits columns, keys and grants and leaves exactly the edited definition,
// and the create script of a copy.

#include "dbms/mysql/mysqltablesql.h"
#include "mysqltablefixture.h"

#include <QtTest>

class TestMySQLTableLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void loadReadsEveryPart();
    void alterLeavesTheEditedDefinition();
    void changedForeignKeyAndDroppedColumn();
    void copyWithoutIndexesAndForeignKeys();

private:
    TestSupport::TempFolder m_folder;
    std::unique_ptr<MySQLTableFixture> m_fixture;
};

void TestMySQLTableLive::init()
{
    QUORNELL_REQUIRE_CONNECTION(conn, "mysql", m_folder);
    m_fixture = std::make_unique<MySQLTableFixture>();
    m_fixture->Create(std::move(conn));
}

void TestMySQLTableLive::cleanup()
{
    m_fixture.reset();
}

void TestMySQLTableLive::loadReadsEveryPart()
{
    MySQLTableFixture &f = *m_fixture;
    const TMySQLTableInfo info = f.Load(f.Name);
    QCOMPARE(info.Database, f.Db);
    QCOMPARE(info.Name, f.Name);
    QCOMPARE(info.Options.Engine, "InnoDB");
    QCOMPARE(info.Options.CharacterSet, "utf8mb4");
    QCOMPARE(info.Options.Collation, "utf8mb4_unicode_ci");
    QCOMPARE(info.Comment, "it's \"quoted\" \\ back");

    QStringList names;
    for (const TMySQLFieldInfo &field : info.Fields)
        names << field.Name;
    QCOMPARE(names, (QStringList{"id", "part", "kind", "tags", "dn", "de", "fx", "amount", "stamp",
                                 "uid", "body", "pid", "oid"}));
    const auto field = [&info](const char *Name) {
        return *MySQLTableFixture::FieldNamed(info, Name);
    };
    QCOMPARE(field("id").DataType, "int");
    QCOMPARE(field("id").Length, 10);
    QVERIFY(field("id").Unsigned);
    QVERIFY(field("id").AutoIncrement);
    QCOMPARE(field("id").PrimaryKeyPosition, 1);
    QCOMPARE(field("part").PrimaryKeyPosition, 2);
    QVERIFY(!field("part").AllowNull);
    QCOMPARE(field("kind").DataType, "enum('a','b''c')");
    QCOMPARE(field("kind").Default, (TDefaultValue{true, "a"}));
    QCOMPARE(field("tags").DataType, "set('x','y')");
    QVERIFY(!field("dn").Default.HasDefault);
    QCOMPARE(field("de").Default, (TDefaultValue{true, ""}));
    QCOMPARE(field("fx").Default, (TDefaultValue{true, "f(x)"}));
    QVERIFY(!field("fx").DefaultIsExpression);
    QCOMPARE(field("amount").Default, (TDefaultValue{true, "1.50"}));
    QCOMPARE(field("amount").Scale, 2);
    QCOMPARE(field("stamp").Length, 3);
    QVERIFY(field("stamp").DefaultIsExpression);
    QVERIFY(field("uid").DefaultIsExpression);
    QCOMPARE(field("uid").Default.Value, "uuid()");
    QCOMPARE(field("body").Comment, "the 'body'");
    QCOMPARE(field("fx").Collation, "utf8mb4_unicode_ci");

    TMySQLTableInfo sorted = info;
    MySQLTableFixture::Sort(sorted);
    QStringList indexes;
    for (const TMySQLIndexInfo &index : sorted.Indexes) {
        QStringList columns;
        for (const TMySQLIndexFieldInfo &c : index.Columns)
            columns << c.Name;
        indexes << index.Name + u' ' + index.Kind + u' ' + index.Method + u' ' + columns.join(',');
    }
    // The server keeps an index of its own for each foreign key that needs one.
    QCOMPARE(indexes, (QStringList{"fk_local  BTREE pid", "fk_other  BTREE oid",
                                   "ft FULLTEXT  body", "uq UNIQUE BTREE part,pid"}));

    // The table's own keys only, the one into the other database kept.
    QCOMPARE(sorted.ForeignKeys.size(), 2);
    const TMySQLForeignKeyInfo &local = sorted.ForeignKeys[0];
    QCOMPARE(local.Name, "fk_local");
    QCOMPARE(local.Columns, QStringList{"pid"});
    QCOMPARE(local.ReferencedDatabase, f.Db);
    QCOMPARE(local.ReferencedTable, "parent");
    QCOMPARE(local.OnDelete, "CASCADE");
    const TMySQLForeignKeyInfo &other = sorted.ForeignKeys[1];
    QCOMPARE(other.Columns, QStringList{"oid"});
    QCOMPARE(other.ReferencedDatabase, f.OtherDb);
    QCOMPARE(other.ReferencedTable, "target");
    QCOMPARE(other.ReferencedColumns, QStringList{"id"});
    QCOMPARE(other.OnUpdate, "SET NULL");

    QCOMPARE(info.Privileges.size(), 1);
    QCOMPARE(info.Privileges[0].Name, f.Grantee);
    QStringList granted;
    for (const TPrivilegeInfo &p : info.Privileges[0].Privileges)
        granted << p.Name;
    granted.sort();
    QCOMPARE(granted, (QStringList{"INSERT", "SELECT"}));
    QCOMPARE(field("part").Privileges.size(), 1);
    QCOMPARE(field("part").Privileges[0].Privileges[0].Name, "UPDATE");

    // Nothing edited, nothing to run.
    QCOMPARE(GenerateMySQLTableSQL(info, info), QStringList());
}

void TestMySQLTableLive::alterLeavesTheEditedDefinition()
{
    MySQLTableFixture &f = *m_fixture;
    const TMySQLTableInfo loaded = f.Load(f.Name);
    TMySQLTableInfo edited = loaded;
    TMySQLFieldsInfo &fields = edited.Fields;
    const auto at = [&fields](const QString &Name) {
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].Name == Name)
                return i;
        return -1;
    };
    // Drop, rename, retype, move, add.
    fields.removeAt(at("tags"));
    fields[at("dn")].Name = QString::fromUtf8("renamed \u00fc`x");
    fields[at("amount")].Length = 12;
    fields[at("amount")].Scale = 3;
    fields[at("amount")].Default = {true, "2.125"};
    fields[at("de")].Length = 20;
    fields[at("fx")].Default = {true, "g(y)"};
    fields.move(at("fx"), fields.size() - 1);
    fields.move(at("body"), 1);
    TMySQLFieldInfo added;
    added.Name = "added";
    added.DataType = "varchar";
    added.Length = 5;
    added.AllowNull = false;
    added.Default = {true, ""};
    added.CharacterSet = "utf8mb4";
    added.Collation = "utf8mb4_bin";
    added.Comment = "new 'one'";
    fields.insert(at("part") + 1, added);
    // Keys: the primary key loses part, uq gains oid, ft goes, a new index comes.
    fields[at("part")].InPrimaryKey = false;
    fields[at("part")].PrimaryKeyPosition = -1;
    for (TMySQLIndexInfo &index : edited.Indexes)
        if (index.Name == QLatin1String("uq"))
            index.Columns.append({"oid", QString()});
    edited.Indexes.erase(std::remove_if(edited.Indexes.begin(), edited.Indexes.end(),
                                        [](const TMySQLIndexInfo &I) { return I.Name == "ft"; }),
                         edited.Indexes.end());
    TMySQLIndexInfo byName;
    byName.Name = "by name";
    byName.Method = "BTREE";
    byName.Columns = {{QString::fromUtf8("renamed \u00fc`x"), QString()}};
    edited.Indexes.append(byName);
    // Foreign keys: the one into the other database goes, the local one changes its action.
    edited.ForeignKeys.erase(
        std::remove_if(edited.ForeignKeys.begin(), edited.ForeignKeys.end(),
                       [](const TMySQLForeignKeyInfo &K) { return K.Name == "fk_other"; }),
        edited.ForeignKeys.end());
    edited.ForeignKeys[0].OnDelete = "SET NULL";
    edited.Comment = "now 'other'";
    edited.Privileges[0].Privileges.erase(
        std::remove_if(edited.Privileges[0].Privileges.begin(),
                       edited.Privileges[0].Privileges.end(),
                       [](const TPrivilegeInfo &P) { return P.Name == "INSERT"; }),
        edited.Privileges[0].Privileges.end());

    const QStringList script = GenerateMySQLTableSQL(edited, loaded);
    QVERIFY(script.contains("DROP FOREIGN KEY `fk_other`,"));
    f.Conn->ExecuteScript(script.join('\n'), ";");

    const TMySQLTableInfo reloaded = f.Load(f.Name);
    QVERIFY2(SameDefinition(reloaded, MySQLTableFixture::Settled(edited)),
             qPrintable(script.join('\n')));
    // The saved definition is what the page compares with next: nothing more to run.
    QCOMPARE(GenerateMySQLTableSQL(reloaded, reloaded), QStringList());
}

void TestMySQLTableLive::changedForeignKeyAndDroppedColumn()
{
    MySQLTableFixture &f = *m_fixture;
    const TMySQLTableInfo loaded = f.Load(f.Name);
    TMySQLTableInfo edited = loaded;
    // The key's column goes with the key; the other key changes its columns' table.
    edited.ForeignKeys.erase(
        std::remove_if(edited.ForeignKeys.begin(), edited.ForeignKeys.end(),
                       [](const TMySQLForeignKeyInfo &K) { return K.Name == "fk_other"; }),
        edited.ForeignKeys.end());
    edited.Fields.erase(std::remove_if(edited.Fields.begin(), edited.Fields.end(),
                                       [](const TMySQLFieldInfo &F) { return F.Name == "oid"; }),
                        edited.Fields.end());
    edited.Indexes.erase(
        std::remove_if(edited.Indexes.begin(), edited.Indexes.end(),
                       [](const TMySQLIndexInfo &I) { return I.Name == "fk_other"; }),
        edited.Indexes.end());
    edited.ForeignKeys[0].ReferencedDatabase = f.OtherDb;
    edited.ForeignKeys[0].ReferencedTable = "target";
    edited.ForeignKeys[0].OnUpdate = "CASCADE";
    const QStringList script = GenerateMySQLTableSQL(edited, loaded);
    f.Conn->ExecuteScript(script.join('\n'), ";");
    QVERIFY2(SameDefinition(f.Load(f.Name), MySQLTableFixture::Settled(edited)),
             qPrintable(script.join('\n')));
}

void TestMySQLTableLive::copyWithoutIndexesAndForeignKeys()
{
    MySQLTableFixture &f = *m_fixture;
    TMySQLTableInfo copy = f.Load(f.Name);
    copy.Name += QStringLiteral("_copy");
    const QStringList script = GenerateMySQLTableCreateSQL(copy, MySQLCopyFlags::SameDatabase);
    f.Conn->ExecuteScript(script.join('\n'), ";");

    TMySQLTableInfo expected = copy;
    expected.Indexes.clear();
    expected.ForeignKeys.clear();
    const TMySQLTableInfo reloaded = f.Load(copy.Name);
    QVERIFY2(SameDefinition(reloaded, MySQLTableFixture::Settled(expected)),
             qPrintable(script.join('\n')));
    QCOMPARE(reloaded.Fields[1].Privileges, copy.Fields[1].Privileges);
}

QTEST_MAIN(TestMySQLTableLive)
#include "tst_mysqltablelive.moc"
