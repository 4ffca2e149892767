#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <optional>
#include <vector>

// Reads SQL, script, import and memo files whatever their encoding: a byte-order mark decides
// (UTF-8, UTF-16); then, unless guessUtf16 is off, the pattern of NUL bytes in the first 2048
// bytes (UTF-16 without a mark); else the file is UTF-8 unless it holds more invalid UTF-8
// sequences than valid multi-byte ones, and then it is a legacy 8-bit file in Windows-1252
// (Latin-1's printable superset: 0x80 is the euro sign, 0x93 and 0x94 the curly quotes). A file
// that is UTF-8 but for a few bad sequences stays UTF-8 as a whole.
// Import files are read with guessUtf16 off: NULs never choose UTF-16 without a mark.
namespace TextReader
{

enum class Encoding { UTF8, UTF8BOM, UTF16LE, UTF16BE, Windows1252 };

struct Utf8Scan {
    qsizetype MultiByte = 0;           // well-formed sequences of two bytes or more
    qsizetype BadSequences = 0;        // runs of bytes that are no part of a well-formed sequence
    std::vector<qsizetype> BadOffsets; // every such byte, when asked for
};
Utf8Scan ScanUtf8(const QByteArray &data, qsizetype from = 0, bool keepOffsets = false);
// Where a multi-byte sequence that the block's end cuts off begins; the block's size when none.
qsizetype CutSequenceStart(const QByteArray &block);

// UTF-8 to text, keeping U+FEFF at the start, which QString::fromUtf8 drops as a byte-order
// mark: within a file it is a value's own character.
inline QString Utf8Text(const char *data, qsizetype size)
{
    qsizetype marks = 0;
    while (size - 3 * marks >= 3 && static_cast<unsigned char>(data[3 * marks]) == 0xEF &&
           static_cast<unsigned char>(data[3 * marks + 1]) == 0xBB &&
           static_cast<unsigned char>(data[3 * marks + 2]) == 0xBF)
        ++marks;
    if (marks == 0)
        return QString::fromUtf8(data, size);
    return QString(marks, QChar(0xFEFF)) + QString::fromUtf8(data + 3 * marks, size - 3 * marks);
}
inline QString Utf8Text(const QByteArray &data) { return Utf8Text(data.constData(), data.size()); }

// Windows-1252 to text. The five bytes it leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// become the C1 code points of the same number, so that no byte is lost.
QString Windows1252Text(const char *data, qsizetype size);
inline QString Windows1252Text(const QByteArray &data)
{
    return Windows1252Text(data.constData(), data.size());
}

Encoding DetectEncoding(const QByteArray &data, int *bomLength = nullptr, bool guessUtf16 = true);
QString Decode(const QByteArray &data, bool guessUtf16 = true);
// Raises Exception when the file cannot be read.
QString ReadTextFile(const QString &fileName);
// The file's bytes as they are; raises Exception when the file cannot be read.
QByteArray ReadFile(const QString &fileName);
// The text as UTF-8 without a byte-order mark; UTF-8 input comes back as it is (no copy).
QByteArray ToUtf8(const QByteArray &data, bool guessUtf16 = true);
// Writes the text as UTF-8 without a byte-order mark; raises Exception when it cannot.
void WriteTextFile(const QString &fileName, const QString &text);

// A text file read piece by piece, decoded as ReadTextFile decodes it whole, so that memory
// stays flat in the file's size. Raises Exception when the file cannot be read.
class TTextFileReader
{
public:
    explicit TTextFileReader(const QString &fileName, bool guessUtf16 = true);
    ~TTextFileReader();
    bool AtEnd() const;
    // The next piece of text, about a megabyte of the file.
    QString Read();
    // The next piece as UTF-8 without a byte-order mark: a UTF-8 file's own bytes, bad
    // sequences and all (see HasBadUtf8); any other file's text converted.
    QByteArray ReadUtf8();
    // A UTF-8 file that holds bytes that are no UTF-8 (fewer than its good sequences).
    bool HasBadUtf8() const { return m_badUtf8; }
    Encoding FileEncoding() const { return m_encoding; }
    // Back to the start of the text.
    void Rewind();
    qint64 Size() const { return m_file.size(); }
    qint64 Position() const { return m_file.pos(); }

private:
    static constexpr qint64 ReadSize = qint64(1) << 20;
    QByteArray readBytes(qint64 maxBytes);
    void makeDecoder();

    QFile m_file;
    QString m_name;
    Encoding m_encoding = Encoding::UTF8;
    int m_bom = 0;
    bool m_badUtf8 = false;
    std::optional<QStringDecoder> m_decoder; // none: Windows-1252
};

} // namespace TextReader
