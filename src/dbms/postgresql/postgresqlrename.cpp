// The renames of PostgreSQL objects: one ALTER ... RENAME TO statement each. What the tree's
// name does not say exactly (a routine's argument list, a trigger's table, an operator class's
// access method) is read from the catalogue.

#include "core/mconnection.h"
#include "core/pgtriggertable.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresql.h"
#include "dbms/postgresql/postgresqldialectsql.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

using namespace PostgreSQLDialectSQL;

namespace
{

// Wraps a value as a quoted string literal for the catalogue queries below. The value is escaped
// first, so a quote within a name does not end the literal early. Identifiers in the rename
// statements do not go through here; the RenameSQL family receives them as plain names.
QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, DatabaseKind::PostgreSQL) + u'\'';
}

// The first column of the first row, or empty.
QString FirstValue(TMConnection *Connection, const QString &Statement, bool &Found)
{
    // Found tells a missing row from an empty value, and the callers depend on that: a function
    // without arguments gives one row holding an empty string, while an unknown one gives no row.
    // Further rows are ignored.
    TMReadOnlyQuery query(Connection);
    query.SetSQL(Statement);
    query.Open();
    Found = !query.Eof() && query.FieldCount() > 0;
    const QString value = Found ? query.Fields()[0]->AsString() : QString();
    query.Close();
    return value;
}

} // namespace

void TPostgreSQL::RenameDatabase(const QString &OldName, const QString &NewName)
{
    TBaseQuery::RenameDatabase(OldName, NewName);
    // The list is the path to the object: a single name for what lives outside schemas (databases,
    // schemas, tablespaces, languages, roles), the schema and the name for what lives inside one.
    // NewName is passed apart from the path, since RENAME TO takes a bare name and cannot move an
    // object to another schema.
    ExecuteStatement(RenameSQL(QStringLiteral("DATABASE"), {OldName}, NewName));
}

void TPostgreSQL::RenameSchema(const QString &OldName, const QString &NewName)
{
    TBaseQuery::RenameSchema(OldName, NewName);
    ExecuteStatement(RenameSQL(QStringLiteral("SCHEMA"), {OldName}, NewName));
}

void TPostgreSQL::RenameTablespace(const QString &OldName, const QString &NewName)
{
    TBaseQuery::RenameTablespace(OldName, NewName);
    ExecuteStatement(RenameSQL(QStringLiteral("TABLESPACE"), {OldName}, NewName));
}

void TPostgreSQL::RenameLanguage(const QString &OldName, const QString &NewName)
{
    TBaseQuery::RenameLanguage(OldName, NewName);
    ExecuteStatement(RenameSQL(QStringLiteral("LANGUAGE"), {OldName}, NewName));
}

void TPostgreSQL::RenameRole(const QString &OldName, const QString &NewName)
{
    TBaseQuery::RenameRole(OldName, NewName);
    ExecuteStatement(RenameSQL(QStringLiteral("ROLE"), {OldName}, NewName));
}

void TPostgreSQL::RenameUser(const QString &OldName, const QString &NewName)
{
    TBaseQuery::RenameUser(OldName, NewName);
    // PostgreSQL keeps users and roles in one catalogue, so a user is renamed by the same
    // statement as a role.
    ExecuteStatement(RenameSQL(QStringLiteral("ROLE"), {OldName}, NewName));
}

void TPostgreSQL::RenameTable(const QString &Container, const QString &OldName,
                              const QString &NewName)
{
    TBaseQuery::RenameTable(Container, OldName, NewName);
    ExecuteStatement(RenameSQL(QStringLiteral("TABLE"), {Container, OldName}, NewName));
}

void TPostgreSQL::RenameView(const QString &Container, const QString &OldName,
                             const QString &NewName)
{
    TBaseQuery::RenameView(Container, OldName, NewName);
    ExecuteStatement(RenameSQL(QStringLiteral("VIEW"), {Container, OldName}, NewName));
}

void TPostgreSQL::RenameSequence(const QString &Container, const QString &OldName,
                                 const QString &NewName)
{
    TBaseQuery::RenameSequence(Container, OldName, NewName);
    // ALTER TABLE accepts sequences as well as tables, so the word TABLE works here for a
    // sequence.
    ExecuteStatement(RenameSQL(QStringLiteral("TABLE"), {Container, OldName}, NewName));
}

void TPostgreSQL::RenameConversion(const QString &Container, const QString &OldName,
                                   const QString &NewName)
{
    TBaseQuery::RenameConversion(Container, OldName, NewName);
    ExecuteStatement(RenameSQL(QStringLiteral("CONVERSION"), {Container, OldName}, NewName));
}

void TPostgreSQL::RenameDomain(const QString &Container, const QString &OldName,
                               const QString &NewName)
{
    TBaseQuery::RenameDomain(Container, OldName, NewName);
    ExecuteStatement(RenameSQL(QStringLiteral("DOMAIN"), {Container, OldName}, NewName));
}

void TPostgreSQL::RenameType(const QString &Container, const QString &OldName,
                             const QString &NewName)
{
    TBaseQuery::RenameType(Container, OldName, NewName);
    ExecuteStatement(RenameSQL(QStringLiteral("TYPE"), {Container, OldName}, NewName));
}

