/*
 * Shows the progress of a copy that runs in a TCopyObjectsThread and lets the user pause and stop
 * it. Execute first restores lost sessions, then reads what the worker needs from the tree, hooks
 * up its events and enters the modal loop. The events arrive on the main thread while the worker
 * waits, so they may change widgets and fields without a lock. CopyEnded either closes the dialog
 * or turns the stop button into a close button, as m_keepOpen decides. Both Busy and m_thread tell
 * that a copy is under way.
 */
#include "data/copyobjectsdlg.h"

#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "data/copyobjectsthread.h"
#include "resources/uistrings.h"
#include "shell/backgroundwork.h"
#include "shell/commands/commanddialogs.h"
#include "shell/commands/commandsupport.h"
#include "shell/itemdata.h"
#include "shell/nodeloading.h"
#include "shell/sessionrestore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TCopyObjectsDialog::TCopyObjectsDialog(QWidget *AParent) : QDialog(AParent)
{
    setObjectName(QStringLiteral("TCopyObjectsDialog"));
    setWindowTitle(UIStrings::CopyObjectsCaption());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *layout = new QVBoxLayout(this);
    MessageLabel = new QLabel(this);
    MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    MessageLabel->setWordWrap(true);
    layout->addWidget(MessageLabel);
    CopyProgressBar = new QProgressBar(this);
    CopyProgressBar->setObjectName(QStringLiteral("CopyProgressBar"));
    CopyProgressBar->setRange(0, 100);
    CopyProgressBar->setValue(0);
    layout->addWidget(CopyProgressBar);
    ErrorsList = new QListWidget(this);
    ErrorsList->setObjectName(QStringLiteral("ErrorsList"));
    ErrorsList->setWordWrap(true);
    ErrorsList->hide();
    layout->addWidget(ErrorsList);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    StopBtn = new QPushButton(UIStrings::CopyStop(), this);
    StopBtn->setObjectName(QStringLiteral("StopBtn"));
    // Keeps the Enter key from pressing the button just because it is the dialog's only one.
    StopBtn->setAutoDefault(false);
    buttons->addWidget(StopBtn);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(StopBtn, &QPushButton::clicked, this, &TCopyObjectsDialog::StopBtnClick);
    resize(420, sizeHint().height());
}

TCopyObjectsDialog::~TCopyObjectsDialog()
{
    // The worker's events capture this dialog, so it must have ended before the members go.
    if (m_thread)
        m_thread->TerminateAndWait();
}

void TCopyObjectsDialog::SetProgress(qint64 Total, qint64 Position)
{
    // The first test also avoids a division by zero. The result is cut, not rounded: 3 of 8 gives
    // 300 / 8 = 37.
    CopyProgressBar->setValue(Total < 1 || Position < 1 ? 0 : int(Position * 100 / Total));
}

void TCopyObjectsDialog::Execute(const TNodeArray &Sources, TMTreeView *Tree,
                                 QTreeWidgetItem *Target)
{
    Q_UNUSED(Tree);
    // Busy is set only when the worker's OnStart arrives; m_thread covers the time between start()
    // and that event.
    if (Busy || m_thread)
        return;
    Messages.clear();
    ErrorsList->clear();
    ErrorsList->hide();
    // Cleared before the sessions are restored, because a note from there sets it again and must
    // survive until the copy ends.
    m_keepOpen = false;
    StopBtn->setText(UIStrings::CopyStop());
    // On false the dialog has not been shown and Messages is empty, so the caller sees that
    // nothing was copied.
    if (!RestoreSessions(Sources, Target))
        return;
    // Has no parent: the thread deletes itself after it has finished, which is why m_thread is a
    // QPointer.
    auto *thread = new TCopyObjectsThread();
    // What the thread needs of the tree is taken here, on the main thread.
    for (QTreeWidgetItem *node : Sources)
        thread->Sources.push_back(CopySourceOf(node));
    thread->Target = CopyTargetOf(Target);
    thread->BusyCaption = windowTitle();
    thread->OnStart = [this] { Busy = true; };
    thread->OnMessage = [this](const QString &Text, bool IsError) {
        if (!IsError) {
            MessageLabel->setText(Text);
            return;
        }
        m_keepOpen = true;
        ErrorsList->addItem(Text);
        ErrorsList->show();
    };
    thread->OnProgress = [this](qint64 Total, qint64 Position) { SetProgress(Total, Position); };
    // Gets the new name of each object made. A table whose rows were stopped part way is reported
    // too, so its name is also in Messages.
    thread->OnStatus = [this](const QString &Text) {
        if (!Text.isEmpty())
            Messages.append(Text);
    };
    // Kept in the list for the user to read, as the errors are.
    thread->OnNote = [this](const QString &Text) {
        m_keepOpen = true;
        ErrorsList->addItem(Text);
        ErrorsList->show();
    };
    // The worker is still waiting in Synchronize when this runs, so the plain thread pointer is
    // valid.
    thread->OnEnd = [this, thread] {
        m_keepOpen = m_keepOpen || thread->Failed() || thread->Terminated();
    };
    connect(thread, &QThread::finished, this, &TCopyObjectsDialog::CopyEnded);
    m_thread = thread;
    thread->start();
    // The worker's calls and its finished signal are queued to this thread and are handled in this
    // loop. However short the copy, CopyEnded therefore cannot close the dialog before exec() has
    // begun.
    exec();
}

