// Oracle materialized views and their logs on the scripted driver: the statements their
// generators make from a loaded and an edited definition (golden tables), the catalogue
// statements of their loaders, the enabling rules of the view designer, and each page opened
// from its tree node and saved.

#include "controls/MDateTimeEdit.h"
#include "controls/MSynEdit.h"
#include "dbms/oracle/oracledesignmaterializedviewfrm.h"
#include "dbms/oracle/oracledesignmaterializedviewlogfrm.h"
#include "dbms/oracle/oraclematerializedviewinfo.h"
#include "dbms/oracle/oraclematerializedviewloginfo.h"
#include "platform/exception.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/syneditfrm.h"
#include "support/modalanswers.h"
#include "support/oraclepages.h"
#include "support/settingsfiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QtTest>
#include <functional>

using namespace Access;

// Drives the view and log code along three routes that share a few builders and canned catalogue
// replies. Generator tests hand an edited and a loaded definition to a function and compare the
// returned script line by line. Loader tests register replies first, then check both the
// statements sent and the fields filled from the row. Page tests open a designer frame, set its
// widgets, save, and read what reached the scripted driver. The driver's replies and log are
// static state, so they are reset around each test row, and the page tests clear the log just
// before a save.
Q_DECLARE_METATYPE(TOracleMaterializedViewInfo)
Q_DECLARE_METATYPE(TOracleMaterializedViewLogInfo)

namespace
{

using OraclePages::grant;

const QString Q = QStringLiteral("\"SCOTT\".\"MV\"");
// Built from Q, so it has to stay below it: constants at namespace scope in one source file are
// initialised in the order they are defined, and above Q this would take in an empty name.
const QString Alter = "ALTER MATERIALIZED VIEW " + Q;

// An existing view SCOTT.MV as the loader gives it.
TOracleMaterializedViewInfo mview(const QString &Query = QStringLiteral("SELECT a FROM t"))
{
    // Tests copy this value and change a few fields. The copy and re-create rows of mviewSQL_data
    // spell out its clauses in full, so a field changed or added here also changes their expected
    // text.
    TOracleMaterializedViewInfo info;
    info.Owner = QStringLiteral("SCOTT");
    info.Name = QStringLiteral("MV");
    info.BuildMode = QStringLiteral("IMMEDIATE");
    info.QueryRewrite = QStringLiteral("DISABLE");
    info.Tablespace = QStringLiteral("USERS");
    info.Logging = QStringLiteral("LOGGING");
    info.PCTFree = QStringLiteral("10");
    info.InitTrans = QStringLiteral("1");
    info.Compress = QStringLiteral("NOCOMPRESS");
    info.Cache = QStringLiteral("NOCACHE");
    info.Parallel = QStringLiteral("PARALLEL");
    info.Degree = QStringLiteral("4");
    info.Index.Using = QStringLiteral("INDEX");
    info.Refresh.Mode = QStringLiteral("DEMAND");
    info.Refresh.Method = QStringLiteral("FORCE");
    // The expected scripts carry the same clock time, TO_DATE('2024/01/31 08:05:00', ...), with no
    // zone.
    info.Refresh.StartWith = QDateTime(QDate(2024, 1, 31), QTime(8, 5), Qt::UTC);
    // Interval is the schedule as text, while the date field Next stays unset. The generator then
    // writes NEXT SYSDATE + 1/24; a valid Next takes the place of this text, as the nextSet row
    // shows.
    info.Refresh.Interval = QStringLiteral("SYSDATE + 1/24");
    info.Refresh.With = QStringLiteral("ROWID");
    info.Refresh.Constraints = QStringLiteral("ENFORCED");
    // With no RollbackSegmentType set, this comes out as USING DEFAULT ROLLBACK SEGMENT, without a
    // MASTER or LOCAL word.
    info.Refresh.UseDefaultRollbackSegment = true;
    info.Query = Query;
    return info;
}

// A view that exists only in the designer: the query and what the test sets.
TOracleMaterializedViewInfo fresh(const QString &Query = QStringLiteral("SELECT a FROM t"))
{
    // The other fields keep their defaults, and a default field yields no clause. A script made
    // from this value therefore shows just the clauses that the test asked for.
    TOracleMaterializedViewInfo info;
    info.Owner = QStringLiteral("SCOTT");
    info.Name = QStringLiteral("MV");
    info.Query = Query;
    return info;
}

// Flags holds one letter for each thing the log records: O object id, P primary key, R row id, S
// sequence. mlog("PR", {"A"}) thus sets PrimaryKey and RowID and one filter column. Name stays
// empty, as for a log not yet created.
TOracleMaterializedViewLogInfo mlog(const QString &Flags = QString(),
                                    const QStringList &Columns = {})
{
    TOracleMaterializedViewLogInfo info;
    info.Owner = QStringLiteral("SCOTT");
    info.Master = QStringLiteral("EMP");
    info.ObjectID = Flags.contains(u'O');
    info.PrimaryKey = Flags.contains(u'P');
    info.RowID = Flags.contains(u'R');
    info.Sequence = Flags.contains(u'S');
    info.FilterColumns = Columns;
    return info;
}

// A log SCOTT.EMP already has, with the storage options filled in. The same call gives the loaded
// side and, with other flags, the edited side, so the two differ just in what the flags or the
// test change.
TOracleMaterializedViewLogInfo existingLog(const QString &Flags = QStringLiteral("P"))
{
    TOracleMaterializedViewLogInfo info = mlog(Flags);
    info.Name = QStringLiteral("MLOG$_EMP");
    info.Tablespace = QStringLiteral("USERS");
    info.Logging = QStringLiteral("LOGGING");
    info.Cache = QStringLiteral("NOCACHE");
    info.NewValues = QStringLiteral("EXCLUDING");
    return info;
}

// The text is compared whole, line breaks included. The joins to the other catalogue views are
// outer joins, so a view without a comment, an index or a refresh entry still gives a row. Note
// the aliases: the catalogue's NEXT_DATE is read as START_DATE and its INTERVAL text as NEXT_DATE.
// The closing 'M''V' shows the quote in the name M'V doubled.
const QString MViewLoad = QStringLiteral(
    "SELECT v.OWNER, v.MVIEW_NAME,\n"
    "v.BUILD_MODE, v.QUERY,\n"
    "DECODE(v.UPDATABLE, 'N', 'NO', 'Y', 'YES', NULL) AS FORUPDATE,\n"
    "DECODE(v.REWRITE_ENABLED, 'N', 'DISABLE', 'ENABLE') AS QUERY_REWRITE,\n"
    "t.TABLESPACE_NAME,\n"
    "DECODE(t.LOGGING, 'YES', 'LOGGING', 'NOLOGGING') AS VLOGGING,\n"
    "t.PCT_FREE AS VPCTFREE, t.PCT_USED AS VPCTUSED, t.INI_TRANS AS VINITTRANS,\n"
    "DECODE(t.COMPRESSION, 'ENABLED', 'COMPRESS', 'NOCOMPRESS') AS VCOMPRESS,\n"
    "DECODE(TRIM(t.CACHE), 'Y', 'CACHE', 'NOCACHE') AS VCACHE,\n"
    "DECODE(TRIM(t.DEGREE), '1', 'NOPARALLEL', 'PARALLEL') AS VPARALLEL,\n"
    "TRIM(t.DEGREE) AS VDEGREE,\n"
    "v.REFRESH_MODE, v.REFRESH_METHOD,\n"
    "r.NEXT_DATE AS START_DATE,\n"
    "r.INTERVAL AS NEXT_DATE,\n"
    "reg.REFRESH_METHOD AS REFRESHWITH,\n"
    "DECODE(v.MASTER_LINK, NULL, v.MASTER_ROLLBACK_SEG, v.MASTER_ROLLBACK_SEG || '@' || "
    "v.MASTER_LINK) AS MASTERROLLBACKSEG,\n"
    "DECODE(v.UNKNOWN_TRUSTED_FD, 'N', 'ENFORCED', 'TRUSTED') AS REFRESHCONSTRAINTS,\n"
    "DECODE(v.USE_NO_INDEX, 'Y', 'NO INDEX', 'INDEX') AS USING_INDEX,\n"
    "i.TABLESPACE_NAME AS INDEX_TABLESPACE,\n"
    "i.INI_TRANS AS INDEX_INITTRANS,\n"
    "d.COMMENTS\n"
    "FROM SYS.ALL_MVIEWS v\n"
    "LEFT JOIN SYS.ALL_REFRESH r ON r.ROWNER=v.OWNER AND r.RNAME=v.MVIEW_NAME\n"
    "LEFT JOIN SYS.ALL_TABLES t ON t.OWNER=v.OWNER AND t.TABLE_NAME=v.MVIEW_NAME\n"
    "LEFT JOIN SYS.ALL_MVIEW_COMMENTS d ON d.OWNER=v.OWNER AND d.MVIEW_NAME=v.MVIEW_NAME\n"
    "LEFT JOIN SYS.ALL_INDEXES i ON i.TABLE_OWNER=v.OWNER AND i.TABLE_NAME=v.MVIEW_NAME\n"
    "LEFT JOIN SYS.ALL_REGISTERED_MVIEWS reg ON reg.OWNER=v.OWNER AND reg.NAME=v.MVIEW_NAME\n"
    "WHERE v.OWNER='SCOTT' AND v.MVIEW_NAME='M''V'");

// View and OwnerColumn change together: DBA_TAB_PRIVS names the schema in OWNER, ALL_TAB_PRIVS in
// TABLE_SCHEMA. Passing one with the other's column gives a statement the loader does not send.
QString grantsLoad(const QString &View, const QString &OwnerColumn)
{
    return "SELECT p.GRANTEE AS PUSER,\np.PRIVILEGE, p.GRANTABLE AS GRANTOPTION,\np.HIERARCHY\n"
           "FROM SYS." +
           View + " p\nWHERE p." + OwnerColumn +
           "='SCOTT' AND p.TABLE_NAME='M''V'\nORDER BY p.GRANTEE";
}

// The catalogue row of SCOTT.M'V: refreshed on demand from 2024/01/31 08:05:00 every hour, a
// degree of DEFAULT, one grant.
void answerMView()
{
    // The pattern is a regular expression, hence the escaped dots. Row values match the columns by
    // position, so a new column needs its value at the same place. Several values are awkward on
    // purpose of the checks in mviewLoads: line breaks before the query, blanks around the
    // interval, nulls for PCTUSED and the rollback segment. START_DATE is typed as a date, while
    // NEXT_DATE is plain text.
    ScriptedDriver::onMatch(QStringLiteral("v\\.BUILD_MODE, v\\.QUERY"),
                            ScriptedReply::rows()
                                .column("OWNER")
                                .column("MVIEW_NAME")
                                .column("BUILD_MODE")
                                .column("QUERY")
                                .column("FORUPDATE")
                                .column("QUERY_REWRITE")
                                .column("TABLESPACE_NAME")
                                .column("VLOGGING")
                                .column("VPCTFREE")
                                .column("VPCTUSED")
                                .column("VINITTRANS")
                                .column("VCOMPRESS")
                                .column("VCACHE")
                                .column("VPARALLEL")
                                .column("VDEGREE")
                                .column("REFRESH_MODE")
                                .column("REFRESH_METHOD")
                                .column("START_DATE", ftDateTime)
                                .column("NEXT_DATE")
                                .column("REFRESHWITH")
                                .column("MASTERROLLBACKSEG")
                                .column("REFRESHCONSTRAINTS")
                                .column("USING_INDEX")
                                .column("INDEX_TABLESPACE")
                                .column("INDEX_INITTRANS")
                                .column("COMMENTS")
                                .row({"SCOTT",
                                      "M'V",
                                      "IMMEDIATE",
                                      "\n\nSELECT a FROM t",
                                      "NO",
                                      "DISABLE",
                                      "USERS",
                                      "LOGGING",
                                      "10",
                                      nullptr,
                                      "2",
                                      "NOCOMPRESS",
                                      "NOCACHE",
                                      "PARALLEL",
                                      "DEFAULT",
                                      "DEMAND",
                                      "FORCE",
                                      "2024-01-31 08:05:00",
                                      " SYSDATE + 1/24 ",
                                      "ROWID",
                                      nullptr,
                                      "ENFORCED",
                                      "INDEX",
                                      "USERS",
                                      "2",
                                      "totals"}));
    // The pattern fits both DBA_TAB_PRIVS and ALL_TAB_PRIVS, so either kind of user gets the same
    // grant. Which view was asked has to be checked from the statement log.
    ScriptedDriver::onMatch(QStringLiteral("_TAB_PRIVS p"),
                            ScriptedReply::rows({"PUSER", "PRIVILEGE", "GRANTOPTION", "HIERARCHY"})
                                .row({"HR", "SELECT", "NO", "NO"}));
}

// The message of the Exception Action raises; a null text when it raises none.
QString errorOf(const std::function<void()> &Action)
{
    try {
        Action();
    } catch (const Exception &E) {
        // Just Exception is caught here. Anything else thrown by the action leaves this function
        // and fails the test instead of passing for a refusal.
        return E.message();
    }
    // A default QString is null, not merely empty. logNameLength relies on this, as it tells a
    // refusal from an acceptance by isNull().
    return {};
}

// The catalogue row of the log MLOG$_EMP on SCOTT.EMP; Flags holds what it records: "R" row ids,
// "P" the primary key, "S" a sequence; it has filter columns.
void answerLog(const QString &Flags, const QString &NewValues)
{
    // Turns a flag into the catalogue's YES or NO. "RS" gives ROWIDS YES, PRIMARY_KEY NO and
    // SEQUENCE YES; OBJECT_ID is a fixed NO.
    const auto yes = [&Flags](QChar Flag) { return Flags.contains(Flag) ? "YES" : "NO"; };
    // FILTER_COLUMNS is YES, which makes the loader send a second statement for the column names,
    // so the caller has to register a reply for that one too. This pattern also fits the short
    // lookup of a log's name by its master table, which then gets MLOG$_EMP.
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.ALL_MVIEW_LOGS m"),
        ScriptedReply::rows({"LOG_OWNER", "LOG_TABLE", "MASTER", "TABLESPACE_NAME", "LOGGING",
                             "CACHE", "ROWIDS", "PRIMARY_KEY", "OBJECT_ID", "SEQUENCE",
                             "INCLUDE_NEW_VALUES", "FILTER_COLUMNS"})
            .row({"SCOTT", "MLOG$_EMP", "EMP", "USERS", "LOGGING", "NOCACHE", yes(u'R'), yes(u'P'),
                  "NO", yes(u'S'), NewValues, "YES"}));
}

