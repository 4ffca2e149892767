/*
 * Qt Test cases for a navigation box, which shows the path of a tree node as a row of buttons and
 * keeps paths left earlier as its list entries. Most cases build the same small tree, pass nodes
 * to SetNode and compare the current path, the entries and the button captions. The order of the
 * SetNode calls matters, because a path becomes an entry when the box leaves it for another
 * branch. Further cases cover path objects on their own, clicks, menus, shortening in a narrow box
 * and the lifetime of the image list.
 */
#include "controls/MNavigationBox.h"
#include "controls/MTreeView.h"
#include "controls/imagelist.h"

#include <QMenu>
#include <QtTest>

namespace
{
// A tree conn/db/{tables/{t1, t2}, views} and conn2.
struct TTreeFixture {
    // The tree owns its top-level nodes and they own their children, so the node pointers below
    // are never deleted by hand.
    TMTreeView Tree;
    QTreeWidgetItem *Conn;
    QTreeWidgetItem *Db;
    QTreeWidgetItem *Tables;
    QTreeWidgetItem *T1;
    QTreeWidgetItem *T2;
    QTreeWidgetItem *Views;
    QTreeWidgetItem *Conn2;

    TTreeFixture()
    {
        // The image numbers differ between the levels and between tables and views, so a test can
        // tell from the number alone which part supplied an image. For example 4 can only come
        // from db and 9 only from views.
        Conn = Node(nullptr, "conn", 2);
        Db = Node(Conn, "db", 4);
        Tables = Node(Db, "tables", 7);
        T1 = Node(Tables, "t1", 8);
        T2 = Node(Tables, "t2", 8);
        Views = Node(Db, "views", 9);
        Conn2 = Node(nullptr, "conn2", 2);
    }
    QTreeWidgetItem *Node(QTreeWidgetItem *Parent, const char *Text, int Image)
    {
        // The constructors attach the node, so the order of the calls in TTreeFixture is the order
        // of siblings in the tree.
        auto *node =
            Parent ? new QTreeWidgetItem(Parent, {Text}) : new QTreeWidgetItem(&Tree, {Text});
        TCTreeView::SetNodeImageIndex(node, Image);
        return node;
    }
};

// Gives the entries in list order. The current path appears here only if it has been remembered
// too.
QStringList Entries(const TMNavigationBox &Box)
{
    QStringList entries;
    for (int i = 0; i < Box.count(); ++i)
        entries.append(Box.itemText(i));
    return entries;
}

// Counts from 1 because button 0 is the root button, which stands for no part of the path.
QStringList Captions(const TMNavigationBar *Bar, bool VisibleOnly = false)
{
    QStringList captions;
    for (int i = 1; i < Bar->ButtonCount(); ++i) {
        // isHidden reports a button's own hidden state. isVisible would be false for all buttons
        // as long as the box itself is not shown.
        if (!VisibleOnly || !Bar->Buttons(i)->isHidden())
            captions.append(Bar->Buttons(i)->text());
    }
    return captions;
}

// Builds a path with one part per text and -1 as the data of each. The caller owns the result,
// hence the unique_ptr around the calls.
TMNavigationItem *Path(const QStringList &Texts)
{
    auto *item = new TMNavigationItem;
    for (const QString &text : Texts)
        item->AddPart(text, -1);
    return item;
}
} // namespace

// Qt Test runs the private slots in the order declared here and finds the rows of a test through
// the slot of the same name with _data added, so renaming one means renaming both.
class TestMNavigationBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void itemTexts();
    void samePath_data();
    void samePath();
    void startsWithTexts_data();
    void startsWithTexts();
    void getPathCopiesParts();
    void pathMemory();
    void setNodeWithoutNode();
    void updatingIgnoresSetNode();
    void removeNodeDropsAncestorsAndDescendants();
    void renameNode();
    void buttonClickTruncatesOnce();
    void onePartNeverHides();
    void shorteningAndRootMenu();
    void dropdownOfPartWithChildren();
    void choosingEntryMakesItCurrent();
    void barImageIndex();
    void imagesDeletedFirst();
};

