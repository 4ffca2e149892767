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
    QTest::newRow("latin1") << QByteArray("caf\xE9 na\xEFve") << int(Encoding::Locale)
                            << QStringLiteral("café naïve");
    QTest::newRow("empty") << QByteArray() << int(Encoding::UTF8) << QString();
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
