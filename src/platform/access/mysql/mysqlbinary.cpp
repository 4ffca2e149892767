/*
 * Runs statements through the client library's prepared-statement calls and turns the binary
 * values into the text the server would have sent. For each result, describeResult binds one
 * buffer per column, read fetches rows into those buffers, and cell turns each buffer into bytes
 * for the MySQLResult. Some kinds are stored packed; newResult records how, and MySQLPackedView
 * later expands them to text, so those three must agree on each format. The buffers are reused for
 * each row, and every new description needs a new stmt_bind_result before the next fetch.
 */
#include "platform/access/mysql/mysqlbinary.h"

#include "platform/access/mysql/mysqlcharset.h"

#include <mariadb/errmsg.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace Access
{

namespace
{

// The server writes a floating-point value in fixed notation while the point lies between
// 10^-15 and 10^15 (DBL_DIG), or while digits reach past it.
constexpr int LeastFixedPoint = -14;
// 1e14 has its point at 15 and is written out in full; 1e15 has it at 16 and becomes "1e15". At
// the other end 1e-15 (point -14) is still fixed and 1e-16 is not.
constexpr int LargestFixedPoint = 15;

// The digits of a shortest scientific text ("-1.25e+17": "125") and where the point goes
// (18: 0.125 * 10^18). False for inf and nan.
struct Digits {
    bool negative = false;
    QByteArray digits;
    // May be negative or lie past the last digit: 0.00125 is "125" with the point at -2.
    int point = 0;
};

// Appends to out.digits, so `out` must be fresh. It relies on the scientific form having exactly
// one digit before the point.
bool ReadDigits(QByteArrayView sci, Digits &out)
{
    const qsizetype e = sci.indexOf('e');
    if (e < 0)
        return false;
    out.negative = sci.startsWith('-');
    for (char c : sci.first(e).sliced(out.negative ? 1 : 0))
        if (c != '.')
            out.digits += c;
    int exponent = 0;
    // from_chars accepts a minus sign but no plus, so a plus is stepped over first.
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                    exponent);
    // The text has one digit before its point, the struct has none: exponent 17 gives 18.
    out.point = exponent + 1;
    return true;
}

// The digits in fixed notation, with at least `decimals` digits after the point.
QByteArray Fixed(const Digits &d, int decimals)
{
    const int n = int(d.digits.size());
    QByteArray out = d.negative ? QByteArray("-") : QByteArray();
    // With digits "125", point -2 gives "0.00125", point 5 gives "12500" and point 1 gives "1.25".
    if (d.point <= 0)
        out += "0." + QByteArray(-d.point, '0') + d.digits;
    else if (d.point >= n)
        out += d.digits + QByteArray(d.point - n, '0');
    else
        out += d.digits.left(d.point) + '.' + d.digits.mid(d.point);
    // Digits now after the point, counting the zeros put in front: 3 - (-2) = 5 for "0.00125".
    // Padding adds the point itself only where there is none yet, so "12500" with two decimals
    // becomes "12500.00".
    const int fraction = std::max(n - d.point, 0);
    if (fraction < decimals)
        out +=
            (fraction > 0 ? QByteArray() : QByteArray(".")) + QByteArray(decimals - fraction, '0');
    return out;
}

// A shortest scientific text ("-1.25e+17") laid out as the server writes it
// ("-125000000000000000" or "-1.25e17").
QByteArray ServerLayout(QByteArrayView sci)
{
    Digits d;
    if (!ReadDigits(sci, d))
        return sci.toByteArray(); // inf, nan
    const int n = int(d.digits.size());
    // The second half keeps a large value fixed when it has a fractional part: 1234567890123456.5
    // has 17 digits and its point at 16.
    if (d.point >= LeastFixedPoint && (d.point <= LargestFixedPoint || n > d.point))
        return Fixed(d, 0);
    QByteArray out = d.negative ? QByteArray("-") : QByteArray();
    out += d.digits.left(1);
    if (n > 1)
        out += '.' + d.digits.mid(1);
    // The server's exponent has no plus sign and no leading zeros, unlike the one to_chars writes.
    out += 'e' + QByteArray::number(d.point - 1);
    return out;
}

bool IsInteger(enum_field_types type)
{
    return type == MYSQL_TYPE_TINY || type == MYSQL_TYPE_SHORT || type == MYSQL_TYPE_INT24 ||
           type == MYSQL_TYPE_LONG || type == MYSQL_TYPE_LONGLONG || type == MYSQL_TYPE_YEAR;
}

bool IsTemporal(enum_field_types type)
{
    return type == MYSQL_TYPE_DATE || type == MYSQL_TYPE_TIME || type == MYSQL_TYPE_DATETIME ||
           type == MYSQL_TYPE_TIMESTAMP;
}

// The binary protocol sends these as the same bytes the text protocol does.
bool IsBytes(enum_field_types type)
{
    switch (type) {
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
    case MYSQL_TYPE_BIT:
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_ENUM:
    case MYSQL_TYPE_SET:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_JSON:
    case MYSQL_TYPE_GEOMETRY:
    case MYSQL_TYPE_NULL:
        return true;
    default:
        return false;
    }
}

// At least `width` digits of `v`, zeros in front.
char *PutDigits(char *out, unsigned long long v, int width)
{
    // Most of a date's and time's fields: two digits.
    if (v < 100 && width == 2) {
        out[0] = char('0' + v / 10);
        out[1] = char('0' + v % 10);
        return out + 2;
    }
    // Room for the 20 digits of the largest 64-bit value. A width of 0 means no padding; zero
    // still gives one digit.
    char digits[24];
    const int n = int(std::to_chars(digits, digits + sizeof digits, v).ptr - digits);
    for (int i = n; i < width; ++i)
        *out++ = '0';
    std::memcpy(out, digits, size_t(n));
    return out + n;
}

// The text protocol's form of a date or time (at most 28 bytes); its length.
size_t TemporalText(const MYSQL_TIME &t, enum_field_types type, unsigned decimals, char *text)
{
    char *out = text;
    if (type == MYSQL_TYPE_TIME) {
        if (t.neg)
            *out++ = '-';
        // A TIME has no day part in its text, so days are folded into the hours: 2 days and 3
        // hours give "51".
        out = PutDigits(out, (unsigned long long)t.day * 24 + t.hour, 2);
    } else {
        out = PutDigits(out, t.year, 4);
        *out++ = '-';
        out = PutDigits(out, t.month, 2);
        *out++ = '-';
        out = PutDigits(out, t.day, 2);
        if (type == MYSQL_TYPE_DATE)
            return size_t(out - text);
        *out++ = ' ';
        out = PutDigits(out, t.hour, 2);
    }
    *out++ = ':';
    out = PutDigits(out, t.minute, 2);
    *out++ = ':';
    out = PutDigits(out, t.second, 2);
    if (decimals > 0) {
        // second_part is in microseconds and is cut, not rounded, to the column's decimals. With
        // three decimals 5000 becomes 5, and the padding makes it ".005".
        unsigned long fraction = t.second_part;
        for (unsigned i = decimals; i < 6; ++i)
            fraction /= 10;
        *out++ = '.';
        out = PutDigits(out, fraction, int(decimals));
    }
    return size_t(out - text);
}

// A packed value is written out as text at each read, which costs more than the few bytes
// an INT or shorter saves: only BIGINT values, whose text is long, are kept packed.
bool PacksInteger(enum_field_types type)
{
    // Both newResult and cell ask this, so the column's description and the bytes stored for it
    // change together.
    return type == MYSQL_TYPE_LONGLONG;
}

// The fields of a packed date or time; false when one lies outside what the packing holds.
bool Packable(const MYSQL_TIME &t, enum_field_types type)
{
    // These limits keep each field within its base in MySQLPackTemporal, so no field spills into
    // the next and the whole number fits eight bytes.
    if (t.minute > 59 || t.second > 59 || t.second_part > 999999)
        return false;
    if (type == MYSQL_TYPE_TIME)
        return (unsigned long long)t.day * 24 + t.hour < (1u << 24);
    return t.year <= 9999 && t.month <= 12 && t.day <= 31 && t.hour <= 23;
}

quint64 LoadBytes(const char *data, size_t length)
{
    // Reads little-endian with the missing high bytes as zero; sign extension is left to the
    // caller. At most eight bytes fit.
    quint64 v = 0;
    for (size_t i = length; i-- > 0;)
        v = (v << 8) | quint8(data[i]);
    return v;
}

} // namespace

