// The designer frame on the scripted driver: tool bar, command states, keys, the close
// question, the save flow, and the services for designers' editors and tool bars.

#include "faketree.h"
#include "support/modalanswers.h"
#include "support/scripteddialect.h"

#include "controls/MEdit.h"
#include "controls/MSynEdit.h"
#include "core/mconnection.h"
#include "platform/access/scripted/scripteddriver.h"
#include "shell/designer/designobjectfrm.h"
#include "shell/designer/sqlpreviewfrm.h"

#include <QMenu>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>
#include <QtTest>

using namespace Access;

namespace
{

// A designer whose hooks a test sees and steers.
class TProbeDesigner : public TDesignObjectFrame
{
public:
    using TDesignObjectFrame::OpenObject;
    using TDesignObjectFrame::TDesignObjectFrame;
    // Records the hook calls in the order they happen, as plain text, so that a test can compare
    // the whole sequence at once. The keys test adds "new" to the same list from its OnNewObject
    // callback.
    QStringList Calls;
    // SaveObject runs the save flow; otherwise it answers SaveResult (and a successful save
    // clears the modified state).
    bool UseFlow = false;
    // The default makes a save fail, so a key or button test that ends up in SaveObject leaves the
    // page modified unless the test asks for something else.
    bool SaveResult = false;
    // What GenerateSQL hands back unchanged. A save and both kinds of preview get the same list,
    // so any difference a test sees between them comes from the frame and not from the probe.
    QStringList Script;
    QString Delimiter = QStringLiteral(";");
    // The name given to the latest GenerateSQL call. Each call overwrites it, whether it came from
    // a save or from a preview, so it has to be checked right after the step of interest.
    QString GeneratedName;
    int Reloads = 0;
    bool ReloadFails = false;

    void ShowContextHelp() override { Calls << QStringLiteral("help"); }
    // The call is noted before its outcome is decided, so failed and cancelled saves show up in
    // Calls as well. The two flags print as 0 or 1: Save As on a loaded object gives "save new=0
    // as=1".
    bool SaveObject(bool IsNew, bool SaveAs) override
    {
        Calls << QStringLiteral("save new=%1 as=%2").arg(IsNew).arg(SaveAs);
        if (UseFlow)
            return RunSaveFlow(IsNew, SaveAs);
        if (SaveResult)
            SetModified(false);
        return SaveResult;
    }
    QStringList GenerateSQL(const QString &Name, bool, bool) override
    {
        GeneratedName = Name;
        return Script;
    }
    void ReloadObject() override
    {
        // Counted before the throw, so a reload that fails still counts. The failedSave row with a
        // failing reload relies on this: it expects one reload together with two errors.
        ++Reloads;
        if (ReloadFails)
            throw EDatabaseError(QStringLiteral("reload failed"));
    }
    // Has to match the way Script is written. With "!!" a semicolon inside a procedure body does
    // not end the statement.
    QString GetScriptDelimiter() const override { return Delimiter; }

    // A part with a modified state of its own (a privileges tab), set after the page's own as
    // the designers with one do.
    bool HasPart = false;
    // SetModified writes this in every probe, but GetModified looks at it only when HasPart is
    // set, so tests without a part see just the page's own state.
    bool PartModified = false;
    bool GetModified() const override
    {
        return TDesignObjectFrame::GetModified() || (HasPart && PartModified);
    }
    void SetModified(bool Value) override
    {
        // The order matters to savedPageShowsNoChanges. While the base call runs, PartModified
        // still holds the old value, so during SetModified(false) the overridden GetModified goes
        // on answering true. Anything the base refreshes from inside that call sees a page that
        // still looks modified; swapping the two lines would take that case out of the test.
        TDesignObjectFrame::SetModified(Value);
        PartModified = Value;
    }
};

// Lists what a bar holds, from left to right. Separators carry no text, so they are shown by
// object name, which lets a test check their position and their name together. Hidden actions are
// listed too, since nothing here looks at visibility.
QStringList ActionNames(QWidget *Bar)
{
    QStringList names;
    for (QAction *action : Bar->actions())
        names << (action->isSeparator() ? action->objectName() : action->text());
    return names;
}

} // namespace

// QtTest runs each private slot as a test. A slot whose name ends in _data fills the table for the
// test of the same name, which then runs once per row and reads its columns with QFETCH. A column
// therefore needs the same name and type in both functions.
class TestDesignObjectFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Not a test: QtTest calls it before every test and, for a test with a table, before every
    // row. Each row thus starts on a reset driver and does not depend on the rows run before it.
    void init();
    void toolBarAndPages();
    void parentButtonNamesTheFolder();
    void commandStates_data();
    void commandStates();
    void keys_data();
    void keys();
    void closeQuestion_data();
    void closeQuestion();
    void saveFlow_data();
    void saveFlow();
    void emptyScriptOfAnExistingObject();
    void failedSave_data();
    void failedSave();
    void previewAsksForTheLoadedName();
    void openObject_data();
    void openObject();
    void savedPageShowsNoChanges_data();
    void savedPageShowsNoChanges();
    void caretPosition();
    void toolBarMenu();
    void innerPageChangeUpdatesStatus();
};

