// MySQL table definitions on the live MariaDB server: what a load reads of every part, an
// ALTER script that edits columns, keys and grants and leaves exactly the edited definition,
// and the create script of a copy, also as the server's own command-line client runs it.

#include "dbms/mysql/mysqltablesql.h"
#include "mysqltablefixture.h"

#include <QProcess>
#include <QtTest>

namespace
{

// Runs Script in the server's own command-line client, as a user runs a saved script; the
// client's complaint when it refused it, else empty.
QString RunInServerClient(const QString &Database, const QString &Script)
{
    // Takes host, port and login from the test settings of the live server, so the client reaches
    // the same server as the tests.
    const TestSupport::LiveSetting live = TestSupport::liveSetting(TestSupport::Server::MySQL);
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password goes through the environment, added to a copy of the system's own so that the
    // program is still found on the PATH, and stays off the command line.
    env.insert(QStringLiteral("MYSQL_PWD"), live.password);
    client.setProcessEnvironment(env);
    // --no-defaults must be the first option to be accepted, and keeps local option files from
    // changing the run. TCP is forced because for localhost the client would otherwise use a
    // socket and ignore the port. The character set matches the UTF-8 bytes written below.
    client.start(QStringLiteral("mariadb"),
                 {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"),
                  QStringLiteral("-h"), live.host, QStringLiteral("-P"), QString::number(live.port),
                  QStringLiteral("-u"), live.user,
                  QStringLiteral("--default-character-set=utf8mb4"), Database});
    // Failing to start is returned as text too, so a caller's isEmpty() check catches it like a
    // refused script.
    if (!client.waitForStarted())
        return QStringLiteral("mariadb did not start: ") + client.errorString();
    client.write(Script.toUtf8());
    // The client reads statements until its input ends; without this it would wait for more and
    // run into the time limit.
    client.closeWriteChannel();
    if (!client.waitForFinished(60000))
        return QStringLiteral("mariadb did not end");
    // In batch mode the client stops at the first statement that fails and ends with a nonzero
    // code, the reason being on its error output.
    if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0)
        return QString::fromUtf8(client.readAllStandardError());
    return {};
}

} // namespace

// Each test works on tables that the fixture built on the live server. The usual path is to load a
// definition, edit a copy of it, generate a script from the two, run that script, and then compare
// a fresh load or the server's own definition with what was wanted.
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
    void definitionSurvivesCopyAndRename_data();
    void definitionSurvivesCopyAndRename();
    void createScriptRunsInServerClient_data();
    void createScriptRunsInServerClient();

private:
    // Declared before the fixture, so it is destroyed after the fixture and the connection that
    // the fixture holds.
    TestSupport::TempFolder m_folder;
    std::unique_ptr<MySQLTableFixture> m_fixture;
};

// The macro provides conn, whose ownership passes to the fixture; the tests reach it from there as
// f.Conn.
void TestMySQLTableLive::init()
{
    QUORNELL_REQUIRE_CONNECTION(conn, "mysql", m_folder);
    m_fixture = std::make_unique<MySQLTableFixture>();
    m_fixture->Create(std::move(conn));
}

