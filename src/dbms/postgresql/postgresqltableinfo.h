#pragma once

// One PostgreSQL table as the table designer edits it, and its load from the catalogue. Every
// part keeps the name it was loaded under (OldName; empty for a part added in the designer), by
// which the statement generator (postgresqltablesql.h) matches edited parts with loaded ones.

#include "core/privilegeinfo.h"
#include "core/sharedtypes.h"

#include <QMap>
#include <QString>
#include <QVector>

class TMConnection;

struct TPostgreSQLFieldInfo {
    // 1-based ordinal among the loaded columns.
    int Position = 0;
    QString Name;
    QString OldName;
    // The type lies outside pg_catalog; TypeSchema then qualifies DataType.
    bool UserType = false;
    QString TypeSchema;
    QString DataType;
    QString Length;
    QString Decimals;
    int Dimensions = 0;
    // The text is the default expression as the server prints it ('it''s'::text, now()); of a
    // generated column, its expression.
    TDefaultValue DefaultValue;
    // GENERATED ALWAYS AS (DefaultValue) STORED.
    bool Generated = false;
    // "ALWAYS" or "BY DEFAULT" for an identity column; empty otherwise.
    QString Identity;
    // The column comes from a parent (INHERITS, PARTITION OF) and is not declared by the table.
    bool Inherited = false;
    // The sequence owned by the column (serial or identity); empty without one.
    QString OwnedSequenceSchema;
    QString OwnedSequence;
    // The sequence the default's nextval names, and its name as the default text writes it.
    QString DefaultSequenceSchema;
    QString DefaultSequence;
    QString DefaultSequenceText;
    bool AllowNull = true;
    QString Comment;
    bool PrimaryKey = false;
    // 1-based place in the primary key; -1 outside it.
    int PrimaryKeyPosition = -1;
    TUsersPrivilegesInfo Privileges;
    bool operator==(const TPostgreSQLFieldInfo &) const = default;
};
using TPostgreSQLFieldsInfo = QVector<TPostgreSQLFieldInfo>;

struct TPostgreSQLIndexInfo {
    QString Name;
    QString OldName;
    QString Tablespace;
    // Column names; an expression key stands as its own text.
    TStrArray Columns;
    // A column's key as the server prints it where it holds more than the name (order, nulls,
    // collation, operator class, expression).
    QMap<QString, QString> KeyTexts;
    // INCLUDE and WITH clauses as the server prints them.
    QString Options;
    // Access method; empty is the server's default.
    QString Method;
    bool Unique = false;
    bool Clustered = false;
    // Predicate of a partial index.
    QString Where;
    QString Comment;
    bool operator==(const TPostgreSQLIndexInfo &) const = default;
};
using TPostgreSQLIndexesInfo = QVector<TPostgreSQLIndexInfo>;

struct TPostgreSQLForeignKeyInfo {
    QString Name;
    QString OldName;
    // Paired by position with RefColumns.
    TStrArray Columns;
    QString RefSchema;
    QString RefTable;
    TStrArray RefColumns;
    QString OnDelete;
    QString OnUpdate;
    // "FULL", "PARTIAL", "NONE" or empty, as loaded.
    QString Match;
    bool Deferrable = false;
    bool Deferred = false;
    bool MatchFull = false;
    bool NotValid = false;
    QString Comment;
    bool operator==(const TPostgreSQLForeignKeyInfo &) const = default;
};
using TPostgreSQLForeignKeysInfo = QVector<TPostgreSQLForeignKeyInfo>;

struct TPostgreSQLCheckInfo {
    QString Name;
    QString OldName;
    // The condition without the word CHECK.
    QString Expression;
    QString Comment;
    bool operator==(const TPostgreSQLCheckInfo &) const = default;
};
using TPostgreSQLChecksInfo = QVector<TPostgreSQLCheckInfo>;

struct TPostgreSQLUniqueInfo {
    QString Name;
    QString OldName;
    TStrArray Columns;
    // Set by the designer; the load leaves both empty.
    QString Tablespace;
    QString FillFactor;
    bool Deferrable = false;
    bool Deferred = false;
    QString Comment;
    bool operator==(const TPostgreSQLUniqueInfo &) const = default;
};
using TPostgreSQLUniquesInfo = QVector<TPostgreSQLUniqueInfo>;

struct TPostgreSQLRuleInfo {
    QString Name;
    QString OldName;
    // "SELECT", "UPDATE", "INSERT", "DELETE"; empty for another event code.
    QString Event;
    bool Instead = false;
    QString Condition;
    // The command(s) after DO [ALSO|INSTEAD] without trailing ";"; empty is NOTHING.
    QString Definition;
    QString Comment;
    bool operator==(const TPostgreSQLRuleInfo &) const = default;
};
using TPostgreSQLRulesInfo = QVector<TPostgreSQLRuleInfo>;

