#pragma once

// Waiting on the network without freezing the window: the wait happens on a worker while the
// main thread goes on with the window's events, the user's input included. What would pull
// the work's ground away is refused meanwhile: the main window does not close, the widget
// that waits (its page) cannot be closed (WorkRunsIn), and the connection the work uses is
// marked busy so that commands on it tell the user instead of waiting for it. Work the user
// starts meanwhile runs inside the wait: the first work returns once that one has.

#include <functional>

class QElapsedTimer;
class QString;
class QWidget;
class TMConnection;

// Connects Connection (nothing when connected). A progress box with Cancel shows after a
// moment. True when connected, false when the user cancelled; the connect's error is raised
// as Connect raises it. A cancelled attempt is left to its worker, which closes the session
// should it still open: the connection is free again at once. The box is not modal; a second
// connect of the same connection meanwhile is refused with a warning.
bool ConnectInBackground(TMConnection *Connection, const QString &Name, QWidget *Parent);

// Runs Work on a worker and returns when it is done; its error is raised here. Work must not
// touch widgets. Owner (may be none) is the widget whose code waits; Connection (may be
// none) is marked as used by BusyCaption while Work runs, unless another run marked it.
void RunOffMainThread(const std::function<void()> &Work, QWidget *Owner = nullptr,
                      TMConnection *Connection = nullptr, const QString &BusyCaption = QString());

// True while work runs off the main thread for Widget or a widget inside it: closing it would
// pull the ground from under that work.
bool WorkRunsIn(const QWidget *Widget);

// A long run of main-thread work (filling a large folder) calls this between its steps: once
// Slice has run a few tens of milliseconds, the window processes its events (never the user's
// input: the work is in the middle of changing what the user would act on) and Slice starts
// again.
void YieldToEvents(QElapsedTimer &Slice);
