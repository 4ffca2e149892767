// The Firebird table designer frame without a server: key columns numbered in the order they
// were marked and closed up when one leaves; a pasted column is a new one, placed last in the
// key; the Default box's NULL and EMPTY STRING; the property rows each type shows; the
// collations of the chosen character set; an index's columns and expression exclude each
// other; another referenced table empties the referenced columns; a row reset.

#include "../../support/modalanswers.h"
#include "controls/ChecksListEditor.h"
#include "dbms/firebird/firebirddesigntablefrm.h"
#include "dbms/firebird/firebirdtablerowdata.h"
#include "dbms/firebird/firebirdtablesql.h"
#include "firebirdtablegridinput.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using namespace FirebirdTableInput;

namespace
{

using F = TFirebirdDesignTableFrame;

// Adds a column named Name of type Type at the end.
int AddField(F &Frame, const QString &Name, const QString &Type = QStringLiteral("INTEGER"))
{
    // The click leaves the new row current, which is why Row() can name it afterwards. Name and
    // type are then written straight into the cells, and the editor's change handler is called by
    // hand with the type, as if a user had typed it there.
    Frame.AddFieldBtnClick();
    const int row = Frame.FieldsGrid->Row();
    Frame.FieldsGrid->SetCells(F::fcName, row, Name);
    Frame.FieldsGrid->SetCells(F::fcType, row, Type);
    Frame.FieldsGridEditorTextChanged(F::fcType, row, Type);
    return row;
}

// Reads the key back as SQL text, so one comparison covers membership, order and quoting. The
// names come quoted and joined by commas without blanks.
QString KeyOf(const F &Frame)
{
    return GenerateFirebirdPrimaryKeyColumns(Frame.EditedInfo(QStringLiteral("T")).Fields);
}

// Asks the form layout about the row instead of asking the widget: the frame is never shown here,
// and isVisible() is false for children of an unshown window. Field has to sit in the form of the
// properties tab.
bool RowShown(const F &Frame, QWidget *Field)
{
    auto *form = qobject_cast<QFormLayout *>(Frame.FieldPropertiesTab->layout());
    return form->isRowVisible(Field);
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot ending in _data
// feeds the one of the same name. Each test builds its own frame, so no rows carry over; only the
// grid clipboard is shared by the whole run.
class TestFirebirdDesignTableFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test, paired with cleanupTestCase after the last, so the
    // clipboard exists for the copy and paste test.
    void initTestCase() { CreateGridClipboard(); }
    void cleanupTestCase() { FreeGridClipboard(); }
    void newTableStartsEmpty();
    void keyColumnsKeepTheirMarkingOrder();
    void pastedKeyColumnIsNewAndLast();
    void defaultBox_data();
    void defaultBox();
    void propertyRowsFollowTheType_data();
    void propertyRowsFollowTheType();
    void characterSetChoosesCollations();
    void indexColumnsAndExpressionExcludeEachOther();
    void anotherRefTableEmptiesRefFields();
    void moveAndInsertKeepRowData();
};

void TestFirebirdDesignTableFrame::newTableStartsEmpty()
{
    F frame;
    frame.SetIsNew(true);
    // The one row is the header. Columns therefore start at grid row 1, while the Fields list of
    // EditedInfo starts at 0.
    QCOMPARE(frame.FieldsGrid->RowCount(), 1);
    QCOMPARE(frame.GetObjectType(), ItemType::Table);
    // With no column there is nothing to describe, so the tab stays disabled until the first row
    // is added.
    QVERIFY(!frame.FieldPropertiesPageControl->isTabEnabled(
        frame.FieldPropertiesPageControl->indexOf(frame.FieldPropertiesTab)));
    AddField(frame, QStringLiteral("A"));
    QVERIFY(frame.FieldPropertiesPageControl->isTabEnabled(
        frame.FieldPropertiesPageControl->indexOf(frame.FieldPropertiesTab)));
    frame.PrimaryKeyBtnClick();
    // The semicolon in the table name has to stay inside the quotes and must not end or split the
    // statement.
    const QStringList script = frame.GenerateSQL(QStringLiteral("T;1"), true, false);
    QCOMPARE(script.first(), QStringLiteral("CREATE TABLE \"T;1\""));
    QVERIFY2(script.join(u'\n').contains(QStringLiteral("PRIMARY KEY (\"A\")")),
             qPrintable(script.join(u'\n')));
}

// Marking C, A, B gives the key (C, A, B); unmarking A renumbers B to 2.
void TestFirebirdDesignTableFrame::keyColumnsKeepTheirMarkingOrder()
{
    F frame;
    const int a = AddField(frame, QStringLiteral("A"));
    const int b = AddField(frame, QStringLiteral("B"));
    const int c = AddField(frame, QStringLiteral("C"));
    // The rows are 1, 2 and 3 for A, B and C, so the marking order 3, 1, 2 differs from the grid
    // order. The button acts on the current row, hence the move before each click.
    for (const int row : {c, a, b}) {
        frame.FieldsGrid->MoveTo(F::fcName, row);
        frame.PrimaryKeyBtnClick();
    }
    QCOMPARE(KeyOf(frame), QStringLiteral("\"C\",\"A\",\"B\""));
    // A click in the fixed column toggles the key mark of that row. The loop left the cursor on B,
    // which is still in the key, so an unchecked button shows that it now speaks for A.
    frame.FieldsGridFixedCellClick(0, a);
    QVERIFY(!frame.PrimaryKeyBtn->defaultAction()->isChecked());
    QCOMPARE(KeyOf(frame), QStringLiteral("\"C\",\"B\""));
    // Starts at -1 so that the check for 0 or more proves the call supplied an image.
    int image = -1;
    int number = 0;
    frame.FieldsGridGetFixedColImage(0, b, image, number);
    QCOMPARE(number, 2);
    QVERIFY(image >= 0);

    // Deleting a key column closes the key up too.
    frame.FieldsGrid->MoveTo(F::fcName, c);
    {
        // Must exist before the click, because the question is modal and would otherwise wait for
        // a user. The block ends its life once the question has been checked.
        DialogAnswers answers;
        answers.Buttons << QMessageBox::Yes;
        frame.DeleteFieldBtnClick();
        QCOMPARE(answers.Questions(),
                 QStringList{QStringLiteral("Are you sure to delete field \"C\"?")});
    }
    // Header, A and B are left. B is the last row, and its key number drops from 2 to 1 because C,
    // the first key column, is gone.
    QCOMPARE(frame.FieldsGrid->RowCount(), 3);
    frame.FieldsGridGetFixedColImage(0, frame.FieldsGrid->RowCount() - 1, image, number);
    QCOMPARE(number, 1);
    QCOMPARE(KeyOf(frame), QStringLiteral("\"B\""));
}

void TestFirebirdDesignTableFrame::pastedKeyColumnIsNewAndLast()
{
    F frame;
    const int a = AddField(frame, QStringLiteral("A"));
    AddField(frame, QStringLiteral("B"));
    frame.FieldsGrid->MoveTo(F::fcName, a);
    frame.PrimaryKeyBtnClick();
    // A loaded column: a name and place of its own.
    auto *data = dynamic_cast<TFirebirdFieldData *>(frame.FieldsGrid->GetCellData(F::fcName, a));
    QVERIFY(data);
    // Name and OriginalIndex make row A look like a column read from the database. The copy must
    // take over neither, which the empty LoadedName and the Position of -1 show below.
    data->Name = QStringLiteral("A");
    data->OriginalIndex = 0;
    frame.FieldsGrid->setFocus();
    frame.GridCopyMenuClick(frame.FieldsGrid);
    frame.GridPasteMenuClick(frame.FieldsGrid);
    QCOMPARE(frame.FieldsGrid->RowCount(), 4);
    const TFirebirdTableInfo info = frame.EditedInfo(QStringLiteral("T"));
    // Searches by name and empty LoadedName, not by row, so the test doesn't depend on where the
    // paste lands. A itself fails the prefix test. If nothing matches, the -1 stops the test
    // before it is used as an index.
    int pasted = -1;
    for (int i = 0; i < info.Fields.size(); ++i)
        if (info.Fields.at(i).Name.startsWith(u"A_") && info.Fields.at(i).LoadedName.isEmpty())
            pasted = i;
    QVERIFY(pasted >= 0);
    QCOMPARE(info.Fields.at(pasted).Position, -1);
    QVERIFY(info.Fields.at(pasted).PrimaryKey);
    // The source column has key number 1; the copy stays in the key but must get the next free
    // number, not a second 1.
    QCOMPARE(info.Fields.at(pasted).PrimaryKeyPosition, 2);
}

void TestFirebirdDesignTableFrame::defaultBox_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("hasDefault");
    QTest::addColumn<QString>("clause");
    // An empty box means no default at all, unlike EMPTY STRING below, which gives a real default
    // of ''.
    QTest::newRow("empty box: none") << "VARCHAR"
                                     << "" << false << "";
    QTest::newRow("NULL") << "VARCHAR"
                          << "NULL" << true << "DEFAULT NULL";
    // The keyword is recognised regardless of case and surrounding blanks.
    QTest::newRow("null in any case") << "INTEGER"
                                      << " Null " << true << "DEFAULT NULL";
    QTest::newRow("EMPTY STRING") << "VARCHAR"
                                  << "EMPTY STRING" << true << "DEFAULT ''";
    // Ordinary text must not be trimmed: the blank at its end belongs to the value. Each
    // apostrophe is doubled, so a; 'b' becomes 'a; ''b'' ' with the blank before the closing
    // quote.
    QTest::newRow("text kept with its blank") << "VARCHAR"
                                              << "a; 'b' " << true << "DEFAULT 'a; ''b'' '";
    QTest::newRow("number") << "NUMERIC"
                            << "1.5" << true << "DEFAULT 1.5";
    // A context variable goes out unquoted and in upper case; in quotes it would be a plain
    // string.
    QTest::newRow("context variable") << "DATE"
                                      << "current_date" << true << "DEFAULT CURRENT_DATE";
}

