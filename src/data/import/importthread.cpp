#include "data/import/importthread.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/querythread.h"
#include "core/sqltext.h"
#include "data/import/datapacketreader.h"
#include "platform/dataset/field.h"
#include "platform/dataset/fieldvalue.h"
#include "resources/resstrings.h"
#include "resources/uistrings.h"

#include <mutex>

namespace
{

using Lock = std::lock_guard<std::recursive_mutex>;

// Firebird keeps a tenth of a millisecond and refuses texts with more digits.
QByteArray EncodeTimeMicro(qint64 Micro, TDatabaseKind Kind)
{
    const qint64 seconds = Micro / 1000000;
    QByteArray out = QByteArray::number(seconds / 3600).rightJustified(2, '0') + ':' +
                     QByteArray::number(seconds / 60 % 60).rightJustified(2, '0') + ':' +
                     QByteArray::number(seconds % 60).rightJustified(2, '0');
    const qint64 fraction = Micro % 1000000;
    if (fraction != 0) {
        if (Kind == DatabaseKind::Firebird)
            out += '.' + QByteArray::number(fraction / 100).rightJustified(4, '0');
        else
            out += '.' + QByteArray::number(fraction).rightJustified(6, '0');
    }
    return out;
}

QByteArray EncodeScaled(qint64 Scaled)
{
    const bool negative = Scaled < 0;
    const quint64 v = negative ? quint64(0) - quint64(Scaled) : quint64(Scaled);
    return (negative ? QByteArray("-") : QByteArray()) + QByteArray::number(v / 10000) + '.' +
           QByteArray::number(v % 10000).rightJustified(4, '0');
}

bool IsTextType(TFieldType Type)
{
    switch (Type) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
    case ftWideMemo:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- writing rows -----------------------------------------------------------------------------

// Writes batches of rows inside transactions or savepoints and finds the rows a refused batch
// held. Every statement of a batch runs under the session lock, so no statement of another
// thread lands inside the batch's transaction.
class TImportThread::Writer
{
public:
    Writer(TImportThread &Thread, TMConnection &Connection, QString InsertHead, bool MultiRow)
        : m_thread(Thread), m_conn(Connection), m_head(std::move(InsertHead)), m_multiRow(MultiRow),
          m_kind(Connection.DatabaseKind()), m_ownTransactions(Connection.AutoCommit())
    {
        m_savepoints = m_kind == DatabaseKind::PostgreSQL || m_kind == DatabaseKind::MySQL ||
                       m_kind == DatabaseKind::SQLite || m_kind == DatabaseKind::Firebird ||
                       m_kind == DatabaseKind::Oracle;
    }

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

    // Writes the rows; refused rows are reported to the thread. False when a row was refused
    // and the run stops at errors.
    bool Write(const std::vector<PendingRow> &Rows, bool StopAtError)
    {
        if (Rows.empty())
            return true;
        Lock lock(m_conn.SessionLock());
        const QString batch = QStringLiteral("quornell_batch");
        BeginScope(batch);
        if (m_multiRow && Rows.size() > 1) {
            bool whole = false;
            try {
                whole = ExecuteRows(Rows, 0, Rows.size()) == qint64(Rows.size());
            } catch (const EDatabaseError &E) {
                if (E.ConnectionLost)
                    throw;
            }
            if (whole) {
                CommitScope(batch, m_level - 1);
                --m_level;
                m_thread.m_result.Imported += qint64(Rows.size());
                return true;
            }
            // One of the rows was refused: undo the batch and find it.
            RollbackScope(batch, m_level - 1);
            --m_level;
            BeginScope(batch);
        }
        bool ok = true;
        qint64 written = 0;
        for (const PendingRow &row : Rows) {
            QString error;
            if (!WriteOne(row, error)) {
                m_thread.Fail(row.Number, error);
                if (StopAtError) {
                    ok = false;
                    break;
                }
            } else {
                ++written;
            }
        }
        if (ok) {
            CommitScope(batch, m_level - 1);
            m_thread.m_result.Imported += written;
        } else {
            RollbackScope(batch, m_level - 1);
        }
        --m_level;
        return ok;
    }

    // After an error out of Write or EndRun: undoes every scope still open, so no transaction
    // of the run stays open on the connection.
    void Abandon()
    {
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

private:
    // A row of its own; false with the server's message when it is refused.
    bool WriteOne(const PendingRow &Row, QString &Error)
    {
        // PostgreSQL ends the whole transaction at a failed statement: each row goes behind a
        // savepoint. The other servers undo only the failed statement.
        const bool guard = m_kind == DatabaseKind::PostgreSQL && m_level > 0;
        const QString name = QStringLiteral("quornell_row");
        if (guard)
            m_conn.ExecuteSQL(QStringLiteral("SAVEPOINT ") + name);
        try {
            if (m_conn.ExecuteDirect(m_head + Row.Values) == 0)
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

    qint64 ExecuteRows(const std::vector<PendingRow> &Rows, size_t From, size_t To)
    {
        QString sql = m_head;
        qsizetype size = m_head.size();
        for (size_t i = From; i < To; ++i)
            size += Rows[i].Values.size() + 2;
        sql.reserve(size);
        for (size_t i = From; i < To; ++i) {
            if (i > From)
                sql += QStringLiteral(", ");
            sql += Rows[i].Values;
        }
        return m_conn.ExecuteDirect(sql);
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
    QString m_head;
    bool m_multiRow;
    TDatabaseKind m_kind;
    bool m_ownTransactions;
    bool m_savepoints = false;
    bool m_runScope = false;
    int m_level = 0;
    QString m_outermost;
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
    Synchronize([this, Rows] {
        if (OnProgress)
            OnProgress(Rows);
    });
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
    // The target's column types, from the query without its rows.
    TMReadOnlyQuery query(Connection);
    query.SetSQL(BuildSelectSQL() + QStringLiteral(" WHERE 1=0"));
    query.Open();
    m_columns.clear();
    for (TImportFieldDef *def : *Reader->FieldDefs()) {
        Column c;
        c.Def = def;
        c.SourceIndex = Reader->IndexOfField(def->SourceName);
        c.Type = query.FieldByName(def->TargetName)->DataType();
        m_columns.push_back(c);
    }
    query.Close();
}

QString TImportThread::ColumnLiteral(const Column &C) const
{
    const TMDataPacketReader &r = *Reader;
    if (C.SourceIndex < 0)
        return QStringLiteral("NULL");
    if (IsBlobFieldType(C.Type) && !IsTextFieldType(C.Type)) {
        if (r.IsNull(C.SourceIndex) && !C.Def->NotNull)
            return QStringLiteral("NULL");
        QByteArray bytes;
        r.GetAsBlob(C.SourceIndex, &bytes);
        return Connection->ValueLiteral(C.Type, bytes);
    }
    const QString text = r.GetAsString(C.SourceIndex);
    if (text.isEmpty() && !C.Def->NotNull)
        return QStringLiteral("NULL");
    if (IsTextType(C.Type))
        return Connection->StringLiteral(text);
    switch (C.Type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        return QString::number(r.ParseInteger(text));
    case ftLargeint:
        return QString::number(r.ParseLargeInt(text));
    case ftBoolean:
        return Connection->ValueLiteral(
            ftBoolean, TMDataPacketReader::ParseBoolean(text, r.FormatSettings().BooleanFalse,
                                                        r.FormatSettings().BooleanTrue)
                           ? QByteArray("1")
                           : QByteArray("0"));
    case ftFloat:
        return QString::fromLatin1(FieldValue::EncodeFloat(r.ParseFloat(text)));
    case ftCurrency:
        return QString::fromLatin1(EncodeScaled(r.ParseCurrency(text)));
    case ftBCD:
    case ftFMTBcd:
        return r.ParseDecimal(text);
    case ftDate:
    case ftDateTime:
    case ftTimeStamp: {
        // A date column needs a date: a time alone would land on the zero date.
        const TImportDateTime value = r.ParseDateTimeValue(text);
        if (!value.HasDate)
            throw EConvertError(UIStrings::ImportNoDatePart(text));
        QByteArray bytes = FieldValue::EncodeDate(value.Date);
        if (C.Type != ftDate)
            bytes += ' ' + EncodeTimeMicro(value.TimeMicro, Connection->DatabaseKind());
        return Connection->ValueLiteral(C.Type, bytes);
    }
    case ftTime: {
        const TImportDateTime value = r.ParseDateTimeValue(text);
        if (!value.HasTime)
            throw EConvertError(UIStrings::ImportNotATime(text));
        return Connection->ValueLiteral(
            ftTime, EncodeTimeMicro(value.TimeMicro, Connection->DatabaseKind()));
    }
    default:
        return Connection->StringLiteral(text);
    }
}

QString TImportThread::RowValues() const
{
    QString values = QStringLiteral("(");
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (i > 0)
            values += QStringLiteral(", ");
        values += ColumnLiteral(m_columns[i]);
    }
    values += u')';
    return values;
}

void TImportThread::Fail(qint64 Row, const QString &Message)
{
    ++m_result.Failed;
    if (m_result.FailedRows.size() < MaxListedRows)
        m_result.FailedRows << Row;
    if (m_result.Errors.size() < MaxListedErrors)
        m_result.Errors << UIStrings::ImportRowError(Row, Message);
}

void TImportThread::Execute()
{
    m_result = TImportResult();
    ReportStart();
    ReportMessage(UIStrings::Importing() + QStringLiteral(" ..."), false);
    bool runOpen = false;
    std::unique_ptr<Writer> writer;
    // No exception leaves the thread.
    try {
        if (!Connection || !Reader || BuildSelectSQL().isEmpty())
            throw Exception(UIStrings::ImportNothingToDo());
        Reader->First();
        ResolveColumns();
        QStringList names;
        for (const Column &c : m_columns)
            names << QuoteName(c.Def->TargetName, Connection->DatabaseKind());
        const QString head = QStringLiteral("INSERT INTO ") + QualifiedTable() +
                             QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
                             QStringLiteral(") VALUES ");
        writer = std::make_unique<Writer>(*this, *Connection, head, MultiRowInsert());
        if (StopOnError) {
            writer->BeginRun();
            runOpen = true;
        }
        std::vector<PendingRow> batch;
        qsizetype batchChars = 0;
        bool refused = false;
        const auto flush = [&] {
            if (!writer->Write(batch, StopOnError))
                refused = true;
            batch.clear();
            batchChars = 0;
            ReportProgress(m_result.Rows);
        };
        while (!Reader->Eof() && !refused) {
            if (Terminated()) {
                m_result.Stopped = true;
                break;
            }
            const qint64 number = ++m_result.Rows;
            try {
                PendingRow row{number, RowValues()};
                batchChars += row.Values.size();
                batch.push_back(std::move(row));
            } catch (const EConvertError &E) {
                Fail(number, E.message());
                if (StopOnError)
                    refused = true;
            }
            Reader->Next();
            if (!refused && (int(batch.size()) >= BatchRows || batchChars >= BatchChars))
                flush();
        }
        if (!refused && !batch.empty())
            flush();
        if (runOpen) {
            runOpen = false;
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

bool TImportThread::MultiRowInsert() const
{
    switch (Connection->DatabaseKind()) {
    case DatabaseKind::PostgreSQL:
    case DatabaseKind::SQLite:
        return true;
    case DatabaseKind::MySQL: {
        // A refused row of a multi-row statement leaves the rows before it in a table that
        // has no transactions: those take their rows one by one.
        TMReadOnlyQuery query(Connection);
        const QString database = Database.isEmpty()
                                     ? QStringLiteral("DATABASE()")
                                     : QLatin1Char('\'') +
                                           EscapeSQLString(Database, DatabaseKind::MySQL) +
                                           QLatin1Char('\'');
        query.OpenSQL(QStringLiteral("SELECT ENGINE FROM information_schema.TABLES WHERE "
                                     "TABLE_SCHEMA = %1 AND TABLE_NAME = '%2'")
                          .arg(database, EscapeSQLString(TableName, DatabaseKind::MySQL)));
        return !query.Eof() && query.Fields()[0]->AsString().compare(QLatin1String("InnoDB"),
                                                                     Qt::CaseInsensitive) == 0;
    }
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
