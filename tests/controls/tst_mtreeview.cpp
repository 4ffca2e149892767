/*
 * Exercises TMTreeView's node ordering, child sorting and exact-text child lookup, building small
 * trees by hand and reading the results back through the QTreeWidget interface. A data table fixes
 * the ordering rule for two nodes, and the sort tests then apply that rule to children and to
 * top-level items. Signal spies check that sorting and selection raise no more signals than they
 * should. Each test makes its own tree, so no state passes between them.
 */
#include "controls/MTreeView.h"

#include <QSignalSpy>
#include <QtTest>

class TestMTreeView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void compareNodes_data();
    void compareNodes();
    void sortChildrenOfNode();
    void sortTopLevelKeepsExpansionAndSelection();
    void findChildByText();
    void selectChildByText();
};

namespace
{
// The parent given to the constructor owns the node, so tests never delete what this returns.
QTreeWidgetItem *AddNode(QTreeWidgetItem *Parent, const QString &Text, quintptr Data = 0)
{
    auto *node = new QTreeWidgetItem(Parent, {Text});
    TCTreeView::SetNodeData(node, Data);
    return node;
}

QStringList ChildTexts(const QTreeWidgetItem *Parent)
{
    QStringList texts;
    for (int i = 0; i < Parent->childCount(); ++i)
        texts.append(Parent->child(i)->text(0));
    return texts;
}
} // namespace

void TestMTreeView::compareNodes_data()
{
    QTest::addColumn<int>("sortType");
    QTest::addColumn<QString>("textA");
    QTest::addColumn<qulonglong>("dataA");
    QTest::addColumn<QString>("textB");
    QTest::addColumn<qulonglong>("dataB");
    QTest::addColumn<int>("expected");
    // Text and data both differ here, yet the result is 0, so without a sort type nothing is
    // reordered.
    QTest::newRow("none") << int(stNone) << "b" << 1ULL << "a" << 2ULL << 0;
    QTest::newRow("text a before b") << int(stText) << "a" << 0ULL << "b" << 0ULL << -1;
    // Upper case sorts first by character code: "B" is 66 and "a" is 97. A case-insensitive
    // comparison would give 1.
    QTest::newRow("text B before a") << int(stText) << "B" << 0ULL << "a" << 0ULL << -1;
    QTest::newRow("text ab after a") << int(stText) << "ab" << 0ULL << "a" << 0ULL << 1;
    QTest::newRow("text ignores data") << int(stText) << "x" << 1ULL << "x" << 9ULL << 0;
    QTest::newRow("data smaller first") << int(stData) << "z" << 1ULL << "a" << 2ULL << -1;
    // Read as signed, ~0ULL would be -1 and come before 1; the expected 1 requires an unsigned
    // comparison.
    QTest::newRow("data unsigned") << int(stData) << "a" << ~0ULL << "a" << 1ULL << 1;
    QTest::newRow("both text first") << int(stBoth) << "b" << 1ULL << "c" << 0ULL << -1;
    // Equal text falls through to the data, and 7 against 3 gives 1.
    QTest::newRow("both same text by data") << int(stBoth) << "x" << 7ULL << "x" << 3ULL << 1;
}

void TestMTreeView::compareNodes()
{
    QFETCH(int, sortType);
    QFETCH(QString, textA);
    QFETCH(qulonglong, dataA);
    QFETCH(QString, textB);
    QFETCH(qulonglong, dataB);
    QFETCH(int, expected);
    TMTreeView tree;
    tree.SetSortType(TSortType(sortType));
    QTreeWidgetItem a({textA});
    QTreeWidgetItem b({textB});
    TCTreeView::SetNodeData(&a, dataA);
    TCTreeView::SetNodeData(&b, dataB);
    const int result = tree.CompareNodes(&a, &b);
    // Reduced to its sign, because callers may rely on the sign but not on the size of the result.
    QCOMPARE(result < 0 ? -1 : (result > 0 ? 1 : 0), expected);
    // A null node counts as equal under whichever sort type the row has set.
    QCOMPARE(tree.CompareNodes(nullptr, &b), 0);
}

