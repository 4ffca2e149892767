#pragma once

// The modal progress dialog of copying objects: it runs a TCopyObjectsThread over the objects
// and the target folder and collects the names of the objects copied in full. It closes itself
// when the copy has ended well; after an error, a stop or a session the server ended and the
// dialog opened again, it stays open on what happened until the user closes it.

#include "core/sharedtypes.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTreeWidgetItem;
class TCopyObjectsThread;
class TMTreeView;

class TCopyObjectsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TCopyObjectsDialog(QWidget *AParent = nullptr);
    ~TCopyObjectsDialog() override;

    QLabel *MessageLabel = nullptr;
    QProgressBar *CopyProgressBar = nullptr;
    // The failures, the stop, the sessions opened again and what the copy left out on purpose,
    // one line each.
    QListWidget *ErrorsList = nullptr;
    QPushButton *StopBtn = nullptr;

    // A copy runs.
    bool Busy = false;
    // The names the objects copied in full got at the target, in order.
    TStrArray Messages;

    // Copies Sources into Target and shows the dialog until the copy has ended (and, after an
    // error, a stop or a note, until the user closed it). Nothing while a copy runs.
    void Execute(const TNodeArray &Sources, TMTreeView *Tree, QTreeWidgetItem *Target);

    // Asks whether to stop (the copy waits meanwhile); Yes stops it. Closes an ended dialog.
    void StopBtnClick();
    // Tests answer the stop question here instead of the message box.
    std::function<bool()> ConfirmStop;

    void SetProgress(qint64 Total, qint64 Position);

protected:
    void reject() override;
    void closeEvent(QCloseEvent *Event) override;

private:
    // Opens again the sessions of the copy's connections that the server ended; false when the
    // user cancelled or a connect failed (its error was shown).
    bool RestoreSessions(const TNodeArray &Sources, QTreeWidgetItem *Target);
    void CopyEnded();
    QPointer<TCopyObjectsThread> m_thread;
    bool m_keepOpen = false;
};

// The copy command's dialog: shows it for the nodes and gives the names copied.
TStrArray ShowCopyObjectsDialog(const TNodeArray &Nodes, TMTreeView *Tree, QTreeWidgetItem *Target);
