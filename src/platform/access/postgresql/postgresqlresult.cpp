#include "platform/access/postgresql/postgresqlresult.h"

#include <atomic>
#include <cctype>
#include <charconv>
#include <cstring>

namespace Access::PostgreSQL
{

namespace
{

constexpr int VarHeader = 4; // typmods of sized types count the length word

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
    TidOid = 27,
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

constexpr size_t FloatRoom = 32; // the longest shortest float text, with sign and exponent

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

} // namespace

ColumnType MapColumnType(Oid type, int typmod, bool oidAsBlob)
{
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
        if (typmod >= VarHeader) {
            precision = ((typmod - VarHeader) >> 16) & 0xFFFF;
            scale = (((typmod - VarHeader) & 0x7FF) ^ 1024) - 1024; // may be negative
        }
        const bool small = precision > 0 && precision <= 18 && scale >= 0 && scale <= 4;
        return {small ? ftBCD : ftFMTBcd, 0, precision, scale, CellKind::Numeric, "numeric"};
    }
    default:
        return {}; // arrays, ranges, enums, geometry, user types: their text
    }
}

bool PrintsFloats(Oid type)
{
    switch (type) {
    case BoolOid:
    case ByteaOid:
    case CharOid:
    case NameOid:
    case Int8Oid:
    case Int2Oid:
    case Int4Oid:
    case TextOid:
    case OidOid:
    case TidOid:  // a row's place, "(page,item)"
    case JsonOid: // kept as the text it was given
    case XmlOid:
    case UnknownOid:
    case MoneyOid:
    case BpcharOid:
    case VarcharOid:
    case DateOid:
    case TimeOid:
    case TimestampOid:
    case TimestampTzOid:
    case IntervalOid:
    case TimeTzOid:
    case NumericOid:
    case UuidOid:
    case JsonbOid: // numbers kept as numeric
        return false;
    default:
        return true;
    }
}

bool ResultPrintsFloats(const Api &api, const PGresult *description)
{
    for (int i = 0, n = api.nfields(description); i < n; ++i)
        if (PrintsFloats(api.ftype(description, i)))
            return true;
    return false;
}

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
    while (digits.size() < frac + 1)
        digits.prepend('0');
    qsizetype intLength = digits.size() - frac;
    qsizetype start = 0;
    while (start < intLength - 1 && digits[start] == '0')
        ++start;
    QByteArray out;
    out.reserve(digits.size() + 2);
    if (negative && digits.count('0') != digits.size())
        out += '-';
    out.append(digits.constData() + start, intLength - start);
    if (frac > 0) {
        out += '.';
        out.append(digits.constData() + intLength, frac);
    }
    return out;
}

namespace
{

// Writes the raw bytes of bytea text (hex, or escape format when a session asked for it) to
// `out`, which holds at least `length` bytes; returns the count.
size_t DecodeBytea(const Api &api, const char *text, int length, char *out)
{
    if (length >= 2 && text[0] == '\\' && text[1] == 'x') {
        const auto *src = reinterpret_cast<const unsigned char *>(text) + 2;
        const auto *end = reinterpret_cast<const unsigned char *>(text) + length;
        char *dst = out;
        while (src + 1 < end) {
            const quint8 hi = Hex.value[src[0]], lo = Hex.value[src[1]];
            if ((hi | lo) == 0xFF) {
                ++src; // the server's hex form has no separators; skip anything else
                continue;
            }
            *dst++ = char((hi << 4) | lo);
            src += 2;
        }
        return size_t(dst - out);
    }
    // libpq reads up to a NUL, which a value cut from COPY's row does not have.
    const QByteArray terminated(text, length);
    size_t size = 0;
    unsigned char *raw =
        api.unescapeBytea(reinterpret_cast<const unsigned char *>(terminated.constData()), &size);
    if (!raw)
        throw EDatabaseError(QStringLiteral("Out of memory while reading a bytea value"));
    std::memcpy(out, raw, qMin(size, size_t(length)));
    api.freemem(raw);
    return qMin(size, size_t(length));
}

size_t WriteText(const char *text, size_t length, char *out)
{
    std::memcpy(out, text, length);
    return length;
}

// Servers before 12 print floats with extra digits; this gives the shortest exact text.
template <typename F> size_t WriteShortestFloat(const char *text, int length, char *out)
{
    F value{};
    const auto parsed = std::from_chars(text, text + length, value);
    if (parsed.ec != std::errc())
        return WriteText(text, size_t(length), out);
    return size_t(std::to_chars(out, out + FloatRoom, value).ptr - out);
}

} // namespace

