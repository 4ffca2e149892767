/*
 * Checks a database grid by working it as a user would, with clicks and keys, and by moving its
 * dataset from code. Grid and dataset follow each other, so tests compare the current row, the
 * record number, the dataset state and the events the grid raised. Text goes from a cell editor
 * into the record first, and the record is posted as a separate step. Row(), Col(), SetCol() and
 * record numbers count from 1, while model rows and columns count from 0. A recording style
 * captures what the grid paints.
 */
#include "dbfixture.h"

#include "controls/MDBGrid.h"
#include "platform/access/dbquery.h"
#include "platform/access/scripted/scripteddriver.h"
#include "platform/dataset/datasetmodel.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QtTest>

using namespace Access;

class TestMDBGrid : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void markers_data();
    void markers();
    void checkBoxColumnToggles();
    void selectionEvents_data();
    void selectionEvents();
    void outboundPress_data();
    void outboundPress();
    void wideTextEditing_data();
    void wideTextEditing();
    void memoEditing_data();
    void memoEditing();
    void keyboardEntry();
    void longTextColumnFitsItsLines();
    void backspaceStartsEmptyEditor();
    void millionRows();
    void appendPastFetchedRows();
    void rowAddedOrTakenShows_data();
    void rowAddedOrTakenShows();
    void titlesRowFollowsItsFont();
};

namespace
{
// Keeps what the grid asked to draw for each cell.
class TRecordingStyle : public QProxyStyle
{
public:
    // One painted cell. Check is apart from Text because a Boolean cell draws a box and no text,
    // and -1 tells a cell without a box from one that is off.
    struct TCell {
        QString Text;
        bool Italic = false;
        QColor Colour;
        int Check = -1; // -1 no check box, 0 off, 1 on
    };
    // Keyed by model row and column, both from 0. A cell that was not painted has no entry, which
    // markers() checks first.
    QMap<QPair<int, int>, TCell> Cells;

