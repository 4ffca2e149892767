/*
 * Reads one Oracle trigger from the data dictionary into a TOracleTriggerInfo and writes the
 * statements that create or change one. Loading splits the dictionary's packed texts, such as the
 * firing type, the event list and the referencing names, into separate fields, and table triggers
 * take a second query for their column list. Generation puts the fields together again, comparing
 * New with Old on the way, and returns a CREATE OR REPLACE, an ALTER TRIGGER that enables or
 * disables, both, or an empty list. The parsers and the generator have to agree on the field
 * values, for example ROW in ForEach.
 */
#include "dbms/oracle/oracletriggerinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/oracle/oracleprocedureinfo.h"
#include "platform/dataset/field.h"

#include <QRegularExpression>

namespace
{

constexpr TDatabaseKind Ora = DatabaseKind::Oracle;

QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Ora) + u'\'';
}

QStringList Words(const QString &Text)
{
    return Text.simplified().split(u' ', Qt::SkipEmptyParts);
}

// Differ in length, or some new item has no equal among the old ones.
bool ListsDiffer(const QStringList &New, const QStringList &Old)
{
    // Order does not matter: UPDATE, INSERT equals INSERT, UPDATE. With equal sizes the one-way
    // check is enough as long as no list repeats an item.
    if (New.size() != Old.size())
        return true;
    for (const QString &item : New)
        if (!Old.contains(item))
            return true;
    return false;
}

