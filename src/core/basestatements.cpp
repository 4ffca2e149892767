// The generic statements of the dialect base: drops, emptying and truncating tables, the
// saved-query rename and the copy-then-drop rename the dialects use.

#include "core/basequery.h"
#include "core/pgtriggertable.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/queryconfig.h"
#include "core/sqltext.h"
#include "platform/exception.h"

namespace
{

// A name part that ends with a parenthesised list ("f(integer, text)") split into the name and
// the list with its parentheses. The list is the balanced group that ends the part, so types
// with their own parentheses stay inside it. False when the part does not end with one.
bool SplitTrailingList(const QString &Part, QString &Name, QString &List)
{
    // A list has to end in a closing parenthesis, so a plain name such as "orders" leaves here
    // with Name and List untouched.
    if (!Part.endsWith(u')'))
        return false;
    // The scan runs from the end and counts nesting, so it stops at the outermost group. For
    // "f(numeric(10,2))" the depth goes 1, 2, 1, 0, which gives "f" and "(numeric(10,2))".
    int depth = 0;
    for (qsizetype i = Part.size() - 1; i >= 0; --i) {
        if (Part[i] == u')')
            ++depth;
        else if (Part[i] == u'(' && --depth == 0) {
            // Name comes out empty for a part such as "(a)", so the callers test it before they
            // use the split.
            Name = Part.left(i);
            List = Part.mid(i);
            return true;
        }
    }
    // Reached when a closing parenthesis has no partner, as in "a)".
    return false;
}

// Gives the qualifying parts of a name: {"public", "orders"} becomes {"public"}. An empty or
// one-part name gives an empty array.
TStrArray AllButLast(const TStrArray &Names)
{
    return Names.isEmpty() ? Names : Names.mid(0, Names.size() - 1);
}

// Gives the part just before the object name, which the callers take as its schema: "public" for
// {"db", "public", "orders"}. A one-part name gives an empty string, read as no schema.
QString SecondToLast(const TStrArray &Names)
{
    return Names.size() >= 2 ? Names[Names.size() - 2] : QString();
}

// The first column of every row of a catalogue query, read in a query of its own.
QStringList FirstColumn(TMConnection *Connection, const QString &Statement)
{
    TMReadOnlyQuery query(Connection);
    query.SetSQL(Statement);
    query.Open();
    QStringList values;
    // A result without columns gives an empty list, because Fields()[0] would have nothing to
    // refer to.
    if (query.FieldCount() > 0)
        for (query.First(); !query.Eof(); query.Next())
            values.append(query.Fields()[0]->AsString());
    query.Close();
    return values;
}

} // namespace

QString TBaseQuery::QuotedName(const TStrArray &Names) const
{
    return QuoteQualifiedName(Names, DatabaseKind);
}

// Passes Name on as a single part, so a schema and an object name must not be joined into it; use
// the array overload for those.
QString TBaseQuery::QuotedName(const QString &Name) const
{
    return QuoteQualifiedName(TStrArray{Name}, DatabaseKind);
}

// Quotes the name but leaves its argument list as written, since quoting the whole part would make
// the parentheses and types characters of the identifier. For {"public", "f(integer, text)"} the
// parts public and f are quoted and "(integer, text)" is appended. A part with no list, or with
// nothing before it, is quoted whole.
QString TBaseQuery::QuotedNameWithArguments(const TStrArray &Names) const
{
    QString name, list;
    if (Names.isEmpty() || !SplitTrailingList(Names.last(), name, list) || name.isEmpty())
        return QuotedName(Names);
    TStrArray parts = AllButLast(Names);
    parts.append(name);
    return QuotedName(parts) + list;
}

void TBaseQuery::DropTable(const TStrArray &Names)
{
    // The statement has neither IF EXISTS nor CASCADE, so a missing table or one that others
    // depend on is left for the server to reject.
    ExecuteStatement(QStringLiteral("DROP TABLE ") + QuotedName(Names));
}

void TBaseQuery::DropView(const TStrArray &Names)
{
    ExecuteStatement(QStringLiteral("DROP VIEW ") + QuotedName(Names));
}

void TBaseQuery::DropProcedure(const TStrArray &Names)
{
    // The argument list stays in the statement because it tells overloads of one name apart in
    // PostgreSQL.
    ExecuteStatement(QStringLiteral("DROP PROCEDURE ") + QuotedNameWithArguments(Names));
}

void TBaseQuery::DropFunction(const TStrArray &Names)
{
    ExecuteStatement(QStringLiteral("DROP FUNCTION ") + QuotedNameWithArguments(Names));
}

void TBaseQuery::DropPackage(const TStrArray &Names)
{
    // In Oracle this form removes the package body together with its specification.
    ExecuteStatement(QStringLiteral("DROP PACKAGE ") + QuotedName(Names));
}

