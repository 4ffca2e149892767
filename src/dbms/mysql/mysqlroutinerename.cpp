// Renaming a routine on MySQL 8, which has no mysql.proc to update: the routine is re-created
// under the new name from its INFORMATION_SCHEMA description, its grants are moved to it, and
// only then is the old one dropped.

#include "core/mconnection.h"
#include "core/sqltext.h"
#include "dbms/mysql/mysql.h"
#include "dbms/mysql/mysqlstatements.h"
#include "platform/exception.h"

namespace
{

QString Text(const TMReadOnlyQuery &Query, const QString &FieldName)
{
    return Query.FieldByName(FieldName)->AsString();
}

// A type with its character set, which INFORMATION_SCHEMA gives apart.
QString TypeText(const TMReadOnlyQuery &Query)
{
    QString type = Text(Query, QStringLiteral("DTD_IDENTIFIER"));
    const QString charset = Text(Query, QStringLiteral("CHARACTER_SET_NAME"));
    if (!charset.isEmpty())
        type += QStringLiteral(" CHARSET ") + charset;
    return type;
}

TMySQLRoutineSource ReadRoutine(TMConnection *Connection, const QString &Database,
                                const QString &Name, bool IsFunction)
{
    const QString what = (IsFunction ? QStringLiteral("function ") : QStringLiteral("procedure ")) +
                         Database + u'.' + Name;
    TMReadOnlyQuery query(Connection);
    query.OpenSQL(MySQLRoutineDefinitionSQL(Database, Name, IsFunction));
    if (query.IsEmpty())
        throw Exception(QStringLiteral("The %1 was not found.").arg(what));
    // The server hides the body from users who may not see it: renaming it would lose it.
    if (query.FieldByName(QStringLiteral("ROUTINE_DEFINITION"))->IsNull())
        throw Exception(QStringLiteral("The definition of the %1 cannot be read.").arg(what));
    TMySQLRoutineSource routine;
    routine.Definer = Text(query, QStringLiteral("DEFINER"));
    routine.SecurityType = Text(query, QStringLiteral("SECURITY_TYPE"));
    routine.DataAccess = Text(query, QStringLiteral("SQL_DATA_ACCESS"));
    routine.Deterministic = Text(query, QStringLiteral("IS_DETERMINISTIC")) == u"YES";
    routine.Comment = Text(query, QStringLiteral("ROUTINE_COMMENT"));
    if (IsFunction)
        routine.ReturnType = TypeText(query);
    routine.SQLMode = Text(query, QStringLiteral("SQL_MODE"));
    routine.Body = Text(query, QStringLiteral("ROUTINE_DEFINITION"));

    query.OpenSQL(MySQLRoutineParametersSQL(Database, Name, IsFunction));
    for (query.First(); !query.Eof(); query.Next()) {
        QString parameter = Text(query, QStringLiteral("PARAMETER_MODE"));
        if (!parameter.isEmpty())
            parameter += u' ';
        parameter += QuoteName(Text(query, QStringLiteral("PARAMETER_NAME")), DatabaseKind::MySQL) +
                     u' ' + TypeText(query);
        routine.Parameters << parameter;
    }
    return routine;
}

} // namespace

void TMySQL::RenameRoutineByCopy(const QString &Container, const QString &OldName,
                                 const QString &NewName, bool IsFunction)
{
    const auto copy = [&] {
        const TMySQLRoutineSource routine =
            ReadRoutine(Connection(), Container, OldName, IsFunction);
        // The body is parsed under the routine's own sql_mode.
        ExecuteStatement(MySQLSaveSQLModeSQL());
        ExecuteStatement(MySQLSetSQLModeSQL(routine.SQLMode));
        try {
            ExecuteStatement(MySQLCreateRoutineSQL(Container, NewName, IsFunction, routine));
        } catch (...) {
            ExecuteStatement(MySQLRestoreSQLModeSQL());
            throw;
        }
        ExecuteStatement(MySQLRestoreSQLModeSQL());
    };
    const auto newExists = [&] {
        TMReadOnlyQuery query(Connection());
        query.OpenSQL(MySQLRoutineExistsSQL(Container, NewName, IsFunction));
        return !query.IsEmpty();
    };
    const auto dropOld = [&] {
        for (const QString &statement :
             MySQLMoveRoutineSQL(Container, OldName, NewName, IsFunction))
            ExecuteStatement(statement);
    };
    RenameByCopy(OldName, NewName, copy, newExists, dropOld);
}
