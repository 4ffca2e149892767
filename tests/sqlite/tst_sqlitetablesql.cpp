// The SQLite table record without a server: what the reader takes from stored CREATE TABLE and
// CREATE INDEX statements (nested parentheses, each quoted form, conflict clauses, deferrable
// foreign keys, what a rebuild must keep), and the statements of a change: ADD COLUMN, the
// rebuild in its order with its column mapping, indexes, defaults and sizes.

#include "dbms/sqlite/sqlitetablesql.h"
#include "platform/exception.h"

#include <QtTest>

namespace
{

// One line per column and constraint, only with what is set.
QStringList Describe(const TSQLiteTableInfo &Info)
{
    // The order of the lines is fixed: columns, then the table key, uniques, checks, foreign keys
    // and options. The expected lists in reader_data are written in this order.
    QStringList lines;
    for (const TSQLiteFieldInfo &f : Info.Fields) {
        QStringList parts{f.Name};
        // The size is put together again without blanks, so NUMERIC(10, 2) shows as NUMERIC(10,2).
        // Decimals show only together with a length.
        if (!f.DataType.isEmpty())
            parts << f.DataType + (f.Length.isEmpty()
                                       ? QString()
                                       : "(" + f.Length +
                                             (f.Decimals.isEmpty() ? "" : "," + f.Decimals) + ")");
        // NOT NULL gives NN, and a conflict clause follows a colon: NOT NULL ON CONFLICT IGNORE
        // gives NN:IGNORE.
        if (!f.AllowNull)
            parts << "NN" + (f.NotNullConflict.isEmpty() ? "" : ":" + f.NotNullConflict);
        // The number is the place in the key, not in the table, and c marks a key declared on the
        // column itself. INTEGER PRIMARY KEY AUTOINCREMENT gives PK1c+AI, while b in PRIMARY KEY
        // (b DESC, a) gives PK1DESC.
        if (f.PrimaryKey)
            parts << "PK" + QString::number(f.PrimaryKeyPosition) + f.PrimaryKeyOrder +
                         (f.ColumnPrimaryKey ? "c" : "") + (f.Autoincrement ? "+AI" : "");
        if (!f.Collation.isEmpty())
            parts << "C:" + f.Collation;
        // Shows the value as a user edits it and the SQL as stored, split by a bar: DEFAULT
        // 'It''s' gives D:It's|'It''s'. The flag decides, not the text, so an empty default still
        // shows.
        if (f.DefaultValue.HasDefault)
            parts << "D:" + f.DefaultValue.Value + "|" + f.DefaultSQL;
        // A column check is held as its whole clause, with the CHECK keyword and any constraint
        // name, and is shown as it is. Table checks keep name and expression apart.
        for (const QString &check : f.Checks)
            parts << check;
        if (!f.Generated.isEmpty())
            parts << f.Generated;
        lines << parts.join(' ');
    }
    // This line appears only for a key with a name or a conflict clause. The key's columns are
    // already marked on their own lines.
    if (!Info.PrimaryKeyName.isEmpty() || !Info.PrimaryKeyConflict.isEmpty())
        lines << "PK " + Info.PrimaryKeyName + " " + Info.PrimaryKeyConflict;
    // Without a name or a conflict clause the blanks stay, so UNIQUE (a) gives "U (a) " with a
    // blank at the end, which an expected line has to contain.
    for (const TSQLiteUniqueInfo &u : Info.Uniques) {
        QStringList cols;
        for (const auto &c : u.Fields)
            cols << c.Name + (c.Collation.isEmpty() ? "" : " " + c.Collation) +
                        (c.Order.isEmpty() ? "" : " " + c.Order);
        lines << "U " + u.Name + "(" + cols.join(',') + ") " + u.Conflict;
    }
    for (const TSQLiteCheckInfo &c : Info.Checks)
        lines << "CK " + c.Name + "(" + c.Expression + ")";
    // Both actions are shown even when the statement names none, so a clause left out must have
    // been read as NO ACTION.
    for (const TSQLiteForeignKeyInfo &k : Info.ForeignKeys)
        lines << "FK " + k.Name + "(" + k.Fields.join(',') + ")->" + k.RefTable + "(" +
                     k.RefFields.join(',') + ") " + k.OnDelete + "/" + k.OnUpdate +
                     (k.Deferred ? " deferred" : "");
    if (!Info.Options.isEmpty())
        lines << "OPT " + Info.Options;
    if (!Info.ParseError.isEmpty())
        lines << "ERROR";
    return lines;
}

// Builds a column that counts as already stored, since LoadedName equals Name. A test that wants a
// new column clears LoadedName afterwards; one that wants a rename changes Name alone.
TSQLiteFieldInfo Field(const QString &Name, const QString &Type = "TEXT", bool AllowNull = true)
{
    TSQLiteFieldInfo f;
    f.Name = f.LoadedName = Name;
    f.DataType = Type;
    f.AllowNull = AllowNull;
    return f;
}

// A loaded table t of main: id INTEGER PRIMARY KEY, name TEXT NOT NULL, an index on name, a
// trigger.
TSQLiteTableInfo Loaded()
{
    // Each call builds the table afresh, so a test can edit one copy and pass another as the
    // stored state.
    TSQLiteTableInfo t;
    t.Database = "main";
    t.Name = "t";
    TSQLiteFieldInfo id = Field("id", "INTEGER");
    id.PrimaryKey = true;
    id.PrimaryKeyPosition = 1;
    // The key belongs to the column, so the generated statement has it in the column's own line
    // and no separate PRIMARY KEY clause.
    id.ColumnPrimaryKey = true;
    t.Fields << id << Field("name", "TEXT", false);
    TSQLiteIndexInfo index;
    index.Name = index.LoadedName = "ix";
    index.Fields << TSQLiteIndexFieldInfo{"name", "", ""};
    // The WHERE part has no place in the index fields above. Only this stored text carries it, so
    // a rebuild has to use the text to bring the index back whole.
    index.LoadedSQL = "CREATE INDEX ix ON t (name) WHERE name <> ''";
    t.Indexes << index;
    t.Triggers << "CREATE TRIGGER trg AFTER INSERT ON t BEGIN SELECT 1; END";
    return t;
}

} // namespace

