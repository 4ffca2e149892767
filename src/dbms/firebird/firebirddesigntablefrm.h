#pragma once

// The designer of one Firebird table: five grids (fields, indexes, foreign keys, uniques,
// checks), the selected column's properties and grants, the external file and primary key
// name, the comment, the table's grants and the DDL preview. It loads the table into a
// TFirebirdTableInfo, builds a second one from its controls and saves the difference as one
// script, run as one unit.
//
// The construction, load, statements and save are in firebirddesigntablefrm.cpp; the editing
// inside the grids and panels in firebirddesigntablegrid.cpp.

#include "controls/MStringGrid.h"
#include "dbms/firebird/firebirdtableinfo.h"
#include "shell/designer/designtablefrm.h"
#include "shell/designer/designtablegrids.h"

#include <QStringList>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;
class QToolButton;
class TCommentFrame;
class TGridCellData;
class TImageList;
class TPrivilegesFrame;
class TSQLPreviewFrame;

class TFirebirdDesignTableFrame : public TDesignTableFrame, public TDesignTableGrids
{
    Q_OBJECT
public:
    explicit TFirebirdDesignTableFrame(QWidget *AOwner = nullptr);
    ~TFirebirdDesignTableFrame() override;

    // Grid columns.
    enum TFieldsCol { fcName = 1, fcType, fcLength, fcDecimals, fcAllowNull };
    enum TIndexesCol { icName = 1, icFields, icExpression, icUnique, icSorting, icActive };
    enum TForeignKeysCol { kcName = 1, kcFields, kcRefTable, kcRefFields, kcOnDelete, kcOnUpdate };
    enum TUniquesCol { ucName = 1, ucFields };
    enum TChecksCol { ccName = 1, ccCheck };

    // Fields tab.
    QTabWidget *FieldPropertiesPageControl = nullptr;
    QWidget *FieldPropertiesTab = nullptr;
    QWidget *FieldPrivilegesTab = nullptr;
    QLabel *FieldSubTypeLabel = nullptr;
    QComboBox *FieldSubTypeComboBox = nullptr;
    QLabel *FieldComputedByLabel = nullptr;
    QLineEdit *FieldComputedByEdit = nullptr;
    QLabel *FieldDefaultLabel = nullptr;
    QComboBox *FieldDefaultComboBox = nullptr;
    QLabel *FieldCommentLabel = nullptr;
    QLineEdit *FieldCommentEdit = nullptr;
    QLabel *FieldArrayLabel = nullptr;
    QLineEdit *FieldArrayEdit = nullptr;
    QLabel *FieldCharacterSetLabel = nullptr;
    QComboBox *FieldCharacterSetComboBox = nullptr;
    QLabel *FieldCollationLabel = nullptr;
    QComboBox *FieldCollationComboBox = nullptr;
    QMenu *FieldsPopupMenu = nullptr;

    // Indexes tab.
    QTabWidget *IndexPropertiesPageControl = nullptr;
    QWidget *IndexPropertiesTab = nullptr;
    QLineEdit *IndexCommentEdit = nullptr;
    QMenu *IndexesPopupMenu = nullptr;

    // Foreign keys, uniques and checks tabs.
    QMenu *ForeignKeysPopupMenu = nullptr;
    QWidget *UniquesTab = nullptr;
    TMToolBar *UniquesToolBar = nullptr;
    QToolButton *AddUniqueBtn = nullptr;
    QToolButton *DeleteUniqueBtn = nullptr;
    TMStringGrid *UniquesGrid = nullptr;
    QMenu *UniquesPopupMenu = nullptr;
    QWidget *CheckTab = nullptr;
    TMToolBar *ChecksToolBar = nullptr;
    QToolButton *AddCheckBtn = nullptr;
    QToolButton *DeleteCheckBtn = nullptr;
    TMStringGrid *ChecksGrid = nullptr;
    QMenu *ChecksPopupMenu = nullptr;

