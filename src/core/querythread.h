#pragma once

// Runs SQL text or a script file away from the user interface, statement by statement, on a
// connection the page shares. Every event runs on the thread that created the worker (the main
// thread) while the worker waits for it, so a handler may touch widgets and the connection.
// Lifetime and stopping as for every worker (core/workerthread.h).

#include "core/sharedtypes.h"
#include "core/workerthread.h"
#include "platform/access/dbconnection.h"
#include "platform/access/driver.h"

#include <QString>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class EDatabaseError;
class TMConnection;
class TMReadOnlyQuery;

class TQueryThread : public TWorkerThread
{
    Q_OBJECT
public:
    using TStartEvent = std::function<void(TQueryThread *Sender)>;
    // The receiver takes the dataset; null at the start of a run (clear the previous results).
    using TResultEvent = std::function<void(std::unique_ptr<TMReadOnlyQuery> Dataset)>;
    using TMessageEvent = std::function<void(const QString &Text, bool IsError)>;
    using TProgressEvent = std::function<void(int Count, int Index)>;
    using TFinishEvent = std::function<void(qint64 ElapsedMs)>;
    // Where a failed statement failed: its index among the run's statements and the character
    // offset inside it; told before the error message, only when the server names a place.
    using TErrorPlaceEvent = std::function<void(int StatementIndex, int Offset)>;
    // The result just delivered still has rows on the session and the statement may give
    // further sets: the run waits, holding nothing on the session, until ResumeLaterSets.
    using TDeferEvent = std::function<void()>;

    explicit TQueryThread(QObject *parent = nullptr);

    TStartEvent OnStart;
    TResultEvent OnResult;
    TMessageEvent OnMessage;
    TProgressEvent OnProgress;
    TFinishEvent OnFinish;
    TErrorPlaceEvent OnErrorPlace;
    TDeferEvent OnDefer;

    TMConnection *Connection() const { return m_connection; }
    void SetConnection(TMConnection *Connection) { m_connection = Connection; }
    const QString &SQL() const { return m_sql; }
    // Selects text mode when the text changes.
    void SetSQL(const QString &Text);
    const QString &FileName() const { return m_fileName; }
    // Selects file mode when the name changes.
    void SetFileName(const QString &Name);

    QString Delimiter = QStringLiteral(";");
    // The page the run is for: the session is used in its name while the run has work on it.
    QString BusyCaption;
    QString Database;
    QString Schema;
    bool Explain = false;
    bool Fetch = true;
    bool FileMode = false;
    // Each progress report waits for the main thread. Set, a statement is reported only when
    // Index * 100 / Count differs from the last report's (a progress bar's steps): long scripts
    // of short statements then do not wait once per statement.
    bool ProgressByPercent = false;
    // Rows of a result read before it is handed over; 0 reads it whole. The rest is read as
    // the result's grid shows it (TDBReadOnlyQuery::BatchRows).
    int BatchRows = 0;
    // With BatchRows: a result set that still has rows on the session is handed over without
    // looking for the statement's next set (which would read its rows into memory); the run
    // waits (OnDefer) until the receiver has read it to its end and passes on what its
    // TakeNextResult gave (ResumeLaterSets). Terminate gives the rest of the run up.
    bool DeferLaterSets = false;
    // On the main thread, after OnDefer: the run goes on with Next (null: no further set) or
    // raises Failure.
    void ResumeLaterSets(std::unique_ptr<Access::DriverCursor> Next, std::exception_ptr Failure);
    void Terminate() override;

    // Terminate asks the body to stop before its next statement; the running one is not
    // interrupted. TerminateAndWait frees a dataset not yet delivered.

    // "Error %s: %s" / "Error %d: %s" or, on Oracle, the server's own text.
    static QString DatabaseErrorMessage(const EDatabaseError &E, TDatabaseKind Kind);
    // Whether the statement is opened for its rows rather than executed.
    static bool StatementReturnsRows(const QString &Statement, TDatabaseKind Kind);
    // "2 rows affected (0.125 sec)."; with result sets (Fetched >= 0) "1 row fetched (...)."
    // or "1 row fetched, 2 rows affected (...).".
    static QString AffectedSummary(qint64 Rows, qint64 ElapsedMs, qint64 Fetched = -1);
    // The 0-based character offset in Statement that the error names (PostgreSQL's position,
    // MySQL's "near '...' at line N", Firebird's "line N, column M"); -1 when it names none.
    static int ErrorOffset(const EDatabaseError &E, const QString &Statement);
    // The offset in Script of the character at Offset of its statement StatementIndex, the
    // script split as a run splits it; -1 when there is no such statement.
    static int ScriptOffset(const QString &Script, const QString &Delimiter,
                            const QString &Protocol, int StatementIndex, int Offset);

protected:
    void run() override;
    void Execute();
    void RunScript(QString Text);
    void RunFile();
    // Gives the next statement with the progress of the run (of Count, at Index); false at
    // the end.
    using TStatementSource = std::function<bool(QString &Sql, int &Count, int &Index)>;
    void RunStatements(const TStatementSource &NextStatement);

    void ReportStart();
    void ReportResult(std::unique_ptr<TMReadOnlyQuery> Dataset);
    void ReportMessage(const QString &Text, bool IsError);
    void ReportProgress(int Count, int Index);
    void ReportFinish(qint64 ElapsedMs);
    void ReportErrorPlace(const EDatabaseError &E);

private:
    // Explain set-up of SQL Server and Sybase, switched off again whatever happened.
    void SwitchShowPlan(bool On);
    // Waits for ResumeLaterSets; false when the run was given up.
    bool AwaitLaterSets(std::unique_ptr<Access::DriverCursor> &Next, std::exception_ptr &Failure);

    TMConnection *m_connection = nullptr;
    TSessionUse m_use;
    QString m_sql;
    QString m_fileName;
    // The statement being run (as sent), its index and the length of what was put before it.
    QString m_statement;
    int m_statementIndex = -1;
    int m_statementPrefix = 0;
    // Handed over by ResumeLaterSets; time spent waiting for it is no time of the run.
    std::mutex m_laterMutex;
    std::condition_variable m_laterGiven;
    bool m_laterReady = false;
    std::unique_ptr<Access::DriverCursor> m_laterSet;
    std::exception_ptr m_laterFailure;
    qint64 m_waitedMs = 0;
};
