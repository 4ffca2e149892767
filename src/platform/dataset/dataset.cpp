/*
 * Keeps a cursor over records held in two layers: a driver result read in place, and owned rows
 * for records that were inserted or edited. One signed key joins them: zero and up is a row number
 * in the result, a negative key names an owned slot, and once an order list exists it maps
 * positions to keys. An edit fills a buffer, Post hands a copy to the store through
 * writeAgainOnLostSession and runWrite, and finishPost moves what was stored into the owned rows.
 * Moves go through CheckBrowseMode first, so a pending edit is posted or cancelled before the
 * position changes.
 */
#include "platform/dataset/dataset.h"

#include "platform/dataset/batchedresult.h"
#include "platform/dataset/datalink.h"

#include <QSet>
#include <algorithm>
#include <numeric>

TDataSet::TDataSet() = default;

TDataSet::~TDataSet()
{
    // Sources outlive nothing of ours: they forget this dataset and tell their links.
    const auto sources = m_dataSources;
    // The loop walks a copy, so it stays valid should a source take itself out of m_dataSources
    // while it lets go.
    for (TDataSource *source : sources)
        source->SetDataSet(nullptr);
}

// ---- storage ----------------------------------------------------------------------------------

void TDataSet::SetBaseResult(std::unique_ptr<Access::DriverResult> result)
{
    m_base = std::move(result);
    m_baseRows = m_base ? m_base->rowCount() : 0;
    m_baseColumns = m_base ? m_base->columnCount() : 0;
    // The old overlay names rows by their number in the old result; kept, its edits would show up
    // on unrelated rows of the new one.
    m_store = TRecordStore();
}

// The first batch becomes the base result itself. The second wraps that base in a TBatchedResult,
// and later batches join the same wrapper, so row numbers given out before stay valid as keys.
void TDataSet::AppendBaseRows(std::unique_ptr<Access::DriverResult> batch, bool dropEarlier)
{
    if (!batch || batch->rowCount() == 0)
        return;
    const qint64 before = m_baseRows;
    std::exception_ptr spillError;
    if (!m_base) {
        SetBaseResult(std::move(batch));
    } else {
        auto *batched = dynamic_cast<TBatchedResult *>(m_base.get());
        if (!batched) {
            auto wrapped = std::make_unique<TBatchedResult>(std::move(m_base));
            // The raw pointer is taken before the move; it stays good because m_base owns the
            // wrapper from the next line on.
            batched = wrapped.get();
            m_base = std::move(wrapped);
        }
        try {
            batched->append(std::move(batch), dropEarlier, RowWindowBytes);
        } catch (...) {
            // The batch joined; only moving older rows out of memory failed.
            spillError = std::current_exception();
        }
        m_baseRows = m_base->rowCount();
    }
    // An existing order list must learn the new keys or the rows would never be shown. With 100
    // rows before and 50 arriving, keys 100 to 149 go to its end, behind records inserted earlier.
    // Without a list the larger m_baseRows is enough.
    if (m_store.ordered)
        for (qint64 key = before; key < m_baseRows; ++key)
            m_store.order.push_back(key);
    // Raised last, when row count and order list already match the joined batch, so the caller can
    // go on using the dataset after the error.
    if (spillError)
        std::rethrow_exception(spillError);
}

void TDataSet::EndBaseRows()
{
    // A result that came in one piece was never wrapped and has nothing to wait for.
    if (auto *batched = dynamic_cast<TBatchedResult *>(m_base.get()))
        batched->settle();
}

qint64 TDataSet::SpilledRows() const
{
    const auto *batched = dynamic_cast<const TBatchedResult *>(m_base.get());
    return batched ? batched->spilledRows() : 0;
}

void TDataSet::FetchAllRows()
{
    // A batch of zero rows ends the loop even while MoreRows() still says true, so a source that
    // cannot deliver does not hang the caller.
    while (MoreRows() && FetchMoreRows(0) > 0) {
    }
}

void TDataSet::FieldDefsFromResult(const Access::DriverResult &result)
{
    m_fieldDefs.Clear();
    QSet<QString> used;
    for (int i = 0; i < result.columnCount(); ++i) {
        const Access::ColumnInfo &column = result.column(i);
        QString name = column.name.isEmpty() ? QStringLiteral("Column%1").arg(i + 1) : column.name;
        // Names that differ only in case are different columns and keep their names.
        if (used.contains(name)) {
            // Columns id, id, id become id, id_1, id_2. The check runs against names already
            // given, so id, id, id_1 ends as id, id_1, id_1_1.
            int n = 1;
            // Joined, not arg(): a column's name may hold "%1".
            while (used.contains(name + u'_' + QString::number(n)))
                ++n;
            name += u'_' + QString::number(n);
        }
        used.insert(name);
        TFieldDef &def = m_fieldDefs.Add(name, column.type, column.size, !column.nullable);
        def.Precision = column.precision;
        def.Scale = column.scale;
        def.ReadOnly = column.readOnly;
    }
}

