// A designer on live servers (the test view designer over the designer frame): saving a new
// object and a copy, a script that fails half-way, and the close question with a failing save.

#include "faketree.h"
#include "support/liveconnection.h"
#include "support/modalanswers.h"
#include "testviewdesigner.h"

#include <QtTest>

using TestSupport::queryRows;
using TestSupport::uniqueName;

namespace
{

const QString ViewsPath = QStringLiteral("local\\Databases\\shop\\Views");

// A live connection with a place of its own for the test's views, a fake tree with the views
// folder, and a designer wired as the main window wires one.
struct LiveDesigner {
    explicit LiveDesigner(std::unique_ptr<TMConnection> Conn) : Conn(std::move(Conn))
    {
        Kind = this->Conn->DatabaseKind();
        if (Kind == DatabaseKind::PostgreSQL) {
            Schema = uniqueName(QStringLiteral("qds"));
            this->Conn->ExecuteSQL(QStringLiteral("CREATE SCHEMA ") + QuoteName(Schema, Kind));
        } else if (Kind == DatabaseKind::MySQL) {
            Database = this->Conn->Database();
        }
    }
    ~LiveDesigner()
    {
        Designer.reset();
        if (Kind == DatabaseKind::PostgreSQL)
            TestSupport::execQuietly(
                *Conn, QStringLiteral("DROP SCHEMA %1 CASCADE").arg(QuoteName(Schema, Kind)));
        // Firebird has no IF EXISTS here.
        for (const QString &view : Views)
            TestSupport::execQuietly(*Conn, (Kind == DatabaseKind::Firebird
                                                 ? QStringLiteral("DROP VIEW ")
                                                 : QStringLiteral("DROP VIEW IF EXISTS ")) +
                                                Qualified(view));
    }

    QString Qualified(const QString &Name) const
    {
        return QuoteQualifiedName({Kind == DatabaseKind::MySQL ? Database : Schema, Name}, Kind);
    }

    // A view made outside the designer.
    void CreateView(const QString &Name, const QString &Text)
    {
        Views << Name;
        Conn->ExecuteSQL(QStringLiteral("CREATE VIEW %1 AS %2").arg(Qualified(Name), Text));
        Tree.Children[ViewsPath].append({ItemType::View, Name});
    }

    // The view's query as the server now holds it; empty when there is no such view.
    QString ServerText(const QString &Name)
    {
        TTestViewDesigner reader;
        reader.SetConnection(Conn.get());
        reader.Schema = Schema;
        reader.Database = Database;
        reader.SetObjectName(Name);
        try {
            reader.ReloadObject();
        } catch (const Exception &) {
            return QString();
        }
        return reader.LoadedText;
    }

    // Makes a view of its own (ViewName, as the server holds it: ViewText) and opens it.
    TTestViewDesigner &OpenOwnView()
    {
        ViewName = uniqueName(QStringLiteral("qv"));
        CreateView(ViewName, QStringLiteral("SELECT 1 AS a"));
        ViewText = ServerText(ViewName);
        return Open(ViewName);
    }

    // Opens the designer on the view, or on a new one when Name is empty.
    TTestViewDesigner &Open(const QString &Name)
    {
        Designer = std::make_unique<TTestViewDesigner>();
        TTestViewDesigner &d = *Designer;
        QTreeWidgetItem *folder = Tree.Open(ViewsPath);
        d.SetNodeResolver(Tree.Resolver);
        d.SetTreeView(&Tree.Tree);
        d.SetNode(Name.isEmpty() ? nullptr : Tree.Find(ViewsPath + u'\\' + Name));
        d.SetParentNode(folder);
        d.SetConnection(Conn.get());
        d.Schema = Schema;
        d.Database = Database;
        d.SetObjectName(Name.isEmpty() ? QStringLiteral("view1") : Name);
        d.SetIsNew(Name.isEmpty());
        d.OnRefreshNode = [this](QTreeWidgetItem *Node, const QString &Select) {
            QList<FakeTree::Child> &children = Tree.Children[ViewsPath];
            if (std::none_of(children.begin(), children.end(),
                             [&](const FakeTree::Child &c) { return c.Text == Select; }))
                children.append({ItemType::View, Select});
            Tree.Load(Node);
        };
        d.OnObjectChanged = [this](QTreeWidgetItem *, QTreeWidgetItem *Object, bool IsNew,
                                   const QString &Name, TItemType) {
            Changes << QStringLiteral("%1 %2 %3")
                           .arg(IsNew ? "created" : "saved", Name,
                                Object ? FakeTree::PathText(Object) : QStringLiteral("-"));
        };
        if (!Name.isEmpty())
            d.ReloadObject();
        d.SetModified(false);
        return d;
    }

