#pragma once

// An Oracle stored procedure or function as its designer edits it: read from the catalogue
// (header flags, source split into parameters, return type and body, grants) and the
// CREATE OR REPLACE, GRANT and REVOKE statements, separated by "!!" lines, that create it or
// turn a loaded definition into an edited one. The copy of routines uses the same two.

#include "core/privilegeinfo.h"
#include "core/sharedtypes.h"

#include <QString>
#include <QStringList>

class TMConnection;

struct TOracleProcedureInfo {
    QString Owner;
    QString Name;
    // Between the header's parentheses, trimmed, on one line.
    QString Parameters;
    QString ReturnType;
    // What follows AS, IS, USING or WRAPPED: the body, the implementation type or the wrapped
    // text.
    QString Source;
    bool Wrapped = false;
    // "CURRENT_USER", "DEFINER" or empty.
    QString AuthID;
    // "PIPELINED", "AGGREGATE" or empty.
    QString FunctionType;
    bool Deterministic = false;
    bool Parallel = false;
    // USING an implementation type (also an aggregate function).
    bool ImplementationType = false;
    TUsersPrivilegesInfo Privileges;
};

// A routine's source taken apart at its header.
struct TOracleRoutineSource {
    // A header with AS, IS, USING or WRAPPED was found.
    bool Matched = false;
    QString Parameters;
    QString ReturnType;
    // AS, IS, USING or WRAPPED, upper-cased.
    QString Keyword;
    QString Body;
};

void ClearOracleProcedureInfo(TOracleProcedureInfo &Info);

// Splits Source at the header: the parameter list between balanced parentheses, the return
// type after RETURN (IsFunction) up to the first header clause, and what follows the first
// whole word AS, IS, USING or WRAPPED outside parentheses, strings and comments (the blanks
// and the line break after that word taken off).
TOracleRoutineSource ParseOracleRoutineSource(const QString &Source, bool IsFunction);

// ObjectKind ItemType::Function reads a function, otherwise a procedure. False without a
// connection (Info untouched) or when a query failed (shown); a routine that is not there
// leaves Info cleared.
bool LoadOracleProcedureInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                             TOracleProcedureInfo &Info, TItemType ObjectKind);

// None for a wrapped routine or an empty source (grants included).
QStringList GenerateOracleProcedureSQL(const TOracleProcedureInfo &New,
                                       const TOracleProcedureInfo &Old, bool IsFunction);
QStringList GenerateOracleProcedureCreateSQL(const TOracleProcedureInfo &Info, bool IsFunction);

// Ends the last line of a statement with ";" (trailing blank lines dropped, right-trimmed
// first).
void EndOraclePlsqlStatement(QStringList &Lines);
// Appends "!!" and an empty line when Lines holds statements, then Statements.
void AppendOraclePlsqlStatements(QStringList &Lines, const QStringList &Statements);
// GRANT and REVOKE between Old and New on Owner.Name, separated by "!!" lines.
QStringList GenerateOracleRoutineGrantsSQL(const QString &Owner, const QString &Name,
                                           const TUsersPrivilegesInfo &New,
                                           const TUsersPrivilegesInfo &Old);
// Lower-case keywords are written when Text (trimmed) starts with a letter from a to z.
bool UsesLowerCaseKeywords(const QString &Text);