struct TPostgreSQLTableInfo {
    QString Schema;
    // Empty: no table (the generator then creates one).
    QString Name;
    QString Owner;
    QString Tablespace;
    // Servers from 12 on have no OIDs: the load gives false there.
    bool HasOids = true;
    QString Comment;
    TPostgreSQLFieldsInfo Fields;
    QString PrimaryKeyName;
    QString PrimaryKeyComment;
    TPostgreSQLIndexesInfo Indexes;
    TPostgreSQLForeignKeysInfo ForeignKeys;
    TPostgreSQLChecksInfo Checks;
    TPostgreSQLUniquesInfo Uniques;
    TPostgreSQLRulesInfo Rules;
    TUsersPrivilegesInfo Privileges;
    // The parents of INHERITS, in their order; for a partition, its partitioned table.
    QStringList ParentSchemas;
    QStringList Parents;
    // A partition: "FOR VALUES ..." or "DEFAULT" as the server prints it; the parent is the
    // partitioned table. Empty for another table.
    QString PartitionBound;
    // A partitioned table: its key as the server prints it ("RANGE (d)").
    QString PartitionBy;
    // The primary key is the partitioned table's, made with the partition.
    bool PrimaryKeyInherited = false;
    bool operator==(const TPostgreSQLTableInfo &) const = default;
};

void ClearPostgreSQLTableInfo(TPostgreSQLTableInfo &Info);
// Each does nothing for none.
void ClearPostgreSQLFieldInfo(TPostgreSQLFieldInfo *Info);
void ClearPostgreSQLIndexInfo(TPostgreSQLIndexInfo *Info);
void ClearPostgreSQLForeignKeyInfo(TPostgreSQLForeignKeyInfo *Info);
void ClearPostgreSQLCheckInfo(TPostgreSQLCheckInfo *Info);
void ClearPostgreSQLUniqueInfo(TPostgreSQLUniqueInfo *Info);
void ClearPostgreSQLRuleInfo(TPostgreSQLRuleInfo *Info);
void ClearPostgreSQLStrInfo(QString *Info);
// Every element, the length kept.
void ClearPostgreSQLFieldsInfo(TPostgreSQLFieldsInfo &Infos);
void ClearPostgreSQLForeignKeysInfo(TPostgreSQLForeignKeysInfo &Infos);
void ClearPostgreSQLChecksInfo(TPostgreSQLChecksInfo &Infos);
void ClearPostgreSQLRulesInfo(TPostgreSQLRulesInfo &Infos);

// Reads the table Schema.Name (plain names) into Info, cleared first. False without a
// connection (Info untouched) or when a query failed: the error has been shown and Info holds
// what was read until then. A table that does not exist gives empty texts and lists.
bool LoadPostgreSQLTableInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                             TPostgreSQLTableInfo &Info);

// The table's rules as the server prints them under an empty search path, so that every table
// they name carries its schema (a copy elsewhere can name the copies). Raises on an error.
TPostgreSQLRulesInfo LoadPostgreSQLQualifiedRules(TMConnection *Connection, const QString &Schema,
                                                  const QString &Name);

// The serial kind a column of this type fed by a sequence loads as ("serial", "bigserial",
// "smallserial"); empty for a type that has none on that server (it keeps its type and default).
QString PostgreSQLSerialType(const QString &DataType, int ServerVersion);

// The catalogue queries of the load, as text; Schema and Name are written as literals here.
// CaseSensitive compares the names exactly, otherwise both sides through lower().
namespace PostgreSQLTableInfoSQL
{
constexpr int ColumnACLVersion = 8004000;       // pg_attribute.attacl, pg_constraint.conislocal
constexpr int OpcMethodVersion = 8003000;       // pg_opclass.opcmethod (was opcamid)
constexpr int SmallSerialVersion = 9002000;     // smallserial
constexpr int PartitionVersion = 10000000;      // partitioned tables, identity columns
constexpr int PartitionIndexVersion = 11000000; // partitioned indexes, conparentid
constexpr int NoOidsVersion = 12000000;         // relhasoids and pg_attrdef.adsrc dropped
constexpr int GeneratedVersion = 12000000;      // pg_attribute.attgenerated

QString TableSQL(int Version, bool CaseSensitive, const QString &Schema, const QString &Name);
QString ColumnsSQL(int Version, bool CaseSensitive, const QString &Schema, const QString &Name);
QString IndexesSQL(int Version, bool CaseSensitive, const QString &Schema, const QString &Name);
// Constraints a partition takes from its partitioned table, and checks inherited from a
// parent, are left out: they come with PARTITION OF and INHERITS.
QString ForeignKeysSQL(int Version, bool CaseSensitive, const QString &Schema, const QString &Name);
QString ChecksSQL(int Version, bool CaseSensitive, const QString &Schema, const QString &Name);
QString UniquesSQL(int Version, bool CaseSensitive, const QString &Schema, const QString &Name);
// The partitions of a partitioned table: nspname, relname.
QString PartitionsSQL(const QString &Schema, const QString &Name);
QString RulesSQL(bool CaseSensitive, const QString &Schema, const QString &Name);
// The columns of a table, for the reference pick lists of foreign keys.
QString TableColumnsSQL(const QString &Schema, const QString &Name);
} // namespace PostgreSQLTableInfoSQL
