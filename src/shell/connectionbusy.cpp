#include "shell/connectionbusy.h"

#include "core/mconnection.h"
#include "resources/uistrings.h"

#include <QApplication>
#include <QMessageBox>

bool CheckConnectionFree(const TMConnection *Connection)
{
    if (!Connection)
        return true;
    const QString owner = Connection->BusyOwner();
    if (owner.isEmpty())
        return true;
    QMessageBox::warning(QApplication::activeWindow(), UIStrings::WarningCaption(),
                         UIStrings::ConnectionBusy(owner));
    return false;
}
