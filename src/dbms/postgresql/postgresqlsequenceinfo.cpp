#include "dbms/postgresql/postgresqlsequenceinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqltypes.h"
#include "platform/dataset/field.h"
#include "shell/designer/privilegessql.h"

namespace
{

constexpr TDatabaseKind Pg = DatabaseKind::PostgreSQL;

QString Text(const TMReadOnlyQuery &Query, const char *Field)
{
    return Query.FieldByName(QString::fromLatin1(Field))->AsString();
}

QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Pg) + u'\'';
}

} // namespace

void ClearPostgreSQLSequenceInfo(TPostgreSQLSequenceInfo &Info)
{
    Info = TPostgreSQLSequenceInfo();
}

QString PostgreSQLSequenceSQL(int Version, bool CaseSensitive, const QString &Schema,
                              const QString &Name)
{
    const QString relation = QuoteQualifiedName({Schema, Name}, Pg);
    const QString schemaCondition =
        CaseSensitive ? QStringLiteral("n.nspname=") + Literal(Schema)
                      : QStringLiteral("lower(n.nspname)=lower(") + Literal(Schema) + u')';
    QStringList S;
    if (Version >= PgSequenceCatalogVersion) {
        // The relation keeps only the last value; the settings are in pg_sequence.
        S << "SELECT n.nspname, c.relname AS sequence_name, format_type(q.seqtypid, NULL) AS "
             "data_type,"
          << "q.seqincrement::varchar AS increment_by, s.last_value::varchar AS last_value, "
             "s.is_called,"
          << "q.seqmin::varchar AS min_value, q.seqmax::varchar AS max_value,"
          << "q.seqcache::varchar AS cache_value, q.seqcycle AS is_cycled,"
          << "t.relname AS owned_table, a.attname AS owned_column, c.relacl,"
          << "d.description AS comment"
          << "FROM " + relation + " s"
          << "JOIN pg_class c ON c.oid=" + Literal(relation) + "::regclass"
          << "JOIN pg_sequence q ON q.seqrelid=c.oid"
          << "LEFT JOIN pg_depend o ON o.classid='pg_class'::regclass AND o.objid=c.oid AND "
             "o.refclassid='pg_class'::regclass AND o.refobjsubid<>0 AND o.deptype IN ('a','i')"
          << "LEFT JOIN pg_class t ON t.oid=o.refobjid"
          << "LEFT JOIN pg_attribute a ON (o.refobjid, o.refobjsubid)=(a.attrelid, a.attnum)"
          << "LEFT JOIN pg_namespace n ON n.oid=c.relnamespace"
          << "LEFT JOIN pg_description d ON d.objoid=c.oid AND "
             "d.classoid='pg_class'::regclass AND d.objsubid=0"
          << "WHERE " + schemaCondition + " AND c.relkind='S'";
        return S.join(u'\n');
    }
    S << "SELECT n.nspname, u.usename, s.sequence_name,"
      << "s.increment_by::varchar AS increment_by, s.last_value::varchar AS last_value,"
      << "s.min_value::varchar AS min_value, s.max_value::varchar AS max_value,"
      << "s.cache_value::varchar AS cache_value, s.is_cycled AS is_cycled,"
      << "t.relname AS owned_table, a.attname AS owned_column, c.relacl,"
      << "d.description AS comment"
      << "FROM " + relation + " s"
      << "LEFT JOIN pg_class c ON c.relname=s.sequence_name"
      << "LEFT JOIN pg_depend o ON o.objid=c.oid and o.refobjid <> 0 and o.refobjsubid <> 0"
      << "LEFT JOIN pg_class t ON t.oid=o.refobjid"
      << "LEFT JOIN pg_attribute a ON (o.refobjid, o.refobjsubid)=(a.attrelid, a.attnum)"
      << "LEFT JOIN pg_namespace n ON n.oid=c.relnamespace"
      << "LEFT JOIN pg_user u ON u.usesysid=c.relowner"
      << "LEFT JOIN pg_description d ON d.objoid=c.oid"
      << "WHERE " + schemaCondition + " AND c.relkind='S'";
    return S.join(u'\n');
}

