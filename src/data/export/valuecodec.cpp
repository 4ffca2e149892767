/*
 * Converts field values and in-memory streams to hexadecimal, base64 and separated number text and
 * back, and column names to XML names and back. The stream and field functions are thin wrappers:
 * they fetch bytes from the buffer or through FieldBytes and leave the conversion and its checks
 * to the byte-level functions. Decoders build the whole result in a separate array before a stream
 * is touched, so a failing text throws with the target unchanged. The tests in the second half
 * tell an exporter when a text would be read back as something else: a number, binary data, NULL
 * or an escape. No state is kept between calls.
 */
#include "data/export/valuecodec.h"

#include "platform/access/sqlite/sqliteresult.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/field.h"
#include "platform/textreader.h"
#include "resources/uistrings.h"

#include <QBuffer>
#include <cmath>

namespace
{

const char HexDigits[] = "0123456789ABCDEF";
const char Base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives 0 to 15, or -1 for a character that is no digit, so the caller has to test the sign before
// it shifts the value into a byte.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Gives the six-bit value, so 'a' gives 26 and '0' gives 52. Padding and white space give -1 like
// any foreign character, which is why the decoder handles them before it calls this.
int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Positions in messages count characters, not UTF-8 bytes.
qsizetype CharPosition(QByteArrayView Text, qsizetype ByteIndex)
{
    qsizetype chars = 0;
    // UTF-8 continuation bytes have the bit pattern 10xxxxxx and are not counted. The byte at
    // ByteIndex itself is included, which makes the position 1-based: a bad character at byte 2,
    // after one two-byte letter, is reported as position 2.
    for (qsizetype i = 0; i <= ByteIndex && i < Text.size(); ++i)
        if ((uchar(Text[i]) & 0xC0) != 0x80)
            ++chars;
    return chars;
}

[[noreturn]] void BadText(const char *What, QByteArrayView Text, qsizetype ByteIndex)
{
    throw EValueTextError(
        UIStrings::InvalidValueText(QLatin1String(What), CharPosition(Text, ByteIndex)));
}

// The returned view points into Storage, so the caller must keep Storage alive and unchanged while
// it uses the view. A NUL separator gives an empty view, which AppendFormattedNumber takes as
// none.
QByteArrayView SeparatorBytes(QChar Separator, QByteArray &Storage)
{
    if (Separator.isNull())
        return {};
    Storage = QString(Separator).toUtf8();
    return Storage;
}

} // namespace

void AppendHexText(QByteArray &Out, QByteArrayView Bytes)
{
    const qsizetype start = Out.size();
    Out.resize(start + Bytes.size() * 2);
    // The pointer is taken after the resize, which may move the array to a new block.
    char *p = Out.data() + start;
    // Where char is signed, a byte such as 0xAF is negative and would index outside the table; the
    // cast to uchar makes it give "A" and "F".
    for (const char b : Bytes) {
        *p++ = HexDigits[uchar(b) >> 4];
        *p++ = HexDigits[uchar(b) & 0x0F];
    }
}

QByteArray BytesToHexText(QByteArrayView Bytes)
{
    QByteArray out;
    AppendHexText(out, Bytes);
    return out;
}

QByteArray HexTextToBytes(QByteArrayView Text)
{
    // The array can start uninitialized because the loop fills every byte of it before it is
    // returned; a failure throws instead. With an odd length the division rounds down and the loop
    // stops before the lone digit, so a bad digit in an earlier pair is reported ahead of the odd
    // length.
    QByteArray out(Text.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i + 1 < Text.size(); i += 2) {
        const int high = HexValue(Text[i]);
        if (high < 0)
            BadText("hexadecimal", Text, i);
        const int low = HexValue(Text[i + 1]);
        if (low < 0)
            BadText("hexadecimal", Text, i + 1);
        out[i / 2] = char(high << 4 | low);
    }
    // A lone last digit would give a value one half-byte short.
    if (Text.size() % 2 != 0)
        BadText("hexadecimal", Text, Text.size() - 1);
    return out;
}

