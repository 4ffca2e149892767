#pragma once

// The parsing side of the value texts the export writes: number texts with a chosen decimal
// and thousand separator, and binary values as hexadecimal or base64 text. Kept in a namespace
// of its own until the export's codec module takes these functions in.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>

namespace ImportCodec
{

// Every DecimalSeparator becomes ".", the separator the program's number conversions expect;
// otherwise every ThousandSeparator is dropped. A NUL separator means none.
QString UnformatNumberText(const QString &Text, QChar DecimalSeparator, QChar ThousandSeparator);

// The bytes of hexadecimal digit pairs (either case), read by the rule of the export's codec
// (HexTextToBytes). Raises EConvertError naming the position of a character that is no
// hexadecimal digit, and for an odd number of digits: a damaged value never arrives with the
// wrong size.
void HexTextToStream(QStringView Text, QByteArray &Stream);
// The bytes of a base64 text (standard alphabet, "=" padding), read by the rule of the export's
// codec (Base64TextToBytes): white space is skipped; any other character outside the alphabet,
// or data after the padding, raises EConvertError naming its position.
void Base64TextToStream(QStringView Text, QByteArray &Stream);

} // namespace ImportCodec
