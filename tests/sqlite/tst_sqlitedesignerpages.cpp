// The SQLite view, trigger and table designers opened as a user opens them: from the nodes of
// the main window's tree, on a file of a saved connection; the page shows the stored object and
// saves an edit to the server. The table page on a plain SQLite 3.40 file and on a SQLCipher
// file: a rebuild keeps every row, trigger, index and key; a save with nothing to do changes
// nothing; a save the server refuses keeps the table and the page's edits.

#include "../shell/profiles.h"
#include "../shell/treetexts.h"
#include "../support/modalanswers.h"
#include "../support/settingsfiles.h"
#include "controls/MStringGrid.h"
#include "controls/MSynEdit.h"
#include "controls/MTreeView.h"
#include "core/appconfig.h"
#include "core/connectionconfig.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "dbms/sqlite/sqlitedesigntablefrm.h"
#include "dbms/sqlite/sqlitedesigntriggerfrm.h"
#include "dbms/sqlite/sqlitedesignviewfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodetabsheet.h"
#include "support/liveconnection.h"

#include <QComboBox>
#include <QtTest>

using namespace TestSupport;

// Builds a main window on a saved profile named "lite", opens its connection in the tree and works
// on a design page for an object of that file. The objects are created with SQL on the connection
// of the database node, so the tree does not know them and a folder has to be marked as not loaded
// before it is expanded. The page is then read, edited and saved, and the result is judged by
// sqlite_master and the rows themselves. Profile and settings must be written before the window is
// built. DialogAnswers stands in for the user and collects errors over several saves.
class TestSQLiteDesignerPages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init and cleanup around every test function and every data row, so the plain
    // and the SQLCipher run start from separate settings. The window is a local of the test and is
    // gone before cleanup drops them.
    void init() { m_settings = std::make_unique<TestAppSettings>(); }
    void cleanup() { m_settings.reset(); }
    void viewAndTriggerFromTheTree();
    void tableFromTheTree_data();
    void tableFromTheTree();

private:
    std::unique_ptr<TestAppSettings> m_settings;
    // The folder belongs to the test object and is not renewed between runs, so a run asks it for
    // a file path of its own.
    TempFolder m_temp;
};

void TestSQLiteDesignerPages::viewAndTriggerFromTheTree()
{
    LiveSetting live;
    live.database = m_temp.newSQLiteFile();
    writeProfiles({{"lite", "sqlite-3", live}});
    TMainForm form;
    QTreeWidgetItem *node = FindConnectionNode("lite", form.ObjectsTree);
    QVERIFY(node && form.ExpandNode(node, true));
    QTreeWidgetItem *database = child(node, "main");
    QVERIFY(database && form.ExpandNode(database, false));
    TMConnection *conn = GetNodeConnection(database);
    QVERIFY(conn);
    // The view leaves out the name column on purpose, so that adding it later is a valid edit with
    // a visible result.
    conn->ExecuteSQL("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)");
    conn->ExecuteSQL("CREATE VIEW v AS SELECT id FROM t");
    conn->ExecuteSQL("CREATE TRIGGER trg BEFORE DELETE ON t BEGIN SELECT 1; END");

    DialogAnswers answers;
    // Failures come back as a null page for the caller to check, because QVERIFY leaves with a
    // plain return and cannot be used in a lambda that returns a value.
    auto open = [&](const QString &Folder, const QString &Name) -> TNodeTabSheet * {
        QTreeWidgetItem *folder = child(database, Folder);
        if (!folder)
            return nullptr;
        SetNodeLoaded(folder, false);
        if (!form.ExpandNode(folder, false))
            return nullptr;
        QTreeWidgetItem *item = child(folder, Name);
        return item ? form.OpenObjectPage(folder, item, QString(), 0) : nullptr;
    };
    TNodeTabSheet *viewPage = open("Views", "v");
    QVERIFY(viewPage);
    auto *view = qobject_cast<TSQLiteDesignViewFrame *>(viewPage->Frame());
    QVERIFY(view);
    // The editor holds just the query behind AS, and the page adds the CREATE VIEW part itself
    // when it saves.
    QCOMPARE(view->DefinitionFrame->SynEdit->text(), "SELECT id FROM t");
    view->DefinitionFrame->SynEdit->setText("SELECT id, name FROM t");
    // SQLite has no statement that alters a view or a trigger, so an edit can reach the file only
    // by dropping the object and creating it again.
    QVERIFY(view->SaveBtnClick());

    TNodeTabSheet *triggerPage = open("Triggers", "trg");
    QVERIFY(triggerPage);
    auto *trigger = qobject_cast<TSQLiteDesignTriggerFrame *>(triggerPage->Frame());
    QVERIFY(trigger);
    // SQLite keeps a trigger as its CREATE text, so these three values show that the statement was
    // taken apart correctly.
    QCOMPARE(trigger->TargetComboBox->currentText(), "t");
    QCOMPARE(trigger->FireComboBox->currentText(), "BEFORE");
    QCOMPARE(trigger->EventComboBox->currentText(), "DELETE");
    trigger->FireComboBox->setCurrentText("AFTER");
    QVERIFY(trigger->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());

    // sqlite_master keeps the statement much as it was run, so quoted names and line breaks show
    // the text the designers wrote. The trigger comes first because "trg" sorts before "v".
    QCOMPARE(queryRows(*conn, "SELECT sql FROM sqlite_master WHERE name IN ('v', 'trg') "
                              "ORDER BY name"),
             (QStringList{"CREATE TRIGGER \"trg\"\nAFTER DELETE ON \"t\"\nBEGIN SELECT 1; END",
                          "CREATE VIEW \"v\" AS\nSELECT id, name FROM t"}));
}

