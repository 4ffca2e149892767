#pragma once

// A SQLite table as its designer edits it: columns, primary key, indexes, foreign keys, unique
// and check constraints, read from the table's stored CREATE TABLE statement (checked against
// the table_info pragma) and its stored index statements. Also kept, so that a rebuild loses
// nothing: AUTOINCREMENT, key sort orders, column CHECKs, generated columns, defaults that are
// expressions, the table options (WITHOUT ROWID, STRICT), the statements of the indexes and of
// the table's triggers. A statement the reader does not understand is reported in ParseError.

#include "core/sharedtypes.h"

#include <QString>
#include <QStringList>

class TMConnection;

struct TSQLiteFieldInfo {
    // Loader: the 1-based column ordinal; designer: the row's loaded place, -1 for a new one.
    int Position = 0;
    QString Name;
    // Empty for a column added in the designer.
    QString LoadedName;
    QString DataType;
    QString Length;
    QString Decimals;
    // The text without enclosing quotes, doubled quotes undone.
    TDefaultValue DefaultValue;
    // The default as the statement wrote it (a literal, a keyword such as CURRENT_TIMESTAMP, a
    // signed number or an expression in parentheses); written back as it stands while not
    // empty. Whoever edits the default empties it.
    QString DefaultSQL;
    bool AllowNull = false;
    bool PrimaryKey = false;
    int PrimaryKeyPosition = -1;
    // "ASC", "DESC" or empty: the column's sort order in the primary key.
    QString PrimaryKeyOrder;
    // The primary key was written on the column (one column only); AUTOINCREMENT needs it.
    bool ColumnPrimaryKey = false;
    bool Autoincrement = false;
    QString Collation;
    QString NotNullConflict;
    // The column's CHECK constraints, each "[CONSTRAINT name ]CHECK (...)" as written.
    QStringList Checks;
    // "GENERATED ALWAYS AS (...) STORED" or "AS (...)" as written; empty for a stored column.
    QString Generated;
    bool operator==(const TSQLiteFieldInfo &) const = default;
};
using TSQLiteFieldsInfo = QList<TSQLiteFieldInfo>;

struct TSQLiteIndexFieldInfo {
    QString Name;
    QString Collation;
    QString Order;
    bool operator==(const TSQLiteIndexFieldInfo &) const = default;
};
using TSQLiteIndexFieldsInfo = QList<TSQLiteIndexFieldInfo>;
using TSQLiteUniqueFieldInfo = TSQLiteIndexFieldInfo;
using TSQLiteUniqueFieldsInfo = TSQLiteIndexFieldsInfo;

struct TSQLiteIndexInfo {
    QString Name;
    QString LoadedName;
    TSQLiteIndexFieldsInfo Fields;
    bool Unique = false;
    // The stored CREATE INDEX statement (with its expressions and WHERE clause): a rebuild
    // creates an unchanged index again with it.
    QString LoadedSQL;
    bool operator==(const TSQLiteIndexInfo &) const = default;
};
using TSQLiteIndexesInfo = QList<TSQLiteIndexInfo>;

struct TSQLiteForeignKeyInfo {
    QString Name;
    QString LoadedName;
    TStrArray Fields;
    QString RefTable;
    TStrArray RefFields;
    QString OnDelete;
    QString OnUpdate;
    // DEFERRABLE INITIALLY DEFERRED.
    bool Deferred = false;
    bool operator==(const TSQLiteForeignKeyInfo &) const = default;
};
using TSQLiteForeignKeysInfo = QList<TSQLiteForeignKeyInfo>;

struct TSQLiteUniqueInfo {
    QString Name;
    QString LoadedName;
    TSQLiteUniqueFieldsInfo Fields;
    QString Conflict;
    bool operator==(const TSQLiteUniqueInfo &) const = default;
};
using TSQLiteUniquesInfo = QList<TSQLiteUniqueInfo>;

struct TSQLiteCheckInfo {
    QString Name;
    QString LoadedName;
    // The condition without "CHECK (" and its closing ")".
    QString Expression;
    bool operator==(const TSQLiteCheckInfo &) const = default;
};
using TSQLiteChecksInfo = QList<TSQLiteCheckInfo>;

struct TSQLiteTableInfo {
    QString Database;
    QString Name;
    TSQLiteFieldsInfo Fields;
    TSQLiteIndexesInfo Indexes;
    TSQLiteForeignKeysInfo ForeignKeys;
    TSQLiteUniquesInfo Uniques;
    TSQLiteChecksInfo Checks;
    QString PrimaryKeyName;
    QString PrimaryKeyConflict;
    // What follows the column list: "WITHOUT ROWID", "STRICT", both, or empty.
    QString Options;
    // The CREATE TRIGGER statements of the table's triggers, which a rebuild creates again.
    QStringList Triggers;
    // Why the stored statement could not be read; a table with it is never rebuilt.
    QString ParseError;
    bool operator==(const TSQLiteTableInfo &) const = default;
};

void ClearSQLiteFieldInfo(TSQLiteFieldInfo &Info);
void ClearSQLiteFieldsInfo(TSQLiteFieldsInfo &Info);
void ClearSQLiteIndexFieldInfo(TSQLiteIndexFieldInfo &Info);
void ClearSQLiteIndexFieldsInfo(TSQLiteIndexFieldsInfo &Info);
void ClearSQLiteIndexInfo(TSQLiteIndexInfo &Info);
void ClearSQLiteIndexesInfo(TSQLiteIndexesInfo &Info);
void ClearSQLiteForeignKeyInfo(TSQLiteForeignKeyInfo &Info);
void ClearSQLiteUniqueInfo(TSQLiteUniqueInfo &Info);
void ClearSQLiteCheckInfo(TSQLiteCheckInfo &Info);
void ClearSQLiteTableInfo(TSQLiteTableInfo &Info);

// Fills Info with table Name of Database. True when every step ran (a missing table gives no
// columns); false after an error, which has then been shown. A stored statement the reader
// does not understand is no error: it sets ParseError.
bool LoadSQLiteTableInfo(TMConnection *Connection, const QString &Database, const QString &Name,
                         TSQLiteTableInfo &Info);
// The columns and constraints of a stored CREATE TABLE statement into Info (its Fields,
// ForeignKeys, Uniques, Checks, primary key and Options); false with ParseError set when the
// text has a form the reader does not know.
bool ParseSQLiteCreateTable(const QString &CreateText, TSQLiteTableInfo &Info);
// The index of a stored CREATE INDEX statement: Unique and its columns; false when the text has
// another form.
bool ParseSQLiteCreateIndex(const QString &CreateText, TSQLiteIndexInfo &Index);
