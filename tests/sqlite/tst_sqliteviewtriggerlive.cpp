// The SQLite view and trigger designers on real files, plain (SQLite 3.40) and encrypted
// (SQLCipher): a loaded object is saved by drop and create in one transaction, a create the
// server refuses leaves the old object in place, and Explain shows the server's rows.

#include "controls/MSynEdit.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "dbms/sqlite/sqlite.h"
#include "dbms/sqlite/sqlitedesigntriggerfrm.h"
#include "dbms/sqlite/sqlitedesignviewfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/designer/viewdatapane.h"
#include "sqlite/sqlitefiles.h"
#include "support/liveconnection.h"
#include "support/modalanswers.h"
#include "support/testsupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QtTest>

using TestSupport::queryRows;

namespace
{

// Opens a designer page the way the tests need it: connection, database, name and state are set
// first, since Open works from them. A failed Open gives a null pointer, so callers verify the
// result before using it. For a new object the name is empty and IsNew is true.
template <class Frame>
std::unique_ptr<Frame> OpenDesigner(TMConnection *Conn, const QString &Name, bool IsNew = false)
{
    auto designer = std::make_unique<Frame>();
    designer->SetConnection(Conn);
    designer->SetDatabase(QStringLiteral("main"));
    designer->SetObjectName(Name);
    designer->SetIsNew(IsNew);
    if (!designer->Open())
        return nullptr;
    return designer;
}

} // namespace

// Each test runs on a new database made in init() and closed in cleanup(), once with the plain
// library and once with the encrypted one. The designers hold the bare connection pointer, so they
// must be gone before cleanup(); as locals of the tests they are.
class TestSQLiteViewTriggerLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test does not run a slot ending in _data as a test, so this one can serve as a helper
    // that the other data slots call.
    void init_data();
    void init();
    void cleanup();
    void viewSaveReplacesIt_data() { init_data(); }
    void viewSaveReplacesIt();
    void refusedViewKeepsTheOldOne_data() { init_data(); }
    void refusedViewKeepsTheOldOne();
    void newViewWithAnOddName_data() { init_data(); }
    void newViewWithAnOddName();
    void explainShowsTheRows_data() { init_data(); }
    void explainShowsTheRows();
    void triggerLoadsAndSaves_data() { init_data(); }
    void triggerLoadsAndSaves();
    void refusedTriggerKeepsTheOldOneFiring_data() { init_data(); }
    void refusedTriggerKeepsTheOldOneFiring();
    void newTriggerOnAView_data() { init_data(); }
    void newTriggerOnAView();
    // Tests with further columns fill their own table. They must add the column "encrypted" too,
    // because init() fetches it for every row.
    void insteadOfTriggersStay_data();
    void insteadOfTriggersStay();
    void storedFormsAreKept_data();
    void storedFormsAreKept();
    void storedTextOfOtherWritersSavesNothing_data();
    void storedTextOfOtherWritersSavesNothing();

private:
    void Exec(const QString &SQL) { m_conn->ExecuteSQL(SQL); }
    // A snapshot of every object with its stored text, in a fixed order. Two equal snapshots show
    // that nothing was added, dropped or rewritten in between.
    QStringList Catalog()
    {
        return queryRows(*m_conn, "SELECT type, name, tbl_name, sql FROM sqlite_master "
                                  "ORDER BY type, name");
    }

    // Declared ahead of the connection: members are destroyed in reverse order, so the connection
    // closes before the folder with its file goes.
    TestSupport::TempFolder m_folder;
    std::unique_ptr<TMConnection> m_conn;
};

void TestSQLiteViewTriggerLive::init_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::newRow("SQLite 3.40") << false;
    QTest::newRow("SQLCipher") << true;
}

void TestSQLiteViewTriggerLive::init()
{
    // The row of the coming test is already set when init() runs, so its data can be fetched here.
    QFETCH(bool, encrypted);
    m_conn = OpenNewSQLiteFile(m_folder, encrypted, QStringLiteral("key 'one'"));
    // 3040000 stands for 3.40.0. Only the plain library is held to it, since SQLCipher brings an
    // SQLite version of its own.
    if (!encrypted)
        QVERIFY(m_conn->ServerVersionNumber() >= 3040000);
    Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)");
    // The tests count on exactly these two rows.
    Exec("INSERT INTO t VALUES (1, 'one'), (2, 'two')");
}

