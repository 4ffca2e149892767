#pragma once

// The server may end a session on its own (a restart, an administrator, an idle timeout).
// The next action that needs the session opens it again, once, instead of failing until the
// user closes the connection and opens it again.

#include <functional>

class QString;
class QTreeWidgetItem;
class QWidget;
class TConnectionFrame;
class TMConnection;
class TMStatusBar;

// How the end of a session is told: asking the server where only that tells (a Firebird
// ping), or by what is known without a round trip of its own (an action whose own first call
// fails before anything of it ran, and goes again, needs no more).
enum class TSessionLook { AskServer, Known };

// True when Connection's session can be used by the action about to run: a session the
// server ended is opened again first, the user typing the password where the connection
// keeps none. Note, when given, hears what happened (for the page's log or status). False
// when the user cancelled or the connect failed; its error was shown.
bool RestoreLostSession(TMConnection *Connection, const QString &Name, QWidget *Parent,
                        const std::function<void(const QString &)> &Note = {},
                        TSessionLook Look = TSessionLook::AskServer);

// The same before an action of a page on its connection: what happened shows in the status
// bar, and also goes to Note when given.
bool RestoreFrameSession(TConnectionFrame *Frame,
                         const std::function<void(const QString &)> &Note = {},
                         TSessionLook Look = TSessionLook::AskServer);

// The same before the main window uses the connection of a node of its tree: what happened
// shows in the status bar's text panel.
bool RestoreNodeSession(QTreeWidgetItem *Node, QWidget *Parent, TMStatusBar *StatusBar);
