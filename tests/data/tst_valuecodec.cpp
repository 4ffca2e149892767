// The value text codec: number texts with separators and back, binary values as hexadecimal
// and base64 text and back; bad text raises naming its position and changes nothing.

#include "data/export/valuecodec.h"
#include "platform/dataset/memdataset.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QtTest>

namespace
{

// Gives Buffer the bytes and opens it for reading and writing, so one helper serves sources and
// targets. The data goes in before the open because QBuffer refuses setData() while it is open.
// For the same reason, pass a buffer that is still closed. The returned pointer is the caller's
// own buffer, which must outlive its use.
QBuffer *Stream(QBuffer &Buffer, const QByteArray &Bytes)
{
    Buffer.setData(Bytes);
    Buffer.open(QIODevice::ReadWrite);
    return &Buffer;
}

} // namespace

// The slots share no fields: each builds its own buffers, dataset or row values, so they can run
// in any order or alone.
class TestValueCodec : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formatNumberText_data();
    void formatNumberText();
    void unformatNumberText_data();
    void unformatNumberText();
    void hexText();
    void base64Text();
    void badText_data();
    void badText();
    void fieldBytes();
    void xmlNames_data();
    void xmlNames();
    void everyKeptNameCharacterIsRead();
    void xmlTextEncoding_data();
    void xmlTextEncoding();
    void sqliteClassOfText_data();
    void sqliteClassOfText();
};

void TestValueCodec::formatNumberText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("thousand");
    QTest::addColumn<QString>("expected");
    // Groups are counted leftwards from the point: 1234567 gives 1.234.567, then the point itself
    // turns into the comma.
    QTest::newRow("both") << "1234567.891"
                          << ","
                          << "."
                          << "1.234.567,891";
    // The sign is not a digit: the six digits split into 123 and 456 behind it.
    QTest::newRow("sign") << "-123456"
                          << ""
                          << ","
                          << "-123,456";
    QTest::newRow("short") << "123"
                           << ""
                           << ","
                           << "123";
    QTest::newRow("none") << "1234"
                          << ""
                          << ""
                          << "1234";
    QTest::newRow("decimal only") << "0.5"
                                  << ","
                                  << ""
                                  << "0,5";
    // An empty decimal separator leaves the point as it is, yet the point still ends the digits
    // that are grouped: 1234 becomes 1,234 and .5 follows unchanged.
    QTest::newRow("point kept") << "1234.5"
                                << ""
                                << ","
                                << "1,234.5";
    // Four characters but three digits. Counting the sign as a digit would give "-,123".
    QTest::newRow("negative three") << "-123"
                                    << ""
                                    << ","
                                    << "-123";
    QTest::newRow("negative four") << "-1234.25"
                                   << ","
                                   << "."
                                   << "-1.234,25";
    QTest::newRow("six digits") << "123456"
                                << ""
                                << " "
                                << "123 456";
    // Five digits after the point stay together. Grouping applies to the whole part alone, here
    // the single digit 1.
    QTest::newRow("fraction not grouped") << "1.23456"
                                          << ""
                                          << ","
                                          << "1.23456";
}

void TestValueCodec::formatNumberText()
{
    QFETCH(QString, text);
    QFETCH(QString, decimal);
    QFETCH(QString, thousand);
    QFETCH(QString, expected);
    // A null QChar stands for "no separator", since a test column can hold an empty string but no
    // empty character.
    const QChar d = decimal.isEmpty() ? QChar() : decimal[0];
    const QChar t = thousand.isEmpty() ? QChar() : thousand[0];
    // The way back is skipped for equal separators. Among these rows that is "none", where both
    // are null.
    QCOMPARE(FormatNumberText(text, d, t), expected);
    // Back again when the separators differ.
    if (d != t)
        QCOMPARE(UnformatNumberText(expected, d, t), text);
}