using TableChange = std::function<void(TSQLiteTableInfo &)>;
// Lets a test data column carry a function, for addColumn and QFETCH. The macro has to stand
// outside any namespace and ahead of the first use of the type in test data.
Q_DECLARE_METATYPE(TableChange)

class TestSQLiteTableSQL : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs the slots by name: the one ending in _data fills a table, and its partner then
    // runs once for each row.
    void reader_data();
    void reader();
    void indexReader_data();
    void indexReader();
    void changes_data();
    void changes();
    void defaultsAndSizes_data();
    void defaultsAndSizes();
    void unreadTableIsNotRebuilt();
    void renameWithRebuild();
    void createFlags();
};

// Each row pairs a stored statement with the lines Describe has to give for it. The single line
// ERROR stands for a statement the reader must report as not understood.
void TestSQLiteTableSQL::reader_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("integer primary key") << "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)"
                                         << QStringList{"id INTEGER PK1c", "name TEXT"};
    // The key names b first, so b gets place 1 and a place 2, although a is the first column. The
    // conflict word comes back in capitals.
    QTest::newRow("named table key, conflict, declared order")
        << "CREATE TABLE t (a INT, b INT, CONSTRAINT pk PRIMARY KEY (b DESC, a) ON CONFLICT "
           "replace)"
        << QStringList{"a INT PK2", "b INT PK1DESC", "PK pk REPLACE"};
    QTest::newRow("sizes") << "CREATE TABLE t (a NUMERIC(10, 2), b VARCHAR( 20 ), c TEXT, "
                              "d UNSIGNED BIG INT)"
                           << QStringList{"a NUMERIC(10,2)", "b VARCHAR(20)", "c TEXT",
                                          "d UNSIGNED BIG INT"};
    // Only a quoted string loses its quotes in the value. Numbers with a sign, keywords, blobs and
    // expressions in parentheses keep their SQL form, and c, with no DEFAULT, must show none.
    QTest::newRow("defaults")
        << "CREATE TABLE t (a TEXT DEFAULT 'It''s', b INT DEFAULT 0, c TEXT, "
           "d TEXT DEFAULT CURRENT_TIMESTAMP, e INT DEFAULT -5, f INT DEFAULT (1 + (2)), "
           "g BLOB DEFAULT x'0aFF', h BLOB DEFAULT X'')"
        << QStringList{"a TEXT D:It's|'It''s'",
                       "b INT D:0|0",
                       "c TEXT",
                       "d TEXT D:CURRENT_TIMESTAMP|CURRENT_TIMESTAMP",
                       "e INT D:-5|-5",
                       "f INT D:(1 + (2))|(1 + (2))",
                       "g BLOB D:x'0aFF'|x'0aFF'",
                       "h BLOB D:X''|X''"};
    // The outer parentheses are taken off and the inner ones kept. In the second check the
    // parenthesis inside the string ')' must not be counted as the closing one.
    QTest::newRow("check with nested parentheses")
        << "CREATE TABLE t (x TEXT, CONSTRAINT ck CHECK (length(trim(x)) > (0)), CHECK(x <> ')'))"
        << QStringList{"x TEXT", "CK ck(length(trim(x)) > (0))", "CK (x <> ')')"};
    // Checks stay with their column in the order written, with the constraint name quoted anew.
    // Both the long and the short form of a generated column are kept as they were declared.
    QTest::newRow("column checks, autoincrement, generated")
        << "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, q INT CHECK (q > (0)) "
           "CONSTRAINT qc CHECK (q < 10), d INT GENERATED ALWAYS AS (q * 2) STORED, "
           "e INT AS (q + 1))"
        << QStringList{"id INTEGER PK1c+AI",
                       "q INT CHECK (q > (0)) CONSTRAINT \"qc\" CHECK (q < 10)",
                       "d INT GENERATED ALWAYS AS (q * 2) STORED", "e INT AS (q + 1)"};
    // Each form loses its quotes, and a doubled quote inside becomes a single one: "x""y" is read
    // as x"y. The collation name comes back in capitals.
    QTest::newRow("quoted names in each form")
        << "CREATE TABLE \"a b\" (\"x\"\"y\" TEXT, [sq br] INT, `back``q` INT, 'single' INT, "
           "UNIQUE (\"x\"\"y\", [sq br] COLLATE nocase DESC))"
        << QStringList{"x\"y TEXT", "sq br INT", "back`q INT", "single INT",
                       "U (x\"y,sq br NOCASE DESC) "};
    // A UNIQUE on a column is read as a constraint of the table over that one column. The line of
    // b therefore shows nothing of it, and "U (b) FAIL" comes ahead of u2.
    QTest::newRow("conflict clauses")
        << "CREATE TABLE t (a TEXT NOT NULL ON CONFLICT IGNORE COLLATE NOCASE, b TEXT UNIQUE ON "
           "CONFLICT FAIL, c INT, d INT, CONSTRAINT u2 UNIQUE (c, d) ON CONFLICT ROLLBACK)"
        << QStringList{"a TEXT NN:IGNORE C:NOCASE", "b TEXT", "c INT", "d INT", "U (b) FAIL",
                       "U u2(c,d) ROLLBACK"};
    // REFERENCES on a column joins the same list as the table's own foreign keys, in the order
    // declared. Only fb is deferred: for the last key NOT DEFERRABLE outweighs INITIALLY DEFERRED.
    QTest::newRow("foreign keys, deferrable")
        << "CREATE TABLE t (pid INTEGER REFERENCES parent(id), a INT, b INT, c INT, "
           "FOREIGN KEY (a) REFERENCES parent(id) ON DELETE CASCADE, "
           "CONSTRAINT fb FOREIGN KEY (b) REFERENCES \"parent\" (id) ON UPDATE NO ACTION "
           "DEFERRABLE INITIALLY DEFERRED, "
           "FOREIGN KEY (c) REFERENCES parent(id) NOT DEFERRABLE INITIALLY DEFERRED)"
        << QStringList{"pid INTEGER",
                       "a INT",
                       "b INT",
                       "c INT",
                       "FK (pid)->parent(id) NO ACTION/NO ACTION",
                       "FK (a)->parent(id) CASCADE/NO ACTION",
                       "FK fb(b)->parent(id) NO ACTION/NO ACTION deferred",
                       "FK (c)->parent(id) NO ACTION/NO ACTION"};
    // The line comment stands between the parenthesis and the first column, and the other one
    // holds a comma. Neither may split a column or end up in a name.
    QTest::newRow("without rowid, strict, comments")
        << "CREATE TABLE t ( -- the key\n k TEXT PRIMARY KEY, /* v, w */ v BLOB) WITHOUT ROWID, "
           "STRICT"
        << QStringList{"k TEXT PK1c", "v BLOB", "OPT WITHOUT ROWID, STRICT"};
    // There is no column list to read here, so the reader has to report it instead of returning a
    // table without columns.
    QTest::newRow("as select") << "CREATE TABLE t AS SELECT 1" << QStringList{"ERROR"};
    QTest::newRow("unknown column clause")
        << "CREATE TABLE t (a INT NOT 5)" << QStringList{"ERROR"};
}

