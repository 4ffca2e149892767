/*
 * Prepares a Firebird statement, binds its values, runs it and turns its output into stored rows.
 * A text goes through prepare and learnType, whose findings let execute choose between a cursor, a
 * single returned row and a plain run; openQuery with fetchRows takes the rows in batches instead,
 * and insertRows runs one prepared INSERT for each row. Input values live in Param objects and
 * output values in m_buffer; the XSQLDA structures only point at them, so neither may move between
 * binding and the API call. Commit, rollback and transaction start are reported through m_control
 * and not run here.
 */
#include "platform/access/firebird/firebirdstatement.h"

#include "platform/access/datetimeliteral.h"
#include "platform/access/doubleliteral.h"
#include "platform/access/firebird/firebirdarray.h"
#include "platform/access/firebird/firebirdconnection.h"
#include "platform/access/firebird/firebirdsqltext.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace Access
{

namespace
{

// A fixed-size value bound from its own storage in a parameter.
template <typename T>
void BindFixed(XSQLVAR &v, short type, int scale, T &storage, short &indicator)
{
    // The low bit of sqltype marks the value as nullable, which makes the API read the indicator.
    // It is set to 0 because a Param reused from an earlier row may still hold -1. The variable
    // points at `storage` itself, which must stay in place until the statement has run.
    indicator = 0;
    v.sqlind = &indicator;
    v.sqltype = short(type | 1);
    v.sqlscale = short(scale);
    v.sqllen = sizeof storage;
    v.sqldata = reinterpret_cast<ISC_SCHAR *>(&storage);
}

// Columns there is room for in the first describe; a wider statement costs one more describe call
// in prepare.
constexpr int InitialColumns = 32;
// The largest length an unsigned short can tell, so one get_segment call may bring as much as
// possible.
constexpr unsigned short SegmentSize = 65535;
constexpr unsigned short PutSegmentSize = 32768;
constexpr ISC_STATUS EndOfCursor = 100;
// What the blobs of one row may bring inside its message.
constexpr qsizetype InlineBlobBytes = 16384;

// The SQL type of a fixed-size array element's blr type, 0 for text.
int ElementSqlType(int blr)
{
    // Lets array elements go through the same FirebirdScalarText conversion as plain columns. An
    // unknown type gives 0 as well, so readArray tells the two apart with FirebirdArrayOfText.
    switch (blr) {
    case blr_short:
        return SQL_SHORT;
    case blr_long:
        return SQL_LONG;
    case blr_int64:
        return SQL_INT64;
    case blr_float:
        return SQL_FLOAT;
    case blr_double:
        return SQL_DOUBLE;
    case blr_d_float:
        return SQL_D_FLOAT;
    case blr_sql_date:
        return SQL_TYPE_DATE;
    case blr_sql_time:
        return SQL_TYPE_TIME;
    case blr_timestamp:
        return SQL_TIMESTAMP;
    case blr_bool:
        return SQL_BOOLEAN;
    default:
        return 0;
    }
}

// The element's text as the server reads it into an element of type `blr`: times keep a
// tenth of a millisecond (longer fractions are refused), Booleans go as their words.
QByteArray ElementLiteral(int blr, const QByteArray &text)
{
    if (blr == blr_bool)
        return text == "1"   ? QByteArrayLiteral("TRUE")
               : text == "0" ? QByteArrayLiteral("FALSE")
                             : text;
    if (blr != blr_sql_time && blr != blr_timestamp)
        return text;
    // The search starts at the last colon, so points in a date such as 01.02.2024 are not taken
    // for the fraction. "03:04:05.123456" has its point at 8 and six digits after it, and
    // first(13) leaves "03:04:05.1234".
    const qsizetype colon = text.lastIndexOf(':');
    const qsizetype point = colon < 0 ? -1 : text.indexOf('.', colon);
    return point < 0 || text.size() - point - 1 <= 4 ? text : text.first(point + 5);
}

// QByteArray::fromHex skips characters that are no hexadecimal digits, so they are refused here
// first; otherwise the value would silently become shorter.
QByteArray fromHex(const QString &digits)
{
    const QByteArray ascii = digits.toLatin1();
    for (char c : ascii)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            throw EDatabaseError(QStringLiteral("Invalid hexadecimal text in a binary literal"));
    if (ascii.size() % 2)
        throw EDatabaseError(QStringLiteral("A binary literal needs an even number of digits"));
    return QByteArray::fromHex(ascii);
}

// The scaled integer a plain decimal text ("-12.50": 1250, scale -2) spells, as the server
// reads its number literal; false for any other text, or one beyond a 64-bit integer.
bool ReadScaledInteger(QByteArrayView text, qint64 &value, int &scale)
{
    // Reads an optional sign, then digits with at most one point. "-12.50" collects the magnitude
    // 1250 with two digits after the point and comes out as -1250 with scale -2. Exponents, blanks
    // and a second point return false, and the outputs are written only on success.
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == '-';
    if (!text.isEmpty() && (text[0] == '-' || text[0] == '+'))
        ++i;
    quint64 magnitude = 0;
    bool digits = false, point = false;
    int fraction = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return false;
        digits = true;
        // Up to this bound another digit cannot overflow: 1844674407370955160 * 10 + 9 still fits
        // in 64 unsigned bits.
        if (magnitude > (std::numeric_limits<quint64>::max() - 9) / 10)
            return false;
        magnitude = magnitude * 10 + quint64(c - '0');
        if (point)
            ++fraction;
    }
    // The server's scales end at 18 digits after the point.
    constexpr quint64 Largest = quint64(std::numeric_limits<qint64>::max());
    // A negative number may reach one further than a positive one: -9223372036854775808 passes,
    // 9223372036854775808 does not. Without the digit check an empty text, a lone sign or a lone
    // point would read as 0.
    if (!digits || fraction > 18 || magnitude > Largest + (negative ? 1 : 0))
        return false;
    // Negating as unsigned also works for the smallest 64-bit integer, whose magnitude has no
    // positive qint64.
    value = negative ? qint64(0 - magnitude) : qint64(magnitude);
    scale = -fraction;
    return true;
}

// Walks the reply of an info call: an item is one kind byte, a two-byte length and that many value
// bytes, so the next one begins 3 + len further on, 7 bytes for a four-byte value. Gives -1 when
// the item does not turn up before isc_info_end or the end of the buffer.
qint64 infoValue(const char *buffer, qsizetype size, char item)
{
    qsizetype i = 0;
    while (i + 3 <= size && buffer[i] != isc_info_end) {
        const char kind = buffer[i];
        const int len = int(FirebirdInfoInteger(buffer + i + 1, 2));
        if (kind == item)
            return FirebirdInfoInteger(buffer + i + 3, len);
        i += 3 + len;
    }
    return -1;
}
} // namespace

