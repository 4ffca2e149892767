#pragma once

// The base of the program's worker threads (SQL runs, export ...): a worker never touches
// widgets; what it reports runs on the thread that created it (the main thread) while the
// worker waits for it, so a handler may touch widgets, show a question and hand back its answer.
//
// Lifetime: create it, set the fields and events, start(). It frees itself (deleteLater) when
// its body has ended; keep a QPointer to it. A window that goes away while it runs calls
// TerminateAndWait(): a plain wait() on the main thread would never return while the worker
// waits for the main thread to run an event.

#include <QThread>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class TWorkerThread : public QThread
{
    Q_OBJECT
public:
    explicit TWorkerThread(QObject *parent = nullptr);
    ~TWorkerThread() override;

    // Asks the body to stop at its next check. Also before start.
    virtual void Terminate() { m_terminated = true; }
    bool Terminated() const { return m_terminated; }
    // On the thread that created the worker: asks it to stop, delivers no more events and waits
    // until the body has ended.
    void TerminateAndWait();

protected:
    // Runs Call on the creating thread and waits until it has run (or the worker is let go).
    // An exception Call raises is shown there and goes no further.
    void Synchronize(std::function<void()> Call);
    // Whether TerminateAndWait let the worker go: events are no longer delivered.
    bool Released();

private:
    struct PendingCall;
    void RunPending(const std::shared_ptr<PendingCall> &Call);

    std::mutex m_syncMutex;
    std::condition_variable m_syncDone;
    bool m_released = false;
    std::atomic<bool> m_terminated{false};
};
