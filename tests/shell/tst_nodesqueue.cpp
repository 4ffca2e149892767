/*
 * Checks the history of visited tree folders behind a pair of back and forward buttons. Entry 0
 * stands for the connection list and has a null path; folders follow it in the order in which they
 * were first shown. Add records a folder or moves to its existing entry, Prior and Next step the
 * position and return the tree node, and both buttons are enabled to match. While Recording is
 * false, Add and Remove leave the history as it is.
 */
#include "faketree.h"

#include "shell/nodesqueue.h"

#include <QPushButton>
#include <QtTest>

class TestNodesQueue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsEmptyAtTheConnectionList();
    void showingAgainMovesThePosition();
    void steppingBackToTheConnectionList();
    void priorOfADeletedFolderGivesNil();
    void removeKeepsTheCurrentEntry_data();
    void removeKeepsTheCurrentEntry();
    void notRecordingChangesNothing();
};

namespace
{
const QString A = QStringLiteral("local\\Databases");
const QString B = QStringLiteral("local\\Databases\\shop\\Tables");
const QString C = QStringLiteral("local\\Databases\\shop\\Views");

// The tree is declared before the queue and so outlives it, which matters because the queue uses
// the tree's resolver.
struct Fixture {
    FakeTree Tree;
    TNodesQueue Queue;
    QPushButton Prior, Next;
    Fixture()
    {
        Queue.Resolver = Tree.Resolver;
        Queue.SetPriorControl(&Prior);
        Queue.SetNextControl(&Next);
    }
    void Show(const QString &Text) { Queue.Add(Tree.Open(Text)); }
    QString Current() const
    {
        const TNodePath *path = Queue.PathAt(Queue.Position());
        // A null path is written as "-", so the connection list stays visible in the compared
        // texts.
        return path ? path->GetText() : QStringLiteral("-");
    }
    QStringList Entries() const
    {
        QStringList texts;
        for (int i = 0; i < Queue.Count(); ++i)
            texts.append(Queue.PathAt(i) ? Queue.PathAt(i)->GetText() : QStringLiteral("-"));
        return texts;
    }
};
} // namespace

void TestNodesQueue::startsEmptyAtTheConnectionList()
{
    Fixture f;
    QCOMPARE(f.Queue.Count(), 1);
    // Before the first folder the position is -1 although entry 0 exists. The first Add puts its
    // folder at index 1, so the connection list can be reached by going back.
    QCOMPARE(f.Queue.Position(), -1);
    QCOMPARE(f.Queue.PathAt(0), nullptr);
    QVERIFY(!f.Prior.isEnabled());
    QVERIFY(!f.Next.isEnabled());
    QCOMPARE(f.Queue.Prior(), nullptr);
    QCOMPARE(f.Queue.Next(), nullptr);
    f.Queue.Add(nullptr); // the connection list records nothing
    QCOMPARE(f.Queue.Count(), 1);

    f.Show(A);
    QCOMPARE(f.Queue.Count(), 2);
    QCOMPARE(f.Queue.Position(), 1);
    QVERIFY(f.Prior.isEnabled());
    QVERIFY(!f.Next.isEnabled());
}

void TestNodesQueue::showingAgainMovesThePosition()
{
    Fixture f;
    f.Show(A);
    f.Show(B);
    f.Show(A);
    // Showing A again reuses its entry: the position goes back from 2 to 1, and B stays as the
    // target of Next.
    QCOMPARE(f.Entries(), (QStringList{"-", A, B}));
    QCOMPARE(f.Queue.Position(), 1);
    QVERIFY(f.Prior.isEnabled());
    QVERIFY(f.Next.isEnabled());
    QCOMPARE(f.Queue.Next(), f.Tree.Find(B));
    QCOMPARE(f.Queue.Position(), 2);
    QVERIFY(!f.Next.isEnabled());
}

void TestNodesQueue::steppingBackToTheConnectionList()
{
    Fixture f;
    f.Show(A);
    // Null is the expected node for the connection list; the position of 0 shows that the step
    // took place.
    QCOMPARE(f.Queue.Prior(), nullptr);
    QCOMPARE(f.Queue.Position(), 0);
    QVERIFY(!f.Prior.isEnabled());
    QVERIFY(f.Next.isEnabled());
    QCOMPARE(f.Queue.Next(), f.Tree.Find(A));
}

void TestNodesQueue::priorOfADeletedFolderGivesNil()
{
    Fixture f;
    f.Show(A);
    f.Show(B);
    f.Show(C);
    f.Tree.Drop(B);
    // B's entry is still in the queue but its node is gone, so Prior returns null. The position
    // moves from 3 to 2 all the same, which lets the next call reach A instead of getting stuck.
    QCOMPARE(f.Queue.Prior(), nullptr);
    QCOMPARE(f.Queue.Position(), 2);
    QCOMPARE(f.Queue.Prior(), f.Tree.Find(A));
    QCOMPARE(f.Queue.Position(), 1);
}

void TestNodesQueue::removeKeepsTheCurrentEntry_data()
{
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("stepsBack");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("current");
    QTest::newRow("before the position")
        << QStringList{A, B, C} << 0 << A << QStringList{"-", B, C} << C;
    QTest::newRow("after the position")
        << QStringList{A, B, C} << 1 << C << QStringList{"-", A, B} << B;
    // Two entries lie before B, so the position is 2. Removing B moves it back to 1, which is A,
    // and not on to C.
    QTest::newRow("the current entry")
        << QStringList{A, B, C} << 1 << B << QStringList{"-", A, C} << A;
    // "local" has no entry of its own, and removing it does not touch the entries of folders below
    // it.
    QTest::newRow("below the removed folder stays")
        << QStringList{A, B} << 0 << "local" << QStringList{"-", A, B} << B;
}

void TestNodesQueue::removeKeepsTheCurrentEntry()
{
    QFETCH(QStringList, shown);
    QFETCH(int, stepsBack);
    QFETCH(QString, removed);
    QFETCH(QStringList, entries);
    QFETCH(QString, current);
    Fixture f;
    for (const QString &text : shown)
        f.Show(text);
    f.Queue.Recording = false;
    for (int i = 0; i < stepsBack; ++i)
        f.Queue.Prior();
    // Recording must be on again here, because Remove does nothing while it is off. The steps
    // above work without it.
    f.Queue.Recording = true;
    f.Queue.Remove(f.Tree.Find(removed));
    QCOMPARE(f.Entries(), entries);
    QCOMPARE(f.Current(), current);
    QCOMPARE(f.Next.isEnabled(), !f.Queue.IsAtEnd());
}

void TestNodesQueue::notRecordingChangesNothing()
{
    Fixture f;
    f.Show(A);
    f.Queue.Recording = false;
    f.Show(B);
    // A is a recorded entry, so Remove would drop it if recording were on. B was not added either,
    // hence the single folder below.
    f.Queue.Remove(f.Tree.Find(A));
    QCOMPARE(f.Entries(), (QStringList{"-", A}));
    QCOMPARE(f.Queue.Position(), 1);
}

QTEST_MAIN(TestNodesQueue)
#include "tst_nodesqueue.moc"