// Writes at most eight bytes and returns how many. The length is not part of the bytes, so it must
// be kept beside them to read the value back.
size_t MySQLPackInteger(long long value, bool isUnsigned, char *out)
{
    // Little-endian, in the fewest bytes that read back to the value (sign-extended unless
    // unsigned); at least one.
    quint64 v = quint64(value);
    size_t n = 1;
    if (isUnsigned) {
        while (n < 8 && (v >> (8 * n)) != 0)
            ++n;
    } else {
        while (n < 8) {
            // Reads the low n bytes as a signed number and stops once that gives the value. So -1
            // takes one byte, but 128 takes two, since 0x80 alone would read back as -128.
            const qint64 low = qint64(v << (64 - 8 * n)) >> (64 - 8 * n);
            if (low == value)
                break;
            ++n;
        }
    }
    for (size_t i = 0; i < n; ++i)
        out[i] = char(quint8(v >> (8 * i)));
    return n;
}

// Packs the fields as digits of one number with mixed bases, then stores it in as few bytes as it
// needs. MySQLPackedView undoes the steps in reverse order, so the two must be changed together.
size_t MySQLPackTemporal(const MYSQL_TIME &t, enum_field_types type, unsigned decimals, char *out)
{
    // The reader tells this form by a length above eight bytes. The extra leading byte matters:
    // the shortest text, "hh:mm:ss", is eight bytes long and would otherwise be taken for a packed
    // number.
    if (!Packable(t, type)) {
        out[0] = char(0xff);
        return 1 + TemporalText(t, type, decimals, out + 1);
    }
    quint64 v = 0;
    // Bases 13 and 32 leave room for month and day 0, which MySQL dates may hold. 2024-03-05 gives
    // (2024 * 13 + 3) * 32 + 5 = 842085, which fits three bytes.
    if (type == MYSQL_TYPE_DATE)
        return MySQLPackInteger((long long)((quint64(t.year) * 13 + t.month) * 32 + t.day), true,
                                out);
    if (type == MYSQL_TYPE_TIME)
        v = ((quint64(t.day) * 24 + t.hour) * 60 + t.minute) * 60 + t.second;
    else
        v = ((((quint64(t.year) * 13 + t.month) * 32 + t.day) * 24 + t.hour) * 60 + t.minute) * 60 +
            t.second;
    // The lowest bit tells whether microseconds follow, so values without them stay short:
    // 10:20:30 is 37230 seconds and becomes 74460.
    v = t.second_part ? (v * 1000000 + t.second_part) * 2 + 1 : v * 2;
    // The sign goes in last, below the microsecond bit, so the reader must take it out first.
    // 74460 becomes 148920 for a positive time.
    if (type == MYSQL_TYPE_TIME)
        v = v * 2 + (t.neg ? 1 : 0);
    return MySQLPackInteger((long long)v, true, out);
}

