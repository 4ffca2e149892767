// The pop-up menu of the object tree and of the objects list, and the list's tool bar: built
// anew for the node kind, server kind and state at the moment they are needed.

#include "controls/MListView.h"
#include "controls/MToolBar.h"
#include "core/commonfuncs.h"
#include "core/mconnection.h"
#include "resources/uistrings.h"
#include "shell/commands/commandhandlers.h"
#include "shell/commands/connectioncommands.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodeclipboard.h"

#include <QActionGroup>
#include <QCursor>
#include <QMenu>

using namespace UIStrings;

namespace
{

namespace DK = DatabaseKind;
namespace IT = ItemType;

// The server kind and session the list tool bar's buttons were made for.
constexpr char ListToolBarStateProperty[] = "ListToolBarState";

using TNodeCommand = void (*)(TMainForm *, QTreeWidgetItem *);

// The node a tree command acts on, and the node of the list's selected item (the listed node
// without one).
QTreeWidgetItem *TreeNode(TMainForm *Form)
{
    // QList's value() gives a null pointer when nothing is selected, where an index would be out
    // of range. RunOnNode() tests for that null.
    return GetSelectedNodes(Form).value(0);
}
QTreeWidgetItem *ListNode(TMainForm *Form)
{
    // The selected list item wins over the listed node, so a command started from the list acts on
    // the row the user picked and falls back to the folder or object whose content is shown.
    if (QTreeWidgetItem *item = GetSelectedListItem(Form))
        return GetListItemNode(item);
    return Form->GetListNode();
}

// Attaching or detaching changes the databases folder: it is shown again, forced.
void ShowFolderAfter(TMainForm *Form, QTreeWidgetItem *Node)
{
    // The listed node is shown again if it has no children in the tree. Otherwise a connection
    // node gets its own folder shown, and in the remaining case, a listed node with children and a
    // Node that is not a connection, nothing is redrawn here.
    QTreeWidgetItem *listed = Form->GetListNode();
    if (listed && listed->childCount() == 0)
        Form->ShowFolder(listed, true);
    else if (GetNodeItemType(Node) == IT::Connection)
        Form->ShowFolder(Node, true);
}

// Runs Command on Node inside RunCommand(), and afterwards shows the folder again if Refolder is
// set. The refresh sits in the same lambda, after the command, so it is skipped if the command
// leaves by an exception. A null Node ends the call before RunCommand() is reached.
void RunOnNode(TMainForm *Form, QTreeWidgetItem *Node, TNodeCommand Command, bool Refolder)
{
    if (!Node)
        return;
    // Form, Node, Command and Refolder are captured by value, so the lambda does not refer to this
    // function's parameters. Node is still a plain pointer to a tree item that the lambda does not
    // own.
    RunCommand([=] {
        Command(Form, Node);
        if (Refolder)
            ShowFolderAfter(Form, Node);
    });
}

// A profile or SQLite database command on the tree's node, or (List) on the list's.
template <TNodeCommand Command, bool Refolder, bool List>
void OnNode(TMainForm *Form, const QString &)
{
    // The command, the refresh flag and the side are template parameters, so each combination
    // becomes an ordinary function that fits TCommandHandler. The node is looked up here, at the
    // click, not when the menu is built. The name string passed by the menu is ignored.
    RunOnNode(Form, List ? ListNode(Form) : TreeNode(Form), Command, Refolder);
}
// The list variants of attach and detach have names of their own because both the pop-up menu
// pairs below and the buttons in UpdateListToolBar() use them.
const TCommandHandler AttachDatabaseListCommand = &OnNode<&AttachSQLiteDatabase, true, true>;
const TCommandHandler DetachDatabaseListCommand = &OnNode<&DetachSQLiteDatabase, true, true>;

void OpenListFolderCommand(TMainForm *Form, const QString &)
{
    // Takes the same path as a double click in the list, so Open in the menu or tool bar and a
    // double click cannot drift apart.
    Form->ObjectsListDblClick();
}

// A command of the tree and its counterpart in the objects list.
struct TCmd {
    // TPopupBuilder::Add() picks one of the two by its List flag. A null handler yields an entry
    // without a click action, which is how separators and submenu parents are made.
    TCommandHandler Tree = nullptr;
    TCommandHandler List = nullptr;
};

const TCmd OpenConnectionCmd{&ConnectCommand, &OpenListItemCommand};
const TCmd CloseConnectionCmd{&DisconnectCommand, &CloseConnectionListCommand};
const TCmd DesignConnectionCmd{&OnNode<&EditConnectionProfile, false, false>,
                               &EditConnectionListCommand};
const TCmd AutoCommitCmd{&AutoCommitTreeCommand, &AutoCommitListCommand};
// Attach and detach pass true for the refresh flag because they change which databases the folder
// holds. The design, encrypt and decrypt pairs pass false, so the list is not shown again by
// RunOnNode() after them.
const TCmd AttachCmd{&OnNode<&AttachSQLiteDatabase, true, false>, AttachDatabaseListCommand};
const TCmd DetachCmd{&OnNode<&DetachSQLiteDatabase, true, false>, DetachDatabaseListCommand};
const TCmd EncryptCmd{&OnNode<&EncryptSQLiteDatabase, false, false>,
                      &OnNode<&EncryptSQLiteDatabase, false, true>};
const TCmd DecryptCmd{&OnNode<&DecryptSQLiteDatabase, false, false>,
                      &OnNode<&DecryptSQLiteDatabase, false, true>};
// Duplicate runs the CopyTree and CopyList commands, while the clipboard entry "Copy" uses CopyCmd
// further down. The handler names are close, so take care not to swap the two pairs.
const TCmd DuplicateCmd{&CopyTreeCommand, &CopyListCommand};
const TCmd ConsoleCmd{&ConsoleCommand, &ConsoleListCommand};
const TCmd DeleteCmd{&DeleteTreeCommand, &DeleteListCommand};
const TCmd NewCmd{&NewObjectCommand, &NewListObjectCommand};
const TCmd DesignCmd{&DesignObjectCommand, &DesignListObjectsCommand};
const TCmd OpenTableCmd{&OpenTableCommand, &OpenDataListCommand};
const TCmd OpenViewCmd{&OpenDataCommand, &OpenViewListCommand};
const TCmd RunProcedureCmd{&RunProcedureCommand, &ExecuteProcedureListCommand};
const TCmd RunFunctionCmd{&RunFunctionCommand, &ExecuteFunctionListCommand};
const TCmd RunPackageCmd{&RunPackageCommand, &ExecutePackageListCommand};
const TCmd RunQueryCmd{&RunQueryCommand, &ExecuteQueryListCommand};
const TCmd SQLFileCmd{&ExecuteSQLFileCommand, &ExecuteSQLFileListCommand};
const TCmd EmptyCmd{&EmptyTreeCommand, &EmptyListCommand};
const TCmd TruncateCmd{&TruncateTreeCommand, &TruncateListCommand};
const TCmd PrivilegesCmd{&TreePrivilegesCommand, &ListPrivilegesCommand};
const TCmd BookmarkCmd{&AddBookmarkCommand, &BookmarkListCommand};
const TCmd ImportCmd{&ImportTableCommand, &ImportListCommand};
const TCmd ExportCmd{&ExportCommand, &ExportListCommand};
const TCmd CopyCmd{&CopyCommand, &ListCopyCommand};
const TCmd PasteCmd{&PasteCommand, &ListPasteCommand};
const TCmd RenameCmd{&RenameTreeCommand, &RenameListCommand};
const TCmd CompileCmd{&CompileTreeCommand, &CompileListCommand};
const TCmd TableMaintainCmd{&TreeTableMaintenanceCommand, &ListTableMaintenanceCommand};
const TCmd DatabaseMaintainCmd{&TreeDatabaseMaintenanceCommand, &ListDatabaseMaintenanceCommand};
const TCmd FlashbackCmd{&FlashbackCommand, &FlashbackListCommand};
const TCmd PurgeCmd{&PurgeCommand, &PurgeListCommand};
const TCmd PurgeBinCmd{&PurgeRecycleBinCommand, &PurgeRecycleBinListCommand};
const TCmd PurgeDBABinCmd{&PurgeDBARecycleBinCommand, &PurgeDBARecycleBinListCommand};
const TCmd RefreshCmd{&RefreshSelectedCommand, &RefreshListCommand};
// There is no tree handler, so in a tree menu this entry would do nothing when clicked. The uses
// below are therefore guarded by a test of List.
const TCmd OpenFolderCmd{nullptr, &OpenListFolderCommand};

// Collects what the menu conditions depend on and appends entries to Menu. BuildTreePopupMenu()
// and BuildListPopupMenu() fill the fields, call Rows() to choose the entries by kind, then
// Finish() to append Refresh. Form and Menu must be set before anything is added, since Add() uses
// them without a test.
class TPopupBuilder
{
public:
    TMainForm *Form = nullptr;
    QMenu *Menu = nullptr;
    // Chooses the list handler of each TCmd, and in several rows also different entries or another
    // order.
    bool List = false;
    // Set for the list menu only, when a row is selected. It stays false for a tree menu, so
    // conditions that should also hold in the tree are written as !List || Selected.
    bool Selected = false;
    // The item type the menu is built for: that of the tree node, of the selected list item, or of
    // the items listed when none is selected.
    TItemType K = 0;
    // The server kind. It stays 0 in a tree menu without a connection, so tests for a given server
    // kind have to cope with that value.
    TDatabaseKind S = 0;
    // Can be null, for instance when the tree menu is built without a node. Tests of session state
    // therefore check the pointer first. The builder does not own it.
    TMConnection *C = nullptr;
    // The node whose database and schema names the conditions read.
    QTreeWidgetItem *NamesNode = nullptr;

