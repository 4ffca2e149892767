#include "data/import/importthread.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/querythread.h"
#include "core/sqltext.h"
#include "data/copyvalues.h"
#include "data/import/datapacketreader.h"
#include "data/import/importtargets.h"
#include "data/import/importvalues.h"
#include "platform/access/copyinstream.h"
#include "platform/access/driver.h"
#include "platform/dataset/field.h"
#include "resources/resstrings.h"
#include "resources/uistrings.h"
#include "resources/uistringsextra.h"

#include <QMap>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <thread>
#include <utility>

namespace
{

using Lock = std::lock_guard<std::recursive_mutex>;

// The connection's load in pieces (PostgreSQL's COPY open across batches); raises when the
// session is gone. Hold the session lock.
Access::CopyInStream &CopyStream(TMConnection &Conn)
{
    Access::DriverConnection *driver = Conn.Driver();
    auto *stream =
        driver && driver->isOpen() ? dynamic_cast<Access::CopyInStream *>(driver) : nullptr;
    if (!stream) {
        EDatabaseError error(QStringLiteral("The connection to the server was lost"));
        error.ConnectionLost = true;
        throw error;
    }
    return *stream;
}

bool CopiesBinary(TMConnection &Conn)
{
    Lock lock(Conn.SessionLock());
    Access::DriverConnection *driver = Conn.Driver();
    auto *stream =
        driver && driver->isOpen() ? dynamic_cast<Access::CopyInStream *>(driver) : nullptr;
    return stream && stream->copiesBinary();
}

} // namespace

// ---- batches between reading and writing ------------------------------------------------------

struct TImportThread::Batch {
    std::vector<TImportRow> Rows;
    QString Statement; // built by the reading side when it needs no connection
    // Rows written from the file's bytes as UTF-8: COPY lines, each with its line feed, or
    // INSERT tuples between ", ". Where each row ends and the record's number; for COPY also
    // the kinds of its values, so that a refused row can be read back for its INSERT.
    QByteArray Data;
    std::vector<qsizetype> Ends;
    std::vector<qint64> Numbers;
    QByteArray Kinds;
    // COPY's rows in the binary form as well, where every value has one.
    QByteArray Binary;
    // Or rows as cells for the bulk execute, their numbers in Numbers.
    Access::BulkRows Bulk;
    qint64 RowsRead = 0;

    size_t DataRows() const { return Ends.size(); }
    qsizetype CopyStart(size_t Row) const { return Row == 0 ? 0 : Ends[Row - 1]; }
    QByteArrayView Tuple(size_t Row) const
    {
        const qsizetype start = Row == 0 ? 0 : Ends[Row - 1] + 2;
        return QByteArrayView(Data).sliced(start, Ends[Row] - start);
    }
    // Rows [From, To) as COPY data, without a copy.
    QByteArray CopyPiece(size_t From, size_t To) const
    {
        return QByteArray::fromRawData(Data.constData() + CopyStart(From),
                                       Ends[To - 1] - CopyStart(From));
    }
    TImportRow CopyRow(size_t Row) const
    {
        const qsizetype columns = qsizetype(Kinds.size() / Ends.size());
        return TImportStatements::CopyRow(
            QByteArrayView(Data).sliced(CopyStart(Row), Ends[Row] - CopyStart(Row) - 1),
            QByteArrayView(Kinds).sliced(qsizetype(Row) * columns, columns), Numbers[Row]);
    }
};

// Hands batches from the reading thread to the writing one; at most two wait, so the file is
// never read far ahead of what the server has taken.
class TImportThread::BatchQueue
{
public:
    // False when the queue was closed (the writing side stopped).
    bool Push(Batch &&B)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_closed || m_batches.size() < 2; });
        if (m_closed)
            return false;
        m_batches.push_back(std::move(B));
        m_changed.notify_all();
        return true;
    }
    // False at the end: the reading side finished and every batch was taken.
    bool Pop(Batch &B)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_finished || m_closed || !m_batches.empty(); });
        if (m_batches.empty() || m_closed)
            return false;
        B = std::move(m_batches.front());
        m_batches.pop_front();
        m_changed.notify_all();
        return true;
    }
    // A written batch, freed by the reading side: its rows were made there, and the writing
    // side goes on to the next statement at once.
    void Recycle(Batch &&B)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_written.push_back(std::move(B));
    }
    std::vector<Batch> TakeWritten()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_written, {});
    }
    void Finish()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
        m_changed.notify_all();
    }
    void Close()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
        m_batches.clear();
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_batches;
    std::vector<Batch> m_written;
    bool m_finished = false;
    bool m_closed = false;
};

// ---- writing rows -----------------------------------------------------------------------------

// Writes batches of rows inside transactions or savepoints and finds the rows a refused batch
// held. Every statement of a batch runs under the session lock, so no statement of another
// thread lands inside the batch's transaction.
class TImportThread::Writer
{
public:
    Writer(TImportThread &Thread, TMConnection &Connection, const TImportStatements &Statements,
           bool MultiRow, bool Copy)
        : m_thread(Thread), m_conn(Connection), m_statements(Statements), m_multiRow(MultiRow),
          m_copy(Copy), m_kind(Connection.DatabaseKind()),
          m_ownTransactions(Connection.AutoCommit())
    {
        m_savepoints = m_kind == DatabaseKind::PostgreSQL || m_kind == DatabaseKind::MySQL ||
                       m_kind == DatabaseKind::SQLite || m_kind == DatabaseKind::Firebird ||
                       m_kind == DatabaseKind::Oracle;
    }

