/*
 * Presents a dataset's display rows and visible fields to Qt views as a flat table, handing the
 * rows over in chunks. Dataset events arrive through Link and become resets, row inserts, row
 * removals or dataChanged signals, while reads and edits go from the view to the dataset through
 * Field and a row number. The shared state is m_fetched, the number of rows the view has been told
 * about, which changes between a begin and an end call of the Qt model. A row insert or removal is
 * announced when the dataset's own count has already changed, so two marks translate counts and
 * row numbers until the view catches up.
 */
#include "platform/dataset/datasetmodel.h"

#include "platform/dataset/fieldspelling.h"

#include <QPointer>
#include <algorithm>
#include <limits>

class TDataSetModel::Link : public TDataLink
{
public:
    explicit Link(TDataSetModel *model) : m_model(model) {}

protected:
    // Opening or closing starts again with one chunk, while a layout change keeps as many rows as
    // the view already had.
    void ActiveChanged() override { m_model->rebuild(false); }
    void LayoutChanged() override { m_model->rebuild(true); }
    void DataSetChanged() override { m_model->dataSetChanged(); }
    void RecordChanged(TField *) override { m_model->recordChanged(); }
    void DataSetScrolled(int) override { m_model->scrolled(); }
    void RowInserted(qint64 row) override { m_model->rowInserted(row); }
    void RowRemoved(qint64 row) override { m_model->rowRemoved(row); }

private:
    TDataSetModel *m_model;
};

TDataSetModel::TDataSetModel(QObject *parent)
    : QAbstractTableModel(parent), m_link(std::make_unique<Link>(this))
{
}

TDataSetModel::~TDataSetModel()
{
    // The link must not call back into a half-destroyed model.
    m_link.reset();
}

void TDataSetModel::SetDataSource(TDataSource *source)
{
    // The reset that follows brings columns and rows in line with the new source, whether or not
    // the link reports a change itself.
    m_link->SetDataSource(source);
    rebuild(false);
}

TDataSource *TDataSetModel::DataSource() const
{
    return m_link->DataSource();
}

void TDataSetModel::SetDataSet(TDataSet *dataSet)
{
    // The dataset goes into the source first, so the rebuild in SetDataSource already finds it. If
    // the link follows this source already, the update is left to its notifications.
    m_ownSource.SetDataSet(dataSet);
    if (m_link->DataSource() != &m_ownSource)
        SetDataSource(&m_ownSource);
}

TDataSet *TDataSetModel::DataSet() const
{
    // An inactive dataset counts as none, so a closed one shows no rows and no columns.
    return m_link->Active() ? m_link->DataSet() : nullptr;
}

TField *TDataSetModel::Field(int column) const
{
    return column >= 0 && size_t(column) < m_columns.size() ? m_columns[size_t(column)] : nullptr;
}

int TDataSetModel::ColumnOf(const TField *field) const
{
    const auto it = std::find(m_columns.begin(), m_columns.end(), field);
    return it == m_columns.end() ? -1 : int(it - m_columns.begin());
}

qint64 TDataSetModel::available() const
{
    // With 10 rows shown, the dataset counts 11 during an announced insert and 9 during an
    // announced removal; both come out as 10 here.
    TDataSet *ds = DataSet();
    if (!ds)
        return 0;
    // While a row change is being announced, the view still sees the rows as they were.
    return ds->DisplayRowCount() - (m_announcedInsert >= 0 ? 1 : 0) +
           (m_announcedRemove >= 0 ? 1 : 0);
}

qint64 TDataSetModel::datasetRow(qint64 row) const
{
    // With an insert announced at 3, view row 2 stays 2 and view row 3 is dataset row 4. With a
    // removal announced at 3, view row 3 gives -1 and view row 5 is dataset row 4.
    if (m_announcedInsert >= 0 && row >= m_announcedInsert)
        return row + 1;
    if (m_announcedRemove >= 0 && row >= m_announcedRemove)
        return row == m_announcedRemove ? -1 : row - 1;
    return row;
}

