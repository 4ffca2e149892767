// The MySQL table designer offscreen on a live MariaDB table: what a load shows, the field
// panel, the primary-key toggle, row commands, copy, paste and reset, the Default box, the
// numeric fields, the index and foreign-key column lists with their pick lists, the preview
// and the registration for the table page.

#include "controls/ChecksListEditor.h"
#include "controls/MStringGridEditors.h"
#include "controls/MSynEdit.h"
#include "mysqldesignerfixture.h"
#include "platform/exception.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/pages/designtablepage.h"
#include "shell/pages/pageframes.h"
#include "support/errorboxes.h"
#include "support/modalanswers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QtTest>

#include <Qsci/qsciscintilla.h>

using D = TMySQLDesignTableFrame;

// Each test works on a designer that init has freshly opened on the fixture's table, so tests may
// edit the grids freely. Most compare GenerateSQL with the expected clauses and leave the table
// itself untouched.
class TestMySQLDesignTableFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void registeredForTheTablePage();
    void loadShowsTheTable();
    void fieldPanelFollowsTheType_data();
    void fieldPanelFollowsTheType();
    void autoIncrementOnOneField();
    void primaryKeyPositions();
    void rowCommands();
    void pastedRowsAreNew();
    void resetRow();
    void defaultBox_data();
    void defaultBox();
    void numbersMustParse_data();
    void numbersMustParse();
    void indexColumnsFromTheEditor();
    void foreignKeyPickLists();
    void pickListErrorIsShown();
    void preview();
    void newTableStartsEmpty();
    void renameKeepsWhatTheGridDoesNotShow();

private:
    TestSupport::TempFolder m_folder;
    std::unique_ptr<MySQLTableFixture> m_fixture;
    std::unique_ptr<D> m_d;
};

// Created once, ahead of all tests, for the copy and paste commands of the grids.
void TestMySQLDesignTableFrame::initTestCase()
{
    CreateGridClipboard();
}

void TestMySQLDesignTableFrame::init()
{
    QUORNELL_REQUIRE_CONNECTION(conn, "mysql", m_folder);
    m_fixture = std::make_unique<MySQLTableFixture>();
    m_fixture->Create(std::move(conn));
    m_d = OpenDesigner(*m_fixture, m_fixture->Name);
    // The tests dereference m_d without a check. When this fails, Qt Test skips the test function.
    QVERIFY(m_d);
}

// The designer works on the fixture's connection, so it has to go first.
void TestMySQLDesignTableFrame::cleanup()
{
    m_d.reset();
    m_fixture.reset();
}

void TestMySQLDesignTableFrame::registeredForTheTablePage()
{
    // The database kind alone decides which designer the page creates. The SQLite page is the
    // counter-check that this one is not handed out for every kind.
    TDesignTablePage page(nullptr, DatabaseKind::MySQL);
    QVERIFY(qobject_cast<TMySQLDesignTableFrame *>(page.Frame()));
    TDesignTablePage other(nullptr, DatabaseKind::SQLite);
    QVERIFY(!qobject_cast<TMySQLDesignTableFrame *>(other.Frame()));
}

