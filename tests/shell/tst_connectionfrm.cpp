/*
 * Drives TConnectionFrame without a real server: a scripted driver records the SQL it is given and
 * can refuse logins or statements, and FakeTree plays the object tree. The tests set names, a
 * connection or a node on the frame and then read back the caption, the recorded statements, the
 * node path and the events fired. Where a tree is used, the resolver and the tree view are set
 * before the node. The scripted driver is shared by the whole program, so it is reset before each
 * test. CloneConnection is tested here too, without a frame.
 */
#include "faketree.h"
#include "support/errorboxes.h"
#include "support/scripteddialect.h"

#include "core/basequery.h"
#include "core/connectionclone.h"
#include "core/mconnection.h"
#include "platform/access/scripted/scripteddriver.h"
#include "shell/connectionfrm.h"

#include <QTabWidget>
#include <QtTest>

using namespace Access;

// Qt Test finds the cases as private slots, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending.
class TestConnectionFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void caption_data();
    void caption();
    void captionNeedsParentAndName();
    void setDatabaseAndSchema_data();
    void setDatabaseAndSchema();
    void modifiedOnlyWhenReady();
    void dialectFollowsConnection();
    void openConnects();
    void objectChanged_data();
    void objectChanged();
    void objectChangedWithoutFolder();
    void newObjectPathAndNodes();
    void cloneConnection();
    void executeScript();
    void statusMessage();
};

namespace
{
// Four parts divided by backslashes. A table below this folder is the fifth part, at index 4 of
// the node path.
const QString TablesPath = QStringLiteral("local\\Databases\\shop\\Tables");
} // namespace

// Qt Test calls this before every test function and every data row. The driver's state is static,
// so replies, planned failures and logged statements would otherwise leak into the next run.
void TestConnectionFrame::init()
{
    ScriptedDriver::reset();
}

void TestConnectionFrame::caption_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("caption");
    QTest::newRow("database") << "ORDERS"
                              << "SALES"
                              << ""
                              << "PROD"
                              << "ORDERS@SALES (PROD)";
    QTest::newRow("schema") << "ORDERS"
                            << ""
                            << "PUBLIC"
                            << "PROD"
                            << "ORDERS@PUBLIC (PROD)";
    QTest::newRow("both") << "ORDERS"
                          << "SALES"
                          << "PUBLIC"
                          << "PROD"
                          << "ORDERS@SALES.PUBLIC (PROD)";
    QTest::newRow("neither") << "ORDERS"
                             << ""
                             << ""
                             << "PROD"
                             << "ORDERS (PROD)";
    QTest::newRow("no connection name") << "ORDERS"
                                        << "SALES"
                                        << ""
                                        << ""
                                        << "ORDERS@SALES";
    QTest::newRow("name alone") << "ORDERS"
                                << ""
                                << ""
                                << ""
                                << "ORDERS";
    // The expected "before" is the title that caption() gives the page at the start, so this row
    // proves that the title is left alone.
    QTest::newRow("no object name") << ""
                                    << "SALES"
                                    << "PUBLIC"
                                    << "PROD"
                                    << "before";
}

void TestConnectionFrame::caption()
{
    QFETCH(QString, object);
    QFETCH(QString, database);
    QFETCH(QString, schema);
    QFETCH(QString, connection);
    QFETCH(QString, caption);
    QWidget page;
    // A title set beforehand tells "not written" apart from "written as empty".
    page.setWindowTitle("before");
    // The page owns the frame and deletes it. The caption appears as the window title of this
    // parent, not of the frame.
    auto *frame = new TConnectionFrame(&page);
    // Setters in the order the main window uses; each one shows the caption so far.
    frame->SetConnectionName(connection);
    frame->SetDatabase(database);
    frame->SetSchema(schema);
    frame->SetObjectName(object);
    QCOMPARE(page.windowTitle(), caption);
    // A later change shows at once.
    if (!object.isEmpty()) {
        frame->SetConnectionName("OTHER");
        QVERIFY(page.windowTitle().endsWith(" (OTHER)"));
    }
}

