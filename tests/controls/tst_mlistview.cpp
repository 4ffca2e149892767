/*
 * Tests a sortable tree-based list: first the functions that compare cell texts, then the list's
 * sorting, header images, item exchange and icon view. A column's sort kind selects the
 * comparison, and sorting by a column applies it to the texts in that column. The sorting tests
 * therefore set the column count, fill the rows and choose the kind before they sort, then read
 * the captions back in row order. The last tests switch the view style and check that the icon
 * view shares the list's selection and passes its events on.
 */
#include "controls/MListView.h"
#include "controls/sortcompare.h"

#include <QHeaderView>
#include <QListView>
#include <QSignalSpy>
#include <QtTest>

class TestMListView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void compare_data();
    void compare();
    void sizeTextValue_data();
    void sizeTextValue();
    void sortByTypedColumn_data();
    void sortByTypedColumn();
    void noneKeepsOrderAndClearsImage();
    void switchingColumnClearsOldImage();
    void columnSortKinds();
    void missingSubItemsCompareEqual();
    void ownerRoutesCompareEvent();
    void exchangeItems();
    void exchangeOutOfRange();
    void viewStyles_data();
    void viewStyles();
    void iconViewForwardsEvents();
};

namespace
{
// The comparison functions may return any negative or positive number, so results are reduced to
// -1, 0 or 1 before they are compared with a table.
int Sign(int Value)
{
    return Value < 0 ? -1 : (Value > 0 ? 1 : 0);
}

// Items with a caption and sub-items; returns the captions in list order.
QStringList Captions(const TMListView &List)
{
    QStringList captions;
    for (int i = 0; i < List.topLevelItemCount(); ++i)
        captions.append(List.topLevelItem(i)->text(0));
    return captions;
}

void Fill(TMListView &List, const QList<QStringList> &Rows)
{
    // An item built with the list as parent is appended to it and owned by it, hence the unused
    // result. Text n of a row goes to column n; a short row leaves its later columns without data.
    for (const QStringList &row : Rows)
        new QTreeWidgetItem(&List, row);
}
} // namespace