    // The base method is const, so recording goes through const_cast. The call is passed on
    // because the real style draws the check box from inside it, and that drawing arrives in
    // drawPrimitive.
    void drawControl(ControlElement Element, const QStyleOption *Option, QPainter *Painter,
                     const QWidget *Widget) const override
    {
        if (Element == CE_ItemViewItem) {
            const auto *item = static_cast<const QStyleOptionViewItem *>(Option);
            TCell &cell = const_cast<TRecordingStyle *>(this)
                              ->Cells[{item->index.row(), item->index.column()}];
            cell.Text = item->text;
            cell.Italic = item->font.italic();
            cell.Colour = item->palette.color(QPalette::Text);
        }
        QProxyStyle::drawControl(Element, Option, Painter, Widget);
    }
    void drawPrimitive(PrimitiveElement Element, const QStyleOption *Option, QPainter *Painter,
                       const QWidget *Widget) const override
    {
        // Reached while the item is being drawn, with an option that still carries the item's
        // index, so the box lands in the same entry as its text.
        if (Element == PE_IndicatorItemViewItemCheck) {
            const auto *item = static_cast<const QStyleOptionViewItem *>(Option);
            const_cast<TRecordingStyle *>(this)
                ->Cells[{item->index.row(), item->index.column()}]
                .Check = Option->state & State_On ? 1 : 0;
        }
        QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
    }
};

const QColor Silver(0xC0, 0xC0, 0xC0);

// ID, NAME (wide string), FLAG, DATA (BLOB), NOTE (wide memo).
TDbFixture *NewFixture(int Rows = 3)
{
    // Row 0 has a value in every field, row 1 is all NULL, and row 2 has an empty name and BLOB
    // beside a memo of two lines, so NULL and empty can be told apart. The explicit size 2 keeps
    // the zero byte, at which a plain C string would end. A Rows value below 3 still gives these
    // three.
    QList<QVariantList> rows{
        {1, QStringLiteral("Grüße 東京"), true, QByteArray("\x00\x01", 2), QStringLiteral("memo")},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {3, QString(""), false, QByteArray(""), QStringLiteral("first\nsecond")}};
    // Added rows are numbered from 1: i = 4 gives ID 5 and NAME n5, which outboundPress expects on
    // the last of five rows.
    for (int i = 3; i < Rows; ++i)
        rows.append({i + 1, QStringLiteral("n%1").arg(i + 1), false, QVariant(), QVariant()});
    return new TDbFixture({{"ID", ftInteger},
                           {"NAME", ftWideString, 20},
                           {"FLAG", ftBoolean},
                           {"DATA", ftBlob},
                           {"NOTE", ftWideMemo}},
                          rows);
}

// Shows a grid over the fixture and records its events.
struct TGridFixture {
    // Declared before Grid, so it is destroyed after it and the grid does not outlive its data
    // source.
    std::unique_ptr<TDbFixture> Db;
    TMDBGrid Grid;
    QStringList Events;
    explicit TGridFixture(int Rows = 5) : Db(NewFixture(Rows))
    {
        Grid.resize(700, 400);
        Grid.SetDataSource(&Db->Source);
        Grid.OnRowSelectChanged = [this](QObject *, int Old, int New) {
            Events.append(QStringLiteral("row %1>%2").arg(Old).arg(New));
        };
        Grid.OnColSelectChanged = [this](TColumn *Column) {
            Events.append(QStringLiteral("col %1").arg(Column ? Column->Title() : "-"));
        };
        Grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Grid));
        // Binding and showing may raise events; they are dropped so that a test sees only its own.
        Events.clear();
    }
    QPoint CellCenter(int Row, int Column) const
    {
        return Grid.visualRect(Grid.DataModel()->index(Row, Column)).center();
    }
    // A point under the last row, 20 pixels past its bottom edge, where no cell lies. It needs few
    // enough rows to leave room in the viewport.
    QPoint BelowRows() const
    {
        const int count = Grid.DataModel()->rowCount();
        return QPoint(CellCenter(0, 1).x(),
                      Grid.visualRect(Grid.DataModel()->index(count - 1, 1)).bottom() + 20);
    }
};
} // namespace

void TestMDBGrid::markers_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("nullMark"); // italic in silver
    QTest::addColumn<int>("check");
    QTest::newRow("null integer") << 1 << 0 << "(Null)" << true << -1;
    QTest::newRow("null wide string") << 1 << 1 << "(Null)" << true << -1;
    // A NULL Boolean has no check box at all (-1), not an unchecked one (0).
    QTest::newRow("null Boolean") << 1 << 2 << "(Null)" << true << -1;
    QTest::newRow("null BLOB") << 1 << 3 << "(Null)" << true << -1;
    QTest::newRow("null wide memo") << 1 << 4 << "(Null)" << true << -1;
    QTest::newRow("BLOB") << 0 << 3 << "(BLOB)" << false << -1;
    QTest::newRow("empty BLOB is not NULL") << 2 << 3 << "(BLOB)" << false << -1;
    QTest::newRow("wide memo shows its text") << 0 << 4 << "memo" << false << -1;
    QTest::newRow("memo of lines shows the first") << 2 << 4 << "first\u2026" << false << -1;
    QTest::newRow("wide string") << 0 << 1 << "Grüße 東京" << false << -1;
    QTest::newRow("empty string is not NULL") << 2 << 1 << "" << false << -1;
    QTest::newRow("integer") << 0 << 0 << "1" << false << -1;
    QTest::newRow("true: check box") << 0 << 2 << "" << false << 1;
    QTest::newRow("false: check box") << 2 << 2 << "" << false << 0;
}

