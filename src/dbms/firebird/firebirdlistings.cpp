/*
 * Builds the SELECT texts that list a database's objects from the RDB$ tables, one query for each
 * kind of object. Most are fixed; those that take a version adapt to columns that depend on the
 * on-disk structure. The functions share the system-object filter and the line joiner, keep no
 * state and run nothing, so the caller opens the returned text.
 */
#include "dbms/firebird/firebirdlistings.h"

#include <QStringList>

namespace
{

// The flag may be null, and NULL = 0 is not true in SQL, so both cases are tested. The brackets
// matter because callers put this after AND: without them the OR would let every relation with
// flag 0 into both the table and the view listing.
const QString NotSystem = QStringLiteral("(RDB$SYSTEM_FLAG IS NULL OR RDB$SYSTEM_FLAG = 0)");

QString Lines(const QStringList &Lines)
{
    return Lines.join(u'\n');
}

// Where must be a whole WHERE clause, because the system filter is added to it with AND.
QString Relations(const QString &Where)
{
    return Lines({QStringLiteral("SELECT RDB$RELATION_NAME, RDB$OWNER_NAME"),
                  QStringLiteral(",RDB$DESCRIPTION"), QStringLiteral("FROM RDB$RELATIONS"), Where,
                  QStringLiteral("AND ") + NotSystem,
                  QStringLiteral("ORDER BY RDB$RELATION_NAME")});
}

} // namespace

// Both forms begin with a comma and name the column COMMENT, so they fit after the first columns
// and the reader finds the same name on each version. Version 11000000 reads the description;
// 10000000 gets the empty text and never names the column.
QString FirebirdCommentLine(int Version)
{
    return Version >= FirebirdDescriptionVersion ? QStringLiteral(",RDB$DESCRIPTION AS COMMENT")
                                                 : QStringLiteral(",'' AS COMMENT");
}

// Views are the relations with view source BLR; everything else is a table.
QString FirebirdTablesSQL()
{
    return Relations(QStringLiteral("WHERE RDB$VIEW_BLR IS NULL"));
}

QString FirebirdViewsSQL()
{
    return Relations(QStringLiteral("WHERE RDB$VIEW_BLR IS NOT NULL"));
}

QString FirebirdProceduresSQL()
{
    return Lines({QStringLiteral("SELECT RDB$PROCEDURE_NAME,RDB$OWNER_NAME"),
                  QStringLiteral(",RDB$DESCRIPTION"), QStringLiteral("FROM RDB$PROCEDURES"),
                  QStringLiteral("WHERE ") + NotSystem,
                  QStringLiteral("ORDER BY RDB$PROCEDURE_NAME")});
}

QString FirebirdFunctionsSQL(int Version)
{
    QStringList sql{QStringLiteral("SELECT RDB$FUNCTION_NAME,RDB$MODULE_NAME"),
                    QStringLiteral(",RDB$DESCRIPTION"), QStringLiteral("FROM RDB$FUNCTIONS"),
                    QStringLiteral("WHERE ") + NotSystem};
    // DROP EXTERNAL FUNCTION and the external-function designer handle declared UDFs only.
    if (Version >= FirebirdLegacyFlagVersion)
        sql << QStringLiteral("AND RDB$LEGACY_FLAG = 1");
    // Added last because the legacy condition above still belongs to the WHERE clause.
    sql << QStringLiteral("ORDER BY RDB$FUNCTION_NAME");
    return Lines(sql);
}

QString FirebirdTriggersSQL()
{
    return Lines({QStringLiteral("SELECT RDB$TRIGGER_NAME,RDB$RELATION_NAME"),
                  QStringLiteral(",RDB$DESCRIPTION"), QStringLiteral("FROM RDB$TRIGGERS"),
                  QStringLiteral("WHERE ") + NotSystem,
                  QStringLiteral("ORDER BY RDB$TRIGGER_NAME")});
}

QString FirebirdSequencesSQL(int Version)
{
    return Lines({QStringLiteral("SELECT RDB$GENERATOR_NAME"), FirebirdCommentLine(Version),
                  QStringLiteral("FROM RDB$GENERATORS"), QStringLiteral("WHERE ") + NotSystem,
                  QStringLiteral("ORDER BY RDB$GENERATOR_NAME")});
}

// Every grantee of the database, whatever its kind.
QString FirebirdUsersSQL()
{
    // The table holds one row for each privilege granted, so a user with grants on five tables
    // would come up five times without DISTINCT. No order is asked for.
    return Lines(
        {QStringLiteral("SELECT DISTINCT RDB$USER"), QStringLiteral("FROM RDB$USER_PRIVILEGES")});
}

// Every role, the system's own included.
QString FirebirdRolesSQL(int Version)
{
    return Lines({QStringLiteral("SELECT RDB$ROLE_NAME, RDB$OWNER_NAME"),
                  FirebirdCommentLine(Version), QStringLiteral("FROM RDB$ROLES"),
                  QStringLiteral("ORDER BY RDB$ROLE_NAME")});
}

// The domains the server makes for columns are named RDB$... and are left out, whatever their
// system flag.
QString FirebirdDomainsSQL()
{
    // The name test comes on top of the system filter: a domain such as RDB$12 is dropped even
    // when its flag is null or 0.
    return Lines({QStringLiteral("SELECT RDB$FIELD_NAME"), QStringLiteral(",RDB$DESCRIPTION"),
                  QStringLiteral("FROM RDB$FIELDS"),
                  QStringLiteral("WHERE ") + NotSystem +
                      QStringLiteral(" AND NOT (RDB$FIELD_NAME LIKE 'RDB$%')"),
                  QStringLiteral("ORDER BY RDB$FIELD_NAME")});
}

QString FirebirdExceptionsSQL()
{
    return Lines({QStringLiteral("SELECT RDB$EXCEPTION_NAME"), QStringLiteral(", RDB$DESCRIPTION"),
                  QStringLiteral("FROM RDB$EXCEPTIONS"), QStringLiteral("WHERE ") + NotSystem,
                  QStringLiteral("ORDER BY RDB$EXCEPTION_NAME")});
}
