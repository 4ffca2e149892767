/*
 * Presents a libpq result as typed columns and canonical cell values. The constructor maps each
 * column's type number through MapColumnType and stores a CellKind for it; value() then picks the
 * conversion by that kind alone. Details that need a lookup on the server wait until column() is
 * first called. Plain text cells are handed out without a copy and point into the PGresult, which
 * the Result owns and clears.
 */
#include "platform/access/postgresqlresult.h"

#include <charconv>
#include <cstring>

namespace Access::PostgreSQL
{

namespace
{

constexpr int VarHeader = 4; // typmods of sized types count the length word

// Built-in types have the same fixed numbers in every database, so they can be recognised without
// asking the catalogue.
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    CharOid = 18,
    NameOid = 19,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    TextOid = 25,
    OidOid = 26,
    JsonOid = 114,
    XmlOid = 142,
    Float4Oid = 700,
    Float8Oid = 701,
    UnknownOid = 705,
    MoneyOid = 790,
    BpcharOid = 1042,
    VarcharOid = 1043,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    IntervalOid = 1186,
    TimeTzOid = 1266,
    NumericOid = 1700,
    UuidOid = 2950,
    JsonbOid = 3802,
};

// Wraps the text without copying it, so pass only strings that live as long as the program, such
// as literals.
QByteArray Literal(const char *text)
{
    return QByteArray::fromRawData(text, qsizetype(std::strlen(text)));
}

// "NaN", "Infinity" and "-Infinity" in the canonical spelling; null for ordinary values.
const char *SpecialNumber(const char *text, int length)
{
    if (length == 3 && std::memcmp(text, "NaN", 3) == 0)
        return "nan";
    if (length == 8 && std::memcmp(text, "Infinity", 8) == 0)
        return "inf";
    if (length == 9 && std::memcmp(text, "-Infinity", 9) == 0)
        return "-inf";
    return nullptr;
}

// Servers before 12 print floats with extra digits; this gives the shortest exact text.
template <typename F> QByteArray ShortestFloat(const char *text, int length)
{
    F value{};
    const auto parsed = std::from_chars(text, text + length, value);
    if (parsed.ec != std::errc())
        return QByteArray(text, length);
    char buffer[64];
    const auto printed = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, printed.ptr - buffer);
}

// Maps a character to its hexadecimal value, with 0xFF for anything that is no digit. Digits give
// at most 0x0F, so the marker cannot be mistaken for one. Index it with an unsigned character, as
// a negative char would fall outside the table.
struct HexTable {
    quint8 value[256];
    constexpr HexTable() : value()
    {
        for (int i = 0; i < 256; ++i)
            value[i] = 0xFF;
        for (int i = 0; i < 10; ++i)
            value['0' + i] = quint8(i);
        for (int i = 0; i < 6; ++i) {
            value['a' + i] = quint8(10 + i);
            value['A' + i] = quint8(10 + i);
        }
    }
};
constexpr HexTable Hex;

} // namespace

