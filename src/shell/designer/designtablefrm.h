#pragma once

// What the table designers of every server kind share: the tabs of grids (a tool bar with its
// Add and Delete buttons above a grid whose row menu, keys, cell changes and pasted rows reach
// the designer), the column grants beside the fields, the Comment, Security and SQL Preview
// tabs, the modified state of the grids and grant frames, the preview's status and keyword
// help, and the Delete buttons that follow their grids' selection.
//
// A server kind's designer builds its tabs with these parts in its own order, adds its own
// grids, panels and options, loads and saves its table, and hands its grid editing to the
// grids as TTableGridHooks.

#include "controls/MStringGrid.h"
#include "core/privilegeinfo.h"
#include "shell/designer/designobjectfrm.h"

#include <QList>
#include <QPoint>
#include <QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;
class TCommentFrame;
class TImageList;
class TMStringCellData;
class TMStringGrid;
class TPrivilegesFrame;
class TSQLPreviewFrame;

// The row menu, the context menu and the pasted rows of a table designer's grids reach its grid
// editing through these.
struct TTableGridHooks {
    std::function<void(TMStringGrid *Grid)> Copy;
    std::function<void(TMStringGrid *Grid)> Paste;
    std::function<void(TMStringGrid *Grid)> Reset;
    std::function<void(TMStringGrid *Grid, const QPoint &Pos)> ContextPopup;
    std::function<void(TMStringGrid *Grid, TMStringCellData *Data)> BeforePaste;
};

// The designer's GridCopyMenuClick, GridPasteMenuClick, GridResetMenuClick, GridContextPopup
// and GridGridBeforePaste.
template <class F> TTableGridHooks TableGridHooks(F *Frame)
{
    return {[Frame](TMStringGrid *Grid) { Frame->GridCopyMenuClick(Grid); },
            [Frame](TMStringGrid *Grid) { Frame->GridPasteMenuClick(Grid); },
            [Frame](TMStringGrid *Grid) { Frame->GridResetMenuClick(Grid); },
            [Frame](TMStringGrid *Grid, const QPoint &Pos) { Frame->GridContextPopup(Grid, Pos); },
            [Frame](TMStringGrid *Grid, TMStringCellData *Data) {
                Frame->GridGridBeforePaste(Grid, Data);
            }};
}

class TDesignTableFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TDesignTableFrame(QWidget *AOwner = nullptr);
    ~TDesignTableFrame() override;

    // "Fields"; Insert and the moves only where the kind offers them.
    QWidget *FieldsTab = nullptr;
    TMToolBar *FieldsToolBar = nullptr;
    QToolButton *AddFieldBtn = nullptr;
    QToolButton *InsertFieldBtn = nullptr;
    QToolButton *DeleteFieldBtn = nullptr;
    QToolButton *MoveUpBtn = nullptr;
    QToolButton *MoveDownBtn = nullptr;
    QToolButton *PrimaryKeyBtn = nullptr;
    TMStringGrid *FieldsGrid = nullptr;
    // The selected column's grants; none where the kind has no column grants.
    TPrivilegesFrame *FieldPrivilegesFrame = nullptr;
    // "Indexes", "Foreign Keys"
    QWidget *IndexesTab = nullptr;
    TMToolBar *IndexesToolBar = nullptr;
    QToolButton *AddIndexBtn = nullptr;
    QToolButton *DeleteIndexBtn = nullptr;
    TMStringGrid *IndexesGrid = nullptr;
    QWidget *ForeignKeysTab = nullptr;
    TMToolBar *ForeignKeysToolBar = nullptr;
    QToolButton *AddForeignKeyBtn = nullptr;
    QToolButton *DeleteForeignKeyBtn = nullptr;
    TMStringGrid *ForeignKeysGrid = nullptr;
    // "Options", "Comment", "Security"; none where the kind has no such tab.
    QWidget *OptionsTab = nullptr;
    QWidget *CommentTab = nullptr;
    QWidget *SecurityTab = nullptr;
    TPrivilegesFrame *TablePrivilegesFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // Cells are painted as changed only for a table that was loaded.
    void SetIsNew(bool Value) override;
    // Also the grids' and grant frames' marks, while the page is ready.
    void SetModified(bool Value) override;
    bool GetModified() const override;
    // The caret position of the preview while it shows.
    void UpdateStatus() override;
    // Keyword help on the preview's word while it shows.
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    // Refreshes the preview as it comes to the front (see PreviewNeedsRefresh).
    void PageControlPageChanged();
    void IdleTimerTimer();
    // Delete and the key follow whether their grid has a data row selected, the moves whether
    // the row can move that way.
    void UpdateGridButtons();