void TestFirebirdDesignTableFrame::defaultBox()
{
    QFETCH(QString, type);
    QFETCH(QString, box);
    QFETCH(bool, hasDefault);
    QFETCH(QString, clause);
    F frame;
    AddField(frame, QStringLiteral("C"), type);
    // The column is added first, so that the text has a current row to go to. setEditText takes
    // text that need not be in the list, like typing.
    frame.FieldDefaultComboBox->setEditText(box);
    const TFirebirdFieldInfo field = frame.EditedInfo(QStringLiteral("T")).Fields.at(0);
    // The flag is checked apart from the clause because an empty value alone can't tell "no
    // default" from DEFAULT ''.
    QCOMPARE(field.DefaultValue.HasDefault, hasDefault);
    QCOMPARE(GenerateFirebirdDefaultClause(field), clause);
}

void TestFirebirdDesignTableFrame::propertyRowsFollowTheType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("subType");
    QTest::addColumn<bool>("subTypeRow");
    QTest::addColumn<bool>("arrayRow");
    QTest::addColumn<bool>("charsetRows");
    QTest::newRow("INTEGER") << "INTEGER"
                             << "" << false << true << false;
    // Lower case on purpose: a typed type name must give the same rows as CHAR in capitals does.
    QTest::newRow("varchar") << "varchar"
                             << "" << false << true << true;
    QTest::newRow("CHAR") << "CHAR"
                          << "" << false << true << true;
    // The two BLOB rows differ only in sub type, so they show that the character set and collation
    // rows depend on it and not on the type alone.
    QTest::newRow("BLOB binary") << "BLOB"
                                 << "BINARY" << true << false << false;
    QTest::newRow("BLOB text") << "BLOB"
                               << "TEXT" << true << false << true;
}

