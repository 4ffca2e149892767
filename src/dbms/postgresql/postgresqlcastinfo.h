#pragma once

// One PostgreSQL cast as its designer edits it (source and target types, function, context,
// comment): loading it from the catalogue and the statements that create it or turn one
// definition into another. A cast has no name of its own: it is named "source->target" with
// both types as the server prints them. A changed type, function or context drops and creates
// the cast.

#include <QString>
#include <QStringList>

class TMConnection;

struct TPostgreSQLCastInfo {
    QString SourceTypeSchema;
    // Empty for a cast that does not exist yet. Types of pg_catalog as the server prints them,
    // types of other schemas by their own name.
    QString SourceType;
    QString TargetTypeSchema;
    QString TargetType;
    QString FunctionSchema;
    // Name and argument types in parentheses, "f(integer,boolean)"; empty for none.
    QString FunctionName;
    // "IMPLICIT", "ASSIGNMENT" or empty (explicit only).
    QString Context;
    QString Comment;
    bool operator==(const TPostgreSQLCastInfo &) const = default;
};

void ClearPostgreSQLCastInfo(TPostgreSQLCastInfo &Info);

// Name split at "->" into the source and the target type; false unless exactly two parts.
bool SplitPostgreSQLCastName(const QString &Name, QString &Source, QString &Target);

QString PostgreSQLCastSQL(const QString &Source, const QString &Target);
// The functions of FunctionSchema that turn the source type into the target type (the source
// alone, or with an integer, or with an integer and a Boolean).
QString PostgreSQLCastFunctionsSQL(const QString &FunctionSchema, const QString &SourceSchema,
                                   const QString &SourceType, const QString &TargetSchema,
                                   const QString &TargetType);

// False without a connection, for a name that is not "source->target" (nothing shown) and when
// the query failed (reported); true otherwise, also when no cast matched.
bool LoadPostgreSQLCastInfo(TMConnection *Connection, const QString &Name,
                            TPostgreSQLCastInfo &Info);

// The statements that turn Old into New; none when nothing differs or a type is missing.
// Raises for a type or a function argument list that could end the statement.
QStringList GeneratePostgreSQLCastSQL(const TPostgreSQLCastInfo &New,
                                      const TPostgreSQLCastInfo &Old);
QStringList GeneratePostgreSQLCastCreateSQL(const TPostgreSQLCastInfo &Info);
// "source AS target" as the statements write it.
QString PostgreSQLCastSignature(const TPostgreSQLCastInfo &Info);