Result::Result(std::shared_ptr<Session> session, const PGresult *first)
    : m_session(std::move(session)), m_columnCount(m_session->api.nfields(first)),
      m_shortenFloats(m_session->serverVersion < 12000000), m_recode(!m_session->codec.isUtf8()),
      m_blocks(m_session->blocks)
{
    const Api &api = m_session->api;
    m_kinds.reserve(m_columnCount);
    m_sources.reserve(m_columnCount);
    m_columns.reserve(m_columnCount);
    for (int i = 0; i < m_columnCount; ++i) {
        const Oid type = api.ftype(first, i);
        const ColumnType mapped = MapColumnType(type, api.fmod(first, i), m_session->oidAsBlob);
        ColumnInfo c;
        const char *label = api.fname(first, i);
        c.name = m_session->codec.decode(label, qsizetype(std::strlen(label)));
        c.type = mapped.type;
        c.size = mapped.size;
        c.precision = mapped.precision;
        c.scale = mapped.scale;
        c.nativeTypeId = int(type);
        if (mapped.name)
            c.nativeType = QString::fromLatin1(mapped.name);
        m_columns << c;
        m_kinds.push_back(mapped.kind == CellKind::Text && m_recode ? CellKind::Recode
                                                                    : mapped.kind);
        const Oid table = api.ftable(first, i);
        m_sources << ColumnSource{table, api.ftablecol(first, i), type, mapped.name != nullptr};
        if (table || !mapped.name)
            m_needsDescribe = true;
    }
}

bool Result::hasMoney() const
{
    return std::find(m_kinds.begin(), m_kinds.end(), CellKind::Money) != m_kinds.end();
}

bool Result::printsFloats() const
{
    return std::any_of(m_sources.begin(), m_sources.end(),
                       [](const ColumnSource &s) { return PrintsFloats(s.type); });
}

void Result::setRawBytea()
{
    for (CellKind &kind : m_kinds)
        if (kind == CellKind::Bytea)
            kind = CellKind::Text;
}

void Result::notePrintingStyles()
{
    const auto [date, interval] = m_session->printingStyles();
    for (ColumnInfo &c : m_columns) {
        c.dateStyle = date;
        c.intervalStyle = interval;
    }
}

char *Result::allocate(size_t size)
{
    size = (size + 3) & ~size_t(3); // rows start on a 4-byte boundary for their offsets
    if (size > m_left) {
        // Blocks grow with the result, so that a one-row result stays small.
        size_t block = qMax(size, qBound(size_t(4096), m_stored, size_t(4) << 20));
        m_free = m_blocks.add(block, block);
        m_left = block;
    }
    char *p = m_free;
    m_free += size;
    m_left -= size;
    m_stored += size;
    return p;
}

void Result::take(Result &other)
{
    m_rows.insert(m_rows.end(), other.m_rows.begin(), other.m_rows.end());
    m_blocks.takeFrom(other.m_blocks);
    m_stored += other.m_stored;
    other.m_rows.clear();
    other.m_free = nullptr;
    other.m_left = 0;
    other.m_stored = 0;
}

void Result::giveBack(size_t size)
{
    size &= ~size_t(3);
    m_free -= size;
    m_left += size;
    m_stored -= size;
}

size_t Result::writeCell(int column, const char *text, int length, char *out) const
{
    switch (m_kinds[size_t(column)]) {
    case CellKind::Text:
    case CellKind::Money:
    case CellKind::Recode: // converted by append()
        break;
    case CellKind::Boolean:
        *out = *text == 't' ? '1' : '0';
        return 1;
    case CellKind::Float:
        if (const char *special = SpecialNumber(text, length))
            return WriteText(special, std::strlen(special), out);
        if (m_shortenFloats)
            return m_sources[column].type == Float4Oid
                       ? WriteShortestFloat<float>(text, length, out)
                       : WriteShortestFloat<double>(text, length, out);
        break;
    case CellKind::Numeric:
        if (const char *special = SpecialNumber(text, length))
            return WriteText(special, std::strlen(special), out);
        break;
    case CellKind::Bytea:
        return DecodeBytea(m_session->api, text, length, out);
    }
    return WriteText(text, size_t(length), out);
}