void TestSQLiteTableSQL::reader()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, expected);
    TSQLiteTableInfo info;
    ParseSQLiteCreateTable(sql, info);
    // Only the presence of a message is tested, so its wording can change without touching the
    // rows.
    if (expected == QStringList{"ERROR"}) {
        QVERIFY(!info.ParseError.isEmpty());
        return;
    }
    // Compared ahead of the lines, so a statement that fails unexpectedly shows the reader's
    // message and not just a difference between two lists.
    QCOMPARE(info.ParseError, QString());
    QCOMPARE(Describe(info), expected);
}

void TestSQLiteTableSQL::indexReader_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("unique");
    QTest::addColumn<QString>("columns");
    QTest::newRow("unique, desc") << "CREATE UNIQUE INDEX ix ON t (a, b DESC)" << true
                                  << "a,b DESC";
    // The index name itself holds parentheses. The column list must be found after the table name,
    // not at the first opening parenthesis.
    QTest::newRow("quoted, collate")
        << "CREATE INDEX \"i(x)\" ON \"t\"(\"a\" COLLATE NOCASE)" << false << "a NOCASE";
}

void TestSQLiteTableSQL::indexReader()
{
    QFETCH(QString, sql);
    QFETCH(bool, unique);
    QFETCH(QString, columns);
    TSQLiteIndexInfo index;
    QVERIFY(ParseSQLiteCreateIndex(sql, index));
    QCOMPARE(index.Unique, unique);
    QStringList cols;
    // The filter drops empty parts before joining, so a column without a collation gives "b DESC"
    // with one blank and a plain one gives just "a".
    for (const auto &c : index.Fields)
        cols << (QStringList{c.Name, c.Collation, c.Order}
                     .filter(QRegularExpression("."))
                     .join(' '));
    QCOMPARE(cols.join(','), columns);
}

