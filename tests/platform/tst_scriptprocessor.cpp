/*
 * Checks how SQL scripts are cut into statements and run one after another. The same table of
 * scripts goes through the one-call function, the incremental splitter and the script processor,
 * which must agree. The dialect, derived from the protocol name, decides which quotes, comments
 * and escapes hide a delimiter. Execution is tested against a scripted driver that records the
 * statements it receives, and a last test guards the running time on long scripts. The driver's
 * replies and record are static, so a test that uses them resets them first.
 */
#include "platform/access/scripted/scripteddriver.h"
#include "platform/access/scriptprocessor.h"
#include "support/timing.h"

#include <QtTest>

using namespace Access;

class TestScriptProcessor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void split_data();
    void split();
    void statementsByIndex();
    void executeStopsAtFirstError();
    void splittingIsLinear_data();
    void splittingIsLinear();
};

// Each row gives a protocol, a starting delimiter, a script and the statements expected from it,
// without their delimiters and outer blanks.
void TestScriptProcessor::split_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    const QString pg = QStringLiteral("postgresql");
    const QString my = QStringLiteral("mysql");
    const QString ms = QStringLiteral("mssql");
    const QString any;

    QTest::newRow("semicolons") << any << ";"
                                << "CREATE TABLE a (x int);\nINSERT INTO a VALUES (1);\n"
                                << QStringList{"CREATE TABLE a (x int)",
                                               "INSERT INTO a VALUES (1)"};
    QTest::newRow("last without delimiter")
        << any << ";"
        << "SELECT 1;\n  SELECT 2  " << QStringList{"SELECT 1", "SELECT 2"};
    QTest::newRow("empty statements dropped") << any << ";"
                                              << ";; \n ;SELECT 1;;" << QStringList{"SELECT 1"};
    // What follows the last delimiter holds only comments, so it is no statement. A comment
    // followed by SQL stays with that SQL instead, as the "line comment" row shows.
    QTest::newRow("comment-only rest dropped")
        << any << ";"
        << "SELECT 1;\n-- the end\n/* c */" << QStringList{"SELECT 1"};
    QTest::newRow("quoted text") << any << ";"
                                 << "INSERT INTO a VALUES ('x;y');SELECT 2"
                                 << QStringList{"INSERT INTO a VALUES ('x;y')", "SELECT 2"};
    QTest::newRow("doubled quote")
        << any << ";"
        << "SELECT 'it''s;';SELECT 3" << QStringList{"SELECT 'it''s;'", "SELECT 3"};
    QTest::newRow("quoted name") << any << ";"
                                 << "SELECT \"a;b\" FROM t;SELECT 4"
                                 << QStringList{"SELECT \"a;b\" FROM t", "SELECT 4"};
    QTest::newRow("line comment") << any << ";"
                                  << "SELECT 1; -- note; here\nSELECT 2;"
                                  << QStringList{"SELECT 1", "-- note; here\nSELECT 2"};
    QTest::newRow("block comment")
        << any << ";"
        << "SELECT /* ; */ 1;SELECT 2" << QStringList{"SELECT /* ; */ 1", "SELECT 2"};
    QTest::newRow("parameter markers untouched")
        << any << ";"
        << "SELECT :name, ? FROM t;" << QStringList{"SELECT :name, ? FROM t"};
    // With no delimiter there is nothing to split at, so the script stays one statement.
    QTest::newRow("empty delimiter") << any << ""
                                     << "SELECT 1; SELECT 2" << QStringList{"SELECT 1; SELECT 2"};
    // Semicolons are ordinary text under this delimiter, so the one after END belongs to the
    // statement.
    QTest::newRow("bang lines")
        << any << "!!"
        << "CREATE PROCEDURE p AS BEGIN x; y; END;\n!!\nCREATE TABLE t (a int)\n!!\n"
        << QStringList{"CREATE PROCEDURE p AS BEGIN x; y; END;", "CREATE TABLE t (a int)"};
    QTest::newRow("bang inside text")
        << any << "!!"
        << "SELECT '!!' FROM t\n!!\nSELECT 2" << QStringList{"SELECT '!!' FROM t", "SELECT 2"};
    // The first command makes ^ the delimiter, so the semicolon in the body does not split. The
    // second is itself ended by ^ and brings the semicolon back. Neither command is returned as a
    // statement.
    QTest::newRow("set term") << any << ";"
                              << "SET TERM ^ ;\nCREATE PROCEDURE p AS BEGIN x; END^\nSET TERM ; "
                                 "^\nSELECT 1 FROM RDB$DATABASE;"
                              << QStringList{"CREATE PROCEDURE p AS BEGIN x; END",
                                             "SELECT 1 FROM RDB$DATABASE"};
    // The words match in either case and with tabs or line ends between them, but must be exactly
    // SET and TERM: SETTERM and SET TERMS come out as plain statements.
    QTest::newRow("set term across tabs and lines")
        << any << ";"
        << "Set\tTerm\n  ^ ;\nA; B^\nSETTERM x^ SET TERMS y^"
        << QStringList{"A; B", "SETTERM x", "SET TERMS y"};
    // The command is complete at its line end, even without the old delimiter. By the next line ^
    // is already in force, so the semicolon there opens the following statement.
    QTest::newRow("set term, old delimiter on the next line")
        << any << ";"
        << "SET TERM ^\n;\nA; B^" << QStringList{";\nA; B"};
    // In ";!!" the old delimiter !! is taken off the end, which leaves the semicolon as the new
    // one.
    QTest::newRow("set term without blanks")
        << any << ";"
        << "set term !! ;\nA; B!!\nSET TERM ;!!\nC;" << QStringList{"A; B", "C"};
    QTest::newRow("dollar body")
        << pg << ";"
        << "CREATE FUNCTION f() RETURNS int AS $$ BEGIN RETURN 1; END; $$ LANGUAGE plpgsql;SELECT "
           "f();"
        << QStringList{
               "CREATE FUNCTION f() RETURNS int AS $$ BEGIN RETURN 1; END; $$ LANGUAGE plpgsql",
               "SELECT f()"};
    // Only the same tag closes the body; the inner $$ and the quotes around it are plain text
    // there.
    QTest::newRow("tagged dollar body")
        << pg << ";"
        << "DO $body$ BEGIN PERFORM '$$;'; END $body$;SELECT 2"
        << QStringList{"DO $body$ BEGIN PERFORM '$$;'; END $body$", "SELECT 2"};
    // A dollar sign followed by a digit is a parameter, not the start of a quoted body; otherwise
    // the first semicolon would be swallowed.
    QTest::newRow("positional parameter") << pg << ";"
                                          << "PREPARE p AS SELECT $1;EXECUTE p(1);"
                                          << QStringList{"PREPARE p AS SELECT $1", "EXECUTE p(1)"};
    QTest::newRow("dollar in names")
        << any << ";"
        << "SELECT * FROM V$VERSION;SELECT 1 FROM DUAL"
        << QStringList{"SELECT * FROM V$VERSION", "SELECT 1 FROM DUAL"};
    // The script holds a single backslash. In a plain PostgreSQL text it escapes nothing, so the
    // quote after it closes the text; the E prefix in the next row reverses that.
    QTest::newRow("pg backslash is plain")
        << pg << ";"
        << "SELECT 'C:\\';SELECT 2" << QStringList{"SELECT 'C:\\'", "SELECT 2"};
    QTest::newRow("pg escape string")
        << pg << ";"
        << "SELECT E'a\\';b';SELECT 2" << QStringList{"SELECT E'a\\';b'", "SELECT 2"};
    QTest::newRow("pg nested comment") << pg << ";"
                                       << "SELECT /* a /* ; */ ; */ 1;SELECT 2"
                                       << QStringList{"SELECT /* a /* ; */ ; */ 1", "SELECT 2"};
    QTest::newRow("mysql backslash") << my << ";"
                                     << "INSERT INTO t VALUES ('a\\';b');SELECT 1"
                                     << QStringList{"INSERT INTO t VALUES ('a\\';b')", "SELECT 1"};
    QTest::newRow("mysql backquote")
        << my << ";"
        << "SELECT `a;b` FROM t;SELECT 1" << QStringList{"SELECT `a;b` FROM t", "SELECT 1"};
    QTest::newRow("mysql hash comment")
        << my << ";"
        << "SELECT 1; # x;y\nSELECT 2" << QStringList{"SELECT 1", "# x;y\nSELECT 2"};
    // MySQL needs a blank after the two dashes. Taken as a comment, they would hide the semicolon
    // and join both statements.
    QTest::newRow("mysql double dash needs blank")
        << my << ";"
        << "SELECT 5--1;SELECT 2" << QStringList{"SELECT 5--1", "SELECT 2"};
    // The server executes the content of this comment form, so it must not be dropped like a
    // comment-only rest.
    QTest::newRow("mysql versioned comment runs")
        << my << ";"
        << "/*!40101 SET NAMES utf8 */;" << QStringList{"/*!40101 SET NAMES utf8 */"};
    // A doubled ] stands for one ] within the name, so the name ends only at the last bracket.
    QTest::newRow("mssql brackets")
        << ms << ";"
        << "SELECT [a;b]]c] FROM t;SELECT 1" << QStringList{"SELECT [a;b]]c] FROM t", "SELECT 1"};
    QTest::newRow("sqlite brackets and backquotes")
        << QStringLiteral("sqlite-3") << ";"
        << "SELECT [a;b] FROM t;SELECT `c;d` FROM t;SELECT 1"
        << QStringList{"SELECT [a;b] FROM t", "SELECT `c;d` FROM t", "SELECT 1"};
    // The open text runs to the end of the script and is returned as it stands, semicolon
    // included, without an error.
    QTest::newRow("unterminated text")
        << any << ";"
        << "SELECT 1;SELECT 'x;" << QStringList{"SELECT 1", "SELECT 'x;"};
    // Line ends are split at, never rewritten: inside literals, quoted names and comments
    // they reach the server as written.
    QTest::newRow("CR LF and CR kept")
        << pg << ";"
        << "SELECT 'a\r\nb\rc\nd' AS \"x\r\ny\";\r\n-- note\r\nSELECT 2 /* c\r\n */\r\n"
        << QStringList{"SELECT 'a\r\nb\rc\nd' AS \"x\r\ny\"", "-- note\r\nSELECT 2 /* c\r\n */"};
    // The CR before each line feed must not become part of the new delimiter or of the next
    // statement, while the one inside the text stays.
    QTest::newRow("SET TERM with CR LF")
        << any << ";"
        << "SET TERM ^ ;\r\nSELECT 'x\r\ny'; END^\r\nSET TERM ; ^\r\nSELECT 2;\r\n"
        << QStringList{"SELECT 'x\r\ny'; END", "SELECT 2"};
    QTest::newRow("mysql line comment ended by CR LF")
        << my << ";"
        << "SELECT 1; # x;y\r\nSELECT '\\r\r\n'"
        << QStringList{"SELECT 1", "# x;y\r\nSELECT '\\r\r\n'"};
}

