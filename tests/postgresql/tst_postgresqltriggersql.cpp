// The statements the PostgreSQL trigger designer saves with, the catalogue query by server
// version, the WHEN condition taken from the server's trigger text, and the argument and
// column lists typed on the page.

#include "dbms/postgresql/postgresqldesigntriggerfrm.h"
#include "dbms/postgresql/postgresqltriggerinfo.h"
#include "platform/exception.h"

#include <QtTest>

// Registers the struct with Qt's meta-type system, so that a data table can hold it: addColumn and
// QFETCH below store and fetch the edited and the loaded trigger as this type.
Q_DECLARE_METATYPE(TPostgreSQLTriggerInfo)

namespace
{

// The baseline trigger for the save tests. A row copies it and changes a few fields, so its
// expected script differs from the plain one only in the parts those fields control. Changing a
// value here therefore changes the expected text of many rows at once.
TPostgreSQLTriggerInfo LoadedTrigger()
{
    TPostgreSQLTriggerInfo t;
    t.SchemaName = "s";
    t.TriggerName = "tr";
    t.Fire = "BEFORE";
    t.OnInsert = true;
    t.OnUpdate = true;
    t.TableName = "t";
    t.ForEach = "ROW";
    t.FunctionSchema = "f";
    // The function name carries its own parentheses. The generator has to split them off, because
    // the script quotes the name alone: fn() becomes "fn"().
    t.FunctionName = "fn()";
    t.IsEnabled = true;
    // With IsEnabled true and mode "O" a freshly created trigger needs no ALTER TABLE after it;
    // mode "A" does, as the TRUNCATE row shows.
    t.EnabledMode = "O";
    t.Comment = "c";
    return t;
}

// Names the table of the loaded trigger. Rows that re-create the trigger start with it even when
// the edited trigger sits on another table.
const QString Drop = "DROP TRIGGER \"tr\" ON \"s\".\"t\";";

} // namespace

// QtTest pairs each test slot with the slot of the same name ending in _data: the data slot fills
// a table, then the test runs once per row and reads the columns with QFETCH. The functions under
// test take plain values and return text or lists, or throw Exception for input they refuse, so no
// server connection is opened here. To cover a new case, add a row; the test bodies hold only the
// comparison.
class TestPostgreSQLTriggerSQL : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statements_data();
    void statements();
    void catalogueQueryByVersion_data();
    void catalogueQueryByVersion();
    void whenCondition_data();
    void whenCondition();
    void typedLists_data();
    void typedLists();
    void typedFunctionText_data();
    void typedFunctionText();
};

