// Filling the object tree against real servers: connecting a profile (with and without a kept
// password), the folders per server kind, database nodes with their own connections, listed
// folders and refreshing them.

#include "../shell/pagefixture.h"
#include "../shell/profiles.h"
#include "../shell/treetexts.h"
#include "../support/errorboxes.h"
#include "../support/liveconnection.h"
#include "../support/modalanswers.h"
#include "../support/settingsfiles.h"
#include "../support/silentserver.h"
#include "../support/testsupport.h"
#include "controls/MExtendedNotebook.h"
#include "controls/MListView.h"
#include "controls/MTreeView.h"
#include "controls/imagelist.h"
#include "core/appconfig.h"
#include "core/basequery.h"
#include "core/commonfuncs.h"
#include "core/connectionconfig.h"
#include "core/mconnection.h"
#include "core/queryconfig.h"
#include "platform/dataset/field.h"
#include "shell/backgroundwork.h"
#include "shell/commands/listcommands.h"
#include "shell/commands/maintenancecommands.h"
#include "shell/entertextdlg.h"
#include "shell/folderfill.h"
#include "shell/folderlisting.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodedataset.h"
#include "shell/objectslistfrm.h"
#include "support/timing.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <thread>

using namespace TestSupport;

namespace
{
// Answers the password prompt the next time it shows: the typed text and OK, or Cancel for a
// null text. Records what the prompt looked like.
class PasswordAnswer
{
public:
    explicit PasswordAnswer(const QString &Answer) : m_answer(Answer)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<TEnterTextDlg *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            ++Shown;
            Caption = dialog->windowTitle();
            Prompt = dialog->MessageLabel->text();
            Hidden = dialog->TextEdit->echoMode() == QLineEdit::Password;
            if (m_answer.isNull()) {
                dialog->reject();
            } else {
                dialog->TextEdit->setText(m_answer);
                dialog->accept();
            }
        });
        m_timer.start(5);
    }
    int Shown = 0;
    QString Caption;
    QString Prompt;
    bool Hidden = false;

private:
    QString m_answer;
    QTimer m_timer;
};

void execOn(TMConnection *connection, const QString &sql)
{
    connection->ExecuteSQL(sql);
}

// What a loaded folder shows: per child in order its text, image, item type and row, then
// the objects list's items with their images and texts.
QStringList folderPicture(TMainForm &Form, QTreeWidgetItem *Folder)
{
    QStringList lines;
    TNodeDataset *rows = GetNodeData(Folder)->NodeDataset();
    if (!rows)
        return {QStringLiteral("no rows")};
    for (int i = 0; i < Folder->childCount(); ++i) {
        QTreeWidgetItem *node = Folder->child(i);
        QStringList line{node->text(0), QString::number(TCTreeView::NodeImageIndex(node)),
                         QString::number(GetNodeItemType(node)),
                         node->icon(0).isNull() ? QStringLiteral("no icon") : QString()};
        rows->SetRecNo(GetNodeData(node)->RowNo);
        for (int f = 0; f < rows->FieldCount(); ++f)
            line << rows->Fields()[f]->AsString();
        lines << line.join(u'|');
    }
    lines << QStringLiteral("rows %1").arg(rows->RecordCount());
    if (!Form.ShowFolder(Folder, true))
        return lines << QStringLiteral("not shown");
    const TMListView *list = Form.RightPanelFrame->ObjectsList;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        QStringList line{QString::number(TMListView::ItemImageIndex(item)),
                         item->icon(0).isNull() ? QStringLiteral("no icon") : QString()};
        for (int c = 0; c < list->columnCount(); ++c)
            line << item->text(c) << QString::number(item->textAlignment(c));
        lines << line.join(u'|');
    }
    return lines;
}

// A window whose only profile, "lite", is a new SQLite file; Open connects it.
struct SQLiteWindow {
    TempFolder temp;
    std::unique_ptr<TMainForm> form;
    QTreeWidgetItem *node = nullptr;
    TMConnection *connection = nullptr;

    bool Open()
    {
        LiveSetting live;
        live.database = temp.newSQLiteFile();
        writeProfiles({{QStringLiteral("lite"), QStringLiteral("sqlite-3"), live}});
        form = std::make_unique<TMainForm>();
        node = FindConnectionNode(QStringLiteral("lite"), form->ObjectsTree);
        if (!node || !form->ExpandNode(node, true))
            return false;
        connection = GetNodeData(node)->Connection();
        return true;
    }
    // Opens the named children one after the other from the connection node; the last one,
    // or nil when one is missing or fails to load.
    QTreeWidgetItem *OpenPath(const QStringList &names)
    {
        QTreeWidgetItem *current = node;
        for (const QString &name : names) {
            current = child(current, name);
            if (!current || !form->ExpandNode(current, false))
                return nullptr;
        }
        return current;
    }
};
} // namespace

class TestTreePopulation : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_settings = std::make_unique<TestAppSettings>();
        QVERIFY(m_settings->LoadError.isEmpty());
    }
    void cleanup() { m_settings.reset(); }

    void connectShowsFolders_data();
    void connectShowsFolders();
    void passwordPrompt_data();
    void passwordPrompt();
    void databaseNodesOwnConnections_data();
    void databaseNodesOwnConnections();
    void listedFolderFillsAndRefreshes();
    void namesSharingTheirFirst255Characters();
    void failedListingLeavesFolderUnloaded();
    void savedQueriesFolder();
    void closeRefusedByPageKeepsConnection();
    void silentServerConnectCancels_data();
    void silentServerConnectCancels();
    void folderInsertsItsNodesAtOnce();
    void largeFolderChangedWhileShown_data();
    void largeFolderChangedWhileShown();
    void batchedListingMatchesWholeFill_data();
    void batchedListingMatchesWholeFill();
    void unfinishedFillLeavesFolderAsItWas();
    void fillMadeOffMainThread_data();
    void fillMadeOffMainThread();
    void windowUsableWhileFolderListed();
    void everyFolderOpens_data();
    void everyFolderOpens();

private:
    std::unique_ptr<TestAppSettings> m_settings;
};

void TestTreePopulation::connectShowsFolders_data()
{
    QTest::addColumn<int>("server");
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QStringList>("folders");
    QTest::newRow("postgresql") << int(Server::PostgreSQL) << "postgresql"
                                << QStringList{"Databases", "Security", "Tablespaces"};
    QTest::newRow("mariadb") << int(Server::MySQL) << "mysql"
                             << QStringList{"Databases", "Security"};
    QTest::newRow("firebird") << int(Server::Firebird) << "firebird-1.5"
                              << QStringList{"Domains", "Exceptions", "Generators", "Procedures",
                                             "Queries", "Security",   "Tables",     "Triggers",
                                             "UDFs",    "Views"};
    QTest::newRow("sqlite") << -1 << "sqlite-3" << QStringList{"main"};
}

