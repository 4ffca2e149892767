/*
 * Runs two dialogs: a list of tools whose rows can be deleted and reordered, and a property form
 * with title, program, working directory and parameters. EditTool opens the form from the list. In
 * each dialog a repeating timer reads the selection and the fields and sets the button states.
 * Because those states can lag behind by a tick, the delete, move and insert handlers test the
 * selection again before they act. Tool rows live only in the tree widget, so a row's position
 * there is its index.
 */
#include "shell/dialogs/externaltoolsdlg.h"

#include "controls/FileNameEdit.h"
#include "resources/uistrings.h"
#include "shell/dialogs/dialoghelpers.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
// Serves both dialogs with a flat list that selects one whole row at a time. Widths go to the
// columns from the left; a column without an entry keeps its default width.
QTreeWidget *NewReportList(QWidget *Parent, const char *Name, const QStringList &Columns,
                           const QList<int> &Widths)
{
    auto *list = Named(new QTreeWidget(Parent), Name);
    list->setRootIsDecorated(false);
    list->setColumnCount(int(Columns.size()));
    list->setHeaderLabels(Columns);
    for (int i = 0; i < Widths.size(); ++i)
        list->setColumnWidth(i, Widths[i]);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

// Returns the timer stopped. The caller connects its timeout and then starts it; Owner deletes it.
QTimer *NewIdleTimer(QObject *Owner)
{
    auto *timer = new QTimer(Owner);
    timer->setObjectName(QStringLiteral("IdleTimer"));
    timer->setInterval(100);
    return timer;
}
} // namespace

TExternalToolsDialog::TExternalToolsDialog(QWidget *AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("ExternalToolsDialog"));
    setWindowTitle(UIStrings::ExternalToolsCaption());
    // Replaces all window flags instead of adding to them, so only the title bar parts named here
    // are asked for.
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    auto *group = Named(new QGroupBox(UIStrings::ToolsGroup(), this), "ToolsGroupBox");
    ToolsListView =
        NewReportList(group, "ToolsListView",
                      {UIStrings::ToolTitleColumn(), UIStrings::ToolShortCutColumn()}, {180, 64});
    // A click on a heading does nothing; the row order is changed with the move buttons.
    ToolsListView->header()->setSectionsClickable(false);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(ToolsListView);
    ProgramLabel = Named(new QLabel(this), "ProgramLabel");

    AddBtn = Named(new QPushButton(UIStrings::AddButton(), this), "AddBtn");
    DeleteBtn = Named(new QPushButton(UIStrings::Delete(), this), "DeleteBtn");
    EditBtn = Named(new QPushButton(UIStrings::EditButton(), this), "EditBtn");
    MoveUpBtn = Named(new QPushButton(UIStrings::UpButton(), this), "MoveUpBtn");
    MoveDownBtn = Named(new QPushButton(UIStrings::DownButton(), this), "MoveDownBtn");
    CloseBtn = Named(new QPushButton(UIStrings::Close(), this), "CloseBtn");
    // Nothing is selected yet, so the buttons that need a row start disabled; IdleTimerTimer takes
    // over from the first tick.
    for (QPushButton *button : {DeleteBtn, EditBtn, MoveUpBtn, MoveDownBtn})
        button->setEnabled(false);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {AddBtn, EditBtn, DeleteBtn, MoveUpBtn, MoveDownBtn})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(CloseBtn);
    auto *top = new QHBoxLayout;
    top->addWidget(group, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(ProgramLabel);

    connect(AddBtn, &QPushButton::clicked, this, &TExternalToolsDialog::AddBtnClick);
    connect(EditBtn, &QPushButton::clicked, this, &TExternalToolsDialog::EditBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TExternalToolsDialog::DeleteBtnClick);
    connect(MoveUpBtn, &QPushButton::clicked, this, &TExternalToolsDialog::MoveUpBtnClick);
    connect(MoveDownBtn, &QPushButton::clicked, this, &TExternalToolsDialog::MoveDownBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &TExternalToolsDialog::CloseBtnClick);
    connect(ToolsListView, &QTreeWidget::itemDoubleClicked, this,
            &TExternalToolsDialog::ToolsListViewDblClick);
    IdleTimer = NewIdleTimer(this);
    connect(IdleTimer, &QTimer::timeout, this, &TExternalToolsDialog::IdleTimerTimer);
    IdleTimer->start();
    FormCreate();
}

void TExternalToolsDialog::FormCreate() {}

void TExternalToolsDialog::CloseBtnClick()
{
    accept();
}

// Turns the selection into a row number, -1 when nothing is selected. Single selection mode makes
// the first item the only one.
int TExternalToolsDialog::SelectedRow() const
{
    const QList<QTreeWidgetItem *> selected = ToolsListView->selectedItems();
    return selected.isEmpty() ? -1 : ToolsListView->indexOfTopLevelItem(selected.first());
}