// USERS is the tablespace named in both catalogue rows, so the loaded value is found in the list
// the page offers.
void answerTablespaces()
{
    ScriptedDriver::onMatch(QStringLiteral("USER_TABLESPACES"),
                            ScriptedReply::rows({"TABLESPACE_NAME"}).row({"USERS"}).row({"TOOLS"}));
}

// The page of SCOTT.M'V opened from its node by a user without the DBA views.
OraclePages::OpenedPage openMViewPage()
{
    // Replies are registered before the page is opened, because opening the node already runs the
    // tree's and the loader's statements. The caller should have its DialogAnswers in place by
    // then, so that load errors are collected.
    OraclePages::answerSchemas();
    // This answers the listing of the folder. The name in the row has to equal the node name given
    // to openFromNode below, quote included.
    ScriptedDriver::onMatch(QStringLiteral("ORDER BY V\\.MVIEW_NAME"),
                            ScriptedReply::rows({"MVIEW_NAME", "VALID", "UPDATABLE",
                                                 "REFRESH_METHOD", "CREATED", "LAST_REFRESH_DATE"})
                                .row({"M'V", "Yes", "No", "FORCE", nullptr, nullptr}));
    answerMView();
    answerTablespaces();
    return OraclePages::openFromNode({"SCOTT", "Materialized Views"}, QStringLiteral("M'V"));
}

} // namespace

// Qt Test runs the private slots as tests and feeds a slot from the one of the same name ending in
// _data where there is one. init and cleanup are run around each data row, not once per slot.
class TestOracleMViews : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Starts a row with no replies and no logged statements left over, since the driver's state is
    // static and outlives the test object.
    void init()
    {
        ScriptedDriver::reset();
        m_settings = std::make_unique<TestAppSettings>();
    }
    void cleanup()
    {
        // Gives the settings up here rather than at the next init. The assignment there builds the
        // new object before it destroys the old one, so without this line two of them would exist
        // for a moment.
        m_settings.reset();
        ScriptedDriver::reset();
    }

    void mviewSQL_data();
    void mviewSQL();
    void mviewRefuses_data();
    void mviewRefuses();
    void mviewLoads_data();
    void mviewLoads();
    void mviewDegreeRead_data();
    void mviewDegreeRead();
    void mviewEnablingRules_data();
    void mviewEnablingRules();
    void mviewPageSaves();
    void mviewFailedRecreatePutsViewBack();
    void logSQL_data();
    void logSQL();
    void logRefuses_data();
    void logRefuses();
    void logNameLength_data();
    void logNameLength();
    void logLoads_data();
    void logLoads();
    void logPageSaves();

private:
    // Lives for one test row: made in init, destroyed in cleanup.
    std::unique_ptr<TestAppSettings> m_settings;
};