// Opening a connection node connects it, adds its kind's folders and records the server's
// description as the profile's comment, in connections.xml and in the connection list.
void TestTreePopulation::connectShowsFolders()
{
    QFETCH(int, server);
    QFETCH(QString, protocol);
    QFETCH(QStringList, folders);
    LiveSetting live;
    TempFolder temp;
    if (server >= 0) {
        QUORNELL_REQUIRE_LIVE(setting, Server(server));
        live = setting;
    } else {
        live.database = temp.newSQLiteFile();
    }
    writeProfiles({{QStringLiteral("other"), QStringLiteral("mssql"), {}},
                   {QStringLiteral("target"), protocol, live}});

    TMainForm form;
    QTreeWidgetItem *node = FindConnectionNode(QStringLiteral("target"), form.ObjectsTree);
    QVERIFY(node);
    QVERIFY(!IsNodeLoaded(node));
    ErrorBoxes errors;
    QVERIFY(form.ExpandNode(node, true));
    QVERIFY(errors.Texts.isEmpty());
    QVERIFY(IsNodeLoaded(node));
    TMConnection *connection = GetNodeData(node)->Connection();
    QVERIFY(connection->Connected());
    QStringList texts = childTexts(node);
    texts.sort();
    QCOMPARE(texts, folders);
    // The node's rows list the same children.
    QCOMPARE(GetNodeData(node)->NodeDataset()->RecordCount(), folders.size());

    const QString info = connection->GetServerInfo();
    QVERIFY(!info.isEmpty());
    {
        TConnectionConfig config;
        QCOMPARE(config.GetComment(config.IndexOfName(QStringLiteral("target"))), info);
        QCOMPARE(config.GetComment(config.IndexOfName(QStringLiteral("other"))),
                 QStringLiteral("old comment"));
    }
    TNodeDataset *root = GetTreeRootDataset(form.ObjectsTree);
    root->SetRecNo(GetNodeData(node)->RowNo);
    QCOMPARE(root->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("target"));
    QCOMPARE(root->FieldByName(QStringLiteral("Comment"))->AsString(), info);

    // Shown in the objects list once opened.
    QVERIFY(form.ShowFolder(node, true));
    QCOMPARE(form.RightPanelFrame->ObjectsList->topLevelItemCount(), folders.size());
}

void TestTreePopulation::passwordPrompt_data()
{
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("connects");
    QTest::addColumn<bool>("errorShown");
    QTest::newRow("cancel") << false << QString() << false << false;
    QTest::newRow("wrong") << false << QStringLiteral("not the password") << false << true;
    QTest::newRow("right") << false << QStringLiteral("<live>") << true << false;
    // The answer would be wrong: the kept password is used and nothing asks.
    QTest::newRow("kept in the profile")
        << true << QStringLiteral("not the password") << true << false;
}

// A profile that does not keep its password asks for it; Cancel or a refused login leaves the
// node closed and unloaded, so the next attempt asks again. One that keeps it never asks.
void TestTreePopulation::passwordPrompt()
{
    QFETCH(bool, kept);
    QFETCH(QString, answer);
    QFETCH(bool, connects);
    QFETCH(bool, errorShown);
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    writeProfiles({{QStringLiteral("pg"), QStringLiteral("postgresql"), live, kept}});
    if (answer == QLatin1String("<live>"))
        answer = live.password;

    TMainForm form;
    QTreeWidgetItem *node = FindConnectionNode(QStringLiteral("pg"), form.ObjectsTree);
    TMConnection *connection = GetNodeData(node)->Connection();
    QCOMPARE(connection->Password().isEmpty(), !kept);
    ErrorBoxes errors;
    {
        PasswordAnswer prompt(answer);
        QCOMPARE(form.ExpandNode(node, true), connects);
        QCOMPARE(prompt.Shown, kept ? 0 : 1);
        if (!kept) {
            QCOMPARE(prompt.Caption, QStringLiteral("Enter Password"));
            QCOMPARE(prompt.Prompt, QStringLiteral("Please enter password:"));
            QVERIFY(prompt.Hidden);
        }
    }
    QCOMPARE(!errors.Texts.isEmpty(), errorShown);
    QCOMPARE(connection->Connected(), connects);
    QCOMPARE(IsNodeLoaded(node), connects);
    QCOMPARE(node->childCount(), connects ? 3 : 0);
    QVERIFY(!node->isExpanded() || connects);
    {
        // The typed password is never written to the profile.
        TConnectionConfig config;
        QCOMPARE(config.GetPassword(0), kept ? live.password : QString());
    }
    if (!connects) {
        PasswordAnswer again(live.password);
        QVERIFY(form.ExpandNode(node, true));
        QCOMPARE(again.Shown, 1);
        QVERIFY(connection->Connected());
    }
}

void TestTreePopulation::databaseNodesOwnConnections_data()
{
    QTest::addColumn<int>("server");
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QStringList>("databaseFolders");
    QTest::newRow("postgresql") << int(Server::PostgreSQL) << "postgresql"
                                << QStringList{"Casts", "Languages", "Schemas"};
    QTest::newRow("mariadb") << int(Server::MySQL) << "mysql"
                             << QStringList{"Events", "Functions", "Procedures", "Queries",
                                            "Tables", "Triggers",  "Views"};
}

