#include "data/import/importcodec.h"

#include "data/export/valuecodec.h"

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
// The export's own reading of its texts: one rule for what is written and what is read.
void Decoded(QStringView Text, QByteArray &Stream, QByteArray (*Read)(QByteArrayView))
{
    try {
        Stream = Read(Text.toUtf8());
    } catch (const EValueTextError &E) {
        throw EConvertError(E.message());
    }
}
} // namespace

void HexTextToStream(QStringView Text, QByteArray &Stream)
{
    Decoded(Text, Stream, &::HexTextToBytes);
}

void Base64TextToStream(QStringView Text, QByteArray &Stream)
{
    Decoded(Text, Stream, &::Base64TextToBytes);
}

} // namespace ImportCodec
