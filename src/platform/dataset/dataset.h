#pragma once

// The dataset: a cursor over records with fields, edit states and notifications to the data
// links of its data sources.
//
// Records come from two places. A subclass may give a driver result (SetBaseResult): its rows
// are read in place, cell by cell, and never copied. Records that were inserted, and base rows
// that were edited, are kept as owned values beside it (an overlay); a row order list exists
// only once a record was inserted or deleted. So a million-row result opens in constant time
// and costs nothing beyond the result's own memory until rows are changed.

#include "platform/access/driver.h"
#include "platform/dataset/field.h"

#include <QHash>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class TDataSource;

// Raised by a store whose write is done, to tell the user what became of the record: the record
// is posted all the same (it leaves insert state, so a second Post cannot write it again), and
// the message is shown. A Dropped insert stored no row where the dataset reads: it leaves the
// dataset instead of taking its place there.
class EPostedNotice : public EDatabaseError
{
public:
    using EDatabaseError::EDatabaseError;
    bool Dropped = false;
};

enum TDataSetState {
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsNewValue // named by callers that test for it; these datasets never enter it
};

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int;

using TDataSetNotifyEvent = std::function<void(TDataSet *)>;

// What a dataset tells its data sources and, through them, the data links.
enum class TDataEvent {
    StateChange,   // state changed (open and close included)
    DataSetChange, // anything may have changed: re-read everything
    LayoutChange,  // field visibility or labels changed
    RecordChange,  // a value of the current record changed (field given) or was reverted
    DataSetScroll, // the cursor moved by `info` records
    UpdateData,    // before a post: controls write their pending text into the fields
    RowInserted,   // a row appeared at display row `info` (an insert started)
    RowRemoved     // the row at display row `info` went away (delete, cancelled insert)
};

// A stable mark of a record; it survives inserts and deletes of other records, not a reopen.
struct TBookmark {
    qint64 Key = 0;
    quint64 Generation = 0;
    bool Valid = false;
    bool IsValid() const { return Valid; }
};

class TDataSet
{
public:
    TDataSet();
    virtual ~TDataSet();
    TDataSet(const TDataSet &) = delete;
    TDataSet &operator=(const TDataSet &) = delete;

    // Opening and closing.
    virtual void Open();
    virtual void Close();
    bool Active() const { return m_state != dsInactive; }
    void SetActive(bool value);
    TDataSetState State() const { return m_state; }

    // Fields, made from the field definitions at open and released at close.
    TFieldDefs &FieldDefs() { return m_fieldDefs; }
    const TFieldDefs &FieldDefs() const { return m_fieldDefs; }
    const TFields &Fields() const { return m_fields; }
    int FieldCount() const { return m_fields.Count(); }
    TField *FieldByName(const QString &name) const { return m_fields.FieldByName(name); }
    TField *FindField(const QString &name) const { return m_fields.FindField(name); }

    // Navigation. Moving first posts a pending edit (or cancels an unchanged one).
    void First();
    void Last(); // reads the rows not read yet first
    void Next();
    void Prior();
    int MoveBy(int distance); // records actually moved
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    bool IsEmpty() const;
    qint64 RecNo() const; // 1-based; 0 when empty or inactive
    void SetRecNo(qint64 value);
    // The records, with one being inserted counted already.
    qint64 RecordCount() const;

    // Editing.
    virtual bool CanModify() const { return true; }
    virtual void Edit(); // on an empty dataset: Append
    virtual void Insert();
    virtual void Append();
    virtual void Post();
    virtual void Cancel();
    virtual void Delete();
    // In edit or insert state: post when modified, else cancel. Raises EAbort when a post
    // left the record in edit state.
    void CheckBrowseMode();
    bool Modified() const { return m_modified; }
    void AppendRecord(const QVariantList &values);
    virtual void Refresh();
    // When set, the write of a posted or deleted record to its store runs through it (a data
    // page runs it on a worker, so that the window goes on while the server works); it
    // returns when the write is done. The write touches no widget; what it raises is raised
    // by Post or Delete on the caller's thread. The runner calls Done on the caller's thread
    // once Write has ended, at the latest before it returns: a stored record takes its place
    // then, also when the runner returns only later (another wait's event loop runs above it).
    std::function<void(const std::function<void()> &Write, const std::function<void()> &Done)>
        WriteRunner;
    // True while a post or delete writes the record: meanwhile the record cannot be changed,
    // moved, posted again, refreshed or closed (those raise), only read.
    bool Writing() const { return m_writing; }