void TestDesignObjectFrame::init()
{
    ScriptedDriver::reset();
}

void TestDesignObjectFrame::toolBarAndPages()
{
    // The plain frame is enough here, because the test looks at what the constructor builds and
    // calls none of the hooks that the probe overrides.
    TDesignObjectFrame frame;
    QCOMPARE(frame.DesignToolBar->objectName(), QStringLiteral("DesignToolBar"));
    QCOMPARE(frame.DesignToolBar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    // "Parent Folder" is the caption before a parent node is set. parentButtonNamesTheFolder
    // covers the caption afterwards.
    QCOMPARE(ActionNames(frame.DesignToolBar),
             (QStringList{"Parent Folder", "DiverBtn1", "New", "DiverBtn2", "Save", "Save As"}));
    const QList<QPair<QToolButton *, const char *>> buttons = {{frame.ParentBtn, "ParentBtn"},
                                                               {frame.NewBtn, "NewBtn"},
                                                               {frame.SaveBtn, "SaveBtn"},
                                                               {frame.SaveAsBtn, "SaveAsBtn"}};
    for (const auto &[button, name] : buttons) {
        QCOMPARE(button->objectName(), QLatin1String(name));
        // The lookup by name must lead to the very button the member points to, so the object name
        // and the pointer cannot drift apart.
        QCOMPARE(frame.findChild<QToolButton *>(QLatin1String(name)), button);
    }
    QCOMPARE(frame.PageControl->objectName(), QStringLiteral("PageControl"));
    // The frame starts without pages; the tests that need some add them to PageControl themselves.
    QCOMPARE(frame.PageControl->count(), 0);
    QCOMPARE(frame.GetPageControl(), frame.PageControl);
}

void TestDesignObjectFrame::parentButtonNamesTheFolder()
{
    FakeTree tree;
    QTreeWidgetItem *folder = tree.Open(QStringLiteral("local\\Databases\\shop\\Tables"));
    TProbeDesigner frame;
    frame.SetNodeResolver(tree.Resolver);
    frame.SetTreeView(&tree.Tree);
    // No node, but a parent node: the state of a page for an object that is not in the tree yet.
    // The folder is then the one tree item the buttons can work with.
    frame.SetNode(nullptr);
    frame.SetParentNode(folder);
    QCOMPARE(frame.ParentBtn->text(), QStringLiteral("Tables"));
    // Clears the selection first. Otherwise the folder might already be current after Open, and
    // the comparison would pass even if the button did nothing.
    tree.Tree.setCurrentItem(nullptr);
    frame.ParentBtn->defaultAction()->trigger();
    QCOMPARE(tree.Tree.currentItem(), folder);

    QTreeWidgetItem *asked = nullptr;
    // New passes on the folder the page belongs to, so whoever handles OnNewObject knows where the
    // new object should go.
    frame.OnNewObject = [&](QTreeWidgetItem *Folder) { asked = Folder; };
    frame.NewBtn->defaultAction()->trigger();
    QCOMPARE(asked, folder);
}

void TestDesignObjectFrame::commandStates_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("saveAs");
    // The four rows are all the combinations of the two flags. Save is enabled when the object is
    // new or modified, so an untouched new object can be saved; Save As depends on isNew alone,
    // since a copy needs a loaded object to start from.
    QTest::newRow("new") << true << false << true << false;
    QTest::newRow("new, modified") << true << true << true << false;
    QTest::newRow("loaded") << false << false << false << true;
    QTest::newRow("loaded, modified") << false << true << true << true;
}

void TestDesignObjectFrame::commandStates()
{
    QFETCH(bool, isNew);
    QFETCH(bool, modified);
    QFETCH(bool, save);
    QFETCH(bool, saveAs);
    TProbeDesigner frame;
    frame.SetIsNew(isNew);
    frame.SetModified(modified);
    QCOMPARE(frame.SaveBtn->isEnabled(), save);
    QCOMPARE(frame.SaveAsBtn->isEnabled(), saveAs);
    // New is expected to be enabled in all four rows: it does not depend on the state of the page.
    QVERIFY(frame.NewBtn->isEnabled());
}