    bool Connected() const { return C && C->Connected(); }
    bool Is(std::initializer_list<TDatabaseKind> Kinds) const
    {
        return std::find(Kinds.begin(), Kinds.end(), S) != Kinds.end();
    }
    // ObjectKind is the kind of the copied objects, not of the node clicked: a folder asks with K
    // + 1, an object row with its own K. Without a clipboard the answer is false.
    bool CanPaste(TItemType ObjectKind) const
    {
        TNodeClipboard *clipboard = Form->GetNodeClipboard();
        return clipboard && clipboard->CanPaste(S, ObjectKind);
    }
    QString DatabaseName() const { return GetNodeDatabaseName(NamesNode); }

    // Appends one entry to the menu, or to the submenu of Parent when that is given, and returns
    // it so that callers can hang a submenu on it or make it checkable. Name serves twice: as the
    // action's object name and as the string handed to the command on a click.
    QAction *Add(const QString &Caption, int Image, const TCmd &Cmd = {},
                 const QString &Name = QString(), QAction *Parent = nullptr)
    {
        const TCommandHandler handler = List ? Cmd.List : Cmd.Tree;
        TMainForm::TClickHandler click;
        if (handler) {
            TMainForm *form = Form;
            // The form pointer, handler and name are copied into the lambda rather than capturing
            // this. The builder is a local of the Build functions and no longer exists when the
            // user clicks an entry.
            click = [form, handler, Name] { handler(form, Name); };
        }
        // Submenu entries are passed -1 as their image whatever Image holds; only entries placed
        // directly in the menu keep theirs.
        QAction *item = Parent ? Form->AddSubMenuItem(Parent, Caption, Parent ? -1 : Image, click)
                               : Form->AddMenuItem(Menu, Caption, Image, click);
        item->setObjectName(Name);
        return item;
    }
    // Separators go through Add() as an entry captioned "-", with no handler and no name. With
    // Parent they land in that submenu instead of the main menu.
    void Sep(QAction *Parent = nullptr) { Add(QStringLiteral("-"), -1, {}, QString(), Parent); }
    QAction *Sub(QAction *Parent, const QString &Caption, const TCmd &Cmd = {},
                 const QString &Name = QString())
    {
        return Add(Caption, -1, Cmd, Name, Parent);
    }