// Each row gives the trigger as edited, the trigger as loaded and the script lines expected from
// the two. There are three outcomes: nothing to run, in-place statements for the enabled state or
// the comment, or a drop followed by a new CREATE. A default-constructed loaded trigger stands for
// one that does not exist yet, so those rows expect no DROP.
void TestPostgreSQLTriggerSQL::statements_data()
{
    QTest::addColumn<TPostgreSQLTriggerInfo>("edited");
    QTest::addColumn<TPostgreSQLTriggerInfo>("loaded");
    QTest::addColumn<QStringList>("expected");

    const TPostgreSQLTriggerInfo loaded = LoadedTrigger();
    QTest::newRow("no change") << loaded << loaded << QStringList();

    // The variable e is reused by the following rows. Streaming it into a row stores a copy, so
    // later edits leave earlier rows alone, but it must be reset from loaded wherever a row should
    // not inherit the previous changes.
    TPostgreSQLTriggerInfo e = loaded;
    e.IsEnabled = false;
    QTest::newRow("disabled only")
        << e << loaded << QStringList{"ALTER TABLE \"s\".\"t\" DISABLE TRIGGER \"tr\";"};
    // The same pair with the sides swapped: the disabled trigger is now the loaded one, so the
    // difference runs the other way.
    QTest::newRow("enabled only") << loaded << e
                                  << QStringList{"ALTER TABLE \"s\".\"t\" ENABLE TRIGGER \"tr\";"};
    e = loaded;
    e.Comment = "it's";
    QTest::newRow("comment only") << e << loaded
                                  << QStringList{
                                         "COMMENT ON TRIGGER \"tr\" ON \"s\".\"t\" IS 'it''s';"};
    // Continues from the row before, so only the comment differs from the loaded one. Going from
    // 'c' to empty still needs a statement, since leaving it out would keep the old comment on the
    // server.
    e.Comment.clear();
    QTest::newRow("comment emptied")
        << e << loaded << QStringList{"COMMENT ON TRIGGER \"tr\" ON \"s\".\"t\" IS '';"};

    // Timing and events belong to CREATE TRIGGER, so the trigger is dropped and made again. The
    // drop also loses the enabled state and the comment, which is why the script ends by disabling
    // the new trigger and by setting the comment 'c' again, although the comment was not edited.
    e = loaded;
    e.Fire = "AFTER";
    e.OnUpdate = false;
    e.OnDelete = true;
    e.IsEnabled = false;
    QTest::newRow("timing and events re-create")
        << e << loaded
        << QStringList{Drop,
                       "CREATE TRIGGER \"tr\"",
                       "AFTER INSERT OR DELETE",
                       "ON \"s\".\"t\"",
                       "FOR EACH ROW",
                       "EXECUTE PROCEDURE \"f\".\"fn\"();",
                       "ALTER TABLE \"s\".\"t\" DISABLE TRIGGER \"tr\";",
                       "COMMENT ON TRIGGER \"tr\" ON \"s\".\"t\" IS 'c';"};

    // The drop has to name the old table "t", where the trigger still is, while the CREATE names
    // the new one. The double quote in the new table name is doubled inside the quoted identifier.
    // With the comment emptied nothing follows the CREATE, as a new trigger starts without one.
    e = loaded;
    e.TableName = "o\"ther";
    e.Comment.clear();
    QTest::newRow("other table: dropped from the old one")
        << e << loaded
        << QStringList{Drop,
                       "CREATE TRIGGER \"tr\"",
                       "BEFORE INSERT OR UPDATE",
                       "ON \"s\".\"o\"\"ther\"",
                       "FOR EACH ROW",
                       "EXECUTE PROCEDURE \"f\".\"fn\"();"};

    e = loaded;
    e.Comment.clear();
    // The column list belongs to UPDATE alone and follows it after OF; INSERT stays bare.
    e.UpdateColumns = {"a", "b\"c"};
    e.WhenCondition = "old.a IS DISTINCT FROM new.a";
    // Arguments are written as string literals. The quote in x'y is doubled, the single backslash
    // in z\w stays single, and the empty third value still gives '', because dropping it would
    // change the number of arguments the function sees. The list takes the place of the empty
    // parentheses in fn().
    e.Arguments = {"x'y", "z\\w", ""};
    QTest::newRow("update columns, WHEN and arguments")
        << e << loaded
        << QStringList{Drop,
                       "CREATE TRIGGER \"tr\"",
                       "BEFORE INSERT OR UPDATE OF \"a\", \"b\"\"c\"",
                       "ON \"s\".\"t\"",
                       "FOR EACH ROW",
                       "WHEN (old.a IS DISTINCT FROM new.a)",
                       "EXECUTE PROCEDURE \"f\".\"fn\"('x''y', 'z\\w', '');"};

    TPostgreSQLTriggerInfo view = loaded;
    view.TriggerName = "v";
    view.Fire = "INSTEAD OF";
    view.OnInsert = false;
    view.OnDelete = true;
    view.Comment.clear();
    view.FunctionName = "fn";
    QTest::newRow("INSTEAD OF, function without parentheses")
        << view << TPostgreSQLTriggerInfo()
        << QStringList{"CREATE TRIGGER \"v\"", "INSTEAD OF UPDATE OR DELETE", "ON \"s\".\"t\"",
                       "FOR EACH ROW", "EXECUTE PROCEDURE \"f\".\"fn\";"};

    // PostgreSQL fires TRUNCATE triggers per statement only, hence the change of ForEach. CREATE
    // TRIGGER cannot express the mode "A", so an ALTER TABLE with ENABLE ALWAYS has to follow it.
    TPostgreSQLTriggerInfo truncate = loaded;
    truncate.Fire = "AFTER";
    truncate.OnInsert = truncate.OnUpdate = false;
    truncate.OnTruncate = true;
    truncate.ForEach = "STATEMENT";
    truncate.EnabledMode = "A";
    truncate.Comment.clear();
    QTest::newRow("TRUNCATE, enabled always")
        << truncate << TPostgreSQLTriggerInfo()
        << QStringList{"CREATE TRIGGER \"tr\"",
                       "AFTER TRUNCATE",
                       "ON \"s\".\"t\"",
                       "FOR EACH STATEMENT",
                       "EXECUTE PROCEDURE \"f\".\"fn\"();",
                       "ALTER TABLE \"s\".\"t\" ENABLE ALWAYS TRIGGER \"tr\";"};

    // Constraint triggers in PostgreSQL must be AFTER and FOR EACH ROW. The expected lines also
    // fix the clause order the server's grammar asks for: the referenced table, then the deferral,
    // then FOR EACH.
    TPostgreSQLTriggerInfo constraint = loaded;
    constraint.Fire = "AFTER";
    constraint.IsConstraint = true;
    constraint.IsDeferrable = true;
    constraint.IsInitiallyDeferred = true;
    constraint.ReferencedSchema = "r";
    constraint.ReferencedTable = "u";
    constraint.Comment.clear();
    QTest::newRow("constraint trigger keeps its deferral")
        << constraint << TPostgreSQLTriggerInfo()
        << QStringList{"CREATE CONSTRAINT TRIGGER \"tr\"",
                       "AFTER INSERT OR UPDATE",
                       "ON \"s\".\"t\"",
                       "FROM \"r\".\"u\"",
                       "DEFERRABLE INITIALLY DEFERRED",
                       "FOR EACH ROW",
                       "EXECUTE PROCEDURE \"f\".\"fn\"();"};
    // Starts from the TRUNCATE row, so AFTER, STATEMENT and the empty comment carry over. The mode
    // has to go back to "O", or the script would end with the ENABLE ALWAYS statement again.
    TPostgreSQLTriggerInfo transition = truncate;
    transition.OnTruncate = false;
    transition.OnUpdate = true;
    transition.EnabledMode = "O";
    transition.OldTableName = "o";
    transition.NewTableName = "n";
    QTest::newRow("transition tables")
        << transition << TPostgreSQLTriggerInfo()
        << QStringList{"CREATE TRIGGER \"tr\"", "AFTER UPDATE",
                       "ON \"s\".\"t\"",        "REFERENCING OLD TABLE AS \"o\" NEW TABLE AS \"n\"",
                       "FOR EACH STATEMENT",    "EXECUTE PROCEDURE \"f\".\"fn\"();"};

    TPostgreSQLTriggerInfo none = loaded;
    none.OnInsert = none.OnUpdate = false;
    none.Comment.clear();
    QTest::newRow("no event: the fire word alone")
        << none << TPostgreSQLTriggerInfo()
        << QStringList{"CREATE TRIGGER \"tr\"", "BEFORE", "ON \"s\".\"t\"", "FOR EACH ROW",
                       "EXECUTE PROCEDURE \"f\".\"fn\"();"};
}