void Result::append(const PGresult *res, int row)
{
    const Api &api = m_session->api;
    m_cells.resize(size_t(m_columnCount));
    for (int c = 0; c < m_columnCount; ++c)
        m_cells[size_t(c)] = api.getisnull(res, row, c)
                                 ? CellText{}
                                 : CellText{api.getvalue(res, row, c), api.getlength(res, row, c)};
    append(m_cells.data());
}

void Result::append(const CellText *cells)
{
    const size_t header = sizeof(quint32) * size_t(m_columnCount);
    std::vector<QByteArray> recoded;
    if (m_recode)
        recoded.resize(size_t(m_columnCount));
    size_t room = header;
    for (int c = 0; c < m_columnCount; ++c) {
        const CellText &cell = cells[c];
        if (!cell.data)
            continue;
        if (m_kinds[size_t(c)] == CellKind::Recode) {
            recoded[size_t(c)] = m_session->codec.toUtf8(cell.data, cell.length);
            room += size_t(recoded[size_t(c)].size());
        } else {
            room += size_t(cell.length) + (m_kinds[size_t(c)] == CellKind::Float ? FloatRoom : 0);
        }
    }
    if (room - header > OffsetMask)
        throw EDatabaseError(QStringLiteral("A row of the result is larger than 2 GB"));
    char *record = allocate(room);
    auto *ends = reinterpret_cast<quint32 *>(record);
    char *data = record + header;
    size_t used = 0;
    for (int c = 0; c < m_columnCount; ++c) {
        const CellText &cell = cells[c];
        if (!cell.data) {
            ends[c] = quint32(used) | NullBit;
            continue;
        }
        if (m_kinds[size_t(c)] == CellKind::Recode)
            used += WriteText(recoded[size_t(c)].constData(), size_t(recoded[size_t(c)].size()),
                              data + used);
        else
            used += writeCell(c, cell.data, cell.length, data + used);
        ends[c] = quint32(used);
    }
    giveBack(room - header - used);
    m_rows.push_back(record);
}

const ColumnInfo &Result::column(int index) const
{
    if (m_needsDescribe)
        std::call_once(m_described, [this] { m_session->describe(m_sources, m_columns); });
    return m_columns.at(index);
}

bool Result::isNull(qint64 row, int column) const
{
    return !inRange(row, column) ||
           (reinterpret_cast<const quint32 *>(m_rows[size_t(row)])[column] & NullBit);
}

QByteArray Result::value(qint64 row, int column) const
{
    if (!inRange(row, column))
        return {};
    const char *record = m_rows[size_t(row)];
    const auto *ends = reinterpret_cast<const quint32 *>(record);
    if (ends[column] & NullBit)
        return {};
    const quint32 start = column ? ends[column - 1] & OffsetMask : 0;
    const char *text = record + sizeof(quint32) * size_t(m_columnCount) + start;
    const int length = int(ends[column] - start);
    if (m_kinds[size_t(column)] == CellKind::Money)
        return MoneyToDecimal(text, length, m_moneyDigits);
    return QByteArray::fromRawData(text, length);
}

namespace
{

// Ends a COPY the statement started, so that the session can go on.
void AbandonCopy(const Api &api, PGconn *conn, ExecStatusType status)
{
    if (status == PGRES_COPY_IN) {
        api.putCopyEnd(conn, "COPY from the client is not supported");
    } else if (status == PGRES_COPY_OUT) {
        char *buffer = nullptr;
        while (api.getCopyData(conn, &buffer, 0) > 0) {
            api.freemem(buffer);
            buffer = nullptr;
        }
    }
}

qint64 RowsAffected(const Api &api, PGresult *res)
{
    const char *text = api.cmdTuples(res);
    return text && *text ? std::strtoll(text, nullptr, 10) : -1;
}

} // namespace