// The frame has an object name but no parent, and must not fall back to its own window title. The
// missing name is covered by the last row of caption_data.
void TestConnectionFrame::captionNeedsParentAndName()
{
    TConnectionFrame frame;
    frame.SetObjectName("ORDERS");
    QCOMPARE(frame.windowTitle(), QString());
}

// Each row lists the exact statements expected. A PostgreSQL session cannot change its database,
// so "shop" yields no statement there and only the schema does. In the last row both names are
// empty, as they are in a new frame, so nothing changes.
void TestConnectionFrame::setDatabaseAndSchema_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("mysql switches the database") << "scripted-mysql"
                                                 << "shop"
                                                 << "" << QStringList{"USE `shop`"};
    QTest::newRow("postgresql switches the schema only")
        << "scripted-postgresql"
        << "shop"
        << "sales" << QStringList{"SET SEARCH_PATH TO \"sales\""};
    QTest::newRow("same names do nothing") << "scripted-mysql"
                                           << ""
                                           << "" << QStringList();
}

void TestConnectionFrame::setDatabaseAndSchema()
{
    QFETCH(QString, protocol);
    QFETCH(QString, database);
    QFETCH(QString, schema);
    QFETCH(QStringList, statements);
    TMConnection conn;
    // The statement log is later compared as a whole, so neither connecting nor setting the object
    // name may leave a statement in it.
    ScriptedDialect::connect(conn, protocol);
    QWidget page;
    auto *frame = new TConnectionFrame(&page);
    frame->SetConnection(&conn);
    frame->SetObjectName("t");
    // Overwrites the caption written by SetObjectName, so that any later refresh becomes visible.
    // The title must stay "unchanged" exactly in the row that expects no statements.
    page.setWindowTitle("unchanged");
    frame->SetDatabase(database);
    frame->SetSchema(schema);
    QCOMPARE(ScriptedDriver::statements(), statements);
    QCOMPARE(page.windowTitle() == "unchanged", statements.isEmpty());
    // The same name again runs nothing.
    ScriptedDriver::clearLog();
    frame->SetDatabase(database);
    frame->SetSchema(schema);
    QCOMPARE(ScriptedDriver::statements(), QStringList());
}

void TestConnectionFrame::modifiedOnlyWhenReady()
{
    TConnectionFrame frame;
    QVERIFY(frame.Ready);
    QVERIFY(!frame.GetModified());
    // With Ready false, SetModified(true) has no effect; the same call with Ready true sets the
    // flag.
    frame.Ready = false;
    frame.SetModified(true);
    QVERIFY(!frame.GetModified());
    frame.Ready = true;
    frame.SetModified(true);
    QVERIFY(frame.GetModified());
}

void TestConnectionFrame::dialectFollowsConnection()
{
    // Neither connection is ever opened: the protocol alone is enough for the frame to pick the
    // database kind and create the query object.
    TMConnection pg, my;
    pg.SetProtocol("scripted-postgresql");
    my.SetProtocol("scripted-mysql");
    TConnectionFrame frame;
    QCOMPARE(frame.GetBaseQuery(), nullptr);
    QCOMPARE(frame.GetDatabaseKind(), DatabaseKind::None);
    frame.SetConnection(&pg);
    TBaseQuery *first = frame.GetBaseQuery();
    QVERIFY(first);
    QCOMPARE(first->Connection(), &pg);
    // Repeated calls return the same object, so the query is kept and not built anew for each
    // caller.
    QCOMPARE(frame.GetBaseQuery(), first);
    // Setting the same connection again keeps the query, and a null pointer is ignored.
    // SetConnection(nullptr) therefore cannot be used to detach a frame from its connection.
    frame.SetConnection(&pg);
    frame.SetConnection(nullptr);
    QCOMPARE(frame.GetConnection(), &pg);
    QCOMPARE(frame.GetBaseQuery(), first);
    frame.SetConnection(&my);
    QCOMPARE(frame.GetDatabaseKind(), DatabaseKind::MySQL);
    // Changing to another connection must give a query bound to that one; a query kept from before
    // would still report &pg.
    TBaseQuery *second = frame.GetBaseQuery();
    QVERIFY(second);
    QCOMPARE(second->Connection(), &my);
}

