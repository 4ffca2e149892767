#pragma once

// Results of the PostgreSQL driver. A single query is read through a cursor in batches (FETCH
// n); other statements' rows arrive one at a time (libpq's single-row mode). Rows are copied,
// already in the canonical cell form, into a compact store: about half the memory of keeping
// libpq's own result.

#include "platform/access/postgresql/postgresqlsession.h"
#include "platform/access/rowblocks.h"

#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Access::PostgreSQL
{

// How a column's text becomes a canonical cell.
enum class CellKind : quint8 {
    Text,    // as sent
    Recode,  // text in a client encoding other than UTF-8
    Boolean, // 't' / 'f'
    Float,   // special values renamed; older servers' long digits shortened
    Numeric, // special values renamed
    Money,   // currency symbol, grouping and locale's decimal mark removed when read
    Bytea,   // hex or escape format decoded to raw bytes
};

struct ColumnType {
    TFieldType type = ftMemo;
    int size = 0;
    int precision = 0;
    int scale = 0;
    CellKind kind = CellKind::Text;
    const char *name = nullptr; // built-in type name, null for types looked up on demand
};

// The field type of a result column from its type OID and modifier.
ColumnType MapColumnType(Oid type, int typmod, bool oidAsBlob);

// Values of the type may print floats, whose text follows extra_float_digits: float4, float8,
// geometric types, and any type this list does not know to hold none (arrays, composites).
bool PrintsFloats(Oid type);
// A column of the result (its description) may print floats.
bool ResultPrintsFloats(const Api &api, const PGresult *description);

// Canonical text of a money value printed with `fractionDigits` decimals in any locale.
QByteArray MoneyToDecimal(const char *text, int length, int fractionDigits);

// The value of each hexadecimal digit, 0xFF for any other byte.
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
inline constexpr HexTable Hex;

// One value of a row as text: `data` is null for NULL.
struct CellText {
    const char *data = nullptr;
    int length = 0;
};

class Result final : public DriverResult
{
public:
    // Columns from the first libpq result of a statement.
    Result(std::shared_ptr<Session> session, const PGresult *first);

    void append(const PGresult *res, int row);
    // A row given as one text per column.
    void append(const CellText *cells);
    // Moves the rows of a later batch of the same statement to the end of this one.
    void take(Result &other);
    size_t storedBytes() const { return m_stored; }
    qint64 memoryBytes() const override
    {
        return qint64(m_stored + m_left + m_rows.capacity() * sizeof(const char *));
    }
    bool hasMoney() const;
    // A column may print floats (PrintsFloats).
    bool printsFloats() const;
    void setMoneyDigits(int digits) { m_moneyDigits = digits; }
    // Cells come from COPY's binary form, rendered as text except bytea, which is its raw
    // bytes. Before the first row.
    void setRawBytea();
    // The rows are the server's texts under the session's styles in effect now (a user's
    // statement): the columns note them (ColumnInfo::dateStyle, intervalStyle).
    void notePrintingStyles();

    int columnCount() const override { return m_columnCount; }
    const ColumnInfo &column(int index) const override;
    qint64 rowCount() const override { return qint64(m_rows.size()); }
    bool isNull(qint64 row, int column) const override;
    QByteArray value(qint64 row, int column) const override;

private:
    // A row is the end offset of each cell (NullBit set for NULL) followed by the bytes.
    static constexpr quint32 NullBit = 0x80000000u;
    static constexpr quint32 OffsetMask = 0x7FFFFFFFu;

    char *allocate(size_t size);
    void giveBack(size_t size);
    size_t writeCell(int column, const char *text, int length, char *out) const;
    bool inRange(qint64 row, int column) const
    {
        return row >= 0 && row < qint64(m_rows.size()) && column >= 0 && column < m_columnCount;
    }

    std::shared_ptr<Session> m_session;
    int m_columnCount;
    int m_moneyDigits = 2;
    bool m_shortenFloats;
    bool m_recode;
    std::vector<CellKind> m_kinds;
    std::vector<CellText> m_cells;
    QList<ColumnSource> m_sources;
    bool m_needsDescribe = false;
    mutable QList<ColumnInfo> m_columns;
    mutable std::once_flag m_described;

    std::vector<const char *> m_rows;
    RowBlocks m_blocks;
    char *m_free = nullptr;
    size_t m_left = 0;
    size_t m_stored = 0;
};

// True when the text is one query a cursor can run: SELECT, VALUES, TABLE or WITH, without
// INTO or data-changing words (a false "no" only costs speed).
bool CursorQuery(const QByteArray &sql);
// The statement without the ';' and blanks after it.
QByteArray WithoutTerminator(QByteArray sql);

// A server cursor over one query, read forward in batches. Outside a transaction it opens its
// own, which ends when the last row is read; with `hold` it keeps its rows past the
// transaction instead, so other statements may run on the session between batches. Such a
// cursor reads its first batch before that transaction's COMMIT, which makes the server
// compute and keep the rest; the COMMIT waits until the session is wanted (Session::settle).
class Cursor final : public DriverCursor, public PendingFetch, public DeferredCommit
{
public:
    // Hold the session's lock. AllRows: every row will be read. Params: the values of the
    // query's markers. AsWritten: a user's own query, read as the server prints it under the
    // session's settings, with nothing set around it.
    Cursor(std::shared_ptr<Session> session, const QByteArray &sql, bool hold, bool allRows = false,
           const StatementParams *params = nullptr, bool asWritten = false);
    ~Cursor() override;

    std::unique_ptr<DriverResult> fetch(int count) override;
    bool isOpen() const override { return m_open; }

    // Hold the session's lock for these. A count of 0 picks one by the rows' size.
    std::unique_ptr<Result> fetchLocked(int count);
    // Closes the cursor and ends its own transaction after a failure.
    void abandon();
    void takePending() override;
    std::exception_ptr commitDeferred() override;

private:
    void finish();
    // Ends the transaction whose COMMIT was put off: COMMIT, or ROLLBACK when it failed.
    void endHeldTransaction();
    void endQuietly(bool close);
    // Frees a FETCH result read ahead and forgets the session's note of it.
    void dropReady();
    void sendFetch(int count);
    PGresult *takeFetch(); // raises the FETCH's error

    std::shared_ptr<Session> m_session;
    QByteArray m_name;
    QByteArray m_sql;
    bool m_hold;
    bool m_asWritten;
    // The rows may print floats (PrintsFloats): told by the first batch, for the later ones.
    std::optional<bool> m_printsFloats;
    // The first FETCH was sent without asking extra_float_digits, as the query's rows printed
    // no floats when it last ran.
    bool m_floatsUnchecked = false;
    bool m_ownTransaction = false;
    // The transaction begun for a held cursor is open until its COMMIT (after the first batch).
    bool m_commitDue = false;
    bool m_started = false;  // the first batch was read
    bool m_declared = false; // the server still has the cursor
    bool m_open = false;
    bool m_pending = false; // a FETCH sent and not read yet
    // A FETCH sent ahead, read before something else used the session.
    PGresult *m_ready = nullptr;
    std::exception_ptr m_readyError;
    int m_pendingCount = 0;
    int m_lastRows = 0;
    size_t m_lastBytes = 0;
    qint64 m_fetched = 0;
};

// Runs one statement text (several statements separated by ';' give the last one's outcome,
// where no params are given): a single query through a cursor, anything else in single-row
// mode. AsWritten: a user's own statement, run in single-row mode with nothing set around it
// and read as the server prints it. Hold the session's lock.
ExecResult Fetch(const std::shared_ptr<Session> &session, const QByteArray &sql,
                 const StatementParams *params = nullptr, bool asWritten = false);

} // namespace Access::PostgreSQL