// The handle is kept by pointer, so a transaction started later under the same handle is the one
// used, and the handle must outlive the statement. Null means the connection's own transaction.
FirebirdStatement::FirebirdStatement(FirebirdConnection &connection, isc_tr_handle *transaction)
    : m_conn(connection), m_tr(transaction ? transaction : connection.transaction())
{
}

// Opens a cursor for reading in batches. Anything but a SELECT returns false after the prepare
// alone, so nothing has run yet. On true the rows wait for fetchRows, which relies on the buffers
// allocateOutput sets up here. This path does not set m_type and m_write.
bool FirebirdStatement::openQuery(const QString &sql)
{
    prepare(extractLongLiterals(sql));
    const int type = statementType();
    if (type != isc_info_sql_stmt_select && type != isc_info_sql_stmt_select_for_upd)
        return false;
    bindParams();
    allocateOutput();
    ISC_STATUS_ARRAY status;
    if (m_conn.api().dsql_execute(status, m_tr, &m_stmt, SQLDA_VERSION1, m_in.get()))
        m_conn.fail(status);
    return true;
}

// Fetches the next batch from the open cursor; zero for either limit means no limit. `ended`
// becomes true only when the server reports the end: with maxRows 100 and exactly 100 rows left it
// stays false, and the next call returns no rows with `ended` true.
std::unique_ptr<StoredResult> FirebirdStatement::fetchRows(qint64 maxRows, size_t maxBytes,
                                                           bool &ended)
{
    QList<ColumnInfo> info;
    info.reserve(m_out->sqld);
    for (int i = 0; i < m_out->sqld; ++i)
        info << FirebirdColumn(m_out->sqlvar[i], m_conn.codec());
    RowStore store(m_out->sqld);
    const FirebirdApi &api = m_conn.api();
    ISC_STATUS_ARRAY status;
    ended = false;
    for (qint64 rows = 0; maxRows <= 0 || rows < maxRows; ++rows) {
        // Checked before the fetch, since a fetched row cannot be put back; the batch may
        // therefore pass maxBytes by its last row.
        if (maxBytes > 0 && size_t(store.byteSize()) >= maxBytes)
            break;
        const ISC_STATUS r = api.dsql_fetch(status, &m_stmt, SQLDA_VERSION1, m_out.get());
        if (r == EndOfCursor) {
            ended = true;
            break;
        }
        if (r)
            m_conn.fail(status);
        storeRow(store);
    }
    return std::make_unique<StoredResult>(std::move(info), std::move(store));
}

FirebirdStatement::~FirebirdStatement()
{
    free();
}

// calloc gives zeroed variables, and its memory must be released with std::free. sqln is the room
// there is, while the API writes the number it needs into sqld. A count of 0 still allocates one
// variable, so there is a structure to describe into.
FirebirdStatement::Sqlda FirebirdStatement::newSqlda(int count)
{
    const int n = count < 1 ? 1 : count;
    Sqlda da(static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(n))));
    if (!da)
        throw std::bad_alloc();
    da->version = SQLDA_VERSION1;
    da->sqln = short(n);
    return da;
}

ExecResult FirebirdStatement::run(const QString &sql, const std::vector<BoundValue> *values)
{
    // The markers of bound values are the statement's own: no literal is turned into one.
    const QByteArray text = values ? m_conn.codec().encode(sql) : extractLongLiterals(sql);
    try {
        prepare(text);
    } catch (EDatabaseError &e) {
        // A prepare runs nothing: the attachment was gone before the statement could run.
        e.NotRun = e.ConnectionLost;
        throw;
    }
    // execute reads m_type and m_write, so they must be known before it.
    learnType(sql);
    return execute(sql, values);
}

// The first half of run, for a statement executed separately with the caller's values. Long
// literals stay in the text, as extra markers would not match those values.
void FirebirdStatement::prepareBound(const QString &sql)
{
    try {
        prepare(m_conn.codec().encode(sql));
    } catch (EDatabaseError &e) {
        e.NotRun = e.ConnectionLost;
        throw;
    }
    learnType(sql);
}

bool FirebirdStatement::isWrite() const
{
    return m_write;
}

// Needs a prepared statement. The type is kept, so executing again asks for no further
// information.
void FirebirdStatement::learnType(const QString &sql)
{
    m_type = statementType();
    // A change with RETURNING is typed as a procedure's run: its first word tells it.
    const auto first = [&sql](QLatin1StringView word) {
        // The word must also end where it matches: "update T" counts as UPDATE, "UPDATED" does
        // not.
        const QStringView text = QStringView(sql).trimmed();
        return text.startsWith(word, Qt::CaseInsensitive) &&
               (text.size() == word.size() || !text[word.size()].isLetterOrNumber());
    };
    m_write = m_type == isc_info_sql_stmt_insert || m_type == isc_info_sql_stmt_update ||
              m_type == isc_info_sql_stmt_delete ||
              (m_type == isc_info_sql_stmt_exec_procedure &&
               (first(QLatin1StringView("INSERT")) || first(QLatin1StringView("UPDATE")) ||
                first(QLatin1StringView("DELETE"))));
}

// Once the connection's handle is zero, only the local handle is cleared. An error stays in the
// local status, since the destructor calls this and must not throw. A second call does nothing,
// because m_stmt is 0 by then.
void FirebirdStatement::free()
{
    if (m_stmt && *m_conn.db()) {
        ISC_STATUS_ARRAY status;
        m_conn.api().dsql_free_statement(status, &m_stmt, DSQL_drop);
    }
    m_stmt = 0;
}

