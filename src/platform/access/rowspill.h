#pragma once

// A private temporary file that rows are moved to when they need not stay in memory, written
// one block of rows after another in the RowStore layout and read back a block at a time. The
// file is made readable by its owner only and unlinked at once, so nothing is left behind when
// it is closed or the program ends. The writing is done by a thread of the file's own, so that
// the caller (a window showing the rows) does not wait on the disk; a block is read from memory
// until it is written.

#include "platform/access/rowstore.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Access
{

class RowSpillFile
{
public:
    // A block of rows taken, in the order taken.
    struct Block {
        qint64 index = -1;
        qint64 rows = 0;
    };

    RowSpillFile(); // raises when the file cannot be made
    ~RowSpillFile();
    RowSpillFile(const RowSpillFile &) = delete;
    RowSpillFile &operator=(const RowSpillFile &) = delete;

    // Takes the rows (about `bytes` of memory) for the end of the file; they are turned into
    // bytes and written on the file's thread. Raises, leaving `rows` with the caller, once a
    // write failed (a full disk); the blocks taken before stay readable, from memory where
    // they were not written.
    Block write(std::unique_ptr<DriverResult> &rows, qint64 bytes);
    // The rows of a block taken before, with the columns they were written with.
    RowStore read(const Block &block, int columnCount) const;
    // Waits until every block taken is written (the rows will come no more). Raises when a
    // write failed and neither write nor settle raised it yet, so a failure writing the last
    // blocks is not lost; their rows stay readable from memory.
    void settle();

private:
    struct Pending {
        qint64 index;
        std::shared_ptr<const DriverResult> rows;
        qint64 bytes;
    };
    struct Place {
        qint64 offset = -1; // -1 until written
        qint64 bytes = 0;
    };
    void writeLoop();
    void writeBytes(const QByteArray &bytes, qint64 offset);
    qint64 writeRows(const DriverResult &rows, qint64 offset);
    void throwIfFailed(); // under m_lock

    int m_fd = -1;
    qint64 m_end = 0; // the writer's
    mutable std::mutex m_lock;
    std::condition_variable m_wake;    // the writer: work, or stop
    std::condition_variable m_written; // callers: a block was written, or a write failed
    std::vector<Place> m_places;       // per block taken
    std::deque<Pending> m_pending;     // taken, not written yet (all of them after a failure)
    qint64 m_pendingBytes = 0;
    QString m_error;
    bool m_errorTold = false;
    bool m_stop = false;
    std::thread m_writer;
};

} // namespace Access