    // The table has columns no literal writes: refused bulk rows go again one by one bound.
    void SetBoundRows(bool Bound) { m_boundRows = Bound; }

    // Stop at errors: the whole run is one unit.
    void BeginRun()
    {
        Lock lock(m_conn.SessionLock());
        BeginScope(QStringLiteral("quornell_import"));
        m_runScope = true;
    }
    void EndRun(bool Keep)
    {
        if (!m_runScope)
            return;
        Lock lock(m_conn.SessionLock());
        m_runScope = false;
        --m_level;
        if (Keep)
            CommitScope(QStringLiteral("quornell_import"), m_level);
        else
            RollbackScope(QStringLiteral("quornell_import"), m_level);
    }

    // The rows written to the COPY still open are taken, or found as WriteCopy finds them.
    // False when a row was refused and the run stops at errors.
    bool Finish(bool StopAtError) { return EndStream(StopAtError); }

    // After an error out of Write or EndRun: undoes every scope still open, so no transaction
    // of the run stays open on the connection.
    void Abandon()
    {
        if (m_stream.Open) {
            m_stream.Open = false;
            m_stream.Kept.clear();
            try {
                CopyStream(m_conn).copyInEnd(false);
            } catch (...) {
            }
            m_stream.Lock = {};
        }
        if (m_level == 0)
            return;
        Lock lock(m_conn.SessionLock());
        m_level = 0;
        m_runScope = false;
        try {
            RollbackScope(m_outermost, 0);
        } catch (...) {
            // The session may be gone; its server undoes what it held.
        }
    }

    ~Writer()
    {
        if (m_stream.Open) {
            try {
                CopyStream(m_conn).copyInEnd(false);
            } catch (...) {
            }
        }
    }

    // Writes the rows; refused rows are reported to the thread. False when a row was refused
    // and the run stops at errors. Batches of COPY in the binary form go into one COPY, open
    // across batches until it holds StreamChars of them; the others each into one of their
    // own, as text.
    bool Write(Batch &B, bool StopAtError)
    {
        if (m_copy) {
            if (B.DataRows() == 0)
                return true;
            if (!B.Binary.isEmpty() && !m_binaryRefused) {
                if (!AddToStream(B, StopAtError))
                    return false;
                return m_stream.Chars < m_streamChars || EndStream(StopAtError);
            }
            return EndStream(StopAtError) && WriteCopy(B, StopAtError);
        }
        if (B.Bulk.rowCount() > 0)
            return WriteBulk(B, StopAtError);
        const std::vector<TImportRow> &rows = B.Rows;
        const bool tuples = B.DataRows() > 0;
        const size_t count = tuples ? B.DataRows() : rows.size();
        if (count == 0)
            return true;
        const QString statement = m_multiRow && count > 1 && B.Statement.isEmpty()
                                      ? m_statements.BatchStatement(rows)
                                      : B.Statement;
        Lock lock(m_conn.SessionLock());
        const QString batch = QStringLiteral("quornell_batch");
        BeginScope(batch);
        if (m_multiRow && count > 1 &&
            TakeWhole(batch, count, [&] { return m_conn.ExecuteDirect(statement); }))
            return true;
        qint64 written = 0;
        const bool ok = tuples ? WriteTuples(B, StopAtError, written)
                               : WriteRows(rows, 0, rows.size(), StopAtError, written);
        return EndBatch(batch, ok, written);
    }

private:
    // Runs the whole batch in its open scope. True when the server took all Count rows: the
    // scope is kept. Otherwise one of the rows was refused: the scope is undone (the rows
    // before the refused one with it) and opened again, to find that row.
    template <typename F> bool TakeWhole(const QString &Batch, size_t Count, F &&Run)
    {
        bool whole = false;
        try {
            whole = Run() == qint64(Count);
        } catch (const EDatabaseError &E) {
            if (E.ConnectionLost)
                throw;
        }
        if (whole) {
            CommitScope(Batch, m_level - 1);
            --m_level;
            m_thread.Imported(qint64(Count));
            return true;
        }
        RollbackScope(Batch, m_level - 1);
        --m_level;
        BeginScope(Batch);
        return false;
    }

    // Rows [From, To) one at a time; refused rows are reported to the thread. False when a row
    // was refused and the run stops at errors.
    bool WriteRows(const std::vector<TImportRow> &Rows, size_t From, size_t To, bool StopAtError,
                   qint64 &Written)
    {
        for (size_t r = From; r < To; ++r) {
            QString error;
            if (WriteOne(m_statements.RowStatement(Rows[r]), error)) {
                ++Written;
                continue;
            }
            m_thread.Fail(Rows[r].Number, error);
            if (StopAtError)
                return false;
        }
        return true;
    }

    // The batch's tuples one at a time, as WriteRows.
    bool WriteTuples(const Batch &B, bool StopAtError, qint64 &Written)
    {
        for (size_t r = 0; r < B.DataRows(); ++r)
            if (!WriteTuple(B.Tuple(r), B.Numbers[r], StopAtError, Written))
                return false;
        return true;
    }

    // False when the row was refused and the run stops at errors.
    bool WriteTuple(QByteArrayView Tuple, qint64 Number, bool StopAtError, qint64 &Written)
    {
        QString error;
        if (WriteOne(m_statements.ValuesHead() + QString::fromUtf8(Tuple), error)) {
            ++Written;
            return true;
        }
        m_thread.Fail(Number, error);
        return !StopAtError;
    }

