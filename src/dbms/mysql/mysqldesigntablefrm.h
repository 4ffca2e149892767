#pragma once

// The designer of a MySQL table: its columns (with per-column properties and grants), indexes,
// foreign keys, table options, comment and grants on seven tabs with a DDL preview. It loads
// the table into LoadedTable, rebuilds the edited definition from the controls on save and
// runs the statements that turn one into the other. The frame's construction, load and save
// are in mysqldesigntablefrm.cpp, the editing in its grids and field panel in
// mysqldesigntablegrids.cpp.

#include "dbms/mysql/mysqltableinfo.h"
#include "shell/designer/designtablefrm.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QTimer;
class TCommentFrame;
class TImageList;
class TMStringGrid;
class TMStringCellData;
class TMToolBar;
class TMySQLFieldData;
class TPrivilegesFrame;
class TSQLPreviewFrame;

class TMySQLDesignTableFrame : public TDesignTableFrame
{
    Q_OBJECT
public:
    explicit TMySQLDesignTableFrame(QWidget *AOwner = nullptr);
    ~TMySQLDesignTableFrame() override;

    // Grid columns (column 0 is the fixed one).
    enum { FieldNameCol = 1, FieldTypeCol, FieldLengthCol, FieldDecimalsCol, FieldAllowNullCol };
    enum { IndexNameCol = 1, IndexFieldsCol, IndexTypeCol, IndexMethodCol };
    enum {
        ForeignKeyNameCol = 1,
        ForeignKeyFieldsCol,
        RefDatabaseCol,
        RefTableCol,
        RefFieldsCol,
        OnDeleteCol,
        OnUpdateCol
    };
    // The image of a key field in the fixed column.
    static constexpr int PrimaryKeyImage = 21;

    // "Fields"
    QSplitter *FieldsSplitter = nullptr;
    QTabWidget *FieldPageControl = nullptr;
    QWidget *FieldPropertiesTab = nullptr;
    QWidget *FieldSecurityTab = nullptr;
    QLabel *FieldDefaultLabel = nullptr;
    QComboBox *FieldDefaultComboBox = nullptr;
    QLabel *FieldCommentLabel = nullptr;
    QLineEdit *FieldCommentEdit = nullptr;
    QCheckBox *FieldAutoIncrementCheckBox = nullptr;
    QCheckBox *FieldUnsignedCheckBox = nullptr;
    QCheckBox *FieldZeroFillCheckBox = nullptr;
    QLabel *FieldCharacterSetLabel = nullptr;
    QComboBox *FieldCharacterSetComboBox = nullptr;
    QLabel *FieldCollationLabel = nullptr;
    QComboBox *FieldCollationComboBox = nullptr;
    QMenu *FieldsPopupMenu = nullptr;
    QAction *FieldsGridCopyMenu = nullptr;
    QAction *FieldsGridPasteMenu = nullptr;
    QAction *FieldsGridResetMenu = nullptr;
    // "Indexes"
    QMenu *IndexesPopupMenu = nullptr;
    QAction *IndexesGridCopyMenu = nullptr;
    QAction *IndexesGridPasteMenu = nullptr;
    QAction *IndexesGridResetMenu = nullptr;
    // "Foreign Keys"
    QMenu *ForeignKeysPopupMenu = nullptr;
    QAction *ForeignKeysGridCopyMenu = nullptr;
    QAction *ForeignKeysGridPasteMenu = nullptr;
    QAction *ForeignKeysGridResetMenu = nullptr;
    // "Options"
    QComboBox *EngineComboBox = nullptr;
    QComboBox *CharacterSetComboBox = nullptr;
    QComboBox *CollationComboBox = nullptr;
    QLineEdit *AutoIncrementEdit = nullptr;
    QComboBox *RowFormatComboBox = nullptr;
    QLineEdit *AvgRowLengthEdit = nullptr;
    QLineEdit *MaxRowsEdit = nullptr;
    QLineEdit *MinRowsEdit = nullptr;
    QLineEdit *KeyBlockSizeEdit = nullptr;
    QLineEdit *DataDirectoryEdit = nullptr;
    QLineEdit *IndexDirectoryEdit = nullptr;
    // "Comment", "Security", "SQL Preview"
    TCommentFrame *CommentFrame = nullptr;
    QWidget *PreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;

    // The table as last loaded (reset for a new table): what every save compares with.
    TMySQLTableInfo LoadedTable;
    // The server's collation names.
    QStringList Collations;
    // Foreign-key pick lists: the Ref. Database item whose tables the Ref. Table list holds,
    // and the Ref. Table item whose columns the Ref. Fields list holds; -1 for none.
    int RefDatabaseIndex = -1;
    int RefTableIndex = -1;
    // Server look-ups the pick lists made (the tests count them).
    int PickListQueries = 0;

    // Connects, fills the lists from the server and loads the table (an existing one).
    bool Open() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

    // Loads the page's table into LoadedTable and the controls; false after an error (shown).
    bool LoadTable();
    // The edited definition as the controls hold it, named Name; raises where a numeric field
    // does not parse.
    TMySQLTableInfo BuildTableInfo(const QString &Name);

    // --- Frame (mysqldesigntablefrm.cpp) ----------------------------------------------------
    void EngineComboBoxChange();
    void CharacterSetComboBoxChange();
    // Drops every typed character but digits and "."; backspace and Enter pass.
    static void AutoIncrementEditKeyPress(QObject *Sender, QChar &Key);

    // --- Grids and field panel (mysqldesigntablegrids.cpp) ----------------------------------
    void AddFieldBtnClick();
    void InsertFieldBtnClick();
    void DeleteFieldBtnClick();
    void MoveUpBtnClick();
    void MoveDownBtnClick();
    void PrimaryKeyBtnClick();
    void AddIndexBtnClick();
    void DeleteIndexBtnClick();
    void AddForeignKeyBtnClick();
    void DeleteForeignKeyBtnClick();

