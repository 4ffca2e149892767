// The Firebird table statements: (edited, loaded) → exact statements in their fixed order,
// the column type and default texts by type, the columns that need a POSITION clause, the
// create script's copy flags, the names the server made left out of it (while changes still
// address them), and the changes that are refused before anything runs.

#include "dbms/firebird/firebirdtablesql.h"
#include "platform/exception.h"

#include <QtTest>

#include <functional>

// Lets whole records travel through the data tables, where QFETCH takes them out of a QVariant.
// The declarations have to stand at global scope and before the first addColumn that uses them.
Q_DECLARE_METATYPE(TFirebirdTableInfo)
Q_DECLARE_METATYPE(TFirebirdFieldInfo)

namespace
{

// Builds a column as if it came from the database, LoadedName equal to Name. A test that needs a
// new column clears LoadedName afterwards.
TFirebirdFieldInfo col(const QString &Name, const QString &Type, const QString &Length = {},
                       bool AllowNull = true)
{
    TFirebirdFieldInfo field;
    field.Name = Name;
    field.LoadedName = Name;
    field.DataType = Type;
    field.Length = Length;
    field.AllowNull = AllowNull;
    return field;
}

// The flag says that there is a default at all, apart from its text: {true, ""} on a VARCHAR is
// DEFAULT '', while a column without the flag gets no clause.
TFirebirdFieldInfo withDefault(TFirebirdFieldInfo Field, const QString &Value)
{
    Field.DefaultValue = {true, Value};
    return Field;
}

// A loaded table: every column's Position is its place.
TFirebirdTableInfo loaded(const QString &Name, TFirebirdFieldsInfo Fields)
{
    TFirebirdTableInfo info;
    info.Name = Name;
    // Loaded places count from 1, which leaves -1 free to mark an added column.
    for (int i = 0; i < Fields.size(); ++i)
        Fields[i].Position = i + 1;
    info.Fields = Fields;
    return info;
}

// Takes the record by value, applies the change to that copy and returns it. One base record can
// so serve as both the old and the edited side of a row without being altered.
TFirebirdTableInfo edit(TFirebirdTableInfo Info,
                        const std::function<void(TFirebirdTableInfo &)> &Change)
{
    Change(Info);
    return Info;
}

// Builds an ascending, active index. With Loaded false the LoadedName stays empty, which marks it
// as new, so the generator creates it instead of looking for its old form.
TFirebirdIndexInfo index(const QString &Name, const QStringList &Columns, bool Loaded = true)
{
    TFirebirdIndexInfo info;
    info.Name = Name;
    info.LoadedName = Loaded ? Name : QString();
    for (const QString &column : Columns)
        info.Fields.append({column, {}});
    info.Sorting = QStringLiteral("ASC");
    info.Active = true;
    return info;
}

// The generators return lines, so expected texts are cut the same way. A trailing line break
// counts: "x;\n" becomes "x;" and an empty entry, matching the blank line after an ALTER TABLE
// block. Empty text would give one empty entry, not an empty list.
QStringList lines(const QString &Text)
{
    return Text.split(u'\n');
}

} // namespace

class TestFirebirdTableSQL : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typeText_data();
    void typeText();
    void defaultClause_data();
    void defaultClause();
    void badTextsRaise_data();
    void badTextsRaise();
    void moves_data();
    void moves();
    void generate_data();
    void generate();
    void refusedChanges_data();
    void refusedChanges();
    void createScriptFlags();
    void serverNamesLeftOut_data();
    void serverNamesLeftOut();
    void changesAddressServerNames();
    void storedSources_data();
    void storedSources();
};

