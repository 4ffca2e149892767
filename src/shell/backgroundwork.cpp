#include "shell/backgroundwork.h"

#include "core/mconnection.h"
#include "resources/uistrings.h"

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
#include <QTimer>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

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

// The widgets waiting for work off the main thread, innermost last.
QList<QPointer<QWidget>> &WaitingOwners()
{
    static QList<QPointer<QWidget>> owners;
    return owners;
}

// The connections being connected: a second attempt on one is refused.
QSet<const TMConnection *> &Connecting()
{
    static QSet<const TMConnection *> connections;
    return connections;
}

// While it lives, the user's input goes on, but the main window does not close and Owner is
// known to be waiting.
class TWaitScope : public QObject
{
public:
    explicit TWaitScope(QWidget *Owner) : m_owner(Owner)
    {
        qApp->installEventFilter(this);
        WaitingOwners().append(QPointer<QWidget>(Owner));
    }
    ~TWaitScope() override
    {
        qApp->removeEventFilter(this);
        WaitingOwners().removeLast();
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() != QEvent::Close)
            return false;
        // Closing the main window would destroy what the waiting code goes on with.
        auto *widget = qobject_cast<QWidget *>(Watched);
        if (!widget || !widget->isWindow() ||
            !(qobject_cast<QMainWindow *>(widget) ||
              (m_owner && widget == m_owner->window() && !qobject_cast<QDialog *>(widget))))
            return false;
        Event->ignore();
        return true;
    }

private:
    QPointer<QWidget> m_owner;
};

// Marks Connection as used by Caption while it lives, unless another run marked it already.
class TBusyMark
{
public:
    TBusyMark(TMConnection *Connection, const QString &Caption)
    {
        if (Connection && !Caption.isEmpty() && Connection->BusyOwner().isEmpty()) {
            Connection->SetBusyOwner(Caption);
            m_connection = Connection;
            m_caption = Caption;
        }
    }
    ~TBusyMark()
    {
        if (m_connection && m_connection->BusyOwner() == m_caption)
            m_connection->SetBusyOwner(QString());
    }

private:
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

    TWaitScope scope(Parent);
    QEventLoop loop;
    bool cancelled = false;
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

void RunOffMainThread(const std::function<void()> &Work, QWidget *Owner, TMConnection *Connection,
                      const QString &BusyCaption)
{
    std::optional<EDatabaseError> error;
    TBusyMark busy(Connection, BusyCaption);
    TWaitScope scope(Owner);
    QEventLoop loop;
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    std::thread worker([&] {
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
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Work that ends within a frame's time is waited for here: the window would not have
    // painted meanwhile, and a paint begun in the loop would hold back the result.
    bool quick = false;
    {
        std::unique_lock<std::mutex> guard(lock);
        quick = finished.wait_for(guard, std::chrono::milliseconds(QuickWorkMs), [&] { return done; });
    }
    // Also a loop ended early (the application quitting) waits for the work it shares.
    if (!quick)
        loop.exec();
    worker.join();
    if (error)
        throw *error;
}

bool WorkRunsIn(const QWidget *Widget)
{
    if (!Widget)
        return false;
    for (const QPointer<QWidget> &owner : std::as_const(WaitingOwners()))
        if (owner && (owner == Widget || Widget->isAncestorOf(owner)))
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
