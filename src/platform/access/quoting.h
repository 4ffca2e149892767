#pragma once

#include <QString>

namespace Access
{

// `text` between two `quote` characters, each quote inside doubled: the form of SQL string
// literals ('it''s') and of delimited identifiers ("a""b") in every server the drivers reach.
inline QString QuoteWith(const QString &text, QChar quote)
{
    QString out = text;
    out.replace(quote, QString(2, quote));
    return quote + out + quote;
}

} // namespace Access