void TestMDBGrid::markers()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(bool, nullMark);
    QFETCH(int, check);
    TGridFixture f(3);
    TRecordingStyle style;
    f.Grid.setStyle(&style);
    f.Grid.grab();
    QVERIFY(style.Cells.contains({row, column}));
    const TRecordingStyle::TCell cell = style.Cells.value({row, column});
    QCOMPARE(cell.Text, text);
    QCOMPARE(cell.Italic, nullMark);
    if (nullMark)
        QCOMPARE(cell.Colour, Silver);
    else
        QVERIFY(cell.Colour != Silver);
    QCOMPARE(cell.Check, check);
    // setStyle does not take ownership, and style is destroyed before f, so the grid has to let go
    // of it first.
    f.Grid.setStyle(nullptr);
}

void TestMDBGrid::checkBoxColumnToggles()
{
    TGridFixture f(3);
    // Model row 2 is record 3, whose FLAG is false. One click moves there, starts an edit and
    // flips the flag, leaving the change unposted.
    QTest::mouseClick(f.Grid.viewport(), Qt::LeftButton, {}, f.CellCenter(2, 2));
    QCOMPARE(f.Db->DataSet.RecNo(), 3);
    QCOMPARE(f.Db->DataSet.State(), dsEdit);
    QCOMPARE(f.Db->Field("FLAG")->AsBoolean(), true);
}

void TestMDBGrid::selectionEvents_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("recNo");
    QTest::newRow("dataset moves one record") << "next" << QStringList{"row 1>2"} << 2;
    QTest::newRow("other column, same record") << "column" << QStringList{"col FLAG"} << 1;
    QTest::newRow("other row selected") << "row" << QStringList{"row 1>4"} << 4;
    // Record 2 takes the place of record 1, so the number stays 1 while the record differs, and a
    // listener still has to be told.
    QTest::newRow("record deleted: same row number, reported")
        << "delete" << QStringList{"row 1>1"} << 1;
    QTest::newRow("right click moves record and column")
        << "right" << QStringList{"row 1>3", "col FLAG"} << 3;
    QTest::newRow("right click without RightClickToSelect") << "right off" << QStringList{} << 1;
    QTest::newRow("right click on the indicator") << "right fixed" << QStringList{} << 1;
    QTest::newRow("Ctrl+End goes to the last record") << "ctrl end" << QStringList{"row 1>5"} << 5;
}

void TestMDBGrid::selectionEvents()
{
    QFETCH(QString, action);
    QFETCH(QStringList, events);
    QFETCH(int, recNo);
    TGridFixture f;
    QCOMPARE(f.Grid.Row(), 1);
    if (action == "next") {
        f.Db->DataSet.Next();
    } else if (action == "column") {
        f.Grid.SetCol(3);
    } else if (action == "row") {
        f.Grid.setCurrentIndex(f.Grid.DataModel()->index(3, 0));
    } else if (action == "delete") {
        f.Db->DataSet.Delete();
    } else if (action.startsWith("right")) {
        // True for "right fixed" as well, so there the click is ignored for where it lands, on the
        // row header, and not because of this setting.
        f.Grid.RightClickToSelect = action != "right off";
        // The header shares the viewport's vertical scale, so the y of a cell in model row 2 hits
        // the header of the same row.
        if (action == "right fixed")
            QTest::mouseClick(f.Grid.verticalHeader()->viewport(), Qt::RightButton, {},
                              QPoint(5, f.CellCenter(2, 0).y()));
        else
            QTest::mouseClick(f.Grid.viewport(), Qt::RightButton, {}, f.CellCenter(2, 2));
    } else if (action == "ctrl end") {
        QTest::keyClick(&f.Grid, Qt::Key_End, Qt::ControlModifier);
    }
    QCOMPARE(f.Events, events);
    QCOMPARE(f.Db->DataSet.RecNo(), recNo);
    QCOMPARE(f.Grid.Row(), recNo);
}