// Chooses the field type, size and conversion from the type number and its modifier. A null name
// in the answer marks a type not known here, which the Result constructor then has looked up.
ColumnType MapColumnType(Oid type, int typmod, bool oidAsBlob)
{
    // varchar(20) comes with the modifier 24 and gives 20. A type declared without a length has -1
    // and gives 0.
    const int length = typmod >= VarHeader ? typmod - VarHeader : 0;
    switch (type) {
    case BoolOid:
        return {ftBoolean, 0, 0, 0, CellKind::Boolean, "bool"};
    case ByteaOid:
        return {ftBlob, 0, 0, 0, CellKind::Bytea, "bytea"};
    case CharOid:
        return {ftFixedChar, 1, 0, 0, CellKind::Text, "char"};
    case NameOid:
        return {ftString, 63, 0, 0, CellKind::Text, "name"};
    case Int8Oid:
        return {ftLargeint, 0, 0, 0, CellKind::Text, "int8"};
    case Int2Oid:
        return {ftSmallint, 0, 0, 0, CellKind::Text, "int2"};
    case Int4Oid:
        return {ftInteger, 0, 0, 0, CellKind::Text, "int4"};
    case TextOid:
        return {ftMemo, 0, 0, 0, CellKind::Text, "text"};
    case OidOid:
        return {oidAsBlob ? ftBlob : ftLargeint, 0, 0, 0, CellKind::Text, "oid"};
    case JsonOid:
        return {ftMemo, 0, 0, 0, CellKind::Text, "json"};
    case JsonbOid:
        return {ftMemo, 0, 0, 0, CellKind::Text, "jsonb"};
    case XmlOid:
        return {ftMemo, 0, 0, 0, CellKind::Text, "xml"};
    case Float4Oid:
        return {ftFloat, 0, 0, 0, CellKind::Float, "float4"};
    case Float8Oid:
        return {ftFloat, 0, 0, 0, CellKind::Float, "float8"};
    case UnknownOid:
        return {ftMemo, 0, 0, 0, CellKind::Text, "unknown"};
    case MoneyOid:
        return {ftCurrency, 0, 0, 0, CellKind::Money, "money"};
    case BpcharOid:
        return {ftFixedChar, length, 0, 0, CellKind::Text, "bpchar"};
    case VarcharOid:
        return {ftString, length, 0, 0, CellKind::Text, "varchar"};
    case DateOid:
        return {ftDate, 0, 0, 0, CellKind::Text, "date"};
    case TimeOid:
        return {ftTime, 0, 0, 0, CellKind::Text, "time"};
    case TimeTzOid:
        return {ftTime, 0, 0, 0, CellKind::Text, "timetz"};
    case TimestampOid:
        return {ftDateTime, 0, 0, 0, CellKind::Text, "timestamp"};
    case TimestampTzOid:
        return {ftDateTime, 0, 0, 0, CellKind::Text, "timestamptz"};
    case IntervalOid:
        return {ftString, 0, 0, 0, CellKind::Text, "interval"};
    case UuidOid:
        return {ftGuid, 38, 0, 0, CellKind::Text, "uuid"};
    case NumericOid: {
        int precision = 0, scale = 0;
        // numeric(10,2) has the modifier (10 << 16 | 2) + 4 = 655366, which gives back precision
        // 10 and scale 2. The scale is an 11-bit signed number: for -2 the bits are 2046, and
        // (2046 ^ 1024) - 1024 = -2. Without a modifier both stay 0.
        if (typmod >= VarHeader) {
            precision = ((typmod - VarHeader) >> 16) & 0xFFFF;
            scale = (((typmod - VarHeader) & 0x7FF) ^ 1024) - 1024; // may be negative
        }
        // numeric(10,2) becomes ftBCD, while numeric(20,2), numeric(10,6), a negative scale and a
        // numeric without a declared precision become ftFMTBcd.
        const bool small = precision > 0 && precision <= 18 && scale >= 0 && scale <= 4;
        return {small ? ftBCD : ftFMTBcd, 0, precision, scale, CellKind::Numeric, "numeric"};
    }
    default:
        return {}; // arrays, ranges, enums, geometry, user types: their text
    }
}

// "($1,234.50)" with two fraction digits leaves the digits 123450 and the sign, and gives
// "-1234.50". The result depends on fractionDigits matching the server's locale: with 0 the same
// text would give "-123450". Negative counts are treated as 0.
QByteArray MoneyToDecimal(const char *text, int length, int fractionDigits)
{
    // Locales differ in symbol, grouping, decimal mark and how they show the sign; the digits
    // in order and the known number of fraction digits are enough.
    QByteArray digits;
    digits.reserve(length);
    bool negative = false;
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            digits += c;
        else if (c == '-' || c == '(')
            negative = true;
    }
    const int frac = qMax(0, fractionDigits);
    // Pads so that at least one digit stands before the decimal point: the single digit 5 with two
    // fraction digits becomes 005 and then "0.05".
    while (digits.size() < frac + 1)
        digits.prepend('0');
    qsizetype intLength = digits.size() - frac;
    qsizetype start = 0;
    // Drops leading zeros but leaves the last integer digit.
    while (start < intLength - 1 && digits[start] == '0')
        ++start;
    QByteArray out;
    out.reserve(digits.size() + 2);
    // An amount of only zeros gets no sign, so "-0.00" never appears.
    if (negative && digits.count('0') != digits.size())
        out += '-';
    out.append(digits.constData() + start, intLength - start);
    if (frac > 0) {
        out += '.';
        out.append(digits.constData() + intLength, frac);
    }
    return out;
}

QByteArray DecodeBytea(const Api &api, const char *text, int length)
{
    if (length >= 2 && text[0] == '\\' && text[1] == 'x') {
        // Room for one byte per pair: "\x4142" has length 6 and gives (6 - 2) / 2 = 2 bytes.
        // Skipped characters can only make the result shorter, which truncate() settles.
        QByteArray out((length - 2) / 2, Qt::Uninitialized);
        char *dst = out.data();
        const auto *src = reinterpret_cast<const unsigned char *>(text) + 2;
        const auto *end = reinterpret_cast<const unsigned char *>(text) + length;
        qsizetype n = 0;
        while (src + 1 < end) {
            const quint8 hi = Hex.value[src[0]], lo = Hex.value[src[1]];
            // A valid pair combines to 0x0F at most, so one comparison finds a bad digit on either
            // side.
            if ((hi | lo) == 0xFF) {
                ++src; // the server's hex form has no separators; skip anything else
                continue;
            }
            dst[n++] = char((hi << 4) | lo);
            src += 2;
        }
        out.truncate(n);
        return out;
    }
    // Escape format, when a session asked for it (bytea_output).
    QByteArray copy(text, length);
    size_t size = 0;
    unsigned char *raw =
        api.unescapeBytea(reinterpret_cast<const unsigned char *>(copy.constData()), &size);
    if (!raw)
        throw EDatabaseError(QStringLiteral("Out of memory while reading a bytea value"));
    // Copied before libpq's buffer is released. The explicit size matters because the bytes may
    // contain zeros.
    QByteArray out(reinterpret_cast<const char *>(raw), qsizetype(size));
    api.freemem(raw);
    return out;
}

