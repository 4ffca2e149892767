/*
 * Reads one materialized view log from the Oracle catalogue and turns the difference between two
 * such descriptions into SQL. Loading runs a query for the log's own row and, if that row reports
 * filter columns, a second one that needs the master table found by the first. Generating uses no
 * connection: an Old without a name leads to a CREATE, any other Old to an ALTER that can extend
 * the log but not take anything from it. Settings travel as the SQL keywords themselves, so what
 * the query returns can go into the script unchanged.
 */
#include "dbms/oracle/oraclematerializedviewloginfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

#include <QRegularExpression>

namespace
{

constexpr TDatabaseKind Ora = DatabaseKind::Oracle;

QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Ora) + u'\'';
}

// An empty list would give "()", so the generator tests FilterColumns before it writes this text.
QString ColumnList(const QStringList &Columns)
{
    QStringList quoted;
    for (const QString &column : Columns)
        quoted << QuoteName(column, Ora);
    return u'(' + quoted.join(u',') + u')';
}

// Lines must hold at least one line, because last() needs an element. A ";" that is already there
// is not doubled.
void EndScript(QStringList &Lines)
{
    QString &last = Lines.last();
    last = last.trimmed();
    if (!last.endsWith(u';'))
        last += u';';
}

} // namespace

void ClearOracleMaterializedViewLogInfo(TOracleMaterializedViewLogInfo &Info)
{
    Info = TOracleMaterializedViewLogInfo();
}

QString OracleMaterializedViewLogSQL(const QString &Schema, const QString &Name)
{
    // The LEFT JOIN keeps the log's row even when ALL_TABLES has no match for it; the tablespace
    // is then null, and the DECODEs fall to their defaults NOLOGGING and NOCACHE. TRIM is needed
    // because the CACHE column may be padded with blanks around the Y.
    return QStringList{
        QStringLiteral("SELECT m.LOG_OWNER, m.LOG_TABLE, m.MASTER, t.TABLESPACE_NAME,"),
        QStringLiteral("DECODE(t.LOGGING, 'YES', 'LOGGING', 'NOLOGGING') AS LOGGING,"),
        QStringLiteral("DECODE(TRIM(t.CACHE), 'Y', 'CACHE', 'NOCACHE') AS CACHE,"),
        QStringLiteral("m.ROWIDS,"),
        QStringLiteral("m.PRIMARY_KEY, m.OBJECT_ID, m.SEQUENCE,"),
        QStringLiteral("DECODE(m.INCLUDE_NEW_VALUES, 'YES', 'INCLUDING', 'EXCLUDING') AS "
                       "INCLUDE_NEW_VALUES,"),
        QStringLiteral("m.FILTER_COLUMNS"),
        QStringLiteral("FROM SYS.ALL_MVIEW_LOGS m "),
        QStringLiteral(
            "LEFT JOIN SYS.ALL_TABLES t ON t.OWNER=m.LOG_OWNER AND t.TABLE_NAME=m.LOG_TABLE"),
        "WHERE m.LOG_OWNER=" + Literal(Schema) + " AND m.LOG_TABLE=" + Literal(Name)}
        .join(u'\n');
}

QString OracleMaterializedViewLogFilterSQL(const QString &Schema, const QString &Master,
                                           const QString &LogTable, bool IsDBA)
{
    // The DBA view is keyed by the master table, the query further down by the log table, which is
    // why both names are passed in.
    if (IsDBA)
        return QStringList{QStringLiteral("SELECT f.COLUMN_NAME"),
                           QStringLiteral("FROM SYS.DBA_MVIEW_LOG_FILTER_COLS f"),
                           "WHERE f.OWNER=" + Literal(Schema) + " AND f.NAME=" + Literal(Master)}
            .join(u'\n');
    // Works the filter columns out by exclusion. '%$$' drops names that end in "$$", such as
    // SNAPTIME$$. The "!" escape makes the underscore in SYS_NC a plain character, since LIKE
    // would otherwise let it match any single one. The NOT EXISTS part looks for the master's
    // primary key under the log's own owner.
    return QStringList{
        QStringLiteral("SELECT c.COLUMN_NAME"),
        QStringLiteral("FROM SYS.ALL_TAB_COLUMNS c"),
        "WHERE c.OWNER=" + Literal(Schema) + " AND c.TABLE_NAME=" + Literal(LogTable),
        QStringLiteral("AND c.COLUMN_NAME NOT LIKE '%$$' AND c.COLUMN_NAME NOT LIKE 'SYS!_NC%' "
                       "ESCAPE '!'"),
        QStringLiteral(
            "AND NOT EXISTS (SELECT 1 FROM SYS.ALL_CONS_COLUMNS k, SYS.ALL_CONSTRAINTS p"),
        QStringLiteral("WHERE p.OWNER=k.OWNER AND p.CONSTRAINT_NAME=k.CONSTRAINT_NAME AND "
                       "p.CONSTRAINT_TYPE='P'"),
        "AND p.OWNER=c.OWNER AND p.TABLE_NAME=" + Literal(Master) +
            " AND k.COLUMN_NAME=c.COLUMN_NAME)",
        QStringLiteral("ORDER BY c.COLUMN_ID")}
        .join(u'\n');
}

