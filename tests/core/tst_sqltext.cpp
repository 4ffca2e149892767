/*
 * Table-driven checks of the SQL text helpers: escaping of values, quoting of names and accounts,
 * and line-break conversion. Qt Test pairs slots by name: a method ending in _data fills a table,
 * then its partner runs once per row and fetches the columns by name, so names and types must
 * agree on both sides. The database kind travels as a plain int, and the same input can expect
 * different text under different kinds.
 */
#include "core/sqltext.h"

#include <QtTest>

class TestSqlText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void escape_data();
    void escape();
    void quoteName_data();
    void quoteName();
    void quoteQualifiedName_data();
    void quoteQualifiedName();
    void userHost_data();
    void userHost();
    void unquoteName_data();
    void unquoteName();
    void lineBreaks();
};

void TestSqlText::escape_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("escaped");
    // One backslash character, so the rows below can be counted without C++ escaping on top: bs +
    // bs is two characters.
    const QString bs = QStringLiteral("\\");
    for (int kind : {2, 3, 4, 5, 6, 7})
        QTest::addRow("quote kind %d", kind) << "O'Brien" << kind << "O''Brien";
    QTest::newRow("quote mysql") << "O'Brien" << 1 << "O''Brien";
    QTest::newRow("quote kind 0") << "O'Brien" << 0 << "O''Brien";
    // A number outside the known kinds still doubles the quote, as kind 0 does.
    QTest::newRow("quote unknown kind") << "O'Brien" << 42 << "O''Brien";
    QTest::newRow("backslash mysql") << bs << 1 << bs + bs;
    QTest::newRow("backslash sqlserver") << bs << 6 << bs;
    // Both characters are doubled independently: the two-character input becomes four.
    QTest::newRow("backslash quote mysql") << bs + "'" << 1 << bs + bs + "''";
    QTest::newRow("backslash quote pg") << bs + "'" << 2 << bs + "''";
    QTest::newRow("trailing backslash mysql") << "a" + bs << 1 << "a" + bs + bs;
    // The server's own client refuses a raw NUL in a statement.
    const QString nul(1, QChar(u'\0'));
    QTest::newRow("nul mysql") << nul + "a" + nul << 1 << bs + "0a" + bs + "0";
    // A real backslash before the digit 0 must not end up as the escape for NUL. Doubling it keeps
    // the two apart when the text is read back.
    QTest::newRow("backslash zero mysql") << bs + "0" << 1 << bs + bs + "0";
    // CR turns into a backslash and the letter r, while LF stays a raw line break.
    QTest::newRow("cr lf mysql") << "a\r\nb" << 1 << "a" + bs + "r\nb";
    QTest::newRow("nul pg") << "a" + nul << 2 << "a" + nul;
    QTest::newRow("empty") << "" << 1 << "";
    QTest::newRow("non-ascii") << QStringLiteral("Zoë’s «café»") << 1
                               << QStringLiteral("Zoë’s «café»");
}

void TestSqlText::escape()
{
    QFETCH(QString, value);
    QFETCH(int, kind);
    QFETCH(QString, escaped);
    QCOMPARE(EscapeSQLString(value, kind, u'\''), escaped);
    // Every row must also be reversible. This starts from the row's expected text, not from the
    // result of the call above.
    QCOMPARE(UnescapeSQLString(escaped, kind, u'\''), value);
}

void TestSqlText::quoteName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("pg double quote") << "a\"b" << 2 << "\"a\"\"b\"";
    // Just the kind's own quote character is doubled; here the name is wrapped in backquotes, so a
    // double quote is ordinary text.
    QTest::newRow("mysql double quote untouched") << "a\"b" << 1 << "`a\"b`";
    QTest::newRow("mysql backquote") << "a`b" << 1 << "`a``b`";
    QTest::newRow("firebird plain") << "T1" << 5 << "\"T1\"";
    QTest::newRow("kind 0") << "x" << 0 << "\"x\"";
    QTest::newRow("empty") << "" << 2 << "\"\"";
}

void TestSqlText::quoteName()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(QString, quoted);
    QCOMPARE(QuoteName(name, kind), quoted);
}