void TestSQLiteDesignerPages::tableFromTheTree_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::newRow("SQLite 3.40") << false;
    QTest::newRow("SQLCipher") << true;
}

namespace
{

// Looks for the name in column 1 below the header rows and returns the grid row, or -1 when there
// is none. The match is exact, including case.
int FindRow(const TMStringGrid *Grid, const QString &Name)
{
    for (int row = Grid->FixedRows(); row < Grid->RowCount(); ++row)
        if (Grid->Cells(1, row) == Name)
            return row;
    return -1;
}

} // namespace

void TestSQLiteDesignerPages::tableFromTheTree()
{
    QFETCH(bool, encrypted);
    LiveSetting live;
    live.database = m_temp.newSQLiteFile();
    writeProfiles({{"lite", "sqlite-3", live}});
    if (encrypted) {
        TConnectionConfig config;
        config.SetEncrypted(0, true);
        // The password holds a space and single quotes, so it works only if it is escaped wherever
        // it is put into an SQL literal. Index 0 is the one profile written above.
        config.SetPassword(0, QStringLiteral("key 'two'"));
    } else {
        // The plain run names its client library before the window opens the connection, so that
        // the two runs use different engines.
        AppConfig->SetClientLibrary(DatabaseKind::SQLite, QStringLiteral("libsqlite3.so.0"));
    }
    TMainForm form;
    QTreeWidgetItem *node = FindConnectionNode("lite", form.ObjectsTree);
    QVERIFY(node && form.ExpandNode(node, true));
    QTreeWidgetItem *database = child(node, "main");
    QVERIFY(database && form.ExpandNode(database, false));
    TMConnection *conn = GetNodeConnection(database);
    QVERIFY(conn);
    QCOMPARE(conn->GetEncrypted(), encrypted);
    // Generated columns came with 3.31; SQLCipher here is older.
    const bool modern = conn->ServerVersionNumber() >= 3031000;
    // Ties the version to the data row. Without it a different library could switch the generated
    // column off and the plain run would still pass.
    QCOMPARE(modern, !encrypted);
    conn->ExecuteSQL("PRAGMA foreign_keys=ON");
    // The apostrophe in the name tests quoting both as an identifier and as a literal, where it is
    // written 'it''s'. The clauses are ones a rebuild could lose: collation, a named column check,
    // a default expression, a descending unique key and AUTOINCREMENT.
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE \"it's\" (\n"
                                    "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                                    "  name TEXT NOT NULL COLLATE NOCASE,\n"
                                    "  qty INT DEFAULT 1 CONSTRAINT qty_pos CHECK (qty >= 0),\n"
                                    "  stamp TEXT DEFAULT CURRENT_TIMESTAMP,\n"
                                    "  note TEXT,\n") +
                     (modern ? "  twice INT GENERATED ALWAYS AS (qty * 2) STORED,\n" : "") +
                     "  CONSTRAINT one_name UNIQUE (name DESC),\n"
                     "  CHECK (qty < 100)\n)");
    conn->ExecuteSQL("CREATE INDEX ix_qty ON \"it's\" (qty DESC) WHERE qty > 0");
    conn->ExecuteSQL("CREATE TABLE log (what TEXT)");
    conn->ExecuteSQL("CREATE TRIGGER trg_ins AFTER INSERT ON \"it's\" BEGIN INSERT INTO log "
                     "VALUES ('ins ' || new.id); END");
    conn->ExecuteSQL("CREATE TRIGGER trg_upd AFTER UPDATE OF qty ON \"it's\" BEGIN INSERT INTO "
                     "log VALUES ('upd ' || new.id); END");
    conn->ExecuteSQL("CREATE VIEW v AS SELECT id, name FROM \"it's\" WHERE qty > 5");
    // With foreign keys on, SQLite deletes all rows of a table before dropping it. A rebuild that
    // dropped the parent in that state would empty this table through the cascade.
    conn->ExecuteSQL("CREATE TABLE child (cid INTEGER PRIMARY KEY, pid INT REFERENCES "
                     "\"it's\"(id) ON DELETE CASCADE)");
    conn->StartTransaction();
    // Rows 1 to 10000 get qty = i % 50, so 0 to 49. That satisfies both checks of the table and
    // breaks the "qty < 10" tried later.
    conn->ExecuteSQL("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                     "10000) INSERT INTO \"it's\" (name, qty, note) SELECT 'name ' || i, i % 50, "
                     "'n' || i FROM n");
    conn->ExecuteSQL("INSERT INTO child (pid) SELECT id FROM \"it's\" WHERE id % 10 = 0");
    conn->Commit();
    // The counter stands beyond the highest row left.
    conn->ExecuteSQL("DELETE FROM \"it's\" WHERE id > 9990");
    // The insert trigger logged all 10000 rows. The log is emptied so that a later entry can come
    // only from the rebuild or from the statements at the end.
    conn->ExecuteSQL("DELETE FROM log");

    // The note column is left out because it is dropped later, and the same query has to serve
    // before and after.
    const QString columns = QString("id, name, qty, stamp") + (modern ? ", twice" : "");
    const auto rows = [&] {
        return queryRows(*conn, "SELECT " + columns + " FROM \"it's\" ORDER BY id");
    };
    const auto catalog = [&] {
        return queryRows(*conn, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY "
                                "type, name");
    };
    // The table's own statement changes in a rebuild, so it is left out. Indexes, triggers, the
    // view and the other tables must come back with the very same text.
    const auto others = [&] {
        return queryRows(*conn, "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE NOT "
                                "(type = 'table' AND name = 'it''s') ORDER BY type, name");
    };
    const auto tableSQL = [&] {
        return queryRows(*conn, "SELECT sql FROM sqlite_master WHERE name = 'it''s'").value(0);
    };
    const QStringList rowsBefore = rows();
    QCOMPARE(rowsBefore.size(), 9990);
    const QStringList catalogBefore = catalog();
    const QStringList othersBefore = others();
    const QStringList children = queryRows(*conn, "SELECT * FROM child ORDER BY cid");
    const QStringList sequence = queryRows(*conn, "SELECT seq FROM sqlite_sequence");
    // The highest id left is 9990, yet the counter stays at 10000, since deletes do not lower it.
    QCOMPARE(sequence, QStringList{"10000"});

    QTreeWidgetItem *tables = child(database, "Tables");
    QVERIFY(tables);
    SetNodeLoaded(tables, false);
    QVERIFY(form.ExpandNode(tables, false));
    QTreeWidgetItem *item = child(tables, "it's");
    QVERIFY(item);
    TNodeTabSheet *page = form.OpenObjectPage(tables, item, QString(), 0);
    QVERIFY(page);
    auto *frame = qobject_cast<TSQLiteDesignTableFrame *>(page->Frame());
    QVERIFY(frame);
    DialogAnswers answers;

    // What the page shows of the table.
    QCOMPARE(frame->FieldsGrid->RowCount() - frame->FieldsGrid->FixedRows(), modern ? 6 : 5);
    const int note = FindRow(frame->FieldsGrid, "note");
    QVERIFY(note > 0);
    QCOMPARE(frame->IndexesGrid->Cells(1, 1), "ix_qty");
    QCOMPARE(frame->UniquesGrid->Cells(1, 1), "one_name");
    // The grid has its header and one row. The check written inside the qty column is not listed
    // here, just the one of the table.
    QCOMPARE(frame->ChecksGrid->RowCount(), 2);
    QCOMPARE(frame->ChecksGrid->Cells(2, 1), "qty < 100");
    QCOMPARE(frame->LoadedInfo.Triggers.size(), 2);
    QVERIFY(!frame->GetModified());

    // Nothing edited: nothing to run, nothing changed; the save says so and succeeds.
    QCOMPARE(frame->GenerateSQL("it's", false, false), QStringList());
    QVERIFY(frame->SaveBtnClick());
    QCOMPARE(catalog(), catalogBefore);
    QCOMPARE(rows(), rowsBefore);

    // A CHECK the rows violate: the server refuses the rebuild, the table stays as it was and
    // the page keeps the edit.
    frame->AddCheckBtnClick();
    // The new row is the last one, index 2 behind the header and "qty < 100".
    const int check = frame->ChecksGrid->RowCount() - 1;
    frame->ChecksGrid->SetCells(1, check, "small");
    frame->ChecksGrid->SetCells(2, check, "qty < 10");
    QVERIFY(frame->GetModified());
    QVERIFY(!frame->SaveBtnClick());
    // The collector keeps its errors, so this one still counts after the later, successful save,
    // which must add none.
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY2(answers.Errors().first().contains("CHECK", Qt::CaseInsensitive),
             qPrintable(answers.Errors().first()));
    QVERIFY(frame->GetModified());
    QCOMPARE(frame->ChecksGrid->RowCount(), 3);
    QCOMPARE(frame->ChecksGrid->Cells(2, check), "qty < 10");
    QCOMPARE(catalog(), catalogBefore);
    QCOMPARE(rows(), rowsBefore);
    // The setting must be on after a refused save too. Left at 0, it would stop cascades on this
    // connection without any message.
    QCOMPARE(queryRows(*conn, "PRAGMA foreign_keys"), QStringList{"1"});

    // Dropping a column instead rebuilds the table; the bad check goes.
    frame->ChecksGrid->SetRow(check);
    answers.Buttons.enqueue(QMessageBox::Yes);
    frame->DeleteCheckBtnClick();
    QCOMPARE(frame->ChecksGrid->RowCount(), 2);
    // The index found earlier still fits, because the steps since then changed the grid of checks
    // and not the fields.
    frame->FieldsGrid->SetRow(note);
    answers.Buttons.enqueue(QMessageBox::Yes);
    frame->DeleteFieldBtnClick();
    const QStringList script = frame->GenerateSQL("it's", false, false);
    // The temporary table's suffix in the script shows that the column goes by a rebuild and not
    // by ALTER TABLE, so the checks below really test the copy.
    QVERIFY2(script.join('\n').contains("_" + frame->TemporaryTableSuffix),
             qPrintable(script.join('\n')));
    QVERIFY(frame->SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY(!frame->GetModified());

    QCOMPARE(rows(), rowsBefore);
    QCOMPARE(others(), othersBefore);
    QCOMPARE(queryRows(*conn, "SELECT * FROM child ORDER BY cid"), children);
    // Copying the rows alone would leave the counter at 9990, and ids 9991 to 10000 would be given
    // out a second time.
    QCOMPARE(queryRows(*conn, "SELECT seq FROM sqlite_sequence"), sequence);
    QCOMPARE(queryRows(*conn, "PRAGMA foreign_key_check"), QStringList());
    QCOMPARE(queryRows(*conn, "PRAGMA foreign_keys"), QStringList{"1"});
    const QString sql = tableSQL();
    // "name" is expected in quotes because the statement is now the designer's own text, while
    // expressions such as qty >= 0 must be carried over as written.
    QVERIFY2(!sql.contains("note") && sql.contains("AUTOINCREMENT") &&
                 sql.contains("CURRENT_TIMESTAMP") && sql.contains("qty < 100") &&
                 sql.contains("CHECK (qty >= 0)") && sql.contains("\"name\" DESC") &&
                 sql.contains("COLLATE NOCASE") &&
                 (!modern || sql.contains("GENERATED ALWAYS AS (qty * 2) STORED")),
             qPrintable(sql));
    // The page shows the table as it now is, and a save after it has nothing to do.
    QCOMPARE(FindRow(frame->FieldsGrid, "note"), -1);
    QCOMPARE(frame->GenerateSQL("it's", false, false), QStringList());
    // The copy fired no trigger; the triggers still fire, the key still cascades, the counter still
    // counts on.
    QCOMPARE(queryRows(*conn, "SELECT what FROM log"), QStringList());
    conn->ExecuteSQL("INSERT INTO \"it's\" (name) VALUES ('new')");
    conn->ExecuteSQL("DELETE FROM \"it's\" WHERE id = 10");
    // One entry with id 10001 shows two things at once: the trigger fires once per insert, and the
    // counter went on from 10000.
    QCOMPARE(queryRows(*conn, "SELECT what FROM log"), QStringList{"ins 10001"});
    QCOMPARE(queryRows(*conn, "SELECT count(*) FROM child WHERE pid = 10"), QStringList{"0"});
}

QTEST_MAIN(TestSQLiteDesignerPages)
#include "tst_sqlitedesignerpages.moc"
