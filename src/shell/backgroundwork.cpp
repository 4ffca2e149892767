#include "shell/backgroundwork.h"

#include "core/mconnection.h"
#include "resources/uistrings.h"
#include "resources/uistringsextra.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

namespace
{
// A moment before the progress box shows, so that a quick connect does not flash it.
constexpr int ShowProgressAfterMs = 300;
// How often the main thread looks whether the worker is done.
constexpr int PollMs = 15;
// The longest run of main-thread work between two looks at the window's events.
constexpr int SliceMs = 30;
// How long the main thread waits for work off it before it goes back to the window's events.
constexpr int QuickWorkMs = 8;
// How long of that it looks instead of sleeping.
constexpr int LookUs = 2000;

// A wait for work off the main thread, as the window knows it.
struct TWaitEntry {
    QPointer<QWidget> Owner;
    QString Caption;
    std::function<void()> Stop;
    // The work has ended; the code that waits has not gone on yet.
    bool Ended = false;
};

// Asks whether to stop the waits when the main window is to close, and closes it once they
// have returned.
class TWaits : public QObject
{
public:
    static TWaits &Instance()
    {
        // Never destroyed: it may outlive the application object.
        static TWaits *waits = new TWaits;
        return *waits;
    }
    // The waits, innermost last.
    QList<TWaitEntry *> Entries;

    void Add(TWaitEntry *Entry)
    {
        if (Entries.isEmpty())
            qApp->installEventFilter(this);
        Entries.append(Entry);
    }
    void Remove(TWaitEntry *Entry)
    {
        Entries.removeOne(Entry);
        if (Entries.isEmpty())
            qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() != QEvent::Close)
            return false;
        // Closing the main window would destroy what the waiting code goes on with.
        auto *widget = qobject_cast<QWidget *>(Watched);
        if (!widget || !widget->isWindow() || !closesUnderWait(widget))
            return false;
        Event->ignore();
        // Asked once the close has been refused, not inside the close; once for closes that
        // come together (every window of a quit).
        if (!m_asking && !m_closing && !std::exchange(m_askPending, true))
            QTimer::singleShot(0, widget, [this, window = QPointer<QWidget>(widget)] {
                m_askPending = false;
                if (window)
                    askToClose(window);
            });
        return true;
    }

private:
    bool closesUnderWait(const QWidget *Window) const
    {
        if (qobject_cast<const QMainWindow *>(Window))
            return true;
        for (const TWaitEntry *entry : Entries)
            if (entry->Owner && Window == entry->Owner->window() &&
                !qobject_cast<const QDialog *>(Window))
                return true;
        return false;
    }

    void askToClose(QWidget *Window)
    {
        const QPointer<QWidget> window(Window);
        QStringList captions;
        for (const TWaitEntry *entry : std::as_const(Entries))
            if (!entry->Ended && !captions.contains(entry->Caption))
                captions.append(entry->Caption);
        if (!captions.isEmpty()) {
            m_asking = true;
            const auto asked = qScopeGuard([this] { m_asking = false; });
            const auto answer = QMessageBox::question(
                Window, UIStrings::ConfirmCaption(),
                UIStrings::StopWaitingWorkAndQuit(captions.join(QStringLiteral("\", \""))),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            if (answer != QMessageBox::Yes || !window)
                return;
            const QList<TWaitEntry *> entries = Entries;
            for (TWaitEntry *entry : entries) {
                if (entry->Ended || !entry->Stop)
                    continue;
                try {
                    entry->Stop();
                } catch (...) {
                    // The work ends on its own then; the window still closes after it.
                }
            }
        }
        // Closed once every wait has returned and no other event loop (a refused post's
        // message box) runs above the main one.
        m_closing = true;
        m_window = window;
        auto *poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [this, poll] {
            if (!Entries.isEmpty() || QThread::currentThread()->loopLevel() > 1)
                return;
            poll->deleteLater();
            m_closing = false;
            if (m_window)
                m_window->close();
        });
        poll->start(PollMs);
    }

    bool m_asking = false;
    bool m_askPending = false;
    bool m_closing = false;
    QPointer<QWidget> m_window;
};

// The connections being connected: a second attempt on one is refused.
QSet<const TMConnection *> &Connecting()
{
    static QSet<const TMConnection *> connections;
    return connections;
}

