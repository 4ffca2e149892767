#include "platform/access/dbquery.h"
#include "platform/access/keyedwrite.h"
#include "resources/uistrings.h"
#include "resources/uistringsextra.h"

#include <QThread>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <limits>
#include <optional>
#include <thread>

using Lock = std::lock_guard<std::recursive_mutex>;

// ---- TDBReadOnlyQuery -------------------------------------------------------------------------

TDBReadOnlyQuery::TDBReadOnlyQuery(TDBConnection *connection) : m_connection(connection) {}

TDBReadOnlyQuery::~TDBReadOnlyQuery()
{
    try {
        Close();
    } catch (...) {
        // Closing releases memory only; handlers that raise must not stop a destructor.
    }
}

void TDBReadOnlyQuery::SetConnection(TDBConnection *connection)
{
    if (m_connection == connection)
        return;
    Close();
    m_connection = connection;
}

void TDBReadOnlyQuery::SetSQL(const QString &text)
{
    // Split at LF only: a CR stays at its line's end, so the joined text is the one given.
    m_sql = text.split(u'\n');
}

TDBConnection &TDBReadOnlyQuery::connection() const
{
    if (!m_connection)
        throw EDatabaseError(QStringLiteral("The query has no connection"));
    return *m_connection;
}

const Access::ColumnInfo *TDBReadOnlyQuery::ColumnInfo(int fieldIndex) const
{
    return fieldIndex >= 0 && fieldIndex < m_columns.size() ? &m_columns[fieldIndex] : nullptr;
}

std::unique_ptr<Access::DriverCursor> TDBReadOnlyQuery::TakeNextResult()
{
    if (m_background) {
        checkBackgroundWait();
        joinBackground(true);
    }
    if (m_cursor) {
        const auto lock = connection().LockSession();
        return m_cursor->takeNextResult();
    }
    if (m_nextFailure)
        std::rethrow_exception(std::exchange(m_nextFailure, nullptr));
    return std::move(m_nextResult);
}

void TDBReadOnlyQuery::OpenResultCursor(std::unique_ptr<Access::DriverCursor> Cursor)
{
    m_givenCursor = std::move(Cursor);
    try {
        Open();
    } catch (...) {
        m_givenCursor.reset();
        throw;
    }
}

bool TDBReadOnlyQuery::NextResultMayFollow() const
{
    if (m_cursor) {
        const auto lock = connection().LockSession();
        return m_cursor->nextResultMayFollow();
    }
    return m_nextResult || m_nextFailure;
}

void TDBReadOnlyQuery::rowsEnded(std::exception_ptr error)
{
    if (OnRowsEnded)
        OnRowsEnded(error);
}

struct TDBReadOnlyQuery::TBackgroundFetch {
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    bool ended = false; // the cursor had no more rows
    std::unique_ptr<Access::DriverResult> rows;
    std::exception_ptr error;
    TFetchDoneEvent notify;
    int count = 0;
    // Reading every row, under `lock`: the reader asked for this batch before it came, so the
    // worker goes on to the next ones (`next`) at once; `stop` once nobody will.
    bool wanted = false;
    bool stop = false;
    // The query let go of the read (it closed while the session was busy): nobody is told.
    bool detached = false;
    std::shared_ptr<TBackgroundFetch> next;
};

void TDBReadOnlyQuery::checkBackgroundWait() const
{
    // The batch being read waits for the session, which a worker's run (a post that waits on
    // a lock) may hold for good: the main thread does not wait for that.
    if (!m_background || !IsMainThread())
        return;
    {
        std::lock_guard guard(m_background->lock);
        if (m_background->done)
            return;
    }
    // The batch may take as long as the server does (a held cursor's COMMIT computes every
    // row): its reader uses the session, so the message is there.
    // (None once the reader has let go: its batch is done then.)
    const QString busy = connection().BusyMessage();
    if (!busy.isEmpty())
        throw EDatabaseError(busy);
}

bool TDBReadOnlyQuery::releaseCursorLater(std::unique_lock<std::recursive_mutex> &free)
{
    if (!m_cursor && !m_nextResult && !m_background)
        return false;
    if (!m_connection || !IsMainThread() || m_cursorLock.owns_lock())
        return false;
    free = std::unique_lock(m_connection->SessionLock(), std::try_to_lock);
    if (free.owns_lock()) {
        bool reading = false;
        if (m_background) {
            std::lock_guard guard(m_background->lock);
            reading = !m_background->done;
        }
        // Kept: the cursor is freed here, with no other thread between.
        if (!reading)
            return false;
    }
    free = {};
    // The session is another thread's now (a post waiting on a lock, a batch being read): the
    // window does not wait. The batches being read stop and tell nobody; the cursor goes once
    // they have ended and the session is free.
    std::vector<std::shared_ptr<TBackgroundFetch>> reads;
    for (std::shared_ptr<TBackgroundFetch> state = std::exchange(m_background, nullptr); state;) {
        state->notify = nullptr;
        std::lock_guard guard(state->lock);
        state->stop = true;
        state->detached = true;
        reads.push_back(state);
        state = state->next;
    }
    m_connection->ReleaseLater(
        BusyCaption, [reads = std::move(reads),
                      cursor = std::shared_ptr<Access::DriverCursor>(std::move(m_cursor)),
                      next = std::shared_ptr<Access::DriverCursor>(std::move(m_nextResult)),
                      session = &m_connection->SessionLock()]() mutable {
            for (const std::shared_ptr<TBackgroundFetch> &state : reads) {
                std::unique_lock guard(state->lock);
                state->finished.wait(guard, [&] { return state->done; });
            }
            std::lock_guard lock(*session);
            // The next set first, so that the cursor it follows knows nobody reads on.
            next.reset();
            cursor.reset();
        });
    return true;
}

void TDBReadOnlyQuery::closeCursor()
{
    std::unique_lock<std::recursive_mutex> free;
    if (releaseCursorLater(free)) {
        m_nextFailure = nullptr;
        return;
    }
    while (m_background) {
        // The reader uses the cursor: it ends first; nobody waits for its rows any more.
        {
            std::lock_guard guard(m_background->lock);
            m_background->stop = true;
        }
        m_background->notify = nullptr;
        joinBackground(false);
    }
    if (m_cursor || m_nextResult) {
        if (!free.owns_lock())
            free = std::unique_lock(connection().SessionLock());
        // The next set first, so that the cursor it follows knows nobody reads on.
        m_nextResult.reset();
        m_cursor.reset();
    }
    free = {};
    m_nextFailure = nullptr;
    if (m_cursorLock.owns_lock())
        m_cursorLock.unlock();
}