void TestMySQLDesignTableFrame::loadShowsTheTable()
{
    D &d = *m_d;
    QStringList tabs;
    for (int i = 0; i < d.PageControl->count(); ++i)
        tabs << d.PageControl->tabText(i);
    QCOMPARE(tabs, (QStringList{"Fields", "Indexes", "Foreign Keys", "Options", "Comment",
                                "Security", "SQL Preview"}));
    // Loading must not count as editing, and comparing the untouched grids with the loaded table
    // must give no statement at all. This catches values that change form on the way into the
    // grid.
    QVERIFY(!d.GetModified());
    QCOMPARE(d.GenerateSQL(d.GetObjectName(), false, false), QStringList());

    TMStringGrid *g = d.FieldsGrid;
    // RowCount includes the fixed header rows, so they are taken off to count the fields.
    QCOMPARE(g->RowCount() - g->FixedRows(), 13);
    const int id = FieldRow(d, "id");
    QCOMPARE(g->Cells(D::FieldTypeCol, id), "int");
    QCOMPARE(g->Cells(D::FieldLengthCol, id), "10");
    QCOMPARE(g->Cells(D::FieldAllowNullCol, id), "0");
    QCOMPARE(g->Cells(D::FieldDecimalsCol, FieldRow(d, "amount")), "2");
    QCOMPARE(g->Cells(D::FieldAllowNullCol, FieldRow(d, "dn")), "1");
    // The row's data object remembers what was loaded, while the cells hold what is shown. The
    // original name and index are what later tell a renamed or moved field from a new one.
    const TMySQLFieldData *idData = FieldDataOf(d, id);
    QCOMPARE(idData->Name, "id");
    QCOMPARE(idData->OriginalIndex, 0);
    QCOMPARE(idData->Value2, "part");
    QVERIFY(idData->AutoIncrement && idData->Unsigned && idData->InPrimaryKey);
    // Two different states that must not be mixed up: an empty text as the default is shown as
    // "EMPTY STRING", while no default at all is an empty box. A text that merely looks like a
    // call, "f(x)", is shown as it is.
    QCOMPARE(FieldDataOf(d, FieldRow(d, "de"))->Default, "EMPTY STRING");
    QCOMPARE(FieldDataOf(d, FieldRow(d, "dn"))->Default, "");
    QCOMPARE(FieldDataOf(d, FieldRow(d, "fx"))->Default, "f(x)");
    // Both start at -1 so that the values checked below can only come from the call. The number is
    // the field's place in the primary key, and part is second after id.
    int image = -1;
    int number = -1;
    d.FieldsGridGetFixedColImage(g, 0, FieldRow(d, "part"), image, number);
    QCOMPARE(image, D::PrimaryKeyImage);
    QCOMPARE(number, 2);

    const int uq = RowNamed(d.IndexesGrid, "uq");
    QCOMPARE(d.IndexesGrid->Cells(D::IndexFieldsCol, uq), "part,pid");
    QCOMPARE(d.IndexesGrid->Cells(D::IndexTypeCol, uq), "UNIQUE");
    QCOMPARE(d.IndexesGrid->Cells(D::IndexMethodCol, uq), "");
    const int other = RowNamed(d.ForeignKeysGrid, "fk_other");
    QCOMPARE(d.ForeignKeysGrid->Cells(D::RefDatabaseCol, other), m_fixture->OtherDb);
    QCOMPARE(d.ForeignKeysGrid->Cells(D::RefTableCol, other), "target");
    QCOMPARE(d.ForeignKeysGrid->Cells(D::RefFieldsCol, other), "id");
    QCOMPARE(d.ForeignKeysGrid->Cells(D::OnUpdateCol, other), "SET NULL");
    QCOMPARE(d.ForeignKeysGrid->Cells(D::OnDeleteCol, other), "RESTRICT");

    QCOMPARE(d.EngineComboBox->currentText(), "InnoDB");
    QVERIFY(d.CharacterSetComboBox->currentText().startsWith("utf8mb4 -- "));
    QCOMPARE(d.CollationComboBox->currentText(), "utf8mb4_unicode_ci");
    // Collations of the chosen set are offered beside the current one.
    QVERIFY(d.CollationComboBox->findText("utf8mb4_bin") > 0);
    // Only the character set's own collations.
    QCOMPARE(d.CollationComboBox->findText("utf8mb3_bin"), -1);
    QCOMPARE(d.CommentFrame->CommentEdit->toPlainText(), "it's \"quoted\" \\ back");
    const TUsersPrivilegesInfo shown = d.TablePrivilegesFrame->GetUsersPrivileges();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].Name, m_fixture->Grantee);
    QStringList granted;
    // The list also holds privileges that are not granted, so only the granted ones are collected.
    for (const TPrivilegeInfo &p : shown[0].Privileges)
        if (p.Granted)
            granted << p.Name;
    QCOMPARE(granted, (QStringList{"INSERT", "SELECT"}));

    // The field panel shows the current row.
    SelectField(d, FieldRow(d, "body"));
    QCOMPARE(d.FieldCommentEdit->text(), "the 'body'");
    QVERIFY(d.FieldPropertiesTab->isEnabled());
    // Only a QToolButton placed directly in a QToolBar is held to the rule; for other widgets one
    // of the first conditions is already true.
    for (QWidget *w : d.findChildren<QWidget *>())
        QVERIFY2(!w->objectName().isEmpty() || !w->inherits("QToolButton") ||
                     !w->parent()->inherits("QToolBar"),
                 "every tool button has a name");
}

void TestMySQLDesignTableFrame::fieldPanelFollowsTheType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("shown");
    // The names stand in the order of the controls on the panel, because the test compares the
    // lists in order.
    const QStringList ints{"FieldDefaultComboBox", "FieldCommentEdit", "FieldAutoIncrementCheckBox",
                           "FieldUnsignedCheckBox", "FieldZeroFillCheckBox"};
    // The upper case here and the blanks around varchar below show that the type is recognised
    // whatever its case and surrounding spaces.
    QTest::newRow("int") << "INT" << ints;
    QTest::newRow("decimal") << "decimal"
                             << QStringList{"FieldDefaultComboBox", "FieldCommentEdit",
                                            "FieldUnsignedCheckBox", "FieldZeroFillCheckBox"};
    QTest::newRow("varchar") << " varchar "
                             << QStringList{"FieldDefaultComboBox", "FieldCommentEdit",
                                            "FieldCharacterSetComboBox", "FieldCollationComboBox"};
    // A blob shows no default box, while an empty type still shows the default and the comment.
    QTest::newRow("blob") << "blob" << QStringList{"FieldCommentEdit"};
    QTest::newRow("date") << "date" << QStringList{"FieldDefaultComboBox", "FieldCommentEdit"};
    QTest::newRow("empty") << "" << QStringList{"FieldDefaultComboBox", "FieldCommentEdit"};
}

