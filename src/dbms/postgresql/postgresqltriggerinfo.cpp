/*
 * Loads one PostgreSQL trigger from the system catalogues into a TPostgreSQLTriggerInfo and turns
 * a pair of such values into the script that changes the old trigger into the new one. The loader
 * builds its query for the server's version, reads one row and decodes the packed parts:
 * arguments, update columns and the WHEN condition. The generator compares the two values; a
 * change in enabled state or comment is altered in place, while a change in the definition drops
 * and creates the trigger. An old value without a trigger name means there is nothing to drop,
 * which is how a plain CREATE script is made.
 */
#include "dbms/postgresql/postgresqltriggerinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqltypes.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace
{

constexpr TDatabaseKind Pg = DatabaseKind::PostgreSQL;

QString Text(const TMReadOnlyQuery &Query, const char *Field)
{
    return Query.FieldByName(QString::fromLatin1(Field))->AsString();
}

bool Flag(const TMReadOnlyQuery &Query, const char *Field)
{
    return Query.FieldByName(QString::fromLatin1(Field))->AsBoolean();
}

// Every value that enters SQL text as a string goes through here, so a quote inside a name,
// argument or comment cannot end the literal early.
QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Pg) + u'\'';
}

// The arguments as the catalogue keeps them: each ends with a zero byte.
QStringList DecodeArguments(const QString &Hex, int Count)
{
    // Count decides how many arguments come back, so empty ones keep their place. For hex
    // 6100626300 and Count 2, the first zero byte is at 1 and gives "a", the next search starts at
    // 2, finds 4 and gives "bc". If a terminator is missing, the rest of the bytes is the
    // argument.
    QStringList result;
    const QByteArray bytes = QByteArray::fromHex(Hex.toLatin1());
    qsizetype start = 0;
    for (int i = 0; i < Count; ++i) {
        qsizetype end = bytes.indexOf('\0', start);
        if (end < 0)
            end = bytes.size();
        result << QString::fromUtf8(bytes.mid(start, end - start));
        start = end + 1;
    }
    return result;
}

// Column names travel as a JSON array because a name may itself contain commas, quotes or braces.
// Empty or unparsable text gives an empty list.
QStringList JsonTexts(const QString &Json)
{
    QStringList result;
    for (const QJsonValue &value : QJsonDocument::fromJson(Json.toUtf8()).array())
        result << value.toString();
    return result;
}

QString FunctionCall(const TPostgreSQLTriggerInfo &Info)
{
    // FunctionName holds the name and its parenthesised type list in one string, as the query
    // builds it, for example "audit()". Only the part before the parenthesis is quoted, since
    // quoting the whole would make the parentheses part of the name.
    const qsizetype open = Info.FunctionName.lastIndexOf(u'(');
    const QString name = open >= 0 ? Info.FunctionName.left(open).trimmed() : Info.FunctionName;
    // What follows the name reaches the script unquoted: only a list of argument types.
    if (open >= 0 && !PostgreSQLTypeListValid(Info.FunctionName.mid(open)))
        throw Exception(UIStrings::PgInvalidFunctionText(Info.FunctionName));
    QString call = QuoteQualifiedName({Info.FunctionSchema, name}, Pg);
    if (!Info.Arguments.isEmpty()) {
        // A trigger function declares no arguments: the list holds what the trigger passes.
        QStringList arguments;
        for (const QString &argument : Info.Arguments)
            arguments << Literal(argument);
        return call + u'(' + arguments.join(QStringLiteral(", ")) + u')';
    }
    return open >= 0 ? call + Info.FunctionName.mid(open) : call;
}

