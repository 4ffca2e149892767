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
constexpr qint64 MaxPendingBytes = qint64(16) << 20;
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
    m_writer = std::thread([this] { writeLoop(); });
}

RowSpillFile::~RowSpillFile()
{
    {
        std::lock_guard guard(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    m_writer.join();
    if (m_fd >= 0)
        ::close(m_fd);
}

void RowSpillFile::writeLoop()
{
    std::unique_lock guard(m_lock);
    for (;;) {
        m_wake.wait(guard, [&] { return m_stop || (!m_pending.empty() && m_error.isEmpty()); });
        if (m_stop)
            return;
        const Pending next = m_pending.front();
        guard.unlock();
        QString error;
        try {
            writeBytes(next.bytes, next.offset);
        } catch (const EDatabaseError &e) {
            error = e.message();
        }
        guard.lock();
        if (error.isEmpty()) {
            m_pending.pop_front();
            m_pendingBytes -= next.bytes.size();
        } else {
            // The blocks not written stay here, readable; no other write is tried.
            m_error = error;
        }
        m_written.notify_all();
    }
}

void RowSpillFile::throwIfFailed() const
{
    if (!m_error.isEmpty())
        throw EDatabaseError(m_error);
}

void RowSpillFile::flush()
{
    std::unique_lock guard(m_lock);
    m_written.wait(guard, [&] { return m_pending.empty() || !m_error.isEmpty(); });
    throwIfFailed();
}

void RowSpillFile::writeBytes(const QByteArray &bytes, qint64 offset)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::pwrite(m_fd, data, size_t(left), off_t(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw EDatabaseError(
                QStringLiteral("The rows read could not be kept in the temporary folder %1: %2")
                    .arg(QDir::tempPath(), SystemError(written < 0 ? errno : ENOSPC)));
        data += written;
        offset += written;
        left -= written;
    }
}

RowSpillFile::Block RowSpillFile::write(const DriverResult &rows)
{
    {
        std::lock_guard guard(m_lock);
        throwIfFailed();
    }
    Block block;
    block.rows = rows.rowCount();
    QByteArray bytes;
    if (const auto *stored = dynamic_cast<const StoredResult *>(&rows)) {
        bytes = stored->rows().bytes();
    } else {
        const int columns = rows.columnCount();
        RowStore store(columns);
        for (qint64 row = 0; row < block.rows; ++row) {
            store.beginRow();
            for (int column = 0; column < columns; ++column) {
                if (rows.isNull(row, column))
                    store.addNull();
                else
                    store.addCell(rows.value(row, column));
            }
            store.endRow();
        }
        bytes = store.bytes();
    }
    block.bytes = bytes.size();
    std::unique_lock guard(m_lock);
    // A disk slower than the rows come: the caller waits rather than memory growing.
    m_written.wait(guard,
                   [&] { return m_pendingBytes < MaxPendingBytes || !m_error.isEmpty(); });
    throwIfFailed();
    block.offset = m_end;
    m_end += block.bytes;
    m_pendingBytes += block.bytes;
    m_pending.push_back({block.offset, std::move(bytes)});
    guard.unlock();
    m_wake.notify_one();
    return block;
}

RowStore RowSpillFile::read(const Block &block, int columnCount) const
{
    {
        std::lock_guard guard(m_lock);
        for (const Pending &pending : m_pending)
            if (pending.offset == block.offset)
                return RowStore::fromBytes(columnCount, pending.bytes, block.rows);
    }
    QByteArray bytes(qsizetype(block.bytes), Qt::Uninitialized);
    char *data = bytes.data();
    qint64 offset = block.offset;
    qint64 left = block.bytes;
    while (left > 0) {
        const ssize_t got = ::pread(m_fd, data, size_t(left), off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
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