    // The batch through the bulk execute. A refused batch is undone and its rows go again one
    // at a time as the statements their literals give, so each refused row is reported as
    // the INSERT reports it.
    bool WriteBulk(const Batch &B, bool StopAtError)
    {
        const size_t rows = B.Bulk.rowCount();
        Lock lock(m_conn.SessionLock());
        const QString batch = QStringLiteral("quornell_batch");
        BeginScope(batch);
        if (TakeWhole(batch, rows,
                      [&] { return m_conn.InsertBulk(m_statements.BulkStatement(), B.Bulk); }))
            return true;
        qint64 written = 0;
        bool ok = true;
        QByteArray tuple;
        for (size_t r = 0; r < rows && ok; ++r) {
            if (m_boundRows) {
                ok = WriteBoundRow(B.Bulk, r, B.Numbers[r], StopAtError, written);
                continue;
            }
            tuple.clear();
            m_statements.AppendBulkTuple(tuple, B.Bulk, r);
            ok = WriteTuple(tuple, B.Numbers[r], StopAtError, written);
        }
        return EndBatch(batch, ok, written);
    }

    // One row of a bulk batch on its own, as WriteTuple.
    bool WriteBoundRow(const Access::BulkRows &Rows, size_t Row, qint64 Number, bool StopAtError,
                       qint64 &Written)
    {
        try {
            if (m_conn.InsertBulk(m_statements.BulkStatement(), CopyBulkRow(Rows, Row)) == 0)
                throw EDatabaseError(UIStrings::ImportNoRowInserted());
        } catch (const EDatabaseError &E) {
            if (E.ConnectionLost)
                throw;
            m_thread.Fail(Number, TQueryThread::DatabaseErrorMessage(E, m_kind));
            return !StopAtError;
        }
        ++Written;
        return true;
    }

    // Keeps the batch's rows when Ok, else undoes it.
    bool EndBatch(const QString &Batch, bool Ok, qint64 Written)
    {
        if (Ok) {
            CommitScope(Batch, m_level - 1);
            m_thread.Imported(Written);
        } else {
            RollbackScope(Batch, m_level - 1);
        }
        --m_level;
        return Ok;
    }

    // The batch through COPY. A refused batch is undone and split until the refused rows are
    // found; each of those goes through WriteOne, so it is reported as an INSERT reports it.
    bool WriteCopy(const Batch &B, bool StopAtError)
    {
        const size_t rows = B.DataRows();
        Lock lock(m_conn.SessionLock());
        const QString batch = QStringLiteral("quornell_batch");
        BeginScope(batch);
        qint64 written = 0;
        bool ok = true;
        if (Copy(B.Data, rows)) {
            written = qint64(rows);
        } else {
            RollbackScope(batch, m_level - 1);
            --m_level;
            BeginScope(batch);
            ok = Split(B, 0, rows, StopAtError, written);
        }
        return EndBatch(batch, ok, written);
    }

    // True when the server took all Count rows of the data.
    bool Copy(const QByteArray &Data, size_t Count)
    {
        try {
            return m_conn.CopyIn(m_statements.CopyStatement(), Data) == qint64(Count);
        } catch (const EDatabaseError &E) {
            if (E.ConnectionLost)
                throw;
            return false;
        }
    }