void TestDesignObjectFrame::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("consumed");
    // Kept as int because QtTest checks each value in a row against the type of its column. The
    // enum values need the int casts in the rows for the same reason.
    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier,
              ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("F1") << int(Qt::Key_F1) << none << ""
                        << "help" << true;
    QTest::newRow("Ctrl+F1") << int(Qt::Key_F1) << ctrl << ""
                             << "" << false;
    QTest::newRow("Ctrl+N") << int(Qt::Key_N) << ctrl << ""
                            << "new" << true;
    QTest::newRow("Ctrl+N, New disabled") << int(Qt::Key_N) << ctrl << "no new"
                                          << "" << false;
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << ctrl << ""
                            << "save new=0 as=0" << true;
    QTest::newRow("Ctrl+S, unmodified") << int(Qt::Key_S) << ctrl << "unmodified"
                                        << "" << false;
    // The page is modified in this row, so the hidden button is the one thing that keeps the
    // shortcut from saving.
    QTest::newRow("Ctrl+S, Save hidden") << int(Qt::Key_S) << ctrl << "no save"
                                         << "" << false;
    // The modifiers have to match exactly. Ctrl+Alt+S contains Ctrl, yet it must not save, and the
    // key must stay available to others.
    QTest::newRow("Ctrl+Alt+S") << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::AltModifier)
                                << ""
                                << "" << false;
    QTest::newRow("Shift+S") << int(Qt::Key_S) << int(Qt::ShiftModifier) << ""
                             << "" << false;
    QTest::newRow("Ctrl+Shift+S") << int(Qt::Key_S) << ctrlShift << ""
                                  << "save new=0 as=1" << true;
    // Save As is disabled for a new object, and the shortcut follows the button: no call, and the
    // key is not consumed. It does not fall back to a plain save either.
    QTest::newRow("Ctrl+Shift+S, new object") << int(Qt::Key_S) << ctrlShift << "new"
                                              << "" << false;
    QTest::newRow("Ctrl+Shift+N") << int(Qt::Key_N) << ctrlShift << ""
                                  << "" << false;
}

void TestDesignObjectFrame::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, setup);
    QFETCH(QString, call);
    QFETCH(bool, consumed);
    TProbeDesigner frame;
    // The setup word changes one thing at a time. Without one, the object is loaded and modified,
    // so both Save and Save As are enabled and a shortcut that does nothing was turned down for
    // its keys.
    frame.SetIsNew(setup == u"new");
    frame.SetModified(setup != u"unmodified");
    frame.OnNewObject = [&](QTreeWidgetItem *) { frame.Calls << QStringLiteral("new"); };
    if (setup == u"no new")
        frame.NewBtn->defaultAction()->setEnabled(false);
    if (setup == u"no save")
        frame.SaveBtn->defaultAction()->setVisible(false);
    // HandleKeyDown reports through its first argument: it sets the key to 0 when it has used it
    // and leaves it alone otherwise. The call needs a variable of its own, so that the original
    // key is still there to compare with.
    int k = key;
    frame.HandleKeyDown(k, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(frame.Calls.join(u','), call);
    QCOMPARE(k, consumed ? 0 : key);
}

void TestDesignObjectFrame::closeQuestion_data()
{
    QTest::addColumn<int>("itemType");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saves");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("question");
    // The 0 is a filler: with nothing modified no question is asked, and the queued answer is not
    // used.
    QTest::newRow("unmodified asks nothing") << 8 << false << 0 << false << true << "";
    QTest::newRow("cancel keeps the page") << 8 << true << int(QMessageBox::Cancel) << false
                                           << false << "Table \"orders\" has changed. Save it?";
    // The word at the start of the question follows the item type. The rows expect "Table", "Role
    // group" and "Query" as well as the plain "Object".
    QTest::newRow("no drops the changes") << 43 << true << int(QMessageBox::No) << false << true
                                          << "Object \"orders\" has changed. Save it?";
    QTest::newRow("yes with a failing save keeps the page")
        << 31 << true << int(QMessageBox::Yes) << false << false
        << "Role group \"orders\" has changed. Save it?";
    QTest::newRow("yes with a good save closes")
        << 74 << true << int(QMessageBox::Yes) << true << true
        << "Query \"orders\" has changed. Save it?";
}

void TestDesignObjectFrame::closeQuestion()
{
    QFETCH(int, itemType);
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, saves);
    QFETCH(bool, result);
    QFETCH(QString, question);
    TProbeDesigner frame;
    frame.SetObjectType(itemType);
    frame.SetObjectName(QStringLiteral("orders"));
    frame.SetModified(modified);
    frame.SaveResult = saves;
    DialogAnswers answers;
    answers.Buttons.enqueue(QMessageBox::StandardButton(answer));
    QCOMPARE(frame.CanClose(), result);
    QCOMPARE(answers.Questions(), question.isEmpty() ? QStringList() : QStringList{question});
    if (!question.isEmpty())
        QCOMPARE(answers.Boxes.front().Title, QStringLiteral("Modified"));
    // Yes is a plain save; the page stays modified unless it succeeded.
    QCOMPARE(frame.Calls,
             answer == QMessageBox::Yes ? QStringList{"save new=0 as=0"} : QStringList());
    // Closing with No does not reset the state: CanClose answers true while the page still counts
    // as modified. With Yes and a good save the expression gives true && !(true && true), which is
    // false.
    QCOMPARE(frame.GetModified(), modified && !(answer == QMessageBox::Yes && saves));
}

