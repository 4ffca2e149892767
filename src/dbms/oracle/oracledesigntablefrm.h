#pragma once

// The designer of one Oracle table: five grids (fields, indexes, foreign keys, uniques,
// checks), the selected field's properties and column grants, the selected index's storage,
// the table's options, comment and grants, and the DDL preview. It loads the table into a
// TOracleTableInfo, builds a second one from its controls and saves the difference as one
// script.
//
// The construction, load, statements and save are in oracledesigntablefrm.cpp; the editing
// inside the grids and panels in oracledesigntablegrid.cpp.

#include "controls/MStringGrid.h"
#include "dbms/oracle/oracletableinfo.h"
#include "shell/designer/designtablefrm.h"
#include "shell/designer/designtablegrids.h"

#include <QStringList>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QTimer;
class QToolButton;
class TCommentFrame;
class TGridCellData;
class TImageList;
class TPrivilegesFrame;
class TSQLPreviewFrame;

class TOracleDesignTableFrame : public TDesignTableFrame, public TDesignTableGrids
{
    Q_OBJECT
public:
    explicit TOracleDesignTableFrame(QWidget *AOwner = nullptr);
    ~TOracleDesignTableFrame() override;

    // Grid columns.
    enum TFieldsCol { fcName = 1, fcType, fcLength, fcDecimals, fcAllowNull };
    enum TIndexesCol { icName = 1, icFields, icType };
    enum TForeignKeysCol {
        kcName = 1,
        kcFields,
        kcRefSchema,
        kcRefTable,
        kcRefFields,
        kcOnDelete,
        kcEnabled
    };
    enum TUniquesCol { ucName = 1, ucFields, ucEnable };
    enum TChecksCol { ccName = 1, ccCheck, ccEnabled };

    // Fields tab.
    QTabWidget *FieldPageControl = nullptr;
    QWidget *FieldPropertiesTab = nullptr;
    QWidget *FieldSecurityTab = nullptr;
    QLabel *FieldDefaultLabel = nullptr;
    QComboBox *FieldDefaultComboBox = nullptr;
    QLabel *FieldCommentLabel = nullptr;
    QLineEdit *FieldCommentEdit = nullptr;
    QLabel *FieldUnitLabel = nullptr;
    QComboBox *FieldUnitComboBox = nullptr;
    QLabel *FieldTypeSchemaLabel = nullptr;
    QComboBox *FieldTypeSchemaComboBox = nullptr;
    QLabel *FieldTypeNameLabel = nullptr;
    QComboBox *FieldTypeNameComboBox = nullptr;
    QMenu *FieldsPopupMenu = nullptr;

    // Indexes tab.
    QTabWidget *IndexPageControl = nullptr;
    QWidget *IndexPropertiesTab = nullptr;
    QComboBox *IndexTablespaceComboBox = nullptr;
    QCheckBox *IndexParallelDegreeCheckBox = nullptr;
    QSpinBox *IndexParallelDegreeEdit = nullptr;
    QMenu *IndexesPopupMenu = nullptr;

    // Foreign keys, uniques, checks.
    QMenu *ForeignKeysPopupMenu = nullptr;
    QWidget *UniquesTab = nullptr;
    TMToolBar *UniquesToolBar = nullptr;
    QToolButton *AddUniqueBtn = nullptr;
    QToolButton *DeleteUniqueBtn = nullptr;
    TMStringGrid *UniquesGrid = nullptr;
    QMenu *UniquesPopupMenu = nullptr;
    QWidget *ChecksTab = nullptr;
    TMToolBar *ChecksToolBar = nullptr;
    QToolButton *AddCheckBtn = nullptr;
    QToolButton *DeleteCheckBtn = nullptr;
    TMStringGrid *ChecksGrid = nullptr;
    QMenu *ChecksPopupMenu = nullptr;