void TestFirebirdDesignTableFrame::propertyRowsFollowTheType()
{
    QFETCH(QString, type);
    QFETCH(QString, subType);
    QFETCH(bool, subTypeRow);
    QFETCH(bool, arrayRow);
    QFETCH(bool, charsetRows);
    F frame;
    AddField(frame, QStringLiteral("C"), type);
    if (!subType.isEmpty())
        frame.FieldSubTypeComboBox->setCurrentText(subType);
    QCOMPARE(RowShown(frame, frame.FieldSubTypeComboBox), subTypeRow);
    QCOMPARE(RowShown(frame, frame.FieldArrayEdit), arrayRow);
    QCOMPARE(RowShown(frame, frame.FieldCharacterSetComboBox), charsetRows);
    QCOMPARE(RowShown(frame, frame.FieldCollationComboBox), charsetRows);
    QVERIFY(RowShown(frame, frame.FieldComputedByEdit));
    QVERIFY(RowShown(frame, frame.FieldDefaultComboBox));
    // Firebird stores the sub type as a number: 1 for TEXT, 0 for BINARY.
    if (type == u"BLOB")
        QCOMPARE(frame.EditedInfo(QStringLiteral("T")).Fields.at(0).SubType,
                 subType == u"TEXT" ? 1 : 0);
}