void TestDesignObjectFrame::saveFlow_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<int>("itemType");
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<bool>("saveAs");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QStringList>("prompt");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("name");

    const QString create = QStringLiteral("CREATE X");
    // The log shows the transaction handling: on the PostgreSQL and Firebird connections the
    // statements run between a start and a commit, while on MySQL and Oracle they are logged
    // alone. The closing delimiter is gone as well, so "CREATE X;" in the script is logged as
    // "CREATE X".
    QTest::newRow("new view: prompt, own transaction")
        << "scripted-postgresql" << 10 << true << false << "v1" << QStringList{create + ";"} << ";"
        << QStringList{"Enter View Name", "Please enter a name:", "view1"}
        << QStringList{"<start transaction>", create, "<commit>"} << true << "v1";
    QTest::newRow("existing table: no prompt")
        << "scripted-mysql" << 8 << false << false << "" << QStringList{create + ";"} << ";"
        << QStringList() << QStringList{create} << true << "view1";
    // The proposed name is the current one plus a suffix whose case depends on the server: view1
    // becomes view1_COPY on Oracle and Firebird and view1_copy on MySQL. The answer, not the
    // proposal, is the name used for the save.
    QTest::newRow("save as on oracle proposes _COPY")
        << "scripted-oracle" << 8 << false << true << "VIEW1_COPY" << QStringList{create + ";"}
        << ";" << QStringList{"Enter Table Name", "Please enter a name:", "view1_COPY"}
        << QStringList{create} << true << "VIEW1_COPY";
    QTest::newRow("save as on firebird: UDF, _COPY")
        << "scripted-firebird" << 12 << false << true << "f2" << QStringList{create + ";"} << ";"
        << QStringList{"Enter UDF Name", "Please enter a name:", "view1_COPY"}
        << QStringList{"<start transaction>", create, "<commit>"} << true << "f2";
    QTest::newRow("save as elsewhere proposes _copy")
        << "scripted-mysql" << 14 << false << true << "p2" << QStringList{create + ";"} << ";"
        << QStringList{"Enter Procedure Name", "Please enter a name:", "view1_copy"}
        << QStringList{create} << true << "p2";
    // Cancelling leaves everything as it was: nothing in the log, the old name, still new and
    // still modified.
    QTest::newRow("a cancelled prompt changes nothing")
        << "scripted-postgresql" << 10 << true << false << QString() << QStringList{create} << ";"
        << QStringList{"Enter View Name", "Please enter a name:", "view1"} << QStringList() << false
        << "view1";
    // The name is asked for before the script turns out to be blank, so the prompt appears
    // although nothing is saved. The answer "v1" must then be dropped and the page keep "view1".
    // For an existing object a blank script counts as a success, see
    // emptyScriptOfAnExistingObject.
    QTest::newRow("an empty script of a new object saves nothing")
        << "scripted-postgresql" << 10 << true << false << "v1" << QStringList{" ", ""} << ";"
        << QStringList{"Enter View Name", "Please enter a name:", "view1"} << QStringList() << false
        << "view1";
    // The semicolons inside the body must survive. The script has three entries, but "!!" is only
    // the delimiter, so two statements reach the server and the first still reads "BEGIN SELECT 1;
    // END".
    QTest::newRow("procedural bodies with !!")
        << "scripted-mysql" << 14 << false << false << ""
        << QStringList{"CREATE PROCEDURE p() BEGIN SELECT 1; END", "!!", "GRANT EXECUTE ON p"}
        << "!!" << QStringList()
        << QStringList{"CREATE PROCEDURE p() BEGIN SELECT 1; END", "GRANT EXECUTE ON p"} << true
        << "view1";
}

void TestDesignObjectFrame::saveFlow()
{
    QFETCH(QString, protocol);
    QFETCH(int, itemType);
    QFETCH(bool, isNew);
    QFETCH(bool, saveAs);
    QFETCH(QString, answer);
    QFETCH(QStringList, script);
    QFETCH(QString, delimiter);
    QFETCH(QStringList, prompt);
    QFETCH(QStringList, log);
    QFETCH(bool, saved);
    QFETCH(QString, name);
    TMConnection conn;
    ScriptedDialect::connect(conn, protocol);
    TProbeDesigner frame;
    frame.UseFlow = true;
    frame.SetConnection(&conn);
    frame.SetObjectType(itemType);
    frame.SetObjectName(QStringLiteral("view1"));
    frame.SetIsNew(isNew);
    frame.SetModified(true);
    frame.Script = script;
    frame.Delimiter = delimiter;
    DialogAnswers answers;
    // Queued for every row, but used only where a prompt appears. A plain save of an existing
    // object leaves it in the queue.
    answers.Names.enqueue(answer);

    QCOMPARE(saveAs ? frame.SaveAsBtnClick() : frame.SaveBtnClick(), saved);
    QCOMPARE(answers.Errors(), QStringList());
    QStringList shown;
    if (!answers.Prompts.isEmpty())
        shown << answers.Prompts[0].Caption << answers.Prompts[0].Label
              << answers.Prompts[0].Proposed;
    QCOMPARE(shown, prompt);
    // Compares the whole log, so an extra statement or a stray transaction fails the row just as a
    // missing one does.
    QCOMPARE(ScriptedDialect::sessionLog(), log);
    QCOMPARE(frame.GetObjectName(), name);
    // A new object stops being new once a save succeeds. A save that was cancelled or had nothing
    // to run leaves it new.
    QCOMPARE(frame.GetIsNew(), isNew && !saved);
    // Only a save that ran clears the modified state, and then the object was reloaded.
    QCOMPARE(frame.GetModified(), !saved);
    QCOMPARE(frame.Reloads, saved ? 1 : 0);
    if (saved)
        QCOMPARE(frame.GeneratedName, name);
}

