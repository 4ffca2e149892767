#pragma once

// The data pane under a view designer's definition editor: Preview runs the editor's SELECT,
// Explain its plan, on a worker over the designer's connection, and the one result is shown in
// a result grid on the "Data" tab. The pane and its splitter stay hidden until the first run;
// the pane's share of the height is kept in the settings ("ViewResultPage").
//
// While a run is in progress the connection is marked busy with the page's caption, so the
// main thread never waits on it; Stop cancels the running statement where the server can, and
// the pane stops and waits for its worker before it goes.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QPlainTextEdit;
class QSplitter;
class QToolBar;
class QToolButton;
class QTabWidget;
class TDataSetFrame;
class TMConnection;
class TMReadOnlyQuery;
class TQueryThread;

class TViewDataPane : public QWidget
{
    Q_OBJECT
public:
    // Top is the editor shown above the pane.
    TViewDataPane(QWidget *Top, QWidget *AParent = nullptr);
    ~TViewDataPane() override;

    // The images of the run buttons (tool bar image indexes).
    static constexpr int ExplainImage = 26;
    static constexpr int PreviewImage = 33;

    // The run buttons AddRunButtons puts on the designer's tool bar.
    QAction *DiverBtn3 = nullptr;
    QToolButton *ExplainBtn = nullptr;
    QToolButton *PreviewBtn = nullptr;
    QToolButton *StopBtn = nullptr;

    QSplitter *DataSplitter = nullptr;
    QTabWidget *DataPageControl = nullptr;
    QWidget *DataTab = nullptr;
    TDataSetFrame *DataFrame = nullptr;
    // A "Messages" tab before the Data tab, for servers whose plan comes as messages; none
    // unless AddMessagesTab made it.
    QWidget *MessagesTab = nullptr;
    QPlainTextEdit *MsgEdit = nullptr;
    // The result of the last run; none before the first or after a failed one.
    std::unique_ptr<TMReadOnlyQuery> DataSet;
    QPointer<TQueryThread> Thread;
    // The data pane's height as a fraction of the pane's own.
    double Ratio = 0.5;
    // Who the busy connection names while a run is in progress (the page's caption).
    std::function<QString()> OwnerCaption;
    // After every run, on the main thread (the designer updates its commands).
    std::function<void()> OnFinished;

    // An Explain then shows the messages of the run on it.
    void AddMessagesTab();
    void SetConnection(TMConnection *Value);
    void SetObjectName(const QString &Name);
    // Starts SQL (prefixed with EXPLAIN when Explain) on a worker; the Data tab takes Caption
    // and the image. False when nothing started: no connection, a run in progress, or the
    // connection held by another page's worker (the user is told which).
    bool Run(const QString &SQL, bool Explain, const QString &Caption, int ImageIndex,
             const QString &Database, const QString &Schema);
    bool Running() const { return !Thread.isNull(); }
    // A divider, "Explain", "Preview" and "Stop"; the designer connects their clicks.
    void AddRunButtons(QToolBar *Bar);
    // Preview (the rows) or Explain (the plan) of a view's SELECT text, under the button's
    // caption and image.
    bool RunDefinition(const QString &SQL, bool Explain, const QString &Database,
                       const QString &Schema);
    // Preview and Explain need text and no run in progress; Stop needs a run.
    void UpdateRunButtons(bool HasText);
    // Ends the run: the running statement is cancelled where the server can.
    void Stop();
    // Stops the run and waits until the worker has ended.
    void StopAndWait();
    bool DataVisible() const;
    void SetDataVisible(bool Visible);

    void DataSplitterMoved();
    void ApplyRatio();

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    void RunFinished();
    void ReleaseConnection();
    void ClearData();

    TMConnection *m_connection = nullptr;
    QString m_busyOwner;
    QStringList m_errors;
    // The user stopped the run: the cancelled statement's error is no news.
    bool m_stopped = false;
    bool m_explaining = false;
    bool m_applyingRatio = false;
};
