#pragma once

// The designer of one PostgreSQL table: six grids (fields, indexes, foreign keys, uniques,
// checks, rules), each with a property panel for its selected row, the table's options,
// comment and privileges, and the DDL preview. It loads the table into a TPostgreSQLTableInfo,
// builds a second one from its controls and saves the difference as one script.
//
// The construction, load, statements and save are in postgresqldesigntablefrm.cpp; the
// editing inside the grids and panels in postgresqldesigntablegrid.cpp.

#include "controls/MStringGrid.h"
#include "dbms/postgresql/postgresqltableinfo.h"
#include "shell/designer/designtablefrm.h"
#include "shell/designer/designtablegrids.h"

#include <QStringList>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSpinBox;
class QTimer;
class QToolButton;
class TCommentFrame;
class TGridCellData;
class TImageList;
class TPrivilegesFrame;
class TSQLPreviewFrame;

class TPostgreSQLDesignTableFrame : public TDesignTableFrame, public TDesignTableGrids
{
    Q_OBJECT
public:
    explicit TPostgreSQLDesignTableFrame(QWidget *AOwner = nullptr);
    ~TPostgreSQLDesignTableFrame() override;

    // Grid columns.
    enum TFieldsCol { fcName = 1, fcType, fcLength, fcDecimals, fcAllowNull };
    enum TIndexesCol { icName = 1, icFields, icMethod, icUnique, icClustered };
    enum TForeignKeysCol {
        kcName = 1,
        kcFields,
        kcRefSchema,
        kcRefTable,
        kcRefFields,
        kcOnDelete,
        kcOnUpdate
    };
    enum TUniquesCol { ucName = 1, ucFields };
    enum TChecksCol { ccName = 1, ccCheck };
    enum TRulesCol { rcName = 1, rcEvent, rcInstead };

    // Fields tab.
    QTabWidget *FieldPageControl = nullptr;
    QWidget *FieldPropertiesTab = nullptr;
    QWidget *FieldSecurityTab = nullptr;
    QComboBox *FieldDefaultComboBox = nullptr;
    QLineEdit *FieldCommentEdit = nullptr;
    QSpinBox *FieldDimensionsEdit = nullptr;
    QLabel *FieldTypeSchemaLabel = nullptr;
    QComboBox *FieldTypeSchemaComboBox = nullptr;
    QLabel *FieldTypeNameLabel = nullptr;
    QComboBox *FieldTypeNameComboBox = nullptr;
    QMenu *FieldsPopupMenu = nullptr;
    QAction *CopyFieldMenu = nullptr;
    QAction *PasteFieldMenu = nullptr;
    QAction *ResetFieldMenu = nullptr;

    // Indexes tab.
    QGroupBox *IndexPropertiesPanel = nullptr;
    QComboBox *IndexTablespaceComboBox = nullptr;
    QLineEdit *IndexConditionEdit = nullptr;
    QLineEdit *IndexCommentEdit = nullptr;
    QMenu *IndexesPopupMenu = nullptr;
    QAction *CopyIndexMenu = nullptr;
    QAction *PasteIndexMenu = nullptr;
    QAction *ResetIndexMenu = nullptr;

    // Foreign keys tab.
    QGroupBox *ForeignKeyPropertiesPanel = nullptr;
    QCheckBox *ForeignKeyDeferrableCheckBox = nullptr;
    QCheckBox *ForeignKeyDeferredCheckBox = nullptr;
    QCheckBox *ForeignKeyMatchFullCheckBox = nullptr;
    QCheckBox *ForeignKeyNotValidCheckBox = nullptr;
    QLineEdit *ForeignKeyCommentEdit = nullptr;
    QMenu *ForeignKeysPopupMenu = nullptr;
    QAction *CopyForeignKeyMenu = nullptr;
    QAction *PasteForeignKeyMenu = nullptr;
    QAction *ResetForeignKeyMenu = nullptr;

    // Uniques tab.
    QWidget *UniquesTab = nullptr;
    TMToolBar *UniquesToolBar = nullptr;
    QToolButton *AddUniqueBtn = nullptr;
    QToolButton *DeleteUniqueBtn = nullptr;
    TMStringGrid *UniquesGrid = nullptr;
    QGroupBox *UniquePropertiesPanel = nullptr;
    QComboBox *UniqueTablespaceComboBox = nullptr;
    QLineEdit *UniqueFillFactorEdit = nullptr;
    QCheckBox *UniqueDeferrableCheckBox = nullptr;
    QCheckBox *UniqueDeferredCheckBox = nullptr;
    QLineEdit *UniqueCommentEdit = nullptr;
    QMenu *UniquesPopupMenu = nullptr;
    QAction *CopyUniqueMenu = nullptr;
    QAction *PasteUniqueMenu = nullptr;
    QAction *ResetUniqueMenu = nullptr;

    // Checks tab.
    QWidget *ChecksTab = nullptr;
    TMToolBar *ChecksToolBar = nullptr;
    QToolButton *AddCheckBtn = nullptr;
    QToolButton *DeleteCheckBtn = nullptr;
    TMStringGrid *ChecksGrid = nullptr;
    QGroupBox *CheckPropertiesPanel = nullptr;
    QLineEdit *CheckCommentEdit = nullptr;
    QMenu *ChecksPopupMenu = nullptr;
    QAction *CopyCheckMenu = nullptr;
    QAction *PasteCheckMenu = nullptr;
    QAction *ResetCheckMenu = nullptr;

