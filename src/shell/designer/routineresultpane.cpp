#include "shell/designer/routineresultpane.h"

#include "controls/MDBGrid.h"
#include "controls/MLogTree.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/querythread.h"
#include "data/datasetfrm.h"
#include "resources/uistrings.h"
#include "shell/connectionbusy.h"
#include "shell/logfrm.h"
#include "shell/mainimages.h"

#include <QPointer>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

TRoutineResultPane::TRoutineResultPane(QWidget *AOwner) : QWidget(AOwner)
{
    setObjectName(QStringLiteral("TRoutineResultPane"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ResultPageControl = new QTabWidget(this);
    ResultPageControl->setObjectName(QStringLiteral("ResultPageControl"));
    layout->addWidget(ResultPageControl);
    MessagesTab = new QWidget;
    MessagesTab->setObjectName(QStringLiteral("MessagesTab"));
    auto *messagesLayout = new QVBoxLayout(MessagesTab);
    messagesLayout->setContentsMargins(0, 0, 0, 0);
    MsgFrame = new TLogFrame(MessagesTab);
    MsgFrame->setObjectName(QStringLiteral("MsgFrame"));
    messagesLayout->addWidget(MsgFrame);
    ResultPageControl->addTab(MessagesTab, UIStrings::MessagesTab());
}

TRoutineResultPane::~TRoutineResultPane()
{
    // The worker reports to this pane and runs on the page's connection: it ends first.
    StopAndWait();
    ClearResults();
}

void TRoutineResultPane::SetConnection(TMConnection *Connection)
{
    MsgFrame->Connection = Connection;
    MsgFrame->DatabaseKind = Connection ? Connection->DatabaseKind() : DatabaseKind::None;
}

TMLogTree *TRoutineResultPane::GetMsgTree() const
{
    return MsgFrame->MsgTree;
}

bool TRoutineResultPane::IsRunning() const
{
    return m_running || m_thread;
}

TQueryThread *TRoutineResultPane::RunningThread() const
{
    return m_thread;
}

QString TRoutineResultPane::OwnerCaption() const
{
    if (OnGetOwnerCaption)
        return OnGetOwnerCaption();
    for (const QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (!w->windowTitle().isEmpty())
            return w->windowTitle();
    return objectName();
}

bool TRoutineResultPane::Run(TMConnection *Connection, const QString &SQL, const QString &Database,
                             const QString &Schema, bool Explain, const QString &Delimiter)
{
    if (IsRunning() || !Connection)
        return false;
    if (!CheckConnectionFree(Connection))
        return false;
    ClearResults();
    m_resumed = false;
    SetConnection(Connection);

    auto *thread = new TQueryThread;
    thread->OnResult = [this](std::unique_ptr<TMReadOnlyQuery> DataSet) {
        QueryResult(std::move(DataSet));
    };
    thread->OnMessage = [this](const QString &Text, bool IsError) { QueryMessage(Text, IsError); };
    thread->DeferLaterSets = DeferLaterSets;
    thread->OnDefer = [this] { LaterSetsDeferred(); };
    thread->OnErrorPlace = [this, SQL, thread](int Statement, int Offset) {
        const int at = TQueryThread::ScriptOffset(
            SQL, thread->Delimiter, thread->Connection()->Protocol(), Statement, Offset);
        if (at >= 0)
            emit ErrorPlaced(at);
    };
    // The body has ended: the worker is about to free itself.
    // A stopped run's late notice is not taken for a newer run's end (the worker may be gone
    // by then, so runs are told apart by number).
    const quint64 run = ++m_runNumber;
    connect(thread, &QThread::finished, this, [this, run] {
        if (run == m_runNumber)
            QueryFinished();
    });
    thread->SetConnection(Connection);
    thread->Delimiter = Delimiter;
    thread->Database = Database;
    thread->Schema = Schema;
    thread->SetSQL(SQL);
    thread->Explain = Explain;
    // A result's grid reads its rows as they are shown: a large result costs what is seen.
    thread->BatchRows = ResultBatchRows;
    m_thread = thread;
    m_connection = Connection;
    // Marked before the start: the main thread must not wait on the session from now on.
    m_busyOwner = OwnerCaption();
    Connection->SetBusyOwner(m_busyOwner);
    thread->BusyCaption = m_busyOwner;
    m_running = true;
    emit RunStarted();
    thread->start();
    return true;
}

void TRoutineResultPane::Stop()
{
    if (!m_thread)
        return;
    m_thread->Terminate();
    if (!m_connection)
        return;
    try {
        if (m_connection->CancelRunning())
            GetMsgTree()->AddMessage(UIStrings::QueryCancelRequested(), MainImages::Information);
    } catch (const std::exception &E) {
        GetMsgTree()->AddMessage(UIStrings::QueryCancelFailed(QString::fromUtf8(E.what())),
                                 MainImages::Error);
    }
}

void TRoutineResultPane::StopAndWait()
{
    AbandonLaterSets();
    if (!m_thread)
        return;
    TQueryThread *thread = m_thread;
    if (m_connection) {
        try {
            m_connection->CancelRunning();
        } catch (const std::exception &) {
            // The worker still ends at its next statement.
        }
    }
    thread->TerminateAndWait();
    ++m_runNumber;
    QueryFinished();
}

void TRoutineResultPane::ReleaseConnection()
{
    if (m_connection && !m_busyOwner.isEmpty() && m_connection->BusyOwner() == m_busyOwner)
        m_connection->SetBusyOwner(QString());
    m_busyOwner.clear();
}

void TRoutineResultPane::QueryResult(std::unique_ptr<TMReadOnlyQuery> DataSet)
{
    if (!DataSet)
        return;
    TMReadOnlyQuery *dataSet = DataSet.get();
    dataSet->BusyCaption = OwnerCaption();
    ResultDataSets.push_back(std::move(DataSet));
    QWidget *shown = ResultPageControl->currentWidget();
    AddResultTab(ResultPageControl, dataSet, UIStrings::ResultTab(int(ResultDataSets.size())),
                 ItemType::Query);
    // Sets that open once the user read the one before to its end leave that one in view.
    if (m_resumed && shown)
        ResultPageControl->setCurrentWidget(shown);
}

void TRoutineResultPane::QueryMessage(const QString &Text, bool IsError)
{
    GetMsgTree()->AddMessage(Text, IsError ? MainImages::Error : MainImages::Information);
    // An error ends the run: shown over the result tabs of the statements before it, so the
    // run is not taken for a success.
    if (IsError)
        ResultPageControl->setCurrentWidget(MessagesTab);
    emit MessageLogged(Text, IsError);
}

void TRoutineResultPane::QueryFinished()
{
    if (!m_running && !m_thread)
        return;
    m_thread = nullptr;
    ReleaseConnection();
    m_connection = nullptr;
    m_running = false;
    emit RunFinished();
}

void TRoutineResultPane::LaterSetsDeferred()
{
    TQueryThread *thread = m_thread;
    // A stopped run ends instead of waiting.
    if (!thread || thread->Terminated())
        return;
    TMReadOnlyQuery *dataSet = ResultDataSets.empty() ? nullptr : ResultDataSets.back().get();
    if (!dataSet || !dataSet->MoreRows()) {
        // Read to its end already (or not delivered): nothing to wait for.
        ResumeLaterSets(thread, dataSet, nullptr);
        return;
    }
    const quint64 deferral = ++m_deferral;
    dataSet->OnRowsEnded = [this, dataSet, deferral](std::exception_ptr Error) {
        // Told from inside the dataset's reading: the run goes on once that is done.
        QMetaObject::invokeMethod(
            this,
            [this, dataSet, deferral, Error] {
                if (deferral == m_deferral)
                    LaterSetsDue(dataSet, Error);
            },
            Qt::QueuedConnection);
    };
    m_waiting = thread;
    m_deferredSet = dataSet;
    GetMsgTree()->AddMessage(UIStrings::LaterResultSetsDeferred(), MainImages::Information);
    // The session is free while the user reads: the page is idle until then.
    m_thread = nullptr;
    m_running = false;
    ReleaseConnection();
    emit RunFinished();
}

void TRoutineResultPane::LaterSetsDue(TMReadOnlyQuery *DataSet, std::exception_ptr Error)
{
    TQueryThread *thread = m_waiting;
    // Opened again meanwhile (a refresh): its rows are another run's.
    if (!thread || DataSet != m_deferredSet || DataSet->MoreRows())
        return;
    m_waiting = nullptr;
    m_deferredSet = nullptr;
    ++m_deferral;
    m_resumed = true;
    m_thread = thread;
    m_running = true;
    // Marked as at the start of a run, unless another page's worker holds the session now
    // (this run then waits for it on its worker).
    if (m_connection && m_connection->BusyOwner().isEmpty()) {
        m_busyOwner = OwnerCaption();
        m_connection->SetBusyOwner(m_busyOwner);
    }
    emit RunStarted();
    ResumeLaterSets(thread, DataSet, Error);
}

void TRoutineResultPane::ResumeLaterSets(TQueryThread *Thread, TMReadOnlyQuery *DataSet,
                                         std::exception_ptr Error)
{
    // Its rows ran out, so the next set was taken with them and is handed on at no cost.
    std::unique_ptr<Access::DriverCursor> next;
    if (!Error && DataSet) {
        try {
            next = DataSet->TakeNextResult();
        } catch (...) {
            Error = std::current_exception();
        }
    }
    Thread->ResumeLaterSets(std::move(next), Error);
}

void TRoutineResultPane::AbandonLaterSets()
{
    ++m_deferral;
    m_deferredSet = nullptr;
    if (TQueryThread *thread = m_waiting) {
        m_waiting = nullptr;
        // It holds nothing on the session; its late end is not this pane's business.
        ++m_runNumber;
        thread->TerminateAndWait();
    }
}

void TRoutineResultPane::ClearResults()
{
    AbandonLaterSets();
    // The grids go before their datasets.
    for (int i = ResultPageControl->count() - 1; i >= 1; --i) {
        QWidget *tab = ResultPageControl->widget(i);
        ResultPageControl->removeTab(i);
        delete tab;
    }
    ResultDataSets.clear();
}

void TRoutineResultPane::SetShown(bool Visible, double Ratio, int PageHeight)
{
    setVisible(Visible);
    auto *splitter = qobject_cast<QSplitter *>(parentWidget());
    if (!splitter)
        return;
    if (QSplitterHandle *handle = splitter->handle(splitter->indexOf(this)))
        handle->setVisible(Visible);
    if (Visible)
        ApplyHeightRatio(Ratio, PageHeight);
}

void TRoutineResultPane::ApplyHeightRatio(double Ratio, int PageHeight)
{
    auto *splitter = qobject_cast<QSplitter *>(parentWidget());
    if (!splitter || splitter->height() <= 0)
        return;
    const int total = splitter->height();
    const int results = int(PageHeight * Ratio);
    // Sizes set in code are no move of the user's: splitterMoved does not fire.
    splitter->setSizes({std::max(0, total - results), results});
}

QWidget *TRoutineResultPane::AddResultTab(QTabWidget *Pages, TMReadOnlyQuery *DataSet,
                                          const QString &Caption, TItemType Kind)
{
    auto *tab = new QWidget;
    tab->setObjectName(Caption);
    auto *tabLayout = new QVBoxLayout(tab);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    auto *grid = new TDataSetFrame(tab);
    grid->BindDataForm(false);
    grid->SetObjectType(Kind);
    grid->AllowSort = false;
    grid->SetObjectName(Caption);
    grid->setObjectName(Caption);
    // No scroll bars while the columns are laid out: wide results lay out much faster.
    grid->DataGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->DataGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->SetDataSet(DataSet);
    // The last row of a result read as it is shown: the rest is read in the background.
    QPointer<TDataSetFrame> frame(grid);
    DataSet->OnFetchAll = [frame](TDataSet *Rows) {
        if (frame)
            frame->ReadAllRows(Rows);
    };
    grid->DataGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid->DataGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tabLayout->addWidget(grid);
    Pages->addTab(tab, Caption);
    Pages->setCurrentWidget(tab);
    return tab;
}