// A row is an edited definition, the loaded one it is compared with, and the script as a list of
// lines. The pair decides the kind of script: no loaded view gives a CREATE, a changed query gives
// DROP and CREATE, and other changes give COMMENT, ALTER or GRANT statements. An empty string in
// the list is a blank line between statements.
void TestOracleMViews::mviewSQL_data()
{
    QTest::addColumn<TOracleMaterializedViewInfo>("edited");
    QTest::addColumn<TOracleMaterializedViewInfo>("loaded");
    QTest::addColumn<QStringList>("expected");
    // Its Name is empty, which stands for a view that does not exist yet. mviewSQL tests the same
    // field to decide whether to run the create generator as well.
    const TOracleMaterializedViewInfo none;
    const TOracleMaterializedViewInfo loaded = mview();

    // The query is split at its line breaks, and the closing semicolon goes on the last piece:
    // "SELECT a\nFROM t" becomes the two lines "SELECT a" and "FROM t;".
    QTest::newRow("new, only a query")
        << fresh("SELECT a\nFROM t") << none
        << QStringList{"CREATE MATERIALIZED VIEW " + Q, "AS", "SELECT a", "FROM t;"};
    // The two blanks after the semicolon must not hide it: looking at the last character alone
    // would add a second semicolon.
    QTest::newRow("last line ending in a semicolon and blanks stays")
        << fresh("SELECT a FROM t;  ") << none
        << QStringList{"CREATE MATERIALIZED VIEW " + Q, "AS", "SELECT a FROM t;  "};
    QTest::newRow("last line ending in blanks is trimmed")
        << fresh("SELECT a FROM t   ") << none
        << QStringList{"CREATE MATERIALIZED VIEW " + Q, "AS", "SELECT a FROM t;"};
    // A semicolon put on the same line would become part of the comment, and the statement would
    // have no end. It therefore gets a line of its own.
    QTest::newRow("a closing line comment keeps its semicolon apart")
        << fresh("SELECT a FROM t -- all") << none
        << QStringList{"CREATE MATERIALIZED VIEW " + Q, "AS", "SELECT a FROM t -- all", ";"};

    // The comment and the grants differ from the loaded view as well. The empty result thus shows
    // that a missing query suppresses those statements too, not just the CREATE.
    TOracleMaterializedViewInfo noQuery = loaded;
    noQuery.Query.clear();
    noQuery.Comment = QStringLiteral("gone");
    noQuery.Privileges = grant("HR", "SELECT");
    QTest::newRow("empty query: nothing, not even grants") << noQuery << loaded << QStringList{};

    // The quote is doubled inside the literal, so it's new is written as 'it''s new'. A comment is
    // a statement of its own and does not cause an ALTER or a re-creation.
    TOracleMaterializedViewInfo comment = loaded;
    comment.Comment = QStringLiteral("it's new");
    QTest::newRow("comment only") << comment << loaded
                                  << QStringList{"COMMENT ON MATERIALIZED VIEW " + Q +
                                                 " IS 'it''s new';"};
    // The same pair the other way round. Oracle removes a comment by setting it to an empty
    // string, so clearing it must still give a statement.
    QTest::newRow("comment emptied")
        << loaded << comment << QStringList{"COMMENT ON MATERIALIZED VIEW " + Q + " IS '';"};

    // Tablespace and PCTFree are filled in but expected to be missing from the script: a prebuilt
    // table already has its storage, and the ON PREBUILT TABLE form takes no such clauses.
    TOracleMaterializedViewInfo prebuilt = fresh();
    prebuilt.BuildMode = QStringLiteral("PREBUILT");
    prebuilt.ReducedPrecision = QStringLiteral("WITHOUT");
    prebuilt.Tablespace = QStringLiteral("USERS");
    prebuilt.PCTFree = QStringLiteral("10");
    QTest::newRow("PREBUILT and REDUCED PRECISION")
        << prebuilt << none
        << QStringList{"CREATE MATERIALIZED VIEW " + Q,
                       "ON PREBUILT TABLE WITHOUT REDUCED PRECISION", "AS", "SELECT a FROM t;"};

    // Pins the order of the clauses: block settings, then tablespace and degree, then build mode,
    // then index. Logging, Compress and Cache are empty and leave no gap in the line.
    TOracleMaterializedViewInfo parallel = fresh();
    parallel.Tablespace = QStringLiteral("USERS");
    parallel.Parallel = QStringLiteral("PARALLEL");
    parallel.Degree = QStringLiteral("4");
    parallel.PCTFree = QStringLiteral("5");
    parallel.InitTrans = QStringLiteral("2");
    parallel.BuildMode = QStringLiteral("DEFERRED");
    parallel.Index.Using = QStringLiteral("INDEX");
    parallel.Index.InitTrans = QStringLiteral("3");
    parallel.Index.Tablespace = QStringLiteral("TOOLS");
    QTest::newRow("storage with a degree, index with its tablespace")
        << parallel << none
        << QStringList{"CREATE MATERIALIZED VIEW " + Q,
                       "PCTFREE 5 INITRANS 2",
                       "TABLESPACE \"USERS\" PARALLEL 4",
                       "BUILD DEFERRED",
                       "USING INDEX INITRANS 3 TABLESPACE \"TOOLS\"",
                       "AS",
                       "SELECT a FROM t;"};
    // The degree of 4 is left over from an earlier choice. It has to be dropped, because
    // NOPARALLEL takes no number.
    TOracleMaterializedViewInfo noParallel = fresh();
    noParallel.Parallel = QStringLiteral("NOPARALLEL");
    noParallel.Degree = QStringLiteral("4");
    noParallel.Index.Using = QStringLiteral("NO INDEX");
    QTest::newRow("NOPARALLEL never carries a degree")
        << noParallel << none
        << QStringList{"CREATE MATERIALIZED VIEW " + Q, "NOPARALLEL", "USING NO INDEX", "AS",
                       "SELECT a FROM t;"};

    // With neither Next nor Interval set, the clause ends after START WITH and no NEXT is written.
    TOracleMaterializedViewInfo refresh = fresh();
    refresh.Refresh.Mode = QStringLiteral("DEMAND");
    refresh.Refresh.Method = QStringLiteral("FAST");
    refresh.Refresh.StartWith = QDateTime(QDate(2024, 1, 31), QTime(8, 5), Qt::UTC);
    QTest::newRow("refresh example")
        << refresh << none
        << QStringList{"CREATE MATERIALIZED VIEW " + Q,
                       "REFRESH FAST ON DEMAND START WITH TO_DATE('2024/01/31 08:05:00', "
                       "'YYYY/MM/DD HH24:MI:SS')",
                       "AS", "SELECT a FROM t;"};

    // A method is set but must not show, as NEVER REFRESH stands alone. FOR UPDATE comes ahead of
    // the query rewrite clause.
    TOracleMaterializedViewInfo never = fresh();
    never.Refresh.Mode = QStringLiteral("NEVER");
    never.Refresh.Method = QStringLiteral("FAST");
    never.ForUpdate = true;
    never.QueryRewrite = QStringLiteral("ENABLE");
    QTest::newRow("never refreshed, for update, query rewrite")
        << never << none
        << QStringList{"CREATE MATERIALIZED VIEW " + Q,
                       "NEVER REFRESH",
                       "FOR UPDATE",
                       "ENABLE QUERY REWRITE",
                       "AS",
                       "SELECT a FROM t;"};

    // The periodic schedule is the server's text and goes into the statement as it stands.
    TOracleMaterializedViewInfo copied = loaded;
    // An existing definition under a new name, compared with no loaded view, so it goes down the
    // CREATE path. The clauses, the comment and the grant all have to carry the new name MV_COPY.
    copied.Name = QStringLiteral("MV_COPY");
    copied.Comment = QStringLiteral("c");
    copied.Privileges = grant("HR", "SELECT");
    // The complete refresh clause in its fixed order: method, mode, start, next, WITH, rollback
    // segment, constraints. The copy row and the re-create row share it, since a CREATE has to
    // spell out what an ALTER may leave alone.
    const QString schedule =
        "REFRESH FORCE ON DEMAND START WITH TO_DATE('2024/01/31 08:05:00', 'YYYY/MM/DD "
        "HH24:MI:SS') NEXT SYSDATE + 1/24 WITH ROWID USING DEFAULT ROLLBACK SEGMENT USING "
        "ENFORCED CONSTRAINTS";
    QTest::newRow("copy keeps every clause and the schedule")
        << copied << none
        << QStringList{"CREATE MATERIALIZED VIEW \"SCOTT\".\"MV_COPY\"",
                       "PCTFREE 10 INITRANS 1",
                       "TABLESPACE \"USERS\" LOGGING NOCOMPRESS NOCACHE PARALLEL 4",
                       "BUILD IMMEDIATE",
                       schedule,
                       "DISABLE QUERY REWRITE",
                       "AS",
                       "SELECT a FROM t;",
                       "",
                       "COMMENT ON MATERIALIZED VIEW \"SCOTT\".\"MV_COPY\" IS 'c';",
                       "",
                       "GRANT SELECT ON \"SCOTT\".\"MV_COPY\" TO \"HR\";"};

    // A changed query cannot be altered in, so the view is dropped and made anew. The grant to HR
    // is the same on both sides and is written all the same, because DROP takes the privileges
    // with it. Comparing the grants alone would find no difference and lose them.
    TOracleMaterializedViewInfo requery = loaded;
    requery.Query = QStringLiteral("SELECT b FROM t");
    requery.Comment = QStringLiteral("c");
    TOracleMaterializedViewInfo grantedBefore = loaded;
    grantedBefore.Privileges = grant("HR", "SELECT");
    requery.Privileges = grant("HR", "SELECT");
    QTest::newRow("query changed: drop, create with every clause, comment, every grant")
        << requery << grantedBefore
        << QStringList{"DROP MATERIALIZED VIEW " + Q + u';',
                       "CREATE MATERIALIZED VIEW " + Q,
                       "PCTFREE 10 INITRANS 1",
                       "TABLESPACE \"USERS\" LOGGING NOCOMPRESS NOCACHE PARALLEL 4",
                       "BUILD IMMEDIATE",
                       schedule,
                       "DISABLE QUERY REWRITE",
                       "AS",
                       "SELECT b FROM t;",
                       "",
                       "COMMENT ON MATERIALIZED VIEW " + Q + " IS 'c';",
                       "",
                       "GRANT SELECT ON " + Q + " TO \"HR\";"};

    // An invalid date against a valid loaded one means that the start was removed. It is written
    // as TO_DATE(NULL, ...), and the refresh parts that did not change are left out of the ALTER.
    TOracleMaterializedViewInfo startCleared = loaded;
    startCleared.Refresh.StartWith = QDateTime();
    QTest::newRow("start date cleared")
        << startCleared << loaded
        << QStringList{Alter + " REFRESH START WITH TO_DATE(NULL, 'YYYY/MM/DD HH24:MI:SS');"};

    // Interval is still SYSDATE + 1/24 on both sides. The valid Next wins over it, so the fixed
    // date is written and the old text is not.
    TOracleMaterializedViewInfo nextSet = loaded;
    nextSet.Refresh.Next = QDateTime(QDate(2024, 2, 1), QTime(0, 0), Qt::UTC);
    QTest::newRow("a next date set in the designer replaces the schedule")
        << nextSet << loaded
        << QStringList{Alter +
                       " REFRESH NEXT TO_DATE('2024/02/01 00:00:00', 'YYYY/MM/DD HH24:MI:SS');"};

    // The other refresh fields stay filled as loaded and are not written. The refusal row for
    // NEVER differs in that the method was changed as well.
    TOracleMaterializedViewInfo toNever = loaded;
    toNever.Refresh.Mode = QStringLiteral("NEVER");
    QTest::newRow("changed to NEVER")
        << toNever << loaded << QStringList{Alter + " NEVER REFRESH;"};

    // The roles are swapped: the edited side is the plain loaded view and the catalogue side is
    // NEVER. Just the mode differs, so the ALTER names the mode and does not repeat the method or
    // the schedule.
    TOracleMaterializedViewInfo fromNever = loaded;
    TOracleMaterializedViewInfo neverLoaded = loaded;
    neverLoaded.Refresh.Mode = QStringLiteral("NEVER");
    QTest::newRow("from NEVER back to DEMAND")
        << fromNever << neverLoaded << QStringList{Alter + " REFRESH ON DEMAND;"};

    // The degree has no clause of its own, so the word PARALLEL is written again with the new
    // number, although Parallel itself did not change.
    TOracleMaterializedViewInfo degree = loaded;
    degree.Degree = QStringLiteral("8");
    QTest::newRow("degree alone") << degree << loaded << QStringList{Alter + " PARALLEL 8;"};
    // Without a number Oracle chooses the degree itself, so emptying the field is a real change
    // and needs its ALTER.
    TOracleMaterializedViewInfo noDegree = loaded;
    noDegree.Degree.clear();
    QTest::newRow("degree taken away") << noDegree << loaded << QStringList{Alter + " PARALLEL;"};

    // From ROWID to PRIMARY KEY is the direction the server accepts. The opposite one is refused,
    // see mviewRefuses_data.
    TOracleMaterializedViewInfo primaryKey = loaded;
    primaryKey.Refresh.With = QStringLiteral("PRIMARY KEY");
    QTest::newRow("WITH PRIMARY KEY")
        << primaryKey << loaded << QStringList{Alter + " REFRESH WITH PRIMARY KEY;"};

    // Fourteen option fields change but give eight ALTERs, since related fields share one: PCTFREE
    // with PCTUSED, and the six refresh fields in a single REFRESH clause. The mode stays DEMAND
    // and is therefore not written. Degree is still 4, yet NOPARALLEL carries no number.
    TOracleMaterializedViewInfo options = loaded;
    options.QueryRewrite = QStringLiteral("ENABLE");
    options.Logging = QStringLiteral("NOLOGGING");
    options.PCTFree = QStringLiteral("20");
    options.PCTUsed = QStringLiteral("40");
    options.Compress = QStringLiteral("COMPRESS");
    options.Cache = QStringLiteral("CACHE");
    options.Parallel = QStringLiteral("NOPARALLEL");
    options.Index.InitTrans = QStringLiteral("5");
    options.Refresh.Method = QStringLiteral("COMPLETE");
    options.Refresh.Interval = QStringLiteral("SYSDATE + 1");
    options.Refresh.RollbackSegmentType = QStringLiteral("MASTER");
    // Must be off for the segment name to count. With it on, the clause reads USING DEFAULT
    // ROLLBACK SEGMENT, as in the schedule above.
    options.Refresh.UseDefaultRollbackSegment = false;
    options.Refresh.RollbackSegmentName = QStringLiteral("RBS1");
    options.Refresh.Constraints = QStringLiteral("TRUSTED");
    options.Privileges = grant("HR", "SELECT");
    QTest::newRow("one ALTER per option, then the grants")
        << options << loaded
        << QStringList{Alter + " ENABLE QUERY REWRITE;",
                       Alter + " NOLOGGING;",
                       Alter + " PCTFREE 20 PCTUSED 40;",
                       Alter + " COMPRESS;",
                       Alter + " CACHE;",
                       Alter + " NOPARALLEL;",
                       Alter + " USING INDEX INITRANS 5;",
                       Alter + " REFRESH COMPLETE NEXT SYSDATE + 1 USING MASTER ROLLBACK SEGMENT "
                               "RBS1 USING TRUSTED CONSTRAINTS;",
                       "",
                       "GRANT SELECT ON " + Q + " TO \"HR\";"};
    // Equal definitions have to give an empty list, or saving an untouched page would run
    // statements.
    QTest::newRow("unchanged") << loaded << loaded << QStringList{};
}