    // Options, comment, security, preview.
    QComboBox *TablespaceComboBox = nullptr;
    QLabel *LoggingLabel = nullptr;
    QComboBox *LoggingComboBox = nullptr;
    QLabel *CompressLabel = nullptr;
    QComboBox *CompressComboBox = nullptr;
    QComboBox *CacheComboBox = nullptr;
    QCheckBox *ParallelDegreeCheckBox = nullptr;
    QSpinBox *ParallelDegreeEdit = nullptr;
    QCheckBox *RowMovementCheckBox = nullptr;
    QCheckBox *TemporaryCheckBox = nullptr;
    QLineEdit *PrimaryKeyNameEdit = nullptr;
    TCommentFrame *ComFrm = nullptr;
    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *SQLPreviewFrame = nullptr;

    // The table as last loaded (cleared for a new table): saves compare with it.
    TOracleTableInfo LoadedInfo;
    // Which schema's tables fill the "Ref. Table" pick list, which table's columns fill
    // "Ref. Fields", which schema's types fill "Type Name:" (indexes of the schema and table
    // pick lists; -1 for none).
    int RefSchemaIndex = -1;
    int RefTableIndex = -1;
    int TypeSchemaIndex = 0;

    // --- The frame (oracledesigntablefrm.cpp) -----------------------------------------------
    void SetIsNew(bool Value) override;
    bool Open() override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

    // Shows the table as loaded; false when the load failed (shown).
    bool LoadDefinition();
    // The edited definition as the controls hold it; raises for a value that cannot be
    // written (an unknown delete rule or index type).
    TOracleTableInfo EditedInfo(const QString &Name) const;
    void TablespaceComboBoxChange();
    void ParallelDegreeCheckBoxChange();
    void TemporaryCheckBoxChange();

    // --- Grid editing (oracledesigntablegrid.cpp) -------------------------------------------
    // The delete, key, copy, paste and reset commands are TDesignTableGrids'.
    void AddFieldBtnClick();
    void InsertFieldBtnClick();
    void AddIndexBtnClick();
    void AddForeignKeyBtnClick();
    void AddUniqueBtnClick();
    void AddCheckBtnClick();

    void FieldsGridRowSelectChanged(int OldRow, int NewRow);
    void IndexesGridRowSelectChanged(int OldRow, int NewRow);
    void IndexesGridSelectEditor(int ACol, int ARow, QWidget *&Editor);
    void ForeignKeysGridSelectEditor(int ACol, int ARow, QWidget *&Editor);
    void FieldsGridEditorTextChanged(int ACol, int ARow, const QString &Value);
    void IndexesGridEditorTextChanged(int ACol, int ARow, const QString &Value);
    void ForeignKeysGridEditorTextChanged(int ACol, int ARow, const QString &Value);
    void UniquesGridEditorTextChanged(int ACol, int ARow, const QString &Value);
    void IndexesGridSelectCell(int ACol, int ARow);
    void ForeignKeysGridSelectCell(int ACol, int ARow);
    void UniquesGridSelectCell(int ACol, int ARow);

    void FieldDefaultComboBoxChange();
    void FieldCommentEditChange();
    void FieldUnitComboBoxChange();
    void FieldTypeSchemaComboBoxChange();
    void FieldTypeNameComboBoxChange();
    void FieldPrivilegesChange();
    void IndexTablespaceComboBoxChange();
    void IndexParallelDegreeCheckBoxChange();
    void IndexParallelDegreeEditChange();

    // The "Field Properties" tab follows Enabled; the controls shown follow the type.
    void UpdateFieldProperties(const QString &TypeName, bool Enabled);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    TTableGridSet TableGrids() override;
    void ReloadObject() override;

private:
    void CreateFieldsTab(TImageList *KeyImages);
    void CreateIndexesTab();
    void CreateConstraintTabs();
    void CreateOptionsTabs();
    // A table grid whose name column is wider.
    TMStringGrid *CreateGrid(QWidget *Parent, const QString &Name, const QStringList &Titles);
    void FillPickLists();
    void RunRowSelectChanged(TMStringGrid *Grid);
    QString RefSchemaOf(int Row) const;
    // Fills "Type Name:" with the types of the chosen schema (the table's when none) unless
    // that schema's types are listed already.
    void ReloadTypeNames();

    // The reference cells of the foreign key row being edited, as they were before the edit.
    int FRefEditRow = -1;
    QString FRefEditSchema;
    QString FRefEditTable;
};