// An edit changed back leaves nothing to run: Save and the close question's Yes clear the
// modified state, say so, and the page closes.
void TestDesignObjectFrame::emptyScriptOfAnExistingObject()
{
    for (const bool fromClose : {false, true}) {
        TMConnection conn;
        ScriptedDialect::connect(conn, QStringLiteral("scripted-mysql"));
        TProbeDesigner frame;
        frame.UseFlow = true;
        frame.SetConnection(&conn);
        frame.SetObjectType(8);
        frame.SetObjectName(QStringLiteral("orders"));
        frame.SetModified(true);
        // Two kinds of blank entries, an empty string and one of spaces, must both count as
        // nothing to run.
        frame.Script = QStringList{QString(), QStringLiteral("  ")};
        DialogAnswers answers;
        // Only the pass through CanClose asks the question that uses this answer; a click on Save
        // goes ahead without it.
        answers.Buttons.enqueue(QMessageBox::Yes);
        QVERIFY(fromClose ? frame.CanClose() : frame.SaveBtnClick());
        QVERIFY(!frame.GetModified());
        QStringList told;
        // In the closing pass the boxes also include the "Save it?" question, so only those with
        // the information icon are picked out.
        for (const DialogAnswers::Box &box : answers.Boxes)
            if (box.Icon == QMessageBox::Information)
                told << box.Text;
        QCOMPARE(told,
                 QStringList{"Nothing needed saving: the server already holds this definition."});
        QCOMPARE(answers.Errors(), QStringList());
        QCOMPARE(ScriptedDialect::sessionLog(), QStringList());
        QCOMPARE(frame.GetObjectName(), QStringLiteral("orders"));
    }
}

void TestDesignObjectFrame::failedSave_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<bool>("saveAs");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<bool>("reloadFails");
    QTest::addColumn<int>("reloads");
    QTest::addColumn<int>("errors");
    // What the page names afterwards, and what the tree was told.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("changes");
    const QString mysql = QStringLiteral("scripted-mysql");
    // Where the script runs without a transaction, the outcome depends on which of the two
    // statements fails. If CREATE X is refused, nothing has changed on the server; if GRANT X is
    // refused, the create has already taken effect and the page has to catch up with it.
    QTest::newRow("nothing ran: nothing to reload")
        << mysql << false << false << "CREATE X" << false << 0 << 1 << "v" << QStringList();
    QTest::newRow("a statement stayed run: reload")
        << mysql << false << false << "GRANT X" << false << 1 << 1 << "v" << QStringList();
    QTest::newRow("a failing reload is shown too")
        << mysql << false << false << "GRANT X" << true << 1 << 2 << "v" << QStringList();
    QTest::newRow("a copy whose create failed leaves the loaded object alone")
        << mysql << false << true << "CREATE X" << false << 0 << 1 << "v" << QStringList();
    // The copy exists on the server although its save failed, so the page moves on to v_copy. A
    // retry then works on the copy, and the loaded object v is left alone. The tree hears "saved"
    // here, as the page was not new, and "created" in the rows that start from a new object.
    QTest::newRow("a copy whose create ran: the page follows the copy")
        << mysql << false << true << "GRANT X" << false << 1 << 1 << "v_copy"
        << QStringList{"saved v_copy"};
    QTest::newRow("a new object whose create failed stays new")
        << mysql << true << false << "CREATE X" << false << 0 << 1 << "v" << QStringList();
    QTest::newRow("a new object whose create ran: the page follows it")
        << mysql << true << false << "GRANT X" << false << 1 << 1 << "v_new"
        << QStringList{"created v_new"};
    // Following the object must not depend on the reload: the page takes the name v_new and the
    // tree is told, even though the reload ends in a second error.
    QTest::newRow("a new object followed though its reload fails")
        << mysql << true << false << "GRANT X" << true << 1 << 2 << "v_new"
        << QStringList{"created v_new"};
    // In a transaction a refused GRANT X undoes CREATE X too. Nothing stays applied, so there is
    // no reload, no new name and no news for the tree, although the failing statement is the same
    // as in the MySQL rows.
    QTest::newRow("rolled back: the edits stay")
        << "scripted-postgresql" << false << false << "GRANT X" << false << 0 << 1 << "v"
        << QStringList();
    QTest::newRow("rolled back: a new object stays new")
        << "scripted-postgresql" << true << false << "GRANT X" << false << 0 << 1 << "v"
        << QStringList();
    QTest::newRow("rolled back: a copy leaves the loaded object alone")
        << "scripted-firebird" << false << true << "GRANT X" << false << 0 << 1 << "v"
        << QStringList();
}