void TestSQLiteViewTriggerLive::cleanup()
{
    // Runs after a failed test as well, so the next one does not start with the old connection
    // still open.
    m_conn.reset();
}

void TestSQLiteViewTriggerLive::viewSaveReplacesIt()
{
    // The quoted name and the line breaks are there on purpose: the loaded definition has to be
    // only what follows AS, with its breaks unchanged.
    Exec("CREATE VIEW \"v\" AS\nSELECT id\nFROM t");
    auto d = OpenDesigner<TSQLiteDesignViewFrame>(m_conn.get(), "v");
    QVERIFY(d);
    QCOMPARE(d->LoadedInfo.Definition, "SELECT id\nFROM t");
    QVERIFY(!d->GetModified());
    // Unchanged: nothing to run.
    QCOMPARE(d->GenerateSQL("v", false, false), QStringList());

    // The semicolons at the end must not reach the stored view. The definition loaded after the
    // save is compared without them.
    d->DefinitionFrame->SynEdit->setText("SELECT id, name\nFROM t WHERE id > 1;;");
    QVERIFY(d->GetModified());
    DialogAnswers answers;
    QVERIFY(d->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(!d->GetModified());
    // Only the row with id 2 passes the new WHERE, so this reads the replaced view and not the old
    // one, which would give both ids.
    QCOMPARE(queryRows(*m_conn, "SELECT * FROM v"), QStringList{"2|two"});
    QCOMPARE(d->LoadedInfo.Definition, "SELECT id, name\nFROM t WHERE id > 1");
    // The save has to refresh the loaded state as well. Otherwise the page would go on comparing
    // with the old text and offer the same change again.
    QCOMPARE(d->GenerateSQL("v", false, false), QStringList());
}

// The drop and the create run as one: a create the server refuses leaves the old view, and the
// page stays modified with the user's text.
void TestSQLiteViewTriggerLive::refusedViewKeepsTheOldOne()
{
    Exec("CREATE VIEW v AS SELECT id FROM t");
    const QStringList before = Catalog();
    auto d = OpenDesigner<TSQLiteDesignViewFrame>(m_conn.get(), "v");
    QVERIFY(d);
    // WHERE without an expression is a syntax error. The create fails after the drop has already
    // run, which is the case the transaction is there for.
    d->DefinitionFrame->SynEdit->setText("SELECT id FROM t WHERE");
    DialogAnswers answers;
    QVERIFY(!d->SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY(d->GetModified());
    QCOMPARE(d->DefinitionFrame->SynEdit->text(), "SELECT id FROM t WHERE");
    QCOMPARE(Catalog(), before);
    QCOMPARE(queryRows(*m_conn, "SELECT * FROM v"), (QStringList{"1", "2"}));
    // The failed save must have rolled back. A transaction left open would take in whatever the
    // connection runs next.
    QVERIFY(!m_conn->InTransaction());
}

void TestSQLiteViewTriggerLive::newViewWithAnOddName()
{
    auto d = OpenDesigner<TSQLiteDesignViewFrame>(m_conn.get(), QString(), true);
    QVERIFY(d);
    d->DefinitionFrame->SynEdit->setText("SELECT name FROM t WHERE id = 1");
    DialogAnswers answers;
    // The name holds a blank, both kinds of quotes and $(x), so it only comes through if it is
    // quoted in the SQL and not expanded anywhere on the way. It is queued as the answer to the
    // name prompt.
    answers.Names.enqueue("a \"$(x)'");
    QVERIFY(d->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(answers.Prompts.size(), 1);
    QCOMPARE(answers.Prompts.first().Caption, "Enter View Name");
    QCOMPARE(answers.Prompts.first().Label, "Please enter a name:");
    QCOMPARE(d->GetObjectName(), "a \"$(x)'");
    // After the first save the page stands for an existing view.
    QVERIFY(!d->GetIsNew());
    // Reloaded from the catalogue under its quoted name.
    QCOMPARE(d->LoadedInfo.Definition, "SELECT name FROM t WHERE id = 1");
    QCOMPARE(queryRows(*m_conn, "SELECT * FROM " + QuoteName("a \"$(x)'", DatabaseKind::SQLite)),
             QStringList{"one"});
}

void TestSQLiteViewTriggerLive::explainShowsTheRows()
{
    Exec("CREATE VIEW v AS SELECT id FROM t");
    auto d = OpenDesigner<TSQLiteDesignViewFrame>(m_conn.get(), "v");
    QVERIFY(d);
    DialogAnswers answers;
    d->ExplainBtnClick();
    // The rows arrive after the click has returned, so the test waits up to 15 seconds for the
    // pane to finish before it looks at the result.
    QTRY_VERIFY_WITH_TIMEOUT(!d->DataPane->Running(), 15000);
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(d->DataPane->DataVisible());
    QCOMPARE(d->DataPane->DataPageControl->tabText(0), "Explain");
    QVERIFY(d->DataPane->DataSet);
    // EXPLAIN lists the program's opcodes.
    QVERIFY(d->DataPane->DataSet->RecordCount() > 1);
}

// Gives the texts of the list in their order, either all of them or only the ticked ones.
// Comparing both shows what the table offers and what the trigger uses.
QStringList ListItems(const QListWidget *List, bool CheckedOnly)
{
    QStringList items;
    for (int i = 0; i < List->count(); ++i)
        if (!CheckedOnly || List->item(i)->checkState() == Qt::Checked)
            items << List->item(i)->text();
    return items;
}

// A stored trigger fills the controls (the UPDATE OF columns listed from the table and the
// stored ones ticked); unchanged it saves nothing, and a changed body replaces it.
void TestSQLiteViewTriggerLive::triggerLoadsAndSaves()
{
    Exec("CREATE TABLE log (msg TEXT)");
    // One column is quoted and the other is not; the list has to show both as bare names.
    Exec("CREATE TRIGGER trg AFTER UPDATE OF id, \"name\" ON t FOR EACH ROW WHEN new.id > 0\n"
         "BEGIN\n  INSERT INTO log VALUES ('one');\nEND");
    auto d = OpenDesigner<TSQLiteDesignTriggerFrame>(m_conn.get(), "trg");
    QVERIFY(d);
    QCOMPARE(d->TriggerTypeComboBox->currentText(), "TABLE");
    QCOMPARE(d->TargetComboBox->currentText(), "t");
    QCOMPARE(d->FireComboBox->currentText(), "AFTER");
    QCOMPARE(d->EventComboBox->currentText(), "UPDATE");
    QCOMPARE(d->WhenEdit->text(), "new.id > 0");
    QCOMPARE(ListItems(d->UpdateOfFieldsListBox, false), (QStringList{"id", "name"}));
    QCOMPARE(ListItems(d->UpdateOfFieldsListBox, true), (QStringList{"id", "name"}));
    QVERIFY(d->UpdateOfFieldsListBox->isEnabled());
    QVERIFY(!d->GetModified());
    QCOMPARE(d->GenerateSQL("trg", false, false), QStringList());

    // The extra semicolons after END have to be dropped here too, as with a view.
    d->DefinitionFrame->SynEdit->setText("BEGIN\n  INSERT INTO log VALUES ('two');\nEND;;");
    // Item 0 is id, so the saved trigger watches only name.
    d->UpdateOfFieldsListBox->item(0)->setCheckState(Qt::Unchecked);
    QVERIFY(d->GetModified());
    DialogAnswers answers;
    QVERIFY(d->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(!d->GetModified());
    // SQLite fires UPDATE OF by the columns named in SET, not by changed values. The trigger as
    // first stored would fire here; the saved one must not, so the log stays empty.
    Exec("UPDATE t SET id = id WHERE id = 1");
    QCOMPARE(queryRows(*m_conn, "SELECT * FROM log"), QStringList());
    // Now name is set and WHEN new.id > 0 holds for row 1, so the new body writes "two".
    Exec("UPDATE t SET name = 'uno' WHERE id = 1");
    QCOMPARE(queryRows(*m_conn, "SELECT * FROM log"), QStringList{"two"});
    QCOMPARE(d->LoadedInfo.UpdateOfFields, TStrArray{"name"});
    QCOMPARE(d->GenerateSQL("trg", false, false), QStringList());
}

// The drop and the create run as one: the trigger the server refuses leaves the old one firing.
void TestSQLiteViewTriggerLive::refusedTriggerKeepsTheOldOneFiring()
{
    Exec("CREATE TABLE log (msg TEXT)");
    Exec("CREATE TRIGGER trg AFTER INSERT ON t BEGIN INSERT INTO log VALUES ('old'); END");
    const QStringList before = Catalog();
    auto d = OpenDesigner<TSQLiteDesignTriggerFrame>(m_conn.get(), "trg");
    QVERIFY(d);
    // The semicolon before END is missing, which SQLite does not accept, so the create fails after
    // the drop.
    d->DefinitionFrame->SynEdit->setText("BEGIN INSERT INTO log VALUES ('new') END");
    DialogAnswers answers;
    QVERIFY(!d->SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY(d->GetModified());
    QCOMPARE(Catalog(), before);
    QVERIFY(!m_conn->InTransaction());
    // The catalogue shows that the text is back; this insert shows that the old trigger also still
    // works.
    Exec("INSERT INTO t VALUES (3, 'three')");
    QCOMPARE(queryRows(*m_conn, "SELECT * FROM log"), QStringList{"old"});
}

// A new trigger on a view: the type VIEW lists the views and offers only INSTEAD OF.
void TestSQLiteViewTriggerLive::newTriggerOnAView()
{
    Exec("CREATE VIEW \"my view\" AS SELECT id, name FROM t");
    auto d = OpenDesigner<TSQLiteDesignTriggerFrame>(m_conn.get(), QString(), true);
    QVERIFY(d);
    QCOMPARE(d->TargetComboBox->count(), 2); // the empty item and t
    // Changing the type fills the target and timing lists anew, so it has to come before the view
    // is chosen.
    d->TriggerTypeComboBox->setCurrentText("VIEW");
    QCOMPARE(d->FireComboBox->count(), 1);
    QCOMPARE(d->FireComboBox->currentText(), "INSTEAD OF");
    d->TargetComboBox->setCurrentText("my view");
    // Choosing the target lists its columns, here those of the view's query.
    QCOMPARE(ListItems(d->UpdateOfFieldsListBox, false), (QStringList{"id", "name"}));
    d->DefinitionFrame->SynEdit->setText("BEGIN\n  INSERT INTO t VALUES (new.id, new.name);\nEND");
    DialogAnswers answers;
    answers.Names.enqueue("ins");
    QVERIFY(d->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(answers.Prompts.first().Caption, "Enter Trigger Name");
    // The test never sets the event. SQLite refuses an insert into a view without a matching
    // INSTEAD OF trigger, so this line also shows that the new page starts with INSERT.
    Exec("INSERT INTO \"my view\" VALUES (9, 'nine')");
    QCOMPARE(queryRows(*m_conn, "SELECT name FROM t WHERE id = 9"), QStringList{"nine"});
    QCOMPARE(d->LoadedInfo.TriggerType, "VIEW");
    QCOMPARE(d->LoadedInfo.Target, "my view");
    QVERIFY(!d->GetModified());
}

// Dropping a view takes its INSTEAD OF triggers: a save of the view and a rename give them
// back in the same transaction, and rows still go in and out through the view. An edit that
// takes away a column a trigger uses is refused, naming the trigger, and keeps everything.
void TestSQLiteViewTriggerLive::insteadOfTriggersStay_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("definition");
    for (const bool encrypted : {false, true}) {
        const char *library = encrypted ? "SQLCipher: " : "SQLite 3.40: ";
        QTest::addRow("%ssave", library) << encrypted << "save"
                                         << "SELECT id, name FROM t "
                                            "WHERE id > 0";
        // A rename has no definition. The empty text differs from the one refused query, so the
        // test expects success.
        QTest::addRow("%srename", library) << encrypted << "rename" << QString();
        QTest::addRow("%ssave without a column a trigger uses", library) << encrypted << "save"
                                                                         << "SELECT id FROM t";
    }
}

void TestSQLiteViewTriggerLive::insteadOfTriggersStay()
{
    QFETCH(QString, action);
    QFETCH(QString, definition);
    // The semicolons in the names and inside the trigger's string would break a script that is cut
    // at every semicolon.
    Exec("CREATE VIEW \"v;w\" AS SELECT id, name FROM t");
    Exec("CREATE TRIGGER \"ins;x\" INSTEAD OF INSERT ON \"v;w\" BEGIN INSERT INTO t VALUES "
         "(new.id, new.name || ';'); END");
    // The WHEN clause and FOR EACH ROW have to survive as well; the deletes at the end depend on
    // the first of them.
    Exec("CREATE TRIGGER del INSTEAD OF DELETE ON \"v;w\" FOR EACH ROW WHEN old.id > 1 BEGIN "
         "DELETE FROM t WHERE id = old.id; END");
    const QStringList before = Catalog();
    QString view = "v;w";
    bool saved = true;
    if (action == "rename") {
        // The rename goes through the dialect directly, without a designer page.
        TSQLite dialect(m_conn.get());
        dialect.RenameView("main", view, "v 2");
        view = "v 2";
        // Both triggers must be back and must belong to the new name.
        QCOMPARE(queryRows(*m_conn, "SELECT name, tbl_name FROM sqlite_master WHERE type = "
                                    "'trigger' ORDER BY name"),
                 (QStringList{"del|v 2", "ins;x|v 2"}));
    } else {
        auto d = OpenDesigner<TSQLiteDesignViewFrame>(m_conn.get(), view);
        QVERIFY(d);
        // The page loads the triggers together with the view, because it has to create them again
        // after the drop.
        QCOMPARE(d->LoadedInfo.Triggers.size(), 2);
        d->DefinitionFrame->SynEdit->setText(definition);
        DialogAnswers answers;
        saved = d->SaveBtnClick();
        if (!saved) {
            QCOMPARE(answers.Errors().size(), 1);
            // The insert trigger uses new.name, which the shorter query no longer has. The delete
            // trigger needs only old.id, so "ins;x" is the one to be named.
            QVERIFY2(answers.Errors().first().contains("\"ins;x\""),
                     qPrintable(answers.Errors().first()));
            QCOMPARE(Catalog(), before);
        } else {
            QCOMPARE(answers.Errors(), QStringList());
        }
    }
    // Of all the rows only the query without name may fail.
    QCOMPARE(saved, definition != "SELECT id FROM t");
    QVERIFY(!m_conn->InTransaction());
    const QString q = QuoteName(view, DatabaseKind::SQLite);
    // Runs in the refused case too, where the old view and its triggers must still work. The
    // insert trigger appends a semicolon, so the row becomes "three;". For the delete, WHEN old.id
    // > 1 lets row 2 go and keeps row 1.
    Exec("INSERT INTO " + q + " VALUES (3, 'three')");
    Exec("DELETE FROM " + q + " WHERE id IN (1, 2)");
    QCOMPARE(queryRows(*m_conn, "SELECT * FROM t ORDER BY id"), (QStringList{"1|one", "3|three;"}));
}

// Stored forms the designer must keep: a column list (shown, kept by a save with nothing
// changed, by an edit and by Save As) and blanks after the query (a save with nothing changed
// runs nothing).
void TestSQLiteViewTriggerLive::storedFormsAreKept_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<QString>("create");
    QTest::addColumn<QString>("shown");
    for (const bool encrypted : {false, true}) {
        const char *library = encrypted ? "SQLCipher: " : "SQLite 3.40: ";
        // The second column name holds a semicolon in quotes and must be shown with its quotes, as
        // it was written.
        QTest::addRow("%scolumn list", library)
            << encrypted << "CREATE VIEW v (a, \"b;B\") AS SELECT id, name FROM t"
            << "a, \"b;B\"";
        QTest::addRow("%sblanks after the query", library)
            << encrypted << "CREATE VIEW v AS SELECT id, name FROM t" << QString();
    }
}

void TestSQLiteViewTriggerLive::storedFormsAreKept()
{
    QFETCH(QString, create);
    QFETCH(QString, shown);
    Exec(create);
    if (shown.isEmpty()) {
        // SQLite itself stores no blanks after the query; other writers do.
        Exec("PRAGMA writable_schema=ON");
        // The blanks are written straight into the stored text. SQLite allows this only while
        // writable_schema is on, so it is switched on just for this statement.
        Exec("UPDATE sqlite_master SET sql = sql || '  \n\t ' WHERE name = 'v'");
        Exec("PRAGMA writable_schema=OFF");
    }
    // The column names as SQLite itself reports them. A row of table_info starts with the number
    // and the name, split by bars, so section 1 is the name.
    auto names = [this](const QString &View) {
        QStringList rows;
        for (const QString &row :
             queryRows(*m_conn, "PRAGMA table_info(" + QuoteName(View, DatabaseKind::SQLite) + ")"))
            rows << row.section(u'|', 1, 1);
        return rows;
    };
    // With the column list these are a and b;B, without it id and name. Later saves must not
    // change them.
    const QStringList declared = names("v");
    const QStringList before = Catalog();
    auto d = OpenDesigner<TSQLiteDesignViewFrame>(m_conn.get(), "v");
    QVERIFY(d);
    QCOMPARE(d->DefinitionText(), "SELECT id, name FROM t");
    QCOMPARE(d->ColumnsEdit->text(), shown);
    QCOMPARE(d->GenerateSQL("v", false, false), QStringList());
    {
        DialogAnswers answers;
        // Reports a change by hand while the text stays the same, so the save is tried with
        // nothing really different.
        d->SynEditChange();
        QVERIFY(d->SaveBtnClick());
        QCOMPARE(answers.Errors(), QStringList());
    }
    // The stored text must be the same to the last blank. A view dropped and created again would
    // have lost the blanks at its end.
    QCOMPARE(Catalog(), before);

    {
        DialogAnswers answers;
        answers.Names << "v copy";
        // The copy is made under the queued name and must have the same column names, so its
        // column list has to be written as well.
        QVERIFY(d->SaveAsBtnClick());
        QCOMPARE(answers.Errors(), QStringList());
    }
    QCOMPARE(names("v copy"), declared);

    // Opens v afresh, so the edit starts from the stored view and not from the page just used for
    // Save As.
    auto edited = OpenDesigner<TSQLiteDesignViewFrame>(m_conn.get(), "v");
    QVERIFY(edited);
    edited->DefinitionFrame->SynEdit->setText("SELECT id, name FROM t WHERE id > 1");
    {
        DialogAnswers answers;
        QVERIFY(edited->SaveBtnClick());
        QCOMPARE(answers.Errors(), QStringList());
    }
    // Only the query was edited, so the column names must stay as they were declared.
    QCOMPARE(names("v"), declared);
    QCOMPARE(queryRows(*m_conn, "SELECT * FROM v"), QStringList{"2|two"});
    QCOMPARE(edited->GenerateSQL("v", false, false), QStringList());
}

// A view text as other writers store it, shaped like a sample database's report view: lines
// that end in blanks, CR LF line breaks, blank lines after the query. A save with nothing
// edited runs nothing and leaves the stored text as it was.
void TestSQLiteViewTriggerLive::storedTextOfOtherWritersSavesNothing_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<QString>("stored");
    // Blanks at the end of lines and a comma at the start of one are part of the text. Anything
    // that tidied them would make the page differ from what is stored.
    const QString query = QStringLiteral("CREATE VIEW sales_by_name\nAS\nSELECT\n  t.name\n"
                                         " ,COUNT(*) AS total  \nFROM t\nGROUP BY  \n  t.name");
    QString crlf = query;
    // The same query with the other line break, because an editor that turns CR LF into LF must
    // not make the text count as changed.
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    for (const bool encrypted : {false, true}) {
        const char *library = encrypted ? "SQLCipher: " : "SQLite 3.40: ";
        QTest::addRow("%sline breaks, blank lines after", library)
            << encrypted << query + QStringLiteral("\n  \n   ");
        QTest::addRow("%sCR LF line breaks, blank lines after", library)
            << encrypted << crlf + QStringLiteral("\r\n  \r\n   ");
    }
}

void TestSQLiteViewTriggerLive::storedTextOfOtherWritersSavesNothing()
{
    QFETCH(QString, stored);
    // The view is first created in the normal way, so the catalogue has a proper entry; only its
    // text is then replaced with the row's form.
    Exec("CREATE VIEW sales_by_name AS SELECT name, COUNT(*) AS total FROM t GROUP BY name");
    Exec("PRAGMA writable_schema=ON");
    // The text goes into a string literal, so it has to be escaped for SQLite.
    Exec("UPDATE sqlite_master SET sql = '" + EscapeSQLString(stored, DatabaseKind::SQLite) +
         "' WHERE name = 'sales_by_name'");
    Exec("PRAGMA writable_schema=OFF");
    const QStringList before = Catalog();
    auto d = OpenDesigner<TSQLiteDesignViewFrame>(m_conn.get(), "sales_by_name");
    QVERIFY(d);
    // Comparing the freshly loaded page with the stored text must already find no difference,
    // before any save is tried.
    QCOMPARE(d->GenerateSQL("sales_by_name", false, false), QStringList());
    {
        DialogAnswers answers;
        d->SynEditChange();
        QVERIFY(d->SaveBtnClick());
        QCOMPARE(answers.Errors(), QStringList());
    }
    // Comparing the catalogue also covers the line breaks and the blank lines at the end, which
    // the editor may show differently.
    QCOMPARE(Catalog(), before);
}

QTEST_MAIN(TestSQLiteViewTriggerLive)
#include "tst_sqliteviewtriggerlive.moc"
