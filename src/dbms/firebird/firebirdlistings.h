#pragma once

// The catalogue statements of the Firebird listings. Each is the lines of the query's SQL text
// joined by line breaks. Firebird has no databases or schemas inside a connection, so every
// statement reads the whole database. Version is the connection's ServerVersionNumber, made from
// the database's on-disk structure (ODS 11.0 = 11000000, ODS 12.0 = 12000000).

#include <QString>

// Generators and roles have a description from ODS 11 on.
constexpr int FirebirdDescriptionVersion = 11000000;
// From ODS 12 on, RDB$FUNCTIONS also holds PSQL, UDR and packaged functions; only the rows with
// the legacy flag are external functions.
constexpr int FirebirdLegacyFlagVersion = 12000000;

QString FirebirdTablesSQL();
QString FirebirdViewsSQL();
QString FirebirdProceduresSQL();
QString FirebirdFunctionsSQL(int Version);
QString FirebirdTriggersSQL();
QString FirebirdSequencesSQL(int Version);
QString FirebirdUsersSQL();
QString FirebirdRolesSQL(int Version);
QString FirebirdDomainsSQL();
QString FirebirdExceptionsSQL();

// The line that gives generator and role listings their COMMENT column: the description where
// the catalogue has one, else an empty text.
QString FirebirdCommentLine(int Version);