ExecResult FirebirdStatement::execute(const QString &sql, const std::vector<BoundValue> *values)
{
    const int type = m_type;
    m_control = Control::None;
    m_staleMetadata = false;
    switch (type) {
    case isc_info_sql_stmt_commit:
        // The prepared text is not executed: m_control tells the caller what was asked for, and
        // the result is empty.
        m_control =
            FirebirdRetains(sql, m_conn.dialect()) ? Control::CommitRetaining : Control::Commit;
        return {};
    case isc_info_sql_stmt_rollback:
        m_control =
            FirebirdRetains(sql, m_conn.dialect()) ? Control::RollbackRetaining : Control::Rollback;
        return {};
    case isc_info_sql_stmt_start_trans:
        m_control = Control::Start;
        return {};
    case isc_info_sql_stmt_ddl:
    case isc_info_sql_stmt_exec_procedure:
        // Statements kept prepared would hold the objects it changes, and describe them as
        // they were; a block or procedure may change them too (EXECUTE STATEMENT).
        if (type == isc_info_sql_stmt_ddl || !m_write)
            m_conn.dropKeptStatements();
        break;
    default:
        break;
    }
    // bindValues takes the caller's values, bindParams the long literals that extractLongLiterals
    // cut from the text.
    if (values)
        bindValues(*values);
    else
        bindParams();
    const FirebirdApi &api = m_conn.api();
    ISC_STATUS_ARRAY status;
    ExecResult result;
    const bool cursor =
        type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
    if (cursor) {
        allocateOutput();
        if (api.dsql_execute(status, m_tr, &m_stmt, SQLDA_VERSION1, m_in.get()))
            m_conn.fail(status);
        result.rows = fetchAll(false);
        result.rowsAffected = result.rows->rowCount();
        return result;
    }
    if (m_out->sqld > 0) {
        // EXECUTE PROCEDURE and DML with RETURNING give one row back.
        allocateOutput();
        // The single row is written straight into the buffers of m_out, with no cursor to fetch
        // from; fetchAll(true) then only converts it.
        if (api.dsql_execute2(status, m_tr, &m_stmt, SQLDA_VERSION1, m_in.get(), m_out.get())) {
            // Noted before fail throws, so that it can still be asked for after the exception.
            m_staleMetadata = FirebirdMetadataChanged(status);
            m_conn.fail(status);
        }
        result.rows = fetchAll(true);
        // A change with RETURNING reaches one row at most (more is an error) and gives NULL
        // for every value when it reached none: a value told tells its row without another
        // round trip for the count.
        if (m_write) {
            // A RETURNING that gives the value 7 ends here with one row. If all values are NULL it
            // stays open whether a row was reached, so the count is asked for below.
            for (int i = 0; i < result.rows->columnCount(); ++i) {
                if (!result.rows->isNull(0, i)) {
                    result.rowsAffected = 1;
                    return result;
                }
            }
        }
    } else if (api.dsql_execute(status, m_tr, &m_stmt, SQLDA_VERSION1, m_in.get())) {
        m_staleMetadata = FirebirdMetadataChanged(status);
        m_conn.fail(status);
    }
    result.rowsAffected = rowsAffected(type);
    return result;
}

qint64 FirebirdStatement::insertRows(const QString &sql, const BulkRows &rows)
{
    // One prepare serves every row; only the bound values change between executions. An INSERT
    // with RETURNING has output columns and is refused. A failing row throws, and the rows before
    // it stay in the transaction for the caller to keep or roll back.
    prepare(m_conn.codec().encode(sql));
    if (statementType() != isc_info_sql_stmt_insert || m_out->sqld > 0)
        throw EDatabaseError(QStringLiteral("A bulk insert takes one INSERT"));
    const FirebirdApi &api = m_conn.api();
    ISC_STATUS_ARRAY status;
    m_in = newSqlda(rows.columns);
    if (api.dsql_describe_bind(status, &m_stmt, SQLDA_VERSION1, m_in.get()))
        m_conn.fail(status);
    if (m_in->sqld != rows.columns)
        throw EDatabaseError(QStringLiteral("A bulk insert takes a marker per column"));
    // Binding a cell overwrites sqltype, so the described column types are saved before the first
    // row; later rows would otherwise see the type of the previous value. Clearing the low bit
    // removes the nullable flag.
    std::vector<int> described(size_t(rows.columns));
    for (int c = 0; c < rows.columns; ++c)
        described[size_t(c)] = m_in->sqlvar[c].sqltype & ~1;
    // One Param for each column, reused by every row. The vector keeps its size, as the variables
    // point into its elements.
    std::vector<Param> params(size_t(rows.columns));
    qint64 inserted = 0;
    for (size_t r = 0; r < rows.rowCount(); ++r) {
        // A blob of its own costs round trips for each value; small ones go inside the row's
        // message, which stays well below the server's limit.
        qsizetype inlineBytes = InlineBlobBytes;
        for (int c = 0; c < rows.columns; ++c) {
            // Cells lie row after row: with 3 columns, row 2 and column 1 give cell 7.
            const size_t cell = r * size_t(rows.columns) + size_t(c);
            bindCell(c, BulkRows::Kind(rows.kinds[qsizetype(cell)]), rows.cell(cell),
                     described[size_t(c)], params[size_t(c)], inlineBytes);
        }
        if (api.dsql_execute(status, m_tr, &m_stmt, SQLDA_VERSION1, m_in.get()))
            m_conn.fail(status);
        ++inserted;
    }
    return inserted;
}

// Chooses the binding by the cell's kind and the column's described type. NULL comes first, as it
// fits any column; bindLob then handles blob and array columns for the other kinds, so the switch
// sees plain columns only.
void FirebirdStatement::bindCell(int index, BulkRows::Kind kind, QByteArrayView bytes,
                                 int describedType, Param &param, qsizetype &inlineBytes)
{
    XSQLVAR &v = m_in->sqlvar[index];
    if (kind == BulkRows::Null) {
        bindNull(v, param);
        return;
    }
    if (bindLob(v, kind == BulkRows::Binary, bytes, describedType, param, inlineBytes))
        return;
    switch (kind) {
    case BulkRows::Integer: {
        bool ok = false;
        const qint64 value = bytes.toLongLong(&ok);
        if (!ok)
            throw EDatabaseError(
                QStringLiteral("Not an integer: %1")
                    .arg(QString::fromUtf8(bytes.first(qMin<qsizetype>(bytes.size(), 40)))));
        bindInteger(v, value, 0, param);
        return;
    }
    case BulkRows::Decimal: {
        if (describedType != SQL_DOUBLE && describedType != SQL_FLOAT &&
            describedType != SQL_D_FLOAT) {
            // An exact number: the server reads its text exactly.
            param.bytes = bytes.toByteArray();
            bindString(v, m_conn.connectionCharsetId(), param);
            return;
        }
        // The double's own bits: a literal -0 would lose its sign.
        bool ok = false;
        // The three special words leave `ok` false, which skips the parsing below. Any other text
        // sets `ok` through the comma expression and then has to parse as a number.
        double real = bytes == "inf"    ? std::numeric_limits<double>::infinity()
                      : bytes == "-inf" ? -std::numeric_limits<double>::infinity()
                      : bytes == "nan"  ? std::numeric_limits<double>::quiet_NaN()
                                        : (ok = true, 0.0);
        if (ok) {
            real = bytes.toDouble(&ok);
            if (!ok)
                throw EDatabaseError(
                    QStringLiteral("Not a floating-point number: %1")
                        .arg(QString::fromUtf8(bytes.first(qMin<qsizetype>(bytes.size(), 40)))));
        }
        // A single-precision column takes the single the text reads as, rounded once: the
        // single's own shortest text ("3.4028235e+38") reads as a double beyond its range.
        if (describedType == SQL_FLOAT && std::isfinite(real)) {
            // Only a text read to its last character counts. If the single is out of range or
            // characters are left over, the double read above is bound instead.
            float single = 0;
            const auto r = std::from_chars(bytes.data(), bytes.data() + bytes.size(), single);
            if (r.ec == std::errc() && r.ptr == bytes.data() + bytes.size()) {
                bindSingle(v, single, param);
                return;
            }
        }
        bindDouble(v, real, param);
        return;
    }
    case BulkRows::Binary:
        bindBytes(v, bytes, param);
        return;
    default:
        // Text, and numbers and date-times as text: the server reads them as its literals.
        bindText(v, bytes, param);
        return;
    }
}

