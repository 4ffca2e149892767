// The object commands without servers: what each menu Name dispatches to, the confirmation
// questions, the drop and rename of every kind (through a dialect that records its calls), the
// node clipboard's paste rules, duplicated queries, the recycle bin, auto-commit, the dialogs of
// modules not built yet, and the keys of the tree and the list.

#include "../shell/objecttree.h"
#include "../shell/pagefixture.h"
#include "../shell/recordingdialect.h"
#include "../shell/treetexts.h"
#include "../support/modalanswers.h"
#include "../support/settingsfiles.h"
#include "controls/MExtendedNotebook.h"
#include "controls/MListView.h"
#include "controls/MTreeView.h"
#include "core/connectionconfig.h"
#include "core/queryconfig.h"
#include "shell/commands/commanddialogs.h"
#include "shell/commands/commandhandlers.h"
#include "shell/commands/copycommands.h"
#include "shell/commands/listcommands.h"
#include "shell/commands/maintenancecommands.h"
#include "shell/commands/objectcommands.h"
#include "shell/nodeclipboard.h"
#include "shell/objectslistfrm.h"

#include <QAction>
#include <QtTest>
#include <memory>

namespace
{
// Flattens an optional command into one text so that a data row can hold the expected result as a
// plain string: the operation's word, a bar, then the option. A check with the option QUICK reads
// "Check|QUICK" and an analyze without option reads "Analyze|". A name that stands for no command
// gives "none", which has no bar and so cannot be mistaken for a command.
QString MaintenanceText(const std::optional<TTableMaintenanceCommand> &Command)
{
    if (!Command)
        return QStringLiteral("none");
    // The words are picked by the integer value of Operation, so their order and number must
    // follow the enumeration. An operation added there needs its word at the same position here,
    // or the rows after it compare against the wrong word.
    static const char *const names[] = {"Analyze",
                                        "Check",
                                        "Optimize",
                                        "Repair",
                                        "Vacuum",
                                        "Reindex",
                                        "DisableTableLock",
                                        "EnableTableLock",
                                        "DisableAllKeys",
                                        "EnableAllKeys",
                                        "DisableAllTriggers",
                                        "EnableAllTriggers",
                                        "DisableAllConstraints",
                                        "EnableAllConstraints"};
    return QLatin1String(names[int(Command->Operation)]) + u'|' + Command->Option;
}

// Records what the dialogs of other modules were asked to show, while it lives.
struct Openers {
    // One text per dialog opened, in the order of opening. The tests compare the whole list, so an
    // extra opening fails them just as a missing one does.
    QStringList Calls;
    // What the copy recorder reports as created. It is empty unless a test fills it, and a paste
    // that gets an empty list back counts as a failed copy, which leaves a cut in the clipboard.
    TStrArray CopiedNames;
    // The result that both the import and the export recorder hand back to the command.
    bool Accept = true;
    // Installs one recorder per dialog. Each setter returns the opener that was registered before,
    // and that is kept for the destructor. The recorders hold this object's address, so it has to
    // stay where it was built for as long as they are registered; the tests keep it on the stack
    // or behind a unique_ptr.
    Openers()
    {
        // Joins the nodes' first column with commas and writes "nil" for a null pointer, so a hole
        // in the array shows up in the comparison instead of crashing the test. The recorders
        // capture this lambda by value because it goes out of scope when the constructor ends.
        auto texts = [](const TNodeArray &Nodes) {
            QStringList t;
            for (QTreeWidgetItem *n : Nodes)
                t << (n ? n->text(0) : QStringLiteral("nil"));
            return t.join(u',');
        };
        m_copy = CommandDialogs::SetCopyObjects(
            [this, texts](const TNodeArray &Nodes, TMTreeView *, QTreeWidgetItem *Target) {
                Calls << QStringLiteral("copy %1 -> %2").arg(texts(Nodes), Target->text(0));
                return CopiedNames;
            });
        m_file = CommandDialogs::SetExecuteSQLFile(
            [this](TMConnection *, const QString &C, const QString &D, const QString &S) {
                Calls << QStringLiteral("file %1|%2|%3").arg(C, D, S);
            });
        m_import = CommandDialogs::SetImport([this](const TImportRequest &R) {
            // The two-argument arg fills %1 and %2 in one go and the following calls fill the
            // lowest number left, so the order of the chain matters. An import of t2 into its
            // folder reads "import Tables|t2|8|wired", where 8 is the object type as a number.
            // "wired" needs the resolver, the tree and the change callback together; if one of
            // them is missing the text says "unwired".
            Calls << QStringLiteral("import %1|%2|%3|%4")
                         .arg(R.Folder->text(0), R.ObjectName)
                         .arg(R.ObjectType)
                         .arg(R.Resolver && R.Tree && R.OnObjectChanged ? "wired" : "unwired");
            return Accept;
        });
        m_export = CommandDialogs::SetExport([this, texts](const TExportRequest &R) {
            // The fields are the folder, the object's name, the nodes to export and whether the
            // request is for a single data set. Two selected tables t1 and t2 would read "export
            // Tables|t1|t1,t2|many".
            Calls << QStringLiteral("export %1|%2|%3|%4")
                         .arg(R.Node->text(0), R.ObjectName, texts(R.Nodes))
                         .arg(R.SingleDataSet ? "single" : "many");
            return Accept;
        });
        m_bookmark = CommandDialogs::SetAddBookmark(
            [this](QTreeWidgetItem *N) { Calls << QStringLiteral("bookmark ") + N->text(0); });
    }
    // Puts the earlier openers back. Without this the registry would keep lambdas that point to a
    // destroyed object, and the next test to open a dialog would call them. Two such objects alive
    // at once must end in the reverse order of their creation, or the older one's recorders come
    // back.
    ~Openers()
    {
        CommandDialogs::SetCopyObjects(m_copy);
        CommandDialogs::SetExecuteSQLFile(m_file);
        CommandDialogs::SetImport(m_import);
        CommandDialogs::SetExport(m_export);
        CommandDialogs::SetAddBookmark(m_bookmark);
    }

private:
    // The openers found at construction. One that was empty then is put back empty, so a dialog
    // that was not registered before the test is not registered after it.
    TCopyObjectsOpener m_copy;
    TExecuteSQLFileOpener m_file;
    TImportOpener m_import;
    TExportOpener m_export;
    TAddBookmarkOpener m_bookmark;
};

// No dialog registered while it lives (the data modules register theirs at start).
struct NoOpeners {
    // The member initialisers do the work: each one registers an empty opener and keeps the one it
    // replaced, so merely creating the object takes the dialogs away. The destructor hands the
    // kept ones back.
    TCopyObjectsOpener Copy = CommandDialogs::SetCopyObjects({});
    TExecuteSQLFileOpener File = CommandDialogs::SetExecuteSQLFile({});
    TImportOpener Import = CommandDialogs::SetImport({});
    TExportOpener Export = CommandDialogs::SetExport({});
    TAddBookmarkOpener Bookmark = CommandDialogs::SetAddBookmark({});
    ~NoOpeners()
    {
        CommandDialogs::SetCopyObjects(Copy);
        CommandDialogs::SetExecuteSQLFile(File);
        CommandDialogs::SetImport(Import);
        CommandDialogs::SetExport(Export);
        CommandDialogs::SetAddBookmark(Bookmark);
    }
};

// The tree the tests share: a MySQL, a PostgreSQL and an Oracle connection, none connected.
void BuildTree(ObjectTree &T)
{
    using namespace ItemType;
    // A path starts with a connection, which has to exist already, and the list behind it gives
    // one item type for each step below that connection. For "my/Databases/shop/Tables/t1" the
    // four types belong to Databases, shop, Tables and t1.
    T.Connection(QStringLiteral("my"), QStringLiteral("mysql"));
    // The three paths share their first steps and end up below one and the same Tables folder.
    // Tests that drop or list several tables at once rely on these siblings and on their order.
    for (const char *t : {"t1", "t2", "t3"})
        T.Path(QStringLiteral("my/Databases/shop/Tables/") + QLatin1String(t),
               {Databases, Database, Tables, Table});
    T.Path(QStringLiteral("my/Databases/shop/Views/v"), {Databases, Database, Views, View});
    T.Path(QStringLiteral("my/Databases/shop/Triggers/tr"),
           {Databases, Database, Triggers, Trigger});
    T.Path(QStringLiteral("my/Databases/shop/Events/ev"), {Databases, Database, Events, Event});
    T.Path(QStringLiteral("my/Databases/stock/Tables/s1"), {Databases, Database, Tables, Table});
    // A folder without any view in it. It serves as a paste target of the wrong kind for a copied
    // table.
    T.Path(QStringLiteral("my/Databases/stock/Views"), {Databases, Database, Views});
    // The account name contains a percent sign, which has to reach the drop unchanged as "bob@%".
    T.Path(QStringLiteral("my/Security/Users/bob@%"), {Security, Users, User});

    T.Connection(QStringLiteral("pg"), QStringLiteral("postgresql"));
    const QString pub = QStringLiteral("pg/Databases/db/Schemas/public/");
    const QVector<TItemType> above = {Databases, Database, Schemas, Schema};
    // Adds a folder and one object below the schema public. The caller gives the last two steps as
    // text and their two types; the prefix and the four types above them are the same for all
    // these objects.
    auto pgPath = [&](const QString &Rest, TItemType Folder, TItemType Kind) {
        T.Path(pub + Rest, above + QVector<TItemType>{Folder, Kind});
    };
    pgPath(QStringLiteral("Tables/t1"), Tables, Table);
    // A routine's node text carries its argument list. The drop needs the full text to tell
    // overloads apart, while the rename prompt has to show the bare name, so the tests need nodes
    // of this form.
    pgPath(QStringLiteral("Functions/f(integer)"), Functions, Function);
    pgPath(QStringLiteral("Aggregates/agg(integer)"), Aggregates, Aggregate);
    pgPath(QStringLiteral("Operators/+(integer,integer)"), Operators, Operator);
    pgPath(QStringLiteral("Operator Classes/oc(btree)"), OperatorClasses, OperatorClass);
    pgPath(QStringLiteral("Sequences/sq"), Sequences, Sequence);
    pgPath(QStringLiteral("Types/ty"), Types, Type);
    pgPath(QStringLiteral("Domains/dm"), Domains, Domain);
    pgPath(QStringLiteral("Conversions/cv"), Conversions, Conversion);
    // Casts and languages hang below the database and not below a schema, so the drops expected
    // for them carry no "db.public." in front. Tablespaces, roles and groups sit higher still, at
    // the connection.
    T.Path(QStringLiteral("pg/Databases/db/Casts/int4->text"), {Databases, Database, Casts, Cast});
    T.Path(QStringLiteral("pg/Databases/db/Languages/plx"),
           {Databases, Database, Languages, Language});
    T.Path(QStringLiteral("pg/Tablespaces/ts"), {Tablespaces, Tablespace});
    T.Path(QStringLiteral("pg/Security/Roles/r"), {Security, Roles, Role});
    T.Path(QStringLiteral("pg/Security/Groups/g"), {Security, Groups, Group});

    T.Connection(QStringLiteral("ora"), QStringLiteral("oracle"));
    // The connection's own schema stands directly below an Oracle connection, so paths here have
    // one step less above the folder than those that go through the Schemas folder.
    const QVector<TItemType> own = {Schema};
    auto oraPath = [&](const QString &Rest, TItemType Folder, TItemType Kind) {
        T.Path(QStringLiteral("ora/SCOTT/") + Rest, own + QVector<TItemType>{Folder, Kind});
    };
    oraPath(QStringLiteral("Views/v"), Views, View);
    oraPath(QStringLiteral("Packages/p"), Packages, Package);
    oraPath(QStringLiteral("Procedures/pr"), Procedures, Procedure);
    oraPath(QStringLiteral("Types/ot"), Types, Type);
    oraPath(QStringLiteral("Database Links/lnk"), DatabaseLinks, DatabaseLink);
    oraPath(QStringLiteral("Synonyms/syn"), Synonyms, Synonym);
    oraPath(QStringLiteral("Materialized Views/mv"), MaterializedViews, MaterializedView);
    oraPath(QStringLiteral("Materialized View Logs/mvl"), MaterializedViewLogs,
            MaterializedViewLog);
    oraPath(QStringLiteral("XML Schemas/s.xsd"), XMLSchemas, XMLSchema);
    // Java objects lie one folder deeper than the other kinds, below a Java folder that holds a
    // folder for each Java kind. Their container is still SCOTT, so commands have to climb past
    // two folders to find it.
    T.Path(QStringLiteral("ora/SCOTT/Java/Java Classes/jc"),
           {Schema, Java, JavaClasses, JavaClass});
    T.Path(QStringLiteral("ora/SCOTT/Java/Java Sources/js"),
           {Schema, Java, JavaSources, JavaSource});
    T.Path(QStringLiteral("ora/SCOTT/Java/Java Resources/jr"),
           {Schema, Java, JavaResources, JavaResource});
    T.Path(QStringLiteral("ora/Schemas/PUBLIC/Database Links/lnk"),
           {Schemas, Schema, DatabaseLinks, DatabaseLink});
    T.Path(QStringLiteral("ora/Directories/dir"), {Directories, Directory});
}

// Saves a query for the connection itself, with the same two empty arguments that QueryNames
// passes, so that both look in the same place. The store object lives for this call only; whatever
// reads the query later finds it in what was saved.
void AddQuery(const QString &Connection, const QString &Name, const QString &SQL)
{
    TQueryConfig queries;
    queries.AddQuery(Connection, QString(), QString(), Name, SQL);
}

// Reads the names through a newly created store object, so the result shows what a command really
// saved and not what some object still holds in memory. The names come in stored order, which lets
// a test see that a rename kept the query's position.
QStringList QueryNames(const QString &Connection)
{
    TQueryConfig queries;
    QStringList names;
    for (int i = 0; i < queries.GetCount(Connection, QString(), QString()); ++i)
        names << queries.GetQueryName(Connection, QString(), QString(), i);
    return names;
}
} // namespace