void TestPostgreSQLTriggerSQL::statements()
{
    QFETCH(TPostgreSQLTriggerInfo, edited);
    QFETCH(TPostgreSQLTriggerInfo, loaded);
    QFETCH(QStringList, expected);
    // Compares the whole list, so a missing, additional or misplaced line fails the row. One
    // CREATE TRIGGER spans several entries, and only the last of them ends with a semicolon.
    QCOMPARE(GeneratePostgreSQLTriggerSQL(edited, loaded), expected);
}

void TestPostgreSQLTriggerSQL::catalogueQueryByVersion_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    // The name filter accepts the bare trigger name or the form "name (table)", because a trigger
    // name is unique only within its table. The values are string literals here, so the single
    // quote in o'k is doubled and the double quote in t"r is left as it is.
    QTest::newRow("8.4 filters constraint triggers")
        << 8004000 << true
        << QStringList{"WHERE NOT t.tgisconstraint",
                       "AND n.nspname='o''k' AND (t.tgname='t\"r' OR t.tgname || ' (' || "
                       "tab.relname || ')'='t\"r')"}
        << QStringList{"tgisinternal", "tgargs", "tgoldtable", "INSTEAD OF"};
    // When case does not matter, lower() has to stand on both sides of each comparison, the schema
    // included; on one side only, a name with capitals would never match.
    QTest::newRow("9.6 filters internal triggers")
        << 9006000 << false
        << QStringList{"WHERE NOT t.tgisinternal",
                       "AND lower(n.nspname)=lower('o''k') AND (lower(t.tgname)=lower('t\"r') OR "
                       "lower(t.tgname || ' (' || tab.relname || ')')=lower('t\"r'))"}
        << QStringList{"tgargs", "tgoldtable"};
    QTest::newRow("15 reads every part") << 15000000 << true
                                         << QStringList{"WHERE NOT t.tgisinternal",
                                                        "encode(t.tgargs, 'hex')",
                                                        "t.tgoldtable",
                                                        "pg_get_triggerdef(t.oid)",
                                                        "'INSTEAD OF'",
                                                        "AS truncate_event"}
                                         << QStringList{"tgisconstraint"};
}