void TestConnectionFrame::openConnects()
{
    TMConnection conn;
    conn.SetProtocol("scripted-postgresql");
    QWidget page;
    auto *frame = new TConnectionFrame(&page);
    frame->SetObjectName("t");
    // Without a connection Open has nothing to open and returns false.
    QVERIFY(!frame->Open());
    frame->SetConnection(&conn);
    // A refused login is shown and gives false.
    ScriptedDriver::failOpen("password authentication failed", 0, {}, 1);
    {
        ErrorBoxes boxes;
        QVERIFY(!frame->Open());
        // QTRY_COMPARE keeps the event loop running while it waits, so the box may also appear
        // after Open has returned.
        QTRY_COMPARE(boxes.Texts.size(), 1);
        QVERIFY(boxes.Texts[0].contains("password authentication failed"));
    }
    QVERIFY(!conn.Connected());
    // The failed login leaves the caption as it was, with nothing but the object name.
    QCOMPARE(page.windowTitle(), QString("t"));
    QVERIFY(frame->Open());
    QVERIFY(conn.Connected());
    // Opening an open connection succeeds without another login, which the unchanged count shows.
    const int opens = ScriptedDriver::openCount();
    QVERIFY(frame->Open());
    QCOMPARE(ScriptedDriver::openCount(), opens);
}

// The two ways a path changes: a new object is appended to the four folder parts, while saving t1
// as t5 replaces the fifth part.
void TestConnectionFrame::objectChanged_data()
{
    QTest::addColumn<bool>("isNewObject");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("new object appended to the folder path") << true << "t4" << TablesPath + "\\t4";
    QTest::newRow("saved under a new name") << false << "t5" << TablesPath + "\\t5";
}

void TestConnectionFrame::objectChanged()
{
    QFETCH(bool, isNewObject);
    QFETCH(QString, name);
    QFETCH(QString, path);
    FakeTree tree;
    // A new object starts from the folder, an existing one from its own node t1.
    QTreeWidgetItem *start = tree.Open(TablesPath + (isNewObject ? "" : "\\t1"));
    QVERIFY(start);
    TConnectionFrame frame;
    frame.SetNodeResolver(tree.Resolver);
    frame.SetTreeView(&tree.Tree);
    if (isNewObject) {
        // A null node followed by a parent folder is what makes the frame treat its object as new.
        frame.SetNode(nullptr);
        frame.SetParentNode(start);
    } else {
        frame.SetNode(start);
    }
    QCOMPARE(frame.GetIsNew(), isNewObject);
    // Nothing without the event.
    frame.DoObjectChanged(isNewObject, name, ItemType::Table);
    // With no handlers set, the path keeps its length: four parts for the folder, five with t1.
    QCOMPARE(frame.GetNodePath()->Count(), isNewObject ? 4 : 5);

    QStringList refreshed;
    QString changedFolder, changedObject;
    // Plays the part of the window that reloads the folder. The object's node exists only after
    // this reload, so the refresh has to run before OnObjectChanged is given the node. The path is
    // noted before Load replaces the nodes.
    frame.OnRefreshNode = [&](QTreeWidgetItem *Node, const QString &Select) {
        refreshed.append(FakeTree::PathText(Node) + " > " + Select);
        // The server now lists the saved object; the reload makes new nodes.
        tree.Children[TablesPath].append({ItemType::Table, name});
        tree.Load(Node);
    };
    frame.OnObjectChanged = [&](QTreeWidgetItem *Folder, QTreeWidgetItem *Object, bool IsNew,
                                const QString &Name, TItemType Type) {
        // Paths are stored in place of pointers, so the checks below compare positions in the tree
        // and do not depend on which nodes the reload made.
        changedFolder = FakeTree::PathText(Folder);
        changedObject = FakeTree::PathText(Object);
        QCOMPARE(IsNew, isNewObject);
        QCOMPARE(Name, name);
        QCOMPARE(Type, ItemType::Table);
    };
    frame.DoObjectChanged(isNewObject, name, ItemType::Table);
    QCOMPARE(frame.GetNodePath()->GetText(), path);
    QCOMPARE(frame.GetNodePath()->GetItem(4).ItemType, ItemType::Table);
    QCOMPARE(refreshed, QStringList{TablesPath + " > " + name});
    QCOMPARE(changedFolder, TablesPath);
    QCOMPARE(changedObject, path);
}

