#pragma once

// The single entry of an archive the export wrote: its name and bytes, and the number of
// entries in Count.

#include <QByteArray>
#include <QFile>
#include <QPair>
#include <QString>
#include <zip.h>

namespace TestSupport
{

inline QPair<QString, QByteArray> ZipEntry(const QString &ZipFile, int *Count)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(ZipFile).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    *Count = int(zip_get_num_entries(archive, 0));
    zip_stat_t stat;
    zip_stat_index(archive, 0, 0, &stat);
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    zip_file_t *file = zip_fopen_index(archive, 0, 0);
    zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    const QString name = QString::fromUtf8(stat.name);
    zip_close(archive);
    return {name, bytes};
}

} // namespace TestSupport
