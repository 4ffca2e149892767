#pragma once

// One PostgreSQL function (or procedure) as the function designer edits it, its load from
// pg_proc, and the statements that create it or turn a loaded definition into an edited one.
// Statements are separated by lines "!!" (bodies carry ";"); the designer runs them as one
// unit, so a re-created function that fails to compile leaves the old one in place.

#include "core/privilegeinfo.h"
#include "core/sharedtypes.h"

#include <QString>
#include <QStringList>

class TMConnection;

struct TPostgreSQLFunctionInfo {
    QString Schema;
    // The key: name and the catalogue's input types, "f(integer,character varying)".
    QString Name;
    // The CREATE parameter list: entries joined by ",", each "[mode ][name ]type[ DEFAULT x]".
    QString Arguments;
    QString ReturnType;
    // Empty for language C (its symbol is in LinkSymbol).
    QString Definition;
    QString ObjectFile;
    QString LinkSymbol;
    QString Owner;
    // Lower case as loaded.
    QString Language;
    // "IMMUTABLE", "STABLE", "VOLATILE" or empty.
    QString Volatility;
    // "STRICT", "CALLED ON NULL INPUT" or empty.
    QString NullArguments;
    bool SecurityDefiner = false;
    bool ReturnsSet = false;
    // Number texts; empty when not set.
    QString ExecutionCost;
    QString ResultRows;
    // Scope empty, name and value set.
    TPostgreSQLParameters ConfigParameters;
    QString Comment;
    TUsersPrivilegesInfo Privileges;
    // A procedure (servers from 11): CREATE PROCEDURE, no result, run with CALL.
    bool IsProcedure = false;
    bool operator==(const TPostgreSQLFunctionInfo &) const = default;
};

void ClearPostgreSQLFunctionInfo(TPostgreSQLFunctionInfo &Info);

// Reads the function Schema.Name (Name in key form) into Info, cleared first. False without a
// connection or when the query failed (the error has been shown). No such function gives
// empty fields and true.
bool LoadPostgreSQLFunctionInfo(TMConnection *Connection, const QString &Schema,
                                const QString &Name, TPostgreSQLFunctionInfo &Info);

// The statements that turn Old into New, each followed by a line "!!"; empty when nothing
// differs. A function that has to be dropped and created again gets its owner, settings,
// comment and privileges back. Raises for an execution cost or result rows that are not
// numbers, a setting name that is not a name, or a volatility or null-input word the server
// does not know.
QStringList GeneratePostgreSQLFunctionSQL(const TPostgreSQLFunctionInfo &New,
                                          const TPostgreSQLFunctionInfo &Old);
// The statements that create Info with its owner, settings, comment and privileges.
QStringList GeneratePostgreSQLFunctionCreateSQL(const TPostgreSQLFunctionInfo &Info);

// Parameter texts as the designer's parameter edit holds them.
namespace PostgreSQLFunctionText
{
// Entries split at "," outside quotes and brackets, blanks between words (outside quotes)
// made single, entries joined by ",".
QString NormalizeArguments(const QString &Text);
// An entry without its default ("a integer DEFAULT 5" and "a integer = 5" give "a integer").
QString StripArgumentDefault(const QString &Entry);
// The list without defaults, the form ALTER, COMMENT, DROP and GRANT take.
QString IdentityArguments(const QString &Arguments);
// The input types of the list (OUT and TABLE entries left out; the mode and the parameter
// name dropped), as written, joined by ",": what the server resolves into the key.
QStringList InputTypes(const QString &Arguments);
// Whether every entry names its parameter ("a integer", not "integer" or "double precision").
bool ArgumentsHaveNames(const QString &Arguments);
// The key the designer falls back to when the server cannot resolve it: Name cut before its
// last "(", then "(" + the input types in lower case (quoted ones as written) + ")".
QString FallbackKey(const QString &Name, const QString &Arguments);
// The entries of the catalogue's lists: modes, names, input types, all types (OUT ones
// included; empty when the function has only inputs) and the printed argument list whose
// DEFAULT parts give the defaults, each a ","-joined text.
QString BuildArguments(int InputCount, const QString &Modes, const QString &Names,
                       const QString &InputTypes, const QString &AllTypes,
                       const QString &ReturnType, const QString &PrintedArguments);
} // namespace PostgreSQLFunctionText

namespace PostgreSQLFunctionInfoSQL
{
constexpr int CostVersion = 8003000;               // procost, prorows, proconfig
constexpr int PrintedArgumentsVersion = 8004000;   // pg_get_function_arguments (defaults)
constexpr int ProKindVersion = 11000000;           // procedures
constexpr int RegProcedureLookupVersion = 9004000; // to_regprocedure

// The load query; Schema and Name are written as literals.
QString FunctionSQL(int Version, bool CaseSensitive, const QString &Schema, const QString &Name);
// The key of the function that a signature names, or no row.
QString KeyBySignatureSQL(const QString &Schema, const QString &Name, const QStringList &Types);
} // namespace PostgreSQLFunctionInfoSQL

// The key of the function Schema.Name(Arguments) as the catalogue writes it; FallbackKey when
// the server has no such function or cannot resolve the types. Errors are not shown.
QString ResolvePostgreSQLFunctionKey(TMConnection *Connection, const QString &Schema,
                                     const QString &Name, const QString &Arguments);
