// The SQLite table designer offscreen on a SQLite 3.40 file: the edits of its grids and panels
// turned into statements and saved (ADD COLUMN for an appended column, a rebuild otherwise),
// a definition the reader cannot read refused instead of rebuilt, a new table, Save As, the
// primary-key numbering, the referenced-column pick list and the numeric cells.

#include "controls/MStringGrid.h"
#include "controls/MStringGridData.h"
#include "core/mconnection.h"
#include "dbms/sqlite/sqlitedesigntablefrm.h"
#include "shell/itemdata.h"
#include "sqlite/sqlitefiles.h"
#include "support/liveconnection.h"
#include "support/modalanswers.h"
#include "support/testsupport.h"

#include <QComboBox>
#include <QtTest>

using D = TSQLiteDesignTableFrame;
using TestSupport::queryRows;

// Runs the designer frame against a fresh database file: a test sets up tables by SQL, opens a
// frame with Open(), then changes grid cells and calls the button handlers directly. What was
// saved is read back from sqlite_master, and GenerateSQL must return an empty script once page and
// server agree. Dialogs are met by a DialogAnswers object, whose answers have to be queued before
// the handler that asks. The frame holds a bare pointer to m_conn, so it has to be destroyed
// before cleanup() resets the connection; keeping it in a local of the test function ensures that.
class TestSQLiteDesignTableFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once, ahead of the first frame; the "paste" edit of editsSaved copies and pastes a grid
    // row by keyboard.
    void initTestCase() { CreateGridClipboard(); }
    void init();
    void cleanup();
    void editsSaved_data();
    void editsSaved();
    void newTableWithKeyAndIndex();
    void saveAsCopiesColumnsAndKey();
    void referencedColumnsFollowTheTable();
    void numericCells_data();
    void numericCells();

private:
    std::unique_ptr<D> Open(const QString &Table);
    // SQLite stores the text of the CREATE statement in this column, so spelling and quoting can
    // be compared too. Without such a table the result is an empty string. The name goes into the
    // query unescaped and must not hold a quote.
    QString TableSQL(const QString &Table)
    {
        return queryRows(*m_conn, "SELECT sql FROM sqlite_master WHERE name = '" + Table + "'")
            .value(0);
    }
    // Searches column 1 below the header and returns the first match, or -1. The "deleted check"
    // table has no column b, so its row number stays -1 and goes unused.
    static int RowNamed(const TMStringGrid *Grid, const QString &Name)
    {
        for (int row = Grid->FixedRows(); row < Grid->RowCount(); ++row)
            if (Grid->Cells(1, row) == Name)
                return row;
        return -1;
    }

    // Declared before the connection and therefore destroyed after it.
    TestSupport::TempFolder m_folder;
    std::unique_ptr<TMConnection> m_conn;
};

// Qt Test calls this before each test function and each data row, so table t can be created anew
// every time. The false asks for an unencrypted file, which needs no key.
void TestSQLiteDesignTableFrame::init()
{
    m_conn = OpenNewSQLiteFile(m_folder, false, QString());
}

void TestSQLiteDesignTableFrame::cleanup()
{
    m_conn.reset();
}

// An empty name opens the page for a new table under a placeholder name. Connection, database,
// type and name are set before the frame's own Open() is called. The result is null if the window
// does not appear or the frame fails to open, so callers check it first.
std::unique_ptr<D> TestSQLiteDesignTableFrame::Open(const QString &Table)
{
    auto designer = std::make_unique<D>();
    designer->SetConnection(m_conn.get());
    designer->SetDatabase(QStringLiteral("main"));
    designer->SetObjectType(ItemType::Table);
    designer->SetObjectName(Table.isEmpty() ? QStringLiteral("newtable") : Table);
    designer->SetIsNew(Table.isEmpty());
    designer->resize(900, 700);
    designer->show();
    if (!QTest::qWaitForWindowExposed(designer.get()) || !designer->Open())
        return nullptr;
    return designer;
}