bool CursorQuery(const QByteArray &sql)
{
    // Words outside quotes and comments, and whether a ';' ends a statement before the end.
    // Looked at in place: this runs before every statement, a post's write too.
    static const QByteArrayView Starts[] = {"SELECT", "VALUES", "TABLE", "WITH"};
    // SELECT INTO makes a table and a WITH may change data: neither runs in a cursor.
    static const QByteArrayView Refused[] = {"INTO", "INSERT", "UPDATE", "DELETE", "MERGE"};
    const auto isOneOf = [](QByteArrayView Word, const auto &List) {
        return std::any_of(std::begin(List), std::end(List), [&](QByteArrayView Listed) {
            return Word.size() == Listed.size() &&
                   qstrnicmp(Word.data(), Word.size(), Listed.data(), Listed.size()) == 0;
        });
    };
    bool firstWord = true;
    bool refused = false;
    bool moreStatements = false;
    const char *p = sql.constData(), *end = p + sql.size();
    bool ended = false;
    while (p < end) {
        const char c = *p;
        if (c == '-' && p + 1 < end && p[1] == '-') {
            while (p < end && *p != '\n')
                ++p;
        } else if (c == '/' && p + 1 < end && p[1] == '*') {
            int depth = 1;
            p += 2;
            while (p < end && depth > 0) {
                if (*p == '/' && p + 1 < end && p[1] == '*')
                    ++depth, ++p;
                else if (*p == '*' && p + 1 < end && p[1] == '/')
                    --depth, ++p;
                ++p;
            }
        } else if (c == '\'' || c == '"') {
            // E'...' strings may escape the quote with a backslash: the word before tells.
            const bool escapes =
                c == '\'' && !firstWord && p > sql.constData() && (p[-1] == 'E' || p[-1] == 'e');
            ++p;
            while (p < end) {
                if (escapes && *p == '\\' && p + 1 < end) {
                    p += 2;
                    continue;
                }
                if (*p == c) {
                    if (p + 1 < end && p[1] == c) {
                        p += 2;
                        continue;
                    }
                    break;
                }
                ++p;
            }
            ++p;
            if (ended)
                moreStatements = true;
        } else if (c == '$') {
            const char *tagEnd = p + 1;
            while (tagEnd < end && (std::isalnum(uchar(*tagEnd)) || *tagEnd == '_'))
                ++tagEnd;
            if (tagEnd < end && *tagEnd == '$' && !(tagEnd > p + 1 && std::isdigit(uchar(p[1])))) {
                const QByteArray tag(p, tagEnd - p + 1);
                const qsizetype close = sql.indexOf(tag, (tagEnd + 1) - sql.constData());
                p = close < 0 ? end : sql.constData() + close + tag.size();
            } else {
                ++p;
            }
            if (ended)
                moreStatements = true;
        } else if (c == ';') {
            ended = true;
            ++p;
        } else if (std::isalpha(uchar(c)) || c == '_') {
            const char *start = p;
            while (p < end && (std::isalnum(uchar(*p)) || *p == '_' || *p == '$'))
                ++p;
            if (ended)
                moreStatements = true;
            const QByteArrayView word(start, p - start);
            // Anything but a query from its first word on (a write) is not one.
            if (firstWord && !isOneOf(word, Starts))
                return false;
            firstWord = false;
            refused = refused || isOneOf(word, Refused);
        } else {
            if (ended && !std::isspace(uchar(c)))
                moreStatements = true;
            ++p;
        }
    }
    return !moreStatements && !firstWord && !refused;
}

QByteArray WithoutTerminator(QByteArray sql)
{
    for (;;) {
        const QByteArray trimmed = sql.trimmed();
        if (trimmed.endsWith(';'))
            sql = trimmed.chopped(1);
        else
            return sql;
    }
}

namespace
{

// Rows per FETCH: about `BatchBytes` of row data, within bounds.
constexpr int FirstBatchRows = 1000;
constexpr size_t BatchBytes = size_t(4) << 20;
int NextBatchRows(size_t bytes, int rows)
{
    if (rows <= 0)
        return FirstBatchRows;
    const size_t perRow = qMax<size_t>(1, bytes / size_t(rows));
    return int(qBound<size_t>(100, BatchBytes / perRow, 50000));
}

std::atomic<quint64> CursorNumber{0};

} // namespace