void TestSQLiteTableSQL::changes_data()
{
    QTest::addColumn<TableChange>("change");
    QTest::addColumn<QStringList>("expected");
    // The end shared by the rebuilds. Dropping the table takes its index and trigger along, so
    // both are created again from their stored text, with the database put before the name. With
    // legacy_alter_table on, the rename does not rewrite or check views and triggers that name t,
    // which does not exist at that moment.
    const QStringList rebuildTail{
        "DROP TABLE \"main\".\"t\";",
        "PRAGMA legacy_alter_table=ON;",
        "ALTER TABLE \"main\".\"t_S\" RENAME TO \"t\";",
        "PRAGMA legacy_alter_table=OFF;",
        "CREATE INDEX \"main\".ix ON t (name) WHERE name <> '';",
        "CREATE TRIGGER \"main\".trg AFTER INSERT ON t BEGIN SELECT 1; END;"};
    QTest::newRow("unchanged") << TableChange([](TSQLiteTableInfo &) {}) << QStringList();
    // A nullable column in last place can be added in place, so one statement does it and neither
    // the index nor the trigger is touched.
    QTest::newRow("nullable column appended") << TableChange([](TSQLiteTableInfo &t) {
        TSQLiteFieldInfo f = Field("note");
        // An empty LoadedName is what marks the column as new.
        f.LoadedName.clear();
        t.Fields << f;
    }) << QStringList{"ALTER TABLE \"main\".\"t\" ADD COLUMN \"note\" TEXT;"};
    QTest::newRow("column renamed, one added, one moved")
        << TableChange([](TSQLiteTableInfo &t) {
               // LoadedName stays "id", which tells a rename from a deleted column with a new one
               // beside it.
               t.Fields[0].Name = "ident";
               TSQLiteFieldInfo f = Field("added", "INT", false);
               f.LoadedName.clear();
               f.DefaultValue = {true, "1"};
               // ADD COLUMN can only append, so a new column in first place forces a rebuild. The
               // copy leaves the column out, and existing rows take its default, 1.
               t.Fields.prepend(f);
           })
        // The rename goes first, in place; the rebuild copies the renamed column.
        << QStringList{"ALTER TABLE \"main\".\"t\" RENAME COLUMN \"id\" TO \"ident\";",
                       "CREATE TABLE \"main\".\"t_S\" (",
                       "\"added\" INT NOT NULL DEFAULT 1,",
                       "\"ident\" INTEGER PRIMARY KEY,",
                       "\"name\" TEXT NOT NULL);",
                       "",
                       "INSERT INTO \"main\".\"t_S\"(\"ident\",\"name\") SELECT "
                       "\"ident\",\"name\" FROM \"main\".\"t\";"} +
               rebuildTail;
    // No column of the old table is left, so there is nothing to copy: the script goes from CREATE
    // TABLE straight to the drop, with no INSERT between them.
    QTest::newRow("column deleted, every column new") << TableChange([](TSQLiteTableInfo &t) {
        t.Fields = {Field("z")};
        t.Fields[0].LoadedName.clear();
    }) << QStringList{"CREATE TABLE \"main\".\"t_S\" (", "\"z\" TEXT);"} + rebuildTail;
    // SQLite cannot add a table constraint to an existing table, so one new check is enough for a
    // rebuild, with both columns copied under their own names.
    QTest::newRow("check added, autoincrement kept")
        << TableChange([](TSQLiteTableInfo &t) {
               t.Checks << TSQLiteCheckInfo{"ck", "", "length(name) > (0)"};
           })
        << QStringList{"CREATE TABLE \"main\".\"t_S\" (",
                       "\"id\" INTEGER PRIMARY KEY,",
                       "\"name\" TEXT NOT NULL,",
                       "CONSTRAINT \"ck\" CHECK (length(name) > (0)));",
                       "",
                       "INSERT INTO \"main\".\"t_S\"(\"id\",\"name\") SELECT \"id\",\"name\" FROM "
                       "\"main\".\"t\";"} +
               rebuildTail;
    // SQLite refuses ADD COLUMN for a NOT NULL column without a default, so being last does not
    // help and the table is rebuilt.
    QTest::newRow("NOT NULL column without default appended")
        << TableChange([](TSQLiteTableInfo &t) {
               TSQLiteFieldInfo f = Field("must", "TEXT", false);
               f.LoadedName.clear();
               t.Fields << f;
           })
        << QStringList{"CREATE TABLE \"main\".\"t_S\" (",
                       "\"id\" INTEGER PRIMARY KEY,",
                       "\"name\" TEXT NOT NULL,",
                       "\"must\" TEXT NOT NULL);",
                       "",
                       "INSERT INTO \"main\".\"t_S\"(\"id\",\"name\") SELECT \"id\",\"name\" FROM "
                       "\"main\".\"t\";"} +
               rebuildTail;
    // The drop goes by LoadedName and the create by Name, so a renamed index does not leave its
    // old self behind. The table is not rebuilt.
    QTest::newRow("index edited")
        << TableChange([](TSQLiteTableInfo &t) {
               t.Indexes[0].Name = "ix2";
               t.Indexes[0].Unique = true;
           })
        << QStringList{"DROP INDEX \"main\".\"ix\";",
                       "CREATE UNIQUE INDEX \"main\".\"ix2\" ON \"t\" (\"name\");"};
    // An index that was loaded but is no longer in the list counts as deleted.
    QTest::newRow("index deleted") << TableChange([](TSQLiteTableInfo &t) { t.Indexes.clear(); })
                                   << QStringList{"DROP INDEX \"main\".\"ix\";"};
    // LoadedName is left empty, so the index counts as new and no drop comes first.
    QTest::newRow("index added") << TableChange([](TSQLiteTableInfo &t) {
        TSQLiteIndexInfo index;
        index.Name = "iy";
        index.Fields << TSQLiteIndexFieldInfo{"id", "", "DESC"};
        t.Indexes << index;
    }) << QStringList{"CREATE INDEX \"main\".\"iy\" ON \"t\" (\"id\" DESC);"};
}

