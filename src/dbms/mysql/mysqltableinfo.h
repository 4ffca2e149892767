#pragma once

// The in-memory definition of a MySQL table that the table designer edits and the table copy
// re-creates, and its load from the server's catalogue. Statements are made from it in
// mysqltablesql.h.

#include "core/privilegeinfo.h"
#include "core/sharedtypes.h"

#include <QStringList>
#include <QVector>
#include <optional>

class TMConnection;

// Integer options of 0 and empty texts are not given.
struct TMySQLOptionsInfo {
    QString Engine;
    QString CharacterSet;
    QString Collation;
    // 64 bits: the server counts auto-increment values and row limits past 2^31.
    qint64 AutoIncrement = 0;
    QString RowFormat;
    qint64 AvgRowLength = 0;
    qint64 MaxRows = 0;
    qint64 MinRows = 0;
    qint64 KeyBlockSize = 0;
    QString DataDirectory;
    QString IndexDirectory;
    bool operator==(const TMySQLOptionsInfo &) const = default;
};

struct TMySQLFieldInfo {
    // 0-based place in the table as loaded; -1 for a column that was not loaded.
    int Position = -1;
    QString Name;
    // The name as loaded, empty for a new column: links an edited column to its loaded one.
    QString LoadedName;
    QString DataType;
    int Length = 0;
    int Scale = 0;
    bool Unsigned = false;
    bool AllowNull = true;
    bool ZeroFill = false;
    bool AutoIncrement = false;
    TDefaultValue Default;
    // The server reported the default as an expression (uuid(), current_timestamp()), not as
    // a literal: it is written unquoted.
    bool DefaultIsExpression = false;
    // The ON UPDATE expression as the server shows it ("current_timestamp()"), or empty.
    QString OnUpdate;
    // A generated column's expression as the server shows it, and its kind ("VIRTUAL",
    // "STORED" or "PERSISTENT"); empty for a column that is stored as written.
    QString Generated;
    QString GeneratedKind;
    QString Comment;
    QString CharacterSet;
    QString Collation;
    bool InPrimaryKey = false;
    // 1-based place in the primary key; -1 when not in it.
    int PrimaryKeyPosition = -1;
    // Written after the column name in the primary key: its prefix length and order as loaded
    // ("(20) DESC").
    QString PrimaryKeySuffix;
    TUsersPrivilegesInfo Privileges;
    bool operator==(const TMySQLFieldInfo &) const = default;
};
using TMySQLFieldsInfo = QVector<TMySQLFieldInfo>;

struct TMySQLIndexFieldInfo {
    QString Name;
    // Written after the column name, separated by a blank: the prefix length and order as
    // loaded ("(50) DESC"), kept by the designer for a column the index still holds.
    QString Suffix;
    bool operator==(const TMySQLIndexFieldInfo &) const = default;
};
using TMySQLIndexFieldsInfo = QVector<TMySQLIndexFieldInfo>;

struct TMySQLIndexInfo {
    QString Name;
    QString LoadedName;
    TMySQLIndexFieldsInfo Columns;
    // Empty, "UNIQUE", "FULLTEXT" or "SPATIAL".
    QString Kind;
    // Empty, "BTREE" or "HASH": a load gives it only where the table's definition names it.
    QString Method;
    bool operator==(const TMySQLIndexInfo &) const = default;
};
using TMySQLIndexesInfo = QVector<TMySQLIndexInfo>;

struct TMySQLForeignKeyInfo {
    QString Name;
    QString LoadedName;
    TStrArray Columns;
    // Empty: the table's own database.
    QString ReferencedDatabase;
    QString ReferencedTable;
    // As many as Columns, read in pairs.
    TStrArray ReferencedColumns;
    // "RESTRICT", "CASCADE", "SET NULL", "SET DEFAULT", "NO ACTION" or empty.
    QString OnDelete;
    QString OnUpdate;
    bool operator==(const TMySQLForeignKeyInfo &) const = default;
};
using TMySQLForeignKeysInfo = QVector<TMySQLForeignKeyInfo>;

// A CHECK constraint as the server stores it. The designer does not edit them; it keeps them.
struct TMySQLCheckInfo {
    QString Name;
    // The condition as the server shows it.
    QString Clause;
    // MariaDB's check written with a column (named after it): it stays in the column's
    // definition, where the server shows it.
    bool ColumnLevel = false;
    // MySQL's NOT ENFORCED.
    bool NotEnforced = false;
    bool operator==(const TMySQLCheckInfo &) const = default;
};
using TMySQLChecksInfo = QVector<TMySQLCheckInfo>;