Cursor::Cursor(std::shared_ptr<Session> session, const QByteArray &sql, bool hold, bool allRows,
               const StatementParams *params, bool asWritten)
    : m_session(std::move(session)),
      m_name("quornell_c" + QByteArray::number(CursorNumber.fetch_add(1) + 1)),
      m_sql(asWritten ? QByteArray() : sql), m_hold(hold), m_asWritten(asWritten)
{
    Session &s = *m_session;
    const Api &api = s.api;
    // Without a transaction of the user's the cursor gets its own, or holds its rows past it.
    const bool idle = api.transactionStatus(s.conn) == PQTRANS_IDLE;
    m_ownTransaction = !hold && idle;
    // The planner favours the first tenth of a cursor's rows (index scans, nested loops); a
    // read of every row wants the plan that finishes first, as a plain query gets. Floats are
    // read exactly whatever the user set. Local to the cursor's own transaction, so nothing
    // of the user's changes. A user's own query gets none of it: it runs as the user's
    // settings say.
    // Floats are not set for a query whose rows printed none when it last ran.
    const QByteArray styles = asWritten ? QByteArray() : s.readingStyles();
    const bool floats = !asWritten && s.printedFloats(sql).value_or(true);
    QByteArrayList reading{"BEGIN"};
    if (floats)
        reading << ExactFloats;
    if (!styles.isEmpty())
        reading << styles;
    if (allRows && !asWritten)
        reading << "SET LOCAL cursor_tuple_fraction = 1";
    if (m_ownTransaction)
        ResultHolder(api, s.run(reading.join("; ")));
    // A held cursor declared in auto-commit would have the server compute every row before
    // the first one comes: its transaction stays open for the first batch.
    if (hold && idle) {
        ResultHolder(api, s.run(reading.join("; ")));
        m_commitDue = true;
    }
    m_floatsUnchecked = (m_ownTransaction || m_commitDue) && !floats && !asWritten;
    const QByteArray declare = "DECLARE " + m_name + " NO SCROLL CURSOR " +
                               (hold ? QByteArray("WITH HOLD ") : QByteArray()) + "FOR ";
    try {
        ResultHolder(api, s.run(declare + WithoutTerminator(sql), params));
    } catch (EDatabaseError &E) {
        endQuietly(false);
        // The server counts an error's place from the start of the DECLARE; the user's
        // statement starts after it.
        if (E.Position > declare.size())
            E.Position -= int(declare.size());
        throw;
    } catch (...) {
        endQuietly(false);
        throw;
    }
    m_open = true;
    m_declared = true;
    if (m_commitDue)
        s.deferred = this;
}

Cursor::~Cursor()
{
    if (!m_open)
        return;
    std::lock_guard guard(m_session->lock);
    endQuietly(true);
}

void Cursor::abandon()
{
    if (m_open)
        endQuietly(true);
}

void Cursor::endQuietly(bool close)
{
    Session &s = *m_session;
    m_open = false;
    dropReady();
    const bool commitDue = std::exchange(m_commitDue, false);
    if (s.deferred == this)
        s.deferred = nullptr;
    if (!s.conn || s.lost())
        return;
    try {
        if (m_pending)
            ResultHolder(s.api, takeFetch());
    } catch (...) {
        // Its error, if any, belongs to rows nobody asked for.
    }
    // Closed inside its own transaction, the cursor leaves the COMMIT nothing to keep.
    try {
        if (close && m_declared && s.api.transactionStatus(s.conn) != PQTRANS_INERROR)
            ResultHolder(s.api, s.run("CLOSE " + m_name));
    } catch (...) {
        // The session reports its own state; the cursor only tidies up.
    }
    m_declared = false;
    try {
        if (m_ownTransaction && s.api.transactionStatus(s.conn) != PQTRANS_IDLE)
            ResultHolder(s.api, s.run("ROLLBACK"));
        if (commitDue)
            endHeldTransaction();
    } catch (...) {
    }
}

void Cursor::endHeldTransaction()
{
    // In auto-commit whatever ran in the transaction keeps its effect: COMMIT unless it failed.
    Session &s = *m_session;
    switch (s.api.transactionStatus(s.conn)) {
    case PQTRANS_INTRANS:
        ResultHolder(s.api, s.run("COMMIT"));
        break;
    case PQTRANS_INERROR:
        ResultHolder(s.api, s.run("ROLLBACK"));
        throw EDatabaseError(QStringLiteral(
            "The rows after the first batch are lost: the query's transaction failed"));
    default:
        break;
    }
}

std::exception_ptr Cursor::commitDeferred()
{
    Session &s = *m_session;
    if (s.deferred == this)
        s.deferred = nullptr;
    if (!std::exchange(m_commitDue, false))
        return nullptr;
    try {
        endHeldTransaction();
        return nullptr;
    } catch (...) {
        // The server dropped the cursor with its transaction; its next fetch tells why.
        std::exception_ptr failure = std::current_exception();
        m_declared = false;
        if (m_open && !m_readyError && !m_ready)
            m_readyError = failure;
        try {
            if (s.conn && !s.lost() && s.api.transactionStatus(s.conn) == PQTRANS_INERROR)
                ResultHolder(s.api, s.run("ROLLBACK"));
        } catch (...) {
        }
        return failure;
    }
}

