#pragma once

// Runs SQL text or a script file away from the user interface, statement by statement, on a
// connection the page shares. Every event runs on the thread that created the worker (the main
// thread) while the worker waits for it, so a handler may touch widgets and the connection.
// Lifetime and stopping as for every worker (core/workerthread.h).

#include "core/sharedtypes.h"
#include "core/workerthread.h"

#include <QString>
#include <functional>
#include <memory>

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

    explicit TQueryThread(QObject *parent = nullptr);

    TStartEvent OnStart;
    TResultEvent OnResult;
    TMessageEvent OnMessage;
    TProgressEvent OnProgress;
    TFinishEvent OnFinish;

    TMConnection *Connection() const { return m_connection; }
    void SetConnection(TMConnection *Connection) { m_connection = Connection; }
    const QString &SQL() const { return m_sql; }
    // Selects text mode when the text changes.
    void SetSQL(const QString &Text);
    const QString &FileName() const { return m_fileName; }
    // Selects file mode when the name changes.
    void SetFileName(const QString &Name);

    QString Delimiter = QStringLiteral(";");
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

    // Terminate asks the body to stop before its next statement; the running one is not
    // interrupted. TerminateAndWait frees a dataset not yet delivered.

    // "Error %s: %s" / "Error %d: %s" or, on Oracle, the server's own text.
    static QString DatabaseErrorMessage(const EDatabaseError &E, TDatabaseKind Kind);
    // Whether the statement is opened for its rows rather than executed.
    static bool StatementReturnsRows(const QString &Statement, TDatabaseKind Kind);
    // "2 rows affected (0.125 sec)."
    static QString AffectedSummary(qint64 Rows, qint64 ElapsedMs);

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

private:
    // Explain set-up of SQL Server and Sybase, switched off again whatever happened.
    void SwitchShowPlan(bool On);

    TMConnection *m_connection = nullptr;
    QString m_sql;
    QString m_fileName;
};
