#pragma once

// Runs an SQL script file on one connection in a worker, with a progress bar, a Stop button
// (which also cancels the statement the server is running) and the elapsed time.

#include "shell/connectionfrm.h"

#include "core/querythread.h"

#include <QPointer>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class TFileNameEdit;

class TExecuteSQLFileFrame : public TConnectionFrame
{
    Q_OBJECT
public:
    explicit TExecuteSQLFileFrame(QWidget *AOwner = nullptr);
    ~TExecuteSQLFileFrame() override;

    QLabel *SQLFileLabel = nullptr;
    TFileNameEdit *SQLFileEdit = nullptr;
    QProgressBar *ExecuteProgressBar = nullptr;
    QPushButton *ExecuteBtn = nullptr;
    QPushButton *CloseBtn = nullptr;

    QPointer<TQueryThread> Thread;
    bool Running = false;
    // Text for the dialog's time panel (error flag false).
    std::function<void(const QString &Text, bool IsError)> OnMessage;

    // The trimmed file name.
    QString GetFileName() const;
    // Starts the file in a worker; while one runs, stops it instead.
    void ExecuteFile(const QString &FileName);
    void SQLFileEditChange();
    void ExecuteBtnClick();
    void UpdateButtons();

    void ThreadStarted();
    void ThreadTerminated();
    void ThreadMessage(const QString &Text, bool IsError);
    void ThreadProgress(int Count, int Index);
    void ThreadFinished(qint64 Milliseconds);

    // Stops the worker and waits for it.
    void StopAndWait();

private:
    bool m_busyMarked = false;
};
