/*
 * Tests a tree that shows log messages, one top-level node per message with its further lines as
 * children, and that copies nodes as text. The first tests pass messages to AddMessage() and check
 * the nodes, images and selection it leaves. The others use a small hand-made tree, whose texts
 * carry no time stamp, to check how a node, the selection or the whole tree becomes lines joined
 * by CR LF, and when the clipboard is left alone.
 */
#include "controls/MLogTree.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScrollBar>
#include <QtTest>

class TestMLogTree : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void addMessage_data();
    void addMessage();
    void laterMessageTakesSelection();
    void longMessageIsNotCut();
    void nodeText_data();
    void nodeText();
    void selectedText_data();
    void selectedText();
    void clipboard_data();
    void clipboard();
};

namespace
{
// Matches a bracketed stamp at the start plus two spaces, as in "[12:00]  text". What stands
// between the brackets is left open, since the time differs from run to run.
const QRegularExpression Stamp(QStringLiteral("^\\[[^\\]]+\\]  "));

QStringList ChildTexts(const QTreeWidgetItem *Node)
{
    QStringList texts;
    for (int i = 0; i < Node->childCount(); ++i)
        texts.append(Node->child(i)->text(0));
    return texts;
}

// A tree of hand-made nodes: "a" with children "a1" (with child "a11") and "a2", "b" with child
// "b1", an empty node "e" with children "e1" and "e2".
struct TTreeFixture {
    TMLogTree Tree;
    // Tree owns these items through their parent links, so the pointers dangle once it is cleared;
    // Node() results must not be used after that.
    QTreeWidgetItem *a, *a1, *a11, *a2, *b, *b1, *e, *e1, *e2;
    TTreeFixture()
    {
        a = new QTreeWidgetItem(&Tree, {QStringLiteral("a")});
        a1 = new QTreeWidgetItem(a, {QStringLiteral("a1")});
        a11 = new QTreeWidgetItem(a1, {QStringLiteral("a11")});
        a2 = new QTreeWidgetItem(a, {QStringLiteral("a2")});
        b = new QTreeWidgetItem(&Tree, {QStringLiteral("b")});
        b1 = new QTreeWidgetItem(b, {QStringLiteral("b1")});
        e = new QTreeWidgetItem(&Tree, {QString()});
        e1 = new QTreeWidgetItem(e, {QStringLiteral("e1")});
        e2 = new QTreeWidgetItem(e, {QStringLiteral("e2")});
    }
    QTreeWidgetItem *Node(const QString &Name) const
    {
        // The two lists must stay in the same order, as a name's position picks the item. An
        // unknown name, the empty one included, has index -1 and gives a null pointer.
        const QList<QTreeWidgetItem *> all{a, a1, a11, a2, b, b1, e, e1, e2};
        const QStringList names{"a", "a1", "a11", "a2", "b", "b1", "e", "e1", "e2"};
        return all.value(names.indexOf(Name));
    }
};
} // namespace

void TestMLogTree::addMessage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QString>("message"); // the top-level node's text after the stamp
    QTest::addColumn<QStringList>("children");
    QTest::addColumn<bool>("expanded");
    // The first line becomes the message node, later lines its children, and the empty line is
    // dropped.
    QTest::newRow("lines with an empty one, CR LF")
        << "a\r\nb\r\n\r\nc" << true << "a" << QStringList{"b", "c"} << true;
    QTest::newRow("one line") << "one line" << true << "one line" << QStringList{} << false;
    // Expanded is expected even without children, unlike "one line": the line break in the text
    // decides, not the child count.
    QTest::newRow("ends in a line break") << "ends\r\n" << true << "ends" << QStringList{} << true;
    QTest::newRow("leading breaks")
        << "\n\nfirst\nsecond" << true << "first" << QStringList{"second"} << true;
    // A CR without LF does not split the line; it is removed, which joins x and y.
    QTest::newRow("bare CR removed") << "x\ry\nz" << true << "xy" << QStringList{"z"} << true;
    // With no text left there is no node at all, so the test returns early and the last three
    // values are not read.
    QTest::newRow("only line breaks") << "\r\n\n\r\n" << false << "" << QStringList{} << false;
    QTest::newRow("empty") << "" << false << "" << QStringList{} << false;
}

void TestMLogTree::addMessage()
{
    QFETCH(QString, text);
    QFETCH(bool, added);
    QFETCH(QString, message);
    QFETCH(QStringList, children);
    QFETCH(bool, expanded);
    TMLogTree tree;
    tree.AddMessage(text, 45);
    QCOMPARE(tree.topLevelItemCount(), added ? 1 : 0);
    if (!added)
        return;
    QTreeWidgetItem *node = tree.topLevelItem(0);
    QString nodeText = node->text(0);
    QVERIFY2(nodeText.contains(Stamp), qPrintable(nodeText));
    // remove() changes nodeText in place, so the check for the stamp has to come before it.
    QCOMPARE(nodeText.remove(Stamp), message);
    QCOMPARE(ChildTexts(node), children);
    QCOMPARE(node->isExpanded(), expanded);
    QCOMPARE(tree.currentItem(), node);
    QCOMPARE(tree.selectedItems(), QList<QTreeWidgetItem *>{node});
    QCOMPARE(TCTreeView::NodeImageIndex(node), 45);
    QCOMPARE(node->data(0, TMLogTree::NodeStateIndexRole).toInt(), 45);
    // Only the message node gets the image; -1 means that a child line has none.
    for (int i = 0; i < node->childCount(); ++i)
        QCOMPARE(TCTreeView::NodeImageIndex(node->child(i)), -1);
}

