#include "controls/ChecksListEditor.h"
#include "controls/MStringGrid.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

namespace
{
QStringList ListNames(const TChecksListEditor &Editor)
{
    QStringList names;
    for (int r = 0; r < Editor.ChecksListView->rowCount(); ++r)
        names.append(Editor.ChecksListView->item(r, 1)->text());
    return names;
}

QString ListChecks(const TChecksListEditor &Editor)
{
    QString checks;
    for (int r = 0; r < Editor.ChecksListView->rowCount(); ++r)
        checks += Editor.ChecksListView->item(r, 0)->checkState() == Qt::Checked ? '1' : '0';
    return checks;
}

// A designer grid whose column 2 lists the fields of an index.
struct TIndexGrid {
    TMStringGrid Grid;
    QList<std::tuple<int, int, QString>> Changes;
    QStringList Checked;

    explicit TIndexGrid(const QStringList &Choices, int DropDownRows = 7)
    {
        Grid.SetColCount(3);
        Grid.SetRowCount(3);
        Grid.SetOptions(Grid.Options() | goEditing);
        Grid.SetDefaultRowHeight(20);
        Grid.SetColWidths(2, 200);
        Grid.Columns(1)->PickList = Choices;
        Grid.Columns(1)->DropDownRows = DropDownRows;
        Grid.SetChecksListColumn(2, true);
        Grid.OnEditorTextChanged = [this](QObject *, int ACol, int ARow, const QString &Value) {
            Changes.append({ACol, ARow, Value});
        };
        // Like the designers: the ticked items come from the row when the cell is entered.
        Grid.OnSelectCell = [this](QObject *, int, int, bool &) { Grid.SetCheckedItems(Checked); };
        Grid.OnSelectEditor = [](QObject *, int, int, QWidget *&) {};
        Grid.resize(400, 400);
        Grid.show();
    }
    TChecksListEditor *Open(const QString &CellText)
    {
        Grid.SetCells(2, 1, CellText);
        Grid.MoveTo(2, 1);
        Grid.setFocus();
        Grid.SetEditorMode(true);
        return qobject_cast<TChecksListEditor *>(Grid.Editor());
    }
};
} // namespace

class TestChecksListEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadItems_data();
    void loadItems();
    void uncheckingEverythingGivesEmptyValue();
    void dropDownHeight_data();
    void dropDownHeight();
    void shiftArrowsReorder();
    void valueRoundTripThroughGrid();
    void unknownItemDroppedOnFirstChange();
    void keyboardOnly();
    void spaceOnClosedEditorDoesNothing();
    void arrowKeysLeaveTheCell();
    void browserButtonToggles();
    void openListFitsLongNames();
};

void TestChecksListEditor::loadItems_data()
{
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("checks");
    QTest::addColumn<QString>("value");
    QTest::newRow("checked first in stored order")
        << QStringList{"b", "a"} << QStringList{"a", "b", "c"} << QStringList{"b", "a", "c"}
        << "110"
        << "b,a";
    QTest::newRow("unknown item ignored") << QStringList{"zz", "c"} << QStringList{"a", "b", "c"}
                                          << QStringList{"c", "a", "b"} << "100"
                                          << "c";
    QTest::newRow("duplicate choice checked once")
        << QStringList{"a"} << QStringList{"b", "a", "a"} << QStringList{"a", "b", "a"} << "100"
        << "a";
    QTest::newRow("choices compared trimmed, value keeps them")
        << QStringList{"a"} << QStringList{" a ", "b"} << QStringList{" a ", "b"} << "10"
        << " a ";
    QTest::newRow("case-sensitive")
        << QStringList{"A"} << QStringList{"a"} << QStringList{"a"} << "0"
        << "";
    QTest::newRow("no choices") << QStringList{"a"} << QStringList{} << QStringList{} << ""
                                << "";
}