void TestOracleMViews::mviewSQL()
{
    QFETCH(TOracleMaterializedViewInfo, edited);
    QFETCH(TOracleMaterializedViewInfo, loaded);
    QFETCH(QStringList, expected);
    QCOMPARE(GenerateOracleMaterializedViewSQL(edited, loaded), expected);
    // For a row without a loaded view, the general generator and the create generator must agree
    // line for line. The latter takes the edited definition alone, so the check makes no sense for
    // a row with an existing view.
    if (loaded.Name.isEmpty())
        QCOMPARE(GenerateOracleMaterializedViewCreateSQL(edited), expected);
}

// The loaded side is not a column: mviewRefuses builds it from mview(), so a row holds that same
// value with the offending field changed. The message is compared as a whole, and %1 takes the
// captions of the refused fields, joined by commas.
void TestOracleMViews::mviewRefuses_data()
{
    QTest::addColumn<TOracleMaterializedViewInfo>("edited");
    QTest::addColumn<QString>("error");
    const QString cannot = QStringLiteral(
        "This change cannot be made to the existing materialized view (%1). Change it back, or "
        "change the query so that the view is created anew, or save it as a copy.");
    // PRIMARY KEY on the edited side is a marker here, not the edit under test. mviewRefuses
    // recognises it, puts PRIMARY KEY on the loaded side and turns the edited side to ROWID.
    TOracleMaterializedViewInfo rowid = mview();
    rowid.Refresh.With = QStringLiteral("PRIMARY KEY");
    // Loaded WITH PRIMARY KEY, edited to ROWID: the server converts only the other way.
    QTest::newRow("WITH ROWID") << rowid << cannot.arg("With");
    // A table is either LOGGING or NOLOGGING, and an ALTER has no way to say neither, so emptying
    // a loaded value cannot be written.
    TOracleMaterializedViewInfo logging = mview();
    logging.Logging.clear();
    QTest::newRow("logging emptied") << logging << cannot.arg("Logging");
    // Two refused fields give one message naming both. The user sees at once what to change back,
    // instead of meeting the second after repairing the first.
    TOracleMaterializedViewInfo build = mview();
    build.BuildMode = QStringLiteral("DEFERRED");
    build.ForUpdate = true;
    QTest::newRow("build mode and for update") << build << cannot.arg("Build Mode, For Update");
    // A floating-point parser would read 1e3 as 1000. The row pins that the field has to be a
    // whole number as typed.
    TOracleMaterializedViewInfo pctFree = mview();
    pctFree.PCTFree = QStringLiteral("1e3");
    QTest::newRow("% free not a number") << pctFree << "% Free \"1e3\" is not a whole number.";
    // The degree goes into the statement without quotes, so text other than a number would alter
    // the statement itself. It is refused before a script is made.
    TOracleMaterializedViewInfo degree = mview();
    degree.Degree = QStringLiteral("4; DROP TABLE t");
    QTest::newRow("degree not a number")
        << degree << "Degree \"4; DROP TABLE t\" is not a whole number.";
    // The edit changes the mode to NEVER and the method from FORCE to FAST. The new method has no
    // place in NEVER REFRESH, so the change is refused instead of being dropped silently; with the
    // mode alone changed, the ALTER is made.
    TOracleMaterializedViewInfo neverMethod = mview();
    neverMethod.Refresh.Mode = QStringLiteral("NEVER");
    neverMethod.Refresh.Method = QStringLiteral("FAST");
    QTest::newRow("refresh options of a view never refreshed")
        << neverMethod << cannot.arg("Refresh");
}

