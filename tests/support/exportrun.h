#pragma once

#include "data/export/exportthread.h"
#include "support/errorboxes.h"

#include <QPointer>
#include <QStringList>
#include <QtTest>

// What an export run said: its log lines and the error boxes it showed.
struct ExportRun {
    QStringList Messages;
    QStringList Boxes;
};

// Starts a set-up export thread as the export dialog does (overwriting without a question) and
// waits until it has ended and deleted itself.
inline void RunExportThread(TExportThread *Thread, ExportRun &Run)
{
    ErrorBoxes boxes;
    bool done = false;
    QPointer<TExportThread> thread = Thread;
    thread->OnMessage = [&Run](const QString &Text, bool) { Run.Messages << Text; };
    thread->OnTerminate = [&done](TExportThread *) { done = true; };
    thread->OnConfirmOverwrite = [](const QString &) { return true; };
    thread->start();
    QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
    QTRY_VERIFY(thread.isNull());
    Run.Boxes = boxes.Texts;
}