// Follows one path through edits by index. GetLastData reads the last part, so setting part 1 of
// two to 5 changes its answer from -1 to 5.
void TestMNavigationBox::itemTexts()
{
    std::unique_ptr<TMNavigationItem> item(Path({"a", "b"}));
    QCOMPARE(item->GetText(), QStringLiteral("a\\b"));
    QCOMPARE(item->GetLastData(), -1);
    item->GetPart(1)->Data = 5;
    QCOMPARE(item->GetLastData(), 5);
    // Inserting at 0 moves a to index 1 and b to index 2.
    item->InsertPart(0, "root", 1);
    QCOMPARE(item->GetText(), QStringLiteral("root\\a\\b"));
    // Index 7 lies outside the three parts and leaves them alone. Index 1 then removes a, so root
    // and b remain.
    item->DeletePart(7);
    item->DeletePart(1);
    QCOMPARE(item->GetText(), QStringLiteral("root\\b"));
    QCOMPARE(item->GetPart(9), nullptr);
    QCOMPARE(item->IndexOfPart(item->GetPart(1)), 1);
    item->Clear();
    QCOMPARE(item->GetText(), QString());

    TMNavigationBox box;
    // The item has no parts after Clear, and a path without parts is refused with -1 just like
    // null. The unique_ptr goes on owning it, which holds only because the box did not take it.
    QCOMPARE(box.AddItem(item.get()), -1);
    QCOMPARE(box.AddItem(nullptr), -1);
    QCOMPARE(box.count(), 0);
}

// With exact false, two paths also count as the same when the shorter one is the beginning of the
// longer one. With exact true the lengths have to agree as well.
void TestMNavigationBox::samePath_data()
{
    QTest::addColumn<QStringList>("a");
    QTest::addColumn<QStringList>("b");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<bool>("same");
    QTest::newRow("equal exact") << QStringList{"a", "b"} << QStringList{"a", "b"} << true << true;
    QTest::newRow("prefix exact") << QStringList{"a"} << QStringList{"a", "b"} << true << false;
    QTest::newRow("prefix not exact") << QStringList{"a"} << QStringList{"a", "b"} << false << true;
    QTest::newRow("case differs") << QStringList{"A"} << QStringList{"a"} << false << false;
    // A path without parts is the beginning of any other, so it matches as long as exact is false.
    QTest::newRow("empty not exact") << QStringList{} << QStringList{"a"} << false << true;
    // Sharing the first part is not enough: x and b differ at a position both paths have.
    QTest::newRow("other branch") << QStringList{"a", "x"} << QStringList{"a", "b"} << false
                                  << false;
}

// Compares in both directions, since the result must not depend on which of the two paths is the
// shorter one.
void TestMNavigationBox::samePath()
{
    QFETCH(QStringList, a);
    QFETCH(QStringList, b);
    QFETCH(bool, exact);
    QFETCH(bool, same);
    std::unique_ptr<TMNavigationItem> first(Path(a));
    std::unique_ptr<TMNavigationItem> second(Path(b));
    QCOMPARE(first->SamePath(second.get(), exact), same);
    QCOMPARE(second->SamePath(first.get(), exact), same);
    // Null never matches, unlike an empty path, which would match here.
    QVERIFY(!first->SamePath(nullptr, false));
}

// The same rows serve for plain text lists, so both comparisons are held to one set of rules.
void TestMNavigationBox::startsWithTexts_data()
{
    samePath_data();
}

void TestMNavigationBox::startsWithTexts()
{
    QFETCH(QStringList, a);
    QFETCH(QStringList, b);
    QFETCH(bool, exact);
    QFETCH(bool, same);
    std::unique_ptr<TMNavigationItem> item(Path(a));
    // The item may be shorter than the list: {a} matches {a, b} when exact is false.
    QCOMPARE(item->StartsWithTexts(&b, exact), same);
    QVERIFY(!item->StartsWithTexts(nullptr, false));
}

// GetPath builds a new path from the first part up to the part it is called on, so c is left out.
// The data goes along, HasChildren does not.
void TestMNavigationBox::getPathCopiesParts()
{
    std::unique_ptr<TMNavigationItem> item(Path({"a", "b", "c"}));
    item->GetPart(1)->Data = 4;
    item->GetPart(1)->HasChildren = true;
    // The new path belongs to the caller and is independent of the item it came from.
    std::unique_ptr<TMNavigationItem> path(item->GetPart(1)->GetPath());
    QCOMPARE(path->GetText(), QStringLiteral("a\\b"));
    QCOMPARE(path->GetLastData(), 4);
    QVERIFY(!path->GetPart(1)->HasChildren);
    // The copied part must point to its new path, not to the one it was copied from.
    QCOMPARE(path->GetPart(1)->Item(), path.get());
}