// With 3 rows, row 0 can only go down, row 2 only up and row 1 both ways. A lone row can be edited
// and deleted but not moved, and -1 turns all four buttons off.
void TExternalToolsDialog::IdleTimerTimer()
{
    const int row = SelectedRow();
    DeleteBtn->setEnabled(row >= 0);
    EditBtn->setEnabled(row >= 0);
    MoveUpBtn->setEnabled(row > 0);
    MoveDownBtn->setEnabled(row >= 0 && row < ToolsListView->topLevelItemCount() - 1);
}

void TExternalToolsDialog::AddBtnClick()
{
    EditTool(-1);
}

void TExternalToolsDialog::EditBtnClick()
{
    EditTool(SelectedRow());
}

void TExternalToolsDialog::ToolsListViewDblClick()
{
    if (SelectedRow() >= 0)
        EditBtnClick();
}

void TExternalToolsDialog::EditTool(int)
{
    TExternalToolPropertiesDialog dialog(this);
    dialog.exec();
}

void TExternalToolsDialog::DeleteBtnClick()
{
    const int row = SelectedRow();
    // takeTopLevelItem removes the row from the list and hands over its ownership, so it has to be
    // deleted here.
    if (row >= 0)
        delete ToolsListView->takeTopLevelItem(row);
}

void TExternalToolsDialog::MoveUpBtnClick()
{
    MoveSelected(-1);
}

void TExternalToolsDialog::MoveDownBtnClick()
{
    MoveSelected(1);
}

// Swaps the selected row with the one Offset places away by exchanging the contents of the two
// items; the items themselves stay where they are.
void TExternalToolsDialog::MoveSelected(int Offset)
{
    const int row = SelectedRow();
    const int other = row + Offset;
    // All three tests are needed. Without a selection, row is -1 and an Offset of 1 gives other =
    // 0, which looks valid on its own. In a list of 3, row 2 with Offset 1 gives 3 and stops at
    // the upper limit.
    if (row < 0 || other < 0 || other >= ToolsListView->topLevelItemCount())
        return;
    // Holds back repainting so that the state halfway through the swap, with the same tool in both
    // rows, is not shown.
    ToolsListView->setUpdatesEnabled(false);
    QTreeWidgetItem *selected = ToolsListView->topLevelItem(row);
    QTreeWidgetItem *neighbour = ToolsListView->topLevelItem(other);
    // Keeps the selected row's contents while that item is overwritten. The copy belongs to no
    // list, so it never appears as a row. Item assignment carries over data and flags, not
    // children, which is enough for this flat list.
    const QTreeWidgetItem temp(*selected);
    *selected = *neighbour;
    *neighbour = temp;
    // The moved tool now sits in the neighbour item. Selecting that one keeps the selection on the
    // tool, so repeated clicks carry it further.
    ToolsListView->setCurrentItem(neighbour);
    ToolsListView->setUpdatesEnabled(true);
}

// Builds the form with its fields empty and OK disabled. OK is connected straight to accept, so
// the only check on the input is the enabled state that IdleTimerTimer keeps.
TExternalToolPropertiesDialog::TExternalToolPropertiesDialog(QWidget *AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("ExternalToolPropertiesDialog"));
    setWindowTitle(UIStrings::ExternalToolPropertiesCaption());
    TitleEdit = Named(new QLineEdit(this), "TitleEdit");
    ProgramFileNameEdit = Named(new TFileNameEdit(this), "ProgramFileNameEdit");
    ProgramFileNameEdit->Filter = UIStrings::ProgramFilter();
    // Lets an accepted program file suggest a title. The handler gets the name by reference but
    // leaves it unchanged.
    ProgramFileNameEdit->OnAcceptFileName = [this](QString &FileName) {
        ProgramFileNameEditAcceptFileName(FileName);
    };
    WorkingDirectoryEdit = Named(new QLineEdit(this), "WorkingDirectoryEdit");
    auto *directoryButton = Named(new QToolButton(this), "WorkingDirectoryBtn");
    directoryButton->setText(QStringLiteral("..."));
    connect(directoryButton, &QToolButton::clicked, this,
            &TExternalToolPropertiesDialog::WorkingDirectoryBtnClick);
    auto *directoryRow = new QHBoxLayout;
    directoryRow->addWidget(WorkingDirectoryEdit, 1);
    directoryRow->addWidget(directoryButton);
    ParametersEdit = Named(new QLineEdit(this), "ParametersEdit");
    auto *fields = new QFormLayout;
    fields->addRow(UIStrings::ToolTitleLabel(), TitleEdit);
    fields->addRow(UIStrings::ToolProgramLabel(), ProgramFileNameEdit);
    fields->addRow(UIStrings::ToolWorkingDirLabel(), directoryRow);
    fields->addRow(UIStrings::ToolParametersLabel(), ParametersEdit);

    MacrosListView = NewReportList(
        this, "MacrosListView", {UIStrings::MacroNameColumn(), UIStrings::MacroDescriptionColumn()},
        {120, 200});
    MacrosListView->setHeaderHidden(true);
    // The first column is more than a caption: InsertMacroBtnClick puts its text into the
    // parameters exactly as it stands here.
    const std::pair<const char *, QString> macros[] = {{"{UID}", UIStrings::MacroUser()},
                                                       {"{PWD}", UIStrings::MacroPassword()},
                                                       {"{DB}", UIStrings::MacroDatabase()},
                                                       {"{SCHEMA}", UIStrings::MacroSchema()},
                                                       {"{OBJ}", UIStrings::MacroObject()}};
    // The list given as parent takes ownership of each new item, so the pointer need not be kept.
    for (const auto &[name, description] : macros)
        new QTreeWidgetItem(MacrosListView, {QString::fromLatin1(name), description});
    InsertMacroBtn = Named(new QPushButton(UIStrings::InsertButton(), this), "InsertMacroBtn");
    InsertMacroBtn->setEnabled(false);
    auto *macroRow = new QHBoxLayout;
    macroRow->addWidget(MacrosListView, 1);
    macroRow->addWidget(InsertMacroBtn, 0, Qt::AlignTop);

    QHBoxLayout *okRow = NewOKCancelRow(this, OKBtn, CancelBtn);
    OKBtn->setEnabled(false);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(new QLabel(UIStrings::ToolMacrosLabel(), this));
    layout->addLayout(macroRow, 1);
    layout->addLayout(okRow);

    connect(InsertMacroBtn, &QPushButton::clicked, this,
            &TExternalToolPropertiesDialog::InsertMacroBtnClick);
    connect(MacrosListView, &QTreeWidget::itemDoubleClicked, this,
            &TExternalToolPropertiesDialog::MacrosListViewDblClick);
    IdleTimer = NewIdleTimer(this);
    connect(IdleTimer, &QTimer::timeout, this, &TExternalToolPropertiesDialog::IdleTimerTimer);
    IdleTimer->start();
}