bool LoadOracleMaterializedViewLogInfo(TMConnection *Connection, const QString &Schema,
                                       const QString &Name, TOracleMaterializedViewLogInfo &Info)
{
    // Cleared before the connection is tested, so that nothing of a previously loaded log remains
    // even when there is no connection.
    ClearOracleMaterializedViewLogInfo(Info);
    if (!Connection)
        return false;
    try {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(OracleMaterializedViewLogSQL(Schema, Name));
        bool filtered = false;
        // A log that is not found is no error: Info stays cleared, the result is still true, and
        // the empty Info.Name tells the caller.
        if (!query.Eof()) {
            const auto text = [&](const char *Field) {
                return query.FieldByName(QString::fromLatin1(Field))->AsString();
            };
            // A null or any text other than "YES" counts as false.
            const auto yes = [&](const char *Field) { return text(Field) == QLatin1String("YES"); };
            Info.Owner = text("LOG_OWNER");
            Info.Name = text("LOG_TABLE");
            Info.Master = text("MASTER");
            Info.Tablespace = text("TABLESPACE_NAME");
            Info.Logging = text("LOGGING");
            Info.Cache = text("CACHE");
            Info.NewValues = text("INCLUDE_NEW_VALUES");
            Info.RowID = yes("ROWIDS");
            Info.PrimaryKey = yes("PRIMARY_KEY");
            Info.ObjectID = yes("OBJECT_ID");
            Info.Sequence = yes("SEQUENCE");
            filtered = yes("FILTER_COLUMNS");
        }
        // The same query object runs the second statement, so the first result is closed here;
        // filtered was copied out of the row for that reason.
        query.Close();
        if (filtered) {
            query.OpenSQL(
                OracleMaterializedViewLogFilterSQL(Schema, Info.Master, Name, Connection->IsDBA()));
            query.FillStringLists({&Info.FilterColumns}, false, false);
            query.Close();
        }
        return true;
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
}

QString OracleMaterializedViewLogName(const QString &Table)
{
    return QStringLiteral("MLOG$_") + Table;
}

void CheckOracleMaterializedViewLogName(const QString &Table, int ServerVersion)
{
    // The prefix takes 6 bytes of the limit, which leaves 24 for the table name when it is 30 and
    // 122 when it is 128.
    const int limit = ServerVersion >= 12002000 ? 128 : 30;
    const QString name = OracleMaterializedViewLogName(Table);
    // The length is counted in UTF-8 bytes, not characters, so an accented letter takes two or
    // more. A name of exactly the limit passes.
    if (name.toUtf8().size() > limit)
        throw Exception(UIStrings::OraMLogNameTooLong(name, limit));
}

QStringList GenerateOracleMaterializedViewLogSQL(const TOracleMaterializedViewLogInfo &New,
                                                 const TOracleMaterializedViewLogInfo &Old)
{
    if (New.Master.isEmpty())
        return {};
    // The degree goes into the script unquoted, so only digits are let through: "8" passes, "-1"
    // and "2.5" raise. An empty degree means no PARALLEL clause.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!New.Parallel.isEmpty() && !digits.match(New.Parallel).hasMatch())
        throw Exception(
            UIStrings::OraInvalidWholeNumber(UIStrings::OraMLogParallel(), New.Parallel));
    const QString t = QuoteQualifiedName({New.Owner, New.Master}, Ora);
    const QString c = ColumnList(New.FilterColumns);
    // The name in Old decides between the two branches; New.Name is not looked at.
    const bool create = Old.Name.isEmpty();
    QStringList result;
    if (create) {
        result << "CREATE MATERIALIZED VIEW LOG ON " + t;
        if (!New.Tablespace.isEmpty())
            result << "TABLESPACE " + QuoteName(New.Tablespace, Ora);
        if (!New.Logging.isEmpty())
            result << New.Logging;
        if (!New.Cache.isEmpty())
            result << New.Cache;
        if (!New.Parallel.isEmpty())
            result << "PARALLEL " + New.Parallel;
        QStringList with;
        if (New.ObjectID)
            with << QStringLiteral("OBJECT ID");
        if (New.PrimaryKey)
            with << QStringLiteral("PRIMARY KEY");
        if (New.RowID)
            with << QStringLiteral("ROWID");
        if (New.Sequence)
            with << QStringLiteral("SEQUENCE");
        // Beside a primary key the columns are left out here and follow in a statement of their
        // own: PrimaryKey with column QTY gives WITH PRIMARY KEY first and an ALTER that adds QTY
        // after it.
        if (!New.FilterColumns.isEmpty() && !New.PrimaryKey)
            with << c;
        if (!with.isEmpty())
            result << "WITH " + with.join(u',');
        if (!New.NewValues.isEmpty())
            result << New.NewValues + " NEW VALUES";
        // Must run before the ALTER is appended, because it closes only the last line. The ALTER
        // brings its own ";".
        EndScript(result);
        if (New.PrimaryKey && !New.FilterColumns.isEmpty())
            result << QString() << "ALTER MATERIALIZED VIEW LOG ON " + t << "ADD " + c + u';';
        return result;
    }

    // A log can only be extended: what it records stays, and its table and tablespace too.
    QStringList refused;
    // Collects the captions instead of throwing at once, so that one message names every refused
    // change. The colon of a form label would look wrong in that list.
    const auto fixed = [&refused](bool Changed, const QString &Caption) {
        if (Changed)
            refused << QString(Caption).remove(u':');
    };
    fixed(New.Master != Old.Master, UIStrings::OraMLogTableLabel());
    fixed(New.Tablespace != Old.Tablespace, UIStrings::OraMViewTablespaceLabel());
    // These settings may switch but not become empty: LOGGING to NOLOGGING passes, LOGGING to
    // nothing is refused.
    fixed(New.Logging != Old.Logging && New.Logging.isEmpty(), UIStrings::OraMViewLoggingLabel());
    fixed(New.Cache != Old.Cache && New.Cache.isEmpty(), UIStrings::OraMViewCacheLabel());
    fixed(New.NewValues != Old.NewValues && New.NewValues.isEmpty(),
          UIStrings::OraMLogNewValuesLabel());
    fixed(Old.ObjectID && !New.ObjectID, UIStrings::OraMLogObjectID());
    fixed(Old.PrimaryKey && !New.PrimaryKey, UIStrings::OraMLogPrimaryKey());
    fixed(Old.RowID && !New.RowID, UIStrings::OraMLogRowID());
    fixed(Old.Sequence && !New.Sequence, UIStrings::OraMLogSequence());
    if (!refused.isEmpty())
        throw Exception(UIStrings::OraMLogCannotAlter(refused.join(QStringLiteral(", "))));

    // FORCE counts as a change by itself, so the bare ALTER statement is then written without
    // further clauses.
    bool changed = New.ForceOnAlter;
    result << "ALTER MATERIALIZED VIEW LOG" + QString(New.ForceOnAlter ? " FORCE" : "") + " ON " +
                  t;
    // New.Logging cannot be empty here, as clearing it was refused above; the same holds for Cache
    // and NewValues below.
    if (New.Logging != Old.Logging) {
        result << New.Logging;
        changed = true;
    }
    if (New.Cache != Old.Cache) {
        result << New.Cache;
        changed = true;
    }
    // Loading does not fill Parallel, so against a loaded Old any degree entered is a change.
    // Emptying it writes nothing.
    if (New.Parallel != Old.Parallel && !New.Parallel.isEmpty()) {
        result << "PARALLEL " + New.Parallel;
        changed = true;
    }
    QStringList add;
    if (New.ObjectID && !Old.ObjectID)
        add << QStringLiteral("OBJECT ID");
    if (New.PrimaryKey && !Old.PrimaryKey)
        add << QStringLiteral("PRIMARY KEY");
    if (New.RowID && !Old.RowID)
        add << QStringLiteral("ROWID");
    if (New.Sequence && !Old.Sequence)
        add << QStringLiteral("SEQUENCE");
    if (!New.FilterColumns.isEmpty())
        add << c;
    QString a = add.join(u',');
    if (New.NewValues != Old.NewValues) {
        // The NEW VALUES clause follows the list after a blank, not a comma: ROWID and SEQUENCE
        // with INCLUDING give "ADD ROWID,SEQUENCE INCLUDING NEW VALUES".
        a += (a.isEmpty() ? QString() : QStringLiteral(" ")) + New.NewValues + " NEW VALUES";
    }
    if (!a.isEmpty()) {
        result << "ADD " + a;
        changed = true;
    }
    // The ALTER header is already in result, so the flag, not an empty list, tells that there is
    // nothing to do.
    if (!changed)
        return {};
    EndScript(result);
    return result;
}

QStringList GenerateOracleMaterializedViewLogCreateSQL(const TOracleMaterializedViewLogInfo &Info)
{
    // The default Old has no name, which selects the CREATE branch.
    return GenerateOracleMaterializedViewLogSQL(Info, TOracleMaterializedViewLogInfo());
}