// Binds one of the caller's values by its field type, in the order bindCell uses: NULL, then blob
// and array columns, then the rest.
void FirebirdStatement::bindValue(int index, const BoundValue &value, int describedType,
                                  Param &param, qsizetype &inlineBytes)
{
    XSQLVAR &v = m_in->sqlvar[index];
    if (value.null) {
        bindNull(v, param);
        return;
    }
    const QByteArray &bytes = value.value;
    const bool binary = value.type == ftBytes || value.type == ftVarBytes || value.type == ftBlob;
    QByteArray text = bytes;
    switch (value.type) {
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        // As the literal: the server's precision, and a space for the ISO 'T'.
        text = DateTimeWithSpace(FirebirdTimeText(bytes));
        break;
    case ftDate:
        text = DateTimeWithSpace(bytes);
        break;
    default:
        break;
    }
    if (bindLob(v, binary, text, describedType, param, inlineBytes))
        return;
    if (binary) {
        bindBytes(v, bytes, param);
        return;
    }
    if (IsExactNumberFieldType(value.type)) {
        // The scaled integer a number literal is; a text that is none (or does not fit) goes as
        // text, which the server converts or refuses as it does the literal.
        qint64 scaled = 0;
        int scale = 0;
        // "12.50" goes as the integer 1250 with scale -2, while "1e3" is bound as text.
        if (ReadScaledInteger(bytes, scaled, scale))
            bindInteger(v, scaled, scale, param);
        else
            bindText(v, bytes, param);
        return;
    }
    switch (value.type) {
    case ftFloat: {
        // The exact value the literal spells; not-a-number, infinities and texts that are no
        // number go as text, for the server to judge.
        if (value.single) {
            // If the text gives no finite single, the double is tried next and the text itself
            // goes last.
            float single = 0;
            if (ReadFiniteSingle(bytes, single)) {
                bindSingle(v, single, param);
                return;
            }
        }
        double real = 0;
        if (ReadFiniteDouble(bytes, real))
            bindDouble(v, real, param);
        else
            bindText(v, bytes, param);
        return;
    }
    case ftBoolean:
        // True where the literal is TRUE.
        param.boolean = m_conn.valueLiteral(ftBoolean, bytes) == QLatin1String("TRUE");
        BindFixed(v, SQL_BOOLEAN, 0, param.boolean, param.indicator);
        return;
    default:
        bindText(v, text, param);
        return;
    }
}

// A NULL needs nothing of its column's type: an empty text with indicator -1 serves for each. No
// data is read for it, so sqldata may be null.
void FirebirdStatement::bindNull(XSQLVAR &v, Param &param)
{
    param.indicator = -1;
    v.sqlind = &param.indicator;
    v.sqlscale = 0;
    v.sqltype = SQL_TEXT | 1;
    v.sqllen = 0;
    v.sqldata = nullptr;
}

// Returns false when the column is neither a blob nor an array, so that the caller binds the value
// by its own type.
bool FirebirdStatement::bindLob(XSQLVAR &v, bool binary, QByteArrayView bytes, int describedType,
                                Param &param, qsizetype &inlineBytes)
{
    if (describedType != SQL_ARRAY && describedType != SQL_BLOB)
        return false;
    v.sqlind = &param.indicator;
    v.sqlscale = 0;
    param.indicator = 0;
    if (describedType == SQL_ARRAY) {
        if (binary)
            throw EDatabaseError(QStringLiteral("An array column takes the text form of an array, "
                                                "not binary data"));
        writeArray(v, bytes, param);
        v.sqltype = SQL_ARRAY | 1;
        v.sqllen = sizeof(ISC_QUAD);
        v.sqldata = reinterpret_cast<ISC_SCHAR *>(&param.id);
        return true;
    }
    param.text = !binary;
    param.bytes = param.text && !m_conn.codec().passThrough()
                      ? m_conn.codec().encode(QString::fromUtf8(bytes))
                      : bytes.toByteArray();
    // The values of one row share this budget. Of 16384 bytes a value of 10000 leaves 6384; one of
    // 8000 then becomes a blob of its own, and a following one of 5000 still goes inside. An empty
    // value always fits. The budget also keeps these values below the size limit of bindString.
    if (param.bytes.size() <= inlineBytes) {
        inlineBytes -= param.bytes.size();
        bindString(v, param.text ? m_conn.connectionCharsetId() : FirebirdCharsetOctets, param);
        return true;
    }
    // writeBlob sends the bytes and leaves the blob's id in param.id, so only the id travels with
    // the row.
    writeBlob(param);
    v.sqltype = SQL_BLOB | 1;
    v.sqllen = sizeof(ISC_QUAD);
    v.sqldata = reinterpret_cast<ISC_SCHAR *>(&param.id);
    return true;
}

// The value is copied into `param`, because the API reads it at execution, after this call has
// returned. The same holds for doubles and singles.
void FirebirdStatement::bindInteger(XSQLVAR &v, qint64 value, int scale, Param &param)
{
    param.integer = value;
    BindFixed(v, SQL_INT64, scale, param.integer, param.indicator);
}

void FirebirdStatement::bindDouble(XSQLVAR &v, double value, Param &param)
{
    param.real = value;
    BindFixed(v, SQL_DOUBLE, 0, param.real, param.indicator);
}

void FirebirdStatement::bindSingle(XSQLVAR &v, float value, Param &param)
{
    param.single = value;
    BindFixed(v, SQL_FLOAT, 0, param.single, param.indicator);
}

// The input is UTF-8. It goes as it is on a pass-through connection and is otherwise encoded into
// the connection's character set, whose id is sent with it.
void FirebirdStatement::bindText(XSQLVAR &v, QByteArrayView utf8, Param &param)
{
    param.bytes = m_conn.codec().passThrough() ? utf8.toByteArray()
                                               : m_conn.codec().encode(QString::fromUtf8(utf8));
    bindString(v, m_conn.connectionCharsetId(), param);
}

