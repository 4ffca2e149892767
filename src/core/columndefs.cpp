/*
 * Builds the lists of result columns that describe database objects of MySQL, PostgreSQL, Oracle,
 * Firebird, SQLite, Sybase and SQL Server. Each dialect function passes a literal table of field
 * name, caption and Kind to Build, which fills a new TMColumnDefs through AddColumnDef and returns
 * it by value. No state is kept between calls, so a caller can change its list freely. Row order
 * is column order, and the first row is the one captioned Name. Field names follow the result
 * columns of the catalogue queries, so a query and its list have to change together.
 */
#include "core/columndefs.h"

#include <initializer_list>

void ClearColumnDefs(TMColumnDefs &Defs)
{
    Defs.clear();
}

// Appends one column at the end, without checking whether the field is already there. An empty
// Caption falls back to the field name, so "Rows" with no caption is also shown as "Rows".
void AddColumnDef(TMColumnDefs &Defs, const QString &FieldName, const QString &Caption, int Kind,
                  bool Visible)
{
    Defs.append(TMColumnDef{FieldName, Caption.isEmpty() ? FieldName : Caption, Kind, Visible});
}

// Returns the field names in list order, hidden columns and duplicates included, so index i of the
// result belongs to Defs[i].
TStrArray GetColumnDefFieldNames(const TMColumnDefs &Defs)
{
    TStrArray names;
    for (const TMColumnDef &def : Defs)
        names.append(def.FieldName);
    return names;
}

namespace
{
// One row of the literal tables below. It holds plain pointers, which is enough because the rows
// are string literals and Build copies the text into QStrings.
struct Column {
    const char *FieldName;
    const char *Caption;
    int Kind;
};

// Turns the rows into definitions in the order given and marks each of them visible. The text is
// read as Latin-1, so names and captions in the tables must stay within that character set.
TMColumnDefs Build(std::initializer_list<Column> columns)
{
    TMColumnDefs defs;
    ClearColumnDefs(defs);
    for (const Column &col : columns)
        AddColumnDef(defs, QString::fromLatin1(col.FieldName), QString::fromLatin1(col.Caption),
                     col.Kind, true);
    return defs;
}
} // namespace

// SCHEMA_NAME and DEFAULT_CHARACTER_SET_NAME are columns of information_schema.SCHEMATA. DBSIZE is
// not, so the query has to compute it under that alias.
TMColumnDefs MySQLDatabaseColumnDefs()
{
    return Build({{"SCHEMA_NAME", "Name", 0},
                  {"DBSIZE", "Size", 4},
                  {"DEFAULT_CHARACTER_SET_NAME", "Character Set", 0}});
}

// "Database" is the heading of SHOW DATABASES, which reports neither a size nor a character set.
TMColumnDefs MySQLDatabaseColumnDefsLegacy()
{
    return Build({{"Database", "Name", 0}});
}

// These are headings of SHOW TABLE STATUS. Size comes from Data_length, so index space is not part
// of it, and for InnoDB the Rows figure is an estimate.
TMColumnDefs MySQLTableColumnDefs()
{
    return Build({{"Name", "Name", 0},
                  {"Rows", "Rows", 2},
                  {"Row_format", "Row Format", 0},
                  {"Data_length", "Size", 4},
                  {"Create_time", "Created", 0},
                  {"Comment", "Comment", 0}});
}

// Upper-case names as in information_schema.VIEWS, unlike the mixed-case SHOW headings used by the
// neighbouring MySQL lists.
TMColumnDefs MySQLViewColumnDefs()
{
    return Build(
        {{"TABLE_NAME", "Name", 0}, {"IS_UPDATABLE", "Updatable", 0}, {"DEFINER", "Definer", 0}});
}

// Follows the headings of SHOW PROCEDURE STATUS. The function list has the same columns but is
// built apart, so a change here does not reach it.
TMColumnDefs MySQLProcedureColumnDefs()
{
    return Build({{"Name", "Name", 0},
                  {"Definer", "Definer", 0},
                  {"Created", "Created", 0},
                  {"Modified", "Modified", 0},
                  {"Comment", "Comment", 0}});
}

TMColumnDefs MySQLFunctionColumnDefs()
{
    return Build({{"Name", "Name", 0},
                  {"Definer", "Definer", 0},
                  {"Created", "Created", 0},
                  {"Modified", "Modified", 0},
                  {"Comment", "Comment", 0}});
}

