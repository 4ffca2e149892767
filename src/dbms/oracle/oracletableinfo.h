#pragma once

// The definition of one Oracle table as the table designer edits it and the copy moves it:
// columns, primary key, indexes, unique keys, checks, foreign keys, physical options, comments
// and grants, read from the SYS.ALL_ catalogue views. Names are held unquoted, as the
// catalogue reports them or as the user typed them; LoadedName is an entry's name as loaded
// (empty for an entry added in the designer) and pairs an edited entry with its loaded one.

#include "core/privilegeinfo.h"
#include "core/sharedtypes.h"

#include <QList>
#include <QString>

class TMConnection;

// How a default is written back. The catalogue keeps the default as SQL text, so a loaded
// default is a string literal (kept unquoted in DefaultValue.Value) or an expression; a default
// typed in the designer is decided by the column's type (Auto).
enum class TOracleDefaultKind { Auto, Literal, Expression };

struct TOracleFieldInfo {
    // Index in the loaded array; carried along only.
    int Position = 0;
    QString FieldName;
    QString LoadedName;
    bool IsObjectType = false;
    QString TypeSchema;
    // Without any parenthesised part ("TIMESTAMP WITH TIME ZONE").
    QString TypeName;
    // Length or precision; a TIMESTAMP's fractional-seconds precision is held here too.
    QString Length;
    QString Scale;
    // HasDefault and the default's text (a literal's value without quotes).
    TDefaultValue DefaultValue;
    TOracleDefaultKind DefaultKind = TOracleDefaultKind::Auto;
    bool Nullable = false;
    QString Comment;
    // "CHAR", "BYTE" or empty.
    QString CharUnit;
    bool IsPrimaryKey = false;
    // 1-based; -1 outside the key.
    int PrimaryKeyPosition = -1;
    TUsersPrivilegesInfo Privileges;
};
using TOracleFieldsInfo = QList<TOracleFieldInfo>;

struct TOracleIndexFieldInfo {
    QString ColumnName;
    // "ASC", "DESC" or empty.
    QString SortOrder;
};
using TOracleIndexFieldsInfo = QList<TOracleIndexFieldInfo>;

struct TOracleIndexInfo {
    QString IndexName;
    QString LoadedName;
    TOracleIndexFieldsInfo Columns;
    // Empty, "UNIQUE" or "BITMAP".
    QString IndexKind;
    bool Parallel = false;
    QString ParallelDegree;
    QString Tablespace;
};
using TOracleIndexesInfo = QList<TOracleIndexInfo>;

struct TOracleUniqueInfo {
    QString ConstraintName;
    QString LoadedName;
    TStrArray Columns;
    bool Enabled = true;
};
using TOracleUniquesInfo = QList<TOracleUniqueInfo>;

struct TOracleCheckInfo {
    QString ConstraintName;
    QString LoadedName;
    // Without the CHECK keyword and its parentheses.
    QString Condition;
    bool Enabled = true;
};
using TOracleChecksInfo = QList<TOracleCheckInfo>;

struct TOracleForeignKeyInfo {
    QString ConstraintName;
    QString LoadedName;
    TStrArray Columns;
    QString RefSchema;
    QString RefTable;
    TStrArray RefColumns;
    // Edited: empty, "CASCADE" or "SET NULL"; loaded: the catalogue's DELETE_RULE ("NO ACTION"
    // for none).
    QString OnDelete;
    bool Enabled = true;
};
using TOracleForeignKeysInfo = QList<TOracleForeignKeyInfo>;

struct TOracleTableInfo {
    QString SchemaName;
    // Empty: the table does not exist yet.
    QString TableName;
    TOracleFieldsInfo Fields;
    // Only indexes that back no constraint.
    TOracleIndexesInfo Indexes;
    TOracleUniquesInfo Uniques;
    // Every constraint of type C, the server's NOT NULL checks included.
    TOracleChecksInfo Checks;
    TOracleForeignKeysInfo ForeignKeys;
    // Empty: the key gets a name from the server.
    QString PrimaryKeyName;
    bool Temporary = false;
    QString Tablespace;
    // "LOGGING"/"NOLOGGING", "COMPRESS"/"NOCOMPRESS", "CACHE"/"NOCACHE" or empty.
    QString Logging;
    QString Compress;
    QString Cache;
    bool Parallel = false;
    QString ParallelDegree;
    bool RowMovement = false;
    QString Comment;
    TUsersPrivilegesInfo Privileges;
};

void ClearOracleTableInfo(TOracleTableInfo &Info);
// Each ignores a null record.
void ClearOracleFieldInfo(TOracleFieldInfo *Field);
// Every element cleared, the length kept.
void ClearOracleFieldsInfo(TOracleFieldsInfo *Fields);
void ClearOracleIndexFieldInfo(TOracleIndexFieldInfo *Field);
void ClearOracleIndexFieldsInfo(TOracleIndexFieldsInfo *Fields);
// The columns' texts emptied, their number kept.
void ClearOracleIndexInfo(TOracleIndexInfo *Index);
void ClearOracleCheckInfo(TOracleCheckInfo *Check);
void ClearOracleUniqueInfo(TOracleUniqueInfo *Unique);
void ClearOracleForeignKeyInfo(TOracleForeignKeyInfo *Key);

// Whether Text is exactly one string literal ('it''s'); Value gets what it stands for (it's).
bool OracleStringLiteralValue(const QString &Text, QString *Value);

// The catalogue's DATA_DEFAULT text as a column default: none for a missing text or NULL; a
// single string literal as its value with Kind Literal; anything else as the trimmed
// expression with Kind Expression.
void DecodeOracleDefault(const QString &DataDefault, bool IsNull, TOracleFieldInfo &Field);

// The eight catalogue statements in their order (table, columns, indexes, checks, uniques,
// foreign keys, table grants, column grants); CaseSensitive picks the exact or the UPPER
// comparison of the owner and name.
QStringList OracleTableInfoStatements(const QString &SchemaName, const QString &TableName,
                                      bool CaseSensitive);

// False without a connection (Info untouched) or when a statement failed (shown; Info keeps
// what was read). True otherwise, also when no such table exists (TableName then empty).
bool LoadOracleTableInfo(TMConnection *Connection, const QString &SchemaName,
                         const QString &TableName, TOracleTableInfo &Info);
