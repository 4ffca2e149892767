/*
 * Shows one settings page at a time, chosen in a tree, and writes edited paths to AppConfig on OK.
 * Tree nodes carry page numbers, PageClass maps a number to a page class, and ShowPage reveals the
 * page in Frames whose runtime type matches. Each page loads its value in its constructor and
 * tracks edits in Modified, which decides whether its Save writes. Pages have to be created before
 * the tree is filled, because filling it already selects a node and thereby shows a page.
 */
#include "shell/dialogs/optionsdlg.h"

#include "controls/FileNameEdit.h"
#include "core/appconfig.h"
#include "core/helpers.h"
#include "resources/uistrings.h"
#include "shell/dialogs/connectiondlg.h"

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
// Tree items keep their page number under this role; 0 marks a server kind node, which has no page
// of its own.
constexpr int PageNumberRole = Qt::UserRole;

// A group box captioned for the page, holding "Path:" and the file edit.
QGroupBox *NewPathGroup(QWidget *Page, const QString &Caption, TFileNameEdit *Edit)
{
    auto *group = new QGroupBox(Caption, Page);
    group->setObjectName(QStringLiteral("GroupBox"));
    auto *row = new QHBoxLayout(group);
    auto *label = new QLabel(UIStrings::PathLabel(), group);
    label->setBuddy(Edit);
    row->addWidget(label);
    row->addWidget(Edit, 1);
    auto *layout = new QVBoxLayout(Page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
    // Takes up the spare height, so the group stays at the top of the page.
    layout->addStretch();
    return group;
}
} // namespace

TOptionFrame::TOptionFrame(QWidget *AOwner) : QWidget(AOwner) {}

void TOptionFrame::Save() {}

TOptionLibraryFrame::TOptionLibraryFrame(QWidget *AOwner, TDatabaseKind AKind,
                                         const QString &KindName)
    : TOptionFrame(AOwner), Kind(AKind)
{
    // Blanks are dropped to form a plain object name: "SQL Server" gives
    // TOptionSQLServerLibraryFrame. The copy is needed because remove() changes the string in
    // place.
    setObjectName(QStringLiteral("TOption%1LibraryFrame").arg(QString(KindName).remove(u' ')));
    DriverPathEdit = Named(new TFileNameEdit(this), "DriverPathEdit");
    DriverPathEdit->Filter = UIStrings::LibraryFilter();
    DriverPathEdit->FileMustExist = true;
    GroupBox = NewPathGroup(this, UIStrings::LibraryGroup(KindName), DriverPathEdit);
    connect(DriverPathEdit, &TFileNameEdit::Changed, this, [this] { DriverPathEditChange(); });
    if (AppConfig)
        SetDriverPath(AppConfig->GetClientLibrary(Kind));
    // Loading the path ran the change handler.
    Modified = false;
}

QString TOptionLibraryFrame::DriverPath() const
{
    return DriverPathEdit->FileName().trimmed();
}

void TOptionLibraryFrame::SetDriverPath(const QString &Value)
{
    DriverPathEdit->SetFileName(Value);
}

// Any change counts as an edit, even one that ends at the path loaded before.
void TOptionLibraryFrame::DriverPathEditChange()
{
    Modified = true;
}

void TOptionLibraryFrame::Save()
{
    // An untouched page writes nothing, so its stored setting stays as it is. Without AppConfig
    // the flag is left set, since nothing was saved.
    if (!Modified || !AppConfig)
        return;
    AppConfig->SetClientLibrary(Kind, DriverPath());
    Modified = false;
}

