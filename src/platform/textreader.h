#pragma once

#include <QByteArray>
#include <QString>

// Reads SQL, script, import and memo files whatever their encoding: a byte-order mark decides,
// else the pattern of NUL bytes in the first 2048 bytes (UTF-16 without a mark), else UTF-8
// when the bytes are valid UTF-8, else the locale's encoding (Latin-1 under a UTF-8 locale).
namespace TextReader
{

enum class Encoding { UTF8, UTF8BOM, UTF16LE, UTF16BE, Locale };

Encoding DetectEncoding(const QByteArray &data, int *bomLength = nullptr);
QString Decode(const QByteArray &data);
// Raises Exception when the file cannot be read.
QString ReadTextFile(const QString &fileName);
// The file's bytes as they are; raises Exception when the file cannot be read.
QByteArray ReadFile(const QString &fileName);
// The text as UTF-8 without a byte-order mark; UTF-8 input comes back as it is (no copy).
QByteArray ToUtf8(const QByteArray &data);
// Writes the text as UTF-8 without a byte-order mark; raises Exception when it cannot.
void WriteTextFile(const QString &fileName, const QString &text);

} // namespace TextReader