void Cursor::dropReady()
{
    if (m_ready)
        m_session->api.clear(std::exchange(m_ready, nullptr));
    m_readyError = nullptr;
    if (m_session->pending == this)
        m_session->pending = nullptr;
}

void Cursor::takePending()
{
    if (!m_pending)
        return;
    try {
        m_ready = takeFetch();
    } catch (...) {
        m_readyError = std::current_exception();
    }
}

std::unique_ptr<Result> Cursor::fetchLocked(int count)
{
    Session &s = *m_session;
    const Api &api = s.api;
    if (!m_open)
        return nullptr;
    const int requested = count;
    if (count <= 0)
        count = NextBatchRows(m_lastBytes, m_lastRows);
    // Past the first batch the rest comes from what the COMMIT kept; a failed COMMIT is
    // raised below.
    if (m_started && m_commitDue)
        commitDeferred();
    ResultHolder res(api, nullptr);
    try {
        if (m_ready || m_readyError) {
            count = m_pendingCount;
            res = ResultHolder(api, std::exchange(m_ready, nullptr));
            if (std::exception_ptr error = std::exchange(m_readyError, nullptr))
                std::rethrow_exception(error);
        } else {
            if (!m_pending)
                sendFetch(count);
            count = m_pendingCount;
            res = ResultHolder(api, takeFetch());
        }
    } catch (...) {
        endQuietly(false);
        throw;
    }
    const int n = api.ntuples(res.get());
    const bool first = !std::exchange(m_started, true);
    if (first && !m_asWritten) {
        m_printsFloats = ResultPrintsFloats(api, res.get());
        s.notePrintedFloats(m_sql, *m_printsFloats);
        // A column's type changed since the query last ran: its floats are exact only where
        // the session printed them so.
        if (*m_printsFloats && std::exchange(m_floatsUnchecked, false) &&
            !s.inexactFloatDigits().isEmpty()) {
            endQuietly(true);
            throw EDatabaseError(QStringLiteral(
                "The query's floating-point values were printed with fewer digits than they "
                "hold (extra_float_digits): a column's type changed since it last ran. Read "
                "it again"));
        }
    }
    m_fetched += n;
    // The server reads the next batch while this one is converted and used. Where the
    // session is free between batches only for a read of everything (a count of 0): a FETCH
    // sent ahead hands out its rows whatever the next count. Another statement on the
    // session first reads it into the cursor (Session::settle).
    if (n >= count && !first && (!m_hold || requested <= 0)) {
        try {
            sendFetch(requested > 0 ? requested : NextBatchRows(m_lastBytes, m_lastRows));
        } catch (...) {
            endQuietly(false);
            throw;
        }
    }
    auto rows = std::make_unique<Result>(m_session, res.get());
    if (m_asWritten)
        rows->notePrintingStyles();
    for (int row = 0; row < n; ++row)
        rows->append(res.get(), row);
    if (rows->hasMoney())
        rows->setMoneyDigits(s.moneyFractionDigits());
    m_lastRows = n;
    m_lastBytes = rows->storedBytes();
    if (n < count)
        finish();
    return rows;
}

void Cursor::sendFetch(int count)
{
    Session &s = *m_session;
    s.settle(this);
    QByteArray sql = "FETCH FORWARD " + QByteArray::number(count) + " FROM " + m_name;
    // Rows are printed by the FETCH. Outside the cursor's own transaction a user's lower
    // extra_float_digits is raised for it alone and set back at once, in the same message:
    // the user's later statements see their own value. It is asked only where the rows may
    // print floats: as the first batch's columns, or before it the query's when it last ran.
    if (!m_ownTransaction && !m_commitDue && !m_asWritten) {
        const bool floats =
            m_printsFloats ? *m_printsFloats : s.printedFloats(m_sql).value_or(true);
        m_floatsUnchecked = !floats && !m_printsFloats;
        if (const QByteArray digits = floats ? s.inexactFloatDigits() : QByteArray();
            !digits.isEmpty())
            sql = ExactFloats + ("; " + sql) + "; SET LOCAL extra_float_digits = " + digits;
        // The same for the user's date and interval styles.
        if (const QByteArray styles = s.readingStyles(); !styles.isEmpty())
            sql = styles + "; " + sql + "; " + s.userStyles();
    }
    if (!s.api.sendQuery(s.conn, sql.constData()))
        s.raise(nullptr);
    m_pending = true;
    m_pendingCount = count;
    s.pending = this;
}