// Trimmed, so a title of blanks counts as empty both for OK and for the suggested title.
QString TExternalToolPropertiesDialog::Title() const
{
    return TitleEdit->text().trimmed();
}

void TExternalToolPropertiesDialog::SetTitle(const QString &Value)
{
    TitleEdit->setText(Value);
}

QString TExternalToolPropertiesDialog::ProgramName() const
{
    return ProgramFileNameEdit->FileName().trimmed();
}

QString TExternalToolPropertiesDialog::Parameters() const
{
    return ParametersEdit->text().trimmed();
}

void TExternalToolPropertiesDialog::SetParameters(const QString &Value)
{
    ParametersEdit->setText(Value);
}

// Title and program are required. The working directory and the parameters may stay empty and do
// not hold OK back.
void TExternalToolPropertiesDialog::IdleTimerTimer()
{
    InsertMacroBtn->setEnabled(!MacrosListView->selectedItems().isEmpty());
    OKBtn->setEnabled(!Title().isEmpty() && !ProgramName().isEmpty());
}

void TExternalToolPropertiesDialog::InsertMacroBtnClick()
{
    const QList<QTreeWidgetItem *> selected = MacrosListView->selectedItems();
    // The macro goes to the end of the parameters, wherever the cursor is. Inserting {DB} after
    // "-d=" gives "-d={DB}".
    if (!selected.isEmpty())
        SetParameters(Parameters() + selected.first()->text(0));
}

void TExternalToolPropertiesDialog::MacrosListViewDblClick()
{
    InsertMacroBtnClick();
}

// Suggests the bare file name as title: "C:\Tools\dump.exe" and "/usr/bin/dump" both give "dump".
// A title that is already there is kept.
void TExternalToolPropertiesDialog::ProgramFileNameEditAcceptFileName(QString &FileName)
{
    if (!Title().isEmpty())
        return;
    // The backslash is looked for first and the slash only when there is none. With neither, slash
    // stays -1 and mid(0) takes the whole name.
    int slash = FileName.lastIndexOf(QLatin1Char('\\'));
    if (slash < 0)
        slash = FileName.lastIndexOf(QLatin1Char('/'));
    QString name = FileName.mid(slash + 1);
    // Only the last extension is cut off: "dump.tar.gz" becomes "dump.tar". A name without a dot
    // stays whole.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    SetTitle(name);
}

void TExternalToolPropertiesDialog::WorkingDirectoryBtnClick()
{
    const QString folder = QFileDialog::getExistingDirectory(this, UIStrings::SelectDirectory(),
                                                             WorkingDirectoryEdit->text());
    // The result is empty when the user cancels, and the directory entered before is then kept.
    if (!folder.isEmpty())
        WorkingDirectoryEdit->setText(folder);
}

void ShowExternalToolsDialog(QWidget *Parent)
{
    TExternalToolsDialog dialog(Parent);
    dialog.exec();
}