// Qt Test runs the private slots as test functions. A slot ending in _data fills the table for the
// slot of the same name, which then runs once per row. init and cleanup surround each of these
// runs, so a row that drops or renames nodes leaves nothing behind for the next one.
class TestObjectCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Builds settings and tree afresh. The settings come first because the form inside the tree is
    // created while they are in place. If they report a load error, QVERIFY leaves this method
    // before the tree exists, and Qt Test then skips the test function, so no test runs on a null
    // tree.
    void init()
    {
        m_settings = std::make_unique<TestAppSettings>();
        QVERIFY(m_settings->LoadError.isEmpty());
        m_tree = std::make_unique<ObjectTree>();
        BuildTree(*m_tree);
    }
    // Releases in the reverse order of init, so the form is gone before the settings it was
    // created under.
    void cleanup()
    {
        m_tree.reset();
        m_settings.reset();
    }

    void maintenanceNames_data();
    void maintenanceNames();
    void databaseAndCompileNames();
    void dispatchFromMenus_data();
    void dispatchFromMenus();
    void confirmTexts_data();
    void confirmTexts();
    void deleteAsksFirst();
    void dropKinds_data();
    void dropKinds();
    void dropStopsAtFirstFailure();
    void droppingTheShownNode();
    void deleteQuery();
    void renames_data();
    void renames();
    void renameReachesPages();
    void renameQuery();
    void pasteRules_data();
    void pasteRules();
    void pasteKindWithoutCopies();
    void duplicateQueries();
    void recycleBin();
    void autoCommit();
    void dialogsOfOtherModules_data();
    void dialogsOfOtherModules();
    void keys();
    void windowEntries();
    void emptyOnlyTables();

private:
    // Looks the path up anew on each call and returns null when no node matches. Tests use this to
    // prove that a dropped node is gone, because a pointer taken before the drop must not be
    // touched any more.
    QTreeWidgetItem *N(const QString &Path) const { return m_tree->Node(Path); }
    TMainForm &Form() const { return m_tree->Form; }
    // Declared before the tree so that it is destroyed after it, the same order that cleanup
    // keeps.
    std::unique_ptr<TestAppSettings> m_settings;
    std::unique_ptr<ObjectTree> m_tree;
};

// The second column is written in the form that MaintenanceText produces.
// "VacuumTableFullAnalyze", for example, has to give the vacuum operation with the option words
// "FULL ANALYZE", and not the analyze operation.
void TestObjectCommands::maintenanceNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("command");
    // The rows are plain character arrays. Streaming such a text into a test row stores a QString,
    // which is the type the columns were declared with; another type would stop the test when it
    // fetches the value.
    const char *const rows[][2] = {
        {"AnalyzeTable", "Analyze|"},
        {"OptimizeTable", "Optimize|"},
        {"DisableAllKeys", "DisableAllKeys|"},
        {"EnableAllKeys", "EnableAllKeys|"},
        {"CheckTableNormal", "Check|"},
        {"CheckTableForUpgrade", "Check|FOR UPGRADE"},
        {"CheckTableQuick", "Check|QUICK"},
        {"CheckTableFast", "Check|FAST"},
        {"CheckTableMedium", "Check|MEDIUM"},
        {"CheckTableExtended", "Check|EXTENDED"},
        {"CheckTableChanged", "Check|CHANGED"},
        {"RepairTableNormal", "Repair|"},
        {"RepairTableQuick", "Repair|QUICK"},
        {"RepairTableExtended", "Repair|EXTENDED"},
        {"VacuumTableNormal", "Vacuum|"},
        {"VacuumTableFull", "Vacuum|FULL"},
        {"VacuumTableFullAnalyze", "Vacuum|FULL ANALYZE"},
        {"VacuumTableFreeze", "Vacuum|FREEZE"},
        {"VacuumTableFreezeAnalyze", "Vacuum|FREEZE ANALYZE"},
        {"ReindexTable", "Reindex|"},
        {"DisableTableLock", "DisableTableLock|"},
        {"EnableTableLock", "EnableTableLock|"},
        {"DisableAllTriggers", "DisableAllTriggers|"},
        {"EnableAllTriggers", "EnableAllTriggers|"},
        {"DisableAllConstraints", "DisableAllConstraints|"},
        {"EnableAllConstraints", "EnableAllConstraints|"},
        // Any case; the contained words wherever they stand; whole-name entries exactly.
        {"checktablequick", "Check|QUICK"},
        {"MenuCheckTableQuickItem", "Check|QUICK"},
        {"AnalyzeTableMenu", "none"},
        {"AnalyzeDatabase", "none"},
        {"", "none"},
    };
    // The row for the empty name gets the tag "empty", because a blank tag could not be recognised
    // in the test's output.
    for (const auto &row : rows)
        QTest::newRow(*row[0] ? row[0] : "empty") << row[0] << row[1];
}

