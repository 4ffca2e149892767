#pragma once

// The catalogue statements that list a target table's columns for the import mapping, per
// server kind, and the field type and size each kind's catalogue type gives.

#include "core/sharedtypes.h"
#include "platform/access/fieldtype.h"

#include <QString>
#include <QVector>

class TMConnection;

// PostgreSQL 12 dropped pg_attrdef.adsrc: from there on the default is read with pg_get_expr.
constexpr int PostgreSQLNoAdsrcVersion = 12000000;
// PostgreSQL: identity columns came with 10, generated columns with 12.
constexpr int PostgreSQLIdentityVersion = 10000000;
constexpr int PostgreSQLGeneratedVersion = 12000000;
// SQLite lists generated columns only in table_xinfo, which came with 3.26.
constexpr int SQLiteXInfoVersion = 3026000;

QString ImportMySQLColumnsSQL(const QString &Database, const QString &Table);
QString ImportPostgreSQLColumnsSQL(int ServerVersion, const QString &Schema, const QString &Table,
                                   bool CaseSensitive);
QString ImportOracleColumnsSQL(const QString &Schema, const QString &Table, bool CaseSensitive);
QString ImportFirebirdColumnsSQL(const QString &Table);
QString ImportSQLiteColumnsSQL(const QString &Database, const QString &Table,
                               int ServerVersion = 0);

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

// SHOW COLUMNS' Extra of a generated column ("VIRTUAL GENERATED", "STORED GENERATED");
// an expression default ("DEFAULT_GENERATED") is no generated column.
bool MySQLGeneratedExtra(const QString &Extra);

// One column of a target table as its kind's listing reads it.
struct TImportTargetColumn {
    QString Name;
    int Position = -1;
    bool NotNull = false;
    TImportColumnType Type;
    // The server computes the value (computed or generated column): no row may write it.
    bool Computed = false;
    // PostgreSQL GENERATED ALWAYS AS IDENTITY: written only with OVERRIDING SYSTEM VALUE.
    bool IdentityAlways = false;
    // Firebird: an array column.
    bool Array = false;
};
using TImportTargetColumns = QVector<TImportTargetColumn>;

// The columns of a table, in order; raises when the catalogue query fails. The columns of a
// view are never computed ones. Each kind's container is Database (MySQL, SQLite) or Schema
// (PostgreSQL, Oracle); kinds without a listing give none.
TImportTargetColumns ImportTargetColumns(TMConnection *Connection, const QString &Database,
                                         const QString &Schema, const QString &Table);
TStrArray ComputedColumnNames(const TImportTargetColumns &Columns);
// Whether the kind's listing tells computed columns (Oracle's does not).
bool ImportListsComputedColumns(TDatabaseKind Kind);
// The listing of a kind that tells computed columns; none for another kind.
TImportTargetColumns ComputedColumnsListing(TMConnection *Connection, const QString &Database,
                                            const QString &Schema, const QString &Table);
