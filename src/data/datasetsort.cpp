// The data page's filter and sort: the filter panel and its Go, the sort list and its commands.

#include "data/datasetfrm.h"

#include "controls/MDBGrid.h"
#include "core/helpers.h"
#include "core/mquery.h"
#include "platform/dataset/datasetmodel.h"

#include <QAction>
#include <QLineEdit>
#include <QToolButton>

namespace
{
// Whether the server orders long text of Column by its value. SQLite and MySQL compare any
// text. PostgreSQL compares text and jsonb, but has no order for json and xml. Oracle CLOB,
// SQL Server and Sybase text and ntext are refused in ORDER BY, and Firebird orders a text
// blob by where it is stored, not by what it holds.
bool LongTextSorts(TDatabaseKind Kind, const Access::ColumnInfo *Column)
{
    switch (Kind) {
    case DatabaseKind::SQLite:
    case DatabaseKind::MySQL:
        return true;
    case DatabaseKind::PostgreSQL:
        return Column && (Column->nativeType == QStringLiteral("text") ||
                          Column->nativeType == QStringLiteral("jsonb"));
    default:
        return false;
    }
}
} // namespace

// ---- Filter and sort ---------------------------------------------------------------------------

void TDataSetFrame::FilterBtnClick()
{
    // Hidden, not visible: a frame not shown yet keeps its own state.
    FilterPanel->setVisible(FilterPanel->isHidden());
    FilterBtn->defaultAction()->setChecked(!FilterPanel->isHidden());
    if (FilterPanel->isVisible() && FilterEdit->isEnabled())
        FilterEdit->setFocus();
}

void TDataSetFrame::FilterGoBtnClick()
{
    if (WritingRecord() || !SessionReady() || !PostPendingRecord())
        return;
    // Go tries the text again, also text refused before.
    RefusedFilter = QString();
    const QString typed = GetFilterText();
    qint64 count = 0;
    try {
        count = CountRecords();
    } catch (const std::exception &E) {
        // A filter the server refuses: one error; the page keeps its rows, their count and its
        // commands, and the text stays in the edit to be mended.
        if (!typed.isEmpty())
            RefusedFilter = typed;
        ShowError(E);
        UpdateStatus();
        return;
    }
    RecordCount = count;
    ShowPage(GetPageNumber());
}

bool TDataSetFrame::CanSortField(const TField *Field) const
{
    if (!Field || Field->DataType() == ftBlob)
        return false;
    const TFieldType type = Field->DataType();
    if (type != ftMemo && type != ftFmtMemo && type != ftWideMemo)
        return true;
    const auto *query = dynamic_cast<const TDBReadOnlyQuery *>(Field->DataSet());
    return LongTextSorts(GetDatabaseKind(), query ? query->ColumnInfo(Field->Index()) : nullptr);
}

void TDataSetFrame::SetSortOrder(const QString &Name, const QString &Direction)
{
    ClearSortOrder(Name);
    const QString direction = Direction.toUpper();
    if (direction == QStringLiteral("ASC") || direction == QStringLiteral("DESC"))
        SortList.append(Name + u'=' + direction);
}

void TDataSetFrame::DropMissingSortColumns()
{
    SortList.removeIf([this](const QString &Line) {
        return !DataSet || !DataSet->FindField(Line.section(u'=', 0, 0));
    });
}

void TDataSetFrame::ClearSortOrder(const QString &Name)
{
    for (int i = SortList.size() - 1; i >= 0; --i)
        if (SortList.at(i).section(u'=', 0, 0) == Name)
            SortList.removeAt(i);
}

int TDataSetFrame::GetSortOrder(TColumn *Column) const
{
    if (!Column || !Column->Field())
        return 2;
    return SortOrderOf(Column->Field()->FieldName());
}

int TDataSetFrame::SortOrderOf(const QString &Name) const
{
    for (const QString &line : SortList)
        if (line.section(u'=', 0, 0) == Name) {
            const QString value = line.section(u'=', 1).trimmed().toUpper();
            return value == QStringLiteral("ASC") ? 0 : value == QStringLiteral("DESC") ? 1 : 2;
        }
    return 2;
}

void TDataSetFrame::SortSelected(const QString &Direction)
{
    if (!AllowSort)
        return;
    TColumn *column = DataGrid->SelectedColumn();
    if (!column || !CanSortField(column->Field()))
        return;
    const QStringList previous = SortList;
    const QString before = GetSortClause();
    SetSortOrder(column->Field()->FieldName(), Direction);
    ReloadSorted(previous, before);
}

void TDataSetFrame::ReloadSorted(const QStringList &Previous, const QString &PreviousClause)
{
    if (GetSortClause() == PreviousClause)
        return;
    // The rows shown keep the order they came in.
    if (WritingRecord() || !SessionReady()) {
        SortList = Previous;
        return;
    }
    ReloadPage();
}

void TDataSetFrame::DataGridTitleClick(TColumn *Column)
{
    if (!AllowSort || !Column || !CanSortField(Column->Field()))
        return;
    if (DataGrid->SelectedColumn() != Column && ActiveDataSet())
        DataGrid->SetCol(Column->Index() + DataGrid->FixedCols());
    const int order = GetSortOrder(Column);
    const QStringList previous = SortList;
    const QString before = GetSortClause();
    SetSortOrder(Column->Field()->FieldName(), order == 2   ? QStringLiteral("ASC")
                                               : order == 0 ? QStringLiteral("DESC")
                                                            : QString());
    ReloadSorted(previous, before);
}

void TDataSetFrame::SortBtnClick()
{
    if (!AllowSort)
        return;
    TColumn *column = DataGrid->SelectedColumn();
    const int order = GetSortOrder(column);
    SortSelected(order == 2   ? QStringLiteral("ASC")
                 : order == 0 ? QStringLiteral("DESC")
                              : QString());
}

void TDataSetFrame::SortASCMenuClick()
{
    SortSelected(QStringLiteral("ASC"));
}

void TDataSetFrame::SortDESCMenuClick()
{
    SortSelected(QStringLiteral("DESC"));
}

void TDataSetFrame::SortNoneMenuClick()
{
    SortSelected(QString());
}

void TDataSetFrame::SortClearAllMenuClick()
{
    if (!AllowSort || SortList.isEmpty())
        return;
    const QStringList previous = SortList;
    const QString before = GetSortClause();
    SortList.clear();
    ReloadSorted(previous, before);
}

void TDataSetFrame::SortPopupMenuPopup()
{
    const int order = GetSortOrder(DataGrid->SelectedColumn());
    const bool sortable = AllowSort && DataGrid->SelectedColumn() &&
                          CanSortField(DataGrid->SelectedColumn()->Field());
    const QList<QAction *> items[] = {{SortASCMenu, GridSortASCMenu},
                                      {SortDESCMenu, GridSortDESCMenu},
                                      {SortNoneMenu, GridSortNoneMenu}};
    for (int i = 0; i < 3; ++i)
        for (QAction *item : items[i]) {
            item->setChecked(order == i);
            item->setEnabled(sortable);
        }
    SortClearAllMenu->setEnabled(AllowSort && !SortList.isEmpty());
    GridSortClearAllMenu->setEnabled(AllowSort && !SortList.isEmpty());
}

void TDataSetFrame::SetTitleImages()
{
    if (DataGrid->DataModel())
        DataGrid->DataModel()->RefreshTitles();
}