void TestFirebirdDesignTableFrame::characterSetChoosesCollations()
{
    F frame;
    // Each entry pairs a character set with one of its collations as set=collation. The list is
    // filled before a set is chosen, since the choice filters it.
    frame.CollationList = {QStringLiteral("UTF8=UTF8"), QStringLiteral("UTF8=UNICODE_CI"),
                           QStringLiteral("WIN1252=PXW_SWEDFIN")};
    frame.FieldCharacterSetComboBox->addItems(
        {QString(), QStringLiteral("UTF8"), QStringLiteral("WIN1252")});
    AddField(frame, QStringLiteral("C"), QStringLiteral("VARCHAR"));
    frame.FieldCharacterSetComboBox->setCurrentText(QStringLiteral("UTF8"));
    // Two UTF8 collations and one extra entry ahead of them make 3; WIN1252 below has one
    // collation and so 2 entries, its own at index 1.
    QCOMPARE(frame.FieldCollationComboBox->count(), 3);
    frame.FieldCollationComboBox->setCurrentText(QStringLiteral("UNICODE_CI"));
    TFirebirdFieldInfo field = frame.EditedInfo(QStringLiteral("T")).Fields.at(0);
    QCOMPARE(field.CharacterSet, QStringLiteral("UTF8"));
    QCOMPARE(field.Collation, QStringLiteral("UNICODE_CI"));
    // Another character set: the old collation is not one of its own.
    frame.FieldCharacterSetComboBox->setCurrentText(QStringLiteral("WIN1252"));
    QCOMPARE(frame.FieldCollationComboBox->count(), 2);
    QCOMPARE(frame.FieldCollationComboBox->itemText(1), QStringLiteral("PXW_SWEDFIN"));
    field = frame.EditedInfo(QStringLiteral("T")).Fields.at(0);
    QCOMPARE(field.CharacterSet, QStringLiteral("WIN1252"));
    // The old choice has to be gone from the edited data too, not just from the box, or UNICODE_CI
    // would be kept with WIN1252.
    QCOMPARE(field.Collation, QString());
}

