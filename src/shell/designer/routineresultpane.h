#pragma once

// The result pane of a routine run: a "Messages" tab with the run's message log and one
// "Result n" tab per result set. Run starts a worker on the page's connection (refused, with
// the user told which page holds it, while another worker does); while it runs the connection
// is marked as used by this page. A new run frees the previous run's results; the pane stops
// and waits for its worker before it goes.

#include "core/sharedtypes.h"

#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QTabWidget;
class TLogFrame;
class TMConnection;
class TMLogTree;
class TMReadOnlyQuery;
class TQueryThread;

class TRoutineResultPane : public QWidget
{
    Q_OBJECT
public:
    explicit TRoutineResultPane(QWidget *AOwner = nullptr);
    ~TRoutineResultPane() override;

    QTabWidget *ResultPageControl = nullptr;
    QWidget *MessagesTab = nullptr;
    TLogFrame *MsgFrame = nullptr;

    // The datasets of the last run, in arrival order; the result tabs show them.
    std::vector<std::unique_ptr<TMReadOnlyQuery>> ResultDataSets;
    // What the busy message names while a run holds the connection; by default the title of
    // the nearest enclosing widget that has one.
    std::function<QString()> OnGetOwnerCaption;

    // Rows of each result read at first; the grid reads the rest as it shows them.
    static constexpr int ResultBatchRows = 1000;
    // Set, a result set that has more rows than the first batch keeps them on the server: the
    // statement's further sets open (on a worker, the connection marked busy again) once its
    // grid has read it to its end. Meanwhile the pane is idle; a new run, ClearResults or
    // StopAndWait gives those sets up.
    bool DeferLaterSets = false;

    // Tells the message log the connection and its server kind.
    void SetConnection(TMConnection *Connection);
    // Runs SQL (statements separated by Delimiter) on Connection in a worker, the current
    // database or schema set first; Explain runs the server's plan of each statement instead.
    // False when nothing was started (busy, no connection, a run going).
    bool Run(TMConnection *Connection, const QString &SQL, const QString &Database = QString(),
             const QString &Schema = QString(), bool Explain = false,
             const QString &Delimiter = QStringLiteral(";"));
    // Ends the run at the next statement and cancels the running one where the server can.
    void Stop();
    // Stops the worker and waits for it.
    void StopAndWait();
    bool IsRunning() const;
    // The worker of the run in progress; null when idle.
    TQueryThread *RunningThread() const;
    // Frees the result tabs and their datasets; the messages stay.
    void ClearResults();
    TMLogTree *GetMsgTree() const;

    // The page holds the pane in a splitter (the pane's parent) below its editor. Shown, the
    // pane and its splitter handle appear and the pane takes Ratio of PageHeight; hidden, both
    // go.
    void SetShown(bool Visible, double Ratio, int PageHeight);
    // Gives the pane Ratio of PageHeight (truncated) and the splitter's other side the rest.
    void ApplyHeightRatio(double Ratio, int PageHeight);

    // A result grid tab (record form unbound, no sorting, object kind Kind) that shows DataSet,
    // made current. The caller keeps DataSet alive while the tab exists.
    static QWidget *AddResultTab(QTabWidget *Pages, TMReadOnlyQuery *DataSet,
                                 const QString &Caption, TItemType Kind);

signals:
    void RunStarted();
    void RunFinished();
    // A message of the run was logged.
    void MessageLogged(const QString &Text, bool IsError);
    // A statement of the run failed where the server names a place: Offset is a character
    // offset into the SQL given to Run.
    void ErrorPlaced(int Offset);

private:
    void QueryResult(std::unique_ptr<TMReadOnlyQuery> DataSet);
    void QueryMessage(const QString &Text, bool IsError);
    void QueryFinished();
    // The run waits for the last result delivered to be read to its end.
    void LaterSetsDeferred();
    // That result's rows ran out: the run goes on.
    void LaterSetsDue(TMReadOnlyQuery *DataSet, std::exception_ptr Error);
    void ResumeLaterSets(TQueryThread *Thread, TMReadOnlyQuery *DataSet, std::exception_ptr Error);
    void AbandonLaterSets();
    void ReleaseConnection();
    QString OwnerCaption() const;

    QPointer<TQueryThread> m_thread;
    TMConnection *m_connection = nullptr;
    bool m_running = false;
    quint64 m_runNumber = 0;
    // The caption the connection was marked busy with at the start of the run.
    QString m_busyOwner;
    // A run waiting for m_deferredSet to be read to its end; counted, so a late notice of a
    // result given up is not taken for a newer one's.
    QPointer<TQueryThread> m_waiting;
    TMReadOnlyQuery *m_deferredSet = nullptr;
    quint64 m_deferral = 0;
    // This run went on after waiting for a set to be read to its end.
    bool m_resumed = false;
};