void TBaseQuery::DropTrigger(const TStrArray &Names)
{
    // PostgreSQL triggers belong to a table and are dropped with it named.
    if (DatabaseKind == DatabaseKind::PostgreSQL && !Names.isEmpty()) {
        // The table takes the place of the trigger name and keeps its schema: {"public", "audit"}
        // on table orders becomes {"public", "orders"} after ON.
        TStrArray table = AllButLast(Names);
        // Receives the bare trigger name, since the last part of Names may be the combined "audit
        // (orders)", which the server does not know.
        QString trigger;
        table.append(PostgreSQLTriggerTable(Connection(), Names, &trigger));
        ExecuteStatement(QStringLiteral("DROP TRIGGER ") + QuotedName(trigger) +
                         QStringLiteral(" ON ") + QuotedName(table));
        return;
    }
    ExecuteStatement(QStringLiteral("DROP TRIGGER ") + QuotedName(Names));
}

QString TBaseQuery::TriggerTable(const TStrArray &Names)
{
    return PostgreSQLTriggerTable(Connection(), Names, nullptr);
}

// Finds the table that owns a trigger by asking the catalogue, and throws unless exactly one table
// matches. Names must not be empty. Trigger may be null; otherwise it receives the trigger's
// catalogue name, and it is left alone when the lookup throws.
QString PostgreSQLTriggerTable(TMConnection *Connection, const TStrArray &Names, QString *Trigger)
{
    constexpr TDatabaseKind pg = DatabaseKind::PostgreSQL;
    const QString trigger = Names.last();
    const QString schema = SecondToLast(Names);
    // Escaped and quoted once here, because arg() puts the same literal at both places marked %1
    // in the statement.
    const QString literal = u'\'' + EscapeSQLString(trigger, pg) + u'\'';
    // The tree names a trigger that shares its name with another "name (table)".
    QString sql = QStringLiteral("SELECT c.relname, t.tgname FROM pg_catalog.pg_trigger t JOIN "
                                 "pg_catalog.pg_class c ON c.oid = t.tgrelid JOIN "
                                 "pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE "
                                 "(t.tgname = %1 OR t.tgname || ' (' || c.relname || ')' = %1)")
                      .arg(literal);
    // Without a schema only tables reachable through the search path count, so a trigger of the
    // same name in another schema does not make the result ambiguous.
    if (schema.isEmpty())
        sql += QStringLiteral(" AND pg_catalog.pg_table_is_visible(c.oid)");
    else
        sql += QStringLiteral(" AND n.nspname = '") + EscapeSQLString(schema, pg) + u'\'';
    // Both lists are filled row by row, so the same index in each belongs to the same trigger.
    QStringList tables, names;
    {
        // The block ends the life of the query before the checks below can throw and before a
        // caller runs its own statement.
        TMReadOnlyQuery query(Connection);
        query.SetSQL(sql);
        query.Open();
        for (query.First(); !query.Eof(); query.Next()) {
            tables << query.Fields()[0]->AsString();
            names << query.Fields()[1]->AsString();
        }
        query.Close();
    }
    if (tables.isEmpty())
        throw Exception(QStringLiteral("Trigger \"%1\" was not found.").arg(trigger));
    // PostgreSQL allows one trigger name on several tables. With "audit" on both orders and items
    // the plain name gives two rows and stops here, while "audit (orders)" matches one.
    if (tables.size() > 1)
        throw Exception(QStringLiteral("Several tables (%1) have a trigger named \"%2\"; drop it "
                                       "from its table.")
                            .arg(tables.join(QStringLiteral(", ")), trigger));
    if (Trigger)
        *Trigger = names.first();
    return tables.first();
}

void TBaseQuery::DropSequence(const TStrArray &Names)
{
    ExecuteStatement(QStringLiteral("DROP SEQUENCE ") + QuotedName(Names));
}

void TBaseQuery::DropEvent(const TStrArray &Names)
{
    ExecuteStatement(QStringLiteral("DROP EVENT ") + QuotedName(Names));
}

void TBaseQuery::DropDatabase(const QString &Name)
{
    ExecuteStatement(QStringLiteral("DROP DATABASE ") + QuotedName(Name));
}

void TBaseQuery::DropSchema(const QString &Name)
{
    ExecuteStatement(QStringLiteral("DROP SCHEMA ") + QuotedName(Name));
}

void TBaseQuery::DropDatabaseLink(const QString &Name, bool IsPublic)
{
    ExecuteStatement((IsPublic ? QStringLiteral("DROP PUBLIC DATABASE LINK ")
                               : QStringLiteral("DROP DATABASE LINK ")) +
                     QuotedName(Name));
}