    void FieldsGridCopyMenuClick();
    void FieldsGridPasteMenuClick();
    void FieldsGridResetMenuClick();
    void FieldsGridContextPopup(const QPoint &Pos);
    void FieldsGridKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    void FieldsGridSelectEditor(QObject *Sender, int ACol, int ARow, QWidget *&Editor);
    void FieldsGridGridBeforePaste(QObject *Sender, QString &Text, TMStringCellData *Data);
    void FieldsGridEditorTextChanged(QObject *Sender, int ACol, int ARow, const QString &Text);
    void IndexesGridCopyMenuClick();
    void IndexesGridPasteMenuClick();
    void IndexesGridResetMenuClick();
    void IndexesGridContextPopup(const QPoint &Pos);
    void IndexesGridKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    void IndexesGridSelectEditor(QObject *Sender, int ACol, int ARow, QWidget *&Editor);
    void IndexesGridGridBeforePaste(QObject *Sender, QString &Text, TMStringCellData *Data);
    void IndexesGridEditorTextChanged(QObject *Sender, int ACol, int ARow, const QString &Text);
    void ForeignKeysGridCopyMenuClick();
    void ForeignKeysGridPasteMenuClick();
    void ForeignKeysGridResetMenuClick();
    void ForeignKeysGridContextPopup(const QPoint &Pos);
    void ForeignKeysGridKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    void ForeignKeysGridSelectEditor(QObject *Sender, int ACol, int ARow, QWidget *&Editor);
    void ForeignKeysGridGridBeforePaste(QObject *Sender, QString &Text, TMStringCellData *Data);
    void ForeignKeysGridEditorTextChanged(QObject *Sender, int ACol, int ARow, const QString &Text);
    void IndexesGridSelectCell(QObject *Sender, int ACol, int ARow, bool &CanSelect);
    void ForeignKeysGridSelectCell(QObject *Sender, int ACol, int ARow, bool &CanSelect);
    void FieldsGridRowSelectChanged(QObject *Sender, int OldRow, int NewRow);
    void FieldsGridFixedCellClick(QObject *Sender, int ACol, int ARow);
    void FieldsGridGetFixedColImage(QObject *Sender, int ACol, int ARow, int &ImageIndex,
                                    int &Number);
    void FieldsGridColRowMoved(QObject *Sender, bool IsColumn, int FromIndex, int ToIndex);
    void FieldsGridColRowExchanged(QObject *Sender, bool IsColumn, int FromIndex, int ToIndex);

    void FieldDefaultComboBoxChange();
    void FieldCommentEditChange();
    void FieldAutoIncrementCheckBoxChange();
    void FieldUnsignedCheckBoxChange();
    void FieldZeroFillCheckBoxChange();
    void FieldCharacterSetComboBoxChange();
    void FieldCollationComboBoxChange();
    void FieldPrivilegesChange();

    // Shows the current Fields row's properties on the Field Properties tab (disabled for a
    // row without row data).
    void ShowFieldProperties();
    // Shows the property controls the type takes, stacked in order.
    void UpdateFieldPropertyControls(const QString &TypeText, bool Enabled);
    // Empty item, then the server's collations of that character set.
    void FillCollations(QComboBox *Combo, const QString &CharacterSet);

protected:
    // The preview runs again for the full script or a modified table.
    bool PreviewNeedsRefresh() const override;
    void ReloadObject() override;
    // A save that failed half-way: only the definition compared with is read again, so the
    // edits stay and the next save runs what is still missing. After the create of a new
    // table or a copy ran, the controls load that table and only the grants keep the edits.
    void ReloadAfterFailedSave() override;
    // A save of an existing table runs statement by statement; when one is refused, the ones
    // that ran are undone where the server can (the message names both), so the table is as
    // it was and the page still compares with it. What could not be undone is named, and the
    // page then compares with what the server holds.
    void ExecuteSaveScript(const QStringList &Script, int *Kept) override;

private:
    // The save itself, and the undo of a save refused part way.
    void ExecuteTableScript(const QStringList &Script, int *Kept);
    // Puts Before back after the first Executed statements of Script ran, then raises Error
    // with what ran and what was undone; Kept gets 0 (the page follows the server itself).
    [[noreturn]] void UndoFailedSave(const QStringList &Script, int Executed,
                                     const TMySQLTableInfo &Before, const QString &Error,
                                     int *Kept);
    void CreateFieldsTab();
    void CreateIndexesTab();
    void CreateForeignKeysTab();
    void CreateOptionsTab();
    void CreateOtherTabs();
    void FillLists();
    void FillGrids();
    // Marks the page modified when the user changed a cell.
    void GridCellChanged();
    QStringList FieldNames() const;
    // A field row's data, none for a fixed row or a row without one.
    TMySQLFieldData *FieldData(int Row) const;
    TMySQLFieldData *CurrentFieldData() const;
    void AddFieldRow(int At);
    void SetPrimaryKey(int Row, bool On);
    void ConfirmDeleteRow(TMStringGrid *Grid, const QString &Question);
    // The database (empty cell: the page's) and table lists behind a foreign-key row's pick
    // lists, refilled only when they are not the row's.
    void EnsureRefTables(int Row);
    void EnsureRefFields(int Row);

    TImageList *FixedColsImages = nullptr;
    // Text of the Ref. Database or Ref. Table cell when its editor opened.
    QString FRefEditStart;
    // The running save changes the loaded table (not a new table, not a copy).
    bool FSavingChanges = false;
};