void TestFirebirdTableSQL::typeText_data()
{
    QTest::addColumn<TFirebirdFieldInfo>("field");
    QTest::addColumn<QString>("typeOnly");
    QTest::addColumn<QString>("full");

    TFirebirdFieldInfo numeric = col("N", "NUMERIC", "18");
    numeric.Decimals = "2";
    QTest::newRow("numeric keeps precision and scale") << numeric << "NUMERIC(18,2)"
                                                       << "NUMERIC(18,2)";
    // A missing scale is written as 0 instead of being left out, so NUMERIC with length 4 reads
    // NUMERIC(4,0).
    QTest::newRow("numeric without scale keeps its precision")
        << col("N", "NUMERIC", "4") << "NUMERIC(4,0)"
        << "NUMERIC(4,0)";
    // Without a length there is nothing to put in brackets, and no (0,0) may appear.
    QTest::newRow("bare numeric") << col("N", "DECIMAL") << "DECIMAL"
                                  << "DECIMAL";
    // The shorter text stops at the type. Nullability belongs to the full form.
    QTest::newRow("boolean") << col("B", "BOOLEAN", {}, false) << "BOOLEAN"
                             << "BOOLEAN NOT NULL";

    TFirebirdFieldInfo text = col("T", "VARCHAR", "40");
    text.CharacterSet = "UTF8";
    text.Collation = "UNICODE_CI";
    // The character set and the collation appear in the full form and are dropped from the type
    // alone.
    QTest::newRow("charset and collation") << text << "VARCHAR(40)"
                                           << "VARCHAR(40) CHARACTER SET UTF8 COLLATE UNICODE_CI";
    TFirebirdFieldInfo hostile = text;
    // Both names go into the statement outside a literal. A plain word such as UTF8 is written
    // bare; other text is quoted as an identifier with its quotes doubled, so a"b becomes "a""b"
    // and the semicolon ends nothing.
    hostile.CharacterSet = "UTF8 COLLATE X; DROP TABLE T";
    hostile.Collation = "a\"b";
    QTest::newRow("charset and collation names that are no plain names are quoted")
        << hostile << "VARCHAR(40)"
        << "VARCHAR(40) CHARACTER SET \"UTF8 COLLATE X; DROP TABLE T\" COLLATE \"a\"\"b\"";
    TFirebirdFieldInfo integer = col("I", "INTEGER");
    // A character set left on a numeric column must be ignored, as INTEGER CHARACTER SET UTF8 is
    // no valid declaration.
    integer.CharacterSet = "UTF8";
    QTest::newRow("no charset on a number") << integer << "INTEGER"
                                            << "INTEGER";

    TFirebirdFieldInfo blob = col("B", "BLOB", "80");
    // For a BLOB, Length holds the segment size and not a maximum length. Subtype and segment
    // belong to the type in both forms, the character set to the full one.
    blob.SubType = 1;
    blob.CharacterSet = "UTF8";
    QTest::newRow("text blob") << blob << "BLOB SUB_TYPE 1 SEGMENT SIZE 80"
                               << "BLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET UTF8";
    TFirebirdFieldInfo array = col("A", "INTEGER");
    array.Dimensions = "1:10,0:5";
    QTest::newRow("array") << array << "INTEGER [1:10,0:5]"
                           << "INTEGER [1:10,0:5]";
    TFirebirdFieldInfo bracketed = col("A", "CHAR", "2");
    // Bounds may come with or without their brackets and must end up with one pair: "[3]" does not
    // turn into [[3]].
    bracketed.Dimensions = "[3]";
    QTest::newRow("bracketed bounds") << bracketed << "CHAR(2) [3]"
                                      << "CHAR(2) [3]";
    TFirebirdFieldInfo computed = col("C", "INTEGER");
    // The expression takes the place of the type. The server works out INTEGER itself, so it is
    // not written.
    computed.ComputedBy = "A*2";
    QTest::newRow("computed") << computed << "COMPUTED BY (A*2)"
                              << "COMPUTED BY (A*2)";
    // The expression's literals would take the character set of the session that writes it.
    TFirebirdFieldInfo computedText = col("F", "VARCHAR", "37");
    // Naming the type along with the character set fixes the result, at the cost of a longer
    // clause in the full form. The short form has the expression alone.
    computedText.CharacterSet = "NONE";
    computedText.ComputedBy = "last_name || ', ' || first_name";
    QTest::newRow("computed text keeps its character set")
        << computedText << "COMPUTED BY (last_name || ', ' || first_name)"
        << "VARCHAR(37) CHARACTER SET NONE COMPUTED BY (last_name || ', ' || first_name)";
    TFirebirdFieldInfo computedUntyped = computedText;
    // Without a character set there is nothing to fix, and both forms fall back to the bare
    // expression although the type is known.
    computedUntyped.CharacterSet.clear();
    QTest::newRow("computed text without a character set")
        << computedUntyped << "COMPUTED BY (last_name || ', ' || first_name)"
        << "COMPUTED BY (last_name || ', ' || first_name)";
    // DEFAULT has to come before NOT NULL, the order Firebird's grammar asks for.
    QTest::newRow("default and not null")
        << withDefault(col("D", "DATE", {}, false), "CURRENT_DATE") << "DATE"
        << "DATE DEFAULT CURRENT_DATE NOT NULL";
}

void TestFirebirdTableSQL::typeText()
{
    QFETCH(TFirebirdFieldInfo, field);
    QFETCH(QString, typeOnly);
    QFETCH(QString, full);
    // The flag asks for the type alone, as ALTER ... TYPE takes it; false gives the full
    // declaration. Both run on one record, so what the short form leaves out is checked beside it.
    QCOMPARE(GenerateFirebirdFieldTypeSQL(field, true), typeOnly);
    QCOMPARE(GenerateFirebirdFieldTypeSQL(field, false), full);
}

void TestFirebirdTableSQL::defaultClause_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("clause");

    // Values are given as a user types them, without quotes. The column type decides whether they
    // become a literal.
    QTest::newRow("text") << "VARCHAR"
                          << "abc"
                          << "DEFAULT 'abc'";
    QTest::newRow("text with a quote") << "VARCHAR"
                                       << "it's"
                                       << "DEFAULT 'it''s'";
    // Empty text is a real default on a character column. On a number, in a row further down, the
    // same empty value gives no clause, as DEFAULT with nothing behind it would be a syntax error.
    QTest::newRow("empty text") << "VARCHAR"
                                << ""
                                << "DEFAULT ''";
    QTest::newRow("integer") << "INTEGER"
                             << "0"
                             << "DEFAULT 0";
    QTest::newRow("negative decimal") << "NUMERIC"
                                      << "-1.5"
                                      << "DEFAULT -1.5";
    QTest::newRow("double") << "DOUBLE PRECISION"
                            << "1e3"
                            << "DEFAULT 1e3";
    QTest::newRow("empty number") << "INTEGER"
                                  << ""
                                  << "";
    // A value shaped like a call goes through unquoted even on a type whose literals are quoted.
    QTest::newRow("call") << "TIMESTAMP"
                          << "NOW()"
                          << "DEFAULT NOW()";
    QTest::newRow("current date") << "DATE"
                                  << "CURRENT_DATE"
                                  << "DEFAULT CURRENT_DATE";
    // Context variables are matched without regard to case and written in capitals.
    QTest::newRow("current timestamp") << "TIMESTAMP"
                                       << "current_timestamp"
                                       << "DEFAULT CURRENT_TIMESTAMP";
    // The word NULL is the keyword even on a text column, so the text 'NULL' cannot be asked for
    // as a default this way. CURRENT_USER below is treated alike.
    QTest::newRow("null on text") << "VARCHAR"
                                  << "NULL"
                                  << "DEFAULT NULL";
    QTest::newRow("null on number") << "INTEGER"
                                    << "null"
                                    << "DEFAULT NULL";
    QTest::newRow("user on text") << "VARCHAR"
                                  << "CURRENT_USER"
                                  << "DEFAULT CURRENT_USER";
    // A date that is neither a context variable nor a call is quoted; bare, 2020-01-02 would be a
    // subtraction.
    QTest::newRow("date literal") << "DATE"
                                  << "2020-01-02"
                                  << "DEFAULT '2020-01-02'";
    QTest::newRow("boolean") << "BOOLEAN"
                             << "TRUE"
                             << "DEFAULT TRUE";
    // The quote inside is doubled, so what follows it stays part of the literal.
    QTest::newRow("text that looks like a statement") << "VARCHAR"
                                                      << "x'); DROP TABLE T; --"
                                                      << "DEFAULT 'x''); DROP TABLE T; --'";
}