TOptionConsoleFrame::TOptionConsoleFrame(QWidget *AOwner, TDatabaseKind AKind,
                                         const QString &KindName)
    : TOptionFrame(AOwner), Kind(AKind)
{
    setObjectName(QStringLiteral("TOption%1ConsoleFrame").arg(QString(KindName).remove(u' ')));
    ConsolePathEdit = Named(new TFileNameEdit(this), "ConsolePathEdit");
    ConsolePathEdit->Filter = UIStrings::ProgramFilter();
    ConsolePathEdit->FileMustExist = true;
    // Programs have no telling file name here: any chosen file must be executable.
    ConsolePathEdit->OnAcceptFileName = [this](QString &FileName) {
        // A refused file is replaced, through the reference, by the path the edit already holds,
        // after the error is shown.
        if (!QFileInfo(FileName).isExecutable()) {
            ShowError(UIStrings::NotAProgram(FileName));
            FileName = ConsolePathEdit->FileName();
        }
    };
    GroupBox = NewPathGroup(this, UIStrings::ConsoleGroup(KindName), ConsolePathEdit);
    connect(ConsolePathEdit, &TFileNameEdit::Changed, this, [this] { ConsolePathEditChange(); });
    if (AppConfig)
        SetConsolePath(AppConfig->GetConsole(Kind));
    // Setting the stored path above can fire the change handler; without this reset, OK would
    // write a page nobody edited.
    Modified = false;
}

QString TOptionConsoleFrame::ConsolePath() const
{
    return ConsolePathEdit->FileName().trimmed();
}

void TOptionConsoleFrame::SetConsolePath(const QString &Value)
{
    ConsolePathEdit->SetFileName(Value);
}

void TOptionConsoleFrame::ConsolePathEditChange()
{
    Modified = true;
}

void TOptionConsoleFrame::Save()
{
    if (!Modified || !AppConfig)
        return;
    AppConfig->SetConsole(Kind, ConsolePath());
    Modified = false;
}

