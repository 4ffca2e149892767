#pragma once

// Batches of one result one after another, read by row number across them. So that a long
// result costs what is shown, not what was read: once the batches after the first take more
// memory than a window, the oldest of them move to a private temporary file and are read back
// a block at a time when a row of theirs is asked for again (scrolling back, copying,
// exporting). The first batch stays in memory for its column descriptions.

#include "platform/access/driver.h"
#include "platform/access/rowspill.h"

#include <memory>
#include <mutex>
#include <vector>

class TBatchedResult final : public Access::DriverResult
{
public:
    explicit TBatchedResult(std::unique_ptr<Access::DriverResult> first);

    // Adds a batch after the rows. With `dropEarlier` the batches before it (but the first)
    // are released; their rows read as NULL. Otherwise batches beyond `windowBytes` of memory
    // (<= 0: none) move to the file, oldest first. Raises when that fails (a full disk): the
    // batch has joined and no row was lost, they stay in memory.
    void append(std::unique_ptr<Access::DriverResult> batch, bool dropEarlier, qint64 windowBytes);
    // No batch comes after the last: waits for the rows still being moved to the file and
    // raises when that failed and no append raised it yet (no row was lost either way).
    void settle();

    int columnCount() const override { return m_columnCount; }
    const Access::ColumnInfo &column(int index) const override
    {
        return m_batches.front().rows->column(index);
    }
    qint64 rowCount() const override { return m_rows; }
    bool isNull(qint64 row, int column) const override;
    // Rows read back from the file are copied out, so a value never points into a block that
    // a later read may release.
    QByteArray value(qint64 row, int column) const override;
    bool readCell(qint64 row, int column, Access::CellScratch &scratch,
                  QByteArrayView &bytes) const override;
    qint64 memoryBytes() const override;
    // The value's own storage class where the batches keep one (SQLite), as
    // Access::SQLiteResult tells it; also for rows moved to the file. 0 where none is kept.
    int storageClass(qint64 row, int column) const override;
    bool keepsStorageClasses() const override { return m_storageClasses; }
    // Rows now kept in the file.
    qint64 spilledRows() const { return m_spilledRows; }

private:
    struct Batch {
        qint64 start = 0;
        qint64 count = 0;
        qint64 bytes = 0;                           // memory while held
        std::unique_ptr<Access::DriverResult> rows; // null once in the file
        Access::RowSpillFile::Block block;
        // A SQLite batch in the file: its storage classes, a byte per cell (the file keeps
        // values only).
        std::vector<char> classes;
    };
    struct Loaded {
        size_t batch = 0;
        Access::RowStore rows;
        quint64 used = 0;
    };
    const Batch *find(qint64 row) const;
    // The rows of a batch in the file, read back into a small cache; under m_cacheLock.
    const Access::RowStore &loaded(const Batch &batch) const;
    void spill(qint64 windowBytes);
    static qint64 bytesOf(const Access::DriverResult &rows);

    std::vector<Batch> m_batches;
    int m_columnCount = 0;
    bool m_storageClasses = false;
    qint64 m_first = 0;
    qint64 m_rows = 0;
    qint64 m_held = 0;       // memory of the batches after the first still held
    size_t m_oldestHeld = 1; // batches before it (but the first) are in the file
    qint64 m_spilledRows = 0;
    std::unique_ptr<Access::RowSpillFile> m_file;

    mutable std::mutex m_cacheLock;
    mutable std::vector<Loaded> m_cache;
    mutable quint64 m_uses = 0;
};