void TestFirebirdTableSQL::defaultClause()
{
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QString, clause);
    QCOMPARE(GenerateFirebirdDefaultClause(withDefault(col("C", type), value)), clause);
    // Without the flag the clause is empty for the same type, so the text above came from the
    // default and not from the type.
    QCOMPARE(GenerateFirebirdDefaultClause(col("C", type)), QString());
}

void TestFirebirdTableSQL::badTextsRaise_data()
{
    QTest::addColumn<TFirebirdFieldInfo>("field");
    // Numbers are written unquoted, so their text has to be a whole number from start to end. The
    // valid beginning, 1, is not enough.
    QTest::newRow("numeric default that is no number")
        << withDefault(col("C", "INTEGER"), "1; DROP TABLE T");
    // F(1) alone would pass as a call. What follows the closing bracket makes the value invalid.
    QTest::newRow("call that ends the statement")
        << withDefault(col("C", "INTEGER"), "F(1); DROP TABLE T");
    QTest::newRow("type that ends the statement") << col("C", "INTEGER; DROP TABLE T");
    // Unlike names, lengths and bounds cannot be quoted, so text that does not fit their form has
    // to raise.
    QTest::newRow("length that is no number") << col("C", "VARCHAR", "10) NOT NULL, X INT");
    TFirebirdFieldInfo bounds = col("C", "INTEGER");
    bounds.Dimensions = "1:2]; DROP TABLE T";
    QTest::newRow("bounds that are no bounds") << bounds;
}

void TestFirebirdTableSQL::badTextsRaise()
{
    QFETCH(TFirebirdFieldInfo, field);
    QVERIFY_THROWS_EXCEPTION(Exception, GenerateFirebirdColumnSQL(field));
}

void TestFirebirdTableSQL::moves_data()
{
    // The first list holds the old places in the new order, -1 for an added column. The second
    // holds the indexes in the new order that need a POSITION clause.
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QList<int>>("moves");
    QTest::newRow("unchanged") << QList<int>{0, 1, 2, 3} << QList<int>{};
    // The columns 0, 1 and 2 keep their order among themselves, so one move of the column now at
    // index 0 is enough although the place of each has changed.
    QTest::newRow("last to the front") << QList<int>{3, 0, 1, 2} << QList<int>{0};
    QTest::newRow("first to the end") << QList<int>{1, 2, 3, 0} << QList<int>{3};
    // Moving either of the two would do. The expected answer is the one now in front, index 1.
    QTest::newRow("two swapped") << QList<int>{0, 2, 1, 3} << QList<int>{1};
    // ALTER TABLE ADD appends, so a column added at the end is already in place. One added further
    // up has to be moved there.
    QTest::newRow("added at the end") << QList<int>{0, 1, -1} << QList<int>{};
    QTest::newRow("added in the middle") << QList<int>{0, -1, 1} << QList<int>{1};
    QTest::newRow("added first") << QList<int>{-1, 0, 1} << QList<int>{0};
}

void TestFirebirdTableSQL::moves()
{
    QFETCH(QList<int>, positions);
    QFETCH(QList<int>, moves);
    TFirebirdFieldsInfo fields;
    for (int p : positions) {
        // Named after its old place, which makes a failing row easy to follow. The type plays no
        // part in the order.
        TFirebirdFieldInfo field = col(QString::number(p), "INTEGER");
        field.Position = p;
        fields << field;
    }
    QCOMPARE(GetFirebirdFieldMoves(fields), moves);
}

