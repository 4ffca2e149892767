/*
 * Reads the definition of an Oracle materialized view from the catalogue into one record, and
 * writes the SQL script that creates it or turns one record into another. Loading runs a wide join
 * for the view and then, on the same query object, a second query for its grants. Generating
 * checks the numbers first, then compares old and new: an existing view with the same query text
 * gets ALTER statements, otherwise it is dropped if it existed and created anew. Grants are
 * appended last on both paths. The script is returned as lines and is not run here.
 */
#include "dbms/oracle/oraclematerializedviewinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/oracle/oraclegrants.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

#include <QRegularExpression>

namespace
{

constexpr TDatabaseKind Ora = DatabaseKind::Oracle;
// These words are compared with what the catalogue returns and what the designer stores, and some
// are written into the SQL, so their spelling must match both.
const QString Prebuilt = QStringLiteral("PREBUILT");
const QString Never = QStringLiteral("NEVER");
const QString IndexUsing = QStringLiteral("INDEX");
const QString PrimaryKey = QStringLiteral("PRIMARY KEY");

// Adds the surrounding quotes itself, so callers must not write their own.
QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Ora) + u'\'';
}

// A whole number typed into a numeric field; anything else never reaches a statement.
QString WholeNumber(const QString &Value, const QString &Caption)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // Empty passes because it means "not specified". "10" passes, while "-5", "1.5" and "10%"
    // raise. The check matters because these values are written into the SQL without quotes.
    if (!Value.isEmpty() && !digits.match(Value).hasMatch())
        throw Exception(UIStrings::OraInvalidWholeNumber(Caption, Value));
    return Value;
}

// Called for its exceptions; the returned values are not used. The first bad number ends the
// check, and its caption tells the user which field to correct.
void CheckNumbers(const TOracleMaterializedViewInfo &Info)
{
    WholeNumber(Info.PCTFree, UIStrings::OraMViewPCTFreeLabel());
    WholeNumber(Info.PCTUsed, UIStrings::OraMViewPCTUsedLabel());
    WholeNumber(Info.InitTrans, UIStrings::OraMViewInitTransLabel());
    WholeNumber(Info.Index.InitTrans, UIStrings::OraMViewIndexInitTransLabel());
    WholeNumber(Info.Degree, UIStrings::OraMViewDegree());
}

// An empty comment gives IS '', which is how Oracle removes a comment, so the same statement both
// sets and clears it.
QString CommentStatement(const QString &Name, const QString &Comment)
{
    return "COMMENT ON MATERIALIZED VIEW " + Name + " IS " + Literal(Comment) + u';';
}

// Drops the empty parts so that joining with a blank leaves no double blanks: {"", "LOGGING", "",
// "CACHE"} becomes "LOGGING CACHE". If nothing is left, callers can omit the whole clause.
QStringList Joined(const QStringList &Parts)
{
    QStringList kept;
    for (const QString &part : Parts)
        if (!part.isEmpty())
            kept << part;
    return kept;
}

// "USING [DEFAULT] [MASTER|LOCAL] ROLLBACK SEGMENT [name]"; empty when neither the default nor
// a name is set.
QString RollbackPart(const TOracleMaterializedViewRefreshInfo &R)
{
    // A segment type alone is not enough to write the clause. AlterScript uses this empty result
    // to detect a setting that no statement can express.
    if (!R.UseDefaultRollbackSegment && R.RollbackSegmentName.isEmpty())
        return {};
    QString part = QStringLiteral("USING ");
    if (R.UseDefaultRollbackSegment)
        part += QStringLiteral("DEFAULT ");
    if (!R.RollbackSegmentType.isEmpty())
        part += R.RollbackSegmentType + u' ';
    part += QStringLiteral("ROLLBACK SEGMENT");
    // The default wins over a name. Default with "MASTER" gives "USING DEFAULT MASTER ROLLBACK
    // SEGMENT"; without the default, "LOCAL" and "RBS1" give "USING LOCAL ROLLBACK SEGMENT RBS1".
    // The name is not quoted, as it may carry "@" and a database link.
    if (!R.UseDefaultRollbackSegment && !R.RollbackSegmentName.isEmpty())
        part += u' ' + R.RollbackSegmentName;
    return part;
}