// Each row gives two texts and the sign expected for a against b. The test also swaps them, so a
// pair needs to be listed in one direction only.
void TestMListView::compare_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");
    QTest::newRow("text: a before b") << ColumnSortKind::Text << "a"
                                      << "b" << -1;
    // Text is compared by byte value, without regard to language: B is 0x42 and a is 0x61.
    QTest::newRow("text: upper case before lower") << ColumnSortKind::Text << "B"
                                                   << "a" << -1;
    QTest::newRow("text: prefix first") << ColumnSortKind::Text << "a"
                                        << "ab" << -1;
    QTest::newRow("text: equal") << ColumnSortKind::Text << "abc"
                                 << "abc" << 0;
    QTest::newRow("text: empty first") << ColumnSortKind::Text << ""
                                       << "a" << -1;
    // In UTF-8 the first bytes decide, F0 above EF. Comparing QString's UTF-16 units would give
    // the opposite result, because a surrogate is smaller than 0xFFFD.
    QTest::newRow("text: byte order beyond BMP")
        << ColumnSortKind::Text << QString::fromUtf8("\xF0\x9F\x98\x80")
        << QString::fromUtf8("\xEF\xBF\xBD") << 1;
    QTest::newRow("text: latin-1 above ascii")
        << ColumnSortKind::Text << QString::fromUtf8("\xC3\xA9") << "z" << 1;
    // As text "9" would follow "10"; here the shorter number comes first.
    QTest::newRow("integer: 9 before 10") << ColumnSortKind::Integer << "9"
                                          << "10" << -1;
    QTest::newRow("integer: 99 before 100") << ColumnSortKind::Integer << "99"
                                            << "100" << -1;
    // Between negative numbers of equal length the character order has to be reversed, since "-3"
    // is less than "-7" as text.
    QTest::newRow("integer: -7 before -3") << ColumnSortKind::Integer << "-7"
                                           << "-3" << -1;
    QTest::newRow("integer: -3 before 0") << ColumnSortKind::Integer << "-3"
                                          << "0" << -1;
    QTest::newRow("integer: -7 before 0") << ColumnSortKind::Integer << "-7"
                                          << "0" << -1;
    // For negative numbers the length rule is reversed as well: the longer -12 is the smaller one.
    QTest::newRow("integer: -12 before -5") << ColumnSortKind::Integer << "-12"
                                            << "-5" << -1;
    QTest::newRow("integer: -5 before 3") << ColumnSortKind::Integer << "-5"
                                          << "3" << -1;
    QTest::newRow("integer: equal") << ColumnSortKind::Integer << "42"
                                    << "42" << 0;
    QTest::newRow("integer: empty before non-negative") << ColumnSortKind::Integer << ""
                                                        << "0" << -1;
    // Malformed text is not rejected. At equal length the characters decide, and 2 comes before a.
    QTest::newRow("integer: same length text") << ColumnSortKind::Integer << "12"
                                               << "1a" << -1;
    // Three characters against two puts "abc" last, just as 100 follows 99.
    QTest::newRow("integer: longer malformed text after") << ColumnSortKind::Integer << "abc"
                                                          << "12" << 1;
    QTest::newRow("float: numeric order") << ColumnSortKind::Float << "9.5"
                                          << "10.25" << -1;
    QTest::newRow("float: negative first") << ColumnSortKind::Float << "-1.5"
                                           << "0" << -1;
    // Empty is not zero for this kind: it sorts even before -100, while malformed text such as
    // "abc" counts as 0.
    QTest::newRow("float: empty first") << ColumnSortKind::Float << ""
                                        << "-100" << -1;
    QTest::newRow("float: two empty equal") << ColumnSortKind::Float << ""
                                            << "" << 0;
    QTest::newRow("float: malformed counts as zero") << ColumnSortKind::Float << "abc"
                                                     << "0" << 0;
    QTest::newRow("float: malformed before positive") << ColumnSortKind::Float << "abc"
                                                      << "0.5" << -1;
    QTest::newRow("float: malformed after negative") << ColumnSortKind::Float << "-0.5"
                                                     << "abc" << -1;
    QTest::newRow("float: exponent") << ColumnSortKind::Float << "999"
                                     << "1e3" << -1;
    // The comma has to be accepted as a group separator. If "1,234.5" counted as malformed, it
    // would be 0 and sort before 999.5.
    QTest::newRow("float: C form with group separator") << ColumnSortKind::Float << "999.5"
                                                        << "1,234.5" << -1;
    QTest::newRow("size: 2 B before 1,024 KB") << ColumnSortKind::Size << "2 B"
                                               << "1,024 KB" << -1;
    // 1,024 KB is 1,048,576 bytes and 1.5 MB is 1,572,864, so the unit has to be applied before
    // comparing.
    QTest::newRow("size: 1,024 KB before 1.5 MB") << ColumnSortKind::Size << "1,024 KB"
                                                  << "1.5 MB" << -1;
    QTest::newRow("size: 1,024 KB equals 1 MB") << ColumnSortKind::Size << "1,024 KB"
                                                << "1 MB" << 0;
    // 2 GB is 2,147,483,648, one more than a signed 32-bit integer can hold, so the values need a
    // wider type.
    QTest::newRow("size: 2047 MB before 2 GB") << ColumnSortKind::Size << "2047 MB"
                                               << "2 GB" << -1;
    // Units ignore case and a bare number means bytes: 15 * 1024 = 15360.
    QTest::newRow("size: lower-case unit") << ColumnSortKind::Size << "15 kb"
                                           << "15360" << 0;
    QTest::newRow("size: percentages") << ColumnSortKind::Size << "9 %"
                                       << "12.5 %" << -1;
    // An unknown unit has factor 1, so 3 TB is 3 and sorts before 4 B.
    QTest::newRow("size: unknown unit counts as bytes") << ColumnSortKind::Size << "3 TB"
                                                        << "4 B" << -1;
    QTest::newRow("size: malformed number counts as zero") << ColumnSortKind::Size << "1.2.3 MB"
                                                           << "0" << 0;
    // Without digits the value is 0, the same as for an empty text. Unlike the float kind, size
    // does not put empty texts before all numbers.
    QTest::newRow("size: no number") << ColumnSortKind::Size << "MB"
                                     << "" << 0;
}

void TestMListView::compare()
{
    QFETCH(int, kind);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    using TCompare = int (*)(const QString &, const QString &);
    // A kind that matches none of the three tests falls through to the text comparison.
    const TCompare compare = kind == ColumnSortKind::Integer ? CompareIntegerText
                             : kind == ColumnSortKind::Float ? CompareFloatText
                             : kind == ColumnSortKind::Size  ? CompareSizeText
                                                             : CompareTextBytes;
    QCOMPARE(Sign(compare(a, b)), expected);
    // Swapping the arguments must flip the sign, and equal texts must stay equal; sorting relies
    // on this symmetry to reach a consistent order.
    QCOMPARE(Sign(compare(b, a)), -expected);
}