// What no statement can make raises with a message instead of an empty script, which would
// clear the page's modified mark with nothing saved.
void TestOracleMViews::mviewRefuses()
{
    QFETCH(TOracleMaterializedViewInfo, edited);
    QFETCH(QString, error);
    TOracleMaterializedViewInfo loaded = mview();
    // Turns the marker row into its real case: loaded WITH PRIMARY KEY, edited to ROWID. The other
    // rows keep ROWID on both sides, so the WITH clause plays no part in them.
    if (edited.Refresh.With == QLatin1String("PRIMARY KEY")) {
        loaded.Refresh.With = QStringLiteral("PRIMARY KEY");
        edited.Refresh.With = QStringLiteral("ROWID");
    }
    // The generated script is thrown away; just the message counts. If nothing is raised, errorOf
    // returns a null text, which does not equal the expected message, and the row fails.
    QCOMPARE(errorOf([&] { GenerateOracleMaterializedViewSQL(edited, loaded); }), error);
}

void TestOracleMViews::mviewLoads_data()
{
    // The two rows differ in where the grants are read. The definition comes from the ALL_ views
    // in both.
    QTest::addColumn<bool>("isDBA");
    QTest::addColumn<QString>("grants");
    QTest::newRow("DBA") << true << grantsLoad("DBA_TAB_PRIVS", "OWNER");
    QTest::newRow("not a DBA: the view the user may read")
        << false << grantsLoad("ALL_TAB_PRIVS", "TABLE_SCHEMA");
}

// The catalogue's refresh interval stays its text: nothing is evaluated FROM DUAL.
void TestOracleMViews::mviewLoads()
{
    QFETCH(bool, isDBA);
    QFETCH(QString, grants);
    TMConnection conn;
    ScriptedDialect::connect(conn, QStringLiteral("scripted-oracle"), 0, isDBA);
    answerMView();
    TOracleMaterializedViewInfo info;
    QVERIFY(LoadOracleMaterializedViewInfo(&conn, "SCOTT", "M'V", info));
    // The whole log is compared, so the definition must be read first and the grants second, and
    // any further statement, such as one evaluating the interval, fails the test.
    QCOMPARE(ScriptedDriver::statements(), (QStringList{MViewLoad, grants}));
    QCOMPARE(info.Name, "M'V");
    // The catalogue row has two line breaks before SELECT; the loader strips them.
    QCOMPARE(info.Query, "SELECT a FROM t");
    QCOMPARE(info.Parallel, "PARALLEL");
    // The row says DEFAULT, which is not a number. It is loaded as no degree with Parallel still
    // PARALLEL; kept as text it would break the generator's rule that a degree is a whole number.
    QCOMPARE(info.Degree, QString());
    QCOMPARE(info.PCTUsed, QString());
    QCOMPARE(info.Index.Tablespace, "USERS");
    // Comes from the column aliased START_DATE, which the statement fills from the catalogue's
    // next refresh date.
    QCOMPARE(info.Refresh.StartWith.toString("yyyy/MM/dd HH:mm:ss"), "2024/01/31 08:05:00");
    QVERIFY(!info.Refresh.Next.isValid());
    QCOMPARE(info.Refresh.Interval, "SYSDATE + 1/24");
    // The rollback segment in the row is null. That is taken as the default segment, with the type
    // left empty.
    QVERIFY(info.Refresh.UseDefaultRollbackSegment);
    QCOMPARE(info.Refresh.RollbackSegmentType, QString());
    QCOMPARE(info.Comment, "totals");
    QCOMPARE(info.Privileges, grant("HR", "SELECT"));

    // A view that is not there loads empty.
    ScriptedDriver::reset();
    // The reply has a column but no row. info still holds the view loaded above, so the empty
    // fields checked below show that the loader clears the structure before filling it. A missing
    // view is not an error: the result stays true.
    ScriptedDriver::onMatch(QStringLiteral("ALL_MVIEWS"), ScriptedReply::rows({"OWNER"}));
    QVERIFY(LoadOracleMaterializedViewInfo(&conn, "SCOTT", "M'V", info));
    QCOMPARE(info.Name, QString());
    // Clearing returns this flag to true rather than false, so an empty definition also stands for
    // the default rollback segment.
    QVERIFY(info.Refresh.UseDefaultRollbackSegment);
    QVERIFY(info.Privileges.isEmpty());

    // The same pattern was answered above with an empty result and there was no reset in between.
    // The later reply has to win for the load to fail.
    ScriptedDriver::onMatch(QStringLiteral("ALL_MVIEWS"),
                            ScriptedReply::error(QStringLiteral("ORA-00942: no such view"), 942));
    // In place before the failing call, so that the message the loader shows is collected and can
    // be counted.
    DialogAnswers answers;
    QVERIFY(!LoadOracleMaterializedViewInfo(&conn, "SCOTT", "M'V", info));
    QCOMPARE(answers.Errors().size(), 1);
}

// The rows give the state of the check box, the text typed and the degree that should reach the
// definition.
void TestOracleMViews::mviewDegreeRead_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("degree");
    // A degree of 1 means no parallel work. The load statement treats it alike, as it reads a
    // catalogue degree of 1 as NOPARALLEL.
    QTest::newRow("a degree of 1 is none") << true << "1"
                                           << "";
    // Blanks around the number are trimmed before it is used.
    QTest::newRow("two") << true << " 2 "
                         << "2";
    // The check box decides: a number left in the edit does not count once the box is cleared.
    QTest::newRow("unchecked") << false << "8"
                               << "";
    // Left for the generator, which refuses it with a message.
    QTest::newRow("pasted text") << true << "4x"
                                 << "4x";
}

void TestOracleMViews::mviewDegreeRead()
{
    QFETCH(bool, checked);
    QFETCH(QString, typed);
    QFETCH(QString, degree);
    TOracleDesignMaterializedViewFrame frame;
    // The degree controls belong to PARALLEL and are off without it, as the enabling rules show.
    // The choice therefore comes first.
    frame.ParallelComboBox->setCurrentText(QStringLiteral("PARALLEL"));
    frame.DegreeCheckBox->setChecked(checked);
    frame.DegreeEdit->setText(typed);
    // EditedInfo reads the definition back from the widgets. It works on a bare frame with no
    // connection and nothing loaded.
    QCOMPARE(frame.EditedInfo(QStringLiteral("MV")).Degree, degree);
}

void TestOracleMViews::mviewEnablingRules_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("build");
    QTest::addColumn<QString>("parallel");
    QTest::addColumn<bool>("degreeChecked");
    QTest::addColumn<QString>("refresh");
    QTest::addColumn<bool>("useDefault");
    // Controls expected enabled ("+") or disabled ("-"), by object name.
    QTest::addColumn<QStringList>("expected");
    // No PARALLEL means no degree controls. The test body puts the index combo box at its first
    // entry, so the two index controls are expected off. The rollback segment name is open because
    // the default box is not checked.
    QTest::newRow("new, nothing chosen") << false << ""
                                         << "" << false << "" << false
                                         << QStringList{"-ReducedPrecisionComboBox",
                                                        "+TablespaceComboBox",
                                                        "+LoggingComboBox",
                                                        "-DegreeCheckBox",
                                                        "-DegreeEdit",
                                                        "+RefreshMethodComboBox",
                                                        "+RefreshRollbackSegmentNameEdit",
                                                        "-IndexTablespaceComboBox",
                                                        "-IndexInitTransEdit"};
    // A prebuilt table brings its own storage, so those controls go off. The degree pair is off
    // too, although PARALLEL is set and the box is checked: the build mode outranks the rule for
    // the degree.
    QTest::newRow("new, PREBUILT") << false << "PREBUILT"
                                   << "PARALLEL" << true << "" << false
                                   << QStringList{"+ReducedPrecisionComboBox",
                                                  "-TablespaceComboBox",
                                                  "-LoggingComboBox",
                                                  "-PCTFreeEdit",
                                                  "-CompressComboBox",
                                                  "-CacheComboBox",
                                                  "-ParallelComboBox",
                                                  "-DegreeCheckBox",
                                                  "-DegreeEdit"};
    // The build mode of a view that already exists no longer locks its storage, which can still be
    // altered. The tablespace stays locked. BuildModeComboBox is disabled by the test itself, so
    // its entry shows that the change handler does not switch it on again.
    QTest::newRow("existing, PREBUILT: storage stays enabled")
        << true << "PREBUILT"
        << "PARALLEL" << true << "" << false
        << QStringList{"-BuildModeComboBox", "-TablespaceComboBox", "+LoggingComboBox",
                       "+PCTFreeEdit",       "+ParallelComboBox",   "+DegreeCheckBox",
                       "+DegreeEdit"};
    QTest::newRow("parallel with degree checked")
        << false << "IMMEDIATE"
        << "PARALLEL" << true << "" << false << QStringList{"+DegreeCheckBox", "+DegreeEdit"};
    // Differs from the row above in the check box alone: the box stays open, while the edit
    // follows its state.
    QTest::newRow("parallel, degree unchecked")
        << false << "IMMEDIATE"
        << "PARALLEL" << false << "" << false << QStringList{"+DegreeCheckBox", "-DegreeEdit"};
    // The mode combo box is not in the list, since it has to stay usable for leaving NEVER again.
    QTest::newRow("NEVER turns every refresh control off")
        << false << ""
        << "" << false << "NEVER" << false
        << QStringList{"-RefreshMethodComboBox",
                       "-RefreshStartWithCheckBox",
                       "-RefreshNextCheckBox",
                       "-RefreshIntervalEdit",
                       "-RefreshWithComboBox",
                       "-RefreshConstraintsComboBox",
                       "-RefreshRollbackSegmentTypeComboBox",
                       "-RefreshDefaultRollbackCheckBox",
                       "-RefreshRollbackSegmentNameEdit"};
    // The check box stays on so that the choice can be undone; just the name it makes pointless is
    // locked.
    QTest::newRow("default rollback segment: no name")
        << false << ""
        << "" << false << "DEMAND" << true
        << QStringList{"+RefreshDefaultRollbackCheckBox", "-RefreshRollbackSegmentNameEdit"};
}

