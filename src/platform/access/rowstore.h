#pragma once

// A fetched result kept compactly: all cells of all rows in one byte buffer, each row
// starting with a small table of cell end offsets, so a cell is found in constant time
// without an object per cell.

#include "platform/access/driver.h"

#include <QByteArray>
#include <QList>
#include <vector>

namespace Access
{

class RowStore
{
public:
    explicit RowStore(int columnCount = 0) : m_columns(columnCount) {}

    int columnCount() const { return m_columns; }
    qint64 rowCount() const { return qint64(m_rows.size()); }

    // Rows are written cell by cell, left to right: beginRow, one add* or a run of
    // appendPart ending in endCell per column, then endRow.
    void beginRow();
    void addNull();
    void addCell(const char *data, qsizetype size);
    void addCell(const QByteArray &bytes) { addCell(bytes.constData(), bytes.size()); }
    // Writable room for `size` bytes at the end of the current cell (valid until the next call).
    char *extendCell(qsizetype size);
    void appendPart(const char *data, qsizetype size);
    // Gives back the unused tail of the last extendCell.
    void shrinkCell(qsizetype unused);
    void endCell();
    void endRow();
    // Drops a row that was begun but not ended (a failed fetch).
    void abandonRow();
    // Drops every row, keeping the memory for the next ones.
    void clear();

    bool isNull(qint64 row, int column) const;
    QByteArray value(qint64 row, int column) const;
    qsizetype byteSize() const { return m_data.size(); }
    // Memory held: the bytes and the row index.
    qint64 memoryBytes() const
    {
        return qint64(m_data.capacity()) + qint64(m_rows.capacity() * sizeof(qsizetype));
    }

    // The rows as bytes (the layout above, rows one after another), and rows made from them
    // again; fromBytes refuses bytes that do not hold `rows` whole rows.
    const QByteArray &bytes() const { return m_data; }
    static RowStore fromBytes(int columnCount, QByteArray bytes, qint64 rows);

private:
    quint32 endOffset(const char *rowStart, int column) const;

    int m_columns;
    int m_cell = 0;
    qsizetype m_rowStart = -1;
    QByteArray m_data;
    std::vector<qsizetype> m_rows;
};

// A driver result over a RowStore.
class StoredResult : public DriverResult
{
public:
    StoredResult(QList<ColumnInfo> columns, RowStore rows)
        : m_columns(std::move(columns)), m_rows(std::move(rows))
    {
    }
    int columnCount() const override { return int(m_columns.size()); }
    const ColumnInfo &column(int index) const override { return m_columns.at(index); }
    qint64 rowCount() const override { return m_rows.rowCount(); }
    bool isNull(qint64 row, int column) const override { return m_rows.isNull(row, column); }
    QByteArray value(qint64 row, int column) const override { return m_rows.value(row, column); }
    qint64 memoryBytes() const override { return m_rows.memoryBytes(); }
    const RowStore &rows() const { return m_rows; }

private:
    QList<ColumnInfo> m_columns;
    RowStore m_rows;
};

} // namespace Access
