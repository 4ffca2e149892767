// The MySQL event statement generator, offline and under a German locale: new events, the
// clauses an ALTER carries for each kind of edit, removed start and end times, schedule times
// written the same whatever the locale, and values that must not reach the statement.

#include "dbms/mysql/mysqleventinfo.h"
#include "platform/exception.h"

#include <QtTest>

// Checks the generated statements as lists of lines. For most rows, a *_data slot takes an event
// from Loaded() or Fresh(), changes a few fields and pairs it with the old state; generate() then
// compares what GenerateMySQLEventSQL returns with the expected list. A default-constructed old
// event stands for creation, and an empty expected list means there is nothing to run. The other
// slots check that certain keyword values make the create generator throw, and how the load query
// ends. The default locale set in initTestCase() is shared by all of them until cleanupTestCase().
Q_DECLARE_METATYPE(TMySQLEventInfo)

namespace
{

QDateTime T(const char *Text)
{
    // Text that does not fit the pattern gives an invalid QDateTime, not an error, so a typo in a
    // row would show up only as a wrong statement.
    return QDateTime::fromString(QLatin1String(Text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A recurring event as loaded: every hour from STARTS to ENDS.
TMySQLEventInfo Loaded()
{
    TMySQLEventInfo e;
    e.Database = "db";
    e.Name = "ev";
    e.Body = "UPDATE t SET n = n + 1";
    e.Recurring = true;
    e.IntervalValue = 1;
    e.IntervalUnit = "HOUR";
    e.StartsSet = true;
    e.Starts = T("2031-01-02 03:04:05");
    e.EndsSet = true;
    e.Ends = T("2031-06-30 23:00:00");
    // Kept unquoted as user@host; the statements quote the two halves separately, as
    // 'root'@'localhost'.
    e.Definer = "root@localhost";
    e.Status = "ENABLE";
    e.OnCompletion = "NOT PRESERVE";
    e.Comment = "counts";
    return e;
}

// A new one-time event as the designer reads it from its controls.
TMySQLEventInfo Fresh()
{
    // Definer and Comment stay empty, so a CREATE from this event has neither a DEFINER nor a
    // COMMENT clause.
    TMySQLEventInfo e;
    e.Database = "db";
    e.Name = "ev";
    e.Body = "SELECT 1";
    e.AtSet = true;
    e.At = T("2031-01-02 00:00:00");
    // The units are filled although AtPlus is off. The first row expects no INTERVAL, so a unit
    // alone must not add one.
    e.AtPlusUnit = e.IntervalUnit = e.StartsPlusUnit = e.EndsPlusUnit = "HOUR";
    e.IntervalValue = 1;
    e.Status = "ENABLE";
    e.OnCompletion = "NOT PRESERVE";
    return e;
}

} // namespace

// QtTest finds the slots by name: initTestCase() runs first, cleanupTestCase() last, and a slot
// with a _data partner runs once for each row that partner adds.
class TestMySQLEventInfo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void generate_data();
    void generate();
    void refusesUnsafeValues_data();
    void refusesUnsafeValues();
    void loadQuery_data();
    void loadQuery();
};

void TestMySQLEventInfo::initTestCase()
{
    // The user's date format must not reach the statements.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestMySQLEventInfo::cleanupTestCase()
{
    // The default locale is process-wide state, so it does not stay German after the last slot.
    QLocale::setDefault(QLocale::c());
}

void TestMySQLEventInfo::generate_data()
{
    // Column types and their order must match the values streamed into the rows, and the names
    // must match the QFETCH calls in generate().
    QTest::addColumn<TMySQLEventInfo>("edited");
    QTest::addColumn<TMySQLEventInfo>("old");
    QTest::addColumn<QStringList>("expected");
    const TMySQLEventInfo none;
    // An ALTER names the definer it keeps: without one the server makes the altering user the
    // definer.
    const QString head = "ALTER DEFINER='root'@'localhost' EVENT `db`.`ev`";

    // Clauses are separate list entries, and the closing ";" is joined to the last one: "SELECT 1"
    // becomes "SELECT 1;". The all-zero time must still be written out.
    QTest::newRow("new AT at midnight keeps its time")
        << Fresh() << none
        << QStringList{"CREATE EVENT `db`.`ev`",
                       "ON SCHEDULE AT '2031-01-02 00:00:00'",
                       "ON COMPLETION NOT PRESERVE",
                       "ENABLE",
                       "DO",
                       "SELECT 1;"};
    {
        // A ";" after a line comment would be part of it.
        TMySQLEventInfo e = Fresh();
        e.Body = "SELECT 1 -- one";
        QTest::newRow("body ending in a line comment: ; on its own line")
            << e << none
            << QStringList{"CREATE EVENT `db`.`ev`",
                           "ON SCHEDULE AT '2031-01-02 00:00:00'",
                           "ON COMPLETION NOT PRESERVE",
                           "ENABLE",
                           "DO",
                           "SELECT 1 -- one",
                           ";"};
    }
    {
        TMySQLEventInfo e = Fresh();
        e.AtPlus = true;
        e.AtPlusValue = 2;
        // A composite unit is accepted as a keyword and written unquoted after the value, giving
        // INTERVAL 2 DAY_HOUR.
        e.AtPlusUnit = "DAY_HOUR";
        e.Status = "DISABLE ON SLAVE";
        e.OnCompletion = "PRESERVE";
        // User and host are split at the "@" and quoted one by one, with the quote inside doubled:
        // o'neil@% becomes 'o''neil'@'%'.
        e.Definer = "o'neil@%";
        // The comment holds one quote and one backslash, and both come out doubled. In C++ source
        // the single backslash is "\\" and the doubled one "\\\\".
        e.Comment = "it's a \\ path";
        // The body is split into one entry per line with its indentation kept. It already ends
        // with ";", so no second one is added.
        e.Body = "BEGIN\n  INSERT INTO t VALUES (1);\nEND;";
        QTest::newRow("new AT with every clause")
            << e << none
            << QStringList{"CREATE DEFINER='o''neil'@'%' EVENT `db`.`ev`",
                           "ON SCHEDULE AT '2031-01-02 00:00:00' + INTERVAL 2 DAY_HOUR",
                           "ON COMPLETION PRESERVE",
                           "DISABLE ON SLAVE",
                           "COMMENT 'it''s a \\\\ path'",
                           "DO",
                           "BEGIN",
                           "  INSERT INTO t VALUES (1);",
                           "END;"};
    }
    {
        TMySQLEventInfo e = Loaded();
        e.Name = "ev";
        QTest::newRow("new recurring with STARTS and ENDS")
            << e << none
            << QStringList{"CREATE DEFINER='root'@'localhost' EVENT `db`.`ev`",
                           "ON SCHEDULE EVERY 1 HOUR STARTS '2031-01-02 03:04:05' ENDS "
                           "'2031-06-30 23:00:00'",
                           "ON COMPLETION NOT PRESERVE",
                           "ENABLE",
                           "COMMENT 'counts'",
                           "DO",
                           "UPDATE t SET n = n + 1;"};
        // EndsSet is still true here, yet no ENDS is written: without STARTS the end time is
        // ignored.
        e.StartsSet = false;
        QTest::newRow("ENDS only with STARTS")
            << e << none
            << QStringList{"CREATE DEFINER='root'@'localhost' EVENT `db`.`ev`",
                           "ON SCHEDULE EVERY 1 HOUR",
                           "ON COMPLETION NOT PRESERVE",
                           "ENABLE",
                           "COMMENT 'counts'",
                           "DO",
                           "UPDATE t SET n = n + 1;"};
    }
    {
        TMySQLEventInfo e = Fresh();
        // Now neither AtSet nor Recurring is on. The result is an empty list, not a CREATE with a
        // missing clause.
        e.AtSet = false;
        QTest::newRow("new without a schedule") << e << none << QStringList();
        e = Fresh();
        // A body of blanks and line breaks counts as empty, even though the string has characters.
        e.Body = "\n  \n";
        QTest::newRow("empty body") << e << none << QStringList();
        e = Loaded();
        // Emptying the body of an existing event yields nothing at all: no ALTER, and no DROP
        // either.
        e.Body = " ";
        QTest::newRow("body emptied") << e << Loaded() << QStringList();
    }

    QTest::newRow("unchanged") << Loaded() << Loaded() << QStringList();
    {
        TMySQLEventInfo e = Loaded();
        // Only the changed clause follows the ALTER line, and being last it takes the ";".
        e.Status = "DISABLE";
        QTest::newRow("status only") << e << Loaded() << QStringList{head, "DISABLE;"};
        e = Loaded();
        // An empty value differs from the loaded "ENABLE" but means "leave as it is", so it must
        // not count as a change.
        e.Status.clear();
        e.OnCompletion.clear();
        QTest::newRow("empty status and completion keep the server's")
            << e << Loaded() << QStringList();
        e = Loaded();
        e.IntervalUnit = "DAY";
        QTest::newRow("unit rewrites the whole schedule")
            << e << Loaded()
            << QStringList{head, "ON SCHEDULE EVERY 1 DAY STARTS '2031-01-02 03:04:05' ENDS "
                                 "'2031-06-30 23:00:00';"};
        e = Loaded();
        e.Ends = T("2032-01-01 00:00:00");
        QTest::newRow("new end time")
            << e << Loaded()
            << QStringList{head, "ON SCHEDULE EVERY 1 HOUR STARTS '2031-01-02 03:04:05' ENDS "
                                 "'2032-01-01 00:00:00';"};
    }
    {
        // The old event has no ENDS, so taking STARTS away still fits into an ALTER. The rows
        // further down do the same with an ENDS present and expect a DROP.
        TMySQLEventInfo old = Loaded();
        old.EndsSet = false;
        old.Ends = QDateTime();
        TMySQLEventInfo e = old;
        e.StartsSet = false;
        QTest::newRow("STARTS removed")
            << e << old << QStringList{head, "ON SCHEDULE EVERY 1 HOUR;"};
        // Starts again from old, because the row above switched STARTS off in e.
        e = old;
        e.EndsSet = true;
        e.Ends = T("2031-12-31 12:00:00");
        QTest::newRow("ENDS added")
            << e << old
            << QStringList{head, "ON SCHEDULE EVERY 1 HOUR STARTS '2031-01-02 03:04:05' ENDS "
                                 "'2031-12-31 12:00:00';"};
    }
    {
        // "!!" stands between the two statements. The DROP takes the whole event with it, so the
        // CREATE must repeat the untouched clauses too: definer, completion, status, comment and
        // body.
        const QStringList recreate = {"DROP EVENT `db`.`ev`;",
                                      "!!",
                                      "CREATE DEFINER='root'@'localhost' EVENT `db`.`ev`",
                                      "ON SCHEDULE EVERY 1 HOUR STARTS '2031-01-02 03:04:05'",
                                      "ON COMPLETION NOT PRESERVE",
                                      "ENABLE",
                                      "COMMENT 'counts'",
                                      "DO",
                                      "UPDATE t SET n = n + 1;"};
        TMySQLEventInfo e = Loaded();
        // Ends keeps its time value; the cleared flag alone decides that the end time is gone.
        e.EndsSet = false;
        QTest::newRow("ENDS removed: drop and create") << e << Loaded() << recreate;
        e = Loaded();
        // EndsSet stays true, but ENDS is not written without STARTS. The loaded end time
        // therefore disappears as well, which calls for DROP and CREATE.
        e.StartsSet = false;
        QStringList withoutStarts = recreate;
        // Entry 3 is the schedule line, after the DROP (0), "!!" (1) and the CREATE line (2).
        withoutStarts[3] = "ON SCHEDULE EVERY 1 HOUR";
        QTest::newRow("STARTS removed with its ENDS: drop and create")
            << e << Loaded() << withoutStarts;
        e = Loaded();
        // StartsSet and EndsSet are still on but count only for a recurring event. The loaded ENDS
        // goes away here with a plain ALTER, unlike in the two rows above.
        e.Recurring = false;
        e.AtSet = true;
        e.At = T("2031-02-03 04:05:06");
        QTest::newRow("recurring to AT")
            << e << Loaded() << QStringList{head, "ON SCHEDULE AT '2031-02-03 04:05:06';"};
    }
    {
        TMySQLEventInfo old = Fresh();
        // Fresh() has no definer; this one makes the expected ALTER line equal to head.
        old.Definer = "root@localhost";
        TMySQLEventInfo e = old;
        e.At = T("2031-01-02 00:00:01");
        QTest::newRow("AT moved by a second")
            << e << old << QStringList{head, "ON SCHEDULE AT '2031-01-02 00:00:01';"};
        e = old;
        // Statements carry whole seconds, so 00:00:00.400 would be written as 00:00:00 again and
        // the ALTER would change nothing.
        e.At = old.At.addMSecs(400);
        QTest::newRow("milliseconds are no change") << e << old << QStringList();
        e = old;
        // StartsSet was never on in Fresh(), so the new schedule is only EVERY with its value and
        // unit.
        e.AtSet = false;
        e.Recurring = true;
        e.IntervalValue = 5;
        e.IntervalUnit = "MINUTE";
        QTest::newRow("AT to EVERY")
            << e << old << QStringList{head, "ON SCHEDULE EVERY 5 MINUTE;"};
    }
    {
        TMySQLEventInfo e = Loaded();
        e.Comment = "it's new";
        QTest::newRow("comment only")
            << e << Loaded() << QStringList{head, "COMMENT 'it''s new';"};
        // Unlike an empty status, an empty comment is a real edit: the clause is written with ''
        // to remove the old text.
        e.Comment.clear();
        QTest::newRow("comment cleared") << e << Loaded() << QStringList{head, "COMMENT '';"};
        e = Loaded();
        // An emptied definer is written as CURRENT_USER, and the unchanged body follows it. The
        // next row expects the body after a named definer too.
        e.Definer.clear();
        QTest::newRow("definer back to the current user carries the body")
            << e << Loaded()
            << QStringList{"ALTER DEFINER=CURRENT_USER EVENT `db`.`ev`", "DO",
                           "UPDATE t SET n = n + 1;"};
        e = Loaded();
        e.Definer = "bob@%";
        QTest::newRow("another definer") << e << Loaded()
                                         << QStringList{"ALTER DEFINER='bob'@'%' EVENT `db`.`ev`",
                                                        "DO", "UPDATE t SET n = n + 1;"};
        e = Loaded();
        // The CRLF breaks are split like plain ones. The first blank line goes, "  SELECT 2;  "
        // keeps its indentation but loses the blanks at its end, and "END  " is trimmed before it
        // gets its ";".
        e.Body = "\r\nBEGIN\r\n  SELECT 2;  \r\nEND  ";
        QTest::newRow("body lines right-trimmed, leading blank lines dropped")
            << e << Loaded() << QStringList{head, "DO", "BEGIN", "  SELECT 2;", "END;"};
    }
}

void TestMySQLEventInfo::generate()
{
    QFETCH(TMySQLEventInfo, edited);
    QFETCH(TMySQLEventInfo, old);
    QFETCH(QStringList, expected);
    QCOMPARE(GenerateMySQLEventSQL(edited, old), expected);
}

void TestMySQLEventInfo::refusesUnsafeValues_data()
{
    QTest::addColumn<TMySQLEventInfo>("edited");
    // The values in these rows go into the statement as bare keywords, where quoting is no help.
    // Each row spoils one field of an otherwise valid event, so the exception can come only from
    // that field.
    TMySQLEventInfo e = Fresh();
    e.AtPlus = true;
    e.AtPlusValue = 1;
    e.AtPlusUnit = "DAY DO DROP TABLE t";
    QTest::newRow("interval unit") << e;
    e = Fresh();
    e.Status = "ENABLE DO DROP TABLE t";
    QTest::newRow("status") << e;
    e = Fresh();
    e.OnCompletion = "PRESERVE; DROP TABLE t";
    QTest::newRow("completion") << e;
}

void TestMySQLEventInfo::refusesUnsafeValues()
{
    QFETCH(TMySQLEventInfo, edited);
    // Calls the create generator directly, so no old event is needed. A row fails if a statement
    // is returned instead of an Exception thrown.
    QVERIFY_THROWS_EXCEPTION(Exception, GenerateMySQLEventCreateSQL(edited));
}

void TestMySQLEventInfo::loadQuery_data()
{
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("condition");
    // The expected text doubles both special characters: it's becomes 'it''s', and d\b becomes
    // 'd\\b' once the C++ escapes are resolved.
    QTest::newRow("exact") << true << "WHERE EVENT_NAME='it''s' AND EVENT_SCHEMA='d\\\\b'";
    QTest::newRow("ignoring case")
        << false
        << "WHERE lower(EVENT_NAME)=lower('it''s') AND lower(EVENT_SCHEMA)=lower('d\\\\b')";
}

void TestMySQLEventInfo::loadQuery()
{
    QFETCH(bool, caseSensitive);
    QFETCH(QString, condition);
    const QString sql = MySQLEventInfoSQL("d\\b", "it's", caseSensitive);
    // Only the end of the query is compared, so its column list can change without breaking this
    // test.
    QVERIFY2(sql.endsWith("FROM INFORMATION_SCHEMA.EVENTS\n" + condition), qPrintable(sql));
}

// Runs with a QCoreApplication only, so no display is needed.
QTEST_GUILESS_MAIN(TestMySQLEventInfo)
#include "tst_mysqleventinfo.moc"