void TestFirebirdDesignTableFrame::indexColumnsAndExpressionExcludeEachOther()
{
    F frame;
    AddField(frame, QStringLiteral("A"));
    frame.AddIndexBtnClick();
    const int row = frame.IndexesGrid->Row();
    QCOMPARE(frame.IndexesGrid->Cells(F::icActive, row), QStringLiteral("1"));
    QCOMPARE(CheckIn(frame.IndexesGrid, F::icFields, row, {QStringLiteral("A")}),
             QStringList{QStringLiteral("A")});
    QCOMPARE(frame.EditedInfo(QStringLiteral("T")).Indexes.at(0).Fields.size(), 1);

    // SetEditText takes the path of typed input, so the exclusion runs. The columns must vanish
    // both from the index data and from the cell that displays them.
    frame.IndexesGrid->SetEditText(F::icExpression, row, QStringLiteral("UPPER(\"A\")"));
    TFirebirdIndexInfo index = frame.EditedInfo(QStringLiteral("T")).Indexes.at(0);
    QVERIFY(index.Fields.isEmpty());
    QCOMPARE(frame.IndexesGrid->Cells(F::icFields, row), QString());
    QCOMPARE(index.Expression, QStringLiteral("UPPER(\"A\")"));

    // The other direction: checking a column drops the expression again.
    CheckIn(frame.IndexesGrid, F::icFields, row, {QStringLiteral("A")});
    index = frame.EditedInfo(QStringLiteral("T")).Indexes.at(0);
    QCOMPARE(index.Expression, QString());
    QCOMPARE(index.Fields.size(), 1);
}

// Choosing another Ref. Table empties the Ref. Fields; choosing the same one keeps them.
void TestFirebirdDesignTableFrame::anotherRefTableEmptiesRefFields()
{
    F frame;
    frame.AddForeignKeyBtnClick();
    const int row = frame.ForeignKeysGrid->Row();
    // The row's data object hangs on its name cell, so it is fetched through that column.
    auto *data =
        dynamic_cast<TFirebirdForeignKeyData *>(frame.ForeignKeysGrid->GetCellData(F::kcName, row));
    QVERIFY(data);
    // Cell text and data object are separate, so both are filled by hand to give a row that agrees
    // with itself before anything is typed.
    frame.ForeignKeysGrid->SetCells(F::kcRefTable, row, QStringLiteral("P"));
    frame.ForeignKeysGrid->SetCells(F::kcRefFields, row, QStringLiteral("A"));
    data->RefFields = {QStringLiteral("A")};
    TypeInto(frame.ForeignKeysGrid, F::kcRefTable, row, QStringLiteral("P"));
    QCOMPARE(data->RefFields, QStringList{QStringLiteral("A")});
    TypeInto(frame.ForeignKeysGrid, F::kcRefTable, row, QStringLiteral("Q"));
    QVERIFY(data->RefFields.isEmpty());
    QCOMPARE(frame.ForeignKeysGrid->Cells(F::kcRefFields, row), QString());
}

// Moving rows moves their data; inserting puts a new column at the current row.
void TestFirebirdDesignTableFrame::moveAndInsertKeepRowData()
{
    F frame;
    const int a = AddField(frame, QStringLiteral("A"));
    AddField(frame, QStringLiteral("B"));
    frame.FieldsGrid->MoveTo(F::fcName, a);
    frame.FieldCommentEdit->setText(QStringLiteral("a's"));
    // A goes from row 1 to row 2, index 1 in Fields, and the cursor goes with it: the comment box
    // must still show A's text.
    frame.MoveDownBtnClick();
    TFirebirdTableInfo info = frame.EditedInfo(QStringLiteral("T"));
    QCOMPARE(info.Fields.at(1).Name, QStringLiteral("A"));
    QCOMPARE(info.Fields.at(1).Comment, QStringLiteral("a's"));
    QCOMPARE(frame.FieldCommentEdit->text(), QStringLiteral("a's"));
    // Row 1 now holds B. The insert pushes B to row 2 and A to row 3, giving 4 rows with the
    // header, and the new column starts with an empty comment.
    frame.FieldsGrid->MoveTo(F::fcName, 1);
    frame.InsertFieldBtnClick();
    QCOMPARE(frame.FieldsGrid->Row(), 1);
    QCOMPARE(frame.FieldsGrid->RowCount(), 4);
    QCOMPARE(frame.FieldsGrid->Cells(F::fcName, 2), QStringLiteral("B"));
    QCOMPARE(frame.FieldCommentEdit->text(), QString());
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestFirebirdDesignTableFrame)
#include "tst_firebirddesigntableframe.moc"