// While it lives, the user's input goes on, but the main window does not close unasked and
// Owner is known to be waiting.
class TWaitScope
{
public:
    TWaitScope(QWidget *Owner, const QString &Caption, std::function<void()> Stop)
    {
        m_entry.Owner = Owner;
        m_entry.Caption = Caption;
        m_entry.Stop = std::move(Stop);
        TWaits::Instance().Add(&m_entry);
    }
    ~TWaitScope() { TWaits::Instance().Remove(&m_entry); }
    TWaitScope(const TWaitScope &) = delete;
    TWaitScope &operator=(const TWaitScope &) = delete;
    void Ended() { m_entry.Ended = true; }

private:
    TWaitEntry m_entry;
};

// Marks Connection as used by Caption while it lives, unless another run marked it already;
// the run uses it in Caption's name in any case, should that mark go first.
class TBusyMark
{
public:
    TBusyMark(TMConnection *Connection, const QString &Caption) : m_use(Connection, Caption)
    {
        if (Connection && !Caption.isEmpty() && Connection->BusyOwner().isEmpty()) {
            Connection->SetBusyOwner(Caption);
            m_connection = Connection;
            m_caption = Caption;
        }
    }
    ~TBusyMark() { Release(); }
    void Release()
    {
        TMConnection *connection = std::exchange(m_connection, nullptr);
        if (connection && connection->BusyOwner() == m_caption)
            connection->SetBusyOwner(QString());
        m_use.Release();
    }

private:
    TSessionUse m_use;
    TMConnection *m_connection = nullptr;
    QString m_caption;
};

// Shared by the main thread and the worker; whoever comes last frees it.
struct TConnectAttempt {
    std::mutex Lock;
    bool Done = false;
    bool Abandoned = false;
    std::unique_ptr<Access::DriverConnection> Session;
    std::optional<EDatabaseError> Error;
};

// The end of a run handed to a worker: its work has returned, and the worker touches nothing
// of the run after that.
struct TRunTicket {
    std::mutex Lock;
    std::condition_variable Changed;
    bool Done = false;
    std::atomic<bool> Ended{false};
    void Finish()
    {
        {
            std::lock_guard<std::mutex> guard(Lock);
            Done = true;
            Ended = true;
        }
        Changed.notify_all();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> guard(Lock);
        Changed.wait(guard, [this] { return Done; });
    }
    // True when the run has ended within Ms. The first moments are spent looking, not
    // asleep: a post's round trip ends within them, and a sleeping thread is woken late.
    bool WaitFor(int Ms)
    {
        const auto lookUntil = std::chrono::steady_clock::now() + std::chrono::microseconds(LookUs);
        while (!Ended.load(std::memory_order_acquire) &&
               std::chrono::steady_clock::now() < lookUntil)
            std::this_thread::yield();
        std::unique_lock<std::mutex> guard(Lock);
        return Changed.wait_for(guard, std::chrono::milliseconds(Ms), [this] { return Done; });
    }
};

// One long-lived worker per connection runs the work off the main thread, one run at a time:
// a thread started for every post costs more than the post's own round trip. A run that finds
// the worker busy (work started inside another's wait) gets a thread of its own. A worker
// left idle a while ends; the next run starts another.
class TSessionWorkers
{
public:
    // Runs Work on Key's worker; null when that worker is busy.
    static std::shared_ptr<TRunTicket> Start(const void *Key, std::function<void()> Work)
    {
        TSessionWorkers &all = Instance();
        std::lock_guard<std::mutex> guard(all.m_lock);
        std::shared_ptr<TWorker> &worker = all.m_workers[Key];
        if (worker && worker->Busy)
            return nullptr;
        auto ticket = std::make_shared<TRunTicket>();
        const bool start = !worker;
        if (start)
            worker = std::make_shared<TWorker>();
        worker->Busy = true;
        worker->Work = std::move(Work);
        worker->Ticket = ticket;
        if (start)
            std::thread(&TSessionWorkers::Loop, &all, Key, worker).detach();
        else
            worker->Wake.notify_one();
        return ticket;
    }

private:
    struct TWorker {
        std::condition_variable Wake;
        std::function<void()> Work;
        std::shared_ptr<TRunTicket> Ticket;
        bool Busy = false;
    };
    static constexpr auto IdleEnd = std::chrono::seconds(60);

    static TSessionWorkers &Instance()
    {
        // Never destroyed: idle workers still wait on it while the program ends.
        static TSessionWorkers *workers = new TSessionWorkers;
        return *workers;
    }