    std::unique_ptr<TMConnection> Conn;
    TDatabaseKind Kind = 0;
    QString Schema;
    QString Database;
    QStringList Views;
    FakeTree Tree;
    std::unique_ptr<TTestViewDesigner> Designer;
    QStringList Changes;
    QString ViewName;
    QString ViewText;
};

void addKinds()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("postgresql") << "postgresql";
}

} // namespace

class TestDesignObjectFrameLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void saveNewThenSaveAs_data();
    void saveNewThenSaveAs();
    void failingScriptLeavesTheServer_data();
    void failingScriptLeavesTheServer();
    void partialFailureReloads();
    void halfRunCreate_data();
    void halfRunCreate();
    void closeQuestion_data();
    void closeQuestion();
    void savesAfterTheServerEndedTheSession_data();
    void savesAfterTheServerEndedTheSession();

private:
    TestSupport::TempFolder m_folder;
};

void TestDesignObjectFrameLive::saveNewThenSaveAs_data()
{
    addKinds();
}

void TestDesignObjectFrameLive::saveNewThenSaveAs()
{
    QFETCH(QString, kind);
    QUORNELL_REQUIRE_CONNECTION(conn, kind, m_folder);
    LiveDesigner live(std::move(conn));
    TTestViewDesigner &d = live.Open(QString());
    const QString name = uniqueName(QStringLiteral("qv"));
    live.Views << name << name + QStringLiteral("_copy");
    QCOMPARE(d.ParentBtn->text(), QStringLiteral("Views"));
    d.TextEdit->setPlainText(QStringLiteral("SELECT 1 AS a"));
    d.Comment->CommentEdit->setPlainText(QStringLiteral("it's new"));
    QVERIFY(d.GetModified());
    QVERIFY(d.SaveBtn->isEnabled());
    QVERIFY(!d.SaveAsBtn->isEnabled());

    DialogAnswers answers;
    answers.Names << name << name + QStringLiteral("_copy");
    QVERIFY(d.SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(answers.Prompts.size(), 1);
    QCOMPARE(answers.Prompts[0].Caption, QStringLiteral("Enter View Name"));
    QCOMPARE(answers.Prompts[0].Proposed, QStringLiteral("view1"));
    QVERIFY(!live.ServerText(name).isEmpty());
    QCOMPARE(d.GetObjectName(), name);
    QVERIFY(!d.GetIsNew());
    QVERIFY(!d.GetModified());
    QCOMPARE(d.Reloads, 1);
    QCOMPARE(d.Comment->CommentEdit->toPlainText(),
             kind == u"postgresql" ? QStringLiteral("it's new") : QString());
    // The page follows the new object in the tree.
    QCOMPARE(live.Changes, QStringList{"created " + name + " " + ViewsPath + "\\" + name});
    QCOMPARE(d.GetNodePath()->GetText(), ViewsPath + u'\\' + name);
    QVERIFY(!d.SaveBtn->isEnabled());
    QVERIFY(d.SaveAsBtn->isEnabled());

    // Save As proposes the name with the copy suffix; the page then shows the copy.
    QVERIFY(d.SaveAsBtnClick());
    QCOMPARE(answers.Prompts.size(), 2);
    QCOMPARE(answers.Prompts[1].Proposed, name + QStringLiteral("_copy"));
    QCOMPARE(live.ServerText(name + QStringLiteral("_copy")), live.ServerText(name));
    QCOMPARE(d.GetObjectName(), name + QStringLiteral("_copy"));
    QCOMPARE(live.Changes.last(), "saved " + name + "_copy " + ViewsPath + "\\" + name + "_copy");
    QVERIFY(!d.GetModified());
}

void TestDesignObjectFrameLive::failingScriptLeavesTheServer_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("failure");
    for (const char *kind : {"sqlite", "postgresql"}) {
        QTest::addRow("%s, the create fails after the drop", kind) << kind << "create";
        QTest::addRow("%s, a statement after the create fails", kind) << kind << "after";
    }
}

