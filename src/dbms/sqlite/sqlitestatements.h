#pragma once

// The statements of the SQLite dialect. The databases of an SQLite connection are its schema
// names: "main", "temp" and the alias of every attached file. A listing's statement is the lines
// of the query's SQL text joined by line breaks.

#include <QString>

// ATTACH of FileName as Alias; the KEY clause only when Encrypted (an empty key included).
QString SQLiteAttachSQL(const QString &FileName, const QString &Alias, bool Encrypted,
                        const QString &Key);
QString SQLiteDetachSQL(const QString &Alias);

QString SQLiteDatabasesSQL();
// The objects of one type in Container's catalogue; an empty Container reads the catalogue the
// server picks by itself.
QString SQLiteTablesSQL(const QString &Container);
QString SQLiteViewsSQL(const QString &Container);
QString SQLiteTriggersSQL(const QString &Container);

QString SQLiteAnalyzeTableSQL(const QString &Container, const QString &Table);
// A non-empty Option follows on a line of its own, after one blank.
QString SQLiteReindexTableSQL(const QString &Container, const QString &Table,
                              const QString &Option);
QString SQLiteAnalyzeDatabaseSQL(const QString &Database);
// REINDEX and VACUUM take no database: REINDEX rebuilds every index of every database of the
// connection, VACUUM is run for "main" only.
QString SQLiteReindexDatabaseSQL();
QString SQLiteVacuumSQL();
