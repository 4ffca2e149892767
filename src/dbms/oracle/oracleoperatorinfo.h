#pragma once

// One Oracle user-defined operator as its designer edits it: its bindings (the function that
// implements it for one list of parameter types) and its comment; loading it from the
// catalogue, and the statements that create it with all its bindings or alter it binding by
// binding. Bindings are told apart by their whole text.

#include <QString>
#include <QStringList>
#include <QVector>

class TMConnection;

struct TOracleBindingInfo {
    // Empty when the function name has no schema.
    QString FunctionSchema;
    // Without quotes.
    QString FunctionName;
    // The parameter types joined with "," (no blank).
    QString ArgumentTypes;
    // A user-defined type as its schema, "." and its name.
    QString ReturnType;
};

using TOracleBindingsInfo = QVector<TOracleBindingInfo>;

struct TOracleOperatorInfo {
    QString Owner;
    // Empty for an operator that does not exist yet.
    QString Name;
    TOracleBindingsInfo Bindings;
    QString Comment;
};

void ClearOracleOperatorInfo(TOracleOperatorInfo &Info);

// True when the queries ran; false without a connection or when one failed (shown). An
// operator that is not there leaves Info cleared.
bool LoadOracleOperatorInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                            TOracleOperatorInfo &Info);

// A parameter or return type as a statement writes it: a built-in type name (words of letters,
// digits and "_") as it stands, a schema-qualified type quoted part by part. Throws for
// anything else.
QString OracleBindingTypeText(const QString &Type);
// "(types) RETURN type USING "schema"."function""; empty for a binding without a function.
// Throws when a type is not a type name.
QString BindingText(const TOracleBindingInfo &Binding);
// Whether some element of Bindings has the binding's text.
bool ContainsBinding(const TOracleBindingInfo &Binding, const TOracleBindingsInfo &Bindings);

// The statements, each ending with ";", that turn Old into New; none when nothing differs. An
// Old without a name creates New (nothing at all without a binding). Throws for a binding
// that has types but no function, and for a type that is not a type name.
QStringList GenerateOracleOperatorSQL(const TOracleOperatorInfo &New,
                                      const TOracleOperatorInfo &Old);
QStringList GenerateOracleOperatorCreateSQL(const TOracleOperatorInfo &Info);