    // Rows [From, To), of which the server refused some: each half goes behind a savepoint of
    // its own, and a refused half is split again. False when a row was refused and the run
    // stops at errors.
    bool Split(const Batch &B, size_t From, size_t To, bool StopAtError, qint64 &Written)
    {
        if (To - From <= SmallestSplit) {
            std::vector<TImportRow> rows;
            for (size_t r = From; r < To; ++r)
                rows.push_back(B.CopyRow(r));
            return WriteRows(rows, 0, rows.size(), StopAtError, Written);
        }
        const QString name = QStringLiteral("quornell_copy");
        const size_t middle = From + (To - From) / 2;
        const size_t bounds[] = {From, middle, To};
        for (int half = 0; half < 2; ++half) {
            const size_t first = bounds[half], end = bounds[half + 1];
            m_conn.ExecuteSQL(QStringLiteral("SAVEPOINT ") + name);
            if (Copy(B.CopyPiece(first, end), end - first)) {
                m_conn.ExecuteSQL(QStringLiteral("RELEASE SAVEPOINT ") + name);
                Written += qint64(end - first);
                continue;
            }
            m_conn.ExecuteSQL(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
            m_conn.ExecuteSQL(QStringLiteral("RELEASE SAVEPOINT ") + name);
            if (!Split(B, first, end, StopAtError, Written))
                return false;
        }
        return true;
    }

    // Pieces this small go row by row.
    static constexpr size_t SmallestSplit = 4;

    // The batch's binary rows to the COPY open across batches, which starts with it when none
    // is. The session stays held until the COPY ends. A server that refuses the binary COPY
    // itself gets text from then on.
    bool AddToStream(Batch &B, bool StopAtError)
    {
        const QString batch = QStringLiteral("quornell_batch");
        if (!m_stream.Open) {
            m_stream.Lock = std::unique_lock(m_conn.SessionLock());
            BeginScope(batch);
            try {
                CopyStream(m_conn).copyInBegin(m_statements.CopyStatement() +
                                   QStringLiteral(" (FORMAT binary)"));
            } catch (const EDatabaseError &E) {
                if (E.ConnectionLost)
                    throw;
                RollbackScope(batch, m_level - 1);
                --m_level;
                m_stream.Lock = {};
                m_binaryRefused = true;
                return WriteCopy(B, StopAtError);
            }
            m_stream.Open = true;
            CopyStream(m_conn).copyInSend(TImportBinaryCopy::Header());
        }
        CopyStream(m_conn).copyInSend(B.Binary);
        B.Binary = QByteArray();
        m_stream.Rows += B.DataRows();
        m_stream.Chars += B.Data.size();
        m_stream.Kept.push_back(std::move(B));
        return true;
    }

    // Ends the COPY open across batches. When the server refused a row, the COPY took none:
    // its batches go again each in a COPY of its own, as text, which finds the refused rows
    // and reports them as an INSERT does.
    bool EndStream(bool StopAtError)
    {
        if (!m_stream.Open)
            return true;
        m_stream.Open = false;
        const QString batch = QStringLiteral("quornell_batch");
        bool sent = true;
        try {
            CopyStream(m_conn).copyInSend(TImportBinaryCopy::Trailer());
        } catch (const EDatabaseError &E) {
            if (E.ConnectionLost)
                throw;
            sent = false;
        }
        bool whole = false;
        try {
            const qint64 taken = CopyStream(m_conn).copyInEnd(sent);
            whole = sent && taken == qint64(m_stream.Rows);
        } catch (const EDatabaseError &E) {
            if (E.ConnectionLost)
                throw;
        }
        std::vector<Batch> kept = std::exchange(m_stream.Kept, {});
        const size_t rows = std::exchange(m_stream.Rows, 0);
        m_stream.Chars = 0;
        bool ok = true;
        if (whole) {
            CommitScope(batch, m_level - 1);
            --m_level;
            m_thread.Imported(qint64(rows));
        } else {
            RollbackScope(batch, m_level - 1);
            --m_level;
            for (const Batch &b : kept)
                if (!(ok = WriteCopy(b, StopAtError)))
                    break;
        }
        m_stream.Lock = {};
        return ok;
    }

    // The COPY open across batches: the session held for it, and the batches in it.
    struct Stream {
        bool Open = false;
        std::unique_lock<std::recursive_mutex> Lock;
        std::vector<Batch> Kept;
        size_t Rows = 0;
        qsizetype Chars = 0;
    };

    // A row of its own; false with the server's message when it is refused.
    bool WriteOne(const QString &Statement, QString &Error)
    {
        // PostgreSQL ends the whole transaction at a failed statement: each row goes behind a
        // savepoint. The other servers undo only the failed statement.
        const bool guard = m_kind == DatabaseKind::PostgreSQL && m_level > 0;
        const QString name = QStringLiteral("quornell_row");
        if (guard)
            m_conn.ExecuteSQL(QStringLiteral("SAVEPOINT ") + name);
        try {
            if (m_conn.ExecuteDirect(Statement) == 0)
                throw EDatabaseError(UIStrings::ImportNoRowInserted());
        } catch (const EDatabaseError &E) {
            if (E.ConnectionLost)
                throw;
            Error = TQueryThread::DatabaseErrorMessage(E, m_kind);
            if (guard) {
                m_conn.ExecuteSQL(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
                m_conn.ExecuteSQL(QStringLiteral("RELEASE SAVEPOINT ") + name);
            }
            return false;
        }
        if (guard)
            m_conn.ExecuteSQL(QStringLiteral("RELEASE SAVEPOINT ") + name);
        return true;
    }

    void BeginScope(const QString &Name)
    {
        if (m_level == 0)
            m_outermost = Name;
        if (m_level == 0 && m_ownTransactions)
            m_conn.StartTransaction();
        else if (m_savepoints)
            m_conn.ExecuteSQL(QStringLiteral("SAVEPOINT ") + Name);
        ++m_level;
    }
    // Level: the scope's own level (0 the outermost).
    void CommitScope(const QString &Name, int Level)
    {
        if (Level == 0 && m_ownTransactions)
            m_conn.Commit();
        else if (m_savepoints && m_kind != DatabaseKind::Oracle)
            m_conn.ExecuteSQL(QStringLiteral("RELEASE SAVEPOINT ") + Name);
    }
    void RollbackScope(const QString &Name, int Level)
    {
        if (Level == 0 && m_ownTransactions) {
            m_conn.Rollback();
        } else if (m_savepoints) {
            m_conn.ExecuteSQL(QStringLiteral("ROLLBACK TO SAVEPOINT ") + Name);
            if (m_kind != DatabaseKind::Oracle)
                m_conn.ExecuteSQL(QStringLiteral("RELEASE SAVEPOINT ") + Name);
        }
    }

    TImportThread &m_thread;
    TMConnection &m_conn;
    const TImportStatements &m_statements;
    bool m_multiRow;
    bool m_copy;
    bool m_boundRows = false;
    TDatabaseKind m_kind;
    bool m_ownTransactions;
    bool m_savepoints = false;
    bool m_runScope = false;
    int m_level = 0;
    QString m_outermost;
    Stream m_stream;
    qsizetype m_streamChars = 4 * 1024 * 1024;
    bool m_binaryRefused = false;

public:
    void SetStreamChars(qsizetype Chars) { m_streamChars = Chars; }
};

// ---- the thread -------------------------------------------------------------------------------

TImportThread::TImportThread(QObject *parent) : TWorkerThread(parent) {}

TImportThread::~TImportThread()
{
    if (isRunning())
        TerminateAndWait();
}

void TImportThread::run()
{
    const TSessionUse use(Connection, BusyCaption);
    Execute();
}

void TImportThread::ReportStart()
{
    Synchronize([this] {
        if (OnStart)
            OnStart(this);
    });
}

void TImportThread::ReportMessage(const QString &Text, bool IsError)
{
    Synchronize([this, Text, IsError] {
        if (OnMessage)
            OnMessage(Text, IsError);
    });
}

void TImportThread::ReportProgress(qint64 Rows)
{
    // Not waited for: the next batch goes to the server meanwhile. Nothing is delivered once
    // the owner has let the thread go.
    const auto deliver = [this, Rows] {
        if (!Released() && OnProgress)
            OnProgress(Rows);
    };
    if (QThread::currentThread() == thread())
        deliver();
    else
        QMetaObject::invokeMethod(this, deliver, Qt::QueuedConnection);
}

void TImportThread::ReportError(const QString &Text)
{
    Synchronize([Text] { ShowError(Text); });
}

QString TImportThread::QualifiedTable() const
{
    const TDatabaseKind kind = Connection ? Connection->DatabaseKind() : DatabaseKind::None;
    switch (kind) {
    case DatabaseKind::MySQL:
        return QuoteQualifiedName({Database, TableName}, kind);
    case DatabaseKind::PostgreSQL:
    case DatabaseKind::Oracle:
        return QuoteQualifiedName({Schema, TableName}, kind);
    default:
        return QuoteQualifiedName({TableName}, kind);
    }
}

QString TImportThread::BuildSelectSQL() const
{
    if (!Reader || !Reader->FieldDefs() || Reader->FieldDefs()->isEmpty())
        return QString();
    const TDatabaseKind kind = Connection ? Connection->DatabaseKind() : DatabaseKind::None;
    QStringList names;
    for (const TImportFieldDef *def : *Reader->FieldDefs())
        names << QuoteName(def->TargetName, kind);
    return QStringLiteral("SELECT ") + names.join(u',') + QStringLiteral(" FROM ") +
           QualifiedTable();
}

void TImportThread::ResolveColumns()
{
    // The server refuses values for the columns it computes: those are left out, and said.
    const TStrArray computed =
        ComputedColumnNames(ComputedColumnsListing(Connection, Database, Schema, TableName));
    // The target's column types, from the query without its rows.
    TMReadOnlyQuery query(Connection);
    query.SetSQL(BuildSelectSQL() + QStringLiteral(" WHERE 1=0"));
    query.Open();
    m_columns.clear();
    for (TImportFieldDef *def : *Reader->FieldDefs()) {
        if (computed.contains(def->TargetName)) {
            m_result.LeftOut << def->TargetName;
            continue;
        }
        Column c;
        c.Def = def;
        c.SourceIndex = Reader->IndexOfField(def->SourceName);
        c.Type = query.FieldByName(def->TargetName)->DataType();
        c.Plain = ImportValues::TPlainValues::Handles(c.Type, Connection->DatabaseKind());
        const Access::ColumnInfo *info =
            query.ColumnInfo(query.FieldByName(def->TargetName)->Index());
        c.BoundOnly = Connection->DatabaseKind() == DatabaseKind::Firebird && info &&
                      info->nativeType == u"ARRAY";
        c.Single = info && c.Type == ftFloat &&
                   Connection->FloatPrecision(*info) == Access::FloatPrecision::Single;
        c.Unsigned =
            Connection->DatabaseKind() == DatabaseKind::MySQL && info && info->nativeType == u"BIT";
        if (Connection->DatabaseKind() == DatabaseKind::PostgreSQL && info)
            c.TypeOid = quint32(info->nativeTypeId);
        m_columns.push_back(c);
    }
    query.Close();
}

bool TImportThread::ResolveArrayTypes()
{
    if (Connection->DatabaseKind() != DatabaseKind::PostgreSQL)
        return false;
    TMReadOnlyQuery query(Connection);
    // character and bit without a length are character(1) and bit(1), which a cast cuts the
    // values to: those go as bpchar and varbit, and the column judges their length.
    query.OpenSQL(QStringLiteral("SELECT a.attname, CASE a.atttypid WHEN 'bpchar'::regtype THEN "
                                 "'bpchar' WHEN 'bit'::regtype THEN 'varbit' ELSE "
                                 "format_type(a.atttypid, NULL) END, t.typcategory "
                                 "FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid "
                                 "WHERE a.attrelid = '%1'::regclass AND a.attnum > 0 AND NOT "
                                 "a.attisdropped")
                      .arg(EscapeSQLString(QualifiedTable(), DatabaseKind::PostgreSQL)));
    QHash<QString, QString> types;
    for (; !query.Eof(); query.Next()) {
        // Array columns would be flattened by unnest: such tables take rows as VALUES.
        if (query.Fields()[2]->AsString() == u"A")
            types.insert(query.Fields()[0]->AsString(), QString());
        else
            types.insert(query.Fields()[0]->AsString(), query.Fields()[1]->AsString());
    }
    for (Column &c : m_columns) {
        c.ArrayType = types.value(c.Def->TargetName);
        if (c.ArrayType.isEmpty())
            return false;
    }
    return true;
}

TImportValue TImportThread::ColumnValue(const Column &C) const
{
    return ImportValues::ColumnValue(*Reader, C.SourceIndex, C.Type, C.Def->NotNull,
                                     Connection->DatabaseKind(), C.Unsigned);
}

void TImportThread::ReadRow(TImportRow &Row) const
{
    Row.Values.clear();
    Row.Values.reserve(m_columns.size());
    for (const Column &c : m_columns)
        Row.Values.push_back(ColumnValue(c));
}

bool TImportThread::PlainValue(const Column &C, const ImportValues::TPlainValues &Plain,
                               QByteArray &Scratch, TImportPlainValue &Value) const
{
    QByteArrayView text;
    return C.SourceIndex >= 0 && C.Plain && Reader->GetAsUtf8(C.SourceIndex, Scratch, text) &&
           Plain.Read(C.Type, text, Value);
}

void TImportThread::AppendCopyLine(QByteArray &Data, QByteArray &Kinds,
                                   const ImportValues::TPlainValues &Plain,
                                   QByteArray &Scratch) const
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const Column &c = m_columns[i];
        if (i > 0)
            Data += '\t';
        TImportPlainValue plain;
        if (PlainValue(c, Plain, Scratch, plain)) {
            TImportStatements::AppendCopyValue(Data, plain);
            Kinds += char(plain.Type);
            continue;
        }
        const TImportValue v = ColumnValue(c);
        TImportStatements::AppendCopyValue(Data, v);
        Kinds += char(v.Type);
    }
    Data += '\n';
}