// Each listed database gets its own connection to that database, made from the connection
// node's settings and opened on first use; its folders list that database's objects.
void TestTreePopulation::databaseNodesOwnConnections()
{
    QFETCH(int, server);
    QFETCH(QString, protocol);
    QFETCH(QStringList, databaseFolders);
    QUORNELL_REQUIRE_LIVE(live, Server(server));
    writeProfiles({{QStringLiteral("srv"), protocol, live}});
    TMainForm form;
    QTreeWidgetItem *node = FindConnectionNode(QStringLiteral("srv"), form.ObjectsTree);
    QVERIFY(form.ExpandNode(node, true));
    TMConnection *main = GetNodeData(node)->Connection();
    const QString table = uniqueName(QStringLiteral("tree"));
    execOn(main, QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY)").arg(table));
    auto dropTable = qScopeGuard([&] {
        try {
            execOn(main, QStringLiteral("DROP TABLE %1").arg(table));
        } catch (...) {
        }
    });

    QTreeWidgetItem *databases = child(node, QStringLiteral("Databases"));
    QVERIFY(databases);
    QVERIFY(form.ExpandNode(databases, false));
    QVERIFY(IsNodeLoaded(databases));
    QVERIFY(databases->childCount() > 0);
    QSet<TMConnection *> seen;
    for (int i = 0; i < databases->childCount(); ++i) {
        TItemData *data = GetNodeData(databases->child(i));
        QCOMPARE(data->ItemType, ItemType::Database);
        QVERIFY(data->Connection());
        QVERIFY(data->Connection() != main);
        QVERIFY(!seen.contains(data->Connection()));
        seen.insert(data->Connection());
        QCOMPARE(data->Connection()->Database(), databases->child(i)->text(0));
        QVERIFY(data->SavePassword);
        QVERIFY(!data->Connection()->Connected());
    }

    QTreeWidgetItem *db = child(databases, live.database);
    QVERIFY(db);
    QVERIFY(form.ExpandNode(db, false));
    QStringList texts = childTexts(db);
    texts.sort();
    QCOMPARE(texts, databaseFolders);

    // Down to the tables of that database, through its own connection.
    QTreeWidgetItem *tables = child(db, QStringLiteral("Tables"));
    if (!tables) {
        QTreeWidgetItem *schemas = child(db, QStringLiteral("Schemas"));
        QVERIFY(form.ExpandNode(schemas, false));
        QTreeWidgetItem *schema = child(schemas, QStringLiteral("public"));
        QVERIFY(schema);
        QVERIFY(form.ExpandNode(schema, false));
        tables = child(schema, QStringLiteral("Tables"));
    }
    QVERIFY(tables);
    QVERIFY(form.ExpandNode(tables, false));
    QVERIFY(child(tables, table));
    QCOMPARE(GetNodeItemType(child(tables, table)), ItemType::Table);
    QVERIFY(GetNodeData(db)->Connection()->Connected());
    QCOMPARE(GetNodeConnection(tables), GetNodeData(db)->Connection());
}

// A refreshed folder keeps the nodes of objects that still exist (the same nodes, with their
// data), adds new ones and removes vanished ones, also under names longer than 255 characters.
// SQLite database nodes share the connection node's connection.
void TestTreePopulation::listedFolderFillsAndRefreshes()
{
    SQLiteWindow w;
    QVERIFY(w.Open());
    TMainForm &form = *w.form;
    const QString longName = QString(300, u'x');
    execOn(w.connection, QStringLiteral("CREATE TABLE a (id INTEGER)"));
    execOn(w.connection, QStringLiteral("CREATE TABLE b (id INTEGER)"));
    execOn(w.connection, QStringLiteral("CREATE TABLE \"%1\" (id INTEGER)").arg(longName));

    QTreeWidgetItem *mainDb = w.OpenPath({QStringLiteral("main")});
    QVERIFY(mainDb);
    QVERIFY(!GetNodeData(mainDb)->Connection());
    QCOMPARE(GetNodeConnection(mainDb), w.connection);
    QStringList folders = childTexts(mainDb);
    folders.sort();
    QCOMPARE(folders, QStringList({"Queries", "Tables", "Triggers", "Views"}));
    QTreeWidgetItem *tables = w.OpenPath({QStringLiteral("main"), QStringLiteral("Tables")});
    QVERIFY(tables);
    QCOMPARE(childTexts(tables), QStringList({"a", "b", longName}));
    QTreeWidgetItem *a = child(tables, QStringLiteral("a"));
    QTreeWidgetItem *longNode = child(tables, longName);
    TItemData *aData = GetNodeData(a);

    execOn(w.connection, QStringLiteral("DROP TABLE b"));
    execOn(w.connection, QStringLiteral("CREATE TABLE c (id INTEGER)"));
    form.RefreshNode(a, QString());
    QCOMPARE(childTexts(tables), QStringList({"a", "c", longName}));
    QCOMPARE(child(tables, QStringLiteral("a")), a);
    QCOMPARE(GetNodeData(a), aData);
    QCOMPARE(child(tables, longName), longNode);
    QCOMPARE(GetNodeData(tables)->NodeDataset()->RecordCount(), 3);
    QVERIFY(IsNodeLoaded(tables));
    // The folder is what the list shows, with the refreshed rows.
    QCOMPARE(form.GetListNode(), tables);
    QCOMPARE(form.RightPanelFrame->ObjectsList->topLevelItemCount(), 3);
}

// A listing that fails shows its error and leaves the folder unloaded, so the next opening
// tries again.
// Two names that share their first 255 characters are two objects: both listed, both kept by
// a refresh, and the one dropped goes while the other stays.
void TestTreePopulation::namesSharingTheirFirst255Characters()
{
    SQLiteWindow w;
    QVERIFY(w.Open());
    const QString stem = QString(255, u'n');
    const QString first = stem + QStringLiteral("_first");
    const QString second = stem + QStringLiteral("_second");
    execOn(w.connection, QStringLiteral("CREATE TABLE \"%1\" (id INTEGER)").arg(first));
    execOn(w.connection, QStringLiteral("CREATE TABLE \"%1\" (id INTEGER)").arg(second));
    QTreeWidgetItem *tables = w.OpenPath({QStringLiteral("main"), QStringLiteral("Tables")});
    QVERIFY(tables);
    QCOMPARE(childTexts(tables), QStringList({first, second}));
    QTreeWidgetItem *firstNode = child(tables, first);

    w.form->RefreshNode(tables, QString());
    QCOMPARE(childTexts(tables), QStringList({first, second}));
    QCOMPARE(child(tables, first), firstNode);

    execOn(w.connection, QStringLiteral("DROP TABLE \"%1\"").arg(second));
    w.form->RefreshNode(tables, QString());
    QCOMPARE(childTexts(tables), QStringList{first});
    QCOMPARE(child(tables, first), firstNode);
    // The survivor's row is its own.
    TNodeDataset *rows = GetNodeData(tables)->NodeDataset();
    QCOMPARE(rows->RecordCount(), 1);
    rows->SetRecNo(GetNodeData(firstNode)->RowNo);
    QCOMPARE(rows->Fields()[1]->AsString(), first);
    QCOMPARE(w.form->RightPanelFrame->ObjectsList->topLevelItemCount(), 1);
}