    void Loop(const void *Key, std::shared_ptr<TWorker> Worker)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        for (;;) {
            if (Worker->Work) {
                std::function<void()> work = std::move(Worker->Work);
                Worker->Work = nullptr;
                std::shared_ptr<TRunTicket> ticket = std::move(Worker->Ticket);
                guard.unlock();
                try {
                    work();
                } catch (...) {
                    // The run catches its own errors; nothing crosses to this thread's end.
                }
                work = nullptr;
                guard.lock();
                Worker->Busy = false;
                // Told once the worker is free again: the next run of the connection finds it
                // so.
                ticket->Finish();
                continue;
            }
            if (!Worker->Wake.wait_for(guard, IdleEnd, [&] { return bool(Worker->Work); })) {
                const auto it = m_workers.find(Key);
                if (it != m_workers.end() && it->second == Worker)
                    m_workers.erase(it);
                return;
            }
        }
    }

    std::mutex m_lock;
    std::unordered_map<const void *, std::shared_ptr<TWorker>> m_workers;
};

void OpenOnWorker(const std::shared_ptr<TConnectAttempt> &Attempt,
                  const Access::ConnectionParams &Params)
{
    std::unique_ptr<Access::DriverConnection> session;
    std::optional<EDatabaseError> error;
    try {
        session = TDBConnection::OpenSession(Params);
    } catch (const EDatabaseError &E) {
        error = E;
    } catch (const std::exception &E) {
        error = EDatabaseError(QString::fromUtf8(E.what()));
    }
    std::lock_guard<std::mutex> lock(Attempt->Lock);
    if (Attempt->Abandoned) {
        // Nobody waits for it any more: a session that opened late is closed here.
        if (session) {
            try {
                session->close();
            } catch (...) {
            }
        }
        return;
    }
    Attempt->Session = std::move(session);
    Attempt->Error = std::move(error);
    Attempt->Done = true;
}
} // namespace

bool ConnectInBackground(TMConnection *Connection, const QString &Name, QWidget *Parent)
{
    if (!Connection || Connection->Connected())
        return Connection != nullptr;
    // The window goes on meanwhile: a second connect of the same connection waits for none.
    if (Connecting().contains(Connection)) {
        QMessageBox::warning(Parent, UIStrings::WarningCaption(),
                             UIStrings::ConnectionBusy(UIStrings::ConnectingTo(Name)));
        return false;
    }
    Connecting().insert(Connection);
    const auto connected = qScopeGuard([Connection] { Connecting().remove(Connection); });
    auto attempt = std::make_shared<TConnectAttempt>();
    std::thread(OpenOnWorker, attempt, Connection->ConnectParams()).detach();

    QEventLoop loop;
    bool cancelled = false;
    TWaitScope scope(Parent, UIStrings::ConnectingTo(Name), [&] {
        cancelled = true;
        loop.quit();
    });
    QPointer<QProgressDialog> progress =
        new QProgressDialog(UIStrings::ConnectingTo(Name), UIStrings::Cancel(), 0, 0, Parent);
    progress->setObjectName(QStringLiteral("ConnectProgress"));
    // Not modal: the rest of the window stays usable while the server answers.
    progress->setWindowModality(Qt::NonModal);
    progress->setMinimumDuration(0);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->hide();
    QObject::connect(progress, &QProgressDialog::canceled, &loop, [&] {
        cancelled = true;
        loop.quit();
    });
    QTimer showTimer;
    showTimer.setSingleShot(true);
    QObject::connect(&showTimer, &QTimer::timeout, progress, &QWidget::show);
    showTimer.start(ShowProgressAfterMs);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        std::lock_guard<std::mutex> lock(attempt->Lock);
        if (attempt->Done)
            loop.quit();
    });
    poll.start(PollMs);
    loop.exec();
    poll.stop();
    showTimer.stop();
    delete progress.data();

    std::unique_ptr<Access::DriverConnection> session;
    {
        std::lock_guard<std::mutex> lock(attempt->Lock);
        if (!attempt->Done) {
            attempt->Abandoned = true;
            return false;
        }
        if (attempt->Error)
            throw *attempt->Error;
        session = std::move(attempt->Session);
    }
    if (cancelled) {
        // Cancel came as the session opened: the user's word holds.
        session->close();
        return false;
    }
    Connection->Connect(std::move(session));
    return Connection->Connected();
}

