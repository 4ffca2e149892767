/*
 * Reads a Firebird trigger from the system tables into an editable definition and turns an edited
 * definition back into a script. Loading runs one catalog query whose CASE expressions decode the
 * numeric trigger type into time and event words, then strips the leading AS from the stored
 * source. Generation compares the edited definition with the loaded one and picks DROP and CREATE,
 * a single ALTER, or only a COMMENT. Both sides rely on the same convention: the body is held
 * without its AS, which generation writes back. An old definition with an empty name means that
 * the trigger does not exist yet.
 */
#include "dbms/firebird/firebirdtriggerinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/firebird/firebirdddlhelpers.h"

#include <QRegularExpression>

namespace
{

QString Quoted(const QString &Name)
{
    return QuoteQualifiedName({Name}, DatabaseKind::Firebird);
}

// The body's last statement ends with ";" (END becomes END;).
void TerminateLast(QStringList &List)
{
    if (List.isEmpty())
        return;
    // Trailing blanks go first, so that "END; " is recognised as already terminated and does not
    // get a second semicolon.
    QString last = FirebirdRightTrimmed(List.last());
    if (!last.endsWith(u';'))
        last += u';';
    List.last() = last;
}

QString State(bool Active)
{
    return Active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE");
}

} // namespace

void ClearFirebirdTriggerInfo(TFirebirdTriggerInfo &Info)
{
    Info = TFirebirdTriggerInfo();
}

// Name goes between the quotes as it is, so the caller must pass it already escaped for a string
// literal.
QString FirebirdTriggerSQL(const QString &Name)
{
    QStringList lines{QStringLiteral("SELECT RDB$TRIGGER_NAME, RDB$RELATION_NAME,"),
                      QStringLiteral("CASE RDB$TRIGGER_TYPE")};
    const auto timeLine = [](int Code, const char *Time) {
        return QStringLiteral("  WHEN %1 THEN '%2'")
            .arg(Code >= 10 && Code < 100 ? QStringLiteral(" %1").arg(Code) : QString::number(Code),
                 QLatin1String(Time));
    };
    // Each listed code is the BEFORE form and the next number its AFTER form: 17 is BEFORE INSERT
    // OR UPDATE and 18 AFTER INSERT OR UPDATE. The event list below uses the same codes, so a code
    // added to one belongs in the other too.
    for (int code : {1, 3, 5, 17, 25, 27, 113}) {
        lines << timeLine(code, "BEFORE") << timeLine(code + 1, "AFTER");
    }
    lines << QStringLiteral("  ELSE NULL") << QStringLiteral("END AS TRIGGER_TIME,")
          << QStringLiteral("CASE RDB$TRIGGER_TYPE");
    const QList<QPair<int, const char *>> events{{1, "INSERT"},
                                                 {3, "UPDATE"},
                                                 {5, "DELETE"},
                                                 {17, "INSERT OR UPDATE"},
                                                 {25, "INSERT OR DELETE"},
                                                 {27, "UPDATE OR DELETE"},
                                                 {113, "INSERT OR UPDATE OR DELETE"}};
    for (const auto &event : events)
        lines << timeLine(event.first, event.second) << timeLine(event.first + 1, event.second);
    const QStringList databaseEvents{QStringLiteral("CONNECT"), QStringLiteral("DISCONNECT"),
                                     QStringLiteral("TRANSACTION START"),
                                     QStringLiteral("TRANSACTION COMMIT"),
                                     QStringLiteral("TRANSACTION ROLLBACK")};
    // Database events are numbered upwards from 8192, so the order of the list matters: 8192 is
    // CONNECT and 8196 TRANSACTION ROLLBACK. These codes have no branch in the time CASE, which
    // yields NULL for them.
    for (int i = 0; i < databaseEvents.size(); ++i)
        lines << QStringLiteral("  WHEN %1 THEN '%2'").arg(8192 + i).arg(databaseEvents[i]);
    lines << QStringLiteral("  ELSE NULL") << QStringLiteral("END AS TRIGGER_EVENT,")
          << QStringLiteral("RDB$TRIGGER_SOURCE,")
          << QStringLiteral("RDB$TRIGGER_SEQUENCE, RDB$TRIGGER_INACTIVE")
          << QStringLiteral(",RDB$DESCRIPTION") << QStringLiteral("FROM RDB$TRIGGERS")
          << QStringLiteral("WHERE RDB$TRIGGER_NAME='") + Name + u'\'';
    return lines.join(u'\n');
}