void TestValueCodec::unformatNumberText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("thousand");
    QTest::addColumn<QString>("expected");
    // Thousand separators are dropped and the decimal separator becomes a point: 1.234.567,891
    // loses two points and its comma turns into one.
    QTest::newRow("european") << "1.234.567,891"
                              << ","
                              << "."
                              << "1234567.891";
    // With both separators off the text passes through untouched, so neither its point nor its
    // comma is interpreted.
    QTest::newRow("none") << "1.234,5"
                          << ""
                          << ""
                          << "1.234,5";
    // The decimal separator is tested before the thousand separator.
    QTest::newRow("same character") << "1,5"
                                    << ","
                                    << ","
                                    << "1.5";
}

void TestValueCodec::unformatNumberText()
{
    QFETCH(QString, text);
    QFETCH(QString, decimal);
    QFETCH(QString, thousand);
    QFETCH(QString, expected);
    QCOMPARE(UnformatNumberText(text, decimal.isEmpty() ? QChar() : decimal[0],
                                thousand.isEmpty() ? QChar() : thousand[0]),
             expected);
}

void TestValueCodec::hexText()
{
    QBuffer source;
    // The length is given because the bytes begin with zero; taken as a C string they would be
    // empty. Output has two upper-case digits per byte, so the zero byte must appear as 00.
    QCOMPARE(StreamToHexText(Stream(source, QByteArray("\x00\xFF\x10", 3))),
             QStringLiteral("00FF10"));
    // A null stream and an empty one give the same empty text, so the result does not tell them
    // apart.
    QCOMPARE(StreamToHexText(nullptr), QString());
    QBuffer empty;
    QCOMPARE(StreamToHexText(Stream(empty, QByteArray())), QString());

    QBuffer target;
    Stream(target, "old");
    // Lower-case digits are accepted although the encoder writes upper case. The old content is
    // replaced, not appended to.
    HexTextToStream(QStringLiteral("00ff10"), &target);
    QCOMPARE(target.data(), QByteArray("\x00\xFF\x10", 3));
    HexTextToStream(QStringLiteral("00FF10"), nullptr); // nothing without a stream

    QCOMPARE(BytesToHexText(QByteArray()), QByteArray());
    QCOMPARE(HexTextToBytes("4142"), QByteArray("AB"));
}

void TestValueCodec::base64Text()
{
    QBuffer abc;
    // Three bytes fill four base64 characters exactly; the two bytes of "AB" below need one "=" to
    // complete the group.
    QCOMPARE(StreamToBase64Text(Stream(abc, "abc")), QStringLiteral("YWJj"));
    QBuffer ab;
    QCOMPARE(StreamToBase64Text(Stream(ab, "AB")), QStringLiteral("QUI="));
    QCOMPARE(StreamToBase64Text(nullptr), QString());

    QBuffer target;
    // The buffer is handed over unopened, unlike the target in hexText(), and must still end up
    // holding the decoded bytes.
    Base64TextToStream(QStringLiteral("QUI="), &target);
    QCOMPARE(target.data(), QByteArray("AB"));
    // The stream is left at its start, so a caller can read the value without seeking first.
    QCOMPARE(target.pos(), 0);
    // Line breaks and blanks inside the text are no data.
    Base64TextToStream(QStringLiteral("YW\r\nJj "), &target);
    QCOMPARE(target.data(), QByteArray("abc"));
    // Three characters carry 18 bits, which is two bytes and two spare bits. The result is also
    // shorter than the "abc" held before, so a "c" left at the end would show here.
    Base64TextToStream(QStringLiteral("QUI"), &target); // unpadded
    QCOMPARE(target.data(), QByteArray("AB"));
    // Empty text is a valid value of no bytes: it empties the stream instead of leaving the former
    // "AB".
    Base64TextToStream(QString(), &target);
    QCOMPARE(target.data(), QByteArray());

    QBuffer source;
    Stream(source, "YWJj");
    // A null on either side makes the call do nothing visible: the target stays empty, and the
    // source can still be decoded in full by the call further down.
    DecodeBase64Stream(&source, nullptr);
    DecodeBase64Stream(nullptr, &target);
    QCOMPARE(target.data(), QByteArray());
    DecodeBase64Stream(&source, &target);
    QCOMPARE(target.data(), QByteArray("abc"));

    // Every byte value survives the round trip.
    QByteArray all;
    // 256 is 85 groups of three and one byte over, so the base64 text also ends in a padded group.
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    QCOMPARE(Base64TextToBytes(BytesToBase64Text(all)), all);
    QCOMPARE(HexTextToBytes(BytesToHexText(all)), all);
}

