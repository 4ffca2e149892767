#include "platform/textreader.h"

#include "platform/exception.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>

namespace TextReader
{

namespace
{
// The length of the well-formed UTF-8 sequence at i, 0 when none starts there: no overlong
// forms, no surrogates (ED A0..BF), nothing above U+10FFFF.
int SequenceLength(const unsigned char *p, qsizetype n, qsizetype i)
{
    const unsigned char c = p[i];
    if (c < 0x80)
        return 1;
    int follow;
    unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        follow = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        follow = 2;
        if (c == 0xE0)
            low = 0xA0; // overlong below U+0800
        else if (c == 0xED)
            high = 0x9F; // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        follow = 3;
        if (c == 0xF0)
            low = 0x90; // overlong below U+10000
        else if (c == 0xF4)
            high = 0x8F; // above U+10FFFF
    } else {
        return 0; // a continuation byte, C0, C1 or F5..FF
    }
    if (n - i <= follow)
        return 0;
    if (p[i + 1] < low || p[i + 1] > high)
        return 0;
    for (int k = 2; k <= follow; ++k)
        if ((p[i + k] & 0xC0) != 0x80)
            return 0;
    return follow + 1;
}
} // namespace

QString Windows1252Text(const char *data, qsizetype size)
{
    // 0x80..0x9F; the five bytes Windows-1252 leaves undefined keep their C1 code points.
    static const char16_t High[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text(size, Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        out[i] = QChar(c >= 0x80 && c < 0xA0 ? High[c - 0x80] : char16_t(c));
    }
    return text;
}

qsizetype CutSequenceStart(const QByteArray &block)
{
    const auto *p = reinterpret_cast<const unsigned char *>(block.constData());
    const qsizetype n = block.size();
    for (qsizetype i = n - 1; i >= 0 && i >= n - 3; --i) {
        const unsigned char c = p[i];
        if (c < 0x80)
            return n;
        if (c >= 0xC0) {
            const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            return i + length > n ? i : n;
        }
    }
    return n;
}

Utf8Scan ScanUtf8(const QByteArray &data, qsizetype from, bool keepOffsets)
{
    Utf8Scan scan;
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype n = data.size();
    bool inBadRun = false;
    for (qsizetype i = from; i < n;) {
        if (p[i] < 0x80) {
            // ASCII eight bytes at a time.
            ++i;
            quint64 word = 0;
            while (i + 8 <= n && (memcpy(&word, p + i, 8), (word & 0x8080808080808080ULL) == 0))
                i += 8;
            inBadRun = false;
            continue;
        }
        const int length = SequenceLength(p, n, i);
        if (length > 0) {
            ++scan.MultiByte;
            i += length;
            inBadRun = false;
            continue;
        }
        // A run of bad bytes is one bad sequence.
        if (!inBadRun)
            ++scan.BadSequences;
        inBadRun = true;
        if (keepOffsets)
            scan.BadOffsets.push_back(i);
        ++i;
    }
    return scan;
}

Encoding DetectEncoding(const QByteArray &data, int *bomLength, bool guessUtf16)
{
    auto setBom = [&](int n) {
        if (bomLength)
            *bomLength = n;
    };
    setBom(0);
    if (data.startsWith("\xEF\xBB\xBF")) {
        setBom(3);
        return Encoding::UTF8BOM;
    }
    if (data.startsWith("\xFF\xFE")) {
        setBom(2);
        return Encoding::UTF16LE;
    }
    if (data.startsWith("\xFE\xFF")) {
        setBom(2);
        return Encoding::UTF16BE;
    }
    // ASCII text in UTF-16 has a NUL in every other byte. Import files never guess so: a
    // UTF-8 value may hold NUL characters.
    if (guessUtf16) {
        const qsizetype n = std::min<qsizetype>(data.size(), 2048);
        qsizetype evenNul = 0, oddNul = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (data[i] == '\0')
                ++((i % 2) ? oddNul : evenNul);
        }
        const qsizetype pairs = n / 2;
        if (pairs > 0) {
            if (oddNul * 2 > pairs && evenNul * 4 < pairs)
                return Encoding::UTF16LE;
            if (evenNul * 2 > pairs && oddNul * 4 < pairs)
                return Encoding::UTF16BE;
        }
    }
    const Utf8Scan scan = ScanUtf8(data);
    return scan.BadSequences <= scan.MultiByte ? Encoding::UTF8 : Encoding::Windows1252;
}

QString Decode(const QByteArray &data, bool guessUtf16)
{
    int bom = 0;
    const Encoding enc = DetectEncoding(data, &bom, guessUtf16);
    const QByteArray body = data.mid(bom);
    switch (enc) {
    case Encoding::UTF8:
    case Encoding::UTF8BOM:
        return QString::fromUtf8(body);
    case Encoding::UTF16LE:
        return QStringDecoder(QStringDecoder::Utf16LE).decode(body);
    case Encoding::UTF16BE:
        return QStringDecoder(QStringDecoder::Utf16BE).decode(body);
    case Encoding::Windows1252:
        return Windows1252Text(body);
    }
    return QString();
}