QByteArray BytesToBase64Text(QByteArrayView Bytes)
{
    return QByteArray(Bytes.data(), Bytes.size()).toBase64();
}

// Collects six bits per character in group and writes three bytes for every four characters.
// "TWFu" has the values 19, 22, 5 and 46, together 0x4D616E, which is "Man".
QByteArray Base64TextToBytes(QByteArrayView Text)
{
    QByteArray out;
    out.reserve(Text.size() * 3 / 4);
    quint32 group = 0;
    int count = 0;
    qsizetype i = 0;
    const qsizetype n = Text.size();
    for (; i < n; ++i) {
        const char c = Text[i];
        if (IsWhite(c))
            continue;
        if (c == '=')
            break;
        const int v = Base64Value(c);
        if (v < 0)
            BadText("base64", Text, i);
        group = group << 6 | quint32(v);
        if (++count == 4) {
            out.append(char(group >> 16));
            out.append(char(group >> 8));
            out.append(char(group));
            group = 0;
            count = 0;
        }
    }
    const qsizetype end = i;
    // After the padding only more padding or white space may follow.
    for (; i < n; ++i)
        if (Text[i] != '=' && !IsWhite(Text[i]))
            BadText("base64", Text, i);
    // One character left over holds six bits, less than a byte, so the text is cut short. The
    // error points at the padding where the next character was expected, or at the last character
    // when there is no padding.
    if (count == 1)
        BadText("base64", Text, end < n ? end : n - 1);
    // Two characters left over hold 12 bits: one byte and four spare bits, which the shift drops.
    // Three hold 18 bits: two bytes and two spare bits. So "TQ==" gives "M" and "TWE=" gives "Ma".
    // The same happens when the padding is left out.
    if (count == 2) {
        out.append(char(group >> 4));
    } else if (count == 3) {
        out.append(char(group >> 10));
        out.append(char(group >> 2));
    }
    return out;
}

void AppendFormattedNumber(QByteArray &Out, QByteArrayView Text, QByteArrayView Decimal,
                           QByteArrayView Thousand)
{
    if (Decimal.isEmpty() && Thousand.isEmpty()) {
        Out.append(Text);
        return;
    }
    const qsizetype n = Text.size();
    // Without a point the integer digits run to the end of the text, so the end serves as the
    // place to count groups from.
    qsizetype point = Text.indexOf('.');
    if (point < 0)
        point = n;
    // Groups are counted back from the point; no separator before the first digit or after a
    // leading sign.
    const qsizetype first = n > 0 && Text[0] == '-' ? 1 : 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = Text[i];
        if (c == '.') {
            if (Decimal.isEmpty())
                Out.append('.');
            else
                Out.append(Decimal);
            continue;
        }
        // In "-1234567.5" the point is at index 8, so with a comma the separators go before
        // indexes 2 and 5: "-1,234,567.5". In "-123" index 1 is also three away from the point,
        // and the test against first keeps it from becoming "-,123".
        if (!Thousand.isEmpty() && i < point && i != 0 && i != first && (point - i) % 3 == 0)
            Out.append(Thousand);
        Out.append(c);
    }
}

QString FormatNumberText(const QString &Text, QChar DecimalSeparator, QChar ThousandSeparator)
{
    if (DecimalSeparator.isNull() && ThousandSeparator.isNull())
        return Text;
    // Both views are in use during the same call, so the two separators need an array each.
    QByteArray decimalBytes, thousandBytes;
    QByteArray out;
    AppendFormattedNumber(out, Text.toUtf8(), SeparatorBytes(DecimalSeparator, decimalBytes),
                          SeparatorBytes(ThousandSeparator, thousandBytes));
    return QString::fromUtf8(out);
}

// Works in a single pass, so a "." that has just replaced the decimal separator is not dropped
// again when "." is also the thousand separator: "1.234,5" gives "1234.5". The decimal separator
// is tested first and wins if both are the same character.
QString UnformatNumberText(const QString &Text, QChar DecimalSeparator, QChar ThousandSeparator)
{
    QString out;
    out.reserve(Text.size());
    for (const QChar c : Text) {
        if (!DecimalSeparator.isNull() && c == DecimalSeparator)
            out += u'.';
        else if (!ThousandSeparator.isNull() && c == ThousandSeparator)
            continue;
        else
            out += c;
    }
    return out;
}