void TestMTreeView::sortChildrenOfNode()
{
    TMTreeView tree;
    auto *root = new QTreeWidgetItem(&tree, {"root"});
    AddNode(root, "b", 2);
    AddNode(root, "a", 9);
    AddNode(root, "B", 1);
    AddNode(root, "a", 3);
    auto *other = new QTreeWidgetItem(&tree, {"other"});
    AddNode(other, "z");
    AddNode(other, "y");

    tree.SetSortType(stBoth);
    QVERIFY(tree.SortChildren(root));
    // Text decides first, giving B, a, a, b; the two "a" nodes are then ordered by data, 3 before
    // 9.
    QCOMPARE(ChildTexts(root), (QStringList{"B", "a", "a", "b"}));
    QCOMPARE(TCTreeView::NodeData(root->child(1)), quintptr(3));
    QCOMPARE(TCTreeView::NodeData(root->child(2)), quintptr(9));
    // Sorting covers the given node's children and leaves those of its sibling in insertion order.
    QCOMPARE(ChildTexts(other), (QStringList{"z", "y"}));

    tree.SetSortType(stData);
    tree.SortChildren(root);
    // By data alone the order is 1, 2, 3, 9, which puts "b" ahead of both "a" nodes.
    QCOMPARE(ChildTexts(root), (QStringList{"B", "b", "a", "a"}));

    tree.SetSortType(stNone);
    tree.SortChildren(other);
    QCOMPARE(ChildTexts(other), (QStringList{"z", "y"}));
}

void TestMTreeView::sortTopLevelKeepsExpansionAndSelection()
{
    TMTreeView tree;
    auto *c = new QTreeWidgetItem(&tree, {"c"});
    auto *a = new QTreeWidgetItem(&tree, {"a"});
    auto *b = new QTreeWidgetItem(&tree, {"b"});
    auto *child = AddNode(c, "c1");
    AddNode(child, "c11");
    AddNode(a, "a1");
    c->setExpanded(true);
    child->setExpanded(true);
    // Set before the spies exist, so their counts start at zero and cover the sort alone.
    tree.setCurrentItem(child);
    // Owners load children when a node expands: sorting must not look like an expansion.
    QSignalSpy expanded(&tree, &QTreeWidget::itemExpanded);
    QSignalSpy changed(&tree, &QTreeWidget::currentItemChanged);

    tree.SetSortType(stText);
    // A null parent stands for the top level.
    QVERIFY(tree.SortChildren(nullptr));
    QCOMPARE(tree.topLevelItem(0), a);
    QCOMPARE(tree.topLevelItem(1), b);
    QCOMPARE(tree.topLevelItem(2), c);
    // QTreeWidget forgets expansion when an item is taken out, so a sort that moves items has to
    // restore it, for nested nodes such as child too.
    QVERIFY(c->isExpanded());
    QVERIFY(child->isExpanded());
    QVERIFY(!a->isExpanded());
    QCOMPARE(tree.currentItem(), child);
    QVERIFY(child->isSelected());
    QCOMPARE(expanded.count(), 0);
    QCOMPARE(changed.count(), 0);
}

void TestMTreeView::findChildByText()
{
    TMTreeView tree;
    auto *top = new QTreeWidgetItem(&tree, {"X"});
    auto *first = AddNode(top, "x");
    AddNode(top, "x");
    // Of two equal texts the first in child order is returned.
    QCOMPARE(tree.FindChildByText(top, "x"), first);
    QCOMPARE(tree.FindChildByText(top, "X"), nullptr);
    QCOMPARE(tree.FindChildByText(top, "x "), nullptr);
    QCOMPARE(tree.FindChildByText(nullptr, "X"), top);
    // The "x" nodes lie one level down, so the search does not descend.
    QCOMPARE(tree.FindChildByText(nullptr, "x"), nullptr);
    QCOMPARE(tree.FindChildByText(first, "x"), nullptr);
}

void TestMTreeView::selectChildByText()
{
    TMTreeView tree;
    auto *top = new QTreeWidgetItem(&tree, {"top"});
    auto *first = AddNode(top, "t");
    AddNode(top, "t");
    QSignalSpy changed(&tree, &QTreeWidget::currentItemChanged);

    // Unlike FindChildByText, a null parent selects nothing here, although "top" is a top-level
    // item.
    tree.SelectChildByText(nullptr, "top");
    QCOMPARE(tree.currentItem(), nullptr);
    tree.SelectChildByText(top, "T");
    QCOMPARE(tree.currentItem(), nullptr);
    QCOMPARE(changed.count(), 0);

    tree.SelectChildByText(top, "t");
    QCOMPARE(tree.currentItem(), first);
    QVERIFY(first->isSelected());
    QCOMPARE(changed.count(), 1);
    // The node is already current, so a second call must not signal a change.
    tree.SelectChildByText(top, "t");
    QCOMPARE(changed.count(), 1);
}

QTEST_MAIN(TestMTreeView)
#include "tst_mtreeview.moc"