void TestValueCodec::badText_data()
{
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("position");
    // Positions count from 1. The lone third digit has no partner, so it is the one named.
    QTest::newRow("hex odd length") << true << "00F"
                                    << "position 3";
    QTest::newRow("hex letter") << true << "0G10"
                                << "position 2";
    // Five characters are an odd length too, but the bad character at 3 is reported, not the
    // unpaired digit at the end.
    QTest::newRow("hex non-ASCII counted as one")
        << true << QStringLiteral("00\u00e911") << "position 3";
    QTest::newRow("base64 symbol") << false << "YW*j"
                                   << "position 3";
    // Padding ends the data, so the first character after "QUI=" is the error even though the
    // second half would decode by itself.
    QTest::newRow("base64 after padding") << false << "QUI=QUI="
                                          << "position 5";
    // "YWJj" is a complete group. The fifth character brings only 6 bits, too few for a byte, and
    // is therefore an error, unlike the unpadded "QUI" in base64Text().
    QTest::newRow("base64 lone character") << false << "YWJjY"
                                           << "position 5";
}

void TestValueCodec::badText()
{
    QFETCH(bool, hex);
    QFETCH(QString, text);
    QFETCH(QString, position);
    QBuffer target;
    // The stream starts with known content so that a decoder writing bytes before it meets the bad
    // character would be noticed.
    Stream(target, "kept");
    try {
        if (hex)
            HexTextToStream(text, &target);
        else
            Base64TextToStream(text, &target);
        QFAIL("no error");
    } catch (const EValueTextError &e) {
        // Just the position is looked for, so the rest of the message can be reworded without
        // touching the rows.
        QVERIFY2(e.message().contains(position), qPrintable(e.message()));
    }
    // Never a value of the wrong size: the stream keeps what it held.
    QCOMPARE(target.data(), QByteArray("kept"));
}

void TestValueCodec::fieldBytes()
{
    TMemDataset ds;
    ds.FieldDefs().Add(QStringLiteral("I"), ftInteger);
    ds.FieldDefs().Add(QStringLiteral("M"), ftMemo);
    ds.FieldDefs().Add(QStringLiteral("B"), ftBlob);
    ds.CreateTable();
    ds.Open();
    // Values follow the order of the field definitions: I, M, B.
    ds.AppendRecord({12, QStringLiteral("h\u00e9"), QByteArray("\x01\x02", 2)});
    ds.First();
    // A number is encoded through its text, not its binary form: 12 is the characters "1" and "2",
    // bytes 31 and 32.
    QCOMPARE(FieldToHexText(ds.FieldByName("I")), QStringLiteral("3132"));
    // Memo text is encoded as UTF-8: "h" is 68 and the accented letter becomes the two bytes C3
    // A9. The blob below gives its bytes as they are.
    QCOMPARE(FieldToHexText(ds.FieldByName("M")), QStringLiteral("68C3A9"));
    QCOMPARE(FieldToHexText(ds.FieldByName("B")), QStringLiteral("0102"));
    QCOMPARE(FieldToBase64Text(ds.FieldByName("B")), QStringLiteral("AQI="));
}