// NULL and an empty value both give an empty array; a caller that must tell them apart has to look
// at Cell.null itself.
QByteArray CellBytes(const TField *Field, const TCell &Cell)
{
    if (Cell.null)
        return {};
    if (Field->IsBlob())
        return Cell.value;
    return Field->TextOf(Cell).toUtf8();
}

// Takes the value from the record the dataset stands on at the moment of the call.
QByteArray FieldBytes(const TField *Field)
{
    return CellBytes(Field, Field->DataSet()->CurrentCell(Field->Index()));
}

QString StreamToHexText(const QBuffer *Stream)
{
    if (!Stream)
        return {};
    return QString::fromLatin1(BytesToHexText(Stream->data()));
}

QString FieldToHexText(const TField *Field)
{
    return QString::fromLatin1(BytesToHexText(FieldBytes(Field)));
}

void HexTextToStream(const QString &Text, QBuffer *Stream)
{
    if (!Stream)
        return;
    // Decoding comes before any change to the stream, as it may throw.
    const QByteArray bytes = HexTextToBytes(Text.toUtf8());
    // QBuffer ignores setData while it is open, so an open stream has to be closed first.
    // Afterwards the stream is open for reading and writing, whatever its state was before.
    const bool wasOpen = Stream->isOpen();
    if (wasOpen)
        Stream->close();
    Stream->setData(bytes);
    Stream->open(QIODevice::ReadWrite);
}

QString StreamToBase64Text(const QBuffer *Stream)
{
    if (!Stream)
        return {};
    return QString::fromLatin1(BytesToBase64Text(Stream->data()));
}

QString FieldToBase64Text(const TField *Field)
{
    return QString::fromLatin1(BytesToBase64Text(FieldBytes(Field)));
}

void DecodeBase64Stream(QBuffer *Source, QBuffer *Target)
{
    if (!Source || !Target)
        return;
    // The whole content of the source is decoded, whatever its current position. The result is an
    // array of its own, so source and target may even be the same buffer.
    const QByteArray bytes = Base64TextToBytes(Source->data());
    if (Target->isOpen())
        Target->close();
    Target->setData(bytes);
    Target->open(QIODevice::ReadWrite);
    Target->seek(0);
}

void Base64TextToStream(const QString &Text, QBuffer *Stream)
{
    QByteArray text = Text.toUtf8();
    // The buffer works directly on the local array and needs no opening, because
    // DecodeBase64Stream reads it through data().
    QBuffer source(&text);
    DecodeBase64Stream(&source, Stream);
}