// The returned view points into `data`, scratch.bytes or scratch.held, so it holds only while both
// arguments live and until `scratch` is used again.
QByteArrayView MySQLPackedView(const MySQLPackedColumn &column, const char *data, size_t length,
                               CellScratch &scratch)
{
    using Kind = MySQLPackedColumn::Kind;
    // The text is written with no bounds check, so the buffer must hold the longest temporal text
    // and the widest zero-filled integer.
    static_assert(sizeof scratch.bytes >= std::max(MySQLPackedMax, MySQLZeroFillMax));
    char *const text = scratch.bytes;
    switch (column.kind) {
    case Kind::Integer: {
        quint64 v = LoadBytes(data, length);
        // Copies the sign bit into the missing high bytes: a stored 0xff becomes -1. Eight bytes
        // need no extension, and a shift by 64 would be undefined.
        if (!column.isUnsigned && length < 8 && (v >> (8 * length - 1)) & 1)
            v |= ~quint64(0) << (8 * length);
        char *end = text;
        if (column.isUnsigned || qint64(v) >= 0) {
            end = PutDigits(text, v, column.zeroFill);
        } else {
            *end++ = '-';
            // Unsigned subtraction gives the magnitude even for the lowest BIGINT, whose positive
            // counterpart does not fit a signed 64-bit integer.
            end = PutDigits(end, 0ull - v, 0);
        }
        return QByteArrayView(text, end - text);
    }
    case Kind::Single: {
        // Kept as its text where that is shorter.
        if (length != sizeof(float))
            return QByteArrayView(data, qsizetype(length));
        float f = 0;
        std::memcpy(&f, data, sizeof f);
        // The text is built in a new byte array, and scratch.held keeps that alive behind the
        // returned view.
        scratch.held = MySQLSingleText(f);
        return scratch.held;
    }
    case Kind::Double: {
        if (length != sizeof(double))
            return QByteArrayView(data, qsizetype(length));
        double d = 0;
        std::memcpy(&d, data, sizeof d);
        scratch.held = MySQLDoubleText(d, column.decimals);
        return scratch.held;
    }
    case Kind::Temporal: {
        // Longer than any packed number, so this is the text form; the marker byte is dropped.
        if (length > 8)
            return QByteArrayView(data + 1, qsizetype(length - 1));
        quint64 v = LoadBytes(data, length);
        MYSQL_TIME t;
        std::memset(&t, 0, sizeof t);
        if (column.type == MYSQL_TYPE_DATE) {
            // Takes the fields off from the lowest up: 842085 gives day 5 and 26315, which gives
            // month 3 and year 2024.
            t.day = unsigned(v % 32);
            v /= 32;
            t.month = unsigned(v % 13);
            t.year = unsigned(v / 13);
        } else {
            // The sign bit, present for TIME only, lies below the microsecond bit and has to go
            // first.
            if (column.type == MYSQL_TYPE_TIME) {
                t.neg = v & 1;
                v >>= 1;
            }
            if (v & 1) {
                v >>= 1;
                t.second_part = (unsigned long)(v % 1000000);
                v /= 1000000;
            } else {
                v >>= 1;
            }
            t.second = unsigned(v % 60);
            v /= 60;
            t.minute = unsigned(v % 60);
            v /= 60;
            if (column.type == MYSQL_TYPE_TIME) {
                // All that is left is hours, with the days already folded in. Day stays 0, and
                // TemporalText gives the same text as for the original split.
                t.hour = unsigned(v);
            } else {
                t.hour = unsigned(v % 24);
                v /= 24;
                t.day = unsigned(v % 32);
                v /= 32;
                t.month = unsigned(v % 13);
                t.year = unsigned(v / 13);
            }
        }
        return QByteArrayView(text, qsizetype(TemporalText(t, column.type, column.decimals, text)));
    }
    case Kind::None:
        break;
    }
    return QByteArrayView(data, qsizetype(length));
}

