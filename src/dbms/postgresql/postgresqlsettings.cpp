#include "dbms/postgresql/postgresqlsettings.h"

#include "core/helpers.h"
#include "core/sqltext.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

#include <QRegularExpression>
#include <QStringList>

namespace
{

QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, DatabaseKind::PostgreSQL) + u'\'';
}

} // namespace

QString PostgreSQLSettingNameSQL(const QString &Name)
{
    static const QRegularExpression name(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)*$"));
    if (!name.match(Name).hasMatch())
        throw Exception(UIStrings::PgFuncInvalidSetting(Name));
    return Name;
}

QString PostgreSQLSettingValueSQL(const QString &Name, const QString &Value)
{
    static const QStringList lists = {"search_path", "temp_tablespaces", "datestyle",
                                      "local_preload_libraries", "session_preload_libraries"};
    if (!lists.contains(Name.toLower()))
        return Literal(Value);
    TStrArray elements;
    SplitText(QStringLiteral(","), Value, elements, true);
    QStringList literals;
    for (QString element : elements) {
        if (element.size() >= 2 && element.startsWith(u'"') && element.endsWith(u'"'))
            element = element.mid(1, element.size() - 2)
                          .replace(QStringLiteral("\"\""), QStringLiteral("\""));
        literals << Literal(element);
    }
    return literals.isEmpty() ? QStringLiteral("''") : literals.join(QStringLiteral(", "));
}