void TestTreePopulation::failedListingLeavesFolderUnloaded()
{
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    writeProfiles({{QStringLiteral("pg"), QStringLiteral("postgresql"), live}});
    TMainForm form;
    QTreeWidgetItem *node = FindConnectionNode(QStringLiteral("pg"), form.ObjectsTree);
    QVERIFY(form.ExpandNode(node, true));
    TMConnection *main = GetNodeData(node)->Connection();
    const QString database = uniqueName(QStringLiteral("gone"));
    execOn(main, QStringLiteral("CREATE DATABASE %1").arg(database));
    QTreeWidgetItem *databases = child(node, QStringLiteral("Databases"));
    QVERIFY(form.ExpandNode(databases, false));
    QTreeWidgetItem *db = child(databases, database);
    QVERIFY(db);
    QVERIFY(form.ExpandNode(db, false));
    execOn(main, QStringLiteral("DROP DATABASE %1").arg(database));

    QTreeWidgetItem *schemas = child(db, QStringLiteral("Schemas"));
    ErrorBoxes errors;
    QVERIFY(!form.ExpandNode(schemas, false));
    QCOMPARE(errors.Texts.size(), 1);
    QVERIFY(errors.Texts[0].contains(database));
    QVERIFY(!IsNodeLoaded(schemas));
    QCOMPARE(schemas->childCount(), 0);

    // Refreshing the Databases folder drops the vanished database's node; a surviving one
    // keeps its open connection, which its pages may be using.
    QTreeWidgetItem *kept = child(databases, live.database);
    TMConnection *keptConnection = GetNodeData(kept)->Connection();
    keptConnection->Connect();
    form.RefreshNode(databases, QString());
    QVERIFY(!child(databases, database));
    QCOMPARE(child(databases, live.database), kept);
    QCOMPARE(GetNodeData(kept)->Connection(), keptConnection);
    QVERIFY(keptConnection->Connected());
}

// The saved-queries folder lists the queries saved under its connection, database and schema.
void TestTreePopulation::savedQueriesFolder()
{
    SQLiteWindow w;
    QVERIFY(w.Open());
    {
        TQueryConfig queries;
        queries.SetCount(QStringLiteral("lite"), QStringLiteral("main"), QString(), 2);
        queries.SetQueryName(QStringLiteral("lite"), QStringLiteral("main"), QString(), 0,
                             QStringLiteral("zeta"));
        queries.SetQuerySQL(QStringLiteral("lite"), QStringLiteral("main"), QString(), 0,
                            QStringLiteral("SELECT 1"));
        queries.SetQueryName(QStringLiteral("lite"), QStringLiteral("main"), QString(), 1,
                             QStringLiteral("alpha"));
        queries.SetQuerySQL(QStringLiteral("lite"), QStringLiteral("main"), QString(), 1,
                            QStringLiteral("SELECT 22"));
        queries.SetCount(QStringLiteral("other"), QStringLiteral("main"), QString(), 1);
        queries.SetQueryName(QStringLiteral("other"), QStringLiteral("main"), QString(), 0,
                             QStringLiteral("elsewhere"));
    }
    QTreeWidgetItem *queries = w.OpenPath({QStringLiteral("main"), QStringLiteral("Queries")});
    QVERIFY(queries);
    QCOMPARE(childTexts(queries), QStringList({"alpha", "zeta"}));
    QCOMPARE(GetNodeItemType(queries->child(0)), ItemType::Query);
    TNodeDataset *rows = GetNodeData(queries)->NodeDataset();
    QCOMPARE(rows->RecordCount(), 2);
    QVERIFY(rows->FindField(QStringLiteral("Modified")));
    QVERIFY(rows->FindField(QStringLiteral("Size")));
}

// Disconnecting asks the pages below the connection node; one that refuses keeps the session.
void TestTreePopulation::closeRefusedByPageKeepsConnection()
{
    SQLiteWindow w;
    QVERIFY(w.Open());
    TMainForm &form = *w.form;
    TMConnection *connection = w.connection;
    QTreeWidgetItem *node = w.node;
    execOn(connection, QStringLiteral("CREATE TABLE t (id INTEGER)"));
    QTreeWidgetItem *tables = w.OpenPath({QStringLiteral("main"), QStringLiteral("Tables")});
    QVERIFY(tables);
    QTreeWidgetItem *t = child(tables, QStringLiteral("t"));
    QVERIFY(t);

    auto *pages = form.RightPanelFrame->ObjectsPageControl;
    QPointer<TestPage> page = new TestPage(pages, DatabaseKind::SQLite);
    pages->addTab(page, QStringLiteral("t"));
    page->SetNodeResolver([&form](QTreeWidgetItem *n, bool e) { return form.ExpandNode(n, e); });
    page->SetTreeView(form.ObjectsTree);
    page->SetNode(t);
    page->SetParentNode(tables);
    page->SetObjectName(QStringLiteral("t"));
    page->SetObjectType(ItemType::Table);
    page->Test()->AllowClose = false;

    connection->TryDisconnect(node);
    QVERIFY(connection->Connected());
    QVERIFY(!page.isNull());

    page->Test()->AllowClose = true;
    connection->TryDisconnect(node);
    QVERIFY(!connection->Connected());
    QTRY_VERIFY(page.isNull());
}

void TestTreePopulation::everyFolderOpens_data()
{
    connectShowsFolders_data();
}

// Every folder below a connection opens without an error: each listing runs on the server
// and fills its folder. Only the profile's own database is walked.
void TestTreePopulation::everyFolderOpens()
{
    QFETCH(int, server);
    QFETCH(QString, protocol);
    LiveSetting live;
    TempFolder temp;
    if (server >= 0) {
        QUORNELL_REQUIRE_LIVE(setting, Server(server));
        live = setting;
    } else {
        live.database = temp.newSQLiteFile();
    }
    writeProfiles({{QStringLiteral("srv"), protocol, live}});
    TMainForm form;
    QTreeWidgetItem *root = FindConnectionNode(QStringLiteral("srv"), form.ObjectsTree);
    ErrorBoxes errors;
    QList<QTreeWidgetItem *> pending{root};
    QStringList opened;
    while (!pending.isEmpty()) {
        QTreeWidgetItem *node = pending.takeFirst();
        const TItemType kind = GetNodeItemType(node);
        if (kind == ItemType::Database && GetNodeItemType(node->parent()) == ItemType::Databases &&
            node->text(0) != live.database)
            continue;
        if (kind == ItemType::Schema && GetNodeItemType(node->parent()) == ItemType::Schemas &&
            node->text(0) != QLatin1String("public"))
            continue;
        QVERIFY2(form.ExpandNode(node, false), qPrintable(node->text(0)));
        QVERIFY2(errors.Texts.isEmpty(),
                 qPrintable(node->text(0) + ": " + errors.Texts.join(u'\n')));
        if (!IsContainerNode(node))
            continue;
        QVERIFY2(IsNodeLoaded(node), qPrintable(node->text(0)));
        opened.append(node->text(0));
        for (int i = 0; i < node->childCount(); ++i)
            if (IsContainerNode(node->child(i)))
                pending.append(node->child(i));
    }
    QVERIFY(opened.contains(QStringLiteral("Tables")));
}

