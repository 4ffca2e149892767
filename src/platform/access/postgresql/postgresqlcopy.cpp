/*
 * Moves rows between the program and a PostgreSQL server with COPY on a libpq session. The inward
 * path is begin, send, end, and the session stays in COPY mode until the end call has read its
 * results. The outward path is a cursor: its constructor describes the query and picks the text or
 * binary form, start sends the COPY, and a fetch splits messages into cells that go into a Result.
 * An open-ended fetch moves the reading to a thread, which takes the session's lock for one batch
 * at a time and passes batches on through a queue with its own lock.
 */
#include "platform/access/postgresql/postgresqlcopy.h"

#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Access::PostgreSQL
{

void CopyInBegin(Session &S, const QByteArray &sql)
{
    const Api &api = S.api;
    S.settle();
    if (!api.sendQuery(S.conn, sql.constData()))
        S.raise(nullptr);
    // The first result says whether the server waits for data; a refused statement ends here.
    ResultHolder failure(api, nullptr);
    bool copying = false;
    // On a refusal the loop runs until getResult gives null, which is what makes the connection
    // idle again. On success it must stop at PGRES_COPY_IN, as libpq repeats that result for as
    // long as the COPY is open.
    while (PGresult *raw = api.getResult(S.conn)) {
        ResultHolder res(api, raw);
        const ExecStatusType status = api.resultStatus(raw);
        if (status == PGRES_COPY_IN) {
            copying = true;
            break;
        }
        if (status != PGRES_COMMAND_OK && !failure.get())
            failure = std::move(res);
    }
    if (failure.get())
        S.raise(failure.get());
    // Reached by a statement that succeeded without asking for data: an UPDATE ends with
    // PGRES_COMMAND_OK, which is neither a failure nor a COPY. A SELECT gives PGRES_TUPLES_OK and
    // is raised above as a failure.
    if (!copying) {
        if (api.status(S.conn) == CONNECTION_BAD)
            S.raise(nullptr);
        throw EDatabaseError(QStringLiteral("The statement did not start a COPY from the client"));
    }
}

void CopyInSend(Session &S, const char *data, qsizetype size)
{
    // Sent in pieces, as libpq counts a piece's length in an int.
    constexpr qsizetype Piece = qsizetype(1) << 24;
    // The server sees one stream, so a cut may fall inside a row. 40,000,000 bytes go out as
    // 16,777,216, 16,777,216 and 6,445,568; empty data sends nothing. After a raise the COPY is
    // still open and CopyInEnd has to follow.
    for (qsizetype at = 0; at < size; at += Piece)
        if (S.api.putCopyData(S.conn, data + at, int(std::min(Piece, size - at))) != 1)
            S.raise(nullptr);
}

qint64 CopyInEnd(Session &S, bool keep)
{
    const Api &api = S.api;
    // A failed send still ends the copy, so that the session can go on.
    const bool ended = api.putCopyEnd(S.conn, keep ? nullptr : "the load was given up") == 1;
    ResultHolder failure(api, nullptr);
    qint64 rows = -1;
    // Reading to the null result returns the connection to idle, so it comes before any raise. The
    // first failure is kept, as it is the one that explains the rest.
    while (PGresult *raw = api.getResult(S.conn)) {
        ResultHolder res(api, raw);
        if (api.resultStatus(raw) == PGRES_COMMAND_OK) {
            const char *text = api.cmdTuples(raw);
            // A command tag without a row count gives an empty text, reported as -1 so that it
            // differs from a COPY of 0 rows.
            rows = text && *text ? std::strtoll(text, nullptr, 10) : -1;
            S.noteStatus(api.cmdStatus(raw));
        } else if (!failure.get()) {
            failure = std::move(res);
        }
    }
    // With `keep` false the server answers with an error that merely repeats the message sent to
    // it, so that error is dropped. A lost connection is raised below in both cases.
    if (failure.get() && keep)
        S.raise(failure.get());
    if (!ended || api.status(S.conn) == CONNECTION_BAD)
        S.raise(nullptr);
    S.noteParameters();
    return rows;
}

qint64 CopyIn(Session &S, const QByteArray &sql, const QByteArray &data)
{
    CopyInBegin(S, sql);
    bool sent = true;
    try {
        CopyInSend(S, data.constData(), data.size());
    } catch (...) {
        // The exception is dropped here because the COPY has to be ended first; the error is
        // raised again once CopyInEnd has freed the session. If the connection is gone, CopyInEnd
        // raises by itself.
        sent = false;
    }
    if (!sent) {
        CopyInEnd(S, false);
        S.raise(nullptr);
    }
    return CopyInEnd(S, true);
}

namespace
{

// Asks the server to end the statement running on the session; without the session's lock.
void AskToStop(Session &s)
{
    // The lock keeps the cancel handle in place during the call. PQcancel sends its request over a
    // connection of its own, so it works while another thread is blocked reading this session. Its
    // outcome is not looked at: a cancelled statement shows in the results that are read
    // afterwards.
    std::lock_guard guard(s.cancelLock);
    char error[256] = {};
    if (s.cancelHandle)
        s.api.cancel(s.cancelHandle, error, int(sizeof error));
}

int OctalValue(char c)
{
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

int HexValue(char c)
{
    // The table marks a byte that is no hex digit with 0xFF, turned into -1 here to match
    // OctalValue.
    const quint8 value = Hex.value[uchar(c)];
    return value == 0xFF ? -1 : value;
}

// Decodes COPY's backslash escapes of [from, end) to `out` (at most as long); the new end.
char *Unescape(const char *from, const char *end, char *out)
{
    // `out` may be the same address as `from`: each escape takes at least as many bytes as it
    // gives, so writing does not overtake reading. A backslash that is the last byte is copied as
    // it stands.
    while (from < end) {
        char c = *from++;
        if (c != '\\' || from == end) {
            *out++ = c;
            continue;
        }
        c = *from++;
        switch (c) {
        case 'b':
            c = '\b';
            break;
        case 'f':
            c = '\f';
            break;
        case 'n':
            c = '\n';
            break;
        case 'r':
            c = '\r';
            break;
        case 't':
            c = '\t';
            break;
        case 'v':
            c = '\v';
            break;
        case 'x':
            // Takes one or two hex digits: \x4a gives 4 * 16 + 10 = 74, the letter J. Without a
            // digit after it the x stands for itself.
            if (from < end && HexValue(*from) >= 0) {
                int value = HexValue(*from++);
                if (from < end && HexValue(*from) >= 0)
                    value = value * 16 + HexValue(*from++);
                c = char(value);
            }
            break;
        default:
            // Takes up to three octal digits, the first already in `c`: \101 gives (1 * 8 + 0) * 8
            // + 1 = 65, the letter A.
            if (OctalValue(c) >= 0) {
                int value = OctalValue(c);
                for (int i = 0; i < 2 && from < end && OctalValue(*from) >= 0; ++i)
                    value = value * 8 + OctalValue(*from++);
                c = char(value);
            }
            break; // any other character stands for itself
        }
        *out++ = c;
    }
    return out;
}

// Types read through COPY's binary form, rendered here as the server writes their text.
enum class BinaryKind : quint8 {
    // A single column of this kind makes the cursor use the text form for the whole query.
    None,
    Boolean,
    Int2,
    Int4,
    Int8,
    Text, // the client encoding's bytes, as in the text form
    Bytea,
    Numeric,
    Date,
    Time,
    Timestamp,
};

BinaryKind BinaryKindOf(Oid type)
{
    // The cases are the type OIDs of PostgreSQL's built-in types, which are the same on every
    // server, so no catalog query is needed.
    switch (type) {
    case 16:
        return BinaryKind::Boolean;
    case 17:
        return BinaryKind::Bytea;
    case 19:   // name
    case 25:   // text
    case 1042: // bpchar
    case 1043: // varchar
        return BinaryKind::Text;
    case 20:
        return BinaryKind::Int8;
    case 21:
        return BinaryKind::Int2;
    case 23:
        return BinaryKind::Int4;
    case 1082:
        return BinaryKind::Date;
    case 1083:
        return BinaryKind::Time;
    case 1114:
        return BinaryKind::Timestamp;
    case 1700:
        return BinaryKind::Numeric;
    default:
        return BinaryKind::None; // floats, zones, money and the rest keep the text form
    }
}

template <typename T> T BigEndian(const char *p)
{
    // Fields follow one another in a message without padding, so `p` may be unaligned;
    // qFromBigEndian reads from any address.
    return qFromBigEndian<T>(p);
}

template <typename T> void AppendNumber(std::string &out, T value)
{
    // The longest 64-bit value, -9223372036854775808, takes 20 characters. to_chars writes no
    // terminating zero, so the returned pointer gives the length.
    char text[24];
    out.append(text, size_t(std::to_chars(text, text + sizeof text, value).ptr - text));
}

// At least `width` digits, zeros in front.
void AppendPadded(std::string &out, qint64 value, int width)
{
    // `value` must not be negative, as the zeros would land before the minus sign. A longer number
    // is kept whole: year 12345 with width 4 stays 12345.
    char text[24];
    const int length = int(std::to_chars(text, text + sizeof text, value).ptr - text);
    if (length < width)
        out.append(size_t(width - length), '0');
    out.append(text, size_t(length));
}

constexpr qint64 MicrosPerDay = qint64(86400) * 1000000;
// 30 years of 365 days and the 7 leap days from 1972 to 1996.
constexpr qint64 DaysTo2000 = 10957; // from 1970-01-01

// The proleptic Gregorian date `days` after 1970-01-01; the year before 1 is 0.
void CivilFromDays(qint64 days, qint64 &year, int &month, int &day)
{
    // Moves the origin to 0000-03-01. With years that begin in March the leap day comes last, so
    // it does not shift the months before it.
    days += 719468;
    // An era is 400 years, or 146097 days. Division truncates toward zero, so a negative day is
    // lowered first to round down and keep dayOfEra from 0 to 146096. Day 0 becomes 719468: era 4,
    // dayOfEra 135080.
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 dayOfEra = days - era * 146097;
    // Takes out the leap days before dividing by 365: (135080 - 92 + 3 - 0) / 365 is 369, and
    // dayOfYear is then 135080 - 134774 = 306.
    const qint64 yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // `mp` counts months from March as 0, with 153 days to each five months. Day 306 gives mp 10,
    // so month 1 and day 306 - 306 + 1 = 1. January and February belong to the next calendar year:
    // 369 + 1600 + 1 = 1970.
    const qint64 mp = (5 * dayOfYear + 2) / 153;
    day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// "yyyy-mm-dd" of a day counted from 2000-01-01; true when the year is BC.
bool AppendDate(std::string &out, qint64 days)
{
    qint64 year;
    int month, day;
    CivilFromDays(days + DaysTo2000, year, month, day);
    // Year 0 is written as 1 BC and year -1 as 2 BC, hence 1 - year. The caller adds the " BC",
    // since in a timestamp it follows the time.
    const bool bc = year <= 0;
    AppendPadded(out, bc ? 1 - year : year, 4);
    out += '-';
    AppendPadded(out, month, 2);
    out += '-';
    AppendPadded(out, day, 2);
    return bc;
}

// "hh:mm:ss" and the fraction without its trailing zeros.
void AppendTimeOfDay(std::string &out, qint64 micros)
{
    AppendPadded(out, micros / 3600000000, 2);
    out += ':';
    AppendPadded(out, micros / 60000000 % 60, 2);
    out += ':';
    AppendPadded(out, micros / 1000000 % 60, 2);
    qint64 fraction = micros % 1000000;
    if (fraction == 0)
        return;
    // Each zero cut from the end takes one digit off the width, so the zeros in front survive:
    // 45000 microseconds become 45 with 3 digits, written as .045.
    int digits = 6;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    out += '.';
    AppendPadded(out, fraction, digits);
}

// The numeric's text: digits in groups of four (base 10000) placed by `weight`, as many
// fraction digits as its display scale.
bool AppendNumeric(std::string &out, const char *p, int length)
{
    // The header is four 16-bit fields: digit count, weight, sign and display scale. The count
    // must account for the whole length, which keeps the reads in `digit` inside the value.
    if (length < 8)
        return false;
    const int count = BigEndian<qint16>(p);
    const int weight = BigEndian<qint16>(p + 2);
    const quint16 sign = BigEndian<quint16>(p + 4);
    const int scale = BigEndian<quint16>(p + 6);
    if (count < 0 || length != 8 + 2 * count)
        return false;
    switch (sign) {
    case 0xC000:
        out += "NaN";
        return true;
    case 0xD000:
        out += "Infinity";
        return true;
    case 0xF000:
        out += "-Infinity";
        return true;
    case 0x4000:
        out += '-';
        break;
    case 0x0000:
        break;
    default:
        return false;
    }
    // Positions outside the stored digits count as 0, because the server leaves out zero groups at
    // either end. 10000 is stored as the one digit 1 with weight 1, and position 1 yields 0000.
    auto digit = [&](int i) {
        return i >= 0 && i < count ? int(BigEndian<quint16>(p + 8 + 2 * i)) : 0;
    };
    if (weight < 0)
        out += '0';
    // The first group is written without padding and the later ones with four digits. 12345.678
    // has the digits 1, 2345, 6780 and weight 1, so this writes 1 and then 2345.
    for (int i = 0; i <= weight; ++i)
        AppendPadded(out, digit(i), i == 0 ? 1 : 4);
    if (scale > 0) {
        out += '.';
        // Starts at the group after the point and cuts the last one to the scale: 6780 with scale
        // 3 gives 678. For a weight below -1 the index starts negative and yields the 0000 groups
        // that precede the first stored digit.
        for (int i = weight + 1, left = scale; left > 0; ++i, left -= 4) {
            char group[4];
            int value = digit(i);
            for (int k = 3; k >= 0; --k, value /= 10)
                group[k] = char('0' + value % 10);
            out.append(group, size_t(std::min(left, 4)));
        }
    }
    return true;
}

// Renders one binary value to `out`; false for a value that does not fit its type.
bool RenderBinary(BinaryKind kind, const char *p, int length, std::string &out)
{
    // Each length is checked before anything is read or appended, so a false return leaves `out`
    // as it was.
    switch (kind) {
    case BinaryKind::Boolean:
        if (length != 1)
            return false;
        out += *p ? 't' : 'f';
        return true;
    case BinaryKind::Int2:
        if (length != 2)
            return false;
        AppendNumber(out, BigEndian<qint16>(p));
        return true;
    case BinaryKind::Int4:
        if (length != 4)
            return false;
        AppendNumber(out, BigEndian<qint32>(p));
        return true;
    case BinaryKind::Int8:
        if (length != 8)
            return false;
        AppendNumber(out, BigEndian<qint64>(p));
        return true;
    case BinaryKind::Numeric:
        return AppendNumeric(out, p, length);
    case BinaryKind::Date: {
        if (length != 4)
            return false;
        const qint32 days = BigEndian<qint32>(p);
        // The two extreme values stand for the infinities and must be caught before the calendar
        // arithmetic.
        if (days == std::numeric_limits<qint32>::max())
            out += "infinity";
        else if (days == std::numeric_limits<qint32>::min())
            out += "-infinity";
        else if (AppendDate(out, days))
            out += " BC";
        return true;
    }
    case BinaryKind::Time: {
        if (length != 8)
            return false;
        const qint64 micros = BigEndian<qint64>(p);
        // The upper bound is included, as 24:00:00 is a valid time in PostgreSQL.
        if (micros < 0 || micros > MicrosPerDay)
            return false;
        AppendTimeOfDay(out, micros);
        return true;
    }
    case BinaryKind::Timestamp: {
        if (length != 8)
            return false;
        const qint64 micros = BigEndian<qint64>(p);
        if (micros == std::numeric_limits<qint64>::max()) {
            out += "infinity";
            return true;
        }
        if (micros == std::numeric_limits<qint64>::min()) {
            out += "-infinity";
            return true;
        }
        // Division truncates toward zero, so a moment before 2000 leaves a negative time, which is
        // moved to the day before: -1 microsecond gives day -1 and 23:59:59.999999.
        qint64 days = micros / MicrosPerDay;
        qint64 time = micros % MicrosPerDay;
        if (time < 0) {
            time += MicrosPerDay;
            --days;
        }
        const bool bc = AppendDate(out, days);
        out += ' ';
        AppendTimeOfDay(out, time);
        if (bc)
            out += " BC";
        return true;
    }
    // Text and bytea are passed on as raw bytes by splitBinaryRow, and a query with a None column
    // is not read in binary form.
    case BinaryKind::None:
    case BinaryKind::Text:
    case BinaryKind::Bytea:
        break;
    }
    return false;
}

} // namespace

CopyOutCursor::CopyOutCursor(std::shared_ptr<Session> session, const QByteArray &sql)
    : m_session(std::move(session)), m_sql(sql), m_description(m_session->api, nullptr)
{
    // The session is reached through m_session, as the parameter has been moved from. m_session is
    // declared before m_description, so it is already set when the initializer of m_description
    // uses it.
    Session &s = *m_session;
    const Api &api = s.api;
    s.settle();
    // The unnamed statement describes the columns as a cursor's first batch would.
    ResultHolder prepared(api, api.prepare(s.conn, "", m_sql.constData(), 0, nullptr));
    if (!prepared.get() || api.resultStatus(prepared.get()) != PGRES_COMMAND_OK)
        s.raise(prepared.get());
    m_description = ResultHolder(api, api.describePrepared(s.conn, ""));
    if (!m_description.get() || api.resultStatus(m_description.get()) != PGRES_COMMAND_OK)
        s.raise(m_description.get());
    m_columnCount = api.nfields(m_description.get());
    // Older servers lack the option syntax; the text form serves them, and dates and times
    // on a server built with floating-point date-times. Binary dates are rendered in ISO, as
    // the program reads them whatever DateStyle the user set.
    m_binary = m_columnCount > 0 && s.serverVersion >= 9000000;
    const char *integerTimes = api.parameterStatus(s.conn, "integer_datetimes");
    const bool isoTimes = integerTimes && std::strcmp(integerTimes, "on") == 0;
    for (int i = 0; i < m_columnCount; ++i) {
        const BinaryKind kind = BinaryKindOf(api.ftype(m_description.get(), i));
        m_binaryKinds.push_back(quint8(kind));
        const bool time =
            kind == BinaryKind::Date || kind == BinaryKind::Time || kind == BinaryKind::Timestamp;
        // One COPY has one format for all its columns, so a single float column, or a date without
        // integer date-times, turns the whole query to the text form.
        m_binary = m_binary && kind != BinaryKind::None && (isoTimes || !time);
    }
    m_first = newResult();
    if (m_first->hasMoney())
        m_moneyDigits = s.moneyFractionDigits();
}

std::unique_ptr<Result> CopyOutCursor::newResult() const
{
    // In the binary form bytea arrives as its raw bytes and not as hex text, and the result has to
    // be told which of the two its cells hold.
    auto rows = std::make_unique<Result>(m_session, m_description.get());
    if (m_binary)
        rows->setRawBytea();
    return rows;
}

CopyOutCursor::~CopyOutCursor()
{
    // The thread is joined before the session's lock is taken: it needs that lock for each batch,
    // so joining while holding it would deadlock. A COPY still open afterwards is ended here.
    stopReading();
    if (!m_copying)
        return;
    std::lock_guard guard(m_session->lock);
    abandon();
}

void CopyOutCursor::describeColumns()
{
    // Works on the result made by the constructor, which the first fetch hands on, so this has to
    // run before any fetch.
    for (int i = 0; i < m_columnCount; ++i)
        m_first->column(i);
}

bool CopyOutCursor::start()
{
    Session &s = *m_session;
    const Api &api = s.api;
    s.settle();
    // COPY's text prints floats with the session's extra_float_digits; a cursor's own
    // transaction reads them exactly when the user lowered it. Asked only where a column may
    // print floats.
    if (!m_binary &&
        (!s.readingStyles().isEmpty() ||
         (ResultPrintsFloats(api, m_description.get()) && !s.inexactFloatDigits().isEmpty())))
        return false;
    // The line break ends a comment the query may close with.
    const QByteArray sql =
        "COPY (" + m_sql + (m_binary ? "\n) TO STDOUT (FORMAT binary)" : "\n) TO STDOUT");
    if (!api.sendQuery(s.conn, sql.constData()))
        s.raise(nullptr);
    bool copying = false;
    // A refusal is read to its end and its error dropped, which leaves the session idle, and the
    // caller learns of it from the false return. An accepted COPY stops the loop, as its rows are
    // now due.
    while (PGresult *raw = api.getResult(s.conn)) {
        ResultHolder res(api, raw);
        if (api.resultStatus(raw) == PGRES_COPY_OUT) {
            copying = true;
            break;
        }
    }
    if (api.status(s.conn) == CONNECTION_BAD)
        s.raise(nullptr);
    m_open = copying;
    m_copying = copying;
    return copying;
}

bool CopyOutCursor::splitRow(char *text, int length)
{
    if (length > 0 && text[length - 1] == '\n')
        --length;
    // The cells point into `text`, which is changed in place, so they are valid until that buffer
    // is freed or the next row is split.
    m_cells.clear();
    if (m_columnCount == 0)
        return length == 0;
    char *p = text;
    char *const end = text + length;
    for (;;) {
        // COPY escapes a tab inside a value, so each raw tab is a separator. Two tabs in a row
        // give an empty string, not a null.
        char *tab = static_cast<char *>(std::memchr(p, '\t', size_t(end - p)));
        char *fieldEnd = tab ? tab : end;
        // This test looks at the raw bytes, before unescaping: a value that really reads \N is
        // sent with its backslash doubled and is three bytes long.
        if (fieldEnd - p == 2 && p[0] == '\\' && p[1] == 'N') {
            m_cells.push_back(CellText{});
        } else if (auto *slash = static_cast<char *>(std::memchr(p, '\\', size_t(fieldEnd - p)))) {
            if (slash + 1 < fieldEnd && slash[1] == '\\' &&
                !std::memchr(slash + 2, '\\', size_t(fieldEnd - slash - 2))) {
                // One escaped backslash, as in every bytea's hex text: the bytes before it
                // move up one place instead of the rest down.
                std::memmove(p + 1, p, size_t(slash - p));
                m_cells.push_back(CellText{p + 1, int(fieldEnd - p - 1)});
            } else {
                // Bytes before the first backslash are already right, so decoding starts there and
                // writes over its own input.
                char *decodedEnd = Unescape(slash, fieldEnd, slash);
                m_cells.push_back(CellText{p, int(decodedEnd - p)});
            }
        } else {
            m_cells.push_back(CellText{p, int(fieldEnd - p)});
        }
        if (!tab)
            break;
        p = tab + 1;
    }
    return int(m_cells.size()) == m_columnCount;
}

bool CopyOutCursor::splitBinaryRow(const char *data, int length, bool &failed)
{
    // Set at the start so that each early return below reports a malformed message; the end mark
    // and a complete row change it.
    failed = true;
    const char *p = data;
    const char *const end = data + length;
    if (!m_binaryHeaderRead) {
        // Signature, flags and the length of a header extension come with the first row.
        static const char Signature[] = "PGCOPY\n\377\r\n";
        // The literal shows ten characters; its terminating zero is the eleventh byte of the
        // signature.
        constexpr int SignatureLength = 11;
        if (end - p < SignatureLength + 8 || std::memcmp(p, Signature, SignatureLength) != 0)
            return false;
        p += SignatureLength + 4;
        const qint64 extension = BigEndian<quint32>(p);
        p += 4;
        if (end - p < extension)
            return false;
        p += extension;
        m_binaryHeaderRead = true;
    }
    if (end - p < 2)
        return false;
    const int fields = BigEndian<qint16>(p);
    p += 2;
    // The end mark has -1 in place of a field count and nothing after it. It returns false without
    // `failed`, which tells readLocked to go on to the end of the COPY.
    if (fields == -1) {
        failed = p != end;
        return false;
    }
    if (fields != m_columnCount)
        return false;
    m_cells.clear();
    m_rendered.clear();
    // npos marks the cells that were not rendered, that is nulls and those pointing straight into
    // the message.
    m_renderedAt.assign(size_t(m_columnCount), std::string::npos);
    for (int c = 0; c < m_columnCount; ++c) {
        if (end - p < 4)
            return false;
        const qint32 size = BigEndian<qint32>(p);
        p += 4;
        // Size -1 is a null and has no bytes after it; size 0 is an empty value.
        if (size == -1) {
            m_cells.push_back(CellText{});
            continue;
        }
        if (size < 0 || end - p < size)
            return false;
        const auto kind = BinaryKind(m_binaryKinds[size_t(c)]);
        if (kind == BinaryKind::Text || kind == BinaryKind::Bytea) {
            m_cells.push_back(CellText{p, size});
        } else {
            const size_t at = m_rendered.size();
            if (!RenderBinary(kind, p, size, m_rendered))
                return false;
            m_renderedAt[size_t(c)] = at;
            m_cells.push_back(CellText{nullptr, int(m_rendered.size() - at)});
        }
        p += size;
    }
    if (p != end)
        return false;
    // The rendered text is placed once the row is whole, as appending may move it.
    for (int c = 0; c < m_columnCount; ++c)
        if (m_renderedAt[size_t(c)] != std::string::npos)
            m_cells[size_t(c)].data = m_rendered.data() + m_renderedAt[size_t(c)];
    failed = false;
    return true;
}

std::unique_ptr<DriverResult> CopyOutCursor::fetch(int count)
{
    // Once the thread runs, m_first and the reading belong to it, so each later fetch goes to the
    // queue and `count` no longer matters.
    if (m_ahead)
        return takeAhead();
    if (count <= 0 && m_copying) {
        // The thread starts with the columns' result, which the first batch is.
        m_ahead = true;
        m_reader = std::thread(&CopyOutCursor::readAhead, this, std::move(m_first));
        return takeAhead();
    }
    std::lock_guard guard(m_session->lock);
    // Declared after the guard and so destroyed before it: m_open is updated while the session's
    // lock is still held, also when readLocked throws.
    const OpenWhileCopying settle{*this};
    return readLocked(count > 0 ? count : 0,
                      count > 0 ? std::numeric_limits<size_t>::max() : CursorBatchBytes,
                      std::move(m_first));
}

std::unique_ptr<Result> CopyOutCursor::readAllLocked()
{
    const OpenWhileCopying settle{*this};
    return readLocked(0, std::numeric_limits<size_t>::max(), std::move(m_first));
}

std::unique_ptr<Result> CopyOutCursor::readLocked(qint64 count, size_t bytes,
                                                  std::unique_ptr<Result> rows)
{
    Session &s = *m_session;
    const Api &api = s.api;
    // With no COPY running the caller gets back what it passed in, which is null once the first
    // result has been handed on.
    if (!m_copying)
        return rows;
    s.ensureUsable();
    if (!rows)
        rows = newResult();
    const qint64 limit = count > 0 ? count : std::numeric_limits<qint64>::max();
    struct Buffer {
        const Api &api;
        char *data = nullptr;
        ~Buffer()
        {
            if (data)
                api.freemem(data);
        }
    };
    try {
        // The size is tested before each row, so the last one may go past `bytes`. A limit that
        // equals the rows left does not reach the end: after fetch(10) on ten rows the cursor is
        // still open, and the next fetch returns an empty batch.
        for (qint64 n = 0; n < limit && rows->storedBytes() < bytes; ++n) {
            // Freed at the end of each turn, after append has used the cells that point into it.
            Buffer buffer{api};
            // libpq hands over one row per call.
            const int size = api.getCopyData(s.conn, &buffer.data, 0);
            // Covers both the normal end and a failure; finish tells them apart by the results
            // that follow.
            if (size < 0) {
                finish();
                break;
            }
            bool failed = false;
            const bool row =
                m_binary ? splitBinaryRow(buffer.data, size, failed) : splitRow(buffer.data, size);
            if (row) {
                rows->append(m_cells.data());
            } else if (failed || !m_binary) {
                throw EDatabaseError(
                    QStringLiteral("A row of the result does not match the query's columns"));
            } else {
                --n; // the end mark, not a row
            }
        }
    } catch (...) {
        // When the error came from finish, m_copying is already false and this does nothing.
        // Otherwise it ends the COPY so that the session can take its next statement.
        abandon();
        throw;
    }
    if (m_moneyDigits >= 0)
        rows->setMoneyDigits(m_moneyDigits);
    return rows;
}

void CopyOutCursor::readAhead(std::unique_ptr<Result> first)
{
    // Two batches ahead at most: memory stays a few batches whatever the result's size.
    constexpr size_t Ahead = 2;
    try {
        for (bool more = true; more;) {
            {
                std::unique_lock guard(m_queueLock);
                m_queueChanged.wait(guard,
                                    [this] { return m_queue.size() < Ahead || m_stopReader; });
                if (m_stopReader)
                    break;
                // Set under the same hold of the lock as the test of m_stopReader, so stopReading
                // either sees a read in progress or knows that the thread will see the stop.
                m_reading = true;
            }
            std::unique_ptr<Result> batch;
            {
                // The session's lock is released before the queue's lock is taken, so the thread
                // does not hold both and others can use the session's lock between batches.
                std::lock_guard session(m_session->lock);
                batch = readLocked(0, CursorBatchBytes, std::move(first));
                more = m_copying;
            }
            std::lock_guard guard(m_queueLock);
            m_reading = false;
            m_queue.push_back(std::move(batch));
            m_queueChanged.notify_all();
        }
    } catch (...) {
        std::lock_guard guard(m_queueLock);
        // An exception must not leave the thread, so it is kept for takeAhead to raise on the
        // caller's thread.
        m_failure = std::current_exception();
    }
    std::lock_guard guard(m_queueLock);
    m_reading = false;
    m_readerDone = true;
    m_queueChanged.notify_all();
}

std::unique_ptr<Result> CopyOutCursor::takeAhead()
{
    std::unique_lock guard(m_queueLock);
    m_queueChanged.wait(guard, [this] { return !m_queue.empty() || m_readerDone; });
    std::unique_ptr<Result> batch;
    // The final batch falls through when the reader is known to be done, so that the cursor closes
    // together with it. If the reader has not yet reported its end, the batch is returned at once
    // and the next fetch gives null.
    if (!m_queue.empty()) {
        batch = std::move(m_queue.front());
        m_queue.pop_front();
        m_queueChanged.notify_all();
        // A batch read before a failure goes out first; the error comes with the next fetch.
        if (!m_queue.empty() || !m_readerDone || m_failure)
            return batch;
    }
    // Taken out of the member, so the error is raised once and a later fetch returns null.
    const std::exception_ptr failure = std::exchange(m_failure, nullptr);
    guard.unlock();
    if (m_reader.joinable())
        m_reader.join();
    m_open = false;
    if (failure)
        std::rethrow_exception(failure);
    return batch;
}

void CopyOutCursor::stopReading()
{
    if (!m_reader.joinable())
        return;
    bool reading;
    {
        std::lock_guard guard(m_queueLock);
        m_stopReader = true;
        // Copied under the lock, because the request to the server is sent after the lock is
        // released.
        reading = m_reading;
        m_queueChanged.notify_all();
    }
    // A thread waiting on the server for its batch is ended by the server stopping the COPY;
    // one waiting for room stops at once, and the COPY is ended afterwards.
    if (reading && m_copying)
        AskToStop(*m_session);
    // A read cut short by the stop ends as a failure in the thread, kept in m_failure and not
    // raised here.
    m_reader.join();
    m_open = false;
}

void CopyOutCursor::finish()
{
    Session &s = *m_session;
    const Api &api = s.api;
    // Cleared before anything can raise, so that the abandon in readLocked's handler does not try
    // to end a COPY that is over.
    m_copying = false;
    ResultHolder failure(api, nullptr);
    while (PGresult *raw = api.getResult(s.conn)) {
        ResultHolder res(api, raw);
        if (api.resultStatus(raw) == PGRES_COMMAND_OK)
            s.noteStatus(api.cmdStatus(raw));
        else if (!failure.get())
            failure = std::move(res);
    }
    if (failure.get())
        s.raise(failure.get());
    if (api.status(s.conn) == CONNECTION_BAD)
        s.raise(nullptr);
    s.noteParameters();
}

void CopyOutCursor::abandon()
{
    Session &s = *m_session;
    const Api &api = s.api;
    if (!m_copying)
        return;
    m_copying = false;
    // On a lost connection there is nothing to stop or to read.
    if (!s.conn || s.lost())
        return;
    // The request comes first, as otherwise all the rows left would have to be read. Both loops
    // below are needed: the connection takes a new statement only after the data and then the
    // results, including the cancel's error, are read to their end.
    AskToStop(s);
    // What the server sent before it saw the request is read and dropped.
    char *buffer = nullptr;
    while (api.getCopyData(s.conn, &buffer, 0) > 0) {
        api.freemem(buffer);
        buffer = nullptr;
    }
    while (PGresult *raw = api.getResult(s.conn))
        api.clear(raw);
}

} // namespace Access::PostgreSQL
