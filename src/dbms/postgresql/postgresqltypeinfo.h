#pragma once

// One user-defined PostgreSQL type as its designer edits it: a base type with its support
// functions, a composite type with its attributes or an enum type with its labels; loading it
// from the catalogue and the statements that create it or turn one definition into another.
// A definition is never altered in place: a changed one drops the type and creates it again
// (without CASCADE, so a type in use stays and the server's refusal is the error).

#include <QString>
#include <QStringList>
#include <QVector>

class TMConnection;

struct TPostgreSQLBaseTypeInfo {
    QString InputFunctionSchema, InputFunction;
    QString OutputFunctionSchema, OutputFunction;
    // Bytes; empty when the catalogue length is below 1.
    QString InternalLength;
    bool IsVariable = false;
    bool PassedByValue = false;
    // Written as a literal.
    QString DefaultValue;
    QString ElementTypeSchema, ElementType;
    QString Delimiter;
    // "char", "int2", "int4", "double" or empty.
    QString Alignment;
    // "plain", "external", "main", "extended" or empty.
    QString Storage;
    QString ReceiveFunctionSchema, ReceiveFunction;
    QString SendFunctionSchema, SendFunction;
    QString AnalyzeFunctionSchema, AnalyzeFunction;
    QString ModInFunctionSchema, ModInFunction;
    QString ModOutFunctionSchema, ModOutFunction;
};

struct TPostgreSQLCompositeTypeInfo {
    QString AttributeName;
    // The type lies outside pg_catalog (set by the load only).
    bool IsUserType = false;
    // Filled only for a type outside pg_catalog.
    QString DataTypeSchema;
    QString DataType;
    QString Length;
    QString Decimals;
};
using TPostgreSQLCompositeTypesInfo = QVector<TPostgreSQLCompositeTypeInfo>;

struct TPostgreSQLEnumTypeInfo {
    QString Label;
};
using TPostgreSQLEnumTypesInfo = QVector<TPostgreSQLEnumTypeInfo>;

struct TPostgreSQLTypeInfo {
    QString SchemaName;
    // Empty for a type that does not exist yet.
    QString TypeName;
    // "Base Type", "Composite Type" or "Enum Type", compared without regard to case.
    QString TypeKind;
    TPostgreSQLBaseTypeInfo BaseType;
    TPostgreSQLCompositeTypesInfo Attributes;
    TPostgreSQLEnumTypesInfo Labels;
    QString Owner;
    QString Comment;
};

void ClearPostgreSQLTypeInfo(TPostgreSQLTypeInfo &Info);

// Servers from 8.1 have pg_roles, from 8.3 type modifier functions; from 9.1 enum labels
// carry their own order.
constexpr int PgRolesVersion = 8001000;
constexpr int PgTypeModifierVersion = 8003000;
constexpr int PgEnumSortOrderVersion = 9001000;

// The catalogue queries of one type for a server version.
QString PostgreSQLTypeSQL(int Version, bool CaseSensitive, const QString &Schema,
                          const QString &Name);
QString PostgreSQLTypeAttributesSQL(int Version, bool CaseSensitive, const QString &Schema,
                                    const QString &Name);
QString PostgreSQLTypeLabelsSQL(int Version, bool CaseSensitive, const QString &Schema,
                                const QString &Name);

// True when the queries ran; false without a connection or when one failed (the error has
// been shown). A type that is not there leaves Info cleared.
bool LoadPostgreSQLTypeInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                            TPostgreSQLTypeInfo &Info);

bool IsPostgreSQLBaseTypeChanged(const TPostgreSQLBaseTypeInfo &New,
                                 const TPostgreSQLBaseTypeInfo &Old);
bool IsPostgreSQLCompositeTypesChanged(const TPostgreSQLCompositeTypesInfo &New,
                                       const TPostgreSQLCompositeTypesInfo &Old);
bool IsPostgreSQLEnumTypesChanged(const TPostgreSQLEnumTypesInfo &New,
                                  const TPostgreSQLEnumTypesInfo &Old);

// Raises when an internal length is no whole number or an alignment or storage is none of
// its choices; a base type without input or output function gives no statement at all.
QStringList GeneratePostgreSQLTypeSQL(const TPostgreSQLTypeInfo &New,
                                      const TPostgreSQLTypeInfo &Old);
QStringList GeneratePostgreSQLTypeCreateSQL(const TPostgreSQLTypeInfo &Info);

// The choices of a base type's alignment and storage (an empty first one: not given).
QStringList PostgreSQLTypeAlignments();
QStringList PostgreSQLTypeStorages();