// QtTest runs init() and cleanup() around each data row as well, so every row gets a fixture of
// its own and can create tables named rich and copied again.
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
    // A single quote, double quotes and a backslash, each of which could be lost or doubled on the
    // way.
    QCOMPARE(info.Comment, "it's \"quoted\" \\ back");

    QStringList names;
    for (const TMySQLFieldInfo &field : info.Fields)
        names << field.Name;
    // Checked before the lookups below, which dereference the found field without testing it; a
    // missing column ends the test here with a readable message.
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
    // The list of values stays part of the type, with the quote in b'c doubled as SQL writes it.
    QCOMPARE(field("kind").DataType, "enum('a','b''c')");
    QCOMPARE(field("kind").Default, (TDefaultValue{true, "a"}));
    QCOMPARE(field("tags").DataType, "set('x','y')");
    // A column without a default and one whose default is the empty string must stay apart.
    QVERIFY(!field("dn").Default.HasDefault);
    QCOMPARE(field("de").Default, (TDefaultValue{true, ""}));
    QCOMPARE(field("fx").Default, (TDefaultValue{true, "f(x)"}));
    // This default looks like a call but is a text, unlike uuid() below, which is marked as an
    // expression.
    QVERIFY(!field("fx").DefaultIsExpression);
    QCOMPARE(field("amount").Default, (TDefaultValue{true, "1.50"}));
    QCOMPARE(field("amount").Scale, 2);
    // For a time column the length holds the fractional digits.
    QCOMPARE(field("stamp").Length, 3);
    QVERIFY(field("stamp").DefaultIsExpression);
    QVERIFY(field("uid").DefaultIsExpression);
    QCOMPARE(field("uid").Default.Value, "uuid()");
    QCOMPARE(field("body").Comment, "the 'body'");
    QCOMPARE(field("fx").Collation, "utf8mb4_unicode_ci");

    // Sorted as a copy, because the lists below are compared by place; info itself stays as loaded
    // for the last check.
    TMySQLTableInfo sorted = info;
    MySQLTableFixture::Sort(sorted);
    QStringList indexes;
    for (const TMySQLIndexInfo &index : sorted.Indexes) {
        QStringList columns;
        for (const TMySQLIndexFieldInfo &c : index.Columns)
            columns << c.Name;
        // The parts are joined with single spaces, so an empty one leaves a gap: fk_local has
        // neither kind nor method and gets three spaces before pid, uq lacks the method and gets
        // two.
        indexes << index.Name + u' ' + index.Kind + u' ' + index.Method + u' ' + columns.join(',');
    }
    // The server keeps an index of its own for each foreign key that needs one.
    // No access method where the definition names none.
    QCOMPARE(indexes, (QStringList{"fk_local   pid", "fk_other   oid", "ft FULLTEXT  body",
                                   "uq UNIQUE  part,pid"}));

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
    // Sorted so that the check does not depend on the order in which the server lists the
    // privileges.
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
    // Kept unchanged as the starting point; the script is the difference between it and the edited
    // copy.
    const TMySQLTableInfo loaded = f.Load(f.Name);
    TMySQLTableInfo edited = loaded;
    TMySQLFieldsInfo &fields = edited.Fields;
    // Looks a column up by its current name at each use, because the removals, moves and inserts
    // below shift the positions. It gives -1 for an unknown name, so a renamed column must be
    // asked for by its new name.
    const auto at = [&fields](const QString &Name) {
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].Name == Name)
                return i;
        return -1;
    };
    // Drop, rename, retype, move, add.
    fields.removeAt(at("tags"));
    // Only Name changes and LoadedName keeps the old name, so the edit can be told from a drop and
    // an add. The new name holds a non-ASCII letter, a space-separated part and a backtick, which
    // must be doubled inside the quotes.
    fields[at("dn")].Name = QString::fromUtf8("renamed \u00fc`x");
    fields[at("amount")].Length = 12;
    fields[at("amount")].Scale = 3;
    // Written with three decimals to fit the new scale, since the server returns the default with
    // as many digits as the column has.
    fields[at("amount")].Default = {true, "2.125"};
    fields[at("de")].Length = 20;
    fields[at("fx")].Default = {true, "g(y)"};
    // Moves fx to the end, then body to second place, so columns travel in both directions within
    // one script.
    fields.move(at("fx"), fields.size() - 1);
    fields.move(at("body"), 1);
    TMySQLFieldInfo added;
    added.Name = "added";
    added.DataType = "varchar";
    added.Length = 5;
    added.AllowNull = false;
    added.Default = {true, ""};
    // The collation differs from the table's utf8mb4_unicode_ci, so the script has to state it or
    // the new column would inherit the wrong one.
    added.CharacterSet = "utf8mb4";
    added.Collation = "utf8mb4_bin";
    added.Comment = "new 'one'";
    fields.insert(at("part") + 1, added);
    // Keys: the primary key loses part, uq gains oid, ft goes, a new index comes.
    fields[at("part")].InPrimaryKey = false;
    // Both members change together: -1 is the position that a load gives to a column outside the
    // key.
    fields[at("part")].PrimaryKeyPosition = -1;
    // uq goes from part, pid to part, pid, oid; the empty suffix means the whole column in
    // ascending order.
    for (TMySQLIndexInfo &index : edited.Indexes)
        if (index.Name == QLatin1String("uq"))
            index.Columns.append({"oid", QString()});
    edited.Indexes.erase(std::remove_if(edited.Indexes.begin(), edited.Indexes.end(),
                                        [](const TMySQLIndexInfo &I) { return I.Name == "ft"; }),
                         edited.Indexes.end());
    TMySQLIndexInfo byName;
    byName.Name = "by name";
    byName.Method = "BTREE";
    // Refers to the column by its new name, so the script works only if the rename takes effect no
    // later than the index.
    byName.Columns = {{QString::fromUtf8("renamed \u00fc`x"), QString()}};
    edited.Indexes.append(byName);
    // Foreign keys: the one into the other database goes, the local one changes its action.
    edited.ForeignKeys.erase(
        std::remove_if(edited.ForeignKeys.begin(), edited.ForeignKeys.end(),
                       [](const TMySQLForeignKeyInfo &K) { return K.Name == "fk_other"; }),
        edited.ForeignKeys.end());
    // With fk_other erased above, the first key left is fk_local. SET NULL needs a column that
    // allows null.
    edited.ForeignKeys[0].OnDelete = "SET NULL";
    edited.Comment = "now 'other'";
    // Leaves SELECT as the grantee's sole table privilege, so the script must take one right away
    // and keep the other.
    edited.Privileges[0].Privileges.erase(
        std::remove_if(edited.Privileges[0].Privileges.begin(),
                       edited.Privileges[0].Privileges.end(),
                       [](const TPrivilegeInfo &P) { return P.Name == "INSERT"; }),
        edited.Privileges[0].Privileges.end());

    const QStringList script = GenerateMySQLTableSQL(edited, loaded);
    // The comma at the end shows that the drop is one clause in a list and not a statement of its
    // own.
    QVERIFY(script.contains("DROP FOREIGN KEY `fk_other`,"));
    f.Conn->ExecuteScript(script.join('\n'), ";");

    const TMySQLTableInfo reloaded = f.Load(f.Name);
    // The whole script is printed on a mismatch, because a plain false would not tell which
    // statement went wrong.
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
    // The index that the server keeps for the key has oid as its one column and disappears with
    // it, so the expected definition must leave it out too.
    edited.Indexes.erase(
        std::remove_if(edited.Indexes.begin(), edited.Indexes.end(),
                       [](const TMySQLIndexInfo &I) { return I.Name == "fk_other"; }),
        edited.Indexes.end());
    // What is left is fk_local. The server cannot alter a foreign key in place, so pointing it at
    // another table means dropping and adding it.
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
    // With SameDatabase as the sole flag the script leaves out indexes and foreign keys, while the
    // copies made with 0 further down do keep their indexes.
    const QStringList script = GenerateMySQLTableCreateSQL(copy, MySQLCopyFlags::SameDatabase);
    f.Conn->ExecuteScript(script.join('\n'), ";");

    TMySQLTableInfo expected = copy;
    // The primary key is still expected, since it is kept in the fields and not in this list.
    expected.Indexes.clear();
    expected.ForeignKeys.clear();
    const TMySQLTableInfo reloaded = f.Load(copy.Name);
    QVERIFY2(SameDefinition(reloaded, MySQLTableFixture::Settled(expected)),
             qPrintable(script.join('\n')));
    // The second column is part, the one with the column grant, so this shows that the copy's
    // script repeats the grant.
    QCOMPARE(reloaded.Fields[1].Privileges, copy.Fields[1].Privileges);
}

