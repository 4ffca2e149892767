// The statements of the PostgreSQL dialect's maintenance and renames, and the name rules its
// copies and renames apply to the names the tree shows.

#include "dbms/postgresql/postgresqldialectsql.h"
#include "platform/exception.h"

#include <QtTest>

using namespace PostgreSQLDialectSQL;

// The statement builders and name functions are called directly, without a connection, and their
// text is compared with literals. For maintenance and renames the calls are made while the data
// rows are filled, so those test bodies only compare. The option test calls the builders in its
// body because it expects them to throw, and the name test because it runs four functions over one
// name. The rows share no state and can run in any order.
class TestPostgreSQLDialectSQL : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void maintenance_data();
    void maintenance();
    void optionsAreWordsOnly_data();
    void optionsAreWordsOnly();
    void renames_data();
    void renames();
    void nameRules_data();
    void nameRules();
};

void TestPostgreSQLDialectSQL::maintenance_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QStringList>("expected");
    // A plain name, one with a quote and one with a space: all come out quoted, and b"c becomes
    // "b""c".
    const TStrArray three{"a", "b\"c", "d e"};
    // This builder returns a single string, wrapped in a list here to share the column with the
    // builders that return one statement per table.
    QTest::newRow("analyze: one statement for three tables")
        << QStringList{AnalyzeSQL("s", three)}
        << QStringList{R"(ANALYZE "s"."a","s"."b""c","s"."d e")"};
    QTest::newRow("vacuum full") << QStringList{VacuumSQL("public", {"t"}, "FULL")}
                                 << QStringList{R"(VACUUM FULL "public"."t")"};
    QTest::newRow("vacuum freeze analyze, two tables")
        << QStringList{VacuumSQL("s", {"a", "b"}, "FREEZE ANALYZE")}
        << QStringList{R"(VACUUM FREEZE ANALYZE "s"."a","s"."b")"};
    // An empty option leaves no extra space between VACUUM and the table.
    QTest::newRow("vacuum without option")
        << QStringList{VacuumSQL("s", {"a"}, QString())} << QStringList{R"(VACUUM "s"."a")"};
    QTest::newRow("reindex: one statement per table")
        << ReindexSQL("s", three, QString())
        << QStringList{R"(REINDEX TABLE "s"."a")", R"(REINDEX TABLE "s"."b""c")",
                       R"(REINDEX TABLE "s"."d e")"};
    QTest::newRow("disable triggers") << AllTriggersSQL("s", {"a", "b"}, false)
                                      << QStringList{R"(ALTER TABLE "s"."a" DISABLE TRIGGER ALL)",
                                                     R"(ALTER TABLE "s"."b" DISABLE TRIGGER ALL)"};
    // With an empty schema the qualifier goes together with its dot; an empty quoted name in front
    // would be a syntax error.
    QTest::newRow("enable triggers, no schema")
        << AllTriggersSQL(QString(), {"a"}, true)
        << QStringList{R"(ALTER TABLE "a" ENABLE TRIGGER ALL)"};
}

void TestPostgreSQLDialectSQL::maintenance()
{
    QFETCH(QStringList, statements);
    QFETCH(QStringList, expected);
    QCOMPARE(statements, expected);
}

void TestPostgreSQLDialectSQL::optionsAreWordsOnly_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("statement after") << "FULL; DROP TABLE x";
    QTest::newRow("comment") << "FULL --";
    // PostgreSQL itself accepts a parenthesized option list after VACUUM, but the rule here is
    // stricter: words and the spaces between them, as in "FREEZE ANALYZE", pass, and parentheses
    // do not.
    QTest::newRow("parenthesis") << "(VERBOSE)";
}

// An option is put into the statement as it is; anything but words is refused.
void TestPostgreSQLDialectSQL::optionsAreWordsOnly()
{
    QFETCH(QString, option);
    // Both builders have to refuse the option themselves, since each one puts it into its own
    // statement.
    QVERIFY_THROWS_EXCEPTION(Exception, VacuumSQL("s", {"t"}, option));
    QVERIFY_THROWS_EXCEPTION(Exception, ReindexSQL("s", {"t"}, option));
}

