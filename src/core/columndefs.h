/*
 * Declares the column layouts used for the objects list of each server kind. A layout is a vector
 * of small records, one for each column, and the functions named after a server and an object kind
 * hand it back by value. A caller therefore owns its copy and can change it with the helpers
 * without touching what another caller received. Except for OracleRoleColumnDefs, these functions
 * take no argument, so the server and object kind are settled by which function is called.
 */
#pragma once

#include "core/sharedtypes.h"

// One column of the objects list: the listing field that fills it, its caption (also the
// node dataset's field name), its sort kind (0: from the field's data type) and visibility.
struct TMColumnDef {
    QString FieldName;
    QString Caption;
    // With the defaults, a record built from a field name and a caption alone gets sort kind 0 and
    // is visible.
    int Kind = 0;
    bool Visible = true;
    // Compares all four members, with the texts compared case by case, so two records for the same
    // field that differ only in Visible are unequal. A member added later joins the comparison by
    // itself. Two layouts are equal only when they have the same length and the same records in
    // the same order.
    bool operator==(const TMColumnDef &) const = default;
};
using TMColumnDefs = QVector<TMColumnDef>;

// Works on the caller's own list through the reference.
void ClearColumnDefs(TMColumnDefs &Defs);
// Kind and Visible have no default here, unlike in the record, so each call has to state them.
void AddColumnDef(TMColumnDefs &Defs, const QString &FieldName, const QString &Caption, int Kind,
                  bool Visible);
// The list is taken as const: the caller gets the field names alone, and captions, sort kinds and
// visibility stay behind.
TStrArray GetColumnDefFieldNames(const TMColumnDefs &Defs);

TMColumnDefs MySQLDatabaseColumnDefs();
// A Legacy function has the same signature as its partner and takes no server version, so the
// caller has to choose between the two.
TMColumnDefs MySQLDatabaseColumnDefsLegacy();
TMColumnDefs MySQLTableColumnDefs();
TMColumnDefs MySQLViewColumnDefs();
TMColumnDefs MySQLProcedureColumnDefs();
TMColumnDefs MySQLFunctionColumnDefs();
TMColumnDefs MySQLTriggerColumnDefs();
TMColumnDefs MySQLEventColumnDefs();
TMColumnDefs MySQLUserColumnDefs();
TMColumnDefs MySQLUserColumnDefsLegacy();
TMColumnDefs PostgreSQLDatabaseColumnDefs();
TMColumnDefs PostgreSQLDatabaseColumnDefsLegacy();
TMColumnDefs PostgreSQLSchemaColumnDefs();
TMColumnDefs PostgreSQLTableColumnDefs();
TMColumnDefs PostgreSQLTableColumnDefsLegacy();
TMColumnDefs PostgreSQLViewColumnDefs();
TMColumnDefs PostgreSQLFunctionColumnDefs();
TMColumnDefs PostgreSQLTriggerColumnDefs();
TMColumnDefs PostgreSQLSequenceColumnDefs();
TMColumnDefs PostgreSQLTablespaceColumnDefs();
TMColumnDefs PostgreSQLTablespaceColumnDefsLegacy();
TMColumnDefs PostgreSQLTypeColumnDefs();
TMColumnDefs PostgreSQLUserColumnDefs();
TMColumnDefs PostgreSQLRoleColumnDefs();
TMColumnDefs PostgreSQLGroupColumnDefs();
TMColumnDefs PostgreSQLLanguageColumnDefs();
TMColumnDefs PostgreSQLConversionColumnDefs();
TMColumnDefs PostgreSQLDomainColumnDefs();
TMColumnDefs PostgreSQLAggregateColumnDefs();
TMColumnDefs PostgreSQLCastColumnDefs();
TMColumnDefs PostgreSQLOperatorColumnDefs();
TMColumnDefs PostgreSQLOperatorClassColumnDefs();
TMColumnDefs PostgreSQLOperatorFamilyColumnDefs();
TMColumnDefs OracleSchemaColumnDefs();
TMColumnDefs OracleTableColumnDefs();
TMColumnDefs OracleViewColumnDefs();
TMColumnDefs OracleProcedureColumnDefs();
TMColumnDefs OracleFunctionColumnDefs();
TMColumnDefs OraclePackageColumnDefs();
TMColumnDefs OracleTriggerColumnDefs();
TMColumnDefs OracleSequenceColumnDefs();
TMColumnDefs OracleDatabaseLinkColumnDefs();
TMColumnDefs OracleSynonymColumnDefs();
TMColumnDefs OracleMaterializedViewColumnDefs();
TMColumnDefs OracleMaterializedViewLogColumnDefs();
TMColumnDefs OracleDirectoryColumnDefs();
TMColumnDefs OracleTablespaceColumnDefs();
TMColumnDefs OracleTypeColumnDefs();
TMColumnDefs OracleOperatorColumnDefs();
TMColumnDefs OracleUserColumnDefs();
// NoDBA: the connection has no DBA rights.
TMColumnDefs OracleRoleColumnDefs(bool NoDBA);
TMColumnDefs OracleXMLSchemaColumnDefs();
TMColumnDefs OracleRecycleBinColumnDefs();
TMColumnDefs OracleJavaSourceColumnDefs();
TMColumnDefs OracleJavaClassColumnDefs();
TMColumnDefs OracleJavaResourceColumnDefs();
TMColumnDefs FirebirdTableColumnDefs();
TMColumnDefs FirebirdViewColumnDefs();
TMColumnDefs FirebirdProcedureColumnDefs();
TMColumnDefs FirebirdFunctionColumnDefs();
TMColumnDefs FirebirdTriggerColumnDefs();
TMColumnDefs FirebirdSequenceColumnDefs();
TMColumnDefs FirebirdDomainColumnDefs();
TMColumnDefs FirebirdExceptionColumnDefs();
TMColumnDefs FirebirdUserColumnDefs();
TMColumnDefs FirebirdRoleColumnDefs();
TMColumnDefs SQLiteDatabaseColumnDefs();
TMColumnDefs SQLiteTableColumnDefs();
TMColumnDefs SQLiteViewColumnDefs();
TMColumnDefs SQLiteTriggerColumnDefs();
TMColumnDefs SybaseDatabaseColumnDefs();
TMColumnDefs SybaseSchemaColumnDefs();
TMColumnDefs SybaseTableColumnDefs();
TMColumnDefs SybaseViewColumnDefs();
TMColumnDefs SybaseProcedureColumnDefs();
TMColumnDefs SybaseFunctionColumnDefs();
TMColumnDefs SybaseTriggerColumnDefs();
TMColumnDefs SybaseUserColumnDefs();
TMColumnDefs SybaseRoleColumnDefs();
TMColumnDefs SQLServerDatabaseColumnDefs();
TMColumnDefs SQLServerSchemaColumnDefs();
TMColumnDefs SQLServerTableColumnDefs();
TMColumnDefs SQLServerViewColumnDefs();
TMColumnDefs SQLServerProcedureColumnDefs();
TMColumnDefs SQLServerFunctionColumnDefs();
TMColumnDefs SQLServerTriggerColumnDefs();
TMColumnDefs SQLServerUserColumnDefs();
TMColumnDefs SQLServerRoleColumnDefs();