void TestMySQLTableLive::definitionSurvivesCopyAndRename_data()
{
    // The body becomes the inside of a CREATE TABLE and the options follow its closing part. Every
    // body needs a column col_x, which the test renames, and no other column's expression may
    // refer to it.
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("options");
    QTest::newRow("on update with precision")
        << "`id` int(11) NOT NULL,\n  `col_x` timestamp(3) NOT NULL DEFAULT current_timestamp(3) "
           "ON UPDATE current_timestamp(3),\n  PRIMARY KEY (`id`)"
        << "";
    // The column has an ON UPDATE but no default of its own, so the one must not be taken for the
    // other.
    QTest::newRow("on update of a datetime")
        << "`col_x` datetime DEFAULT NULL ON UPDATE current_timestamp()"
        << "";
    QTest::newRow("virtual column")
        << "`a` int(11) DEFAULT NULL,\n  `col_x` int(11) GENERATED ALWAYS AS (`a` * 2) VIRTUAL"
        << "";
    // The text inside the expression holds a doubled quote and a closing parenthesis, so reading
    // up to the first parenthesis would cut the expression short.
    QTest::newRow("stored column with a text")
        << "`b` varchar(20) DEFAULT NULL,\n  `col_x` varchar(25) GENERATED ALWAYS AS "
           "(concat(`b`,'x''y)')) STORED COMMENT 'made'"
        << "";
    // A text column can be indexed only with a prefix length, so losing the 10 would make the copy
    // fail and not just differ.
    QTest::newRow("unique prefix index")
        << "`col_x` varchar(200) DEFAULT NULL,\n  `b` text DEFAULT NULL,\n  UNIQUE KEY `ix` "
           "(`col_x`(50),`b`(10))"
        << "";
    QTest::newRow("descending index")
        << "`a` int(11) DEFAULT NULL,\n  `col_x` int(11) DEFAULT NULL,\n  KEY `ix` (`a` "
           "DESC,`col_x`)"
        << "";
    // One index names its method and the other does not; the copy must neither drop the first nor
    // add one to the second.
    QTest::newRow("named method")
        << "`col_x` int(11) DEFAULT NULL,\n  `a` int(11) DEFAULT NULL,\n  KEY `ix` (`col_x`) "
           "USING BTREE,\n  KEY `iy` (`a`)"
        << "";
    QTest::newRow("primary key prefix and order")
        << "`col_x` varchar(200) NOT NULL,\n  `b` int(11) NOT NULL,\n  PRIMARY KEY "
           "(`col_x`(20),`b` DESC)"
        << "";
    QTest::newRow("primary key method")
        << "`a` int(11) NOT NULL,\n  `col_x` int(11) NOT NULL,\n  PRIMARY KEY (`a`,`col_x` DESC) "
           "USING BTREE"
        << "";
    // The MEMORY engine supports hash indexes. Its ENGINE comes after the InnoDB one that the test
    // puts before the options, and the later one counts.
    QTest::newRow("primary key hash")
        << "`col_x` int(11) NOT NULL,\n  PRIMARY KEY (`col_x`) USING HASH"
        << " ENGINE=MEMORY";
    QTest::newRow("row format") << "`col_x` int(11) DEFAULT NULL"
                                << " ROW_FORMAT=COMPACT AVG_ROW_LENGTH=100";
    // Guards the opposite case: a table without extra options must not gain any in its copy.
    QTest::newRow("no options") << "`col_x` int(11) DEFAULT NULL"
                                << "";
}

