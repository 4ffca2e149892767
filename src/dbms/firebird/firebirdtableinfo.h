#pragma once

// One Firebird table as its designer edits it, the generator compares it and the table copy
// re-creates it: columns, primary key, indexes, foreign keys, unique and check constraints,
// comments and grants, read from the system tables.

#include "core/privilegeinfo.h"
#include "core/sharedtypes.h"

#include <QString>
#include <QStringList>
#include <QVector>

class TMConnection;

struct TFirebirdFieldInfo {
    // Loaded: catalogue position + 1; in the designer the index of the loaded column it came
    // from, -1 for an added column. Only the order matters.
    int Position = 0;
    // The domain the column is based on.
    QString FieldSource;
    QString Name;
    // Empty for a column added in the designer; the generator pairs columns by it.
    QString LoadedName;
    QString DataType;
    // BLOB subtype; -1 for other types.
    int SubType = -1;
    // Character length, segment size or numeric precision; empty for none.
    QString Length;
    // Empty when 0.
    QString Decimals;
    // The value without DEFAULT and without the quotes of a string literal.
    TDefaultValue DefaultValue;
    bool AllowNull = false;
    QString Comment;
    bool PrimaryKey = false;
    int PrimaryKeyPosition = -1;
    // "lower:upper" per dimension joined with ","; empty for a scalar column.
    QString Dimensions;
    QString CharacterSet;
    QString Collation;
    // Expression of a computed column without its outer parentheses.
    QString ComputedBy;
    TUsersPrivilegesInfo Privileges;
};
using TFirebirdFieldsInfo = QVector<TFirebirdFieldInfo>;

struct TFirebirdIndexFieldInfo {
    QString Name;
    QString Order;
};
using TFirebirdIndexFieldsInfo = QVector<TFirebirdIndexFieldInfo>;

struct TFirebirdIndexInfo {
    QString Name;
    QString LoadedName;
    TFirebirdIndexFieldsInfo Fields;
    // Expression of an expression index without its outer parentheses.
    QString Expression;
    bool Unique = false;
    // "ASC" or "DESC"; empty in the designer for the server's default.
    QString Sorting;
    bool Active = false;
    QString Comment;
};
using TFirebirdIndexesInfo = QVector<TFirebirdIndexInfo>;

struct TFirebirdForeignKeyInfo {
    QString Name;
    QString LoadedName;
    QString IndexName;
    QString Sorting;
    QStringList Fields;
    QString RefTable;
    QStringList RefFields;
    QString OnDelete;
    QString OnUpdate;
};
using TFirebirdForeignKeysInfo = QVector<TFirebirdForeignKeyInfo>;

struct TFirebirdUniqueInfo {
    QString Name;
    QString LoadedName;
    QString IndexName;
    QString Sorting;
    QStringList Fields;
};
using TFirebirdUniquesInfo = QVector<TFirebirdUniqueInfo>;

struct TFirebirdCheckInfo {
    QString Name;
    QString LoadedName;
    // The condition without CHECK ( ) and the blanks around it.
    QString Expression;
    // The whole clause as the server keeps it ("CHECK ( A > 0 )"), written back as it is while
    // the condition is unchanged; empty for a check made in the designer.
    QString Source;
};
using TFirebirdChecksInfo = QVector<TFirebirdCheckInfo>;

struct TFirebirdTableInfo {
    // Empty for a table that does not exist yet.
    QString Name;
    TFirebirdFieldsInfo Fields;
    // Indexes that back no constraint.
    TFirebirdIndexesInfo Indexes;
    TFirebirdForeignKeysInfo ForeignKeys;
    TFirebirdUniquesInfo Uniques;
    TFirebirdChecksInfo Checks;
    // Empty for none, or for a key the server is to name.
    QString PrimaryKeyName;
    // The key's index, and its sorting ("ASC" or "DESC").
    QString PrimaryKeyIndexName;
    QString PrimaryKeySorting;
    QString ExternalFile;
    QString Comment;
    TUsersPrivilegesInfo Privileges;
};

void ClearFirebirdFieldInfo(TFirebirdFieldInfo &Info);
void ClearFirebirdFieldsInfo(TFirebirdFieldsInfo &Info);
void ClearFirebirdIndexFieldInfo(TFirebirdIndexFieldInfo &Info);
void ClearFirebirdIndexInfo(TFirebirdIndexInfo &Info);
void ClearFirebirdForeignKeyInfo(TFirebirdForeignKeyInfo &Info);
void ClearFirebirdUniqueInfo(TFirebirdUniqueInfo &Info);
void ClearFirebirdCheckInfo(TFirebirdCheckInfo &Info);
void ClearFirebirdTableInfo(TFirebirdTableInfo &Info);

// Names the server gave to what the user left unnamed: constraints INTEG_<n>, and the indexes
// of keys RDB$PRIMARY<n>, RDB$FOREIGN<n> and RDB$<n>. A definition made elsewhere leaves them
// out, so that the server there names them again.
bool IsFirebirdServerConstraintName(const QString &Name);
bool IsFirebirdServerIndexName(const QString &Name);

// The column query of one table (its name already escaped).
QString FirebirdTableFieldsSQL(const QString &EscapedName);
// Reduces a loaded column's stored sources to what the user writes: DEFAULT 'it''s' gives
// it's, DEFAULT 0 gives 0, COMPUTED BY (A*2) gives A*2.
void ReduceFirebirdFieldSources(TFirebirdFieldInfo &Field);

// True when every query ran, also when no table has that name (Info then stays cleared);
// false after an error, which has been shown. Catalogue names come trimmed.
bool LoadFirebirdTableInfo(TMConnection *Connection, const QString &Name, TFirebirdTableInfo &Info);