void TestValueCodec::xmlNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("plain") << "Name_1.x-y"
                           << "Name_1.x-y";
    // A digit may not start an XML name, so 1 is escaped here, while the same digit stays in
    // "Name_1.x-y".
    QTest::newRow("blank and digit") << "1 a"
                                     << "_x0031__x0020_a";
    // XML would read the part before a colon as a namespace prefix, and the reader in xmlNames()
    // would reject the undeclared "a".
    QTest::newRow("colon") << "a:b"
                           << "a_x003A_b";
    // The name already looks like an escape. Escaping its first underscore makes decoding return
    // "_x0041_" and not "A".
    QTest::newRow("an escape in the name") << "_x0041_"
                                           << "_x005F_x0041_";
    // No four hex digits follow "_x", so the underscore stays and just the blank is escaped.
    QTest::newRow("almost an escape") << "_x 123_"
                                      << "_x_x0020_123_";
    // The escape of the character after the digits would close one.
    QTest::newRow("an escape closed by the next escape") << "_x0101,"
                                                         << "_x005F_x0101_x002C_";
    // Four hex digits are followed by a letter, not an underscore, so the decoder cannot take this
    // for an escape and nothing needs changing.
    QTest::newRow("hex digits and a letter") << "_x0101a"
                                             << "_x0101a";
    QTest::newRow("hex digits at the end") << "a_x0101"
                                           << "a_x0101";
    QTest::newRow("letters") << QStringLiteral("Gr\u00F6\u00DFe")
                             << QStringLiteral("Gr\u00F6\u00DFe");
    QTest::newRow("sign and symbol") << QStringLiteral("\u00D7\u20AC") << "_x00D7__x20AC_";
    // A character beyond the BMP is escaped as its two UTF-16 units, D83D and DE00, which decoding
    // must join again.
    QTest::newRow("outside the BMP") << QStringLiteral("a\U0001F600") << "a_xD83D__xDE00_";
    QTest::newRow("leading dash") << "-a"
                                  << "_x002D_a";
}

void TestValueCodec::xmlNames()
{
    QFETCH(QString, name);
    QFETCH(QString, encoded);
    QCOMPARE(EncodeXMLName(name), encoded);
    QCOMPARE(DecodeXMLName(encoded), name);
    // Any XML reader takes the name as an element and as an attribute.
    QXmlStreamReader reader(QStringLiteral("<%1 %1=\"v\"/>").arg(encoded));
    // atEnd() also turns true on an error, so the loop stops at a malformed name and hasError()
    // can be asked afterwards.
    while (!reader.atEnd())
        reader.readNext();
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
}

void TestValueCodec::everyKeptNameCharacterIsRead()
{
    // Every character of the BMP that the encoder keeps, first and later in a name, is one
    // the reader takes; every name comes back.
    QStringList refused;
    // The range includes the lone surrogates, which are no characters by themselves but must still
    // come back from the round trip.
    for (uint u = 1; u < 0x10000; ++u) {
        const QString c = QString(QChar(char16_t(u)));
        // Each character is tried alone and after "a" because XML allows fewer characters at the
        // start of a name, as with digits and the dash.
        for (const QString &name : {c, QStringLiteral("a") + c}) {
            const QString encoded = EncodeXMLName(name);
            QCOMPARE(DecodeXMLName(encoded), name);
            if (encoded.contains(QLatin1String("_x")))
                continue;
            QXmlStreamReader reader(QStringLiteral("<%1/>").arg(encoded));
            while (!reader.atEnd())
                reader.readNext();
            // Refused characters are collected, not failed at once, so one run lists them all in
            // hexadecimal.
            if (reader.hasError())
                refused << QString::number(u, 16);
        }
    }
    QVERIFY2(refused.isEmpty(), qPrintable(refused.join(u' ')));
}

void TestValueCodec::xmlTextEncoding_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("element");
    QTest::addColumn<bool>("attribute");
    QTest::newRow("plain") << QByteArray("a b") << false << false;
    QTest::newRow("empty") << QByteArray() << true << true;
    // White space alone needs encoding as element content but not in an attribute; one other
    // character is enough to lift that, as "a b" shows.
    QTest::newRow("white space only") << QByteArray(" \t\r\n") << true << false;
    QTest::newRow("line breaks in text") << QByteArray("a\r\nb") << false << false;
    // XML 1.0 has no way to write NUL, U+0001 or U+FFFE, not even as a character reference, so
    // such text needs encoding in both places. The length keeps the bytes after the NUL.
    QTest::newRow("NUL") << QByteArray("a\0b", 3) << true << true;
    QTest::newRow("control") << QByteArray("a\x01") << true << true;
    QTest::newRow("U+FFFE") << QByteArray("a\xEF\xBF\xBE") << true << true;
    QTest::newRow("U+FFFD") << QByteArray("a\xEF\xBF\xBD") << false << false;
    // EB opens a three-byte UTF-8 sequence that the text never finishes.
    QTest::newRow("bad UTF-8") << QByteArray("Zo\xEB") << true << true;
    QTest::newRow("the marker") << QByteArray("text.base64:x") << false << true;
    // The import reads these attributes as binary in any SQLite column.
    QTest::newRow("binary hex marker") << QByteArray("bin.hex:41") << false << true;
    QTest::newRow("binary base64 marker") << QByteArray("BIN.Base64:QQ==") << false << true;
    QTest::newRow("no marker without its colon") << QByteArray("bin.hex") << false << false;
    // The "0x" prefix needs no encoding here, although HasBinaryPrefix() counts it as binary in
    // sqliteClassOfText_data().
    QTest::newRow("hexadecimal prefix") << QByteArray("0x41") << false << false;
}