void TestMListView::sizeTextValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("kilobytes") << "15 kb" << 15.0 * 1024;
    QTest::newRow("thousands separator") << "1,024 KB" << 1024.0 * 1024;
    QTest::newRow("megabytes") << "1.5 MB" << 1.5 * 1024 * 1024;
    // Spaces around the text are ignored, and none is needed between number and unit.
    QTest::newRow("gigabytes") << " 2GB " << 2.0 * 1024 * 1024 * 1024;
    QTest::newRow("percent") << "12.5 %" << 12.5;
    // Anything after the unit spoils it, so the factor is dropped: the value is 3, neither 3 *
    // 1,048,576 nor 34.
    QTest::newRow("unit stops reading") << "3 MB 4" << 3.0;
    QTest::newRow("digits after the unit are not read") << "5 KB2" << 5.0;
    QTest::newRow("empty") << "" << 0.0;
}

void TestMListView::sizeTextValue()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    // QCOMPARE allows doubles a small relative difference. For the empty text, expected as 0, that
    // leaves no tolerance at all.
    QCOMPARE(SizeTextValue(text), value);
}

// The column's texts are chosen so that the kinds disagree. As text, "-3" comes first, then "1,024
// KB" before "10" because a comma is below 0, then "2 B" and "9": c, d, a, e, b.
void TestMListView::sortByTypedColumn_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QStringList>("captions");
    // Column 1 holds the same texts for every kind: "10", "9", "-3", "1,024 KB", "2 B".
    QTest::newRow("text ascending")
        << ColumnSortKind::Text << int(lvsmAsc) << QStringList{"c", "d", "a", "e", "b"};
    // -3 comes first, then length decides: "9" has 1 character, "10" has 2, "2 B" has 3 and "1,024
    // KB" has 8.
    QTest::newRow("integer ascending")
        << ColumnSortKind::Integer << int(lvsmAsc) << QStringList{"c", "b", "a", "e", "d"};
    // The values are -3, 2, 9, 10 and 1,048,576; the texts without a unit count as bytes.
    QTest::newRow("size ascending")
        << ColumnSortKind::Size << int(lvsmAsc) << QStringList{"c", "e", "b", "a", "d"};
    QTest::newRow("size descending")
        << ColumnSortKind::Size << int(lvsmDesc) << QStringList{"d", "a", "b", "e", "c"};
    // 17 names no kind, so the order must equal that of the first row.
    QTest::newRow("unknown kind is text")
        << 17 << int(lvsmAsc) << QStringList{"c", "d", "a", "e", "b"};
}

void TestMListView::sortByTypedColumn()
{
    QFETCH(int, kind);
    QFETCH(int, direction);
    QFETCH(QStringList, captions);
    TMListView list;
    // The column has to exist before its kind is set, because a kind given for a column outside
    // the header is ignored.
    list.setColumnCount(2);
    Fill(list, {{"a", "10"}, {"b", "9"}, {"c", "-3"}, {"d", "1,024 KB"}, {"e", "2 B"}});
    list.SetColumnSortKind(1, kind);
    list.SortByColumn(1, TListViewSortMethod(direction));
    QCOMPARE(Captions(list), captions);
    QCOMPARE(list.SortColumn(), 1);
    QCOMPARE(int(list.SortMethod()), direction);
}

void TestMListView::noneKeepsOrderAndClearsImage()
{
    TMListView list;
    list.setColumnCount(2);
    list.SortAscImageIndex = 82;
    list.SortDescImageIndex = 83;
    Fill(list, {{"b", "1"}, {"a", "2"}, {"c", "3"}});
    list.SortByColumnIndex(0, lvsmDesc);
    QCOMPARE(Captions(list), (QStringList{"c", "b", "a"}));
    QCOMPARE(list.ColumnImageIndex(0), 83);
    // The caption changes after the sort, to show that lvsmNone moves no row: z, b, a is neither
    // the insertion order b, a, z nor the ascending order a, b, z.
    list.topLevelItem(0)->setText(0, "z");
    list.SortByColumnIndex(0, lvsmNone);
    QCOMPARE(Captions(list), (QStringList{"z", "b", "a"}));
    QCOMPARE(list.ColumnImageIndex(0), -1);
    QCOMPARE(list.SortMethod(), lvsmNone);
}

