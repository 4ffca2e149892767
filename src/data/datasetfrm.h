#pragma once

// The data grid frame. On a data page it reads the rows of a table or view one page at a
// time, with the user's filter and sort, and edits them; each server kind's subclass writes
// the page statement (GetPageClause, OpenPage). As a result grid (object kind 74) it shows a
// dataset its caller owns, without paging or sorting:
//   Frame->BindDataForm(false);
//   Frame->SetObjectType(ItemType::Query);
//   Frame->AllowSort = false;
//   Frame->SetObjectName(Caption);
//   Frame->SetDataSet(DataSet);

#include "shell/connectionfrm.h"
#include "shell/pages/pageframes.h"

#include <QPointer>
#include <QProgressDialog>
#include <QStringList>
#include <QVector>
#include <exception>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QWidget;
class TColumn;
class TDataFormFrame;
class TDataSet;
class TDataSource;
class TDBReadOnlyQuery;
class TField;
class TMDBGrid;
class TMDBHexEditor;
class TMDBImage;
class TMDBMemo;
class TMToolBar;

struct TColumnInfo {
    QString Name;
    QString TypeName;
    // Selected through a cast (identity columns of Sybase and SQL Server).
    bool Cast = false;
};
using TColumnInfoArray = QVector<TColumnInfo>;

namespace LOBViews
{
constexpr int Memo = 0;
constexpr int Image = 1;
constexpr int Hex = 2;
constexpr int None = 3;
} // namespace LOBViews

namespace ViewMethods
{
constexpr int Grid = 0;
constexpr int Form = 1;
} // namespace ViewMethods

class TDataSetFrame : public TConnectionFrame, public TDataReloadFrame
{
    Q_OBJECT
public:
    explicit TDataSetFrame(QWidget *AOwner = nullptr);
    ~TDataSetFrame() override;
    // The theme icons of the frame's buttons, for the main window to look up ahead.
    static QStringList ThemeIconNames();

    // ---- Set-up ----
    // Kind 74 (result grid) hides the tool bar and the paging controls.
    void SetObjectType(TItemType Value) override;
    void SetParentNode(QTreeWidgetItem *FolderNode) override;
    void SetConnection(TMConnection *Value) override;
    // The names are kept and shown at once; the session takes them (MySQL USE, SET SEARCH_PATH,
    // Oracle's schema) in the page's next run on a worker, ahead of its statement: the window
    // never waits on the server for them.
    void SetDatabase(const QString &Name) override;
    void SetSchema(const QString &Name) override;
    // Result grid mode: shows a dataset the caller owns (none unbinds).
    void SetDataSet(TDataSet *DataSet);
    // Binds the form view to the data source, or detaches it (result grids).
    void BindDataForm(bool Bind);
    // The export and import commands of the data page; false when nothing was done.
    virtual bool ExportTable(TDataSet *DataSet);
    virtual bool ImportIntoTable();

    // ---- Paging ----
    // The clause limiting the page statement to Page; empty in the base.
    virtual void GetPageClause(int Page, QString &Clause);
    // Closes DataSet, gives it the page statement and opens it. The base selects everything.
    virtual void OpenPage(int Page);
    // (Re)opens the object's data at Page; an error is shown and gives false.
    bool OpenData(int Page) override;

    // ---- Frame overrides ----
    bool Open() override;
    // A changed row not posted yet is asked about as unsaved work: Yes posts it (a refused
    // post keeps the page open), No leaves it to the close, which sends nothing, Cancel keeps
    // the page.
    bool CanClose() override;
    // Also while the page's own dataset holds a changed row not posted yet.
    bool GetModified() const override;
    void UpdateStatus() override;
    void HandleKeyDown(int &Key, Qt::KeyboardModifiers Shift) override;
    void BeforeCommit() override;
    void AfterCommit() override;
    void AfterRollback() override;