protected:
    // Every grid of the page, for the modified state and the cell marks; the fields, indexes
    // and foreign keys grids and those the kind registered with AddGridPart.
    QList<TMStringGrid *> Grids() const;
    // Marks the page modified while it is ready.
    void Changed();
    // Whether the preview coming to the front runs the statements again: always in the base.
    virtual bool PreviewNeedsRefresh() const;

    // What the grids made by CreateTableGrid and CreateTableGridMenu call; set before the tabs
    // are made, usually as TableGridHooks(this).
    void SetGridHooks(TTableGridHooks Hooks);
    // The key image of the fields grid's fixed column at KeyImage, the places before it empty.
    TImageList *CreateKeyImages(int KeyImage, const QIcon &Key);
    // A tab of PageControl named Name.
    QWidget *AddTab(const QString &Name, const QString &Caption);
    // A tab of Tabs, and controls, named Name.
    static QWidget *AddPage(QTabWidget *Tabs, const QString &Name, const QString &Caption);
    static QCheckBox *NamedCheck(QWidget *Parent, const QString &Name, const QString &Caption);
    static QLabel *NamedLabel(QWidget *Parent, const QString &Name, const QString &Caption);
    static QLineEdit *NamedEdit(QWidget *Parent, const QString &Name);
    // A tool button appended to ToolBar that runs Click.
    QToolButton *AddGridButton(TMToolBar *ToolBar, const QString &Name, const QString &Caption,
                               int Image, std::function<void()> Click);
    // A design grid (CreateDesignGrid) whose context menu, keys (the frame filters them), cell
    // changes and pasted rows reach the grid hooks.
    TMStringGrid *CreateTableGrid(QWidget *Parent, const QString &Name, const QStringList &Titles);
    // The row menu of Grid (CreateGridRowMenu) running the copy, paste and reset grid hooks;
    // the actions go to Copy, Paste and Reset where given.
    QMenu *CreateTableGridMenu(TMStringGrid *Grid, TMToolBar *ToolBar, const QString &Part,
                               QAction **Copy = nullptr, QAction **Paste = nullptr,
                               QAction **Reset = nullptr);
    // A grid the kind adds (uniques, checks, rules): its cells count for the modified state and
    // its Delete button follows its selection.
    void AddGridPart(TMStringGrid *Grid, QToolButton *DeleteBtn);
    // FieldPrivilegesFrame on its own tab Name of Pages: no tool bar, Items, changes to Change.
    QWidget *AddFieldPrivilegesTab(QTabWidget *Pages, const QString &Name,
                                   const TPrivilegeItems &Items, std::function<void()> Change);
    // CommentTab holding a comment frame named FrameName; its edits mark the page modified.
    TCommentFrame *AddCommentTab(const QString &Caption, const QString &FrameName);
    // SecurityTab holding TablePrivilegesFrame with Items; its changes mark the page modified
    // unless MarksModified is off (the page then reads its mark when it asks).
    void AddSecurityTab(const QString &Caption, const TPrivilegeItems &Items,
                        bool MarksModified = true);
    // The tab Name holding the preview FrameName in Dialect, which shows the caret position.
    TSQLPreviewFrame *AddPreviewTab(const QString &Name, const QString &Caption,
                                    const QString &FrameName, int Dialect);
    // The preview the status, help and page change use, where the kind made its own.
    void SetPreviewPart(QWidget *Tab, TSQLPreviewFrame *Frame);
    // The first grantee of Frame selected and its grants shown.
    static void SelectFirstGrantee(TPrivilegesFrame *Frame);
    // After the tabs: page changes reach PageControlPageChanged and IdleTimer starts.
    void StartIdle();

    QWidget *PreviewPage() const { return FPreviewTab; }
    TSQLPreviewFrame *Preview() const { return FPreviewFrame; }