// Picks the cheapest safe ownership for each place the view can point to. Where the stored bytes
// are already the text, the result refers to `data` without copying, so `data` must outlive it.
QByteArray MySQLPackedText(const MySQLPackedColumn &column, const char *data, size_t length)
{
    CellScratch scratch;
    const QByteArrayView text = MySQLPackedView(column, data, length, scratch);
    // The scratch buffer ends with this call, so its text has to be copied.
    if (text.data() == scratch.bytes)
        return text.toByteArray();
    if (!scratch.held.isNull())
        return scratch.held;
    return QByteArray::fromRawData(text.data(), text.size());
}

QByteArray MySQLDoubleText(double value, unsigned decimals)
{
    // Sized for the fixed notation below: the largest double has 309 digits before its point. The
    // scientific text needs far less.
    char text[400];
    const auto r = std::to_chars(text, text + 64, value, std::chars_format::scientific);
    const QByteArrayView sci(text, r.ptr - text);
    if (decimals >= MySQLFloatingDecimals)
        return ServerLayout(sci);
    // The server writes the shortest digits that read back where they fit the decimals,
    // padded with zeros; else the value rounded to the decimals.
    Digits d;
    // Compares the digits after the point with the column's decimals. With two decimals 1.5 fits
    // and gives "1.50"; 1.256 has three and is rounded to "1.26".
    if (ReadDigits(sci, d) && int(d.digits.size()) - d.point <= int(decimals))
        return Fixed(d, int(decimals));
    // Overwrites the buffer `sci` points into, so `sci` must not be read after this.
    const int n = std::snprintf(text, sizeof text, "%.*f", int(decimals), value);
    return QByteArray(text, n);
}

// The shortest digits are taken for the float itself. Widened to double first, 0.1f would come out
// as 0.10000000149011612.
QByteArray MySQLSingleText(float value)
{
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    return ServerLayout(QByteArrayView(text, r.ptr - text));
}

// Counts the markers outside quotes: "SELECT '?', ?" has one. Returns -1 where it cannot tell,
// which equals no count of values, so RunBound then lets the server count after a prepare.
qsizetype MySQLMarkerCount(QByteArrayView sql)
{
    qsizetype markers = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '?') {
            ++markers;
        } else if (c == '\'' || c == '"' || c == '`') {
            // A quote ends at its next single occurrence; a doubled one, or one after a
            // backslash in a string, stays inside.
            for (++i;; ++i) {
                // Reached when a quote is never closed, also when a backslash was the last
                // character.
                if (i >= sql.size())
                    return -1;
                // Skips the escaped character, so an escaped quote does not end the string.
                // Between backticks a backslash is an ordinary character.
                if (sql[i] == '\\' && c != '`') {
                    ++i;
                } else if (sql[i] == c) {
                    if (i + 1 < sql.size() && sql[i + 1] == c)
                        ++i;
                    else
                        break;
                }
            }
        } else if (c == '#' || (c == '-' && sql.sliced(i).startsWith("--")) ||
                   (c == '/' && sql.sliced(i).startsWith("/*"))) {
            return -1; // comments: not told here
        }
    }
    return markers;
}