    QString Noun() const { return MenuKindNoun(K); }
    void New(int Image = 0)
    {
        // A folder kind's value is directly followed by the kind of the objects it holds, so K + 1
        // names what would be created. On the folder IT::Tables the caption speaks of a table, and
        // on IT::Table itself K is used unchanged. New item types must keep this pairing.
        Add(KindCommand(NewWord(), MenuKindNoun(IsFolderKind(K) ? K + 1 : K)), Image, NewCmd);
    }
    void Design()
    {
        // Exceptions have a caption of their own; other kinds combine the word for design with the
        // noun of K. The command is the same for both.
        Add(K == IT::ExceptionItem ? DesignExceptionCaption() : KindCommand(DesignWord(), Noun()),
            3, DesignCmd);
    }
    void Duplicate() { Add(KindCommand(DuplicateWord(), Noun()), -1, DuplicateCmd); }
    void Delete() { Add(KindCommand(DeleteWord(), Noun()), 1, DeleteCmd); }
    void Rename() { Add(KindCommand(RenameWord(), Noun()), -1, RenameCmd); }
    void Privileges() { Add(SetPrivileges(), -1, PrivilegesCmd); }
    void Bookmark() { Add(BookmarkThis(), -1, BookmarkCmd); }
    void Export(int Image = 12) { Add(ExportDataEntry(), Image, ExportCmd); }
    // Purging the user's recycle bin, and every user's for a DBA.
    void PurgeBins()
    {
        Add(PurgeRecycleBin(), -1, PurgeBinCmd);
        // The DBA entry needs a connection to ask, so a null C leaves just the user's own bin.
        if (C && C->IsDBA())
            Add(PurgeDBARecycleBin(), -1, PurgeDBABinCmd);
    }
    // "Copy" and, when objects of this kind were copied, "Paste".
    void ClipboardGroup()
    {
        Add(CopyWord(), 19, CopyCmd);
        if (CanPaste(K))
            Add(PasteWord(), 20, PasteCmd);
    }

    // Java sources and classes: the list puts Bookmark before Compile, the tree after it.
    void JavaCompile()
    {
        if (List) {
            Bookmark();
            Sep();
            Add(KindCommand(CompileWord(), Noun()), -1, CompileCmd);
        } else {
            Sep();
            Add(KindCommand(CompileWord(), Noun()), -1, CompileCmd);
            Bookmark();
        }
    }
    void NewConnection()
    {
        // The UIStrings qualifier is needed: inside this class the plain name NewConnection means
        // the member function, which hides the caption function. The same holds for AutoCommit
        // below.
        QAction *item = Add(UIStrings::NewConnection(), 36);
        QMenu *sub = new QMenu(item->text(), Menu);
        item->setMenu(sub);
        // The submenu is filled from the form's ConnectionsPopupMenu, the same menu the tool bar's
        // New button opens for the root, so both places offer the same connection types.
        CopyMenuTree(Form->ConnectionsPopupMenu, sub);
    }
    void AutoCommit()
    {
        QAction *parent = Add(UIStrings::AutoCommit(), -1);
        const bool on = C && C->AutoCommit();
        // An action group is exclusive by default, so checking On unchecks Off and the reverse. It
        // is a child of the parent entry and is destroyed together with it.
        auto *group = new QActionGroup(parent);
        // Both entries share one command, and the name passed with the click is what tells On from
        // Off. Changing these strings means changing the command that reads them.
        QAction *onItem = Sub(parent, OnWord(), AutoCommitCmd, QStringLiteral("AUTOCOMMIT_ON"));
        QAction *offItem = Sub(parent, OffWord(), AutoCommitCmd, QStringLiteral("AUTOCOMMIT_OFF"));
        for (QAction *item : {onItem, offItem}) {
            item->setCheckable(true);
            group->addAction(item);
        }
        // With no connection object the flag is false, so Off is shown as checked.
        onItem->setChecked(on);
        offItem->setChecked(!on);
    }

