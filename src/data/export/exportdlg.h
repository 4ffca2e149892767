#pragma once

// The "Export Data" dialog: hosts the export frame, starts and stops the export and refuses to
// close while one runs. The main window's export command and the data page's export command
// open it.

#include "core/sharedtypes.h"

#include <QDialog>

class QPushButton;
class QStatusBar;
class QTimer;
class QTreeWidgetItem;
class TDataSet;
class TExportFrame;

class TExportDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TExportDialog(QWidget *Parent = nullptr);
    ~TExportDialog() override;

    TExportFrame *ExportCtrl = nullptr;
    QWidget *BottomPanel = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QStatusBar *ExportStatusBar = nullptr;
    QTimer *IdleTimer = nullptr;

    // The folder node, and the database, schema and connection of that node.
    void SetNode(QTreeWidgetItem *Node);
    void SetSingleDataSet(bool Value);
    bool GetSingleDataSet() const;
    // In object-list mode the row of that name is checked and made current.
    void SetObjectName(const QString &Name);
    void SetDataSet(TDataSet *Value);
    void LoadObjects();
    void SelectObjects(const TNodeArray &Nodes);
    bool IsRunning() const;

    void IdleTimerTimer();
    void OKBtnClick();

    // Refused while an export runs; otherwise the settings are saved.
    void done(int Result) override;

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
};