    // Bookmarks and search.
    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark &bookmark); // raises when the record is gone
    bool BookmarkValid(const TBookmark &bookmark) const;
    // Fields separated by ';'; several values as a QVariantList. Moves to the first match.
    bool Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options = 0);

    // While disabled no data link hears anything; enabling sends one data-set change.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    // A post or delete whose write failed because the server had ended the session before
    // the write went out (EDatabaseError::NotRun): true when a session is open again, and the
    // write goes once more; false leaves the record as it was, without a message.
    std::function<bool(TDataSet *)> SessionLost;

    // Rows the source has not handed over yet (a result read in batches as it is needed).
    virtual bool MoreRows() const { return false; }
    // Reads the next batch of rows after the last (about `count`; 0 lets the source choose)
    // and returns how many came. The rows read before stay, unless the dataset reads once.
    // Without `wait` nothing is read while another thread uses the source's session.
    virtual qint64 FetchMoreRows(qint64 /*count*/ = 0, bool /*wait*/ = true) { return 0; }
    void FetchAllRows();
    // Told, on the thread that asked, when a batch read in the background has joined the
    // rows: how many came, and the error that ended the reading (null when none).
    using TFetchDoneEvent = std::function<void(qint64 Rows, std::exception_ptr Error)>;
    // Reads the next batch on another thread, so the caller's thread goes on; the rows join
    // through the caller thread's event loop, then Done is called. False (Done not called)
    // where the source cannot, when nothing is left, or while a batch is being read.
    virtual bool FetchMoreRowsInBackground(qint64 /*count*/, TFetchDoneEvent /*Done*/)
    {
        return false;
    }
    virtual bool FetchingRows() const { return false; }
    // Memory the rows read in batches may take beyond the first batch: older batches move to
    // a private temporary file and are read back when shown again (<= 0 keeps them all).
    qint64 RowWindowBytes = qint64(16) << 20;
    // Rows that were moved there.
    qint64 SpilledRows() const;
    // When set, Last() leaves the reading of the rows not read yet to it (a page reads them
    // with progress and Stop) and moves to the last row read so far.
    std::function<void(TDataSet *)> OnFetchAll;

    // Records as a grid shows them (RecordCount of them): the posted records plus, while
    // inserting, the new one at its place. Reading does not move the cursor.
    qint64 DisplayRowCount() const;
    qint64 CurrentDisplayRow() const; // -1 when there is none
    TCell DisplayCell(qint64 row, int field) const;
    TBookmark DisplayRowBookmark(qint64 row) const; // invalid for the row being inserted

    // The current record's value (the edit buffer while editing); used by TField.
    TCell CurrentCell(int field) const;
    // The current record's cell read in place where the record is a row as the result holds
    // it (browsing, not edited), as Access::DriverResult::readCell reads it: true with `null`
    // and `bytes` set; false where the cell is only read through CurrentCell.
    bool CurrentStoredCell(int field, Access::CellScratch &scratch, QByteArrayView &bytes,
                           bool &null) const;
    void SetCurrentCell(int field, TCell cell);
    // The rows read keep a storage class per value (SQLite, whose columns keep any value).
    bool KeepsStorageClasses() const;
    // The server's type name of the field's column as the rows describe it ("bytea"); empty
    // where none is told.
    QString BaseTypeName(int field) const;

    // Counts field re-creations and layout changes, so links notice them after a pause.
    quint64 LayoutGeneration() const { return m_layoutGeneration; }
    void DataEvent(TDataEvent event, qint64 info = 0, TField *field = nullptr);