// Looks in the owned rows first, then among edited base rows, and only then in the driver result,
// so an edit hides the value the result still holds.
TCell TDataSet::cellByKey(qint64 key, int field) const
{
    if (key < 0) {
        // Key -1 is slot 0, key -3 is slot 2. A row shorter than the field list reads as null for
        // the fields it lacks.
        const TRecordValues &row = m_store.owned[size_t(-key - 1)];
        return field < row.size() ? row[field] : TCell::Null();
    }
    // Testing for an empty overlay spares an unedited result the hash lookup on each cell.
    if (!m_store.edited.isEmpty()) {
        const auto it = m_store.edited.constFind(key);
        if (it != m_store.edited.constEnd()) {
            const TRecordValues &row = m_store.owned[size_t(*it)];
            return field < row.size() ? row[field] : TCell::Null();
        }
    }
    if (!m_base || field >= m_baseColumns || m_base->isNull(key, field))
        return TCell::Null();
    return TCell::Of(m_base->value(key, field), char(m_base->storageClass(key, field)));
}

TRecordValues TDataSet::valuesByKey(qint64 key) const
{
    // Sized by the fields, not by the result's columns; a field without a column comes out as
    // null.
    TRecordValues values(m_fields.Count());
    for (int i = 0; i < values.size(); ++i) {
        values[i] = cellByKey(key, i);
        // Owned values must not point into the driver's buffers.
        if (!values[i].null)
            values[i].value = QByteArray(values[i].value.constData(), values[i].value.size());
    }
    return values;
}

TRecordValues TDataSet::RecordValues(qint64 index) const
{
    return valuesByKey(keyAt(index));
}

// Returns -1 for a key that is gone. Without an order list key and position are the same number;
// with one this is a linear search, so avoid calling it per row.
qint64 TDataSet::indexOfKey(qint64 key) const
{
    if (!m_store.ordered)
        return key >= 0 && key < m_baseRows ? key : -1;
    const auto it = std::find(m_store.order.begin(), m_store.order.end(), key);
    return it == m_store.order.end() ? -1 : qint64(it - m_store.order.begin());
}

// Must run before a record is inserted or removed, because the result's own rows cannot be moved.
// Three base rows give the list 0, 1, 2, and from then on keyAt and postedCount go by the list
// alone.
void TDataSet::ensureOrdered()
{
    if (m_store.ordered)
        return;
    m_store.order.resize(size_t(m_baseRows));
    std::iota(m_store.order.begin(), m_store.order.end(), qint64(0));
    m_store.ordered = true;
}

TDataSet::TRecordStore TDataSet::TakeRecords()
{
    TRecordStore store = std::move(m_store);
    // Moving empties the containers but leaves the ordered flag as it was, so the store is set
    // back to its initial state explicitly.
    m_store = TRecordStore();
    return store;
}

void TDataSet::RestoreRecords(TRecordStore &&store)
{
    m_store = std::move(store);
    // With no base result there are no row numbers to serve as keys, so the store has to work from
    // an order list, here an empty one.
    if (!m_store.ordered && !m_base) {
        m_store.ordered = true;
        m_store.order.clear();
    }
}

void TDataSet::ClearRecords()
{
    m_base.reset();
    m_baseRows = 0;
    m_baseColumns = 0;
    m_store = TRecordStore();
    if (Active()) {
        ResetCursor();
        DataEvent(TDataEvent::DataSetChange);
    }
}

qint64 TDataSet::postedCount() const
{
    if (!Active())
        return 0;
    return m_store.ordered ? qint64(m_store.order.size()) : m_baseRows;
}

qint64 TDataSet::RecordCount() const
{
    // The record being inserted has no key yet and is in neither layer, so it is counted on top.
    // Code that calls keyAt must stay below postedCount(), not below this number.
    return postedCount() + (m_state == dsInsert ? 1 : 0);
}

// ---- state ------------------------------------------------------------------------------------