// The name column is called Trigger in SHOW TRIGGERS, so code that looks for a field called Name
// will not find one here.
TMColumnDefs MySQLTriggerColumnDefs()
{
    return Build({{"Trigger", "Name", 0},
                  {"Timing", "Timing", 0},
                  {"Event", "Event", 0},
                  {"Table", "Table", 0},
                  {"Definer", "Definer", 0},
                  {"Created", "Created", 0}});
}

// "Execute at" contains a space, exactly as SHOW EVENTS spells it. It is filled for one-time
// events, while Starts and Ends belong to recurring ones.
TMColumnDefs MySQLEventColumnDefs()
{
    return Build({{"Name", "Name", 0},
                  {"Definer", "Definer", 0},
                  {"Type", "Repeat", 0},
                  {"Status", "Status", 0},
                  {"Execute at", "Executed", 0},
                  {"Starts", "Starts", 0},
                  {"Ends", "Ends", 0}});
}

// mysql.user keeps user and host in separate columns, so username has to be an alias made by the
// query.
TMColumnDefs MySQLUserColumnDefs()
{
    return Build({{"username", "Name", 0},
                  {"max_connections", "Max Connections", 0},
                  {"max_user_connections", "Max User Connections", 0},
                  {"max_questions", "Max Queries", 0},
                  {"max_updates", "Max Updates", 0},
                  {"ssl_type", "SSL Type", 0}});
}

// Differs from MySQLUserColumnDefs only in lacking max_user_connections.
TMColumnDefs MySQLUserColumnDefsLegacy()
{
    return Build({{"username", "Name", 0},
                  {"max_connections", "Max Connections", 0},
                  {"max_questions", "Max Queries", 0},
                  {"max_updates", "Max Updates", 0},
                  {"ssl_type", "SSL Type", 0}});
}

// datname comes from pg_database and rolname from pg_roles. dbsize and charset are no catalogue
// columns and depend on aliases in the query.
TMColumnDefs PostgreSQLDatabaseColumnDefs()
{
    return Build({{"datname", "Name", 0},
                  {"rolname", "Owner", 0},
                  {"dbsize", "Size", 4},
                  {"charset", "Character Set", 0},
                  {"description", "Comment", 0}});
}

// The same list without dbsize, for a query that does not return a database size.
TMColumnDefs PostgreSQLDatabaseColumnDefsLegacy()
{
    return Build({{"datname", "Name", 0},
                  {"rolname", "Owner", 0},
                  {"charset", "Character Set", 0},
                  {"description", "Comment", 0}});
}

TMColumnDefs PostgreSQLSchemaColumnDefs()
{
    return Build({{"nspname", "Name", 0}, {"rolname", "Owner", 0}, {"description", "Comment", 0}});
}

// reltuples is the planner's estimate, refreshed by VACUUM and ANALYZE, so Rows can differ from an
// exact count. tabsize is an alias, not a pg_class column.
TMColumnDefs PostgreSQLTableColumnDefs()
{
    return Build({{"relname", "Name", 0},
                  {"reltuples", "Rows", 2},
                  {"rolname", "Owner", 0},
                  {"tabsize", "Size", 4},
                  {"description", "Comment", 0}});
}

// As PostgreSQLTableColumnDefs but without tabsize; the remaining columns keep their order.
TMColumnDefs PostgreSQLTableColumnDefsLegacy()
{
    return Build({{"relname", "Name", 0},
                  {"reltuples", "Rows", 2},
                  {"rolname", "Owner", 0},
                  {"description", "Comment", 0}});
}

TMColumnDefs PostgreSQLViewColumnDefs()
{
    return Build({{"relname", "Name", 0}, {"rolname", "Owner", 0}, {"description", "Comment", 0}});
}

TMColumnDefs PostgreSQLFunctionColumnDefs()
{
    return Build({{"proname", "Name", 0}, {"rolname", "Owner", 0}, {"description", "Comment", 0}});
}

// relname is the table that carries the trigger, the same column PostgreSQLTriggerTable reads.
// tgenabled is a one-letter code in pg_trigger, not a boolean.
TMColumnDefs PostgreSQLTriggerColumnDefs()
{
    return Build({{"tgname", "Name", 0},
                  {"relname", "Table", 0},
                  {"tgenabled", "Enabled", 0},
                  {"description", "Comment", 0}});
}

