// The SQLite view and trigger records without a server: the stored CREATE statements taken
// apart (names in each quoted form, names with regular-expression characters) and the
// statements a save runs.

#include "dbms/sqlite/sqlitetriggerinfo.h"
#include "dbms/sqlite/sqliteviewinfo.h"

#include <QtTest>

// Lets a whole trigger record travel through a test table: addColumn and QFETCH work only with
// types the meta-type system knows.
Q_DECLARE_METATYPE(TSQLiteTriggerInfo)

class TestSQLiteViewTriggerSQL : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void viewDefinition_data();
    void viewDefinition();
    void viewStatements_data();
    void viewStatements();
    void triggerParts_data();
    void triggerParts();
    void triggerStatements_data();
    void triggerStatements();
};

// An empty definition stands for text that doesn't match the given name; the columns are what the
// optional out parameter must hold after the call.
void TestSQLiteViewTriggerSQL::viewDefinition_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("bare") << "v"
                          << "CREATE VIEW v AS SELECT 1"
                          << "SELECT 1" << QStringList();
    // Only the outer blanks go. The line break and the indent inside the query stay, because the
    // designer shows this text again.
    QTest::newRow("double quotes, lines") << "v"
                                          << "CREATE VIEW \"v\"\nAS\n  SELECT a\n  FROM t\n"
                                          << "SELECT a\n  FROM t" << QStringList();
    QTest::newRow("brackets, temp") << "v"
                                    << "create temp view [v] as select 2"
                                    << "select 2" << QStringList();
    QTest::newRow("backquotes, if not exists") << "v"
                                               << "CREATE VIEW IF NOT EXISTS `v` AS SELECT 3"
                                               << "SELECT 3" << QStringList();
    QTest::newRow("qualified") << "v"
                               << "CREATE VIEW main.\"v\" AS SELECT 4"
                               << "SELECT 4" << QStringList();
    // The name has to be compared as plain text. Put unescaped into a pattern, a$(b would open a
    // group that is never closed and match nothing.
    QTest::newRow("regex characters") << "a$(b"
                                      << "CREATE VIEW \"a$(b\" AS SELECT 5"
                                      << "SELECT 5" << QStringList();
    // The name a"b is stored as "a""b", so the doubled quote must be reduced to one, or the name
    // be doubled, before the two can agree.
    QTest::newRow("inner double quote") << "a\"b"
                                        << "CREATE VIEW \"a\"\"b\" AS SELECT 6"
                                        << "SELECT 6" << QStringList();
    QTest::newRow("single quote in name") << "it's"
                                          << "CREATE VIEW \"it's\" AS SELECT 7"
                                          << "SELECT 7" << QStringList();
    QTest::newRow("trailing blanks") << "v"
                                     << "CREATE VIEW v AS SELECT 8  \n\t "
                                     << "SELECT 8" << QStringList();
    // The name v is a prefix of vv. The match must cover the whole stored name, or one view would
    // show the query of another.
    QTest::newRow("another view's name") << "v"
                                         << "CREATE VIEW vv AS SELECT 1"
                                         << "" << QStringList();
    QTest::newRow("column list") << "v"
                                 << "CREATE VIEW v(a) AS SELECT 1"
                                 << "SELECT 1" << QStringList{"a"};
    // A comma inside a quoted name does not separate columns, so "a, b" stays one entry, and
    // `d``e` gives d`e. AS directly after the closing parenthesis must be recognised without a
    // blank.
    QTest::newRow("column list, quoted names, no blanks")
        << "v"
        << "CREATE VIEW \"v\"(\"a, b\",[c],`d``e`, f)AS SELECT 1, 2, 3, 4"
        << "SELECT 1, 2, 3, 4" << QStringList{"a, b", "c", "d`e", "f"};
    // A comment between the name and AS counts as no match, so the result is empty rather than a
    // partly read query.
    QTest::newRow("comment before AS") << "v"
                                       << "CREATE VIEW v /* c */ AS SELECT 1"
                                       << "" << QStringList();
    QTest::newRow("not a view") << "v"
                                << "CREATE TABLE v (a)"
                                << "" << QStringList();
}

void TestSQLiteViewTriggerSQL::viewDefinition()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(QString, definition);
    QFETCH(QStringList, columns);
    // Starts non-empty on purpose: rows that expect no columns pass only if the call clears the
    // list, also when the text does not match.
    QStringList read{"left over"};
    QCOMPARE(SQLiteViewDefinition(stored, name, &read), definition);
    QCOMPARE(read, columns);
    // What the designer shows reads back as the same names.
    QCOMPARE(SQLiteViewColumnsFromText(SQLiteViewColumnsText(columns)), columns);
}

