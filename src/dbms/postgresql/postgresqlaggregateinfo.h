#pragma once

// One PostgreSQL aggregate as its designer edits it (input types, state type and function,
// final function, sort operator, initial condition, owner, comment, grants): loading it from the
// catalogue and the statements that create it or turn one definition into another. The copy of
// aggregates uses the load and the create script as they are.
//
// An aggregate is named by its name and argument types, as the tree shows it: 'mysum(integer)'.

#include "core/privilegeinfo.h"

#include <QList>
#include <QString>
#include <QStringList>

class TMConnection;

struct TPostgreSQLInputTypeInfo {
    QString TypeSchema;
    QString TypeName;
};
using TPostgreSQLInputTypesInfo = QList<TPostgreSQLInputTypeInfo>;

struct TPostgreSQLAggregateInfo {
    QString SchemaName;
    // Loaded: the bare name; edited: the page's name, whose argument list is ignored.
    QString AggregateName;
    QString Owner;
    // None for an aggregate over "*".
    TPostgreSQLInputTypesInfo InputTypes;
    QString StateTypeSchema;
    QString StateType;
    QString StateFunctionSchema;
    QString StateFunction;
    // Empty when there is none; so is its schema then.
    QString FinalFunctionSchema;
    QString FinalFunction;
    QString SortOperatorSchema;
    // The bare symbol.
    QString SortOperator;
    QString InitialCondition;
    QString Comment;
    // The access list as loaded (none: the server's default); the page does not edit it, a
    // re-created aggregate gets it back.
    TUsersPrivilegesInfo Privileges;
};

void ClearPostgreSQLAggregateInfo(TPostgreSQLAggregateInfo &Info);

// The argument list of CREATE and DROP AGGREGATE: each type as DDL writes it, joined by ","; an
// empty type adds only its separator.
QString FormatPostgreSQLInputTypes(const TPostgreSQLInputTypesInfo &Types);

// The catalogue query of one aggregate, Name as the tree names it.
QString PostgreSQLAggregateSQL(int Version, bool CaseSensitive, const QString &Schema,
                               const QString &Name);

// True when the query ran; false without a connection or when it failed (the error has been
// shown). An aggregate that is not there leaves Info cleared.
bool LoadPostgreSQLAggregateInfo(TMConnection *Connection, const QString &Schema,
                                 const QString &Name, TPostgreSQLAggregateInfo &Info);

// Empty without state function or state type, or while every input type is still empty; an
// aggregate without input types is one over "*". A change of the definition drops and creates
// the aggregate and grants its loaded access list again; the owner and the comment are
// changed in place. Raises when an input type is
// empty beside others, or a type or the sort operator is not text the server reads as such.
QStringList GeneratePostgreSQLAggregateSQL(const TPostgreSQLAggregateInfo &New,
                                           const TPostgreSQLAggregateInfo &Old);
QStringList GeneratePostgreSQLAggregateCreateSQL(const TPostgreSQLAggregateInfo &Info);

// Types as DDL writes them, each as the server prints it as a regtype (how the tree names the
// arguments of aggregates and the operands of operators), joined by ","; "NONE" stays. Raises
// when the server knows a type not, or a text is not a type name.
QString PostgreSQLPrintedTypes(TMConnection *Connection, const QStringList &TypeTexts);