void TestSQLiteTableSQL::changes()
{
    QFETCH(TableChange, change);
    QFETCH(QStringList, expected);
    TSQLiteTableInfo edited = Loaded();
    change(edited);
    // The last argument becomes part of the working table's name, t_S. Passing a fixed one keeps
    // the expected lines the same on every run.
    QCOMPARE(GenerateSQLiteTableSQL(edited, Loaded(), "S"), expected);
}

void TestSQLiteTableSQL::defaultsAndSizes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("decimals");
    QTest::addColumn<bool>("hasDefault");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("column");
    QTest::newRow("text default") << "TEXT"
                                  << ""
                                  << "" << true << "abc"
                                  << "\"c\" TEXT DEFAULT 'abc'";
    QTest::newRow("integer default") << "INTEGER"
                                     << ""
                                     << "" << true << "0"
                                     << "\"c\" INTEGER DEFAULT 0";
    // The flag separates this from having no default at all: true with an empty value gives
    // DEFAULT '', while the row "no default" passes false and its value x is ignored.
    QTest::newRow("empty string") << "VARCHAR"
                                  << ""
                                  << "" << true << ""
                                  << "\"c\" VARCHAR DEFAULT ''";
    // A value in parentheses is taken as an expression and goes out unquoted. In quotes it would
    // become plain text.
    QTest::newRow("parenthesised") << "TEXT"
                                   << ""
                                   << "" << true << "(lower('A'))"
                                   << "\"c\" TEXT DEFAULT (lower('A'))";
    QTest::newRow("quote doubled") << "TEXT"
                                   << ""
                                   << "" << true << "it's"
                                   << "\"c\" TEXT DEFAULT 'it''s'";
    // The column is a number, but the value is not one, so it is quoted like text. Its own quote
    // is doubled, which keeps the whole value inside one literal; a bare 0 in an INTEGER column
    // needs no quotes.
    QTest::newRow("quote doubled, number column") << "INT"
                                                  << ""
                                                  << "" << true << "1'); DROP TABLE t; --"
                                                  << "\"c\" INT DEFAULT '1''); DROP TABLE t; --'";
    QTest::newRow("current timestamp") << "DATETIME"
                                       << ""
                                       << "" << true << "CURRENT_TIMESTAMP"
                                       << "\"c\" DATETIME DEFAULT CURRENT_TIMESTAMP";
    // The keyword stays bare in a text column and in small letters too. Quoted, it would store the
    // word and not the time.
    QTest::newRow("current timestamp, text") << "TEXT"
                                             << ""
                                             << "" << true << "current_timestamp"
                                             << "\"c\" TEXT DEFAULT current_timestamp";
    QTest::newRow("no default") << "TEXT"
                                << ""
                                << "" << false << "x"
                                << "\"c\" TEXT";
    // The type decides which sizes are written: VARCHAR takes the length and drops the decimals,
    // NUMERIC takes both, and INTEGER takes neither.
    QTest::newRow("varchar size") << "VARCHAR"
                                  << "20"
                                  << "2" << false << ""
                                  << "\"c\" VARCHAR(20)";
    QTest::newRow("numeric size") << "NUMERIC"
                                  << "10"
                                  << "2" << false << ""
                                  << "\"c\" NUMERIC(10,2)";
    QTest::newRow("integer size") << "INTEGER"
                                  << "10"
                                  << "" << false << ""
                                  << "\"c\" INTEGER";
}

