/*
 * Lists the objects of a Sybase server through its system procedures and tables. Each public
 * listing method first calls its TBaseQuery counterpart, then opens its own statement with
 * OpenListing and the column definitions that belong to it. Views, procedures, functions and
 * triggers differ only in alias, column name, type code and condition, so they share ListObjects.
 */
#include "dbms/sybase/sybase.h"

#include "core/sqltext.h"

#include <QStringList>

TSybase::TSybase(TMConnection *Connection) : TBaseQuery(Connection) {}

void TSybase::ListDatabases()
{
    TBaseQuery::ListDatabases();
    OpenListing(QStringLiteral("exec sp_helpdb"), SybaseDatabaseColumnDefs());
}

void TSybase::ListSchemas(bool IncludeSystem, const QString &Condition)
{
    TBaseQuery::ListSchemas(IncludeSystem, Condition);
    OpenListing(QStringLiteral("exec sp_helpuser"), SybaseSchemaColumnDefs());
}

void TSybase::ListTables(const QString &Container)
{
    TBaseQuery::ListTables(Container);
    // The row count and statistics date come through a left join, so a table without a systabstats
    // row is still listed, with nulls there. The type U limits the list to user tables.
    const QStringList sql{QStringLiteral("SELECT t.name AS tabname, s.rowcnt,"),
                          QStringLiteral("t.crdate, s.statmoddate"),
                          QStringLiteral("FROM sysobjects t"),
                          QStringLiteral("LEFT JOIN sysusers u ON u.uid=t.uid"),
                          QStringLiteral("LEFT JOIN systabstats s ON s.id=t.id"),
                          QStringLiteral("WHERE (t.type='U')"),
                          QStringLiteral("AND u.name='") +
                              EscapeSQLString(Container, DatabaseKind, u'\'') + u'\'',
                          QStringLiteral("ORDER BY t.name")};
    OpenListing(sql.join(u'\n'), SybaseTableColumnDefs());
}

// Alias, NameAs and Type are inserted as they are and must be plain SQL words; Alias must not be
// u, which stands for sysusers. Views of dbo give SELECT v.name AS viewname, with v.type='V' and
// u.name='dbo' as the condition. The schema is appended after arg has run, so a percent sign in it
// is not taken for a marker.
void TSybase::ListObjects(const QString &Schema, const QString &Alias, const QString &NameAs,
                          const QString &Type, const QString &Condition, const TMColumnDefs &Defs)
{
    QStringList sql{QStringLiteral("SELECT %1.name AS %2,").arg(Alias, NameAs),
                    QStringLiteral("%1.crdate").arg(Alias),
                    QStringLiteral("FROM sysobjects %1").arg(Alias),
                    QStringLiteral("LEFT JOIN sysusers u ON u.uid=%1.uid").arg(Alias),
                    // The missing blank before "and" is what the server has always been sent.
                    QStringLiteral("WHERE %1.type='%2'and u.name='").arg(Alias, Type) +
                        EscapeSQLString(Schema, DatabaseKind, u'\'') + u'\''};
    // Condition is SQL text that has to use the caller's alias, such as p.name for procedures. The
    // parentheses keep an OR inside it from loosening the type and owner tests.
    if (!Condition.isEmpty())
        sql << QStringLiteral("AND (") + Condition + u')';
    sql << QStringLiteral("ORDER BY %1.name").arg(Alias);
    OpenListing(sql.join(u'\n'), Defs);
}

void TSybase::ListViews(const QString &Container)
{
    TBaseQuery::ListViews(Container);
    ListObjects(Container, QStringLiteral("v"), QStringLiteral("viewname"), QStringLiteral("V"),
                QString(), SybaseViewColumnDefs());
}

void TSybase::ListProcedures(const QString &Container, const QString &Condition)
{
    TBaseQuery::ListProcedures(Container, Condition);
    ListObjects(Container, QStringLiteral("p"), QStringLiteral("procname"), QStringLiteral("P"),
                Condition, SybaseProcedureColumnDefs());
}

void TSybase::ListFunctions(const QString &Container, const QString &Condition)
{
    TBaseQuery::ListFunctions(Container, Condition);
    ListObjects(Container, QStringLiteral("f"), QStringLiteral("funcname"), QStringLiteral("SF"),
                Condition, SybaseFunctionColumnDefs());
}

void TSybase::ListTriggers(const QString &Container)
{
    TBaseQuery::ListTriggers(Container);
    ListObjects(Container, QStringLiteral("t"), QStringLiteral("triname"), QStringLiteral("TR"),
                QString(), SybaseTriggerColumnDefs());
}

void TSybase::ListUsers(const QString &Condition)
{
    TBaseQuery::ListUsers(Condition);
    // The master.. prefix reads the server's logins whichever database is current.
    const QStringList sql{QStringLiteral("select l.name,l.fullname,l.language,l.dbname,"),
                          QStringLiteral("l.lastlogindate,l.crdate"),
                          QStringLiteral("from master..syslogins l"),
                          QStringLiteral("order by l.name")};
    OpenListing(sql.join(u'\n'), SybaseUserColumnDefs());
}

void TSybase::ListRoles()
{
    TBaseQuery::ListRoles();
    // Tests the bits: comparing the status with its masked value would call a role with no
    // bit set "Locked".
    const QStringList sql{QStringLiteral("select r.name,"),
                          QStringLiteral("case"),
                          QStringLiteral("  when (r.status&0x2)<>0 then 'Locked'"),
                          QStringLiteral("  when (r.status&0x4)<>0 then 'Expired'"),
                          QStringLiteral("  else null"),
                          QStringLiteral("end as rstatus, r.logincount"),
                          QStringLiteral("from master..syssrvroles r"),
                          QStringLiteral("order by r.name")};
    OpenListing(sql.join(u'\n'), SybaseRoleColumnDefs());
}