void TDataSet::checkActive() const
{
    if (!Active())
        throw EDatabaseError(
            QStringLiteral("Operation cannot be performed on an inactive dataset"));
    checkNotWriting();
}

void TDataSet::checkNotWriting() const
{
    // The store's write reads the record and the fields on another thread meanwhile.
    if (m_writing)
        throw EDatabaseError(
            QStringLiteral("The record is being written; try again when the server has answered"));
}

// Stored runs at most once and only after write succeeded. It may run inside the runner, through
// Done, or after the runner returned, and an error from either step is raised on the caller's
// thread.
void TDataSet::runWrite(const std::function<void()> &write, const std::function<void()> &Stored)
{
    m_writing = true;
    // Clears the flag however the function is left, also when write, Stored or the runner throws;
    // a flag left set would block the dataset for good.
    const struct TWritten {
        bool &Writing;
        ~TWritten() { Writing = false; }
    } written{m_writing};
    if (!WriteRunner) {
        write();
        // Cleared before Stored, because finishPost and finishDelete call event handlers, and
        // checkNotWriting would refuse what those do with the dataset.
        m_writing = false;
        Stored();
        return;
    }
    // Caught where it is raised and raised again here, as it was: a runner on another thread
    // would otherwise carry only its text, and Done may run from an event loop.
    std::exception_ptr error;
    // Guards against Done being called twice, which would otherwise insert or remove the record
    // twice here.
    bool stored = false;
    WriteRunner(
        [&write, &error] {
            try {
                write();
            } catch (...) {
                error = std::current_exception();
            }
        },
        [&] {
            // A refused write keeps the record writing until its error is raised: the row
            // must not be posted again before the refusal was told.
            if (error || std::exchange(stored, true))
                return;
            m_writing = false;
            try {
                Stored();
            } catch (...) {
                error = std::current_exception();
            }
        });
    if (!error && !stored) {
        // A runner that did not call Done.
        stored = true;
        m_writing = false;
        Stored();
    }
    if (error)
        std::rethrow_exception(error);
}

void TDataSet::writeAgainOnLostSession(const std::function<void()> &Write)
{
    const TDataSetState state = m_state;
    const qint64 position = m_pos;
    // State and position can look the same after a close and reopen. Both of those raise the
    // generation, so comparing it tells that the record is no longer the same one.
    const quint64 generation = m_generation;
    try {
        Write();
        return;
    } catch (const EDatabaseError &e) {
        // The second try is allowed only when the write never ran; repeating one that may have
        // reached the server could store the record twice.
        if (!e.ConnectionLost || !e.NotRun || !SessionLost)
            throw;
    }
    // Out of the handler: opening the session again may ask the user. The window goes on
    // meanwhile: a record the user cancelled, left or closed is not written.
    if (!SessionLost(this) || !Active() || m_state != state || m_pos != position ||
        m_generation != generation)
        throw EAbort();
    // Outside the try block, so a second failure goes straight to the caller and there is no third
    // attempt.
    Write();
}

void TDataSet::checkEditing() const
{
    checkNotWriting();
    if (m_state != dsEdit && m_state != dsInsert)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
}

void TDataSet::setState(TDataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    DataEvent(TDataEvent::StateChange);
}

void TDataSet::createFields()
{
    m_fields.m_items.clear();
    for (int i = 0; i < m_fieldDefs.Count(); ++i)
        m_fields.m_items.push_back(std::make_unique<TField>(this, m_fieldDefs[i], i));
    // RecreateFields on an open dataset raises this here and again through the LayoutChange event,
    // so compare the counter for change, not for steps of one.
    ++m_layoutGeneration;
}

void TDataSet::destroyFields()
{
    m_fields.m_items.clear();
}

void TDataSet::RecreateFields()
{
    createFields();
    if (Active())
        DataEvent(TDataEvent::LayoutChange);
}

void TDataSet::ResetCursor()
{
    m_pos = 0;
    m_bof = true;
    m_eof = RecordCount() == 0;
}

void TDataSet::SetActive(bool value)
{
    if (value)
        Open();
    else
        Close();
}

