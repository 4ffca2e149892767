#pragma once

// The definition of one MySQL stored procedure or function: its load from the server and the
// statements that turn a loaded definition into an edited one (DROP and CREATE where the
// server can change it no other way, else ALTER), with the grants on it. Statements are one
// script whose statements are separated by lines "!!".

#include "core/privilegeinfo.h"

#include <QStringList>

class TMConnection;

struct TMySQLProcedureInfo {
    QString Database;
    QString Name;
    // The parameter list as written between the parentheses of CREATE.
    QString Parameters;
    // A function's return type.
    QString ReturnType;
    // Without leading blank lines; lines right-trimmed and joined with CR LF when loaded.
    QString Body;
    // "DEFINER" or "INVOKER".
    QString SecurityType;
    // user@host; empty for the current user.
    QString Definer;
    // "CONTAINS SQL", "NO SQL", "READS SQL DATA" or "MODIFIES SQL DATA".
    QString DataAccess;
    bool Deterministic = false;
    QString Comment;
    TUsersPrivilegesInfo Privileges;
};

void ClearMySQLProcedureInfo(TMySQLProcedureInfo &Info);

// Reads routine Name of Database (a function when IsFunction: a procedure and a function may
// share a name) with its grants. A routine that does not exist reads as empty fields. False
// without a connection or after an error, which has been shown.
bool LoadMySQLProcedureInfo(TMConnection *Connection, const QString &Database, const QString &Name,
                            TMySQLProcedureInfo &Info, bool IsFunction);

// The statements that turn Old into New; none when nothing differs or New has no body. A
// re-created routine gets all of New's grants again: dropping a routine drops its grants.
QStringList GenerateMySQLProcedureSQL(const TMySQLProcedureInfo &New,
                                      const TMySQLProcedureInfo &Old, bool IsFunction);
// The statements that create the routine with its grants.
QStringList GenerateMySQLProcedureCreateSQL(const TMySQLProcedureInfo &Info, bool IsFunction);

// ---- load statements (by server version) ------------------------------------------------------

// Servers from 5.5 are read through INFORMATION_SCHEMA and SHOW CREATE; older ones through
// mysql.proc.
constexpr int MySQLRoutineCatalogueVersion = 5005000;
bool MySQLReadsRoutinesFromCatalogue(int ServerVersion);
// Old form: db, name, sql_data_access, is_deterministic, security_type, definer, param_list,
// returns, comment, body of mysql.proc.
QString MySQLProcTableSQL(const QString &Database, const QString &Name, bool IsFunction,
                          bool CaseSensitive);
// Current form: schema, name, data access, deterministic, security type, definer, comment,
// body from INFORMATION_SCHEMA.ROUTINES; the parameter list and return type come from
// SHOW CREATE.
QString MySQLRoutineCatalogueSQL(const QString &Database, const QString &Name, bool IsFunction,
                                 bool CaseSensitive);
QString MySQLShowCreateRoutineSQL(const QString &Database, const QString &Name, bool IsFunction);
// User, Host, Proc_priv of the routine's grants.
QString MySQLRoutinePrivilegesSQL(const QString &Database, const QString &Name, bool IsFunction,
                                  bool CaseSensitive);
// The parameter list and (for a function) the return type of a CREATE PROCEDURE / FUNCTION
// text as SHOW CREATE gives it. False when the text has no parameter list.
bool ParseMySQLRoutineHeader(const QString &CreateText, QString &Parameters, QString &ReturnType);
