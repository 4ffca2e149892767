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
}

RowSpillFile::~RowSpillFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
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
    Block block;
    block.offset = m_end;
    block.rows = rows.rowCount();
    if (const auto *stored = dynamic_cast<const StoredResult *>(&rows)) {
        writeBytes(stored->rows().bytes(), block.offset);
        block.bytes = stored->rows().bytes().size();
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
        writeBytes(store.bytes(), block.offset);
        block.bytes = store.bytes().size();
    }
    m_end += block.bytes;
    return block;
}

RowStore RowSpillFile::read(const Block &block, int columnCount) const
{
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
