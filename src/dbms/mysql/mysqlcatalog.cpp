/*
 * Builds one condition for a catalogue look-up; lower() on both sides lets Shop find shop when
 * case is ignored.
 */
#include "dbms/mysql/mysqlcatalog.h"

#include "core/helpers.h"
#include "dbms/mysql/mysqlstatements.h"
#include "platform/exception.h"


QString MySQLNameEquals(const QString &Column, const QString &Value, bool CaseSensitive)
{
    if (CaseSensitive)
        return QStringLiteral("%1='%2'").arg(Column, MySQLEscape(Value));
    return QStringLiteral("lower(%1)=lower('%2')").arg(Column, MySQLEscape(Value));
}
