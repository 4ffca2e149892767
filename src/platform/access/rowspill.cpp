/*
 * Moves rows out of memory into an unlinked temporary file and brings them back by block. The
 * caller's thread queues a result in write, and the writer thread turns it into bytes, appends
 * them and records their place. A read looks for that place and falls back to the queued rows when
 * there is none. The queue, places and error are shared under one mutex, while file access and
 * conversion run without it. After the first failed write the queue stands still and its rows
 * remain readable.
 */
#include "platform/access/rowspill.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Access
{

namespace
{
QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
// Bytes taken but not written yet before the caller waits for the disk.
constexpr qint64 MaxPendingBytes = qint64(8) << 20;
// Rows are turned into bytes and written this much at a time: a piece stays in the processor's
// cache until the system copies it, and a block is never held twice.
constexpr qsizetype PieceBytes = qsizetype(1) << 20;
} // namespace

RowSpillFile::RowSpillFile()
{
    QByteArray path = QFile::encodeName(QDir::tempPath() + QStringLiteral("/quornell-rows-XXXXXX"));
    // mkostemp makes the file for its owner only (0600).
    m_fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (m_fd < 0)
        throw EDatabaseError(
            QStringLiteral("A temporary file for the rows read could not be made in %1: %2")
                .arg(QDir::tempPath(), SystemError(errno)));
    ::fchmod(m_fd, S_IRUSR | S_IWUSR);
    // Only the open descriptor reaches it from now on; closing it frees the space.
    ::unlink(path.constData());
    // Started last, because the loop uses the descriptor and the other members at once.
    m_writer = std::thread([this] { writeLoop(); });
}

RowSpillFile::~RowSpillFile()
{
    {
        // Setting the flag under the lock keeps the writer from missing it between its test and
        // its wait. A write under way is finished before the join returns; blocks still queued are
        // dropped unwritten.
        std::lock_guard guard(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    m_writer.join();
    if (m_fd >= 0)
        ::close(m_fd);
}

namespace
{
void AddRow(const DriverResult &rows, qint64 row, RowStore &store)
{
    store.beginRow();
    for (int column = 0; column < rows.columnCount(); ++column) {
        if (rows.isNull(row, column))
            store.addNull();
        else
            store.addCell(rows.value(row, column));
    }
    store.endRow();
}

// The rows in the RowStore layout.
QByteArray BytesOf(const DriverResult &rows)
{
    // A StoredResult already holds this layout, so its bytes are handed over without going through
    // the cells.
    if (const auto *stored = dynamic_cast<const StoredResult *>(&rows))
        return stored->rows().bytes();
    RowStore store(rows.columnCount());
    for (qint64 row = 0; row < rows.rowCount(); ++row)
        AddRow(rows, row, store);
    return store.bytes();
}
} // namespace

void RowSpillFile::writeLoop()
{
    std::unique_lock guard(m_lock);
    for (;;) {
        // Once an error is set, only a stop ends this wait, so a failed write is not repeated.
        m_wake.wait(guard, [&] { return m_stop || (!m_pending.empty() && m_error.isEmpty()); });
        if (m_stop)
            return;
        // The copy keeps the rows alive while unlocked, and the entry stays at the front of the
        // queue so that read can still find it.
        const Pending next = m_pending.front();
        guard.unlock();
        QString error;
        qint64 size = 0;
        try {
            size = writeRows(*next.rows, m_end);
        } catch (const Exception &e) {
            error = e.message();
        } catch (const std::exception &e) {
            error = QString::fromLocal8Bit(e.what());
        }
        guard.lock();
        if (error.isEmpty()) {
            // The place is recorded and the entry removed under the same lock, so a reader finds
            // the block either in the file or in memory. The end moves on only after success.
            m_places[size_t(next.index)] = {m_end, size};
            m_end += size;
            m_pending.pop_front();
            m_pendingBytes -= next.bytes;
        } else {
            // The blocks not written stay here, readable; no other write is tried.
            m_error = error;
        }
        m_written.notify_all();
    }
}

void RowSpillFile::throwIfFailed()
{
    if (m_error.isEmpty())
        return;
    m_errorTold = true;
    throw EDatabaseError(m_error);
}

void RowSpillFile::settle()
{
    std::unique_lock guard(m_lock);
    m_written.wait(guard, [&] { return m_pending.empty() || !m_error.isEmpty(); });
    // An error already raised by write is not raised again here, whereas write raises it on every
    // call.
    if (!m_errorTold)
        throwIfFailed();
}

void RowSpillFile::writeBytes(const QByteArray &bytes, qint64 offset)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        // Writes at an explicit offset, so reads on other threads share no file position with it.
        // It may write only part, hence the loop.
        const ssize_t written = ::pwrite(m_fd, data, size_t(left), off_t(offset));
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes sets no errno, so it is reported as a full disk.
        if (written <= 0)
            throw EDatabaseError(
                QStringLiteral("The rows read could not be kept in the temporary folder %1: %2")
                    .arg(QDir::tempPath(), SystemError(written < 0 ? errno : ENOSPC)));
        data += written;
        offset += written;
        left -= written;
    }
}

// Writes the rows in the RowStore layout at `offset`; the bytes written.
qint64 RowSpillFile::writeRows(const DriverResult &rows, qint64 offset)
{
    if (const auto *stored = dynamic_cast<const StoredResult *>(&rows)) {
        writeBytes(stored->rows().bytes(), offset);
        return stored->rows().bytes().size();
    }
    RowStore piece(rows.columnCount());
    qint64 written = 0;
    // Each piece lands right behind the ones before it, and the store's memory is reused for the
    // next piece.
    const auto flush = [&] {
        writeBytes(piece.bytes(), offset + written);
        written += piece.byteSize();
        piece.clear();
    };
    for (qint64 row = 0; row < rows.rowCount(); ++row) {
        AddRow(rows, row, piece);
        if (piece.byteSize() >= PieceBytes)
            flush();
    }
    // Writes the remainder below 1 MB; with nothing left, writeBytes does nothing.
    flush();
    return written;
}

RowSpillFile::Block RowSpillFile::write(std::unique_ptr<DriverResult> &rows, qint64 bytes)
{
    std::unique_lock guard(m_lock);
    // A disk slower than the rows come: the caller waits rather than memory growing.
    m_written.wait(guard, [&] { return m_pendingBytes < MaxPendingBytes || !m_error.isEmpty(); });
    // Must come before the rows are moved, so that on failure the caller still owns them.
    throwIfFailed();
    Block block;
    block.index = qint64(m_places.size());
    block.rows = rows->rowCount();
    // The new place has offset -1, which tells read to look in the queue.
    m_places.emplace_back();
    m_pendingBytes += bytes;
    m_pending.push_back({block.index, std::shared_ptr<const DriverResult>(std::move(rows)), bytes});
    guard.unlock();
    m_wake.notify_one();
    return block;
}

RowStore RowSpillFile::read(const Block &block, int columnCount) const
{
    Place place;
    std::shared_ptr<const DriverResult> unwritten;
    {
        // The shared pointer copied here keeps the rows alive even if the writer removes the entry
        // right after the lock is released.
        std::lock_guard guard(m_lock);
        place = m_places.at(size_t(block.index));
        if (place.offset < 0)
            for (const Pending &pending : m_pending)
                if (pending.index == block.index)
                    unwritten = pending.rows;
    }
    if (unwritten)
        return RowStore::fromBytes(columnCount, BytesOf(*unwritten), block.rows);
    if (place.offset < 0)
        throw EDatabaseError(QStringLiteral("Stored rows are damaged"));
    QByteArray bytes(qsizetype(place.bytes), Qt::Uninitialized);
    char *data = bytes.data();
    qint64 offset = place.offset;
    qint64 left = place.bytes;
    while (left > 0) {
        const ssize_t got = ::pread(m_fd, data, size_t(left), off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the file ended before the block did, which is reported as an input/output
        // error.
        if (got <= 0)
            throw EDatabaseError(
                QStringLiteral("The rows kept in the temporary folder could not be read: %1")
                    .arg(SystemError(got < 0 ? errno : EIO)));
        data += got;
        offset += got;
        left -= got;
    }
    return RowStore::fromBytes(columnCount, std::move(bytes), block.rows);
}

} // namespace Access