// The NEXT clause's value: a date set in the designer, else the stored schedule expression.
QString NextValue(const TOracleMaterializedViewRefreshInfo &R)
{
    // With neither a date nor an expression, the result is the TO_DATE(NULL, ...) form, so an
    // ALTER can take a schedule away. The stored expression is passed on word for word.
    if (R.Next.isValid() || R.Interval.isEmpty())
        return OracleRefreshDate(R.Next);
    return R.Interval;
}

QStringList QueryLines(const QString &Query)
{
    // Line breaks are unified before the split; otherwise a carriage return would stay at the end
    // of each line of a Windows text.
    return ToLFLineBreaks(Query).split(u'\n');
}

// One ALTER per changed option. Options no ALTER can change raise with the option named.
QStringList AlterScript(const TOracleMaterializedViewInfo &New,
                        const TOracleMaterializedViewInfo &Old)
{
    // The work is done in two passes. The first collects every change that cannot be made and
    // builds the refresh clause; the second writes the statements. A refusal therefore never
    // leaves a half-written script.
    const QString p = "ALTER MATERIALIZED VIEW " + QuoteQualifiedName({New.Owner, New.Name}, Ora);
    QStringList refused;
    const auto fixed = [&refused](bool Changed, const QString &Caption) {
        // Captions double as field labels, so their colon is removed before they are listed in the
        // message.
        if (Changed)
            refused << QString(Caption).remove(u':');
    };
    // A value that cannot be taken back to "not specified".
    const auto emptied = [&fixed](const QString &NewValue, const QString &OldValue,
                                  const QString &Caption) {
        // Only a change to empty is refused. PCTFREE from "10" to "" is listed as impossible,
        // while "10" to "20" passes here and is written further down.
        fixed(NewValue != OldValue && NewValue.isEmpty(), Caption);
    };
    fixed(New.BuildMode != Old.BuildMode, UIStrings::OraMViewBuildModeLabel());
    fixed(New.ReducedPrecision != Old.ReducedPrecision, UIStrings::OraMViewReducedLabel());
    fixed(New.ForUpdate != Old.ForUpdate, UIStrings::OraMViewForUpdate());
    fixed(New.Tablespace != Old.Tablespace, UIStrings::OraMViewTablespaceLabel());
    fixed(New.Index.Using != Old.Index.Using, UIStrings::OraMViewIndexUsingLabel());
    fixed(New.Index.Tablespace != Old.Index.Tablespace, UIStrings::OraMViewIndexTablespaceLabel());
    emptied(New.QueryRewrite, Old.QueryRewrite, UIStrings::OraMViewQueryRewriteLabel());
    emptied(New.Logging, Old.Logging, UIStrings::OraMViewLoggingLabel());
    emptied(New.PCTFree, Old.PCTFree, UIStrings::OraMViewPCTFreeLabel());
    emptied(New.PCTUsed, Old.PCTUsed, UIStrings::OraMViewPCTUsedLabel());
    emptied(New.InitTrans, Old.InitTrans, UIStrings::OraMViewInitTransLabel());
    emptied(New.Compress, Old.Compress, UIStrings::OraMViewCompressLabel());
    emptied(New.Cache, Old.Cache, UIStrings::OraMViewCacheLabel());
    emptied(New.Parallel, Old.Parallel, UIStrings::OraMViewParallelLabel());
    // An INITRANS change for the index needs both a new number and an index to apply it to.
    fixed(New.Index.InitTrans != Old.Index.InitTrans &&
              (New.Index.InitTrans.isEmpty() || New.Index.Using != IndexUsing),
          UIStrings::OraMViewIndexInitTransLabel());
    const TOracleMaterializedViewRefreshInfo &n = New.Refresh, &o = Old.Refresh;
    emptied(n.Mode, o.Mode, UIStrings::OraMViewRefreshModeLabel());
    emptied(n.Method, o.Method, UIStrings::OraMViewRefreshMethodLabel());
    emptied(n.Constraints, o.Constraints, UIStrings::OraMViewConstraintsLabel());
    // The server converts a view to primary-key refresh, never back to row ids.
    fixed(n.With != o.With && n.With != PrimaryKey, UIStrings::OraMViewRefreshWithLabel());
    // The three fields make up one clause, so a change in one of them rewrites the clause as a
    // whole.
    const bool rollbackChanged = n.RollbackSegmentType != o.RollbackSegmentType ||
                                 n.RollbackSegmentName != o.RollbackSegmentName ||
                                 n.UseDefaultRollbackSegment != o.UseDefaultRollbackSegment;
    fixed(rollbackChanged && RollbackPart(n).isEmpty(), UIStrings::OraMViewRollbackSegmentGroup());

    QStringList refresh;
    // NEVER is left out here because it is not an ON option; it has a statement of its own below.
    if (n.Mode != o.Mode && !n.Mode.isEmpty() && n.Mode != Never)
        refresh << "ON " + n.Mode;
    if (n.Method != o.Method && !n.Method.isEmpty())
        refresh << n.Method;
    // Unlike the keyword options, a date can be cleared: an invalid date is written as
    // TO_DATE(NULL, ...).
    if (n.StartWith != o.StartWith)
        refresh << "START WITH " + OracleRefreshDate(n.StartWith);
    // Either source of the NEXT value can change; NextValue then decides which of the two is
    // written.
    if (n.Next != o.Next || n.Interval != o.Interval)
        refresh << "NEXT " + NextValue(n);
    if (n.With != o.With && n.With == PrimaryKey)
        refresh << "WITH " + PrimaryKey;
    if (rollbackChanged && !RollbackPart(n).isEmpty())
        refresh << RollbackPart(n);
    if (n.Constraints != o.Constraints && !n.Constraints.isEmpty())
        refresh << "USING " + n.Constraints + " CONSTRAINTS";
    // A view that is never refreshed takes no refresh options.
    fixed(n.Mode == Never && !refresh.isEmpty(), UIStrings::OraMViewRefreshTab());
    // All refusals go into one message, so the user sees every blocked field at once and not one
    // per attempt.
    if (!refused.isEmpty())
        throw Exception(UIStrings::OraMViewCannotAlter(refused.join(QStringLiteral(", "))));

    QStringList result;
    // The counterpart of emptied: values changed to something writable. Changes to empty have
    // already raised for the options tested with it.
    const auto changedTo = [](const QString &NewValue, const QString &OldValue) {
        return NewValue != OldValue && !NewValue.isEmpty();
    };
    if (changedTo(New.QueryRewrite, Old.QueryRewrite))
        result << p + u' ' + New.QueryRewrite + " QUERY REWRITE;";
    if (changedTo(New.Logging, Old.Logging))
        result << p + u' ' + New.Logging + u';';
    // The three block parameters share one statement. PCTFREE changed to 20 and INITRANS to 4 give
    // "PCTFREE 20 INITRANS 4" after the view's name.
    QStringList physical;
    if (changedTo(New.PCTFree, Old.PCTFree))
        physical << "PCTFREE " + New.PCTFree;
    if (changedTo(New.PCTUsed, Old.PCTUsed))
        physical << "PCTUSED " + New.PCTUsed;
    if (changedTo(New.InitTrans, Old.InitTrans))
        physical << "INITRANS " + New.InitTrans;
    if (!physical.isEmpty())
        result << p + u' ' + physical.join(u' ') + u';';
    if (changedTo(New.Compress, Old.Compress))
        result << p + u' ' + New.Compress + u';';
    if (changedTo(New.Cache, Old.Cache))
        result << p + u' ' + New.Cache + u';';
    // A new degree alone is written too: PARALLEL without one takes the server's default.
    const bool parallel = New.Parallel == QLatin1String("PARALLEL");
    // From degree "4" to "8" the result is "PARALLEL 8"; from "4" to empty it is plain "PARALLEL".
    // With "NOPARALLEL" a changed degree is ignored, as it would have no meaning.
    if (changedTo(New.Parallel, Old.Parallel) || (parallel && New.Degree != Old.Degree))
        result << p + u' ' + New.Parallel +
                      (parallel && !New.Degree.isEmpty() ? u' ' + New.Degree : QString()) + u';';
    if (changedTo(New.Index.InitTrans, Old.Index.InitTrans))
        result << p + " USING INDEX INITRANS " + New.Index.InitTrans + u';';
    // This and the REFRESH statement below exclude each other: a new mode of NEVER with any
    // refresh option has already raised.
    if (n.Mode != o.Mode && n.Mode == Never)
        result << p + " NEVER REFRESH;";
    if (!refresh.isEmpty())
        result << p + " REFRESH " + refresh.join(u' ') + u';';
    // Compared without regard to emptiness, since a comment can be cleared. The blank line only
    // sets it apart from ALTER statements before it.
    if (New.Comment != Old.Comment) {
        if (!result.isEmpty())
            result << QString();
        result << CommentStatement(QuoteQualifiedName({New.Owner, New.Name}, Ora), New.Comment);
    }
    return result;
}

