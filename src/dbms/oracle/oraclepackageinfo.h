#pragma once

// An Oracle package as its designer edits it: specification and body read from the catalogue
// with the AUTHID clause and grants, the statements (separated by "!!" lines) that create it
// or turn a loaded package into an edited one, and the package's routines with their
// arguments, which Run offers.

#include "core/privilegeinfo.h"
#include "data/parametersdlg.h"

#include <QString>
#include <QStringList>

class TMConnection;

struct TOraclePackageInfo {
    QString Owner;
    QString Name;
    // What follows AS, IS or WRAPPED.
    QString Specification;
    // Empty: the package has no body.
    QString Body;
    bool SpecificationWrapped = false;
    bool BodyWrapped = false;
    // "CURRENT_USER", "DEFINER" or empty.
    QString AuthID;
    TUsersPrivilegesInfo Privileges;
};

// One element per routine of a package, in catalogue order.
using TPKProcedureInfos = TProcedureParameters;

void ClearOraclePackageInfo(TOraclePackageInfo &Info);

// The package source split at its header: what follows the first whole AS, IS or WRAPPED
// outside parentheses, strings and comments (Keyword upper-cased; empty when none was found)
// and the AUTHID choice before it.
struct TOraclePackageSource {
    QString Keyword;
    QString AuthID;
    QString Text;
};
TOraclePackageSource ParseOraclePackageSource(const QString &Source);

// The body the body editor's Text stands for: empty while it still holds the form's template
// (in any letter case or spacing), else Text without leading blank lines.
QString OraclePackageBodyFromEditor(const QString &Text);

bool LoadOraclePackageInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                           TOraclePackageInfo &Info);
QStringList GenerateOraclePackageSQL(const TOraclePackageInfo &New, const TOraclePackageInfo &Old);
QStringList GenerateOraclePackageCreateSQL(const TOraclePackageInfo &Info);

// The routines of Schema.Name from ALL_ARGUMENTS: name, arguments "NAME MODE TYPE" joined by
// ",", return type. An error is shown; the list then holds what was read before it.
TPKProcedureInfos LoadOraclePackageRoutines(TMConnection *Connection, const QString &Schema,
                                            const QString &Name);