void TImportThread::AppendTuple(QByteArray &Data, const TImportStatements &Statements,
                                const ImportValues::TPlainValues &Plain, QByteArray &Scratch) const
{
    Data += '(';
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const Column &c = m_columns[i];
        if (i > 0)
            Data += ", ";
        TImportPlainValue plain;
        if (PlainValue(c, Plain, Scratch, plain) && Statements.AppendLiteral(Data, plain))
            continue;
        Statements.AppendLiteral(Data, ColumnValue(c), int(i));
    }
    Data += ')';
}

bool TImportThread::AppendBulkRow(Access::BulkRows &Rows, const TImportStatements &Statements,
                                  const ImportValues::TPlainValues &Plain,
                                  QByteArray &Scratch) const
{
    const size_t cells = Rows.ends.size();
    try {
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const Column &c = m_columns[i];
            TImportPlainValue plain;
            const bool taken = PlainValue(c, Plain, Scratch, plain)
                                   ? Statements.AppendBulk(Rows, int(i), plain)
                                   : Statements.AppendBulk(Rows, int(i), ColumnValue(c));
            if (!taken) {
                Rows.truncate(cells);
                return false;
            }
        }
    } catch (...) {
        Rows.truncate(cells);
        throw;
    }
    return true;
}

void TImportThread::Fail(qint64 Row, const QString &Message)
{
    // Rows are refused by the reading side and by the writing side at once: the list keeps
    // the lowest numbers whatever the order they come in.
    std::lock_guard<std::mutex> lock(m_resultMutex);
    ++m_result.Failed;
    QList<qint64> &rows = m_result.FailedRows;
    rows.insert(std::lower_bound(rows.begin(), rows.end(), Row), Row);
    if (rows.size() > MaxListedRows)
        rows.removeLast();
    m_errors.insert(Row, UIStrings::ImportRowError(Row, Message));
    if (m_errors.size() > MaxListedErrors)
        m_errors.erase(std::prev(m_errors.end()));
}