PGresult *Cursor::takeFetch()
{
    Session &s = *m_session;
    const Api &api = s.api;
    m_pending = false;
    if (s.pending == this)
        s.pending = nullptr;
    // The FETCH's rows, or the first error; the settings around it report no rows.
    ResultHolder first(api, nullptr);
    while (PGresult *raw = api.getResult(s.conn)) {
        if (!first.get() || (api.resultStatus(first.get()) == PGRES_COMMAND_OK &&
                             api.resultStatus(raw) != PGRES_COMMAND_OK))
            first = ResultHolder(api, raw);
        else
            api.clear(raw);
    }
    if (!first.get())
        s.raise(nullptr);
    if (api.resultStatus(first.get()) != PGRES_TUPLES_OK)
        s.raise(first.get());
    return first.release();
}

void Cursor::finish()
{
    Session &s = *m_session;
    m_open = false;
    const bool commitDue = std::exchange(m_commitDue, false);
    if (s.deferred == this)
        s.deferred = nullptr;
    try {
        ResultHolder(s.api, s.run("CLOSE " + m_name));
    } catch (...) {
        m_declared = false;
        if (commitDue) {
            try {
                endHeldTransaction();
            } catch (...) {
            }
        }
        throw;
    }
    m_declared = false;
    if (m_ownTransaction)
        ResultHolder(s.api, s.run("COMMIT"));
    if (commitDue)
        endHeldTransaction();
}

std::unique_ptr<DriverResult> Cursor::fetch(int count)
{
    std::lock_guard guard(m_session->lock);
    // The first batch is read inside the cursor's own transaction.
    m_session->ensureUsable(m_started ? nullptr : this);
    return fetchLocked(count);
}

namespace
{

// A query read with FETCH in batches: one libpq result per batch instead of one per row.
ExecResult FetchByCursor(const std::shared_ptr<Session> &session, const QByteArray &sql,
                         const StatementParams *params)
{
    Cursor cursor(session, sql, false, true, params);
    std::unique_ptr<Result> rows;
    try {
        rows = cursor.fetchLocked(0);
        while (cursor.isOpen()) {
            const std::unique_ptr<Result> batch = cursor.fetchLocked(0);
            rows->take(*batch);
        }
    } catch (...) {
        cursor.abandon();
        throw;
    }
    ExecResult out;
    out.rowsAffected = rows->rowCount();
    session->noteParameters();
    out.rows = std::move(rows);
    return out;
}

} // namespace

namespace
{

// One data-changing statement that gives rows of its own (RETURNING); false when unsure.
bool ReturnsOwnRows(const QByteArray &sql)
{
    const QByteArray text = WithoutTerminator(sql).trimmed();
    if (text.contains(';'))
        return false;
    qsizetype end = 0;
    while (end < text.size() && std::isalpha(uchar(text[end])))
        ++end;
    static const QByteArrayView Starts[] = {"INSERT", "UPDATE", "DELETE", "MERGE", "WITH"};
    const QByteArrayView first = QByteArrayView(text).first(end);
    return std::any_of(std::begin(Starts), std::end(Starts),
                       [&](QByteArrayView Start) {
                           return qstrnicmp(first.data(), first.size(), Start.data(),
                                            Start.size()) == 0;
                       }) &&
           QLatin1StringView(text).contains(QLatin1StringView("RETURNING"), Qt::CaseInsensitive);
}

// AsWritten: the rows are printed under the user's own settings, which they note.
ExecResult FetchPlain(const std::shared_ptr<Session> &session, const QByteArray &sql,
                      const StatementParams *params, bool asWritten = false);

} // namespace