QStringList CreateScript(const TOracleMaterializedViewInfo &New,
                         const TOracleMaterializedViewInfo &Old)
{
    const QString q = QuoteQualifiedName({New.Owner, New.Name}, Ora);
    QStringList result;
    // The drop uses the old owner and name, so a renamed view does not leave its predecessor
    // behind. It must come first because both may have the same name. Oracle commits the drop, so
    // the old view does not come back if the CREATE fails.
    if (!Old.Name.isEmpty())
        result << "DROP MATERIALIZED VIEW " + QuoteQualifiedName({Old.Owner, Old.Name}, Ora) + u';';
    // From here to the semicolon behind the query, all lines form one statement. The clauses must
    // keep this order, as Oracle's grammar fixes it.
    result << "CREATE MATERIALIZED VIEW " + q;
    // A prebuilt view sits on a table that already exists, so storage options and a build time
    // apply only to the other modes.
    if (New.BuildMode != Prebuilt) {
        const QStringList physical =
            Joined({New.PCTFree.isEmpty() ? QString() : "PCTFREE " + New.PCTFree,
                    New.PCTUsed.isEmpty() ? QString() : "PCTUSED " + New.PCTUsed,
                    New.InitTrans.isEmpty() ? QString() : "INITRANS " + New.InitTrans});
        if (!physical.isEmpty())
            result << physical.join(u' ');
        QString parallel = New.Parallel;
        // A degree of 0 is not written; the clause then stays at PARALLEL and the server picks the
        // degree.
        if (parallel == QLatin1String("PARALLEL") && TextToInt(New.Degree) > 0)
            parallel += u' ' + New.Degree;
        const QStringList storage = Joined(
            {New.Tablespace.isEmpty() ? QString() : "TABLESPACE " + QuoteName(New.Tablespace, Ora),
             New.Logging, New.Compress, New.Cache, parallel});
        if (!storage.isEmpty())
            result << storage.join(u' ');
        if (!New.BuildMode.isEmpty())
            result << "BUILD " + New.BuildMode;
    } else {
        QString line = QStringLiteral("ON PREBUILT TABLE");
        if (!New.ReducedPrecision.isEmpty())
            line += u' ' + New.ReducedPrecision + " REDUCED PRECISION";
        result << line;
    }
    if (New.Index.Using == QLatin1String("NO INDEX")) {
        result << QStringLiteral("USING NO INDEX");
    } else if (New.Index.Using == IndexUsing) {
        const QStringList parts =
            Joined({New.Index.InitTrans.isEmpty() ? QString() : "INITRANS " + New.Index.InitTrans,
                    New.Index.Tablespace.isEmpty()
                        ? QString()
                        : "TABLESPACE " + QuoteName(New.Index.Tablespace, Ora)});
        // INDEX without further options writes nothing, because creating the default index is what
        // Oracle does anyway.
        if (!parts.isEmpty())
            result << "USING INDEX " + parts.join(u' ');
    }
    const TOracleMaterializedViewRefreshInfo &r = New.Refresh;
    if (r.Mode == Never) {
        result << QStringLiteral("NEVER REFRESH");
    } else {
        // Method "FAST", mode "COMMIT", With "PRIMARY KEY" and the default segment give "REFRESH
        // FAST ON COMMIT WITH PRIMARY KEY USING DEFAULT ROLLBACK SEGMENT". NEXT is written for a
        // date or for a stored expression, so a re-created view keeps its schedule.
        const QStringList refresh = Joined(
            {r.Method, r.Mode.isEmpty() ? QString() : "ON " + r.Mode,
             r.StartWith.isValid() ? "START WITH " + OracleRefreshDate(r.StartWith) : QString(),
             r.Next.isValid() || !r.Interval.isEmpty() ? "NEXT " + NextValue(r) : QString(),
             r.With.isEmpty() ? QString() : "WITH " + r.With, RollbackPart(r),
             r.Constraints.isEmpty() ? QString() : "USING " + r.Constraints + " CONSTRAINTS"});
        if (!refresh.isEmpty())
            result << "REFRESH " + refresh.join(u' ');
    }
    if (New.ForUpdate)
        result << QStringLiteral("FOR UPDATE");
    if (!New.QueryRewrite.isEmpty())
        result << New.QueryRewrite + " QUERY REWRITE";
    result << QStringLiteral("AS");
    result << QueryLines(New.Query);
    // Trailing blanks are cut from a copy of the last line to see whether the query already ends
    // in a semicolon, which must not be doubled. "FROM t  " becomes "FROM t;", and "FROM t; "
    // stays as it is. An empty last line becomes a line with just the semicolon.
    QString last = result.last();
    while (!last.isEmpty() && last.back().isSpace())
        last.chop(1);
    if (!last.endsWith(u';')) {
        // A ";" behind a line comment would be part of the comment.
        if (last.contains(QStringLiteral("--"))) {
            // A "--" inside a quoted string takes this branch too, which only puts the semicolon
            // on a line of its own.
            result.last() = last;
            result << QStringLiteral(";");
        } else {
            result.last() = last + u';';
        }
    }
    if (!New.Comment.isEmpty())
        result << QString() << CommentStatement(q, New.Comment);
    return result;
}

} // namespace

