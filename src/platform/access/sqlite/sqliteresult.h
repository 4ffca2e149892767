#pragma once

#include "platform/access/driver.h"

#include <QByteArrayView>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace Access
{

// Field type, size, precision and scale from a declared column type, by SQLite's affinity
// rules refined by the usual type names. An empty declaration gives ftUnknown: such a column
// holds every value in its own storage class.
void SQLiteTypeFromDeclaration(const QByteArray &declared, ColumnInfo &column);

// Field type of an expression, from the storage class of its first non-NULL value
// (SQLITE_INTEGER ...; SQLITE_NULL when there is none).
void SQLiteTypeFromStorageClass(int storageClass, ColumnInfo &column);

// The field type of a value's own storage class (SQLITE_INTEGER ...): ftLargeint, ftFloat,
// ftMemo, ftBlob; ftUnknown for none.
TFieldType SQLiteValueType(int storageClass);

// Cell text of a number. A negative `scale` gives the shortest text that reads back as the same
// double; a scale of 0 or more (exact numerics) gives text without exponent and with at least
// that many decimals, padding with zeros and never rounding.
// The text replaces the content of `out`, whose memory is reused.
void FormatSQLiteDouble(double value, int scale, QByteArray &out);
void FormatSQLiteInteger(qint64 value, int scale, QByteArray &out);

// The text of a number SQLite stores as it is written: the integer or real that reads back as
// the same text ("5", "-3", "1.5"; not "0012", "1.50" or "1e5"). A column without a declared
// type takes such a text as that number, any other as text.
bool IsExactNumber(const QByteArray &text);

// A growing array of plain values. Grows through realloc, which moves large blocks by
// remapping pages instead of copying them.
template <typename T> class PodBuffer
{
public:
    PodBuffer() = default;
    PodBuffer(const PodBuffer &) = delete;
    PodBuffer &operator=(const PodBuffer &) = delete;
    ~PodBuffer() { std::free(m_data); }

    size_t size() const { return m_size; }
    const T *data() const { return m_data; }
    const T &operator[](size_t i) const { return m_data[i]; }
    void push_back(T value)
    {
        if (m_size == m_capacity)
            grow(m_size + 1);
        m_data[m_size++] = value;
    }
    void append(const T *values, size_t count)
    {
        if (m_size + count > m_capacity)
            grow(m_size + count);
        if (count)
            std::memcpy(m_data + m_size, values, count * sizeof(T));
        m_size += count;
    }

private:
    void grow(size_t needed)
    {
        size_t capacity = std::max<size_t>(m_capacity + m_capacity / 2, 256);
        capacity = std::max(capacity, needed);
        T *data = static_cast<T *>(std::realloc(m_data, capacity * sizeof(T)));
        if (!data)
            throw std::bad_alloc();
        m_data = data;
        m_capacity = capacity;
    }

    T *m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

// All rows of one result in one byte buffer: per row its start in the buffer, per cell its end
// relative to the row start, and one bit per cell for NULL.
class SQLiteResult : public DriverResult
{
public:
    explicit SQLiteResult(std::vector<ColumnInfo> columns);

    int columnCount() const override { return int(m_columns.size()); }
    const ColumnInfo &column(int index) const override { return m_columns[size_t(index)]; }
    ColumnInfo &column(int index) { return m_columns[size_t(index)]; }
    const std::vector<ColumnInfo> &columns() const { return m_columns; }
    qint64 rowCount() const override { return qint64(m_rowStart.size()); }
    bool isNull(qint64 row, int column) const override;
    QByteArray value(qint64 row, int column) const override;
    // The value's own storage class (SQLITE_INTEGER ...); 0 where it was not noted.
    int storageClass(qint64 row, int column) const override;
    bool keepsStorageClasses() const override { return true; }
    size_t storedBytes() const { return m_data.size() + m_cellEnd.size() * sizeof(quint32); }
    qint64 memoryBytes() const override
    {
        return qint64(storedBytes() + m_rowStart.size() * sizeof(m_rowStart[0]));
    }

    // Rows are built cell by cell, left to right: beginRow, then one add per column.
    void beginRow();
    void addNull();
    // StorageClass: the value's own (SQLITE_INTEGER ...), 0 when not known.
    void addCell(QByteArrayView bytes, int StorageClass = 0);

private:
    void endCell(bool null, int storageClass);

    std::vector<ColumnInfo> m_columns;
    PodBuffer<char> m_data;
    PodBuffer<quint64> m_rowStart;
    PodBuffer<quint32> m_cellEnd;
    std::vector<bool> m_null;
    PodBuffer<char> m_class;
};

} // namespace Access