// On servers that undo DDL the drop and the create are one unit: a failure leaves the old
// view, and the page keeps the user's edits against that unchanged server.
void TestDesignObjectFrameLive::failingScriptLeavesTheServer()
{
    QFETCH(QString, kind);
    QFETCH(QString, failure);
    QUORNELL_REQUIRE_CONNECTION(conn, kind, m_folder);
    LiveDesigner live(std::move(conn));
    TTestViewDesigner &d = live.OpenOwnView();
    const QString name = live.ViewName, before = live.ViewText;
    QCOMPARE(d.TextEdit->toPlainText(), before);

    const QString edited =
        failure == u"create" ? QStringLiteral("SELECT 2 +") : QStringLiteral("SELECT 2 AS b");
    if (failure == u"after")
        d.Extra << QStringLiteral("SELECT * FROM no_such_table_q;");
    d.TextEdit->setPlainText(edited);
    DialogAnswers answers;
    QVERIFY(!d.SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    QCOMPARE(live.ServerText(name), before);
    QCOMPARE(d.GetObjectName(), name);
    QVERIFY(!d.GetIsNew());
    QVERIFY(d.GetModified());
    QCOMPARE(d.TextEdit->toPlainText(), edited);
    QCOMPARE(d.Reloads, 1);
    QCOMPARE(live.Changes, QStringList());
    QVERIFY(!live.Conn->InTransaction());

    // Mended, the same edits save against the definition the server still holds.
    d.Extra.clear();
    d.TextEdit->setPlainText(QStringLiteral("SELECT 2 AS b"));
    QVERIFY(d.SaveBtnClick());
    QVERIFY(d.Generated.front().startsWith(QLatin1String("DROP VIEW")));
    QVERIFY(live.ServerText(name) != before);
    QVERIFY(!d.GetModified());
}

// MariaDB runs DDL one statement at a time: after a failure half-way the designer follows
// what the server now holds, so the next save does not compare with a stale definition.
void TestDesignObjectFrameLive::partialFailureReloads()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("mysql"), m_folder);
    LiveDesigner live(std::move(conn));
    TTestViewDesigner &d = live.OpenOwnView();
    const QString name = live.ViewName;
    d.TextEdit->setPlainText(QStringLiteral("SELECT 2 AS b"));
    d.Extra << QStringLiteral("SELECT * FROM no_such_table_q;");
    DialogAnswers answers;
    QVERIFY(!d.SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    const QString now = live.ServerText(name);
    QVERIFY(now.contains(QLatin1String("2")));
    QCOMPARE(d.Reloads, 2);
    QCOMPARE(d.LoadedText, now);
    QVERIFY(d.GetModified());
    d.Extra.clear();
    QCOMPARE(d.GenerateSQL(name, false, false), QStringList());
}

void TestDesignObjectFrameLive::halfRunCreate_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("copy");
    for (const char *kind : {"mysql", "sqlite", "postgresql"}) {
        QTest::addRow("%s, new view", kind) << kind << false;
        QTest::addRow("%s, copy", kind) << kind << true;
    }
}

// A new view or a copy whose create ran before a later statement failed. Where the server
// keeps what ran (MariaDB) the page follows the view it now holds, so the next save neither
// asks for a name nor sends the create again; elsewhere nothing stays and the page is as it
// was before the save.
void TestDesignObjectFrameLive::halfRunCreate()
{
    QFETCH(QString, kind);
    QFETCH(bool, copy);
    QUORNELL_REQUIRE_CONNECTION(conn, kind, m_folder);
    LiveDesigner live(std::move(conn));
    TTestViewDesigner &d = copy ? live.OpenOwnView() : live.Open(QString());
    const QString before = d.GetObjectName();
    const QString name = uniqueName(QStringLiteral("qv"));
    live.Views << name;
    if (!copy)
        d.TextEdit->setPlainText(QStringLiteral("SELECT 1 AS a"));
    d.Extra << QStringLiteral("SELECT * FROM no_such_table_q;");
    const QString edited = d.TextEdit->toPlainText();
    DialogAnswers answers;
    answers.Names << name;
    QVERIFY(!(copy ? d.SaveAsBtnClick() : d.SaveBtnClick()));
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY(!live.Conn->InTransaction());

    const bool kept = kind == u"mysql";
    QCOMPARE(!live.ServerText(name).isEmpty(), kept);
    QCOMPARE(d.GetObjectName(), kept ? name : before);
    QCOMPARE(d.GetIsNew(), !copy && !kept);
    // A copy of an unchanged view that left nothing behind is still what the server holds.
    QCOMPARE(d.GetModified(), kept || !copy);
    const QString path = ViewsPath + u'\\' + name;
    QCOMPARE(live.Changes, kept ? QStringList{(copy ? "saved " : "created ") + name + " " + path}
                                : QStringList());
    if (kept) {
        QCOMPARE(d.GetNodePath()->GetText(), path);
        // What the page compares with is the view the server holds: only the failed statement
        // is left to send.
        QCOMPARE(d.LoadedText, live.ServerText(name));
        d.Extra = QStringList{QStringLiteral("SELECT 1;")};
        QCOMPARE(d.GenerateSQL(name, d.GetIsNew(), false), d.Extra);
        QVERIFY(d.SaveBtnClick());
        QCOMPARE(answers.Prompts.size(), 1);
        QVERIFY(!d.GetModified());
    } else {
        QCOMPARE(d.TextEdit->toPlainText(), edited);
        QCOMPARE(d.Reloads, copy ? 1 : 0);
    }
    if (copy)
        QCOMPARE(live.ServerText(live.ViewName), live.ViewText);
}

