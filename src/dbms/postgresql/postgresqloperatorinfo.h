#pragma once

// One PostgreSQL operator as its designer edits it (symbol, operand types, the function behind
// it, selectivity estimators, the operators it refers to, hashing and merging, owner, comment):
// loading it from the catalogue and the statements that create it or turn one definition into
// another. The copy of operators between schemas and databases uses the load and the create
// script as they are.
//
// An operator is named by its symbol and operand types, as the tree shows it: '+(integer,integer)',
// '-(NONE,integer)' for a prefix operator.

#include <QString>
#include <QStringList>

class TMConnection;

struct TPostgreSQLOperatorInfo {
    QString SchemaName;
    // The symbol; empty for an operator that does not exist yet.
    QString OperatorName;
    // Types as the type lists name them: bare in user schemas, as the server prints them in
    // system ones; an empty type is a missing operand.
    QString LeftTypeSchema;
    QString LeftType;
    QString RightTypeSchema;
    QString RightType;
    QString FunctionSchema;
    QString FunctionName;
    QString Owner;
    QString RestrictSchema;
    QString RestrictFunction;
    QString JoinSchema;
    QString JoinFunction;
    // Referenced operators by their bare symbol.
    QString CommutatorSchema;
    QString Commutator;
    QString NegatorSchema;
    QString Negator;
    QString LeftSortSchema;
    QString LeftSortOperator;
    QString RightSortSchema;
    QString RightSortOperator;
    QString LessThanSchema;
    QString LessThanOperator;
    QString GreaterThanSchema;
    QString GreaterThanOperator;
    bool CanHash = false;
    bool CanMerge = false;
    QString Comment;
};

void ClearPostgreSQLOperatorInfo(TPostgreSQLOperatorInfo &Info);

// Servers from 8.3 keep no sort and comparison operators with an operator (merge joins find
// them through operator families); from 8.4 on an operator says whether it merges.
constexpr int PgOperatorFamiliesVersion = 8003000;
constexpr int PgOprCanMergeVersion = 8004000;

// The catalogue query of one operator, Name as the tree names it, for a server version.
QString PostgreSQLOperatorSQL(int Version, bool CaseSensitive, const QString &Schema,
                              const QString &Name);

// True when the query ran; false without a connection or when it failed (the error has been
// shown). An operator that is not there leaves Info cleared.
bool LoadPostgreSQLOperatorInfo(TMConnection *Connection, const QString &Schema,
                                const QString &Name, TPostgreSQLOperatorInfo &Info);

// The operator as ALTER, COMMENT and DROP OPERATOR name it: '"s".+(integer,NONE)'.
QString PostgreSQLOperatorIdentity(const TPostgreSQLOperatorInfo &Info);

// A change of anything but the owner and the comment drops and creates the operator; those two
// are changed in place. Raises when a symbol or type text is not one the server reads as such,
// so nothing typed reaches the script unquoted.
QStringList GeneratePostgreSQLOperatorSQL(const TPostgreSQLOperatorInfo &New,
                                          const TPostgreSQLOperatorInfo &Old);
QStringList GeneratePostgreSQLOperatorCreateSQL(const TPostgreSQLOperatorInfo &Info);