// Each maintenance entry's Name stands for one operation and option word.
void TestObjectCommands::maintenanceNames()
{
    QFETCH(QString, name);
    QFETCH(QString, command);
    QCOMPARE(MaintenanceText(TableMaintenanceFromName(name)), command);
}

// The names of database entries are compared as a whole and without regard to case:
// "analyzedatabase" matches, while "VacuumDatabaseMenu" gives no operation because of its extra
// word. Compile entries are read by the words inside the name, so one name can set both the debug
// flag and the part.
void TestObjectCommands::databaseAndCompileNames()
{
    QCOMPARE(DatabaseMaintenanceFromName(QStringLiteral("analyzedatabase")),
             TDatabaseMaintenance::Analyze);
    QCOMPARE(DatabaseMaintenanceFromName(QStringLiteral("ReindexDatabase")),
             TDatabaseMaintenance::Reindex);
    QCOMPARE(DatabaseMaintenanceFromName(QStringLiteral("VacuumDatabase")),
             TDatabaseMaintenance::Vacuum);
    QVERIFY(!DatabaseMaintenanceFromName(QStringLiteral("VacuumDatabaseMenu")));
    // Each entry holds the name, the expected debug flag and the expected part. An empty part
    // means that the name asks for neither the specification nor the body alone.
    const std::tuple<const char *, bool, const char *> compile[] = {
        {"CompileProcedureMenu", false, ""},
        {"CompileProcedureWithDebugMenu", true, ""},
        {"CompilePackageSpecificationMenu", false, "SPECIFICATION"},
        {"CompilePackageBodyMenu", false, "BODY"},
        {"CompilePackageWithDebugMenu", true, ""},
        {"CompileTypeWithDebugSpecificationMenu", true, "SPECIFICATION"},
        {"CompileTypeWithDebugBodyMenu", true, "BODY"},
    };
    for (const auto &[name, debug, part] : compile) {
        // Both outputs start with a value that cannot be the expected one. For
        // "CompileProcedureMenu" the flag starts as true and the part as "x", so the check fails
        // if the function leaves an output untouched instead of clearing it.
        bool d = !debug;
        QString p = QStringLiteral("x");
        CompileOptionsFromName(QLatin1String(name), d, p);
        QCOMPARE(d, debug);
        QCOMPARE(p, QLatin1String(part));
    }
}

// A row fills either treeNode or the pair of listFolder and listItems; an empty treeNode is what
// sends the test down the list's branch. The last column holds the dialect calls in order, written
// as the method with its arguments between bars.
void TestObjectCommands::dispatchFromMenus_data()
{
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("menuName");
    // The tree's selected node, or the list's folder and its selected items.
    QTest::addColumn<QString>("treeNode");
    QTest::addColumn<QString>("listFolder");
    QTest::addColumn<QStringList>("listItems");
    QTest::addColumn<QStringList>("calls");
    const QString shop = QStringLiteral("my/Databases/shop");
    const QString tables = shop + QStringLiteral("/Tables");
    QTest::newRow("tree check quick")
        << "TreeTableMaintenanceCommand"
        << "CheckTableQuick" << tables + "/t1"
        << "" << QStringList() << QStringList{"CheckTable(shop|t1|QUICK)"};
    // The normal check has no option word, yet the bar before it stays: the dialect is called with
    // an empty option.
    QTest::newRow("tree check normal")
        << "TreeTableMaintenanceCommand"
        << "CheckTableNormal" << tables + "/t1"
        << "" << QStringList() << QStringList{"CheckTable(shop|t1|)"};
    QTest::newRow("list repair two")
        << "ListTableMaintenanceCommand"
        << "RepairTableExtended"
        << "" << tables << QStringList{"t1", "t3"}
        << QStringList{"RepairTable(shop|t1|EXTENDED)", "RepairTable(shop|t3|EXTENDED)"};
    // The container of a PostgreSQL table is its schema, so the call names public and not the
    // database db.
    QTest::newRow("list vacuum full analyze")
        << "ListTableMaintenanceCommand"
        << "VacuumTableFullAnalyze"
        << ""
        << "pg/Databases/db/Schemas/public/Tables" << QStringList{"t1"}
        << QStringList{"VacuumTable(public|t1|FULL ANALYZE)"};
    QTest::newRow("list disable keys")
        << "ListTableMaintenanceCommand"
        << "DisableAllKeys"
        << "" << tables << QStringList{"t1", "t2"}
        << QStringList{"DisableAllKeys(shop|t1)", "DisableAllKeys(shop|t2)"};
    // The handler exists but the entry's Name stands for no operation. Nothing is run and no
    // message box appears.
    QTest::newRow("unknown name") << "ListTableMaintenanceCommand"
                                  << "NoSuchEntry"
                                  << "" << tables << QStringList{"t1"} << QStringList();
    // Two databases are selected and yet just one is reindexed. The analyze row below is the
    // counterpart: there both selected databases get a call.
    QTest::newRow("reindex focused database")
        << "ListDatabaseMaintenanceCommand"
        << "ReindexDatabase"
        << ""
        << "my/Databases" << QStringList{"stock", "shop"} << QStringList{"ReindexDatabase(shop)"};
    QTest::newRow("analyze selected databases")
        << "ListDatabaseMaintenanceCommand"
        << "AnalyzeDatabase"
        << ""
        << "my/Databases" << QStringList{"shop", "stock"}
        << QStringList{"AnalyzeDatabase(shop)", "AnalyzeDatabase(stock)"};
    QTest::newRow("tree vacuum database")
        << "TreeDatabaseMaintenanceCommand"
        << "VacuumDatabase" << shop << "" << QStringList() << QStringList{"VacuumDatabase(shop)"};
    // The Name asks for debug, but the recorded call for a view has only the schema and the view,
    // so the debug word makes no difference for this kind.
    QTest::newRow("compile view with debug")
        << "CompileTreeCommand"
        << "CompileViewWithDebugMenu"
        << "ora/SCOTT/Views/v"
        << "" << QStringList() << QStringList{"CompileView(SCOTT|v)"};
    // Debug and body are picked out of the same Name and arrive as two separate arguments.
    QTest::newRow("compile package body with debug")
        << "CompileTreeCommand"
        << "CompilePackageWithDebugBodyMenu"
        << "ora/SCOTT/Packages/p"
        << "" << QStringList() << QStringList{"CompilePackage(SCOTT|p|debug|BODY)"};
    // The dash stands in the place of the debug flag when debug was not asked for, so "-" here and
    // "debug" in the package row are the two values of that argument.
    QTest::newRow("compile type specification")
        << "CompileListCommand"
        << "CompileTypeSpecificationMenu"
        << ""
        << "ora/SCOTT/Types" << QStringList{"ot"}
        << QStringList{"CompileType(SCOTT|ot|-|SPECIFICATION)"};
    QTest::newRow("compile java class") << "CompileListCommand"
                                        << "CompileJavaClassMenu"
                                        << ""
                                        << "ora/SCOTT/Java/Java Classes" << QStringList{"jc"}
                                        << QStringList{"CompileJava(SCOTT|jc|50|)"};
    // A table is not something that can be compiled. The handler passes over it without a call and
    // without a message.
    QTest::newRow("compile skips a table") << "CompileListCommand"
                                           << "CompileMenu"
                                           << "" << tables << QStringList{"t1"} << QStringList();
}

// The handlers of the tree and the list pass their selection and the entry's Name on: one
// dialect call per node, with the node's container and the option of the Name.
void TestObjectCommands::dispatchFromMenus()
{
    QFETCH(QString, handler);
    QFETCH(QString, menuName);
    QFETCH(QString, treeNode);
    QFETCH(QString, listFolder);
    QFETCH(QStringList, listItems);
    QFETCH(QStringList, calls);
    // Both recorders have to exist before the command runs: the first takes the dialect calls that
    // would otherwise go to a server, the second takes message boxes that would otherwise wait for
    // a user.
    RecordingDialects dialects;
    DialogAnswers answers;
    if (!treeNode.isEmpty()) {
        QVERIFY(N(treeNode));
        // The list shows the connections: reloading its node afterwards asks no server.
        Form().ShowFolder(nullptr, true);
        m_tree->SelectInTree(N(treeNode));
    } else {
        QVERIFY(N(listFolder));
        m_tree->SelectInList(N(listFolder), listItems);
        // The folder is not reloaded from a server here.
        Form().RightPanelFrame->CurrentNode = nullptr;
    }
    // The handler is found by its text name, so a misspelt or unregistered name gives null. The
    // check after it ends the test there instead of calling through an empty pointer.
    const TCommandHandler command = FindCommand(handler);
    QVERIFY(command);
    command(&Form(), menuName);
    QCOMPARE(dialects.Calls, calls);
    // No box may appear in any row. If one does, its text becomes the failure message; value(0)
    // yields a default entry for an empty list, so building that message needs no box to exist.
    QVERIFY2(answers.Boxes.isEmpty(), qPrintable(answers.Boxes.value(0).Text));
}