void TestSQLiteDesignTableFrame::editsSaved_data()
{
    QTest::addColumn<QString>("ddl");
    QTest::addColumn<QString>("edit");
    // The first statement of the save's script; "" for none, "refused" for an error shown.
    QTest::addColumn<QString>("first");
    // Both are looked for in the stored definition after the save. An empty "contains" matches
    // whatever is there, and an empty "lacks" is skipped.
    QTest::addColumn<QString>("contains");
    QTest::addColumn<QString>("lacks");
    // The names are unquoted here but quoted in generated SQL. So "b INT DEFAULT 5" is found only
    // while the original text stands, and "\"b\" TEXT" only once the column has been written anew.
    const QString plain = "CREATE TABLE t (a INTEGER PRIMARY KEY, b INT DEFAULT 5, c TEXT)";
    QTest::newRow("nothing edited") << plain << "none"
                                    << ""
                                    << "b INT DEFAULT 5"
                                    << "";
    // SQLite can add a column in place if it allows NULL, as this one does; the existing rows then
    // read NULL for it.
    QTest::newRow("nullable field appended")
        << plain << "append"
        << "ALTER TABLE \"main\".\"t\" ADD COLUMN \"extra\" TEXT;"
        << "\"extra\" TEXT"
        << "";
    // SQLite has no ALTER TABLE form that changes a column's type, so the first statement creates
    // a replacement table. Its name ends in a generated suffix, hence the expected text stops at
    // "t_".
    QTest::newRow("type changed") << plain << "type"
                                  << "CREATE TABLE \"main\".\"t_"
                                  << "\"b\" TEXT"
                                  << "\"b\" INT";
    // The comma straight after INT shows that the default of b is gone, and b was the one column
    // with a default.
    QTest::newRow("default NULL saves none") << plain << "default:b:null"
                                             << "CREATE TABLE \"main\".\"t_"
                                             << "\"b\" INT,"
                                             << "DEFAULT";
    QTest::newRow("EMPTY STRING saves an empty text") << plain << "default:c:EMPTY STRING"
                                                      << "CREATE TABLE \"main\".\"t_"
                                                      << "\"c\" TEXT DEFAULT ''"
                                                      << "";
    // The copy takes over type and default but must not pass for column b itself, or the save
    // would rename b instead of adding b2.
    QTest::newRow("pasted field is a new column")
        << plain << "paste"
        << "ALTER TABLE \"main\".\"t\" ADD COLUMN \"b2\" INT DEFAULT 5;"
        << "\"b2\" INT DEFAULT 5"
        << "";
    QTest::newRow("deleted check") << "CREATE TABLE t (a INT, CONSTRAINT pos CHECK (a > 0))"
                                   << "delete check"
                                   << "CREATE TABLE \"main\".\"t_"
                                   << ""
                                   << "CHECK";
    // Renamed in place: a rebuild is not needed for it.
    QTest::newRow("column renamed") << plain << "rename"
                                    << "ALTER TABLE \"main\".\"t\" RENAME COLUMN \"b\" TO \"bb\";"
                                    << "\"bb\" INT DEFAULT 5"
                                    << " b INT";
    // This option and STRICT below stand after the closing parenthesis, outside the column list,
    // so a rebuild has to write them out separately.
    QTest::newRow("WITHOUT ROWID kept by a rebuild") << plain + " WITHOUT ROWID"
                                                     << "type"
                                                     << "CREATE TABLE \"main\".\"t_"
                                                     << ") WITHOUT ROWID"
                                                     << "";
    QTest::newRow("STRICT kept by a rebuild") << plain + " STRICT"
                                              << "type"
                                              << "CREATE TABLE \"main\".\"t_"
                                              << ") STRICT"
                                              << "";
    // The default has to come back as a blob literal; quoted as text it would be a different
    // value.
    QTest::newRow("blob default kept by a rebuild")
        << "CREATE TABLE t (a INT, b INT, c BLOB DEFAULT x'00')"
        << "type"
        << "CREATE TABLE \"main\".\"t_"
        << "\"c\" BLOB DEFAULT x'00'"
        << "";
    // The reader does not know a conflict clause on a CHECK: a rebuild would lose it.
    const QString unreadable =
        "CREATE TABLE t (a INT, b INT, c INT, CONSTRAINT pos CHECK (c >= 0) ON CONFLICT ROLLBACK)";
    QTest::newRow("unreadable definition refused") << unreadable << "type"
                                                   << "refused"
                                                   << "ON CONFLICT ROLLBACK"
                                                   << "";
    // ADD COLUMN leaves the rest of the definition to the server, so the clause the reader does
    // not know survives and the save is allowed.
    QTest::newRow("unreadable definition, column appended")
        << unreadable << "append"
        << "ALTER TABLE \"main\".\"t\" ADD COLUMN \"extra\" TEXT;"
        << "ON CONFLICT ROLLBACK"
        << "";
}

