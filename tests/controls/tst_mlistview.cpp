#include "controls/MListView.h"
#include "controls/sortcompare.h"

#include <QHeaderView>
#include <QtTest>

class TestMListView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void compareText_data();
    void compareText();
    void compareInteger_data();
    void compareInteger();
    void compareFloat_data();
    void compareFloat();
    void compareSize_data();
    void compareSize();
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
};

namespace
{
int Sign(int Value)
{
    return Value < 0 ? -1 : (Value > 0 ? 1 : 0);
}

void AddCompareColumns()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");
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
    for (const QStringList &row : Rows)
        new QTreeWidgetItem(&List, row);
}
} // namespace

void TestMListView::compareText_data()
{
    AddCompareColumns();
    QTest::newRow("a before b") << "a"
                                << "b" << -1;
    QTest::newRow("upper case before lower") << "B"
                                             << "a" << -1;
    QTest::newRow("prefix first") << "a"
                                  << "ab" << -1;
    QTest::newRow("equal") << "abc"
                           << "abc" << 0;
    QTest::newRow("empty first") << ""
                                 << "a" << -1;
    QTest::newRow("byte order beyond BMP")
        << QString::fromUtf8("\xF0\x9F\x98\x80") << QString::fromUtf8("\xEF\xBF\xBD") << 1;
    QTest::newRow("latin-1 above ascii") << QString::fromUtf8("\xC3\xA9") << "z" << 1;
}

void TestMListView::compareText()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    QCOMPARE(Sign(CompareTextBytes(a, b)), expected);
    QCOMPARE(Sign(CompareTextBytes(b, a)), -expected);
}

void TestMListView::compareInteger_data()
{
    AddCompareColumns();
    QTest::newRow("9 before 10") << "9"
                                 << "10" << -1;
    QTest::newRow("99 before 100") << "99"
                                   << "100" << -1;
    QTest::newRow("-7 before -3") << "-7"
                                  << "-3" << -1;
    QTest::newRow("-3 before 0") << "-3"
                                 << "0" << -1;
    QTest::newRow("-7 before 0") << "-7"
                                 << "0" << -1;
    QTest::newRow("-12 before -5") << "-12"
                                   << "-5" << -1;
    QTest::newRow("-5 before 3") << "-5"
                                 << "3" << -1;
    QTest::newRow("equal") << "42"
                           << "42" << 0;
    QTest::newRow("empty before non-negative") << ""
                                               << "0" << -1;
    QTest::newRow("same length text") << "12"
                                      << "1a" << -1;
    QTest::newRow("longer malformed text after") << "abc"
                                                 << "12" << 1;
}

void TestMListView::compareInteger()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    QCOMPARE(Sign(CompareIntegerText(a, b)), expected);
    QCOMPARE(Sign(CompareIntegerText(b, a)), -expected);
}

void TestMListView::compareFloat_data()
{
    AddCompareColumns();
    QTest::newRow("numeric order") << "9.5"
                                   << "10.25" << -1;
    QTest::newRow("negative first") << "-1.5"
                                    << "0" << -1;
    QTest::newRow("empty first") << ""
                                 << "-100" << -1;
    QTest::newRow("two empty equal") << ""
                                     << "" << 0;
    QTest::newRow("malformed counts as zero") << "abc"
                                              << "0" << 0;
    QTest::newRow("malformed before positive") << "abc"
                                               << "0.5" << -1;
    QTest::newRow("malformed after negative") << "-0.5"
                                              << "abc" << -1;
    QTest::newRow("exponent") << "999"
                              << "1e3" << -1;
    QTest::newRow("C form with group separator") << "999.5"
                                                 << "1,234.5" << -1;
}

void TestMListView::compareFloat()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    QCOMPARE(Sign(CompareFloatText(a, b)), expected);
    QCOMPARE(Sign(CompareFloatText(b, a)), -expected);
}