void TDataSet::Open()
{
    if (Active())
        return;
    checkNotWriting();
    fire(BeforeOpen);
    try {
        InternalOpen();
    } catch (...) {
        // The state is still dsInactive here, so dropping what InternalOpen had already handed
        // over leaves a dataset that can be opened again.
        m_base.reset();
        m_baseRows = 0;
        m_store = TRecordStore();
        throw;
    }
    if (!m_base && !m_store.ordered)
        m_store.ordered = true; // records of our own only
    ++m_generation;
    // Has to follow InternalOpen, which fills the field definitions the fields are made from.
    createFields();
    m_modified = false;
    // Assigned directly instead of through setState, so that the cursor is reset before the links
    // hear of the change.
    m_state = dsBrowse;
    ResetCursor();
    DataEvent(TDataEvent::StateChange);
    fire(AfterOpen);
    fire(AfterScroll);
}

void TDataSet::Close()
{
    if (!Active())
        return;
    checkNotWriting();
    fire(BeforeClose);
    m_buffer.clear();
    m_oldValues.clear();
    m_assigned.clear();
    m_modified = false;
    m_state = dsInactive;
    // The records are still in place at this point, so a subclass can take them out with
    // TakeRecords before they are dropped below.
    InternalClose();
    m_base.reset();
    m_baseRows = 0;
    m_baseColumns = 0;
    m_store = TRecordStore();
    ++m_generation;
    DataEvent(TDataEvent::StateChange);
    // The fields go only after StateChange was sent, so a link that reacts to the closing does not
    // meet fields that are already destroyed.
    destroyFields();
    fire(AfterClose);
}

// ---- navigation -------------------------------------------------------------------------------

bool TDataSet::IsEmpty() const
{
    return RecordCount() == 0;
}

qint64 TDataSet::RecNo() const
{
    if (m_state == dsInsert)
        return m_insertPos + 1;
    if (RecordCount() == 0)
        return 0;
    return m_pos + 1;
}

void TDataSet::scrollTo(qint64 index, bool bof, bool eof)
{
    const qint64 distance = index - m_pos;
    m_pos = index;
    m_bof = bof;
    m_eof = eof;
    // A move that hits either end has distance 0 but sets a flag, and links are told of that too.
    // Only a move that changes neither position nor flags stays silent.
    if (distance != 0 || bof || eof)
        DataEvent(TDataEvent::DataSetScroll, distance);
}

void TDataSet::First()
{
    checkActive();
    CheckBrowseMode();
    fire(BeforeScroll);
    scrollTo(0, true, RecordCount() == 0);
    fire(AfterScroll);
}

void TDataSet::Last()
{
    checkActive();
    CheckBrowseMode();
    // The handler may stop before the last row, which is why the record count is read only
    // afterwards.
    if (OnFetchAll && MoreRows())
        OnFetchAll(this);
    else
        FetchAllRows();
    fire(BeforeScroll);
    const qint64 count = RecordCount();
    scrollTo(count > 0 ? count - 1 : 0, count == 0, true);
    fire(AfterScroll);
}

void TDataSet::Next()
{
    MoveBy(1);
}
void TDataSet::Prior()
{
    MoveBy(-1);
}

int TDataSet::MoveBy(int distance)
{
    checkActive();
    CheckBrowseMode();
    const qint64 count = RecordCount();
    if (count == 0) {
        m_bof = m_eof = true;
        return 0;
    }
    fire(BeforeScroll);
    qint64 target = std::clamp(m_pos + distance, qint64(0), count - 1);
    // With 10 records and the cursor at index 7, MoveBy(5) clamps 12 to 9 and moves 2; 2 < 5 sets
    // Eof. Landing exactly on the last record leaves Eof false, so a loop over Next() still sees
    // that record.
    const int moved = int(target - m_pos);
    // A distance of 0 keeps both flags as they are.
    bool bof = m_bof, eof = m_eof;
    if (distance > 0) {
        bof = false;
        eof = moved < distance;
    } else if (distance < 0) {
        eof = false;
        bof = moved > distance;
    }
    scrollTo(target, bof, eof);
    fire(AfterScroll);
    return moved;
}

void TDataSet::SetRecNo(qint64 value)
{
    checkActive();
    CheckBrowseMode();
    const qint64 count = RecordCount();
    if (value < 1 || value > count)
        throw EDatabaseError(
            QStringLiteral("Record number %1 is out of range (1 to %2)").arg(value).arg(count));
    fire(BeforeScroll);
    scrollTo(value - 1, false, false);
    fire(AfterScroll);
}

// ---- editing ----------------------------------------------------------------------------------

TCell TDataSet::CurrentCell(int field) const
{
    // Until the post is done the new values exist only in the buffer; the layers still hold the
    // old ones.
    if (m_state == dsEdit || m_state == dsInsert)
        return field < m_buffer.size() ? m_buffer[field] : TCell::Null();
    if (m_state == dsInactive || RecordCount() == 0)
        return TCell::Null();
    return cellByKey(keyAt(m_pos), field);
}