// The server's own definition of a copy equals the original's; a rename of the column keeps it.
void TestMySQLTableLive::definitionSurvivesCopyAndRename()
{
    QFETCH(QString, body);
    QFETCH(QString, options);
    MySQLTableFixture &f = *m_fixture;
    const QString tail =
        QStringLiteral(" ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci");
    f.Run({"CREATE TABLE " + f.Qualified("rich") + " (\n  " + body + "\n)" + tail + options});
    const auto definition = [&f](const QString &Db, const QString &Table) {
        return f.Definition(Db, Table);
    };
    // The server's text is the yardstick, so it does not matter that the bodies above may be
    // spelled differently from how the server prints them.
    const QString original = definition(f.Db, "rich");
    const TMySQLTableInfo loaded = f.Load("rich");

    TMySQLTableInfo copy = loaded;
    copy.Database = f.OtherDb;
    copy.Name = "copied";
    const QStringList script = GenerateMySQLTableCreateSQL(copy, 0);
    f.Conn->ExecuteScript(script.join('\n'), ";");
    // The name is put back before comparing, so any difference left is one in the definition
    // itself.
    QCOMPARE(definition(f.OtherDb, "copied").replace("`copied`", "`rich`"), original);

    TMySQLTableInfo renamed = loaded;
    for (TMySQLFieldInfo &field : renamed.Fields)
        if (field.Name == "col_x")
            field.Name = "col_y";
    // Index columns are held by name, so they have to follow the rename by hand; the primary key
    // is stored in the fields and needs no such step.
    for (TMySQLIndexInfo &index : renamed.Indexes)
        for (TMySQLIndexFieldInfo &column : index.Columns)
            if (column.Name == "col_x")
                column.Name = "col_y";
    const QStringList alter = GenerateMySQLTableSQL(renamed, loaded);
    f.Conn->ExecuteScript(alter.join('\n'), ";");
    // Replaces in a copy, as QString::replace changes the string it is called on and original is
    // const.
    QCOMPARE(definition(f.Db, "rich"), QString(original).replace("`col_x`", "`col_y`"));
}