// Takes over `stmt`, which the destructor closes; the connection is only borrowed and must outlive
// this object.
MySQLBinaryRows::MySQLBinaryRows(const MySQLApi &api, MYSQL *mysql, MYSQL_STMT *stmt)
    : m_api(api), m_mysql(mysql), m_stmt(stmt)
{
}

MySQLBinaryRows::~MySQLBinaryRows()
{
    m_api.stmt_close(m_stmt);
}

// Returns null in two ways. With failure.Code 0 the statement was turned down here and the caller
// may still send it as text; with another code it failed for good. Code 0 must therefore not come
// back for a failure once the statement has run.
std::unique_ptr<MySQLBinaryRows> MySQLBinaryRows::Open(const MySQLApi &api, MYSQL *mysql,
                                                       const QByteArray &sql, unsigned mbMaxLen,
                                                       MySQLCharset &charset,
                                                       const QString &timeZone, Failure &failure)
{
    failure = {};
    MYSQL_STMT *stmt = api.stmt_init(mysql);
    if (!stmt)
        return nullptr;
    // Owned from here on, so each early return below closes the statement.
    std::unique_ptr<MySQLBinaryRows> rows(new MySQLBinaryRows(api, mysql, stmt));
    const ColumnContext context{mbMaxLen, charset, timeZone};
    // Both functions are needed: after a failed direct execute only the statement's state tells a
    // refused prepare from an error while running.
    if (api.stmt_execute_direct && api.stmt_attr_get) {
        if (api.stmt_execute_direct(stmt, sql.constData(), size_t(sql.size()))) {
            // Refused before it ran: not prepared, or with markers no value was sent for. The
            // text goes as before and fails there.
            enum mysql_stmt_state state = MYSQL_STMT_INITTED;
            api.stmt_attr_get(stmt, STMT_ATTR_STATE, &state);
            if (state < MYSQL_STMT_PREPARED || api.stmt_param_count(stmt) != 0)
                return nullptr;
            rows->fail(failure);
            // Code 0 would look like the refusal above, and the text would be sent a second time.
            if (failure.Code == 0)
                failure.Code = CR_UNKNOWN_ERROR;
            return nullptr;
        }
        if (api.stmt_field_count(stmt) == 0) {
            // There are no columns, as for an UPDATE. With this unset, read reports the end at
            // once instead of fetching.
            rows->m_hasSet = false;
            const my_ulonglong n = api.stmt_affected_rows(stmt);
            rows->m_affected = n == my_ulonglong(-1) ? -1 : qint64(n);
            return rows;
        }
        // The statement has already run and can no longer be turned down for its column types, so
        // every column gets a buffer.
        if (!rows->describeResult(true, &context) ||
            api.stmt_bind_result(stmt, rows->m_binds.data())) {
            rows->fail(failure);
            if (failure.Code == 0) {
                failure.Code = CR_UNKNOWN_ERROR;
                failure.Message = "The columns of the result could not be read";
                failure.State = "HY000";
            }
            return nullptr;
        }
        return rows;
    }
    // A text the server cannot prepare, or one with markers, goes as text and fails there.
    if (api.stmt_prepare(stmt, sql.constData(), static_cast<unsigned long>(sql.size())) ||
        api.stmt_param_count(stmt) != 0)
        return nullptr;
    // Looks at the columns before anything runs. A statement with no result, or with columns
    // describe does not take, is turned down here without side effects.
    if (!rows->describeResult(false, nullptr))
        return nullptr;
    if (api.stmt_execute(stmt)) {
        rows->fail(failure);
        return nullptr;
    }
    // The columns as they came with the rows: a table may have changed since the prepare.
    if (!rows->describeResult(false, &context) ||
        api.stmt_bind_result(stmt, rows->m_binds.data())) {
        rows->fail(failure);
        // describeResult can fail without the library reporting an error, but the statement has
        // run by now, so a code is set in any case.
        if (failure.Code == 0) {
            failure.Code = 2000;
            failure.Message = "The columns of the result changed while it was read";
            failure.State = "HY000";
        }
        return nullptr;
    }
    return rows;
}

