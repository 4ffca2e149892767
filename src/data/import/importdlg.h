#pragma once

// The modal import dialog around the import frame. OK starts the import and turns into Stop
// while it runs; Close is disabled and the dialog refuses to close until the run has ended.

#include "shell/connectionfrm.h"

#include <QDialog>

class QPushButton;
class QStatusBar;
class QTimer;
class TImportFrame;

class TImportDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TImportDialog(QWidget *Parent = nullptr);
    ~TImportDialog() override;

    TImportFrame *ImportCtrl = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QStatusBar *ImportStatusBar = nullptr;
    QTimer *IdleTimer = nullptr;

    // Called in this order by the window that opens the dialog.
    void SetNodeResolver(const TNodeResolver &Resolver);
    // The folder of the target tables; its database, schema and connection become the frame's.
    void SetNode(QTreeWidgetItem *FolderNode);
    void SetObjectName(const QString &Name);
    void SetObjectType(TItemType Type);
    void SetTreeView(TMTreeView *Tree);
    void SetOnObjectChanged(const TObjectChangedEvent &Handler);
    void LoadObjects();

    void IdleTimerTimer();
    void OKBtnClick();
    // A message without the error flag goes to the status bar.
    void ShowStatusMessage(const QString &Text, bool IsError);

    // Closing is refused while an import runs; otherwise the settings are saved.
    void done(int Result) override;

protected:
    void closeEvent(QCloseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
};

// The data page's Import Data command: the import dialog for the page's own table (object
// kind 8 only), with the page's resolver, folder, table, tree and change handler. True unless
// it was cancelled.
bool ImportIntoTable(TConnectionFrame &Page);
