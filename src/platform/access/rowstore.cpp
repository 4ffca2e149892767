/*
 * Packs rows into one byte buffer and finds cells through the offset table at the head of each
 * row. beginRow reserves the table, the add calls append bytes and fill its entries, and endRow
 * makes the row count. For two columns holding "ab" and NULL, the table takes 8 bytes, the ends
 * are 10 and 10 with the flag, and the row is 10 bytes long. fromBytes rebuilds the row index by
 * walking these lengths.
 */
#include "platform/access/rowstore.h"

#include <cstring>

namespace Access
{

namespace
{
// A cell's end offset (relative to the row start) with the top bit marking NULL. Cells and
// rows are limited to 2 GB each, far beyond what a client library hands over in one value.
constexpr quint32 NullFlag = 0x80000000u;
constexpr qsizetype MaxRowBytes = qsizetype(NullFlag) - 1;
} // namespace

void RowStore::beginRow()
{
    m_rowStart = m_data.size();
    m_cell = 0;
    m_data.resize(m_rowStart + qsizetype(m_columns) * qsizetype(sizeof(quint32)));
}

void RowStore::endCell()
{
    const qsizetype rel = m_data.size() - m_rowStart;
    if (rel > MaxRowBytes)
        throw EDatabaseError(QStringLiteral("A fetched row is larger than 2 GB"));
    const quint32 end = quint32(rel);
    std::memcpy(m_data.data() + m_rowStart + qsizetype(m_cell) * qsizetype(sizeof(quint32)), &end,
                sizeof end);
    ++m_cell;
}

void RowStore::addNull()
{
    // A NULL still records the current end, since the next cell begins there.
    const quint32 end = quint32(m_data.size() - m_rowStart) | NullFlag;
    std::memcpy(m_data.data() + m_rowStart + qsizetype(m_cell) * qsizetype(sizeof(quint32)), &end,
                sizeof end);
    ++m_cell;
}

void RowStore::addCell(const char *data, qsizetype size)
{
    appendPart(data, size);
    endCell();
}

char *RowStore::extendCell(qsizetype size)
{
    const qsizetype at = m_data.size();
    // Growing may move the buffer, so the position is kept as an offset and the pointer is taken
    // afterwards.
    m_data.resize(at + size);
    return m_data.data() + at;
}

void RowStore::appendPart(const char *data, qsizetype size)
{
    if (size > 0)
        std::memcpy(extendCell(size), data, size_t(size));
}

void RowStore::shrinkCell(qsizetype unused)
{
    if (unused > 0)
        m_data.chop(unused);
}

void RowStore::endRow()
{
    m_rows.push_back(m_rowStart);
    // With no row open, a later abandonRow removes nothing.
    m_rowStart = -1;
}

void RowStore::abandonRow()
{
    if (m_rowStart >= 0)
        m_data.truncate(m_rowStart);
    m_rowStart = -1;
}

void RowStore::clear()
{
    m_data.resize(0);
    m_rows.clear();
    m_rowStart = -1;
}

quint32 RowStore::endOffset(const char *rowStart, int column) const
{
    quint32 end;
    // Copied rather than read in place, because rows have any length and the table may be
    // unaligned.
    std::memcpy(&end, rowStart + qsizetype(column) * qsizetype(sizeof(quint32)), sizeof end);
    return end;
}

bool RowStore::isNull(qint64 row, int column) const
{
    const char *start = m_data.constData() + m_rows[size_t(row)];
    return (endOffset(start, column) & NullFlag) != 0;
}

QByteArray RowStore::value(qint64 row, int column) const
{
    const char *start = m_data.constData() + m_rows[size_t(row)];
    const quint32 end = endOffset(start, column);
    if (end & NullFlag)
        return {};
    // The first cell starts after the table, at 8 for two columns. Others start at the previous
    // end, whose flag is removed in case that cell is NULL.
    const quint32 begin = column == 0 ? quint32(m_columns * sizeof(quint32))
                                      : (endOffset(start, column - 1) & ~NullFlag);
    // Points into the buffer without copying, so the result is valid only while the store lives
    // unchanged.
    return QByteArray::fromRawData(start + begin, qsizetype(end - begin));
}

RowStore RowStore::fromBytes(int columnCount, QByteArray bytes, qint64 rows)
{
    RowStore store(columnCount);
    const qsizetype header = qsizetype(columnCount) * qsizetype(sizeof(quint32));
    store.m_rows.reserve(size_t(rows));
    qsizetype at = 0;
    for (qint64 row = 0; row < rows; ++row) {
        if (at + header > bytes.size())
            throw EDatabaseError(QStringLiteral("Stored rows are damaged"));
        store.m_rows.push_back(at);
        // The last cell's end (NULL or not) is the row's length.
        const qsizetype length =
            columnCount == 0 ? 0
                             : qsizetype(store.endOffset(bytes.constData() + at, columnCount - 1) &
                                         ~NullFlag);
        // A row must at least hold its table and must end within the bytes.
        if (length < header || at + length > bytes.size())
            throw EDatabaseError(QStringLiteral("Stored rows are damaged"));
        at += length;
    }
    // Bytes left over after the last row mean the count or the column number does not match.
    if (at != bytes.size())
        throw EDatabaseError(QStringLiteral("Stored rows are damaged"));
    store.m_data = std::move(bytes);
    return store;
}

} // namespace Access