// Runs one statement with bound values and collects every result it gives in `out`. On failure
// `out` may already hold the results read before the error.
bool MySQLBinaryRows::RunBound(const MySQLApi &api, MYSQL *mysql, const QByteArray &sql,
                               MYSQL_BIND *params, size_t count, unsigned mbMaxLen,
                               MySQLCharset &charset, const QString &timeZone, ExecResult &out,
                               Failure &failure)
{
    failure = {};
    MYSQL_STMT *stmt = api.stmt_init(mysql);
    if (!stmt) {
        failure.Code = api.errno_(mysql);
        failure.Message = api.error(mysql);
        failure.State = api.sqlstate(mysql);
        return false;
    }
    MySQLBinaryRows rows(api, mysql, stmt);
    // Where the markers are known to match the values, MariaDB's client sends the prepare and
    // the execute in one round trip.
    if (api.stmt_execute_direct && api.stmt_attr_set && api.mariadb && count > 0 &&
        MySQLMarkerCount(sql) == qsizetype(count)) {
        // The library normally learns the number of parameters from the prepare. Here it is told
        // beforehand, which has to come before the bind for the values to travel with the direct
        // execute.
        unsigned int markers = unsigned(count);
        if (api.stmt_attr_set(stmt, STMT_ATTR_PREBIND_PARAMS, &markers) ||
            api.stmt_bind_param(stmt, params) ||
            api.stmt_execute_direct(stmt, sql.constData(), size_t(sql.size()))) {
            rows.fail(failure);
            return false;
        }
    } else {
        if (api.stmt_prepare(stmt, sql.constData(), static_cast<unsigned long>(sql.size()))) {
            rows.fail(failure);
            return false;
        }
        if (api.stmt_param_count(stmt) != count) {
            // The client library would read past the values given.
            failure.Code = CR_PARAMS_NOT_BOUND;
            failure.Message =
                "The statement's markers and the values bound to them differ in number";
            failure.State = "HY000";
            return false;
        }
        if ((count > 0 && api.stmt_bind_param(stmt, params)) || api.stmt_execute(stmt)) {
            rows.fail(failure);
            return false;
        }
    }
    const ColumnContext context{mbMaxLen, charset, timeZone};
    // One turn per result, since a CALL may give several. Each must be read to its end before the
    // next is asked for.
    for (;;) {
        if (api.stmt_field_count(stmt) > 0) {
            if (!rows.describeResult(true, &context) ||
                api.stmt_bind_result(stmt, rows.m_binds.data())) {
                rows.fail(failure);
                if (failure.Code == 0) {
                    failure.Code = CR_UNKNOWN_ERROR;
                    failure.Message = "The columns of the result could not be read";
                    failure.State = "HY000";
                }
                return false;
            }
            std::unique_ptr<MySQLResult> result = rows.newResult(charset);
            rows.read(*result, charset, failure);
            // read also returns true after an error, so only the failure code tells whether the
            // rows are complete.
            if (failure.Code)
                return false;
            if (out.rows)
                out.moreRows.push_back(std::move(result));
            else
                out.rows = std::move(result);
        } else {
            const my_ulonglong n = api.stmt_affected_rows(stmt);
            // Adds up over the results, with a negative start counted as zero: from -1, counts of
            // 3 and 2 give 5.
            if (n != my_ulonglong(-1))
                out.rowsAffected = std::max<qint64>(out.rowsAffected, 0) + qint64(n);
        }
        // The library answers 0 for another result, -1 for none and a positive number for an
        // error. Where it lacks the function, the first result is taken as the last.
        const int next = api.stmt_next_result ? api.stmt_next_result(stmt) : -1;
        if (next < 0)
            return true;
        if (next > 0) {
            rows.fail(failure);
            return false;
        }
    }
}

// With `context` it also rebuilds the column infos newResult passes on. False means no metadata or
// columns that describe turns down.
bool MySQLBinaryRows::describeResult(bool everyColumn, const ColumnContext *context)
{
    MYSQL_RES *meta = m_api.stmt_result_metadata(m_stmt);
    if (!meta)
        return false;
    const unsigned count = m_api.num_fields(meta);
    const MYSQL_FIELD *fields = m_api.fetch_fields(meta);
    const bool described = describe(fields, count, everyColumn);
    if (described && context) {
        m_infos.clear();
        for (unsigned i = 0; i < count; ++i)
            m_infos.append(
                MySQLColumnInfo(fields[i], context->mbMaxLen, context->charset, context->timeZone));
    }
    // `fields` belongs to the metadata, so everything needed from it must be copied before this.
    m_api.free_result(meta);
    return described;
}