void TestChecksListEditor::loadItems()
{
    QFETCH(QStringList, checked);
    QFETCH(QStringList, choices);
    QFETCH(QStringList, names);
    QFETCH(QString, checks);
    QFETCH(QString, value);
    TChecksListEditor editor;
    editor.SetCheckedItems(checked);
    editor.LoadItems(choices);
    QCOMPARE(ListNames(editor), names);
    QCOMPARE(ListChecks(editor), checks);
    QCOMPARE(editor.GetValue(), value);
    QCOMPARE(editor.ChecksEdit->text(), value);
    TStrArray items{"stale"};
    editor.GetCheckedItems(items);
    QCOMPARE(items.join(','), value.trimmed());
    if (!names.isEmpty())
        QCOMPARE(editor.ChecksListView->currentRow(), 0);
}

void TestChecksListEditor::uncheckingEverythingGivesEmptyValue()
{
    TChecksListEditor editor;
    editor.SetCheckedItemsFromList({"a", "b"});
    editor.LoadItems({"a", "b"});
    editor.ChecksListView->item(0, 0)->setCheckState(Qt::Unchecked);
    QCOMPARE(editor.GetValue(), QStringLiteral("b"));
    editor.ChecksListView->item(1, 0)->setCheckState(Qt::Unchecked);
    QCOMPARE(editor.GetValue(), QString());
}

void TestChecksListEditor::dropDownHeight_data()
{
    QTest::addColumn<int>("choices");
    QTest::addColumn<int>("dropDownRows");
    QTest::addColumn<int>("height");
    QTest::newRow("7 of 10 rows") << 10 << 7 << (7 + 1) * 20 + 20 + 2;
    QTest::newRow("9 rows is too high") << 10 << 9 << 160;
    QTest::newRow("fewer choices than rows") << 3 << 7 << (3 + 1) * 20 + 20 + 2;
}

void TestChecksListEditor::dropDownHeight()
{
    QFETCH(int, choices);
    QFETCH(int, dropDownRows);
    QFETCH(int, height);
    QStringList names;
    for (int i = 0; i < choices; ++i)
        names.append(QStringLiteral("f%1").arg(i));
    TIndexGrid f(names, dropDownRows);
    QVERIFY(QTest::qWaitForWindowExposed(&f.Grid));
    TChecksListEditor *editor = f.Open(QString());
    QVERIFY(editor);
    QCOMPARE(editor->CollapsedHeight(), 20);
    QCOMPARE(editor->height(), f.Grid.CellRect(2, 1).height());
    editor->SetDropDown(true);
    QCOMPARE(editor->height(), height);
    QVERIFY(editor->ChecksListView->isVisible());
    editor->SetDropDown(false);
    QCOMPARE(editor->height(), 20);
    QVERIFY(!editor->ChecksListView->isVisible());
}

void TestChecksListEditor::shiftArrowsReorder()
{
    TChecksListEditor editor;
    editor.SetCheckedItems({"a", "b", "c"});
    editor.LoadItems({"a", "b", "c"});
    editor.SetDropDown(true);

    int key = Qt::Key_Up;
    editor.ChecksListView->setCurrentCell(0, 0);
    editor.ChecksListViewKeyDown(key, Qt::ShiftModifier);
    QCOMPARE(key, int(Qt::Key_Up));
    key = Qt::Key_Down;
    editor.ChecksListView->setCurrentCell(2, 0);
    editor.ChecksListViewKeyDown(key, Qt::ShiftModifier);
    QCOMPARE(key, int(Qt::Key_Down));
    QCOMPARE(editor.GetValue(), QStringLiteral("a,b,c"));

    editor.ChecksListView->setCurrentCell(1, 0);
    key = Qt::Key_Up;
    editor.ChecksListViewKeyDown(key, Qt::ShiftModifier);
    QCOMPARE(key, 0);
    QCOMPARE(editor.GetValue(), QStringLiteral("b,a,c"));
    QCOMPARE(editor.ChecksListView->currentRow(), 0);
    key = Qt::Key_Down;
    editor.ChecksListViewKeyDown(key, Qt::ShiftModifier);
    QCOMPARE(editor.GetValue(), QStringLiteral("a,b,c"));

    // Closed, Shift+arrows do not reorder.
    editor.SetDropDown(false);
    editor.ChecksListView->setCurrentCell(1, 0);
    key = Qt::Key_Up;
    editor.ChecksListViewKeyDown(key, Qt::ShiftModifier);
    QCOMPARE(editor.GetValue(), QStringLiteral("a,b,c"));
}