// Typing a type rearranges the panel at once: the type's controls, 28 pixels apart.
void TestMySQLDesignTableFrame::fieldPanelFollowsTheType()
{
    QFETCH(QString, type);
    QFETCH(QStringList, shown);
    D &d = *m_d;
    TypeInto(d.FieldsGrid, D::FieldTypeCol, FieldRow(d, "part"), type);
    QStringList visible;
    // A hidden control leaves no gap. For INT the five controls sit at 8, 36, 64, 92 and 120; for
    // decimal, without auto increment, the unsigned box moves up to 64.
    int top = 8;
    for (QWidget *editor : std::initializer_list<QWidget *>{
             d.FieldDefaultComboBox, d.FieldCommentEdit, d.FieldAutoIncrementCheckBox,
             d.FieldUnsignedCheckBox, d.FieldZeroFillCheckBox, d.FieldCharacterSetComboBox,
             d.FieldCollationComboBox}) {
        // isVisibleTo asks whether the control would show if its tab did, so the answer does not
        // depend on which tab or window is on screen.
        if (!editor->isVisibleTo(d.FieldPropertiesTab))
            continue;
        visible << editor->objectName();
        QCOMPARE(editor->y(), top);
        top += 28;
    }
    QCOMPARE(visible, shown);
    // The label must come and go with its control, or it would be left standing alone.
    QCOMPARE(d.FieldCharacterSetLabel->isVisibleTo(d.FieldPropertiesTab),
             shown.contains("FieldCharacterSetComboBox"));
    QVERIFY(d.GetModified());
}

void TestMySQLDesignTableFrame::autoIncrementOnOneField()
{
    D &d = *m_d;
    const int pid = FieldRow(d, "pid");
    SelectField(d, pid);
    // MySQL allows one auto-increment column in a table, so ticking pid has to clear the flag on
    // id, even though id is not the selected row.
    d.FieldAutoIncrementCheckBox->setChecked(true);
    QVERIFY(FieldDataOf(d, pid)->AutoIncrement);
    QVERIFY(!FieldDataOf(d, FieldRow(d, "id"))->AutoIncrement);
    QVERIFY(d.GetModified());
    // The change to id needs its own clause. In it NOT NULL is followed directly by the position,
    // so AUTO_INCREMENT is gone.
    const QStringList sql = d.GenerateSQL(d.GetObjectName(), false, false);
    QVERIFY(sql.contains("MODIFY COLUMN `id` int(10) UNSIGNED NOT NULL AFTER `body`,") ||
            sql.join('\n').contains("MODIFY COLUMN `id` int(10) UNSIGNED NOT NULL FIRST"));
}

// Taking the second of three key fields out moves the third up; a field put in goes last; a
// deleted key field closes its gap.
void TestMySQLDesignTableFrame::primaryKeyPositions()
{
    D &d = *m_d;
    const int id = FieldRow(d, "id");
    const int part = FieldRow(d, "part");
    const int kind = FieldRow(d, "kind");
    const int dn = FieldRow(d, "dn");
    // Takes a row number, not a field. The numbers above stay valid until a row is deleted; after
    // that the rows are looked up again by name.
    const auto position = [&d](int Row) { return FieldDataOf(d, Row)->PrimaryKeyPosition; };

    // A click on the fixed cell selects the row and toggles it.
    d.FieldsGridFixedCellClick(d.FieldsGrid, 0, kind);
    QCOMPARE(d.FieldsGrid->Row(), kind);
    // The key starts as id 1, part 2, so kind joins as 3.
    QCOMPARE(position(kind), 3);
    QVERIFY(d.PrimaryKeyBtn->defaultAction()->isChecked());
    SelectField(d, part);
    d.PrimaryKeyBtnClick();
    QVERIFY(!FieldDataOf(d, part)->InPrimaryKey);
    // A field outside the key has position -1. kind moves from 3 to 2, which keeps the positions
    // running from 1 without gaps.
    QCOMPARE(position(part), -1);
    QCOMPARE(position(id), 1);
    QCOMPARE(position(kind), 2);
    SelectField(d, dn);
    d.PrimaryKeyBtnClick();
    QCOMPARE(position(dn), 3);
    // A key cannot be altered in place: it is dropped and added again with its columns in the
    // order of their positions.
    QCOMPARE(d.GenerateSQL(d.GetObjectName(), false, false).filter("PRIMARY KEY"),
             (QStringList{"DROP PRIMARY KEY,", "ADD PRIMARY KEY (`id`,`kind`,`dn`);"}));

    // Answers the question that deleting a field asks.
    DialogAnswers answers;
    answers.Buttons.enqueue(QMessageBox::Yes);
    SelectField(d, kind);
    d.DeleteFieldBtnClick();
    QCOMPARE(answers.Questions(), QStringList{"Are you sure to delete field \"kind\"?"});
    QCOMPARE(FieldRow(d, "kind"), -1);
    QCOMPARE(position(FieldRow(d, "dn")), 2);
    QCOMPARE(position(FieldRow(d, "id")), 1);
}