void TBaseQuery::DropSynonym(const TStrArray &Names)
{
    // Public synonyms are listed under the pseudo-schema PUBLIC, compared without regard to case.
    // Oracle wants the keyword instead of a schema, so {"PUBLIC", "EMP"} drops EMP with DROP
    // PUBLIC SYNONYM.
    if (!Names.isEmpty() && SecondToLast(Names).toUpper() == QLatin1String("PUBLIC"))
        ExecuteStatement(QStringLiteral("DROP PUBLIC SYNONYM ") + QuotedName(Names.last()));
    else
        ExecuteStatement(QStringLiteral("DROP SYNONYM ") + QuotedName(Names));
}

void TBaseQuery::DropMaterializedView(const TStrArray &Names)
{
    ExecuteStatement(QStringLiteral("DROP MATERIALIZED VIEW ") + QuotedName(Names));
}

void TBaseQuery::DropMaterializedViewLog(const TStrArray &Names)
{
    // The tree names a log by its log table; the server drops the log of its master table.
    TStrArray master = AllButLast(Names);
    // Only the last part changes: {"APP", "MLOG$_EMP"} becomes {"APP", "EMP"}, as a log lives in
    // the schema of its master table. A failed lookup throws before a statement is run.
    master.append(MaterializedViewLogMaster(Names));
    ExecuteStatement(QStringLiteral("DROP MATERIALIZED VIEW LOG ON ") + QuotedName(master));
}

QString TBaseQuery::MaterializedViewLogMaster(const TStrArray &Names)
{
    const QString logTable = Names.value(Names.size() - 1);
    const QString schema = SecondToLast(Names);
    // USER_MVIEW_LOGS covers just the current user's logs and needs no owner; with a schema given,
    // ALL_MVIEW_LOGS is narrowed by LOG_OWNER.
    const QString sql =
        schema.isEmpty()
            ? QStringLiteral("SELECT MASTER FROM USER_MVIEW_LOGS WHERE LOG_TABLE = '") +
                  EscapeSQLString(logTable, DatabaseKind) + u'\''
            : QStringLiteral("SELECT MASTER FROM ALL_MVIEW_LOGS WHERE LOG_OWNER = '") +
                  EscapeSQLString(schema, DatabaseKind) + QStringLiteral("' AND LOG_TABLE = '") +
                  EscapeSQLString(logTable, DatabaseKind) + u'\'';
    // value(0) gives an empty string when no row came back, which the next check turns into an
    // exception.
    const QString master = FirstColumn(Connection(), sql).value(0);
    if (master.isEmpty())
        throw Exception(
            QStringLiteral("Materialized view log \"%1\" was not found.").arg(logTable));
    return master;
}

void TBaseQuery::DropDirectory(const QString &Name)
{
    ExecuteStatement(QStringLiteral("DROP DIRECTORY ") + QuotedName(Name));
}

void TBaseQuery::DropTablespace(const QString &Name)
{
    // Without INCLUDING CONTENTS, Oracle refuses to drop a tablespace that still holds objects.
    ExecuteStatement(QStringLiteral("DROP TABLESPACE ") + QuotedName(Name));
}

void TBaseQuery::DropType(const TStrArray &Names)
{
    ExecuteStatement(QStringLiteral("DROP TYPE ") + QuotedName(Names));
}

void TBaseQuery::DropUser(const QString &Name)
{
    // A MySQL account is made of a user and a host, so its name cannot be quoted as one identifier
    // like the others.
    ExecuteStatement(QStringLiteral("DROP USER ") + (DatabaseKind == DatabaseKind::MySQL
                                                         ? QuoteUserHost(Name)
                                                         : QuotedName(Name)));
}

void TBaseQuery::DropRole(const QString &Name)
{
    ExecuteStatement(QStringLiteral("DROP ROLE ") + QuotedName(Name));
}

void TBaseQuery::DropLanguage(const QString &Name)
{
    ExecuteStatement(QStringLiteral("DROP LANGUAGE ") + QuotedName(Name));
}

void TBaseQuery::DropConversion(const TStrArray &Names)
{
    ExecuteStatement(QStringLiteral("DROP CONVERSION ") + QuotedName(Names));
}

void TBaseQuery::DropDomain(const TStrArray &Names)
{
    ExecuteStatement(QStringLiteral("DROP DOMAIN ") + QuotedName(Names));
}

void TBaseQuery::DropException(const TStrArray &Names)
{
    ExecuteStatement(QStringLiteral("DROP EXCEPTION ") + QuotedName(Names));
}

void TBaseQuery::DropXMLSchema(const QString &SchemaURL)
{
    // The URL is an argument of a PL/SQL call, so it is escaped as a string literal and not quoted
    // as a name. The final semicolon belongs to the block.
    ExecuteStatement(QStringLiteral("BEGIN DBMS_XMLSCHEMA.DELETESCHEMA(schemaurl => '") +
                     EscapeSQLString(SchemaURL, DatabaseKind, u'\'') +
                     QStringLiteral("', delete_option => DBMS_XMLSCHEMA.DELETE_CASCADE); END;"));
}