void TestPostgreSQLTriggerSQL::catalogueQueryByVersion()
{
    QFETCH(int, version);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    // The schema o'k and the name t"r are fixed here and appear in the expected fragments of the
    // rows, so the two places must change together.
    const QString sql = PostgreSQLTriggerSQL(version, caseSensitive, "o'k", "t\"r");
    // Looks for fragments instead of comparing the full query, so its other parts can change
    // without touching the rows. A failure prints the fragment and then the query.
    for (const QString &text : present)
        QVERIFY2(sql.contains(text), qPrintable(text + "\n" + sql));
    for (const QString &text : absent)
        QVERIFY2(!sql.contains(text), qPrintable(text + "\n" + sql));
}

// Each row holds a trigger definition as the server prints it and the text inside the outer
// parentheses of WHEN. A definition without WHEN gives an empty condition.
void TestPostgreSQLTriggerSQL::whenCondition_data()
{
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QString>("condition");
    QTest::newRow("none") << "CREATE TRIGGER tr BEFORE INSERT ON s.t FOR EACH ROW EXECUTE "
                             "FUNCTION f()"
                          << "";
    // The first closing parenthesis ends only (old.a <> new.a), and the last one in the text
    // belongs to the call f('a)'). The reader therefore has to match parentheses, keeping the
    // inner ones and removing just the outer pair.
    QTest::newRow("nested parentheses and a ')' in a literal")
        << "CREATE TRIGGER tr BEFORE UPDATE ON s.t FOR EACH ROW WHEN ((old.a <> new.a) AND "
           "(new.b = ')x(')) EXECUTE FUNCTION f('a)')"
        << "(old.a <> new.a) AND (new.b = ')x(')";
    // The trigger and table names both contain WHEN ( inside double quotes, so the first match in
    // the text is not the clause. The column "c)" holds a closing parenthesis too; counting it
    // would cut the condition off at new."c.
    QTest::newRow("names holding the keywords")
        << "CREATE TRIGGER \"x WHEN (y\" AFTER UPDATE ON s.\"t WHEN (\" FOR EACH ROW WHEN "
           "(new.\"c)\" > 0) EXECUTE FUNCTION f()"
        << "new.\"c)\" > 0";
}

void TestPostgreSQLTriggerSQL::whenCondition()
{
    QFETCH(QString, definition);
    QFETCH(QString, condition);
    QCOMPARE(PostgreSQLTriggerWhen(definition), condition);
}

// The first column picks the parser: true for a column list, false for trigger arguments. In rows
// marked invalid the expected values are not looked at, because parsing has to throw.
void TestPostgreSQLTriggerSQL::typedLists_data()
{
    QTest::addColumn<bool>("columns");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("valid");
    // Blanks around the commas are dropped, a doubled quote becomes one, a bare number is taken as
    // its text, and '' counts as a value of its own.
    QTest::newRow("arguments") << false << "'a', 'b''c' , 12, ''"
                               << QStringList{"a", "b'c", "12", ""} << true;
    QTest::newRow("argument with a comma") << false << "'a, b'" << QStringList{"a, b"} << true;
    // Blank text means no arguments and is accepted. That differs from an empty place between two
    // commas in a column list, which the row "empty column" expects to be refused.
    QTest::newRow("no arguments") << false << "  " << QStringList() << true;
    QTest::newRow("unclosed argument") << false << "'a, b" << QStringList() << false;
    QTest::newRow("argument with a lone quote") << false << "'a'b'" << QStringList() << false;
    QTest::newRow("columns") << true << "a, \"B\"\"c\", \"d, e\""
                             << QStringList{"a", "B\"c", "d, e"} << true;
    QTest::newRow("empty column") << true << "a,,b" << QStringList() << false;
    QTest::newRow("column with a quote") << true << "a\"b" << QStringList() << false;
}

