#pragma once

// A private temporary file that rows are moved to when they need not stay in memory, written
// one block of rows after another in the RowStore layout and read back a block at a time. The
// file is made readable by its owner only and unlinked at once, so nothing is left behind when
// it is closed or the program ends.

#include "platform/access/rowstore.h"

namespace Access
{

class RowSpillFile
{
public:
    // Where in the file a block of rows is.
    struct Block {
        qint64 offset = 0;
        qint64 bytes = 0;
        qint64 rows = 0;
    };

    RowSpillFile(); // raises when the file cannot be made
    ~RowSpillFile();
    RowSpillFile(const RowSpillFile &) = delete;
    RowSpillFile &operator=(const RowSpillFile &) = delete;

    // Writes the rows at the end of the file. Raises when the file cannot take them (a full
    // disk): nothing of them counts as written then.
    Block write(const DriverResult &rows);
    // The rows of a block written before, with the columns they were written with.
    RowStore read(const Block &block, int columnCount) const;
    qint64 size() const { return m_end; }

private:
    void writeBytes(const QByteArray &bytes, qint64 offset);

    int m_fd = -1;
    qint64 m_end = 0;
};

} // namespace Access