namespace
{
const QLatin1StringView HexPrefix("0x");
const QLatin1StringView BinaryMarkers[] = {QLatin1StringView("bin.hex:"),
                                           QLatin1StringView("bin.base64:")};

bool StartsWith(QByteArrayView Text, QLatin1StringView Prefix)
{
    // The length has to be tested first, since first() may not be asked for more bytes than the
    // view holds.
    return Text.size() >= Prefix.size() &&
           QLatin1StringView(Text.first(Prefix.size())).compare(Prefix, Qt::CaseInsensitive) == 0;
}

// "bin.hex:" or "bin.base64:", which the XML import reads as binary in any column.
bool HasBinaryMarker(QByteArrayView Text)
{
    for (const QLatin1StringView marker : BinaryMarkers)
        if (StartsWith(Text, marker))
            return true;
    return false;
}

// "-", digits with at most one ".", an exponent: a number as SQLite's parser reads one.
bool IsNumberSyntax(QByteArrayView Text)
{
    // A leading "+" is not accepted. At least one digit must stand before the exponent, on either
    // side of the point: "5." and ".5" pass, "-" and "." do not.
    qsizetype i = !Text.isEmpty() && Text[0] == '-' ? 1 : 0;
    int digits = 0;
    bool point = false;
    for (; i < Text.size(); ++i) {
        if (Text[i] >= '0' && Text[i] <= '9')
            ++digits;
        else if (Text[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (digits == 0)
        return false;
    if (i < Text.size() && (Text[i] == 'e' || Text[i] == 'E')) {
        ++i;
        if (i < Text.size() && (Text[i] == '-' || Text[i] == '+'))
            ++i;
        // The exponent needs a digit of its own, so "1e" and "1e+" are no numbers.
        const qsizetype from = i;
        while (i < Text.size() && Text[i] >= '0' && Text[i] <= '9')
            ++i;
        if (i == from)
            return false;
    }
    return i == Text.size();
}
} // namespace

bool SpellsSQLiteNumber(QByteArrayView Text)
{
    if (!IsNumberSyntax(Text))
        return false;
    const QByteArray text = Text.toByteArray();
    if (Access::IsExactNumber(text) || text == "-0.0")
        return true;
    // Beyond the range: an infinity.
    bool ok = false;
    if (const double value = QString::fromLatin1(text).toDouble(&ok); !ok && std::isinf(value))
        return true;
    // A whole real: its digits and ".0".
    if (!text.endsWith(".0"))
        return false;
    // "12.0" is tested as "12". An exponent rules the text out, as the ending ".0" then would not
    // simply follow a whole number's digits.
    const QByteArray whole = text.chopped(2);
    return !whole.contains('.') && !whole.contains('e') && Access::IsExactNumber(whole);
}

bool HasBinaryPrefix(QStringView Text)
{
    if (Text.startsWith(HexPrefix, Qt::CaseInsensitive))
        return true;
    for (const QLatin1StringView marker : BinaryMarkers)
        if (Text.startsWith(marker, Qt::CaseInsensitive))
            return true;
    return false;
}

bool HasBinaryPrefix(QByteArrayView Text)
{
    return StartsWith(Text, HexPrefix) || HasBinaryMarker(Text);
}

bool NeedsXMLTextEncoding(QByteArrayView Utf8, bool Attribute)
{
    if (Utf8.isEmpty())
        return true;
    // An attribute value that begins with a marker would read as that marker's value.
    if (Attribute &&
        (Utf8.startsWith(QByteArrayView(XMLTextBase64Prefix)) || HasBinaryMarker(Utf8)))
        return true;
    // Stays true while nothing but blanks, tabs and line breaks has been seen; the three permitted
    // controls skip the line that clears it.
    bool white = true;
    bool high = false;
    const qsizetype n = Utf8.size();
    for (qsizetype i = 0; i < n; ++i) {
        const uchar c = uchar(Utf8[i]);
        if (c < 0x20) {
            if (c != '\t' && c != '\n' && c != '\r')
                return true;
            continue;
        }
        if (c != ' ')
            white = false;
        if (c >= 0x80) {
            high = true;
            // U+FFFE and U+FFFF
            if (c == 0xEF && i + 2 < n && uchar(Utf8[i + 1]) == 0xBF && uchar(Utf8[i + 2]) >= 0xBE)
                return true;
        }
    }
    if (white && !Attribute)
        return true;
    // Invalid UTF-8 needs at least one byte from 0x80 up, so a plain ASCII text is spared the
    // second pass.
    if (high) {
        // The array refers to the caller's bytes without a copy and must not outlive this block.
        const QByteArray bytes = QByteArray::fromRawData(Utf8.data(), Utf8.size());
        if (TextReader::ScanUtf8(bytes).BadSequences > 0)
            return true;
    }
    return false;
}

namespace
{
// The letters that XML 1.0 readers take in names (the base characters of its first editions,
// which readers still use), for the scripts column names are mostly written in. Anything else
// is written as an escape, so any reader takes the name.
bool IsXMLNameLetter(char16_t u)
{
    // Pairs of first and last code, both included. Surrogates lie outside all of them, so a
    // character beyond U+FFFF is written as two escapes, one for each half, and decoding puts the
    // halves together again.
    static constexpr char16_t Ranges[][2] = {
        {0xC0, 0xD6},     {0xD8, 0xF6},     {0xF8, 0xFF},     {0x100, 0x131},  {0x134, 0x13E},
        {0x141, 0x148},   {0x14A, 0x17E},   {0x386, 0x386},   {0x388, 0x38A},  {0x38C, 0x38C},
        {0x38E, 0x3A1},   {0x3A3, 0x3CE},   {0x401, 0x40C},   {0x40E, 0x44F},  {0x451, 0x45C},
        {0x45E, 0x481},   {0x490, 0x4C4},   {0x5D0, 0x5EA},   {0x621, 0x63A},  {0x641, 0x64A},
        {0x3041, 0x3094}, {0x30A1, 0x30FA}, {0x4E00, 0x9FA5}, {0xAC00, 0xD7A3}};
    for (const auto &r : Ranges)
        if (u >= r[0] && u <= r[1])
            return true;
    return false;
}

bool IsXMLNameChar(QChar C, bool First)
{
    const char16_t u = C.unicode();
    if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_' || IsXMLNameLetter(u))
        return true;
    // Digits, "." and "-" may stand in a name but not begin it, so the column "1a" becomes
    // "_x0031_a".
    return !First && ((u >= u'0' && u <= u'9') || u == u'.' || u == u'-');
}

bool IsHexDigit(QChar C)
{
    const char16_t u = C.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
}

// "_xHHHH_" at Pos, its code in Code.
bool EscapeAt(const QString &Text, qsizetype Pos, char16_t *Code = nullptr)
{
    // An escape is seven characters long: "_x", four hex digits of either case and the closing
    // "_".
    if (Pos + 7 > Text.size() || Text[Pos] != u'_' || Text[Pos + 1] != u'x' ||
        Text[Pos + 6] != u'_')
        return false;
    for (qsizetype i = Pos + 2; i < Pos + 6; ++i)
        if (!IsHexDigit(Text[i]))
            return false;
    if (Code)
        *Code = char16_t(Text.mid(Pos + 2, 4).toUInt(nullptr, 16));
    return true;
}

// A "_" kept at Pos would read as the start of an escape: "_x" and four hex digits are followed
// by a "_" of the name, or by a character that is written as an escape, which starts with one.
bool UnderscoreReadsAsEscape(const QString &Name, qsizetype Pos)
{
    // A name that ends right after the four digits has nothing that could close an escape, so its
    // "_" can stay. The column "_x0041_" is written as "_x005F_x0041_". In "_x0041 b" the blank
    // becomes "_x0020_", whose first character would close the escape, so that "_" is written as
    // an escape too.
    if (Pos + 6 >= Name.size() || Name[Pos] != u'_' || Name[Pos + 1] != u'x')
        return false;
    for (qsizetype i = Pos + 2; i < Pos + 6; ++i)
        if (!IsHexDigit(Name[i]))
            return false;
    return Name[Pos + 6] == u'_' || !IsXMLNameChar(Name[Pos + 6], false);
}
} // namespace

QString EncodeXMLName(const QString &Name)
{
    QString out;
    out.reserve(Name.size());
    for (qsizetype i = 0; i < Name.size(); ++i) {
        const QChar c = Name[i];
        // "Unit Price" becomes "Unit_x0020_Price". The code is padded to four digits because
        // EscapeAt accepts exactly four.
        if (IsXMLNameChar(c, i == 0) && !UnderscoreReadsAsEscape(Name, i))
            out += c;
        else
            out += QStringLiteral("_x") +
                   QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0') + u'_';
    }
    return out;
}

QString DecodeXMLName(const QString &Name)
{
    if (!Name.contains(QLatin1String("_x")))
        return Name;
    QString out;
    out.reserve(Name.size());
    for (qsizetype i = 0; i < Name.size(); ++i) {
        char16_t code = 0;
        if (EscapeAt(Name, i, &code)) {
            out += QChar(code);
            // Together with the loop's own step this passes over the seven characters. The decoded
            // character is not looked at again, so "_x005F_x0041_" gives "_x0041_" and not "A".
            i += 6;
        } else {
            out += Name[i];
        }
    }
    return out;
}