void TestMListView::compareSize_data()
{
    AddCompareColumns();
    QTest::newRow("2 B before 1,024 KB") << "2 B"
                                         << "1,024 KB" << -1;
    QTest::newRow("1,024 KB before 1.5 MB") << "1,024 KB"
                                            << "1.5 MB" << -1;
    QTest::newRow("1,024 KB equals 1 MB") << "1,024 KB"
                                          << "1 MB" << 0;
    QTest::newRow("2047 MB before 2 GB") << "2047 MB"
                                         << "2 GB" << -1;
    QTest::newRow("lower-case unit") << "15 kb"
                                     << "15360" << 0;
    QTest::newRow("percentages") << "9 %"
                                 << "12.5 %" << -1;
    QTest::newRow("unknown unit counts as bytes") << "3 TB"
                                                  << "4 B" << -1;
    QTest::newRow("malformed number counts as zero") << "1.2.3 MB"
                                                     << "0" << 0;
    QTest::newRow("no number") << "MB"
                               << "" << 0;
}

void TestMListView::compareSize()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    QCOMPARE(Sign(CompareSizeText(a, b)), expected);
    QCOMPARE(Sign(CompareSizeText(b, a)), -expected);
}

void TestMListView::sizeTextValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("kilobytes") << "15 kb" << 15.0 * 1024;
    QTest::newRow("thousands separator") << "1,024 KB" << 1024.0 * 1024;
    QTest::newRow("megabytes") << "1.5 MB" << 1.5 * 1024 * 1024;
    QTest::newRow("gigabytes") << " 2GB " << 2.0 * 1024 * 1024 * 1024;
    QTest::newRow("percent") << "12.5 %" << 12.5;
    QTest::newRow("unit stops reading") << "3 MB 4" << 3.0;
    QTest::newRow("digits after the unit are not read") << "5 KB2" << 5.0;
    QTest::newRow("empty") << "" << 0.0;
}

void TestMListView::sizeTextValue()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(SizeTextValue(text), value);
}

void TestMListView::sortByTypedColumn_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QStringList>("captions");
    // Column 1 holds the same texts for every kind: "10", "9", "-3", "1,024 KB", "2 B".
    QTest::newRow("text ascending")
        << ColumnSortKind::Text << int(lvsmAsc) << QStringList{"c", "d", "a", "e", "b"};
    QTest::newRow("integer ascending")
        << ColumnSortKind::Integer << int(lvsmAsc) << QStringList{"c", "b", "a", "e", "d"};
    QTest::newRow("size ascending")
        << ColumnSortKind::Size << int(lvsmAsc) << QStringList{"c", "e", "b", "a", "d"};
    QTest::newRow("size descending")
        << ColumnSortKind::Size << int(lvsmDesc) << QStringList{"d", "a", "b", "e", "c"};
    QTest::newRow("unknown kind is text")
        << 17 << int(lvsmAsc) << QStringList{"c", "d", "a", "e", "b"};
}

void TestMListView::sortByTypedColumn()
{
    QFETCH(int, kind);
    QFETCH(int, direction);
    QFETCH(QStringList, captions);
    TMListView list;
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
    list.SetColumnSortKind(3, ColumnSortKind::Integer);
    QCOMPARE(list.GetColumnSortKind(3), ColumnSortKind::Text);
    list.SetColumnSortKind(-1, ColumnSortKind::Integer);
    QCOMPARE(list.GetColumnSortKind(-1), ColumnSortKind::Text);
}

void TestMListView::missingSubItemsCompareEqual()
{
    TMListView list;
    list.setColumnCount(4);
    Fill(list, {{"b", "1"}, {"a", "2", "x", "9"}, {"c"}});
    list.SetColumnSortKind(3, ColumnSortKind::Integer);
    list.SortByColumn(3, lvsmAsc);
    QCOMPARE(Captions(list), (QStringList{"b", "a", "c"}));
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
    list.ExchangeItems(0, 2);
    QCOMPARE(list.topLevelItem(0), first);
    QCOMPARE(first->text(0), QStringLiteral("c"));
    QCOMPARE(first->text(1), QStringLiteral("3"));
    QCOMPARE(third->text(0), QStringLiteral("a"));
    QCOMPARE(TMListView::ItemImageIndex(third), 4);
    QCOMPARE(TMListView::ItemImageIndex(first), -1);
    QVERIFY(third->isSelected());
    QCOMPARE(list.currentItem(), third);
}

void TestMListView::exchangeOutOfRange()
{
    TMListView list;
    list.setColumnCount(1);
    Fill(list, {{"a"}, {"b"}});
    list.ExchangeItems(0, 2);
    list.ExchangeItems(-1, 1);
    QCOMPARE(Captions(list), (QStringList{"a", "b"}));
}

QTEST_MAIN(TestMListView)
#include "tst_mlistview.moc"
