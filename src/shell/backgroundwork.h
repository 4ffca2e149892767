#pragma once

// Waiting on the network without freezing the window: the wait happens on a worker while the
// main thread goes on with the window's events, the user's input included. What would pull
// the work's ground away is refused meanwhile: the main window does not close at once, the widget
// that waits (its page) cannot be closed (WorkRunsIn), and the connection the work uses is
// marked busy so that commands on it tell the user instead of waiting for it. Closing the main
// window asks whether to stop the waiting work. Work the user starts meanwhile runs inside the
// wait: the first work returns once that one has, but what the window shows of it ends when
// it ends.

#include <QString>
#include <functional>

class QElapsedTimer;
class QAbstractItemModel;
class QWidget;
class TMConnection;

// Connects Connection (nothing when connected). A progress box with Cancel shows after a
// moment. True when connected, false when the user cancelled; the connect's error is raised
// as Connect raises it. A cancelled attempt is left to its worker, which closes the session
// should it still open: the connection is free again at once. The box is not modal; a second
// connect of the same connection meanwhile is refused with a warning.
bool ConnectInBackground(TMConnection *Connection, const QString &Name, QWidget *Parent);

// How a run off the main thread shows in the window.
struct TOffMainThreadRun {
    // The widget whose code waits (may be none): it cannot be closed meanwhile.
    QWidget *Owner = nullptr;
    // Marked as used by BusyCaption while Work runs, unless another run marked it (may be none).
    TMConnection *Connection = nullptr;
    QString BusyCaption;
    // What Quit's question names; BusyCaption when empty.
    QString Caption;
    // Ends Work early where it can (cancels its statement on the server); none when it cannot.
    // Called on the main thread; may raise.
    std::function<void()> Stop;
    // Called on the main thread as soon as Work has ended, from whatever event loop runs then
    // (a later wait's, a message box's), at the latest before RunOffMainThread returns: what
    // the window shows of the wait ends then, not once the code that waits goes on.
    std::function<void()> Finished;
    // Called on the main thread once Work has not ended within a frame's time, before the
    // window's events run again: what the window shows of a wait that no paint would show
    // is left undone. Must not raise.
    std::function<void()> Waiting;
    // The window has changes to show first (a page just made): no short wait for the work's
    // end before the event loop runs.
    bool PaintFirst = false;
};

// Runs Work on a worker and returns when it is done; its error is raised here. Work must not
// touch widgets. Meanwhile closing the main window asks whether to stop the work (Run.Stop)
// and quit once it has returned.
void RunOffMainThread(const std::function<void()> &Work, const TOffMainThreadRun &Run);
// The same with only an owner and a busy mark.
void RunOffMainThread(const std::function<void()> &Work, QWidget *Owner = nullptr,
                      TMConnection *Connection = nullptr, const QString &BusyCaption = QString());

// Stops the work that waits for Widget or a widget inside it (Run.Stop). False when none
// runs there or it cannot be stopped.
bool StopWorkIn(const QWidget *Widget);

// True while work runs off the main thread for Widget or a widget inside it: closing it would
// pull the ground from under that work.
bool WorkRunsIn(const QWidget *Widget);

// A long run of main-thread work (filling a large folder) calls this between its steps: once
// Slice has run a few tens of milliseconds, the window processes its events (never the user's
// input: the work is in the middle of changing what the user would act on) and Slice starts
// again.
void YieldToEvents(QElapsedTimer &Slice);

// From this many children on, a folder's filling and its objects list hand the window an event
// turn between their steps (YieldToEvents with no slice): Qt's own cost per row of putting the
// children into the tree and the items into the list, then laying them out and painting them,
// would otherwise add up to one long stall.
constexpr int LargeFolderChildren = 1000;

// One event turn for the window, as YieldToEvents gives once its slice ran out. False when rows
// of Model were removed meanwhile: pointers to its items held across the turn may be stale, and
// a new item may have been made where a deleted one was.
bool YieldWatchingRemovals(const QAbstractItemModel *Model);