// Owner is read from usename here, while tables and views use rolname. The caption is the same,
// but the query must return the matching field.
TMColumnDefs PostgreSQLSequenceColumnDefs()
{
    return Build({{"relname", "Name", 0}, {"usename", "Owner", 0}, {"description", "Comment", 0}});
}

// tssize has to be computed by the query. Where pg_tablespace has no spclocation column, the
// location must be returned under that name as well.
TMColumnDefs PostgreSQLTablespaceColumnDefs()
{
    return Build({{"spcname", "Name", 0},
                  {"usename", "Owner", 0},
                  {"tssize", "Size", 4},
                  {"spclocation", "Location", 0},
                  {"description", "Comment", 0}});
}

// Leaves out tssize and otherwise matches PostgreSQLTablespaceColumnDefs.
TMColumnDefs PostgreSQLTablespaceColumnDefsLegacy()
{
    return Build({{"spcname", "Name", 0},
                  {"usename", "Owner", 0},
                  {"spclocation", "Location", 0},
                  {"description", "Comment", 0}});
}

// datatype is an alias, as pg_type calls its name column typname. typtype is a one-letter code,
// for example "b" for a base type and "e" for an enum.
TMColumnDefs PostgreSQLTypeColumnDefs()
{
    return Build({{"datatype", "Name", 0},
                  {"typtype", "Type", 0},
                  {"rolname", "Owner", 0},
                  {"description", "Comment", 0}});
}

TMColumnDefs PostgreSQLUserColumnDefs()
{
    return Build({{"usename", "Name", 0}, {"usesuper", "Super", 0}, {"description", "Comment", 0}});
}

TMColumnDefs PostgreSQLRoleColumnDefs()
{
    return Build({{"rolname", "Name", 0}, {"rolsuper", "Super", 0}, {"description", "Comment", 0}});
}

TMColumnDefs PostgreSQLGroupColumnDefs()
{
    return Build({{"groname", "Name", 0}, {"description", "Comment", 0}});
}

TMColumnDefs PostgreSQLLanguageColumnDefs()
{
    return Build(
        {{"lanname", "Name", 0}, {"lanpltrusted", "Trusted", 0}, {"description", "Comment", 0}});
}

// pg_conversion stores both encodings as numbers under other names, so sencoding and tencoding are
// aliases the query must provide.
TMColumnDefs PostgreSQLConversionColumnDefs()
{
    return Build({{"conname", "Name", 0},
                  {"condefault", "Default", 0},
                  {"sencoding", "Source Encoding", 0},
                  {"tencoding", "Target Encoding", 0},
                  {"description", "Comment", 0}});
}

// Domains live in pg_type too, hence the same datatype alias as in the type list, with typnotnull
// in place of typtype.
TMColumnDefs PostgreSQLDomainColumnDefs()
{
    return Build({{"datatype", "Name", 0},
                  {"rolname", "Owner", 0},
                  {"typnotnull", "Not Null", 0},
                  {"description", "Comment", 0}});
}

// pg_aggregate has no name column, only a reference to the function, so aggname must be an alias.
TMColumnDefs PostgreSQLAggregateColumnDefs()
{
    return Build({{"aggname", "Name", 0}, {"usename", "Owner", 0}, {"description", "Comment", 0}});
}

// A cast has no name of its own in pg_cast, so castname is put together by the query. The field
// implicitly is shown under the caption Context.
TMColumnDefs PostgreSQLCastColumnDefs()
{
    return Build(
        {{"castname", "Name", 0}, {"implicitly", "Context", 0}, {"description", "Comment", 0}});
}

TMColumnDefs PostgreSQLOperatorColumnDefs()
{
    return Build({{"oprname", "Name", 0}, {"usename", "Owner", 0}, {"description", "Comment", 0}});
}

TMColumnDefs PostgreSQLOperatorClassColumnDefs()
{
    return Build({{"opcname", "Name", 0}, {"usename", "Owner", 0}, {"description", "Comment", 0}});
}

TMColumnDefs PostgreSQLOperatorFamilyColumnDefs()
{
    return Build({{"opfname", "Name", 0}, {"usename", "Owner", 0}, {"description", "Comment", 0}});
}

// Oracle folds unquoted identifiers to upper case, so the Oracle field names are written that way.
TMColumnDefs OracleSchemaColumnDefs()
{
    return Build({{"USERNAME", "Name", 0}, {"CREATED", "Created", 0}});
}