void TestMySQLDesignTableFrame::rowCommands()
{
    D &d = *m_d;
    TMStringGrid *g = d.FieldsGrid;
    // The old row count is also the index of the row that is appended next.
    const int rows = g->RowCount();
    d.AddFieldBtnClick();
    QCOMPARE(g->RowCount(), rows + 1);
    QCOMPARE(g->Row(), rows);
    QCOMPARE(g->Col(), int(D::FieldNameCol));
    QCOMPARE(g->Cells(D::FieldAllowNullCol, rows), "1");
    const TMySQLFieldData *added = FieldDataOf(d, rows);
    QVERIFY(added);
    // An empty loaded name and an original index of -1 mark the field as new, so the script adds
    // it instead of modifying one.
    QVERIFY(added->Name.isEmpty());
    QCOMPARE(added->OriginalIndex, -1);
    // The blank in the name checks that it is quoted in the script.
    g->SetCells(D::FieldNameCol, rows, "last one");
    g->SetCells(D::FieldTypeCol, rows, "int");

    // Insert at the current row.
    SelectField(d, FieldRow(d, "kind"));
    // The new row takes the current position and pushes kind down by one. In the script it
    // therefore comes after part, the field before kind.
    const int at = g->Row();
    d.InsertFieldBtnClick();
    QCOMPARE(g->Row(), at);
    QCOMPARE(g->Cells(D::FieldNameCol, at + 1), "kind");
    g->SetCells(D::FieldNameCol, at, "inserted");
    g->SetCells(D::FieldTypeCol, at, "date");

    // A refused delete keeps the row.
    {
        // The scope keeps this answer to the one question.
        DialogAnswers answers;
        answers.Buttons.enqueue(QMessageBox::No);
        SelectField(d, FieldRow(d, "tags"));
        d.DeleteFieldBtnClick();
        QCOMPARE(answers.Questions(), QStringList{"Are you sure to delete field \"tags\"?"});
        QVERIFY(FieldRow(d, "tags") >= 0);
    }

    // Moving: the first row cannot go up; stepping uid down twice places it after pid.
    SelectField(d, g->FixedRows());
    // Refreshes the buttons for the row just selected; without the call they would still show the
    // state of the previous one.
    d.IdleTimerTimer();
    QVERIFY(!d.MoveUpBtn->defaultAction()->isEnabled());
    QVERIFY(d.MoveDownBtn->defaultAction()->isEnabled());
    SelectField(d, FieldRow(d, "uid"));
    d.MoveDownBtnClick();
    d.MoveDownBtnClick();
    // The selection travels with the moved row, which is why two steps in a row move the same
    // field.
    QCOMPARE(g->Cells(D::FieldNameCol, g->Row()), "uid");
    SelectField(d, g->RowCount() - 1);
    d.IdleTimerTimer();
    QVERIFY(!d.MoveDownBtn->defaultAction()->isEnabled());

    const QStringList sql = d.GenerateSQL(d.GetObjectName(), false, false);
    // Fields that merely shift because another one was inserted or moved get no clause. Only uid,
    // which was moved itself, is modified.
    QCOMPARE(sql.filter("COLUMN"),
             (QStringList{"ADD COLUMN `inserted` date NULL AFTER `part`,",
                          "MODIFY COLUMN `uid` varchar(36) CHARACTER SET utf8mb4 COLLATE "
                          "utf8mb4_unicode_ci NULL DEFAULT uuid() AFTER `pid`,",
                          "ADD COLUMN `last one` int NULL AFTER `oid`;"}));
}

// A pasted field or index is added on save; a pasted key field joins the end of the key.
void TestMySQLDesignTableFrame::pastedRowsAreNew()
{
    D &d = *m_d;
    SelectField(d, FieldRow(d, "part"));
    d.FieldsGridCopyMenuClick();
    d.FieldsGridPasteMenuClick();
    // Pasted rows go to the end of the grid, wherever the current row is.
    const int pasted = d.FieldsGrid->RowCount() - 1;
    QCOMPARE(d.FieldsGrid->Cells(D::FieldNameCol, pasted), "part_copy1");
    // The copy must not carry over the loaded name, or the save would take it for the existing
    // field part and modify that.
    QVERIFY(FieldDataOf(d, pasted)->Name.isEmpty());
    // The key held two fields, so the copy becomes the third.
    QCOMPARE(FieldDataOf(d, pasted)->PrimaryKeyPosition, 3);
    // The original keeps its loaded name.
    QCOMPARE(FieldDataOf(d, FieldRow(d, "part"))->Name, "part");
    // A pasted field can be renamed like any other before the save.
    d.FieldsGrid->SetCells(D::FieldNameCol, pasted, "part2");

    d.IndexesGrid->MoveTo(D::IndexNameCol, RowNamed(d.IndexesGrid, "uq"));
    d.IndexesGridCopyMenuClick();
    d.IndexesGridPasteMenuClick();
    const int index = d.IndexesGrid->RowCount() - 1;
    d.IndexesGrid->SetCells(D::IndexNameCol, index, "uq2");

    const QStringList sql = d.GenerateSQL(d.GetObjectName(), false, false);
    // The copy follows oid, the last loaded field, and keeps the type, character set and NOT NULL
    // of part.
    QVERIFY(sql.contains("ADD COLUMN `part2` char(3) CHARACTER SET utf8mb4 COLLATE "
                         "utf8mb4_unicode_ci NOT NULL AFTER `oid`,"));
    QVERIFY(sql.contains("ADD PRIMARY KEY (`id`,`part`,`part2`),"));
    QVERIFY(sql.contains("ADD UNIQUE INDEX `uq2` (`part`,`pid`);"));
    // Fields cannot be pasted into the indexes.
    QVERIFY(!d.IndexesGrid->CanPasteRows(CellDataClass<TMySQLFieldData>()));
}