void ClearOracleMaterializedViewInfo(TOracleMaterializedViewInfo &Info)
{
    // Assigning a fresh value resets nested records and grants too, and covers fields added later.
    Info = TOracleMaterializedViewInfo();
}

QString OracleMaterializedViewSQL(const QString &Schema, const QString &Name)
{
    // The DECODEs turn catalogue flags into the keywords the script writers use. The loader reads
    // columns by these aliases, so both must change together. Note the shift in the schedule: the
    // job's NEXT_DATE is returned as START_DATE, and the INTERVAL expression as NEXT_DATE. The
    // outer joins keep the view's row when it has no refresh group, comment, index or
    // registration; a DECODE over a missing row then yields its last value.
    return QStringList{
        QStringLiteral("SELECT v.OWNER, v.MVIEW_NAME,"),
        QStringLiteral("v.BUILD_MODE, v.QUERY,"),
        QStringLiteral("DECODE(v.UPDATABLE, 'N', 'NO', 'Y', 'YES', NULL) AS FORUPDATE,"),
        QStringLiteral("DECODE(v.REWRITE_ENABLED, 'N', 'DISABLE', 'ENABLE') AS QUERY_REWRITE,"),
        QStringLiteral("t.TABLESPACE_NAME,"),
        QStringLiteral("DECODE(t.LOGGING, 'YES', 'LOGGING', 'NOLOGGING') AS VLOGGING,"),
        QStringLiteral("t.PCT_FREE AS VPCTFREE, t.PCT_USED AS VPCTUSED, t.INI_TRANS AS "
                       "VINITTRANS,"),
        QStringLiteral("DECODE(t.COMPRESSION, 'ENABLED', 'COMPRESS', 'NOCOMPRESS') AS VCOMPRESS,"),
        QStringLiteral("DECODE(TRIM(t.CACHE), 'Y', 'CACHE', 'NOCACHE') AS VCACHE,"),
        QStringLiteral("DECODE(TRIM(t.DEGREE), '1', 'NOPARALLEL', 'PARALLEL') AS VPARALLEL,"),
        QStringLiteral("TRIM(t.DEGREE) AS VDEGREE,"),
        QStringLiteral("v.REFRESH_MODE, v.REFRESH_METHOD,"),
        QStringLiteral("r.NEXT_DATE AS START_DATE,"),
        QStringLiteral("r.INTERVAL AS NEXT_DATE,"),
        QStringLiteral("reg.REFRESH_METHOD AS REFRESHWITH,"),
        QStringLiteral("DECODE(v.MASTER_LINK, NULL, v.MASTER_ROLLBACK_SEG, v.MASTER_ROLLBACK_SEG "
                       "|| '@' || v.MASTER_LINK) AS MASTERROLLBACKSEG,"),
        QStringLiteral("DECODE(v.UNKNOWN_TRUSTED_FD, 'N', 'ENFORCED', 'TRUSTED') AS "
                       "REFRESHCONSTRAINTS,"),
        QStringLiteral("DECODE(v.USE_NO_INDEX, 'Y', 'NO INDEX', 'INDEX') AS USING_INDEX,"),
        QStringLiteral("i.TABLESPACE_NAME AS INDEX_TABLESPACE,"),
        QStringLiteral("i.INI_TRANS AS INDEX_INITTRANS,"),
        QStringLiteral("d.COMMENTS"),
        QStringLiteral("FROM SYS.ALL_MVIEWS v"),
        QStringLiteral("LEFT JOIN SYS.ALL_REFRESH r ON r.ROWNER=v.OWNER AND r.RNAME=v.MVIEW_NAME"),
        QStringLiteral(
            "LEFT JOIN SYS.ALL_TABLES t ON t.OWNER=v.OWNER AND t.TABLE_NAME=v.MVIEW_NAME"),
        QStringLiteral("LEFT JOIN SYS.ALL_MVIEW_COMMENTS d ON d.OWNER=v.OWNER AND "
                       "d.MVIEW_NAME=v.MVIEW_NAME"),
        QStringLiteral(
            "LEFT JOIN SYS.ALL_INDEXES i ON i.TABLE_OWNER=v.OWNER AND i.TABLE_NAME=v.MVIEW_NAME"),
        QStringLiteral("LEFT JOIN SYS.ALL_REGISTERED_MVIEWS reg ON reg.OWNER=v.OWNER AND "
                       "reg.NAME=v.MVIEW_NAME"),
        "WHERE v.OWNER=" + Literal(Schema) + " AND v.MVIEW_NAME=" + Literal(Name)}
        .join(u'\n');
}