// Walks through the rules for remembering a path. It is kept when the next one lies on another
// branch, not when one of the two is the beginning of the other.
void TestMNavigationBox::pathMemory()
{
    TTreeFixture t;
    TMNavigationBox box;
    box.resize(600, 26);
    box.SetNode(t.Db);
    box.SetNode(t.Tables);
    box.SetNode(t.T1);
    // Going down (and back up) one branch keeps one path.
    QCOMPARE(box.Item()->GetText(), QStringLiteral("conn\\db\\tables\\t1"));
    box.SetNode(t.Tables);
    QCOMPARE(box.Item()->GetText(), QStringLiteral("conn\\db\\tables"));
    QCOMPARE(Entries(box), QStringList{});

    // Tables and views part at the third level, so the path left becomes entry 0. Views is not in
    // the list yet, which gives index -1.
    box.SetNode(t.Views);
    QCOMPARE(Entries(box), (QStringList{"conn\\db\\tables"}));
    QCOMPARE(box.Item()->GetText(), QStringLiteral("conn\\db\\views"));
    QCOMPARE(box.currentIndex(), -1);

    // Leaving views adds entry 1, and leaving t2 two lines below adds entry 2.
    box.SetNode(t.T2);
    QCOMPARE(Entries(box), (QStringList{"conn\\db\\tables", "conn\\db\\views"}));
    box.SetNode(t.Views);
    QCOMPARE(Entries(box),
             (QStringList{"conn\\db\\tables", "conn\\db\\views", "conn\\db\\tables\\t2"}));
    // The current path is a remembered one: the list shows it selected.
    QCOMPARE(box.currentIndex(), 1);
    box.SetNode(t.Conn2);
    box.SetNode(t.Views);
    // Leaving views a second time finds it in the list and adds nothing. Leaving conn2 adds the
    // fourth entry.
    QCOMPARE(Entries(box).count("conn\\db\\views"), 1);
    QCOMPARE(Entries(box).size(), 4);
    // The bar shows the very object the box holds, not a copy.
    QCOMPARE(box.Bar()->Item(), box.Item());
    QCOMPARE(Captions(box.Bar()), (QStringList{"conn", "db", "views"}));
    // The data of a part is the image index of its node, here 9 for views.
    QCOMPARE(box.Item()->GetPart(2)->Data, 9);
}

void TestMNavigationBox::setNodeWithoutNode()
{
    TTreeFixture t;
    TMNavigationBox box;
    box.SetNode(t.Tables);
    // Without a node the path left is still remembered, and the current item becomes a path
    // without parts rather than null. Only the root button is left on the bar.
    box.SetNode(nullptr);
    QCOMPARE(Entries(box), (QStringList{"conn\\db\\tables"}));
    QVERIFY(box.Item());
    QCOMPARE(box.Item()->GetCount(), 0);
    QCOMPARE(box.Bar()->ButtonCount(), 1);
    // An empty path is never remembered.
    box.SetNode(nullptr);
    box.SetNode(t.Conn2);
    QCOMPARE(Entries(box), (QStringList{"conn\\db\\tables"}));
    // Leaving conn2 adds it. Leaving tables afterwards adds nothing, because it has been entry 0
    // since the first step.
    box.SetNode(t.Tables);
    box.SetNode(nullptr);
    QCOMPARE(Entries(box), (QStringList{"conn\\db\\tables", "conn2"}));
}

// BeginUpdate and EndUpdate nest. After two begins and one end a level is still open, so SetNode
// has no effect.
void TestMNavigationBox::updatingIgnoresSetNode()
{
    TTreeFixture t;
    TMNavigationBox box;
    box.SetNode(t.Db);
    box.BeginUpdate();
    box.BeginUpdate();
    box.EndUpdate();
    box.SetNode(t.Conn2);
    QCOMPARE(box.Item()->GetText(), QStringLiteral("conn\\db"));
    box.EndUpdate();
    // One end more than there were begins must not upset the count, or the next SetNode would be
    // ignored or a later BeginUpdate would not hold.
    box.EndUpdate();
    QVERIFY(!box.IsUpdating());
    box.SetNode(t.Conn2);
    QCOMPARE(box.Item()->GetText(), QStringLiteral("conn2"));
}