void TestSQLiteDesignTableFrame::editsSaved()
{
    QFETCH(QString, ddl);
    QFETCH(QString, edit);
    QFETCH(QString, first);
    QFETCH(QString, contains);
    QFETCH(QString, lacks);
    m_conn->ExecuteSQL(ddl);
    // Column a is the one that every definition above has. Its values are given because a WITHOUT
    // ROWID table does not number its rows itself.
    m_conn->ExecuteSQL("INSERT INTO t (a) VALUES (1), (2)");
    const QStringList rows = queryRows(*m_conn, "SELECT a FROM t ORDER BY a");
    const QString before = TableSQL("t");
    std::unique_ptr<D> d = Open("t");
    QVERIFY(d);
    DialogAnswers answers;
    TMStringGrid *fields = d->FieldsGrid;
    const int b = RowNamed(fields, "b");

    // The new field is the last row of the grid, so RowCount() - 1 finds it.
    if (edit == "append") {
        d->AddFieldBtnClick();
        fields->SetCells(D::FieldNameCol, fields->RowCount() - 1, "extra");
        fields->SetCells(D::FieldTypeCol, fields->RowCount() - 1, "TEXT");
    } else if (edit == "rename") {
        fields->SetCells(D::FieldNameCol, b, "bb");
    } else if (edit == "type") {
        fields->SetCells(D::FieldTypeCol, b, "TEXT");
    } else if (edit.startsWith("default:")) {
        // "default:b:null" splits into the column "b" and the text "null"; section(':', 2) takes
        // everything after the second colon.
        const int row = RowNamed(fields, edit.section(':', 1, 1));
        // The properties panel shows the field of the current row, so the row is selected before
        // the combo box is read or changed.
        fields->MoveTo(D::FieldNameCol, row);
        QVERIFY(d->FieldPropertiesTab->isEnabled());
        QCOMPARE(d->FieldDefaultComboBox->currentText(), row == b ? "5" : "");
        d->FieldDefaultComboBox->setEditText(edit.section(':', 2));
    } else if (edit == "paste") {
        fields->MoveTo(D::FieldNameCol, b);
        QTest::keyClick(fields, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(fields, Qt::Key_V, Qt::ControlModifier);
        // One header row, a, b, c and the pasted field make 5 rows, which puts the new one at
        // index 4.
        QCOMPARE(fields->RowCount(), 5);
        fields->SetCells(D::FieldNameCol, 4, "b2");
    } else if (edit == "delete check") {
        d->ChecksGrid->MoveTo(1, 1);
        // The confirmation comes up inside DeleteCheckBtnClick, so the answer must already be
        // waiting.
        answers.Buttons.enqueue(QMessageBox::Yes);
        d->DeleteCheckBtnClick();
        QCOMPARE(answers.Questions(), QStringList{"Are you sure to delete check \"pos\"?"});
    }
    QCOMPARE(d->GetModified(), edit != "none");

    // The page says when it could not read the definition.
    QCOMPARE(d->ParseErrorLabel->isVisibleTo(d.get()), ddl.contains("ON CONFLICT ROLLBACK"));
    if (first == "refused") {
        // A refused save keeps the edit on the page, still marked as modified, and leaves the
        // stored definition as it was.
        QVERIFY(!d->SaveBtnClick());
        QCOMPARE(answers.Errors().size(), 1);
        QVERIFY2(answers.Errors().first().contains("could not be read"),
                 qPrintable(answers.Errors().first()));
        QVERIFY(d->GetModified());
        QCOMPARE(fields->Cells(D::FieldTypeCol, b), "TEXT");
        QCOMPARE(TableSQL("t"), before);
        return;
    }
    // Taken before the save, since the script is empty afterwards. With an empty "first" this
    // compares two empty strings and proves nothing; there the before and after definitions
    // decide.
    const QStringList script = d->GenerateSQL("t", false, false);
    QCOMPARE(script.value(0).left(first.size()), first);
    // An in-place change is a single statement; more would mean that a rebuild came along.
    if (first.startsWith("ALTER"))
        QCOMPARE(script.size(), 1);
    // A script with nothing to run saves too: the server already holds the definition.
    QVERIFY(d->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(d->GetModified(), false);
    const QString after = TableSQL("t");
    if (first.isEmpty())
        QCOMPARE(after, before);
    QVERIFY2(after.contains(contains), qPrintable(after));
    if (!lacks.isEmpty())
        QVERIFY2(!after.contains(lacks), qPrintable(after));
    // A rebuild copies the rows into the replacement table, so the keys must match those read
    // before the edit.
    QCOMPARE(queryRows(*m_conn, "SELECT a FROM t ORDER BY a"), rows);
    // The page now compares with the saved table: nothing is left to run.
    QCOMPARE(d->GenerateSQL("t", false, false), QStringList());
}

void TestSQLiteDesignTableFrame::newTableWithKeyAndIndex()
{
    std::unique_ptr<D> d = Open(QString());
    QVERIFY(d);
    TMStringGrid *fields = d->FieldsGrid;
    // Only the header row is there: with no field to show, the properties tab is disabled, and a
    // table not yet saved offers no Save As.
    QCOMPARE(fields->RowCount(), 1);
    QVERIFY(!d->FieldPropertiesTab->isEnabled());
    QVERIFY(!d->SaveAsBtn->isEnabled());
    for (const char *name : {"a", "b", "c"}) {
        d->AddFieldBtnClick();
        fields->SetCells(D::FieldNameCol, fields->Row(), name);
        fields->SetCells(D::FieldTypeCol, fields->Row(), "INT");
    }
    // The key position is kept in the data object attached to column 1 of the row, not in a cell.
    // Rows outside the key give -1.
    const auto position = [&](int Row) {
        const auto *data = dynamic_cast<const TSQLiteFieldData *>(fields->GetCellData(1, Row));
        return data && data->PrimaryKey ? data->PrimaryKeyPosition : -1;
    };
    // Marked a, c, b in that order: numbered 1, 2, 3; c off renumbers b to 2.
    for (const int row : {1, 3, 2}) {
        fields->MoveTo(D::FieldNameCol, row);
        d->PrimaryKeyBtnClick();
    }
    // The list goes by row, not by order of clicking. The extra parentheses keep the commas inside
    // the braces from splitting the macro's arguments.
    QCOMPARE((QList<int>{position(1), position(2), position(3)}), (QList<int>{1, 3, 2}));
    fields->MoveTo(D::FieldNameCol, 3);
    d->PrimaryKeyBtnClick();
    QCOMPARE((QList<int>{position(1), position(2), position(3)}), (QList<int>{1, 2, -1}));
    // The current row is still c, now out of the key, and the button's check mark follows it.
    QVERIFY(!d->PrimaryKeyBtn->defaultAction()->isChecked());

    d->AddIndexBtnClick();
    d->IndexesGrid->SetCells(D::IndexNameCol, 1, "ix_c");
    // The indexed columns are set on the row's data object directly, without going through a cell.
    dynamic_cast<TSQLiteIndexData *>(d->IndexesGrid->GetCellData(1, 1))->SetFieldNames({"c"});

    DialogAnswers answers;
    answers.Names.enqueue("fresh");
    QVERIFY(d->SaveBtnClick());
    QCOMPARE(answers.Prompts.size(), 1);
    QCOMPARE(answers.Prompts[0].Caption, "Enter Table Name");
    QCOMPARE(answers.Prompts[0].Label, "Please enter a name:");
    // Saving turns the page into that of an existing table under the name entered, so a later
    // comparison runs against "fresh".
    QVERIFY(!d->GetIsNew());
    QCOMPARE(d->GetObjectName(), "fresh");
    QVERIFY2(TableSQL("fresh").contains("PRIMARY KEY (\"a\",\"b\")"),
             qPrintable(TableSQL("fresh")));
    // SQLite makes an index of its own for the two-column key and stores it with a NULL sql; the
    // condition leaves it out.
    QCOMPARE(queryRows(*m_conn, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql "
                                "IS NOT NULL"),
             QStringList{"ix_c"});
    QCOMPARE(d->GenerateSQL("fresh", false, false), QStringList());
}

void TestSQLiteDesignTableFrame::saveAsCopiesColumnsAndKey()
{
    m_conn->ExecuteSQL("CREATE TABLE p (id INTEGER PRIMARY KEY)");
    // The table carries one of each thing that Save As drops (CHECK, UNIQUE, REFERENCES and a
    // separate index) beside the types, NOT NULL and key that it keeps.
    m_conn->ExecuteSQL("CREATE TABLE t (a INT NOT NULL, b TEXT UNIQUE, pid INT REFERENCES p(id), "
                       "PRIMARY KEY (a), CHECK (a > 0))");
    m_conn->ExecuteSQL("CREATE INDEX ix_b ON t (b)");
    std::unique_ptr<D> d = Open("t");
    QVERIFY(d);
    QVERIFY(d->SaveAsBtn->isEnabled());
    DialogAnswers answers;
    answers.Names.enqueue("t_copy");
    QVERIFY(d->SaveAsBtnClick());
    QCOMPARE(answers.Prompts.size(), 1);
    QCOMPARE(answers.Prompts[0].Proposed, "t_copy");
    const QString copy = TableSQL("t_copy");
    QVERIFY2(copy.contains("\"a\" INT NOT NULL") && copy.contains("\"b\" TEXT") &&
                 copy.contains("\"pid\" INT") && copy.contains("PRIMARY KEY") &&
                 !copy.contains("CHECK") && !copy.contains("UNIQUE") &&
                 !copy.contains("REFERENCES"),
             qPrintable(copy));
    // The key on an INT column, unlike INTEGER, brings an automatic index with it, so without the
    // NULL test this list would not be empty.
    QCOMPARE(queryRows(*m_conn, "SELECT name FROM sqlite_master WHERE type = 'index' AND "
                                "tbl_name = 't_copy' AND sql IS NOT NULL"),
             QStringList());
}

void TestSQLiteDesignTableFrame::referencedColumnsFollowTheTable()
{
    m_conn->ExecuteSQL("CREATE TABLE p (id INTEGER PRIMARY KEY, code TEXT UNIQUE)");
    m_conn->ExecuteSQL("CREATE TABLE q (qid INTEGER PRIMARY KEY)");
    m_conn->ExecuteSQL("CREATE TABLE t (a INT, CONSTRAINT fk FOREIGN KEY (a) REFERENCES p(id))");
    std::unique_ptr<D> d = Open("t");
    QVERIFY(d);
    TMStringGrid *keys = d->ForeignKeysGrid;
    // The list starts with an empty entry and includes t itself, as a foreign key may refer to its
    // own table.
    QCOMPARE(keys->ColumnFromGridColumn(D::RefTableCol)->PickList,
             (QStringList{"", "p", "q", "t"}));
    // The pick list belongs to the grid column and not to a row, so it is read after moving into
    // the cell, here and again below.
    keys->MoveTo(D::RefFieldsCol, 1);
    QCOMPARE(keys->ColumnFromGridColumn(D::RefFieldsCol)->PickList, (QStringList{"id", "code"}));
    // Another referenced table empties the referenced columns; its columns are listed next.
    keys->MoveTo(D::RefTableCol, 1);
    // The change is given first as text in the cell's editor and then as the stored cell value.
    keys->EditorTextChanged(D::RefTableCol, 1, "q");
    keys->SetCells(D::RefTableCol, 1, "q");
    QCOMPARE(keys->Cells(D::RefFieldsCol, 1), QString());
    // The row's data object must be emptied along with the cell, or the key would still name a
    // column of p.
    QCOMPARE(dynamic_cast<TSQLiteForeignKeyData *>(keys->GetCellData(1, 1))->RefFields,
             TStrArray());
    keys->MoveTo(D::RefFieldsCol, 1);
    QCOMPARE(keys->ColumnFromGridColumn(D::RefFieldsCol)->PickList, QStringList{"qid"});
}

void TestSQLiteDesignTableFrame::numericCells_data()
{
    QTest::addColumn<QChar>("key");
    QTest::addColumn<bool>("passes");
    QTest::newRow("digit") << QChar('7') << true;
    QTest::newRow("point") << QChar('.') << true;
    // Backspace arrives as a character too and has to pass, or typed digits could not be deleted.
    QTest::newRow("backspace") << QChar('\b') << true;
    QTest::newRow("letter") << QChar('x') << false;
    QTest::newRow("minus") << QChar('-') << false;
}

void TestSQLiteDesignTableFrame::numericCells()
{
    QFETCH(QChar, key);
    QFETCH(bool, passes);
    // The handler takes the key by reference and rejects it by setting it to the null character,
    // so a copy is passed and the original is kept for the comparison.
    QChar typed = key;
    D::NumericEditKeyPress(nullptr, typed);
    QCOMPARE(typed, passes ? key : QChar());
}

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestSQLiteDesignTableFrame)
#include "tst_sqlitedesigntablefrm.moc"