void TDataSetModel::rebuild(bool keepFetched)
{
    beginResetModel();
    m_columns.clear();
    if (TDataSet *ds = DataSet()) {
        for (TField *field : ds->Fields())
            if (field->Visible())
                m_columns.push_back(field);
    }
    // With 2500 rows fetched and a chunk of 1000, keeping asks for 2500 and starting afresh for
    // 1000; the rows available cap either.
    const qint64 wanted = keepFetched ? std::max<qint64>(m_fetched, m_chunk) : m_chunk;
    m_fetched = std::min(available(), wanted);
    endResetModel();
}

void TDataSetModel::dataSetChanged()
{
    const qint64 count = available();
    // Which rows went away is not known here, so only a reset can shrink the view.
    if (count < m_fetched) {
        rebuild(true);
        return;
    }
    // Without a row or a column, the last index would be built from -1.
    if (m_fetched > 0 && !m_columns.empty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_fetched - 1), int(m_columns.size() - 1)));
    // More rows than before (a refresh after another session inserted some): the view is
    // handed them as when the rows were set up, not only when the cursor reaches them.
    fetchTo(std::max<qint64>(m_fetched, m_chunk));
    scrolled();
}

void TDataSetModel::recordChanged()
{
    TDataSet *ds = DataSet();
    const qint64 row = ds ? ds->CurrentDisplayRow() : -1;
    if (row >= 0 && row < m_fetched && !m_columns.empty())
        Q_EMIT dataChanged(index(int(row), 0), index(int(row), int(m_columns.size() - 1)));
}

void TDataSetModel::scrolled()
{
    TDataSet *ds = DataSet();
    const qint64 row = ds ? ds->CurrentDisplayRow() : -1;
    if (row >= m_fetched)
        fetchTo(row + 1);
}

void TDataSetModel::rowInserted(qint64 row)
{
    // A record inserted past the rows handed over so far (an append to a long result): the
    // rows before it are handed over first, so the view can show it.
    if (row > m_fetched)
        fetchTo(row);
    // Still short after fetching: the view cannot take a row beyond a gap, so nothing is announced
    // and the row waits for a later fetch.
    if (row > m_fetched)
        return;
    // Slots that run inside beginInsertRows may read cells, and the mark keeps their row numbers
    // right. It is cleared before endInsertRows, when views begin to use the new numbering.
    m_announcedInsert = row;
    beginInsertRows(QModelIndex(), int(row), int(row));
    m_announcedInsert = -1;
    ++m_fetched;
    endInsertRows();
}

void TDataSetModel::rowRemoved(qint64 row)
{
    // The view never heard of this row, so its count stays as it is.
    if (row >= m_fetched)
        return;
    m_announcedRemove = row;
    beginRemoveRows(QModelIndex(), int(row), int(row));
    m_announcedRemove = -1;
    --m_fetched;
    endRemoveRows();
}

void TDataSetModel::fetchTo(qint64 rows)
{
    // Qt counts rows in int, hence the last limit. With 1000 fetched, 2000 asked for and 1500
    // available, rows 1000 to 1499 are inserted.
    rows = std::min({rows, available(), qint64(std::numeric_limits<int>::max())});
    if (rows <= m_fetched)
        return;
    beginInsertRows(QModelIndex(), int(m_fetched), int(rows - 1));
    m_fetched = rows;
    endInsertRows();
}

int TDataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fetched);
}

int TDataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TDataSetModel::data(const QModelIndex &index, int role) const
{
    TDataSet *ds = DataSet();
    TField *field = Field(index.column());
    if (!ds || !field || index.row() < 0 || index.row() >= m_fetched)
        return QVariant();
    // A row being removed is still in the view but has no cell left to read.
    const qint64 row = datasetRow(index.row());
    if (row < 0)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        const TCell cell = ds->DisplayCell(row, field->Index());
        return cell.null ? QVariant() : QVariant(field->DisplayTextOf(cell));
    }
    case Qt::EditRole: {
        const TCell cell = ds->DisplayCell(row, field->Index());
        if (cell.null)
            return QVariant();
        // Raw bytes are copied, because a cell's value may point into memory the driver owns.
        if (!FieldSpelling::TakesTypedText(*field))
            return QByteArray(cell.value.constData(), cell.value.size());
        return FieldSpelling::EditText(*field, cell);
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(field->Alignment() | Qt::AlignVCenter));
    case IsNullRole:
        return ds->DisplayCell(row, field->Index()).null;
    case IsBlobRole:
        return field->IsBlob();
    case ValueRole: {
        const TCell cell = ds->DisplayCell(row, field->Index());
        if (!cell.null && field->IsBinary())
            return QByteArray(cell.value.constData(), cell.value.size());
        return field->VariantOf(cell);
    }
    default:
        return QVariant();
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DecorationRole && orientation == Qt::Horizontal && TitleDecoration) {
        TField *field = Field(section);
        return field ? TitleDecoration(field) : QVariant();
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal) {
        TField *field = Field(section);
        return field ? QVariant(field->DisplayLabel()) : QVariant();
    }
    // Row titles count from 1.
    return section + 1;
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    TField *field = Field(index.column());
    if (field && field->CanModify() && FieldSpelling::TakesTypedText(*field))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TDataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TDataSet *ds = DataSet();
    TField *field = Field(index.column());
    if (role != Qt::EditRole || !ds || !field || index.row() >= m_fetched)
        return false;
    m_lastError.clear();
    try {
        const qint64 row = index.row();
        // A row already being edited or inserted takes the value into that pending edit, without
        // moving the cursor.
        const bool onCurrent =
            (ds->State() == dsEdit || ds->State() == dsInsert) && row == ds->CurrentDisplayRow();
        if (!onCurrent) {
            // Taken before CheckBrowseMode, so the target row is still found if leaving the edit
            // renumbers the rows.
            const TBookmark bookmark = ds->DisplayRowBookmark(row);
            if (!bookmark.IsValid())
                return false;
            ds->CheckBrowseMode();
            ds->GotoBookmark(bookmark);
        }
        // A pending edit is continued, not restarted. Nothing here posts the record, so the edit
        // stays open after a success.
        if (ds->State() == dsBrowse)
            ds->Edit();
        if (value.typeId() == QMetaType::QString)
            field->SetAsString(value.toString());
        else
            field->SetAsVariant(value);
        return true;
    } catch (const EAbort &) {
        // An abort is a silent refusal: LastError stays empty and OnError is not called.
        return false;
    } catch (const Exception &e) {
        m_lastError = e.message();
        if (OnError)
            OnError(e);
        return false;
    }
}

bool TDataSetModel::canFetchMore(const QModelIndex &parent) const
{
    if (parent.isValid())
        return false;
    const TDataSet *ds = DataSet();
    return m_fetched < available() || (ds && ds->MoreRows());
}

void TDataSetModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid())
        return;
    // A result read as it is shown gets its next rows from the server once the view has
    // shown all it holds, read on another thread while the view shows what it has; where the
    // dataset cannot, here, but not while another thread has the session (the view asks
    // again).
    TDataSet *ds = DataSet();
    // With 1000 shown, a chunk of 1000 and 1500 held, the next chunk would run short, so more rows
    // are asked for already.
    if (ds && m_fetched + m_chunk > available() && ds->MoreRows() && !ds->FetchingRows()) {
        // The read may finish after the model is gone; the guarded pointer is then null and the
        // callback does nothing.
        QPointer<TDataSetModel> self(this);
        const auto joined = [self](qint64, std::exception_ptr error) {
            if (!self)
                return;
            if (error)
                self->reportError(error);
            self->fetchTo(self->m_fetched + self->m_chunk);
        };
        try {
            if (!ds->FetchMoreRowsInBackground(m_chunk, joined))
                ds->FetchMoreRows(m_chunk, false);
        } catch (...) {
            reportError(std::current_exception());
        }
    }
    // Rows already held are shown at once, even a short chunk, without waiting for a background
    // read.
    fetchTo(m_fetched + m_chunk);
}

void TDataSetModel::reportError(std::exception_ptr error)
{
    // Rethrowing sorts the error by type, so that OnError receives an Exception whatever was
    // thrown.
    try {
        std::rethrow_exception(error);
    } catch (const Exception &e) {
        m_lastError = e.message();
        if (OnError)
            OnError(e);
    } catch (const std::exception &e) {
        m_lastError = QString::fromUtf8(e.what());
        if (OnError)
            OnError(Exception(m_lastError));
    } catch (...) {
        m_lastError = QStringLiteral("Unknown error");
        if (OnError)
            OnError(Exception(m_lastError));
    }
}

void TDataSetModel::RefreshTitles()
{
    // Without columns the last section would be -1.
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}
