// The text reader's encoding detection and decoding. What it takes for valid UTF-8 (no mark)
// must decode without loss; a byte-order mark is reported with its length.

#include "fuzzsupport.h"
#include "platform/textreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::begin(data, size);
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    int bom = -1;
    const TextReader::Encoding encoding = TextReader::DetectEncoding(bytes, &bom);
    const QString text = TextReader::Decode(bytes);
    switch (encoding) {
    case TextReader::Encoding::UTF8: {
        FUZZ_CHECK(bom == 0, QString::number(bom));
        // UTF-8 but for fewer bad sequences than good multi-byte ones; a valid file decodes
        // without loss.
        const TextReader::Utf8Scan scan = TextReader::ScanUtf8(bytes);
        FUZZ_CHECK(scan.BadSequences <= scan.MultiByte, QString::fromLatin1(bytes.toHex(' ')));
        if (scan.BadSequences == 0)
            FUZZ_CHECK(text.toUtf8() == bytes, QString::fromLatin1(bytes.toHex(' ')));
        break;
    }
    case TextReader::Encoding::UTF8BOM:
        FUZZ_CHECK(bom == 3 && bytes.startsWith("\xEF\xBB\xBF"), QString::number(bom));
        break;
    case TextReader::Encoding::UTF16LE:
    case TextReader::Encoding::UTF16BE:
        FUZZ_CHECK(bom == 0 || bom == 2, QString::number(bom));
        break;
    case TextReader::Encoding::Windows1252:
        // One character a byte: nothing lost, nothing replaced.
        FUZZ_CHECK(bom == 0, QString::number(bom));
        FUZZ_CHECK(text.size() == bytes.size() && !text.contains(QChar::ReplacementCharacter),
                   QString::fromLatin1(bytes.toHex(' ')));
        break;
    }
    return 0;
}