void TestMDBGrid::outboundPress_data()
{
    QTest::addColumn<bool>("allowOutbound");
    QTest::addColumn<QString>("state"); // what the press finds
    QTest::addColumn<QString>("name");  // NAME of the current record after the press
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("recNo");
    QTest::newRow("editing a cell: posted") << false << "editor"
                                            << "typed" << 5 << 1;
    QTest::newRow("inserting without editor: cancelled") << false << "insert"
                                                         << "Grüße 東京" << 5 << 1;
    QTest::newRow("browsing: nothing") << false << "browse"
                                       << "Grüße 東京" << 5 << 1;
    QTest::newRow("outbound allowed: nearest cell") << true << "browse"
                                                    << "n5" << 5 << 5;
}

// A press below the rows must end an open edit or insert: typed text is posted, an insert with
// nothing typed is dropped. Only with AllowOutboundEvents does the press also select a cell.
void TestMDBGrid::outboundPress()
{
    QFETCH(bool, allowOutbound);
    QFETCH(QString, state);
    QFETCH(QString, name);
    QFETCH(int, records);
    QFETCH(int, recNo);
    TGridFixture f;
    f.Grid.AllowOutboundEvents = allowOutbound;
    if (state == "editor") {
        f.Grid.SetCol(2);
        f.Grid.SetEditorMode(true);
        auto *editor = qobject_cast<QLineEdit *>(f.Grid.Editor());
        QVERIFY(editor);
        // The text is still only in the editor here: the press has to take it into the record and
        // then post.
        editor->setText(QStringLiteral("typed"));
    } else if (state == "insert") {
        f.Db->DataSet.Append();
        QCOMPARE(f.Db->DataSet.RecordCount(), 6);
        f.Db->DataSet.Cancel(); // the grid follows an insert it did not start too
        // Record 1 is made current so that cancelling the second insert comes back to it, as the
        // expected record number 1 says.
        f.Db->DataSet.First();
        f.Db->DataSet.Insert();
    } else if (state == "insert typed") {
        f.Db->DataSet.Insert();
        f.Db->Field("NAME")->SetAsString(QStringLiteral("new"));
    }
    QTest::mouseClick(f.Grid.viewport(), Qt::LeftButton, {}, f.BelowRows());
    QCOMPARE(f.Db->DataSet.State(), dsBrowse);
    QVERIFY(!f.Grid.EditorMode());
    QCOMPARE(f.Db->DataSet.RecordCount(), records);
    QCOMPARE(f.Db->DataSet.RecNo(), recNo);
    QCOMPARE(f.Db->Field("NAME")->AsString(), name);
    QCOMPARE(f.Grid.Row(), recNo);
}

void TestMDBGrid::wideTextEditing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("modified");
    QTest::newRow("unchanged text leaves the record alone") << "Grüße 東京" << false;
    QTest::newRow("new wide text stored as UTF-8") << "Ωμέγα ✓" << true;
}

void TestMDBGrid::wideTextEditing()
{
    QFETCH(QString, typed);
    QFETCH(bool, modified);
    TGridFixture f;
    f.Grid.SetCol(2);
    f.Grid.SetEditorMode(true);
    auto *editor = qobject_cast<QLineEdit *>(f.Grid.Editor());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("Grüße 東京"));
    editor->setText(typed);
    f.Grid.SetEditorMode(false);
    // Closing the editor writes into the record only when the text differs, so the same text
    // leaves the dataset browsing.
    QCOMPARE(f.Db->DataSet.State(), modified ? dsEdit : dsBrowse);
    f.Db->DataSet.CheckBrowseMode();
    QCOMPARE(f.Db->Field("NAME")->AsBytes(), typed.toUtf8());
}

void TestMDBGrid::memoEditing_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("inLine");
    QTest::newRow("one-line memo edits in its cell") << 1 << 5 << true;
    QTest::newRow("memo of lines keeps the memo editor") << 3 << 5 << false;
    QTest::newRow("binary has no text editor") << 1 << 4 << false;
}