void TestPostgreSQLTriggerSQL::typedLists()
{
    QFETCH(bool, columns);
    QFETCH(QString, text);
    QFETCH(QStringList, values);
    QFETCH(bool, valid);
    try {
        const QStringList parsed =
            columns ? ParsePostgreSQLColumnList(text) : ParsePostgreSQLTriggerArguments(text);
        // Reaching this line means the parser accepted the text, so a row marked invalid fails
        // here.
        QVERIFY(valid);
        QCOMPARE(parsed, values);
        // Shown on the page and read back: the same values.
        const QString shown =
            columns ? FormatPostgreSQLColumnList(parsed) : FormatPostgreSQLTriggerArguments(parsed);
        // Compares values and not text, since the formatted list need not repeat the spacing the
        // user typed.
        QCOMPARE(columns ? ParsePostgreSQLColumnList(shown)
                         : ParsePostgreSQLTriggerArguments(shown),
                 values);
    } catch (const Exception &) {
        // Also fails a valid row when its formatted text cannot be parsed again, because that
        // second parse runs inside the same try block.
        QVERIFY(!valid);
    }
}

// The function box's text after the name reaches the script unquoted: only an argument type
// list passes.
void TestPostgreSQLTriggerSQL::typedFunctionText_data()
{
    // An empty call column means the text has to be refused with an exception; otherwise it is the
    // exact call expected after EXECUTE PROCEDURE.
    QTest::addColumn<QString>("function");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("call");
    QTest::newRow("listed function") << "fn()" << QStringList() << "\"f\".\"fn\"()";
    QTest::newRow("listed function with arguments")
        << "fn()" << QStringList{"a'b"} << "\"f\".\"fn\"('a''b')";
    // The type list goes into the script as typed, including its own quoting, while the name in
    // front of it is quoted by the generator.
    QTest::newRow("argument types")
        << "fn(integer, \"s\".t)" << QStringList() << "\"f\".\"fn\"(integer, \"s\".t)";
    QTest::newRow("second statement") << "fn(); DROP TABLE t" << QStringList() << QString();
    QTest::newRow("second statement, arguments given")
        << "fn(); DROP TABLE t" << QStringList{"a"} << QString();
    // This text ends in an empty pair of parentheses, so everything before that pair is the
    // function name. Quoted as one identifier, its semicolons and dashes are just characters of a
    // name.
    QTest::newRow("statement in the name, quoted")
        << "fn(integer); DROP TABLE t; --()" << QStringList()
        << "\"f\".\"fn(integer); DROP TABLE t; --\"()";
    QTest::newRow("text after the list") << "fn() x" << QStringList() << QString();
}

void TestPostgreSQLTriggerSQL::typedFunctionText()
{
    QFETCH(QString, function);
    QFETCH(QStringList, arguments);
    QFETCH(QString, call);
    TPostgreSQLTriggerInfo t = LoadedTrigger();
    t.FunctionName = function;
    t.Arguments = arguments;
    try {
        const QStringList sql = GeneratePostgreSQLTriggerCreateSQL(t);
        QVERIFY2(!call.isEmpty(), qPrintable(sql.join('\n')));
        // On a string list, contains looks for an equal entry and not for a substring, so nothing
        // may stand before or after the call in its line.
        QVERIFY(sql.contains("EXECUTE PROCEDURE " + call + ";"));
    } catch (const Exception &E) {
        QVERIFY2(call.isEmpty(), qPrintable(E.message()));
        // The message repeats the typed text first, so the user sees which entry was refused. The
        // wording is compared in full.
        QCOMPARE(E.message(), "\"" + function +
                                  "\" is not a function with its argument types, such as "
                                  "btint4cmp(integer,integer).");
    }
}

QTEST_MAIN(TestPostgreSQLTriggerSQL)
#include "tst_postgresqltriggersql.moc"