// The OCTETS character set marks the value as plain bytes, so the server does not convert it
// between character sets.
void FirebirdStatement::bindBytes(XSQLVAR &v, QByteArrayView bytes, Param &param)
{
    param.bytes = bytes.toByteArray();
    bindString(v, FirebirdCharsetOctets, param);
}

// param.bytes must be filled before this call and left alone until the statement has run, since
// the variable points into it. sqllen is a signed 16-bit number: 32767 bytes is the most, and an
// unchecked 40000 would turn negative. An empty value has length 0 and indicator 0, which is not
// NULL.
void FirebirdStatement::bindString(XSQLVAR &v, int charset, Param &param)
{
    if (param.bytes.size() > std::numeric_limits<ISC_SHORT>::max())
        throw EDatabaseError(QStringLiteral("A value of %1 bytes is too long for its column")
                                 .arg(param.bytes.size()));
    param.indicator = 0;
    v.sqlind = &param.indicator;
    v.sqltype = SQL_TEXT | 1;
    v.sqlsubtype = short(charset);
    v.sqlscale = 0;
    v.sqllen = ISC_SHORT(param.bytes.size());
    v.sqldata = param.bytes.data();
}

// Replaces long literals with markers and queues their contents in m_params, in the order of the
// markers, for bindParams to send as blobs. "VALUES (1, 'aaa...')" becomes "VALUES (1, ?)".
QByteArray FirebirdStatement::extractLongLiterals(const QString &sql)
{
    QByteArray encoded = m_conn.codec().encode(sql);
    // A statement this short cannot hold a literal over the limit, so it is not split into tokens
    // at all.
    if (encoded.size() <= MaxLiteralBytes)
        return encoded;
    const QList<FirebirdToken> tokens = FirebirdTokens(sql, m_conn.dialect());
    QString rewritten;
    qsizetype copied = 0;
    for (const FirebirdToken &t : tokens) {
        // A quick test on the length in characters: at four bytes or fewer for each, a token of up
        // to a quarter of the limit cannot exceed it. The exact size is measured below, once the
        // quotes are gone and the text is encoded. A text with an introducer stays, as a parameter
        // would lose the character set it names.
        if (!t.isText() || t.introduced || t.end - t.start <= MaxLiteralBytes / 4)
            continue;
        Param p;
        if (t.kind == FirebirdToken::HexText) {
            p.text = false;
            p.bytes = fromHex(FirebirdTokenText(sql, t));
        } else {
            p.bytes = m_conn.codec().encode(FirebirdTokenText(sql, t));
        }
        if (p.bytes.size() <= MaxLiteralBytes)
            continue;
        // `copied` marks how far the original has been taken over; what follows the last literal
        // is added after the loop.
        rewritten += QStringView(sql).mid(copied, t.start - copied);
        rewritten += QLatin1Char('?');
        copied = t.end;
        m_params << std::move(p);
    }
    if (m_params.isEmpty())
        return encoded;
    rewritten += QStringView(sql).mid(copied);
    return m_conn.codec().encode(rewritten);
}

void FirebirdStatement::prepare(const QByteArray &text)
{
    const FirebirdApi &api = m_conn.api();
    ISC_STATUS_ARRAY status;
    if (api.dsql_allocate_statement(status, m_conn.db(), &m_stmt))
        m_conn.fail(status);
    m_out = newSqlda(InitialColumns);
    // Length 0: the text is NUL-terminated, so statements over 64 KB pass too.
    if (api.dsql_prepare(status, m_tr, &m_stmt, 0, text.constData(),
                         static_cast<unsigned short>(m_conn.dialect()), m_out.get()))
        m_conn.fail(status);
    // For 40 columns sqld says 40 although only 32 were described, so a structure of the right
    // size is filled by a second describe.
    if (m_out->sqld > m_out->sqln) {
        m_out = newSqlda(m_out->sqld);
        if (api.dsql_describe(status, &m_stmt, SQLDA_VERSION1, m_out.get()))
            m_conn.fail(status);
    }
}

// Gives -1 when the reply does not hold the type; execute then treats the statement as a plain
// one.
int FirebirdStatement::statementType()
{
    const char items[] = {isc_info_sql_stmt_type};
    char buffer[16];
    ISC_STATUS_ARRAY status;
    if (m_conn.api().dsql_sql_info(status, &m_stmt, sizeof items, items, sizeof buffer, buffer))
        m_conn.fail(status);
    return int(infoValue(buffer, sizeof buffer, isc_info_sql_stmt_type));
}

// Sends each extracted literal as a blob, whatever the type of its column, and binds the blob's
// id. The blobs are created in m_tr before the statement itself runs.
void FirebirdStatement::bindParams()
{
    if (m_params.isEmpty())
        return;
    const FirebirdApi &api = m_conn.api();
    ISC_STATUS_ARRAY status;
    m_in = newSqlda(int(m_params.size()));
    if (api.dsql_describe_bind(status, &m_stmt, SQLDA_VERSION1, m_in.get()))
        m_conn.fail(status);
    // A marker already present in the text would shift the literals to the wrong places, so the
    // counts must agree.
    if (m_in->sqld != m_params.size())
        throw EDatabaseError(QStringLiteral(
            "The statement holds parameter markers outside its texts; it cannot run as written"));
    for (qsizetype i = 0; i < m_params.size(); ++i) {
        Param &p = m_params[i];
        writeBlob(p);
        XSQLVAR &v = m_in->sqlvar[i];
        v.sqltype = SQL_BLOB | 1;
        // Subtype 1 is a text blob and 0 a binary one, which is what a hexadecimal literal
        // becomes.
        v.sqlsubtype = p.text ? 1 : 0;
        v.sqlscale = 0;
        v.sqllen = sizeof(ISC_QUAD);
        v.sqldata = reinterpret_cast<ISC_SCHAR *>(&p.id);
        v.sqlind = &p.indicator;
    }
}