    // ---- What the paging subclasses use ----
    // The page size typed; 0 or less (or no number) gives 1000.
    int GetPageSize() const;
    int GetPageNumber() const override;
    qint64 GetRecordCount() const { return RecordCount; }
    int GetPageCount() const;
    QString GetFilterText() const;
    // The sort list as "quoted name DIR" items joined by ","; empty without a sort.
    QString GetSortClause() const;
    void BuildSelectList(const QString &Prefix, bool WithXML, QString &List, bool WithGeometry,
                         bool WithCast) const;
    void PlainSelectList(QString &List) const;
    // The rows of the object under the filter; a refused filter throws. ReadKey: the primary
    // key columns are read in the same run (PrimaryKeyItems then takes them). PaintFirst: see
    // TOffMainThreadRun.
    qint64 CountRecords(bool ReadKey = false, bool PaintFirst = false);
    // The dataset the frame owns in data page mode (none in result grid mode).
    TDBReadOnlyQuery *GetQuery() const { return DataSet.get(); }
    // The dataset shown: the owned one or the bound result.
    TDataSet *GetDataSet() const;
    // The dataset can be modified (false without one).
    bool CanModify() const;

    // ---- Stable order ----
    // What orders the rows when no sort is set and breaks the ties of a sort: the primary
    // key, else the row key of the kind (ctid, ROWID, RDB$DB_KEY) or the columns; quoted items
    // joined by ",". Loaded by OpenData; without it LIMIT/OFFSET pages repeat or skip rows.
    QString RowKeyOrder;
    // "ORDER BY" followed by the sort clause and the row key; empty when both are empty.
    QString GetOrderByLine() const;
    // The object's primary key columns, quoted and joined by ","; empty when it has none.
    QString PrimaryKeyOrder();
    // The same columns as a list; empty when it has none. Also kept in KeyItems.
    QStringList PrimaryKeyItems();
    // The primary key columns of the object as the server names them; none where the
    // catalogue cannot be read. Runs on the caller's thread (a worker's).
    static QStringList ReadPrimaryKey(TMConnection *Connection, const QString &Container,
                                      const QString &Name);
    // The primary key columns (quoted, and as named), as PrimaryKeyItems last read them.
    QStringList KeyItems;
    QStringList KeyColumns;

    // ---- Paging by key ----
    // How a page is read. Forwards: Skip rows in the page's order, then Rows rows. Backwards:
    // in key order descending, Skip rows then Rows rows, shown in key order again (a page in
    // the later half of a keyed table, or the page before one shown). KeyCondition, when
    // set, starts the page after (forwards) or before (backwards) the rows of the page shown
    // next to it, so that it costs what the first page does.
    struct TPagePlan {
        bool Backward = false;
        qint64 Skip = 0;
        qint64 Rows = 0;
        QString KeyCondition;
    };
    TPagePlan PlanPage(int Page) const;
    // "WHERE" with the filter and Condition, each when not empty; else empty.
    QString PageWhereLine(const QString &Condition) const;
    // The key items joined by ",", each followed by " DESC" when Descending.
    QString KeyOrderList(bool Descending) const;
    // Appends the page's WHERE, its ORDER BY and Limit (when not empty) to Lines, which hold
    // the statement's SELECT ... FROM; a backward plan makes Lines a derived table named Alias
    // (quoted), shown in key order.
    void AppendPagePlan(QStringList &Lines, const TPagePlan &Plan, const QString &Limit,
                        const QString &Alias) const;
    // The positions of the object's columns that hold no long values, from First on,
    // joined by ",".
    QString ColumnPositionsOrder(int First = 1);
    // The container that qualifies the object: the database for MySQL, SQLite and Firebird,
    // the schema otherwise.
    QString GetContainer() const;

    // ---- Pages ----
    // Clamps Page to 1 .. page count and opens it; an error closes the dataset and is shown.
    // A row being edited is posted first; when the server refuses it the page stays.
    void GoToPage(int Page);
    // Posts the row being edited before the rows are read again; false (the error shown, the
    // row still in edit) when the post is refused.
    bool PostPendingRecord();
    // True while a post or delete of the page's row waits on the server: the page takes no
    // input and refuses its commands meanwhile.
    bool WritingRecord() const;
    // True when the rows can be read now: the connection is free, and a session the server
    // ended has been opened again. False (told or shown) otherwise; the page stays as it is.
    bool SessionReady();
    void ShowPage(int Page);
    void ReloadPage();

