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
// From SQLite 3.33 on, every database's catalogue answers to the name sqlite_master; before, the
// temp database's answers only to sqlite_temp_master (SQLCipher 3.4 is built on SQLite 3.15).
constexpr int SQLiteSchemaAliasVersion = 3033000;

// The objects of one type in Container's catalogue; an empty Container reads the catalogue the
// server picks by itself. Version is the library's version number.
QString SQLiteTablesSQL(const QString &Container, int Version);
QString SQLiteViewsSQL(const QString &Container, int Version);
QString SQLiteTriggersSQL(const QString &Container, int Version);

QString SQLiteAnalyzeTableSQL(const QString &Container, const QString &Table);
// A non-empty Option follows on a line of its own, after one blank.
QString SQLiteReindexTableSQL(const QString &Container, const QString &Table,
                              const QString &Option);
QString SQLiteAnalyzeDatabaseSQL(const QString &Database);
// REINDEX and VACUUM take no database: REINDEX rebuilds every index of every database of the
// connection, VACUUM is run for "main" only.
QString SQLiteReindexDatabaseSQL();
QString SQLiteVacuumSQL();