// With names, the text quotes the object and its containers in the style of the connection's
// database system: backticks for MySQL, double quotes for PostgreSQL. Without names it just says
// "selected" and the kind, which is the form used for a selection in the list.
void TestObjectCommands::confirmTexts_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("withNames");
    QTest::addColumn<QString>("text");
    QTest::newRow("mysql table") << "my/Databases/shop/Tables/t1"
                                 << "Delete" << true << "Are you sure to delete table `shop`.`t1`?";
    QTest::newRow("list table") << "my/Databases/shop/Tables/t1"
                                << "Delete" << false << "Are you sure to delete selected table?";
    // A database is its own container, so a text built from container and name without care would
    // read `shop`.`shop`. The schema row checks the same for PostgreSQL, where "public" must not
    // appear twice.
    QTest::newRow("database named once")
        << "my/Databases/shop"
        << "Delete" << true << "Are you sure to delete database `shop`?";
    QTest::newRow("postgresql empty")
        << "pg/Databases/db/Schemas/public/Tables/t1"
        << "empty" << true << "Are you sure to empty table \"db\".\"public\".\"t1\"?";
    QTest::newRow("schema named once")
        << "pg/Databases/db/Schemas/public"
        << "Delete" << true << "Are you sure to delete schema \"db\".\"public\"?";
    QTest::newRow("connection") << "my"
                                << "Delete" << true << "Are you sure to delete connection `my`?";
    QTest::newRow("two-word kind")
        << "ora/SCOTT/Database Links/lnk"
        << "Delete" << false << "Are you sure to delete selected database link?";
    // A folder gives an empty text. Callers take that as a sign that there is nothing to ask and
    // nothing to do.
    QTest::newRow("folder") << "my/Databases/shop/Tables"
                            << "Delete" << true << "";
}

void TestObjectCommands::confirmTexts()
{
    QFETCH(QString, path);
    QFETCH(QString, operation);
    QFETCH(bool, withNames);
    QFETCH(QString, text);
    QVERIFY(N(path));
    QCOMPARE(ConfirmOperationText(N(path), operation, withNames), text);
    // A null node is accepted and gives the same empty text as a folder.
    QCOMPARE(ConfirmOperationText(nullptr, operation, withNames), QString());
}

// Delete asks first: No (or closing the box) drops nothing; Yes drops; a folder or a dropped
// object is not asked about and nothing happens.
void TestObjectCommands::deleteAsksFirst()
{
    RecordingDialects dialects;
    DialogAnswers answers;
    QTreeWidgetItem *t1 = N(QStringLiteral("my/Databases/shop/Tables/t1"));
    m_tree->SelectInTree(t1);
    // The answers are used up in this order, one per question. The first two calls of the command
    // meet No and Cancel and must leave the table alone; the third meets Yes.
    answers.Buttons << QMessageBox::No << QMessageBox::Cancel << QMessageBox::Yes;
    DeleteTreeCommand(&Form(), QString());
    DeleteTreeCommand(&Form(), QString());
    QVERIFY(dialects.Calls.isEmpty());
    // Counted before the third call: two calls, two questions, and still no drop recorded.
    QCOMPARE(answers.Boxes.size(), 2);
    QCOMPARE(answers.Boxes[0].Title, QStringLiteral("Confirm"));
    QCOMPARE(answers.Boxes[0].Text, QStringLiteral("Are you sure to delete table `shop`.`t1`?"));
    DeleteTreeCommand(&Form(), QString());
    QCOMPARE(dialects.Calls, QStringList{QStringLiteral("DropTable(shop.t1)")});
    QVERIFY(!N(QStringLiteral("my/Databases/shop/Tables/t1")));

    m_tree->SelectInTree(N(QStringLiteral("my/Databases/shop/Tables")));
    DeleteTreeCommand(&Form(), QString());
    // Still three boxes, so selecting the folder raised no fourth question. The queue of answers
    // is empty at this point, which fits, as none is needed.
    QCOMPARE(answers.Boxes.size(), 3);
    QVERIFY(N(QStringLiteral("my/Databases/shop/Tables")));

    m_tree->SelectInList(N(QStringLiteral("my/Databases/shop/Tables")),
                         {QStringLiteral("t2"), QStringLiteral("t3")});
    answers.Buttons << QMessageBox::Yes;
    DeleteListCommand(&Form(), QString());
    QCOMPARE(answers.Boxes.last().Text, QStringLiteral("Are you sure to delete selected table?"));
    // The first recorded call is the drop of t1 from above, so the comparison starts at the
    // second. One question covers both tables, and each of them gets its own drop.
    QCOMPARE(dialects.Calls.mid(1), QStringList({QStringLiteral("DropTable(shop.t2)"),
                                                 QStringLiteral("DropTable(shop.t3)")}));
    // All three tables of the folder have been dropped by now, so the list that shows the folder
    // has to be empty too.
    QCOMPARE(Form().GetObjectsList()->topLevelItemCount(), 0);
}

// Each row gives a path and the one call it must cause, with an empty call for folders. The names
// are qualified as far as the kind needs: "shop.t1" below a MySQL database, "db.public.f(integer)"
// with all levels for PostgreSQL, and a bare "r" for a role. A group is dropped through the same
// call as a role.
void TestObjectCommands::dropKinds_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("call");
    const QString pub = QStringLiteral("pg/Databases/db/Schemas/public/");
    const char *const rows[][2] = {
        {"my/Databases/shop/Tables/t1", "DropTable(shop.t1)"},
        {"my/Databases/shop/Views/v", "DropView(shop.v)"},
        {"my/Databases/shop/Triggers/tr", "DropTrigger(shop.tr)"},
        {"my/Databases/shop/Events/ev", "DropEvent(shop.ev)"},
        {"my/Databases/stock", "DropDatabase(stock)"},
        {"my/Security/Users/bob@%", "DropUser(bob@%)"},
        {"pg/Databases/db/Schemas/public", "DropSchema(public)"},
        {"pg/Databases/db/Schemas/public/Functions/f(integer)",
         "DropFunction(db.public.f(integer))"},
        {"pg/Databases/db/Schemas/public/Aggregates/agg(integer)",
         "DropAggregate(db.public.agg(integer))"},
        {"pg/Databases/db/Schemas/public/Operators/+(integer,integer)",
         "DropOperator(db.public.+(integer,integer))"},
        {"pg/Databases/db/Schemas/public/Operator Classes/oc(btree)",
         "DropOperatorClass(db.public.oc(btree))"},
        {"pg/Databases/db/Schemas/public/Sequences/sq", "DropSequence(db.public.sq)"},
        {"pg/Databases/db/Schemas/public/Types/ty", "DropType(db.public.ty)"},
        {"pg/Databases/db/Schemas/public/Domains/dm", "DropDomain(db.public.dm)"},
        {"pg/Databases/db/Schemas/public/Conversions/cv", "DropConversion(db.public.cv)"},
        {"pg/Databases/db/Casts/int4->text", "DropCast(int4->text)"},
        {"pg/Databases/db/Languages/plx", "DropLanguage(plx)"},
        {"pg/Tablespaces/ts", "DropTablespace(ts)"},
        {"pg/Security/Roles/r", "DropRole(r)"},
        {"pg/Security/Groups/g", "DropRole(g)"},
        {"ora/SCOTT/Packages/p", "DropPackage(SCOTT.p)"},
        {"ora/SCOTT/Procedures/pr", "DropProcedure(SCOTT.pr)"},
        {"ora/SCOTT/Synonyms/syn", "DropSynonym(SCOTT.syn)"},
        {"ora/SCOTT/Materialized Views/mv", "DropMaterializedView(SCOTT.mv)"},
        {"ora/SCOTT/Materialized View Logs/mvl", "DropMaterializedViewLog(SCOTT.mvl)"},
        {"ora/SCOTT/XML Schemas/s.xsd", "DropXMLSchema(s.xsd)"},
        {"ora/SCOTT/Java/Java Classes/jc", "DropJavaClass(SCOTT.jc)"},
        {"ora/SCOTT/Java/Java Sources/js", "DropJavaSource(SCOTT.js)"},
        {"ora/SCOTT/Java/Java Resources/jr", "DropJavaResource(SCOTT.jr)"},
        {"ora/Directories/dir", "DropDirectory(dir)"},
        // A public link is the one below the schema PUBLIC; a private link of the same name in
        // the connection's own schema is a private drop.
        {"ora/Schemas/PUBLIC/Database Links/lnk", "DropDatabaseLink(lnk|public)"},
        {"ora/SCOTT/Database Links/lnk", "DropDatabaseLink(lnk|private)"},
        // Folders are kept and run nothing.
        {"my/Databases/shop/Tables", ""},
        {"ora/SCOTT/Java", ""},
    };
    for (const auto &row : rows)
        QTest::newRow(row[0]) << row[0] << row[1];
}

// Each kind runs its own drop with the names the tree gives, and the node goes from the tree;
// folders run nothing and stay.
void TestObjectCommands::dropKinds()
{
    QFETCH(QString, path);
    QFETCH(QString, call);
    RecordingDialects dialects;
    DialogAnswers answers;
    QTreeWidgetItem *node = N(path);
    QVERIFY(node);
    // Calls the drop directly and not through the menu command, so no question is asked and the
    // check for no boxes at the end holds. A folder also returns true: having nothing to drop
    // counts as success.
    QVERIFY(DropObjects(&Form(), {node}));
    QCOMPARE(dialects.Calls, call.isEmpty() ? QStringList() : QStringList{call});
    // The node must still be there exactly when no call was expected. It is looked up by path
    // because the pointer in node is no longer valid after a drop.
    QCOMPARE(N(path) != nullptr, call.isEmpty());
    QVERIFY(answers.Boxes.isEmpty());
}