void TestMySQLDesignTableFrame::resetRow()
{
    D &d = *m_d;
    const int amount = FieldRow(d, "amount");
    SelectField(d, amount);
    // One change goes through a grid cell and the other through the panel, because reset has to
    // undo both.
    d.FieldsGrid->SetCells(D::FieldLengthCol, amount, "14");
    d.FieldDefaultComboBox->setEditText("3");
    QCOMPARE(FieldDataOf(d, amount)->Default, "3");
    QVERIFY(!d.GenerateSQL(d.GetObjectName(), false, false).isEmpty());
    d.FieldsGridResetMenuClick();
    QCOMPARE(d.FieldsGrid->Cells(D::FieldLengthCol, amount), "10");
    QCOMPARE(FieldDataOf(d, amount)->Default, "1.50");
    // The panel has to be refreshed as well. An old text left there would no longer match the
    // row's data.
    QCOMPARE(d.FieldDefaultComboBox->currentText(), "1.50");
    QCOMPARE(d.GenerateSQL(d.GetObjectName(), false, false), QStringList());
}

void TestMySQLDesignTableFrame::defaultBox_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    // Clauses are given without the closing semicolon, which the test adds.
    QTest::addColumn<QString>("clause");

    // In any case NULL removes the default, so the clause has no DEFAULT at all. The next row sets
    // an empty text instead.
    QTest::newRow("NULL is no default") << "fx"
                                        << "null"
                                        << "MODIFY COLUMN `fx` varchar(10) CHARACTER SET utf8mb4 "
                                           "COLLATE utf8mb4_unicode_ci NULL AFTER `de`";
    QTest::newRow("EMPTY STRING") << "fx"
                                  << "EMPTY STRING"
                                  << "MODIFY COLUMN `fx` varchar(10) CHARACTER SET utf8mb4 "
                                     "COLLATE utf8mb4_unicode_ci NULL DEFAULT '' AFTER `de`";
    // On a text column, something typed that looks like a call is still a text and gets quotes, so
    // it is stored as the characters now().
    QTest::newRow("a call typed is a text")
        << "dn"
        << "now()"
        << "MODIFY COLUMN `dn` varchar(10) CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci NULL "
           "DEFAULT 'now()' AFTER `tags`";
    QTest::newRow("quote escaped") << "dn"
                                   << "it's"
                                   << "MODIFY COLUMN `dn` varchar(10) CHARACTER SET utf8mb4 "
                                      "COLLATE utf8mb4_unicode_ci NULL DEFAULT 'it''s' AFTER "
                                      "`tags`";
    // On a datetime column the same word is an expression and stays without quotes.
    QTest::newRow("server's own expression")
        << "stamp"
        << "CURRENT_TIMESTAMP"
        << "MODIFY COLUMN `stamp` datetime(3) NULL DEFAULT CURRENT_TIMESTAMP AFTER `amount`";
    // A number on a numeric column is written without quotes.
    QTest::newRow("number on decimal") << "amount"
                                       << "7.25"
                                       << "MODIFY COLUMN `amount` decimal(10,2) NULL DEFAULT 7.25 "
                                          "AFTER `fx`";
}

void TestMySQLDesignTableFrame::defaultBox()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    D &d = *m_d;
    SelectField(d, FieldRow(d, field));
    d.FieldDefaultComboBox->setEditText(typed);
    const QStringList sql = d.GenerateSQL(d.GetObjectName(), false, false);
    // The first line is the ALTER TABLE, so a single change makes two lines. A third would mean
    // that some untouched field was taken for changed.
    QCOMPARE(sql.size(), 2);
    QFETCH(QString, clause);
    QCOMPARE(sql[1], clause + ';');

    // The expression the server reported stays one while its text is kept.
    SelectField(d, FieldRow(d, "uid"));
    // Passes through another text on purpose. uid must again count as unchanged, with uuid() still
    // an expression and not quoted like the typed now() above.
    d.FieldDefaultComboBox->setEditText("x");
    d.FieldDefaultComboBox->setEditText("uuid()");
    QCOMPARE(d.GenerateSQL(d.GetObjectName(), false, false), sql);
}