void TestOracleMViews::mviewEnablingRules()
{
    QFETCH(bool, existing);
    QFETCH(QString, build);
    QFETCH(QString, parallel);
    QFETCH(bool, degreeChecked);
    QFETCH(QString, refresh);
    QFETCH(bool, useDefault);
    QFETCH(QStringList, expected);
    TOracleDesignMaterializedViewFrame frame;
    // Nothing is loaded here, so the two marks of an existing view are set by hand: a LoadedInfo
    // with a name, and the locked build mode that a loaded page shows.
    if (existing) {
        frame.LoadedInfo = mview();
        frame.BuildModeComboBox->setEnabled(false);
    }
    frame.BuildModeComboBox->setCurrentText(build);
    // Called directly because a combo box sends no change signal when the text set is the one it
    // already has, as with the empty build mode on a new frame. Without the call, such a row would
    // not run the rules.
    frame.BuildModeComboBoxChange();
    frame.ParallelComboBox->setCurrentText(parallel);
    frame.DegreeCheckBox->setChecked(degreeChecked);
    frame.RefreshModeComboBox->setCurrentText(refresh);
    frame.RefreshDefaultRollbackCheckBox->setChecked(useDefault);
    // The handler is called by hand here for the same reason: the first entry may already be the
    // current one.
    frame.UsingIndexComboBox->setCurrentIndex(0);
    frame.UsingIndexComboBoxChange();
    for (const QString &entry : expected) {
        // The first character is the expected state, the rest the object name: "-DegreeEdit" looks
        // up DegreeEdit and expects it disabled.
        auto *control = frame.findChild<QWidget *>(entry.mid(1));
        // Stops at a name that no widget has, before the pointer is used below, and reports the
        // entry.
        QVERIFY2(control, qPrintable(entry));
        // isEnabled() is also false when a parent widget is disabled. A "+" entry thus needs its
        // group box enabled too, and a "-" entry may be met by the group alone.
        QVERIFY2(control->isEnabled() == entry.startsWith(u'+'), qPrintable(entry));
    }
}

// Opened from its node as a user without the DBA views: the page loads through the ALL_ views,
// an option change is saved as its ALTER, and a change no ALTER can make keeps the page
// modified with a message.
void TestOracleMViews::mviewPageSaves()
{
    // Exists before the page is opened, so that the check below also covers errors raised while
    // loading.
    DialogAnswers answers;
    OraclePages::OpenedPage page = openMViewPage();
    auto *frame = qobject_cast<TOracleDesignMaterializedViewFrame *>(page.Frame);
    QVERIFY(frame);
    QCOMPARE(answers.Errors(), QStringList());
    QStringList captions;
    for (int i = 0; i < frame->PageControl->count(); ++i)
        captions << frame->PageControl->tabText(i);
    QCOMPARE(captions, (QStringList{"Definition", "Advance", "Refresh", "Comment", "Security",
                                    "SQL Preview"}));
    const QStringList ran = ScriptedDriver::statements();
    QVERIFY(ran.contains(MViewLoad));
    QVERIFY(ran.contains(grantsLoad("ALL_TAB_PRIVS", "TABLE_SCHEMA")));
    // A statement naming a DBA_ view would fail for this user on a real server. MViewLoad has the
    // alias NEXT_DATE with an underscore, so the second condition does not hit it.
    for (const QString &statement : ran)
        QVERIFY2(!statement.contains("DBA_") && !statement.contains("NEXTDATE"),
                 qPrintable(statement));
    QCOMPARE(frame->DefinitionFrame->SynEdit->text(), "SELECT a FROM t");
    QCOMPARE(frame->RefreshIntervalEdit->text(), "SYSDATE + 1/24");
    QVERIFY(frame->RefreshStartWithCheckBox->isChecked());
    // The schedule loaded as text fills the interval edit above and leaves the pair of controls
    // for a fixed next date unset.
    QVERIFY(!frame->RefreshNextCheckBox->isChecked());
    QVERIFY(frame->RefreshNextDateTimePicker->IsEmpty());
    QCOMPARE(frame->TablespaceComboBox->currentText(), "USERS");
    QVERIFY(!frame->BuildModeComboBox->isEnabled());
    // Follows from the catalogue degree DEFAULT, which loads as no degree.
    QVERIFY(!frame->DegreeCheckBox->isChecked());
    // Filling the controls fires their change handlers as well. That must not count as an edit, or
    // a freshly opened page would ask to be saved.
    QVERIFY(!frame->GetModified());

    // The start date cleared through its check box.
    frame->RefreshStartWithCheckBox->setChecked(false);
    QVERIFY(frame->GetModified());
    // Drops the statements of opening the page but keeps the replies, so the first logged
    // statement below is the first one of the save.
    ScriptedDriver::clearLog();
    QVERIFY(frame->SaveBtnClick());
    // The generated script ends in a semicolon, the statement sent does not. value(0) gives an
    // empty string if nothing ran, so a silent save fails this comparison instead of reading past
    // the list.
    QCOMPARE(ScriptedDriver::statements().value(0),
             "ALTER MATERIALIZED VIEW \"SCOTT\".\"M'V\" REFRESH START WITH TO_DATE(NULL, "
             "'YYYY/MM/DD HH24:MI:SS')");
    QVERIFY(!frame->GetModified());
    QCOMPARE(answers.Errors(), QStringList());

    // A change to ROWID refresh cannot be made: nothing runs, the edit and the mark stay.
    frame->RefreshWithComboBox->setCurrentText(QStringLiteral("PRIMARY KEY"));
    // The catalogue row has ROWID, and going from ROWID to PRIMARY KEY is allowed. The loaded side
    // is therefore set by hand to make the choice of ROWID below the refused direction.
    frame->LoadedInfo.Refresh.With = QStringLiteral("PRIMARY KEY");
    frame->RefreshWithComboBox->setCurrentText(QStringLiteral("ROWID"));
    ScriptedDriver::clearLog();
    QVERIFY(!frame->SaveBtnClick());
    // The refusal comes from the generator, ahead of any execution, so the log has to be empty
    // rather than hold a part of the save.
    QCOMPARE(ScriptedDriver::statements(), QStringList());
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY(frame->GetModified());

    // With an empty query nothing can be saved.
    frame->DefinitionFrame->SynEdit->setText(QString());
    // Brings the actions up to date with the emptied editor before their state is read.
    frame->UpdateCommandStates();
    QVERIFY(!frame->SaveBtn->defaultAction()->isEnabled());
    QVERIFY(!frame->SaveAsBtn->defaultAction()->isEnabled());
}