bool TCopyObjectsDialog::RestoreSessions(const TNodeArray &Sources, QTreeWidgetItem *Target)
{
    // Here, before the worker starts, which touches no widget; once for each connection.
    QList<TMConnection *> checked;
    // The target is checked along with the sources, as its session may have been lost as well.
    TNodeArray nodes = Sources;
    nodes << Target;
    // The window goes on while a session is opened again: these nodes, and the connections
    // they hold, stay meanwhile.
    const TNodeLoading loading(nodes);
    for (QTreeWidgetItem *node : nodes) {
        TMConnection *connection = node ? GetNodeConnection(node) : nullptr;
        // Several nodes often share one connection; without this check the user could be asked
        // about the same session more than once.
        if (!connection || checked.contains(connection))
            continue;
        checked << connection;
        const QString name = GetNodeConnectionName(node);
        // What happened stays in the list for the user to read.
        const auto note = [this](const QString &Text) {
            m_keepOpen = true;
            ErrorsList->addItem(Text);
            ErrorsList->show();
        };
        if (!RestoreLostSession(connection, name, this, note))
            return false;
        try {
            // Left closed by a reconnect that did not get through.
            if (!connection->Connected() && !ConnectInBackground(connection, name, this))
                return false;
        } catch (const std::exception &E) {
            ShowError(E);
            return false;
        }
    }
    return true;
}

void TCopyObjectsDialog::CopyEnded()
{
    Busy = false;
    // The thread object may outlive this call until its deferred deletion, so the pointer is
    // cleared by hand. StopBtnClick and reject() then see that the copy is over.
    m_thread = nullptr;
    if (!m_keepOpen) {
        // Ends exec() in Execute. The result code carries no news of the copy; the caller reads
        // Messages.
        done(QDialog::Rejected);
        return;
    }
    // The messages stay for the user to read.
    StopBtn->setText(UIStrings::CopyClose());
    StopBtn->setFocus();
}

void TCopyObjectsDialog::StopBtnClick()
{
    // With no worker left, the button acts as the close button.
    if (!m_thread) {
        if (!Busy)
            done(QDialog::Rejected);
        return;
    }
    // The worker halts at its next check, between objects or between pages of rows; a statement
    // already sent runs on.
    m_thread->SetPaused(true);
    bool stop = false;
    if (ConfirmStop) {
        stop = ConfirmStop();
    } else {
        const TWaitSuspended suspended;
        stop = QMessageBox::warning(this, UIStrings::WarningCaption(), UIStrings::CopyConfirmStop(),
                                    QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::No) == QMessageBox::Yes;
    }
    // The question runs an event loop, in which the copy may end and CopyEnded clear the pointer.
    if (m_thread) {
        // Terminate comes before the pause is lifted, so the worker wakes with the stop already
        // set and does not start another object or page.
        if (stop)
            m_thread->Terminate();
        m_thread->SetPaused(false);
    }
}

void TCopyObjectsDialog::reject()
{
    // Escape asks whether to stop while the copy runs.
    if (Busy || m_thread) {
        StopBtnClick();
        return;
    }
    QDialog::reject();
}

void TCopyObjectsDialog::closeEvent(QCloseEvent *Event)
{
    // Closing the window while the copy runs is ignored without a question; Escape and the button
    // are the ways to stop it.
    if (Busy || m_thread) {
        Event->ignore();
        return;
    }
    QDialog::closeEvent(Event);
}

TStrArray ShowCopyObjectsDialog(const TNodeArray &Nodes, TMTreeView *Tree, QTreeWidgetItem *Target)
{
    // Kinds whose copy is not built yet are named at once, without a dialog.
    bool copyable = false;
    // One object that can be copied is enough to open the dialog. The worker checks each object
    // again and reports those whose kind is not available. An empty list also ends in the message
    // below.
    for (QTreeWidgetItem *node : Nodes) {
        std::unique_ptr<TBaseQuery> dialect = CreateQuery(GetNodeConnection(node));
        if (dialect && dialect->CanCopy(GetNodeItemType(node))) {
            copyable = true;
            break;
        }
    }
    if (!copyable) {
        ShowNotAvailable(QApplication::activeWindow(), UIStrings::CopyingObjects());
        return {};
    }
    TCopyObjectsDialog dialog(QApplication::activeWindow());
    dialog.Execute(Nodes, Tree, Target);
    return dialog.Messages;
}

namespace
{
// Paste from another connection, Duplicate and copy to a connection open this dialog.
const bool CopyObjectsRegistered = (CommandDialogs::SetCopyObjects(&ShowCopyObjectsDialog), true);
} // namespace
