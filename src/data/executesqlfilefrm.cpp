#include "data/executesqlfilefrm.h"

#include "controls/FileNameEdit.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/querythread.h"
#include "resources/uistrings.h"
#include "shell/connectionbusy.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TExecuteSQLFileFrame::TExecuteSQLFileFrame(QWidget *AOwner) : TConnectionFrame(AOwner)
{
    setObjectName(QStringLiteral("TExecuteSQLFileFrame"));
    auto *layout = new QVBoxLayout(this);
    SQLFileLabel = new QLabel(UIStrings::SQLFileLabel(), this);
    SQLFileLabel->setObjectName(QStringLiteral("SQLFileLabel"));
    layout->addWidget(SQLFileLabel);
    SQLFileEdit = new TFileNameEdit(this);
    SQLFileEdit->setObjectName(QStringLiteral("SQLFileEdit"));
    SQLFileEdit->Filter = UIStrings::SQLFileFilter();
    SQLFileEdit->DefaultExt = QStringLiteral("sql");
    SQLFileEdit->FileMustExist = true;
    SQLFileLabel->setBuddy(SQLFileEdit->Edit());
    layout->addWidget(SQLFileEdit);
    ExecuteProgressBar = new QProgressBar(this);
    ExecuteProgressBar->setObjectName(QStringLiteral("ExecuteProgressBar"));
    ExecuteProgressBar->setRange(0, 100);
    ExecuteProgressBar->setValue(0);
    layout->addWidget(ExecuteProgressBar);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ExecuteBtn = new QPushButton(UIStrings::ExecuteFile(), this);
    ExecuteBtn->setObjectName(QStringLiteral("ExecuteBtn"));
    ExecuteBtn->setEnabled(false);
    ExecuteBtn->setDefault(true);
    CloseBtn = new QPushButton(UIStrings::Close(), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    buttons->addWidget(ExecuteBtn);
    buttons->addWidget(CloseBtn);
    layout->addLayout(buttons);

    connect(SQLFileEdit, &TFileNameEdit::Changed, this, [this] { SQLFileEditChange(); });
    connect(ExecuteBtn, &QPushButton::clicked, this, [this] { ExecuteBtnClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] {
        if (auto *dialog = qobject_cast<QDialog *>(window()))
            dialog->reject();
    });
}

TExecuteSQLFileFrame::~TExecuteSQLFileFrame()
{
    StopAndWait();
}

void TExecuteSQLFileFrame::StopAndWait()
{
    if (!Thread)
        return;
    if (Connection) {
        try {
            Connection->CancelRunning();
        } catch (const std::exception &) {
            // The worker still ends before its next statement.
        }
    }
    Thread->TerminateAndWait();
    ThreadTerminated();
}

QString TExecuteSQLFileFrame::GetFileName() const
{
    return SQLFileEdit->FileName().trimmed();
}

void TExecuteSQLFileFrame::SQLFileEditChange()
{
    ExecuteBtn->setEnabled(!GetFileName().isEmpty());
}

void TExecuteSQLFileFrame::ExecuteBtnClick()
{
    ExecuteFile(GetFileName());
}

void TExecuteSQLFileFrame::ExecuteFile(const QString &FileName)
{
    if (Thread) {
        Thread->Terminate();
        if (Connection) {
            try {
                Connection->CancelRunning();
            } catch (const std::exception &E) {
                ShowError(E);
            }
        }
        return;
    }
    if (!Connection || !CheckConnectionFree(Connection))
        return;
    auto *thread = new TQueryThread;
    thread->OnStart = [this](TQueryThread *) { ThreadStarted(); };
    thread->OnMessage = [this](const QString &Text, bool IsError) { ThreadMessage(Text, IsError); };
    thread->OnFinish = [this](qint64 Ms) { ThreadFinished(Ms); };
    thread->OnProgress = [this](int Count, int Index) { ThreadProgress(Count, Index); };
    connect(thread, &QThread::finished, this, [this] { ThreadTerminated(); });
    thread->SetConnection(Connection);
    thread->Database = Database;
    thread->Schema = Schema;
    thread->SetFileName(FileName);
    thread->Fetch = false;
    // The bar moves in whole percents: no need to stop at the main thread for every statement.
    thread->ProgressByPercent = true;
    Thread = thread;
    Connection->SetBusyOwner(window()->windowTitle());
    thread->BusyCaption = window()->windowTitle();
    m_busyMarked = true;
    thread->start();
}

void TExecuteSQLFileFrame::ThreadStarted()
{
    Running = true;
    UpdateButtons();
}

void TExecuteSQLFileFrame::ThreadTerminated()
{
    if (Connection && m_busyMarked)
        Connection->SetBusyOwner(QString());
    m_busyMarked = false;
    Thread = nullptr;
    Running = false;
    UpdateButtons();
}

void TExecuteSQLFileFrame::UpdateButtons()
{
    ExecuteBtn->setText(Running ? UIStrings::Stop() : UIStrings::ExecuteFile());
    CloseBtn->setEnabled(!Running);
}

void TExecuteSQLFileFrame::ThreadMessage(const QString &Text, bool IsError)
{
    if (!IsError)
        return;
    QMessageBox::critical(this, UIStrings::ErrorCaption(), Text);
}

void TExecuteSQLFileFrame::ThreadProgress(int Count, int Index)
{
    ExecuteProgressBar->setValue(Count < 1 ? 0 : Index * 100 / Count);
}

void TExecuteSQLFileFrame::ThreadFinished(qint64 Milliseconds)
{
    if (!OnMessage)
        return;
    OnMessage(Milliseconds == 0 ? QString() : UIStrings::ElapsedTime(Milliseconds), false);
}