    void Connection();
    void Database();
    void Schema();
    void Table();
    void TableMaintenance();
    void DatabaseMaintenance();
    // Package selects the longer submenu with separate entries for specification and body.
    // Objects() passes true for Oracle types as well as for packages.
    void CompileMenu(const QString &Kind, bool Package);
    void Folder();
    void Objects();
    void Rows();
};

void TPopupBuilder::Connection()
{
    // The tree shows either Open or Close, depending on the session. The list keeps Open in both
    // states and adds Close below it while connected.
    if (List) {
        Add(OpenConnection(), 2, OpenConnectionCmd);
        if (Connected())
            Add(CloseConnectionCaption(), -1, CloseConnectionCmd);
    } else if (Connected()) {
        Add(CloseConnectionCaption(), -1, CloseConnectionCmd);
    } else {
        Add(OpenConnection(), 2, OpenConnectionCmd);
    }
    Sep();
    // For Sybase and SQL Server the list leaves out Design while the tree keeps it, and neither
    // offers the auto-commit submenu.
    if (!List || !Is({DK::Sybase, DK::SQLServer}))
        Add(KindCommand(DesignWord(), Noun()), 3, DesignConnectionCmd);
    if (!Is({DK::Sybase, DK::SQLServer}))
        AutoCommit();
    if (S == DK::SQLite && Connected()) {
        Sep();
        Add(AttachDatabase(), 54, AttachCmd);
    }
    Sep();
    NewConnection();
    Duplicate();
    Sep();
    Add(UIStrings::Console(), 51, ConsoleCmd);
    // A connection can be deleted from the menu just while it is closed. The tool bar applies the
    // same rule to its Delete button.
    if (!Connected()) {
        Sep();
        Delete();
    }
}

void TPopupBuilder::DatabaseMaintenance()
{
    QAction *parent = Add(Maintain(), -1);
    Sub(parent, AnalyzeDatabase(), DatabaseMaintainCmd, QStringLiteral("AnalyzeDatabase"));
    Sub(parent, ReindexDatabase(), DatabaseMaintainCmd, QStringLiteral("ReindexDatabase"));
    // SQLite refuses VACUUM inside an open transaction, so the entry needs auto-commit to be on.
    // It is also limited to the database named "main", which leaves attached databases with
    // Analyze and Reindex.
    if (DatabaseName() == QLatin1String("main") && C && C->AutoCommit())
        Sub(parent, VacuumDatabase(), DatabaseMaintainCmd, QStringLiteral("VacuumDatabase"));
}

// One method serves SQLite and server databases, in tree and list. A selected PostgreSQL database
// in the list gives Open, Design, separator, New, Set Privileges, Bookmark, separator, Execute SQL
// File, Console, separator, Delete. An unselected SQLite list gives only Attach, Bookmark,
// separator, Execute SQL File and Console.
void TPopupBuilder::Database()
{
    const bool sqlite = S == DK::SQLite;
    const bool main = DatabaseName() == QLatin1String("main");
    // The list leaves out what needs a selected database when only the folder is shown.
    const bool sel = !List || Selected;
    if (List && Selected)
        Add(KindCommand(OpenWord(), Noun()), 2, OpenFolderCmd);
    // In the list Design needs a selected database that is not SQLite. In the tree it is Firebird
    // and SQLite that go without it.
    if (List ? (!sqlite && sel) : !Is({DK::Firebird, DK::SQLite}))
        Add(KindCommand(DesignWord(), Noun()), 3, DesignCmd);
    if (List ? sel : !Is({DK::Firebird, DK::SQLite}))
        Sep();
    if (sqlite)
        Add(AttachDatabase(), 54, AttachCmd);
    if (List && !sqlite)
        Add(NewDatabase(), 0, NewCmd);
    // Detach and the encryption entries exclude each other: "main" is the database the connection
    // itself was opened on and SQLite cannot detach it, while any other name is an attached
    // database.
    if (sqlite && sel && !main)
        Add(DetachDatabase(), 1, DetachCmd);
    if (sqlite && sel && main) {
        Sep();
        Add(EncryptDatabase(), -1, EncryptCmd);
        // Encrypt is present in either case, and Decrypt joins it when the connection reports the
        // file as encrypted.
        if (C && C->GetEncrypted())
            Add(DecryptDatabase(), List ? -1 : 1, DecryptCmd);
    }
    if (sqlite && sel) {
        Sep();
        DatabaseMaintenance();
    }
    if (!List && !sqlite)
        Add(NewDatabase(), 0, NewCmd);
    if (Is({DK::MySQL, DK::PostgreSQL}) && sel)
        Privileges();
    Bookmark();
    Sep();
    Add(ExecuteSQLFile(), -1, SQLFileCmd);
    Add(UIStrings::Console(), 51, ConsoleCmd);
    if (Is({DK::MySQL, DK::PostgreSQL}) && sel) {
        Sep();
        Delete();
    }
}

void TPopupBuilder::Schema()
{
    if (List && Selected)
        Add(KindCommand(OpenWord(), Noun()), 2, OpenFolderCmd);
    // Oracle schemas get a short menu without New, Design, Rename or Delete. The tree shows just
    // Bookmark, the list adds Execute SQL File, and a selected row also has Open on top with a
    // separator after Bookmark.
    if (S == DK::Oracle) {
        Bookmark();
        if (List) {
            if (Selected)
                Sep();
            Add(ExecuteSQLFile(), -1, SQLFileCmd);
        }
        return;
    }
    if (!List || Selected)
        Add(KindCommand(DesignWord(), Noun()), 3, DesignCmd);
    Sep();
    New();
    if (!List || Selected)
        Privileges();
    Bookmark();
    Sep();
    Add(ExecuteSQLFile(), -1, SQLFileCmd);
    Sep();
    if (S == DK::PostgreSQL) {
        // Without a selection the list shows the schema itself: the tree's node is renamed.
        const TCmd rename = List && !Selected ? TCmd{nullptr, &RenameTreeCommand} : RenameCmd;
        // Add() takes the List member in a list menu, which is why the tree handler was placed in
        // that slot when no row is selected. With a selection, or in the tree, the normal pair
        // applies.
        Add(KindCommand(RenameWord(), Noun()), -1, rename);
    }
    Delete();
}

// Builds the Maintain submenu for the server kind and closes it with a separator in the main menu,
// so the caller must not add one after the call.
void TPopupBuilder::TableMaintenance()
{
    QAction *m = Add(Maintain(), -1);
    // All leaves run the same command, and the name is the one thing that tells it which operation
    // was clicked. The names are therefore part of the contract with TableMaintainCmd's handlers,
    // unlike the captions, which are display text.
    auto leaf = [this](QAction *Parent, const QString &Caption, const char *Name) {
        Sub(Parent, Caption, TableMaintainCmd, QString::fromLatin1(Name));
    };
    if (S == DK::MySQL) {
        leaf(m, DisableAllKeys(), "DisableAllKeys");
        leaf(m, EnableAllKeys(), "EnableAllKeys");
        Sep(m);
        leaf(m, AnalyzeTable(), "AnalyzeTable");
        // No command is passed because this entry just opens a submenu. The leaves below it carry
        // the handlers.
        QAction *check = Sub(m, CheckTable());
        leaf(check, NormalWord(), "CheckTableNormal");
        leaf(check, ForUpgrade(), "CheckTableForUpgrade");
        leaf(check, QuickWord(), "CheckTableQuick");
        leaf(check, FastWord(), "CheckTableFast");
        leaf(check, MediumWord(), "CheckTableMedium");
        leaf(check, ExtendedWord(), "CheckTableExtended");
        leaf(check, ChangedWord(), "CheckTableChanged");
        leaf(m, OptimizeTable(), "OptimizeTable");
        QAction *repair = Sub(m, RepairTable());
        leaf(repair, NormalWord(), "RepairTableNormal");
        leaf(repair, QuickWord(), "RepairTableQuick");
        leaf(repair, ExtendedWord(), "RepairTableExtended");
    } else if (S == DK::PostgreSQL) {
        leaf(m, DisableAllTriggers(), "DisableAllTriggers");
        leaf(m, EnableAllTriggers(), "EnableAllTriggers");
        Sep(m);
        leaf(m, AnalyzeTable(), "AnalyzeTable");
        leaf(m, ReindexTable(), "ReindexTable");
        QAction *vacuum = Sub(m, VacuumTable());
        leaf(vacuum, NormalWord(), "VacuumTableNormal");
        leaf(vacuum, FullWord(), "VacuumTableFull");
        leaf(vacuum, FullAnalyze(), "VacuumTableFullAnalyze");
        leaf(vacuum, FreezeWord(), "VacuumTableFreeze");
        leaf(vacuum, FreezeAnalyze(), "VacuumTableFreezeAnalyze");
    } else if (S == DK::Oracle) {
        // Oracle groups the other way round from MySQL and PostgreSQL: first Disable or Enable,
        // then what it applies to. The leaf names still carry both parts, as in
        // "DisableAllTriggers", which PostgreSQL uses too.
        QAction *disable = Sub(m, DisableWord());
        leaf(disable, TableLock(), "DisableTableLock");
        Sep(disable);
        leaf(disable, AllTriggers(), "DisableAllTriggers");
        leaf(disable, AllConstraints(), "DisableAllConstraints");
        QAction *enable = Sub(m, EnableWord());
        leaf(enable, TableLock(), "EnableTableLock");
        Sep(enable);
        leaf(enable, AllTriggers(), "EnableAllTriggers");
        leaf(enable, AllConstraints(), "EnableAllConstraints");
    } else {
        // Table() calls this method for MySQL, PostgreSQL, Oracle and SQLite, so this last branch
        // serves SQLite.
        leaf(m, AnalyzeTable(), "AnalyzeTable");
        leaf(m, ReindexTable(), "ReindexTable");
    }
    Sep();
}

void TPopupBuilder::Table()
{
    Add(KindCommand(OpenWord(), Noun()), 2, OpenTableCmd);
    Design();
    Sep();
    New();
    Add(EmptyTable(), -1, EmptyCmd);
    if (!Is({DK::Firebird, DK::SQLite}))
        Add(TruncateTable(), -1, TruncateCmd);
    Duplicate();
    if (S != DK::SQLite)
        Privileges();
    Bookmark();
    Sep();
    Add(ImportDataEntry(), 11, ImportCmd);
    Export();
    Sep();
    // The separator after the submenu comes from TableMaintenance(), so a server without it, such
    // as Firebird, goes straight from the separator above to Copy and does not get two in a row.
    if (Is({DK::MySQL, DK::PostgreSQL, DK::Oracle, DK::SQLite}))
        TableMaintenance();
    ClipboardGroup();
    Sep();
    Delete();
    Rename();
}

void TPopupBuilder::CompileMenu(const QString &Kind, bool Package)
{
    QAction *parent = Add(KindCommand(CompileWord(), Kind), -1);
    // The command learns the variant from this name. Spaces are removed from the kind so that it
    // stays one word: "Package" gives "CompilePackageBodyMenu", and a noun of two words would be
    // joined the same way.
    const QString base = QStringLiteral("Compile") + QString(Kind).remove(QLatin1Char(' '));
    if (!Package) {
        // The plain compile entry, like "All" below, has no name, so its handler receives an empty
        // string.
        Sub(parent, NormalWord(), CompileCmd);
        Sub(parent, WithDebug(), CompileCmd, base + QStringLiteral("WithDebugMenu"));
        return;
    }
    Sub(parent, AllWord(), CompileCmd);
    Sub(parent, SpecificationWord(), CompileCmd, base + QStringLiteral("SpecificationMenu"));
    Sub(parent, BodyWord(), CompileCmd, base + QStringLiteral("BodyMenu"));
    QAction *debug = Sub(parent, WithDebug());
    Sub(debug, AllWord(), CompileCmd, base + QStringLiteral("WithDebugMenu"));
    Sub(debug, SpecificationWord(), CompileCmd,
        base + QStringLiteral("WithDebugSpecificationMenu"));
    Sub(debug, BodyWord(), CompileCmd, base + QStringLiteral("WithDebugBodyMenu"));
}

// Serves the folder kinds other than Security, Java and RecycleBin, which Rows() sends to
// Objects(). New and Bookmark are common to all of them; Import belongs to tables, and Export to
// tables, views and materialized views.
void TPopupBuilder::Folder()
{
    if (List && Selected) {
        Add(KindCommand(OpenWord(), Noun()), 2, OpenFolderCmd);
        Sep();
    }
    const bool ViewsFolder = K == IT::MaterializedViews;
    New(List && K == IT::MaterializedViewLogs ? -1 : 0);
    Bookmark();
    if (K == IT::Tables) {
        Sep();
        Add(ImportDataEntry(), 11, ImportCmd);
        Export();
    } else if (K == IT::Views || ViewsFolder) {
        Sep();
        Export(List && ViewsFolder ? -1 : 12);
    }
    // These three kinds are left out because the rows of their objects have no Copy entry either,
    // see the cases without ClipboardGroup() in Objects().
    const bool pasteGroup =
        K != IT::MaterializedViewLogs && K != IT::JavaClasses && K != IT::JavaResources;
    // The clipboard is asked about the kind the folder holds, hence K + 1: on the tables folder
    // Paste appears if copied tables can be pasted to this server kind. The separator is added
    // inside the test so that none is left dangling.
    if (pasteGroup && CanPaste(K + 1)) {
        Sep();
        Add(PasteWord(), 20, PasteCmd);
    }
}

// Design, Execute, separator, New, Duplicate, Set Privileges: the head of most object rows.
void TPopupBuilder::Objects()
{
    const bool oracle = S == DK::Oracle;
    // Kinds with a layout of their own are handled here and return. A kind that reaches default
    // falls through to the plain rows below, so a new case that ends in break instead of return
    // would get both sets of entries.
    switch (K) {
    case IT::View:
        Add(KindCommand(OpenWord(), Noun()), 2, OpenViewCmd);
        Design();
        Sep();
        New();
        Duplicate();
        if (S != DK::SQLite)
            Privileges();
        Bookmark();
        Sep();
        Export();
        Sep();
        if (oracle) {
            Add(KindCommand(CompileWord(), Noun()), -1, CompileCmd);
            Sep();
        }
        ClipboardGroup();
        Sep();
        Delete();
        Rename();
        return;
    case IT::Function:
    case IT::Procedure:
    case IT::Package: {
        Design();
        // The three kinds share one layout and differ in the command pair, and in the compile
        // submenu, where a package has specification and body entries.
        const TCmd run = K == IT::Function    ? RunFunctionCmd
                         : K == IT::Procedure ? RunProcedureCmd
                                              : RunPackageCmd;
        Add(KindCommand(ExecuteWord(), Noun()), 24, run);
        Sep();
        New();
        Duplicate();
        Privileges();
        if (oracle)
            CompileMenu(Noun(), K == IT::Package);
        Bookmark();
        Sep();
        ClipboardGroup();
        Sep();
        Delete();
        // For Oracle functions, procedures and packages Rename is left out, and the compile
        // submenu above is what they have in addition.
        if (!oracle)
            Rename();
        return;
    }
    case IT::MaterializedView:
        Add(KindCommand(OpenWord(), Noun()), 2, OpenViewCmd);
        Design();
        Sep();
        New();
        Duplicate();
        Privileges();
        Sep();
        if (List) {
            Export(-1);
            Bookmark();
            if (oracle) {
                Sep();
                Add(KindCommand(CompileWord(), Noun()), -1, CompileCmd);
            }
        } else {
            if (oracle)
                Add(KindCommand(CompileWord(), Noun()), -1, CompileCmd);
            Bookmark();
            Sep();
            Export(-1);
        }
        Sep();
        ClipboardGroup();
        Sep();
        Delete();
        return;
    case IT::MaterializedViewLog:
        Add(KindCommand(OpenWord(), Noun()), 2, OpenViewCmd);
        Design();
        Sep();
        New();
        Bookmark();
        Sep();
        Delete();
        return;
    case IT::Java:
        // In the tree this kind adds nothing, so its menu holds just the Refresh entry that
        // Finish() appends, without a separator.
        if (List) {
            Add(KindCommand(OpenWord(), Noun()), 2, OpenFolderCmd);
            Sep();
            Bookmark();
        }
        return;
    case IT::Security:
        if (List) {
            Add(KindCommand(OpenWord(), Noun()), 2, OpenFolderCmd);
            Sep();
        }
        Bookmark();
        return;
    case IT::JavaSource:
        Design();
        Sep();
        New();
        JavaCompile();
        Sep();
        ClipboardGroup();
        Sep();
        Delete();
        return;
    case IT::JavaClass:
        New();
        JavaCompile();
        Sep();
        Delete();
        return;
    case IT::JavaResource:
        New();
        Bookmark();
        Sep();
        Delete();
        return;
    case IT::RecycleBin:
        if (List && Selected) {
            Add(KindCommand(OpenWord(), Noun()), 2, OpenFolderCmd);
            Sep();
        }
        // Purging applies to the whole bin, so it is offered with or without a selected row. The
        // same group appears again on each dropped object below, after the entries for that
        // object.
        PurgeBins();
        Bookmark();
        return;
    case IT::DroppedObject:
        Add(Flashback(), -1, FlashbackCmd);
        Add(Purge(), -1, PurgeCmd);
        Sep();
        PurgeBins();
        Bookmark();
        return;
    case IT::Query:
        Design();
        Add(KindCommand(ExecuteWord(), Noun()), 24, RunQueryCmd);
        Sep();
        New();
        Bookmark();
        Sep();
        ClipboardGroup();
        Sep();
        Delete();
        Rename();
        return;
    default:
        break;
    }
    // The plain object rows: Design, separator, New, [Duplicate], [Set Privileges], Bookmark,
    // separator, [Copy, Paste, separator], Delete, [Rename].
    const bool duplicate = K != IT::Trigger && K != IT::Tablespace && K != IT::Event &&
                           K != IT::Conversion && K != IT::Cast && K != IT::Operator;
    // Off unless a case below turns it on, while rename further down starts as true and is turned
    // off. A kind added to ItemType thus gets Rename but no Set Privileges by default.
    bool privileges = false;
    switch (K) {
    case IT::Tablespace:
        privileges = S == DK::PostgreSQL;
        break;
    case IT::Sequence:
    case IT::User:
    case IT::Role:
        privileges = S != DK::Firebird;
        break;
    case IT::Group:
    case IT::Language:
        privileges = true;
        break;
    case IT::Type:
        privileges = oracle;
        break;
    default:
        break;
    }
    // An event has neither Duplicate nor the clipboard group. Its menu is Design, separator, New,
    // Bookmark, separator, Delete, Rename, whereas a trigger lacks Duplicate but keeps Copy.
    const bool clipboard = K != IT::Event;
    bool rename = true;
    switch (K) {
    case IT::Group:
    case IT::Type:
    case IT::DatabaseLink:
    case IT::Directory:
    case IT::XMLSchema:
    case IT::Cast:
    case IT::Operator:
        rename = false;
        break;
    case IT::User:
    case IT::Role:
        rename = !oracle;
        break;
    case IT::Synonym:
        // Public synonyms cannot be renamed from here. The comparison is case-sensitive, so a
        // schema named "public" in lower case does not match and keeps the entry.
        rename = GetNodeSchemaName(NamesNode).compare(QLatin1String("PUBLIC")) != 0;
        break;
    case IT::Domain:
        rename = S == DK::Firebird;
        break;
    default:
        break;
    }
    Design();
    Sep();
    New();
    if (duplicate)
        Duplicate();
    if (privileges)
        Privileges();
    // Types reuse the package form of the submenu, since an Oracle type also has a specification
    // and a body.
    if (K == IT::Type && oracle)
        CompileMenu(Noun(), true);
    Bookmark();
    Sep();
    if (clipboard) {
        ClipboardGroup();
        Sep();
    }
    Delete();
    if (rename)
        Rename();
}

// Kinds with a row of their own; every other kind gets "New Connection".
bool HasRow(TItemType K)
{
    // The test relies on the order of the ItemType values: kinds from Connection up to Query
    // count, except the two excluded numbers. Inserting or moving item types means checking this
    // range again.
    return (K >= IT::Connection && K <= IT::Query && K != 53 && K != 54);
}

// Dispatches on K. Kinds without a row get the connection submenu, a few near the top of the tree
// are handled here, and the rest are split between Folder() and Objects().
void TPopupBuilder::Rows()
{
    if (!HasRow(K)) {
        NewConnection();
        return;
    }
    switch (K) {
    case IT::Connection:
        Connection();
        return;
    case IT::Databases:
        if (List && Selected) {
            Add(KindCommand(OpenWord(), Noun()), 2, OpenFolderCmd);
            Sep();
        }
        // A SQLite database is a file that is attached, so Attach stands where other servers offer
        // New Database.
        if (S == DK::SQLite)
            Add(AttachDatabase(), 54, AttachCmd);
        else
            Add(NewDatabase(), 0, NewCmd);
        Bookmark();
        return;
    case IT::Database:
        Database();
        return;
    case IT::Schemas:
        if (List && Selected) {
            Add(KindCommand(OpenWord(), Noun()), 2, OpenFolderCmd);
            Sep();
        }
        if (S != DK::Oracle)
            New();
        Bookmark();
        return;
    case IT::Schema:
        Schema();
        return;
    case IT::Table:
        Table();
        return;
    default:
        break;
    }
    // Security, Java and the recycle bin are kept away from Folder(), which would offer New with a
    // noun taken from K + 1. Objects() has cases of their own for them.
    if (IsFolderKind(K) && K != IT::Security && K != IT::Java && K != IT::RecycleBin)
        Folder();
    else
        Objects();
}

// The object kinds whose tool bar is New, Design, divider, Delete.
bool IsPlainObjectKind(TItemType K)
{
    // The list is static, so it is built once, at the first call, and shared by later ones.
    static const QList<TItemType> kinds = {
        IT::Trigger,      IT::Tablespace, IT::Sequence,   IT::Event,      IT::User,
        IT::Role,         IT::Group,      IT::Type,       IT::Language,   IT::DatabaseLink,
        IT::Synonym,      IT::Directory,  IT::JavaSource, IT::Conversion, IT::Domain,
        IT::XMLSchema,    IT::Aggregate,  IT::Cast,       IT::Operator,   IT::OperatorClass,
        IT::ExceptionItem};
    return kinds.contains(K);
}

// Refresh comes last in the menu. The separator depends on whether Rows() added anything, so a
// menu without other entries does not start with one.
void Finish(TPopupBuilder &Builder)
{
    if (!Builder.Menu->actions().isEmpty())
        Builder.Sep();
    Builder.Add(Refresh(), 48, RefreshCmd);
}

} // namespace