struct TMySQLTableInfo {
    QString Database;
    // As the server writes it after a load; empty: the table does not exist yet.
    QString Name;
    TMySQLFieldsInfo Fields;
    // Every index but the primary key, which the columns carry.
    TMySQLIndexesInfo Indexes;
    // The primary key's "BTREE" or "HASH" where the table's definition names it.
    QString PrimaryKeyMethod;
    TMySQLForeignKeysInfo ForeignKeys;
    // In the server's order; servers before MariaDB 10.2.22 and MySQL 8.0.16 keep none.
    TMySQLChecksInfo Checks;
    // Neither loaded nor written.
    QString Spare;
    TMySQLOptionsInfo Options;
    QString Comment;
    TUsersPrivilegesInfo Privileges;
    bool operator==(const TMySQLTableInfo &) const = default;
};

void ClearMySQLTableInfo(TMySQLTableInfo &Info);
void ClearMySQLFieldInfo(TMySQLFieldInfo &Field);
// Resets every element; the length stays.
void ClearMySQLFieldsInfo(TMySQLFieldsInfo &Fields);
// Texts emptied; the columns are reset but keep their number.
void ClearMySQLIndexInfo(TMySQLIndexInfo &Index);
void ClearMySQLIndexFieldInfo(TMySQLIndexFieldInfo &Column);
void ClearMySQLIndexFieldsInfo(TMySQLIndexFieldsInfo &Columns);
void ClearMySQLForeignKeyInfo(TMySQLForeignKeyInfo &ForeignKey);
void ClearMySQLOptionsInfo(TMySQLOptionsInfo &Options);

// Reads table Name of Database into Info. False for no connection, or after an error, which
// has then been shown (on the main thread, also when called from a worker); Info then holds
// what was read before it and must not be used. Runs on the caller's thread and connection.
bool LoadMySQLTableInfo(TMConnection *Connection, const QString &Database, const QString &Name,
                        TMySQLTableInfo &Info);

// Splits a column type as the server writes it: "int(11) unsigned" gives int, 11, 0, Unsigned;
// "decimal(10,2) zerofill" gives decimal, 10, 2, ZeroFill; "int unsigned" (servers that no
// longer write display widths) gives int, Unsigned. An enum or set type stays whole with its
// values. A length that is not a number raises.
void ParseMySQLColumnType(const QString &TypeText, QString &DataType, int &Length, int &Scale,
                          bool &Unsigned, bool &ZeroFill);

// The foreign-key clauses of a CREATE TABLE statement (servers before 5.0 have no catalogue
// of them).
TMySQLForeignKeysInfo ParseMySQLForeignKeys(const QString &CreateTableText);

// A column's default as the catalogue tells it. Shown is SHOW FULL COLUMNS' "Default" (none for
// NULL); Extra its "Extra" (MySQL 8.0.13 marks expression defaults "DEFAULT_GENERATED").
// Catalogue is INFORMATION_SCHEMA's COLUMN_DEFAULT on servers that quote literal defaults there
// (MariaDB 10.2.7): the outer none stands for a server that does not, the inner for NULL. A
// default that is NULL (or the text NULL where the server cannot tell it from NULL) is none.
void ReadMySQLColumnDefault(const std::optional<QString> &Shown, const QString &Extra,
                            const std::optional<std::optional<QString>> &Catalogue,
                            TMySQLFieldInfo &Field);

// The ON UPDATE expression and the generated kind from SHOW FULL COLUMNS' "Extra"
// ("on update current_timestamp()", "VIRTUAL GENERATED", "STORED GENERATED", "PERSISTENT").
void ReadMySQLColumnExtra(const QString &Extra, TMySQLFieldInfo &Field);

// An index column's suffix from SHOW INDEX's Sub_part and Collation ("D" is descending).
QString MySQLIndexColumnSuffix(const QString &SubPart, const QString &Collation);

// Servers from MariaDB 10.2.7 quote literal defaults in INFORMATION_SCHEMA.COLUMNS.
bool MySQLQuotesLiteralDefaults(int ServerVersion, const QString &ServerVersionText);

// The load's statements. Names are quoted and values escaped here; CaseSensitive is the
// connection's name comparison (lower_case_table_names = 0).
QString MySQLTableStatusSQL(const QString &Database, const QString &Name);
QString MySQLTableColumnsSQL(const QString &Database, const QString &Name);
QString MySQLColumnDefaultsSQL(const QString &Database, const QString &Name, bool CaseSensitive);
QString MySQLGenerationExpressionsSQL(const QString &Database, const QString &Name,
                                      bool CaseSensitive);
QString MySQLTableIndexesSQL(const QString &Database, const QString &Name);
QString MySQLShowCreateTableSQL(const QString &Database, const QString &Name);
QString MySQLTableForeignKeysSQL(const QString &Database, const QString &Name, bool CaseSensitive);
// Name, clause, level ("Column" or "Table") and enforced ("YES" or "NO") of the table's CHECK
// constraints; empty for a server that keeps none.
QString MySQLTableChecksSQL(const QString &Database, const QString &Name, bool CaseSensitive,
                            int ServerVersion, const QString &ServerVersionText);
QString MySQLTablePrivilegesSQL(const QString &Database, const QString &Name, bool CaseSensitive);
QString MySQLColumnPrivilegesSQL(const QString &Database, const QString &Name, bool CaseSensitive);
