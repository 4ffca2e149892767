#include "data/import/importcodec.h"

#include "platform/dataset/field.h"
#include "resources/uistrings.h"

namespace ImportCodec
{

QString UnformatNumberText(const QString &Text, QChar DecimalSeparator, QChar ThousandSeparator)
{
    // Nothing to change: the text is shared, not copied.
    if ((DecimalSeparator.isNull() || DecimalSeparator == u'.') &&
        (ThousandSeparator.isNull() || !Text.contains(ThousandSeparator)))
        return Text;
    QString result;
    result.reserve(Text.size());
    for (const QChar c : Text) {
        if (!DecimalSeparator.isNull() && c == DecimalSeparator)
            result += u'.';
        else if (ThousandSeparator.isNull() || c != ThousandSeparator)
            result += c;
    }
    return result;
}

namespace
{
int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

int Base64Digit(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    return -1;
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}
} // namespace

void HexTextToStream(QStringView Text, QByteArray &Stream)
{
    const qsizetype n = Text.size();
    if (n % 2 != 0)
        throw EConvertError(UIStrings::ImportBadHexLength(int(n)));
    QByteArray bytes(n / 2, Qt::Uninitialized);
    char *out = bytes.data();
    for (qsizetype i = 0; i < n; i += 2) {
        const int high = HexDigit(Text[i].unicode());
        const int low = HexDigit(Text[i + 1].unicode());
        if (high < 0 || low < 0)
            throw EConvertError(UIStrings::ImportBadHexDigit(int(high < 0 ? i : i + 1) + 1));
        out[i / 2] = char(high << 4 | low);
    }
    Stream = std::move(bytes);
}

void Base64TextToStream(QStringView Text, QByteArray &Stream)
{
    QByteArray bytes;
    bytes.reserve(Text.size() * 3 / 4);
    quint32 buffer = 0;
    int bits = 0;
    int padding = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t c = Text[i].unicode();
        if (IsBlank(c))
            continue;
        if (c == u'=') {
            ++padding;
            continue;
        }
        const int digit = Base64Digit(c);
        if (digit < 0 || padding > 0)
            throw EConvertError(UIStrings::ImportBadBase64(int(i) + 1));
        buffer = buffer << 6 | quint32(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += char(buffer >> bits & 0xFF);
        }
    }
    // Six bits left over cannot come from whole bytes; padding beyond two is no base64 either.
    if (bits >= 6 || padding > 2)
        throw EConvertError(UIStrings::ImportBadBase64(int(Text.size())));
    Stream = bytes;
}

} // namespace ImportCodec