QString FirebirdTriggerBody(const QString &Source)
{
    QStringList lines = FirebirdLines(TrimLeadingBlankLines(Source));
    // The server keeps the AS of "CREATE TRIGGER ... AS BEGIN ...": the script writes it again.
    static const QRegularExpression leadingAs(QStringLiteral("^\\s*AS(\\s+|$)"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (!lines.isEmpty()) {
        const QRegularExpressionMatch match = leadingAs.match(lines.first());
        // "AS BEGIN" becomes "BEGIN", while a line holding only AS is removed whole. The pattern
        // wants white space or the line end after AS, so a longer word that starts with those
        // letters stays.
        if (match.hasMatch()) {
            const QString rest = lines.first().mid(match.capturedEnd());
            if (rest.trimmed().isEmpty())
                lines.removeFirst();
            else
                lines.first() = rest;
        }
    }
    return FirebirdRightTrimLines(lines.join(u'\n'));
}

// True means that the query ran, not that the trigger was found: with no matching row Info stays
// cleared, so an empty Name is the sign of a missing trigger.
bool LoadFirebirdTriggerInfo(TMConnection *Connection, const QString &Name,
                             TFirebirdTriggerInfo &Info)
{
    ClearFirebirdTriggerInfo(Info);
    if (!Connection)
        return false;
    try {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(FirebirdTriggerSQL(EscapeSQLString(Name, Connection->DatabaseKind())));
        if (!query.Eof()) {
            Info.Name = FirebirdTrimName(FirebirdText(query, QStringLiteral("RDB$TRIGGER_NAME")));
            Info.TableName =
                FirebirdTrimName(FirebirdText(query, QStringLiteral("RDB$RELATION_NAME")));
            // A database trigger belongs to no relation, so the empty table name decides the type.
            Info.TriggerType = Info.TableName.isEmpty() ? DatabaseTrigger : TableTrigger;
            // CASE pads its texts to the longest one.
            Info.TriggerTime =
                FirebirdTrimName(FirebirdText(query, QStringLiteral("TRIGGER_TIME")));
            Info.TriggerEvent =
                FirebirdTrimName(FirebirdText(query, QStringLiteral("TRIGGER_EVENT")));
            Info.Source =
                FirebirdTriggerBody(FirebirdText(query, QStringLiteral("RDB$TRIGGER_SOURCE")));
            Info.Position = FirebirdInt(query, QStringLiteral("RDB$TRIGGER_SEQUENCE"), 0);
            Info.Active = FirebirdInt(query, QStringLiteral("RDB$TRIGGER_INACTIVE"), 0) != 1;
            Info.Comment =
                TrimLeadingBlankLines(FirebirdText(query, QStringLiteral("RDB$DESCRIPTION")));
        }
        query.Close();
        return true;
    } catch (const std::exception &E) {
        // The exception may come after some fields were filled; clearing again keeps a half-loaded
        // trigger from reaching the caller.
        ClearFirebirdTriggerInfo(Info);
        ShowLoadError(E);
        return false;
    }
}

QStringList GenerateFirebirdTriggerSQL(const TFirebirdTriggerInfo &New,
                                       const TFirebirdTriggerInfo &Old)
{
    QStringList list;
    bool changed = false;
    bool recreate = Old.Name.isEmpty();
    const QString q = Quoted(New.Name);
    const bool database = New.TriggerType == DatabaseTrigger;
    // ALTER TRIGGER cannot move a trigger to another table: that is a new trigger too.
    if (!recreate && (New.TriggerType != Old.TriggerType || New.Name != Old.Name ||
                      (!database && New.TableName != Old.TableName))) {
        // The body contains semicolons of its own, so a "!!" line marks the end of each DROP,
        // CREATE and ALTER.
        list << QStringLiteral("DROP TRIGGER ") + Quoted(Old.Name) + u';' << QStringLiteral("!!");
        recreate = true;
    }
    if (recreate) {
        list << QStringLiteral("CREATE TRIGGER ") + q;
        list << (database ? State(New.Active) + QStringLiteral(" ON ") + New.TriggerEvent
                          : State(New.Active) + u' ' + New.TriggerTime + u' ' + New.TriggerEvent);
        // Position 0 is the server's default and is left out here; the ALTER branch does write it,
        // since there it may replace a higher one.
        if (New.Position > 0)
            list << QStringLiteral("POSITION ") + QString::number(New.Position);
        if (!database)
            list << QStringLiteral("ON ") + Quoted(New.TableName);
        list << QStringLiteral("AS") << FirebirdLines(New.Source);
        TerminateLast(list);
        list << QStringLiteral("!!");
        changed = true;
    } else {
        list << QStringLiteral("ALTER TRIGGER ") + q;
        QString clause;
        // Clauses are added only for what differs, in the order the ALTER syntax wants: state,
        // time and event, position, body. Switching off a trigger and moving it from insert to
        // update gives "INACTIVE BEFORE UPDATE" on one line.
        if (New.Active != Old.Active) {
            clause = State(New.Active);
            changed = true;
        }
        if (New.TriggerEvent != Old.TriggerEvent ||
            (!database && New.TriggerTime != Old.TriggerTime)) {
            if (!clause.isEmpty())
                clause += u' ';
            clause += database ? QStringLiteral("ON ") + New.TriggerEvent
                               : New.TriggerTime + u' ' + New.TriggerEvent;
            changed = true;
        }
        if (!clause.isEmpty())
            list << clause;
        if (New.Position != Old.Position) {
            list << QStringLiteral("POSITION ") + QString::number(New.Position);
            changed = true;
        }
        if (New.Source != Old.Source) {
            list << QStringLiteral("AS") << FirebirdLines(New.Source);
            changed = true;
        }
        TerminateLast(list);
        list << QStringLiteral("!!");
    }
    // Without a change the list holds just a bare ALTER header and its terminator, which must not
    // be run. Clearing it lets a comment-only edit produce the COMMENT statement alone, and no
    // edit an empty list.
    if (changed)
        list << QString();
    else
        list.clear();
    // Dropping a trigger loses its comment, so a recreated one gets it again even when the text
    // did not change.
    if ((recreate && !New.Comment.isEmpty()) || New.Comment != Old.Comment)
        list << QStringLiteral("COMMENT ON TRIGGER ") + q + QStringLiteral(" IS '") +
                    EscapeSQLString(New.Comment, DatabaseKind::Firebird) + QStringLiteral("';");
    return list;
}

QStringList GenerateFirebirdTriggerCreateSQL(const TFirebirdTriggerInfo &Info)
{
    // The empty old definition forces the CREATE branch, and having no old name it never leads to
    // a DROP.
    return GenerateFirebirdTriggerSQL(Info, TFirebirdTriggerInfo());
}