void TestDesignObjectFrameLive::closeQuestion_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("failing");
    QTest::addColumn<bool>("result");
    for (const char *kind : {"sqlite", "postgresql"}) {
        QTest::addRow("%s, yes, the save fails", kind)
            << kind << int(QMessageBox::Yes) << true << false;
        QTest::addRow("%s, yes, the save succeeds", kind)
            << kind << int(QMessageBox::Yes) << false << true;
        QTest::addRow("%s, no", kind) << kind << int(QMessageBox::No) << true << true;
        QTest::addRow("%s, cancel", kind) << kind << int(QMessageBox::Cancel) << true << false;
    }
}

void TestDesignObjectFrameLive::closeQuestion()
{
    QFETCH(QString, kind);
    QFETCH(int, answer);
    QFETCH(bool, failing);
    QFETCH(bool, result);
    QUORNELL_REQUIRE_CONNECTION(conn, kind, m_folder);
    LiveDesigner live(std::move(conn));
    TTestViewDesigner &d = live.OpenOwnView();
    const QString name = live.ViewName, before = live.ViewText;
    // Not modified: nothing is asked.
    {
        DialogAnswers none;
        QVERIFY(d.CanClose());
        QVERIFY(none.Boxes.isEmpty());
    }
    d.TextEdit->setPlainText(failing ? QStringLiteral("SELECT 2 +") : QStringLiteral("SELECT 3"));
    DialogAnswers answers;
    answers.Buttons.enqueue(QMessageBox::StandardButton(answer));
    QCOMPARE(d.CanClose(), result);
    QCOMPARE(answers.Questions(),
             QStringList{QStringLiteral("View \"%1\" has changed. Save it?").arg(name)});
    const bool saved = answer == QMessageBox::Yes && !failing;
    QCOMPARE(answers.Errors().size(), answer == QMessageBox::Yes && failing ? 1 : 0);
    QCOMPARE(live.ServerText(name) == before, !saved);
    // Unless the save went through, the page keeps the user's edits, still modified.
    QCOMPARE(d.GetModified(), !saved);
    if (!saved)
        QVERIFY(d.TextEdit->toPlainText() != before);
}

void TestDesignObjectFrameLive::savesAfterTheServerEndedTheSession_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"postgresql", "mysql", "firebird"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// The server ends the designer's session (an administrator, a restart, an idle timeout): the
// next Save opens the session again, once, says so, and saves what the page holds.
void TestDesignObjectFrameLive::savesAfterTheServerEndedTheSession()
{
    QFETCH(QString, kind);
    QUORNELL_REQUIRE_CONNECTION(conn, kind, m_folder);
    LiveDesigner live(std::move(conn));
    // Firebird selects from a table always.
    const QString from = kind == u"firebird" ? QStringLiteral(" FROM RDB$DATABASE") : QString();
    live.ViewName = uniqueName(QStringLiteral("qv"));
    live.CreateView(live.ViewName, QStringLiteral("SELECT 1 AS a") + from);
    TTestViewDesigner &d = live.Open(live.ViewName);
    QStringList notes;
    d.OnStatusChange = [&notes](QObject *, QTreeWidgetItem *, const TStatusBarMessage &Message) {
        if (!Message.Text.isEmpty())
            notes << Message.Text;
    };
    d.SetConnectionName(QStringLiteral("local"));
    d.TextEdit->setPlainText(QStringLiteral("SELECT 7 AS a") + from);
    const QString id = TestSupport::sessionId(*live.Conn);
    QVERIFY(!id.isEmpty());
    {
        QUORNELL_REQUIRE_CONNECTION(admin, kind, m_folder);
        QVERIFY(TestSupport::endSessionFromServer(*admin, id));
    }

    DialogAnswers answers;
    QVERIFY(d.SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(!d.GetModified());
    QVERIFY2(live.ServerText(live.ViewName).contains(u'7'),
             qPrintable(live.ServerText(live.ViewName)));
    QVERIFY(TestSupport::sessionId(*live.Conn) != id);
    QCOMPARE(notes.filter(QStringLiteral("\"local\"")).size(), 2);
}

QTEST_MAIN(TestDesignObjectFrameLive)
#include "tst_designobjectfrmlive.moc"
