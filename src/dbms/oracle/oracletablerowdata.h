#pragma once

// The row data of the Oracle table designer's grids: what a row holds beyond its cells, and
// the name its part was loaded under (Name of the base; empty for a row added or pasted).

#include "core/privilegeinfo.h"
#include "core/sharedtypes.h"
#include "dbms/oracle/oracletableinfo.h"
#include "shell/designer/gridcelldata.h"

class TOracleFieldData : public TGridCellData
{
public:
    TOracleFieldData() = default;
    explicit TOracleFieldData(const QString &AName) : TGridCellData(AName) {}
    TOracleFieldData(const QString &AName, const QString &AValue1) : TGridCellData(AName, AValue1)
    {
    }
    TOracleFieldData *Clone() const override;

    bool PrimaryKey = false;
    // 1-based; -1 outside the key.
    int PrimaryKeyPosition = -1;
    // As the "Default:" box shows it: empty or "NULL" for none, "EMPTY STRING", a quoted
    // literal or an expression.
    QString DefaultText;
    QString Comment;
    QString CharUnit;
    // For "<Object Types>" in the Type cell.
    QString TypeSchema;
    QString TypeName;
    TUsersPrivilegesInfo Privileges;
};

class TOracleIndexData : public TGridCellData
{
public:
    TOracleIndexData() = default;
    explicit TOracleIndexData(const QString &AName) : TGridCellData(AName) {}
    TOracleIndexData(const QString &AName, const QString &AValue1) : TGridCellData(AName, AValue1)
    {
    }
    TOracleIndexData *Clone() const override;

    TOracleIndexFieldsInfo Columns;
    bool Parallel = false;
    QString ParallelDegree;
    QString Tablespace;
};

class TOracleForeignKeyData : public TGridCellData
{
public:
    TOracleForeignKeyData() = default;
    explicit TOracleForeignKeyData(const QString &AName) : TGridCellData(AName) {}
    TOracleForeignKeyData(const QString &AName, const QString &AValue1)
        : TGridCellData(AName, AValue1)
    {
    }
    TOracleForeignKeyData *Clone() const override;

    TStrArray Columns;
    TStrArray RefColumns;
};

class TOracleUniqueData : public TGridCellData
{
public:
    TOracleUniqueData() = default;
    explicit TOracleUniqueData(const QString &AName) : TGridCellData(AName) {}
    TOracleUniqueData(const QString &AName, const QString &AValue1) : TGridCellData(AName, AValue1)
    {
    }
    TOracleUniqueData *Clone() const override;

    TStrArray Columns;
};

class TOracleCheckData : public TGridCellData
{
public:
    TOracleCheckData() = default;
    explicit TOracleCheckData(const QString &AName) : TGridCellData(AName) {}
    TOracleCheckData(const QString &AName, const QString &AValue1) : TGridCellData(AName, AValue1)
    {
    }
    TOracleCheckData *Clone() const override;
};