TTextFileReader::TTextFileReader(const QString &fileName, bool guessUtf16)
    : m_file(fileName), m_name(fileName)
{
    if (!m_file.open(QIODevice::ReadOnly))
        throw Exception(
            QStringLiteral("Cannot open file \"%1\": %2").arg(fileName, m_file.errorString()));
    Encoding enc = DetectEncoding(readBytes(2048), &m_bom, guessUtf16);
    if (enc == Encoding::UTF8 || enc == Encoding::UTF8BOM || enc == Encoding::Windows1252) {
        // Decided as for the whole file, a block at a time: a sequence cut by a block's end
        // is carried into the next.
        m_file.seek(m_bom);
        qsizetype multiByte = 0, badSequences = 0;
        QByteArray carry;
        while (!m_file.atEnd()) {
            const QByteArray block = carry + readBytes(ReadSize);
            const qsizetype cut = m_file.atEnd() ? block.size() : CutSequenceStart(block);
            const Utf8Scan scan = ScanUtf8(block.left(cut));
            multiByte += scan.MultiByte;
            badSequences += scan.BadSequences;
            carry = block.mid(cut);
        }
        if (enc != Encoding::UTF8BOM)
            enc = badSequences <= multiByte ? Encoding::UTF8 : Encoding::Windows1252;
        m_badUtf8 = enc != Encoding::Windows1252 && badSequences > 0;
    }
    m_encoding = enc;
    Rewind();
}

void TTextFileReader::makeDecoder()
{
    m_decoder.reset();
    switch (m_encoding) {
    case Encoding::UTF8:
    case Encoding::UTF8BOM:
        m_decoder.emplace(QStringDecoder::Utf8);
        break;
    case Encoding::UTF16LE:
        m_decoder.emplace(QStringDecoder::Utf16LE);
        break;
    case Encoding::UTF16BE:
        m_decoder.emplace(QStringDecoder::Utf16BE);
        break;
    case Encoding::Windows1252:
        break; // one byte a character: no state to carry
    }
}

void TTextFileReader::Rewind()
{
    if (!m_file.seek(m_bom))
        throw Exception(
            QStringLiteral("Cannot read file \"%1\": %2").arg(m_name, m_file.errorString()));
    makeDecoder();
}

QByteArray TTextFileReader::ReadUtf8()
{
    if (m_encoding == Encoding::UTF8 || m_encoding == Encoding::UTF8BOM)
        return readBytes(ReadSize);
    return Read().toUtf8();
}

TTextFileReader::~TTextFileReader() = default;

QByteArray TTextFileReader::readBytes(qint64 maxBytes)
{
    const QByteArray data = m_file.read(maxBytes);
    if (m_file.error() != QFileDevice::NoError)
        throw Exception(
            QStringLiteral("Cannot read file \"%1\": %2").arg(m_name, m_file.errorString()));
    return data;
}

bool TTextFileReader::AtEnd() const
{
    return m_file.atEnd();
}

QString TTextFileReader::Read()
{
    const QByteArray data = readBytes(ReadSize);
    if (!m_decoder)
        return Windows1252Text(data);
    QString text = m_decoder->decode(data);
    if (AtEnd())
        text += m_decoder->decode(QByteArray()); // a cut sequence at the end
    return text;
}

QByteArray ReadFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(
            QStringLiteral("Cannot open file \"%1\": %2").arg(fileName, file.errorString()));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Exception(
            QStringLiteral("Cannot read file \"%1\": %2").arg(fileName, file.errorString()));
    return data;
}

QString ReadTextFile(const QString &fileName)
{
    return Decode(ReadFile(fileName));
}

QByteArray ToUtf8(const QByteArray &data, bool guessUtf16)
{
    int bom = 0;
    switch (DetectEncoding(data, &bom, guessUtf16)) {
    case Encoding::UTF8:
        return data;
    case Encoding::UTF8BOM:
        return data.mid(bom);
    default:
        return Decode(data, guessUtf16).toUtf8();
    }
}

void WriteTextFile(const QString &fileName, const QString &text)
{
    // Written beside the file and renamed over it: a failed write keeps the old file.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(
            QStringLiteral("Cannot write file \"%1\": %2").arg(fileName, file.errorString()));
    const QByteArray data = text.toUtf8();
    if (file.write(data) != data.size() || !file.commit())
        throw Exception(
            QStringLiteral("Cannot write file \"%1\": %2").arg(fileName, file.errorString()));
}

} // namespace TextReader
