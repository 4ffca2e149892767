#pragma once

// The designer of a SQLite table: five grids (fields, indexes, foreign keys, unique and check
// constraints), the primary key options and a DDL preview. It keeps the loaded definition in
// LoadedInfo, rebuilds the edited one from the grids on every preview and save, and runs the
// generated script through ExecuteSQLiteTableScript, which keeps a rebuild in one transaction
// with the table's triggers (whose bodies hold ";") intact.

#include "dbms/sqlite/sqlitetableinfo.h"
#include "shell/designer/designtablefrm.h"
#include "shell/designer/gridcelldata.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QTimer;
class TImageList;
class TMStringGrid;
class TMStringCellData;

// Row data of the field rows. Loaded keeps the column as it was read, so that what the grid
// does not show (AUTOINCREMENT, CHECKs, a generated column, an expression default, the key's
// sort order) survives a save; Value1 and Value2 name the loaded columns before and after it.
class TSQLiteFieldData : public TGridCellData
{
public:
    using TGridCellData::TGridCellData;
    // Empty, "NULL", "EMPTY STRING" or the default's text.
    QString Default;
    QString Collation;
    QString NotNullConflict;
    bool PrimaryKey = false;
    int PrimaryKeyPosition = -1;
    TSQLiteFieldInfo Loaded;
    TSQLiteFieldData *Clone() const override;
};

class TSQLiteIndexData : public TGridCellData
{
public:
    using TGridCellData::TGridCellData;
    TSQLiteIndexFieldsInfo Fields;
    // The loaded index (its stored statement with expressions and WHERE).
    TSQLiteIndexInfo Loaded;
    TStrArray GetFieldNames() const;
    // One element per name; collations and orders are dropped.
    void SetFieldNames(const TStrArray &Names);
    TSQLiteIndexData *Clone() const override;
};

class TSQLiteForeignKeyData : public TGridCellData
{
public:
    using TGridCellData::TGridCellData;
    TStrArray Fields;
    TStrArray RefFields;
    bool Deferred = false;
    TSQLiteForeignKeyData *Clone() const override;
};

class TSQLiteCheckData : public TGridCellData
{
public:
    using TGridCellData::TGridCellData;
    TSQLiteCheckData *Clone() const override;
};

class TSQLiteUniqueData : public TGridCellData
{
public:
    using TGridCellData::TGridCellData;
    TSQLiteUniqueFieldsInfo Fields;
    QString Conflict;
    TStrArray GetFieldNames() const;
    void SetFieldNames(const TStrArray &Names);
    TSQLiteUniqueData *Clone() const override;
};

class TSQLiteDesignTableFrame : public TDesignTableFrame
{
    Q_OBJECT
public:
    explicit TSQLiteDesignTableFrame(QWidget *AOwner = nullptr);
    ~TSQLiteDesignTableFrame() override;

    enum { FieldNameCol = 1, FieldTypeCol, FieldLengthCol, FieldDecimalsCol, FieldAllowNullCol };
    enum { IndexNameCol = 1, IndexFieldsCol, IndexUniqueCol };
    enum {
        ForeignKeyNameCol = 1,
        ForeignKeyFieldsCol,
        RefTableCol,
        RefFieldsCol,
        OnDeleteCol,
        OnUpdateCol
    };
    enum { UniqueNameCol = 1, UniqueFieldsCol };
    enum { CheckNameCol = 1, CheckExpressionCol };
    static constexpr int PrimaryKeyImage = 21;

