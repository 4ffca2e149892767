#pragma once

// Loads the records of an import reader into a table, away from the user interface. Values
// are read by the target column's type and written in batches: through COPY into a plain
// PostgreSQL table, else in multi-row INSERT statements where the server has them, each batch
// in a transaction of its own (or behind a savepoint of the user's open transaction). A batch
// the server refuses is split or replayed row by row, so every refused row is known by its
// number. Events and lifetime are those of TWorkerThread; the thread never touches a widget.

#include "core/sharedtypes.h"
#include "core/workerthread.h"
#include "data/import/importbinarycopy.h"
#include "data/import/importstatements.h"
#include "platform/access/fieldtype.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class EDatabaseError;
class TImportFieldDef;
class TMConnection;
class TMDataPacketReader;
namespace ImportValues
{
class TPlainValues;
}

// What a run did.
struct TImportResult {
    qint64 Rows = 0;          // records read from the file
    qint64 Imported = 0;      // rows the table holds now
    qint64 Failed = 0;        // records refused (by their values or by the server)
    QList<qint64> FailedRows; // the first of them, by record number
    QStringList Errors;       // "Row 117: ..." for the first of them
    bool Stopped = false;     // the user stopped the run
    bool RolledBack = false;  // stop at errors: a refused row undid the run
    QString FatalError;       // what ended the run early
    QStringList LeftOut;      // mapped columns the server computes, not written
};

class TImportThread : public TWorkerThread
{
    Q_OBJECT
public:
    using TStartEvent = std::function<void(TImportThread *Sender)>;
    using TMessageEvent = std::function<void(const QString &Text, bool IsError)>;
    using TProgressEvent = std::function<void(qint64 Rows)>;
    using TFinishEvent = std::function<void(const TImportResult &Result)>;

    explicit TImportThread(QObject *parent = nullptr);
    ~TImportThread() override;

    TStartEvent OnStart;
    TMessageEvent OnMessage;
    // Records read so far, after each batch.
    TProgressEvent OnProgress;
    // Last of all, with what the run did.
    TFinishEvent OnFinish;

    TMConnection *Connection = nullptr;
    // The window the work is for: the connections are used in its name while it runs.
    QString BusyCaption;
    QString Database;
    QString Schema;
    QString TableName;
    // The frame's reader, with its mapping and formats; not owned. It must not change while
    // the thread runs.
    TMDataPacketReader *Reader = nullptr;
    // The first refused row undoes the whole run.
    bool StopOnError = false;
    // Rows per batch and the statement size after which a batch is written early.
    int BatchRows = 5000;
    qsizetype BatchChars = 2 * 1024 * 1024;
    // PostgreSQL: batches in the binary form go into one COPY until the COPY holds this much
    // text of rows (kept, so that a refused row can be found). Past a few megabytes a longer
    // COPY is no faster, and the kept rows are memory.
    qsizetype StreamChars = 4 * 1024 * 1024;
    // MariaDB: rows go through the bulk execute of a prepared INSERT where the server has it;
    // off, as multi-row INSERT statements.
    bool BulkInsert = true;
    // Refused rows listed in the result by number and by message.
    static constexpr int MaxListedRows = 100;
    static constexpr int MaxListedErrors = 5;

    // "SELECT <columns> FROM <table>" for the mapping; empty without one.
    QString BuildSelectSQL() const;
    const TImportResult &Result() const { return m_result; }
    // The last line of a run: "Finished." with what was imported and refused.
    static QString Summary(const TImportResult &Result);
    // The refused rows and the first errors, for the error box; empty when none.
    static QString FailureDetails(const TImportResult &Result);

    // The body; run() calls it. Called on the creating thread it runs there, its events at once.
    void Execute();

protected:
    void run() override;
    void ReportStart();
    void ReportMessage(const QString &Text, bool IsError);
    void ReportProgress(qint64 Rows);
    void ReportError(const QString &Text);

private:
    struct Column {
        TImportFieldDef *Def = nullptr;
        int SourceIndex = -1;
        TFieldType Type = ftUnknown;
        QString ArrayType;      // PostgreSQL: the column's type name, for batches as arrays
        bool Plain = false;     // plain values can go into statements straight from the file
        bool BoundOnly = false; // a Firebird array: written only as a bound value
        bool Single = false;    // single precision: a number goes as the single it reads as
        bool Unsigned = false;  // a MariaDB BIT: 64 bits without a sign
        quint32 TypeOid = 0;    // PostgreSQL: the column's type
    };
    class Writer;
    struct Batch;
    class BatchQueue;

    QString QualifiedTable() const;
    // PostgreSQL: whether the table takes its rows through COPY (a plain table).
    bool CopyIn() const;
    // Whether rows can go several to a statement into this table.
    bool MultiRowInsert() const;
    // The storage engine of a MySQL table; empty elsewhere.
    QString TableEngine() const;
    void ResolveColumns();
    // PostgreSQL: the type name of every mapped column, when all can go in arrays.
    bool ResolveArrayTypes();
    // The values of the current record; raises EConvertError.
    void ReadRow(TImportRow &Row) const;
    TImportValue ColumnValue(const Column &C) const;
    // The column's value read straight from the file's bytes, when it plainly is one.
    bool PlainValue(const Column &C, const ImportValues::TPlainValues &Plain, QByteArray &Scratch,
                    TImportPlainValue &Value) const;
    // The current record as a line of COPY data and the kinds of its values; raises
    // EConvertError.
    void AppendCopyLine(QByteArray &Data, QByteArray &Kinds,
                        const ImportValues::TPlainValues &Plain, QByteArray &Scratch) const;
    // The current record as a tuple of literals; raises EConvertError.
    void AppendTuple(QByteArray &Data, const TImportStatements &Statements,
                     const ImportValues::TPlainValues &Plain, QByteArray &Scratch) const;
    // The current record as bulk cells; false (nothing added) when a value goes only as a
    // literal. Raises EConvertError.
    bool AppendBulkRow(Access::BulkRows &Rows, const TImportStatements &Statements,
                       const ImportValues::TPlainValues &Plain, QByteArray &Scratch) const;
    // Reads the file into batches (on a thread of its own while the run writes them), with
    // their statements when Statements is given; with Tuples, multi-row statements built as
    // UTF-8 tuples from the file's bytes; with Bulk, bulk cells where a row's values allow.
    void Produce(BatchQueue &Queue, const TImportStatements *Statements, bool Copy, bool Tuples,
                 bool Bulk);
    // Thread-safe: keeps the lowest-numbered refused rows and their first messages.
    void Fail(qint64 Row, const QString &Message);
    void Imported(qint64 Rows);

    std::vector<Column> m_columns;
    // PostgreSQL: the binary form of COPY batches, where every column's type has one.
    std::unique_ptr<TImportBinaryCopy> m_binaryCopy;
    TImportResult m_result;
    QMap<qint64, QString> m_errors;  // the first messages by row
    std::mutex m_resultMutex;        // Fail and the counters, shared by reading and writing
    std::atomic<bool> m_halt{false}; // a refused row under stop at errors, or a fatal error
};
