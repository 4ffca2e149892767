#pragma once

#include "platform/access/driver.h"

#include <QByteArrayView>
#include <vector>

namespace Access
{

// Field type, size, precision and scale from a declared column type, by SQLite's affinity
// rules refined by the usual type names. An empty declaration gives ftBlob.
void SQLiteTypeFromDeclaration(const QByteArray &declared, ColumnInfo &column);

// Field type of a column without a declared type (an expression), from the storage class of
// its first non-NULL value (SQLITE_INTEGER ...; SQLITE_NULL when there is none).
void SQLiteTypeFromStorageClass(int storageClass, ColumnInfo &column);

// Cell text of a number. A negative `scale` gives the shortest text that reads back as the same
// double; a scale of 0 or more (exact numerics) gives text without exponent and with at least
// that many decimals, padding with zeros and never rounding.
QByteArray FormatSQLiteDouble(double value, int scale);
QByteArray FormatSQLiteInteger(qint64 value, int scale);

// All rows of one result in one byte buffer: per row its start in the buffer, per cell its end
// relative to the row start, and one bit per cell for NULL.
class SQLiteResult : public DriverResult
{
public:
    explicit SQLiteResult(std::vector<ColumnInfo> columns);

    int columnCount() const override { return int(m_columns.size()); }
    const ColumnInfo &column(int index) const override { return m_columns[size_t(index)]; }
    ColumnInfo &column(int index) { return m_columns[size_t(index)]; }
    qint64 rowCount() const override { return qint64(m_rowStart.size()); }
    bool isNull(qint64 row, int column) const override;
    QByteArray value(qint64 row, int column) const override;

    // Rows are built cell by cell, left to right: beginRow, then one add per column.
    void beginRow();
    void addNull();
    void addCell(QByteArrayView bytes);

private:
    void endCell(bool null);

    std::vector<ColumnInfo> m_columns;
    std::vector<char> m_data;
    std::vector<quint64> m_rowStart;
    std::vector<quint32> m_cellEnd;
    std::vector<bool> m_null;
};

} // namespace Access