void TestValueCodec::sqliteClassOfText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("number");
    QTest::addColumn<bool>("binary");
    QTest::newRow("integer") << QByteArray("42") << true << false;
    QTest::newRow("least integer") << QByteArray("-9223372036854775808") << true << false;
    // One more than the largest 64-bit integer, and without a point or exponent it does not count
    // as a real either.
    QTest::newRow("beyond the integers") << QByteArray("9223372036854775808") << false << false;
    QTest::newRow("real") << QByteArray("4.25") << true << false;
    QTest::newRow("real as SQLite writes it") << QByteArray("1e+300") << true << false;
    QTest::newRow("real as SQLite does not") << QByteArray("1e300") << false << false;
    QTest::newRow("whole real") << QByteArray("1.0") << true << false;
    QTest::newRow("negative zero real") << QByteArray("-0.0") << true << false;
    // An integer zero has no sign, so "-0" would come back as "0"; the real "-0.0" keeps it.
    QTest::newRow("negative zero integer") << QByteArray("-0") << false << false;
    // Far above the range of a double, so it reads as infinity. "1e-999" below would shrink to
    // zero and lose its spelling.
    QTest::newRow("infinity") << QByteArray("9.0e+999") << true << false;
    QTest::newRow("negative infinity") << QByteArray("-9.0e+999") << true << false;
    QTest::newRow("below the least real") << QByteArray("1e-999") << false << false;
    QTest::newRow("infinity as a word") << QByteArray("inf") << false << false;
    QTest::newRow("blank before") << QByteArray(" 42") << false << false;
    // Read as a number this would become 42 and lose its zero; the blank and the plus sign around
    // this row would vanish likewise.
    QTest::newRow("leading zero") << QByteArray("042") << false << false;
    QTest::newRow("plus") << QByteArray("+42") << false << false;
    QTest::newRow("hexadecimal") << QByteArray("0x41") << false << true;
    QTest::newRow("upper hexadecimal") << QByteArray("0X41") << false << true;
    QTest::newRow("hex marker") << QByteArray("BIN.HEX:41") << false << true;
    QTest::newRow("base64 marker") << QByteArray("bin.base64:QQ==") << false << true;
    QTest::newRow("text") << QByteArray("0y41") << false << false;
}

// One test on both sides: the XML export marks the texts that the import would read as another
// class in a SQLite column that keeps each value's class.
void TestValueCodec::sqliteClassOfText()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, number);
    QFETCH(bool, binary);
    QCOMPARE(SpellsSQLiteNumber(text), number);
    // The byte and UTF-16 overloads must agree. The rows are plain ASCII, so reading them as
    // Latin-1 changes nothing.
    QCOMPARE(HasBinaryPrefix(QByteArrayView(text)), binary);
    QCOMPARE(HasBinaryPrefix(QStringView(QString::fromLatin1(text))), binary);
}

void TestValueCodec::xmlTextEncoding()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, element);
    QFETCH(bool, attribute);
    // The second argument chooses the place: false for element content, true for an attribute
    // value.
    QCOMPARE(NeedsXMLTextEncoding(text, false), element);
    QCOMPARE(NeedsXMLTextEncoding(text, true), attribute);
}

QTEST_GUILESS_MAIN(TestValueCodec)
#include "tst_valuecodec.moc"