// A refused drop stops the run there: the nodes before it are gone, it and the rest stay, and
// its error is shown once.
void TestObjectCommands::dropStopsAtFirstFailure()
{
    RecordingDialects dialects;
    // The text of the one call to refuse. A refused call does not show up in Calls, it only comes
    // back as an error.
    dialects.FailOn = QStringLiteral("DropTable(shop.t2)");
    DialogAnswers answers;
    QTreeWidgetItem *tables = N(QStringLiteral("my/Databases/shop/Tables"));
    m_tree->SelectInList(tables,
                         {QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3")});
    // Of the three selected tables t1 is dropped, t2 is refused and t3 is not tried, so the result
    // is false and just one call is recorded.
    QVERIFY(!DropObjects(&Form(), GetSelectedListNodes(&Form())));
    QCOMPARE(dialects.Calls, QStringList{QStringLiteral("DropTable(shop.t1)")});
    QCOMPARE(childTexts(tables), QStringList({QStringLiteral("t2"), QStringLiteral("t3")}));
    QCOMPARE(answers.Errors(), QStringList{QStringLiteral("refused: DropTable(shop.t2)")});
    // The list follows the tree: the rows of t2 and t3 remain and that of t1 is gone.
    QCOMPARE(Form().GetObjectsList()->topLevelItemCount(), 2);
}

// Dropping the node whose rows the list shows selects and shows its parent; the navigation box
// and the history forget it. A database with a session of its own is dropped on the
// connection's session.
void TestObjectCommands::droppingTheShownNode()
{
    RecordingDialects dialects;
    DialogAnswers answers;
    QTreeWidgetItem *stock = N(QStringLiteral("my/Databases/stock"));
    // Taken before the drop, since stock is deleted by it and cannot be asked for its parent
    // afterwards.
    QTreeWidgetItem *databases = stock->parent();
    // The list must show stock and the tree must have it selected before it is dropped. That is
    // the case under test: both would otherwise be left on a deleted node.
    QVERIFY(Form().ShowFolder(stock, true));
    Form().SelectTreeNode(stock, false);
    QVERIFY(DropObjects(&Form(), {stock}));
    QCOMPARE(dialects.Calls, QStringList{QStringLiteral("DropDatabase(stock)")});
    // List and tree have both moved up to the Databases folder, which now holds just shop.
    QCOMPARE(Form().GetListNode(), databases);
    QCOMPARE(Form().ObjectsTree->currentItem(), databases);
    QCOMPARE(childTexts(databases), QStringList{QStringLiteral("shop")});
    QVERIFY(answers.Boxes.isEmpty());
}

// A saved query goes from queries.xml and from the tree once; a query node without a name
// only leaves the tree.
void TestObjectCommands::deleteQuery()
{
    // Both queries are saved, but only q1 gets a node below. The stored list and the tree are
    // therefore checked separately: q2 has to stay in the store although the tree does not show
    // it.
    AddQuery(QStringLiteral("my"), QStringLiteral("q1"), QStringLiteral("SELECT 1"));
    AddQuery(QStringLiteral("my"), QStringLiteral("q2"), QStringLiteral("SELECT 2"));
    QTreeWidgetItem *queries = m_tree->Path(QStringLiteral("my/Queries"), {ItemType::Queries});
    QTreeWidgetItem *q1 = m_tree->Add(queries, QStringLiteral("q1"), ItemType::Query);
    QTreeWidgetItem *unnamed = m_tree->Add(queries, QString(), ItemType::Query);
    RecordingDialects dialects;
    DialogAnswers answers;
    // Saved queries do not live on the server, so neither of the two nodes may cause a dialect
    // call. The unnamed one has nothing stored under its name, and that must not raise an error.
    QVERIFY(DropObjects(&Form(), {q1, unnamed}));
    QCOMPARE(QueryNames(QStringLiteral("my")), QStringList{QStringLiteral("q2")});
    QCOMPARE(queries->childCount(), 0);
    QVERIFY(dialects.Calls.isEmpty());
    QVERIFY(answers.Boxes.isEmpty());
}

// Each row gives the name typed into the prompt, the name the prompt has to propose, the dialect
// call and the node's text afterwards. An empty call means that no rename reaches the dialect, and
// the text then equals the old one.
void TestObjectCommands::renames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("text");
    const QString pub = QStringLiteral("pg/Databases/db/Schemas/public/");
    QTest::newRow("mysql table") << "my/Databases/shop/Tables/t1"
                                 << "t9"
                                 << "t1"
                                 << "RenameTable(shop|t1|t9)"
                                 << "t9";
    // For f(integer) the prompt proposes f and the user enters g. The dialect gets the old text
    // with its arguments and the bare new name, and the node becomes g(integer), so the arguments
    // are taken off for the prompt and put back afterwards.
    QTest::newRow("postgresql function keeps its arguments")
        << pub + "Functions/f(integer)"
        << "g"
        << "f"
        << "RenameFunction(public|f(integer)|g)"
        << "g(integer)";
    QTest::newRow("aggregate") << pub + "Aggregates/agg(integer)"
                               << "agg2"
                               << "agg"
                               << "RenameAggregate(public|agg(integer)|agg2)"
                               << "agg2(integer)";
    // The entered f equals the proposed name but not the node's text f(integer). The comparison
    // for "unchanged" therefore has to use the name without arguments.
    QTest::newRow("same base name") << pub + "Functions/f(integer)"
                                    << "f"
                                    << "f"
                                    << ""
                                    << "f(integer)";
    // The null string queued here makes the prompt end as if the user had cancelled it.
    QTest::newRow("cancelled") << "my/Databases/shop/Tables/t1" << QString() << "t1"
                               << ""
                               << "t1";
    QTest::newRow("database") << "my/Databases/stock"
                              << "stock2"
                              << "stock"
                              << "RenameDatabase(stock|stock2)"
                              << "stock2";
    QTest::newRow("role") << "pg/Security/Roles/r"
                          << "r2"
                          << "r"
                          << "RenameRole(r|r2)"
                          << "r2";
    QTest::newRow("oracle synonym") << "ora/SCOTT/Synonyms/syn"
                                    << "syn2"
                                    << "syn"
                                    << "RenameSynonym(SCOTT|syn|syn2)"
                                    << "syn2";
    // The prompt still appears for this kind, as it does for the Java class and the cast below;
    // the entered name is then simply not used.
    QTest::newRow("materialized view") << "ora/SCOTT/Materialized Views/mv"
                                       << "mv2"
                                       << "mv"
                                       << ""
                                       << "mv";
    QTest::newRow("java class") << "ora/SCOTT/Java/Java Classes/jc"
                                << "jc2"
                                << "jc"
                                << ""
                                << "jc";
    QTest::newRow("cast") << "pg/Databases/db/Casts/int4->text"
                          << "c2"
                          << "int4->text"
                          << ""
                          << "int4->text";
}

// The prompt proposes the name (without a PostgreSQL routine's arguments); the dialect gets the
// node's full text and the entered name; the node, its list row and the list item then read the
// new text. Kinds that cannot be renamed, an unchanged name and a cancelled prompt change
// nothing.
void TestObjectCommands::renames()
{
    QFETCH(QString, path);
    QFETCH(QString, entered);
    QFETCH(QString, proposed);
    QFETCH(QString, call);
    QFETCH(QString, text);
    RecordingDialects dialects;
    DialogAnswers answers;
    // Queued before the rename, because the prompt takes its answer from here while RenameNode is
    // running.
    answers.Names << entered;
    QTreeWidgetItem *node = N(path);
    QVERIFY(node);
    // Showing the parent folder gives the node a list item and a row in the parent's dataset.
    // Without it there would be nothing to compare in the checks on those two.
    QVERIFY(Form().ShowFolder(node->parent(), true));
    RenameNode(&Form(), node);
    QCOMPARE(answers.Prompts.size(), 1);
    QCOMPARE(answers.Prompts[0].Caption, QStringLiteral("Rename"));
    QCOMPARE(answers.Prompts[0].Label, QStringLiteral("Please enter a name:"));
    QCOMPARE(answers.Prompts[0].Proposed, proposed);
    QCOMPARE(dialects.Calls, call.isEmpty() ? QStringList() : QStringList{call});
    QCOMPARE(node->text(0), text);
    QCOMPARE(GetNodeListItem(node)->text(0), text);
    // The dataset is moved to the row that the node remembers, and the field at index 1 holds the
    // name there. This catches a rename that changes the visible texts but leaves the old name in
    // the data the list is built from.
    TNodeDataset *rows = GetNodeData(node->parent())->NodeDataset();
    rows->SetRecNo(GetNodeData(node)->RowNo);
    QCOMPARE(rows->Fields()[1]->AsString(), text);
    QVERIFY(answers.Boxes.isEmpty());
}

// A page open on the renamed object (and one below a renamed database) takes the new name: the
// pages hear of the rename while the node still carries its old text.
void TestObjectCommands::renameReachesPages()
{
    RecordingDialects dialects;
    DialogAnswers answers;
    QTreeWidgetItem *t1 = N(QStringLiteral("my/Databases/shop/Tables/t1"));
    // Opens a page tab and gives it what it has to know about its object: node, parent, database,
    // name and type. The page keeps these as its own values, so a rename reaches them only if the
    // page is told about it.
    auto openPage = [this](QTreeWidgetItem *Node) {
        auto *page = new TestPage(Form().GetObjectsPageControl());
        Form().GetObjectsPageControl()->addTab(page, QString());
        page->SetNode(Node);
        page->SetParentNode(Node->parent());
        page->SetDatabase(GetNodeDatabaseName(Node));
        page->SetObjectName(Node->text(0));
        page->SetObjectType(ItemType::Table);
        return page;
    };
    TestPage *page = openPage(t1);
    // The first name answers the rename of the table, the second that of the database above it.
    answers.Names << QStringLiteral("t9") << QStringLiteral("shop2");
    RenameNode(&Form(), t1);
    QCOMPARE(page->GetObjectName(), QStringLiteral("t9"));
    // The page's stored path is compared with one newly made from the node, so the page must have
    // taken over the new text in its path as well as in its object name.
    QCOMPARE(page->GetNodePath()->GetText(), TNodePath::CreateFromNode(t1)->GetText());
    // Here the page's own object is not renamed but a node above it. The page has to notice that
    // its path runs through that database and change both the database name and the path. t1 stays
    // valid, as a rename keeps the tree item.
    RenameNode(&Form(), N(QStringLiteral("my/Databases/shop")));
    QCOMPARE(page->GetDatabase(), QStringLiteral("shop2"));
    QCOMPARE(page->GetNodePath()->GetText(), TNodePath::CreateFromNode(t1)->GetText());
    QCOMPARE(dialects.Calls, QStringList({QStringLiteral("RenameTable(shop|t1|t9)"),
                                          QStringLiteral("RenameDatabase(shop|shop2)")}));
}

// A saved query is renamed in queries.xml; a name another query of the folder has is refused.
void TestObjectCommands::renameQuery()
{
    // Only q1 gets a node, while q2 exists in the store alone. The clash below is therefore found
    // by asking the store and not by comparing the nodes of the folder.
    AddQuery(QStringLiteral("my"), QStringLiteral("q1"), QStringLiteral("SELECT 1"));
    AddQuery(QStringLiteral("my"), QStringLiteral("q2"), QStringLiteral("SELECT 2"));
    QTreeWidgetItem *queries = m_tree->Path(QStringLiteral("my/Queries"), {ItemType::Queries});
    QTreeWidgetItem *q1 = m_tree->Add(queries, QStringLiteral("q1"), ItemType::Query);
    DialogAnswers answers;
    // The first rename meets q2, which is taken, and fails with an error while the node keeps its
    // name. The second meets q3 and goes through, so a refused attempt does not block the next
    // one.
    answers.Names << QStringLiteral("q2") << QStringLiteral("q3");
    RenameNode(&Form(), q1);
    QCOMPARE(answers.Errors(), QStringList{QStringLiteral("A query named \"q2\" already exists.")});
    QCOMPARE(q1->text(0), QStringLiteral("q1"));
    RenameNode(&Form(), q1);
    QCOMPARE(q1->text(0), QStringLiteral("q3"));
    // q3 stands before q2, in the place that q1 had. The rename changes the entry where it is and
    // does not remove it and append a new one.
    QCOMPARE(QueryNames(QStringLiteral("my")),
             QStringList({QStringLiteral("q3"), QStringLiteral("q2")}));
}

// Every row is pasted twice. The copies column therefore lists the dialog openings of both pastes
// together, and leftInClipboard is the count after the second.
void TestObjectCommands::pasteRules_data()
{
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("copyDialog");
    QTest::addColumn<QStringList>("copies");
    QTest::addColumn<int>("leftInClipboard");
    // The names the copy dialog reports made.
    QTest::addColumn<QStringList>("made");
    const QString t1 = QStringLiteral("my/Databases/shop/Tables/t1");
    const QString stockTables = QStringLiteral("my/Databases/stock/Tables");
    // The text of one opened copy dialog. The target is the folder Tables even in the row that
    // pastes onto the table s1.
    const QStringList once{QStringLiteral("copy t1 -> Tables")};
    const QStringList made{QStringLiteral("t1")};
    QTest::newRow("copy pastes every time")
        << false << t1 << stockTables << true << once + once << 1 << made;
    QTest::newRow("cut pastes once") << true << t1 << stockTables << true << once << 0 << made;
    // The dialog reports no created names, so the cut is not used up: the second paste opens the
    // dialog again and the node is still in the clipboard at the end.
    QTest::newRow("a cut whose copy failed stays")
        << true << t1 << stockTables << true << once + once << 1 << QStringList();
    // The stored node is a table and the target is a folder for views. No dialog opens and the
    // clipboard keeps its node for a better target.
    QTest::newRow("tables onto a views folder")
        << false << t1 << "my/Databases/stock/Views" << true << QStringList() << 1 << made;
    QTest::newRow("onto a table: its folder")
        << true << t1 << "my/Databases/stock/Tables/s1" << true << once << 0 << made;
    QTest::newRow("empty clipboard")
        << false << "" << stockTables << true << QStringList() << 0 << made;
    QTest::newRow("no copy dialog keeps the cut")
        << true << t1 << stockTables << false << QStringList() << 1 << QStringList();
}

// Pasting copies through the copy dialog into the folder of the stored kind (the nearest
// container of the tree's selection); a cut is pasted once and its source is never dropped. A
// cut of which nothing was copied stays to be pasted again.
void TestObjectCommands::pasteRules()
{
    QFETCH(bool, cut);
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(bool, copyDialog);
    QFETCH(QStringList, copies);
    QFETCH(int, leftInClipboard);
    QFETCH(QStringList, made);
    RecordingDialects dialects;
    DialogAnswers answers;
    // Exactly one of the two is created per row. Both put the earlier dialogs back when the test
    // function ends, even when a failed check leaves it early.
    std::unique_ptr<Openers> openers;
    std::unique_ptr<NoOpeners> none;
    if (copyDialog) {
        openers = std::make_unique<Openers>();
        openers->CopiedNames = made;
    } else {
        none = std::make_unique<NoOpeners>();
    }
    if (!source.isEmpty()) {
        m_tree->SelectInTree(N(source));
        (cut ? CutCommand : CopyCommand)(&Form(), QString());
        QCOMPARE(Form().GetNodeClipboard()->Count(), 1);
    }
    m_tree->SelectInTree(N(target));
    // Pasting twice is what tells a copy from a cut: a copy opens the dialog both times, while a
    // cut that succeeded has left the clipboard empty for the second call.
    PasteCommand(&Form(), QString());
    PasteCommand(&Form(), QString());
    QCOMPARE(openers ? openers->Calls : QStringList(), copies);
    QCOMPARE(Form().GetNodeClipboard()->Count(), leftInClipboard);
    QVERIFY(dialects.Calls.isEmpty());
    // The source must survive in the cut rows as well. No drop may be recorded either, which the
    // check on the dialect calls covers.
    if (!source.isEmpty())
        QVERIFY(N(source));
    if (!copyDialog && !source.isEmpty())
        QCOMPARE(answers.Boxes.value(0).Text,
                 QStringLiteral("Copying objects is not available yet."));
}

// With the copy dialog registered, objects whose dialect has no copy operation are named as
// not copyable yet, and no dialog opens.
void TestObjectCommands::pasteKindWithoutCopies()
{
    // No recording dialect is installed in this test, so the question whether a database can be
    // copied goes to the real PostgreSQL dialect. The box recorder takes the notice that follows.
    DialogAnswers answers;
    // A PostgreSQL database copy creates nothing.
    const QString db = QStringLiteral("pg/Databases/db");
    m_tree->SelectInTree(N(db));
    CopyCommand(&Form(), QString());
    QCOMPARE(Form().GetNodeClipboard()->Count(), 1);
    m_tree->SelectInTree(N(QStringLiteral("pg/Databases")));
    PasteCommand(&Form(), QString());
    QCOMPARE(answers.Boxes.size(), 1);
    QCOMPARE(answers.Boxes.value(0).Text, QStringLiteral("Copying objects is not available yet."));
}

// Duplicated and pasted saved queries take the first free name: q1 in a folder without it,
// else q1_copy1, q1_copy2 ...; Oracle's suffix is upper case. A pasted cut query stays where it
// was.
void TestObjectCommands::duplicateQueries()
{
    AddQuery(QStringLiteral("my"), QStringLiteral("q1"), QStringLiteral("SELECT 1"));
    AddQuery(QStringLiteral("ora"), QStringLiteral("oq"), QStringLiteral("SELECT 2 FROM DUAL"));
    QTreeWidgetItem *queries = m_tree->Path(QStringLiteral("my/Queries"), {ItemType::Queries});
    QTreeWidgetItem *oraQueries = m_tree->Path(QStringLiteral("ora/Queries"), {ItemType::Queries});
    QTreeWidgetItem *pgQueries = m_tree->Path(QStringLiteral("pg/Queries"), {ItemType::Queries});
    DialogAnswers answers;
    // Expanding a folder loads its saved queries as nodes, so the queries have to be stored before
    // this loop. The PostgreSQL folder has none and is there as the target of the paste further
    // down.
    for (QTreeWidgetItem *folder : {queries, oraQueries, pgQueries})
        QVERIFY(Form().ExpandNode(folder, false));
    QTreeWidgetItem *q1 = ObjectTree::ChildText(queries, QStringLiteral("q1"));
    m_tree->SelectInTree(q1);
    CopyTreeCommand(&Form(), QString());
    // The copy is selected too now; the user picks q1 again.
    Form().ObjectsTree->clearSelection();
    m_tree->SelectInTree(ObjectTree::ChildText(queries, QStringLiteral("q1")));
    CopyTreeCommand(&Form(), QString());
    // The first duplicate finds q1 taken and becomes q1_copy1. The second starts from q1 again,
    // finds that name taken too and becomes q1_copy2.
    QCOMPARE(QueryNames(QStringLiteral("my")).join(u','), QStringLiteral("q1,q1_copy1,q1_copy2"));
    {
        // A store object of its own in a small block, so that it is gone before the next command
        // writes. It checks that the SQL text was copied along with the new name.
        TQueryConfig store;
        QCOMPARE(store.GetQuerySQLByName(QStringLiteral("my"), QString(), QString(),
                                         QStringLiteral("q1_copy2")),
                 QStringLiteral("SELECT 1"));
    }
    QCOMPARE(Form().GetListNode(), queries);

    m_tree->SelectInTree(ObjectTree::ChildText(oraQueries, QStringLiteral("oq")));
    CopyTreeCommand(&Form(), QString());
    QCOMPARE(QueryNames(QStringLiteral("ora")),
             QStringList({QStringLiteral("oq"), QStringLiteral("oq_COPY1")}));

    // The PostgreSQL folder has no q1, so the pasted query keeps its name. The first paste empties
    // the clipboard and the second one therefore adds nothing; otherwise a q1_copy1 would appear.
    // The original stays in its own folder although it was cut.
    m_tree->SelectInTree(ObjectTree::ChildText(queries, QStringLiteral("q1")));
    CutCommand(&Form(), QString());
    m_tree->SelectInTree(pgQueries);
    PasteCommand(&Form(), QString());
    PasteCommand(&Form(), QString());
    QCOMPARE(QueryNames(QStringLiteral("pg")), QStringList{QStringLiteral("q1")});
    QVERIFY(QueryNames(QStringLiteral("my")).contains(QStringLiteral("q1")));
    QCOMPARE(Form().GetNodeClipboard()->Count(), 0);
    QVERIFY(answers.Boxes.isEmpty());
}

// Flashback (by the row's recycle-bin name, so the picked drop is restored) and purge read the
// dropped object's row of the recycle bin, after a question; a
// selection without dropped objects asks and changes nothing; only a recycle-bin folder is
// purged as a whole.
void TestObjectCommands::recycleBin()
{
    QTreeWidgetItem *bin = m_tree->Path(QStringLiteral("ora/SCOTT/Recycle Bin"),
                                        {ItemType::Schema, ItemType::RecycleBin});
    // The dataset has to be on the folder before the nodes are added, because their values belong
    // in its four columns, in this order. The commands read the row by these columns, so a renamed
    // column would leave them without the object's recycle-bin name.
    auto *rows = new TNodeDataset;
    rows->SetColumns({"ORIGINAL_NAME", "TYPE", "OBJECT_NAME", "DROPSCN"},
                     {ftString, ftString, ftString, ftString}, {64, 64, 64, 64}, {0, 0, 0, 0},
                     {true, true, true, true});
    GetNodeData(bin)->SetNodeDataset(rows);
    QTreeWidgetItem *a = Form().AddNode(bin, {"T1", "TABLE", "BIN$a", "1001"},
                                        ItemType::DroppedObject, nullptr, false, false);
    QTreeWidgetItem *b = Form().AddNode(bin, {"I1", "INDEX", "BIN$b", "1002"},
                                        ItemType::DroppedObject, nullptr, false, false);
    RecordingDialects dialects;
    DialogAnswers answers;
    // Six answers for seven calls. In order they serve the refused and the accepted flashback, the
    // purge of the selection, the flashback of a view, and the refused and the accepted purge of
    // the whole bin. The call that passes a dropped object where a bin is needed asks nothing and
    // uses none.
    answers.Buttons << QMessageBox::No << QMessageBox::Yes << QMessageBox::Yes << QMessageBox::Yes
                    << QMessageBox::No << QMessageBox::Yes;
    QVERIFY(!FlashbackObjects(&Form(), {a}));
    QVERIFY(FlashbackObjects(&Form(), {a}));
    // The view among the nodes is passed over without an error. The two dropped objects are each
    // purged by their own type and recycle-bin name.
    QVERIFY(PurgeObjects(&Form(), {a, b, N(QStringLiteral("ora/SCOTT/Views/v"))}));
    // The question is asked and answered with Yes, but a view is not a dropped object. The result
    // is true and no call is recorded.
    QVERIFY(FlashbackObjects(&Form(), {N(QStringLiteral("ora/SCOTT/Views/v"))}));
    QVERIFY(!PurgeRecycleBin(&Form(), bin, false));
    // A dropped object is not a bin, so this fails before the question. If it did ask, it would
    // take the last Yes and the purge below would be left without its answer.
    QVERIFY(!PurgeRecycleBin(&Form(), a, true));
    // The last argument true arrives at the dialect as "dba".
    QVERIFY(PurgeRecycleBin(&Form(), bin, true));
    QCOMPARE(answers.Questions(), QStringList({"Are you sure to flashback selected objects?",
                                               "Are you sure to flashback selected objects?",
                                               "Are you sure to purge selected objects?",
                                               "Are you sure to flashback selected objects?",
                                               "Are you sure to purge recycle bin?",
                                               "Are you sure to purge recycle bin?"}));
    QCOMPARE(dialects.Calls,
             QStringList({"FlashbackTable(SCOTT|T1|BIN$a)", "PurgeRecycleBinObject(TABLE|BIN$a)",
                          "PurgeRecycleBinObject(INDEX|BIN$b)", "PurgeAllRecycleBin(dba)"}));
}

// Auto-commit off on a MySQL connection node reaches the sessions of its databases; on an
// Oracle node only its own; ON and OFF come from the entry's Name.
void TestObjectCommands::autoCommit()
{
    QTreeWidgetItem *my = N(QStringLiteral("my"));
    QTreeWidgetItem *ora = N(QStringLiteral("ora"));
    // Reads the state from the sessions in a fixed order: the MySQL connection, its databases shop
    // and stock, then the Oracle connection. "off,off,off,on" thus means that all three MySQL
    // sessions were switched and the Oracle one was not.
    auto autoCommits = [this] {
        QStringList states;
        for (const char *path : {"my", "my/Databases/shop", "my/Databases/stock", "ora"})
            states << (GetNodeData(N(QLatin1String(path)))->Connection()->AutoCommit() ? "on"
                                                                                       : "off");
        return states.join(u',');
    };
    QCOMPARE(autoCommits(), QStringLiteral("on,on,on,on"));
    m_tree->SelectInTree(my);
    AutoCommitTreeCommand(&Form(), QStringLiteral("AUTOCOMMIT_OFF"));
    QCOMPARE(autoCommits(), QStringLiteral("off,off,off,on"));
    // A null folder stands for the list of connections. Both are selected here, and the entry's
    // Name is in lower case this time, so case does not matter for ON and OFF.
    m_tree->SelectInList(nullptr, {QStringLiteral("my"), QStringLiteral("ora")});
    AutoCommitListCommand(&Form(), QStringLiteral("autocommit_on"));
    QCOMPARE(autoCommits(), QStringLiteral("on,on,on,on"));
    QVERIFY(SetConnectionsAutoCommit(&Form(), {ora}, false));
    QCOMPARE(autoCommits(), QStringLiteral("on,on,on,off"));
    // The database's own session alone.
    QVERIFY(SetConnectionsAutoCommit(&Form(), {N(QStringLiteral("my/Databases/stock"))}, false));
    // Only stock changed from the state before. Switching a database does not reach up to its
    // connection or across to shop; just the connection node passes the setting down.
    QCOMPARE(autoCommits(), QStringLiteral("on,on,off,off"));
}

// The call column is what the recorder has to note when a dialog is registered, and the notice is
// the box shown when none is. Rows with both empty must do nothing in either case.
void TestObjectCommands::dialogsOfOtherModules_data()
{
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("treeNode");
    QTest::addColumn<QString>("listFolder");
    QTest::addColumn<QStringList>("listItems");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("notice");
    const QString tables = QStringLiteral("my/Databases/shop/Tables");
    QTest::newRow("export three tables")
        << "ExportListCommand"
        << "" << tables << QStringList{"t1", "t2", "t3"} << "export Tables|t1|t1,t2,t3|many"
        << "Exporting data is not available yet.";
    // With nothing selected in the list, the folder it shows is exported itself: the name is empty
    // and Tables stands as the one node.
    QTest::newRow("export the listed folder")
        << "ExportListCommand"
        << "" << tables << QStringList() << "export Tables||Tables|many"
        << "Exporting data is not available yet.";
    // The request names the folder as its node even though the table t2 was selected; the table
    // appears as the name and in the list of nodes.
    QTest::newRow("export from the tree") << "ExportCommand" << tables + "/t2"
                                          << "" << QStringList() << "export Tables|t2|t2|many"
                                          << "Exporting data is not available yet.";
    QTest::newRow("import a table") << "ImportTableCommand" << tables + "/t2"
                                    << "" << QStringList() << "import Tables|t2|8|wired"
                                    << "Importing data is not available yet.";
    QTest::newRow("import into the listed folder")
        << "ImportListCommand"
        << "" << tables << QStringList() << "import Tables||8|wired"
        << "Importing data is not available yet.";
    // An import needs a table or a folder of tables. On a view, and on a database in the next row,
    // neither the dialog nor the notice about the missing dialog appears, so the kind is checked
    // first.
    QTest::newRow("import on a view") << "ImportTableCommand"
                                      << "my/Databases/shop/Views/v"
                                      << "" << QStringList() << ""
                                      << "";
    QTest::newRow("import on a database") << "ImportTableCommand"
                                          << "my/Databases/shop"
                                          << "" << QStringList() << ""
                                          << "";
    // The fields are connection, database and schema. A MySQL database has no schemas, so the last
    // one is empty here, while the PostgreSQL row below gives "pg|db|public".
    QTest::newRow("sql file") << "ExecuteSQLFileCommand" << tables + "/t1"
                              << "" << QStringList() << "file my|shop|"
                              << "Running SQL files is not available yet.";
    QTest::newRow("sql file from the list")
        << "ExecuteSQLFileListCommand"
        << ""
        << "pg/Databases/db/Schemas/public/Tables" << QStringList() << "file pg|db|public"
        << "Running SQL files is not available yet.";
    QTest::newRow("copy a table") << "CopyListCommand"
                                  << "" << tables << QStringList{"t1", "t2"}
                                  << "copy t1,t2 -> Tables"
                                  << "Copying objects is not available yet.";
    QTest::newRow("bookmark") << "BookmarkListCommand"
                              << "" << tables << QStringList{"t3"} << "bookmark t3"
                              << "Adding bookmarks is not available yet.";
}

// The dialogs of other modules get what the command chose; while a module has not registered
// its dialog, the user is told that it is not available yet.
void TestObjectCommands::dialogsOfOtherModules()
{
    QFETCH(QString, handler);
    QFETCH(QString, treeNode);
    QFETCH(QString, listFolder);
    QFETCH(QStringList, listItems);
    QFETCH(QString, call);
    QFETCH(QString, notice);
    // Selects again on each call, because the command runs once per pass of the loop below and
    // both passes have to start from the same selection.
    auto run = [&] {
        if (!treeNode.isEmpty())
            m_tree->SelectInTree(N(treeNode));
        else
            m_tree->SelectInList(N(listFolder), listItems);
        FindCommand(handler)(&Form(), QString());
    };
    // Runs the same command with the dialogs registered and then without them. The recorders are
    // created inside the loop, so the first pass has put the earlier dialogs back before the
    // second one takes them away.
    for (const bool registered : {true, false}) {
        DialogAnswers answers;
        std::unique_ptr<Openers> openers;
        std::unique_ptr<NoOpeners> none;
        if (registered)
            openers = std::make_unique<Openers>();
        else
            none = std::make_unique<NoOpeners>();
        run();
        if (registered) {
            QCOMPARE(openers->Calls, call.isEmpty() ? QStringList() : QStringList{call});
            QVERIFY(answers.Boxes.isEmpty());
        } else {
            // Without a dialog there must be exactly one box, and none at all for rows where the
            // command does not apply.
            QCOMPARE(answers.Boxes.size(), notice.isEmpty() ? 0 : 1);
            if (!notice.isEmpty()) {
                QCOMPARE(answers.Boxes[0].Icon, QMessageBox::Information);
                QCOMPARE(answers.Boxes[0].Text, notice);
            }
        }
    }
}

// Delete and Ctrl+C, Ctrl+X, Ctrl+V reach the commands from the tree and from the list; Ctrl
// with Shift does nothing.
void TestObjectCommands::keys()
{
    RecordingDialects dialects;
    DialogAnswers answers;
    Form().show();
    // Key presses reach the tree and the list by way of the focus, and that needs a window that is
    // shown and active.
    QVERIFY(QTest::qWaitForWindowExposed(&Form()));
    Form().activateWindow();
    QTreeWidgetItem *t1 = N(QStringLiteral("my/Databases/shop/Tables/t1"));
    m_tree->SelectInTree(t1);
    Form().ObjectsTree->setFocus();
    // The focus can arrive a little later than it was asked for, so this keeps checking while
    // events are processed instead of testing once.
    QTRY_VERIFY(Form().ObjectsTree->hasFocus());
    QTest::keyClick(Form().ObjectsTree, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // Tested first, while the clipboard is still empty: a count of zero proves that Ctrl+Shift+C
    // was not taken for a copy.
    QCOMPARE(Form().GetNodeClipboard()->Count(), 0);
    QTest::keyClick(Form().ObjectsTree, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(Form().GetNodeClipboard()->Count(), 1);
    QCOMPARE(Form().GetNodeClipboard()->Operation, int(TNodeClipboard::OperationCut));
    // The answer is No, so t1 stays and the key test on the list starts with no drop recorded.
    // Only the question itself is checked here.
    answers.Buttons << QMessageBox::No;
    QTest::keyClick(Form().ObjectsTree, Qt::Key_Delete);
    QCOMPARE(answers.Questions(),
             QStringList{QStringLiteral("Are you sure to delete table `shop`.`t1`?")});

    m_tree->SelectInList(N(QStringLiteral("my/Databases/shop/Tables")),
                         {QStringLiteral("t2"), QStringLiteral("t3")});
    // The question box took the activation away.
    Form().activateWindow();
    // Waits until the window is active again, or the following key presses could go nowhere.
    QVERIFY(QTest::qWaitForWindowActive(&Form()));
    Form().GetObjectsList()->setFocus();
    QTRY_VERIFY(Form().GetObjectsList()->hasFocus());
    QTest::keyClick(Form().GetObjectsList(), Qt::Key_C, Qt::ControlModifier);
    // Two and not three: the copy replaces the t1 that was cut before instead of adding to it.
    QCOMPARE(Form().GetNodeClipboard()->Count(), 2);
    QCOMPARE(Form().GetNodeClipboard()->Operation, int(TNodeClipboard::OperationCopy));
    answers.Buttons << QMessageBox::Yes;
    QTest::keyClick(Form().GetObjectsList(), Qt::Key_Delete);
    QCOMPARE(answers.Questions().last(), QStringLiteral("Are you sure to delete selected table?"));
    QCOMPARE(dialects.Calls, QStringList({QStringLiteral("DropTable(shop.t2)"),
                                          QStringLiteral("DropTable(shop.t3)")}));
    // The dropped objects left the clipboard.
    QCOMPARE(Form().GetNodeClipboard()->Count(), 0);
}

// The window's own entries: View > Refresh lists the selected node's folder again, Add
// Bookmark takes the list's selection, Tools > Console without a selection starts nothing.
void TestObjectCommands::windowEntries()
{
    DialogAnswers answers;
    Openers openers;
    // Saved before the refresh, while the folder's node has no children yet. The q1 found below it
    // afterwards can only come from the refresh.
    AddQuery(QStringLiteral("my"), QStringLiteral("q1"), QStringLiteral("SELECT 1"));
    QTreeWidgetItem *queries = m_tree->Path(QStringLiteral("my/Queries"), {ItemType::Queries});
    m_tree->SelectInTree(queries);
    Form().RefreshMenu->trigger();
    QCOMPARE(childTexts(queries), QStringList{QStringLiteral("q1")});
    QCOMPARE(Form().GetListNode(), queries);
    m_tree->SelectInList(N(QStringLiteral("my/Databases/shop/Tables")), {QStringLiteral("t2")});
    Form().AddBookmarkMenu->trigger();
    // The console entry must find no selected node in the tree. Nothing may be recorded for it and
    // no box may appear.
    Form().ObjectsTree->clearSelection();
    Form().ConsoleMenu->trigger();
    QCOMPARE(openers.Calls, QStringList{QStringLiteral("bookmark t2")});
    QVERIFY(answers.Boxes.isEmpty());
}

// Emptying and truncating touch tables only, whatever the selection holds.
void TestObjectCommands::emptyOnlyTables()
{
    RecordingDialects dialects;
    DialogAnswers answers;
    // The list is put on the connections first, so that reloading it after the commands asks no
    // server.
    Form().ShowFolder(nullptr, true);
    // The view is left out silently: the result is true and only the table is emptied. As these
    // functions are called directly, no question comes up.
    QVERIFY(EmptyTables(&Form(), {N(QStringLiteral("my/Databases/shop/Views/v")),
                                  N(QStringLiteral("my/Databases/shop/Tables/t1"))}));
    // A selected database does not stand for its tables. With shop and t2 selected just t2 is
    // truncated, and the other tables in shop are not touched.
    QVERIFY(TruncateTables(&Form(), {N(QStringLiteral("my/Databases/shop")),
                                     N(QStringLiteral("my/Databases/shop/Tables/t2"))}));
    QCOMPARE(dialects.Calls, QStringList({QStringLiteral("EmptyTable(shop.t1)"),
                                          QStringLiteral("TruncateTable(shop.t2)")}));
    QVERIFY(answers.Boxes.isEmpty());
}

// Supplies the main function, which creates the application object and runs the slots of the
// class. The moc output is included after it because the class with Q_OBJECT is defined in a
// source file and not in a header.
QTEST_MAIN(TestObjectCommands)
#include "tst_objectcommands.moc"
