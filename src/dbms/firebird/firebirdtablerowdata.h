#pragma once

// The row data of the Firebird table designer's grids: what a row holds beyond its cells, and
// the name its part was loaded under (Name of the base; empty for a row added or pasted).

#include "core/privilegeinfo.h"
#include "core/sharedtypes.h"
#include "shell/designer/gridcelldata.h"

class TFirebirdFieldData : public TGridCellData
{
public:
    TFirebirdFieldData() = default;
    explicit TFirebirdFieldData(const QString &AName) : TGridCellData(AName) {}
    TFirebirdFieldData *Clone() const override;

    // BLOB subtype; -1 for none.
    int SubType = -1;
    // As the "Default:" box shows it: empty, "NULL", "EMPTY STRING" or a value.
    QString Default;
    QString Comment;
    TUsersPrivilegesInfo Privileges;
    bool PrimaryKey = false;
    // 1-based; -1 outside the key.
    int PrimaryKeyPosition = -1;
    QString CharacterSet;
    QString Collation;
    QString Dimensions;
    QString ComputedBy;
    // The user domain the loaded column is based on; empty for none.
    QString FieldSource;
};

class TFirebirdIndexData : public TGridCellData
{
public:
    TFirebirdIndexData() = default;
    explicit TFirebirdIndexData(const QString &AName) : TGridCellData(AName) {}
    TFirebirdIndexData *Clone() const override;

    // The checked column names.
    TStrArray Fields;
    QString Comment;
};

class TFirebirdForeignKeyData : public TGridCellData
{
public:
    TFirebirdForeignKeyData() = default;
    explicit TFirebirdForeignKeyData(const QString &AName) : TGridCellData(AName) {}
    TFirebirdForeignKeyData *Clone() const override;

    TStrArray Fields;
    TStrArray RefFields;
};

class TFirebirdUniqueData : public TGridCellData
{
public:
    TFirebirdUniqueData() = default;
    explicit TFirebirdUniqueData(const QString &AName) : TGridCellData(AName) {}
    TFirebirdUniqueData *Clone() const override;

    TStrArray Fields;
};

class TFirebirdCheckData : public TGridCellData
{
public:
    TFirebirdCheckData() = default;
    explicit TFirebirdCheckData(const QString &AName) : TGridCellData(AName) {}
    TFirebirdCheckData *Clone() const override;
};