// An empty old name marks a view that does not exist yet. The new name is v in each row, so no row
// covers a rename.
void TestSQLiteViewTriggerSQL::viewStatements_data()
{
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QString>("oldDefinition");
    QTest::addColumn<QString>("newDefinition");
    QTest::addColumn<QStringList>("expected");
    // The tail " ; ;  ;\n " is cut back to "SELECT 2" and a single semicolon is added. The empty
    // entry between DROP and CREATE is part of the expected list.
    QTest::newRow("edited, semicolons and blanks")
        << "v"
        << "SELECT 1"
        << "SELECT 2 ; ;  ;\n "
        << QStringList{"DROP VIEW \"main\".\"v\";", "", "CREATE VIEW \"main\".\"v\" AS",
                       "SELECT 2;"};
    QTest::newRow("unchanged") << "v"
                               << "SELECT 1"
                               << "SELECT 1" << QStringList();
    // Line ends and blanks at the end of lines do not count as a change, so opening and saving
    // such a view does not drop and recreate it. The blank before a is the same in both texts.
    QTest::newRow("unchanged, stored with CR LF and blanks after lines")
        << "v"
        << "SELECT a  \r\nFROM t\r\nGROUP BY  \r\n a\r\n  \r\n"
        << "SELECT a\nFROM t\nGROUP BY\n a" << QStringList();
    QTest::newRow("new") << ""
                         << ""
                         << "SELECT 1" << QStringList{"CREATE VIEW \"main\".\"v\" AS", "SELECT 1;"};
    // No query means no statements at all. A DROP sent alone here would lose the existing view.
    QTest::newRow("empty definition") << "v"
                                      << "SELECT 1"
                                      << "" << QStringList();
    // The semicolon gets a line of its own. Appended to the last line it would become part of the
    // comment and no longer end the statement.
    QTest::newRow("ends in a line comment")
        << ""
        << ""
        << "SELECT 1 -- one"
        << QStringList{"CREATE VIEW \"main\".\"v\" AS", "SELECT 1 -- one", ";"};
}

void TestSQLiteViewTriggerSQL::viewStatements()
{
    QFETCH(QString, oldName);
    QFETCH(QString, oldDefinition);
    QFETCH(QString, newDefinition);
    QFETCH(QStringList, expected);
    const TSQLiteViewInfo oldView{"main", oldName, oldDefinition};
    const TSQLiteViewInfo newView{"main", "v", newDefinition};
    // The edited record goes first and the stored one second; swapped, the rows would describe the
    // opposite change.
    QCOMPARE(GenerateSQLiteViewSQL(newView, oldView), expected);
}

// Fields in order: type, target, fire, event, when, columns (","), body; "-" for no match.
void TestSQLiteViewTriggerSQL::triggerParts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("parts");
    const QString body = "BEGIN\n  SELECT 1;\nEND";
    // The column list loses its quotes and blanks, so a, "b" is compared as "a,b". The condition
    // ends where the body's BEGIN starts.
    QTest::newRow("update of, when")
        << "trg"
        << "CREATE TRIGGER trg AFTER UPDATE OF a, \"b\" ON t FOR EACH ROW WHEN new.a > 0 " + body
        << QStringList{"TABLE", "t", "AFTER", "UPDATE", "new.a > 0", "a,b", body};
    // INSTEAD OF is what makes the target a view, as SQLite allows it only there. Keywords come
    // back in upper case with single blanks, though the text has "instead   of".
    QTest::newRow("instead of on a quoted view")
        << "trg"
        << "create trigger \"trg\" instead   of insert on [my view] " + body
        << QStringList{"VIEW", "my view", "INSTEAD OF", "INSERT", "", "", body};
    QTest::newRow("temp, if not exists, backquotes")
        << "t r"
        << "CREATE TEMP TRIGGER IF NOT EXISTS `t r` BEFORE DELETE ON \"a\"\"b\" " + body
        << QStringList{"TABLE", "a\"b", "BEFORE", "DELETE", "", "", body};
    QTest::newRow("update, no columns, regex name")
        << "x.(y)$"
        << "CREATE TRIGGER \"x.(y)$\" BEFORE UPDATE ON t BEGIN SELECT 2; END"
        << QStringList{"TABLE", "t", "BEFORE", "UPDATE", "", "", "BEGIN SELECT 2; END"};
    // A trigger without BEFORE, AFTER or INSTEAD OF is reported as no match; the parser is not
    // expected to fill in a default time.
    QTest::newRow("no firing time") << "trg"
                                    << "CREATE TRIGGER trg INSERT ON t " + body << QStringList{"-"};
    QTest::newRow("another trigger's name")
        << "trg"
        << "CREATE TRIGGER trg2 AFTER INSERT ON t " + body << QStringList{"-"};
}

void TestSQLiteViewTriggerSQL::triggerParts()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(QStringList, parts);
    TSQLiteTriggerInfo info;
    const bool parsed = ParseSQLiteTrigger(stored, name, info);
    QCOMPARE(parsed, parts.first() != "-");
    // A row without a match holds only "-", so there are no fields to compare.
    if (!parsed)
        return;
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments. Columns are joined without quoting, which is clear only while no row uses a
    // column name with a comma.
    QCOMPARE((QStringList{info.TriggerType, info.Target, info.Fire, info.Event, info.When,
                          info.UpdateOfFields.join(u','), info.Body}),
             parts);
}