void TImportThread::Imported(qint64 Rows)
{
    std::lock_guard<std::mutex> lock(m_resultMutex);
    m_result.Imported += Rows;
}

void TImportThread::Produce(BatchQueue &Queue, const TImportStatements *Statements, bool Copy,
                            bool Tuples, bool Bulk)
{
    Batch batch;
    qsizetype chars = 0;
    qint64 read = 0;
    const auto hand = [&] {
        batch.RowsRead = read;
        const qsizetype size = std::max(batch.Data.size(), batch.Bulk.data.size());
        const bool bulk = batch.Bulk.rowCount() > 0;
        if (Tuples && !bulk)
            batch.Statement = Statements->ValuesHead() + QString::fromUtf8(batch.Data);
        else if (Statements && !Copy && !Bulk && batch.Rows.size() > 1)
            batch.Statement = Statements->BatchStatement(batch.Rows);
        if (Copy && m_binaryCopy && !m_binaryCopy->Append(batch.Data, batch.Ends, batch.Binary))
            batch.Binary.clear();
        const qsizetype binarySize = batch.Binary.size();
        const bool taken = Queue.Push(std::move(batch));
        Queue.TakeWritten();
        batch = Batch();
        if (binarySize > 0)
            batch.Binary.reserve(binarySize + binarySize / 8 + 1024);
        batch.Bulk.columns = int(m_columns.size());
        if (Bulk)
            batch.Bulk.data.reserve(size + size / 8 + 1024);
        else if (Copy || Tuples)
            batch.Data.reserve(size + size / 8 + 1024);
        chars = 0;
        return taken;
    };
    batch.Bulk.columns = int(m_columns.size());
    // COPY data and tuples are written from the file's bytes where the values are plain,
    // without a string or value for each.
    const ImportValues::TPlainValues plain(*Reader);
    QByteArray scratch;
    for (; !Reader->Eof(); Reader->Next()) {
        if (Terminated()) {
            std::lock_guard<std::mutex> lock(m_resultMutex);
            m_result.Stopped = true;
            break;
        }
        if (m_halt)
            break;
        const qint64 number = ++read;
        try {
            // A batch of bulk cells takes the rows whose values all go as cells; the first
            // that does not ends it and starts a batch of tuples.
            if (Bulk && batch.DataRows() == 0 && batch.Rows.empty()) {
                if (AppendBulkRow(batch.Bulk, *Statements, plain, scratch)) {
                    batch.Numbers.push_back(number);
                    chars = batch.Bulk.data.size() + qsizetype(batch.Bulk.ends.size()) * 8;
                    if ((int(batch.Numbers.size()) >= BatchRows || chars >= BatchChars) && !hand())
                        break;
                    continue;
                }
                if (batch.Bulk.rowCount() > 0 && !hand())
                    break;
            }
        } catch (const EConvertError &E) {
            Fail(number, E.message());
            if (StopOnError) {
                m_halt = true;
                break;
            }
            continue;
        }
        const qsizetype lineStart = batch.Data.size();
        const qsizetype kindsStart = batch.Kinds.size();
        try {
            if (Copy || Tuples) {
                if (Copy) {
                    AppendCopyLine(batch.Data, batch.Kinds, plain, scratch);
                } else {
                    if (!batch.Data.isEmpty())
                        batch.Data += ", ";
                    AppendTuple(batch.Data, *Statements, plain, scratch);
                }
                batch.Ends.push_back(batch.Data.size());
                batch.Numbers.push_back(number);
                chars = batch.Data.size();
            } else {
                TImportRow row;
                row.Number = number;
                ReadRow(row);
                for (const TImportValue &v : row.Values)
                    chars += v.Text.size() + v.Bytes.size() * 2 + 4;
                batch.Rows.push_back(std::move(row));
            }
        } catch (const EConvertError &E) {
            batch.Data.truncate(lineStart);
            batch.Kinds.truncate(kindsStart);
            Fail(number, E.message());
            if (StopOnError) {
                m_halt = true;
                break;
            }
        }
        const size_t rows = Copy || Tuples ? batch.DataRows() : batch.Rows.size();
        if ((int(rows) >= BatchRows || chars >= BatchChars) && !hand())
            break;
    }
    if (!m_halt && (!batch.Rows.empty() || batch.DataRows() > 0 || batch.Bulk.rowCount() > 0))
        hand();
    std::lock_guard<std::mutex> lock(m_resultMutex);
    m_result.Rows = read;
}