void TestSQLiteTableSQL::defaultsAndSizes()
{
    QFETCH(QString, type);
    QFETCH(QString, length);
    QFETCH(QString, decimals);
    QFETCH(bool, hasDefault);
    QFETCH(QString, value);
    QFETCH(QString, column);
    TSQLiteFieldInfo f = Field("c", type);
    f.Length = length;
    f.Decimals = decimals;
    f.DefaultValue = {hasDefault, value};
    QCOMPARE(GenerateSQLiteColumnSQL(f), column);
}

// A rename that needs a rebuild as well: from 3.25 on refused while a stored index or trigger
// the rebuild creates again names the old column (it would name a column that is gone); before
// 3.25 the rebuild copies the column into its new name.
void TestSQLiteTableSQL::renameWithRebuild()
{
    const TSQLiteTableInfo old = Loaded();
    TSQLiteTableInfo edited = old;
    edited.Fields[1].Name = "title";
    // The rename alone could be done in place. Allowing NULL as well is what makes the rebuild
    // necessary.
    edited.Fields[1].AllowNull = true;
    try {
        GenerateSQLiteTableSQL(edited, old, "S", SQLiteRenameColumnVersion);
        QFAIL("the rename and the rebuild were taken together");
    } catch (const Exception &E) {
        // The text of ix names the column "name" and has to be reported. The trigger's text does
        // not mention it, so the message must leave trg out.
        const QString message = QString::fromUtf8(E.what());
        QVERIFY2(message.contains("\"ix\"") && !message.contains("trg"), qPrintable(message));
    }
    // The number means 3.15.2, a version without RENAME COLUMN, so the script has to begin with
    // the new table and not with an ALTER TABLE.
    const QStringList script = GenerateSQLiteTableSQL(edited, old, "S", 3015002);
    QCOMPARE(script.value(0), "CREATE TABLE \"main\".\"t_S\" (");
    QVERIFY(script.contains("INSERT INTO \"main\".\"t_S\"(\"id\",\"title\") SELECT "
                            "\"id\",\"name\" FROM \"main\".\"t\";"));
}

