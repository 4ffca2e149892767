/*
 * Turns what the Firebird client library hands back into the program's own terms: column
 * descriptors become ColumnInfo, raw buffers become canonical cell text, and bytes of the
 * connection's character set become UTF-8 or UTF-16. setCharset decides between copying bytes and
 * running converters, and the later conversions follow that choice. The converters are members
 * with state, so two threads must not convert through one codec at once. FirebirdColumn clears the
 * nullable bit of the type itself, while FirebirdScalarText expects it already cleared.
 */
#include "platform/access/firebird/firebirdtypes.h"

#include "platform/access/cellformat.h"

#include <cstring>

namespace Access
{

namespace
{
struct CharsetName {
    const char *firebird;
    const char *codec;
};

// Firebird character sets that have a converter, and the name the converter goes by.
const CharsetName CharsetNames[] = {
    {"ASCII", "US-ASCII"},         {"BIG_5", "Big5"},
    {"DOS437", "IBM437"},          {"DOS737", "IBM737"},
    {"DOS775", "IBM775"},          {"DOS850", "IBM850"},
    {"DOS852", "IBM852"},          {"DOS857", "IBM857"},
    {"DOS858", "IBM00858"},        {"DOS860", "IBM860"},
    {"DOS861", "IBM861"},          {"DOS862", "IBM862"},
    {"DOS863", "IBM863"},          {"DOS864", "IBM864"},
    {"DOS865", "IBM865"},          {"DOS866", "IBM866"},
    {"DOS869", "IBM869"},          {"EUCJ_0208", "EUC-JP"},
    {"GB18030", "GB18030"},        {"GBK", "GBK"},
    {"GB_2312", "GB2312"},         {"ISO8859_1", "ISO-8859-1"},
    {"ISO8859_2", "ISO-8859-2"},   {"ISO8859_3", "ISO-8859-3"},
    {"ISO8859_4", "ISO-8859-4"},   {"ISO8859_5", "ISO-8859-5"},
    {"ISO8859_6", "ISO-8859-6"},   {"ISO8859_7", "ISO-8859-7"},
    {"ISO8859_8", "ISO-8859-8"},   {"ISO8859_9", "ISO-8859-9"},
    {"ISO8859_13", "ISO-8859-13"}, {"KOI8R", "KOI8-R"},
    {"KOI8U", "KOI8-U"},           {"KSC_5601", "EUC-KR"},
    {"SJIS_0208", "Shift_JIS"},    {"TIS620", "TIS-620"},
    {"WIN1250", "windows-1250"},   {"WIN1251", "windows-1251"},
    {"WIN1252", "windows-1252"},   {"WIN1253", "windows-1253"},
    {"WIN1254", "windows-1254"},   {"WIN1255", "windows-1255"},
    {"WIN1256", "windows-1256"},   {"WIN1257", "windows-1257"},
    {"WIN1258", "windows-1258"},
};

// Expects the name trimmed and in upper case, as setCharset passes it. Names not listed, NONE and
// OCTETS among them, count as one byte. FirebirdBytesPerChar holds the same widths by id, so a
// change here belongs there too.
int BytesPerCharOfName(const QString &name)
{
    if (name == QLatin1String("UTF8"))
        return 4;
    if (name == QLatin1String("UNICODE_FSS"))
        return 3;
    if (name == QLatin1String("GB18030"))
        return 4;
    for (const char *two :
         {"SJIS_0208", "EUCJ_0208", "KSC_5601", "BIG_5", "GB_2312", "GBK", "CP943C"})
        if (name == QLatin1String(two))
            return 2;
    return 1;
}
} // namespace

QByteArray FirebirdCharsetCodecName(const QString &firebirdName)
{
    const QString upper = firebirdName.trimmed().toUpper();
    for (const CharsetName &c : CharsetNames)
        if (upper == QLatin1String(c.firebird))
            return c.codec;
    // UTF8 and NONE end here as well, since the table leaves them out; setCharset therefore has to
    // settle the pass-through sets before it takes an empty name as unsupported.
    return {};
}

void FirebirdCodec::setCharset(const QString &name)
{
    QString upper = name.trimmed().toUpper();
    if (upper.isEmpty())
        upper = QStringLiteral("UTF8");
    m_name = upper;
    m_bytesPerChar = BytesPerCharOfName(upper);
    // NONE and OCTETS name no encoding to convert from, so their bytes are copied. toUnicode still
    // reads them as UTF-8, where invalid sequences turn into replacement characters.
    m_passThrough = upper == QLatin1String("UTF8") || upper == QLatin1String("UNICODE_FSS") ||
                    upper == QLatin1String("NONE") || upper == QLatin1String("OCTETS");
    if (m_passThrough)
        return;
    const QByteArray codec = FirebirdCharsetCodecName(upper);
    m_decoder = QStringDecoder(codec.constData());
    m_encoder = QStringEncoder(codec.constData());
    // Which converters Qt offers beyond its built-in ones depends on how it was built, so a name
    // found in the table can still give an invalid converter.
    if (codec.isEmpty() || !m_decoder.isValid() || !m_encoder.isValid())
        throw EDatabaseError(
            QStringLiteral("The client character set %1 is not supported").arg(upper));
}

QString FirebirdCodec::toUnicode(const char *data, qsizetype size)
{
    if (m_passThrough)
        return QString::fromUtf8(data, size);
    // A value cut in the middle of a multibyte character leaves its first bytes in the decoder;
    // without the reset they would spoil the start of the next value.
    m_decoder.resetState();
    return m_decoder.decode(QByteArrayView(data, size));
}

QByteArray FirebirdCodec::toUtf8(const char *data, qsizetype size)
{
    // The bytes are not checked, so under NONE the result is valid UTF-8 only if the stored data
    // was.
    if (m_passThrough)
        return QByteArray(data, size);
    return toUnicode(data, size).toUtf8();
}

QByteArray FirebirdCodec::encode(const QString &text)
{
    if (m_passThrough)
        return text.toUtf8();
    m_encoder.resetState();
    return m_encoder.encode(text);
}

// Used to turn a described byte length into characters: a VARCHAR(10) in UTF8 is described with 40
// bytes, and 40 / 4 gives 10. Ids not listed count as one byte.
int FirebirdBytesPerChar(int charsetId)
{
    switch (charsetId) {
    case 3: // UNICODE_FSS
        return 3;
    case 4:  // UTF8
    case 69: // GB18030
        return 4;
    case 5:  // SJIS_0208
    case 6:  // EUCJ_0208
    case 44: // KSC_5601
    case 56: // BIG_5
    case 57: // GB_2312
    case 67: // GBK
    case 68: // CP943C
        return 2;
    default:
        return 1;
    }
}

ColumnInfo FirebirdColumn(const XSQLVAR &var, FirebirdCodec &names)
{
    ColumnInfo c;
    c.name = names.toUnicode(var.aliasname, var.aliasname_length);
    c.baseColumn = names.toUnicode(var.sqlname, var.sqlname_length);
    c.tableName = names.toUnicode(var.relname, var.relname_length);
    c.nullable = (var.sqltype & 1) != 0;
    const int type = var.sqltype & ~1;
    c.nativeTypeId = type;
    // Holds a character set only for CHAR and VARCHAR; for numbers and blobs the same field is a
    // subtype, so only the text cases below may use it.
    const int charset = var.sqlsubtype & 0xFF;
    const auto exact = [&](TFieldType plain, int digits, const char *name) {
        // The precision follows from the storage type, not the declaration: a NUMERIC(5,2) kept in
        // a SQL_LONG arrives with scale -2 and is reported as ftFMTBcd with precision 9 and scale
        // 2. With scale 0 the plain integer type stays, even if the native name is NUMERIC.
        c.precision = digits;
        c.type = var.sqlscale < 0 ? ftFMTBcd : plain;
        c.scale = var.sqlscale < 0 ? -var.sqlscale : 0;
        // sqlsubtype tells NUMERIC (1) and DECIMAL (2) from the plain integer types.
        c.nativeType = QLatin1String(var.sqlsubtype == 1   ? "NUMERIC"
                                     : var.sqlsubtype == 2 ? "DECIMAL"
                                                           : name);
    };
    switch (type) {
    case SQL_SHORT:
        exact(ftSmallint, 4, "SMALLINT");
        break;
    case SQL_LONG:
        exact(ftInteger, 9, "INTEGER");
        break;
    case SQL_INT64:
        exact(ftLargeint, 18, "BIGINT");
        break;
    case SQL_FLOAT:
        c.type = ftFloat;
        c.precision = 7;
        c.nativeType = QStringLiteral("FLOAT");
        break;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        c.type = ftFloat;
        c.precision = 15;
        c.nativeType = QStringLiteral("DOUBLE PRECISION");
        break;
    case SQL_TEXT:
        if (charset == FirebirdCharsetOctets) {
            c.type = ftBytes;
            c.size = var.sqllen;
        } else {
            c.type = ftFixedChar;
            c.size = var.sqllen / FirebirdBytesPerChar(charset);
        }
        c.nativeType = QStringLiteral("CHAR");
        break;
    case SQL_VARYING:
        if (charset == FirebirdCharsetOctets) {
            c.type = ftVarBytes;
            c.size = var.sqllen;
        } else {
            c.type = ftString;
            c.size = var.sqllen / FirebirdBytesPerChar(charset);
        }
        c.nativeType = QStringLiteral("VARCHAR");
        break;
    case SQL_BLOB:
        // Subtype 1 is text; other subtypes, user-defined ones included, are treated as binary.
        c.type = var.sqlsubtype == 1 ? ftMemo : ftBlob;
        c.nativeType = QStringLiteral("BLOB SUB_TYPE %1").arg(var.sqlsubtype);
        break;
    case SQL_ARRAY:
        // Read as its text form; SQL cannot write it back as a literal.
        c.type = ftMemo;
        c.nativeType = QStringLiteral("ARRAY");
        c.readOnly = true;
        break;
    case SQL_TIMESTAMP:
        c.type = ftDateTime;
        c.nativeType = QStringLiteral("TIMESTAMP");
        break;
    case SQL_TYPE_DATE:
        c.type = ftDate;
        c.nativeType = QStringLiteral("DATE");
        break;
    case SQL_TYPE_TIME:
        c.type = ftTime;
        c.nativeType = QStringLiteral("TIME");
        break;
    case SQL_BOOLEAN:
        c.type = ftBoolean;
        c.nativeType = QStringLiteral("BOOLEAN");
        break;
    case SQL_NULL:
        c.type = ftString;
        c.nativeType = QStringLiteral("NULL");
        break;
    default:
        // The numeric code serves as the name, so an unknown type can still be told apart.
        c.type = ftUnknown;
        c.nativeType = QString::number(type);
        break;
    }
    return c;
}

namespace
{
// Copies instead of casting the pointer, because a value inside a byte buffer need not be aligned
// for T.
template <typename T> T load(const char *data)
{
    T v;
    std::memcpy(&v, data, sizeof v);
    return v;
}

void appendTime(QByteArray &out, ISC_TIME t)
{
    // Units of 1/10000 second since midnight.
    const int fraction = int(t % 10000);
    const int seconds = int(t / 10000);
    // The factor 100 makes microseconds of the fraction: 452961234 splits into 45296 seconds and
    // 1234, giving 12, 34, 56 and 123400.
    out += CellFormat::formatTime(seconds / 3600, seconds / 60 % 60, seconds % 60, fraction * 100);
}

void appendDate(QByteArray &out, ISC_DATE d)
{
    int y, m, day;
    // ISC_DATE counts days from 17 November 1858, which is day zero of the modified Julian count,
    // so no offset is needed.
    CellFormat::dateFromModifiedJulianDay(d, y, m, day);
    out += CellFormat::formatDate(y, m, day);
}
} // namespace

// Replaces `out` on success and leaves it untouched when returning false. NULL is not detected
// here, so the caller has to check the indicator first.
bool FirebirdScalarText(int type, int scale, const char *data, QByteArray &out)
{
    // Firebird gives decimal places as a negative scale: 12345 with scale -2 has 2 digits and
    // stands for 123.45.
    const int digits = scale < 0 ? -scale : 0;
    switch (type) {
    case SQL_SHORT:
        out = CellFormat::formatScaled(load<qint16>(data), digits);
        return true;
    case SQL_LONG:
        out = CellFormat::formatScaled(load<qint32>(data), digits);
        return true;
    case SQL_INT64:
        out = CellFormat::formatScaled(load<qint64>(data), digits);
        return true;
    case SQL_FLOAT:
        out = CellFormat::formatFloat(load<float>(data));
        return true;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        out = CellFormat::formatDouble(load<double>(data));
        return true;
    case SQL_BOOLEAN:
        out = data[0] ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
        return true;
    case SQL_TYPE_DATE:
        out.clear();
        appendDate(out, load<ISC_DATE>(data));
        return true;
    case SQL_TYPE_TIME:
        out.clear();
        appendTime(out, load<ISC_TIME>(data));
        return true;
    case SQL_TIMESTAMP: {
        const auto ts = load<ISC_TIMESTAMP>(data);
        // The append helpers add to what is there, which lets date and time share one buffer but
        // requires emptying it first.
        out.clear();
        appendDate(out, ts.timestamp_date);
        out += ' ';
        appendTime(out, ts.timestamp_time);
        return true;
    }
    default:
        return false;
    }
}

// A CHAR(3) in UTF8 holding "ab" can arrive as 12 bytes, two letters and ten blanks. The walk
// stops after three characters, the nine blanks left are dropped, and "ab" keeps its one declared
// blank.
void FirebirdTrimCharPadding(QByteArray &utf8, int chars)
{
    // Walk `chars` code points, then drop what follows when it is only blanks.
    qsizetype i = 0;
    int n = 0;
    const qsizetype size = utf8.size();
    while (i < size && n < chars) {
        ++i;
        // Bytes of the form 10xxxxxx continue a character, so a two-byte letter counts once and
        // the cut never splits it.
        while (i < size && (quint8(utf8[i]) & 0xC0) == 0x80)
            ++i;
        ++n;
    }
    // Anything but a blank past the limit leaves the whole value as it came, so no text is lost.
    for (qsizetype j = i; j < size; ++j)
        if (utf8[j] != ' ')
            return;
    utf8.truncate(i);
}

} // namespace Access