void TestMySQLDesignTableFrame::numbersMustParse_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("max rows with a point") << "MaxRowsEdit"
                                           << "1.5"
                                           << "Max Rows \"1.5\" is not a whole number.";
    QTest::newRow("auto increment") << "AutoIncrementEdit"
                                    << "12x"
                                    << "Auto Increment \"12x\" is not a whole number.";
    // Length and Decimals are grid columns rather than widgets, and the test picks them out by
    // these names.
    QTest::newRow("length") << "Length"
                            << "2.5"
                            << "Length \"2.5\" is not a whole number.";
    // A sign is refused too: the value has to be a whole number without one.
    QTest::newRow("decimals") << "Decimals"
                              << "-1"
                              << "Decimals \"-1\" is not a whole number.";
}

// A value that does not parse stops the save with its error; nothing runs and the page stays
// modified.
void TestMySQLDesignTableFrame::numbersMustParse()
{
    QFETCH(QString, widget);
    QFETCH(QString, text);
    D &d = *m_d;
    const int part = FieldRow(d, "part");
    if (widget == "Length")
        d.FieldsGrid->SetCells(D::FieldLengthCol, part, text);
    else if (widget == "Decimals")
        d.FieldsGrid->SetCells(D::FieldDecimalsCol, part, text);
    else
        d.findChild<QLineEdit *>(widget)->setText(text);
    QVERIFY(d.GetModified());
    ErrorBoxes errors;
    QVERIFY(!d.SaveBtnClick());
    QFETCH(QString, message);
    QCOMPARE(errors.Texts, QStringList{message});
    QVERIFY(d.GetModified());
    // The table read afresh from the server still equals the loaded one, so the refused save has
    // run nothing.
    QCOMPARE(m_fixture->Load(m_fixture->Name), d.LoadedTable);

    // The key filter of the numeric fields.
    for (const QChar c : QStringLiteral("09.\b\r")) {
        // The handler takes the key by reference and sets it to null to swallow it, so each
        // character is copied before the call. The point passes here although "1.5" is refused on
        // save: the filter sees single keys, not the whole number.
        QChar key = c;
        D::AutoIncrementEditKeyPress(nullptr, key);
        QCOMPARE(key, c);
    }
    for (const QChar c : QStringLiteral("a-, e")) {
        QChar key = c;
        D::AutoIncrementEditKeyPress(nullptr, key);
        QVERIFY(key.isNull());
    }
}

// The Fields column of an index row lists the table's fields and stores the checked ones.
void TestMySQLDesignTableFrame::indexColumnsFromTheEditor()
{
    D &d = *m_d;
    d.PageControl->setCurrentWidget(d.IndexesTab);
    TMStringGrid *g = d.IndexesGrid;
    const int uq = RowNamed(g, "uq");
    g->MoveTo(D::IndexFieldsCol, uq);
    // Opening the cell's editor fills the list: the row's own columns first, then the remaining
    // fields, 13 in all.
    g->SetEditorMode(true);
    QTableWidget *list = g->ChecksListEditor()->ChecksListView;
    QCOMPARE(list->rowCount(), 13);
    // The row's columns come first, checked.
    QCOMPARE(list->item(0, 1)->text(), "part");
    QCOMPARE(list->item(0, 0)->checkState(), Qt::Checked);
    QCOMPARE(list->item(1, 1)->text(), "pid");
    // The place of oid among the unchecked fields does not matter, so it is searched for by name.
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->item(r, 1)->text() == "oid")
            list->item(r, 0)->setCheckState(Qt::Checked);
    // The checked names reach the row when the editor closes.
    g->SetEditorMode(false);
    const auto *data = dynamic_cast<TMySQLIndexData *>(g->GetCellData(D::IndexNameCol, uq));
    // The stored order is that of the list. Existing columns keep their order at the top, and the
    // newly checked one follows them.
    QCOMPARE(data->Columns, (QStringList{"part", "pid", "oid"}));
    QCOMPARE(g->Cells(D::IndexFieldsCol, uq), "part,pid,oid");
    // An index cannot be changed in place, so it is dropped and added under the same name.
    QCOMPARE(d.GenerateSQL(d.GetObjectName(), false, false),
             (QStringList{"ALTER TABLE " + m_fixture->Qualified(m_fixture->Name),
                          "DROP INDEX `uq`,", "ADD UNIQUE INDEX `uq` (`part`,`pid`,`oid`);"}));
}