// Draws on several dictionary views: NUM_ROWS is an optimizer statistic, empty until statistics
// are gathered, while BYTES is segment data and CREATED belongs to the object views.
TMColumnDefs OracleTableColumnDefs()
{
    return Build({{"TABLE_NAME", "Name", 0},
                  {"NUM_ROWS", "Rows", 2},
                  {"BYTES", "Size", 4},
                  {"TABLESPACE_NAME", "Tablespace", 0},
                  {"CREATED", "Created", 0},
                  {"LAST_DDL_TIME", "Last DDL", 0},
                  {"COMMENTS", "Comment", 0}});
}

// VALID is not a dictionary column; the object views have STATUS, so the query must derive it
// under this alias.
TMColumnDefs OracleViewColumnDefs()
{
    return Build({{"OBJECT_NAME", "Name", 0},
                  {"VALID", "Valid", 0},
                  {"CREATED", "Created", 0},
                  {"LAST_DDL_TIME", "Last DDL", 0},
                  {"COMMENTS", "Comment", 0}});
}

TMColumnDefs OracleProcedureColumnDefs()
{
    return Build({{"OBJECT_NAME", "Name", 0},
                  {"VALID", "Valid", 0},
                  {"AUTHID", "AuthID", 0},
                  {"CREATED", "Created", 0},
                  {"LAST_DDL_TIME", "Last DDL", 0}});
}

TMColumnDefs OracleFunctionColumnDefs()
{
    return Build({{"OBJECT_NAME", "Name", 0},
                  {"VALID", "Valid", 0},
                  {"AUTHID", "AuthID", 0},
                  {"CREATED", "Created", 0},
                  {"LAST_DDL_TIME", "Last DDL", 0}});
}

// Specification and body are separate objects with their own dates, so each has a pair of columns,
// prefixed S and B.
TMColumnDefs OraclePackageColumnDefs()
{
    return Build({{"OBJECT_NAME", "Name", 0},
                  {"VALID", "Valid", 0},
                  {"SCREATED", "Created (Spec)", 0},
                  {"SLASTDDL", "Last DDL (Spec)", 0},
                  {"BCREATED", "Created (Body)", 0},
                  {"BLASTDDL", "Last DDL (Body)", 0}});
}

// TABLE_OWNER is shown because a trigger can belong to another schema than its table.
TMColumnDefs OracleTriggerColumnDefs()
{
    return Build({{"TRIGGER_NAME", "Name", 0},
                  {"TABLE_NAME", "Table", 0},
                  {"TABLE_OWNER", "Table Schema", 0},
                  {"BASE_OBJECT_TYPE", "Base Obj Type", 0},
                  {"CREATED", "Created", 0},
                  {"LAST_DDL_TIME", "Last DDL", 0}});
}

// LAST_NUMBER is the value saved on disk and can run ahead of the values handed out: a new
// sequence starting at 1 with a cache of 20 shows 21 after its first NEXTVAL.
TMColumnDefs OracleSequenceColumnDefs()
{
    return Build({{"SEQUENCE_NAME", "Name", 0},
                  {"MIN_VALUE", "Min Value", 2},
                  {"MAX_VALUE", "Max Value", 2},
                  {"INCREMENT_BY", "Increment By", 2},
                  {"LAST_NUMBER", "Last Number", 2},
                  {"CYCLE_FLAG", "Cycle", 0},
                  {"ORDER_FLAG", "Ordered", 0},
                  {"CACHE_SIZE", "Cache Size", 2},
                  {"CREATED", "Created", 0},
                  {"LAST_DDL_TIME", "Last DDL", 0}});
}

TMColumnDefs OracleDatabaseLinkColumnDefs()
{
    return Build({{"DB_LINK", "Name", 0},
                  {"USERNAME", "User", 0},
                  {"HOST", "Host", 0},
                  {"CREATED", "Created", 0}});
}

// TABLE_NAME and TABLE_OWNER describe the target, which may be a view, sequence or other object,
// hence the captions with Object.
TMColumnDefs OracleSynonymColumnDefs()
{
    return Build({{"SYNONYM_NAME", "Name", 0},
                  {"TABLE_NAME", "Object Name", 0},
                  {"TABLE_OWNER", "Object Schema", 0},
                  {"DB_LINK", "DB Link", 0},
                  {"CREATED", "Created", 0}});
}