bool TDataSet::CurrentStoredCell(int field, Access::CellScratch &scratch, QByteArrayView &bytes,
                                 bool &null) const
{
    if (m_state != dsBrowse || !m_base || field < 0 || field >= m_baseColumns ||
        m_pos >= postedCount())
        return false;
    const qint64 key = keyAt(m_pos);
    // Inserted and edited records live in the owned rows; reading the result for them would give
    // stale bytes or a negative row number.
    if (key < 0 || (!m_store.edited.isEmpty() && m_store.edited.contains(key)))
        return false;
    // readCell returns true for a value and false for null, hence the negation.
    null = !m_base->readCell(key, field, scratch, bytes);
    return true;
}

bool TDataSet::KeepsStorageClasses() const
{
    return m_base && m_base->keepsStorageClasses();
}

QString TDataSet::BaseTypeName(int field) const
{
    return m_base && field >= 0 && field < m_baseColumns ? m_base->column(field).nativeType
                                                         : QString();
}

void TDataSet::SetCurrentCell(int field, TCell cell)
{
    checkEditing();
    // An index outside the buffer is ignored without an error.
    if (field < 0 || field >= m_buffer.size())
        return;
    m_buffer[field] = std::move(cell);
    // ApplyInsert and ApplyUpdate receive these flags, so a store can tell a field set to null
    // from one that was never touched.
    m_assigned[field] = true;
    m_modified = true;
    DataEvent(TDataEvent::RecordChange, 0, m_fields[field]);
}

void TDataSet::CheckBrowseMode()
{
    checkActive();
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    // Must come before the test of m_modified: text still pending in a control may be the only
    // change, and without this it would be cancelled instead of posted.
    DataEvent(TDataEvent::UpdateData);
    if (m_modified)
        Post();
    else
        Cancel();
    // Still editing after Post or Cancel means the record could not be left; aborting keeps the
    // caller from moving away from it.
    if (m_state == dsEdit || m_state == dsInsert)
        throw EAbort();
}

void TDataSet::Edit()
{
    if (m_state == dsEdit || m_state == dsInsert)
        return;
    checkActive();
    if (RecordCount() == 0) {
        Append();
        return;
    }
    checkCanModify();
    fire(BeforeEdit);
    m_buffer = RecordValues(m_pos);
    // Kept unchanged beside the buffer so that ApplyUpdate gets the values from before the edit
    // along with the new ones.
    m_oldValues = m_buffer;
    m_assigned = QVector<bool>(m_buffer.size(), false);
    m_modified = false;
    // Switched only once the buffer is filled, since CurrentCell reads from it as soon as the
    // state is dsEdit.
    setState(dsEdit);
    fire(AfterEdit);
}