    // ---- Sorting ----
    void SetSortOrder(const QString &Name, const QString &Direction);
    // Takes the sort entries of columns the table no longer has out of the sort list.
    void DropMissingSortColumns();
    void ClearSortOrder(const QString &Name);
    // 0 ascending, 1 descending, 2 none (also without a column).
    int GetSortOrder(TColumn *Column) const;
    // The same by field name.
    int SortOrderOf(const QString &Name) const;
    // Whether the server can order the page by the field: every type but binary values, and
    // long text only where the server compares it.
    bool CanSortField(const TField *Field) const;

    // ---- Views ----
    void SetViewMethod(int Method);
    int GetViewMethod() const { return ViewMethod; }
    void SetLOBView(int View);
    int GetLOBView() const { return LOBView; }
    void SetLOBRatio(double Value);
    double GetLOBRatio() const { return LOBRatio; }
    // The field of the grid's selected column; none without one.
    TField *GetSelectedField() const;

    void UpdateRecordControls();
    void UpdateMenus();
    // The status text UpdateStatus shows ("Row %d of %d total rows;  Page %d of %d ...").
    QString StatusText() const;
    // Keeps RecordCount in step with the rows posted and deleted on the page's own dataset.
    void CountPostedRows(TDataSet *Value);

    // ---- State ----
    qint64 RecordCount = 0;
    // The record being posted was inserted (it adds to RecordCount once posted).
    bool PostingInsert = false;
    // The page the grid shows (the page edit may hold a number typed since).
    int ShownPage = 1;
    // The filter the rows shown were counted under, and the filter text the server refused
    // last (null: none): while the edit holds that text, the page reads under the former.
    QString ShownFilter;
    QString RefusedFilter;
    int ViewMethod = ViewMethods::Grid;
    int LOBView = LOBViews::None;
    // "name=ASC" / "name=DESC" lines in the order set; the first is the primary key.
    QStringList SortList;
    // Filled for Oracle, Sybase and SQL Server.
    TColumnInfoArray ColumnInfos;
    bool AllowSort = true;
    double LOBRatio = 0.5;

    // ---- Components ----
    TMToolBar *ToolBar = nullptr;
    QToolButton *ParentBtn = nullptr;
    QToolButton *DesignBtn = nullptr;
    QToolButton *FilterBtn = nullptr;
    QToolButton *SortBtn = nullptr;
    QToolButton *ImportBtn = nullptr;
    QToolButton *ExportBtn = nullptr;
    QToolButton *ViewDataMethodBtn = nullptr;
    QMenu *SortPopupMenu = nullptr;
    QAction *SortASCMenu = nullptr;
    QAction *SortDESCMenu = nullptr;
    QAction *SortNoneMenu = nullptr;
    QAction *SortClearAllMenu = nullptr;
    QMenu *ViewDataMethodPopupMenu = nullptr;
    QAction *GridMenu = nullptr;
    QAction *FormMenu = nullptr;

    QWidget *FilterPanel = nullptr;
    QLineEdit *FilterEdit = nullptr;
    QToolButton *FilterGoBtn = nullptr;

    QWidget *DataPanel = nullptr;
    QSplitter *BottomSplitter = nullptr;
    QStackedWidget *ViewDataPanel = nullptr;
    TMDBGrid *DataGrid = nullptr;
    TDataFormFrame *DataForm = nullptr;
    QWidget *ViewLOBPanel = nullptr;
    TMToolBar *LOBToolBar = nullptr;
    QToolButton *LoadDataBtn = nullptr;
    QToolButton *SaveDataBtn = nullptr;
    QToolButton *ClearDataBtn = nullptr;
    TMDBMemo *DataMemo = nullptr;
    TMDBImage *DataImage = nullptr;
    TMDBHexEditor *DataHexEdit = nullptr;
    QMenu *LOBPopupMenu = nullptr;
    QAction *LoadDataMenu = nullptr;
    QAction *SaveDataMenu = nullptr;
    QAction *LOBCopyMenu = nullptr;
    QAction *LOBPasteMenu = nullptr;
    QAction *LOBPopupMenuSep2 = nullptr;
    QAction *ClearDataMenu = nullptr;

