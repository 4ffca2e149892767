/*
 * Runs a worker's calls on the thread its object lives in and ends the worker without the two
 * threads blocking each other. Synchronize queues a PendingCall and sleeps; RunPending executes it
 * on the other side, sets Done and wakes the worker. TerminateAndWait sets m_released, which drops
 * calls not yet begun and ends the sleep. m_released, Taken and Done are guarded by m_syncMutex,
 * and m_released is never reset.
 */
#include "core/workerthread.h"

#include "core/helpers.h"
#include "resources/resstrings.h"

#include <QCoreApplication>
#include <QPointer>

// Shared by the queued event and the sleeping worker, since a released worker may leave
// Synchronize while the call still runs.
struct TWorkerThread::PendingCall {
    std::function<void()> Call;
    bool Taken = false;
    bool Done = false;
};

TWorkerThread::TWorkerThread(QObject *parent) : QThread(parent)
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    // At program end the event loop no longer runs the events the worker waits for.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &TWorkerThread::TerminateAndWait);
}

TWorkerThread::~TWorkerThread()
{
    if (isRunning())
        TerminateAndWait();
}

void TWorkerThread::TerminateAndWait()
{
    Terminate();
    {
        std::lock_guard<std::mutex> lock(m_syncMutex);
        m_released = true;
    }
    m_syncDone.notify_all();
    // A thread cannot wait for its own end.
    if (QThread::currentThread() != this)
        wait();
}

bool TWorkerThread::Released()
{
    std::lock_guard<std::mutex> lock(m_syncMutex);
    return m_released;
}

void TWorkerThread::Synchronize(std::function<void()> Call)
{
    auto pending = std::make_shared<PendingCall>();
    pending->Call = std::move(Call);
    // Queueing here would make the thread sleep until it handled its own event.
    if (QThread::currentThread() == thread()) {
        RunPending(pending);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_syncMutex);
        if (m_released)
            return;
    }
    QMetaObject::invokeMethod(
        this, [this, pending] { RunPending(pending); }, Qt::QueuedConnection);
    // The call may already have finished by now; the condition is checked before sleeping, so that
    // wake-up is not lost.
    std::unique_lock<std::mutex> lock(m_syncMutex);
    // Let go also while the main thread runs the handler: that handler may be the one waiting
    // for this worker to end.
    m_syncDone.wait(lock, [&] { return pending->Done || m_released; });
}

void TWorkerThread::RunPending(const std::shared_ptr<PendingCall> &Call)
{
    {
        std::lock_guard<std::mutex> lock(m_syncMutex);
        if (m_released || Call->Taken)
            return;
        // The lock is let go before the call runs, because a handler may call TerminateAndWait,
        // which takes the same mutex.
        Call->Taken = true;
    }
    const QPointer<TWorkerThread> self(this);
    try {
        Call->Call();
    } catch (const std::exception &E) {
        ShowError(E);
    } catch (...) {
        ShowError(QString::fromLatin1(resunknownerror));
    }
    // The handler may have deleted the worker, and its mutex and condition with it.
    if (!self)
        return;
    {
        std::lock_guard<std::mutex> lock(m_syncMutex);
        Call->Done = true;
    }
    m_syncDone.notify_all();
}