void TestDesignObjectFrame::failedSave()
{
    QFETCH(QString, protocol);
    QFETCH(bool, isNew);
    QFETCH(bool, saveAs);
    QFETCH(QString, failing);
    QFETCH(bool, reloadFails);
    QFETCH(int, reloads);
    QFETCH(int, errors);
    QFETCH(QString, name);
    QFETCH(QStringList, changes);
    TMConnection conn;
    ScriptedDialect::connect(conn, protocol);
    // Refused a single time, so that the same script goes through when the test saves again
    // further down.
    ScriptedDriver::on(failing, ScriptedReply::error(QStringLiteral("refused")).once());
    TProbeDesigner frame;
    frame.UseFlow = true;
    frame.ReloadFails = reloadFails;
    frame.SetConnection(&conn);
    frame.SetObjectType(ItemType::View);
    frame.SetObjectName(QStringLiteral("v"));
    frame.SetIsNew(isNew);
    frame.SetModified(true);
    frame.Script = QStringList{"CREATE X;", "GRANT X;"};
    QStringList told;
    // Turns each notice to the tree into one word and a name, such as "created v_new", to compare
    // with the changes column.
    frame.OnObjectChanged = [&](QTreeWidgetItem *, QTreeWidgetItem *, bool IsNew,
                                const QString &Name,
                                TItemType) { told << (IsNew ? "created " : "saved ") + Name; };
    FakeTree tree;
    const QString views = QStringLiteral("local\\Databases\\shop\\Views");
    tree.Children[views] = {{ItemType::View, QStringLiteral("v")}};
    frame.SetNodeResolver(tree.Resolver);
    frame.SetTreeView(&tree.Tree);
    QTreeWidgetItem *folder = tree.Open(views);
    frame.SetNode(isNew ? nullptr : tree.Find(views + QStringLiteral("\\v")));
    frame.SetParentNode(folder);
    DialogAnswers answers;
    answers.Names.enqueue(saveAs ? QStringLiteral("v_copy") : QStringLiteral("v_new"));

    // Save and Save As must both answer false when a statement was refused, even if an earlier one
    // stayed applied.
    QVERIFY(!(saveAs ? frame.SaveAsBtnClick() : frame.SaveBtnClick()));
    QCOMPARE(answers.Errors().size(), errors);
    // The server's error, and the statements that stayed run where any did.
    const QString error = answers.Errors().front();
    QVERIFY2(error == QLatin1String("refused") ||
                 (error.startsWith(QLatin1String("refused\n\nThese statements ran before the "
                                                 "error and stay applied")) &&
                  error.contains(QLatin1String("\nCREATE X;\n"))),
             qPrintable(error));
    // The list of applied statements must appear exactly when something stayed on the server. In
    // the row "a statement stayed run" there is one reload, so the bare "refused" would be wrong;
    // in the rolled back rows it is the right text.
    QCOMPARE(error != QLatin1String("refused"), reloads > 0 || !changes.isEmpty());
    QCOMPARE(frame.Reloads, reloads);
    QCOMPARE(frame.GetObjectName(), name);
    QCOMPARE(told, changes);
    // Only a create that stayed run makes the page name an object the server holds.
    QCOMPARE(frame.GetIsNew(), isNew && changes.isEmpty());
    // Holds in every row, including those that reloaded or renamed the page: the save is not
    // complete, so Save must stay enabled for another try.
    QVERIFY(frame.GetModified());
    QVERIFY(frame.SaveBtn->isEnabled());
    // The next plain save asks for a name only while the page is still new, and runs under
    // the name the page now has.
    frame.ReloadFails = false;
    answers.Names.enqueue(QStringLiteral("v_new"));
    // The first save may have asked for a name already, so the prompts of the second one are
    // counted from here.
    const qsizetype prompts = answers.Prompts.size();
    QVERIFY(frame.SaveBtnClick());
    QCOMPARE(answers.Prompts.size() - prompts, qsizetype(isNew && changes.isEmpty() ? 1 : 0));
    // For a new object whose create failed, the second save prompts again and uses v_new. For a
    // copy whose create ran it does not prompt and uses v_copy, the name the page took after the
    // failed save.
    QCOMPARE(frame.GeneratedName, isNew && changes.isEmpty() ? QStringLiteral("v_new") : name);
    QVERIFY(!frame.GetIsNew());
    QVERIFY(!frame.GetModified());
}

void TestDesignObjectFrame::openObject_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<bool>("fillFails");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("errors");

    // Ready is expected to be off while the lists are filled and on again before the fields are
    // cleared or loaded. A new object is cleared and an existing one loaded, never both.
    QTest::newRow("new object") << true << false << true << true
                                << QStringList{"fill ready=0", "clear ready=1"} << QStringList();
    QTest::newRow("existing object")
        << false << false << true << true << QStringList{"fill ready=0", "load ready=1"}
        << QStringList();
    // The load shows its own error.
    QTest::newRow("load fails") << false << false << false << false
                                << QStringList{"fill ready=0", "load ready=1"} << QStringList();
    // An error while filling ends the opening at once: neither clear nor load runs, so the loads
    // column plays no part here. OpenObject shows this error itself, whereas a load that answers
    // false has to have shown its own.
    QTest::newRow("lists fail") << false << true << true << false << QStringList{"fill ready=0"}
                                << QStringList{"no lists"};
}

