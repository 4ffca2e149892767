#include "platform/exception.h"
#include "platform/textreader.h"

#include "support/testsupport.h"

#include <QFile>
#include <QStringEncoder>
#include <QtTest>

using TextReader::Encoding;

class TestTextReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decode_data();
    void decode();
    void importFilesNeverGuessUtf16();
    void missingFile();
    void writeTextFile();
};

static QByteArray Utf16(const QString &s, QStringEncoder::Encoding e)
{
    return QStringEncoder(e).encode(s);
}

void TestTextReader::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("text");
    const QString text = QStringLiteral("SELECT 'café' FROM t;\r\n-- Zoë\n");
    QTest::newRow("utf8") << text.toUtf8() << int(Encoding::UTF8) << text;
    QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF") + text.toUtf8()
                              << int(Encoding::UTF8BOM) << text;
    QTest::newRow("utf16le bom") << QByteArray("\xFF\xFE") + Utf16(text, QStringEncoder::Utf16LE)
                                 << int(Encoding::UTF16LE) << text;
    QTest::newRow("utf16be bom") << QByteArray("\xFE\xFF") + Utf16(text, QStringEncoder::Utf16BE)
                                 << int(Encoding::UTF16BE) << text;
    QTest::newRow("utf16le no bom") << Utf16(text, QStringEncoder::Utf16LE)
                                    << int(Encoding::UTF16LE) << text;
    QTest::newRow("utf16be no bom") << Utf16(text, QStringEncoder::Utf16BE)
                                    << int(Encoding::UTF16BE) << text;
    // UTF-8 but for one bad byte: the file stays UTF-8, only that byte is lost.
    QTest::newRow("utf8 with one bad byte")
        << QByteArray("Zo\xC3\xAB;caf\xC3\xA9;bad\xE9;\xC3\xBC") << int(Encoding::UTF8)
        << QStringLiteral("Zo\u00EB;caf\u00E9;bad\uFFFD;\u00FC");
    QTest::newRow("latin1") << QByteArray("caf\xE9 na\xEFve") << int(Encoding::Windows1252)
                            << QStringLiteral("café naïve");
    // Legacy 8-bit files are Windows-1252: 0x80..0x9F are its printable characters, not C1
    // controls; the five bytes it leaves undefined keep their code points.
    QTest::newRow("windows-1252")
        << QByteArray("caf\xE9 \x80 \x93q\x94 \xBD \x85\x99\x9F\x8A") << int(Encoding::Windows1252)
        << QStringLiteral("café \u20AC \u201Cq\u201D \u00BD \u2026\u2122\u0178\u0160");
    QTest::newRow("windows-1252 undefined bytes")
        << QByteArray("\x81\x8D\x8F\x90\x9D\xE9") << int(Encoding::Windows1252)
        << QStringLiteral("\u0081\u008D\u008F\u0090\u009D\u00E9");
    QTest::newRow("empty") << QByteArray() << int(Encoding::UTF8) << QString();
    // Byte runs that look like UTF-8 but are not well-formed: the file is Windows-1252.
    // Before, they were taken for UTF-8 and turned into replacement characters.
    auto legacy = [](const char *name, const char *bytes, const QString &text) {
        QTest::newRow(name) << QByteArray(bytes) << int(Encoding::Windows1252) << text;
    };
    legacy("latin1 in the form of a surrogate", "\xED\xA7\xA9", QStringLiteral("í§©"));
    legacy("lowest surrogate", "x \xED\xA0\x80 y", QStringLiteral("x \u00ED\u00A0\u20AC y"));
    legacy("overlong three bytes", "\xE0\x80\xAF", QStringLiteral("\u00E0\u20AC\u00AF"));
    legacy("overlong four bytes", "\xF0\x8F\xBF\xBF", QStringLiteral("\u00F0\u008F\u00BF\u00BF"));
    legacy("overlong two bytes", "\xC0\xAF", QStringLiteral("\u00C0\u00AF"));
    legacy("above U+10FFFF", "\xF4\x90\x80\x80", QStringLiteral("\u00F4\u0090\u20AC\u20AC"));
    legacy("no such lead byte", "\xF5\x80\x80\x80", QStringLiteral("\u00F5\u20AC\u20AC\u20AC"));
    legacy("cut off at the end", "caf\xE2\x82", QStringLiteral("caf\u00E2\u201A"));
    QTest::newRow("four-byte UTF-8")
        << QByteArray("\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF") << int(Encoding::UTF8)
        << QStringLiteral("\U0001F600 \U0010FFFF");
    // Past the first megabyte: a character cut by a piece's end, and a Latin-1 byte late in
    // an otherwise ASCII file, which makes the whole file Windows-1252.
    const QByteArray mb(1 << 20, 'a');
    QTest::newRow("utf8 across pieces")
        << mb.left(mb.size() - 1) + "\xC3\xA9z" << int(Encoding::UTF8)
        << QString::fromLatin1(mb.left(mb.size() - 1)) + u'é' + u'z';
    QTest::newRow("latin1 late") << mb + mb + "\xE9\x80" << int(Encoding::Windows1252)
                                 << QString::fromLatin1(mb + mb) + u'é' + QChar(0x20AC);
    QTest::newRow("highest three-byte forms")
        << QByteArray("\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD") << int(Encoding::UTF8)
        << QStringLiteral("\uD7FF\uE000\uFFFD");
}

void TestTextReader::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(QString, text);
    QCOMPARE(int(TextReader::DetectEncoding(bytes)), encoding);
    TestSupport::TempFolder folder;
    QFile f(folder.file(QStringLiteral("t.sql")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QCOMPARE(TextReader::ReadTextFile(f.fileName()), text);
    // Read piece by piece it decodes the same.
    TextReader::TTextFileReader reader(f.fileName());
    QString pieces;
    while (!reader.AtEnd())
        pieces += reader.Read();
    QCOMPARE(pieces, text);
}

void TestTextReader::importFilesNeverGuessUtf16()
{
    // Import files: NUL characters of UTF-8 values never choose UTF-16 without a mark, which
    // the pattern alone would.
    const QByteArray bytes("a\0b\0c\0 Zo\xC3\xAB\0", 11);
    QCOMPARE(int(TextReader::DetectEncoding(bytes)), int(Encoding::UTF16LE));
    QCOMPARE(int(TextReader::DetectEncoding(bytes, nullptr, false)), int(Encoding::UTF8));
    QCOMPARE(TextReader::ToUtf8(bytes, false), bytes);
    // A mark still decides.
    const QByteArray marked = QByteArray("\xFF\xFE") + Utf16(QStringLiteral("Zo\u00EB"),
                                                               QStringEncoder::Utf16LE);
    QCOMPARE(TextReader::ToUtf8(marked, false), QStringLiteral("Zo\u00EB").toUtf8());
}

void TestTextReader::missingFile()
{
    QVERIFY_THROWS_EXCEPTION(Exception, TextReader::ReadTextFile(QStringLiteral("/nonexistent/x.sql")));
}

void TestTextReader::writeTextFile()
{
    TestSupport::TempFolder folder;
    const QString name = folder.file(QStringLiteral("out.sql"));
    const QString text = QStringLiteral("SELECT 'café';\n");
    TextReader::WriteTextFile(name, QStringLiteral("an older, longer text"));
    TextReader::WriteTextFile(name, text);
    QFile f(name);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), text.toUtf8());
    QVERIFY_THROWS_EXCEPTION(Exception,
                             TextReader::WriteTextFile(folder.file("no/dir/x.sql"), text));
}

QTEST_APPLESS_MAIN(TestTextReader)
#include "tst_textreader.moc"
