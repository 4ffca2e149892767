/*
 * Makes a plain file name out of an object name, and packs one finished file into a zip archive
 * through libzip, raising an Exception with libzip's reason when a step fails.
 */
#include "data/export/exportfiles.h"

#include "platform/exception.h"
#include "resources/uistrings.h"

#include <QFile>
#include <QFileInfo>
#include <zip.h>

QString SafeFileBaseName(const QString &ObjectName)
{
    if (ObjectName.isEmpty())
        return QStringLiteral("dataset");
    QString name = ObjectName;
    // Replaced one for one, so the length stays: "a/b\c" gives "a_b_c".
    for (QChar &c : name)
        if (c == u'/' || c == u'\\' || c.unicode() < 32 || c.unicode() == 127)
            c = u'_';
    // A name made of dots alone would name the folder itself or its parent.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        name.replace(u'.', u'_');
    return name;
}

void ZipSingleFile(const QString &ZipFileName, const QString &FileName)
{
    auto fail = [&](const QString &Reason) {
        throw Exception(UIStrings::CannotWriteArchive(ZipFileName, Reason));
    };
    int code = 0;
    const QByteArray zipPath = QFile::encodeName(ZipFileName);
    zip_t *archive = zip_open(zipPath.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString reason = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        fail(reason);
    }
    const QByteArray filePath = QFile::encodeName(FileName);
    const QByteArray entry = QFileInfo(FileName).fileName().toUtf8();
    // Length -1 means up to the end of the file. libzip reads the data in zip_close, so the file
    // must stay in place until then.
    zip_source_t *source = zip_source_file(archive, filePath.constData(), 0, -1);
    if (!source || zip_file_add(archive, entry.constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
        // The text belongs to the archive, so it is copied before zip_discard frees it.
        const QString reason = QString::fromLocal8Bit(zip_strerror(archive));
        // The archive owns the source only after a successful zip_file_add.
        if (source)
            zip_source_free(source);
        zip_discard(archive);
        fail(reason);
    }
    // The archive is written to a temporary file and renamed over the old one here.
    if (zip_close(archive) < 0) {
        const QString reason = QString::fromLocal8Bit(zip_strerror(archive));
        // A failed zip_close leaves the archive open, so it is freed here.
        zip_discard(archive);
        fail(reason);
    }
}