void TestDesignObjectFrame::openObject()
{
    QFETCH(bool, isNew);
    QFETCH(bool, fillFails);
    QFETCH(bool, loads);
    QFETCH(bool, opened);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, errors);
    TProbeDesigner frame;
    frame.SetIsNew(isNew);
    // Starts out modified, so that the check at the end proves a successful opening clears the
    // state and does not just find it clear.
    frame.SetModified(true);
    QStringList seen;
    const auto step = [&](const char *Name) {
        seen << QStringLiteral("%1 ready=%2").arg(QLatin1String(Name)).arg(frame.Ready);
    };
    DialogAnswers answers;
    const bool result = frame.OpenObject(
        [&] {
            step("fill");
            // Filling the lists is no edit.
            frame.SetModified(true);
            if (fillFails)
                throw EDatabaseError(QStringLiteral("no lists"));
        },
        [&] { step("clear"); },
        [&] {
            step("load");
            return loads;
        });
    QCOMPARE(result, opened);
    QCOMPARE(seen, calls);
    QCOMPARE(answers.Errors(), errors);
    // Ready has to be on again even after the fill step threw; otherwise the page would stay in
    // its loading state after an error.
    QVERIFY(frame.Ready);
    // Modified is cleared only when the opening succeeded. After a failure the state set before
    // and during the fill step is still there.
    QCOMPARE(frame.GetModified(), !opened);
}

void TestDesignObjectFrame::previewAsksForTheLoadedName()
{
    TProbeDesigner frame;
    frame.SetObjectName(QStringLiteral("v"));
    frame.Script = QStringList{"X"};
    // A preview outside a save asks for no name: the script is generated for the name the page was
    // loaded with.
    QCOMPARE(frame.GetPreviewSQL(false), QStringList{"X"});
    QCOMPARE(frame.GeneratedName, QStringLiteral("v"));
}

void TestDesignObjectFrame::savedPageShowsNoChanges_data()
{
    QTest::addColumn<bool>("showFull");
    QTest::addColumn<bool>("part");
    QTest::newRow("modified: the statements ran") << false << false;
    QTest::newRow("create new: still the object") << true << false;
    QTest::newRow("modified, with a part of its own") << false << true;
}

// After a save the page matches the server: the "Modified" preview must not go on showing the
// statements that were just run as if they were still to come.
void TestDesignObjectFrame::savedPageShowsNoChanges()
{
    QFETCH(bool, showFull);
    QFETCH(bool, part);
    TMConnection conn;
    ScriptedDialect::connect(conn, QStringLiteral("scripted-postgresql"));
    TProbeDesigner frame;
    frame.HasPart = part;
    auto *preview = new TSQLPreviewFrame;
    // The tab widget becomes the parent of the preview and deletes it together with the frame, so
    // the test does not free it.
    frame.PageControl->addTab(preview, QStringLiteral("SQL Preview"));
    preview->ShowFull = showFull;
    // The preview fetches its text from the frame each time it refreshes, so what it shows depends
    // on the modified state at that moment.
    preview->OnGetSQL = [&frame](bool Full) { return std::optional(frame.GetPreviewSQL(Full)); };
    frame.UseFlow = true;
    frame.SetConnection(&conn);
    frame.SetObjectName(QStringLiteral("view1"));
    frame.SetModified(true);
    frame.Script = QStringList{QStringLiteral("ALTER VIEW view1 RENAME TO view2;")};
    preview->RefreshPreview();
    // Makes sure the preview shows the statement before the save. Without this an empty editor at
    // the end could mean that it had never been filled.
    QCOMPARE(preview->SynEdit->text(), frame.Script.join(u'\n'));

    QVERIFY(frame.SaveBtnClick());
    // No refresh is called after the save, so the save itself must have brought the preview up to
    // date. The probe still returns the same script; the modified view is empty because the page
    // no longer has changes, while the full view goes on showing the object.
    QCOMPARE(preview->SynEdit->text().isEmpty(), !showFull);
}

void TestDesignObjectFrame::caretPosition()
{
    TProbeDesigner frame;
    QList<TStatusBarMessage> messages;
    frame.OnStatusChange = [&](QObject *, QTreeWidgetItem *, const TStatusBarMessage &M) {
        messages << M;
    };
    QsciScintilla editor;
    editor.setUtf8(true);
    // The accented letter takes two bytes in UTF-8. After three steps to the right the caret
    // stands behind it, at character 3 but byte 4 of the line, so the expected column 4, counted
    // from 1, shows that characters are counted and not bytes.
    editor.setText(QStringLiteral("ab\ncdéf"));
    editor.setCursorPosition(1, 0);
    editor.SendScintilla(QsciScintilla::SCI_CHARRIGHT);
    editor.SendScintilla(QsciScintilla::SCI_CHARRIGHT);
    editor.SendScintilla(QsciScintilla::SCI_CHARRIGHT);
    frame.ShowCaretPosition(&editor);
    QLineEdit line(QStringLiteral("hello"));
    line.setCursorPosition(3);
    frame.ShowCaretPosition(&line);
    TMEdit mEdit(QStringLiteral("hi"));
    mEdit.setCursorPosition(1);
    frame.ShowCaretPosition(&mEdit);
    // For an editor the frame does not know, and for none at all, a message with empty text is
    // still sent, so that the position of the previous editor does not stay on display.
    QTextEdit other;
    frame.ShowCaretPosition(&other);
    frame.ShowCaretPosition(nullptr);
    QStringList texts;
    for (const TStatusBarMessage &m : messages) {
        texts << m.Text;
        QCOMPARE(m.PanelIndex, 2);
        QCOMPARE(m.Flags, 1 | 2 | 4);
        QCOMPARE(m.ImageIndex, -1);
    }
    // The editor counts characters from 1; the edit reports what the toolkit does, from 0.
    QCOMPARE(texts, (QStringList{"Line: 2, Col: 4", "Line: 0, Col: 3", "Line: 0, Col: 1", "", ""}));
}

