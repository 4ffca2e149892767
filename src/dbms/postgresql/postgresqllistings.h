#pragma once

// The catalogue queries behind the PostgreSQL listings, built as text: lines joined by line
// breaks. Version is the server's ServerVersionNumber (major * 1000000 + minor * 1000 +
// release); a server below a threshold gets the catalogue form it has. Schema and other names
// are written as string literals here (give them unescaped); a Condition is SQL and goes in
// exactly as the caller wrote it, an empty one adds nothing.

#include "core/columndefs.h"

#include <QString>

namespace PostgreSQLListings
{

// Where the catalogue changed.
constexpr int SizeFunctionsVersion = 8001000;      // pg_database_size and friends
constexpr int OpcMethodVersion = 8003000;          // pg_opclass.opcmethod (was opcamid)
constexpr int WindowFunctionsVersion = 8004000;    // count(*) OVER (...)
constexpr int TgIsInternalVersion = 9000000;       // pg_trigger.tgisinternal
constexpr int TablespaceLocationVersion = 9002000; // pg_tablespace.spclocation dropped
constexpr int ReadAllStatsVersion = 10000000;      // role pg_read_all_stats
constexpr int PartitionedTableVersion = 10000000;  // relkind 'p'
constexpr int ProKindVersion = 11000000;           // pg_proc.proisagg dropped for prokind
constexpr int JitVersion = 11000000;               // queries above jit_above_cost are compiled
constexpr int NoLastSystemOidVersion = 15000000;   // pg_database.datlastsysoid dropped

// Objects created after initdb get identifiers from here on.
constexpr int FirstNormalObjectId = 16384;

QString DatabasesSQL(int Version);
TMColumnDefs DatabasesLayout(int Version);
QString SchemasSQL(bool IncludeSystem, const QString &Condition);
QString TablesSQL(int Version, const QString &Schema);
TMColumnDefs TablesLayout(int Version);
QString ViewsSQL(const QString &Schema);
QString FunctionsSQL(int Version, const QString &Schema, const QString &Condition);
QString TriggersSQL(int Version, const QString &Schema);
QString SequencesSQL(const QString &Schema);
QString TablespacesSQL(int Version);
TMColumnDefs TablespacesLayout(int Version);
QString TypesSQL(const QString &Schema, const QString &Condition);
// The tree's Types folder: base and enum types and stand-alone composite types; no implicit
// array types (a variable-length type with an element type) and no row types of tables and
// views. Domains have their own folder.
QString TypesFolderCondition();
QString UsersSQL(const QString &Condition);
QString RolesSQL();
QString GroupsSQL(const QString &Condition);
QString LanguagesSQL();
QString ConversionsSQL(const QString &Schema);
QString DomainsSQL(const QString &Schema);
QString AggregatesSQL(int Version, const QString &Schema);
// Database: the connection's current database (read by servers below 15 only).
QString CastsSQL(int Version, const QString &Database);
QString OperatorsSQL(const QString &Schema);
QString OperatorClassesSQL(int Version, const QString &Schema);
QString OperatorFamiliesSQL(const QString &Schema, const QString &AccessMethod);

} // namespace PostgreSQLListings