bool LoadPostgreSQLSequenceInfo(TMConnection *Connection, const QString &Schema,
                                const QString &Name, TPostgreSQLSequenceInfo &Info)
{
    ClearPostgreSQLSequenceInfo(Info);
    if (!Connection)
        return false;
    try {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(PostgreSQLSequenceSQL(Connection->ServerVersionNumber(),
                                            Connection->CaseSensitive(), Schema, Name));
        if (!query.Eof()) {
            Info.SchemaName = Text(query, "nspname");
            Info.SequenceName = Text(query, "sequence_name");
            if (Connection->ServerVersionNumber() >= PgSequenceCatalogVersion) {
                Info.DataType = Text(query, "data_type");
                Info.IsCalled = query.FieldByName(QStringLiteral("is_called"))->AsBoolean();
            }
            Info.IncrementBy = Text(query, "increment_by");
            Info.LastValue = Text(query, "last_value");
            Info.MinValue = Text(query, "min_value");
            Info.MaxValue = Text(query, "max_value");
            Info.CacheValue = Text(query, "cache_value");
            Info.IsCycled = query.FieldByName(QStringLiteral("is_cycled"))->AsBoolean();
            Info.OwnedTable = Text(query, "owned_table");
            Info.OwnedColumn = Text(query, "owned_column");
            Info.IsOwned = !Info.OwnedTable.isEmpty() && !Info.OwnedColumn.isEmpty();
            ParsePostgreSQLACL(Text(query, "relacl"), Info.Privileges);
            Info.Comment = TrimLeadingBlankLines(Text(query, "comment"));
        }
        query.Close();
        return true;
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
}

QStringList GeneratePostgreSQLSequenceSQL(const TPostgreSQLSequenceInfo &New,
                                          const TPostgreSQLSequenceInfo &Old)
{
    const bool create = Old.SequenceName.isEmpty();
    const QString name = QuoteQualifiedName({New.SchemaName, New.SequenceName}, Pg);
    QStringList result;
    result << (create ? QStringLiteral("CREATE SEQUENCE ") : QStringLiteral("ALTER SEQUENCE ")) +
                  name;
    bool changed = create;
    const auto clause = [&](const QString &NewValue, const QString &OldValue, const QString &Line) {
        // An emptied increment or cache has no clause and changes nothing.
        if (NewValue == OldValue || Line.isEmpty())
            return;
        changed = true;
        result << Line;
    };
    clause(New.DataType, Old.DataType, New.DataType.isEmpty() ? QString() : "AS " + New.DataType);
    clause(New.IncrementBy, Old.IncrementBy,
           New.IncrementBy.isEmpty() ? QString() : "INCREMENT BY " + New.IncrementBy);
    clause(New.MinValue, Old.MinValue,
           New.MinValue.isEmpty() ? QStringLiteral("NO MINVALUE") : "MINVALUE " + New.MinValue);
    clause(New.MaxValue, Old.MaxValue,
           New.MaxValue.isEmpty() ? QStringLiteral("NO MAXVALUE") : "MAXVALUE " + New.MaxValue);
    if (create)
        clause(New.LastValue, Old.LastValue,
               New.LastValue.isEmpty() ? QString() : "START WITH " + New.LastValue);
    else
        clause(New.LastValue, Old.LastValue,
               New.LastValue.isEmpty() ? QStringLiteral("RESTART")
                                       : "RESTART WITH " + New.LastValue);
    clause(New.CacheValue, Old.CacheValue,
           New.CacheValue.isEmpty() ? QString() : "CACHE " + New.CacheValue);
    if (New.IsCycled != Old.IsCycled) {
        changed = true;
        result << (New.IsCycled ? QStringLiteral("CYCLE") : QStringLiteral("NO CYCLE"));
    }
    if (New.IsOwned != Old.IsOwned ||
        (New.IsOwned && (New.OwnedTable != Old.OwnedTable || New.OwnedColumn != Old.OwnedColumn))) {
        changed = true;
        result << (New.IsOwned
                       ? "OWNED BY " + QuoteQualifiedName(
                                           {New.SchemaName, New.OwnedTable, New.OwnedColumn}, Pg)
                       : QStringLiteral("OWNED BY NONE"));
    }
    QString &last = result.last();
    last = last.trimmed();
    if (!last.endsWith(u';'))
        last += u';';
    // An ALTER without clauses is never run.
    if (!changed)
        result.clear();

    // START WITH would hand the last value out once more.
    if (create && New.IsCalled && !New.LastValue.isEmpty())
        result << "SELECT setval(" + Literal(name) + ", " + New.LastValue + ", true);";
    if (New.Comment != Old.Comment)
        result << "COMMENT ON SEQUENCE " + name + " IS " + Literal(New.Comment) + u';';
    const QString grant = QStringLiteral("GRANT %privs ON SEQUENCE %objname TO %user");
    const QStringList privileges = GeneratePrivilegesSQL(
        New.SchemaName, New.SequenceName, QString(), New.Privileges, Old.Privileges, grant,
        grant + QStringLiteral(" WITH GRANT OPTION"),
        QStringLiteral("REVOKE %privs ON SEQUENCE %objname FROM %user"), Pg, QStringLiteral(";"));
    if (!privileges.isEmpty()) {
        if (!result.isEmpty())
            result << QString();
        result << privileges;
    }
    return result;
}

QStringList GeneratePostgreSQLSequenceCreateSQL(const TPostgreSQLSequenceInfo &Info)
{
    return GeneratePostgreSQLSequenceSQL(Info, TPostgreSQLSequenceInfo());
}