// A table the reader did not understand is not rebuilt (which would lose what it did not
// read); what needs no rebuild still goes.
void TestSQLiteTableSQL::unreadTableIsNotRebuilt()
{
    TSQLiteTableInfo old = Loaded();
    // Any text here marks the table as not understood. It is set before the copy is made, so both
    // states carry it.
    old.ParseError = "a column constraint expected";
    TSQLiteTableInfo edited = old;
    // A changed name alone is already refused for such a table.
    edited.Fields[1].Name = "title";
    QVERIFY_THROWS_EXCEPTION(Exception, GenerateSQLiteTableSQL(edited, old, "S"));
    // Starts again from the stored state, so the rename refused above does not count in the second
    // half.
    edited = old;
    edited.Fields << Field("note");
    edited.Fields.last().LoadedName.clear();
    QCOMPARE(GenerateSQLiteTableSQL(edited, old, "S").size(), 1);
}

void TestSQLiteTableSQL::createFlags()
{
    TSQLiteTableInfo t = Loaded();
    // One constraint of each kind is added, so that each flag has something to leave out.
    t.Checks << TSQLiteCheckInfo{"", "", "id > 0"};
    t.Uniques << TSQLiteUniqueInfo{"", "", {{"name", "", ""}}, ""};
    t.ForeignKeys << TSQLiteForeignKeyInfo{"",     "",        {"id"},      "p",
                                           {"id"}, "CASCADE", "NO ACTION", false};
    t.Name = "t_copy";
    // 31 has the five lowest bits set. With it the constraints and the index are left out, while
    // the columns keep NOT NULL and the primary key.
    QCOMPARE(GenerateSQLiteTableCreateSQL(t, 31),
             (QStringList{"CREATE TABLE \"main\".\"t_copy\" (", "\"id\" INTEGER PRIMARY KEY,",
                          "\"name\" TEXT NOT NULL);"}));
    // With no flag set everything is written except the trigger, which is not part of this script.
    // The index text now names t_copy and keeps its WHERE; ON UPDATE NO ACTION, the default, is
    // not spelled out.
    const QStringList full = GenerateSQLiteTableCreateSQL(t, 0);
    // Skips the CREATE TABLE line and the two column lines, which the comparison above covers.
    QCOMPARE(full.mid(3),
             (QStringList{"UNIQUE (\"name\"),", "CHECK (id > 0),",
                          "FOREIGN KEY (\"id\") REFERENCES \"p\" (\"id\") ON DELETE CASCADE);",
                          "CREATE INDEX \"main\".\"ix\" ON \"t_copy\" (name) WHERE name <> '';"}));
}

// Supplies main() with an application object. The moc file has to be included below because the
// class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestSQLiteTableSQL)
#include "tst_sqlitetablesql.moc"