void TestFirebirdTableSQL::generate_data()
{
    QTest::addColumn<TFirebirdTableInfo>("edited");
    QTest::addColumn<TFirebirdTableInfo>("old");
    QTest::addColumn<QString>("statements");

    // An old record without a name stands for no table, which turns the same call into a create.
    const TFirebirdTableInfo none;
    TFirebirdFieldInfo id = col("ID", "INTEGER", {}, false);
    id.PrimaryKey = true;
    id.PrimaryKeyPosition = 1;
    // This column is not in the database yet, so it has no loaded name.
    id.LoadedName.clear();
    TFirebirdFieldInfo name = col("NAME", "VARCHAR", "40");
    name.LoadedName.clear();
    TFirebirdTableInfo created;
    created.Name = "T";
    created.Fields = {id, name};
    // The primary key follows as a statement of its own and has no constraint name because the
    // record gives none.
    QTest::newRow("new table") << created << none
                               << "CREATE TABLE \"T\"\n(\n\"ID\" INTEGER NOT NULL,\n"
                                  "\"NAME\" VARCHAR(40)\n);\n"
                                  "ALTER TABLE \"T\" ADD PRIMARY KEY (\"ID\");";
    // Rows without a name are skipped. With no column left there is no CREATE TABLE, and the grant
    // must go too, as it would address a table that does not exist.
    QTest::newRow("new table with nameless rows only") << edit(created, [](TFirebirdTableInfo &T) {
        for (auto &f : T.Fields)
            f.Name.clear();
        T.Privileges = {{"U1", {{"SELECT", true, false, false}}}};
    }) << none << "";
    QTest::newRow("new table with comments, an inactive expression index and a check")
        << edit(created,
                [](TFirebirdTableInfo &T) {
                    T.Comment = "it's";
                    T.Fields[1].Comment = "the name";
                    // An index over an expression has no column list; the expression goes behind
                    // COMPUTED BY instead.
                    TFirebirdIndexInfo upperName = index("IX", {}, false);
                    upperName.Expression = "UPPER(NAME)";
                    // Firebird creates an index active, so an inactive one takes a second
                    // statement after its CREATE. The index comment likewise has to wait until the
                    // index exists.
                    upperName.Active = false;
                    upperName.Comment = "by name";
                    T.Indexes = {upperName};
                    // The first two texts are the name and the loaded name. Both are empty, so the
                    // check is added without a CONSTRAINT part.
                    T.Checks = {{"", "", "ID > 0"}};
                })
        << none
        << "CREATE TABLE \"T\"\n(\n\"ID\" INTEGER NOT NULL,\n\"NAME\" VARCHAR(40)\n);\n"
           "COMMENT ON COLUMN \"T\".\"NAME\" IS 'the name';\n"
           "COMMENT ON TABLE \"T\" IS 'it''s';\n"
           "ALTER TABLE \"T\" ADD PRIMARY KEY (\"ID\");\n"
           "CREATE ASC INDEX \"IX\" ON \"T\" COMPUTED BY (UPPER(NAME));\n"
           "ALTER INDEX \"IX\" INACTIVE;\n"
           "COMMENT ON INDEX \"IX\" IS 'by name';\n"
           "ALTER TABLE \"T\" ADD CHECK(ID > 0);";

    const TFirebirdTableInfo four = loaded(
        "T", {col("A", "INTEGER"), col("B", "INTEGER"), col("C", "INTEGER"), col("D", "INTEGER")});
    QTest::newRow("equal records") << four << four << "";
    // The clause counts from 1: index 0 in the list is written as POSITION 1. The three columns
    // pushed back need no clause.
    QTest::newRow("last column to the front")
        << edit(four, [](TFirebirdTableInfo &T) { T.Fields.move(3, 0); }) << four
        << "ALTER TABLE \"T\"\nALTER \"D\" POSITION 1;\n";
    QTest::newRow("first column to the end")
        << edit(four, [](TFirebirdTableInfo &T) { T.Fields.move(0, 3); }) << four
        << "ALTER TABLE \"T\"\nALTER \"A\" POSITION 4;\n";
    // The column is added behind the others and then moved. From A, B, C, D the drop leaves A, B,
    // C, the add gives A, B, C, N, and POSITION 2 makes A, N, B, C. The three steps are separate
    // statements with a blank line between them.
    QTest::newRow("column added in the middle, one dropped")
        << edit(four,
                [](TFirebirdTableInfo &T) {
                    TFirebirdFieldInfo added = col("N", "SMALLINT");
                    added.LoadedName.clear();
                    added.Position = -1;
                    T.Fields.insert(1, added);
                    T.Fields.removeLast();
                })
        << four
        << "ALTER TABLE \"T\"\nDROP \"D\";\n\nALTER TABLE \"T\"\nADD \"N\" SMALLINT;\n\n"
           "ALTER TABLE \"T\"\nALTER \"N\" POSITION 2;\n";
    // The rename runs as a statement before the type change, so the second one has to say "B2";
    // "B" no longer exists by then.
    QTest::newRow("rename and retype: the type names the new name")
        << edit(four,
                [](TFirebirdTableInfo &T) {
                    T.Fields[1].Name = "B2";
                    T.Fields[1].DataType = "BIGINT";
                })
        << four
        << "ALTER TABLE \"T\"\nALTER \"B\" TO \"B2\";\n\n"
           "ALTER TABLE \"T\"\nALTER \"B2\" TYPE BIGINT;\n";
    // The text NULL with the flag set is an explicit default and differs from having none. "B" has
    // a default in the old record alone, which gives DROP DEFAULT. The three clauses share one
    // statement and follow the column order.
    QTest::newRow("defaults set and dropped")
        << edit(four,
                [](TFirebirdTableInfo &T) {
                    T.Fields[0].DefaultValue = {true, "NULL"};
                    T.Fields[2].DefaultValue = {true, "7"};
                })
        << edit(four,
                [](TFirebirdTableInfo &T) {
                    T.Fields[1].DefaultValue = {true, "1"};
                })
        << "ALTER TABLE \"T\"\nALTER \"A\" SET DEFAULT NULL,\nALTER \"B\" DROP DEFAULT,\n"
           "ALTER \"C\" SET DEFAULT 7;\n";
    // Both directions in one statement: "A" was nullable and becomes required, "B" was required
    // and becomes nullable.
    QTest::newRow("nullability with ALTER, never a system-table write")
        << edit(four,
                [](TFirebirdTableInfo &T) {
                    T.Fields[0].AllowNull = false;
                    T.Fields[1].AllowNull = true;
                })
        << edit(four, [](TFirebirdTableInfo &T) { T.Fields[1].AllowNull = false; })
        << "ALTER TABLE \"T\"\nALTER \"A\" SET NOT NULL,\nALTER \"B\" DROP NOT NULL;\n";
    QTest::newRow("comments") << edit(four, [](TFirebirdTableInfo &T) {
        T.Fields[0].Comment = "a";
        // A removed comment is written as an empty text, which is how Firebird deletes one.
        // Leaving the statement out would keep the old comment.
        T.Comment.clear();
    }) << edit(four, [](TFirebirdTableInfo &T) {
        T.Comment = "old";
    }) << "COMMENT ON COLUMN \"T\".\"A\" IS 'a';\nCOMMENT ON TABLE \"T\" IS '';";

    const TFirebirdTableInfo indexed = edit(four, [](TFirebirdTableInfo &T) {
        T.Indexes = {index("I1", {"A"}), index("I2", {"B", "C"})};
    });
    // The active state can be switched without building the index again, so a difference in it
    // alone does not lead to DROP and CREATE.
    QTest::newRow("active only → ALTER INDEX")
        << edit(indexed, [](TFirebirdTableInfo &T) { T.Indexes[1].Active = false; }) << indexed
        << "ALTER INDEX \"I2\" INACTIVE;";
    // Uniqueness and direction cannot be altered, so the index is dropped and created under its
    // old name. After removeFirst, index 0 in the list is "I2".
    QTest::newRow("changed index is re-created, removed one dropped")
        << edit(indexed,
                [](TFirebirdTableInfo &T) {
                    T.Indexes.removeFirst();
                    T.Indexes[0].Unique = true;
                    T.Indexes[0].Sorting = "DESC";
                })
        << indexed
        << "DROP INDEX \"I1\";\nDROP INDEX \"I2\";\n"
           "CREATE UNIQUE DESC INDEX \"I2\" ON \"T\" (\"B\",\"C\");";
    // "I2" covers "B" and has to be gone before that column can be. "I1" moves from "A" to "C" and
    // is created again when the columns are done.
    QTest::newRow("indexes and keys over a dropped column go first, re-creates last")
        << edit(indexed,
                [](TFirebirdTableInfo &T) {
                    T.Fields.removeAt(1);
                    T.Indexes.removeLast();
                    T.Indexes[0].Fields[0].Name = "C";
                    // The column's Order text does not reach the statement: the expected CREATE
                    // names "C" and nothing after it.
                    T.Indexes[0].Fields[0].Order = "junk; DROP TABLE T";
                })
        << indexed
        << "DROP INDEX \"I2\";\nDROP INDEX \"I1\";\n"
           "ALTER TABLE \"T\"\nDROP \"B\";\n\n"
           "CREATE ASC INDEX \"I1\" ON \"T\" (\"C\");";
    // A changed comment does not count as a changed index; it is written without a rebuild.
    QTest::newRow("index comment only")
        << edit(indexed, [](TFirebirdTableInfo &T) { T.Indexes[0].Comment = "x"; }) << indexed
        << "COMMENT ON INDEX \"I1\" IS 'x';";

    // The key is spread over two places: its name is on the table, its columns are marked on the
    // fields with their order in the key.
    const TFirebirdTableInfo keyed = edit(four, [](TFirebirdTableInfo &T) {
        T.PrimaryKeyName = "PK_T";
        T.Fields[0].PrimaryKey = true;
        T.Fields[0].PrimaryKeyPosition = 1;
    });
    // The key order comes from PrimaryKeyPosition and not from the column order: "B" has 1 and "A"
    // has 2, so the key reads ("B","A"). A key cannot be extended in place, hence the drop and the
    // add under the same name.
    QTest::newRow("primary key gets a second column")
        << edit(keyed,
                [](TFirebirdTableInfo &T) {
                    T.Fields[1].PrimaryKey = true;
                    T.Fields[1].PrimaryKeyPosition = 1;
                    T.Fields[0].PrimaryKeyPosition = 2;
                })
        << keyed
        << "ALTER TABLE \"T\" DROP CONSTRAINT \"PK_T\";\n"
           "ALTER TABLE \"T\" ADD CONSTRAINT \"PK_T\" PRIMARY KEY (\"B\",\"A\");";

    // LoadedName is set beside Name, so this key counts as one the table already has and a change
    // has to drop it by that name.
    TFirebirdForeignKeyInfo fk;
    fk.Name = fk.LoadedName = "FK1";
    fk.Fields = QStringList{"A", "B"};
    fk.RefTable = "P";
    fk.RefFields = QStringList{"X", "Y"};
    fk.OnDelete = "CASCADE";
    fk.OnUpdate = "RESTRICT";
    const TFirebirdTableInfo referencing =
        edit(four, [fk](TFirebirdTableInfo &T) { T.ForeignKeys = {fk}; });
    QTest::newRow("foreign key changed: dropped and added, RESTRICT left out")
        << edit(referencing, [](TFirebirdTableInfo &T) { T.ForeignKeys[0].OnUpdate = "SET NULL"; })
        << referencing
        << "ALTER TABLE \"T\" DROP CONSTRAINT \"FK1\";\n"
           "ALTER TABLE \"T\" ADD CONSTRAINT \"FK1\" FOREIGN KEY(\"A\",\"B\") REFERENCES "
           "\"P\"(\"X\",\"Y\") ON DELETE CASCADE ON UPDATE SET NULL;";
    // An entry without referenced columns is incomplete and is not written, yet the old key still
    // goes.
    QTest::newRow("foreign key without referenced columns is only dropped")
        << edit(referencing, [](TFirebirdTableInfo &T) { T.ForeignKeys[0].RefFields.clear(); })
        << referencing << "ALTER TABLE \"T\" DROP CONSTRAINT \"FK1\";";
    // The four empty texts are the name, the loaded name, the index name and the direction.
    // Nothing but the column list reaches the statement.
    QTest::newRow("nameless unique added") << edit(four, [](TFirebirdTableInfo &T) {
        T.Uniques = {{"", "", "", "", QStringList{"C"}}};
    }) << four << "ALTER TABLE \"T\" ADD UNIQUE(\"C\");";

    // The table's grants come before those of its columns. A column grant carries its column in
    // brackets behind the privilege.
    QTest::newRow("grants on the table and a column") << edit(four, [](TFirebirdTableInfo &T) {
        T.Privileges = {{"U1", {{"SELECT", true, false, false}}}};
        T.Fields[2].Privileges = {{"U2", {{"UPDATE", true, false, false}}}};
    }) << four << "GRANT SELECT ON \"T\" TO \"U1\";\nGRANT UPDATE(\"C\") ON \"T\" TO \"U2\";";
}