void TestMNavigationBox::removeNodeDropsAncestorsAndDescendants()
{
    TTreeFixture t;
    TMNavigationBox box;
    // Going back to conn2 between the nodes forces a change of branch each time. Otherwise conn,
    // tables and t1 would merge into one growing path instead of becoming three entries.
    for (QTreeWidgetItem *node :
         {t.Conn, t.Conn2, t.Tables, t.Conn2, t.T1, t.Conn2, t.Views, t.Conn2})
        box.SetNode(node);
    QCOMPARE(Entries(box), (QStringList{"conn", "conn2", "conn\\db\\tables", "conn\\db\\tables\\t1",
                                        "conn\\db\\views"}));
    // Removing tables drops conn above it and t1 below it along with its own entry. Views stays,
    // since it parts from tables at the third level.
    box.RemoveNode(t.Tables);
    QCOMPARE(Entries(box), (QStringList{"conn2", "conn\\db\\views"}));
    QCOMPARE(box.Item()->GetText(), QStringLiteral("conn2"));
    // A null node removes nothing.
    box.RemoveNode(nullptr);
    QCOMPARE(box.count(), 2);
}

void TestMNavigationBox::renameNode()
{
    TTreeFixture t;
    TMNavigationBox box;
    // The first three nodes become entries as they are left, and tables ends up as the current
    // path.
    box.SetNode(t.T1);
    box.SetNode(t.Conn2);
    box.SetNode(t.Views);
    box.SetNode(t.Tables);
    QCOMPARE(Entries(box), (QStringList{"conn\\db\\tables\\t1", "conn2", "conn\\db\\views"}));
    // The node still has its old text at this point. The new name goes into the entry that runs
    // through tables, into the current path and onto the bar.
    box.RenameNode(t.Tables, "relations");
    QCOMPARE(Entries(box), (QStringList{"conn\\db\\relations\\t1", "conn2", "conn\\db\\views"}));
    QCOMPARE(box.Item()->GetText(), QStringLiteral("conn\\db\\relations"));
    QCOMPARE(Captions(box.Bar()).last(), QStringLiteral("relations"));
}

void TestMNavigationBox::buttonClickTruncatesOnce()
{
    TTreeFixture t;
    TMNavigationBox box;
    box.resize(600, 26);
    box.SetNode(t.Db);
    box.SetNode(t.T1);
    int clicks = 0;
    QString clicked;
    // The handler calls SetNode while the click is still being handled, as an owner following the
    // click in its tree would. The count of 1 below shows that this causes no second click.
    box.OnButtonClick() = [&](TMNavigationButton *Button) {
        ++clicks;
        clicked = Button->Part()->Text();
        // The owner navigates; the box ignores the tree while the click runs.
        box.SetNode(t.Db);
    };
    // The root button plus the four parts conn, db, tables and t1.
    QCOMPARE(box.Bar()->ButtonCount(), 5);
    // Button 2 is db. The click cuts the path behind it, and the bar takes over the image index 4
    // of db.
    box.Bar()->Buttons(2)->click();
    QCOMPARE(clicks, 1);
    QCOMPARE(clicked, QStringLiteral("db"));
    QCOMPARE(box.Item()->GetText(), QStringLiteral("conn\\db"));
    QCOMPARE(box.Bar()->ButtonCount(), 3);
    QCOMPARE(Captions(box.Bar()), (QStringList{"conn", "db"}));
    QCOMPARE(box.Bar()->BarImageIndex, 4);
    // Cutting a path stays on the same branch, so the longer path is not remembered.
    QCOMPARE(Entries(box), QStringList{});
    QVERIFY(!box.IsUpdating());
}

// A path of one part has nothing to move into the root's menu, so even 60 pixels must leave that
// part visible.
void TestMNavigationBox::onePartNeverHides()
{
    TTreeFixture t;
    TMNavigationBox box;
    box.resize(60, 26);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.SetNode(t.Conn2);
    TMNavigationButton *root = box.Bar()->RootButton();
    QVERIFY(!root->HasHiddenParts);
    QVERIFY(!root->isHidden());
    // With this option off the root button has to be earned by hidden parts. There are none, so it
    // goes.
    box.SetAllwaysShowRootButton(false);
    QVERIFY(root->isHidden());
    QVERIFY(!box.Bar()->Buttons(1)->isHidden());
}

