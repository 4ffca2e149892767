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

// The escape sequence that stands for `c` inside a MySQL string literal read with backslash
// escapes, or nullptr where `c` stands for itself: a backslash doubled, a NUL as \0 and a CR as
// \r, as the server's own SHOW CREATE TABLE writes them (its command-line client refuses a raw
// NUL in a statement, and script readers take a CR LF for a plain line break). Quotes are left
// to the caller. Under NO_BACKSLASH_ESCAPES none of them is an escape.
inline const char *MySQLBackslashEscape(char16_t c)
{
    switch (c) {
    case u'\\':
        return "\\\\";
    case u'\0':
        return "\\0";
    case u'\r':
        return "\\r";
    default:
        return nullptr;
    }
}

} // namespace Access
