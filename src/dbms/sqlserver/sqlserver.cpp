/*
 * Builds the catalogue queries behind the object lists of a SQL Server connection. Each listing
 * calls its base method first, then a query and its column definitions go to OpenListing. Views,
 * procedures, functions and triggers share ListEncryptedObjects and differ in alias, name column
 * and type condition. The server version decides where schema names come from; SchemaJoin hides
 * that choice behind the alias u, which SchemaLine filters on.
 */
#include "dbms/sqlserver/sqlserver.h"

#include "core/mconnection.h"
#include "core/sqltext.h"

#include <QStringList>

namespace
{
// The first version whose schemas are sys.schemas rather than database users.
constexpr int SchemasVersion = 9000000;
} // namespace

TSQLServer::TSQLServer(TMConnection *Connection) : TBaseQuery(Connection) {}

// Without a connection this is false, so the older sysusers form is built.
bool TSQLServer::HasSchemas() const
{
    return Connection() && Connection()->ServerVersionNumber() >= SchemasVersion;
}

// Alias t gives LEFT JOIN sys.schemas u ON u.schema_id=t.uid. In sysobjects uid holds the owning
// user's id on old servers and the schema's id on newer ones, so one column serves both joins.
QString TSQLServer::SchemaJoin(const QString &Alias) const
{
    if (HasSchemas())
        return QStringLiteral("LEFT JOIN sys.schemas u ON u.schema_id=%1.uid").arg(Alias);
    return QStringLiteral("LEFT JOIN sysusers u ON u.uid=%1.uid").arg(Alias);
}

// Begins with AND, so it must follow a WHERE condition, and it needs the u of SchemaJoin. Rows for
// which the left join found no schema drop out here, as their u.name is null.
QString TSQLServer::SchemaLine(const QString &Schema) const
{
    return QStringLiteral("AND u.name='") + EscapeSQLString(Schema, DatabaseKind, u'\'') + u'\'';
}

void TSQLServer::ListDatabases()
{
    TBaseQuery::ListDatabases();
    OpenListing(QStringLiteral("exec sp_helpdb"), SQLServerDatabaseColumnDefs());
}

void TSQLServer::ListSchemas(bool IncludeSystem, const QString &Condition)
{
    TBaseQuery::ListSchemas(IncludeSystem, Condition);
    QStringList sql{QStringLiteral("select s.name")};
    // Both branches use the alias s and end in a WHERE condition, which the shared lines continue.
    // The two names need a test of their own because their schema ids lie below 16384.
    if (HasSchemas())
        sql << QStringLiteral("from sys.schemas s") << QStringLiteral("where s.schema_id < 16384");
    else
        sql << QStringLiteral("from sysusers s") << QStringLiteral("where s.islogin=1");
    sql << QStringLiteral("and (s.name<>'sys' and s.name<>'INFORMATION_SCHEMA')")
        << QStringLiteral("order by s.name");
    OpenListing(sql.join(u'\n'), SQLServerSchemaColumnDefs());
}

void TSQLServer::ListTables(const QString &Container)
{
    TBaseQuery::ListTables(Container);
    const QStringList sql{QStringLiteral("SELECT t.name AS tabname, s.rowcnt,"),
                          QStringLiteral("t.crdate, t.refdate"),
                          QStringLiteral("FROM sysobjects t"),
                          SchemaJoin(QStringLiteral("t")),
                          QStringLiteral("LEFT JOIN sysindexes s ON s.id=t.id"),
                          QStringLiteral("WHERE (t.type='U')"),
                          SchemaLine(Container),
                          QStringLiteral("ORDER BY t.name")};
    OpenListing(sql.join(u'\n'), SQLServerTableColumnDefs());
}

// Alias must be neither u nor c, which the joins use, and TypeCondition has to use the same alias.
// Its parentheses are needed for ListFunctions: without them AND would bind to f.type='TF' alone,
// and the FN and IF functions of all schemas would be listed.
void TSQLServer::ListEncryptedObjects(const QString &Schema, const QString &Alias,
                                      const QString &NameAs, const QString &TypeCondition,
                                      const TMColumnDefs &Defs)
{
    // A long definition is spread over several syscomments rows; colid=1 joins the first, so one
    // in three pieces still gives one line. An object without such a row gets null, which the case
    // turns into No.
    const QStringList sql{
        QStringLiteral("SELECT %1.name AS %2,").arg(Alias, NameAs),
        QStringLiteral("%1.crdate,").arg(Alias),
        QStringLiteral("case c.encrypted when 1 then 'Yes' else 'No' end as encrypted"),
        QStringLiteral("FROM sysobjects %1").arg(Alias),
        SchemaJoin(Alias),
        QStringLiteral("LEFT JOIN syscomments c ON c.id=%1.id AND c.colid=1").arg(Alias),
        QStringLiteral("WHERE (%1)").arg(TypeCondition),
        SchemaLine(Schema),
        QStringLiteral("ORDER BY %1.name").arg(Alias)};
    OpenListing(sql.join(u'\n'), Defs);
}

void TSQLServer::ListViews(const QString &Container)
{
    TBaseQuery::ListViews(Container);
    ListEncryptedObjects(Container, QStringLiteral("v"), QStringLiteral("viewname"),
                         QStringLiteral("v.type='V'"), SQLServerViewColumnDefs());
}

void TSQLServer::ListProcedures(const QString &Container, const QString &Condition)
{
    TBaseQuery::ListProcedures(Container, Condition);
    ListEncryptedObjects(Container, QStringLiteral("p"), QStringLiteral("procname"),
                         QStringLiteral("p.type='P'"), SQLServerProcedureColumnDefs());
}

void TSQLServer::ListFunctions(const QString &Container, const QString &Condition)
{
    TBaseQuery::ListFunctions(Container, Condition);
    ListEncryptedObjects(Container, QStringLiteral("f"), QStringLiteral("funcname"),
                         QStringLiteral("f.type='FN' or f.type='IF' or f.type='TF'"),
                         SQLServerFunctionColumnDefs());
}

void TSQLServer::ListTriggers(const QString &Container)
{
    TBaseQuery::ListTriggers(Container);
    ListEncryptedObjects(Container, QStringLiteral("t"), QStringLiteral("triname"),
                         QStringLiteral("t.type='TR'"), SQLServerTriggerColumnDefs());
}

void TSQLServer::ListUsers(const QString &Condition)
{
    TBaseQuery::ListUsers(Condition);
    // The LIKE condition leaves out logins whose names end in Certificate##. A null hasaccess
    // falls to No.
    const QStringList sql{QStringLiteral("select l.name, l.createdate, l.dbname,"),
                          QStringLiteral("l.language,"),
                          QStringLiteral("case l.hasaccess"),
                          QStringLiteral("  when 1 then 'Yes'"),
                          QStringLiteral("  else 'No'"),
                          QStringLiteral("end as access,"),
                          QStringLiteral("l.loginname"),
                          QStringLiteral("from master..syslogins l"),
                          QStringLiteral("where l.name not like '%Certificate##'"),
                          QStringLiteral("order by l.name")};
    OpenListing(sql.join(u'\n'), SQLServerUserColumnDefs());
}

void TSQLServer::ListRoles()
{
    TBaseQuery::ListRoles();
    // The procedure fixes the columns of the result, so the definitions have to fit what it
    // returns.
    OpenListing(QStringLiteral("exec sp_helpsrvrole"), SQLServerRoleColumnDefs());
}