    QMenu *DataGridPopupMenu = nullptr;
    QAction *SaveToFileMenu = nullptr;
    QAction *SetToEmptyMenu = nullptr;
    QAction *SetToNullMenu = nullptr;
    QAction *EmptyNullMenuSep = nullptr;
    QAction *ImportMenu = nullptr;
    QAction *ExportMenu = nullptr;
    QAction *ImportExportMenuSep = nullptr;
    QAction *CopyMenu = nullptr;
    QAction *PasteMenu = nullptr;
    QAction *CopyPasteMenuSep = nullptr;
    QMenu *SortMenu = nullptr;
    QAction *SortMenuAction = nullptr;
    QAction *GridSortASCMenu = nullptr;
    QAction *GridSortDESCMenu = nullptr;
    QAction *GridSortNoneMenu = nullptr;
    QAction *GridSortClearAllMenu = nullptr;
    QAction *FilterMenu = nullptr;
    QAction *ReloadDataMenu = nullptr;

    TMToolBar *RecordToolBar = nullptr;
    QToolButton *FirstRecordBtn = nullptr;
    QToolButton *PriorRecordBtn = nullptr;
    QToolButton *NextRecordBtn = nullptr;
    QToolButton *LastRecordBtn = nullptr;
    QToolButton *AddRecordBtn = nullptr;
    QToolButton *DeleteRecordBtn = nullptr;
    QToolButton *EditRecordBtn = nullptr;
    QToolButton *PostRecordBtn = nullptr;
    QToolButton *CancelRecordBtn = nullptr;
    QToolButton *ReloadRecordsBtn = nullptr;
    // On while a posted or deleted row waits on the server.
    QToolButton *StopWriteBtn = nullptr;
    QToolButton *ViewMemoBtn = nullptr;
    QToolButton *ViewImageBtn = nullptr;
    QToolButton *ViewHexBtn = nullptr;
    QAction *PageSeparator = nullptr;
    QToolButton *FirstPageBtn = nullptr;
    QToolButton *PriorPageBtn = nullptr;
    QLineEdit *PageEdit = nullptr;
    QToolButton *NextPageBtn = nullptr;
    QToolButton *LastPageBtn = nullptr;
    QAction *PageSizeSeparator = nullptr;
    QLabel *PageSizeLabel = nullptr;
    QLineEdit *PageSizeEdit = nullptr;

    TDataSource *DataSource = nullptr;

public slots:
    void ParentBtnClick();
    void DesignBtnClick();
    void FilterBtnClick();
    void FilterGoBtnClick();
    void SortBtnClick();
    void SortASCMenuClick();
    void SortDESCMenuClick();
    void SortNoneMenuClick();
    void SortClearAllMenuClick();
    void SortPopupMenuPopup();
    void ImportBtnClick();
    void ExportBtnClick();
    void ViewDataMethodBtnClick();
    void GridMenuClick();
    void FormMenuClick();
    void ViewDataMethodPopupMenuPopup();
    void DataGridTitleClick(TColumn *Column);

    void FirstRecordBtnClick();
    void PriorRecordBtnClick();
    void NextRecordBtnClick();
    void LastRecordBtnClick();
    // Reads the rows of DataSet not read yet in the background, batch by batch, with a
    // progress window whose Stop ends the reading after the batch being read; then moves to
    // the last row. What Last() does on a result grid (Ctrl+End).
    void ReadAllRows(TDataSet *DataSet);
    bool ReadingAllRows() const { return FReadingAll != nullptr; }
    void AddRecordBtnClick();
    void DeleteRecordBtnClick();
    void EditRecordBtnClick();
    void PostRecordBtnClick();
    void CancelRecordBtnClick();
    void ReloadRecordsBtnClick();
    // Cancels the statement of a post or delete that waits on the server: the row stays as
    // it was before the post, with the server's message.
    void StopWriteBtnClick();
    void FirstPageBtnClick();
    void PriorPageBtnClick();
    void NextPageBtnClick();
    void LastPageBtnClick();

    // The value commands.
    void ViewMemoBtnClick();
    void ViewImageBtnClick();
    void ViewHexBtnClick();
    void DataGridColSelectChanged(TColumn *Column);
    void LoadDataBtnClick();
    void SaveDataBtnClick();
    void ClearDataBtnClick();
    void CopyMenuClick();
    void PasteMenuClick();
    void LOBCopyMenuClick();
    void LOBPasteMenuClick();
    void SetToEmptyMenuClick();
    void SetToNullMenuClick();
    // False when the menu must not open.
    bool DataGridPopupMenuPopup();
    bool ViewLOBPanelContextPopup();

protected:
    // The owned query of data page mode, created by the first OpenData.
    std::unique_ptr<TDBReadOnlyQuery> DataSet;

