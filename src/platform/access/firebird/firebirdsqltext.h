#pragma once

// Reading Firebird statement text: tokens with quoted texts and comments taken whole, so the
// driver can recognise the statements it handles itself and the texts it must pass aside.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

namespace Access
{

struct FirebirdToken {
    enum Kind { Word, Text, HexText, AltText, QuotedName, Symbol };
    Kind kind;
    qsizetype start;
    qsizetype end;           // one past the last character
    bool introduced = false; // a text preceded by a character set introducer (_UTF8 '...')
    bool isText() const { return kind == Text || kind == HexText || kind == AltText; }
};

// Tokens of `sql`, comments and blanks left out. Dialect 1 reads "..." as text.
QList<FirebirdToken> FirebirdTokens(QStringView sql, int dialect);

// The content of a text token: quotes removed and doubled quotes made single; for x'..'
// the hexadecimal digits.
QString FirebirdTokenText(QStringView sql, const FirebirdToken &token);

// "DROP DATABASE" alone (which the client library runs, not the server's SQL).
bool FirebirdIsDropDatabase(QStringView sql, int dialect);

// A COMMIT or ROLLBACK with RETAIN or RETAINING.
bool FirebirdRetains(QStringView sql, int dialect);

// A CREATE DATABASE (or SCHEMA) statement whose file text is exactly `fileName`, with that
// text replaced by `target` ("host/port:file"); any other statement comes back unchanged.
QString FirebirdRetargetCreateDatabase(const QString &sql, const QString &fileName,
                                       const QString &target, int dialect);

// A Firebird string literal of `text`; a NUL in it goes as ASCII_CHAR(0).
QString FirebirdQuoteText(const QString &text);

// A time or timestamp cell's text at the server's precision, a tenth of a millisecond, which
// is the longest fraction it reads: "03:04:05.123400" -> "03:04:05.1234"; what follows stays.
QByteArray FirebirdTimeText(const QByteArray &value);

} // namespace Access