void TMainForm::BuildTreePopupMenu(QTreeWidgetItem *Node)
{
    // The same menu object serves the tree and the list, so it must be emptied first or entries
    // for the previous node would remain.
    ObjectsPopupMenu->clear();
    TPopupBuilder builder;
    builder.Form = this;
    builder.Menu = ObjectsPopupMenu;
    // Node may be null. K and S are then 0, C is null, and Rows() still runs with these values.
    builder.K = Node ? GetNodeItemType(Node) : 0;
    builder.C = Node ? GetNodeConnection(Node) : nullptr;
    builder.S = builder.C ? builder.C->DatabaseKind() : 0;
    builder.NamesNode = Node;
    builder.Rows();
    Finish(builder);
}

void TMainForm::BuildListPopupMenu(QTreeWidgetItem *Item)
{
    ObjectsPopupMenu->clear();
    TPopupBuilder builder;
    builder.Form = this;
    builder.Menu = ObjectsPopupMenu;
    builder.List = true;
    QTreeWidgetItem *listNode = GetListNode();
    builder.C = GetNodeConnection(listNode);
    // Both conditions count: an item may be passed in while the list has no selection, and the
    // menu then describes the listed folder instead of that item.
    builder.Selected = Item && !GetObjectsList()->selectedItems().isEmpty();
    if (builder.Selected) {
        builder.K = GetListItemItemType(Item);
        builder.S = GetListItemDatabaseKind(Item);
        builder.NamesNode = GetListItemNode(Item);
    } else {
        // Without a selection the kind is that of the listed items, not of the node itself, which
        // is why the rows test Selected before offering entries such as Open.
        builder.K = ListedItemKind;
        builder.S = GetNodeDatabaseKind(listNode);
        builder.NamesNode = listNode;
        // The menu was cleared above and stays empty here, without even Refresh. Anything added
        // after Rows() must not rely on being reached in this case.
        if (builder.K == IT::Connection)
            return;
    }
    // When connections are listed, each row has its own session, so the connection of the listed
    // node is replaced by that of the selected item. The unselected case has already returned, so
    // Item is not null here.
    if (builder.K == IT::Connection)
        builder.C = GetNodeConnection(GetListItemNode(Item));
    builder.Rows();
    Finish(builder);
}

