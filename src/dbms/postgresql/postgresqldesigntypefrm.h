#pragma once

// The designer of a PostgreSQL type: a base type with its support functions, a composite type
// with its attributes or an enum type with its labels, each on its own panel, with the owner
// and the comment. Function, element-type and attribute-type lists are read schema by schema,
// and only again when their schema changes.

#include "dbms/postgresql/postgresqlobjectfrm.h"
#include "dbms/postgresql/postgresqltypeinfo.h"
#include "shell/designer/gridcelldata.h"

#include <array>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class TMStringGrid;

// The row data of the attributes grid, in the Name column: the type chosen by schema when the
// Type cell shows "<Object Types>".
class TPostgreSQLCompositeTypeData : public TGridCellData
{
public:
    using TGridCellData::TGridCellData;
    QString DataTypeSchema;
    QString DataType;
    TPostgreSQLCompositeTypeData *Clone() const override;
};

class TPostgreSQLDesignTypeFrame : public TPostgreSQLObjectFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLDesignTypeFrame(QWidget *AOwner = nullptr);

    enum { acName = 1, acType, acLength, acDecimals };
    enum { lcLabel = 1 };
    // The function roles of a base type, in the order of their boxes.
    enum TFunctionRole { frInput, frOutput, frReceive, frSend, frAnalyze, frModIn, frModOut };
    static constexpr int FunctionRoles = 7;

    QComboBox *TypeComboBox = nullptr;
    QWidget *BaseTypePanel = nullptr;
    std::array<QComboBox *, FunctionRoles> FunctionSchemaBoxes{};
    std::array<QComboBox *, FunctionRoles> FunctionBoxes{};
    QComboBox *InputFunctionSchemaComboBox = nullptr;
    QComboBox *InputFunctionComboBox = nullptr;
    QComboBox *OutputFunctionSchemaComboBox = nullptr;
    QComboBox *OutputFunctionComboBox = nullptr;
    QLineEdit *InternalLengthEdit = nullptr;
    QCheckBox *VariableCheckBox = nullptr;
    QCheckBox *PassedByValueCheckBox = nullptr;
    QComboBox *AlignmentComboBox = nullptr;
    QComboBox *StorageComboBox = nullptr;
    QLineEdit *DefaultValueEdit = nullptr;
    QComboBox *ElementTypeSchemaComboBox = nullptr;
    QComboBox *ElementTypeComboBox = nullptr;
    QLineEdit *DelimiterEdit = nullptr;
    QComboBox *ReceiveFunctionSchemaComboBox = nullptr;
    QComboBox *ReceiveFunctionComboBox = nullptr;
    QComboBox *SendFunctionSchemaComboBox = nullptr;
    QComboBox *SendFunctionComboBox = nullptr;
    QComboBox *AnalyzeFunctionSchemaComboBox = nullptr;
    QComboBox *AnalyzeFunctionComboBox = nullptr;
    QComboBox *ModInFunctionSchemaComboBox = nullptr;
    QComboBox *ModInFunctionComboBox = nullptr;
    QComboBox *ModOutFunctionSchemaComboBox = nullptr;
    QComboBox *ModOutFunctionComboBox = nullptr;
    QWidget *CompositeTypePanel = nullptr;
    QToolButton *AddAttributeBtn = nullptr;
    QToolButton *DeleteAttributeBtn = nullptr;
    TMStringGrid *AttributesGrid = nullptr;
    QTabWidget *AttributePageControl = nullptr;
    QLabel *FieldTypeSchemaLabel = nullptr;
    QComboBox *FieldTypeSchemaComboBox = nullptr;
    QLabel *FieldTypeNameLabel = nullptr;
    QComboBox *FieldTypeNameComboBox = nullptr;
    QWidget *EnumTypePanel = nullptr;
    QToolButton *AddLabelBtn = nullptr;
    QToolButton *DeleteLabelBtn = nullptr;
    TMStringGrid *LabelsGrid = nullptr;

    // The type as last loaded (cleared for a new one): what a save compares with.
    TPostgreSQLTypeInfo LoadedInfo;

    // Hides the type modifier rows on servers before 8.3.
    void SetConnection(TMConnection *Value) override;
    void SetModified(bool Value) override;
    bool GetModified() const override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;
    void SetSchema(const QString &Name) override;

    void TypeComboBoxChange();
    void InputFunctionComboBoxChange();
    // Keeps the function box of a role equal to the functions of its schema that can serve in
    // that role; reads them only when the schema changed.
    void FunctionSchemaComboBoxChange(TFunctionRole Role);
    void ElementTypeSchemaComboBoxChange();
    void VariableCheckBoxChange();
    static bool NumericEditKeyPress(QKeyEvent *Key);
    void AddAttributeBtnClick();
    void DeleteAttributeBtnClick();
    void AttributesGridSelectEditor(int ACol, QWidget *&Editor);
    void AttributesGridRowSelectChanged(int OldRow, int NewRow);
    void AttributesGridEditorTextChanged(int ACol, int ARow, const QString &Text);
    void FieldTypeSchemaComboBoxChange();
    void FieldTypeNameComboBoxChange();
    void AddLabelBtnClick();
    void DeleteLabelBtnClick();

    TPostgreSQLTypeInfo EditedInfo(const QString &Name) const;
    // The catalogue query of a role's function list in a schema.
    static QString FunctionListSQL(TFunctionRole Role, const QString &Schema);

protected:
    void PrepareOpen() override;
    void FillLists() override;
    void ClearLoaded() override;
    bool LoadObject() override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void UpdateAttributeTypeControls(const QString &Text);
    TPostgreSQLCompositeTypeData *CurrentAttributeData() const;
    std::array<int, FunctionRoles> FFunctionPositions;
    int FElementTypePosition = -1;
    int FFieldTypePosition = -1;
    std::array<QList<QWidget *>, 2> FModifierRows;
};
