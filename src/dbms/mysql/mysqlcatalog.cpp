#include "dbms/mysql/mysqlcatalog.h"

#include "core/helpers.h"
#include "dbms/mysql/mysqlstatements.h"
#include "platform/exception.h"

#include <QCoreApplication>
#include <QThread>

QString MySQLNameEquals(const QString &Column, const QString &Value, bool CaseSensitive)
{
    if (CaseSensitive)
        return QStringLiteral("%1='%2'").arg(Column, MySQLEscape(Value));
    return QStringLiteral("lower(%1)=lower('%2')").arg(Column, MySQLEscape(Value));
}

void ShowMySQLLoadError(const std::exception &E)
{
    const QString message = dynamic_cast<const Exception *>(&E)
                                ? static_cast<const Exception &>(E).message()
                                : QString::fromUtf8(E.what());
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        ShowError(E);
        return;
    }
    // Error boxes belong to the main thread; the worker waits until the box is closed.
    QMetaObject::invokeMethod(
        app, [message] { ShowError(message); }, Qt::BlockingQueuedConnection);
}
