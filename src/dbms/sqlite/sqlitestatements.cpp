/*
 * Builds SQLite statements as text and runs none of them. File names, aliases and keys go in as
 * string literals, the names of tables and databases as quoted identifiers. The three object
 * listings share Catalog, which takes the catalogue's name for the library version from
 * SQLiteQualifiedCatalog, and they differ only in their columns and object type.
 */
#include "dbms/sqlite/sqlitestatements.h"

#include "core/sharedtypes.h"
#include "core/sqltext.h"
#include "dbms/sqlite/sqliteparse.h"

#include <QStringList>

namespace
{

QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, DatabaseKind::SQLite, u'\'') + u'\'';
}

QString Qualified(const QString &Container, const QString &Name)
{
    return QuoteQualifiedName({Container, Name}, DatabaseKind::SQLite);
}

QString Catalog(const QString &Columns, const QString &Container, int Version, const QString &Type)
{
    // The lines are SELECT with the columns and FROM, the catalogue, and the WHERE. Columns and
    // Type are inserted without escaping, so they must stay fixed words such as those the listings
    // below pass.
    return QStringList{QStringLiteral("SELECT ") + Columns + QStringLiteral(" FROM "),
                       SQLiteQualifiedCatalog(Container, Version),
                       QStringLiteral("WHERE type='") + Type + u'\''}
        .join(u'\n');
}

} // namespace

QString SQLiteAttachSQL(const QString &FileName, const QString &Alias, bool Encrypted,
                        const QString &Key)
{
    // The alias is a string literal too, which SQLite's grammar accepts in this place.
    QString sql = QStringLiteral("ATTACH DATABASE ") + Literal(FileName) + QStringLiteral(" AS ") +
                  Literal(Alias);
    if (Encrypted)
        sql += QStringLiteral(" KEY ") + Literal(Key);
    return sql;
}

QString SQLiteDetachSQL(const QString &Alias)
{
    return QStringLiteral("DETACH DATABASE ") + Literal(Alias);
}

QString SQLiteDatabasesSQL()
{
    return QStringLiteral("PRAGMA database_list");
}

QString SQLiteTablesSQL(const QString &Container, int Version)
{
    return Catalog(QStringLiteral("name,rootpage"), Container, Version, QStringLiteral("table"));
}

// The view listing reads rootpage too; its layout shows the name only.
QString SQLiteViewsSQL(const QString &Container, int Version)
{
    return Catalog(QStringLiteral("name,rootpage"), Container, Version, QStringLiteral("view"));
}

QString SQLiteTriggersSQL(const QString &Container, int Version)
{
    return Catalog(QStringLiteral("name,tbl_name"), Container, Version, QStringLiteral("trigger"));
}

QString SQLiteAnalyzeTableSQL(const QString &Container, const QString &Table)
{
    return QStringLiteral("ANALYZE ") + Qualified(Container, Table);
}

QString SQLiteReindexTableSQL(const QString &Container, const QString &Table, const QString &Option)
{
    QString sql = QStringLiteral("REINDEX ") + Qualified(Container, Table);
    // Option goes in as SQL text, neither quoted nor escaped, so the caller has to pass finished
    // syntax.
    if (!Option.isEmpty())
        sql += QStringLiteral("\n ") + Option;
    return sql;
}

QString SQLiteAnalyzeDatabaseSQL(const QString &Database)
{
    // With a database name alone, ANALYZE covers the tables of that database.
    return QStringLiteral("ANALYZE ") + QuoteName(Database, DatabaseKind::SQLite);
}

QString SQLiteReindexDatabaseSQL()
{
    return QStringLiteral("REINDEX");
}

QString SQLiteVacuumSQL()
{
    return QStringLiteral("VACUUM");
}