QTEST_MAIN(TestTreePopulation)
void TestTreePopulation::batchedListingMatchesWholeFill_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("empty") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("one batch") << 1000;
    QTest::newRow("one batch and a row") << 1001;
    QTest::newRow("several batches") << 2500;
}

// A folder listed in batches, its nodes and list items made while the rows come, shows the
// same nodes in the same order, with the same images and rows, and the same list, as one
// filled from the whole listing and listed afterwards; a refresh, which changes the nodes it
// has only at the end, shows them again unchanged.
void TestTreePopulation::batchedListingMatchesWholeFill()
{
    QFETCH(int, count);
    SQLiteWindow w;
    QVERIFY(w.Open());
    execOn(w.connection, QStringLiteral("BEGIN"));
    // Made out of name order, some with a second column.
    for (int i = 0; i < count; ++i)
        execOn(w.connection, QStringLiteral("CREATE TABLE t%1 (id INTEGER%2)")
                                 .arg((i * 7919) % count)
                                 .arg(i % 3 ? QString() : QStringLiteral(", v TEXT")));
    execOn(w.connection, QStringLiteral("COMMIT"));
    QTreeWidgetItem *tables = w.OpenPath({QStringLiteral("main"), QStringLiteral("Tables")});
    QVERIFY(tables);
    QCOMPARE(tables->childCount(), count);
    const QStringList batched = folderPicture(*w.form, tables);

    TMainForm other;
    QTreeWidgetItem *node = FindConnectionNode(QStringLiteral("lite"), other.ObjectsTree);
    QVERIFY(other.ExpandNode(node, true));
    QTreeWidgetItem *mainDb = child(node, QStringLiteral("main"));
    QVERIFY(mainDb && other.ExpandNode(mainDb, false));
    QTreeWidgetItem *whole = child(mainDb, QStringLiteral("Tables"));
    QVERIFY(whole);
    std::unique_ptr<TBaseQuery> query = CreateQuery(GetNodeConnection(whole));
    QVERIFY(ListFolder(*query, whole));
    QVERIFY(other.FillFolder(whole, query.get(), true, query->ColumnDefs));
    query->Close();
    SetNodeLoaded(whole, true);
    other.ObjectsTree->SortChildren(whole);
    // The list items the filling made ahead are gone by now: the list makes its own.
    QCoreApplication::processEvents();
    QCOMPARE(folderPicture(other, whole), batched);

    QTreeWidgetItem *first = count ? tables->child(0) : nullptr;
    w.form->RefreshNode(tables, QString());
    QCOMPARE(folderPicture(*w.form, tables), batched);
    if (first)
        QCOMPARE(tables->child(0), first);
}

// A fill given up before its end (the listing failed) leaves the folder as it was: its
// nodes, rows and list. A child deleted while the fill runs is made anew by its end.
void TestTreePopulation::unfinishedFillLeavesFolderAsItWas()
{
    SQLiteWindow w;
    QVERIFY(w.Open());
    TMainForm &form = *w.form;
    execOn(w.connection, QStringLiteral("CREATE TABLE a (id INTEGER)"));
    execOn(w.connection, QStringLiteral("CREATE TABLE b (id INTEGER)"));
    QTreeWidgetItem *tables = w.OpenPath({QStringLiteral("main"), QStringLiteral("Tables")});
    QVERIFY(tables);
    QTreeWidgetItem *a = child(tables, QStringLiteral("a"));
    TNodeDataset *rowsBefore = GetNodeData(tables)->NodeDataset();
    const QStringList before = folderPicture(form, tables);

    std::unique_ptr<TBaseQuery> query = CreateQuery(w.connection);
    QVERIFY(ListFolder(*query, tables));
    const TStrArray names = GetColumnDefFieldNames(query->ColumnDefs);
    QList<TVariantArray> listed;
    for (query->First(); !query->Eof(); query->Next())
        listed << GetRowValues(query.get(), names);
    QCOMPARE(listed.size(), 2);
    {
        TFolderFill fill(form, tables, ItemType::Table);
        QVERIFY(fill.Begin(query->FieldDefs(), query->ColumnDefs));
        for (const TVariantArray &row : std::as_const(listed))
            fill.AddRow(row);
        TVariantArray extra = listed.first();
        extra[0] = QStringLiteral("zz");
        fill.AddRow(extra);
    }
    QCOMPARE(childTexts(tables), QStringList({"a", "b"}));
    QCOMPARE(child(tables, QStringLiteral("a")), a);
    QCOMPARE(GetNodeData(tables)->NodeDataset(), rowsBefore);
    QCOMPARE(folderPicture(form, tables), before);

    {
        TFolderFill fill(form, tables, ItemType::Table);
        QVERIFY(fill.Begin(query->FieldDefs(), query->ColumnDefs));
        for (const TVariantArray &row : std::as_const(listed))
            fill.AddRow(row);
        QVERIFY(form.DeleteNode(child(tables, QStringLiteral("b"))));
        QCOMPARE(childTexts(tables), QStringList{"a"});
        fill.Finish(true);
    }
    QCOMPARE(childTexts(tables), QStringList({"a", "b"}));
    QCOMPARE(child(tables, QStringLiteral("a")), a);
    QCOMPARE(folderPicture(form, tables), before);
}