QString ReferencingName(const QString &Names, const QString &Word)
{
    // The word must follow white space, so it is not found inside a longer name. From "REFERENCING
    // NEW AS N OLD AS OLD" the word NEW gives N, while OLD gives an empty text, because a name
    // equal to its word is the default and needs no clause.
    const QRegularExpression pattern(
        QStringLiteral("\\s+") + Word + QStringLiteral("\\s+AS\\s+(\\S+)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(Names);
    if (!match.hasMatch())
        return QString();
    const QString name = match.captured(1).trimmed();
    return name == Word ? QString() : name;
}

} // namespace

void ClearOracleTriggerInfo(TOracleTriggerInfo &Info)
{
    Info = TOracleTriggerInfo();
}

void ParseOracleTriggerFire(const QString &TriggerType, QString &Fire, QString &ForEach)
{
    // The last word of interest depends on the count. "BEFORE EACH ROW" has three words and gives
    // BEFORE and ROW; "AFTER STATEMENT" has two and gives AFTER and STATEMENT. A single word, such
    // as COMPOUND, leaves both results empty.
    const QStringList words = Words(TriggerType);
    Fire.clear();
    ForEach.clear();
    if (words.size() <= 1)
        return;
    Fire = words[0];
    ForEach = words.size() == 2 ? words[1] : words[2];
}

QStringList ParseOracleTriggerEvents(const QString &TriggeringEvent)
{
    QStringList events;
    // The separators are dropped, so "INSERT OR UPDATE" gives INSERT and UPDATE; the generator
    // joins them with OR again.
    for (const QString &word : Words(TriggeringEvent))
        if (word != u"OR")
            events << word;
    return events;
}

void ParseOracleTriggerReferencing(const QString &ReferencingNames, TOracleTriggerInfo &Info)
{
    Info.ReferencingNew = ReferencingName(ReferencingNames, QStringLiteral("NEW"));
    Info.ReferencingOld = ReferencingName(ReferencingNames, QStringLiteral("OLD"));
    Info.ReferencingParent = ReferencingName(ReferencingNames, QStringLiteral("PARENT"));
}

// True means that the queries ran, not that the trigger exists: with no matching row Info stays
// cleared and the result is still true. A null connection returns false before Info is touched. An
// exception is shown and gives false, and Info may then be partly filled.
bool LoadOracleTriggerInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                           TOracleTriggerInfo &Info)
{
    if (!Connection)
        return false;
    ClearOracleTriggerInfo(Info);
    try {
        TMReadOnlyQuery query(Connection);
        const auto text = [&](const char *Field) {
            return query.FieldByName(QString::fromLatin1(Field))->AsString();
        };
        // The aliases shift the dictionary's meaning. TRIGGER_TYPE here is the kind of base
        // object, such as TABLE or VIEW, while the dictionary's own TRIGGER_TYPE column, with its
        // timing and level, is read as FIRE.
        query.OpenSQL(QStringList{
            QStringLiteral("SELECT t.OWNER, t.TRIGGER_NAME,"),
            QStringLiteral("t.BASE_OBJECT_TYPE AS TRIGGER_TYPE,"),
            QStringLiteral("t.TRIGGER_TYPE AS FIRE,"),
            QStringLiteral("t.COLUMN_NAME AS NESTED_FIELD,"),
            QStringLiteral("t.TRIGGERING_EVENT AS TRIGGER_EVENTS,"),
            QStringLiteral("t.TABLE_OWNER AS TARGET_SCHEMA,"),
            QStringLiteral("t.TABLE_NAME AS TARGET_NAME,"),
            QStringLiteral("t.WHEN_CLAUSE AS CONDITION,"),
            QStringLiteral("DECODE(t.STATUS, 'ENABLED', 'YES', 'NO') AS ENABLED,"),
            QStringLiteral("t.TRIGGER_BODY AS DEFINITION,"), QStringLiteral("t.REFERENCING_NAMES"),
            QStringLiteral("FROM SYS.ALL_TRIGGERS t"),
            "WHERE t.OWNER=" + Literal(Schema) + " AND t.TRIGGER_NAME=" + Literal(Name)}
                          .join(u'\n'));
        if (!query.Eof()) {
            Info.Owner = text("OWNER");
            Info.Name = text("TRIGGER_NAME");
            // Trimmed because this value is later compared exactly with TABLE, VIEW, SCHEMA and
            // DATABASE, and padding would defeat each of those tests.
            Info.TriggerType = text("TRIGGER_TYPE").trimmed();
            Info.TargetSchema = text("TARGET_SCHEMA");
            Info.TargetName = text("TARGET_NAME");
            ParseOracleTriggerFire(text("FIRE"), Info.Fire, Info.ForEach);
            Info.Events = ParseOracleTriggerEvents(text("TRIGGER_EVENTS"));
            Info.Condition = text("CONDITION").trimmed();
            Info.NestedField = text("NESTED_FIELD").trimmed();
            Info.Body = TrimLeadingBlankLines(text("DEFINITION"));
            Info.Enabled = text("ENABLED") == u"YES";
            ParseOracleTriggerReferencing(text("REFERENCING_NAMES"), Info);
        }
        query.Close();
        // The columns of an UPDATE OF list are not in the first result, so they come from the SYS
        // base tables. These need more rights than ALL_TRIGGERS, and an error here makes the whole
        // load return false although the other fields are already filled.
        if (Info.TriggerType == u"TABLE") {
            // The lines must be joined by line breaks. Several end in a -- comment, which would
            // swallow the rest of the query if they were joined by blanks.
            query.OpenSQL(QStringList{
                QStringLiteral("select /*+ ORDERED NOCOST */ c.name AS column_name"),
                QStringLiteral("from sys.trigger$ t, sys.obj$ o, sys.user$ u, sys.user$ u2,"),
                QStringLiteral("     sys.col$ c, sys.obj$ o2, sys.triggercol$ tc"),
                QStringLiteral("where t.obj# = tc.obj#                -- find corresponding "
                               "trigger definition"),
                QStringLiteral("  and o.obj# = t.obj#                --    and corresponding "
                               "trigger name"),
                QStringLiteral("  and c.obj# = t.baseobject         -- and corresponding row "
                               "in COL$ of"),
                QStringLiteral("  and c.intcol# = tc.intcol#        --    the referenced "
                               "column"),
                QStringLiteral("  and bitand(c.property,32768) != 32768   -- not unused "
                               "columns"),
                QStringLiteral("  and o2.obj# = t.baseobject        -- and name of the table "
                               "containing the trigger"),
                QStringLiteral("  and u2.user# = o2.owner#        -- and name of the user who "
                               "owns the table"),
                QStringLiteral("  and u.user# = o.owner#        -- and name of user who owns "
                               "the trigger"),
                QStringLiteral("  and bitand(c.property,1) <> 1  -- and the col is not an ADT "
                               "column"),
                QStringLiteral("  and (bitand(t.property,32) <> 32 -- and it is not a nested "
                               "table col"),
                QStringLiteral("       or"),
                QStringLiteral("      bitand(tc.type#,16) = 16) -- or it is a PARENT type "
                               "column"),
                QStringLiteral("and"),
                QStringLiteral("  ( o.owner# = userenv('SCHEMAID') or o2.owner# = "
                               "userenv('SCHEMAID')"),
                QStringLiteral("   )"),
                "  and u.name=" + Literal(Info.Owner) + " and o.name=" + Literal(Info.Name),
                "  and u2.name=" + Literal(Info.TargetSchema) +
                    " and o2.name=" + Literal(Info.TargetName),
                QStringLiteral("  and tc.type#=0")}
                              .join(u'\n'));
            while (!query.Eof()) {
                Info.UpdateOfColumns << text("COLUMN_NAME");
                query.Next();
            }
            query.Close();
        }
        return true;
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
}

// Builds the whole CREATE OR REPLACE text while collecting differences in changed, and throws the
// text away if none were found. A trigger without events gives an empty list at once, even when
// only its enabled state differs.
QStringList GenerateOracleTriggerSQL(const TOracleTriggerInfo &New, const TOracleTriggerInfo &Old)
{
    QStringList result;
    const QString name = QuoteQualifiedName({New.Owner, New.Name}, Ora);
    if (New.Events.isEmpty())
        return result;
    result << QStringLiteral("CREATE OR REPLACE TRIGGER ") + name;
    bool changed = New.TriggerType != Old.TriggerType || New.Fire != Old.Fire;
    // A view trigger gets its timing from here and not from Fire, since the parser splits "INSTEAD
    // OF" and keeps only INSTEAD there.
    const QString timing = New.TriggerType == u"VIEW" ? QStringLiteral("INSTEAD OF") : New.Fire;
    changed = changed || ListsDiffer(New.Events, Old.Events);
    QString timingLine = timing + u' ' + New.Events.join(QStringLiteral(" OR "));
    // The column list is compared and written only for a table trigger that fires on UPDATE, so
    // columns left over from another setting neither count as a change nor reach the script.
    if (New.TriggerType == u"TABLE" && New.Events.contains(QStringLiteral("UPDATE"))) {
        changed = changed || ListsDiffer(New.UpdateOfColumns, Old.UpdateOfColumns);
        if (!New.UpdateOfColumns.isEmpty()) {
            QStringList columns;
            for (const QString &column : New.UpdateOfColumns)
                columns << QuoteName(column, Ora);
            timingLine += QStringLiteral(" OF ") + columns.join(u',');
        }
    }
    result << timingLine;
    QString on = QStringLiteral("ON ");
    if (New.TriggerType == u"DATABASE") {
        on += QStringLiteral("DATABASE");
    } else if (New.TriggerType == u"SCHEMA") {
        on += QuoteName(New.TargetSchema, Ora) + QStringLiteral(".SCHEMA");
    } else {
        if (New.TriggerType == u"VIEW") {
            changed = changed || New.NestedField != Old.NestedField;
            if (!New.NestedField.isEmpty())
                on += QStringLiteral("NESTED TABLE ") + QuoteName(New.NestedField, Ora) +
                      QStringLiteral(" OF ");
        }
        on += QuoteQualifiedName({New.TargetSchema, New.TargetName}, Ora);
    }
    result << on;
    if (New.TriggerType == u"TABLE" || New.TriggerType == u"VIEW") {
        changed = changed || New.ReferencingNew != Old.ReferencingNew ||
                  New.ReferencingOld != Old.ReferencingOld ||
                  New.ReferencingParent != Old.ReferencingParent;
        QString referencing;
        // A name equal to its word is skipped, as NEW AS NEW says nothing. If all three are
        // skipped, the REFERENCING line is left out too.
        const auto add = [&referencing](const QString &Name, const QString &Word) {
            if (Name.isEmpty() || Name == Word)
                return;
            referencing += u' ' + Word + QStringLiteral(" AS ") + QuoteName(Name, Ora);
        };
        add(New.ReferencingNew, QStringLiteral("NEW"));
        add(New.ReferencingOld, QStringLiteral("OLD"));
        add(New.ReferencingParent, QStringLiteral("PARENT"));
        if (!referencing.isEmpty())
            result << QStringLiteral("REFERENCING") + referencing;
        changed = changed || New.ForEach != Old.ForEach;
        // Statement level is Oracle's default and has no line of its own.
        if (New.ForEach == u"ROW")
            result << QStringLiteral("FOR EACH ROW");
    }
    changed = changed || New.Condition != Old.Condition;
    if (!New.Condition.isEmpty())
        result << QStringLiteral("WHEN (") + New.Condition + u')';
    changed = changed || New.Body != Old.Body;
    // Line breaks are unified first, so that splitting leaves no carriage returns at the line
    // ends.
    result << ToLFLineBreaks(New.Body).split(u'\n');
    if (!changed)
        result.clear();
    EndOraclePlsqlStatement(result);
    if (New.Enabled != Old.Enabled) {
        // The separator line stands between the trigger text and the ALTER TRIGGER statement. It
        // is needed only when both are present, since a semicolon also occurs inside the PL/SQL
        // body.
        if (changed)
            result << QStringLiteral("!!");
        result << QStringLiteral("ALTER TRIGGER ") + name +
                      (New.Enabled ? QStringLiteral(" ENABLE") : QStringLiteral(" DISABLE"));
        changed = true;
    }
    // Makes sure that an unchanged trigger returns an empty list, whatever EndOraclePlsqlStatement
    // did with the cleared one.
    if (!changed)
        result.clear();
    return result;
}

QStringList GenerateOracleTriggerCreateSQL(const TOracleTriggerInfo &Info)
{
    return GenerateOracleTriggerSQL(Info, TOracleTriggerInfo());
}