void TestDesignObjectFrame::toolBarMenu()
{
    TProbeDesigner frame;
    QToolBar bar;
    QStringList clicks;
    // The bar holds one entry of each kind the menu has to deal with: checkable, separator,
    // disabled, hidden, and a button placed as a widget, whose text and state belong to the button
    // and not to a bar action.
    QAction *add = bar.addAction(QIcon::fromTheme(QStringLiteral("list-add")), "Add Field");
    add->setCheckable(true);
    add->setChecked(true);
    bar.addSeparator();
    QAction *drop = bar.addAction("Drop Field");
    drop->setEnabled(false);
    QAction *hidden = bar.addAction("Hidden");
    hidden->setVisible(false);
    auto *plain = new QToolButton;
    plain->setText("Plain");
    bar.addWidget(plain);
    QObject::connect(add, &QAction::triggered, [&] { clicks << "add"; });
    QObject::connect(plain, &QToolButton::clicked, [&] { clicks << "plain"; });

    QMenu menu;
    // An entry that is there beforehand must be kept, and is set apart from the bar's entries by a
    // separator. This puts Add Field at index 2, Drop Field at 4 and Plain at 5; the hidden action
    // gets no entry.
    menu.addAction("Own entry");
    frame.BuildToolBarMenu(&menu, &bar, false);
    QStringList items;
    for (QAction *item : menu.actions())
        items << (item->isSeparator() ? QStringLiteral("-") : item->text());
    QCOMPARE(items, (QStringList{"Own entry", "-", "Add Field", "-", "Drop Field", "Plain"}));
    QAction *addItem = menu.actions().at(2);
    QAction *dropItem = menu.actions().at(4);
    QVERIFY(addItem->isChecked());
    // Built without images, so the entry has no icon although the bar action was given one.
    QVERIFY(addItem->icon().isNull());
    QVERIFY(!dropItem->isEnabled());
    // A click in the menu must reach the original: the action's triggered signal for Add Field,
    // and the tool button's clicked signal for Plain.
    addItem->trigger();
    menu.actions().at(5)->trigger();
    QCOMPARE(clicks, (QStringList{"add", "plain"}));

    // The bar changed: the menu follows when synced.
    add->setChecked(true);
    drop->setEnabled(true);
    plain->setEnabled(false);
    // Syncing updates the existing entries and does not rebuild the menu, so the pointers taken
    // earlier, addItem and dropItem, remain valid and can be checked again.
    frame.SyncToolBarMenu(&menu, &bar);
    QVERIFY(addItem->isChecked());
    QVERIFY(dropItem->isEnabled());
    QVERIFY(!menu.actions().at(5)->isEnabled());
    drop->setVisible(false);
    frame.SyncToolBarMenu(&menu, &bar);
    // An action hidden after the menu was built keeps its entry, which is merely made invisible.
    // One that was hidden at build time got no entry at all.
    QVERIFY(!dropItem->isVisible());

    QMenu withImages;
    frame.BuildToolBarMenu(&withImages, &bar, true);
    // QIcon has no comparison operator, so the cache keys are compared to see whether both icons
    // are the same.
    QCOMPARE(withImages.actions().at(1)->icon().cacheKey(), add->icon().cacheKey());
}

void TestDesignObjectFrame::innerPageChangeUpdatesStatus()
{
    TProbeDesigner frame;
    frame.PageControl->addTab(new QWidget, QStringLiteral("General"));
    frame.PageControl->addTab(new QWidget, QStringLiteral("Comment"));
    QList<TStatusBarMessage> messages;
    // Connected only after the pages were added: the first tab added becomes the current one, and
    // that change could send a message that spoils the count below.
    frame.OnStatusChange = [&](QObject *, QTreeWidgetItem *, const TStatusBarMessage &M) {
        messages << M;
    };
    frame.PageControl->setCurrentIndex(1);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].PanelIndex, 2);
    // The caret position belonged to the page just left, so the change of page sends a single
    // message that empties the panel ShowCaretPosition writes to.
    QCOMPARE(messages[0].Text, QString());
}

// Supplies main() with the application object that the widgets need. The .moc include after it is
// required because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestDesignObjectFrame)
#include "tst_designobjectfrm.moc"