void TestTreePopulation::fillMadeOffMainThread_data()
{
    QTest::addColumn<QStringList>("previous");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<int>("batch");
    QTest::addColumn<bool>("givenUp");
    QTest::addColumn<QStringList>("children");
    QTest::addColumn<QList<int>>("rowNos");
    QTest::addColumn<bool>("inOrder");
    QTest::newRow("in order") << QStringList() << QStringList{"a", "b", "c"} << 2 << false
                              << QStringList{"a", "b", "c"} << QList<int>{1, 2, 3} << true;
    QTest::newRow("out of order, a batch per row")
        << QStringList() << QStringList{"c", "a", "B", "b"} << 1 << false
        << QStringList{"B", "a", "b", "c"} << QList<int>{3, 2, 4, 1} << true;
    QTest::newRow("named twice: the later row")
        << QStringList() << QStringList{"b", "a", "b"} << 2 << false << QStringList{"a", "b"}
        << QList<int>{2, 3} << true;
    QTest::newRow("kept child first, new ones after")
        << QStringList{"a"} << QStringList{"c", "a", "b"} << 2 << false
        << QStringList{"a", "b", "c"} << QList<int>{2, 3, 1} << true;
    QTest::newRow("kept child after a new one")
        << QStringList{"b"} << QStringList{"c", "b", "a"} << 5 << false
        << QStringList{"b", "a", "c"} << QList<int>{2, 3, 1} << false;
    QTest::newRow("one vanished") << QStringList{"a", "x"} << QStringList{"b", "a"} << 1 << false
                                  << QStringList{"a", "b"} << QList<int>{2, 1} << true;
    QTest::newRow("given up after a batch")
        << QStringList{"a", "x"} << QStringList{"b", "a", "c"} << 1 << true << QStringList{"a", "x"}
        << QList<int>{1, 2} << true;
}

// Nodes and list items made on threads of their own while the rows come equal those made row
// by row on the main thread and listed by the list itself: the same children in the same
// order, rows, images and list. A fill given up part way leaves the folder as it was.
void TestTreePopulation::fillMadeOffMainThread()
{
    QFETCH(QStringList, previous);
    QFETCH(QStringList, listed);
    QFETCH(int, batch);
    QFETCH(bool, givenUp);
    QFETCH(QStringList, children);
    QFETCH(QList<int>, rowNos);
    QFETCH(bool, inOrder);
    // The listing's fields and a row of it, each listed name put into a copy.
    TFieldDefs fields;
    TMColumnDefs layout;
    TVariantArray sample;
    {
        SQLiteWindow w;
        QVERIFY(w.Open());
        execOn(w.connection, QStringLiteral("CREATE TABLE sample (id INTEGER)"));
        QTreeWidgetItem *tables = w.OpenPath({QStringLiteral("main"), QStringLiteral("Tables")});
        QVERIFY(tables);
        std::unique_ptr<TBaseQuery> query = CreateQuery(w.connection);
        QVERIFY(ListFolder(*query, tables));
        fields = query->FieldDefs();
        layout = query->ColumnDefs;
        sample = GetRowValues(query.get(), GetColumnDefFieldNames(layout));
    }
    QList<TVariantArray> rows;
    // Each row told apart by its root page: 100 for the first.
    QCOMPARE(sample.size(), 2);
    for (const QString &name : std::as_const(listed)) {
        rows << sample;
        rows.last()[0] = name;
        rows.last()[1] = 100 + rows.size() - 1;
    }
    // Each way in a window of its own, whose folder has the previous children.
    const auto open = [&](SQLiteWindow &W) -> QTreeWidgetItem * {
        if (!W.Open())
            return nullptr;
        for (const QString &name : std::as_const(previous))
            execOn(W.connection, QStringLiteral("CREATE TABLE \"%1\" (id INTEGER)").arg(name));
        return W.OpenPath({QStringLiteral("main"), QStringLiteral("Tables")});
    };
    SQLiteWindow made;
    QTreeWidgetItem *folder = open(made);
    QVERIFY(folder);
    QCOMPARE(childTexts(folder), previous);
    const QStringList before = folderPicture(*made.form, folder);
    TNodeDataset *rowsBefore = GetNodeData(folder)->NodeDataset();
    bool fillInOrder = false;
    {
        TFolderFill fill(*made.form, folder, ItemType::Table);
        TListedRows handed;
        std::thread maker([&] { fill.Build(handed); });
        handed.Start(fields, layout);
        for (qsizetype first = 0; first < rows.size(); first += batch) {
            handed.Put(std::vector<TVariantArray>(
                rows.cbegin() + first, rows.cbegin() + qMin(first + batch, rows.size())));
            if (givenUp)
                break;
        }
        handed.End(givenUp);
        maker.join();
        QVERIFY(!fill.Failed());
        if (!givenUp) {
            fill.Finish(true);
            fillInOrder = fill.InOrder();
        }
    }
    if (givenUp) {
        QCOMPARE(GetNodeData(folder)->NodeDataset(), rowsBefore);
        QCOMPARE(folderPicture(*made.form, folder), before);
        return;
    }
    QCOMPARE(childTexts(folder), children);
    QCOMPARE(fillInOrder, inOrder);
    QList<int> numbers;
    for (int i = 0; i < folder->childCount(); ++i)
        numbers << GetNodeData(folder->child(i))->RowNo;
    QCOMPARE(numbers, rowNos);
    for (int i = 0; i < folder->childCount(); ++i) {
        QTreeWidgetItem *node = folder->child(i);
        QCOMPARE(TCTreeView::NodeImageIndex(node), ItemTypeImageIndex(ItemType::Table));
        QCOMPARE(
            node->icon(0).cacheKey(),
            made.form->ObjectsTree->Images()->Icon(ItemTypeImageIndex(ItemType::Table)).cacheKey());
    }
    // The list takes the items made ahead.
    const QStringList picture = folderPicture(*made.form, folder);
    const TMListView *list = made.form->RightPanelFrame->ObjectsList;
    QCOMPARE(list->topLevelItemCount(), children.size());
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = GetListItemNode(list->topLevelItem(i));
        QVERIFY(node);
        QCOMPARE(GetNodeData(node)->ListItem, list->topLevelItem(i));
        QCOMPARE(list->topLevelItem(i)->text(0), node->text(0));
        QCOMPARE(list->topLevelItem(i)->text(1), QString::number(99 + GetNodeData(node)->RowNo));
    }

    SQLiteWindow byRow;
    QTreeWidgetItem *other = open(byRow);
    QVERIFY(other);
    {
        TFolderFill fill(*byRow.form, other, ItemType::Table);
        QVERIFY(fill.Begin(fields, layout));
        for (const TVariantArray &row : std::as_const(rows))
            fill.AddRow(row);
        fill.Finish(true);
    }
    // The list makes its own items.
    QCoreApplication::processEvents();
    QCOMPARE(folderPicture(*byRow.form, other), picture);
}

#include "tst_treepopulation.moc"

void TestTreePopulation::silentServerConnectCancels_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("database");
    QTest::newRow("postgresql") << QStringLiteral("postgresql") << QStringLiteral("none");
    QTest::newRow("mysql") << QStringLiteral("mysql") << QStringLiteral("none");
    QTest::newRow("firebird") << QStringLiteral("firebird") << QStringLiteral("/tmp/none.fdb");
}

