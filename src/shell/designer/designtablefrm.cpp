#include "shell/designer/designtablefrm.h"

#include "controls/MListView.h"
#include "controls/MSynEdit.h"
#include "controls/imagelist.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/designgridparts.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

TDesignTableFrame::TDesignTableFrame(QWidget *AOwner) : TDesignObjectFrame(AOwner) {}

TDesignTableFrame::~TDesignTableFrame()
{
    if (IdleTimer)
        IdleTimer->stop();
}

void TDesignTableFrame::SetGridHooks(TTableGridHooks Hooks)
{
    FGridHooks = std::move(Hooks);
}

TImageList *TDesignTableFrame::CreateKeyImages(int KeyImage, const QIcon &Key)
{
    FKeyImages = std::make_unique<TImageList>();
    for (int i = 0; i < KeyImage; ++i)
        FKeyImages->Add(QIcon());
    FKeyImages->Add(Key);
    return FKeyImages.get();
}

QWidget *TDesignTableFrame::AddTab(const QString &Name, const QString &Caption)
{
    return AddPage(PageControl, Name, Caption);
}

QWidget *TDesignTableFrame::AddPage(QTabWidget *Tabs, const QString &Name, const QString &Caption)
{
    auto *page = new QWidget;
    page->setObjectName(Name);
    Tabs->addTab(page, Caption);
    return page;
}

QCheckBox *TDesignTableFrame::NamedCheck(QWidget *Parent, const QString &Name,
                                         const QString &Caption)
{
    auto *box = new QCheckBox(Caption, Parent);
    box->setObjectName(Name);
    return box;
}

QLabel *TDesignTableFrame::NamedLabel(QWidget *Parent, const QString &Name, const QString &Caption)
{
    auto *label = new QLabel(Caption, Parent);
    label->setObjectName(Name);
    return label;
}

QLineEdit *TDesignTableFrame::NamedEdit(QWidget *Parent, const QString &Name)
{
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(Name);
    return edit;
}

QToolButton *TDesignTableFrame::AddGridButton(TMToolBar *ToolBar, const QString &Name,
                                              const QString &Caption, int Image,
                                              std::function<void()> Click)
{
    QToolButton *button = AddDesignToolButton(ToolBar, Name, Caption, Image);
    connect(button->defaultAction(), &QAction::triggered, this,
            [Click = std::move(Click)] { Click(); });
    return button;
}

TMStringGrid *TDesignTableFrame::CreateTableGrid(QWidget *Parent, const QString &Name,
                                                 const QStringList &Titles)
{
    TMStringGrid *grid = CreateDesignGrid(Parent, Name, Titles);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint &Pos) { FGridHooks.ContextPopup(grid, Pos); });
    grid->installEventFilter(this);
    // Every cell the user changes marks the frame; loading runs while it is not ready.
    connect(grid, &QTableWidget::itemChanged, this, [this] { Changed(); });
    grid->OnGridBeforePaste = [this, grid](QObject *, QString &Text, TMStringCellData *Data) {
        // The row data rides on the name cell: a pasted field whose name is taken gets a free
        // one, as two columns of one name cannot be saved.
        if (grid == FieldsGrid && dynamic_cast<TGridCellData *>(Data))
            Text = PastedRowName(grid, Text, CopyNameSuffix());
        FGridHooks.BeforePaste(grid, Data);
    };
    return grid;
}

QMenu *TDesignTableFrame::CreateTableGridMenu(TMStringGrid *Grid, TMToolBar *ToolBar,
                                              const QString &Part, QAction **Copy, QAction **Paste,
                                              QAction **Reset)
{
    const TGridRowMenu menu = CreateGridRowMenu(
        this, Grid, ToolBar, Part, [this, Grid] { FGridHooks.Copy(Grid); },
        [this, Grid] { FGridHooks.Paste(Grid); }, [this, Grid] { FGridHooks.Reset(Grid); });
    if (Copy)
        *Copy = menu.Copy;
    if (Paste)
        *Paste = menu.Paste;
    if (Reset)
        *Reset = menu.Reset;
    return menu.Menu;
}

void TDesignTableFrame::AddGridPart(TMStringGrid *Grid, QToolButton *DeleteBtn)
{
    FGridParts.append({Grid, DeleteBtn});
}

QWidget *TDesignTableFrame::AddFieldPrivilegesTab(QTabWidget *Pages, const QString &Name,
                                                  const TPrivilegeItems &Items,
                                                  std::function<void()> Change)
{
    auto *tab = new QWidget;
    tab->setObjectName(Name);
    Pages->addTab(tab, UIStrings::PgFieldSecurity());
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    FieldPrivilegesFrame = new TPrivilegesFrame(tab);
    FieldPrivilegesFrame->setObjectName(QStringLiteral("FieldPrivilegesFrame"));
    FieldPrivilegesFrame->SetToolBarVisible(false);
    FieldPrivilegesFrame->SetPrivilegeItems(Items);
    FieldPrivilegesFrame->OnPrivilegesChange = [Change = std::move(Change)](TPrivilegesFrame *) {
        Change();
    };
    layout->addWidget(FieldPrivilegesFrame);
    return tab;
}

TCommentFrame *TDesignTableFrame::AddCommentTab(const QString &Caption, const QString &FrameName)
{
    CommentTab = AddTab(QStringLiteral("CommentTab"), Caption);
    auto *layout = new QVBoxLayout(CommentTab);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *frame = new TCommentFrame(CommentTab);
    frame->setObjectName(FrameName);
    layout->addWidget(frame);
    connect(frame->CommentEdit, &QPlainTextEdit::textChanged, this, [this] { Changed(); });
    return frame;
}