void TestConnectionFrame::objectChangedWithoutFolder()
{
    FakeTree tree;
    TConnectionFrame frame;
    frame.SetNodeResolver(tree.Resolver);
    frame.SetTreeView(&tree.Tree);
    frame.SetNode(tree.Open(TablesPath + "\\t1"));
    // clear() deletes the tree items and the failing "local" stops them from being loaded again,
    // so the frame is left with a path that leads to no node.
    tree.Failing.insert("local");
    tree.Tree.clear();
    bool fired = false;
    frame.OnRefreshNode = [&](QTreeWidgetItem *, const QString &) { fired = true; };
    frame.OnObjectChanged = [&](QTreeWidgetItem *, QTreeWidgetItem *, bool, const QString &,
                                TItemType) { fired = true; };
    // No event may fire without a folder to pass, yet the path still takes the new name, so t1
    // becomes t9.
    frame.DoObjectChanged(false, "t9", ItemType::Table);
    QVERIFY(!fired);
    QCOMPARE(frame.GetNodePath()->GetText(), TablesPath + "\\t9");
}

void TestConnectionFrame::newObjectPathAndNodes()
{
    FakeTree tree;
    QTreeWidgetItem *folder = tree.Open(TablesPath);
    TConnectionFrame frame;
    frame.SetNodeResolver(tree.Resolver);
    frame.SetTreeView(&tree.Tree);
    // Sets the frame up for a new object: the path is that of the folder, GetNode is null and
    // GetParentNode gives the folder.
    frame.SetNode(nullptr);
    frame.SetParentNode(folder);
    QCOMPARE(frame.GetNodePath()->GetText(), TablesPath);
    QCOMPARE(frame.GetNode(), nullptr);
    QCOMPARE(frame.GetParentNode(), folder);
    // A second folder does not replace the path.
    frame.SetParentNode(tree.Open("local\\Databases"));
    QCOMPARE(frame.GetNodePath()->GetText(), TablesPath);
    QTreeWidgetItem *opened = nullptr;
    frame.OnOpenObject = [&](QTreeWidgetItem *, QTreeWidgetItem *Object, int) { opened = Object; };
    // The new object has no node yet, so there is nothing to open and opened stays null.
    frame.DoOpenObject();
    QCOMPARE(opened, nullptr);
    QTreeWidgetItem *wanted = nullptr;
    frame.OnNewObject = [&](QTreeWidgetItem *Folder) { wanted = Folder; };
    frame.DoNewObject();
    QCOMPARE(wanted, folder);

    QTreeWidgetItem *t2 = tree.Find(TablesPath + "\\t2");
    // Giving the frame a real node ends the new state. The path now ends in t2, and the parent is
    // found from it as the same folder.
    frame.SetNode(t2);
    QVERIFY(!frame.GetIsNew());
    QCOMPARE(frame.GetNode(), t2);
    QCOMPARE(frame.GetParentNode(), folder);
    frame.DoOpenObject();
    QCOMPARE(opened, t2);
    // The tree is rebuilt: the path finds the new nodes.
    tree.Load(folder);
    // The rebuild replaced the nodes, so t2 must not be used any more. The comparison goes by
    // path, as the frame looks its node up again from there.
    QCOMPARE(FakeTree::PathText(frame.GetNode()), TablesPath + "\\t2");
}

