#pragma once

// Running an Oracle routine from its designer: a script of four statements (create a work
// table, call the routine and copy what it printed with DBMS_OUTPUT into the table, select
// the table, drop it) that the routine result pane runs in a worker.
//
// The work table is named after the session and the run, so it is never a table of the user's
// and two runs never share one. Its DDL would commit an open transaction of the session: the
// first statement refuses to run while one is open, so only the run's own work is ever
// committed. A run that stopped or failed before its DROP has its table dropped afterwards,
// and only when the table is there (a refused run creates none and commits nothing).

#include <QObject>
#include <QString>

class TMConnection;
class TRoutineResultPane;

// The work table of run RunNumber of session SessionId.
QString OracleRunWorkTable(const QString &SessionId, int RunNumber);

// The script's statements separated by "!!" lines, each line followed by a line break.
QString BuildOracleRoutineRunScript(const QString &CallText, const QString &ReturnType,
                                    const QString &OutDeclarations, bool IsFunction,
                                    const QString &WorkTable);

// The block that drops WorkTable when it is in the current schema, and does nothing (no DDL,
// no commit) when it is not.
QString OracleRunCleanupBlock(const QString &WorkTable);

class TOracleRoutineRun : public QObject
{
    Q_OBJECT
public:
    explicit TOracleRoutineRun(TRoutineResultPane *Pane, QObject *Parent = nullptr);

    TRoutineResultPane *Pane() const { return m_pane; }
    // The work table of the last run started.
    const QString &WorkTable() const { return m_workTable; }

    // Reads the session id and starts the script in Schema on the pane's worker; false when
    // nothing started (connection busy, a run going). Raises for a return type that cannot be
    // declared and for a failed session query.
    bool Start(TMConnection *Connection, const QString &Schema, const QString &CallText,
               const QString &ReturnType, const QString &OutDeclarations, bool IsFunction);
    // Stops the run at its next statement.
    void Stop();
    // Stops the run and waits for its worker, then drops what it left.
    void StopAndWait();
    bool IsRunning() const;

private:
    void MessageLogged(bool IsError);
    void Finished();

    TRoutineResultPane *m_pane;
    TMConnection *m_connection = nullptr;
    QString m_workTable;
    bool m_incomplete = false;
};