void TestFirebirdTableSQL::generate()
{
    QFETCH(TFirebirdTableInfo, edited);
    QFETCH(TFirebirdTableInfo, old);
    QFETCH(QString, statements);
    const QStringList result = GenerateFirebirdTableSQL(edited, old);
    // An empty expectation means no lines at all. Splitting "" would give one empty line and fail
    // the rows that expect nothing.
    QCOMPARE(result, statements.isEmpty() ? QStringList() : lines(statements));
}

void TestFirebirdTableSQL::refusedChanges_data()
{
    QTest::addColumn<TFirebirdTableInfo>("edited");
    QTest::addColumn<TFirebirdTableInfo>("old");
    TFirebirdFieldInfo text = col("T", "VARCHAR", "10");
    text.CharacterSet = "UTF8";
    const TFirebirdTableInfo table = loaded("X", {text, col("I", "INTEGER")});
    // There is no statement for this change alone, so it has to raise. Returning an empty list
    // would tell the user that nothing had changed while the edit was lost.
    QTest::newRow("character set only")
        << edit(table, [](TFirebirdTableInfo &T) { T.Fields[0].CharacterSet = "WIN1252"; })
        << table;
    QTest::newRow("collation only")
        << edit(table, [](TFirebirdTableInfo &T) { T.Fields[0].Collation = "UNICODE_CI"; })
        << table;
    // Firebird cannot turn a stored column into a computed one by altering it.
    QTest::newRow("stored to computed")
        << edit(table, [](TFirebirdTableInfo &T) { T.Fields[1].ComputedBy = "I*2"; }) << table;
    TFirebirdForeignKeyInfo fk;
    fk.Name = "FK";
    fk.Fields = QStringList{"I"};
    fk.RefTable = "P";
    fk.RefFields = QStringList{"I"};
    // The action goes into the statement as bare keywords and cannot be quoted, so text that is
    // not a known action is refused.
    fk.OnDelete = "CASCADE; DROP TABLE X";
    QTest::newRow("referential action that is no action")
        << edit(table, [fk](TFirebirdTableInfo &T) { T.ForeignKeys = {fk}; }) << table;
}

