// The statements of the Firebird exception designer: (loaded, edited) → exact statements.

#include "dbms/firebird/firebirddesignexceptionfrm.h"
#include "dbms/firebird/firebirdexceptioninfo.h"
#include "shell/pages/designexceptionpage.h"

#include <QtTest>

// Pins the SQL text built for a Firebird exception by exact comparison, without a server. Each
// data row of generate_data() holds an edited state, a loaded state and the expected list of
// statements, and generate() passes them to the generator; a loaded state with an empty name means
// the exception is new. Two separate tests fix the catalogue query line by line and check which
// frame the exception page holds. The metatype declaration lets the struct travel in a test
// column.
Q_DECLARE_METATYPE(TFirebirdExceptionInfo)

namespace
{
TFirebirdExceptionInfo exc(const QString &Name, const QString &Message, const QString &Comment)
{
    return TFirebirdExceptionInfo{Name, Message, Comment};
}
} // namespace

class TestFirebirdExceptionSQL : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void generate_data();
    void generate();
    void catalogueQuery();
    void pageHasTheFrameOnFirebirdOnly();
};

void TestFirebirdExceptionSQL::generate_data()
{
    QTest::addColumn<TFirebirdExceptionInfo>("edited");
    QTest::addColumn<TFirebirdExceptionInfo>("loaded");
    QTest::addColumn<QStringList>("expected");
    const TFirebirdExceptionInfo none;

    QTest::newRow("new, no comment") << exc("E", "Not found!", "") << none
                                     << QStringList{"CREATE EXCEPTION \"E\" 'Not found!';", ""};
    QTest::newRow("apostrophe") << exc("E", "It's gone", "Bob's") << none
                                << QStringList{"CREATE EXCEPTION \"E\" 'It''s gone';", "",
                                               "COMMENT ON EXCEPTION \"E\" IS 'Bob''s';"};
    QTest::newRow("message changed") << exc("E", "new", "c") << exc("E", "old", "c")
                                     << QStringList{"ALTER EXCEPTION \"E\" 'new';", ""};
    QTest::newRow("comment only") << exc("E", "m", "new") << exc("E", "m", "old")
                                  << QStringList{"COMMENT ON EXCEPTION \"E\" IS 'new';"};
    // The comment differs as well, yet no COMMENT ON is expected: an empty message holds back the
    // whole save, not just the ALTER.
    QTest::newRow("message emptied writes nothing")
        << exc("E", "", "new") << exc("E", "m", "old") << QStringList{};
    QTest::newRow("new without message writes nothing")
        << exc("E", "", "c") << none << QStringList{};
    QTest::newRow("unchanged") << exc("E", "m", "c") << exc("E", "m", "c") << QStringList{};
    // The double quote in the name is doubled, so the text after it stays inside the identifier
    // instead of starting a second statement.
    QTest::newRow("hostile name") << exc("x\"; DROP", "m", "") << none
                                  << QStringList{"CREATE EXCEPTION \"x\"\"; DROP\" 'm';", ""};
}

void TestFirebirdExceptionSQL::generate()
{
    QFETCH(TFirebirdExceptionInfo, edited);
    QFETCH(TFirebirdExceptionInfo, loaded);
    QFETCH(QStringList, expected);
    QCOMPARE(GenerateFirebirdExceptionSQL(edited, loaded), expected);
    // For a new exception the create script must match what the designer would run, empty
    // separator element included.
    if (loaded.Name.isEmpty())
        QCOMPARE(GenerateFirebirdExceptionCreateSQL(edited), expected);
}

void TestFirebirdExceptionSQL::catalogueQuery()
{
    QCOMPARE(FirebirdExceptionSQL("it's").split(u'\n'),
             (QStringList{"SELECT RDB$EXCEPTION_NAME,RDB$MESSAGE", ",RDB$DESCRIPTION",
                          "FROM RDB$EXCEPTIONS", "WHERE RDB$EXCEPTION_NAME='it''s'"}));
}

// The exception page names no server kind: its frame is the one Firebird registered.
void TestFirebirdExceptionSQL::pageHasTheFrameOnFirebirdOnly()
{
    TDesignExceptionPage firebird(nullptr, DatabaseKind::Firebird);
    QVERIFY(dynamic_cast<TFirebirdDesignExceptionFrame *>(firebird.Frame()));
    // As a child of the page, the frame is destroyed with it.
    QCOMPARE(firebird.Frame()->parentWidget(), &firebird);
    TDesignExceptionPage mysql(nullptr, DatabaseKind::MySQL);
    QVERIFY(!mysql.Frame());
}

QTEST_MAIN(TestFirebirdExceptionSQL)
#include "tst_firebirdexceptionsql.moc"