    // "Fields"
    QSplitter *FieldsSplitter = nullptr;
    QTabWidget *FieldPageControl = nullptr;
    QWidget *FieldPropertiesTab = nullptr;
    QComboBox *FieldDefaultComboBox = nullptr;
    QComboBox *FieldCollationComboBox = nullptr;
    QLabel *FieldNotNullConflictLabel = nullptr;
    QComboBox *FieldNotNullConflictComboBox = nullptr;
    // "Indexes"
    // "Foreign Keys"
    QTabWidget *ForeignKeyPageControl = nullptr;
    QWidget *ForeignKeyPropertiesTab = nullptr;
    QCheckBox *ForeignKeyDeferredCheckBox = nullptr;
    // "Uniques"
    QWidget *UniquesTab = nullptr;
    TMToolBar *UniquesToolBar = nullptr;
    QToolButton *AddUniqueBtn = nullptr;
    QToolButton *DeleteUniqueBtn = nullptr;
    TMStringGrid *UniquesGrid = nullptr;
    QTabWidget *UniquePageControl = nullptr;
    QWidget *UniquePropertiesTab = nullptr;
    QComboBox *UniqueConflictComboBox = nullptr;
    // "Check"
    QWidget *ChecksTab = nullptr;
    TMToolBar *ChecksToolBar = nullptr;
    QToolButton *AddCheckBtn = nullptr;
    QToolButton *DeleteCheckBtn = nullptr;
    TMStringGrid *ChecksGrid = nullptr;
    // "Options", "SQL Preview"
    QComboBox *PrimaryKeyConflictComboBox = nullptr;
    QLineEdit *PrimaryKeyNameEdit = nullptr;
    QWidget *PreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    // Above the tabs while the stored definition could not be read: the page may not show all
    // of it, and a change that takes a rebuild is refused.
    QLabel *ParseErrorLabel = nullptr;

    // The table as last loaded: the old side of every save.
    TSQLiteTableInfo LoadedInfo;
    // The Ref. Table pick-list entry whose columns the Ref. Fields pick list holds; -1 for none.
    int LastRefTableIndex = -1;
    // The rebuild's temporary table is the table's name with this suffix.
    QString TemporaryTableSuffix;

    bool Open() override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

    // The edited definition as the grids hold it, named Name.
    TSQLiteTableInfo BuildTableInfo(const QString &Name) const;

    void UpdateFieldProperties(bool NotNullConflictEnabled, bool PropertiesEnabled);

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
    void AddUniqueBtnClick();
    void DeleteUniqueBtnClick();
    void AddCheckBtnClick();
    void DeleteCheckBtnClick();

    void FieldsGridRowSelectChanged();
    void ForeignKeysGridRowSelectChanged();
    void UniquesGridRowSelectChanged();
    void FieldsGridFixedCellClick(int ACol, int ARow);
    void FieldDefaultComboBoxChange();
    void FieldCollationComboBoxChange();
    void FieldNotNullConflictComboBoxChange();
    void ForeignKeyDeferredCheckBoxChange();
    void UniqueConflictComboBoxChange();
    void PrimaryKeyConflictComboBoxChange();
    // Lets through only backspace, return, "." and digits.
    static void NumericEditKeyPress(QObject *Sender, QChar &Key);

protected:
    // The preview runs again for the full script or a modified table.
    bool PreviewNeedsRefresh() const override;
    void ReloadObject() override;
    // The edits stay; only what the next save compares with is read again.
    void ReloadAfterFailedSave() override;
    // The table script groups its statements itself (a trigger's body holds ";") and runs as
    // one transaction with the foreign keys handled.
    void ExecuteSaveScript(const QStringList &Script, int *Kept) override;

private:
    struct TGridParts {
        TMStringGrid *Grid = nullptr;
        TMToolBar *Bar = nullptr;
        QMenu *Menu = nullptr;
        QAction *Copy = nullptr;
        QAction *Paste = nullptr;
        QAction *Reset = nullptr;
    };
    bool LoadTable();
    void FillGrids();
    void CreateFieldsTab();
    void CreateOtherTabs();
    TGridParts &PartsOf(TMStringGrid *Grid);
    void SetupGrid(TGridParts &Parts, const QString &Part, TMStringCellDataClass DataClass,
                   const std::function<void()> &Delete, const std::function<void()> &RowSelected);
    QStringList FieldNames() const;
    TSQLiteFieldData *FieldData(int Row) const;
    TSQLiteFieldData *CurrentFieldData() const;
    template <class TData> TData *CurrentData(TMStringGrid *Grid) const;
    int AddRow(TMStringGrid *Grid, int At, TGridCellData *Data);
    void ConfirmDeleteRow(TMStringGrid *Grid, const QString &Question);
    void ShowFieldProperties();
    void SetPrimaryKey(int Row, bool On);
    void FillRefFields(int Row);
    void SelectCell(TMStringGrid *Grid, int ACol, int ARow);
    void EditorTextChanged(TMStringGrid *Grid, int ACol, int ARow, const QString &Text);

    TImageList *FixedColsImages = nullptr;
    QList<TGridParts> FGrids;
};
