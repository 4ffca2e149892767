#pragma once

#include "platform/access/driver.h"
#include "platform/access/mysql/mysqlapi.h"
#include "platform/access/rowblocks.h"

#include <QList>
#include <memory>
#include <vector>

namespace Access
{

class MySQLCharset;

// The column as the driver interface describes it. `mbMaxLen` is the session character set's
// longest character in bytes: the server gives text lengths in bytes of that character set.
// `timeZone` is the session's zone the server shows TIMESTAMP values in, empty when unknown.
ColumnInfo MySQLColumnInfo(const MYSQL_FIELD &field, unsigned mbMaxLen, MySQLCharset &charset,
                           const QString &timeZone = {});

// A column whose values arrive in binary and whose text is long (BIGINT, dates and times,
// FLOAT and DOUBLE): the store keeps the value itself in a few bytes, and writes it as the text
// protocol does when it is read, so a reader sees the same text whichever way the rows came.
// Most of a large read is the first touch of the memory the rows fill.
struct MySQLPackedColumn {
    enum class Kind : quint8 { None, Integer, Single, Double, Temporal };
    Kind kind = Kind::None;
    bool isUnsigned = false;
    quint8 zeroFill = 0; // digits an integer is padded to
    quint8 decimals = 0; // of a double (31: not fixed) or a time's fraction
    enum_field_types type = MYSQL_TYPE_NULL;
};
// The packed forms, written into `out` (at least MySQLPackedMax bytes); their lengths. A date
// or time whose fields lie outside their ranges is kept as its text after a marker byte.
constexpr size_t MySQLPackedMax = 96;
// The widest display width an integer column takes, which ZEROFILL pads its values to.
constexpr size_t MySQLZeroFillMax = 255;
size_t MySQLPackInteger(long long value, bool isUnsigned, char *out);
size_t MySQLPackTemporal(const MYSQL_TIME &t, enum_field_types type, unsigned decimals, char *out);
// The text protocol's text of a packed value; may share memory with `data`. A FLOAT or DOUBLE
// is packed only where its text is no shorter than its bits; else it is kept as its text.
QByteArray MySQLPackedText(const MySQLPackedColumn &column, const char *data, size_t length);
// The same text without a copy: written into `scratch`, or pointing into `data`.
QByteArrayView MySQLPackedView(const MySQLPackedColumn &column, const char *data, size_t length,
                               CellScratch &scratch);

// A whole result set copied from the wire into a compact store: each row is one piece of
// memory holding the end offset of every cell (the top bit marks NULL) and then the cells'
// bytes back to back. Rows live in large blocks, so a million small rows cost a few
// allocations, and a cell is read without copying (a packed one is written out as text).
class MySQLResult final : public DriverResult
{
public:
    // `pool`: the connection's memory for rows, if any. `packed`: per column, how values that
    // arrive packed are read (empty: none).
    MySQLResult(QList<ColumnInfo> columns, bool convertText,
                std::shared_ptr<RowBlockPool> pool = nullptr,
                std::vector<MySQLPackedColumn> packed = {});
    // An empty result that stores rows as this one does.
    std::unique_ptr<MySQLResult> emptyCopy(std::shared_ptr<RowBlockPool> pool) const;

    int columnCount() const override { return m_columnCount; }
    const ColumnInfo &column(int index) const override { return m_columns.at(index); }
    qint64 rowCount() const override { return qint64(m_rows.size()); }
    bool isNull(qint64 row, int column) const override;
    QByteArray value(qint64 row, int column) const override;
    bool readCell(qint64 row, int column, CellScratch &scratch,
                  QByteArrayView &bytes) const override;

    // Bytes of memory the rows take.
    size_t storedBytes() const { return m_allocated; }
    // Bytes of the rows themselves, without the blocks' free space.
    size_t rowBytes() const { return m_rowBytes; }
    qint64 memoryBytes() const override
    {
        return qint64(m_allocated + m_rows.bytes());
    }

    // Copies one row as mysql_fetch_row and mysql_fetch_lengths give it.
    void appendRow(const MYSQL_ROW row, const unsigned long *lengths, MySQLCharset &charset);

private:
    // Where each row starts, in chunks, so that a growing result never copies the index.
    class RowIndex
    {
    public:
        void push_back(const char *row)
        {
            if (m_chunks.empty() || m_chunks.back().size() == Chunk) {
                m_chunks.emplace_back();
                // The first chunk grows with the result, so small results stay small.
                if (m_chunks.size() > 1)
                    m_chunks.back().reserve(Chunk);
            }
            m_chunks.back().push_back(row);
            ++m_size;
        }
        const char *operator[](size_t index) const
        {
            return m_chunks[index >> Shift][index & (Chunk - 1)];
        }
        size_t size() const { return m_size; }
        size_t bytes() const
        {
            return m_chunks.empty() ? 0
                                    : (m_chunks.front().capacity() + (m_chunks.size() - 1) * Chunk) *
                                          sizeof(const char *);
        }

    private:
        static constexpr unsigned Shift = 13;
        static constexpr size_t Chunk = size_t(1) << Shift;
        std::vector<std::vector<const char *>> m_chunks;
        size_t m_size = 0;
    };

    enum class CellKind : quint8 { Raw, Text, Bit };
    static constexpr quint32 NullBit = 0x80000000u;

    char *allocate(size_t bytes);
    char *store(const char *const *cells, const size_t *lengths);

    QList<ColumnInfo> m_columns;
    int m_columnCount;
    std::vector<CellKind> m_kinds;
    std::vector<MySQLPackedColumn> m_packed;
    bool m_convertText = false;
    bool m_converting = false;
    RowIndex m_rows;
    RowBlocks m_blocks;
    char *m_free = nullptr;
    size_t m_freeSize = 0;
    size_t m_allocated = 0;
    size_t m_rowBytes = 0;
    // Reused while converting a row.
    std::vector<QByteArray> m_converted;
    std::vector<const char *> m_cells;
    std::vector<size_t> m_lengths;
};

// An empty result with the columns of a result opened with mysql_use_result.
std::unique_ptr<MySQLResult> NewMySQLResult(const MySQLApi &api, MYSQL_RES *res, unsigned mbMaxLen,
                                            MySQLCharset &charset, const QString &timeZone = {},
                                            std::shared_ptr<RowBlockPool> pool = nullptr);
// Reads rows of a result opened with mysql_use_result into `into`: at most `maxRows` (0: no
// limit) and no more once it holds `maxBytes` (0: no limit). True when the rows ended; the
// caller then checks mysql_errno, as a failure ends the rows early.
bool ReadMySQLRows(const MySQLApi &api, MYSQL_RES *res, MySQLResult &into, MySQLCharset &charset,
                   qint64 maxRows = 0, size_t maxBytes = 0);
// Reads every row of a result opened with mysql_use_result. The caller checks mysql_errno
// afterwards: a failure ends the rows early.
std::unique_ptr<MySQLResult> ReadMySQLResult(const MySQLApi &api, MYSQL_RES *res, unsigned mbMaxLen,
                                             MySQLCharset &charset, const QString &timeZone = {},
                                             std::shared_ptr<RowBlockPool> pool = nullptr);

} // namespace Access