void TestMDBGrid::memoEditing()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(bool, inLine);
    TGridFixture f;
    f.Db->DataSet.SetRecNo(row);
    f.Grid.SetCol(col);
    f.Grid.SetEditorMode(true);
    auto *editor = qobject_cast<QLineEdit *>(f.Grid.Editor());
    QCOMPARE(editor != nullptr, inLine);
    if (!inLine)
        return;
    QCOMPARE(editor->text(), QStringLiteral("memo"));
    editor->setText(QStringLiteral("changed"));
    f.Grid.SetEditorMode(false);
    f.Db->DataSet.Post();
    QCOMPARE(f.Db->Field("NOTE")->AsString(), QStringLiteral("changed"));
}

// As in a spreadsheet: typing on a cell edits it, Tab takes the value into that cell and moves
// on to the next one.
void TestMDBGrid::keyboardEntry()
{
    TGridFixture f;
    // Keys go where the focus is, as the user's do: the grid, then its cell editor.
    const auto type = [&f](const QString &Text) {
        for (const QChar c : Text)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                        : static_cast<QWidget *>(&f.Grid),
                            c.toLatin1());
    };
    const auto press = [](Qt::Key Key) { QTest::keyClick(QApplication::focusWidget(), Key); };
    f.Grid.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.Grid));
    f.Grid.SetCol(1);
    f.Grid.setFocus();
    // The new record is already in insert mode, so the first 7 both opens the editor and becomes
    // its first character, and the field ends as 77.
    f.Db->DataSet.Append();
    type(QStringLiteral("77"));
    QVERIFY(f.Grid.EditorMode());
    press(Qt::Key_Tab);
    QCOMPARE(f.Grid.Col(), 2);
    type(QStringLiteral("typed"));
    press(Qt::Key_Tab);
    // Tab commits the cell but not the record: both values stay in the insert until Post.
    QCOMPARE(f.Db->DataSet.State(), dsInsert);
    QCOMPARE(f.Grid.Col(), 3);
    f.Db->DataSet.Post();
    QCOMPARE(f.Db->Field("ID")->AsInteger(), 77);
    QCOMPARE(f.Db->Field("NAME")->AsString(), QStringLiteral("typed"));

    // On a record that is only browsed, the first key starts editing the selected cell.
    f.Db->DataSet.First();
    f.Grid.SetCol(2);
    f.Grid.setFocus();
    // The first key replaces the old cell text instead of adding to it: the field ends as just
    // "new".
    type(QStringLiteral("new"));
    QVERIFY(f.Grid.EditorMode());
    press(Qt::Key_Return);
    QTRY_VERIFY(!f.Grid.EditorMode()); // the view closes the editor after the key
    f.Db->DataSet.CheckBrowseMode();
    QCOMPARE(f.Db->Field("NAME")->AsString(), QStringLiteral("new"));
}

// A plan line or a note shows whole where there is room, not cut to a default width.
void TestMDBGrid::longTextColumnFitsItsLines()
{
    const QString line = QStringLiteral("Seq Scan on orders  (cost=0.00..35.50 rows=2550)");
    // PLAN has two lines, the first one longer; BIG is one line of 2000 letters. PLAN shows that a
    // column grows to its longest line, BIG that the growth stops at 480.
    TDbFixture db({{"ID", ftInteger}, {"PLAN", ftMemo}, {"BIG", ftMemo}},
                  {{1, line + QStringLiteral("\n  Filter: (x > 1)"), QString(2000, u'w')}});
    TMDBGrid grid;
    grid.resize(900, 300);
    grid.SetDataSource(&db.Source);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QVERIFY(grid.columnWidth(1) > grid.fontMetrics().horizontalAdvance(line));
    QVERIFY(grid.columnWidth(2) <= 480); // bounded
    QVERIFY(grid.columnWidth(0) < grid.columnWidth(1));
}

void TestMDBGrid::backspaceStartsEmptyEditor()
{
    TGridFixture f;
    f.Grid.SetCol(2);
    f.Grid.setFocus();
    QTest::keyClick(&f.Grid, Qt::Key_Backspace);
    QVERIFY(f.Grid.EditorMode());
    // The cell held text, so an empty editor shows that Backspace opened it cleared, not with the
    // stored value.
    QCOMPARE(qobject_cast<QLineEdit *>(f.Grid.Editor())->text(), QString());
    // A Boolean column has no text editor to clear.
    f.Grid.SetEditorMode(false);
    f.Grid.SetCol(3);
    QTest::keyClick(&f.Grid, Qt::Key_Backspace);
    QVERIFY(!f.Grid.EditorMode());
}