void RunOffMainThread(const std::function<void()> &Work, const TOffMainThreadRun &Run)
{
    std::optional<EDatabaseError> error;
    TBusyMark busy(Run.Connection, Run.BusyCaption);
    TWaitScope scope(Run.Owner, Run.Caption.isEmpty() ? Run.BusyCaption : Run.Caption, Run.Stop);
    QEventLoop loop;
    // Lives on the main thread: the worker's word that it is done reaches whatever event loop
    // runs then, and nothing once this returned.
    QObject receiver;
    bool ended = false;
    const auto end = [&] {
        if (std::exchange(ended, true))
            return;
        scope.Ended();
        busy.Release();
        if (Run.Finished) {
            try {
                Run.Finished();
            } catch (const EDatabaseError &E) {
                if (!error)
                    error = E;
            } catch (const std::exception &E) {
                if (!error)
                    error = EDatabaseError(QString::fromUtf8(E.what()));
            }
        }
        loop.quit();
    };
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    const auto run = [&] {
        try {
            Work();
        } catch (const EDatabaseError &E) {
            error = E;
        } catch (const std::exception &E) {
            error = EDatabaseError(QString::fromUtf8(E.what()));
        }
        {
            std::lock_guard<std::mutex> guard(lock);
            done = true;
        }
        finished.notify_one();
        QMetaObject::invokeMethod(&receiver, end, Qt::QueuedConnection);
    };
    std::shared_ptr<TRunTicket> ticket = TSessionWorkers::Start(Run.Connection, run);
    std::thread worker;
    if (!ticket)
        worker = std::thread(run);
    // Work that ends within a frame's time is waited for here: the window would not have
    // painted meanwhile, and a paint begun in the loop would hold back the result. On a
    // connection's worker the run's end is told once, when the worker is free again: one
    // wake-up of this thread, not two. A window with changes to show goes to its loop at once.
    bool quick = false;
    if (Run.PaintFirst) {
        quick = false;
    } else if (ticket) {
        quick = ticket->WaitFor(QuickWorkMs);
    } else {
        std::unique_lock<std::mutex> guard(lock);
        quick =
            finished.wait_for(guard, std::chrono::milliseconds(QuickWorkMs), [&] { return done; });
    }
    // Also a loop ended early (the application quitting) waits for the work it shares.
    if (!quick) {
        if (Run.Waiting)
            Run.Waiting();
        loop.exec();
    }
    if (ticket)
        ticket->Wait();
    else
        worker.join();
    end();
    if (error)
        throw *error;
}

void RunOffMainThread(const std::function<void()> &Work, QWidget *Owner, TMConnection *Connection,
                      const QString &BusyCaption)
{
    TOffMainThreadRun run;
    run.Owner = Owner;
    run.Connection = Connection;
    run.BusyCaption = BusyCaption;
    RunOffMainThread(Work, run);
}

bool StopWorkIn(const QWidget *Widget)
{
    if (!Widget)
        return false;
    const QList<TWaitEntry *> entries = TWaits::Instance().Entries;
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        TWaitEntry *entry = *it;
        if (entry->Ended || !entry->Stop || !entry->Owner ||
            !(entry->Owner == Widget || Widget->isAncestorOf(entry->Owner)))
            continue;
        entry->Stop();
        return true;
    }
    return false;
}

bool WorkRunsIn(const QWidget *Widget)
{
    if (!Widget)
        return false;
    for (const TWaitEntry *entry : std::as_const(TWaits::Instance().Entries))
        if (entry->Owner && (entry->Owner == Widget || Widget->isAncestorOf(entry->Owner)))
            return true;
    return false;
}

void YieldToEvents(QElapsedTimer &Slice)
{
    if (Slice.isValid() && Slice.elapsed() < SliceMs)
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Slice.start();
}

bool YieldWatchingRemovals(const QAbstractItemModel *Model)
{
    if (!Model) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    }
    bool removed = false;
    const auto mark = [&removed] { removed = true; };
    const QMetaObject::Connection watches[] = {
        QObject::connect(Model, &QAbstractItemModel::rowsAboutToBeRemoved, mark),
        QObject::connect(Model, &QAbstractItemModel::modelAboutToBeReset, mark)};
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    for (const QMetaObject::Connection &watch : watches)
        QObject::disconnect(watch);
    return !removed;
}