    // Options, comment, security, preview.
    QLineEdit *ExternalFileNameEdit = nullptr;
    QLineEdit *PrimaryKeyNameEdit = nullptr;
    TCommentFrame *ComFrm = nullptr;
    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;

    // The table as last loaded (cleared for a new table): saves compare with it.
    TFirebirdTableInfo LoadedInfo;
    // The entry of the Ref. Table pick list whose columns fill the Ref. Fields pick list; -1
    // for none.
    int LastRefTableIndex = -1;
    // The server's collations, "charset=collation".
    QStringList CollationList;

    // --- The frame (firebirddesigntablefrm.cpp) ---------------------------------------------
    bool Open() override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

    // Shows the table as loaded; false when the load failed (shown).
    bool LoadTable();
    // The edited definition as the controls hold it; a size that is no whole number raises.
    TFirebirdTableInfo EditedInfo(const QString &Name) const;
    void ExternalFileNameEditChange();

    // --- Grid editing (firebirddesigntablegrid.cpp) -----------------------------------------
    // The delete, key, copy, paste and reset commands are TDesignTableGrids'.
    void AddFieldBtnClick();
    void InsertFieldBtnClick();
    void MoveUpBtnClick();
    void MoveDownBtnClick();
    void AddIndexBtnClick();
    void AddForeignKeyBtnClick();
    void AddUniqueBtnClick();
    void AddCheckBtnClick();

    void FieldsGridEditorTextChanged(int ACol, int ARow, const QString &Value);
    void FieldsGridRowSelectChanged(int OldRow, int NewRow);
    void IndexesGridSelectEditor(int ACol, int ARow, QWidget *&Editor);
    void IndexesGridSelectCell(int ACol, int ARow);
    void IndexesGridSetEditText(int ACol, int ARow, const QString &Value);
    void IndexesGridEditorTextChanged(int ACol, int ARow, const QString &Value);
    void IndexesGridRowSelectChanged(int OldRow, int NewRow);
    void ForeignKeysGridSelectEditor(int ACol, int ARow, QWidget *&Editor);
    void ForeignKeysGridSelectCell(int ACol, int ARow);
    void ForeignKeysGridEditorTextChanged(int ACol, int ARow, const QString &Value);
    void UniquesGridSelectCell(int ACol, int ARow);
    void UniquesGridEditorTextChanged(int ACol, int ARow, const QString &Value);

    void FieldSubTypeComboBoxChange();
    void FieldDefaultComboBoxChange();
    void FieldCommentEditChange();
    void FieldArrayEditChange();
    void FieldComputedByEditChange();
    void FieldCharacterSetComboBoxChange();
    void FieldCollationComboBoxChange();
    void FieldPrivilegesChange();
    void IndexCommentEditChange();

    // The Field Properties tab follows Enabled; the rows shown follow the type: Subtype for
    // BLOB, Array for the others, Character Set and Collation for CHAR, VARCHAR and text BLOB.
    void UpdateFieldProperties(const QString &TypeText, int SubType, bool Enabled);
    void SetIndexPropertiesEnabled(bool Value);
    // 1 for "TEXT", else 0.
    int GetFieldSubType() const;
    void SetFieldSubType(int SubType);

protected:
    // The preview runs again for the full script or a new or modified table.
    bool PreviewNeedsRefresh() const override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    TTableGridSet TableGrids() override;
    void ReloadObject() override;

private:
    void CreateFieldsTab(TImageList *KeyImages);
    void CreateIndexesTab();
    void CreateForeignKeysTab();
    void CreateUniquesTab();
    void CreateChecksTab();
    void CreateOptionsTabs();
    void FillPickLists();
    void RunRowSelectChanged(TMStringGrid *Grid);
    // The columns of the referenced table, read from the catalogue.
    void ListRefFields(const QString &Table);
    int RefTableIndex(const QString &Table) const;
    // The collation list for the character set in the box.
    void FillCollations();

    // The foreign key row being edited and its referenced table before the edit.
    int FRefEditRow = -1;
    QString FRefEditTable;
    // The table whose columns the Ref. Fields pick list holds.
    QString FRefFieldsTable;
};