private:
    struct TGridPart {
        TMStringGrid *Grid = nullptr;
        QToolButton *DeleteBtn = nullptr;
    };
    QList<TGridPart> FGridParts;
    TTableGridHooks FGridHooks;
    QWidget *FPreviewTab = nullptr;
    TSQLPreviewFrame *FPreviewFrame = nullptr;
    std::unique_ptr<TImageList> FKeyImages;
};

// The handlers of a grid's events, members of the designer F; those left empty stay unset.
template <class F> struct TTableGridHandlers {
    void (F::*RowSelectChanged)(int OldRow, int NewRow) = nullptr;
    void (F::*SelectEditor)(int ACol, int ARow, QWidget *&Editor) = nullptr;
    void (F::*EditorTextChanged)(int ACol, int ARow, const QString &Value) = nullptr;
    void (F::*SetEditText)(int ACol, int ARow, const QString &Value) = nullptr;
    void (F::*SelectCell)(int ACol, int ARow) = nullptr;
    void (F::*FixedCellClick)(int ACol, int ARow) = nullptr;
    void (F::*GetFixedColImage)(int ACol, int ARow, int &ImageIndex, int &Number) = nullptr;
    void (F::*ColRowExchanged)() = nullptr;
    void (F::*ColRowMoved)() = nullptr;
};

template <class F>
void WireTableGrid(F *Frame, TMStringGrid *Grid, const TTableGridHandlers<F> &Handlers)
{
    if (auto h = Handlers.RowSelectChanged)
        Grid->OnRowSelectChanged = [Frame, h](QObject *, int Old, int New) {
            (Frame->*h)(Old, New);
        };
    if (auto h = Handlers.SelectEditor)
        Grid->OnSelectEditor = [Frame, h](QObject *, int C, int R, QWidget *&E) {
            (Frame->*h)(C, R, E);
        };
    if (auto h = Handlers.EditorTextChanged)
        Grid->OnEditorTextChanged = [Frame, h](QObject *, int C, int R, const QString &V) {
            (Frame->*h)(C, R, V);
        };
    if (auto h = Handlers.SetEditText)
        Grid->OnSetEditText = [Frame, h](QObject *, int C, int R, const QString &V) {
            (Frame->*h)(C, R, V);
        };
    if (auto h = Handlers.SelectCell)
        Grid->OnSelectCell = [Frame, h](QObject *, int C, int R, bool &) { (Frame->*h)(C, R); };
    if (auto h = Handlers.FixedCellClick)
        Grid->OnFixedCellClick = [Frame, h](QObject *, int C, int R) { (Frame->*h)(C, R); };
    if (auto h = Handlers.GetFixedColImage)
        Grid->OnGetFixedColImage = [Frame, h](QObject *, int C, int R, int &I, int &N) {
            (Frame->*h)(C, R, I, N);
        };
    if (auto h = Handlers.ColRowExchanged)
        Grid->OnColRowExchanged = [Frame, h](QObject *, bool, int, int) { (Frame->*h)(); };
    if (auto h = Handlers.ColRowMoved)
        Grid->OnColRowMoved = [Frame, h](QObject *, bool, int, int) { (Frame->*h)(); };
}
