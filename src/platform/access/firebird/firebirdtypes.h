#pragma once

// Firebird column descriptions and value decoding, free of any session so they can be
// tested alone.

#include "platform/access/driver.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>
#include <ibase.h>

namespace Access
{

// Converts between the connection's character set (lc_ctype) and UTF-8/UTF-16. UTF8,
// UNICODE_FSS and NONE pass bytes through unchanged.
class FirebirdCodec
{
public:
    // Raises EDatabaseError for a character set that has no converter here.
    void setCharset(const QString &name);
    const QString &charset() const { return m_name; }
    bool passThrough() const { return m_passThrough; }
    int bytesPerChar() const { return m_bytesPerChar; }

    QByteArray toUtf8(const char *data, qsizetype size);
    QString toUnicode(const char *data, qsizetype size);
    QByteArray encode(const QString &text);

private:
    QString m_name = QStringLiteral("UTF8");
    bool m_passThrough = true;
    int m_bytesPerChar = 4;
    QStringDecoder m_decoder;
    QStringEncoder m_encoder;
};

// The converter name Qt knows for a Firebird character set, empty when there is none.
QByteArray FirebirdCharsetCodecName(const QString &firebirdName);
// Largest bytes per character of a Firebird character set id (the low byte of sqlsubtype).
int FirebirdBytesPerChar(int charsetId);
constexpr int FirebirdCharsetNone = 0;
constexpr int FirebirdCharsetOctets = 1;

// The column of an output XSQLVAR; `names` converts the labels.
ColumnInfo FirebirdColumn(const XSQLVAR &var, FirebirdCodec &names);

// Canonical text of a fixed-size value (numbers, booleans, dates and times); `type` is
// sqltype without the nullable bit. Returns false for types it does not decode.
bool FirebirdScalarText(int type, int scale, const char *data, QByteArray &out);

// CHAR values arrive padded to the byte length of the buffer; keep `chars` characters
// (blank-padded as the server pads them) of UTF-8 text.
void FirebirdTrimCharPadding(QByteArray &utf8, int chars);

} // namespace Access
