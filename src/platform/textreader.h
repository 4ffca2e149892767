#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <optional>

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

// A text file read piece by piece, decoded as ReadTextFile decodes it whole, so that memory
// stays flat in the file's size. Raises Exception when the file cannot be read.
class TTextFileReader
{
public:
    explicit TTextFileReader(const QString &fileName);
    ~TTextFileReader();
    bool AtEnd() const;
    // The next piece of text, about a megabyte of the file.
    QString Read();
    qint64 Size() const { return m_file.size(); }
    qint64 Position() const { return m_file.pos(); }

private:
    static constexpr qint64 ReadSize = qint64(1) << 20;
    QByteArray readBytes(qint64 maxBytes);

    QFile m_file;
    QString m_name;
    std::optional<QStringDecoder> m_decoder; // none: Latin-1
};

} // namespace TextReader
