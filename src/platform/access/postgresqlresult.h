#pragma once

// A PostgreSQL result kept whole as libpq received it; cells are read in place and turned
// into the canonical form only where the server's text differs from it.

#include "platform/access/postgresqlsession.h"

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
    Money,   // currency symbol, grouping and locale's decimal mark removed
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
// Raw bytes of bytea text in hex or escape format.
QByteArray DecodeBytea(const Api &api, const char *text, int length);

class Result final : public DriverResult
{
public:
    // Takes `res`; `moneyDigits` is the session's money fraction digits (-1 when unused).
    Result(std::shared_ptr<Session> session, PGresult *res, int moneyDigits);
    ~Result() override;

    int columnCount() const override { return m_columnCount; }
    const ColumnInfo &column(int index) const override;
    qint64 rowCount() const override { return m_rowCount; }
    bool isNull(qint64 row, int column) const override;
    QByteArray value(qint64 row, int column) const override;

private:
    bool inRange(qint64 row, int column) const
    {
        return row >= 0 && row < m_rowCount && column >= 0 && column < m_columnCount;
    }

    std::shared_ptr<Session> m_session;
    const Api &m_api;
    PGresult *m_res;
    int m_rowCount;
    int m_columnCount;
    int m_moneyDigits;
    bool m_shortenFloats;
    TextCodec m_codec;
    std::vector<CellKind> m_kinds;
    QList<ColumnSource> m_sources;
    bool m_needsDescribe = false;
    mutable QList<ColumnInfo> m_columns;
    mutable std::once_flag m_described;
};

} // namespace Access::PostgreSQL
