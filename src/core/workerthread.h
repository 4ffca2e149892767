#pragma once

// A worker that runs beside the user interface and delivers its events on the thread that
// created it (the main thread) while it waits for them, so a handler may touch widgets and the
// connection.
//
// Lifetime: create it, set it up, start(). It frees itself (deleteLater) when its body has
// ended; keep a QPointer to it. An owner that goes away while it runs calls TerminateAndWait():
// a plain wait() on the main thread would never return while the worker waits for the main
// thread to run an event.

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
    // A subclass whose body uses its own members waits in its own destructor too.
    ~TWorkerThread() override;

    // Asks the body to stop at its next check; also before start.
    void Terminate() { m_terminated = true; }
    bool Terminated() const { return m_terminated; }
    // On the thread that created the worker: asks it to stop, delivers no more events and waits
    // until the body has ended.
    void TerminateAndWait();

protected:
    // Runs Call on the creating thread and waits until it has run (or the worker is let go).
    // Called on the creating thread itself, it runs Call at once. An exception of Call is
    // shown in the error box there and goes no further.
    void Synchronize(std::function<void()> Call);

private:
    struct PendingCall;
    void RunPending(const std::shared_ptr<PendingCall> &Call);

    std::mutex m_syncMutex;
    std::condition_variable m_syncDone;
    bool m_released = false; // TerminateAndWait: events are no longer delivered
    std::atomic<bool> m_terminated{false};
};