void TestMDBGrid::millionRows()
{
    ScriptedDriver::reset();
    const qint64 rows = 1000000;
    // The reply is worked out from the row number: row 0 gives N = 1, and T is NULL where row % 7
    // is 3, as in rows 3 and 10.
    ScriptedDriver::on(QStringLiteral("SELECT BIG"),
                       ScriptedReply::rows()
                           .column(QStringLiteral("N"), ftInteger)
                           .column(QStringLiteral("T"), ftString)
                           .generate(rows, [](qint64 row, int column) -> std::optional<QByteArray> {
                               if (row % 7 == 3 && column == 1)
                                   return std::nullopt;
                               return column == 0 ? QByteArray::number(row + 1) : "text";
                           }));
    TDBConnection conn;
    conn.SetProtocol(QStringLiteral("scripted-mssql"));
    conn.Connect();
    TDBReadOnlyQuery q(&conn);
    q.SetSQL(QStringLiteral("SELECT BIG"));
    q.Open();
    TDataSource source(&q);
    TMDBGrid grid;
    QStringList events;
    grid.OnRowSelectChanged = [&](QObject *, int Old, int New) {
        events.append(QStringLiteral("%1>%2").arg(Old).arg(New));
    };
    grid.resize(500, 300);
    grid.SetDataSource(&source);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // At first the model holds only part of the rows; Ctrl+End has to bring in all of them before
    // the last one can be current.
    QVERIFY(grid.DataModel()->rowCount() < rows);
    events.clear();
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(q.RecNo(), rows);
    QCOMPARE(grid.Row(), int(rows));
    QCOMPARE(grid.DataModel()->rowCount(), int(rows));
    QVERIFY(grid.visualRect(grid.currentIndex()).intersects(grid.viewport()->rect()));
    q.Prior();
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(q.RecNo(), 1);
    // One event for each move and none for the rows passed over. The step back with Prior() comes
    // from the dataset and is reported like the key presses.
    QCOMPARE(events, (QStringList{"1>1000000", "1000000>999999", "999999>1"}));
}

void TestMDBGrid::appendPastFetchedRows()
{
    // More records than the model hands over at first: the appended one is still shown.
    TGridFixture f(5000);
    QVERIFY(f.Grid.DataModel()->rowCount() < 5000);
    f.Db->DataSet.Append();
    // The new record is the last, so the model has to take in every row before it: 5000 and the
    // new one.
    QCOMPARE(f.Grid.DataModel()->rowCount(), 5001);
    QCOMPARE(f.Grid.Row(), 5001);
    QCOMPARE(f.Events, QStringList{"row 1>5001"});
    f.Grid.SetCol(2);
    f.Grid.SetEditorMode(true);
    qobject_cast<QLineEdit *>(f.Grid.Editor())->setText(QStringLiteral("appended"));
    f.Grid.SetEditorMode(false);
    f.Db->DataSet.Post();
    QCOMPARE(f.Db->DataSet.RecNo(), 5001);
    QCOMPARE(f.Db->Field("NAME")->AsString(), QStringLiteral("appended"));
}

