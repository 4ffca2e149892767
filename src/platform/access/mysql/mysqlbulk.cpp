/*
 * Turns a row-by-row batch into one array per column and sends it with a single execute of a
 * prepared statement. Run settles each column's type and fills the arrays, then has Prepare reuse
 * or replace the statement before binding and executing. The binds point into arrays kept here,
 * and those point into the caller's batch, so both must stay unchanged until the execute returns.
 * Fail reads the error from the open statement, which is why Close comes after it.
 */
#include "platform/access/mysql/mysqlbulk.h"

#include <cstring>

namespace Access
{

namespace
{

// Expects an optional minus followed by decimal digits only. For "-42" it starts after the sign,
// builds 4, then 42, and returns -42; an empty text gives 0.
long long IntegerOf(QByteArrayView Text)
{
    long long value = 0;
    const bool negative = !Text.isEmpty() && Text[0] == '-';
    for (qsizetype i = negative ? 1 : 0; i < Text.size(); ++i)
        value = value * 10 + (Text[i] - '0');
    return negative ? -value : value;
}

// A column whose cells are all NULL keeps the kind Null and lands in the default. STRING serves
// there because the indicators mark each of its cells as NULL.
enum_field_types BindType(BulkRows::Kind Kind)
{
    switch (Kind) {
    case BulkRows::Binary:
        return MYSQL_TYPE_BLOB;
    case BulkRows::Integer:
        return MYSQL_TYPE_LONGLONG;
    case BulkRows::Decimal:
        return MYSQL_TYPE_NEWDECIMAL;
    default:
        return MYSQL_TYPE_STRING;
    }
}

} // namespace

MySQLBulkInsert::~MySQLBulkInsert()
{
    Close();
}

bool MySQLBulkInsert::Supported(const MySQLApi &Api, MYSQL *Mysql)
{
    if (!Api.get_infov || !Mysql)
        return false;
    // Servers that speak MySQL's protocol flavour have no bulk execute.
    unsigned long capabilities = 0;
    size_t extended = 0;
    // A nonzero return means the library could not tell, which counts as no support.
    if (Api.get_infov(Mysql, MARIADB_CONNECTION_SERVER_CAPABILITIES, &capabilities) ||
        Api.get_infov(Mysql, MARIADB_CONNECTION_EXTENDED_SERVER_CAPABILITIES, &extended))
        return false;
    // The extended word holds the upper half of the 64-bit capability set, so the constant is
    // shifted down by 32 bits before the test.
    return !(capabilities & CLIENT_MYSQL) &&
           (extended & (MARIADB_CLIENT_STMT_BULK_OPERATIONS >> 32)) != 0;
}

void MySQLBulkInsert::Close()
{
    if (m_stmt)
        m_api.stmt_close(m_stmt);
    m_stmt = nullptr;
    m_sql.clear();
}

bool MySQLBulkInsert::Fail(Failure &Error)
{
    // The statement's own error comes first; without a statement, or when it reports code 0, the
    // connection's error is taken. The result is false so that callers can return it directly.
    if (m_stmt) {
        Error.Code = m_api.stmt_errno(m_stmt);
        Error.Message = m_api.stmt_error(m_stmt);
        Error.State = m_api.stmt_sqlstate(m_stmt);
    }
    if (Error.Code == 0) {
        Error.Code = m_api.errno_(m_mysql);
        Error.Message = m_api.error(m_mysql);
        Error.State = m_api.sqlstate(m_mysql);
    }
    return false;
}

bool MySQLBulkInsert::Prepare(const QByteArray &Sql, Failure &Error)
{
    // The text is stored only after a successful prepare, so a match means the statement is ready
    // to run.
    if (m_stmt && m_sql == Sql)
        return true;
    Close();
    m_stmt = m_api.stmt_init(m_mysql);
    if (!m_stmt)
        return Fail(Error);
    if (m_api.stmt_prepare(m_stmt, Sql.constData(), static_cast<unsigned long>(Sql.size()))) {
        Fail(Error);
        Close();
        return false;
    }
    m_sql = Sql;
    return true;
}

bool MySQLBulkInsert::Run(const QByteArray &Sql, const BulkRows &Rows, qint64 &Inserted,
                          Failure &Error)
{
    Inserted = 0;
    const size_t rows = Rows.rowCount();
    const int columns = Rows.columns;
    if (rows == 0)
        return true;
    // One type per column: the kind of its first cell that is not NULL.
    std::vector<BulkRows::Kind> kinds(size_t(columns), BulkRows::Null);
    // Cells lie row after row, so the remainder gives the column: with 3 columns, cell 7 is row 2,
    // column 1, counting from 0.
    for (size_t cell = 0; cell < rows * size_t(columns); ++cell) {
        const auto kind = BulkRows::Kind(Rows.kinds[qsizetype(cell)]);
        BulkRows::Kind &column = kinds[cell % size_t(columns)];
        if (kind == BulkRows::Null)
            continue;
        if (column != BulkRows::Null && column != kind)
            throw EDatabaseError(QStringLiteral("The values of a column differ in kind"));
        column = kind;
    }
    m_columns.resize(size_t(columns));
    m_binds.assign(size_t(columns), MYSQL_BIND{});
    for (int c = 0; c < columns; ++c) {
        Column &col = m_columns[size_t(c)];
        const BulkRows::Kind kind = kinds[size_t(c)];
        col.Indicators.resize(rows);
        if (kind == BulkRows::Integer) {
            col.Integers.resize(rows);
        } else {
            col.Pointers.resize(rows);
            col.Lengths.resize(rows);
        }
        for (size_t r = 0; r < rows; ++r) {
            const size_t cell = r * size_t(columns) + size_t(c);
            if (Rows.kinds[qsizetype(cell)] == BulkRows::Null) {
                col.Indicators[r] = STMT_INDICATOR_NULL;
                continue;
            }
            col.Indicators[r] = STMT_INDICATOR_NONE;
            const QByteArrayView bytes = Rows.cell(cell);
            if (kind == BulkRows::Integer) {
                col.Integers[r] = IntegerOf(bytes);
            } else {
                // An empty cell still needs an address.
                col.Pointers[r] = bytes.isEmpty() ? "" : bytes.data();
                col.Lengths[r] = static_cast<unsigned long>(bytes.size());
            }
        }
        MYSQL_BIND &bind = m_binds[size_t(c)];
        bind.buffer_type = BindType(kind);
        bind.u.indicator = col.Indicators.data();
        if (kind == BulkRows::Integer) {
            bind.buffer = col.Integers.data();
        } else {
            bind.buffer = col.Pointers.data();
            bind.length = col.Lengths.data();
        }
    }
    if (!Prepare(Sql, Error))
        return false;
    // Size and binds are set on every run, even for a reused statement, since the row count may
    // differ and resizing may have moved the arrays.
    const unsigned size = static_cast<unsigned>(rows);
    if (m_api.stmt_attr_set(m_stmt, STMT_ATTR_ARRAY_SIZE, &size) ||
        m_api.stmt_bind_param(m_stmt, m_binds.data()))
        return Fail(Error);
    if (m_api.stmt_execute(m_stmt)) {
        Fail(Error);
        // A statement whose run failed is prepared again next time, so nothing of the failed
        // run is left in it.
        Close();
        return false;
    }
    Inserted = qint64(m_api.stmt_affected_rows(m_stmt));
    return true;
}

} // namespace Access