TMColumnDefs OracleMaterializedViewColumnDefs()
{
    return Build({{"MVIEW_NAME", "Name", 0},
                  {"VALID", "Valid", 0},
                  {"UPDATABLE", "Updatable", 0},
                  {"REFRESH_METHOD", "Refresh Type", 0},
                  {"CREATED", "Created", 0},
                  {"LAST_REFRESH_DATE", "Last Refresh", 0}});
}

// The name shown is LOG_TABLE, the same value MaterializedViewLogMaster uses to look up the master
// table before a drop.
TMColumnDefs OracleMaterializedViewLogColumnDefs()
{
    return Build({{"LOG_TABLE", "Name", 0},
                  {"VALID", "Valid", 0},
                  {"CREATED", "Created", 0},
                  {"LAST_DDL_TIME", "Last DDL", 0}});
}

TMColumnDefs OracleDirectoryColumnDefs()
{
    return Build({{"DIRECTORY_NAME", "Name", 0},
                  {"VALID", "Valid", 0},
                  {"DIRECTORY_PATH", "Path", 0},
                  {"CREATED", "Created", 0}});
}

// CONTENTS tells permanent, temporary and undo tablespaces apart. USEDUSAGE is the one column in
// these lists with Kind 5.
TMColumnDefs OracleTablespaceColumnDefs()
{
    return Build({{"TABLESPACE_NAME", "Name", 0},
                  {"CONTENTS", "Type", 0},
                  {"TOTALSIZE", "Size", 4},
                  {"USEDSIZE", "Used Size", 4},
                  {"USEDUSAGE", "Used Usage", 5},
                  {"STATUS", "Status", 0}});
}

// HASBODY is an alias: a type body is a separate object, and a type without methods needs none.
TMColumnDefs OracleTypeColumnDefs()
{
    return Build({{"TYPE_NAME", "Name", 0},
                  {"VALID", "Valid", 0},
                  {"HASBODY", "Has Body", 0},
                  {"TYPECODE", "Type", 0},
                  {"ATTRIBUTES", "Attributes", 0},
                  {"METHODS", "Methods", 0},
                  {"CREATED", "Created", 0},
                  {"LAST_DDL_TIME", "Last DDL", 0}});
}

TMColumnDefs OracleOperatorColumnDefs()
{
    return Build({{"OPERATOR_NAME", "Name", 0},
                  {"VALID", "Valid", 0},
                  {"NUMBER_OF_BINDS", "Binds", 0},
                  {"CREATED", "Created", 0},
                  {"LAST_DDL_TIME", "Last DDL", 0}});
}

TMColumnDefs OracleUserColumnDefs()
{
    return Build({{"USERNAME", "Name", 0}, {"CREATED", "Created", 0}});
}

// The two lists share no field name, so the caller must choose the query by the same NoDBA value.
// True fits USER_ROLE_PRIVS, which any user can read; false fits DBA_ROLES.
TMColumnDefs OracleRoleColumnDefs(bool NoDBA)
{
    if (NoDBA)
        return Build({{"GRANTED_ROLE", "Name", 0}, {"ADMIN_OPTION", "Admin", 0}});
    // PASSWORD_REQUIRED can also say EXTERNAL or GLOBAL, which is why it is captioned
    // Authentication.
    return Build({{"ROLE", "Name", 0}, {"PASSWORD_REQUIRED", "Authentication", 0}});
}

// The schema URL serves as the name, and DropXMLSchema takes the same kind of value.
TMColumnDefs OracleXMLSchemaColumnDefs()
{
    return Build({{"SCHEMA_URL", "Name", 0}, {"LOCAL", "Local", 0}, {"HIER_TYPE", "Hier Type", 0}});
}

// Several dropped objects can share an ORIGINAL_NAME, so OBJECT_NAME, the generated recycle bin
// name, is needed to tell them apart.
TMColumnDefs OracleRecycleBinColumnDefs()
{
    return Build({{"ORIGINAL_NAME", "Name", 0},
                  {"TYPE", "Type", 0},
                  {"OBJECT_NAME", "Object Name", 0},
                  {"DROPSCN", "SCN", 0},
                  {"DROPTIME", "Drop Time", 0},
                  {"CAN_UNDROP", "Can Flashback", 0},
                  {"CAN_PURGE", "Can Purge", 0}});
}