// True when a difference can't be applied to the existing trigger and it must be dropped and
// created again. Enabled state and comment are absent because they have statements of their own. A
// new definition field has to be added here, or a change to it alone would produce no script.
bool Recreated(const TPostgreSQLTriggerInfo &New, const TPostgreSQLTriggerInfo &Old)
{
    return New.Fire != Old.Fire || New.OnInsert != Old.OnInsert || New.OnUpdate != Old.OnUpdate ||
           New.OnDelete != Old.OnDelete || New.OnTruncate != Old.OnTruncate ||
           New.UpdateColumns != Old.UpdateColumns || New.TableName != Old.TableName ||
           New.ForEach != Old.ForEach || New.FunctionSchema != Old.FunctionSchema ||
           New.FunctionName != Old.FunctionName || New.Arguments != Old.Arguments ||
           New.WhenCondition != Old.WhenCondition || New.IsConstraint != Old.IsConstraint ||
           New.IsDeferrable != Old.IsDeferrable ||
           New.IsInitiallyDeferred != Old.IsInitiallyDeferred ||
           New.ReferencedSchema != Old.ReferencedSchema ||
           New.ReferencedTable != Old.ReferencedTable || New.OldTableName != Old.OldTableName ||
           New.NewTableName != Old.NewTableName;
}

// Switch is placed in the statement as raw keywords, such as DISABLE or ENABLE REPLICA, so pass
// fixed text only.
QString EnableStatement(const TPostgreSQLTriggerInfo &Info, const QString &Switch)
{
    return "ALTER TABLE " + QuoteQualifiedName({Info.SchemaName, Info.TableName}, Pg) + u' ' +
           Switch + " TRIGGER " + QuoteName(Info.TriggerName, Pg) + u';';
}

// An empty comment gives IS '', which PostgreSQL treats as removing the comment, so clearing one
// needs no separate statement.
QString CommentStatement(const TPostgreSQLTriggerInfo &Info)
{
    return "COMMENT ON TRIGGER " + QuoteName(Info.TriggerName, Pg) + " ON " +
           QuoteQualifiedName({Info.SchemaName, Info.TableName}, Pg) + " IS " +
           Literal(Info.Comment) + u';';
}

} // namespace

void ClearPostgreSQLTriggerInfo(TPostgreSQLTriggerInfo &Info)
{
    Info = TPostgreSQLTriggerInfo();
}

