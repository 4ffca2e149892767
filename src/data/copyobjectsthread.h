#pragma once

// Copies objects of one or more connections into a target folder: for each object a name free
// in the folder, the source dialect's copy operation for its kind, and for a table its rows.
// Rows stream: they are read a page at a time in one snapshot of the source and written in
// multi-row statements inside one transaction on the target, both on sessions of their own, so
// neither side holds a table in memory and a refused row leaves no half-filled table behind.
// The thread never touches a widget: what it needs of the tree is taken before it starts.

#include "core/sharedtypes.h"
#include "core/workerthread.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

class QTreeWidgetItem;
class TBaseQuery;
class TMConnection;
struct TCopyRun;

// One object to copy, as the tree showed it.
struct TCopySource {
    TMConnection *Connection = nullptr;
    TItemType ItemType = 0;
    // The database (MySQL, SQLite) or schema (the other kinds with schemas) holding it.
    QString Container;
    QString Name;
};

// The folder that receives the objects.
struct TCopyTarget {
    TMConnection *Connection = nullptr;
    QString Container;
    // The names the folder's children show; a copy takes a name none of them has.
    QStringList Names;
    // False when the target's server kind takes no copies.
    bool Valid = false;
};

// What the thread needs of the tree, taken on the main thread.
TCopySource CopySourceOf(QTreeWidgetItem *Node);
TCopyTarget CopyTargetOf(QTreeWidgetItem *Node);

// Why a table's rows were not all copied.
class ECopyRowsError : public std::exception
{
public:
    ECopyRowsError(QString Message) : m_message(std::move(Message)), m_utf8(m_message.toUtf8()) {}
    const QString &Message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

class TCopyObjectsThread : public TWorkerThread
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void()>;
    using TMessageEvent = std::function<void(const QString &Text, bool IsError)>;
    using TProgressEvent = std::function<void(qint64 Total, qint64 Position)>;
    using TStatusEvent = std::function<void(const QString &Text)>;

    explicit TCopyObjectsThread(QObject *parent = nullptr);
    ~TCopyObjectsThread() override;

    std::vector<TCopySource> Sources;
    TCopyTarget Target;
    // The window the work is for: the connections are used in its name while it runs.
    QString BusyCaption;
    // Rows per page read and per statement written.
    int BatchRows = 5000;

    // Each delivered on the creating thread while the worker waits.
    TNotifyEvent OnStart;
    TMessageEvent OnMessage;
    TProgressEvent OnProgress;
    // The name of every object made in the target, also one a stop left without all its rows.
    TStatusEvent OnStatus;
    // What the run leaves out on purpose, and why (the server's own tables): not an error.
    TStatusEvent OnNote;
    // Last of all.
    TNotifyEvent OnEnd;

    // Also cancels the statements the row copy runs, so a stop takes effect at once.
    void Terminate() override;
    // While paused the copy waits before its next object or page of rows.
    void SetPaused(bool Paused);

    // The body; run() calls it. Called on the creating thread it runs there.
    void Execute();

    // "_copy", upper case when the first source is Oracle or the target Oracle or Firebird.
    static QString NameSuffix(TDatabaseKind SourceKind, TDatabaseKind TargetKind);
    // A name free among Taken: Name, else Name with Suffix and 1, 2, ... placed as the tree
    // places them (before a routine's argument list, before a user's host).
    static QString UniqueName(const QStringList &Taken, TItemType ItemType, const QString &Suffix,
                              const QString &Name);

    // Copies every row of the source table into the target table, which has the source's
    // columns. Raises ECopyRowsError naming the row a failure stopped at and saying what the
    // table holds then (nothing, unless its engine cannot roll back); the rows written are
    // counted against the rows read before the copy is done. A stop keeps the rows copied so
    // far. Answers the rows copied.
    qint64 CopyTableData(TMConnection *Source, const QString &SourceContainer, const QString &Name,
                         TMConnection *TargetConnection, const QString &TargetContainer,
                         const QString &NewName);

    // Objects copied in full, and whether the run ended at an error (an invalid target too).
    int Copied() const { return m_copied; }
    bool Failed() const { return m_failed; }

protected:
    void run() override;
    void ReportMessage(const QString &Text, bool IsError);
    void ReportProgress(qint64 Total, qint64 Position);
    void ReportStatus(const QString &Text);
    void ReportNote(const QString &Text);

private:
    void CopyObjects();
    // False when a stop left the object made but not whole (a table with part of its rows).
    bool CopyObject(class TBaseQuery &Dialect, const TCopySource &Source, const QString &NewName);
    // Puts the sources in the order a dump makes objects and gives each its new name.
    TCopyRun PlanRun(const QString &Suffix);
    // Moves each object after the run's objects it needs made first (a table after its
    // parents), keeping the order otherwise.
    void MakeParentsFirst();
    // Runs the statements the copies left for the end of the run (foreign keys, rules); false
    // when one was refused, which has been reported.
    bool RunDeferred(TCopyRun &Run);
    // A table and its rows; a copy that fails drops the table it made, or says it is left.
    void CopyTableWithRows(TBaseQuery &Dialect, const TCopySource &Source, const QString &NewName);
    // The sessions the row copy runs on, cancelled by Terminate.
    void SetRowSessions(TMConnection *Reader, TMConnection *Writer);
    void WaitWhilePaused();

    int m_copied = 0;
    // The server's own objects left out.
    int m_ownLeftOut = 0;
    bool m_failed = false;
    bool m_rowsStopped = false;
    // The deferred parts that were not made, named in the final message.
    QStringList m_leftOut;
    std::mutex m_sessionsLock;
    TMConnection *m_reader = nullptr;
    TMConnection *m_writer = nullptr;
    std::mutex m_pauseLock;
    std::condition_variable m_pauseChanged;
    bool m_paused = false;
};