// A new query re-creates the view: when its CREATE fails after the DROP ran, the loaded view is
// created again, so the failed save does not leave the schema without it.
void TestOracleMViews::mviewFailedRecreatePutsViewBack()
{
    DialogAnswers answers;
    OraclePages::OpenedPage page = openMViewPage();
    auto *frame = qobject_cast<TOracleDesignMaterializedViewFrame *>(page.Frame);
    QVERIFY(frame);
    frame->DefinitionFrame->SynEdit->setText(QStringLiteral("SELECT b FROM t"));
    // Registered after the page is open and aimed at the new query alone. [^;]* also runs across
    // line breaks, so the pattern reaches from CREATE to SELECT b; the CREATE that puts back
    // SELECT a does not match and succeeds.
    ScriptedDriver::onMatch(QStringLiteral("^CREATE MATERIALIZED VIEW[^;]*SELECT b FROM t"),
                            ScriptedReply::error(QStringLiteral("ORA-00904: invalid"), 904));
    ScriptedDriver::clearLog();
    QVERIFY(!frame->SaveBtnClick());
    const QStringList ran = ScriptedDriver::statements();
    // Guards the indexing below: with fewer than three statements ran[2] would read past the list.
    // The message shows what did run.
    QVERIFY2(ran.size() >= 3, qPrintable(ran.join("\n--\n")));
    QCOMPARE(ran[0], "DROP MATERIALIZED VIEW \"SCOTT\".\"M'V\"");
    QVERIFY(ran[1].endsWith("AS\nSELECT b FROM t"));
    // The view put back is the loaded one, with its old query and its schedule, not a bare CREATE.
    QVERIFY2(ran[2].startsWith("CREATE MATERIALIZED VIEW \"SCOTT\".\"M'V\"") &&
                 ran[2].contains("NEXT SYSDATE + 1/24") && ran[2].endsWith("AS\nSELECT a FROM t"),
             qPrintable(ran[2]));
    // DROP removed the comment together with the view, so putting the view back includes it. The
    // text 'totals' comes from the catalogue row.
    QVERIFY(ran.contains("COMMENT ON MATERIALIZED VIEW \"SCOTT\".\"M'V\" IS 'totals'"));
    // One message, about the CREATE that failed. Putting the view back works and must not add
    // another or hide the first.
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY(answers.Errors()[0].contains("ORA-00904"));
    // The new query stays in the editor and the page stays modified, so the user can correct it
    // and save again.
    QVERIFY(frame->GetModified());
    QCOMPARE(frame->DefinitionFrame->SynEdit->text(), "SELECT b FROM t");
}

// Like the view's table: edited, loaded, expected lines. A log can be created or extended, so
// there is no row that drops one and makes it anew.
void TestOracleMViews::logSQL_data()
{
    QTest::addColumn<TOracleMaterializedViewLogInfo>("edited");
    QTest::addColumn<TOracleMaterializedViewLogInfo>("loaded");
    QTest::addColumn<QStringList>("expected");
    const TOracleMaterializedViewLogInfo none;
    const QString t = QStringLiteral("\"SCOTT\".\"EMP\"");
    const QString alter = "ALTER MATERIALIZED VIEW LOG ON " + t;

    QTest::newRow("nothing chosen")
        << mlog() << none << QStringList{"CREATE MATERIALIZED VIEW LOG ON " + t + u';'};
    // Parallel holds the degree itself here, "2", where the view keeps the word and the number in
    // two fields. The flags "OS" come out as OBJECT ID,SEQUENCE in one WITH list.
    TOracleMaterializedViewLogInfo every = mlog("OS");
    every.Tablespace = QStringLiteral("USERS");
    every.Logging = QStringLiteral("NOLOGGING");
    every.Cache = QStringLiteral("CACHE");
    every.Parallel = QStringLiteral("2");
    every.NewValues = QStringLiteral("INCLUDING");
    QTest::newRow("every clause") << every << none
                                  << QStringList{"CREATE MATERIALIZED VIEW LOG ON " + t,
                                                 "TABLESPACE \"USERS\"",
                                                 "NOLOGGING",
                                                 "CACHE",
                                                 "PARALLEL 2",
                                                 "WITH OBJECT ID,SEQUENCE",
                                                 "INCLUDING NEW VALUES;"};
    // With the primary key chosen, the columns are not put into the WITH list but added by a
    // second statement, an ALTER after a blank line. The quote within B"C is doubled in the quoted
    // name.
    QTest::newRow("primary key, row id and two columns")
        << mlog("PR", {"A", "B\"C"}) << none
        << QStringList{"CREATE MATERIALIZED VIEW LOG ON " + t, "WITH PRIMARY KEY,ROWID;", "", alter,
                       "ADD (\"A\",\"B\"\"C\");"};
    // Without the primary key, the columns fit into the WITH list and one statement is enough.
    QTest::newRow("row id and two columns")
        << mlog("R", {"A", "B"}) << none
        << QStringList{"CREATE MATERIALIZED VIEW LOG ON " + t, "WITH ROWID,(\"A\",\"B\");"};
    // With no table to put the log on, the result is an empty list, not a broken CREATE.
    QTest::newRow("no master table") << TOracleMaterializedViewLogInfo() << none << QStringList{};

    const TOracleMaterializedViewLogInfo loaded = existingLog();
    QTest::newRow("unchanged") << loaded << loaded << QStringList{};
    TOracleMaterializedViewLogInfo sequence = existingLog("PS");
    sequence.Name = loaded.Name;
    // Loaded with P, edited to PS: just the addition is written, not what the log already records.
    QTest::newRow("Sequence added") << sequence << loaded << QStringList{alter, "ADD SEQUENCE;"};
    // Force alone is enough for a statement, although no recorded property differs from the loaded
    // log.
    TOracleMaterializedViewLogInfo force = loaded;
    force.ForceOnAlter = true;
    QTest::newRow("Force alone") << force << loaded
                                 << QStringList{"ALTER MATERIALIZED VIEW LOG FORCE ON " + t + u';'};
    // The parts form one ALTER, so the semicolon comes after the last. The primary key was loaded
    // and is not repeated; ROWID and the column share one ADD, and the new values clause is
    // attached to it.
    TOracleMaterializedViewLogInfo extended = existingLog("PR");
    extended.Cache = QStringLiteral("CACHE");
    extended.Parallel = QStringLiteral("4");
    extended.FilterColumns = {QStringLiteral("SAL")};
    extended.NewValues = QStringLiteral("INCLUDING");
    QTest::newRow("extended") << extended << loaded
                              << QStringList{alter, "CACHE", "PARALLEL 4",
                                             "ADD ROWID,(\"SAL\") INCLUDING NEW VALUES;"};
}

void TestOracleMViews::logSQL()
{
    QFETCH(TOracleMaterializedViewLogInfo, edited);
    QFETCH(TOracleMaterializedViewLogInfo, loaded);
    QFETCH(QStringList, expected);
    QCOMPARE(GenerateOracleMaterializedViewLogSQL(edited, loaded), expected);
    // As for the views: where no log was loaded, both generators have to return the same script.
    if (loaded.Name.isEmpty())
        QCOMPARE(GenerateOracleMaterializedViewLogCreateSQL(edited), expected);
}

void TestOracleMViews::logRefuses_data()
{
    QTest::addColumn<TOracleMaterializedViewLogInfo>("edited");
    QTest::addColumn<QString>("error");
    // The log was loaded with the primary key and the edit clears it. ALTER offers ADD but nothing
    // to take it out again.
    TOracleMaterializedViewLogInfo rowid = existingLog();
    rowid.PrimaryKey = false;
    QTest::newRow("what the log records cannot be taken out")
        << rowid
        << "This change cannot be made to the existing materialized view log (Primary Key): a "
           "log can only be extended. Change it back, or drop the log and create it anew.";
    TOracleMaterializedViewLogInfo parallel = existingLog();
    parallel.Parallel = QStringLiteral("two");
    QTest::newRow("degree not a number") << parallel << "Parallel \"two\" is not a whole number.";
}

void TestOracleMViews::logRefuses()
{
    QFETCH(TOracleMaterializedViewLogInfo, edited);
    QFETCH(QString, error);
    // The loaded side is the plain existingLog() with its default flag P, which the rows start
    // from too.
    QCOMPARE(errorOf([&] { GenerateOracleMaterializedViewLogSQL(edited, existingLog()); }), error);
}

void TestOracleMViews::logNameLength_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("tableLength");
    QTest::addColumn<bool>("refused");
    // The server names the log MLOG$_ plus the table name, six characters more. Names may have 30
    // characters in 11g, so 24 + 6 = 30 fits and 25 + 6 = 31 does not. In 12.2 the limit is 128,
    // so 122 fits and 123 does not.
    QTest::newRow("11g, 24 characters") << 11002000 << 24 << false;
    QTest::newRow("11g, 25 characters") << 11002000 << 25 << true;
    QTest::newRow("12.2, 122 characters") << 12002000 << 122 << false;
    QTest::newRow("12.2, 123 characters") << 12002000 << 123 << true;
}

// The server would shorten a longer name, and the tree would name a log that is not there.
void TestOracleMViews::logNameLength()
{
    QFETCH(int, version);
    QFETCH(int, tableLength);
    QFETCH(bool, refused);
    const QString table(tableLength, u'T');
    const QString error = errorOf([&] { CheckOracleMaterializedViewLogName(table, version); });
    // Uses the difference between a null and an empty text: errorOf returns null when nothing was
    // raised.
    QCOMPARE(!error.isNull(), refused);
    // When the name is refused, the message has to quote the complete log name. An accepted name
    // skips this check.
    QVERIFY(!refused || error.contains("MLOG$_" + table));
}