void TestFirebirdTableSQL::refusedChanges()
{
    QFETCH(TFirebirdTableInfo, edited);
    QFETCH(TFirebirdTableInfo, old);
    // The exception takes the place of the whole list, so the caller has no partial script it
    // could run.
    QVERIFY_THROWS_EXCEPTION(Exception, GenerateFirebirdTableSQL(edited, old));
}

void TestFirebirdTableSQL::createScriptFlags()
{
    TFirebirdFieldInfo id = col("ID", "INTEGER", {}, false);
    id.PrimaryKey = true;
    id.PrimaryKeyPosition = 1;
    id.Privileges = {{"U2", {{"UPDATE", true, false, false}}}};
    TFirebirdTableInfo table = loaded("T", {id, col("N", "VARCHAR", "5")});
    table.PrimaryKeyName = "PK_T";
    table.Comment = "c";
    table.Indexes = {index("IX_N", {"N"})};
    // The texts are the name, the loaded name, the index name and the direction. The index is
    // named like the constraint, so the full script needs no USING INDEX.
    TFirebirdUniqueInfo unique{"UQ", "UQ", "UQ", "ASC", QStringList{"N"}};
    table.Uniques = {unique};
    table.Checks = {{"CK", "CK", "ID > 0"}};
    table.Privileges = {{"U1", {{"SELECT", true, false, false}}}};

    const QStringList whole = GenerateFirebirdTableCreateSQL(table, 0);
    QVERIFY(whole.contains("ALTER TABLE \"T\" ADD CONSTRAINT \"PK_T\" PRIMARY KEY (\"ID\");"));
    QVERIFY(whole.contains("CREATE ASC INDEX \"IX_N\" ON \"T\" (\"N\");"));
    QVERIFY(whole.contains("ALTER TABLE \"T\" ADD CONSTRAINT \"CK\" CHECK(ID > 0);"));
    QVERIFY(whole.contains("ALTER TABLE \"T\" ADD CONSTRAINT \"UQ\" UNIQUE(\"N\");"));
    QVERIFY(whole.contains("GRANT SELECT ON \"T\" TO \"U1\";"));

    // Save As and a copy beside the source: the copy's key must not take the source's name.
    table.Name = "T_COPY";
    const QStringList copy = GenerateFirebirdTableCreateSQL(table, FirebirdCopyFlags::SameDatabase);
    // The copy keeps the columns, comment, primary key and grants. The key loses its name, and the
    // index, the unique and the check are left out altogether. The empty entry parts the keys from
    // the grants.
    QCOMPARE(copy, lines("CREATE TABLE \"T_COPY\"\n(\n\"ID\" INTEGER NOT NULL,\n"
                         "\"N\" VARCHAR(5)\n);\n"
                         "COMMENT ON TABLE \"T_COPY\" IS 'c';\n"
                         "ALTER TABLE \"T_COPY\" ADD PRIMARY KEY (\"ID\");\n"
                         "\n"
                         "GRANT SELECT ON \"T_COPY\" TO \"U1\";\n"
                         "GRANT UPDATE(\"ID\") ON \"T_COPY\" TO \"U2\";"));
    // The flags combine as bits. NoTablePrivileges drops the table's own grant; the grant on the
    // "ID" column stays.
    const QStringList noGrants = GenerateFirebirdTableCreateSQL(
        table, FirebirdCopyFlags::SameDatabase | FirebirdCopyFlags::NoTablePrivileges);
    QVERIFY(!noGrants.contains("GRANT SELECT ON \"T_COPY\" TO \"U1\";"));
    QVERIFY(noGrants.contains("GRANT UPDATE(\"ID\") ON \"T_COPY\" TO \"U2\";"));
}