// The Java lists show STATUS itself, where most other Oracle object lists have the derived VALID.
TMColumnDefs OracleJavaSourceColumnDefs()
{
    return Build({{"OBJECT_NAME", "Name", 0},
                  {"STATUS", "Status", 0},
                  {"CREATED", "Created", 0},
                  {"LAST_DDL_TIME", "Last DDL", 0}});
}

TMColumnDefs OracleJavaClassColumnDefs()
{
    return Build({{"OBJECT_NAME", "Name", 0},
                  {"STATUS", "Status", 0},
                  {"SOURCE", "Source", 0},
                  {"CREATED", "Created", 0},
                  {"LAST_DDL_TIME", "Last DDL", 0}});
}

TMColumnDefs OracleJavaResourceColumnDefs()
{
    return Build({{"OBJECT_NAME", "Name", 0},
                  {"STATUS", "Status", 0},
                  {"CREATED", "Created", 0},
                  {"LAST_DDL_TIME", "Last DDL", 0}});
}

// Firebird system columns carry the RDB$ prefix, and the dollar sign is part of the field name.
TMColumnDefs FirebirdTableColumnDefs()
{
    return Build({{"RDB$RELATION_NAME", "Name", 0},
                  {"RDB$OWNER_NAME", "Owner", 0},
                  {"RDB$DESCRIPTION", "Comment", 0}});
}

TMColumnDefs FirebirdViewColumnDefs()
{
    return Build({{"RDB$RELATION_NAME", "Name", 0},
                  {"RDB$OWNER_NAME", "Owner", 0},
                  {"RDB$DESCRIPTION", "Comment", 0}});
}

TMColumnDefs FirebirdProcedureColumnDefs()
{
    return Build({{"RDB$PROCEDURE_NAME", "Name", 0},
                  {"RDB$OWNER_NAME", "Owner", 0},
                  {"RDB$DESCRIPTION", "Comment", 0}});
}

// RDB$MODULE_NAME names the library of an external function.
TMColumnDefs FirebirdFunctionColumnDefs()
{
    return Build({{"RDB$FUNCTION_NAME", "Name", 0},
                  {"RDB$MODULE_NAME", "Module", 0},
                  {"RDB$DESCRIPTION", "Comment", 0}});
}

// RDB$RELATION_NAME is null for triggers on database events, which have no table.
TMColumnDefs FirebirdTriggerColumnDefs()
{
    return Build({{"RDB$TRIGGER_NAME", "Name", 0},
                  {"RDB$RELATION_NAME", "Relation", 0},
                  {"RDB$DESCRIPTION", "Comment", 0}});
}

// Firebird keeps sequences as generators. The comment field is COMMENT here and in the role list,
// not RDB$DESCRIPTION as elsewhere.
TMColumnDefs FirebirdSequenceColumnDefs()
{
    return Build({{"RDB$GENERATOR_NAME", "Name", 0}, {"COMMENT", "Comment", 0}});
}

TMColumnDefs FirebirdDomainColumnDefs()
{
    return Build({{"RDB$FIELD_NAME", "Name", 0}, {"RDB$DESCRIPTION", "Comment", 0}});
}

TMColumnDefs FirebirdExceptionColumnDefs()
{
    return Build({{"RDB$EXCEPTION_NAME", "Name", 0}, {"RDB$DESCRIPTION", "Comment", 0}});
}

// RDB$USER is the grantee column of RDB$USER_PRIVILEGES, so it offers nothing beyond a name.
TMColumnDefs FirebirdUserColumnDefs()
{
    return Build({{"RDB$USER", "Name", 0}});
}

TMColumnDefs FirebirdRoleColumnDefs()
{
    return Build(
        {{"RDB$ROLE_NAME", "Name", 0}, {"RDB$OWNER_NAME", "Owner", 0}, {"COMMENT", "Comment", 0}});
}

TMColumnDefs SQLiteDatabaseColumnDefs()
{
    return Build({{"name", "Name", 0}, {"file", "File", 0}});
}

// rootpage comes from sqlite_master and is 0 or null for virtual tables, which have no b-tree of
// their own.
TMColumnDefs SQLiteTableColumnDefs()
{
    return Build({{"name", "Name", 0}, {"rootpage", "Root Page", 0}});
}

TMColumnDefs SQLiteViewColumnDefs()
{
    return Build({{"name", "Name", 0}});
}