void TPostgreSQL::RenameOperator(const QString &Container, const QString &OldName,
                                 const QString &NewName)
{
    TBaseQuery::RenameOperator(Container, OldName, NewName);
    // PostgreSQL has no ALTER OPERATOR ... RENAME TO, so this ends in an exception and no
    // statement is sent from here.
    throw Exception(UIStrings::PgRenameOperatorNotSupported());
}

void TPostgreSQL::RenameTrigger(const QString &Container, const QString &OldName,
                                const QString &NewName)
{
    TBaseQuery::RenameTrigger(Container, OldName, NewName);
    QString trigger;
    // A trigger's name is unique only within its table, so the statement needs the table too. The
    // lookup returns the table and fills in the trigger's own name, and that name goes into the
    // statement in place of OldName.
    const QString table = PostgreSQLTriggerTable(Connection(), {Container, OldName}, &trigger);
    ExecuteStatement(RenameTriggerSQL(Container, table, trigger, NewName));
}

// Turns the tree's name of a routine into the argument list that ALTER needs to pick one overload.
// The shared part of RenameFunction and RenameAggregate; raises when the schema holds no such
// routine, so neither of them then reaches its ALTER statement.
QString TPostgreSQL::RoutineIdentityArguments(const QString &Container, const QString &Name,
                                              bool Aggregate)
{
    // The tree's name is the routine's key: its name and the catalogue's input types.
    QStringList S;
    // The overload is found by comparing text: the input types are printed through regtype, joined
    // by commas without spaces and put in parentheses. For f(integer,text) the name must be f and
    // the list '(integer,text)'. A name that carries no list is compared with '()', so it matches
    // only the overload without input arguments.
    S << QStringLiteral("SELECT pg_get_function_identity_arguments(p.oid)")
      << QStringLiteral("FROM pg_proc p JOIN pg_namespace n ON n.oid=p.pronamespace")
      << QStringLiteral("WHERE n.nspname=") + Literal(Container) +
             QStringLiteral(" AND p.proname=") + Literal(RoutineName(Name))
      << QStringLiteral("AND '('||array_to_string(p.proargtypes::regtype[], ',')||')'=") +
             Literal(RoutineArguments(Name).isEmpty() ? QStringLiteral("()")
                                                      : RoutineArguments(Name));
    bool found = false;
    // An empty result is valid here and means a routine without arguments; only found decides
    // whether the routine exists.
    QString arguments = FirstValue(Connection(), S.join(u'\n'), found);
    if (!found)
        throw Exception(UIStrings::PgRenameRoutineNotFound(Name));
    // An aggregate over no column is written with "*".
    if (Aggregate && arguments.isEmpty())
        arguments = QStringLiteral("*");
    return arguments;
}

void TPostgreSQL::RenameFunction(const QString &Container, const QString &OldName,
                                 const QString &NewName)
{
    TBaseQuery::RenameFunction(Container, OldName, NewName);
    // Procedures are listed with the functions; ALTER ROUTINE renames both.
    const QString word =
        VersionNumber() >= 11000000 ? QStringLiteral("ROUTINE") : QStringLiteral("FUNCTION");
    // The argument list is looked up while the call's arguments are built, so a routine that is
    // not found raises before anything is executed.
    ExecuteStatement(RenameRoutineSQL(
        word, Container, OldName, RoutineIdentityArguments(Container, OldName, false), NewName));
}

void TPostgreSQL::RenameAggregate(const QString &Container, const QString &OldName,
                                  const QString &NewName)
{
    TBaseQuery::RenameAggregate(Container, OldName, NewName);
    // Passing true makes an empty argument list come back as "*", the form in which ALTER
    // AGGREGATE names an aggregate such as count(*).
    ExecuteStatement(RenameRoutineSQL(QStringLiteral("AGGREGATE"), Container, OldName,
                                      RoutineIdentityArguments(Container, OldName, true), NewName));
}

void TPostgreSQL::RenameOperatorClass(const QString &Container, const QString &OldName,
                                      const QString &NewName)
{
    TBaseQuery::RenameOperatorClass(Container, OldName, NewName);
    QString name, method;
    // Operator class names are unique only per schema and access method: a btree and a hash class
    // may share one name. OldName can therefore carry the method as well, and method stays empty
    // when it does not.
    SplitOperatorClassName(OldName, name, method);
    // The access method as the catalogue spells it; a class of that name under no such method
    // is not renamed under another.
    QStringList S;
    S << QStringLiteral("SELECT am.amname FROM pg_opclass c")
      << QStringLiteral("JOIN pg_namespace n ON n.oid=c.opcnamespace")
      << QStringLiteral("JOIN pg_am am ON am.oid=c.opcmethod")
      << QStringLiteral("WHERE n.nspname=") + Literal(Container) +
             QStringLiteral(" AND c.opcname=") + Literal(name);
    // Without a method in the name, the first row the query returns supplies it.
    if (!method.isEmpty())
        S << QStringLiteral("AND am.amname=") + Literal(method);
    bool found = false;
    const QString catalogueMethod = FirstValue(Connection(), S.join(u'\n'), found);
    if (!found)
        throw Exception(UIStrings::PgRenameRoutineNotFound(OldName));
    // ALTER OPERATOR CLASS requires a USING clause, so the method read from the catalogue goes
    // into the statement even when OldName had none.
    ExecuteStatement(RenameOperatorClassSQL(Container, name, catalogueMethod, NewName));
}
