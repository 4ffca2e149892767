#include "platform/dataset/batchedresult.h"

#include "platform/access/sqlite/sqliteresult.h"

#include <algorithm>

namespace
{
// Blocks read back from the file kept at once: a grid's page of rows may straddle two, and
// going back and forth between two places should not read each time.
constexpr size_t CachedBlocks = 4;
constexpr qint64 CachedBytes = qint64(16) << 20;
} // namespace

TBatchedResult::TBatchedResult(std::unique_ptr<Access::DriverResult> first)
{
    m_columnCount = first->columnCount();
    m_storageClasses = dynamic_cast<const Access::SQLiteResult *>(first.get()) != nullptr;
    m_first = m_rows = first->rowCount();
    Batch batch;
    batch.count = m_first;
    batch.rows = std::move(first);
    m_batches.push_back(std::move(batch));
}

qint64 TBatchedResult::bytesOf(const Access::DriverResult &rows)
{
    const qint64 known = rows.memoryBytes();
    if (known >= 0)
        return known;
    // A result that cannot tell: a few rows spread over it give the size of a row.
    const qint64 count = rows.rowCount();
    if (count == 0)
        return 0;
    const qint64 samples = std::min<qint64>(count, 16);
    qint64 sampled = 0;
    for (qint64 i = 0; i < samples; ++i) {
        const qint64 row = i * (count - 1) / std::max<qint64>(1, samples - 1);
        sampled += 16 + qint64(rows.columnCount()) * 8;
        for (int column = 0; column < rows.columnCount(); ++column)
            sampled += rows.value(row, column).size();
    }
    return sampled * count / samples;
}

void TBatchedResult::append(std::unique_ptr<Access::DriverResult> batch, bool dropEarlier,
                            qint64 windowBytes)
{
    if (dropEarlier) {
        // The first batch stays for its column descriptions; its rows cannot be released.
        m_batches.resize(1);
        m_held = 0;
        m_oldestHeld = 1;
        std::lock_guard guard(m_cacheLock);
        m_cache.clear();
    }
    Batch added;
    added.start = m_rows;
    added.count = batch->rowCount();
    added.bytes = bytesOf(*batch);
    added.rows = std::move(batch);
    m_rows += added.count;
    m_held += added.bytes;
    m_batches.push_back(std::move(added));
    if (!dropEarlier && windowBytes > 0)
        spill(windowBytes);
}

void TBatchedResult::settle()
{
    if (m_file)
        m_file->settle();
}

void TBatchedResult::spill(qint64 windowBytes)
{
    // The newest batch stays: it holds the rows just shown.
    while (m_held > windowBytes && m_oldestHeld + 1 < m_batches.size()) {
        Batch &oldest = m_batches[m_oldestHeld];
        if (!m_file)
            m_file = std::make_unique<Access::RowSpillFile>();
        std::vector<char> classes;
        if (const auto *sqlite = dynamic_cast<const Access::SQLiteResult *>(oldest.rows.get())) {
            classes.reserve(size_t(oldest.count) * size_t(m_columnCount));
            for (qint64 row = 0; row < oldest.count; ++row)
                for (int column = 0; column < m_columnCount; ++column)
                    classes.push_back(char(sqlite->storageClass(row, column)));
        }
        oldest.block = m_file->write(oldest.rows, oldest.bytes);
        oldest.classes = std::move(classes);
        m_held -= oldest.bytes;
        m_spilledRows += oldest.count;
        ++m_oldestHeld;
    }
}

const TBatchedResult::Batch *TBatchedResult::find(qint64 row) const
{
    if (row < 0 || row >= m_rows)
        return nullptr;
    if (row < m_first)
        return &m_batches.front();
    // Readers go forward: the last batch is the usual answer.
    if (row >= m_batches.back().start)
        return &m_batches.back();
    auto it = std::upper_bound(m_batches.begin() + 1, m_batches.end(), row,
                               [](qint64 r, const Batch &b) { return r < b.start; });
    const Batch *b = &*(it - 1);
    return b == &m_batches.front() ? nullptr : b;
}

const Access::RowStore &TBatchedResult::loaded(const Batch &batch) const
{
    const size_t index = size_t(&batch - m_batches.data());
    for (Loaded &l : m_cache)
        if (l.batch == index) {
            l.used = ++m_uses;
            return l.rows;
        }
    Access::RowStore rows = m_file->read(batch.block, m_columnCount);
    // The least recently used blocks make room.
    qint64 total = rows.memoryBytes();
    for (const Loaded &l : m_cache)
        total += l.rows.memoryBytes();
    while (!m_cache.empty() && (m_cache.size() >= CachedBlocks || total > CachedBytes)) {
        auto lru =
            std::min_element(m_cache.begin(), m_cache.end(),
                             [](const Loaded &a, const Loaded &b) { return a.used < b.used; });
        total -= lru->rows.memoryBytes();
        m_cache.erase(lru);
    }
    m_cache.push_back({index, std::move(rows), ++m_uses});
    return m_cache.back().rows;
}

bool TBatchedResult::isNull(qint64 row, int column) const
{
    const Batch *b = find(row);
    if (!b)
        return true;
    if (b->rows)
        return b->rows->isNull(row - b->start, column);
    std::lock_guard guard(m_cacheLock);
    return loaded(*b).isNull(row - b->start, column);
}

QByteArray TBatchedResult::value(qint64 row, int column) const
{
    const Batch *b = find(row);
    if (!b)
        return QByteArray();
    if (b->rows)
        return b->rows->value(row - b->start, column);
    std::lock_guard guard(m_cacheLock);
    const QByteArray cell = loaded(*b).value(row - b->start, column);
    return QByteArray(cell.constData(), cell.size());
}

bool TBatchedResult::readCell(qint64 row, int column, Access::CellScratch &scratch,
                              QByteArrayView &bytes) const
{
    const Batch *b = find(row);
    if (b && b->rows)
        return b->rows->readCell(row - b->start, column, scratch, bytes);
    return DriverResult::readCell(row, column, scratch, bytes);
}

int TBatchedResult::storageClass(qint64 row, int column) const
{
    const Batch *b = m_storageClasses ? find(row) : nullptr;
    if (!b)
        return 0;
    if (b->rows) {
        const auto *sqlite = dynamic_cast<const Access::SQLiteResult *>(b->rows.get());
        return sqlite ? sqlite->storageClass(row - b->start, column) : 0;
    }
    const size_t cell = size_t(row - b->start) * size_t(m_columnCount) + size_t(column);
    return cell < b->classes.size() ? b->classes[cell] : 0;
}

qint64 TBatchedResult::memoryBytes() const
{
    qint64 total = std::max<qint64>(0, m_batches.front().rows->memoryBytes()) + m_held;
    std::lock_guard guard(m_cacheLock);
    for (const Loaded &l : m_cache)
        total += l.rows.memoryBytes();
    return total;
}