void FirebirdStatement::bindValues(const std::vector<BoundValue> &values)
{
    const FirebirdApi &api = m_conn.api();
    ISC_STATUS_ARRAY status;
    // The API reports the number of markers in sqld even when the structure has less room, so the
    // counts are compared before any variable is used. A statement with markers but no values is
    // refused this way too.
    m_in = newSqlda(int(values.size()));
    if (api.dsql_describe_bind(status, &m_stmt, SQLDA_VERSION1, m_in.get()))
        m_conn.fail(status);
    if (size_t(m_in->sqld) != values.size())
        throw EDatabaseError(QStringLiteral("The statement has %1 parameter markers for %2 values")
                                 .arg(m_in->sqld)
                                 .arg(values.size()));
    if (values.empty()) {
        m_in.reset();
        return;
    }
    // Pointers into the parameters are kept: the list is not resized after this.
    m_params = QList<Param>(qsizetype(values.size()));
    qsizetype inlineBytes = InlineBlobBytes;
    for (size_t i = 0; i < values.size(); ++i)
        bindValue(int(i), values[i], m_in->sqlvar[i].sqltype & ~1, m_params[qsizetype(i)],
                  inlineBytes);
}

// Creates a blob in the statement's transaction, fills it and leaves its id in param.id.
void FirebirdStatement::writeBlob(Param &param)
{
    const FirebirdApi &api = m_conn.api();
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    // A text blob says it holds text of the connection's character set, so the server
    // converts it into the column's character set.
    QByteArray bpb;
    if (param.text) {
        const int charset = m_conn.connectionCharsetId();
        bpb = QByteArray("\x01\x02\x01\x01\x05\x01", 6); // version1, target_type 1, target_interp
        bpb.append(char(charset));
    }
    if (api.create_blob2(status, m_conn.db(), m_tr, &blob, &param.id, short(bpb.size()),
                         bpb.isEmpty() ? nullptr : bpb.constData()))
        m_conn.fail(status);
    // 70000 bytes go as 32768, 32768 and 4464. An empty value writes no segment and gives an empty
    // blob.
    for (qsizetype at = 0; at < param.bytes.size(); at += PutSegmentSize) {
        const auto n =
            static_cast<unsigned short>(qMin<qsizetype>(PutSegmentSize, param.bytes.size() - at));
        if (api.put_segment(status, &blob, n, param.bytes.constData() + at)) {
            // The cancel gets a status of its own, as it would otherwise overwrite the error to be
            // reported.
            ISC_STATUS_ARRAY ignored;
            api.cancel_blob(ignored, &blob);
            m_conn.fail(status);
        }
    }
    if (api.close_blob(status, &blob))
        m_conn.fail(status);
    // The server holds the content now, so the memory is given back. The Param needs its bytes set
    // again before another write.
    param.bytes = QByteArray();
}

// Lays out one buffer for a whole row and points each output variable into it. It needs the
// description from prepare and must come before the execute or fetch that fills the row.
void FirebirdStatement::allocateOutput()
{
    const int n = m_out->sqld;
    m_columns.resize(n);
    m_indicators.resize(n);
    qsizetype size = 0;
    QList<qsizetype> offsets(n);
    for (int i = 0; i < n; ++i) {
        const XSQLVAR &v = m_out->sqlvar[i];
        const int type = v.sqltype & ~1;
        qsizetype len = v.sqllen;
        // A VARCHAR carries a two-byte length in front of its characters.
        if (type == SQL_VARYING)
            len += 2;
        if (len < 1)
            len = 1;
        offsets[i] = size;
        // Rounded up to a multiple of eight, so that each value starts aligned: 13 bytes take 16.
        size += (len + 7) & ~qsizetype(7);
        OutColumn &c = m_columns[i];
        c.type = type;
        c.scale = v.sqlscale;
        // For text the low byte of the subtype is the character set; the byte above it is the
        // collation.
        c.charset = v.sqlsubtype & 0xFF;
        // sqllen counts bytes: 40 bytes at four for each character are 10 characters.
        c.chars = v.sqllen / FirebirdBytesPerChar(c.charset);
        c.textBlob = type == SQL_BLOB && v.sqlsubtype == 1;
        const QByteArray relation(v.relname, v.relname_length);
        c.catalogName =
            type == SQL_TEXT && (relation.startsWith("RDB$") || relation.startsWith("MON$"));
    }
    m_buffer = QByteArray(size + 8, '\0');
    // Eight-byte aligned start inside the buffer.
    char *base = m_buffer.data();
    // An address with remainder 3 moves up by 5. The 8 spare bytes allocated above cover the
    // largest move, 7.
    base += (8 - reinterpret_cast<quintptr>(base) % 8) % 8;
    for (int i = 0; i < n; ++i) {
        XSQLVAR &v = m_out->sqlvar[i];
        // From here on m_buffer and m_indicators must keep their memory, as the variables hold raw
        // pointers into both.
        v.sqldata = base + offsets[i];
        v.sqlind = &m_indicators[i];
        m_indicators[i] = 0;
    }
}

// A singleton's row is already in the buffers, so it is stored without a fetch, for which there
// would be no cursor.
std::unique_ptr<StoredResult> FirebirdStatement::fetchAll(bool singleton)
{
    if (!singleton) {
        bool ended = false;
        return fetchRows(0, 0, ended);
    }
    QList<ColumnInfo> info;
    info.reserve(m_out->sqld);
    for (int i = 0; i < m_out->sqld; ++i)
        info << FirebirdColumn(m_out->sqlvar[i], m_conn.codec());
    RowStore store(m_out->sqld);
    storeRow(store);
    return std::make_unique<StoredResult>(std::move(info), std::move(store));
}

// Converts the row now in the output buffers. Each branch adds exactly one cell or throws, which
// keeps the cells in step with the columns.
void FirebirdStatement::storeRow(RowStore &store)
{
    FirebirdCodec &codec = m_conn.codec();
    QByteArray scratch;
    store.beginRow();
    for (int i = 0; i < m_columns.size(); ++i) {
        const OutColumn &c = m_columns[i];
        const XSQLVAR &v = m_out->sqlvar[i];
        if ((v.sqltype & 1) && *v.sqlind < 0) {
            store.addNull();
            continue;
        }
        const char *data = v.sqldata;
        switch (c.type) {
        case SQL_TEXT:
        case SQL_VARYING: {
            // sqllen is the most the column can hold; for a VARCHAR the true length stands in
            // front of the text and replaces it.
            qsizetype len = v.sqllen;
            if (c.type == SQL_VARYING) {
                qint16 n;
                std::memcpy(&n, data, sizeof n);
                len = n;
                data += 2;
            }
            // NONE and OCTETS name no encoding to convert from, so their bytes are stored
            // unchanged. A VARCHAR on a pass-through connection needs no conversion either, but a
            // CHAR goes on, since its padding may have to be cut.
            const bool raw = c.charset == FirebirdCharsetOctets || c.charset == FirebirdCharsetNone;
            if (raw || (codec.passThrough() && c.type == SQL_VARYING)) {
                store.addCell(data, len);
                break;
            }
            // With a multi-byte character set a CHAR is padded to its size in bytes: CHAR(10) at
            // four bytes each fills 40. FirebirdTrimCharPadding therefore gets the number of
            // characters, 10.
            scratch = codec.toUtf8(data, len);
            if (c.catalogName) {
                // Names in the catalogue are blank-padded; the padding is not part of the name.
                qsizetype n = scratch.size();
                while (n > 0 && scratch[n - 1] == ' ')
                    --n;
                scratch.truncate(n);
            } else if (c.type == SQL_TEXT && FirebirdBytesPerChar(c.charset) > 1)
                FirebirdTrimCharPadding(scratch, c.chars);
            store.addCell(scratch);
            break;
        }
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, data, sizeof id);
            readBlob(store, id, c.textBlob);
            break;
        }
        case SQL_ARRAY:
            readArray(store, v);
            break;
        case SQL_NULL:
            store.addNull();
            break;
        default:
            if (!FirebirdScalarText(c.type, c.scale, data, scratch))
                throw EDatabaseError(
                    QStringLiteral("Unsupported Firebird data type %1").arg(c.type));
            store.addCell(scratch);
            break;
        }
    }
    store.endRow();
}