void TDesignTableFrame::AddSecurityTab(const QString &Caption, const TPrivilegeItems &Items,
                                       bool MarksModified)
{
    SecurityTab = AddTab(QStringLiteral("SecurityTab"), Caption);
    auto *layout = new QVBoxLayout(SecurityTab);
    layout->setContentsMargins(0, 0, 0, 0);
    TablePrivilegesFrame = new TPrivilegesFrame(SecurityTab);
    TablePrivilegesFrame->setObjectName(QStringLiteral("TablePrivilegesFrame"));
    TablePrivilegesFrame->SetPrivilegeItems(Items);
    if (MarksModified)
        TablePrivilegesFrame->OnPrivilegesChange = [this](TPrivilegesFrame *) { Changed(); };
    layout->addWidget(TablePrivilegesFrame);
}

TSQLPreviewFrame *TDesignTableFrame::AddPreviewTab(const QString &Name, const QString &Caption,
                                                   const QString &FrameName, int Dialect)
{
    QWidget *tab = AddTab(Name, Caption);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    TSQLPreviewFrame *preview = CreatePreviewFrame(tab, FrameName, Dialect);
    preview->OnCaretMove = [this](QObject *) { UpdateStatus(); };
    layout->addWidget(preview);
    SetPreviewPart(tab, preview);
    return preview;
}

void TDesignTableFrame::SetPreviewPart(QWidget *Tab, TSQLPreviewFrame *Frame)
{
    FPreviewTab = Tab;
    FPreviewFrame = Frame;
}

void TDesignTableFrame::SelectFirstGrantee(TPrivilegesFrame *Frame)
{
    if (QTreeWidgetItem *first = Frame->UsersListView->topLevelItem(0)) {
        Frame->UsersListView->setCurrentItem(first);
        Frame->UsersListViewSelectItem();
    }
}

void TDesignTableFrame::StartIdle()
{
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });
    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
}

QList<TMStringGrid *> TDesignTableFrame::Grids() const
{
    QList<TMStringGrid *> grids = {FieldsGrid, IndexesGrid, ForeignKeysGrid};
    for (const TGridPart &part : FGridParts)
        grids << part.Grid;
    return grids;
}

void TDesignTableFrame::Changed()
{
    if (Ready)
        SetModified(true);
}

void TDesignTableFrame::SetIsNew(bool Value)
{
    TDesignObjectFrame::SetIsNew(Value);
    // A new table has nothing to compare with: no cell is painted as changed.
    for (TMStringGrid *grid : Grids()) {
        grid->UseCellModified = !Value;
        grid->viewport()->update();
    }
    if (TablePrivilegesFrame)
        TablePrivilegesFrame->SetUseCellModified(!Value);
}

namespace
{

QList<TPrivilegesFrame *> PresentFrames(TPrivilegesFrame *Table, TPrivilegesFrame *Field)
{
    QList<TPrivilegesFrame *> frames;
    for (TPrivilegesFrame *frame : {Table, Field})
        if (frame)
            frames << frame;
    return frames;
}

} // namespace

void TDesignTableFrame::SetModified(bool Value)
{
    TDesignObjectFrame::SetModified(Value);
    if (!Ready)
        return;
    SetDesignPartsModified(Grids(), PresentFrames(TablePrivilegesFrame, FieldPrivilegesFrame),
                           Value);
    UpdateCommandStates();
}

bool TDesignTableFrame::GetModified() const
{
    return TDesignObjectFrame::GetModified() ||
           DesignPartsModified(Grids(), PresentFrames(TablePrivilegesFrame, FieldPrivilegesFrame));
}

void TDesignTableFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    if (FPreviewTab && PageControl->currentWidget() == FPreviewTab)
        ShowCaretPosition(FPreviewFrame->SynEdit);
}

void TDesignTableFrame::ShowContextHelp()
{
    if (FPreviewTab && PageControl->currentWidget() == FPreviewTab)
        FPreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

bool TDesignTableFrame::SaveObject(bool IsNew, bool SaveAs)
{
    return RunSaveFlow(IsNew, SaveAs);
}

bool TDesignTableFrame::PreviewNeedsRefresh() const
{
    return true;
}

void TDesignTableFrame::PageControlPageChanged()
{
    // The preview shows what a save would run now.
    if (FPreviewTab && PageControl->currentWidget() == FPreviewTab && PreviewNeedsRefresh())
        FPreviewFrame->RefreshPreview();
    UpdateStatus();
}

void TDesignTableFrame::IdleTimerTimer()
{
    UpdateCommandStates();
    UpdateGridButtons();
}

void TDesignTableFrame::UpdateGridButtons()
{
    const int row = FieldsGrid->Row();
    const bool fieldRow = FieldsGrid->IsDataRowSelected();
    if (MoveUpBtn)
        MoveUpBtn->defaultAction()->setEnabled(fieldRow && row > FieldsGrid->FixedRows());
    if (MoveDownBtn)
        MoveDownBtn->defaultAction()->setEnabled(fieldRow && row < FieldsGrid->RowCount() - 1);
    DeleteFieldBtn->defaultAction()->setEnabled(fieldRow);
    PrimaryKeyBtn->defaultAction()->setEnabled(fieldRow);
    DeleteIndexBtn->defaultAction()->setEnabled(IndexesGrid->IsDataRowSelected());
    DeleteForeignKeyBtn->defaultAction()->setEnabled(ForeignKeysGrid->IsDataRowSelected());
    for (const TGridPart &part : FGridParts)
        part.DeleteBtn->defaultAction()->setEnabled(part.Grid->IsDataRowSelected());
}