void TestMDBGrid::rowAddedOrTakenShows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("at"); // the record before the change, 1-based
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("current"); // the record after it, 0 for none
    QTest::addColumn<bool>("bottom"); // scrolled to the end after it
    QTest::newRow("append at the end") << 60 << 60 << "append" << 61 << true;
    // Append goes to the end wherever the dataset stood, so from record 1 of 60 the current record
    // becomes 61 and the grid scrolls down to it.
    QTest::newRow("append to the first rows") << 60 << 1 << "append" << 61 << true;
    QTest::newRow("insert in the middle") << 60 << 30 << "insert" << 30 << false;
    QTest::newRow("cancel an append at the end") << 60 << 60 << "cancel" << 60 << true;
    QTest::newRow("delete the last row") << 60 << 60 << "delete" << 59 << true;
    QTest::newRow("delete in the middle") << 60 << 30 << "delete" << 30 << false;
    QTest::newRow("delete the first row") << 60 << 1 << "delete" << 1 << false;
    QTest::newRow("delete the only row") << 1 << 1 << "delete" << 0 << true;
}

void TestMDBGrid::rowAddedOrTakenShows()
{
    // What the window shows after a row was added or taken is what the grid paints anew,
    // with the current record in sight.
    QFETCH(int, rows);
    QFETCH(int, at);
    QFETCH(QString, change);
    QFETCH(int, current);
    QFETCH(bool, bottom);
    TGridFixture f(rows);
    TMemDataset &ds = f.Db->DataSet;
    // NewFixture gives at least three records, so the case of one row deletes from the end until
    // the count fits.
    while (ds.RecordCount() > rows) {
        ds.Last();
        ds.Delete();
    }
    ds.SetRecNo(at);
    QCOMPARE(f.Grid.Row(), at);
    if (change == u"append" || change == u"cancel") {
        ds.Append();
        if (change == u"cancel")
            ds.Cancel();
    } else if (change == u"insert") {
        ds.Insert();
    } else {
        ds.Delete();
    }
    const int added = change == u"delete" ? -1 : change == u"cancel" ? 0 : 1;
    QCOMPARE(ds.RecordCount(), qint64(rows + added));
    QCOMPARE(f.Grid.Row(), current == 0 ? 0 : current);
    QScrollBar *scroll = f.Grid.verticalScrollBar();
    if (current > 0) {
        QCOMPARE(f.Grid.currentIndex().row(), current - 1);
        const QRect shown = f.Grid.visualRect(f.Grid.currentIndex());
        QVERIFY(f.Grid.viewport()->rect().contains(shown));
    }
    // The last column of the table tells whether the bar stands at its end. With no rows left,
    // value and maximum agree, as there is nothing to scroll.
    QCOMPARE(scroll->value() == scroll->maximum(), bottom);
    QWidget *area = f.Grid.viewport();
    // Reads what is really on the screen. grabWindow takes a position inside the window, so the
    // viewport's corner is mapped to it first.
    const auto shownPixels = [&] {
        const QPoint origin = area->mapTo(area->window(), QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(area->window()->winId(), origin.x(), origin.y(), area->width(),
                         area->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    // Paints the viewport afresh into a pixmap. Both pictures are turned into RGB32, since images
    // compare equal only in the same format.
    const auto painted = [&] {
        return area->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Screen updates arrive later through the event loop, so the comparison is repeated for up to
    // 10 seconds. Pixels left over from a scroll or a removed row would keep the two pictures
    // apart.
    QTRY_VERIFY_WITH_TIMEOUT(shownPixels() == painted(), 10000);
}

void TestMDBGrid::titlesRowFollowsItsFont()
{
    // The titles' row keeps its measured height across rows added and taken, and is
    // measured again when its titles' font changes.
    TGridFixture f(60);
    QHeaderView *titles = f.Grid.horizontalHeader();
    const int before = titles->height();
    f.Db->DataSet.Append();
    f.Db->DataSet.Cancel();
    QCOMPARE(titles->height(), before);
    QFont large = f.Grid.font();
    large.setPointSizeF(large.pointSizeF() * 3);
    f.Grid.setFont(large);
    // The new height may come only after pending events, so it is waited for. It must hold a line
    // of the larger font.
    QTRY_VERIFY(titles->height() >= QFontMetrics(large).height());
    QVERIFY(titles->height() > before);
}

QTEST_MAIN(TestMDBGrid)
#include "tst_mdbgrid.moc"