// A server that accepts the connection and never answers: the window keeps processing events
// while the connect waits, shows a progress box, and Cancel gives the window back within two
// seconds, the connection free and unconnected, so that the next try starts afresh.
void TestTreePopulation::silentServerConnectCancels()
{
    QFETCH(QString, protocol);
    QFETCH(QString, database);
    SilentServer silent;
    QVERIFY(silent.Port() > 0);
    LiveSetting live;
    live.host = QStringLiteral("127.0.0.1");
    live.port = silent.Port();
    live.user = QStringLiteral("nobody");
    live.password = QStringLiteral("none");
    live.database = database;
    writeProfiles({{QStringLiteral("silent"), protocol, live}});
    TMainForm form;
    QTreeWidgetItem *node = FindConnectionNode(QStringLiteral("silent"), form.ObjectsTree);
    QVERIFY(node);
    TMConnection *connection = GetNodeData(node)->Connection();

    for (int attempt = 0; attempt < 2; ++attempt) {
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(10);
        QElapsedTimer sinceCancel;
        bool shown = false;
        QTimer::singleShot(800, [&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *progress =
                    top->findChild<QProgressDialog *>(QStringLiteral("ConnectProgress"));
                if (!progress && top->objectName() == QLatin1String("ConnectProgress"))
                    progress = qobject_cast<QProgressDialog *>(top);
                if (progress) {
                    shown = progress->isVisible();
                    sinceCancel.start();
                    QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
                    return;
                }
            }
        });
        ErrorBoxes errors;
        QVERIFY(!form.ExpandNode(node, true));
        QVERIFY(sinceCancel.isValid());
        QVERIFY2(TestSupport::prompt(sinceCancel.elapsed()),
                 qPrintable(QString::number(sinceCancel.elapsed())));
        QVERIFY(shown);
        // The 10 ms timer went on while the connect waited on the network.
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
        QVERIFY(errors.Texts.isEmpty());
        QVERIFY(!connection->Connected());
        QVERIFY(!connection->SessionInUse());
        QVERIFY(!IsNodeLoaded(node));
        QCOMPARE(node->childCount(), 0);
    }
}