QString PostgreSQLTriggerSQL(int Version, bool CaseSensitive, const QString &Schema,
                             const QString &Name)
{
    // Selects the columns that only newer servers can supply. The loader tests the same version
    // constant before it reads them, so both conditions must change together.
    const bool detail = Version >= PgTriggerDetailVersion;
    QStringList S;
    S << "SELECT n.nspname, t.tgname, tab.relname AS ontable,";
    // The INSTEAD OF bit is tested before the BEFORE bit, and a trigger with neither is AFTER.
    if (detail)
        S << "CASE WHEN t.tgtype & CAST(64 AS int2) <> 0 THEN 'INSTEAD OF'"
          << "  WHEN t.tgtype & CAST(2 AS int2) <> 0 THEN 'BEFORE'"
          << "  ELSE 'AFTER'"
          << "END AS fire,"
          << "(t.tgtype & CAST(32 AS int2))=32 AS truncate_event,";
    else
        S << "CASE t.tgtype & CAST(2 AS int2)"
          << "  WHEN 0 THEN 'AFTER'"
          << "  ELSE 'BEFORE'"
          << "END AS fire,";
    // tgtype is a bit mask: 1 is row level, 4 insert, 8 delete, 16 update. A value of 21 is 16 + 4
    // + 1, so it reads as AFTER, INSERT and UPDATE, ROW. The argument types are then looked up by
    // position to keep their order; inside that subquery t is pg_type, not the trigger. A null
    // list becomes an empty string because concatenating null would lose the function name as
    // well.
    S << "(t.tgtype & CAST(28 AS int2) & 4)=4 AS insert_event,"
      << "(t.tgtype & CAST(28 AS int2) & 8)=8 AS delete_event,"
      << "(t.tgtype & CAST(28 AS int2) & 16)=16 AS update_event,"
      << "CASE t.tgtype & CAST(1 AS int2)"
      << "  WHEN 0 THEN 'STATEMENT'"
      << "  ELSE 'ROW'"
      << "END AS foreach,"
      << "tfn.nspname AS tgprocschema,"
      << "tf.proname || '(' ||"
      << "(SELECT CASE WHEN pa.pargs IS NULL THEN '' ELSE pa.pargs END FROM"
      << "(SELECT array_to_string(ARRAY("
      << "SELECT textin(regtypeout(t.oid)) FROM"
      << "pg_type t, generate_series(array_lower(tf.proargtypes, 1), "
         "array_upper(tf.proargtypes, 1)) AS gs WHERE t.oid=(tf.proargtypes)[gs]"
      << "), ',') AS pargs) AS pa"
      << ")"
      << "|| ')' AS tgproc, "
      << "t.tgenabled,";
    // Update columns are ordered by their position in tgattr, not by their place in the table. The
    // full definition is fetched only when the trigger has a condition, so other rows leave the
    // WHEN parser nothing to scan.
    if (detail)
        S << "encode(t.tgargs, 'hex') AS tgargs, t.tgnargs,"
          << "array_to_json(ARRAY(SELECT a.attname FROM unnest(t.tgattr::int2[]) WITH ORDINALITY "
             "k(n, i) JOIN pg_attribute a ON a.attrelid=t.tgrelid AND a.attnum=k.n ORDER BY "
             "k.i))::text AS update_columns,"
          << "CASE WHEN t.tgqual IS NULL THEN '' ELSE pg_get_triggerdef(t.oid) END AS triggerdef,"
          << "t.tgconstraint <> 0 AS isconstraint, t.tgdeferrable, t.tginitdeferred,"
          << "rn.nspname AS refschema, rt.relname AS reftable, t.tgoldtable, t.tgnewtable,";
    S << "d.description AS comment"
      << "FROM pg_trigger t"
      << "LEFT JOIN pg_class tab ON tab.oid=t.tgrelid"
      << "LEFT JOIN pg_namespace n ON n.oid=tab.relnamespace"
      << "LEFT JOIN pg_proc tf ON tf.oid=t.tgfoid"
      << "LEFT JOIN pg_namespace tfn ON tfn.oid=tf.pronamespace";
    // Most triggers reference no second table, so these are outer joins that leave refschema and
    // reftable null instead of dropping the row. OIDs are unique only within one catalogue, hence
    // the classoid test on the description.
    if (detail)
        S << "LEFT JOIN pg_class rt ON rt.oid=t.tgconstrrelid"
          << "LEFT JOIN pg_namespace rn ON rn.oid=rt.relnamespace"
          << "LEFT JOIN pg_description d ON d.objoid=t.oid AND "
             "d.classoid='pg_trigger'::regclass";
    else
        S << "LEFT JOIN pg_description d ON d.objoid=t.oid";
    // Leaves out triggers the server makes for itself, such as those behind foreign keys. Which
    // catalogue column can tell them apart depends on the version.
    S << (Version >= PgTgIsInternalVersion ? "WHERE NOT t.tgisinternal"
                                           : "WHERE NOT t.tgisconstraint");
    const QString schema = Literal(Schema);
    const QString name = Literal(Name);
    // The tree names a trigger whose name other tables' triggers share "name (table)".
    const QString named = "t.tgname || ' (' || tab.relname || ')'";
    // Without case sensitivity both sides are lowered. A bare name can match triggers on several
    // tables, while the form with the table in parentheses, such as "audit (orders)", narrows the
    // match to one table.
    if (CaseSensitive)
        S << "AND n.nspname=" + schema + " AND (t.tgname=" + name + " OR " + named + "=" + name +
                 ")";
    else
        S << "AND lower(n.nspname)=lower(" + schema + ") AND (lower(t.tgname)=lower(" + name +
                 ") OR lower(" + named + ")=lower(" + name + "))";
    return S.join(u'\n');
}

// Cuts the condition out of a trigger definition by counting parentheses. From "... FOR EACH ROW
// WHEN ((old.a <> new.a)) EXECUTE ..." it returns "(old.a <> new.a)": the outer pair is dropped
// because the generator writes it again. Returns a null string if there is no condition or its
// closing parenthesis is not found.
QString PostgreSQLTriggerWhen(const QString &Definition)
{
    // Outside quoted names and literals, " WHEN (" is only the condition's start.
    const QString opening = QStringLiteral(" WHEN (");
    QChar quote;
    int start = -1;
    int depth = 0;
    for (int i = 0; i < Definition.size(); ++i) {
        const QChar c = Definition.at(i);
        // A doubled quote inside a name or literal closes and at once reopens it, so the scan
        // stays in step without treating it specially.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        if (start < 0) {
            // The opening already contains the first parenthesis, so depth starts at 1. Setting i
            // to start - 1 lets the loop's increment land on the condition's first character.
            if (QStringView(Definition).mid(i).startsWith(opening)) {
                start = i + opening.size();
                depth = 1;
                i = start - 1;
            }
            continue;
        }
        if (c == u'(')
            ++depth;
        else if (c == u')' && --depth == 0)
            return Definition.mid(start, i - start);
    }
    return QString();
}