// A create script leaves out the names the server gave unnamed constraints and key indexes (a
// new database has given INTEG_2 away already), keeps those the user gave, and writes a check
// as the server keeps it while its condition is unchanged.
void TestFirebirdTableSQL::serverNamesLeftOut_data()
{
    QTest::addColumn<TFirebirdTableInfo>("table");
    QTest::addColumn<QString>("constraints");

    TFirebirdFieldInfo id = col("ID", "INTEGER", {}, false);
    id.PrimaryKey = true;
    id.PrimaryKeyPosition = 1;
    const TFirebirdTableInfo table = loaded("T", {id, col("N", "VARCHAR", "5")});
    // Makes the table with a key of the given constraint name, index name and direction. It refers
    // to the local table, so it must not be used beyond this method.
    const auto key = [&table](const QString &Name, const QString &Index,
                              const QString &Sorting = "ASC") {
        return edit(table, [&](TFirebirdTableInfo &T) {
            T.PrimaryKeyName = Name;
            T.PrimaryKeyIndexName = Index;
            T.PrimaryKeySorting = Sorting;
        });
    };
    // INTEG_2 and RDB$PRIMARY1 are both of the form the server gives, so neither the constraint
    // name nor the index is written.
    QTest::newRow("unnamed key") << key("INTEG_2", "RDB$PRIMARY1")
                                 << "ALTER TABLE \"T\" ADD PRIMARY KEY (\"ID\");";
    QTest::newRow("named key on an index the server named")
        << key("PK_T", "RDB$PRIMARY7")
        << "ALTER TABLE \"T\" ADD CONSTRAINT \"PK_T\" PRIMARY KEY (\"ID\");";
    // Firebird names the key's index after the constraint unless told otherwise, so an equal index
    // name needs no USING INDEX.
    QTest::newRow("named key on its own index")
        << key("PK_T", "PK_T") << "ALTER TABLE \"T\" ADD CONSTRAINT \"PK_T\" PRIMARY KEY (\"ID\");";
    // The constraint name is the server's and the index name is the user's. They are judged
    // separately, so USING INDEX can follow a key without a name.
    QTest::newRow("unnamed key on an index the user named")
        << key("INTEG_4", "IX_KEY")
        << "ALTER TABLE \"T\" ADD PRIMARY KEY (\"ID\") USING INDEX \"IX_KEY\";";
    // The direction is written just when it is descending; the ascending row above has no ASC.
    QTest::newRow("unnamed key on a descending index")
        << key("INTEG_4", "IX_KEY", "DESC")
        << "ALTER TABLE \"T\" ADD PRIMARY KEY (\"ID\") USING DESC INDEX \"IX_KEY\";";
    // A made name has digits behind its prefix. INTEG_A and RDB$KEY do not, so they count as given
    // by the user and are kept.
    QTest::newRow("a user's name that only looks made")
        << key("INTEG_A", "RDB$KEY")
        << "ALTER TABLE \"T\" ADD CONSTRAINT \"INTEG_A\" PRIMARY KEY (\"ID\") USING INDEX "
           "\"RDB$KEY\";";

    // The other constraints beside an unnamed key.
    const TFirebirdTableInfo unnamedKey = key("INTEG_2", "RDB$PRIMARY1");
    const QString keyLine = "ALTER TABLE \"T\" ADD PRIMARY KEY (\"ID\");\n";
    // The delete rule is RESTRICT and the update rule CASCADE. RESTRICT is the default behaviour
    // and is left out, so the expected text has the update rule alone.
    TFirebirdForeignKeyInfo fk{"INTEG_5",        "INTEG_5", "RDB$FOREIGN3",   "ASC",
                               QStringList{"N"}, "P",       QStringList{"A"}, "RESTRICT",
                               "CASCADE"};
    QTest::newRow("unnamed foreign key")
        << edit(unnamedKey, [fk](TFirebirdTableInfo &T) { T.ForeignKeys = {fk}; })
        << keyLine + "ALTER TABLE \"T\" ADD FOREIGN KEY(\"N\") REFERENCES \"P\"(\"A\") ON UPDATE "
                     "CASCADE;";
    // The rows hold records already built, so changing fk here affects the next row and not the
    // one before it.
    fk.IndexName = "FK_IDX";
    QTest::newRow("unnamed foreign key on an index the user named")
        << edit(unnamedKey, [fk](TFirebirdTableInfo &T) { T.ForeignKeys = {fk}; })
        << keyLine +
               "ALTER TABLE \"T\" ADD FOREIGN KEY(\"N\") REFERENCES \"P\"(\"A\") ON UPDATE CASCADE "
               "USING INDEX \"FK_IDX\";";

    // The index behind a unique constraint is named by the server as RDB$ and a number, a
    // different pattern from those of primary and foreign keys.
    const TFirebirdUniqueInfo unique{"INTEG_3", "INTEG_3", "RDB$2", "ASC", QStringList{"N"}};
    QTest::newRow("unnamed unique")
        << edit(unnamedKey, [unique](TFirebirdTableInfo &T) { T.Uniques = {unique}; })
        << keyLine + "ALTER TABLE \"T\" ADD UNIQUE(\"N\");";

    QTest::newRow("unnamed check as stored") << edit(unnamedKey, [](TFirebirdTableInfo &T) {
        // The last text is the check as stored. It is used as it stands, with its lower-case
        // keyword, inner blanks and line break, because the condition in front of it still says
        // the same.
        T.Checks = {{"INTEG_7", "INTEG_7", "n >   'a'\n  OR n IS NULL",
                     "check ( n >   'a'\n  OR n IS NULL )"}};
    }) << keyLine + "ALTER TABLE \"T\" ADD check ( n >   'a'\n  OR n IS NULL );";
    QTest::newRow("named check as stored") << edit(unnamedKey, [](TFirebirdTableInfo &T) {
        T.Checks = {{"CK", "CK", "ID>0", "CHECK(ID>0)"}};
    }) << keyLine + "ALTER TABLE \"T\" ADD CONSTRAINT \"CK\" CHECK(ID>0);";
    QTest::newRow("check whose condition was edited")
        << edit(unnamedKey,
                [](TFirebirdTableInfo &T) {
                    // The condition says 1 and the stored text 0, so the stored text is out of
                    // date and the check is written from the condition.
                    T.Checks = {{"INTEG_7", "INTEG_7", "ID > 1", "CHECK (ID > 0)"}};
                })
        << keyLine + "ALTER TABLE \"T\" ADD CHECK(ID > 1);";
}

