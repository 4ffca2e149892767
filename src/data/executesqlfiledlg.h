#pragma once

// The modal dialog around the script-file runner: where the script runs and the elapsed time
// in its status bar; it does not close while a script runs.

#include <QDialog>

class TExecuteSQLFileFrame;
class TMConnection;
class TMStatusBar;

class TExecuteSQLFileDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TExecuteSQLFileDialog(QWidget *AParent = nullptr);

    TExecuteSQLFileFrame *ExecuteSQLFileCtrl = nullptr;
    TMStatusBar *ExecStatusBar = nullptr;
    QString ConnectionName;

    // Panel 0: "database.schema@connection" (the parts that are set).
    void UpdateStatusText();
    void ShowFrameMessage(const QString &Text, bool IsError);

    void reject() override;

protected:
    void closeEvent(QCloseEvent *Event) override;
};

void ShowExecuteSQLFileDialog(TMConnection *Connection, const QString &ConnectionName,
                              const QString &DatabaseName, const QString &SchemaName);