void FirebirdStatement::readBlob(RowStore &store, const ISC_QUAD &id, bool text)
{
    const FirebirdApi &api = m_conn.api();
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    ISC_QUAD blobId = id;
    if (api.open_blob2(status, m_conn.db(), m_tr, &blob, &blobId, 0, nullptr))
        m_conn.fail(status);
    // Text to convert is gathered whole first, because a segment may end in the middle of a
    // character. Other content is read straight into the cell, without a second copy.
    const bool convert = text && !m_conn.codec().passThrough();
    QByteArray converted;
    for (;;) {
        char *target;
        if (convert) {
            const qsizetype at = converted.size();
            converted.resize(at + SegmentSize);
            target = converted.data() + at;
        } else {
            target = store.extendCell(SegmentSize);
        }
        unsigned short got = 0;
        const ISC_STATUS r = api.get_segment(status, &blob, &got, SegmentSize, target);
        // Each read reserves a full segment and gives back what it did not use: after 100 bytes,
        // 65435 are removed. If a read brings nothing, `got` stays 0 and the whole reservation
        // goes.
        if (convert)
            converted.chop(SegmentSize - got);
        else
            store.shrinkCell(SegmentSize - got);
        // isc_segment says that the segment holds more than fitted; the next read goes on with it,
        // so both results continue the loop.
        if (r == 0 || r == isc_segment)
            continue;
        if (r == isc_segstr_eof)
            break;
        ISC_STATUS_ARRAY ignored;
        api.close_blob(ignored, &blob);
        m_conn.fail(status);
    }
    if (api.close_blob(status, &blob))
        m_conn.fail(status);
    if (convert)
        store.addCell(m_conn.codec().toUtf8(converted.constData(), converted.size()));
    else
        store.endCell();
}

QByteArray FirebirdStatement::arrayKey(const XSQLVAR &var)
{
    return QByteArray(var.relname, var.relname_length) + '.' +
           QByteArray(var.sqlname, var.sqlname_length);
}

// Gives the number of characters an element can hold. The descriptor knows only bytes, so the
// character set is read from the catalogue by a second statement in the same transaction, once for
// each column. 40 bytes at four for each character give 10.
qsizetype FirebirdStatement::textElementChars(const XSQLVAR &var, const ISC_ARRAY_DESC &column)
{
    const QByteArray key = arrayKey(var);
    if (!m_arrayCharsets.contains(key)) {
        FirebirdCodec &codec = m_conn.codec();
        FirebirdStatement lookup(m_conn, m_tr);
        const ExecResult r = lookup.run(
            QStringLiteral("SELECT F.RDB$CHARACTER_SET_ID FROM RDB$RELATION_FIELDS RF JOIN "
                           "RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE "
                           "RF.RDB$RELATION_NAME = %1 AND RF.RDB$FIELD_NAME = %2")
                .arg(FirebirdQuoteText(codec.toUnicode(var.relname, var.relname_length)),
                     FirebirdQuoteText(codec.toUnicode(var.sqlname, var.sqlname_length))));
        // A column that is not found counts as NONE, and that answer is kept too.
        const bool found = r.rows && r.rows->rowCount() == 1 && !r.rows->isNull(0, 0);
        m_arrayCharsets.insert(key, found ? r.rows->value(0, 0).toInt() : FirebirdCharsetNone);
    }
    return column.array_desc_length / FirebirdBytesPerChar(int(m_arrayCharsets.value(key)));
}

// Looks up an array's bounds and element type once for each column and keeps them. The reference
// points into m_arrays, so nothing should be inserted there while a caller still uses it.
const ISC_ARRAY_DESC &FirebirdStatement::arrayDesc(const XSQLVAR &var)
{
    const QByteArray relation(var.relname, var.relname_length);
    const QByteArray field(var.sqlname, var.sqlname_length);
    const QByteArray key = arrayKey(var);
    const auto found = m_arrays.constFind(key);
    if (found != m_arrays.constEnd())
        return *found;
    // The lookup goes by table and column name, which the result of an expression does not have.
    if (relation.isEmpty() || field.isEmpty())
        throw EDatabaseError(
            QStringLiteral("The array %1 comes from no table column: its elements cannot be read")
                .arg(m_conn.codec().toUnicode(var.aliasname, var.aliasname_length)));
    ISC_ARRAY_DESC desc;
    std::memset(&desc, 0, sizeof desc);
    ISC_STATUS_ARRAY status;
    if (m_conn.api().array_lookup_bounds(status, m_conn.db(), m_tr, relation.constData(),
                                         field.constData(), &desc))
        m_conn.fail(status);
    return *m_arrays.insert(key, desc);
}