void TestFirebirdTableSQL::serverNamesLeftOut()
{
    QFETCH(TFirebirdTableInfo, table);
    QFETCH(QString, constraints);
    QStringList added;
    // Keeps the constraint statements and skips the CREATE TABLE lines. A stored check with a line
    // break has to be one list entry: split in two, its second half would not start with ALTER
    // TABLE and would be lost here.
    for (const QString &line : GenerateFirebirdTableCreateSQL(table, 0))
        if (line.startsWith(QLatin1String("ALTER TABLE")))
            added << line;
    QCOMPARE(added.join(u'\n'), constraints);
}

// In the table's own database the server's names are the constraints' names: changes drop them
// by those names, and a check loaded as stored is unchanged when the designer trims it.
void TestFirebirdTableSQL::changesAddressServerNames()
{
    TFirebirdFieldInfo id = col("ID", "INTEGER", {}, false);
    id.PrimaryKey = true;
    id.PrimaryKeyPosition = 1;
    TFirebirdTableInfo old = loaded("T", {id, col("N", "INTEGER", {}, false)});
    old.PrimaryKeyName = "INTEG_2";
    old.PrimaryKeyIndexName = "RDB$PRIMARY1";
    old.Checks = {{"INTEG_7", "INTEG_7", "n >   0", "CHECK ( n >   0 )"},
                  {"INTEG_8", "INTEG_8", "ID <> N", "CHECK (ID <> N)"}};
    TFirebirdTableInfo trimmed = old;
    // Blanks around the condition are ignored, those inside it are kept. The empty Source shows
    // that the comparison does not need the stored text on the edited side.
    trimmed.Checks[0].Expression = " n >   0 ";
    trimmed.Checks[0].Source.clear();
    QCOMPARE(GenerateFirebirdTableSQL(trimmed, old), QStringList());

    const TFirebirdTableInfo edited = edit(old, [](TFirebirdTableInfo &T) {
        // Removes INTEG_7 and leaves INTEG_8, which must not appear in the statements.
        T.Checks.removeFirst();
        T.Fields[1].PrimaryKey = true;
        T.Fields[1].PrimaryKeyPosition = 2;
    });
    // The names that a create script leaves out are written here, as they are the one handle for
    // dropping the constraints. The key takes INTEG_2 again, which is free once the old key is
    // gone.
    QCOMPARE(GenerateFirebirdTableSQL(edited, old),
             lines("ALTER TABLE \"T\" DROP CONSTRAINT \"INTEG_7\";\n"
                   "ALTER TABLE \"T\" DROP CONSTRAINT \"INTEG_2\";\n"
                   "ALTER TABLE \"T\" ADD CONSTRAINT \"INTEG_2\" PRIMARY KEY (\"ID\",\"N\");"));
}

void TestFirebirdTableSQL::storedSources_data()
{
    QTest::addColumn<QString>("defaultSource");
    QTest::addColumn<QString>("computedSource");
    QTest::addColumn<QString>("defaultValue");
    QTest::addColumn<QString>("computedBy");
    // A default arrives as stored, with its keyword and as SQL. Reducing it strips both, so
    // 'it''s' becomes it's, the form the clause tests above start from.
    QTest::newRow("quoted text") << "DEFAULT 'it''s'"
                                 << ""
                                 << "it's"
                                 << "";
    QTest::newRow("number") << "DEFAULT 0"
                            << ""
                            << "0"
                            << "";
    // The keyword is recognised in lower case, and the blanks and line break around the value are
    // dropped.
    QTest::newRow("null, lower case, blanks around") << "  default  NULL\n"
                                                     << ""
                                                     << "NULL"
                                                     << "";
    // A line break inside the literal is part of the value and has to survive the trimming.
    QTest::newRow("text over two lines") << "DEFAULT 'a\nb'"
                                         << ""
                                         << "a\nb"
                                         << "";
    QTest::newRow("context variable") << "DEFAULT CURRENT_TIMESTAMP"
                                      << ""
                                      << "CURRENT_TIMESTAMP"
                                      << "";
    QTest::newRow("computed") << ""
                              << "(A*2)"
                              << ""
                              << "A*2";
    // One outer pair is removed and no more. Stripping brackets from both ends without matching
    // them would leave "A) + (B".
    QTest::newRow("computed of parenthesized terms") << ""
                                                     << "((A) + (B))"
                                                     << ""
                                                     << "(A) + (B)";
}

void TestFirebirdTableSQL::storedSources()
{
    QFETCH(QString, defaultSource);
    QFETCH(QString, computedSource);
    QFETCH(QString, defaultValue);
    QFETCH(QString, computedBy);
    TFirebirdFieldInfo field;
    // An empty source stands for a column without a default, so the flag follows from it.
    field.DefaultValue = {!defaultSource.isEmpty(), defaultSource};
    field.ComputedBy = computedSource;
    // Changes the record in place, so the two source texts are replaced by their reduced forms.
    ReduceFirebirdFieldSources(field);
    QCOMPARE(field.DefaultValue.Value, defaultValue);
    QCOMPARE(field.ComputedBy, computedBy);
}

// These tests just build texts from records in memory, so they run without an application object
// or a server.
QTEST_APPLESS_MAIN(TestFirebirdTableSQL)
#include "tst_firebirdtablesql.moc"