// Selecting the Ref. Table cell lists the database's tables and Ref. Fields the table's
// columns, each looked up once; selecting never changes what the row references; another
// database typed empties the table and fields.
void TestMySQLDesignTableFrame::foreignKeyPickLists()
{
    D &d = *m_d;
    d.PageControl->setCurrentWidget(d.ForeignKeysTab);
    TMStringGrid *g = d.ForeignKeysGrid;
    QVERIFY(g->ColumnFromGridColumn(D::RefDatabaseCol)->PickList.contains(m_fixture->OtherDb));
    QCOMPARE(d.RefDatabaseIndex, -1);
    const int local = RowNamed(g, "fk_local");
    const int other = RowNamed(g, "fk_other");

    g->MoveTo(D::RefTableCol, local);
    // The counter shows how many lookups went to the server, which makes the caching visible. The
    // database list is already there and is not counted.
    QCOMPARE(d.PickListQueries, 1);
    QCOMPARE(g->ColumnFromGridColumn(D::RefTableCol)->PickList,
             (QStringList{m_fixture->Name, "parent"}));
    g->MoveTo(D::RefFieldsCol, local);
    QCOMPARE(d.PickListQueries, 2);
    QCOMPARE(g->ColumnFromGridColumn(D::RefFieldsCol)->PickList, QStringList{"id"});
    g->MoveTo(D::RefTableCol, local);
    g->MoveTo(D::RefFieldsCol, local);
    // Going back to the same cells uses the remembered lists, so the counter stays at 2.
    QCOMPARE(d.PickListQueries, 2);
    // The other row references another database: its lists are that database's.
    g->MoveTo(D::RefTableCol, other);
    QCOMPARE(d.PickListQueries, 3);
    QCOMPARE(g->ColumnFromGridColumn(D::RefTableCol)->PickList,
             (QStringList{m_fixture->Name, "target"}));
    // Being selected while its list was filled must not have changed what the key references.
    QCOMPARE(g->Cells(D::RefFieldsCol, other), "id");
    QCOMPARE(d.GenerateSQL(d.GetObjectName(), false, false), QStringList());

    // A new key built from the pick lists.
    d.AddForeignKeyBtnClick();
    const int added = g->RowCount() - 1;
    g->SetCells(D::ForeignKeyNameCol, added, "fk_new");
    auto *data = dynamic_cast<TMySQLForeignKeyData *>(g->GetCellData(D::ForeignKeyNameCol, added));
    // The key's own columns are set directly in the row's data, since this part is about the
    // referenced side.
    data->Columns = {"oid"};
    // Database, then table, then fields: a new database empties the other two, so any other order
    // would lose what was entered.
    TypeInto(g, D::RefDatabaseCol, added, m_fixture->Db);
    TypeInto(g, D::RefTableCol, added, "parent");
    g->MoveTo(D::RefFieldsCol, added);
    g->SetEditorMode(true);
    // The list for parent has id as its single entry.
    g->ChecksListEditor()->ChecksListView->item(0, 0)->setCheckState(Qt::Checked);
    g->SetEditorMode(false);
    QCOMPARE(data->ReferencedColumns, QStringList{"id"});
    TypeInto(g, D::OnDeleteCol, added, "CASCADE");
    QVERIFY(d.GenerateSQL(d.GetObjectName(), false, false)
                .contains("ADD CONSTRAINT `fk_new` FOREIGN KEY(`oid`) REFERENCES `" +
                          m_fixture->Db + "`.`parent`(`id`) ON DELETE CASCADE;"));

    // A table name half typed is not looked up: moving about shows no error and asks nothing.
    {
        ErrorBoxes errors;
        TypeInto(g, D::RefTableCol, added, "par");
        // Read after the typing, so the comparison below covers just the moves between cells.
        const int queries = d.PickListQueries;
        g->MoveTo(D::RefFieldsCol, added);
        g->MoveTo(D::OnDeleteCol, added);
        g->MoveTo(D::RefFieldsCol, added);
        QVERIFY2(errors.Texts.isEmpty(), qPrintable(errors.Texts.join(u'\n')));
        QCOMPARE(d.PickListQueries, queries);
        QVERIFY(g->ColumnFromGridColumn(D::RefFieldsCol)->PickList.isEmpty());
    }

    // Another database typed: the table and fields no longer hold.
    TypeInto(g, D::RefDatabaseCol, added, m_fixture->OtherDb);
    QCOMPARE(g->Cells(D::RefTableCol, added), "");
    QCOMPARE(g->Cells(D::RefFieldsCol, added), "");
    // The stored list has to be cleared along with the cell, or the script would still name
    // columns of the old table.
    QVERIFY(data->ReferencedColumns.isEmpty());
}

void TestMySQLDesignTableFrame::pickListErrorIsShown()
{
    D &d = *m_d;
    TMStringGrid *g = d.ForeignKeysGrid;
    const int local = RowNamed(g, "fk_local");
    // The backtick in the name checks the quoting as well: the name must reach the error text
    // whole instead of breaking the statement.
    g->SetCells(D::RefDatabaseCol, local, "no such `db");
    ErrorBoxes errors;
    g->MoveTo(D::RefTableCol, local);
    QCOMPARE(errors.Texts.size(), 1);
    QVERIFY2(errors.Texts[0].contains("no such `db"), qPrintable(errors.Texts[0]));
    // The failed lookup does not hold the selection back; it has arrived in the cell it was moved
    // to.
    QCOMPARE(g->Col(), int(D::RefTableCol));
}

