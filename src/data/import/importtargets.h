#pragma once

// The catalogue statements that list a target table's columns for the import mapping, per
// server kind, and the field type and size each kind's catalogue type gives.

#include "core/sharedtypes.h"
#include "platform/access/fieldtype.h"

#include <QString>

// PostgreSQL 12 dropped pg_attrdef.adsrc: from there on the default is read with pg_get_expr.
constexpr int PostgreSQLNoAdsrcVersion = 12000000;

QString ImportMySQLColumnsSQL(const QString &Database, const QString &Table);
QString ImportPostgreSQLColumnsSQL(int ServerVersion, const QString &Schema, const QString &Table,
                                   bool CaseSensitive);
QString ImportOracleColumnsSQL(const QString &Schema, const QString &Table, bool CaseSensitive);
QString ImportFirebirdColumnsSQL(const QString &Table);
QString ImportSQLiteColumnsSQL(const QString &Database, const QString &Table);

struct TImportColumnType {
    TFieldType DataType = ftUnknown;
    int Size = 0;
    bool operator==(const TImportColumnType &) const = default;
};

// A NULL catalogue value is given as a null QString.
TImportColumnType MySQLImportColumnType(const QString &Type);
TImportColumnType PostgreSQLImportColumnType(const QString &DataType, const QString &Length);
TImportColumnType OracleImportColumnType(const QString &DataType, const QString &CharColDeclLength,
                                         const QString &DataLength);
TImportColumnType FirebirdImportColumnType(const QString &FieldType,
                                           const QString &CharacterLength);
TImportColumnType SQLiteImportColumnType(const QString &Type);
