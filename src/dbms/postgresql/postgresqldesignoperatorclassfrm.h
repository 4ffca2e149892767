#pragma once

// The designer of a PostgreSQL operator class: indexed type, access method, default flag and
// storage type on the General tab, its operators and support functions in two grids, owner and
// operator family on the Advance tab. A changed type, method, flag, family or item set
// re-creates the class; its name, owner and comment are changed in place.

#include "dbms/postgresql/postgresqlobjectfrm.h"
#include "dbms/postgresql/postgresqloperatorclassinfo.h"
#include "shell/designer/gridcelldata.h"

class QCheckBox;
class QComboBox;
class QLabel;
class TMStringGrid;

// Row data of the rows the Add buttons make, in the grids' third column.
class TPostgreSQLOperatorClassOperatorData : public TGridCellData
{
public:
    using TGridCellData::TGridCellData;
    TPostgreSQLOperatorClassOperatorData *Clone() const override;
};

class TPostgreSQLOperatorClassFunctionData : public TGridCellData
{
public:
    using TGridCellData::TGridCellData;
    TPostgreSQLOperatorClassFunctionData *Clone() const override;
};

class TPostgreSQLDesignOperatorClassFrame : public TPostgreSQLObjectFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLDesignOperatorClassFrame(QWidget *AOwner = nullptr);

    enum { gcNumber = 1, gcSchema, gcItem, gcRecheck };

    QComboBox *DataTypeSchemaComboBox = nullptr;
    QComboBox *DataTypeComboBox = nullptr;
    QComboBox *StorageTypeSchemaComboBox = nullptr;
    QComboBox *StorageTypeComboBox = nullptr;
    QComboBox *IndexMethodComboBox = nullptr;
    QCheckBox *DefaultOperatorClassCheckBox = nullptr;
    QWidget *OperatorsTab = nullptr;
    QToolButton *AddOperatorBtn = nullptr;
    QToolButton *DeleteOperatorBtn = nullptr;
    TMStringGrid *OperatorsGrid = nullptr;
    QWidget *FunctionsTab = nullptr;
    QToolButton *AddFunctionBtn = nullptr;
    QToolButton *DeleteFunctionBtn = nullptr;
    TMStringGrid *FunctionsGrid = nullptr;
    QLabel *FamilySchemaLabel = nullptr;
    QComboBox *FamilySchemaComboBox = nullptr;
    QLabel *FamilyLabel = nullptr;
    QComboBox *FamilyComboBox = nullptr;

    // The class as last loaded (cleared for a new one): what a save compares with.
    TPostgreSQLOperatorClassInfo LoadedInfo;

    // Shows the Recheck column before 8.3 and the family from 8.3 on.
    void SetConnection(TMConnection *Value) override;
    void SetModified(bool Value) override;
    bool GetModified() const override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;
    void SetSchema(const QString &Name) override;

    void IndexMethodComboBoxChange();
    void TypeSchemaComboBoxChange(QComboBox *SchemaBox, QComboBox *TypeBox);
    void FamilySchemaComboBoxChange();
    void DataTypeComboBoxChange();
    void AddRow(TMStringGrid *Grid, TGridCellData *Data);
    void DeleteRow(TMStringGrid *Grid, bool Operators);
    void GridSelectEditor(TMStringGrid *Grid, int ACol, int ARow, QWidget *&Editor);
    void GridEditorTextChanged(TMStringGrid *Grid, int ACol, int ARow, const QString &Text);

    bool LoadDefinition() override;
    TPostgreSQLOperatorClassInfo EditedInfo(const QString &Name) const;

protected:
    void PrepareOpen() override;
    void FillLists() override;
    void ClearLoaded() override;
    bool LoadObject() override;
    QString GetPromptName(const QString &Name) const override;
    QString NameFromPrompt(const QString &Entered) const override;
    QString GetSavedObjectName(const QString &Name) override;

private:
    void FillFamilies();
    bool FamiliesShown() const;
    TMStringGrid *NewGrid(QWidget *Parent, const QString &Name, bool Operators);
    // The schema each grid's item pick list was filled for.
    QString FOperatorListSchema;
    QString FFunctionListSchema;
};
