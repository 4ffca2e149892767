#pragma once

// Reading SQLite's stored CREATE statements: names in each of SQLite's quoted forms, lists cut
// at the commas that separate their items, and the catalogue a database's objects are kept in.

#include "core/sharedtypes.h"

#include <QString>
#include <QStringList>

// A regular-expression piece that matches Name bare, in double quotes, square brackets,
// backquotes or single quotes (inner quotes doubled), optionally after a database name and ".".
QString SQLiteNamePattern(const QString &Name);
// An identifier as SQLite reads it: one pair of enclosing quotes, brackets or backquotes
// removed and doubled inner quotes undone; other text is returned as it stands.
QString SQLiteUnquoteName(const QString &Name);
// Text split at the commas that stand outside parentheses, quotes and comments; each item
// trimmed, empty items kept.
QStringList SplitSQLiteList(const QString &Text);
// The position of the ")" that closes the "(" at Open, skipping quoted text; -1 when none.
int MatchingSQLiteParenthesis(const QString &Text, int Open);
// The first identifier of an item (quoted or bare) and the position behind it.
QString SQLiteLeadingName(const QString &Text, int *End = nullptr);
// The position behind the (qualified) name that starts at Pos and the blanks after it.
int SkipSQLiteQualifiedName(const QString &Text, int Pos);
// The catalogue table of Database: "sqlite_temp_master" for the temp database of libraries
// before 3.33 (which know no other name for it), else "sqlite_master".
QString SQLiteCatalogTable(const QString &Database, int Version);
// "Database"."catalogue" for a connection's library version.
QString SQLiteQualifiedCatalog(const QString &Database, int Version);