void TBaseQuery::DropAggregate(const TStrArray &Names)
{
    ExecuteStatement(QStringLiteral("DROP AGGREGATE ") + QuotedNameWithArguments(Names));
}

void TBaseQuery::DropCast(const QString &Name)
{
    // The types are written as the server formats them, so they go in as they are.
    TStrArray types;
    // The name has the form source->target: "integer->text" gives CAST (integer AS text). Quoting
    // would break types of several words, such as "double precision".
    SplitText(QStringLiteral("->"), Name, types, false);
    ExecuteStatement(QStringLiteral("DROP CAST (") + types.value(0) + QStringLiteral(" AS ") +
                     types.value(1) + u')');
}

void TBaseQuery::DropOperator(const TStrArray &Names)
{
    // The operator and its operand types cannot be quoted; its schema can.
    QString name = QuotedName(AllButLast(Names));
    if (!Names.isEmpty()) {
        // The dot is added only after a schema: {"public", "+(integer, integer)"} gives the quoted
        // schema, a dot and +(integer, integer).
        if (!name.isEmpty())
            name += u'.';
        name += Names.last();
    }
    ExecuteStatement(QStringLiteral("DROP OPERATOR ") + name);
}

// Here the trailing parentheses hold the index access method, which the statement wants after
// USING and not as an argument list.
void TBaseQuery::DropOperatorClass(const TStrArray &Names)
{
    QString name, method;
    TStrArray parts = Names;
    if (!Names.isEmpty() && SplitTrailingList(Names.last(), name, method) && !name.isEmpty()) {
        parts.last() = name;
        // Cuts off the two parentheses: "(btree)" has 7 characters, so 5 are taken from index 1,
        // leaving "btree".
        method = TrimCtl(method.mid(1, method.size() - 2));
    }
    ExecuteStatement(QStringLiteral("DROP OPERATOR CLASS ") + QuotedName(parts) +
                     QStringLiteral(" USING ") + method);
}

void TBaseQuery::DropOperatorFamily(const TStrArray &Names)
{
    ExecuteStatement(QStringLiteral("DROP OPERATOR FAMILY ") + QuotedNameWithArguments(Names));
}

void TBaseQuery::DropJavaSource(const TStrArray &Names)
{
    ExecuteStatement(QStringLiteral("DROP JAVA SOURCE ") + QuotedName(Names));
}

void TBaseQuery::DropJavaClass(const TStrArray &Names)
{
    ExecuteStatement(QStringLiteral("DROP JAVA CLASS ") + QuotedName(Names));
}

void TBaseQuery::DropJavaResource(const TStrArray &Names)
{
    ExecuteStatement(QStringLiteral("DROP JAVA RESOURCE ") + QuotedName(Names));
}

void TBaseQuery::EmptyTable(const TStrArray &Names)
{
    // With no WHERE clause all rows go, but as ordinary deletes that fire delete triggers, unlike
    // TruncateTable.
    ExecuteStatement(QStringLiteral("DELETE FROM ") + QuotedName(Names));
}

void TBaseQuery::TruncateTable(const TStrArray &Names)
{
    ExecuteStatement(QStringLiteral("TRUNCATE TABLE ") + QuotedName(Names));
}

// Works on the stored query configuration and sends no SQL. Path supplies three levels, and a
// level it lacks is passed as an empty string.
void TBaseQuery::RenameSavedQuery(const TStrArray &Path, const QString &OldName,
                                  const QString &NewName)
{
    TQueryConfig config;
    config.RenameQueryByName(Path.value(0), Path.value(1), Path.value(2), OldName, NewName);
}

// Renames by copying where a dialect has no direct way. NewExists is called before and after Copy,
// so it must look at the current state each time and not return a remembered answer.
void TBaseQuery::RenameByCopy(const QString &OldName, const QString &NewName,
                              const std::function<void()> &Copy,
                              const std::function<bool()> &NewExists,
                              const std::function<void()> &DropOld)
{
    // Only a copy this call made may replace the old object: one that was there before, or
    // a copy that was skipped, must not cost the original.
    if (NewExists())
        throw Exception(
            QStringLiteral("\"%1\" was not renamed: \"%2\" already exists.").arg(OldName, NewName));
    // An exception thrown by Copy leaves this method at once, so DropOld is not reached and the
    // old object stays.
    Copy();
    if (!NewExists())
        throw Exception(QStringLiteral("\"%1\" was not renamed: its copy \"%2\" could not be "
                                       "made.")
                            .arg(OldName, NewName));
    // Reached only when the new name was free before the copy and is taken after it.
    DropOld();
}