void TestMNavigationBox::shorteningAndRootMenu()
{
    TTreeFixture t;
    // Set before SetNode, because the path takes the text from the node at that moment.
    t.T1->setText(0, "a_table_with_a_really_long_name_that_does_not_fit");
    TMNavigationBox box;
    box.resize(1200, 26);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.SetNode(t.T1);
    TMNavigationBar *bar = box.Bar();
    const QString full = t.T1->text(0);
    QCOMPARE(Captions(bar, true), (QStringList{"conn", "db", "tables", full}));
    QVERIFY(!bar->RootButton()->HasHiddenParts);

    // At 160 pixels the three upper parts are hidden and the last one is cut to fit.
    box.resize(160, 26);
    QCOMPARE(Captions(bar, true).size(), 1);
    const QString caption = Captions(bar, true).first();
    QVERIFY(caption.endsWith("..."));
    // Without its three dots the caption must be the beginning of the full name, which the tool
    // tip still shows.
    QVERIFY(full.startsWith(caption.chopped(3)));
    QCOMPARE(bar->Buttons(4)->toolTip(), full);
    TMNavigationButton *root = bar->RootButton();
    QVERIFY(root->HasHiddenParts);
    QVERIFY(!root->isHidden());
    // Nothing of the path lies between the root button and the shortened last part.
    QCOMPARE(bar->Buttons(4)->x(), root->geometry().right() + 1);

    // The root's menu lists the hidden parts from the top, a separator, then the owner's.
    int asked = 0;
    box.OnBeforeDropdownMenu() = [&](TMNavigationButton *Button, bool &) {
        ++asked;
        QVERIFY(Button->IsRoot);
        // The menu is the parent of the entry and deletes it.
        auto *entry = new TMNavigationMenuItem(bar->DropdownMenu());
        entry->setText("conn2");
        entry->OwnerButton = Button;
        bar->DropdownMenu()->addAction(entry);
    };
    int ownerClicks = 0;
    box.OnDropdownMenuClick() = [&](QObject *) { ++ownerClicks; };
    // PrepareDropdown returns with the menu filled, so the actions can be read straight away.
    QVERIFY(bar->PrepareDropdown(root));
    QCOMPARE(asked, 1);
    const QList<QAction *> actions = bar->DropdownMenu()->actions();
    QStringList texts;
    // Writing a separator as a dash lets one comparison check both the entries and their order.
    for (QAction *action : actions)
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(texts, (QStringList{"conn", "db", "tables", "-", "conn2"}));
    QCOMPARE(qobject_cast<TMNavigationMenuItem *>(actions.at(1))->ImageIndex, 4);
    // The owner's entry is reported through OnDropdownMenuClick. The entry for db further down is
    // not, so the count stays 1.
    actions.last()->trigger();
    QCOMPARE(ownerClicks, 1);
    // An entry standing for a hidden part clicks its button.
    actions.at(1)->trigger();
    QCOMPARE(box.Item()->GetText(), QStringLiteral("conn\\db"));
    QCOMPARE(ownerClicks, 1);

    // With room again the full caption returns, and the tool tip is emptied because nothing is
    // cut.
    box.resize(1200, 26);
    box.SetNode(t.T1);
    QCOMPARE(Captions(bar, true).last(), full);
    QCOMPARE(bar->Buttons(4)->toolTip(), QString());
    QVERIFY(!root->HasHiddenParts);
}

void TestMNavigationBox::dropdownOfPartWithChildren()
{
    TTreeFixture t;
    TMNavigationBox box;
    box.resize(600, 26);
    // The box asks its owner whether a node has children. Tables has two, so button 3 gets a
    // drop-down part; t1 has none, so button 4 does not and its menu is refused.
    box.OnCheckHasChildNodes = [](QTreeWidgetItem *Node, bool &HasChildren) {
        HasChildren = Node->childCount() > 0;
    };
    box.SetNode(t.T1);
    TMNavigationBar *bar = box.Bar();
    QVERIFY(bar->Buttons(3)->IsDropdownStyle());
    QVERIFY(!bar->Buttons(4)->IsDropdownStyle());
    QVERIFY(!bar->PrepareDropdown(bar->Buttons(4)));
    QVERIFY(!bar->PrepareDropdown(nullptr));
    // Captured by reference, so one handler first refuses the menu and then allows it.
    bool allow = false;
    box.OnBeforeDropdownMenu() = [&](TMNavigationButton *, bool &CanDropdown) {
        // The box counts as updating while the handler runs, so a SetNode made there would be
        // ignored.
        QVERIFY(box.IsUpdating());
        CanDropdown = allow;
    };
    QVERIFY(!bar->PrepareDropdown(bar->Buttons(3)));
    allow = true;
    QVERIFY(bar->PrepareDropdown(bar->Buttons(3)));
    // A part's menu holds only the owner's entries.
    QVERIFY(bar->DropdownMenu()->actions().isEmpty());
}