    // Runs a count's or a page's statement on a worker while the window goes on.
    // Waiting: what the page shows once the statement has not ended at once. PaintFirst: see
    // TOffMainThreadRun.
    void RunStatementOffMainThread(const std::function<void()> &Statement,
                                   const std::function<void()> &Finished = {},
                                   const std::function<void()> &Waiting = {},
                                   bool PaintFirst = false);
    // Runs the write of a posted or deleted row on a worker; the page shows that it waits and
    // takes no input but Stop until the server has answered. Done is the dataset's.
    void RunWriteOffMainThread(const std::function<void()> &Write,
                               const std::function<void()> &Done);
    // Shows the page as writing (Stop, record commands off) or not.
    void ShowWriting(bool Writing);
    // Fills RowKeyOrder; the base takes the primary key, else the column positions.
    virtual void LoadRowKeyOrder();
    // LoadRowKeyOrder asks for the primary key (PrimaryKeyOrder): the open reads it along with
    // the count.
    virtual bool OrdersByPrimaryKey() const { return true; }
    // Opens Query with its statement run on a worker, as the page's reads run.
    void OpenOffMainThread(TDBReadOnlyQuery *Query);
    // After a page opened: hides the last Count fields (the row key the page selected).
    void HideLastField(int Count = 1);
    // Appends "WHERE (filter)" and the order line to a page statement, each when not empty.
    void AppendFilterAndOrder(QStringList &Lines) const;

    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    // The database or schema set since the page's last run, for the session to take.
    bool SessionNamesPending = false;
    // The next page read is a new page's first (RunStatementOffMainThread's PaintFirst).
    bool FirstRead = false;
    // What the open read of the primary key, for PrimaryKeyItems to take once.
    std::optional<QStringList> ReadKeyColumns;
    void ReadNextBatch();
    void AllRowsRead(std::exception_ptr Error, bool Complete);
    TDataSet *FReadingAll = nullptr;
    QPointer<QProgressDialog> FReadProgress;
    bool FStopReading = false;
    void CreateComponents();
    void DataSourceStateChange();
    void DataGridRowSelectChanged();
    void LoadColumnInfos();
    void SetTitleImages();
    void FocusView();
    // Shared by the sort commands: applies Direction ("ASC", "DESC", "") to the selected
    // column and reloads the page when the sort clause changed.
    void SortSelected(const QString &Direction);
    // After a sort command changed SortList: reloads the page when the clause changed; a
    // connection another page holds keeps Previous.
    void ReloadSorted(const QStringList &Previous, const QString &PreviousClause);
    bool PageEditKeyPress(QObject *Edit, int Key);
    // After Page opened: the key values of its first and last rows, for paging by key.
    void NotePageKeys(int Page);
    // The key values of the dataset's current row as SQL literals; empty when one of them
    // cannot be written exactly (NULL, a type other than integer or text, a backslash).
    QStringList CurrentKeyLiterals() const;
    // The rows after (or before) the key values Values, in key order.
    QString KeyCondition(const QStringList &Values, bool After) const;

    // The page whose first and last row keys are kept (0: none), and the filter it had.
    struct {
        int Page = 0;
        QString Filter;
        QStringList First;
        QStringList Last;
    } PageKeys;
    void BindLOBViewer();
    // The state the record commands need: a bound, open dataset.
    TDataSet *ActiveDataSet() const;
    bool ClipboardFits(const TField *Field) const;
    // The selected field when the dataset can be modified; none otherwise.
    TField *EditableSelectedField() const;
    void BottomSplitterMoved();
    // A tool button's command is its action: enabled and shown through it.
    static void SetEnabled(QToolButton *Button, bool Value);
    static void SetVisible(QToolButton *Button, bool Value);

    // The bound result in result grid mode.
    TDataSet *ResultDataSet = nullptr;
    bool Closing = false;
};
