/*
 * Turns column values as DB-Library delivers them into field types and canonical text, and a
 * server's version text into a comparable number. A column's type code is first sorted into a
 * value kind; fixed-layout values are then decoded here from their raw bytes, while those without
 * a decoder go through the library's own conversion to characters. Dates, times and offsets are
 * composed from small helpers that share 1 January 1900 as day 0. Nothing here keeps session
 * state, so the functions can be called in whatever order suits the caller.
 */
#include "platform/access/dblib/dblibtypes.h"

#include "platform/access/cellformat.h"

#include <QRegularExpression>
#include <cstring>

namespace Access
{

namespace
{
// Copies the bytes instead of casting the pointer, because column data need not be aligned for T.
// The caller must make sure that sizeof(T) bytes are readable.
template <typename T> T load(const BYTE *data)
{
    T v;
    std::memcpy(&v, data, sizeof v);
    return v;
}

// 1 January 1900, the day 0 of every DB-Library date, as a modified Julian day.
constexpr qint64 Day1900 = 15020;

// Day 36524 becomes modified Julian day 51544, which is 1 January 2000. Dates before 1900 arrive
// as negative counts.
QByteArray dateText(qint64 days1900)
{
    int y, m, d;
    CellFormat::dateFromModifiedJulianDay(days1900 + Day1900, y, m, d);
    return CellFormat::formatDate(y, m, d);
}

// DATETIME counts 1/300 seconds; the server shows them rounded to .000, .003 and .007.
QByteArray ticksText(qint64 ticks)
{
    // Adding 1 before the division does the rounding in integers: 1 tick gives 11 / 3 = 3 ms, 2
    // ticks give 21 / 3 = 7 ms and 3 ticks give 31 / 3 = 10 ms. The product is 64-bit.
    const qint64 ms = (ticks * 10 + 1) / 3;
    const qint64 seconds = ms / 1000;
    return CellFormat::formatTime(int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60),
                                  int(ms % 1000) * 1000);
}

// Time in units of 100 ns: microseconds, with the seventh digit only when it is not 0.
QByteArray hundredNanosText(quint64 units)
{
    const quint64 seconds = units / 10000000;
    const int fraction = int(units % 10000000);
    QByteArray t = CellFormat::formatTime(int(seconds / 3600), int(seconds / 60 % 60),
                                          int(seconds % 60), fraction / 10);
    if (fraction % 10)
        t += char('0' + fraction % 10);
    return t;
}

// The minutes are left out when they are zero: 330 gives +05:30, -480 gives -08 and 0 gives +00.
// The sign is taken from the whole value, since -30 / 60 is 0 and would lose it.
QByteArray zoneText(int minutes)
{
    QByteArray z(1, minutes < 0 ? '-' : '+');
    const int a = minutes < 0 ? -minutes : minutes;
    z += QByteArray::number(a / 60).rightJustified(2, '0');
    if (a % 60)
        z += ':' + QByteArray::number(a % 60).rightJustified(2, '0');
    return z;
}

// Handles the four types that share the DBDATETIMEALL layout; the type decides which of its parts
// are shown.
QByteArray dateTimeAllText(int type, const DBDATETIMEALL &v)
{
    qint64 days = v.date;
    qint64 units = qint64(v.time);
    if (type == SYBMSDATETIMEOFFSET && v.has_offset) {
        // The value travels in UTC; it is shown at its own offset.
        constexpr qint64 unitsPerDay = qint64(86400) * 10000000;
        // The offset is in minutes. Shifting can leave the day on either side, so the loops below
        // carry into the date: 23:30 UTC at +60 becomes 00:30 on the next day, and 00:30 UTC at
        // -60 becomes 23:30 on the day before.
        units += qint64(v.offset) * 60 * 10000000;
        while (units < 0) {
            units += unitsPerDay;
            --days;
        }
        while (units >= unitsPerDay) {
            units -= unitsPerDay;
            ++days;
        }
    }
    switch (type) {
    case SYBMSDATE:
        return dateText(days);
    case SYBMSTIME:
        return hundredNanosText(quint64(units));
    case SYBMSDATETIMEOFFSET:
        return dateText(days) + ' ' + hundredNanosText(quint64(units)) + zoneText(v.offset);
    default:
        return dateText(days) + ' ' + hundredNanosText(quint64(units));
    }
}

// Needs 16 readable bytes, which the caller checks. Stored bytes 33 22 11 00 come out as 00112233,
// and the last eight bytes keep their order.
QByteArray guidText(const BYTE *b)
{
    // The first three groups are little-endian.
    static const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Dashes go before output bytes 4, 6, 8 and 10, giving groups of 8, 4, 4, 4 and 12 digits:
        // 36 characters with the dashes.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        const BYTE v = b[order[i]];
        out += hex[v >> 4];
        out += hex[v & 15];
    }
    return out;
}
} // namespace