TOptionsDialog::TOptionsDialog(QWidget *AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("TOptionsDialog"));
    setWindowTitle(UIStrings::OptionsCaption());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    OptionsTree = Named(new QTreeWidget(this), "OptionsTree");
    OptionsTree->setHeaderHidden(true);
    OptionsTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OptionsTree->setContextMenuPolicy(Qt::PreventContextMenu);
    OptionsTree->setFixedWidth(160);
    OptionsPanel = Named(new QWidget(this), "OptionsPanel");
    auto *panel = new QVBoxLayout(OptionsPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout *buttons = NewOKCancelRow(this, OKBtn, CancelBtn, "OKBtn", "CancelBtn");
    auto *top = new QHBoxLayout;
    top->addWidget(OptionsTree);
    top->addWidget(OptionsPanel, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    // Connected before the tree is filled, so that the first selection made there already reaches
    // the handler.
    connect(OptionsTree, &QTreeWidget::itemSelectionChanged, this,
            [this] { OptionsTreeSelectionChanged(); });
    resize(560, 300);
    // FillOptionsTree selects a node, and the handler then walks Frames. If the pages were created
    // afterwards, they would all stay visible at once.
    CreatePages();
    FillOptionsTree();
}

TOptionsDialog::~TOptionsDialog() = default;

void TOptionsDialog::CreatePages()
{
    const std::vector<TOptionFrame *> pages = {new TOptionMySQLLibraryFrame(OptionsPanel),
                                               new TOptionOracleLibraryFrame(OptionsPanel),
                                               new TOptionPostgreSQLLibraryFrame(OptionsPanel),
                                               new TOptionFirebirdLibraryFrame(OptionsPanel),
                                               new TOptionSQLiteLibraryFrame(OptionsPanel),
                                               new TOptionMySQLConsoleFrame(OptionsPanel),
                                               new TOptionOracleConsoleFrame(OptionsPanel),
                                               new TOptionPostgreSQLConsoleFrame(OptionsPanel),
                                               new TOptionFirebirdConsoleFrame(OptionsPanel),
                                               new TOptionSQLiteConsoleFrame(OptionsPanel)};
    for (TOptionFrame *page : pages) {
        OptionsPanel->layout()->addWidget(page);
        // Every page starts out shown; the first ShowPage call hides all but the selected one.
        page->setVisible(true);
        Frames.push_back(page);
    }
}

void TOptionsDialog::FillOptionsTree()
{
    OptionsTree->clear();
    // The numbers are keys into PageClass, not positions in Frames, so both places must agree. For
    // example, Firebird's library is number 6 here and in the switch, though it is the fourth page
    // created.
    const struct {
        QString Kind;
        int Library;
        int Console;
    } kinds[] = {{UIStrings::MySQLKind(), 1, 8},
                 {UIStrings::OracleKind(), 2, 9},
                 {UIStrings::PostgreSQLKind(), 3, 10},
                 {UIStrings::FirebirdKind(), 6, 13},
                 {UIStrings::SQLiteKind(), 7, 14}};
    for (const auto &kind : kinds) {
        auto *node = new QTreeWidgetItem(OptionsTree, {kind.Kind});
        node->setData(0, PageNumberRole, 0);
        auto *library = new QTreeWidgetItem(node, {UIStrings::LibraryNode()});
        library->setData(0, PageNumberRole, kind.Library);
        auto *console = new QTreeWidgetItem(node, {UIStrings::ConsoleNode()});
        console->setData(0, PageNumberRole, kind.Console);
        node->setExpanded(true);
    }
    // Starts a chain through the selection handler: the MySQL node has page 0, so its Library
    // child is selected instead, and that child's number 1 shows the MySQL library page.
    if (OptionsTree->topLevelItemCount() > 0)
        OptionsTree->setCurrentItem(OptionsTree->topLevelItem(0));
}

int TOptionsDialog::NodePage() const
{
    // No selection gives -1, kept apart from 0, which a selected kind node returns.
    const QList<QTreeWidgetItem *> selected = OptionsTree->selectedItems();
    return selected.isEmpty() ? -1 : selected.first()->data(0, PageNumberRole).toInt();
}

void TOptionsDialog::OptionsTreeSelectionChanged()
{
    const int page = NodePage();
    if (page < 0)
        return;
    if (page > 0) {
        ShowPage(page);
        return;
    }
    QTreeWidgetItem *node = OptionsTree->selectedItems().first();
    // Changing the current item fires the selection signal again, so this handler is re-entered
    // with the child's positive number and shows the page there.
    if (node->childCount() > 0)
        OptionsTree->setCurrentItem(node->child(0));
}

// Numbers are matched to types rather than to pointers, so the order in which pages are created
// does not matter to ShowPage.
const std::type_info *TOptionsDialog::PageClass(int PageNumber)
{
    switch (PageNumber) {
    case 1:
        return &typeid(TOptionMySQLLibraryFrame);
    case 2:
        return &typeid(TOptionOracleLibraryFrame);
    case 3:
        return &typeid(TOptionPostgreSQLLibraryFrame);
    case 4:
        return &typeid(TOptionSQLServerLibraryFrame);
    case 5:
        return &typeid(TOptionSybaseLibraryFrame);
    case 6:
        return &typeid(TOptionFirebirdLibraryFrame);
    case 7:
        return &typeid(TOptionSQLiteLibraryFrame);
    case 8:
        return &typeid(TOptionMySQLConsoleFrame);
    case 9:
        return &typeid(TOptionOracleConsoleFrame);
    case 10:
        return &typeid(TOptionPostgreSQLConsoleFrame);
    case 13:
        return &typeid(TOptionFirebirdConsoleFrame);
    case 14:
        return &typeid(TOptionSQLiteConsoleFrame);
    default:
        return nullptr;
    }
}

void TOptionsDialog::ShowPage(int PageNumber)
{
    const std::type_info *pageClass = PageClass(PageNumber);
    // An unknown number leaves the current page showing instead of blanking the panel.
    if (!pageClass)
        return;
    // TOptionFrame has virtual methods, so typeid(*page) yields the object's actual class. The
    // match is exact: a class derived from a listed page class would be hidden.
    for (TOptionFrame *page : Frames)
        page->setVisible(typeid(*page) == *pageClass);
}

TOptionFrame *TOptionsDialog::VisiblePage() const
{
    // isHidden() reflects the page's own flag. isVisible() would be false for every page until the
    // dialog itself is on screen.
    for (TOptionFrame *page : Frames)
        if (!page->isHidden())
            return page;
    return nullptr;
}

void TOptionsDialog::OKBtnClick()
{
    // This is the only place where the dialog saves, so leaving it by any other way drops the
    // edits.
    for (TOptionFrame *page : Frames)
        page->Save();
    accept();
}

bool ShowOptionsDialog(QWidget *Parent)
{
    // Without a parent the active window is used; that may be null too, and the dialog then has no
    // parent.
    TOptionsDialog dialog(Parent ? Parent : QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}