void FirebirdStatement::readArray(RowStore &store, const XSQLVAR &var)
{
    ISC_QUAD id;
    std::memcpy(&id, var.sqldata, sizeof id);
    const ISC_ARRAY_DESC &column = arrayDesc(var);
    FirebirdCodec &codec = m_conn.codec();
    // `column` tells how the elements are declared, `desc` how they are to arrive. Type and scale
    // are taken from the first, slot size and element count from the second.
    ISC_ARRAY_DESC desc = FirebirdReadSliceDesc(column, codec.bytesPerChar());
    const qsizetype element = FirebirdSliceElementSize(desc);
    const qsizetype count = FirebirdArrayElementCount(desc);
    const bool text = FirebirdArrayOfText(column);
    const int type = ElementSqlType(column.array_desc_dtype);
    if (!text && !type)
        throw EDatabaseError(QStringLiteral("Unsupported Firebird array element type %1")
                                 .arg(column.array_desc_dtype));
    // Elements lie one after another in slots of equal size: six of 8 bytes make a slice of 48,
    // and element 2 begins at 16.
    QByteArray slice(element * count, '\0');
    auto length = ISC_LONG(slice.size());
    ISC_STATUS_ARRAY status;
    if (m_conn.api().array_get_slice(status, m_conn.db(), m_tr, &id, &desc, slice.data(), &length))
        m_conn.fail(status);
    QList<QByteArray> elements;
    elements.reserve(count);
    QByteArray value;
    for (qsizetype i = 0; i < count; ++i) {
        const char *data = slice.constData() + i * element;
        if (!text) {
            FirebirdScalarText(type, column.array_desc_scale, data, value);
            elements << value;
            continue;
        }
        // A text shorter than its slot ends at a NUL, while one that fills the slot may have none,
        // so the search stops at the slot's end.
        value = codec.toUtf8(data, qstrnlen(data, uint(element)));
        // CHAR elements come blank-padded; the padding is the server's, not the value's.
        if (column.array_desc_dtype == blr_text || column.array_desc_dtype == blr_text2) {
            qsizetype n = value.size();
            while (n > 0 && value[n - 1] == ' ')
                --n;
            value.truncate(n);
        }
        elements << value;
    }
    store.addCell(
        FirebirdArrayText(elements, desc.array_desc_bounds, desc.array_desc_dimensions, text));
}

// Splits the array's text into elements, packs them as strings into equal slots and sends them as
// a new array, whose id bindLob then binds.
void FirebirdStatement::writeArray(const XSQLVAR &var, QByteArrayView text, Param &param)
{
    const ISC_ARRAY_DESC &column = arrayDesc(var);
    FirebirdCodec &codec = m_conn.codec();
    const QString name = codec.toUnicode(var.relname, var.relname_length) + u'.' +
                         codec.toUnicode(var.sqlname, var.sqlname_length);
    const QList<QByteArray> elements =
        FirebirdArrayElements(text, column.array_desc_bounds, column.array_desc_dimensions, name);
    const bool ofText = FirebirdArrayOfText(column);
    // The server cuts an over-long element of a single-byte column without a word: each text
    // element is measured here against the column's characters.
    const qsizetype capacity = ofText ? textElementChars(var, column) : 0;
    // Every element goes as a NUL-ended string that the server reads into the element's type,
    // as it reads a literal.
    QList<QByteArray> values;
    values.reserve(elements.size());
    qsizetype longest = 0;
    for (const QByteArray &e : elements) {
        QByteArray v = !ofText               ? ElementLiteral(column.array_desc_dtype, e)
                       : codec.passThrough() ? e
                                             : codec.encode(QString::fromUtf8(e));
        // A NUL would end the string early and lose the rest of the element.
        if (v.contains('\0'))
            throw EDatabaseError(
                QStringLiteral("An element of array column %1 holds a NUL character, which an "
                               "array element cannot carry")
                    .arg(name));
        // NONE and OCTETS keep the bytes as they come; other sets count characters.
        const qint64 charset = m_arrayCharsets.value(arrayKey(var));
        // Counts code points, not UTF-16 units: a character that takes two units in a QString is
        // one here.
        const qsizetype chars = charset == FirebirdCharsetNone || charset == FirebirdCharsetOctets
                                    ? v.size()
                                    : QString::fromUtf8(e).toUcs4().size();
        if (ofText && chars > capacity)
            throw EDatabaseError(
                QStringLiteral("An element of array column %1 is longer than its %2 characters")
                    .arg(name, QString::number(capacity)));
        longest = qMax(longest, v.size());
        values << std::move(v);
    }
    // The copy keeps the column's bounds and changes only the form in which the elements travel.
    ISC_ARRAY_DESC desc = column;
    desc.array_desc_dtype = blr_cstring;
    desc.array_desc_scale = 0;
    // The slot takes the longest element and its NUL: "7", "-12" and "100" give slots of 4 bytes
    // and a slice of 12. The zero fill supplies the terminators.
    const qsizetype element = longest + 1;
    if (element > 32767)
        throw EDatabaseError(QStringLiteral("An element of array column %1 is too long").arg(name));
    desc.array_desc_length = ushort(element);
    QByteArray slice(element * values.size(), '\0');
    for (qsizetype i = 0; i < values.size(); ++i)
        std::memcpy(slice.data() + i * element, values[i].constData(), size_t(values[i].size()));
    // A zero id asks for a new array; the call writes the id it was given here.
    param.id = ISC_QUAD{};
    auto length = ISC_LONG(slice.size());
    ISC_STATUS_ARRAY status;
    if (!m_conn.api().array_put_slice(status, m_conn.db(), m_tr, &param.id, &desc, slice.data(),
                                      &length))
        return;
    // The server's reason (an element too long, not a number) with the column it concerns.
    try {
        m_conn.fail(status);
    } catch (const EDatabaseError &e) {
        // The error codes and the mark of a lost connection are copied, so that handlers further
        // up still see them under the new message.
        EDatabaseError named(QStringLiteral("Array column %1: %2").arg(name, e.message()),
                             e.ErrorCode, e.StatusCode);
        named.SecondaryCode = e.SecondaryCode;
        named.ConnectionLost = e.ConnectionLost;
        throw named;
    }
}

// Adds up the inserted, updated and deleted rows the server reports: a statement that inserts 2
// and updates 1 gives 3. -1 means that there is no count, as for DDL and savepoints.
qint64 FirebirdStatement::rowsAffected(int type)
{
    if (type == isc_info_sql_stmt_ddl || type == isc_info_sql_stmt_savepoint)
        return -1;
    const char items[] = {isc_info_sql_records};
    char buffer[64];
    ISC_STATUS_ARRAY status;
    if (m_conn.api().dsql_sql_info(status, &m_stmt, sizeof items, items, sizeof buffer, buffer))
        m_conn.fail(status);
    if (buffer[0] != isc_info_sql_records)
        return -1;
    // The value of this item is itself a list of items, so the walk starts behind its three-byte
    // header and stays within the 61 bytes left in the buffer.
    const int len = int(FirebirdInfoInteger(buffer + 1, 2));
    const char *counts = buffer + 3;
    qint64 total = 0;
    for (const char item : {char(isc_info_req_insert_count), char(isc_info_req_update_count),
                            char(isc_info_req_delete_count)}) {
        const qint64 n = infoValue(counts, qMin<qsizetype>(len, sizeof buffer - 3), item);
        // infoValue gives -1 for a count that is absent, which must not lower the sum.
        if (n > 0)
            total += n;
    }
    return total;
}

} // namespace Access
