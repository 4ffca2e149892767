/*
 * Holds the number codes, aliases and small records that the other sources pass between them. A
 * server kind picks the SQL dialect and quoting rules, and a node kind tells what a tree node
 * stands for and which copy routine handles it. Both kinds are aliases of int, so the compiler
 * does not stop one from being passed where the other is meant. The records compare or carry plain
 * values and own nothing beyond them.
 */
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class QTreeWidgetItem;

// Server kind of a connection; stored as a number in settings files.
using TDatabaseKind = int;
namespace DatabaseKind {
// Also the value for "no connection known": the copy thread passes 0 as the source kind when the
// first source has no connection.
constexpr TDatabaseKind None = 0;
constexpr TDatabaseKind MySQL = 1;
// The numbers 2 to 7 are also used as a range: DoublesQuote in sqltext.cpp takes every kind in it
// as one that escapes a quote only by doubling it. A new kind numbered inside or outside the range
// gets its escaping from that.
constexpr TDatabaseKind PostgreSQL = 2;
constexpr TDatabaseKind Oracle = 3;
constexpr TDatabaseKind Sybase = 4;
constexpr TDatabaseKind Firebird = 5;
constexpr TDatabaseKind SQLServer = 6;
constexpr TDatabaseKind SQLite = 7;
constexpr TDatabaseKind DB2 = 9; // only names an options section
} // namespace DatabaseKind

// Node kind of a tree node; a folder of kind F lists objects of kind F + 1.
using TItemType = int;
namespace ItemType {
constexpr TItemType Root = 1;
constexpr TItemType Connection = 2;
constexpr TItemType Databases = 3;
constexpr TItemType Database = 4;
constexpr TItemType Schemas = 5;
constexpr TItemType Schema = 6;
// Folder and object stay neighbours, as 7 and 8 do here, so a new pair needs two free numbers in a
// row. Odd or even says nothing: Tables is 7, but Users is 26. Security (25) and Java (46) are
// followed by another folder kind, Users and JavaSources.
constexpr TItemType Tables = 7;
constexpr TItemType Table = 8;
constexpr TItemType Views = 9;
constexpr TItemType View = 10;
constexpr TItemType Functions = 11;
constexpr TItemType Function = 12;
constexpr TItemType Procedures = 13;
constexpr TItemType Procedure = 14;
constexpr TItemType Triggers = 15;
constexpr TItemType Trigger = 16;
constexpr TItemType Packages = 17;
constexpr TItemType Package = 18;
constexpr TItemType Tablespaces = 19;
constexpr TItemType Tablespace = 20;
constexpr TItemType Sequences = 21;
constexpr TItemType Sequence = 22;
constexpr TItemType Events = 23;
constexpr TItemType Event = 24;
constexpr TItemType Security = 25;
constexpr TItemType Users = 26;
constexpr TItemType User = 27;
constexpr TItemType Roles = 28;
constexpr TItemType Role = 29;
constexpr TItemType Groups = 30;
constexpr TItemType Group = 31;
constexpr TItemType Types = 32;
constexpr TItemType Type = 33;
constexpr TItemType Languages = 34;
constexpr TItemType Language = 35;
constexpr TItemType DatabaseLinks = 36;
constexpr TItemType DatabaseLink = 37;
constexpr TItemType Synonyms = 38;
constexpr TItemType Synonym = 39;
constexpr TItemType Directories = 40;
constexpr TItemType Directory = 41;
constexpr TItemType MaterializedViews = 42;
constexpr TItemType MaterializedView = 43;
constexpr TItemType MaterializedViewLogs = 44;
constexpr TItemType MaterializedViewLog = 45;
constexpr TItemType Java = 46;
constexpr TItemType JavaSources = 47;
constexpr TItemType JavaSource = 48;
constexpr TItemType JavaClasses = 49;
constexpr TItemType JavaClass = 50;
constexpr TItemType JavaResources = 51;
constexpr TItemType JavaResource = 52;
constexpr TItemType Conversions = 55;
constexpr TItemType Conversion = 56;
constexpr TItemType Domains = 57;
constexpr TItemType Domain = 58;
constexpr TItemType RecycleBin = 59;
constexpr TItemType DroppedObject = 60;
constexpr TItemType XMLSchemas = 61;
constexpr TItemType XMLSchema = 62;
constexpr TItemType Aggregates = 63;
constexpr TItemType Aggregate = 64;
constexpr TItemType Casts = 65;
constexpr TItemType Cast = 66;
constexpr TItemType Operators = 67;
constexpr TItemType Operator = 68;
constexpr TItemType OperatorClasses = 69;
constexpr TItemType OperatorClass = 70;
constexpr TItemType Exceptions = 71;
constexpr TItemType ExceptionItem = 72;
constexpr TItemType Queries = 73;
constexpr TItemType Query = 74;
// Reserved: MySQL global and session variables and the node below them; never created.
constexpr TItemType GlobalVariables = 76;
constexpr TItemType SessionVariables = 77;
constexpr TItemType Variables = 78;
} // namespace ItemType

using TStrArray = QStringList;
using TIntArray = QVector<qint32>;
// Tree nodes, referenced and not owned.
using TNodeArray = QList<QTreeWidgetItem *>;

// HasDefault keeps "no default" apart from a default that is an empty string. Equality compares
// both fields, so a Value left behind while HasDefault is false still makes two records differ.
struct TDefaultValue {
    bool HasDefault = false;
    QString Value;
    bool operator==(const TDefaultValue &) const = default;
};

struct TStatusBarMessage {
    // Each flag is a bit of its own, so they combine: RefreshConnection with SetPanel is 1 + 4 =
    // 5.
    enum : int { RefreshConnection = 1, RefreshAutoCommit = 2, SetPanel = 4 };
    int Flags = SetPanel;
    int PanelIndex = 0;
    int ImageIndex = -1;
    QString Text;
    bool ImageEnabled = true;
};

// Equality covers all three fields, so the same Name and Value under another Role is a different
// entry.
struct TPostgreSQLParameter {
    QString Role;
    QString Name;
    QString Value;
    bool operator==(const TPostgreSQLParameter &) const = default;
};
using TPostgreSQLParameters = QVector<TPostgreSQLParameter>;