// Each type listed as Fixed has a case in DBLibFixedText, so a type added to that group needs a
// decoder there too. Numeric, decimal and unknown codes fall through to Converted.
DBLibValueKind DBLibKindOf(int type)
{
    switch (type) {
    case SYBCHAR:
    case SYBVARCHAR:
    case SYBTEXT:
    case SYBNTEXT:
    case SYBNVARCHAR:
    case DBLibType::LongChar:
    case DBLibType::XVarChar:
    case DBLibType::XNChar:
    case DBLibType::XNVarChar:
    case DBLibType::Xml:
        return DBLibValueKind::Text;
    case SYBBINARY:
    case SYBVARBINARY:
    case SYBIMAGE:
    case DBLibType::XBinary:
    case DBLibType::XVarBinary:
    case DBLibType::LongBinary:
        return DBLibValueKind::Binary;
    case SYBINT1:
    case SYBINT2:
    case SYBINT4:
    case SYBINT8:
    case SYBINTN:
    case SYBREAL:
    case SYBFLT8:
    case SYBFLTN:
    case SYBBIT:
    case SYBBITN:
    case SYBMONEY:
    case SYBMONEY4:
    case SYBMONEYN:
    case SYBDATETIME:
    case SYBDATETIME4:
    case SYBDATETIMN:
    case SYBDATE:
    case SYBTIME:
    case SYBMSDATE:
    case SYBMSTIME:
    case SYBMSDATETIME2:
    case SYBMSDATETIMEOFFSET:
    case DBLibType::Unique:
        return DBLibValueKind::Fixed;
    default:
        return DBLibValueKind::Converted;
    }
}

// The length matters only for SYBINTN, whose code does not tell its width. Unknown codes become
// strings, in keeping with the converted text that DBLibKindOf selects for them.
TFieldType DBLibFieldType(int type, int length)
{
    switch (type) {
    case SYBCHAR:
    case DBLibType::LongChar:
        return ftFixedChar;
    case DBLibType::XNChar:
        return ftFixedWideChar;
    case SYBVARCHAR:
    case DBLibType::XVarChar:
        return ftString;
    case SYBNVARCHAR:
    case DBLibType::XNVarChar:
        return ftWideString;
    case SYBTEXT:
    case DBLibType::Xml:
        return ftMemo;
    case SYBNTEXT:
        return ftWideMemo;
    case SYBBINARY:
    case DBLibType::XBinary:
        return ftBytes;
    case SYBVARBINARY:
    case DBLibType::XVarBinary:
        return ftVarBytes;
    case SYBIMAGE:
    case DBLibType::LongBinary:
        return ftBlob;
    // One-byte integers are unsigned, 0 to 255, hence the unsigned field type; SYBINTN of length 1
    // ends up the same.
    case SYBINT1:
        return ftWord;
    case SYBINT2:
        return ftSmallint;
    case SYBINT4:
        return ftInteger;
    case SYBINT8:
        return ftLargeint;
    case SYBINTN:
        return length == 8   ? ftLargeint
               : length == 4 ? ftInteger
               : length == 2 ? ftSmallint
                             : ftWord;
    // Single and double precision share one field type, so DBLibConnection::floatPrecision tells
    // them apart by the column's native type name.
    case SYBREAL:
    case SYBFLT8:
    case SYBFLTN:
        return ftFloat;
    case SYBBIT:
    case SYBBITN:
        return ftBoolean;
    case SYBMONEY:
    case SYBMONEY4:
    case SYBMONEYN:
        return ftCurrency;
    case SYBNUMERIC:
    case SYBDECIMAL:
        return ftFMTBcd;
    case SYBDATE:
    case SYBMSDATE:
        return ftDate;
    case SYBTIME:
    case SYBMSTIME:
        return ftTime;
    case SYBDATETIME:
    case SYBDATETIME4:
    case SYBDATETIMN:
    case SYBMSDATETIME2:
    case SYBMSDATETIMEOFFSET:
        return ftDateTime;
    case DBLibType::Unique:
        return ftGuid;
    default:
        return ftString;
    }
}