void TestSqlText::quoteQualifiedName_data()
{
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("empty list") << QStringList{} << 2 << "";
    // An empty part vanishes together with its dot, whereas QuoteName alone turns an empty name
    // into a bare pair of quotes.
    QTest::newRow("empty schema drops out") << QStringList{"", "t"} << 2 << "\"t\"";
    QTest::newRow("schema and table") << QStringList{"s", "t"} << 2 << "\"s\".\"t\"";
    // The star stays bare, since quoted it would name a column called *.
    QTest::newRow("star") << QStringList{"s", "*"} << 1 << "`s`.*";
    QTest::newRow("middle empty") << QStringList{"d", "", "t"} << 1 << "`d`.`t`";
}

void TestSqlText::quoteQualifiedName()
{
    QFETCH(QStringList, parts);
    QFETCH(int, kind);
    QFETCH(QString, quoted);
    QCOMPARE(QuoteQualifiedName(parts, kind), quoted);
}

void TestSqlText::userHost_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("last at splits") << "a@b@c"
                                    << "a@b"
                                    << "c"
                                    << "'a@b'@'c'";
    // Without an @ the host is empty, yet it is still written as ''.
    QTest::newRow("quoted user, no host") << "'bob'"
                                          << "bob"
                                          << ""
                                          << "'bob'@''";
    // Spaces around each half and one enclosing pair of quotes are removed before quoting again.
    QTest::newRow("quoted halves") << " 'u' @ '%' "
                                   << "u"
                                   << "%"
                                   << "'u'@'%'";
    QTest::newRow("quote inside") << "o'k@localhost"
                                  << "o'k"
                                  << "localhost"
                                  << "'o''k'@'localhost'";
    // A lone quote is content, not an enclosing pair. Quoted, it gives four: opening, two for the
    // doubled character, closing.
    QTest::newRow("single quote char") << "'@h"
                                       << "'"
                                       << "h"
                                       << "''''@'h'";
    // As MySQL writes them in its own scripts: its client refuses a raw NUL.
    const QString nul(1, QChar(u'\0'));
    // Splitting keeps NUL and CR raw; they become backslash escapes only in the quoted form.
    QTest::newRow("nul and cr inside") << "a" + nul + "b\rc@h" + nul + "x"
                                       << "a" + nul + "b\rc"
                                       << "h" + nul + "x"
                                       << "'a\\0b\\rc'@'h\\0x'";
}

void TestSqlText::userHost()
{
    QFETCH(QString, account);
    QFETCH(QString, user);
    QFETCH(QString, host);
    QFETCH(QString, quoted);
    QString u, h;
    SplitUserHost(account, u, h);
    QCOMPARE(u, user);
    QCOMPARE(h, host);
    QCOMPARE(QuoteUserHost(account), quoted);
}

void TestSqlText::unquoteName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("unquoted");
    // Nothing lies between the quotes, so the text comes back unchanged.
    QTest::newRow("two quotes only") << "\"\""
                                     << "\"\"";
    QTest::newRow("brackets") << "[x]"
                              << "x";
    QTest::newRow("backquotes") << "`ab`"
                                << "ab";
    QTest::newRow("single quotes") << "'ab'"
                                   << "ab";
    // Only the outer pair goes, so this does not undo QuoteName for a name that contains its quote
    // character.
    QTest::newRow("doubled inside kept") << "\"a\"\"b\""
                                         << "a\"\"b";
    QTest::newRow("mismatched") << "\"ab`"
                                << "\"ab`";
    QTest::newRow("plain") << "abc"
                           << "abc";
}

void TestSqlText::unquoteName()
{
    QFETCH(QString, name);
    QFETCH(QString, unquoted);
    QCOMPARE(UnquoteName(name), unquoted);
}

void TestSqlText::lineBreaks()
{
    // An existing CRLF is not given a second CR, a lone LF gains one, and a lone CR is left alone.
    QCOMPARE(ToCRLFLineBreaks(QStringLiteral("a\r\nb\nc\rd")), QStringLiteral("a\r\nb\r\nc\rd"));
    QCOMPARE(ToLFLineBreaks(QStringLiteral("a\r\nb\rc")), QStringLiteral("a\nb\rc"));
}

// Supplies a main() without an application object, so these tests cannot rely on an event loop.
QTEST_APPLESS_MAIN(TestSqlText)
#include "tst_sqltext.moc"