QString OracleTablePrivilegesSQL(const QString &Schema, const QString &Name, bool IsDBA)
{
    // ALL_TAB_PRIVS names the owner TABLE_SCHEMA.
    const QString owner = IsDBA ? QStringLiteral("p.OWNER") : QStringLiteral("p.TABLE_SCHEMA");
    // Both catalogue views are given the same column aliases, so one reader can handle either
    // result.
    return QStringList{QStringLiteral("SELECT p.GRANTEE AS PUSER,"),
                       QStringLiteral("p.PRIVILEGE, p.GRANTABLE AS GRANTOPTION,"),
                       QStringLiteral("p.HIERARCHY"),
                       IsDBA ? QStringLiteral("FROM SYS.DBA_TAB_PRIVS p")
                             : QStringLiteral("FROM SYS.ALL_TAB_PRIVS p"),
                       "WHERE " + owner + u'=' + Literal(Schema) +
                           " AND p.TABLE_NAME=" + Literal(Name),
                       QStringLiteral("ORDER BY p.GRANTEE")}
        .join(u'\n');
}

bool LoadOracleMaterializedViewInfo(TMConnection *Connection, const QString &Schema,
                                    const QString &Name, TOracleMaterializedViewInfo &Info)
{
    // Cleared before anything can fail, so details of a previously loaded view never remain.
    ClearOracleMaterializedViewInfo(Info);
    if (!Connection)
        return false;
    try {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(OracleMaterializedViewSQL(Schema, Name));
        // A missing view is not an error: the fields stay cleared, and the grants query below
        // still runs.
        if (!query.Eof()) {
            const auto text = [&](const char *Field) {
                return query.FieldByName(QString::fromLatin1(Field))->AsString();
            };
            Info.Owner = text("OWNER");
            Info.Name = text("MVIEW_NAME");
            Info.BuildMode = text("BUILD_MODE");
            Info.ForUpdate = text("FORUPDATE") == QLatin1String("YES");
            Info.QueryRewrite = text("QUERY_REWRITE");
            Info.Tablespace = text("TABLESPACE_NAME");
            Info.Logging = text("VLOGGING");
            Info.PCTFree = text("VPCTFREE");
            Info.PCTUsed = text("VPCTUSED");
            Info.InitTrans = text("VINITTRANS");
            Info.Compress = text("VCOMPRESS");
            Info.Cache = text("VCACHE");
            Info.Parallel = text("VPARALLEL");
            Info.Degree = text("VDEGREE");
            // In these two cases the keyword says it all. "1" was read as NOPARALLEL, and
            // "DEFAULT" as PARALLEL, which written without a number means the default. A degree of
            // "4" is kept and gives "PARALLEL 4".
            if (Info.Degree == QLatin1String("1") || Info.Degree == QLatin1String("DEFAULT"))
                Info.Degree.clear();
            Info.Index.Using = text("USING_INDEX");
            // Index details are taken only if the view uses an index, so a "NO INDEX" view carries
            // no leftover values into a comparison.
            if (Info.Index.Using == IndexUsing) {
                Info.Index.Tablespace = text("INDEX_TABLESPACE");
                Info.Index.InitTrans = text("INDEX_INITTRANS");
            }
            TOracleMaterializedViewRefreshInfo &r = Info.Refresh;
            r.Mode = text("REFRESH_MODE");
            r.Method = text("REFRESH_METHOD");
            TField *start = query.FieldByName(QStringLiteral("START_DATE"));
            // A wall-clock time as the server keeps it, as the designer's pickers hold them.
            if (!start->IsNull()) {
                // Date and time are relabelled as UTC, not converted: 08:00 on the server stays
                // 08:00 here and is written back as 08:00. A local time could be shifted by a
                // daylight saving change.
                const QDateTime value = start->AsDateTime();
                r.StartWith = QDateTime(value.date(), value.time(), Qt::UTC);
            }
            // The schedule stays the server's text: evaluating it here would run another
            // user's expression in this session.
            r.Interval = text("NEXT_DATE").trimmed();
            r.With = text("REFRESHWITH");
            r.Constraints = text("REFRESHCONSTRAINTS");
            r.RollbackSegmentName = text("MASTERROLLBACKSEG");
            Info.Query = TrimLeadingBlankLines(text("QUERY"));
            Info.Comment = TrimLeadingBlankLines(text("COMMENTS"));
        }
        TOracleMaterializedViewRefreshInfo &r = Info.Refresh;
        // The catalogue column read here holds the master's segment, so a name implies "MASTER".
        if (!r.RollbackSegmentName.isEmpty())
            r.RollbackSegmentType = QStringLiteral("MASTER");
        // Set outside the row check, so a view that was not found has it on as well. Without a
        // name the default is assumed, and a re-create then writes it out.
        r.UseDefaultRollbackSegment = r.RollbackSegmentName.isEmpty();
        // The same query object is used again for the grants, so the first result is closed before
        // that.
        query.Close();
        ReadOracleObjectGrants(query, OracleTablePrivilegesSQL(Schema, Name, Connection->IsDBA()),
                               Info.Privileges);
        return true;
    } catch (const std::exception &E) {
        // Info can be partly filled at this point, for example when the view was read but the
        // grants query failed. Callers should go by the return value.
        ShowLoadError(E);
        return false;
    }
}