TMColumnDefs SQLiteTriggerColumnDefs()
{
    return Build({{"name", "Name", 0}, {"tbl_name", "Table Name", 0}});
}

// These are headings of sp_helpdb, which returns db_size as text with its unit. Kind is 0 here,
// while the size columns of the other dialects have 4.
TMColumnDefs SybaseDatabaseColumnDefs()
{
    return Build({{"name", "Name", 0},
                  {"db_size", "Size", 0},
                  {"owner", "Owner", 0},
                  {"created", "Created", 0}});
}

// Takes the spelling of the sp_helpuser headings, including their capital first letters.
TMColumnDefs SybaseSchemaColumnDefs()
{
    return Build(
        {{"Users_name", "Name", 0}, {"Group_name", "Group", 0}, {"Login_name", "Login", 0}});
}

// Modified is read from statmoddate here and from refdate in the SQL Server list, so the two are
// not interchangeable.
TMColumnDefs SybaseTableColumnDefs()
{
    return Build({{"tabname", "Name", 0},
                  {"rowcnt", "Rows", 2},
                  {"crdate", "Created", 0},
                  {"statmoddate", "Modified", 0}});
}

TMColumnDefs SybaseViewColumnDefs()
{
    return Build({{"viewname", "Name", 0}, {"crdate", "Created", 0}});
}

TMColumnDefs SybaseProcedureColumnDefs()
{
    return Build({{"procname", "Name", 0}, {"crdate", "Created", 0}});
}

TMColumnDefs SybaseFunctionColumnDefs()
{
    return Build({{"funcname", "Name", 0}, {"crdate", "Created", 0}});
}

TMColumnDefs SybaseTriggerColumnDefs()
{
    return Build({{"triname", "Name", 0}, {"crdate", "Created", 0}});
}

TMColumnDefs SybaseUserColumnDefs()
{
    return Build({{"name", "Name", 0},
                  {"dbname", "Database", 0},
                  {"lastlogindate", "Last Login", 0},
                  {"crdate", "Created", 0},
                  {"fullname", "Full Name", 0}});
}

TMColumnDefs SybaseRoleColumnDefs()
{
    return Build({{"name", "Name", 0}, {"rstatus", "Status", 0}, {"logincount", "Login Count", 0}});
}

TMColumnDefs SQLServerDatabaseColumnDefs()
{
    return Build({{"name", "Name", 0},
                  {"db_size", "Size", 0},
                  {"owner", "Owner", 0},
                  {"created", "Created", 0}});
}

TMColumnDefs SQLServerSchemaColumnDefs()
{
    return Build({{"name", "Name", 0}});
}

TMColumnDefs SQLServerTableColumnDefs()
{
    return Build({{"tabname", "Name", 0},
                  {"rowcnt", "Rows", 2},
                  {"crdate", "Created", 0},
                  {"refdate", "Modified", 0}});
}

// Unlike the Sybase view list this one has encrypted, as SQL Server can hide the source of views,
// routines and triggers.
TMColumnDefs SQLServerViewColumnDefs()
{
    return Build(
        {{"viewname", "Name", 0}, {"crdate", "Created", 0}, {"encrypted", "Encrypted", 0}});
}

TMColumnDefs SQLServerProcedureColumnDefs()
{
    return Build(
        {{"procname", "Name", 0}, {"crdate", "Created", 0}, {"encrypted", "Encrypted", 0}});
}

TMColumnDefs SQLServerFunctionColumnDefs()
{
    return Build(
        {{"funcname", "Name", 0}, {"crdate", "Created", 0}, {"encrypted", "Encrypted", 0}});
}

TMColumnDefs SQLServerTriggerColumnDefs()
{
    return Build({{"triname", "Name", 0}, {"crdate", "Created", 0}, {"encrypted", "Encrypted", 0}});
}

// The Full Name caption is filled from loginname here, whereas the Sybase list has a fullname
// field.
TMColumnDefs SQLServerUserColumnDefs()
{
    return Build({{"name", "Name", 0},
                  {"createdate", "Created", 0},
                  {"access", "Access", 0},
                  {"dbname", "Database", 0},
                  {"loginname", "Full Name", 0}});
}

// ServerRole and Description are headings of sp_helpsrvrole, which lists the fixed server roles
// and not those of a database.
TMColumnDefs SQLServerRoleColumnDefs()
{
    return Build({{"ServerRole", "Name", 0}, {"Description", "Comment", 0}});
}