// While a folder is listed (the listing waits on a lock another session holds), the window takes
// the user's input: a page's tab clicked comes to the front and a second connection opens on a
// double click. The busy connection refuses a command naming the listing, the node being
// listed and the main window stay, and the listing ends once the lock goes.
void TestTreePopulation::windowUsableWhileFolderListed()
{
    QUORNELL_REQUIRE_LIVE(setting, Server::PostgreSQL);
    writeProfiles({{QStringLiteral("pg"), QStringLiteral("postgresql"), setting},
                   {QStringLiteral("second"), QStringLiteral("postgresql"), setting}});
    const QString schema = uniqueName(QStringLiteral("wl"));
    TMConnection locker;
    configureLive(locker, QStringLiteral("postgresql"), setting);
    locker.Connect();
    locker.ExecuteSQL(QStringLiteral("CREATE SCHEMA %1").arg(schema));
    const auto dropSchema = qScopeGuard([&] {
        execQuietly(locker, QStringLiteral("ROLLBACK"));
        execQuietly(locker, QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    });
    locker.ExecuteSQL(QStringLiteral("CREATE TABLE %1.t1 (id integer)").arg(schema));

    TMainForm form;
    form.resize(1000, 700);
    form.show();
    QTreeWidgetItem *pg = FindConnectionNode(QStringLiteral("pg"), form.ObjectsTree);
    QTreeWidgetItem *second = FindConnectionNode(QStringLiteral("second"), form.ObjectsTree);
    QVERIFY(pg && second);
    QVERIFY(form.ExpandNode(pg, true));
    QTreeWidgetItem *node = pg;
    for (const QString &name :
         {QStringLiteral("Databases"), setting.database, QStringLiteral("Schemas"), schema}) {
        node = child(node, name);
        QVERIFY2(node && form.ExpandNode(node, true), qPrintable(name));
    }
    QTreeWidgetItem *tables = child(node, QStringLiteral("Tables"));
    QTreeWidgetItem *views = child(node, QStringLiteral("Views"));
    QVERIFY(tables && views);
    // A page beside the objects list: the data page of t1.
    QVERIFY(form.ExpandNode(tables, true));
    QVERIFY(form.OpenDataPage(child(tables, QStringLiteral("t1"))));
    TMExtendedNotebook *pages = form.GetObjectsPageControl();
    QCOMPARE(pages->count(), 2);
    pages->setCurrentIndex(0);
    SetNodeLoaded(tables, false);
    form.ObjectsTree->collapseItem(tables);

    // Sizing the table waits for the lock: the listing of Tables waits with it.
    locker.ExecuteSQL(QStringLiteral("BEGIN"));
    locker.ExecuteSQL(QStringLiteral("LOCK TABLE %1.t1 IN ACCESS EXCLUSIVE MODE").arg(schema));
    bool listing = false;
    bool switched = false;
    bool closed = true;
    bool deleted = true;
    bool secondOpened = false;
    bool autoCommitSet = true;
    bool maintained = true;
    QStringList refusals;
    // Closing the window meanwhile asks whether to stop the listing: answered No.
    std::unique_ptr<MessageAnswers> closeQuestion;
    QTimer::singleShot(600, [&] {
        listing = form.LoadingNodeAtOrBelow(tables) == tables;
        QTabBar *bar = pages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        switched = pages->currentIndex() == 1;
        form.ObjectsTree->scrollToItem(second);
        const QRect rect = form.ObjectsTree->visualItemRect(second);
        QTest::mouseClick(form.ObjectsTree->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(form.ObjectsTree->viewport(), Qt::LeftButton, {}, rect.center());
        {
            ErrorBoxes boxes;
            form.ExpandNode(views, true);
            deleted = form.DeleteNode(node);
            // Commands that would wait for the session are refused as well.
            autoCommitSet = SetConnectionsAutoCommit(&form, {pg}, false);
            maintained = EmptyTables(&form, {node});
            refusals = boxes.Texts;
        }
        closeQuestion =
            std::make_unique<MessageAnswers>(QList<QMessageBox::StandardButton>{QMessageBox::No});
        closed = form.close();
    });
    // Once the second connection is open the lock goes.
    QTimer::singleShot(2500, [&] {
        secondOpened = IsNodeLoaded(second) && second->childCount() > 0;
        locker.ExecuteSQL(QStringLiteral("ROLLBACK"));
    });
    QVERIFY(form.ExpandNode(tables, true));
    QVERIFY(listing);
    QVERIFY(switched);
    QVERIFY(secondOpened);
    QCOMPARE(refusals.size(), 3);
    for (const QString &refusal : std::as_const(refusals))
        QVERIFY2(refusal.contains(QStringLiteral("\"Listing Tables\"")),
                 qPrintable(refusals.join(u'\n')));
    QVERIFY(!deleted);
    QVERIFY(!autoCommitSet);
    QVERIFY(!maintained);
    QVERIFY(GetNodeConnection(node)->AutoCommit());
    QVERIFY(!closed);
    QVERIFY(closeQuestion && closeQuestion->Texts.size() == 1);
    QVERIFY2(closeQuestion->Texts.value(0).contains(QStringLiteral("Listing Tables")),
             qPrintable(closeQuestion->Texts.join(u'\n')));
    closeQuestion.reset();
    QVERIFY(form.isVisible());
    QCOMPARE(childTexts(tables), QStringList{QStringLiteral("t1")});
    // Free again: the views are listed now.
    QVERIFY(form.ExpandNode(views, true));
}

// The nodes of a listed folder are made first and go into the tree at once: the view lays
// them out once, not once per node.
void TestTreePopulation::largeFolderChangedWhileShown_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("nothing") << QString();
    QTest::newRow("a child deleted") << QStringLiteral("delete");
    QTest::newRow("a child deleted, one made") << QStringLiteral("delete and add");
}

// A folder too large for one event turn goes into the tree in one and into the list in later
// ones. A child deleted (and one made, where the allocator likes to put it) in the turn after
// the tree took its children leaves the list showing exactly the tree's children, each item
// linked to its own node; a second expand lists the folder the same way.
void TestTreePopulation::largeFolderChangedWhileShown()
{
    QFETCH(QString, meanwhile);
    SQLiteWindow w;
    QVERIFY(w.Open());
    const int count = LargeFolderChildren + 200;
    execOn(w.connection, QStringLiteral("BEGIN"));
    for (int i = 0; i < count; ++i)
        execOn(w.connection,
               QStringLiteral("CREATE TABLE t%1 (id INTEGER)").arg(i, 4, 10, QChar(u'0')));
    execOn(w.connection, QStringLiteral("COMMIT"));
    QTreeWidgetItem *mainDb = w.OpenPath({QStringLiteral("main")});
    QVERIFY(mainDb);
    QTreeWidgetItem *tables = child(mainDb, QStringLiteral("Tables"));
    QVERIFY(tables);
    TMainForm &form = *w.form;
    const auto listed = [&] {
        QStringList lines;
        const TMListView *list = form.RightPanelFrame->ObjectsList;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = list->topLevelItem(i);
            QTreeWidgetItem *node = GetListItemNode(item);
            const bool linked = node && tables->indexOfChild(node) >= 0 &&
                                GetNodeData(node)->ListItem == item &&
                                node->text(0) == item->text(0);
            lines << item->text(0) + (linked ? QString() : QStringLiteral(" (unlinked)"));
        }
        return lines;
    };
    int changes = 0;
    QAbstractItemModel *model = form.ObjectsTree->model();
    const QMetaObject::Connection watch = connect(
        model, &QAbstractItemModel::rowsInserted, model, [&](const QModelIndex &Parent, int, int) {
            if (meanwhile.isEmpty() || Parent.data() != QStringLiteral("Tables") || changes++ > 0)
                return;
            // Runs at the first event turn after the children went in.
            QMetaObject::invokeMethod(
                &form,
                [&] {
                    QVERIFY(form.DeleteNode(child(tables, QStringLiteral("t0003"))));
                    if (meanwhile == u"delete and add")
                        form.AddNode(tables, {QStringLiteral("new")}, ItemType::Table, nullptr,
                                     false, false);
                },
                Qt::QueuedConnection);
        });
    QVERIFY(form.ExpandNode(tables, true));
    QVERIFY(form.ShowFolder(tables, true));
    disconnect(watch);
    QCoreApplication::processEvents();
    QStringList names = childTexts(tables);
    QCOMPARE(listed(), names);
    QCOMPARE(names.contains(QStringLiteral("t0003")), meanwhile.isEmpty());
    QCOMPARE(names.size(), count + (meanwhile == u"delete and add") - !meanwhile.isEmpty());

    // Again from the server.
    QVERIFY(form.DeleteNode(child(tables, QStringLiteral("t0000"))));
    SetNodeLoaded(tables, false);
    QVERIFY(form.ExpandNode(tables, true));
    QVERIFY(form.ShowFolder(tables, true));
    QCOMPARE(childTexts(tables).size(), count);
    QCOMPARE(listed(), childTexts(tables));
}

void TestTreePopulation::folderInsertsItsNodesAtOnce()
{
    SQLiteWindow w;
    QVERIFY(w.Open());
    constexpr int Count = 300;
    execOn(w.connection, QStringLiteral("BEGIN"));
    for (int i = 0; i < Count; ++i)
        execOn(w.connection, QStringLiteral("CREATE TABLE t%1 (id INTEGER)").arg(i));
    execOn(w.connection, QStringLiteral("COMMIT"));
    QTreeWidgetItem *mainDb = w.OpenPath({QStringLiteral("main")});
    QVERIFY(mainDb);
    QTreeWidgetItem *tables = child(mainDb, QStringLiteral("Tables"));
    QVERIFY(tables);
    int insertions = 0;
    int inserted = 0;
    QAbstractItemModel *model = w.form->ObjectsTree->model();
    connect(model, &QAbstractItemModel::rowsInserted, model,
            [&](const QModelIndex &Parent, int First, int Last) {
                if (Parent.isValid() && Parent.data() == QStringLiteral("Tables")) {
                    ++insertions;
                    inserted += Last - First + 1;
                }
            });
    QVERIFY(w.form->ExpandNode(tables, true));
    QCOMPARE(tables->childCount(), Count);
    QCOMPARE(inserted, Count);
    QCOMPARE(insertions, 1);
    // Every node shows its image as one added alone would.
    for (int i = 0; i < Count; ++i)
        QVERIFY(!tables->child(i)->icon(0).isNull());
    // The list shows them all.
    QVERIFY(w.form->ShowFolder(tables, true));
    QCOMPARE(w.form->RightPanelFrame->ObjectsList->topLevelItemCount(), Count);
}