void TestScriptProcessor::split()
{
    QFETCH(QString, protocol);
    QFETCH(QString, delimiter);
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QCOMPARE(SplitSQLScript(script, delimiter, ScriptDialectOfProtocol(protocol), true),
             statements);

    // Read piece by piece, however the pieces cut the script, it splits the same.
    const QStringList &whole = statements;
    for (const int piece : {1, 2, 3, 7}) {
        TScriptSplitter splitter(delimiter, ScriptDialectOfProtocol(protocol), true);
        QStringList got;
        for (qsizetype i = 0; i < script.size(); i += piece)
            got += splitter.Add(script.mid(i, piece));
        // A last statement without a delimiter can only be recognised once the input is known to
        // be over.
        got += splitter.Finish();
        QCOMPARE(got, whole);
    }

    // The processor gives the same through its connection's protocol.
    TDBConnection conn;
    // The connection is never opened: splitting needs only its protocol name. Rows without a
    // protocol use the Oracle one here.
    conn.SetProtocol(protocol.isEmpty() ? QStringLiteral("scripted-oracle")
                                        : QStringLiteral("scripted-") + protocol);
    TDBScriptProcessor processor(&conn);
    processor.SetDelimiter(delimiter);
    processor.SetScript(script);
    QCOMPARE(processor.StatementCount(), int(statements.size()));
    for (int i = 0; i < statements.size(); ++i)
        QCOMPARE(processor.Statements(i), statements[i]);
}

