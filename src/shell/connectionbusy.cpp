/*
 * Turns the state a connection reports about its session into a plain answer or a warning box. The
 * list form asks the single form once per distinct connection and stops at the first busy one, so
 * one warning appears at most.
 */
#include "shell/connectionbusy.h"

#include "core/mconnection.h"
#include "resources/uistrings.h"
#include "shell/itemdata.h"

#include <QApplication>
#include <QMessageBox>
#include <QTreeWidgetItem>

bool CheckConnectionFree(const TMConnection *Connection)
{
    if (!Connection)
        return true;
    if (!Connection->SessionInUse())
        return true;
    // A worker between the marks of its run holds the session too; it has no page to name.
    const QString busy = Connection->BusyMessage();
    QMessageBox::warning(QApplication::activeWindow(), UIStrings::WarningCaption(),
                         busy.isEmpty() ? UIStrings::ConnectionBusyElsewhere() : busy);
    return false;
}

bool CheckNodesConnectionsFree(const TNodeArray &Nodes)
{
    // Holds the connections already found free: ten nodes of one connection cost one check.
    QList<const TMConnection *> told;
    for (const QTreeWidgetItem *node : Nodes) {
        const TMConnection *connection = node ? GetNodeConnection(node) : nullptr;
        if (!connection || told.contains(connection))
            continue;
        if (!CheckConnectionFree(connection))
            return false;
        told.append(connection);
    }
    return true;
}
