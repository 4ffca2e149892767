#pragma once

#include <QTreeWidget>
#include <QVector>

#include <functional>

class QListView;
class TImageList;

enum TListViewSortMethod { lvsmNone = 0, lvsmAsc = 1, lvsmDesc = 2 };

// Sort kinds of a column; any other value compares as text.
namespace ColumnSortKind
{
constexpr int Text = 1;
constexpr int Integer = 2;
constexpr int Float = 3;
constexpr int Size = 4;
constexpr int Percent = 5;
} // namespace ColumnSortKind

// View styles: the report is the tree view itself; the icon and list styles show the same
// items and selection through a list view laid over it.
namespace ListViewStyle
{
constexpr int Icon = 0;
constexpr int SmallIcon = 1;
constexpr int List = 2;
constexpr int Report = 3;
} // namespace ListViewStyle

// The report-style list: an item's caption is column 0, its sub-item k is column k + 1 (an
// item has that sub-item when its column count is above k + 1). The owner routes its column
// clicks (the header's sectionClicked) to its own handler; sorting goes through OnCompare,
// which the owner routes to CompareItems (CompareItems is used when OnCompare is not set).
class TMListView : public QTreeWidget
{
    Q_OBJECT
public:
    using TLVCompareEvent = std::function<void(QObject *Sender, QTreeWidgetItem *Item1,
                                               QTreeWidgetItem *Item2, int Data, int &Compare)>;

    explicit TMListView(QWidget *AParent = nullptr);

    TListViewSortMethod SortMethod() const { return FSortMethod; }
    void SetSortMethod(TListViewSortMethod Value) { FSortMethod = Value; }
    int SortColumn() const { return FSortColumn; }
    int SortAscImageIndex = -1;
    int SortDescImageIndex = -1;
    TImageList *SmallImages() const { return FSmallImages; }
    void SetSmallImages(TImageList *Value);
    TLVCompareEvent OnCompare;
    // Images of the icon style; the small images' icons at this size when not set.
    TImageList *LargeImages() const { return FLargeImages; }
    void SetLargeImages(TImageList *Value);

    int ViewStyle() const { return FViewStyle; }
    // A value outside the styles counts as the report.
    void SetViewStyle(int Value);
    // The list view that shows the icon and list styles; hidden in the report style.
    QListView *IconView() const { return FIconView; }
    bool MultiSelect() const;
    void SetMultiSelect(bool Value);

    int GetColumnSortKind(int Index) const;
    void SetColumnSortKind(int Index, int Kind);
    // A column index outside the header counts as no column.
    void SortByColumn(int Column, TListViewSortMethod Direction);
    void SortByColumnIndex(int Index, TListViewSortMethod Direction);
    void CompareItems(QTreeWidgetItem *Item1, QTreeWidgetItem *Item2, int &Compare) const;
    void ExchangeItems(int Index1, int Index2);
    // Sorts the items again on the sort column (the toolkit's own sort with sort type both).
    void AlphaSort();

    // Image index shown in a column's header, -1 for none.
    int ColumnImageIndex(int Column) const;
    void SetColumnImageIndex(int Column, int Index);
    // An item's image index (also sets its icon from the small images), -1 for none.
    static int ItemImageIndex(const QTreeWidgetItem *Item);
    void SetItemImageIndex(QTreeWidgetItem *Item, int Index);
    // The same with the icon given: an item not in a list may be made on any thread.
    static void SetItemImageIndex(QTreeWidgetItem *Item, int Index, const QIcon &Icon);

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    void CreateIconView();
    void UpdateIconView();

    using TComparer = int (*)(const QString &, const QString &);

    TListViewSortMethod FSortMethod = lvsmNone;
    int FSortColumn = -1;
    TComparer FComparer = nullptr;
    QVector<int> FColumnSortKinds;
    QVector<int> FColumnImages;
    TImageList *FSmallImages = nullptr;
    TImageList *FLargeImages = nullptr;
    int FViewStyle = ListViewStyle::Report;
    QListView *FIconView = nullptr;
};