void TestSQLiteViewTriggerSQL::triggerStatements_data()
{
    QTest::addColumn<TSQLiteTriggerInfo>("edited");
    QTest::addColumn<QStringList>("expected");
    // Fields in order: type, schema, name, target, fire, event, when, columns, body. The test
    // function holds the same record as its stored side; change both together, or the "unchanged"
    // row will produce statements.
    const TSQLiteTriggerInfo loaded{"TABLE",     "main",     "trg",
                                    "t",         "AFTER",    "UPDATE",
                                    "new.a > 0", {"a", "b"}, "BEGIN\n  SELECT 1;\nEND"};
    // The head shared by the rows that change an existing trigger. The "!!" entry between DROP and
    // CREATE is compared like the other lines.
    const QStringList drop{"DROP TRIGGER \"main\".\"trg\";", "!!",
                           "CREATE TRIGGER \"main\".\"trg\""};
    QTest::newRow("unchanged") << loaded << QStringList();
    // Copies the loaded record and applies one change, so each row shows what a single edited
    // field does to the statements.
    auto with = [&](auto change) {
        TSQLiteTriggerInfo info = loaded;
        change(info);
        return info;
    };
    // The tail " ; ;  " after END is reduced to one semicolon, and the body is split at its line
    // breaks into separate entries.
    QTest::newRow("body") << with([](auto &i) { i.Body = "BEGIN\n  SELECT 2;\nEND ; ;  "; })
                          << drop + QStringList{"AFTER UPDATE OF \"a\",\"b\" ON \"t\"",
                                                "WHEN new.a > 0", "BEGIN", "  SELECT 2;", "END;"};
    // The record still holds the columns a and b, but OF belongs to UPDATE alone, so they must not
    // appear after INSERT.
    QTest::newRow("event") << with([](auto &i) { i.Event = "INSERT"; })
                           << drop + QStringList{"AFTER INSERT ON \"t\"", "WHEN new.a > 0", "BEGIN",
                                                 "  SELECT 1;", "END;"};
    QTest::newRow("when cleared") << with([](auto &i) { i.When.clear(); })
                                  << drop + QStringList{"AFTER UPDATE OF \"a\",\"b\" ON \"t\"",
                                                        "BEGIN", "  SELECT 1;", "END;"};
    QTest::newRow("fire") << with([](auto &i) { i.Fire = "BEFORE"; })
                          << drop + QStringList{"BEFORE UPDATE OF \"a\",\"b\" ON \"t\"",
                                                "WHEN new.a > 0", "BEGIN", "  SELECT 1;", "END;"};
    QTest::newRow("columns") << with([](auto &i) { i.UpdateOfFields = {"b\"c"}; })
                             << drop + QStringList{"AFTER UPDATE OF \"b\"\"c\" ON \"t\"",
                                                   "WHEN new.a > 0", "BEGIN", "  SELECT 1;",
                                                   "END;"};
    QTest::newRow("no columns") << with([](auto &i) { i.UpdateOfFields.clear(); })
                                << drop + QStringList{"AFTER UPDATE ON \"t\"", "WHEN new.a > 0",
                                                      "BEGIN", "  SELECT 1;", "END;"};
    // As with views, an empty body yields nothing, so the existing trigger is not dropped without
    // a successor.
    QTest::newRow("no body") << with([](auto &i) { i.Body.clear(); }) << QStringList();
    // The template already ends in "END;" and gets no second semicolon. Blanks after the comment
    // and the empty line are kept as typed.
    QTest::newRow("new, template body")
        << TSQLiteTriggerInfo{"TABLE", "main",   "",
                              "t",     "BEFORE", "INSERT",
                              "",      {},       "BEGIN\n  -- Routine body goes here...  \n\nEND;"}
        << QStringList{"CREATE TRIGGER \"main\".\"trg\"",
                       "BEFORE INSERT ON \"t\"",
                       "BEGIN",
                       "  -- Routine body goes here...  ",
                       "",
                       "END;"};
}

void TestSQLiteViewTriggerSQL::triggerStatements()
{
    QFETCH(TSQLiteTriggerInfo, edited);
    QFETCH(QStringList, expected);
    const TSQLiteTriggerInfo loaded{"TABLE",     "main",     "trg",
                                    "t",         "AFTER",    "UPDATE",
                                    "new.a > 0", {"a", "b"}, "BEGIN\n  SELECT 1;\nEND"};
    // The empty name marks a new trigger. It is filled in here because the create statement needs
    // one, and the create function is called directly, so no DROP is expected.
    if (edited.Name.isEmpty()) {
        edited.Name = "trg";
        QCOMPARE(GenerateSQLiteTriggerCreateSQL(edited), expected);
        return;
    }
    QCOMPARE(GenerateSQLiteTriggerSQL(edited, loaded), expected);
}

QTEST_MAIN(TestSQLiteViewTriggerSQL)
#include "tst_sqliteviewtriggersql.moc"