protected:
    // Fills the field definitions and gives the records (SetBaseResult or owned records).
    virtual void InternalOpen() {}
    virtual void InternalClose() {}
    // Re-reads the records; the default keeps them.
    virtual void InternalRefresh() {}
    // Write a posted or deleted record to its store; raising leaves the record as it was
    // (still in edit or insert state with the user's values, or not deleted). A store that
    // fills in values itself (generated keys, defaults, computed columns) puts what it stored
    // into the posted values, which the record then shows.
    virtual void ApplyInsert(TRecordValues &values, const QVector<bool> &assigned) {}
    virtual void ApplyUpdate(const TRecordValues &oldValues, TRecordValues &newValues,
                             const QVector<bool> &assigned)
    {
    }
    virtual void ApplyDelete(const TRecordValues &values) {}

    void SetBaseResult(std::unique_ptr<Access::DriverResult> result);
    // Adds a later batch of the base result's rows (same columns) after its rows. With
    // `dropEarlier` the rows before are released; their positions read as NULL from then on.
    // Otherwise rows beyond RowWindowBytes move to a temporary file; raises when that fails
    // (the batch has joined, no row is lost). A cell read before may point into a batch that
    // moved out: read cells again after a batch joins.
    void AppendBaseRows(std::unique_ptr<Access::DriverResult> batch, bool dropEarlier);
    // The base result has all its rows: waits until the rows moving to the temporary file are
    // written, and raises when that failed and AppendBaseRows did not raise it (no row is lost).
    void EndBaseRows();
    const Access::DriverResult *BaseResult() const { return m_base.get(); }
    // Field definitions from a result's columns; repeated names get "_1", "_2" ...
    void FieldDefsFromResult(const Access::DriverResult &result);
    // Rebuilds the fields of an open dataset from changed definitions.
    void RecreateFields();
    TRecordValues RecordValues(qint64 index) const;
    void ResetCursor();

    // The records apart from the base result, so an in-memory dataset keeps them while closed.
    struct TRecordStore {
        std::vector<qint64> order;
        bool ordered = false;
        std::vector<TRecordValues> owned;
        QHash<qint64, int> edited;
    };
    TRecordStore TakeRecords();
    void RestoreRecords(TRecordStore &&store);
    void ClearRecords();

private:
    friend class TDataSource;
    qint64 keyAt(qint64 index) const
    {
        return m_store.ordered ? m_store.order[size_t(index)] : index;
    }
    TCell cellByKey(qint64 key, int field) const;
    TRecordValues valuesByKey(qint64 key) const;
    qint64 indexOfKey(qint64 key) const;
    qint64 postedCount() const;
    void ensureOrdered();
    void checkActive() const;
    void checkEditing() const;
    void checkNotWriting() const;
    // Runs the store's write through WriteRunner (or here), then Stored once it succeeded;
    // an error of either is raised here.
    void runWrite(const std::function<void()> &write, const std::function<void()> &Stored);
    // Runs Write; once more after SessionLost where it failed before anything of it ran.
    void writeAgainOnLostSession(const std::function<void()> &Write);
    void finishPost(bool Inserted, TRecordValues &Posted);
    void dropInsert();
    // Leaves edit or insert state without writing (a removed insert's row goes).
    void leaveEditing();
    void finishDelete();
    void createFields();
    void destroyFields();
    void setState(TDataSetState state);
    void startInsert(bool append);
    void checkCanModify() const;
    void scrollTo(qint64 index, bool bof, bool eof);
    bool matches(const TField *field, const TCell &cell, const QVariant &value,
                 TLocateOptions options) const;
    void fire(const TDataSetNotifyEvent &event)
    {
        if (event)
            event(this);
    }

    TFieldDefs m_fieldDefs;
    TFields m_fields;
    TDataSetState m_state = dsInactive;

    std::unique_ptr<Access::DriverResult> m_base;
    qint64 m_baseRows = 0;
    int m_baseColumns = 0;
    TRecordStore m_store;

    qint64 m_pos = 0;
    bool m_bof = true;
    bool m_eof = true;

    TRecordValues m_buffer;    // the record being edited or inserted
    TRecordValues m_oldValues; // its values before the edit
    QVector<bool> m_assigned;  // fields set since the edit began
    bool m_modified = false;
    bool m_writing = false;
    qint64 m_insertPos = -1;
    qint64 m_posBeforeInsert = 0;

    quint64 m_generation = 0;
    quint64 m_layoutGeneration = 0;
    int m_disableCount = 0;
    bool m_eventsPending = false;
    TDataSetState m_stateWhenDisabled = dsInactive;
    std::vector<TDataSource *> m_dataSources;
};