void TestOracleMViews::logLoads_data()
{
    QTest::addColumn<bool>("isDBA");
    QTest::addColumn<QString>("filter");
    QTest::newRow("DBA") << true
                         << "SELECT f.COLUMN_NAME\nFROM SYS.DBA_MVIEW_LOG_FILTER_COLS f\nWHERE "
                            "f.OWNER='SCOTT' AND f.NAME='EMP'";
    // The user cannot read the filter column catalogue, so the names come from the log table
    // itself, less what the server put there: columns ending in $$, hidden SYS_NC columns, and the
    // master's primary key columns. ESCAPE '!' makes the underscore in SYS_NC a literal one
    // instead of a wildcard.
    QTest::newRow("not a DBA: the log table's own columns")
        << false
        << "SELECT c.COLUMN_NAME\nFROM SYS.ALL_TAB_COLUMNS c\nWHERE c.OWNER='SCOTT' AND "
           "c.TABLE_NAME='MLOG$_EMP'\nAND c.COLUMN_NAME NOT LIKE '%$$' AND c.COLUMN_NAME NOT "
           "LIKE 'SYS!_NC%' ESCAPE '!'\nAND NOT EXISTS (SELECT 1 FROM SYS.ALL_CONS_COLUMNS k, "
           "SYS.ALL_CONSTRAINTS p\nWHERE p.OWNER=k.OWNER AND p.CONSTRAINT_NAME=k.CONSTRAINT_NAME "
           "AND p.CONSTRAINT_TYPE='P'\nAND p.OWNER=c.OWNER AND p.TABLE_NAME='EMP' AND "
           "k.COLUMN_NAME=c.COLUMN_NAME)\nORDER BY c.COLUMN_ID";
}

void TestOracleMViews::logLoads()
{
    QFETCH(bool, isDBA);
    QFETCH(QString, filter);
    TMConnection conn;
    ScriptedDialect::connect(conn, QStringLiteral("scripted-oracle"), 0, isDBA);
    // "RS" stands for a log with row ids and a sequence but no primary key, which the checks below
    // expect back as flags.
    answerLog(QStringLiteral("RS"), QStringLiteral("INCLUDING"));
    // The alias is f for a DBA and c otherwise. One reply serves both rows, and the comparison of
    // statements tells them apart.
    ScriptedDriver::onMatch(QStringLiteral("^SELECT (f|c)\\.COLUMN_NAME"),
                            ScriptedReply::rows({"COLUMN_NAME"}).row({"SAL"}).row({"COMM"}));
    TOracleMaterializedViewLogInfo info;
    QVERIFY(LoadOracleMaterializedViewLogInfo(&conn, "SCOTT", "MLOG$_EMP", info));
    // The first statement is compared with what its own builder returns, so this shows that the
    // loader uses the builder but does not pin its text. The filter statement is pinned in full.
    QCOMPARE(ScriptedDriver::statements(),
             (QStringList{OracleMaterializedViewLogSQL("SCOTT", "MLOG$_EMP"), filter}));
    QCOMPARE(info.Master, "EMP");
    QVERIFY(info.RowID && info.Sequence && !info.PrimaryKey && !info.ObjectID);
    QCOMPARE(info.NewValues, "INCLUDING");
    QCOMPARE(info.FilterColumns, (QStringList{"SAL", "COMM"}));
    // The catalogue row has no column for the degree, so the field stays empty.
    QCOMPARE(info.Parallel, QString());
}

// Opened from its node: the log's options are locked; checking Sequence saves the ADD. A new
// log is saved on the chosen table and followed under the name the server gives it.
void TestOracleMViews::logPageSaves()
{
    OraclePages::answerSchemas();
    ScriptedDriver::onMatch(QStringLiteral("ORDER BY L\\.LOG_TABLE"),
                            ScriptedReply::rows({"LOG_TABLE", "VALID", "CREATED", "LAST_DDL_TIME"})
                                .row({"MLOG$_EMP", "Yes", nullptr, nullptr}));
    // The list of master tables. HAS_PRIMARYKEY and IS_OBJECT decide which options a new log on
    // the table may have: EMP allows the primary key, but not the object id.
    ScriptedDriver::onMatch(QStringLiteral("WHERE T\\.OBJECT_TYPE='TABLE'"),
                            ScriptedReply::rows({"OBJECT_NAME", "IS_OBJECT", "HAS_PRIMARYKEY"})
                                .row({"DEPT", "NO", "NO"})
                                .row({"EMP", "NO", "YES"}));
    answerLog(QStringLiteral("P"), QStringLiteral("EXCLUDING"));
    // Alias c is the statement reading the log's own columns, alias A below the one reading the
    // master's. The patterns differ in that letter alone, so they must not be shortened.
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.ALL_TAB_COLUMNS c"),
                            ScriptedReply::rows({"COLUMN_NAME"}).row({"SAL"}));
    // PRI marks EMPNO as part of the primary key. The page is expected to leave it out of the list
    // of filter columns.
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.ALL_TAB_COLUMNS A"),
                            ScriptedReply::rows({"COLUMN_NAME", "PRI"})
                                .row({"EMPNO", "YES"})
                                .row({"SAL", nullptr})
                                .row({"COMM", nullptr}));
    answerTablespaces();
    DialogAnswers answers;
    OraclePages::OpenedPage page =
        OraclePages::openFromNode({"SCOTT", "Materialized View Logs"}, QStringLiteral("MLOG$_EMP"));
    auto *frame = qobject_cast<TOracleDesignMaterializedViewLogFrame *>(page.Frame);
    QVERIFY(frame);
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(frame->TableComboBox->currentText(), "EMP");
    QVERIFY(!frame->TableComboBox->isEnabled());
    QVERIFY(frame->PrimaryKeyCheckBox->isChecked());
    QVERIFY(!frame->PrimaryKeyCheckBox->isEnabled());
    QVERIFY(frame->SequenceCheckBox->isEnabled());
    // Three master columns less the key EMPNO leave SAL and COMM, in this order.
    QCOMPARE(frame->FieldsListBox->count(), 2);
    QCOMPARE(frame->FieldsListBox->item(0)->checkState(), Qt::Checked);
    // SAL is already recorded in the log. A log cannot lose a column, so the entry is checked and
    // locked.
    QVERIFY(!(frame->FieldsListBox->item(0)->flags() & Qt::ItemIsEnabled));
    QVERIFY(!frame->SaveAsBtn->defaultAction()->isVisible());
    QVERIFY(!frame->GetModified());

    frame->SequenceCheckBox->setChecked(true);
    // Item 1 is COMM, which the log does not record yet. Together with the sequence it has to give
    // a single ADD.
    frame->FieldsListBox->item(1)->setCheckState(Qt::Checked);
    QVERIFY(frame->GetModified());
    ScriptedDriver::clearLog();
    QVERIFY(frame->SaveBtnClick());
    QCOMPARE(ScriptedDriver::statements().value(0),
             "ALTER MATERIALIZED VIEW LOG ON \"SCOTT\".\"EMP\"\nADD SEQUENCE,(\"COMM\")");
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(frame->GetObjectName(), "MLOG$_EMP");

    // A new log on a table typed in, not in the list: the WITH options are off.
    auto *created =
        qobject_cast<TOracleDesignMaterializedViewLogFrame *>(OraclePages::newFromFolder(page));
    QVERIFY(created);
    // Nothing is known about BONUS, neither its key nor its columns, so there is nothing to offer.
    created->TableComboBox->setEditText(QStringLiteral("BONUS"));
    QVERIFY(!created->RowIDCheckBox->isEnabled());
    QVERIFY(!created->FieldsListBox->isEnabled());
    // Typing a listed name is enough to bring its options back, without picking it from the list.
    created->TableComboBox->setEditText(QStringLiteral("EMP"));
    QVERIFY(created->PrimaryKeyCheckBox->isEnabled());
    QVERIFY(!created->ObjectIDCheckBox->isEnabled());
    created->PrimaryKeyCheckBox->setChecked(true);
    ScriptedDriver::clearLog();
    QVERIFY(created->SaveBtnClick());
    QCOMPARE(ScriptedDriver::statements().value(0),
             "CREATE MATERIALIZED VIEW LOG ON \"SCOTT\".\"EMP\"\nWITH PRIMARY KEY");
    // The statement log was read before this. The name comes back as the one in answerLog's row,
    // whose pattern also fits the lookup by master table.
    QCOMPARE(created->GetObjectName(), "MLOG$_EMP");

    // The page follows the name the catalogue gives the new log.
    auto *second = qobject_cast<TOracleDesignMaterializedViewLogFrame *>(
        OraclePages::newFromFolder(page));
    QVERIFY(second);
    second->TableComboBox->setEditText(QStringLiteral("DEPT"));
    // Given as exact text because answerLog's pattern fits this statement too and would answer
    // MLOG$_EMP. The name MLOG$_DEPT1 differs from MLOG$_DEPT, so a page that composed the name
    // itself would fail the check below.
    ScriptedDriver::on("SELECT m.LOG_TABLE\nFROM SYS.ALL_MVIEW_LOGS m\nWHERE m.LOG_OWNER='SCOTT' "
                       "AND m.MASTER='DEPT'",
                       ScriptedReply::rows({"LOG_TABLE"}).row({"MLOG$_DEPT1"}));
    QVERIFY(second->SaveBtnClick());
    QCOMPARE(second->GetObjectName(), "MLOG$_DEPT1");
    QCOMPARE(answers.Errors(), QStringList());
}

// Creates the application object that the widgets need and runs the slots. As the class with
// Q_OBJECT sits in a source file, the generated moc code has to be included after it.
QTEST_MAIN(TestOracleMViews)
#include "tst_oraclemviews.moc"