void TDBReadOnlyQuery::retireCursor()
{
    std::unique_ptr<Access::DriverCursor> next;
    std::exception_ptr failure;
    // A single pass (an export) takes only the first set; the rest is dropped with the cursor.
    try {
        if (!Unidirectional) {
            const auto lock = connection().LockSession();
            next = m_cursor->takeNextResult();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    closeCursor();
    m_nextResult = std::move(next);
    m_nextFailure = failure;
}

void TDBReadOnlyQuery::openCursor()
{
    closeCursor();
    if (Unidirectional)
        m_cursorLock = connection().LockSession();
    std::unique_ptr<Access::DriverResult> first;
    try {
        const auto lock = connection().LockSession();
        m_cursor = std::move(m_givenCursor);
        // The bulk path gives the program's canonical cells, not the server's text.
        if (!m_cursor && Unidirectional && BulkRead && !UserStatement)
            m_cursor = connection().OpenBulkReader(SQLText());
        if (!m_cursor)
            m_cursor = UserStatement ? connection().OpenCursorAsWritten(SQLText(), !Unidirectional)
                                     : connection().OpenCursor(SQLText(), !Unidirectional);
        first = m_cursor->fetch(BatchRows);
    } catch (...) {
        closeCursor();
        throw;
    }
    const qint64 affected = m_cursor->rowsAffected();
    if (!m_cursor->isOpen())
        retireCursor();
    m_columns.clear();
    if (first) {
        m_rowsAffected = affected >= 0 ? affected : first->rowCount();
        FieldDefsFromResult(*first);
        for (int i = 0; i < first->columnCount(); ++i)
            m_columns.append(first->column(i));
        SetBaseResult(std::move(first));
    } else {
        m_rowsAffected = affected;
        FieldDefs().Clear();
        SetBaseResult(nullptr);
    }
}

qint64 TDBReadOnlyQuery::FetchMoreRows(qint64 count, bool wait)
{
    if (m_background) {
        // The batch being read is the next one.
        if (!wait) {
            std::lock_guard guard(m_background->lock);
            if (!m_background->done)
                return 0;
        } else {
            checkBackgroundWait();
        }
        return joinBackground(true);
    }
    if (!m_cursor || !Active())
        return 0;
    // A read the caller waits for on the main thread never waits for a worker's run.
    std::unique_lock<std::recursive_mutex> lock;
    if (wait)
        lock = connection().LockSession();
    else if (lock = std::unique_lock(connection().SessionLock(), std::try_to_lock);
             !lock.owns_lock())
        return 0;
    std::unique_ptr<Access::DriverResult> batch;
    try {
        batch = m_cursor->fetch(int(qBound(qint64(0), count, qint64(1) << 24)));
    } catch (...) {
        lock = {};
        closeCursor();
        rowsEnded(std::current_exception());
        throw;
    }
    lock = {};
    return takeBatch(std::move(batch), !m_cursor->isOpen());
}

qint64 TDBReadOnlyQuery::takeBatch(std::unique_ptr<Access::DriverResult> batch, bool ended)
{
    if (ended)
        retireCursor();
    const qint64 rows = batch ? batch->rowCount() : 0;
    std::exception_ptr error;
    try {
        if (rows > 0) {
            m_rowsAffected += rows;
            AppendBaseRows(std::move(batch), Unidirectional);
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (ended && !Unidirectional) {
        // Moving the last rows out of memory may still fail; it is told now or never.
        try {
            EndBaseRows();
        } catch (...) {
            if (!error)
                error = std::current_exception();
        }
    }
    if (rows > 0)
        DataEvent(TDataEvent::DataSetChange);
    if (ended)
        rowsEnded(nullptr);
    if (error)
        std::rethrow_exception(error);
    return rows;
}

bool TDBReadOnlyQuery::FetchMoreRowsInBackground(qint64 count, TFetchDoneEvent Done)
{
    if (m_background && !m_background->notify && Done && count <= 0) {
        // The batch read ahead for a read of every row: told to this caller when it joins.
        m_background->notify = std::move(Done);
        std::lock_guard guard(m_background->lock);
        m_background->wanted = true;
        return true;
    }
    if (!m_cursor || !Active() || m_background || Unidirectional)
        return false;
    startBackground(int(qBound(qint64(0), count, qint64(1) << 24)), std::move(Done));
    return true;
}

void TDBReadOnlyQuery::startBackground(int rows, TFetchDoneEvent Done)
{
    if (!m_fetchContext || m_fetchContext->thread() != QThread::currentThread())
        m_fetchContext = std::make_unique<QObject>();
    auto state = std::make_shared<TBackgroundFetch>();
    state->wanted = bool(Done);
    state->notify = std::move(Done);
    state->count = rows;
    m_background = state;
    // Of the connection only its lock: a detached read may end after the connection (it is
    // kept for it by the use).
    std::recursive_mutex *session = &m_connection->SessionLock();
    Access::DriverCursor *cursor = m_cursor.get();
    QObject *context = m_fetchContext.get();
    // In use from now on: the main thread is told whose rows are read instead of waiting for
    // them (a batch may take as long as the query, when the COMMIT of a held cursor computes
    // every row).
    std::thread([this, state, session, cursor, context, rows,
                 use = TSessionUse(m_connection, BusyCaption)]() mutable {
        int unasked = 0; // batches read since the last one asked for before it came
        for (std::shared_ptr<TBackgroundFetch> current = state; current;) {
            std::unique_ptr<Access::DriverResult> batch;
            std::exception_ptr error;
            bool ended = false;
            try {
                std::lock_guard lock(*session);
                batch = cursor->fetch(rows);
                ended = !cursor->isOpen();
            } catch (...) {
                error = std::current_exception();
            }
            std::lock_guard guard(current->lock);
            // Told before it is marked done: until then the query (and the receiver) stay,
            // unless the query let go of the read.
            if (!current->detached)
                QMetaObject::invokeMethod(
                    context,
                    [this, current] {
                        if (m_background == current)
                            joinBackground(true, true);
                    },
                    Qt::QueuedConnection);
            std::shared_ptr<TBackgroundFetch> next;
            // Reading every row with the reader waiting: the next batch is read at once,
            // while this one joins, and one more, so that a busy window does not hold the
            // reading up; no further unless they are asked for.
            unasked = current->wanted ? 0 : unasked + 1;
            if (current->count == 0 && unasked < 2 && !current->stop && !error && !ended) {
                next = std::make_shared<TBackgroundFetch>();
                current->next = next;
            }
            current->rows = std::move(batch);
            current->error = error;
            current->ended = ended;
            // Free for the main thread as soon as the last batch is there.
            if (!next)
                use.Release();
            current->done = true;
            current->finished.notify_all();
            current = std::move(next);
        }
    }).detach();
}

qint64 TDBReadOnlyQuery::joinBackground(bool notify, bool readAhead)
{
    const std::shared_ptr<TBackgroundFetch> state = std::exchange(m_background, nullptr);
    if (!state)
        return 0;
    {
        std::unique_lock guard(state->lock);
        state->finished.wait(guard, [&] { return state->done; });
        // The worker reads on: its batch is the next one.
        m_background = state->next;
    }
    qint64 rows = 0;
    std::exception_ptr error = state->error;
    if (notify) {
        if (error) {
            closeCursor();
            rowsEnded(error);
        } else {
            // Reading every row: the next batch is read while this one joins.
            if (readAhead && !m_background && state->notify && state->count == 0 && !state->ended &&
                m_cursor && Active())
                startBackground(0, nullptr);
            try {
                rows = takeBatch(std::move(state->rows), state->ended);
            } catch (...) {
                error = std::current_exception();
            }
        }
    }
    if (notify && state->notify)
        state->notify(rows, error);
    return rows;
}

void TDBReadOnlyQuery::runOpen()
{
    // A new result: whoever waited for the end of the old one (and the sets after it) is not
    // told of this one's.
    OnRowsEnded = nullptr;
    if (BatchRows > 0 || m_givenCursor) {
        openCursor();
        return;
    }
    closeCursor();
    Access::ExecResult result;
    const auto execute = [&] {
        result = UserStatement ? connection().ExecuteAsWritten(SQLText())
                               : connection().Execute(SQLText());
    };
    if (StatementRunner)
        StatementRunner(execute);
    else
        execute();
    if (!result.moreRows.empty()) {
        Access::ExecResult later;
        later.moreRows = std::move(result.moreRows);
        m_nextResult = Access::WholeResultCursor(std::move(later))->takeNextResult();
    }
    m_rowsAffected = result.rowsAffected;
    m_columns.clear();
    if (result.rows) {
        if (m_rowsAffected < 0)
            m_rowsAffected = result.rows->rowCount();
        FieldDefsFromResult(*result.rows);
        for (int i = 0; i < result.rows->columnCount(); ++i)
            m_columns.append(result.rows->column(i));
        SetBaseResult(std::move(result.rows));
    } else {
        FieldDefs().Clear();
        SetBaseResult(nullptr);
    }
}

void TDBReadOnlyQuery::InternalOpen()
{
    runOpen();
}

void TDBReadOnlyQuery::InternalClose()
{
    closeCursor();
    m_columns.clear();
}

void TDBReadOnlyQuery::InternalRefresh()
{
    QList<QPair<QString, TFieldType>> before;
    for (const TFieldDef &def : FieldDefs())
        before.append({def.Name, def.DataType});
    runOpen();
    QList<QPair<QString, TFieldType>> after;
    for (const TFieldDef &def : FieldDefs())
        after.append({def.Name, def.DataType});
    if (before != after)
        RecreateFields();
}

void TDBReadOnlyQuery::ExecSQL()
{
    Access::ExecResult result =
        UserStatement ? connection().ExecuteAsWritten(SQLText()) : connection().Execute(SQLText());
    m_rowsAffected = result.rowsAffected;
    if (result.rows && m_rowsAffected < 0)
        m_rowsAffected = result.rows->rowCount();
}

// ---- TDBQuery ---------------------------------------------------------------------------------

namespace
{

// The session holds a transaction that a change joins and never ends: one open now, or
// auto-commit off on the session.
bool HoldsTransaction(const TDBConnection &Connection)
{
    return Connection.InTransaction() || !Connection.SessionAutoCommit();
}

// Ends a transaction the page's own statement left open (a COMMIT the server refused), so that
// no later change hides in it. The session may be gone, and the transaction with it.
void RollBackLeftOpen(TDBConnection &Connection)
{
    try {
        if (Connection.InTransaction())
            Connection.TDBConnection::Rollback();
    } catch (...) {
    }
}

// A change of the row Values shows runs as one statement, without an undo point around it:
// outside any transaction of the session, where its WHERE holds the whole primary key (Key,
// the fields of Table's key) and so cannot reach a second row. The server's own statement
// transaction undoes it whole when it fails.
bool ChangesAlone(const TDBQuery &Query, const QList<int> &Key, const QString &Schema,
                  const QString &Table, const TRecordValues &Values)
{
    TDBConnection &connection = *Query.Connection();
    if (Key.isEmpty() || HoldsTransaction(connection) || !connection.Driver())
        return false;
    // A NULL in a key (SQLite allows one) is compared with IS NULL, and a value shown with
    // fewer digits than it holds by a range: either may find several rows.
    for (int field : Key) {
        const Access::ColumnInfo *column = Query.ColumnInfo(field);
        if (Values[field].null ||
            (Query.Fields()[field]->DataType() == ftFloat && column &&
             connection.FloatPrecision(*column) == Access::FloatPrecision::Shown))
            return false;
    }
    try {
        return Access::KeyFindsOneRow(*connection.Driver(), Schema, Table);
    } catch (const EDatabaseError &e) {
        if (e.ConnectionLost)
            throw;
        return false; // not told: the change keeps its undo point
    }
}

} // namespace

// Where a change can be undone: a savepoint in the transaction the session has open (the
// user's), else a transaction of its own. Left without Keep(), the change is undone.
namespace
{
// Of the post under way on this thread (a post runs on one thread, start to end): its write
// can no longer be taken back, and a Stop ended a read after it. From the write on, a Stop
// ends the reads that follow but no longer the post: the server holds the row.
struct TPostState {
    bool WriteFinal = false;
    bool ReadBackStopped = false;
    // The write may have reached the server.
    bool WriteSent = false;
};
thread_local TPostState PostState;
// Of the last post on this thread, once its span ended: its write may have reached the server.
thread_local bool LastWriteSent = false;

// A post's span: nothing written at its start, and nothing of it left after its end.
struct TPostScope {
    TPostScope() { PostState = TPostState(); }
    ~TPostScope()
    {
        LastWriteSent = PostState.WriteSent;
        PostState = TPostState();
    }
    TPostScope(const TPostScope &) = delete;
    TPostScope &operator=(const TPostScope &) = delete;
};

// Sends the post's write: from here on a lost session may have run it, unless the driver
// tells that the session was gone before the write went out.
Access::ExecResult SendWrite(const std::function<Access::ExecResult()> &Send)
{
    PostState.WriteSent = true;
    try {
        return Send();
    } catch (const EDatabaseError &e) {
        if (e.ConnectionLost && e.NotRun)
            PostState.WriteSent = false;
        throw;
    }
}

// The error a post raises: a lost session tells that nothing of the post ran only while its
// write had not gone out (the reads before it may go again). After the post's span.
void MarkPostFailure(EDatabaseError &Error)
{
    if (LastWriteSent || !Error.ConnectionLost)
        Error.NotRun = false;
}

// The post's write has run; Undoable: a failure of the post still takes it back (an undo
// point of the page's own is open).
void NoteWritten(bool Undoable)
{
    PostState.WriteFinal = !Undoable;
}

// A Stop ended a read after a write the server holds for good: the post is told as stored,
// the row as typed (Dropped: off the page, where not even that is known).
void ThrowIfReadBackStopped(bool Dropped = false)
{
    if (!PostState.ReadBackStopped)
        return;
    EPostedNotice stored(Dropped ? UIStrings::DataRowCheckStopped()
                                 : UIStrings::DataRowReadBackStopped());
    stored.Dropped = Dropped;
    throw stored;
}
} // namespace

class TDBQuery::TUndoPoint
{
public:
    TUndoPoint(TDBConnection &Connection, bool Undoable,
               QString PointName = QStringLiteral("quornell_row"))
        : m_connection(Connection), m_name(std::move(PointName))
    {
        if (!Undoable)
            return;
        if (HoldsTransaction(Connection)) {
            m_kind = Savepoint;
            m_connection.ExecuteDirect(m_connection.Dialect().savepointSql(Name()));
        } else {
            m_kind = Transaction;
            m_connection.StartTransaction();
        }
    }
    ~TUndoPoint()
    {
        try {
            Undo();
        } catch (...) {
            // The session may be gone, and the change with it.
        }
    }
    void Keep()
    {
        const TKind kind = std::exchange(m_kind, None);
        if (kind == Transaction) {
            try {
                m_connection.TDBConnection::Commit();
            } catch (const EDatabaseError &e) {
                // A refused COMMIT (a deferred constraint, a commit trigger, a file another
                // process reads) may leave the transaction open: the change is undone and the
                // post refused with the server's message.
                if (!e.ConnectionLost)
                    RollBackLeftOpen(m_connection);
                throw;
            }
        } else if (kind == Savepoint) {
            release();
        }
    }
    // A failure still takes the change back.
    bool Active() const { return m_kind != None; }
    void Undo()
    {
        const TKind kind = std::exchange(m_kind, None);
        if (kind == Transaction) {
            m_connection.TDBConnection::Rollback();
        } else if (kind == Savepoint) {
            m_connection.ExecuteDirect(m_connection.Dialect().rollbackToSavepointSql(Name()));
            release();
        }
    }

private:
    const QString &Name() const { return m_name; }
    enum TKind { None, Savepoint, Transaction };
    void release()
    {
        // Some servers keep a savepoint until the transaction ends.
        const QString release = m_connection.Dialect().releaseSavepointSql(Name());
        if (!release.isEmpty())
            m_connection.ExecuteDirect(release);
    }
    TDBConnection &m_connection;
    QString m_name;
    TKind m_kind = None;
};

void TDBQuery::InternalOpen()
{
    TDBReadOnlyQuery::InternalOpen();
    markGeneratedColumns(false);
}

void TDBQuery::InternalClose()
{
    TDBReadOnlyQuery::InternalClose();
    m_target = Target();
    m_unconfirmed.clear();
}

void TDBQuery::InternalRefresh()
{
    TDBReadOnlyQuery::InternalRefresh();
    // The columns may be others now (a column added or dropped): the target is found again
    // from the fields as they are.
    m_target = Target();
    m_unconfirmed.clear();
    markGeneratedColumns(true);
}

void TDBQuery::markGeneratedColumns(bool LookUp)
{
    QString schema, table;
    if (ReadOnly || !baseTable(schema, table))
        return;
    Generated &known = m_generated;
    if (LookUp || known.connection != &connection() || known.schema != schema ||
        known.table != table) {
        known = Generated();
        try {
            known.columns = connection().GeneratedColumns(schema, table);
        } catch (const EDatabaseError &e) {
            if (e.ConnectionLost)
                throw;
            // A catalogue the user may not read: the server refuses such a write itself.
        }
        known.connection = &connection();
        known.schema = schema;
        known.table = table;
    }
    for (int i = 0; i < FieldDefs().Count(); ++i) {
        if (!belongs(i, schema, table) || !known.columns.contains(baseName(i), Qt::CaseInsensitive))
            continue;
        FieldDefs()[i].ReadOnly = true;
        if (i < FieldCount())
            Fields()[i]->SetReadOnly(true);
    }
}

QString TDBQuery::baseName(int field) const
{
    const Access::ColumnInfo *column = ColumnInfo(field);
    return column && !column->baseColumn.isEmpty() ? column->baseColumn
           : column                                ? column->name
                                                   : FieldDefs()[field].Name;
}

QString TDBQuery::columnName(int field) const
{
    return connection().QuoteIdentifier(baseName(field));
}

bool TDBQuery::belongs(int field, const QString &schema, const QString &table) const
{
    const Access::ColumnInfo *column = ColumnInfo(field);
    return !column || column->tableName.isEmpty() ||
           (column->tableName.compare(table, Qt::CaseInsensitive) == 0 &&
            (column->schemaName.isEmpty() || schema.isEmpty() ||
             column->schemaName.compare(schema, Qt::CaseInsensitive) == 0));
}

bool TDBQuery::comparable(int field) const
{
    switch (Fields()[field]->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc:
    case ftBCD:
    case ftFMTBcd:
    case ftFloat:
    case ftBoolean:
    case ftString:
    case ftWideString:
    case ftFixedChar:
    case ftFixedWideChar:
    case ftGuid:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        return true;
    default: // long values, money, binary and types the server may have no equality for
        return false;
    }
}

QString TDBQuery::literal(int field, const TCell &cell) const
{
    if (cell.null)
        return QStringLiteral("NULL");
    const TFieldType stored = storedType(field, cell);
    const TFieldType type = stored != ftUnknown ? stored : Fields()[field]->DataType();
    // A column shown with fewer digits (MariaDB's FLOAT) keeps singles too: the largest one
    // typed as its shortest text is past it as a double.
    if (type == ftFloat && floatPrecision(field) != Access::FloatPrecision::Double)
        return connection().FloatLiteral(cell.value, true);
    return connection().ValueLiteral(type, cell.value);
}

void TDBQuery::appendValue(Access::BoundStatement &Sql, int field, const TCell &cell) const
{
    // NULL needs no value; a driver that binds nothing gets the literal.
    if (cell.null || connection().Dialect().parameterMarker(1).isEmpty()) {
        Sql += literal(field, cell);
        return;
    }
    const TFieldType stored = storedType(field, cell);
    Access::BoundValue value;
    value.type = stored != ftUnknown ? stored : Fields()[field]->DataType();
    value.value = cell.value;
    value.single = value.type == ftFloat && floatPrecision(field) != Access::FloatPrecision::Double;
    if (const Access::ColumnInfo *column = ColumnInfo(field))
        value.timeZone = column->timeZone;
    Sql.addValue(std::move(value));
}

Access::ExecResult TDBQuery::run(const Access::BoundStatement &Statement)
{
    if (!Statement.hasValues())
        return connection().Execute(Statement.sql(connection().Dialect()));
    return connection().ExecuteParams(Statement.sql(connection().Dialect()), Statement.values());
}

Access::FloatPrecision TDBQuery::floatPrecision(int field) const
{
    const Access::ColumnInfo *column = ColumnInfo(field);
    return column ? connection().FloatPrecision(*column) : Access::FloatPrecision::Double;
}

// SQLite keeps a storage class per value, whatever the column declares: a value as the page
// read it (a text "5" or a blob in a column without a type) is written in its own class.
TFieldType TDBQuery::storedType(int field, const TCell &cell) const
{
    if (!cell.null && cell.storageClass)
        return Access::StorageClassType(cell.storageClass);
    // Read whole or in batches, the rows keep the class of each value.
    const Access::DriverResult *rows = BaseResult();
    const TBookmark mark = GetBookmark();
    if (!rows || !mark.Valid || mark.Key < 0 || mark.Key >= rows->rowCount() ||
        field >= rows->columnCount() || rows->isNull(mark.Key, field) ||
        rows->value(mark.Key, field) != cell.value)
        return ftUnknown;
    return Access::StorageClassType(rows->storageClass(mark.Key, field));
}

Access::BoundStatement TDBQuery::whereClause(const TRecordValues &values,
                                             const QList<int> &fields) const
{
    Access::BoundStatement where;
    for (int field : fields) {
        if (!where.isEmpty())
            where += QStringLiteral(" AND ");
        const TCell &cell = values[field];
        if (cell.null) {
            where += columnName(field) + QStringLiteral(" IS NULL");
            continue;
        }
        // An approximate number is compared at its column's precision: a double by its
        // shortest text, a single-precision value as the server's own single-precision value
        // of the text (its double would differ), and a value whose text shows fewer digits
        // than it holds by the values that show that text, as a range an index can use. A
        // double in a table without a key is matched within a millionth of it. The guard of
        // the change still makes sure that one row is reached.
        bool finite = false;
        const double value = cell.value.toDouble(&finite);
        if (Fields()[field]->DataType() == ftFloat && finite && std::isfinite(value) &&
            value != 0) {
            using Access::FloatPrecision;
            const FloatPrecision precision = floatPrecision(field);
            if (precision == FloatPrecision::Single) {
                where += columnName(field) + QStringLiteral(" = CAST(");
                appendValue(where, field, cell);
                where += QStringLiteral(" AS ") + connection().SingleTypeName() + u')';
                continue;
            }
            if (precision == FloatPrecision::Shown || m_target.allColumns) {
                const double margin =
                    precision == FloatPrecision::Shown
                        ? 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(value))) - 5)
                        : std::fabs(value) * 1e-6;
                // Past the type's largest value a bound would be infinity, which no server
                // reads as a number.
                const double largest = precision == FloatPrecision::Shown
                                           ? double(std::numeric_limits<float>::max())
                                           : std::numeric_limits<double>::max();
                const double low = std::max(value - margin, -largest);
                const double high = std::min(value + margin, largest);
                where += columnName(field) + QStringLiteral(" BETWEEN ");
                appendValue(where, field, TCell::Of(FieldValue::EncodeFloat(low)));
                where += QStringLiteral(" AND ");
                appendValue(where, field, TCell::Of(FieldValue::EncodeFloat(high)));
                continue;
            }
        }
        where += columnName(field) + QStringLiteral(" = ");
        appendValue(where, field, cell);
    }
    return where;
}

namespace
{

// The refusal of a change that would have reached Count rows (-1: more than one), as the
// fields that find the row tell them apart.
EDatabaseError RowsReached(const TDBQuery &Query, qint64 Count, bool AllColumns,
                           const QList<int> &RowFields)
{
    if (AllColumns)
        return EDatabaseError(UIStrings::DataRowsNotToldApart(Count));
    for (int field : RowFields)
        if (Query.Fields()[field]->DataType() == ftFloat && Query.ColumnInfo(field) &&
            Query.Connection()->FloatPrecision(*Query.ColumnInfo(field)) ==
                Access::FloatPrecision::Shown)
            return EDatabaseError(UIStrings::DataKeysShownAlike(Count));
    return EDatabaseError(QStringLiteral("The row was not changed: the change would have reached "
                                         "%1 rows, not only the row shown (the table has no key "
                                         "that tells them apart, or the rows changed since they "
                                         "were read). Refresh the page and try again.")
                              .arg(Count < 0 ? QStringLiteral("several") : QString::number(Count)));
}

} // namespace

bool TDBQuery::baseTable(QString &schema, QString &table) const
{
    schema = UpdateSchema;
    table = UpdateTable;
    if (table.isEmpty()) {
        for (int i = 0; i < FieldDefs().Count(); ++i) {
            const Access::ColumnInfo *column = ColumnInfo(i);
            if (column && !column->tableName.isEmpty()) {
                table = column->tableName;
                schema = column->schemaName;
                break;
            }
        }
    }
    return !table.isEmpty();
}

const TDBQuery::Target &TDBQuery::target()
{
    if (m_target.resolved)
        return m_target;
    QString schema, table;
    if (!baseTable(schema, table))
        throw EDatabaseError(QStringLiteral("The table to update is not known"));

    Target t;
    t.table = (schema.isEmpty() ? QString() : connection().QuoteIdentifier(schema) + u'.') +
              connection().QuoteIdentifier(table);

    QList<int> keyFields;
    for (const QString &name : KeyFields.split(u';', Qt::SkipEmptyParts))
        keyFields.append(FieldByName(name.trimmed())->Index());
    const TField *rowTableField = RowTableField.isEmpty() ? nullptr : FindField(RowTableField);
    const int rowTable = rowTableField ? rowTableField->Index() : -1;

    QList<int> belonging;
    for (int i = 0; i < FieldCount(); ++i) {
        if (!belongs(i, schema, table))
            continue;
        belonging.append(i);
        const Access::ColumnInfo *column = ColumnInfo(i);
        if (!(column && column->readOnly) && !Fields()[i]->ReadOnly() && !keyFields.contains(i) &&
            i != rowTable)
            t.writable.append(i);
        if (column && column->autoIncrement && t.autoIncrement < 0)
            t.autoIncrement = i;
    }
    t.stored = belonging;

    QStringList primaryKey;
    try {
        primaryKey = connection().PrimaryKeyColumns(schema, table);
    } catch (const EDatabaseError &e) {
        if (e.ConnectionLost)
            throw;
        primaryKey.clear(); // a catalogue the user may not read: identify the row otherwise
    }
    for (const QString &keyColumn : std::as_const(primaryKey)) {
        int found = -1;
        for (int i : std::as_const(belonging)) {
            if (i != rowTable && !keyFields.contains(i) &&
                baseName(i).compare(keyColumn, Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            t.key.clear();
            break;
        }
        t.key.append(found);
    }
    t.primaryKey = !t.key.isEmpty();
    if (t.key.isEmpty() && !keyFields.isEmpty()) {
        // A row key (ctid, ROWID) is another row's after a VACUUM: the row must still hold
        // what the page shows.
        t.key = keyFields;
        for (int i : std::as_const(belonging))
            if (!keyFields.contains(i) && i != rowTable && comparable(i))
                t.check.append(i);
    }
    if (t.key.isEmpty()) {
        t.allColumns = true;
        for (int i : std::as_const(belonging))
            if (!Fields()[i]->IsBlob() && i != rowTable)
                t.key.append(i);
    }
    if (t.key.isEmpty())
        throw EDatabaseError(QStringLiteral("The rows of %1 cannot be told apart").arg(table));
    // A key is unique only within one table of a partitioned or inherited tree.
    if (rowTable >= 0)
        t.check.prepend(rowTable);
    try {
        t.returning = connection().ReturnsWrittenRow(schema, table);
        t.undoable = connection().TableRollsBack(schema, table);
        // What the key proves is asked again at the first change of this target.
        if (connection().Driver())
            Access::ForgetKeyFacts(*connection().Driver(), schema, table);
    } catch (const EDatabaseError &e) {
        if (e.ConnectionLost)
            throw;
        t.undoable = false; // not told: the row is counted before a change instead
    }
    t.resolved = true;
    m_target = t;
    return m_target;
}

void TDBQuery::checkUnique(const Access::BoundStatement &where)
{
    const qint64 count = countRows(where);
    if (count > 1)
        throw RowsReached(*this, count, m_target.allColumns, rowFields());
}

qint64 TDBQuery::countRows(const Access::BoundStatement &where)
{
    Access::BoundStatement sql(QStringLiteral("SELECT COUNT(*) FROM ") + m_target.table +
                               QStringLiteral(" WHERE "));
    sql += where;
    Access::ExecResult result = run(sql);
    if (!result.rows || result.rows->rowCount() < 1 || result.rows->columnCount() < 1)
        return 0;
    return result.rows->value(0, 0).trimmed().toLongLong();
}

// An UPDATE that the server says changed no row is not taken on trust: a BEFORE trigger that
// returns NULL, a row security policy or a DO INSTEAD NOTHING rule leave the row as it was,
// while a view's INSTEAD OF trigger may have changed it. The row itself tells: it must hold
// the new values.
void TDBQuery::confirmUpdate(const TRecordValues &oldValues, const TRecordValues &newValues,
                             const QList<int> &changed)
{
    QList<int> fields = m_target.key;
    for (int field : changed)
        if (!fields.contains(field))
            fields.append(field);
    bool holdsNew = false, exists = false;
    try {
        holdsNew = countRows(whereClause(newValues, fields)) > 0;
        exists = holdsNew || countRows(whereClause(oldValues, rowFields())) > 0;
    } catch (const EDatabaseError &e) {
        if (e.ConnectionLost)
            throw;
        throw EDatabaseError(QStringLiteral("The server changed no row, and the row could not be "
                                            "read back to check it: %1")
                                 .arg(e.message()));
    }
    if (holdsNew)
        return;
    if (!exists)
        throw EDatabaseError(QStringLiteral("The row to update was not found; it may have been "
                                            "changed or deleted by someone else"));
    throw EDatabaseError(QStringLiteral("The server refused to update the row: it still holds "
                                        "other values (a trigger, rule or row security policy "
                                        "may have stopped the change)"));
}

// A DELETE that removed no row is never reported as done: the row is either still there or
// was not found as the page shows it.
void TDBQuery::confirmDelete(const TRecordValues &values)
{
    if (countRows(whereClause(values, rowFields())) == 0)
        throw EDatabaseError(QStringLiteral("The row to delete was not found; it may have been "
                                            "changed or deleted by someone else"));
    throw EDatabaseError(QStringLiteral("The server refused to delete the row: it is still there "
                                        "(a trigger, rule or row security policy may have stopped "
                                        "the deletion)"));
}

void TDBQuery::checkConfirmed(const TRecordValues &Values) const
{
    // Without a key, the row posted here is not told from rows holding the same values.
    if (m_target.allColumns && m_unconfirmed.contains(Values))
        throw EDatabaseError(UIStrings::DataRowNotToldFromEqual());
    if (m_unconfirmed.contains(Values))
        throw EDatabaseError(
            QStringLiteral("The row was stored, but the server did not tell which row it became, "
                           "so it cannot be changed safely yet. Refresh the page (F5) first."));
}

QString TDBQuery::storedColumns() const
{
    QString list;
    for (int field : m_target.stored) {
        if (!list.isEmpty())
            list += QStringLiteral(", ");
        list += columnName(field);
    }
    return list;
}

void TDBQuery::takeStoredRow(const Access::DriverResult &Rows, TRecordValues &Values) const
{
    for (int i = 0; i < m_target.stored.size() && i < Rows.columnCount(); ++i) {
        TCell &cell = Values[m_target.stored[i]];
        if (Rows.isNull(0, i)) {
            cell = TCell::Null();
        } else {
            // A deep copy: the result's bytes go with it.
            const QByteArray value = Rows.value(0, i);
            cell = TCell::Of(QByteArray(value.constData(), value.size()),
                             char(Rows.storageClass(0, i)));
            // Shown in the zone the page read its rows in, as the row's other values are (the
            // session may have taken another since). The result's column is asked only for a
            // column with a zone: describing a PostgreSQL result looks its table up.
            const Access::ColumnInfo *column = ColumnInfo(m_target.stored[i]);
            if (!column || column->timeZone.isEmpty())
                continue;
            const QString zone = Rows.column(i).timeZone;
            if (!zone.isEmpty() && zone != column->timeZone)
                cell.value = connection().InTimeZone(cell.value, zone, column->timeZone);
        }
    }
}

bool TDBQuery::readSafely(const std::function<void()> &Read)
{
    // A read that fails inside a transaction aborts the transaction on PostgreSQL: it runs
    // behind a savepoint there, undone on failure, so the user's work stays.
    std::unique_ptr<TUndoPoint> undo;
    try {
        if (connection().Dialect().failureAbortsTransaction() && HoldsTransaction(connection()))
            undo =
                std::make_unique<TUndoPoint>(connection(), true, QStringLiteral("quornell_read"));
        Read();
        if (undo)
            undo->Keep();
        return true;
    } catch (const EDatabaseError &e) {
        if (e.ConnectionLost)
            throw;
        // A Stop that met the read ends the post, not only the read, while the post can still
        // be undone; after that it ends the read alone.
        if (connection().StopRequested()) {
            if (!PostState.WriteFinal)
                throw;
            PostState.ReadBackStopped = true;
        }
        return false;
    }
}

bool TDBQuery::readStoredRow(const Access::BoundStatement &Condition, TRecordValues &Values)
{
    std::unique_ptr<Access::DriverResult> rows;
    Access::BoundStatement sql(QStringLiteral("SELECT ") + storedColumns() +
                               QStringLiteral(" FROM ") + m_target.table +
                               QStringLiteral(" WHERE "));
    sql += Condition;
    if (!readSafely([&] { rows = run(sql).rows; }))
        return false;
    if (!rows || rows->rowCount() != 1)
        return false;
    takeStoredRow(*rows, Values);
    return true;
}

QList<int> TDBQuery::writtenFields(const TRecordValues &Values, const QVector<bool> &Assigned) const
{
    QList<int> written;
    for (int field : m_target.writable)
        if (Assigned[field] && !Values[field].null && comparable(field))
            written.append(field);
    return written;
}

bool TDBQuery::readInsertedRow(TRecordValues &Values, const QList<int> &Written, qint64 KnownBefore)
{
    const Target &t = m_target;
    // The row the server named for this INSERT: the key it stored in the numbered column,
    // else the row id the page reads (SQLite's), which the INSERT numbered as well.
    QString numbered = t.autoIncrement >= 0 ? columnName(t.autoIncrement) : QString();
    if (numbered.isEmpty() && !KeyFields.isEmpty() && !KeyFields.contains(u';'))
        if (const TField *rowKey = FindField(KeyFields.trimmed()))
            numbered = columnName(rowKey->Index());
    const QString named = connection().InsertedRowCondition(numbered);
    if (!named.isEmpty())
        return readStoredRow(named, Values);
    return readUnnamedRow(Values, Written, KnownBefore);
}

bool TDBQuery::readUnnamedRow(TRecordValues &Values, const QList<int> &Written, qint64 KnownBefore)
{
    const Target &t = m_target;
    // The row the written key finds, only where that key held no row before and the row holds
    // every value written: a trigger or rule may have given the row another key, and the key
    // then finds an older row.
    if (t.primaryKey &&
        std::none_of(t.key.begin(), t.key.end(), [&](int field) { return Values[field].null; })) {
        if (KnownBefore != 0)
            return false;
        QList<int> fields = t.key;
        for (int field : Written)
            if (!fields.contains(field))
                fields.append(field);
        return readStoredRow(whereClause(Values, fields), Values);
    }
    // Without a key typed: the one row holding the written values, where none did before.
    if (KnownBefore == 0 && !Written.isEmpty())
        return readStoredRow(whereClause(Values, Written), Values);
    return false;
}

bool TDBQuery::insertMayMove(const QString &Schema, const QString &Table)
{
    const QString sql = connection().Dialect().insertMayMoveQuery(Schema, Table);
    if (sql.isEmpty())
        return false; // a trigger cannot drop the row without an error
    bool found = false;
    // Not told: taken as moving, which costs a count before each insert only.
    if (!readSafely([&] {
            const Access::ExecResult result = connection().Execute(sql);
            found = result.rows && result.rows->rowCount() > 0;
        }))
        return true;
    return found;
}

qint64 TDBQuery::writesSoFar(const Access::BoundStatement &Condition, qint64 *Count)
{
    const QString writes = connection().Dialect().sessionWritesExpression();
    qint64 total = -1;
    const auto read = [&](const Access::BoundStatement &Sql) {
        return readSafely([&] {
            const Access::ExecResult result = run(Sql);
            if (!result.rows || result.rows->rowCount() < 1)
                return;
            const int columns = result.rows->columnCount();
            if (!writes.isEmpty() && columns > 0 && !result.rows->isNull(0, 0))
                total = result.rows->value(0, 0).trimmed().toLongLong();
            if (Count && !Condition.isEmpty() && columns > 1)
                *Count = result.rows->value(0, columns - 1).trimmed().toLongLong();
        });
    };
    if (Count && !Condition.isEmpty()) {
        // One read for both.
        Access::BoundStatement sql(
            QStringLiteral("SELECT %1(SELECT COUNT(*) FROM %2 WHERE ")
                .arg(writes.isEmpty() ? QString() : writes + QStringLiteral(", "), m_target.table));
        sql += Condition;
        sql += u')';
        if (read(sql))
            return total;
    }
    if (!writes.isEmpty())
        read(QStringLiteral("SELECT ") + writes);
    return total;
}

// The row a trigger stored is told as an INSERT's is: by the typed key that held no row before
// and finds every value written, or (no key typed) as the one row holding the written values
// where none did before. Found elsewhere than the table (another table, or not at all), the
// post is done all the same and says so: posting it again would store it twice.
void TDBQuery::takeMovedRow(TRecordValues &Values, const QList<int> &Written,
                            const Access::BoundStatement &Found, qint64 Before, qint64 WritesBefore,
                            TUndoPoint *Undo)
{
    qint64 after = -1;
    const qint64 writes = writesSoFar(Before >= 0 ? Found : Access::BoundStatement(), &after);
    // Stopped where the insert cannot be undone: what it stored is not known.
    ThrowIfReadBackStopped(true);
    if (!(WritesBefore >= 0 && writes > WritesBefore) && !(Before >= 0 && after > Before))
        throw EDatabaseError(QStringLiteral("The server inserted no row"));
    const bool found = readUnnamedRow(Values, Written, Before);
    if (!PostState.WriteFinal)
        connection().ThrowIfStopped();
    ThrowIfReadBackStopped(true);
    if (Undo)
        Undo->Keep();
    if (found)
        return;
    // The table holds a new row the typed key or values find, but not as written (a trigger
    // changed it, or an older row holds the same): stored, though the page cannot show it as
    // the server holds it, so it leaves the page. Otherwise the trigger wrote only elsewhere:
    // the table holds nothing of the insert.
    if (Before >= 0 && after > Before) {
        EPostedNotice changed(UIStrings::DataRowStoredAsAnother());
        changed.Dropped = true;
        throw changed;
    }
    EPostedNotice dropped(UIStrings::DataRowWrittenElsewhere());
    dropped.Dropped = true;
    throw dropped;
}

// Statements are appended into one string: a long value's literal is copied once, not once
// per concatenation.
void TDBQuery::ApplyInsert(TRecordValues &values, const QVector<bool> &assigned)
try {
    const auto lock = connection().LockSession();
    const TPostScope post;
    // An INSERT the server refused at the COMMIT of its own statement may have left that
    // transaction open: it is rolled back, unless the session held one before.
    const bool joined = HoldsTransaction(connection());
    // A PostgreSQL INSERT refused or stopped inside the user's transaction would leave it
    // aborted: it runs behind a savepoint there, kept when the insert returns.
    std::optional<TUndoPoint> undo;
    if (joined && connection().Dialect().failureAbortsTransaction())
        undo.emplace(connection(), true);
    const struct TKeepOnReturn {
        std::optional<TUndoPoint> &Point;
        int Raised = std::uncaught_exceptions();
        ~TKeepOnReturn()
        {
            if (!Point || std::uncaught_exceptions() != Raised)
                return;
            try {
                Point->Keep();
            } catch (...) {
                // Only a lost session fails to release a savepoint: the row was written.
            }
        }
    } keep{undo};
    try {
        const Target &t = target();
        if (!t.insertMayMoveKnown) {
            QString schema, table;
            baseTable(schema, table);
            m_target.insertMayMove = insertMayMove(schema, table);
            m_target.insertMayMoveKnown = true;
        }
        Access::BoundStatement sql(QStringLiteral("INSERT INTO ") + t.table);
        Access::BoundStatement literals;
        for (int field : t.writable) {
            if (!assigned[field])
                continue;
            sql += literals.isEmpty() ? QStringLiteral(" (") : QStringLiteral(", ");
            sql += columnName(field);
            literals += literals.isEmpty() ? QStringLiteral(") VALUES (") : QStringLiteral(", ");
            appendValue(literals, field, values[field]);
        }
        if (literals.isEmpty()) {
            sql += connection().Dialect().defaultValuesClause();
        } else {
            sql += literals;
            sql += u')';
        }
        literals = {};
        // The new row is told by its typed key, or without one by its values, and only where no
        // row held that key or those values before (a lookup by the primary key, or a count): an
        // older row is never taken for it. The server names the row itself where it numbered it
        // (MySQL's AUTO_INCREMENT, SQLite's row id).
        const QList<int> written = writtenFields(values, assigned);
        const bool keyTyped =
            t.primaryKey &&
            std::none_of(t.key.begin(), t.key.end(), [&](int field) { return values[field].null; });
        const bool named =
            connection().Dialect().namesInsertedRow(t.autoIncrement >= 0, !KeyFields.isEmpty());
        const Access::BoundStatement found =
            (t.insertMayMove || (!t.returning && !named)) && (keyTyped || !written.isEmpty())
                ? whereClause(values, keyTyped ? t.key : written)
                : Access::BoundStatement();
        qint64 before = -1;
        // A row trigger may store the row elsewhere (in a child table) and count none: what the
        // key held and what the session wrote before tell afterwards whether the row was
        // stored. The session's writes are counted within one transaction with the INSERT.
        std::unique_ptr<TUndoPoint> own;
        qint64 writesBefore = -1;
        if (t.insertMayMove) {
            if (!joined)
                own = std::make_unique<TUndoPoint>(connection(), t.undoable,
                                                   QStringLiteral("quornell_insert"));
            writesBefore = writesSoFar(found, &before);
        }
        // A Stop pressed during the reads before it: the INSERT is not sent.
        connection().ThrowIfStopped();
        // From the INSERT on, only an undo point still takes the row back on a failure.
        const auto undoable = [&] { return (own && own->Active()) || (undo && undo->Active()); };
        if (t.returning) {
            sql += QStringLiteral(" RETURNING ") + storedColumns();
            Access::ExecResult result = SendWrite([&] { return run(sql); });
            NoteWritten(undoable());
            sql = {};
            if (result.rowsAffected == 0 || !result.rows || result.rows->rowCount() == 0) {
                if (!t.insertMayMove)
                    throw EDatabaseError(QStringLiteral("The server inserted no row"));
                takeMovedRow(values, written, found, before, writesBefore, own.get());
                return;
            }
            takeStoredRow(*result.rows, values);
            if (own)
                own->Keep();
            return;
        }
        if (!found.isEmpty() && !t.insertMayMove && !readSafely([&] { before = countRows(found); }))
            before = -1;
        connection().ThrowIfStopped();
        const qint64 inserted = SendWrite([&] { return run(sql); }).rowsAffected;
        NoteWritten(undoable());
        if (inserted == 0) {
            if (!t.insertMayMove)
                throw EDatabaseError(QStringLiteral("The server inserted no row"));
            takeMovedRow(values, written, found, before, writesBefore, own.get());
            return;
        }
        sql = {};
        // The row was written: when it cannot be told, it keeps the values typed.
        if (!readInsertedRow(values, written, before))
            m_unconfirmed.append(values);
        if (own)
            own->Keep();
        ThrowIfReadBackStopped();
    } catch (const EPostedNotice &) {
        // Stored all the same (elsewhere): the user's savepoint keeps it.
        if (undo) {
            try {
                undo->Keep();
            } catch (...) {
            }
        }
        throw;
    } catch (const EDatabaseError &e) {
        if (!joined && !e.ConnectionLost)
            RollBackLeftOpen(connection());
        throw;
    }
} catch (EDatabaseError &e) {
    MarkPostFailure(e);
    throw;
}

void TDBQuery::ApplyUpdate(const TRecordValues &oldValues, TRecordValues &newValues,
                           const QVector<bool> &assigned)
try {
    const auto lock = connection().LockSession();
    const TPostScope post;
    const Target &t = target();
    checkConfirmed(oldValues);
    Access::BoundStatement sql(QStringLiteral("UPDATE ") + t.table);
    QList<int> changed;
    for (int field : t.writable) {
        if (!assigned[field] || newValues[field] == oldValues[field])
            continue;
        sql += changed.isEmpty() ? QStringLiteral(" SET ") : QStringLiteral(", ");
        sql += columnName(field);
        sql += QStringLiteral(" = ");
        appendValue(sql, field, newValues[field]);
        changed.append(field);
    }
    if (changed.isEmpty())
        return;
    const Access::BoundStatement where = whereClause(oldValues, rowFields());
    const Access::DriverConnection &dialect = connection().Dialect();
    const bool returns = t.returning && dialect.updateReturnsRow();
    const Access::KeyedWrite::JoinedRead joined = t.returning && !returns
                                                      ? Access::UpdateThenRead(dialect)
                                                      : Access::KeyedWrite::JoinedRead();
    // Found by its key as it now is (a PostgreSQL ctid moves with an update: not found), with
    // the values written, leaving the columns the server computes out.
    QList<int> find = t.allColumns ? QList<int>() : t.key;
    for (int field : t.allColumns ? t.key : t.check)
        if (!Fields()[field]->ReadOnly())
            find.append(field);
    // A table whose rule may write elsewhere (PostgreSQL) keeps the undo point: its key
    // proves nothing (keyFindsOneRow).
    QString schema, table;
    baseTable(schema, table);
    const bool alone =
        ChangesAlone(*this, t.primaryKey ? t.key : QList<int>(), schema, table, oldValues);
    std::optional<TUndoPoint> undo;
    if (!alone) {
        undo.emplace(connection(), t.undoable);
        // Where the change can be undone, the rows it reached tell that it reached one.
        if (!t.undoable)
            checkUnique(where);
    }
    sql += QStringLiteral(" WHERE ");
    sql += where;
    connection().ThrowIfStopped();
    qint64 affected = 0;
    bool stored = false;
    bool sent = false;
    if (alone && !returns && !joined.isEmpty()) {
        // The UPDATE, the rows it reached and the row as stored in one round trip.
        // The row its key finds holds the values written; false where that cannot be read.
        const auto holdsWritten = [&] {
            QList<int> fields = t.key;
            for (int field : changed)
                if (!fields.contains(field))
                    fields.append(field);
            qint64 count = 0;
            return readSafely([&] { count = countRows(whereClause(newValues, fields)); }) &&
                   count == 1;
        };
        Access::BoundStatement both(joined.Before);
        both += sql;
        both += joined.Between + QStringLiteral("SELECT ") + storedColumns() +
                QStringLiteral(" FROM ") + t.table + QStringLiteral(" WHERE ");
        both += whereClause(newValues, find);
        both += joined.After;
        Access::ExecResult result;
        bool readRefused = false;
        try {
            result = SendWrite([&] { return run(both); });
            sent = true;
        } catch (const EDatabaseError &e) {
            // Not parsed, so nothing ran (MariaDB under sql_mode ORACLE): the statements go
            // one by one. Parsed, its parts ran one by one, each in auto-commit: a failure after
            // the UPDATE (the read names a column another session dropped) leaves the row
            // stored, as the row itself tells.
            if (!Access::IsSyntaxError(dialect, e)) {
                if (e.ConnectionLost || !holdsWritten())
                    throw;
                sent = readRefused = true;
                affected = 1;
            }
        }
        if (readRefused) {
            sql = {};
        } else if (sent) {
            sql = {};
            if (!result.rows || result.rows->rowCount() != 1 || result.rows->isNull(0, 0))
                throw EDatabaseError(QStringLiteral("The server did not tell the rows it changed"));
            affected = result.rows->value(0, 0).trimmed().toLongLong();
            if (affected == 1 && !result.moreRows.empty() && result.moreRows.front() &&
                result.moreRows.front()->rowCount() == 1) {
                takeStoredRow(*result.moreRows.front(), newValues);
                stored = true;
            }
        }
    }
    if (sent) {
        // Done above.
    } else if (returns) {
        // The row as stored comes back with it (a PostgreSQL row's ctid changes with it).
        sql += QStringLiteral(" RETURNING ") + storedColumns();
        Access::ExecResult result;
        try {
            result = SendWrite([&] { return run(sql); });
        } catch (const EDatabaseError &e) {
            if (!connection().Dialect().reachedManyRows(e))
                throw;
            // Only the refusal counts the rows (undone on the way out).
            qint64 count = -1;
            readSafely([&] { count = countRows(where); });
            throw RowsReached(*this, count > 1 ? count : -1, t.allColumns, rowFields());
        }
        sql = {};
        affected = result.rowsAffected;
        if (affected == 1 && result.rows && result.rows->rowCount() == 1) {
            takeStoredRow(*result.rows, newValues);
            stored = true;
        }
    } else {
        affected = SendWrite([&] { return run(sql); }).rowsAffected;
        sql = {};
    }
    NoteWritten(undo && undo->Active());
    if (affected > 1)
        throw RowsReached(*this, affected, t.allColumns, rowFields()); // undone on the way out
    if (affected == 0)
        confirmUpdate(oldValues, newValues, changed);
    if (!stored) {
        const bool found =
            !find.isEmpty() && readStoredRow(whereClause(newValues, find), newValues);
        if (!found && !t.allColumns)
            m_unconfirmed.append(newValues);
    }
    if (undo)
        undo->Keep();
    ThrowIfReadBackStopped();
} catch (EDatabaseError &e) {
    MarkPostFailure(e);
    throw;
}

void TDBQuery::ApplyDelete(const TRecordValues &values)
try {
    const auto lock = connection().LockSession();
    const TPostScope post;
    const Target &t = target();
    checkConfirmed(values);
    const Access::BoundStatement where = whereClause(values, rowFields());
    QString schema, table;
    baseTable(schema, table);
    const bool alone =
        ChangesAlone(*this, t.primaryKey ? t.key : QList<int>(), schema, table, values);
    std::optional<TUndoPoint> undo;
    if (!alone) {
        undo.emplace(connection(), t.undoable);
        if (!t.undoable)
            checkUnique(where);
    }
    connection().ThrowIfStopped();
    Access::BoundStatement sql(QStringLiteral("DELETE FROM ") + t.table +
                               QStringLiteral(" WHERE "));
    sql += where;
    // The key of the row deleted tells that it was, where a count is a round trip of its own.
    if (alone && t.returning && Access::CountsByReturning(connection().Dialect())) {
        sql += QStringLiteral(" RETURNING ");
        for (int i = 0; i < t.key.size(); ++i)
            sql += (i > 0 ? QStringLiteral(", ") : QString()) + columnName(t.key[i]);
    }
    const qint64 affected = SendWrite([&] { return run(sql); }).rowsAffected;
    if (affected > 1)
        throw RowsReached(*this, affected, t.allColumns, rowFields());
    if (affected == 0)
        confirmDelete(values);
    if (undo)
        undo->Keep();
} catch (EDatabaseError &e) {
    MarkPostFailure(e);
    throw;
}