void TestMListView::switchingColumnClearsOldImage()
{
    TMListView list;
    list.setColumnCount(3);
    list.SortAscImageIndex = 82;
    list.SortDescImageIndex = 83;
    // The list has no items here: the header image has to follow the sort column even when there
    // is nothing to sort.
    list.SortByColumn(1, lvsmAsc);
    QCOMPARE(list.ColumnImageIndex(1), 82);
    list.SortByColumn(2, lvsmDesc);
    QCOMPARE(list.ColumnImageIndex(1), -1);
    QCOMPARE(list.ColumnImageIndex(2), 83);
    // A column outside the header is no column: nothing changes.
    list.SortByColumn(7, lvsmAsc);
    QCOMPARE(list.SortColumn(), 2);
    QCOMPARE(list.ColumnImageIndex(2), 83);
}

void TestMListView::columnSortKinds()
{
    TMListView list;
    list.setColumnCount(3);
    QCOMPARE(list.GetColumnSortKind(0), ColumnSortKind::Text);
    list.SetColumnSortKind(2, ColumnSortKind::Size);
    QCOMPARE(list.GetColumnSortKind(2), ColumnSortKind::Size);
    QCOMPARE(list.GetColumnSortKind(1), 0);
    // Column 3 is one past the last of three. Setting its kind has no effect, and reading it gives
    // the default, Text; -1 below behaves the same.
    list.SetColumnSortKind(3, ColumnSortKind::Integer);
    QCOMPARE(list.GetColumnSortKind(3), ColumnSortKind::Text);
    list.SetColumnSortKind(-1, ColumnSortKind::Integer);
    QCOMPARE(list.GetColumnSortKind(-1), ColumnSortKind::Text);
}

void TestMListView::missingSubItemsCompareEqual()
{
    TMListView list;
    list.setColumnCount(4);
    // Only "a" reaches column 3. Every pair therefore has at least one missing text and compares
    // equal, so the rows must keep the order in which they were added.
    Fill(list, {{"b", "1"}, {"a", "2", "x", "9"}, {"c"}});
    list.SetColumnSortKind(3, ColumnSortKind::Integer);
    list.SortByColumn(3, lvsmAsc);
    QCOMPARE(Captions(list), (QStringList{"b", "a", "c"}));
    // Starts at a value other than 0, so the check fails if CompareItems() leaves the result
    // untouched. The column compared is the one last sorted by, as the call takes none.
    int compare = 5;
    list.CompareItems(list.topLevelItem(0), list.topLevelItem(1), compare);
    QCOMPARE(compare, 0);
}

void TestMListView::ownerRoutesCompareEvent()
{
    TMListView list;
    list.setColumnCount(2);
    Fill(list, {{"a", "10"}, {"b", "9"}});
    int calls = 0;
    // The handler takes over the comparison and hands it back to CompareItems(), which must still
    // use the column's kind: 9 before 10 gives b, a, while text order would give a, b. A failing
    // QCOMPARE in here leaves just the handler, not the test.
    list.OnCompare = [&](QObject *Sender, QTreeWidgetItem *Item1, QTreeWidgetItem *Item2, int,
                         int &Compare) {
        ++calls;
        QCOMPARE(Sender, &list);
        list.CompareItems(Item1, Item2, Compare);
    };
    list.SetColumnSortKind(1, ColumnSortKind::Integer);
    list.SortByColumn(1, lvsmAsc);
    QVERIFY(calls > 0);
    QCOMPARE(Captions(list), (QStringList{"b", "a"}));
}

void TestMListView::exchangeItems()
{
    TMListView list;
    list.setColumnCount(2);
    Fill(list, {{"a", "1"}, {"b", "2"}, {"c", "3"}});
    QTreeWidgetItem *first = list.topLevelItem(0);
    QTreeWidgetItem *third = list.topLevelItem(2);
    list.SetItemImageIndex(first, 4);
    // The item objects keep their rows and swap their content, so a pointer held by a caller still
    // names the same row but now shows the other texts and image. The missing image, -1, travels
    // along too.
    list.ExchangeItems(0, 2);
    QCOMPARE(list.topLevelItem(0), first);
    QCOMPARE(first->text(0), QStringLiteral("c"));
    QCOMPARE(first->text(1), QStringLiteral("3"));
    QCOMPARE(third->text(0), QStringLiteral("a"));
    QCOMPARE(TMListView::ItemImageIndex(third), 4);
    QCOMPARE(TMListView::ItemImageIndex(first), -1);
    // Selection and current item end up on the second index passed, the item that now holds the
    // content of the first.
    QVERIFY(third->isSelected());
    QCOMPARE(list.currentItem(), third);
}