void TImportThread::Execute()
{
    m_result = TImportResult();
    m_errors.clear();
    m_halt = false;
    ReportStart();
    ReportMessage(UIStrings::Importing() + QStringLiteral(" ..."), false);
    bool runOpen = false;
    std::unique_ptr<TImportStatements> statements;
    std::unique_ptr<Writer> writer;
    // No exception leaves the thread.
    try {
        if (!Connection || !Reader || BuildSelectSQL().isEmpty())
            throw Exception(UIStrings::ImportNothingToDo());
        Reader->First();
        ResolveColumns();
        if (m_columns.empty())
            throw Exception(UIStrings::ImportNothingToDo());
        const bool copy = CopyIn();
        const bool multiRow = copy || MultiRowInsert();
        // Stop at errors undoes the run: a table that keeps its rows whatever happens (MyISAM,
        // Aria, MEMORY) would keep those before the refused one while the run says none.
        if (StopOnError && Connection->DatabaseKind() == DatabaseKind::MySQL && !multiRow)
            throw Exception(UIStrings::ImportStopNeedsTransactions(TableEngine()));
        const bool arrays = !copy && multiRow && ResolveArrayTypes();
        QStringList names, arrayTypes;
        std::vector<TFieldType> types;
        std::vector<bool> singles;
        for (const Column &c : m_columns) {
            names << QuoteName(c.Def->TargetName, Connection->DatabaseKind());
            types.push_back(c.Type);
            singles.push_back(c.Single);
            if (arrays)
                arrayTypes << c.ArrayType;
        }
        statements = std::make_unique<TImportStatements>(*Connection, QualifiedTable(), names,
                                                         types, arrayTypes);
        statements->SetSingleColumns(std::move(singles));
        m_binaryCopy.reset();
        if (copy && CopiesBinary(*Connection)) {
            std::vector<quint32> oids;
            for (const Column &c : m_columns)
                oids.push_back(c.TypeOid);
            m_binaryCopy = std::make_unique<TImportBinaryCopy>(oids);
            if (!m_binaryCopy->Usable())
                m_binaryCopy.reset();
        }
        writer = std::make_unique<Writer>(*this, *Connection, *statements, multiRow, copy);
        writer->SetStreamChars(StreamChars);
        if (StopOnError) {
            writer->BeginRun();
            runOpen = true;
        }
        // The file is read and converted on a thread of its own while the server takes the
        // batch before.
        // Statements that need the connection are built where they run. MariaDB's are built
        // from the file's bytes.
        const bool local = multiRow && !statements->NeedsConnection();
        const bool tuples = !copy && local && !statements->Arrays() &&
                            Connection->DatabaseKind() == DatabaseKind::MySQL;
        // Firebird takes one row per INSERT: its rows go through one prepared INSERT, each
        // value bound, instead of a statement parsed for each row.
        const bool prepared =
            !copy && !multiRow && Connection->DatabaseKind() == DatabaseKind::Firebird;
        const bool bulk =
            (tuples || prepared) && BulkInsert && statements->Bulk() && Connection->CanInsertBulk();
        for (const Column &c : m_columns) {
            if (!c.BoundOnly)
                continue;
            // Before anything is written: SQL has no literal of an array.
            if (!bulk)
                throw Exception(UIStrings::ImportArrayNeedsBoundValues(c.Def->TargetName));
            writer->SetBoundRows(true);
        }
        BatchQueue queue;
        std::exception_ptr readError;
        std::thread reading([&] {
            try {
                Produce(queue, copy || local || bulk ? statements.get() : nullptr, copy, tuples,
                        bulk);
            } catch (...) {
                readError = std::current_exception();
                m_halt = true;
            }
            queue.Finish();
        });
        struct Join {
            BatchQueue &Queue;
            std::thread &Thread;
            ~Join()
            {
                Queue.Close();
                if (Thread.joinable())
                    Thread.join();
            }
        } join{queue, reading};
        Batch batch;
        while (queue.Pop(batch)) {
            // Under stop at errors a refused row ends the writing too.
            if (m_halt && StopOnError)
                break;
            const qint64 read = batch.RowsRead;
            if (!writer->Write(batch, StopOnError)) {
                m_halt = true;
                queue.Close();
                break;
            }
            ReportProgress(read);
            queue.Recycle(std::move(batch));
        }
        queue.Close();
        reading.join();
        // What went to the COPY still open is kept, as every batch written before a failure.
        if (!writer->Finish(StopOnError))
            m_halt = true;
        if (readError)
            std::rethrow_exception(readError);
        if (runOpen) {
            runOpen = false;
            const bool refused = m_halt;
            writer->EndRun(!refused);
            if (refused) {
                m_result.RolledBack = true;
                m_result.Imported = 0;
            }
        }
    } catch (const EDatabaseError &E) {
        m_result.FatalError =
            TQueryThread::DatabaseErrorMessage(E, Connection ? Connection->DatabaseKind() : 0);
    } catch (const Exception &E) {
        m_result.FatalError = E.message();
    } catch (const std::exception &E) {
        m_result.FatalError = QString::fromUtf8(E.what());
    } catch (...) {
        m_result.FatalError = QString::fromLatin1(resunknownerror);
    }
    if (writer && !m_result.FatalError.isEmpty()) {
        // Stop at errors: what the run wrote goes with it; otherwise only the open batch.
        writer->Abandon();
        if (runOpen) {
            m_result.RolledBack = true;
            m_result.Imported = 0;
        }
    }
    m_result.Errors = m_errors.values();
    if (!m_result.FatalError.isEmpty())
        ReportError(m_result.FatalError);
    else if (m_result.Failed > 0)
        ReportError(FailureDetails(m_result));
    ReportMessage(Summary(m_result), false);
    const TImportResult result = m_result;
    Synchronize([this, result] {
        if (OnFinish)
            OnFinish(result);
    });
}