void TestChecksListEditor::valueRoundTripThroughGrid()
{
    TIndexGrid f({"a", "b", "c"});
    QVERIFY(QTest::qWaitForWindowExposed(&f.Grid));
    f.Checked = QStringList{"c", "a"};
    TChecksListEditor *editor = f.Open(QStringLiteral("c,a"));
    QVERIFY(editor);
    QCOMPARE(editor->objectName(), QStringLiteral("ChecksListEditor"));
    QCOMPARE(ListNames(*editor), (QStringList{"c", "a", "b"}));
    QCOMPARE(editor->ChecksEdit->text(), QStringLiteral("c,a"));
    TStrArray items;
    f.Grid.GetCheckedItems(items);
    QCOMPARE(items, (TStrArray{"c", "a"}));
    QVERIFY(f.Changes.isEmpty());

    editor->SetDropDown(true);
    editor->ChecksListView->setCurrentCell(1, 0);
    QTest::keyClick(editor->ChecksListView, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(f.Grid.Cells(2, 1), QStringLiteral("a,c"));
    QCOMPARE(f.Changes.last(), (std::tuple<int, int, QString>{2, 1, "a,c"}));
    editor->ChecksListView->item(2, 0)->setCheckState(Qt::Checked);
    QCOMPARE(f.Grid.Cells(2, 1), QStringLiteral("a,c,b"));
    f.Grid.GetCheckedItems(items);
    QCOMPARE(items, (TStrArray{"a", "c", "b"}));

    f.Grid.SetEditorMode(false);
    QVERIFY(!editor->isVisible());
    QVERIFY(!editor->GetDropDown());
    QCOMPARE(f.Grid.Cells(2, 1), QStringLiteral("a,c,b"));
}

void TestChecksListEditor::unknownItemDroppedOnFirstChange()
{
    TIndexGrid f({"a", "b"});
    QVERIFY(QTest::qWaitForWindowExposed(&f.Grid));
    f.Checked = QStringList{"a", "gone"};
    TChecksListEditor *editor = f.Open(QStringLiteral("a,gone"));
    QVERIFY(editor);
    QCOMPARE(editor->ChecksEdit->text(), QStringLiteral("a,gone"));
    QCOMPARE(f.Grid.Cells(2, 1), QStringLiteral("a,gone"));
    editor->ChecksListView->item(1, 0)->setCheckState(Qt::Checked);
    QCOMPARE(f.Grid.Cells(2, 1), QStringLiteral("a,b"));
}

void TestChecksListEditor::keyboardOnly()
{
    TIndexGrid f({"a", "b", "c"});
    QVERIFY(QTest::qWaitForWindowExposed(&f.Grid));
    QApplication::setActiveWindow(&f.Grid);
    f.Grid.SetCells(2, 1, QString());
    f.Grid.MoveTo(2, 1);
    f.Grid.setFocus();
    QTest::keyClick(&f.Grid, Qt::Key_F2);
    auto *editor = qobject_cast<TChecksListEditor *>(f.Grid.Editor());
    QVERIFY(editor);
    QTRY_VERIFY(editor->ChecksEdit->hasFocus());

    QTest::keyClick(editor->ChecksEdit, Qt::Key_Down, Qt::AltModifier);
    QVERIFY(editor->GetDropDown());
    QVERIFY(editor->ChecksListView->hasFocus());
    QTest::keyClick(editor->ChecksListView, Qt::Key_Down);
    QTest::keyClick(editor->ChecksListView, Qt::Key_Space);
    QCOMPARE(f.Grid.Cells(2, 1), QStringLiteral("b"));
    QTest::keyClick(editor->ChecksListView, Qt::Key_Down);
    QTest::keyClick(editor->ChecksListView, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(ListNames(*editor), (QStringList{"a", "c", "b"}));
    // Enter closes the list as it stands: it ticks nothing.
    QTest::keyClick(editor->ChecksListView, Qt::Key_Return);
    QVERIFY(!editor->GetDropDown());
    QCOMPARE(f.Grid.Cells(2, 1), QStringLiteral("b"));
    QVERIFY(editor->ChecksEdit->hasFocus());

    QTest::keyClick(editor->ChecksEdit, Qt::Key_Down, Qt::AltModifier);
    QVERIFY(editor->GetDropDown());
    QTest::keyClick(editor->ChecksListView, Qt::Key_Up, Qt::AltModifier);
    QVERIFY(!editor->GetDropDown());
    // Enter on the closed editor ends editing with the value in the cell.
    QTest::keyClick(editor->ChecksEdit, Qt::Key_Return);
    QTRY_VERIFY(!f.Grid.EditorMode());
    QCOMPARE(f.Grid.Cells(2, 1), QStringLiteral("b"));
}

void TestChecksListEditor::spaceOnClosedEditorDoesNothing()
{
    TIndexGrid f({"a", "b"});
    QVERIFY(QTest::qWaitForWindowExposed(&f.Grid));
    TChecksListEditor *editor = f.Open(QString());
    QVERIFY(editor);
    QTest::keyClick(editor->ChecksEdit, Qt::Key_Space);
    QTest::keyClick(editor, Qt::Key_Space);
    QCOMPARE(f.Grid.Cells(2, 1), QString());
    QCOMPARE(ListChecks(*editor), QStringLiteral("00"));
    QVERIFY(!editor->GetDropDown());
    QVERIFY(f.Grid.EditorMode());
}

void TestChecksListEditor::arrowKeysLeaveTheCell()
{
    TIndexGrid f({"a", "b"});
    QVERIFY(QTest::qWaitForWindowExposed(&f.Grid));
    TChecksListEditor *editor = f.Open(QStringLiteral("a"));
    QVERIFY(editor);
    QTest::keyClick(editor->ChecksEdit, Qt::Key_Left);
    QTRY_VERIFY(!f.Grid.EditorMode());
    QCOMPARE(f.Grid.Col(), 1);
    QCOMPARE(f.Grid.Cells(2, 1), QStringLiteral("a"));

    editor = f.Open(QStringLiteral("a"));
    QVERIFY(editor);
    QTest::keyClick(editor->ChecksEdit, Qt::Key_Down);
    QTRY_VERIFY(!f.Grid.EditorMode());
    QCOMPARE(f.Grid.Row(), 2);
}

void TestChecksListEditor::browserButtonToggles()
{
    TIndexGrid f({"a", "b"});
    QVERIFY(QTest::qWaitForWindowExposed(&f.Grid));
    TChecksListEditor *editor = f.Open(QString());
    QVERIFY(editor);
    QTest::mouseClick(editor->BrowserBtn, Qt::LeftButton);
    QVERIFY(editor->GetDropDown());
    QTest::mouseClick(editor->BrowserBtn, Qt::LeftButton);
    QVERIFY(!editor->GetDropDown());
    QCOMPARE(editor->BrowserBtn->width(), 20);
}

void TestChecksListEditor::openListFitsLongNames()
{
    const QString longName = QStringLiteral("customer_shipping_address_line_two");
    TIndexGrid f({"a", longName});
    QVERIFY(QTest::qWaitForWindowExposed(&f.Grid));
    TChecksListEditor *editor = f.Open(QString());
    QVERIFY(editor);
    const int closedWidth = editor->width();
    editor->SetDropDown(true);
    QTRY_VERIFY(editor->ChecksListView->isVisible());
    // The name column shows the longest name whole.
    QVERIFY(editor->ChecksListView->columnWidth(1) >=
            editor->ChecksListView->fontMetrics().horizontalAdvance(longName));
    editor->SetDropDown(false);
    QCOMPARE(editor->width(), closedWidth);
}

QTEST_MAIN(TestChecksListEditor)
#include "tst_checkslisteditor.moc"