void TDataSet::checkCanModify() const
{
    if (!CanModify())
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

void TDataSet::Insert()
{
    startInsert(false);
}

void TDataSet::Append()
{
    startInsert(true);
}

void TDataSet::startInsert(bool append)
{
    checkActive();
    CheckBrowseMode();
    checkCanModify();
    fire(BeforeInsert);
    fire(BeforeScroll);
    const qint64 count = RecordCount();
    // With 5 records and the cursor at index 2, Insert takes position 2 and pushes that record
    // down, while Append takes position 5.
    const qint64 position = append || count == 0 ? count : m_pos;
    // leaveEditing returns the cursor here when the insert is given up.
    m_posBeforeInsert = m_pos;
    m_buffer = TRecordValues(m_fields.Count());
    m_oldValues.clear();
    m_assigned = QVector<bool>(m_buffer.size(), false);
    m_modified = false;
    m_insertPos = position;
    m_bof = m_eof = false;
    // Set directly so that RowInserted goes out before StateChange, at a time when RecordCount()
    // already includes the new row.
    m_state = dsInsert;
    DataEvent(TDataEvent::RowInserted, position);
    DataEvent(TDataEvent::StateChange);
    fire(AfterInsert);
    fire(AfterScroll);
}

void TDataSet::Post()
{
    checkActive();
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    DataEvent(TDataEvent::UpdateData);
    fire(BeforePost);
    TRecordValues posted;
    // Remembered now because finishPost and dropInsert change the state before the post is over.
    const bool inserting = m_state == dsInsert;
    // A notice of a post that was stored all the same is told once the row took its place.
    std::exception_ptr notice;
    bool dropped = false;
    writeAgainOnLostSession([&] {
        // The store writes a copy: a refusal leaves the user's values as they were.
        posted = m_buffer;
        runWrite(
            [&] {
                try {
                    if (inserting)
                        ApplyInsert(posted, m_assigned);
                    else
                        ApplyUpdate(m_oldValues, posted, m_assigned);
                } catch (const EPostedNotice &e) {
                    // Caught inside the write, so runWrite takes it for a success and still calls
                    // the second function, which gives the row its place or drops it.
                    notice = std::current_exception();
                    dropped = inserting && e.Dropped;
                }
            },
            [&] {
                if (dropped)
                    dropInsert();
                else
                    finishPost(inserting, posted);
            });
    });
    if (notice)
        std::rethrow_exception(notice);
}

void TDataSet::finishPost(bool Inserted, TRecordValues &Posted)
{
    m_buffer = std::move(Posted);
    if (Inserted) {
        // The key is worked out before the row is added: with 2 owned rows it becomes -3, and
        // -(-3) - 1 gives slot 2, where the next line puts the values.
        const qint64 key = -qint64(m_store.owned.size()) - 1;
        m_store.owned.push_back(m_buffer);
        ensureOrdered();
        m_store.order.insert(m_store.order.begin() + m_insertPos, key);
        m_pos = m_insertPos;
        m_insertPos = -1;
    } else {
        const qint64 key = keyAt(m_pos);
        if (key < 0) {
            // A record of our own is overwritten in its slot; its key and place in the order stay.
            m_store.owned[size_t(-key - 1)] = m_buffer;
        } else {
            const auto it = m_store.edited.constFind(key);
            if (it != m_store.edited.constEnd()) {
                // A base row edited before reuses its slot, so repeated edits do not make the
                // store grow.
                m_store.owned[size_t(*it)] = m_buffer;
            } else {
                // The slot number is the size before push_back, so these two lines must keep their
                // order.
                m_store.edited.insert(key, int(m_store.owned.size()));
                m_store.owned.push_back(m_buffer);
            }
        }
    }
    m_buffer.clear();
    m_oldValues.clear();
    m_assigned.clear();
    m_modified = false;
    m_bof = m_eof = false;
    setState(dsBrowse);
    DataEvent(TDataEvent::RecordChange);
    fire(AfterPost);
}

void TDataSet::dropInsert()
{
    // Done, but nothing of it is where the dataset reads: the row goes as a cancelled one.
    leaveEditing();
}

void TDataSet::Cancel()
{
    checkActive();
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    fire(BeforeCancel);
    leaveEditing();
}

// Shared by Cancel and by an insert whose row was dropped after a successful write, so AfterCancel
// fires in both cases.
void TDataSet::leaveEditing()
{
    const bool inserting = m_state == dsInsert;
    // Saved before m_insertPos is cleared, because RowRemoved must name the display row that
    // disappears.
    const qint64 insertPos = m_insertPos;
    m_buffer.clear();
    m_oldValues.clear();
    m_assigned.clear();
    m_modified = false;
    m_insertPos = -1;
    m_state = dsBrowse;
    if (inserting) {
        const qint64 count = RecordCount();
        // RecordCount() no longer counts the new row here. After an Append at 5 from index 2 the
        // cursor goes back to 2; the minimum keeps it inside the records.
        m_pos = count == 0 ? 0 : std::min(m_posBeforeInsert, count - 1);
        m_bof = count == 0;
        m_eof = count == 0;
        DataEvent(TDataEvent::RowRemoved, insertPos);
    } else {
        DataEvent(TDataEvent::RecordChange);
    }
    DataEvent(TDataEvent::StateChange);
    fire(AfterCancel);
}

void TDataSet::Delete()
{
    checkActive();
    // A record still being inserted was never stored, so deleting it is only a cancel and
    // ApplyDelete is not called.
    if (m_state == dsInsert) {
        Cancel();
        return;
    }
    if (RecordCount() == 0)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    checkCanModify();
    if (m_state == dsEdit)
        Cancel();
    fire(BeforeDelete);
    fire(BeforeScroll);
    // An owned copy, so the values stay readable while the write may run on another thread.
    const TRecordValues deleted = RecordValues(m_pos);
    writeAgainOnLostSession(
        [&] { runWrite([&] { ApplyDelete(deleted); }, [this] { finishDelete(); }); });
}

void TDataSet::finishDelete()
{
    ensureOrdered();
    const qint64 position = m_pos;
    const qint64 key = m_store.order[size_t(position)];
    m_store.order.erase(m_store.order.begin() + position);
    // The slot is emptied, not erased: the other negative keys and the edited map hold slot
    // numbers, and erasing one would shift those behind it onto wrong rows.
    if (key < 0)
        m_store.owned[size_t(-key - 1)] = TRecordValues();
    else if (m_store.edited.contains(key))
        m_store.owned[size_t(m_store.edited.take(key))] = TRecordValues();
    const qint64 count = RecordCount();
    // Deleting index 1 of 5 keeps position 1, now the following record; deleting index 4 steps
    // back to 3.
    m_pos = count == 0 ? 0 : std::min(position, count - 1);
    m_bof = count == 0;
    m_eof = count == 0;
    DataEvent(TDataEvent::RowRemoved, position);
    // Sent with distance 0 because a different record may now stand at the cursor although its
    // position did not change.
    DataEvent(TDataEvent::DataSetScroll, 0);
    fire(AfterDelete);
    fire(AfterScroll);
}

void TDataSet::AppendRecord(const QVariantList &values)
{
    Append();
    // Surplus values are ignored; fields without a value stay null and unassigned.
    const int n = std::min(int(values.size()), m_fields.Count());
    for (int i = 0; i < n; ++i)
        m_fields[i]->SetAsVariant(values[i]);
    Post();
}

void TDataSet::Refresh()
{
    checkActive();
    CheckBrowseMode();
    // The place is kept by number, not by key, so after a re-read the cursor may stand on another
    // record.
    const qint64 position = m_pos;
    InternalRefresh();
    const qint64 count = RecordCount();
    m_pos = count == 0 ? 0 : std::min(position, count - 1);
    m_bof = m_eof = count == 0;
    DataEvent(TDataEvent::DataSetChange);
}

// ---- bookmarks and search ---------------------------------------------------------------------

TBookmark TDataSet::GetBookmark() const
{
    TBookmark bookmark;
    // A record being inserted has no key yet, so it yields an invalid bookmark.
    if (!Active() || m_state == dsInsert || RecordCount() == 0)
        return bookmark;
    bookmark.Key = keyAt(m_pos);
    bookmark.Generation = m_generation;
    bookmark.Valid = true;
    return bookmark;
}

bool TDataSet::BookmarkValid(const TBookmark &bookmark) const
{
    return bookmark.Valid && Active() && bookmark.Generation == m_generation &&
           indexOfKey(bookmark.Key) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark &bookmark)
{
    checkActive();
    CheckBrowseMode();
    // The generation is compared before the key is looked up, since after a reopen the same key
    // can belong to a different record.
    const qint64 index =
        bookmark.Valid && bookmark.Generation == m_generation ? indexOfKey(bookmark.Key) : -1;
    if (index < 0)
        throw EDatabaseError(QStringLiteral("Record not found"));
    fire(BeforeScroll);
    scrollTo(index, false, false);
    fire(AfterScroll);
}

bool TDataSet::matches(const TField *field, const TCell &cell, const QVariant &value,
                       TLocateOptions options) const
{
    // Searching for null finds null cells, and the next test keeps a null cell from matching
    // anything else.
    if (!value.isValid() || value.isNull())
        return cell.null;
    if (cell.null)
        return false;
    const TFieldType type = field->DataType();
    auto textMatch = [&](const QString &text) {
        const QString wanted = value.toString();
        const Qt::CaseSensitivity cs =
            options & loCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (options & loPartialKey)
            return text.startsWith(wanted, cs);
        return text.compare(wanted, cs) == 0;
    };
    // The search options work only in this branch; numbers, dates and other types are compared
    // whole.
    if (IsTextFieldType(type) || IsBinaryFieldType(type) || type == ftUnknown)
        return textMatch(field->TextOf(cell));
    TCell wanted;
    try {
        wanted = field->CellFromVariant(value);
    } catch (const Exception &) {
        // A value that cannot be converted to the field's type counts as no match, not as an
        // error.
        return false;
    }
    if (wanted.null)
        return false;
    const QVariant a = field->VariantOf(cell);
    const QVariant b = field->VariantOf(wanted);
    if (field->IsNumeric()) {
        bool okA = false, okB = false;
        // Whole numbers are compared as integers first, because a double cannot tell
        // 9007199254740993 from 9007199254740992.
        const qint64 ia = cell.value.toLongLong(&okA), ib = wanted.value.toLongLong(&okB);
        if (okA && okB)
            return ia == ib;
        return a.toDouble() == b.toDouble();
    }
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime();
    return a == b;
}

bool TDataSet::Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options)
{
    checkActive();
    CheckBrowseMode();
    QList<TField *> fields;
    for (const QString &name : keyFields.split(u';', Qt::SkipEmptyParts))
        fields.append(FieldByName(name.trimmed()));
    if (fields.isEmpty())
        return false;
    QVariantList values;
    // A single key field takes the value as it is; a list is expected only for two or more fields.
    if (fields.size() == 1)
        values.append(keyValues);
    else
        values = keyValues.toList();
    if (values.size() != fields.size())
        throw EDatabaseError(QStringLiteral("Locate needs one value per key field"));
    // The search covers only rows read so far. It reads by key without moving the cursor, so a
    // failed search sends no scroll event.
    const qint64 count = RecordCount();
    for (qint64 i = 0; i < count; ++i) {
        const qint64 key = keyAt(i);
        bool all = true;
        for (qsizetype f = 0; f < fields.size() && all; ++f)
            all = matches(fields[f], cellByKey(key, fields[f]->Index()), values[f], options);
        if (all) {
            fire(BeforeScroll);
            scrollTo(i, false, false);
            fire(AfterScroll);
            return true;
        }
    }
    return false;
}