void TestConnectionFrame::cloneConnection()
{
    // A null source gives a null clone, so callers may pass a connection that is not set.
    QCOMPARE(CloneConnection(nullptr), nullptr);
    TMConnection source;
    source.SetProtocol("scripted-postgresql");
    source.SetHostName("db.example");
    source.SetPort(6543);
    source.SetUser("alice");
    source.SetPassword("secret");
    source.SetDatabase("shop");
    source.SetLibraryLocation("/opt/libpq.so.5");
    source.SetSSLMode("require");
    source.SetAutoCommit(false);
    int asked = 0;
    // The handler counts its calls through a reference, which later shows whether the clone
    // carries the same handler.
    source.OnConfirmClose = [&](TMConnection *, QTreeWidgetItem *, bool &) { ++asked; };
    // The source is opened first to show that the clone copies the settings but not the open
    // state.
    source.Connect();
    const auto clone = CloneConnection(&source);
    QVERIFY(!clone->Connected());
    QCOMPARE(clone->Protocol(), source.Protocol());
    QCOMPARE(clone->DatabaseKind(), DatabaseKind::PostgreSQL);
    QCOMPARE(clone->HostName(), QString("db.example"));
    QCOMPARE(clone->Port(), 6543);
    QCOMPARE(clone->User(), QString("alice"));
    QCOMPARE(clone->Password(), QString("secret"));
    QCOMPARE(clone->Database(), QString("shop"));
    QCOMPARE(clone->LibraryLocation(), QString("/opt/libpq.so.5"));
    QCOMPARE(clone->Properties(), source.Properties());
    QCOMPARE(clone->GetSSLMode(), QString("require"));
    QVERIFY(!clone->AutoCommit());
    QCOMPARE(clone->TransactIsolationLevel(), source.TransactIsolationLevel());
    QVERIFY(clone->OnConfirmClose);
    bool allow = true;
    // Calling the handler on the clone raises the source's counter from 0 to 1, so it was copied
    // along with the settings.
    clone->OnConfirmClose(clone.get(), nullptr, allow);
    QCOMPARE(asked, 1);
}

void TestConnectionFrame::executeScript()
{
    TConnectionFrame frame;
    // Without a connection the script is silently dropped: it does not throw, and the count of
    // statements at the end shows that nothing ran.
    frame.ExecuteScript({"CREATE TABLE a (x INT);"}, ";");
    TMConnection conn;
    ScriptedDialect::connect(conn, "scripted-postgresql");
    frame.SetConnection(&conn);
    // Only statements beginning with CREATE TABLE b get the error; the scripts for a and c go
    // through.
    ScriptedDriver::onMatch("^CREATE TABLE b", ScriptedReply::error("relation exists"));
    frame.ExecuteScript({"CREATE TABLE a (x INT);", "CREATE TABLE c (x INT);"}, ";");
    // The failing statement stops the script and reaches the caller.
    QVERIFY_THROWS_EXCEPTION(
        std::exception,
        frame.ExecuteScript({"CREATE TABLE b (x INT);", "CREATE TABLE d (x INT);"}, ";"));
    const QStringList run = ScriptedDriver::statements();
    // The log covers all three calls: nothing from the first, a and c from the second, and b from
    // the third, as a failed statement is logged too. The table d is missing because the error
    // ended that script.
    QCOMPARE(run.size(), 3);
    QVERIFY(run[0].startsWith("CREATE TABLE a"));
    QVERIFY(run[1].startsWith("CREATE TABLE c"));
    QVERIFY(run[2].startsWith("CREATE TABLE b"));
}

void TestConnectionFrame::statusMessage()
{
    FakeTree tree;
    QTreeWidgetItem *folder = tree.Open(TablesPath);
    TConnectionFrame frame;
    frame.SetTreeView(&tree.Tree);
    frame.SetNodeResolver(tree.Resolver);
    frame.SetNode(tree.Find(TablesPath + "\\t1"));
    // Without a handler the update must simply pass.
    frame.UpdateStatus();
    QObject *sender = nullptr;
    QTreeWidgetItem *node = nullptr;
    TStatusBarMessage message;
    frame.OnStatusChange = [&](QObject *S, QTreeWidgetItem *N, const TStatusBarMessage &M) {
        sender = S;
        node = N;
        message = M;
    };
    frame.UpdateStatus();
    QCOMPARE(sender, &frame);
    // The event carries the folder that holds t1, not the node of t1 itself.
    QCOMPARE(node, folder);
    QCOMPARE(message.Flags, 7);
    QCOMPARE(message.PanelIndex, 2);
    QCOMPARE(message.ImageIndex, -1);
    QCOMPARE(message.Text, QString());
    QVERIFY(message.ImageEnabled);
}

QTEST_MAIN(TestConnectionFrame)
#include "tst_connectionfrm.moc"