QString OracleRefreshDate(const QDateTime &Value)
{
    if (!Value.isValid())
        return QStringLiteral("TO_DATE(NULL, 'YYYY/MM/DD HH24:MI:SS')");
    // The two masks describe the same layout in two notations (minutes are "mm" for Qt and "MI"
    // for Oracle) and must be changed together. The explicit mask keeps the result independent of
    // the session's date format. Fractions of a second are dropped.
    return "TO_DATE('" + Value.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) +
           "', 'YYYY/MM/DD HH24:MI:SS')";
}

QStringList GenerateOracleMaterializedViewSQL(const TOracleMaterializedViewInfo &New,
                                              const TOracleMaterializedViewInfo &Old)
{
    if (New.Query.isEmpty())
        return {};
    // Runs before either path, as both write these numbers into the SQL unquoted.
    CheckNumbers(New);
    // No ALTER can replace the query, so any difference in its text, even in blanks, leads to a
    // new view. An empty old name means there is nothing to alter.
    const bool alter = !Old.Name.isEmpty() && New.Query == Old.Query;
    QStringList result = alter ? AlterScript(New, Old) : CreateScript(New, Old);
    // After an ALTER the old grants still exist, so the old set is passed for comparison. A drop
    // takes the grants with it, so a created view is compared with an empty set and every
    // privilege is granted again.
    AppendOracleGrants(
        result, GenerateOracleObjectGrantsSQL(New.Owner, New.Name, New.Privileges,
                                              alter ? Old.Privileges : TUsersPrivilegesInfo()));
    return result;
}

QStringList GenerateOracleMaterializedViewCreateSQL(const TOracleMaterializedViewInfo &Info)
{
    // The empty old record has no name, which selects the create path and leaves out the DROP.
    return GenerateOracleMaterializedViewSQL(Info, TOracleMaterializedViewInfo());
}
