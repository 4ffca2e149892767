// Messages that name an object or quote a server's words: the name is shown as it is, also
// where it holds "%1", "%2" or "%L1", and the numbers land where the text puts them.

#include "resources/uistrings.h"
#include "resources/uistringsextra.h"

#include <QtTest>

class TestNamedMessages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void texts_data();
    void texts();
};

void TestNamedMessages::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("copying") << UIStrings::CopyingObject("a%1b", "a%1b_COPY1", 2, 5)
                             << "Copying \"a%1b\" to \"a%1b_COPY1\" (2/5) ...";
    QTest::newRow("copying, %3 in the names")
        << UIStrings::CopyingObject("%3", "%4", 2, 5) << "Copying \"%3\" to \"%4\" (2/5) ...";
    QTest::newRow("rows failed") << UIStrings::CopyRowsFailed("a%1b", 7, "no %2 here")
                                 << "Copying the rows into \"a%1b\" stopped at row 7: no %2 here\n"
                                    "No row was kept: the table is empty.";
    QTest::newRow("rows stopped") << UIStrings::CopyRowsStopped("a%1b", 3, 9)
                                  << "Stopped while copying the rows into \"a%1b\": the table "
                                     "keeps the first 3 of 9 rows.";
    QTest::newRow("rows failed at") << UIStrings::CopyRowsFailedAt("a%3b", 7, "m")
                                    << "Copying the rows into \"a%3b\" stopped at row 7: m";
    QTest::newRow("rows failed in rows")
        << UIStrings::CopyRowsFailedInRows("a%1b", 1, 9, "m")
        << "Copying the rows into \"a%1b\" stopped at one of the rows 1 to 9: m";
    QTest::newRow("rows missing")
        << UIStrings::CopyRowsMissing("a%L1b", 5, 4)
        << "The copy of the rows into \"a%L1b\" does not add up: 5 rows were read and the table "
           "holds 4.";
    QTest::newRow("rows read short")
        << UIStrings::CopyRowsReadShort("a%2b", 5, 6)
        << "The copy of the rows into \"a%2b\" does not add up: the source holds 6 rows and 5 "
           "were read.";
    QTest::newRow("materialized view log name")
        << UIStrings::OraMLogNameTooLong("MLOG$_a%1b", 30)
        << "The log of this table would be named \"MLOG$_a%1b\", longer than the 30 bytes the "
           "server allows for a name: the server would shorten it. Choose a table with a "
           "shorter name.";
    QTest::newRow("XML parser's words")
        << UIStrings::ImportXMLParseError("Unexpected '%1'.", 3, 4)
        << "The file is no well-formed XML: Unexpected '%1'. (line 3, column 4)";
}

void TestNamedMessages::texts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

QTEST_GUILESS_MAIN(TestNamedMessages)
#include "tst_namedmessages.moc"