void TestMListView::exchangeOutOfRange()
{
    TMListView list;
    list.setColumnCount(1);
    Fill(list, {{"a"}, {"b"}});
    // With two rows, index 2 is one past the end. One bad index is enough to drop the whole
    // exchange, whichever argument it is.
    list.ExchangeItems(0, 2);
    list.ExchangeItems(-1, 1);
    QCOMPARE(Captions(list), (QStringList{"a", "b"}));
}

void TestMListView::viewStyles_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("iconView");
    QTest::addColumn<int>("viewMode");
    QTest::addColumn<int>("flow");
    QTest::addColumn<QSize>("iconSize");
    QTest::newRow("icon") << 0 << true << int(QListView::IconMode) << int(QListView::LeftToRight)
                          << QSize(32, 32);
    QTest::newRow("small icon") << 1 << true << int(QListView::ListMode)
                                << int(QListView::LeftToRight) << QSize(16, 16);
    QTest::newRow("list") << 2 << true << int(QListView::ListMode) << int(QListView::TopToBottom)
                          << QSize(16, 16);
    // The report rows fill the last three columns with dummies; the test returns before it reads
    // them.
    QTest::newRow("report") << 3 << false << 0 << 0 << QSize();
    QTest::newRow("unknown is the report") << 7 << false << 0 << 0 << QSize();
}

void TestMListView::viewStyles()
{
    QFETCH(int, style);
    QFETCH(bool, iconView);
    QFETCH(int, viewMode);
    QFETCH(int, flow);
    QFETCH(QSize, iconSize);
    TMListView list;
    list.setColumnCount(2);
    new QTreeWidgetItem(&list, {"a", "1"});
    new QTreeWidgetItem(&list, {"b", "2"});
    // isVisible() is false for a child of a hidden widget, so the list must be shown before the
    // icon view can be checked.
    list.show();
    // From another style, so that switching back shows and hides the icon view.
    list.SetViewStyle(style == 0 ? 2 : 0);
    list.SetViewStyle(style);
    // Style 7 is stored as 3, so ViewStyle() reports the style in effect and not the number
    // passed.
    QCOMPARE(list.ViewStyle(), style == 7 ? 3 : style);
    QListView *view = list.IconView();
    QVERIFY(view);
    QCOMPARE(view->isVisible(), iconView);
    if (!iconView)
        return;
    QCOMPARE(int(view->viewMode()), viewMode);
    QCOMPARE(int(view->flow()), flow);
    QCOMPARE(view->iconSize(), iconSize);
    // The icon view is compared in the list's own coordinates and has to cover it entirely.
    QCOMPARE(view->geometry(), list.rect());
    // One selection: selecting in the icon view selects the list's item.
    view->selectionModel()->select(view->model()->index(1, 0), QItemSelectionModel::Select);
    QCOMPARE(list.selectedItems().size(), 1);
    QCOMPARE(list.selectedItems().first()->text(0), QString("b"));
}

// Handlers connected to the list keep working while the icon view shows the items.
void TestMListView::iconViewForwardsEvents()
{
    TMListView list;
    list.setColumnCount(1);
    new QTreeWidgetItem(&list, {"a"});
    // customContextMenuRequested is sent under this policy only, so it is set before the icon view
    // comes into use.
    list.setContextMenuPolicy(Qt::CustomContextMenu);
    list.resize(300, 200);
    list.show();
    list.SetViewStyle(0);
    QSignalSpy doubleClicks(&list, &QTreeWidget::itemDoubleClicked);
    QSignalSpy menus(&list, &QWidget::customContextMenuRequested);
    QListView *view = list.IconView();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // QListView lays out its items lazily; forcing it now gives visualRect() a real rectangle to
    // click in.
    view->doItemsLayout();
    const QRect rect = view->visualRect(view->model()->index(0, 0));
    QVERIFY(rect.isValid());
    // Mouse events go to the viewport, where a scroll area receives them. The click comes first
    // because an item view accepts a double click only on the item pressed before it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(doubleClicks.size(), 1);
    QCOMPARE(doubleClicks.first().first().value<QTreeWidgetItem *>()->text(0), QString("a"));
    // The view's signal is sent directly, so this checks that it is passed on to the list, not how
    // a right click is handled.
    emit view->customContextMenuRequested(rect.center());
    QCOMPARE(menus.size(), 1);
    // Back in the report the list shows its own rows again.
    list.SetViewStyle(3);
    QVERIFY(!view->isVisible());
}

QTEST_MAIN(TestMListView)
#include "tst_mlistview.moc"
