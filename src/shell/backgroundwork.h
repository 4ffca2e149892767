#pragma once

// Waiting on the network without freezing the window: the wait happens on a worker while the
// main thread keeps processing events (painting, timers). The user's input is held off
// meanwhile, except for the progress box's Cancel, so nothing can change under the work.

#include <functional>

class QElapsedTimer;
class QString;
class QWidget;
class TMConnection;

// Connects Connection (nothing when connected). A progress box with Cancel shows after a
// moment. True when connected, false when the user cancelled; the connect's error is raised
// as Connect raises it. A cancelled attempt is left to its worker, which closes the session
// should it still open: the connection is free again at once.
bool ConnectInBackground(TMConnection *Connection, const QString &Name, QWidget *Parent);

// Runs Work on a worker and returns when it is done; its error is raised here. Work must not
// touch widgets.
void RunOffMainThread(const std::function<void()> &Work);

// A long run of main-thread work (filling a large folder) calls this between its steps: once
// Slice has run a few tens of milliseconds, the window processes its events (never the user's
// input) and Slice starts again.
void YieldToEvents(QElapsedTimer &Slice);