// ---- controls ---------------------------------------------------------------------------------

void TDataSet::DisableControls()
{
    // Calls nest, and only the outermost one records the state to compare with later.
    if (m_disableCount++ == 0) {
        m_eventsPending = false;
        m_stateWhenDisabled = m_state;
    }
}

void TDataSet::EnableControls()
{
    // An EnableControls without a matching disable does nothing, so the count cannot fall below
    // zero.
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    if (!m_eventsPending)
        return;
    m_eventsPending = false;
    if (m_state != m_stateWhenDisabled)
        DataEvent(TDataEvent::StateChange);
    DataEvent(TDataEvent::DataSetChange);
}

void TDataSet::DataEvent(TDataEvent event, qint64 info, TField *field)
{
    // Counted before the pause is tested, so a link can find out about a layout change it was
    // never sent.
    if (event == TDataEvent::LayoutChange)
        ++m_layoutGeneration;
    if (m_disableCount > 0) {
        // Only the fact that something happened is kept, not which event. UpdateData is held back
        // too, so a post during the pause does not collect text pending in controls.
        m_eventsPending = true;
        return;
    }
    // Every source hears the event although one fails; the first error then goes to the caller.
    std::exception_ptr error;
    const auto sources = m_dataSources;
    for (TDataSource *source : sources) {
        try {
            source->dataEvent(event, info, field);
        } catch (...) {
            if (!error)
                error = std::current_exception();
        }
    }
    if (error)
        std::rethrow_exception(error);
}

