#pragma once

// One PostgreSQL operator class as its designer edits it (indexed type, access method,
// default flag, storage type, family, its operators and support functions, owner, comment):
// loading it from the catalogue and the statements that create it or turn one definition into
// another. The copy of operator classes uses the load and the create script as they are.
//
// An operator class is named by its name and access method, as the tree shows it:
// 'int4_ops(btree)'.

#include <QList>
#include <QString>
#include <QStringList>

class TMConnection;

struct TPostgreSQLOperatorClassOperatorInfo {
    QString StrategyNumber;
    QString OperatorSchema;
    // Symbol with operand types: '<(integer,integer)', "NONE" for a missing operand.
    QString OperatorText;
    bool Recheck = false;
};
using TPostgreSQLOperatorClassOperatorsInfo = QList<TPostgreSQLOperatorClassOperatorInfo>;

struct TPostgreSQLOperatorClassFunctionInfo {
    QString SupportNumber;
    QString ProcedureSchema;
    // Name with argument types: 'btint4cmp(integer,integer)'.
    QString ProcedureText;
};
using TPostgreSQLOperatorClassFunctionsInfo = QList<TPostgreSQLOperatorClassFunctionInfo>;

struct TPostgreSQLOperatorClassInfo {
    QString SchemaName;
    // Empty for a class that does not exist yet.
    QString OperatorClassName;
    QString Owner;
    QString DataTypeSchema;
    QString DataType;
    QString IndexMethod;
    QString StorageTypeSchema;
    // Empty when it is the indexed type.
    QString StorageType;
    bool IsDefault = false;
    QString FamilySchema;
    // 'name(method)'.
    QString FamilyName;
    TPostgreSQLOperatorClassOperatorsInfo Operators;
    TPostgreSQLOperatorClassFunctionsInfo Functions;
    QString Comment;
};

void ClearPostgreSQLOperatorClassInfo(TPostgreSQLOperatorClassInfo &Info);

// The three catalogue queries for a server version; Name as the tree names the class. From 8.3
// on the items are those of the class itself, not every item of its family.
QString PostgreSQLOperatorClassSQL(int Version, bool CaseSensitive, const QString &Schema,
                                   const QString &Name);
QString PostgreSQLOperatorClassOperatorsSQL(int Version, bool CaseSensitive, const QString &Schema,
                                            const QString &Name);
QString PostgreSQLOperatorClassFunctionsSQL(int Version, bool CaseSensitive, const QString &Schema,
                                            const QString &Name);

// True when the queries ran; false without a connection or when one failed (the error has been
// shown). A class that is not there leaves Info cleared.
bool LoadPostgreSQLOperatorClassInfo(TMConnection *Connection, const QString &Schema,
                                     const QString &Name, TPostgreSQLOperatorClassInfo &Info);

// An item as CREATE OPERATOR CLASS lists it after OPERATOR or FUNCTION:
// '1 "pg_catalog".<(integer,integer)', '1 "pg_catalog"."btint4cmp"(integer,integer)'.
QString FormatPostgreSQLOperatorClassOperator(const TPostgreSQLOperatorClassOperatorInfo &Item);
QString FormatPostgreSQLOperatorClassFunction(const TPostgreSQLOperatorClassFunctionInfo &Item);
bool PostgreSQLOperatorClassOperatorExists(const TPostgreSQLOperatorClassOperatorInfo &Item,
                                           const TPostgreSQLOperatorClassOperatorsInfo &List);
bool PostgreSQLOperatorClassFunctionExists(const TPostgreSQLOperatorClassFunctionInfo &Item,
                                           const TPostgreSQLOperatorClassFunctionsInfo &List);
// Whether New must drop and create the existing class Old rather than alter it: a changed type,
// method, storage, default flag, family or item set.
bool PostgreSQLOperatorClassChanged(const TPostgreSQLOperatorClassInfo &New,
                                    const TPostgreSQLOperatorClassInfo &Old);

// Empty without a data type, a method or any item. Raises when an item's number, operator or
// argument types, or the method, is not text the server reads as such.
QStringList GeneratePostgreSQLOperatorClassSQL(const TPostgreSQLOperatorClassInfo &New,
                                               const TPostgreSQLOperatorClassInfo &Old);
QStringList GeneratePostgreSQLOperatorClassCreateSQL(const TPostgreSQLOperatorClassInfo &Info);
