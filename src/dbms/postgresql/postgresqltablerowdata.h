#pragma once

// The row data of the PostgreSQL table designer's grids: what a row holds beyond its cells,
// and the name its part was loaded under (Name of the base; empty for a row added or pasted).

#include "core/privilegeinfo.h"
#include "core/sharedtypes.h"
#include "shell/designer/gridcelldata.h"
#include <QMap>

class TPostgreSQLFieldData : public TGridCellData
{
public:
    TPostgreSQLFieldData() = default;
    explicit TPostgreSQLFieldData(const QString &AName) : TGridCellData(AName) {}
    TPostgreSQLFieldData(const QString &AName, const QString &AValue1)
        : TGridCellData(AName, AValue1)
    {
    }
    TPostgreSQLFieldData *Clone() const override;

    // As the "Default:" box shows it: an expression, "NULL" or "EMPTY STRING"; the clause of
    // an identity or generated column.
    QString DefaultText;
    // Taken from a parent, as loaded.
    bool Inherited = false;
    QString Comment;
    int Dimensions = 0;
    // For a type outside pg_catalog ("<Object Types>" in the Type cell).
    QString TypeSchema;
    QString TypeName;
    bool PrimaryKey = false;
    // 1-based; -1 outside the key.
    int PrimaryKeyPosition = -1;
    TUsersPrivilegesInfo Privileges;
};

class TPostgreSQLIndexData : public TGridCellData
{
public:
    TPostgreSQLIndexData() = default;
    explicit TPostgreSQLIndexData(const QString &AName) : TGridCellData(AName) {}
    TPostgreSQLIndexData(const QString &AName, const QString &AValue1)
        : TGridCellData(AName, AValue1)
    {
    }
    TPostgreSQLIndexData *Clone() const override;

    TStrArray Columns;
    QMap<QString, QString> KeyTexts;
    QString Options;
    QString Tablespace;
    QString Where;
    QString Comment;
};

class TPostgreSQLForeignKeyData : public TGridCellData
{
public:
    TPostgreSQLForeignKeyData() = default;
    explicit TPostgreSQLForeignKeyData(const QString &AName) : TGridCellData(AName) {}
    TPostgreSQLForeignKeyData(const QString &AName, const QString &AValue1)
        : TGridCellData(AName, AValue1)
    {
    }
    TPostgreSQLForeignKeyData *Clone() const override;

    TStrArray Columns;
    TStrArray RefColumns;
    bool Deferrable = false;
    bool Deferred = false;
    bool MatchFull = false;
    bool NotValid = false;
    QString Comment;
};

class TPostgreSQLCheckData : public TGridCellData
{
public:
    TPostgreSQLCheckData() = default;
    explicit TPostgreSQLCheckData(const QString &AName) : TGridCellData(AName) {}
    TPostgreSQLCheckData(const QString &AName, const QString &AValue1)
        : TGridCellData(AName, AValue1)
    {
    }
    TPostgreSQLCheckData *Clone() const override;

    QString Comment;
};

class TPostgreSQLUniqueData : public TGridCellData
{
public:
    TPostgreSQLUniqueData() = default;
    explicit TPostgreSQLUniqueData(const QString &AName) : TGridCellData(AName) {}
    TPostgreSQLUniqueData(const QString &AName, const QString &AValue1)
        : TGridCellData(AName, AValue1)
    {
    }
    TPostgreSQLUniqueData *Clone() const override;

    TStrArray Columns;
    QString Tablespace;
    QString FillFactor;
    bool Deferrable = false;
    bool Deferred = false;
    QString Comment;
};

class TPostgreSQLRuleData : public TGridCellData
{
public:
    TPostgreSQLRuleData() = default;
    explicit TPostgreSQLRuleData(const QString &AName) : TGridCellData(AName) {}
    TPostgreSQLRuleData(const QString &AName, const QString &AValue1)
        : TGridCellData(AName, AValue1)
    {
    }
    TPostgreSQLRuleData *Clone() const override;

    QString Condition;
    QString Definition;
    QString Comment;
};