// ---- display rows -----------------------------------------------------------------------------

qint64 TDataSet::DisplayRowCount() const
{
    return RecordCount();
}

// While inserting, m_pos still holds the old position, so the new row's place is given instead.
qint64 TDataSet::CurrentDisplayRow() const
{
    if (m_state == dsInsert)
        return m_insertPos;
    return RecordCount() == 0 ? -1 : m_pos;
}

TCell TDataSet::DisplayCell(qint64 row, int field) const
{
    if (m_state == dsInsert) {
        if (row == m_insertPos)
            return field < m_buffer.size() ? m_buffer[field] : TCell::Null();
        // With an insert at row 2, rows 0 and 1 are posted records 0 and 1, row 2 is the buffer,
        // and row 3 is posted record 2.
        if (row > m_insertPos)
            --row;
    } else if (m_state == dsEdit && row == m_pos) {
        return field < m_buffer.size() ? m_buffer[field] : TCell::Null();
    }
    if (row < 0 || row >= postedCount())
        return TCell::Null();
    return cellByKey(keyAt(row), field);
}

TBookmark TDataSet::DisplayRowBookmark(qint64 row) const
{
    TBookmark bookmark;
    if (m_state == dsInsert) {
        if (row == m_insertPos)
            return bookmark;
        // The same shift as in DisplayCell; the two must agree, or a bookmark would name a
        // different record than the row shows.
        if (row > m_insertPos)
            --row;
    }
    if (row < 0 || row >= postedCount())
        return bookmark;
    bookmark.Key = keyAt(row);
    bookmark.Generation = m_generation;
    bookmark.Valid = true;
    return bookmark;
}