    // Rules tab.
    QWidget *RulesTab = nullptr;
    TMToolBar *RulesToolBar = nullptr;
    QToolButton *AddRuleBtn = nullptr;
    QToolButton *DeleteRuleBtn = nullptr;
    TMStringGrid *RulesGrid = nullptr;
    QGroupBox *RulePropertiesPanel = nullptr;
    QLineEdit *RuleConditionEdit = nullptr;
    QPlainTextEdit *RuleDefinitionEdit = nullptr;
    QLineEdit *RuleCommentEdit = nullptr;
    QMenu *RulesPopupMenu = nullptr;
    QAction *CopyRuleMenu = nullptr;
    QAction *PasteRuleMenu = nullptr;
    QAction *ResetRuleMenu = nullptr;

    // Options, comment, security, preview.
    QComboBox *OwnerComboBox = nullptr;
    QComboBox *TablespaceComboBox = nullptr;
    QCheckBox *HasOidsCheckBox = nullptr;
    QLineEdit *PrimaryKeyNameEdit = nullptr;
    TCommentFrame *CommentFrame = nullptr;
    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *SQLPreviewFrame = nullptr;

    // The table as last loaded (cleared for a new table): saves compare with it.
    TPostgreSQLTableInfo LoadedInfo;
    // Also where the loaded object now lives, when its schema was renamed under the page.
    void SetSchema(const QString &Name) override;

    // --- The frame (postgresqldesigntablefrm.cpp) -------------------------------------------
    bool Open() override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

    // Shows the table as loaded; false when the load failed (shown).
    bool LoadTable();
    // The edited definition as the controls hold it.
    TPostgreSQLTableInfo EditedInfo(const QString &Name) const;
    void OwnerComboBoxChange();

    // --- Grid editing (postgresqldesigntablegrid.cpp) ---------------------------------------
    // The delete, key, copy, paste and reset commands are TDesignTableGrids'.
    void AddFieldBtnClick();
    void AddIndexBtnClick();
    void AddForeignKeyBtnClick();
    void AddUniqueBtnClick();
    void AddCheckBtnClick();
    void AddRuleBtnClick();

    void FieldsGridRowSelectChanged(int OldRow, int NewRow);
    void IndexesGridRowSelectChanged(int OldRow, int NewRow);
    void ForeignKeysGridRowSelectChanged(int OldRow, int NewRow);
    void UniquesGridRowSelectChanged(int OldRow, int NewRow);
    void ChecksGridRowSelectChanged(int OldRow, int NewRow);
    void RulesGridRowSelectChanged(int OldRow, int NewRow);

    void IndexesGridSelectEditor(int ACol, int ARow, QWidget *&Editor);
    void ForeignKeysGridSelectEditor(int ACol, int ARow, QWidget *&Editor);
    void UniquesGridSelectEditor(int ACol, int ARow, QWidget *&Editor);
    void FieldsGridEditorTextChanged(int ACol, int ARow, const QString &Value);
    void IndexesGridEditorTextChanged(int ACol, int ARow, const QString &Value);
    void ForeignKeysGridEditorTextChanged(int ACol, int ARow, const QString &Value);
    void UniquesGridEditorTextChanged(int ACol, int ARow, const QString &Value);
    void IndexesGridSelectCell(int ACol, int ARow);
    void ForeignKeysGridSelectCell(int ACol, int ARow);
    void UniquesGridSelectCell(int ACol, int ARow);

    void FieldDefaultComboBoxChange();
    void FieldCommentEditChange();
    void FieldDimensionsEditChange();
    void FieldTypeSchemaComboBoxChange();
    void FieldTypeNameComboBoxChange();
    void FieldPrivilegesChange();
    void IndexTablespaceComboBoxChange();
    void IndexConditionEditChange();
    void IndexCommentEditChange();
    void ForeignKeyDeferrableCheckBoxChange();
    void ForeignKeyDeferredCheckBoxChange();
    void ForeignKeyMatchFullCheckBoxChange();
    void ForeignKeyNotValidCheckBoxChange();
    void ForeignKeyCommentEditChange();
    void UniqueTablespaceComboBoxChange();
    void UniqueFillFactorEditChange();
    void UniqueDeferrableCheckBoxChange();
    void UniqueDeferredCheckBoxChange();
    void UniqueCommentEditChange();
    void CheckCommentEditChange();
    void RuleConditionEditChange();
    void RuleDefinitionEditChange();
    void RuleCommentEditChange();

    // The "Field Properties" tab follows Enabled; the user-type boxes show for TypeText
    // "<Object Types>".
    void UpdateFieldTypeControls(const QString &TypeText, bool Enabled);
    // Fills "Type Name:" with the types of the chosen schema (the table's when none) unless
    // that schema's types are listed already.
    void ReloadTypeNames();

    // What the pick lists of the references and type names were last filled for; empty when
    // nothing is listed. A load forgets them.
    QString RefTablesSchema;
    QString RefFieldsSchema;
    QString RefFieldsTable;
    QString TypeNamesSchema;
    bool RefTablesListed = false;
    bool RefFieldsListed = false;
    bool TypeNamesListed = false;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    TTableGridSet TableGrids() override;
    void ReloadObject() override;

private:
    void CreateFieldsTab(TImageList *KeyImages);
    void CreateIndexesTab();
    void CreateForeignKeysTab();
    void CreateUniquesTab();
    void CreateChecksTab();
    void CreateRulesTab();
    void CreateOptionsTabs();
    void FillPickLists();
    void ForgetListCaches();
    void RunRowSelectChanged(TMStringGrid *Grid);
    QString RefSchemaOf(int Row) const;
    void ListRefTables(const QString &Schema);
    void ListRefFields(const QString &Schema, const QString &Table);
    // Selects the item with that text, or shows the text in an editable box.
    static void SetComboText(QComboBox *Box, const QString &Text);

    // The reference cells of the foreign key row being edited, as they were before the edit.
    int FRefEditRow = -1;
    QString FRefEditSchema;
    QString FRefEditTable;
};