// Takes over `res`, which the destructor clears. The session is shared so that its Api and the
// later describe() stay available for as long as the result lives.
Result::Result(std::shared_ptr<Session> session, PGresult *res, int moneyDigits)
    : m_session(std::move(session)), m_api(m_session->api), m_res(res),
      m_rowCount(m_api.ntuples(res)), m_columnCount(m_api.nfields(res)), m_moneyDigits(moneyDigits),
      m_shortenFloats(m_session->serverVersion < 12000000), m_codec(m_session->codec)
{
    m_kinds.reserve(m_columnCount);
    m_sources.reserve(m_columnCount);
    m_columns.reserve(m_columnCount);
    for (int i = 0; i < m_columnCount; ++i) {
        const Oid type = m_api.ftype(res, i);
        const ColumnType mapped = MapColumnType(type, m_api.fmod(res, i), m_session->oidAsBlob);
        ColumnInfo c;
        c.name = TrimmedMessage(m_api.fname(res, i), m_codec);
        c.type = mapped.type;
        c.size = mapped.size;
        c.precision = mapped.precision;
        c.scale = mapped.scale;
        c.nativeTypeId = int(type);
        if (mapped.name)
            c.nativeType = QString::fromLatin1(mapped.name);
        m_columns << c;
        CellKind kind = mapped.kind;
        // Only Text cells are recoded. The other kinds have conversions of their own, chosen in
        // value().
        if (kind == CellKind::Text && !m_codec.isUtf8())
            kind = CellKind::Recode;
        m_kinds.push_back(kind);
        const Oid table = m_api.ftable(res, i);
        m_sources << ColumnSource{table, m_api.ftablecol(res, i), type, mapped.name != nullptr};
        // A column that comes from a table, or whose type MapColumnType does not know, needs the
        // lookup; a computed value of a known type is complete already.
        if (table || !mapped.name)
            m_needsDescribe = true;
    }
}

// Ends the life of the memory behind the uncopied arrays from value(); copy those that must
// outlast the result.
Result::~Result()
{
    m_api.clear(m_res);
}

const ColumnInfo &Result::column(int index) const
{
    // The lookup runs once even if several threads ask at the same time, and the others wait for
    // it. If it throws, the next call tries again.
    if (m_needsDescribe)
        std::call_once(m_described, [this] { m_session->describe(m_sources, m_columns); });
    return m_columns.at(index);
}

// A row or column out of range counts as null, as it does in value().
bool Result::isNull(qint64 row, int column) const
{
    return !inRange(row, column) || m_api.getisnull(m_res, int(row), column);
}

// Gives a null array for a null cell. Other cells come as canonical text, raw bytes for bytea, or
// UTF-8 for recoded text.
QByteArray Result::value(qint64 row, int column) const
{
    if (!inRange(row, column) || m_api.getisnull(m_res, int(row), column))
        return {};
    const char *text = m_api.getvalue(m_res, int(row), column);
    const int length = m_api.getlength(m_res, int(row), column);
    switch (m_kinds[size_t(column)]) {
    case CellKind::Text:
        break;
    case CellKind::Recode:
        return m_codec.toUtf8(text, length);
    case CellKind::Boolean:
        return Literal(*text == 't' ? "1" : "0");
    case CellKind::Float:
        if (const char *special = SpecialNumber(text, length))
            return Literal(special);
        // float4 and float8 share a kind, so the type number kept in m_sources decides the
        // precision to read with.
        if (m_shortenFloats)
            return m_sources[column].type == Float4Oid ? ShortestFloat<float>(text, length)
                                                       : ShortestFloat<double>(text, length);
        break;
    case CellKind::Numeric:
        if (const char *special = SpecialNumber(text, length))
            return Literal(special);
        break;
    case CellKind::Money:
        return MoneyToDecimal(text, length, m_moneyDigits);
    case CellKind::Bytea:
        return DecodeBytea(m_api, text, length);
    }
    // Shares the PGresult's memory, which spares a copy per cell and is valid only while this
    // Result exists.
    return QByteArray::fromRawData(text, length);
}

} // namespace Access::PostgreSQL
