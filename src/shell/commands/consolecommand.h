#pragma once

// Starts the command-line client of a node's connection, pointed at its server, user and
// database, in a terminal window, and returns at once. Passwords reach the client through its
// environment, never its command line; sqlplus gets none and asks for it.

#include <QString>
#include <QStringList>

class QTreeWidgetItem;
class TMConnection;

// How the console program of a connection is started: parameter lines as the launcher reads
// them (name=value; an empty name is a plain argument), names and values joined by a space or
// by the launcher's rule, the terminal window's title and NAME=value environment entries.
struct TConsoleLaunch {
    QString Program;
    QStringList Parameters;
    bool SpaceSeparated = false;
    QString Title;
    QStringList Environment;
};

// The start of Program for the connection; false when nothing is started (no connection, no
// program, or a server kind without a console: Sybase, SQL Server).
bool BuildConsoleLaunch(const TMConnection *Connection, const QString &Program,
                        TConsoleLaunch &Launch);
// The console program of the options for the node's connection's server kind, started without
// waiting; nothing without a connection or a program. Errors are shown.
void LaunchConsole(QTreeWidgetItem *Node);