void TestMLogTree::laterMessageTakesSelection()
{
    TMLogTree tree;
    tree.AddMessage(QStringLiteral("first"), 44);
    // Two lines still make one message, so the count is 2, and the new node must be the sole
    // selection.
    tree.AddMessage(QStringLiteral("second\nline"), 45);
    QCOMPARE(tree.topLevelItemCount(), 2);
    QCOMPARE(tree.selectedItems(), QList<QTreeWidgetItem *>{tree.topLevelItem(1)});
    tree.Clear();
    QCOMPARE(tree.topLevelItemCount(), 0);
}

void TestMLogTree::longMessageIsNotCut()
{
    TMLogTree tree;
    tree.resize(200, 150);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    // 23 characters repeated 8 times make 184, far wider than the 200 pixel pane.
    const QString line = QStringLiteral("near 'WHERE' at line 2 ").repeated(8);
    tree.AddMessage(QStringLiteral("Error 1064: syntax\n") + line, 44);
    // Lets pending layout work finish, so that the column width and scroll range read below are up
    // to date.
    QCoreApplication::processEvents();
    // The column fits the longest line; the pane scrolls sideways to it.
    QVERIFY(tree.header()->sectionSize(0) > tree.fontMetrics().horizontalAdvance(line));
    QCOMPARE(tree.textElideMode(), Qt::ElideNone);
    QVERIFY(tree.horizontalScrollBar()->maximum() > 0);
}

void TestMLogTree::nodeText_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("withChildren");
    QTest::addColumn<QString>("expected");
    QTest::newRow("own text only") << "a" << false << "a";
    // Depth first: a1 is followed by its own child a11 before its sibling a2.
    QTest::newRow("children recursively") << "a" << true << "a\r\na1\r\na11\r\na2";
    QTest::newRow("leaf") << "a11" << true << "a11";
    // A node with empty text adds neither a line nor a break, so the result starts with e1.
    QTest::newRow("empty node: no leading break") << "e" << true << "e1\r\ne2";
    QTest::newRow("empty node alone") << "e" << false << "";
    QTest::newRow("no node") << "" << true << "";
}

void TestMLogTree::nodeText()
{
    QFETCH(QString, node);
    QFETCH(bool, withChildren);
    QFETCH(QString, expected);
    TTreeFixture f;
    QCOMPARE(f.Tree.GetNodeText(f.Node(node), withChildren), expected);
}

void TestMLogTree::selectedText_data()
{
    QTest::addColumn<QStringList>("selected"); // in selection order
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing") << QStringList{} << "";
    // a already brings a1 and a11 along, so selecting a1 as well must not repeat them.
    QTest::newRow("parent and its child: once") << QStringList{"a", "a1"} << "a\r\na1\r\na11\r\na2";
    // b1 was selected first, but it is written under its selected parent, so b still leads.
    QTest::newRow("child then parent") << QStringList{"b1", "b"} << "b\r\nb1";
    // b comes before a2 because it was selected first, although it stands lower in the tree.
    QTest::newRow("selection order") << QStringList{"b", "a2"} << "b\r\nb1\r\na2";
    QTest::newRow("empty text skipped") << QStringList{"a2", "e"} << "a2\r\ne1\r\ne2";
}

void TestMLogTree::selectedText()
{
    QFETCH(QStringList, selected);
    QFETCH(QString, expected);
    TTreeFixture f;
    f.Tree.expandAll();
    for (const QString &name : selected)
        f.Tree.selectionModel()->select(f.Tree.indexFromItem(f.Node(name)),
                                        QItemSelectionModel::Select);
    QCOMPARE(f.Tree.GetSelectedText(), expected);
}

void TestMLogTree::clipboard_data()
{
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QString>("select");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty tree, all") << false << "" << true << "kept";
    QTest::newRow("empty tree, selected") << false << "" << false << "kept";
    QTest::newRow("nothing selected") << true << "" << false << "kept";
    QTest::newRow("selected") << true << "b" << false << "b\r\nb1";
    // The node e has an empty text, so e1 directly follows b1 without a blank line.
    QTest::newRow("all") << true << "" << true << "a\r\na1\r\na11\r\na2\r\nb\r\nb1\r\ne1\r\ne2";
}

void TestMLogTree::clipboard()
{
    QFETCH(bool, filled);
    QFETCH(QString, select);
    QFETCH(bool, all);
    QFETCH(QString, expected);
    TTreeFixture f;
    if (!filled)
        f.Tree.Clear();
    // The rows with a cleared tree name no node, so no deleted item is touched here.
    if (!select.isEmpty())
        f.Node(select)->setSelected(true);
    // A known text is put there first: where there is nothing to copy, the call must leave it as
    // it is and not overwrite it with an empty string.
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    if (all)
        f.Tree.CopyAllToClipboard();
    else
        f.Tree.CopySelectedToClipboard();
    QCOMPARE(QApplication::clipboard()->text(), expected);
}

QTEST_MAIN(TestMLogTree)
#include "tst_mlogtree.moc"
