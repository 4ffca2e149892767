// The statements of the Firebird generator designer: (loaded, edited) → exact statements, the
// value checked as a 64-bit integer before it reaches SET GENERATOR, and the catalogue query by
// on-disk structure version.

#include "dbms/firebird/firebirdsequenceinfo.h"
#include "platform/exception.h"

#include <QtTest>

// Pins the statements for a Firebird generator as exact lists, without a server. generate() runs
// rows of edited and loaded states through the designer's generator and, when the loaded name is
// empty, through the create script as well. The value is held as text, so a separate test feeds in
// texts that are not 64-bit integers and expects an exception from both functions. The catalogue
// query is checked for three structure versions.
Q_DECLARE_METATYPE(TFirebirdSequenceInfo)

namespace
{
TFirebirdSequenceInfo seq(const QString &Name, const QString &Value, const QString &Comment)
{
    return TFirebirdSequenceInfo{Name, Value, Comment};
}
} // namespace

class TestFirebirdSequenceSQL : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void generate_data();
    void generate();
    void valueMustBeAnInteger_data();
    void valueMustBeAnInteger();
    void catalogueQuery_data();
    void catalogueQuery();
};

void TestFirebirdSequenceSQL::generate_data()
{
    QTest::addColumn<TFirebirdSequenceInfo>("edited");
    QTest::addColumn<TFirebirdSequenceInfo>("loaded");
    QTest::addColumn<QStringList>("expected");
    const TFirebirdSequenceInfo none;

    // With no value given there is no SET GENERATOR, and a new generator keeps the start value the
    // server gives it.
    QTest::newRow("new, no value, no comment")
        << seq("G", "", "") << none << QStringList{"CREATE GENERATOR \"G\";", ""};
    QTest::newRow("new with value and apostrophe comment")
        << seq("G", "100", "it's") << none
        << QStringList{"CREATE GENERATOR \"G\";", "SET GENERATOR \"G\" TO 100;", "",
                       "COMMENT ON GENERATOR \"G\" IS 'it''s';"};
    // The empty element follows CREATE or SET statements only; a change of comment alone has none.
    QTest::newRow("comment only") << seq("G", "5", "new") << seq("G", "5", "old")
                                  << QStringList{"COMMENT ON GENERATOR \"G\" IS 'new';"};
    QTest::newRow("comment emptied") << seq("G", "5", "") << seq("G", "5", "old")
                                     << QStringList{"COMMENT ON GENERATOR \"G\" IS '';"};
    // An empty value means leave it as it is, not set it to zero.
    QTest::newRow("value emptied keeps the generator")
        << seq("G", "", "c") << seq("G", "5", "c") << QStringList{};
    // The blanks around the number are removed before the statement is built, and a negative value
    // is accepted.
    QTest::newRow("value changed") << seq("G", " -42 ", "") << seq("G", "5", "")
                                   << QStringList{"SET GENERATOR \"G\" TO -42;", ""};
    // 9223372036854775807 is 2^63 - 1, the top of the signed 64-bit range. One more is the "beyond
    // 64 bits" row below, which must be refused.
    QTest::newRow("largest value")
        << seq("G", "9223372036854775807", "") << seq("G", "5", "")
        << QStringList{"SET GENERATOR \"G\" TO 9223372036854775807;", ""};
    QTest::newRow("unchanged") << seq("G", "5", "c") << seq("G", "5", "c") << QStringList{};
    QTest::newRow("hostile name") << seq("a\"b; x", "1", "") << none
                                  << QStringList{"CREATE GENERATOR \"a\"\"b; x\";",
                                                 "SET GENERATOR \"a\"\"b; x\" TO 1;", ""};
}

void TestFirebirdSequenceSQL::generate()
{
    QFETCH(TFirebirdSequenceInfo, edited);
    QFETCH(TFirebirdSequenceInfo, loaded);
    QFETCH(QStringList, expected);
    QCOMPARE(GenerateFirebirdSequenceSQL(edited, loaded), expected);
    // Creating through the designer and through the create script must give the same list.
    if (loaded.Name.isEmpty())
        QCOMPARE(GenerateFirebirdSequenceCreateSQL(edited), expected);
}

void TestFirebirdSequenceSQL::valueMustBeAnInteger_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("decimal") << "1.5";
    QTest::newRow("minus alone") << "-";
    // The value stands unquoted in SET GENERATOR, so no escaping could contain this text; only the
    // integer check keeps the second statement out.
    QTest::newRow("statement") << "1; DROP TABLE T";
    QTest::newRow("beyond 64 bits") << "9223372036854775808";
    QTest::newRow("dots") << "..";
}

// The key filter lets "." and "-" through, and pasted text passes no filter at all: neither
// may reach the statement, for a new generator nor for an existing one.
void TestFirebirdSequenceSQL::valueMustBeAnInteger()
{
    QFETCH(QString, value);
    QVERIFY_THROWS_EXCEPTION(Exception, GenerateFirebirdSequenceCreateSQL(seq("G", value, "")));
    // The loaded value is 1, so the edited text counts as a change and has to be checked.
    QVERIFY_THROWS_EXCEPTION(Exception,
                             GenerateFirebirdSequenceSQL(seq("G", value, ""), seq("G", "1", "")));
}

void TestFirebirdSequenceSQL::catalogueQuery_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("commentLine");
    QTest::newRow("ODS 10 has no description") << 10001000 << ",'' AS COMMENT";
    QTest::newRow("ODS 11") << 11000000 << ",RDB$DESCRIPTION AS COMMENT";
    QTest::newRow("ODS 12") << 12000000 << ",RDB$DESCRIPTION AS COMMENT";
}

void TestFirebirdSequenceSQL::catalogueQuery()
{
    QFETCH(int, version);
    QFETCH(QString, commentLine);
    // The same name is escaped in two ways within one query. As the identifier inside GEN_ID its
    // double quotes are doubled and the apostrophe stays; as the literal in the WHERE clause the
    // apostrophe is doubled and the double quotes stay.
    QCOMPARE(FirebirdSequenceSQL(version, "it's \"g\"").split(u'\n'),
             (QStringList{"SELECT RDB$GENERATOR_NAME, GEN_ID(\"it's \"\"g\"\"\", 0) AS GEN_VALUE",
                          commentLine, "FROM RDB$GENERATORS",
                          "WHERE RDB$GENERATOR_NAME='it''s \"g\"'"}));
}

QTEST_GUILESS_MAIN(TestFirebirdSequenceSQL)
#include "tst_firebirdsequencesql.moc"