// Chooses for each column how it is fetched, and points its bind at the buffers inside its Column.
bool MySQLBinaryRows::describe(const MYSQL_FIELD *fields, unsigned count, bool everyColumn)
{
    bool single = false;
    // The binds made below hold addresses inside these elements, so m_columns must not be resized
    // afterwards. Replacing it makes earlier binds stale, which is why callers bind the result
    // again after each description.
    m_columns = std::vector<Column>(count);
    m_binds = std::vector<MYSQL_BIND>(count);
    m_cells.assign(count, nullptr);
    m_lengths.assign(count, 0);
    for (unsigned i = 0; i < count; ++i) {
        const MYSQL_FIELD &f = fields[i];
        Column &c = m_columns[i];
        MYSQL_BIND &b = m_binds[i];
        std::memset(&b, 0, sizeof b);
        c.type = f.type;
        c.decimals = f.decimals;
        const bool zeroFill = f.flags & ZEROFILL_FLAG;
        if (IsInteger(f.type)) {
            c.kind = Kind::Integer;
            c.isUnsigned = f.flags & UNSIGNED_FLAG;
            // Capped so that the padded text fits the buffers it is written to; 0 turns padding
            // off.
            c.zeroFill =
                zeroFill ? unsigned(std::min<unsigned long>(f.length, MySQLZeroFillMax)) : 0;
            // All integer types are fetched as 64 bits, widened by the client library, so cell has
            // just one case for them.
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &c.value.integer;
            b.is_unsigned = c.isUnsigned;
        } else if (f.type == MYSQL_TYPE_FLOAT && !zeroFill) {
            c.kind = Kind::Single;
            b.buffer_type = MYSQL_TYPE_FLOAT;
            b.buffer = &c.value.single;
            single = true;
        } else if (f.type == MYSQL_TYPE_DOUBLE && !zeroFill) {
            c.kind = Kind::Double;
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &c.value.real;
        } else if (IsTemporal(f.type) && (f.type == MYSQL_TYPE_DATE || f.decimals <= 6)) {
            c.kind = Kind::Temporal;
            // A date has no fraction, whatever the metadata says. The other temporal types are
            // taken only up to six decimals, the precision of second_part.
            if (f.type == MYSQL_TYPE_DATE)
                c.decimals = 0;
            b.buffer_type = f.type;
            b.buffer = &c.value.time;
            b.buffer_length = sizeof c.value.time;
        } else if (everyColumn ||
                   (IsBytes(f.type) && !(zeroFill && (f.type == MYSQL_TYPE_DECIMAL ||
                                                      f.type == MYSQL_TYPE_NEWDECIMAL)))) {
            // Where this reader does not write a column's text itself, the client library
            // converts it.
            c.kind = Kind::Bytes;
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = c.bytes;
            b.buffer_length = sizeof c.bytes;
        } else {
            // Only without everyColumn, as for a zero-filled FLOAT, whose padding this code does
            // not write.
            return false;
        }
        b.is_null = &c.null;
        b.error = &c.error;
        b.length = &c.length;
    }
    // Without everyColumn, a result qualifies only if it has a FLOAT column; Open turns the others
    // down and they go as text.
    return single || everyColumn;
}

// May still leave the code at 0 when neither the statement nor the session has an error, so
// callers that need one set their own.
void MySQLBinaryRows::fail(Failure &failure) const
{
    failure.Code = m_api.stmt_errno(m_stmt);
    failure.Message = m_api.stmt_error(m_stmt);
    failure.State = m_api.stmt_sqlstate(m_stmt);
    if (failure.Code == 0 && m_api.errno_(m_mysql)) {
        // Told on the session, not the statement.
        failure.Code = m_api.errno_(m_mysql);
        failure.Message = m_api.error(m_mysql);
        failure.State = m_api.sqlstate(m_mysql);
    }
}

std::unique_ptr<MySQLResult> MySQLBinaryRows::newResult(MySQLCharset &charset,
                                                        std::shared_ptr<RowBlockPool> pool) const
{
    // Tells the result how to read back what cell stores, so each kind here must match the bytes
    // written there.
    std::vector<MySQLPackedColumn> packed(m_columns.size());
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const Column &c = m_columns[i];
        MySQLPackedColumn &p = packed[i];
        p.type = c.type;
        p.isUnsigned = c.isUnsigned;
        p.zeroFill = quint8(c.zeroFill);
        // Capped before it is narrowed, as 256 would otherwise wrap to 0 decimals.
        p.decimals = quint8(std::min(c.decimals, 255u));
        switch (c.kind) {
        case Kind::Integer:
            // Shorter integers get no packed kind, because cell has already written them as text.
            if (PacksInteger(c.type))
                p.kind = MySQLPackedColumn::Kind::Integer;
            break;
        case Kind::Single:
            p.kind = MySQLPackedColumn::Kind::Single;
            break;
        case Kind::Double:
            p.kind = MySQLPackedColumn::Kind::Double;
            break;
        case Kind::Temporal:
            p.kind = MySQLPackedColumn::Kind::Temporal;
            break;
        case Kind::Bytes:
            break;
        }
    }
    return std::make_unique<MySQLResult>(m_infos, !charset.isUtf8(), std::move(pool),
                                         std::move(packed));
}