// The variable-width codes (SYBINTN, SYBFLTN, SYBMONEYN, SYBDATETIMN) call the function again with
// the concrete type that their length implies, and fail on other lengths. Concrete numeric, bit,
// money and older date types do not look at the length, so data must be non-null and hold the
// type's full width. When the result is false, out is left untouched.
bool DBLibFixedText(int type, const BYTE *data, DBINT length, QByteArray &out)
{
    switch (type) {
    case SYBINTN:
        if (length == 1)
            return DBLibFixedText(SYBINT1, data, length, out);
        if (length == 2)
            return DBLibFixedText(SYBINT2, data, length, out);
        if (length == 4)
            return DBLibFixedText(SYBINT4, data, length, out);
        return length == 8 && DBLibFixedText(SYBINT8, data, length, out);
    case SYBINT1:
        out = QByteArray::number(uint(data[0])); // tinyint is unsigned
        return true;
    case SYBINT2:
        out = QByteArray::number(load<qint16>(data));
        return true;
    case SYBINT4:
        out = QByteArray::number(load<qint32>(data));
        return true;
    case SYBINT8:
        out = QByteArray::number(load<qint64>(data));
        return true;
    case SYBFLTN:
        if (length == 4)
            return DBLibFixedText(SYBREAL, data, length, out);
        return length == 8 && DBLibFixedText(SYBFLT8, data, length, out);
    case SYBREAL:
        out = CellFormat::formatFloat(load<float>(data));
        return true;
    case SYBFLT8:
        out = CellFormat::formatDouble(load<double>(data));
        return true;
    case SYBBIT:
    case SYBBITN:
        out = data[0] ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
        return true;
    case SYBMONEYN:
        if (length == 4)
            return DBLibFixedText(SYBMONEY4, data, length, out);
        return length == 8 && DBLibFixedText(SYBMONEY, data, length, out);
    case SYBMONEY: {
        // Ten-thousandths in a 64-bit integer split into a signed high and an unsigned low half.
        const auto m = load<DBMONEY>(data);
        // The high half goes through quint32 so that the halves are joined as plain bits, and the
        // sign returns with the final cast: high -1 and low 4294957296 give -10000, which is minus
        // one at four decimals.
        const qint64 v = qint64((quint64(quint32(m.mnyhigh)) << 32) | quint64(m.mnylow));
        out = CellFormat::formatScaled(v, 4);
        return true;
    }
    case SYBMONEY4:
        out = CellFormat::formatScaled(load<DBMONEY4>(data).mny4, 4);
        return true;
    case SYBDATETIMN:
        if (length == 4)
            return DBLibFixedText(SYBDATETIME4, data, length, out);
        return length == 8 && DBLibFixedText(SYBDATETIME, data, length, out);
    case SYBDATETIME: {
        const auto dt = load<DBDATETIME>(data);
        out = dateText(dt.dtdays) + ' ' + ticksText(dt.dttime);
        return true;
    }
    // The small form counts whole minutes since midnight: 754 is 12:34, with seconds always zero.
    case SYBDATETIME4: {
        const auto dt = load<DBDATETIME4>(data);
        out = dateText(dt.days) + ' ' +
              CellFormat::formatTime(dt.minutes / 60, dt.minutes % 60, 0, 0);
        return true;
    }
    case SYBDATE:
        out = dateText(load<DBINT>(data));
        return true;
    // The same 1/300 second ticks as the time half of SYBDATETIME.
    case SYBTIME:
        out = ticksText(load<DBINT>(data));
        return true;
    case SYBMSDATE:
    case SYBMSTIME:
    case SYBMSDATETIME2:
    case SYBMSDATETIMEOFFSET:
        // A shorter value cannot hold the structure, and loading it would read past its end.
        if (length < DBINT(sizeof(DBDATETIMEALL)))
            return false;
        out = dateTimeAllText(type, load<DBDATETIMEALL>(data));
        return true;
    case DBLibType::Unique:
        if (length != 16)
            return false;
        out = guidText(data);
        return true;
    default:
        return false;
    }
}

// The conversion function is passed in because the library is resolved at run time. It is called
// with a null DBPROCESS, so no session is needed. A failed conversion gives an empty result rather
// than an error.
QByteArray DBLibConvertedText(decltype(&::dbconvert) convert, int type, const BYTE *data,
                              DBINT length)
{
    // A positive length makes the library pad with blanks rather than write past the buffer;
    // the result says how much is the value.
    QByteArray buffer(qMax<qsizetype>(256, qsizetype(length) * 4 + 64), '\0');
    const DBINT n = convert(nullptr, type, data, length, SYBCHAR,
                            reinterpret_cast<BYTE *>(buffer.data()), DBINT(buffer.size()));
    if (n < 0)
        return {};
    buffer.truncate(qMin<qsizetype>(n, buffer.size()));
    return buffer;
}

// Packs major, minor and release into one integer that sorts by version: Sybase text containing
// /15.7/ gives 15007000 and /12.5.4/ gives 12005004. Text without a match gives 0.
int DBLibVersionNumber(const QString &text, bool sqlServer)
{
    static const QRegularExpression sqlServerPattern(QStringLiteral("(\\d+)\\.(\\d+)\\.(\\d+)"));
    // The leading slash ties the match to the version that follows the product name; the third
    // number is optional and counts as 0 when absent.
    static const QRegularExpression sybasePattern(QStringLiteral("/(\\d+)\\.(\\d+)(?:\\.(\\d+))?"));
    const QRegularExpressionMatch m = (sqlServer ? sqlServerPattern : sybasePattern).match(text);
    if (!m.hasMatch())
        return 0;
    // The release has only three decimal digits of room. Uncapped, a build of 4085 would carry 4
    // into the minor version.
    const int release = qMin(m.captured(3).toInt(), 999);
    return m.captured(1).toInt() * 1000000 + m.captured(2).toInt() * 1000 + release;
}

} // namespace Access
