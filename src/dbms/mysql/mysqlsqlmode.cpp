#include "dbms/mysql/mysqlsqlmode.h"

#include "core/mconnection.h"
#include "dbms/mysql/mysqlstatements.h"

void RunWithBackslashEscapes(TMConnection *Connection, const QString &Script,
                             const std::function<void()> &Run)
{
    // The driver's own literal follows the session's escaping.
    if (!Connection || !Script.contains(u'\\') ||
        Connection->StringLiteral(QStringLiteral("\\")) == QLatin1String("'\\\\'")) {
        Run();
        return;
    }
    Connection->ExecuteSQL(MySQLSaveSQLModeSQL());
    Connection->ExecuteSQL(MySQLBackslashEscapesSQL());
    try {
        Run();
    } catch (...) {
        try {
            Connection->ExecuteSQL(MySQLRestoreSQLModeSQL());
        } catch (...) {
            // The first error is the one to show.
        }
        throw;
    }
    Connection->ExecuteSQL(MySQLRestoreSQLModeSQL());
}
