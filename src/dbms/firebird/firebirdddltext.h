#pragma once

// Text pieces the Firebird designers share when they read the catalogue and write DDL.

#include <QString>
#include <QStringList>

class TMConnection;

// A name in double quotes, inner double quotes doubled.
QString FirebirdQuotedName(const QString &Name);
// A text literal in single quotes, inner single quotes doubled.
QString FirebirdLiteral(const QString &Value);
// A character set or collation name for DDL: as it is when it is a plain upper-case
// identifier (what the server lists), else quoted, so no name can change the statement.
QString FirebirdSymbol(const QString &Name);
// The condition of a stored CHECK clause (of a table's check or a domain): "CHECK ( A > 0 )"
// gives "A > 0"; empty when the text is no CHECK clause.
QString FirebirdCheckCondition(const QString &Source);
// Catalogue names are CHAR(31) or CHAR(63) and arrive padded with blanks, which Firebird never
// keeps in a name.
QString TrimCatalogName(const QString &Name);

// The server's character sets, and its collations as "charset=collation" entries. Errors
// reach the caller.
QStringList FirebirdCharacterSets(TMConnection *Connection);
QStringList FirebirdCollations(TMConnection *Connection);