void TestScriptProcessor::statementsByIndex()
{
    // No connection is set, and no delimiter either: splitting works with the defaults, which
    // include SET TERM handling.
    TDBScriptProcessor processor;
    processor.Script() << QStringLiteral("SET TERM ^ ;") << QStringLiteral("A; B^")
                       << QStringLiteral("SET TERM ; ^") << QStringLiteral("C;");
    QCOMPARE(processor.StatementCount(), 2);
    QCOMPARE(processor.Statements(0), QStringLiteral("A; B"));
    // An index past the end gives an empty string, not an exception.
    QCOMPARE(processor.Statements(5), QString());
    // Without set-term handling the lines are plain statements.
    processor.DelimiterType = dtDelimiter;
    // Now only semicolons split, which gives four pieces: "SET TERM ^", "A", "B^" together with
    // the next SET TERM, and "^" together with "C".
    QCOMPARE(processor.StatementCount(), 4);
    QCOMPARE(processor.Statements(0), QStringLiteral("SET TERM ^"));
    // A changed script is parsed again, also when a line is changed in place.
    processor.SetScript(QStringLiteral("X;Y;Z"));
    QCOMPARE(processor.StatementCount(), 3);
    // The line is changed through the list itself, without SetScript, so the processor has to
    // notice the change on its next query.
    processor.Script()[0] = QStringLiteral("X;Q;Y;Z");
    QCOMPARE(processor.StatementCount(), 4);
    QCOMPARE(processor.Statements(1), QStringLiteral("Q"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, processor.Execute()); // no connection
}

void TestScriptProcessor::executeStopsAtFirstError()
{
    ScriptedDriver::reset();
    // The reply is keyed by the statement text as it arrives after splitting, without the !! line.
    ScriptedDriver::on(
        QStringLiteral("INSERT INTO t VALUES (2)"),
        ScriptedReply::error(QStringLiteral("duplicate key"), 1062, QStringLiteral("23000")));
    TDBConnection conn;
    conn.SetProtocol(QStringLiteral("scripted-sybase"));
    conn.Connect();
    TDBScriptProcessor processor(&conn);
    processor.SetDelimiter(QStringLiteral("!!"));
    processor.SetScript(
        QStringLiteral("INSERT INTO t VALUES (1)\n!!\nINSERT INTO t VALUES (2)\n!!\n"
                       "INSERT INTO t VALUES (3)\n!!\n"));
    try {
        processor.Execute();
        // Reached only if Execute returns normally, which would mean the driver's error was lost.
        QFAIL("no error");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.ErrorCode, 1062);
        QCOMPARE(e.StatusCode, QStringLiteral("23000"));
    }
    // The third INSERT must not reach the driver. The extra parentheses keep the comma within the
    // braces from being read as a macro argument separator.
    QCOMPARE(ScriptedDriver::statements(),
             (QStringList{"INSERT INTO t VALUES (1)", "INSERT INTO t VALUES (2)"}));
}