// Returns null for an SQL NULL and then leaves `length` alone. Otherwise the pointer leads into
// the column's own buffers, which hold only until the next row is fetched.
const char *MySQLBinaryRows::cell(unsigned index, unsigned long &length)
{
    Column &c = m_columns[index];
    if (c.null)
        return nullptr;
    switch (c.kind) {
    case Kind::Integer: {
        if (PacksInteger(c.type)) {
            length = static_cast<unsigned long>(
                MySQLPackInteger(c.value.integer, c.isUnsigned, c.rendered));
            return c.rendered;
        }
        char *out = c.rendered;
        if (c.isUnsigned || c.value.integer >= 0) {
            out = PutDigits(out, (unsigned long long)c.value.integer, int(c.zeroFill));
        } else {
            *out++ = '-';
            out = PutDigits(out, 0ull - (unsigned long long)c.value.integer, 0);
        }
        length = static_cast<unsigned long>(out - c.rendered);
        return c.rendered;
    }
    case Kind::Single:
        // The bits, or the text where that is shorter.
        c.text = MySQLSingleText(c.value.single);
        // The text must be strictly shorter, because the reader goes by the length: "1.5" is
        // stored as text, while "1.25" has four bytes and goes as the float's bits.
        if (c.text.size() < qsizetype(sizeof c.value.single))
            break;
        length = sizeof c.value.single;
        return reinterpret_cast<const char *>(&c.value.single);
    case Kind::Double:
        c.text = MySQLDoubleText(c.value.real, c.decimals);
        // The same rule with eight bytes; leaving the switch returns c.text.
        if (c.text.size() < qsizetype(sizeof c.value.real))
            break;
        length = sizeof c.value.real;
        return reinterpret_cast<const char *>(&c.value.real);
    case Kind::Temporal:
        length = static_cast<unsigned long>(
            MySQLPackTemporal(c.value.time, c.type, c.decimals, c.rendered));
        return c.rendered;
    case Kind::Bytes:
        length = c.length;
        // c.length is the value's full length even when the bound buffer took only its beginning.
        if (c.length <= sizeof c.bytes)
            return c.bytes;
        // Longer than the bound buffer: the rest is already in the row, copied out whole.
        c.text.resize(qsizetype(c.length));
        MYSQL_BIND b;
        std::memset(&b, 0, sizeof b);
        b.buffer_type = MYSQL_TYPE_STRING;
        b.buffer = c.text.data();
        b.buffer_length = c.length;
        unsigned long got = 0;
        b.length = &got;
        // Starts at offset 0, so the part already in c.bytes is read again and c.text holds the
        // value from its first byte.
        if (m_api.stmt_fetch_column(m_stmt, &b, index, 0))
            throw EDatabaseError(QStringLiteral("A value of the result could not be read"));
        return c.text.constData();
    }
    length = static_cast<unsigned long>(c.text.size());
    return c.text.constData();
}

// Returns true when there is nothing more to read, either at the end or after an error told in
// `failure`, and false when a limit stopped it. A later call goes on from there. A limit of 0
// means none.
bool MySQLBinaryRows::read(MySQLResult &into, MySQLCharset &charset, Failure &failure,
                           qint64 maxRows, size_t maxBytes)
{
    if (!m_hasSet)
        return true;
    for (qint64 n = 0; maxRows <= 0 || n < maxRows; ++n) {
        // Checked before the fetch, so no fetched row is lost; the last row may take the result
        // past the limit.
        if (maxBytes > 0 && into.storedBytes() >= maxBytes)
            return false;
        const int fetched = m_api.stmt_fetch(m_stmt);
        if (fetched == MYSQL_NO_DATA)
            return true;
        // Truncation is expected here: it is how a value longer than its bound buffer shows, and
        // cell fetches that value whole.
        if (fetched != 0 && fetched != MYSQL_DATA_TRUNCATED) {
            fail(failure);
            if (failure.Code == 0)
                failure.Code = 2000;
            return true;
        }
        for (unsigned c = 0; c < m_columns.size(); ++c)
            m_cells[c] = const_cast<char *>(cell(c, m_lengths[c]));
        // The cells point into buffers the next fetch overwrites, so the row has to be handed over
        // before the loop goes on.
        into.appendRow(m_cells.data(), m_lengths.data(), charset);
    }
    // The row limit was reached, which does not mean more rows exist: with exactly maxRows rows,
    // the next call finds the end.
    return false;
}

} // namespace Access
