/*
 * Runs a statement on a worker thread and shows its rows in a grid below a designer's editor. Run
 * marks the connection busy, sets up the worker's callbacks and starts it; RunFinished later
 * releases the connection, reports collected errors and notifies the designer. Stop asks the
 * worker to end and leaves the clean-up to RunFinished, whereas StopAndWait blocks and cleans up
 * itself. Thread being set is what counts as running, and m_busyOwner holds the mark put on the
 * connection.
 */
#include "shell/designer/viewdatapane.h"

#include "controls/imagelist.h"
#include "core/appconfig.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/querythread.h"
#include "data/datasetfrm.h"
#include "resources/uistrings.h"
#include "shell/connectionbusy.h"
#include "shell/designer/designobjectfrm.h"
#include "shell/mainfrm.h"
#include "shell/mainimages.h"

#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
const char *const RatioKey = "ViewResultPage";
} // namespace

TViewDataPane::TViewDataPane(QWidget *Top, QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("ViewDataPane"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    DataSplitter = new QSplitter(Qt::Vertical, this);
    DataSplitter->setObjectName(QStringLiteral("DataSplitter"));
    DataSplitter->setChildrenCollapsible(false);
    layout->addWidget(DataSplitter);
    // The splitter becomes the parent of Top, so the editor now lives and dies with this pane.
    DataSplitter->addWidget(Top);

    DataPageControl = new QTabWidget(DataSplitter);
    DataPageControl->setObjectName(QStringLiteral("DataPageControl"));
    DataTab = new QWidget;
    DataTab->setObjectName(QStringLiteral("DataTab"));
    auto *tabLayout = new QVBoxLayout(DataTab);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    DataFrame = new TDataSetFrame(DataTab);
    DataFrame->setObjectName(QStringLiteral("DataFrame"));
    DataFrame->BindDataForm(false);
    DataFrame->SetObjectType(ItemType::Query);
    DataFrame->AllowSort = false;
    tabLayout->addWidget(DataFrame);
    DataPageControl->addTab(DataTab, UIStrings::ViewDataTab());
    DataSplitter->addWidget(DataPageControl);
    DataSplitter->setStretchFactor(0, 1);
    connect(DataSplitter, &QSplitter::splitterMoved, this, [this] { DataSplitterMoved(); });

    // Read while the pane is still hidden; the share is applied when SetDataVisible first shows
    // it.
    Ratio = AppConfig ? AppConfig->GetHeightPercent(QString::fromLatin1(RatioKey)) : 0.5;
    SetDataVisible(false);
}

TViewDataPane::~TViewDataPane()
{
    // The worker runs on the designer's connection and reports to this pane: it ends first.
    StopAndWait();
    // The remembered share is saved, not the current height, so a pane that was never shown keeps
    // its old setting.
    if (AppConfig)
        AppConfig->SetHeightPercent(QString::fromLatin1(RatioKey), Ratio);
    // DataSet is a member and would be freed before the base class deletes the grid, so the grid
    // must release it here.
    ClearData();
}

void TViewDataPane::AddMessagesTab()
{
    if (MessagesTab)
        return;
    MessagesTab = new QWidget;
    MessagesTab->setObjectName(QStringLiteral("MessagesTab"));
    auto *layout = new QVBoxLayout(MessagesTab);
    layout->setContentsMargins(0, 0, 0, 0);
    MsgEdit = new QPlainTextEdit(MessagesTab);
    MsgEdit->setObjectName(QStringLiteral("MsgEdit"));
    MsgEdit->setReadOnly(true);
    MsgEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(MsgEdit);
    // This pushes the Data tab from index 0 to 1, which is why other methods look tabs up by
    // widget and not by number.
    DataPageControl->insertTab(0, MessagesTab, UIStrings::MessagesTab());
}

void TViewDataPane::SetConnection(TMConnection *Value)
{
    // Null is ignored and the connection set earlier stays in use.
    if (!Value)
        return;
    m_connection = Value;
    DataFrame->SetConnection(Value);
}

void TViewDataPane::SetObjectName(const QString &Name)
{
    DataFrame->SetObjectName(Name);
}

bool TViewDataPane::Run(const QString &SQL, bool Explain, const QString &Caption, int ImageIndex,
                        const QString &Database, const QString &Schema)
{
    if (Thread || !m_connection)
        return false;
    if (!CheckConnectionFree(m_connection))
        return false;
    DataPageControl->setTabText(DataPageControl->indexOf(DataTab), Caption);
    if (MainForm && MainForm->ChildToolBarImageList)
        DataPageControl->setTabIcon(DataPageControl->indexOf(DataTab),
                                    MainForm->ChildToolBarImageList->Icon(ImageIndex));
    // Done after the checks above, so a refused run leaves the previous result on screen.
    ClearData();
    m_errors.clear();
    m_stopped = false;
    m_explaining = Explain;
    if (MsgEdit)
        MsgEdit->clear();

    auto *thread = new TQueryThread;
    thread->OnResult = [this](std::unique_ptr<TMReadOnlyQuery> Result) {
        // One result: a later one (a second statement) takes the place of the earlier.
        if (!Result)
            return;
        // The grid is detached first because the assignment below frees the dataset it was
        // showing.
        DataFrame->SetDataSet(nullptr);
        Result->BusyCaption = m_busyOwner;
        DataSet = std::move(Result);
        DataFrame->SetDataSet(DataSet.get());
    };
    thread->OnMessage = [this](const QString &Text, bool IsError) {
        // Shown once the worker has ended: no box while it waits for the main thread.
        if (IsError)
            m_errors << Text;
        else if (MsgEdit && !Text.isEmpty())
            MsgEdit->appendPlainText(Text);
    };
    // The body has ended: the worker is about to free itself.
    connect(thread, &QThread::finished, this, [this] { RunFinished(); });
    thread->SetConnection(m_connection);
    thread->Database = Database;
    thread->Schema = Schema;
    thread->SetSQL(SQL);
    thread->Explain = Explain;
    Thread = thread;
    // Marked before the start: the main thread must not wait on the session from now on.
    m_busyOwner = OwnerCaption ? OwnerCaption() : QString();
    // The mark must not be empty: ReleaseConnection takes an empty owner to mean that nothing was
    // marked.
    if (m_busyOwner.isEmpty())
        m_busyOwner = Caption;
    m_connection->SetBusyOwner(m_busyOwner);
    thread->BusyCaption = m_busyOwner;
    SetDataVisible(true);
    thread->start();
    return true;
}

void TViewDataPane::AddRunButtons(QToolBar *Bar)
{
    DiverBtn3 = Bar->addSeparator();
    DiverBtn3->setObjectName(QStringLiteral("DiverBtn3"));
    ExplainBtn = AddDesignToolButton(Bar, QStringLiteral("ExplainBtn"), UIStrings::ExplainView(),
                                     ExplainImage);
    PreviewBtn = AddDesignToolButton(Bar, QStringLiteral("PreviewBtn"), UIStrings::PreviewView(),
                                     PreviewImage);
    StopBtn =
        AddDesignToolButton(Bar, QStringLiteral("StopBtn"), UIStrings::Stop(), MainImages::Delete);
}

bool TViewDataPane::RunDefinition(const QString &SQL, bool Explain, const QString &Database,
                                  const QString &Schema)
{
    // Returns before Run, so an empty definition neither clears the old result nor shows the pane.
    if (SQL.isEmpty())
        return false;
    return Run(SQL, Explain, Explain ? UIStrings::ExplainView() : UIStrings::PreviewView(),
               Explain ? ExplainImage : PreviewImage, Database, Schema);
}

void TViewDataPane::UpdateRunButtons(bool HasText)
{
    // The buttons are null until AddRunButtons has been called, hence the checks below.
    const bool running = Running();
    if (PreviewBtn)
        PreviewBtn->defaultAction()->setEnabled(HasText && !running);
    if (ExplainBtn)
        ExplainBtn->defaultAction()->setEnabled(HasText && !running);
    if (StopBtn)
        StopBtn->defaultAction()->setEnabled(running);
}

void TViewDataPane::Stop()
{
    if (!Thread)
        return;
    // Set before the cancel, so that RunFinished drops the error the cancelled statement reports.
    // Thread stays set, and Running true, until then.
    m_stopped = true;
    Thread->Terminate();
    if (!m_connection)
        return;
    try {
        m_connection->CancelRunning();
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TViewDataPane::StopAndWait()
{
    if (!Thread)
        return;
    TQueryThread *thread = Thread;
    if (m_connection) {
        try {
            // Cancelling first can shorten the wait below, which otherwise lasts as long as the
            // statement.
            m_connection->CancelRunning();
        } catch (const std::exception &) {
            // The worker still ends after its statement.
        }
    }
    thread->TerminateAndWait();
    Thread = nullptr;
    ReleaseConnection();
    // Nobody waits for what a stopped run would have reported.
    m_errors.clear();
}

void TViewDataPane::RunFinished()
{
    // The run is closed before anything is shown or called: during the error message and in
    // OnFinished the pane already counts as idle, and UpdateRunButtons can enable Preview again.
    Thread = nullptr;
    ReleaseConnection();
    // With the errors gone the next block is skipped, so rows delivered before the stop stay in
    // the grid.
    if (m_stopped)
        m_errors.clear();
    if (!m_errors.isEmpty()) {
        // A failed run keeps no result.
        ClearData();
        const QString message = m_errors.join(u'\n');
        m_errors.clear();
        ShowError(message);
    }
    // Without a Messages tab the Data tab is the sole page and needs no selecting.
    if (MessagesTab)
        DataPageControl->setCurrentWidget(m_explaining ? MessagesTab : DataTab);
    if (OnFinished)
        OnFinished();
}

void TViewDataPane::ReleaseConnection()
{
    // The mark is removed just when it is still this pane's own. If the pane set "View A" and the
    // connection now names "View B", the other mark stays.
    if (m_connection && !m_busyOwner.isEmpty() && m_connection->BusyOwner() == m_busyOwner)
        m_connection->SetBusyOwner(QString());
    m_busyOwner.clear();
}

void TViewDataPane::ClearData()
{
    // The grid lets go of the dataset before it is freed.
    DataFrame->SetDataSet(nullptr);
    DataSet.reset();
}

bool TViewDataPane::DataVisible() const
{
    // isHidden reports the pane's own flag. isVisible would also be false while the whole designer
    // sits on a page that is not in front.
    return !DataPageControl->isHidden();
}

void TViewDataPane::SetDataVisible(bool Visible)
{
    DataPageControl->setVisible(Visible);
    if (Visible)
        ApplyRatio();
}

void TViewDataPane::DataSplitterMoved()
{
    // Skips moves made by ApplyRatio, a zero height that would divide by zero, and a hidden pane
    // whose height means nothing.
    if (m_applyingRatio || height() <= 0 || !DataVisible())
        return;
    // A tab area of 240 in a pane 600 high gives 0.4.
    Ratio = double(DataPageControl->height()) / double(height());
}

void TViewDataPane::ApplyRatio()
{
    if (!DataVisible() || height() <= 0)
        return;
    // While this is set DataSplitterMoved leaves Ratio alone, so rounding cannot creep into the
    // stored share.
    m_applyingRatio = true;
    // With height 601 and Ratio 0.4 this is 240, leaving 361 for the editor; the splitter then
    // fits both around its handle. The max guards against a Ratio above 1.
    const int pane = int(height() * Ratio);
    DataSplitter->setSizes({std::max(0, height() - pane), pane});
    m_applyingRatio = false;
}

void TViewDataPane::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    // Keeps the share rather than the pixel height when the designer is resized, overriding the
    // splitter's own distribution.
    ApplyRatio();
}