// Returns false without a connection or after an error, which it shows. A trigger that isn't found
// still returns true and leaves Info cleared, so callers must look at TriggerName to tell.
bool LoadPostgreSQLTriggerInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                               TPostgreSQLTriggerInfo &Info)
{
    ClearPostgreSQLTriggerInfo(Info);
    if (!Connection)
        return false;
    try {
        const int version = Connection->ServerVersionNumber();
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(PostgreSQLTriggerSQL(version, Connection->CaseSensitive(), Schema, Name));
        if (!query.Eof()) {
            Info.SchemaName = Text(query, "nspname");
            Info.TriggerName = Text(query, "tgname");
            Info.Fire = Text(query, "fire");
            Info.OnInsert = Flag(query, "insert_event");
            Info.OnDelete = Flag(query, "delete_event");
            Info.OnUpdate = Flag(query, "update_event");
            Info.TableName = Text(query, "ontable");
            Info.ForEach = Text(query, "foreach");
            Info.FunctionSchema = Text(query, "tgprocschema");
            Info.FunctionName = Text(query, "tgproc");
            // A letter from 8.3 on ("D" is disabled), a Boolean before.
            Info.EnabledMode = Text(query, "tgenabled");
            // O, R and A all count as enabled; EnabledMode keeps the letter so that the generator
            // can restore replica and always modes. An empty value counts as disabled.
            Info.IsEnabled = !Info.EnabledMode.isEmpty() && Info.EnabledMode != u"D" &&
                             Info.EnabledMode != u"f" && Info.EnabledMode != u"false";
            // On older servers the query has no such columns, and these fields keep their cleared
            // values.
            if (version >= PgTriggerDetailVersion) {
                Info.OnTruncate = Flag(query, "truncate_event");
                Info.Arguments =
                    DecodeArguments(Text(query, "tgargs"),
                                    query.FieldByName(QStringLiteral("tgnargs"))->AsInteger());
                Info.UpdateColumns = JsonTexts(Text(query, "update_columns"));
                Info.WhenCondition = PostgreSQLTriggerWhen(Text(query, "triggerdef"));
                Info.IsConstraint = Flag(query, "isconstraint");
                Info.IsDeferrable = Flag(query, "tgdeferrable");
                Info.IsInitiallyDeferred = Flag(query, "tginitdeferred");
                Info.ReferencedSchema = Text(query, "refschema");
                Info.ReferencedTable = Text(query, "reftable");
                Info.OldTableName = Text(query, "tgoldtable");
                Info.NewTableName = Text(query, "tgnewtable");
            }
            Info.Comment = TrimLeadingBlankLines(Text(query, "comment"));
        }
        query.Close();
        return true;
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
}

// Returns the script line by line, not one statement per entry: a CREATE TRIGGER spans several
// entries and only its last ends with ";". The entries must therefore be joined in order before
// they are run.
QStringList GeneratePostgreSQLTriggerSQL(const TPostgreSQLTriggerInfo &New,
                                         const TPostgreSQLTriggerInfo &Old)
{
    const QString table = QuoteQualifiedName({New.SchemaName, New.TableName}, Pg);
    QStringList result;
    // Same definition: only the enabled state and the comment can produce statements, and two
    // equal values give an empty list.
    if (!Old.TriggerName.isEmpty() && !Recreated(New, Old)) {
        if (New.IsEnabled != Old.IsEnabled)
            result << EnableStatement(New, New.IsEnabled ? QStringLiteral("ENABLE")
                                                         : QStringLiteral("DISABLE"));
        if (New.Comment != Old.Comment)
            result << CommentStatement(New);
        return result;
    }
    // The drop uses the old name and table, since either may have changed, and precedes the CREATE
    // because a table can't hold two triggers of one name.
    if (!Old.TriggerName.isEmpty())
        result << "DROP TRIGGER " + QuoteName(Old.TriggerName, Pg) + " ON " +
                      QuoteQualifiedName({Old.SchemaName, Old.TableName}, Pg) + u';';
    // From here to EXECUTE PROCEDURE the entries form one statement, and PostgreSQL's grammar
    // fixes the order of the clauses.
    result << (New.IsConstraint ? QStringLiteral("CREATE CONSTRAINT TRIGGER ")
                                : QStringLiteral("CREATE TRIGGER ")) +
                  QuoteName(New.TriggerName, Pg);
    QStringList events;
    if (New.OnInsert)
        events << QStringLiteral("INSERT");
    if (New.OnUpdate) {
        QString update = QStringLiteral("UPDATE");
        if (!New.UpdateColumns.isEmpty()) {
            QStringList columns;
            for (const QString &column : New.UpdateColumns)
                columns << QuoteName(column, Pg);
            update += " OF " + columns.join(QStringLiteral(", "));
        }
        events << update;
    }
    if (New.OnDelete)
        events << QStringLiteral("DELETE");
    if (New.OnTruncate)
        events << QStringLiteral("TRUNCATE");
    // Events are joined with OR, for example "AFTER INSERT OR DELETE".
    result << (events.isEmpty() ? New.Fire : New.Fire + u' ' + events.join(QStringLiteral(" OR ")));
    result << "ON " + table;
    // FROM and the deferral clauses are valid only for constraint triggers. IsInitiallyDeferred
    // has no effect unless IsDeferrable is set.
    if (New.IsConstraint) {
        if (!New.ReferencedTable.isEmpty())
            result << "FROM " + QuoteQualifiedName({New.ReferencedSchema, New.ReferencedTable}, Pg);
        result << (!New.IsDeferrable         ? QStringLiteral("NOT DEFERRABLE")
                   : New.IsInitiallyDeferred ? QStringLiteral("DEFERRABLE INITIALLY DEFERRED")
                                             : QStringLiteral("DEFERRABLE INITIALLY IMMEDIATE"));
    }
    if (!New.OldTableName.isEmpty() || !New.NewTableName.isEmpty()) {
        QString referencing = QStringLiteral("REFERENCING");
        if (!New.OldTableName.isEmpty())
            referencing += " OLD TABLE AS " + QuoteName(New.OldTableName, Pg);
        if (!New.NewTableName.isEmpty())
            referencing += " NEW TABLE AS " + QuoteName(New.NewTableName, Pg);
        result << referencing;
    }
    if (!New.ForEach.isEmpty())
        result << "FOR EACH " + New.ForEach;
    // Adds the outer parentheses that PostgreSQLTriggerWhen removed, so a loaded condition is
    // written back unchanged.
    if (!New.WhenCondition.isEmpty())
        result << "WHEN (" + New.WhenCondition + u')';
    // EXECUTE PROCEDURE is the older spelling, which newer servers still accept, so no version
    // check is needed.
    result << "EXECUTE PROCEDURE " + FunctionCall(New) + u';';
    // A created trigger starts enabled in the ordinary mode, so only the other states need a
    // statement. After a drop this also brings back replica or always mode.
    if (!New.IsEnabled)
        result << EnableStatement(New, QStringLiteral("DISABLE"));
    else if (New.EnabledMode == u"R")
        result << EnableStatement(New, QStringLiteral("ENABLE REPLICA"));
    else if (New.EnabledMode == u"A")
        result << EnableStatement(New, QStringLiteral("ENABLE ALWAYS"));
    // Dropping a trigger drops its comment too, so it is written again even when it did not
    // change.
    if (!New.Comment.isEmpty())
        result << CommentStatement(New);
    return result;
}

QStringList GeneratePostgreSQLTriggerCreateSQL(const TPostgreSQLTriggerInfo &Info)
{
    // The empty old value has no trigger name, so the script starts with CREATE and contains no
    // DROP.
    return GeneratePostgreSQLTriggerSQL(Info, TPostgreSQLTriggerInfo());
}