QString TImportThread::TableEngine() const
{
    if (Connection->DatabaseKind() != DatabaseKind::MySQL)
        return QString();
    TMReadOnlyQuery query(Connection);
    const QString database = Database.isEmpty()
                                 ? QStringLiteral("DATABASE()")
                                 : u'\'' + EscapeSQLString(Database, DatabaseKind::MySQL) + u'\'';
    query.OpenSQL(QStringLiteral("SELECT ENGINE FROM information_schema.TABLES WHERE "
                                 "TABLE_SCHEMA = %1 AND TABLE_NAME = '%2'")
                      .arg(database, EscapeSQLString(TableName, DatabaseKind::MySQL)));
    return query.Eof() ? QString() : query.Fields()[0]->AsString();
}

bool TImportThread::CopyIn() const
{
    if (Connection->DatabaseKind() != DatabaseKind::PostgreSQL || !Connection->CanCopyIn())
        return false;
    // COPY skips rules and cannot load a view, a foreign table or a table under row security:
    // those take INSERT statements.
    TMReadOnlyQuery query(Connection);
    query.OpenSQL(QStringLiteral("SELECT 1 FROM pg_class WHERE oid = '%1'::regclass AND relkind "
                                 "IN ('r', 'p') AND NOT relhasrules AND NOT relrowsecurity")
                      .arg(EscapeSQLString(QualifiedTable(), DatabaseKind::PostgreSQL)));
    return !query.Eof();
}

bool TImportThread::MultiRowInsert() const
{
    switch (Connection->DatabaseKind()) {
    case DatabaseKind::PostgreSQL:
    case DatabaseKind::SQLite:
        return true;
    case DatabaseKind::MySQL:
        // A refused row of a multi-row statement leaves the rows before it in a table that
        // has no transactions: those take their rows one by one.
        return TableEngine().compare(QLatin1String("InnoDB"), Qt::CaseInsensitive) == 0;
    default:
        return false;
    }
}

QString TImportThread::Summary(const TImportResult &Result)
{
    QString text = Result.Stopped ? UIStrings::ImportStopped() : UIStrings::ImportFinished();
    if (Result.RolledBack && !Result.FailedRows.isEmpty()) {
        text += u' ' + UIStrings::ImportRolledBack(Result.FailedRows.first());
    } else if (Result.RolledBack) {
        text += u' ' + UIStrings::ImportNothingWasImported();
    } else {
        text += u' ' + UIStrings::ImportRowsImported(Result.Imported);
        if (Result.Failed > 0)
            text += u' ' + UIStrings::ImportRowsRefused(Result.Failed);
    }
    if (!Result.FatalError.isEmpty())
        text += u' ' + UIStrings::ImportEndedByError();
    if (!Result.LeftOut.isEmpty())
        text += u' ' + UIStrings::ImportComputedLeftOut(Result.LeftOut);
    return text;
}

QString TImportThread::FailureDetails(const TImportResult &Result)
{
    if (Result.Failed == 0)
        return QString();
    QStringList rows;
    for (qint64 row : Result.FailedRows)
        rows << QString::number(row);
    QString text = Result.RolledBack ? UIStrings::ImportNothingImported() + u'\n' : QString();
    text += UIStrings::ImportRefusedRows(Result.Failed, rows.join(QStringLiteral(", ")),
                                         Result.Failed - Result.FailedRows.size());
    for (const QString &error : Result.Errors)
        text += u'\n' + error;
    return text;
}