void TestPostgreSQLDialectSQL::renames_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");
    // The list is the path to the object, outermost name first, so a database has one part and a
    // table two. Each part is quoted separately; joining them beforehand would turn the dot into
    // part of a name.
    QTest::newRow("database") << RenameSQL("DATABASE", {"d\"b"}, "n")
                              << R"(ALTER DATABASE "d""b" RENAME TO "n")";
    QTest::newRow("table") << RenameSQL("TABLE", {"s", "t"}, "U")
                           << R"(ALTER TABLE "s"."t" RENAME TO "U")";
    QTest::newRow("domain") << RenameSQL("DOMAIN", {"s", "d"}, "e")
                            << R"(ALTER DOMAIN "s"."d" RENAME TO "e")";
    QTest::newRow("type") << RenameSQL("TYPE", {"s", "t y"}, "u")
                          << R"(ALTER TYPE "s"."t y" RENAME TO "u")";
    // A trigger has no schema of its own in PostgreSQL: the schema qualifies the table after ON,
    // and both trigger names stand alone.
    QTest::newRow("trigger names its table")
        << RenameTriggerSQL("s", "t\"a", "tr", "tr2")
        << R"(ALTER TRIGGER "tr" ON "s"."t""a" RENAME TO "tr2")";
    // The list in the old name is cut off and the separate arguments text is written in its place,
    // unquoted. The new name loses its list too, so "g(integer, text)" becomes "g"; RENAME TO
    // takes a bare name.
    QTest::newRow("function: catalogue arguments, new name without its list")
        << RenameRoutineSQL("FUNCTION", "s", "f(integer,text)", "a integer, b text",
                            "g(integer, text)")
        << R"(ALTER FUNCTION "s"."f"(a integer, b text) RENAME TO "g")";
    QTest::newRow("aggregate over no column")
        << RenameRoutineSQL("AGGREGATE", "s", "cnt()", "*", "cnt2")
        << R"(ALTER AGGREGATE "s"."cnt"(*) RENAME TO "cnt2")";
    // The ending "(btree)" equals the method passed in, so it is taken as the tree's suffix and
    // dropped, leaving "x".
    QTest::newRow("operator class: method from the name")
        << RenameOperatorClassSQL("s", "myops", "btree", "x(btree)")
        << R"(ALTER OPERATOR CLASS "s"."myops" USING "btree" RENAME TO "x")";
    // Here y is not the method, so the parenthesis belongs to the name and is quoted with it. The
    // raw string needs the # delimiter because the expected text itself contains a parenthesis
    // followed by a quote, which would end a plain one.
    QTest::newRow("operator class: other parenthesis kept")
        << RenameOperatorClassSQL("s", "myops", "btree", "x(y)")
        << R"#(ALTER OPERATOR CLASS "s"."myops" USING "btree" RENAME TO "x(y)")#";
}

void TestPostgreSQLDialectSQL::renames()
{
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    QCOMPARE(statement, expected);
}

void TestPostgreSQLDialectSQL::nameRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("aggregate");
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("arguments");
    QTest::newRow("aggregate") << "myagg2(integer)"
                               << "myagg2"
                               << "myagg2"
                               << "myagg2"
                               << "(integer)";
    // The row that tells the functions apart. Without a closing parenthesis NameBeforeClosedPart
    // keeps "x (y" whole, while the other two name functions cut at the parenthesis and drop the
    // space before it, giving "x". The arguments are whatever follows from the parenthesis on,
    // "(y".
    QTest::newRow("open parenthesis only") << "x (y"
                                           << "x"
                                           << "x (y"
                                           << "x"
                                           << "(y";
    QTest::newRow("operator class") << "myops2(btree)"
                                    << "myops2"
                                    << "myops2"
                                    << "myops2"
                                    << "(btree)";
    // Without a parenthesis the name comes back unchanged and the arguments are empty.
    QTest::newRow("plain") << "n"
                           << "n"
                           << "n"
                           << "n" << QString();
    // The name before the list need not be a word: "+" is split off in the same way.
    QTest::newRow("operator with operands") << "+(integer,NONE)"
                                            << "+"
                                            << "+"
                                            << "+"
                                            << "(integer,NONE)";
}

void TestPostgreSQLDialectSQL::nameRules()
{
    QFETCH(QString, name);
    QFETCH(QString, aggregate);
    QFETCH(QString, operatorName);
    QFETCH(QString, routine);
    QFETCH(QString, arguments);
    QCOMPARE(NameBeforeLastParenthesis(name), aggregate);
    QCOMPARE(NameBeforeClosedPart(name), operatorName);
    QCOMPARE(RoutineName(name), routine);
    QCOMPARE(RoutineArguments(name), arguments);
}

// Only text is built and compared, so the test runs without a GUI application and needs no
// display.
QTEST_GUILESS_MAIN(TestPostgreSQLDialectSQL)
#include "tst_postgresqldialectsql.moc"