void TestMNavigationBox::choosingEntryMakesItCurrent()
{
    TTreeFixture t;
    TMNavigationBox box;
    box.SetNode(t.Tables);
    box.SetNode(t.Views);
    QCOMPARE(Entries(box), (QStringList{"conn\\db\\tables"}));
    QList<TMNavigationItem *> selected;
    box.OnSelectChanged = [&](QObject *, TMNavigationItem *Item) { selected.append(Item); };

    // These two calls stand for a choice in the list. Exactly one report follows, so changing the
    // index alone does not raise OnSelectChanged.
    box.setCurrentIndex(0);
    box.EntryChosen(0);
    QCOMPARE(selected, QList<TMNavigationItem *>{box.GetItem(0)});
    QCOMPARE(box.Item()->GetText(), QStringLiteral("conn\\db\\tables"));
    // The path left is remembered.
    QCOMPARE(Entries(box), (QStringList{"conn\\db\\tables", "conn\\db\\views"}));
    QCOMPARE(Captions(box.Bar()), (QStringList{"conn", "db", "tables"}));

    // Going deeper from a chosen entry leaves the remembered path as it was.
    box.SetNode(t.T1);
    QCOMPARE(box.Item()->GetText(), QStringLiteral("conn\\db\\tables\\t1"));
    QCOMPARE(box.GetItem(0)->GetText(), QStringLiteral("conn\\db\\tables"));
    // Clicking conn cuts the current path to one part while entry 0 keeps its three, so the
    // current path must be separate from the entry it was chosen from.
    box.Bar()->Buttons(1)->click();
    QCOMPARE(box.GetItem(0)->GetText(), QStringLiteral("conn\\db\\tables"));
    QCOMPARE(box.Item()->GetText(), QStringLiteral("conn"));

    // Choosing by code switches the path without a report, so the number of selections stays 1.
    box.SetItemIndex(1);
    QCOMPARE(box.Item()->GetText(), QStringLiteral("conn\\db\\views"));
    QCOMPARE(selected.size(), 1);

    // Clearing also drops the current path. Item is null afterwards, whereas SetNode with null
    // leaves an empty path.
    box.ClearItems();
    QCOMPARE(box.count(), 0);
    QCOMPARE(box.Item(), nullptr);
    QCOMPARE(box.Bar()->ButtonCount(), 1);
}

// The image comes from the last part of the path, and the default of 3 steps in when there are no
// parts.
void TestMNavigationBox::barImageIndex()
{
    TTreeFixture t;
    TMNavigationBox box;
    box.SetDefaultBarImageIndex(3);
    QCOMPARE(box.Bar()->GetBarImageIndex(), 3);
    box.SetNode(t.Tables);
    QCOMPARE(box.Bar()->GetBarImageIndex(), 7);
    box.SetNode(nullptr);
    QCOMPARE(box.Bar()->GetBarImageIndex(), 3);
    // With an empty path and the root button no longer forced to show, the index is -1.
    box.SetAllwaysShowRootButton(false);
    QCOMPARE(box.Bar()->GetBarImageIndex(), -1);
}

void TestMNavigationBox::imagesDeletedFirst()
{
    // A form owns its image list and the box; the list, made first, is deleted first.
    TTreeFixture t;
    QWidget form;
    // QObject deletes children in the order they were added, so the list has to be created before
    // the box to be deleted before it.
    auto *images = new TImageList(16, 16, &form);
    auto *box = new TMNavigationBox(&form);
    box->SetImages(images);
    box->SetNode(t.T1);
    QCOMPARE(box->Bar()->Indent(), 18);

    // Box and bar must both let go of the list. The indent then falls from 18 to 1, as no room for
    // an image is needed.
    delete images;
    QVERIFY(!box->Images());
    QVERIFY(!box->Bar()->Images());
    QCOMPARE(box->Bar()->Indent(), 1);
    box->SetNode(t.T2);
    QCOMPARE(Captions(box->Bar()), QStringList({"conn", "db", "tables", "t2"}));

    // The form's teardown: the box lays its bar out once more after the list is gone.
    auto *owner = new QWidget;
    auto *ownerImages = new TImageList(16, 16, owner);
    auto *ownerBox = new TMNavigationBox(owner);
    ownerBox->SetImages(ownerImages);
    ownerBox->SetNode(t.T1);
    // No check follows: the case passes if the teardown runs through with the list already
    // deleted.
    delete owner;
}

// Supplies main with an application object. The include after it is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(TestMNavigationBox)
#include "tst_mnavigationbox.moc"