// Rebuilds the buttons of the list's tool bar when the kind, the selection, the server kind or the
// session has changed since the last build, and returns early otherwise. The state of the last
// build is kept in two members and in a property on the bar.
void TMainForm::UpdateListToolBar()
{
    TMListView *list = GetObjectsList();
    const bool selected = !list->selectedItems().isEmpty();
    // Null without a selection, so the cases below must test selected before they use item.
    QTreeWidgetItem *item = selected ? GetSelectedListItem(this) : nullptr;
    TItemType k = 0;
    TMConnection *c = nullptr;
    if (selected) {
        k = GetListItemItemType(item);
        c = GetListItemConnection(item);
    } else {
        k = ListedItemKind;
        c = GetNodeConnection(GetListNode());
    }
    const TDatabaseKind s = c ? c->DatabaseKind() : 0;
    const bool connected = c && c->Connected();
    // The buttons follow the server kind and the session too: a SQLite connection's Attach is
    // no PostgreSQL connection's.
    const bool sqliteDatabase = selected && s == DK::SQLite && ListToolBarKind == IT::Database;
    TMToolBar *bar = GetObjectsListToolBar();
    // Packs two values into one number, with the session in the lowest bit: a server kind of value
    // 3 gives 6 when closed and 7 when open, so two different states cannot give the same number.
    const int state = int(s) * 2 + int(connected);
    if (k == ListToolBarKind && selected == ListToolBarHasSelection &&
        bar->property(ListToolBarStateProperty).toInt() == state && !sqliteDatabase)
        return;
    // Hidden and with updates off, the bar does not show the buttons being replaced one by one.
    // Both are undone at the end of the method, so the cases below must leave with break, because
    // a return would leave the bar hidden.
    bar->setUpdatesEnabled(false);
    bar->hide();
    ListToolBarKind = k;
    ListToolBarHasSelection = selected;
    bar->setProperty(ListToolBarStateProperty, state);
    // A copy of the list is needed because removeAction() changes the bar's own list during the
    // loop. Removing an action from the bar does not destroy it, hence the delete.
    const QList<QAction *> old = bar->actions();
    for (auto it = old.rbegin(); it != old.rend(); ++it) {
        bar->removeAction(*it);
        delete *it;
    }
    // Adds one button. The lambda handed to the button copies this and Handler, since it runs long
    // after this method has returned. The handlers get an empty name, which the menu uses to tell
    // entries sharing a command apart.
    auto button = [this, bar](const QString &Caption, int Image, TCommandHandler Handler) {
        TClickHandler click;
        if (Handler)
            click = [this, Handler] { Handler(this, QString()); };
        AddToolButton(bar, Caption, nullptr, Image, -1, click);
    };
    // Captures by reference, which is fine for a helper called just within this method. A null
    // handler leaves the click empty.
    auto divider = [&] { button(QStringLiteral("-"), -1, nullptr); };
    const TCommandHandler openFolder = &OpenListFolderCommand;
    const bool oracle = s == DK::Oracle;
    switch (k) {
    case IT::Root: {
        // The click looks up the button's widget when it runs, because the widget does not exist
        // before the action has been added. The menu opens at the button's lower left corner, or
        // at the mouse pointer if the bar has no widget for the action.
        TClickHandler click = [this, bar] {
            QAction *first = bar->actions().value(0);
            QWidget *widget = first ? bar->widgetForAction(first) : nullptr;
            const QPoint at =
                widget ? widget->mapToGlobal(QPoint(0, widget->height())) : QCursor::pos();
            ConnectionsPopupMenu->popup(at);
        };
        AddToolButton(bar, NewWord(), nullptr, 36, -1, click);
        break;
    }
    case IT::Connection:
        // Attach needs an open session and does not depend on a selected row, so it stands outside
        // the test below.
        if (s == DK::SQLite && connected)
            button(AttachWord(), 54, AttachDatabaseListCommand);
        if (selected) {
            button(OpenWord(), 2, openFolder);
            button(DesignWord(), 3, &EditConnectionListCommand);
            if (!connected) {
                divider();
                button(DeleteWord(), 1, &DeleteListCommand);
            }
        }
        break;
    case IT::Databases:
        if (s == DK::SQLite)
            button(AttachWord(), 54, AttachDatabaseListCommand);
        else
            button(NewWord(), 0, &NewListObjectCommand);
        if (selected)
            button(OpenWord(), 2, openFolder);
        break;
    case IT::Database:
        if (s == DK::SQLite)
            button(AttachWord(), 54, AttachDatabaseListCommand);
        else
            button(NewWord(), 0, &NewListObjectCommand);
        if (selected)
            button(OpenWord(), 2, openFolder);
        if (s != DK::SQLite && selected)
            button(DesignWord(), 3, &DesignListObjectsCommand);
        if (s == DK::SQLite) {
            // As in the pop-up menu, "main" has no Detach. The divider is added inside the test so
            // that it does not end the bar on its own.
            if (selected && GetNodeDatabaseName(GetListItemNode(item)) != QLatin1String("main")) {
                divider();
                button(DetachWord(), 1, DetachDatabaseListCommand);
            }
        } else if (selected) {
            divider();
            button(DeleteWord(), 1, &DeleteListCommand);
        }
        break;
    case IT::Schemas:
        if (!oracle)
            button(NewWord(), 0, &NewListObjectCommand);
        if (selected)
            button(OpenWord(), 2, openFolder);
        break;
    case IT::Schema:
        if (!oracle)
            button(NewWord(), 0, &NewListObjectCommand);
        if (selected)
            button(OpenWord(), 2, openFolder);
        // Matches the pop-up menu, where an Oracle schema has neither New, Design nor Delete. On
        // Oracle the bar shows Open for a selected row and is otherwise empty.
        if (!oracle && selected) {
            button(DesignWord(), 3, &DesignListObjectsCommand);
            divider();
            button(DeleteWord(), 1, &DeleteListCommand);
        }
        break;
    case IT::Tables:
        button(NewWord(), 0, &NewListObjectCommand);
        if (selected)
            button(OpenWord(), 2, openFolder);
        divider();
        button(ImportWord(), 11, &ImportListCommand);
        break;
    case IT::Security:
    case IT::Java:
        if (selected)
            button(OpenWord(), 2, openFolder);
        break;
    case IT::RecycleBin:
        if (selected)
            button(OpenWord(), 2, openFolder);
        // The user's own purge is present with or without a selection. The DBA variant needs a
        // connection that reports DBA rights, as in PurgeBins().
        button(Purge(), -1, &PurgeRecycleBinListCommand);
        if (c && c->IsDBA())
            button(PurgeDBAWord(), -1, &PurgeDBARecycleBinListCommand);
        break;
    case IT::Table:
        // Open, Design, Delete and Export are added without a test of the selection, unlike the
        // folder kinds above. The buttons stay the same when the selection is cleared.
        button(NewWord(), 0, &NewListObjectCommand);
        button(OpenWord(), 2, &OpenDataListCommand);
        button(DesignWord(), 3, &DesignListObjectsCommand);
        divider();
        button(DeleteWord(), 1, &DeleteListCommand);
        divider();
        button(ImportWord(), 11, &ImportListCommand);
        button(ExportWord(), 12, &ExportListCommand);
        break;
    case IT::View:
    case IT::MaterializedView:
    case IT::MaterializedViewLog:
        button(NewWord(), 0, &NewListObjectCommand);
        button(OpenWord(), 2, &OpenViewListCommand);
        button(DesignWord(), 3, &DesignListObjectsCommand);
        divider();
        button(DeleteWord(), 1, &DeleteListCommand);
        break;
    case IT::Function:
    case IT::Procedure:
    case IT::Package:
    case IT::Query: {
        // The four kinds share one layout, and only the handler of the Execute button differs.
        const TCommandHandler run = k == IT::Function    ? &ExecuteFunctionListCommand
                                    : k == IT::Procedure ? &ExecuteProcedureListCommand
                                    : k == IT::Package   ? &ExecutePackageListCommand
                                                         : &ExecuteQueryListCommand;
        button(NewWord(), 0, &NewListObjectCommand);
        button(DesignWord(), 3, &DesignListObjectsCommand);
        divider();
        button(DeleteWord(), 1, &DeleteListCommand);
        divider();
        button(ExecuteWord(), 24, run);
        break;
    }
    case IT::JavaClass:
    case IT::JavaResource:
        button(NewWord(), 0, &NewListObjectCommand);
        divider();
        button(DeleteWord(), 1, &DeleteListCommand);
        break;
    case IT::DroppedObject:
        button(Flashback(), -1, &FlashbackListCommand);
        button(Purge(), -1, &PurgeListCommand);
        break;
    default:
        // Covers the folders from Tables to Queries that have no case of their own, relying on the
        // order of the ItemType values. Kinds that match neither test leave the bar empty.
        if (IsFolderKind(k) && k >= IT::Tables && k <= IT::Queries) {
            button(NewWord(), 0, &NewListObjectCommand);
            if (selected)
                button(OpenWord(), 2, openFolder);
        } else if (IsPlainObjectKind(k)) {
            button(NewWord(), 0, &NewListObjectCommand);
            button(DesignWord(), 3, &DesignListObjectsCommand);
            divider();
            button(DeleteWord(), 1, &DeleteListCommand);
        }
        break;
    }
    bar->show();
    bar->setUpdatesEnabled(true);
}