void TestScriptProcessor::splittingIsLinear_data()
{
    QTest::addColumn<QString>("protocol");
    for (const char *protocol :
         {"scripted-oracle", "scripted-postgresql", "scripted-mysql", "scripted-mssql"})
        QTest::newRow(protocol) << QString::fromLatin1(protocol);
}

// 32,000 one-line INSERTs took 14.6 s to split and 67 s through the statement loop of a run.
void TestScriptProcessor::splittingIsLinear()
{
    QFETCH(QString, protocol);
    constexpr int Count = 8000;
    const auto script = [](int count) {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QStringLiteral("INSERT INTO t (id, name) VALUES (%1, 'name %1');\n").arg(i);
        return text;
    };
    // Both scripts are built before the measurement, so the cost of composing them does not blur
    // it. Only these two sizes exist: for another count the lookup yields an empty script and the
    // count check fails.
    const QHash<qint64, QString> scripts{{Count, script(Count)}, {4 * Count, script(4 * Count)}};
    TDBConnection conn;
    conn.SetProtocol(protocol);
    const auto split = [&](qint64 count) {
        TDBScriptProcessor processor(&conn);
        processor.SetScript(scripts[count]);
        const int statements = processor.StatementCount();
        qint64 bytes = 0;
        // Fetching by index is part of the measured work: if Statements(i) searched from the start
        // each time, the loop would grow with the square of the count.
        for (int i = 0; i < statements; ++i)
            bytes += processor.Statements(i).size();
        // A failed check returns from the lambda only; the test is still marked as failed.
        QCOMPARE(statements, count);
        QCOMPARE(processor.Statements(count - 1),
                 QStringLiteral("INSERT INTO t (id, name) VALUES (%1, 'name %1')").arg(count - 1));
        QVERIFY(bytes > 0);
    };
    // An empty string means the growth was acceptable; otherwise the text explains the failure.
    const QString failure = TestSupport::linearGrowthFailure(split, Count);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QTEST_APPLESS_MAIN(TestScriptProcessor)
#include "tst_scriptprocessor.moc"