void TestMySQLTableLive::createScriptRunsInServerClient_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("options");
    // A fixed-length binary column's '' default is the column's length of NUL bytes.
    QTest::newRow("binary default of NUL bytes")
        << "`id` int(11) NOT NULL,\n  `salt` binary(32) NOT NULL DEFAULT '',\n  PRIMARY KEY "
           "(`id`)"
        << "";
    // The doubled backslash leaves \0 in the SQL, which the server stores as a NUL byte. The
    // default must equal one of the enum's values byte for byte, so an escape lost in either place
    // breaks the script.
    QTest::newRow("enum value and default with a NUL") << "`e` enum('a','b\\0c') DEFAULT 'b\\0c'"
                                                       << "";
    // The default is x, NUL, y, backslash, z. The comment adds a tab, Ctrl-Z, a quote, a carriage
    // return and a line feed, so each needs an escape or doubling that the client passes on
    // unchanged.
    QTest::newRow("default and comment with control bytes")
        << "`c` varchar(20) DEFAULT 'x\\0y\\\\z' COMMENT 'n\\0\\tt\\Zz\\\\b''q\\r\\ne'"
        << "";
}

// The create script of a copy runs in the server's own client, and the server's definition of
// the copy equals the original's.
void TestMySQLTableLive::createScriptRunsInServerClient()
{
    QFETCH(QString, body);
    QFETCH(QString, options);
    MySQLTableFixture &f = *m_fixture;
    f.Run(
        {"CREATE TABLE " + f.Qualified("rich") + " (\n  " + body + "\n) ENGINE=InnoDB" + options});
    const QString original = f.Definition(f.Db, "rich");
    TMySQLTableInfo copy = f.Load("rich");
    copy.Database = f.OtherDb;
    copy.Name = "copied";
    // Goes to the client as one text, so the script has to carry its own statement separators;
    // nothing splits it as ExecuteScript does.
    const QString script = GenerateMySQLTableCreateSQL(copy, 0).join('\n') + '\n';
    // The client refuses a raw NUL byte in piped statements unless it runs in binary mode, so the
    // script must hold such bytes in escaped form.
    QVERIFY2(!script.contains(QChar(u'\0')), qPrintable(script));
    // The client starts in f.Db while the copy belongs in f.OtherDb, so the script itself must say
    // where the table goes.
    const QString refused = RunInServerClient(f.Db, script);
    QVERIFY2(refused.isEmpty(), qPrintable(refused + script));
    QCOMPARE(f.Definition(f.OtherDb, "copied").replace("`copied`", "`rich`"), original);
}

// As the test class is defined in this .cpp file, its moc output has to be included after it.
QTEST_MAIN(TestMySQLTableLive)
#include "tst_mysqltablelive.moc"
