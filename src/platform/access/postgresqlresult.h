#pragma once

// Results of the PostgreSQL driver. Rows arrive one at a time (libpq's single-row mode) and
// are copied, already in the canonical cell form, into a compact store: about half the memory
// of keeping libpq's own result, at the same speed.

#include "platform/access/postgresqlsession.h"

#include <exception>
#include <memory>
#include <mutex>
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

// Canonical text of a money value printed with `fractionDigits` decimals in any locale.
QByteArray MoneyToDecimal(const char *text, int length, int fractionDigits);

class Result final : public DriverResult
{
public:
    // Columns from the first libpq result of a statement.
    Result(std::shared_ptr<Session> session, const PGresult *first);

    void append(const PGresult *res, int row);
    bool hasMoney() const;
    void setMoneyDigits(int digits) { m_moneyDigits = digits; }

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
    QList<ColumnSource> m_sources;
    bool m_needsDescribe = false;
    mutable QList<ColumnInfo> m_columns;
    mutable std::once_flag m_described;

    std::vector<const char *> m_rows;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_free = nullptr;
    size_t m_left = 0;
    size_t m_stored = 0;
};

// Runs one statement text (several statements separated by ';' give the last one's outcome),
// reading rows in single-row mode. Hold the session's lock.
ExecResult Fetch(const std::shared_ptr<Session> &session, const QByteArray &sql);

} // namespace Access::PostgreSQL
