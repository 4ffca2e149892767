#include "shell/backgroundwork.h"

#include "core/mconnection.h"
#include "resources/uistrings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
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

// Holds the user's input off the application while it lives, except for the events of
// Allowed (and its children).
class TInputHold : public QObject
{
public:
    TInputHold() { qApp->installEventFilter(this); }
    ~TInputHold() override { qApp->removeEventFilter(this); }
    QPointer<QWidget> Allowed;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Close: {
            // A native window hands its input on to its widgets, where it is held.
            auto *widget = qobject_cast<QWidget *>(Watched);
            if (!widget)
                return false;
            return !(Allowed && (widget == Allowed || Allowed->isAncestorOf(widget)));
        }
        default:
            return false;
        }
    }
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
    auto attempt = std::make_shared<TConnectAttempt>();
    std::thread(OpenOnWorker, attempt, Connection->ConnectParams()).detach();

    TInputHold hold;
    QEventLoop loop;
    bool cancelled = false;
    QPointer<QProgressDialog> progress =
        new QProgressDialog(UIStrings::ConnectingTo(Name), UIStrings::Cancel(), 0, 0, Parent);
    progress->setObjectName(QStringLiteral("ConnectProgress"));
    progress->setWindowModality(Parent ? Qt::WindowModal : Qt::ApplicationModal);
    progress->setMinimumDuration(0);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->hide();
    hold.Allowed = progress.data();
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

void RunOffMainThread(const std::function<void()> &Work)
{
    std::optional<EDatabaseError> error;
    TInputHold hold;
    QEventLoop loop;
    std::thread worker([&error, &Work, &loop] {
        try {
            Work();
        } catch (const EDatabaseError &E) {
            error = E;
        } catch (const std::exception &E) {
            error = EDatabaseError(QString::fromUtf8(E.what()));
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Also a loop ended early (the application quitting) waits for the work it shares.
    loop.exec();
    worker.join();
    if (error)
        throw *error;
}

void YieldToEvents(QElapsedTimer &Slice)
{
    if (Slice.isValid() && Slice.elapsed() < SliceMs)
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Slice.start();
}
