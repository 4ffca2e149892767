#include "shell/connectionbusy.h"

#include "core/mconnection.h"
#include "resources/uistrings.h"

#include <QApplication>
#include <QMessageBox>

bool CheckConnectionFree(const TMConnection *Connection)
{
    if (!Connection)
        return true;
    if (!Connection->SessionInUse())
        return true;
    // A worker between the marks of its run holds the session too; it has no page to name.
    const QString owner = Connection->BusyOwner();
    QMessageBox::warning(QApplication::activeWindow(), UIStrings::WarningCaption(),
                         owner.isEmpty() ? UIStrings::ConnectionBusyElsewhere()
                                         : UIStrings::ConnectionBusy(owner));
    return false;
}