ExecResult Fetch(const std::shared_ptr<Session> &session, const QByteArray &sql,
                 const StatementParams *params, bool asWritten)
{
    // A user's own statement runs as the server's own client runs it: nothing around it.
    if (asWritten)
        return FetchPlain(session, sql, params, true);
    if (CursorQuery(sql))
        return FetchByCursor(session, sql, params);
    if (!ReturnsOwnRows(sql))
        return FetchPlain(session, sql, params);
    Session &s = *session;
    const Api &api = s.api;
    // The rows a statement returns are printed with the session's extra_float_digits: a
    // user's lower value is raised for the statement alone, as for a cursor's FETCH, and set
    // back after it to exactly the user's (a failure undoes it with the transaction or
    // savepoint it aborted). The user's date and interval styles likewise. The setting is
    // asked only where the rows may print floats, as this statement's did when it last ran.
    const std::optional<bool> floats = s.printedFloats(sql);
    const QByteArray digits = floats.value_or(true) ? s.inexactFloatDigits() : QByteArray();
    const QByteArray styles = s.readingStyles();
    ExecResult out;
    if (digits.isEmpty() && styles.isEmpty()) {
        out = FetchPlain(session, sql, params);
    } else {
        QByteArrayList reading, restore;
        if (!digits.isEmpty()) {
            reading << ExactFloats;
            restore << "SET LOCAL extra_float_digits = " + digits;
        }
        if (!styles.isEmpty()) {
            reading << styles;
            restore << s.userStyles();
        }
        const bool own = api.transactionStatus(s.conn) == PQTRANS_IDLE;
        ResultHolder(api, s.run((own ? QByteArray("BEGIN; ") : QByteArray()) + reading.join("; ")));
        try {
            out = FetchPlain(session, sql, params);
        } catch (...) {
            if (own && api.transactionStatus(s.conn) != PQTRANS_IDLE)
                ResultHolder(api, api.exec(s.conn, "ROLLBACK"));
            throw;
        }
        ResultHolder(api, s.run(own ? QByteArray("COMMIT") : restore.join("; ")));
    }
    const bool printed = out.rows && static_cast<const Result &>(*out.rows).printsFloats();
    s.notePrintedFloats(sql, printed);
    // A column's type changed since the statement last ran: its floats are exact only where
    // the session prints them so.
    if (printed && floats == false && !s.inexactFloatDigits().isEmpty())
        throw EDatabaseError(QStringLiteral(
            "The rows the statement returned hold floating-point values printed with fewer "
            "digits than they hold (extra_float_digits): a column's type changed since the "
            "statement last ran. Refresh before going on"));
    return out;
}

namespace
{

ExecResult FetchPlain(const std::shared_ptr<Session> &session, const QByteArray &sql,
                      const StatementParams *params, bool asWritten)
{
    Session &s = *session;
    const Api &api = s.api;
    s.settle();
    if (!s.send(sql, params))
        s.raise(nullptr);
    api.setSingleRowMode(s.conn); // when refused, rows come whole and are copied all the same

    ExecResult out;
    std::unique_ptr<Result> rows; // the running statement's rows
    ResultHolder failure(api, nullptr);
    std::exception_ptr problem; // kept until libpq is drained, so the session stays usable
    bool copyRefused = false;
    while (PGresult *raw = api.getResult(s.conn)) {
        ResultHolder res(api, raw);
        if (failure.get() || problem)
            continue;
        try {
            const ExecStatusType status = api.resultStatus(raw);
            switch (status) {
            case PGRES_SINGLE_TUPLE:
            case PGRES_TUPLES_OK:
                if (!rows)
                    rows = std::make_unique<Result>(session, raw);
                for (int row = 0, n = api.ntuples(raw); row < n; ++row)
                    rows->append(raw, row);
                if (status == PGRES_TUPLES_OK) {
                    out.rows = std::move(rows);
                    out.rowsAffected = RowsAffected(api, raw);
                    s.noteStatus(api.cmdStatus(raw));
                }
                break;
            case PGRES_COMMAND_OK:
                out.rows.reset();
                out.rowsAffected = RowsAffected(api, raw);
                s.noteStatus(api.cmdStatus(raw));
                break;
            case PGRES_EMPTY_QUERY:
                out = ExecResult();
                break;
            case PGRES_COPY_IN:
            case PGRES_COPY_OUT:
            case PGRES_COPY_BOTH:
                AbandonCopy(api, s.conn, status);
                copyRefused = true;
                break;
            default:
                failure = std::move(res);
                break;
            }
        } catch (...) {
            problem = std::current_exception();
        }
    }
    if (failure.get())
        s.raise(failure.get());
    if (api.status(s.conn) == CONNECTION_BAD)
        s.raise(nullptr);
    if (problem)
        std::rethrow_exception(problem);
    if (copyRefused)
        throw EDatabaseError(QStringLiteral("COPY to or from the client is not supported here"));
    s.noteParameters();
    // The styles of the last statement of the text, in which the rows are its own: the server
    // reports a SET before the text's end, not before the next statement's rows.
    if (out.rows && asWritten)
        static_cast<Result *>(out.rows.get())->notePrintingStyles();
    if (out.rows && static_cast<Result *>(out.rows.get())->hasMoney())
        static_cast<Result *>(out.rows.get())->setMoneyDigits(s.moneyFractionDigits());
    return out;
}

} // namespace

} // namespace Access::PostgreSQL
