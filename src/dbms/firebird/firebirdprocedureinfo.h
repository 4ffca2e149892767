#pragma once

// A Firebird stored procedure or external function (a function declared from a library) as
// its designer edits it: read from the catalogue, and the statements that create it or turn
// the loaded routine into the edited one. The dialect's procedure copy and rename use the load
// and the create script too. Every routine takes IsFunction: true for an external function.

#include "core/privilegeinfo.h"

#include <QString>
#include <QStringList>

class TMConnection;
class TMReadOnlyQuery;

struct TFirebirdProcedureInfo {
    // Empty: the routine does not exist yet.
    QString Name;
    // A procedure's input parameters ("A INTEGER, B VARCHAR(10) = 'x'"); a function's argument
    // types joined by ",".
    QString Parameters;
    // A procedure's output parameters; a function's return type.
    QString Returns;
    // A procedure's body after AS, as stored.
    QString Source;
    // The line of the statement that made the procedure on which its body began: the lines
    // the server names in errors count from the statement's start. 0 when not known.
    int SourceLine = 0;
    QString EntryPoint;
    QString LibraryName;
    // "BY VALUE", "BY REFERENCE" or "BY DESCRIPTOR".
    QString ReturnMechanism;
    bool FreeIt = false;
    QString Comment;
    // A procedure's grantees of EXECUTE.
    TUsersPrivilegesInfo Privileges;
    // A procedure that returns rows (SUSPEND): a run selects from it.
    bool Selectable = false;
    bool operator==(const TFirebirdProcedureInfo &) const = default;
};

void ClearFirebirdProcedureInfo(TFirebirdProcedureInfo &Info);
// Reads routine Name into Info. False for no connection or after an error, which has then been
// shown; a name that matches nothing leaves Info cleared and gives true.
bool LoadFirebirdProcedureInfo(TMConnection *Connection, const QString &Name,
                               TFirebirdProcedureInfo &Info, bool IsFunction);
// The halves of the load, on the load's query; Name arrives escaped.
void LoadFirebirdStoredProcedureInfo(TMReadOnlyQuery &Query, const QString &Name,
                                     TFirebirdProcedureInfo &Info);
void LoadFirebirdExternalFunctionInfo(TMReadOnlyQuery &Query, const QString &Name,
                                      TFirebirdProcedureInfo &Info);

// A procedure's statements are separated by "!!" lines (run with "!!"), a function's end with
// ";". A changed procedure is altered in place (its grants and dependents stay); a function
// is dropped and declared again (run the script as one unit). A procedure's body is written
// from New.SourceLine on; one that differs from Old's only where FirebirdSameBody looks past
// is Old's, as stored.
QStringList GenerateFirebirdProcedureSQL(const TFirebirdProcedureInfo &New,
                                         const TFirebirdProcedureInfo &Old, bool IsFunction);
QStringList GenerateFirebirdProcedureCreateSQL(const TFirebirdProcedureInfo &Info, bool IsFunction);
QStringList GenerateFirebirdStoredProcedureSQL(const TFirebirdProcedureInfo &New,
                                               const TFirebirdProcedureInfo &Old);
QStringList GenerateFirebirdExternalFunctionSQL(const TFirebirdProcedureInfo &New,
                                                const TFirebirdProcedureInfo &Old);

// The load's statements; Name arrives escaped. Version is the connection's server version:
// from ODS 11.1 on a parameter keeps its own default, NOT NULL and collation.
QString FirebirdProcedureSQL(const QString &Name);
QString FirebirdProcedureParametersSQL(const QString &Name, int Version);
QString FirebirdExternalFunctionSQL(const QString &Name);
QString FirebirdFunctionArgumentsSQL(const QString &Name);
// The statement a run sends: selects from a selectable procedure, executes any other; a
// function is selected from RDB$DATABASE. Arguments may be empty.
QString FirebirdRoutineCallSQL(const TFirebirdProcedureInfo &Info, const QString &Arguments,
                               bool IsFunction);