void TestMySQLDesignTableFrame::preview()
{
    D &d = *m_d;
    SelectField(d, FieldRow(d, "body"));
    d.FieldCommentEdit->setText("new");
    // Sets a known starting point, the script of changes rather than the full one.
    d.PreviewFrame->SetShowFull(false);
    // Switching to the tab is what fills the preview, so the edit has to come first.
    d.PageControl->setCurrentWidget(d.PreviewTab);
    QCOMPARE(d.PreviewFrame->SynEdit->text(),
             d.GenerateSQL(d.GetObjectName(), false, false).join('\n'));
    QVERIFY(d.PreviewFrame->SynEdit->text().contains("COMMENT 'new'"));
    // The second entry shows the full CREATE TABLE, although the table exists and only a comment
    // has changed.
    d.PreviewFrame->MethodComboBox->setCurrentIndex(1);
    QVERIFY(d.PreviewFrame->SynEdit->text().startsWith(
        "CREATE TABLE " + m_fixture->Qualified(m_fixture->Name) + " ("));
    // Puts the choice back to the changes.
    d.PreviewFrame->SetShowFull(false);
}

void TestMySQLDesignTableFrame::newTableStartsEmpty()
{
    // An empty name opens the designer for a new table. It exists beside the one from init and
    // uses the same connection.
    std::unique_ptr<D> created = OpenDesigner(*m_fixture, QString());
    QVERIFY(created);
    D &d = *created;
    QCOMPARE(d.FieldsGrid->RowCount(), d.FieldsGrid->FixedRows());
    QCOMPARE(d.IndexesGrid->RowCount(), d.IndexesGrid->FixedRows());
    // The field panel edits the current row, and without rows there is none.
    QVERIFY(!d.FieldPropertiesTab->isEnabled());
    QCOMPARE(d.LoadedTable, TMySQLTableInfo());
    d.IdleTimerTimer();
    // Save is available from the start, while Save As and the delete command need something to
    // work on.
    QVERIFY(d.SaveBtn->defaultAction()->isEnabled());
    QVERIFY(!d.SaveAsBtn->defaultAction()->isEnabled());
    QVERIFY(!d.DeleteFieldBtn->defaultAction()->isEnabled());
    d.AddFieldBtnClick();
    QVERIFY(d.FieldPropertiesTab->isEnabled());
    d.IdleTimerTimer();
    QVERIFY(d.DeleteFieldBtn->defaultAction()->isEnabled());
}

// ON UPDATE, a generation expression, index and primary-key prefixes, their order and the
// key's method have no cell: a rename through the grid keeps them.
void TestMySQLDesignTableFrame::renameKeepsWhatTheGridDoesNotShow()
{
    MySQLTableFixture &f = *m_fixture;
    // Renaming a column in MySQL can mean repeating its whole definition, and a changed key is
    // built anew. Each column here therefore carries something that would be lost silently if the
    // designer wrote back only what its cells show.
    f.Run({"CREATE TABLE " + f.Qualified("extra") +
           " (`a` int(11) NOT NULL, `stamp` timestamp NOT NULL DEFAULT current_timestamp() "
           "ON UPDATE current_timestamp(), `twice` int(11) GENERATED ALWAYS AS (`a` * 2) "
           "STORED, `note` varchar(200) DEFAULT NULL, `code` varchar(100) NOT NULL, "
           "PRIMARY KEY (`code`(10),`a` DESC) USING BTREE, UNIQUE KEY `ix` (`note`(50) DESC))"});
    // SHOW CREATE TABLE gives the server's own view of the table. value(0) yields an empty string
    // instead of failing when no row comes back.
    const auto definition = [&f] {
        return TestSupport::queryRows(*f.Conn, "SHOW CREATE TABLE " + f.Qualified("extra"))
            .value(0);
    };
    const QString before = definition();
    std::unique_ptr<D> d = OpenDesigner(f, "extra");
    QVERIFY(d);
    // stamp has the ON UPDATE, twice the generation expression, and code the key prefix of 10
    // characters. Renaming code also affects the primary key.
    d->FieldsGrid->SetCells(D::FieldNameCol, FieldRow(*d, "stamp"), "stamped");
    d->FieldsGrid->SetCells(D::FieldNameCol, FieldRow(*d, "twice"), "doubled");
    d->FieldsGrid->SetCells(D::FieldNameCol, FieldRow(*d, "code"), "coded");
    const QStringList sql = d->GenerateSQL(d->GetObjectName(), false, false);
    // Runs the generated script directly, so what is tested is its text and not the save command.
    f.Conn->ExecuteScript(sql.join('\n'), ";");
    // The new definition may differ from the old one in the three names only. The last replacement
    // covers both the column and its use in the key, where `code`(10) becomes `coded`(10). replace
    // edits in place, so it works on a copy of before.
    QCOMPARE(definition(), QString(before)
                               .replace("`stamp`", "`stamped`")
                               .replace("`twice`", "`doubled`")
                               .replace("`code`", "`coded`"));
}

QTEST_MAIN(TestMySQLDesignTableFrame)
#include "tst_mysqldesigntablefrm.moc"
