// Reads a 1,000,000-row result whole, every field as text, and compares with the server's own
// command-line client writing the same SELECT to /dev/null; prints beside it the client
// library's own fastest read of the rows (PostgreSQL's binary COPY, MariaDB's binary protocol)
// and our time over that.
#include "bareclient.h"
#include "benchsupport.h"
#include "platform/access/dbconnection.h"
#include "platform/access/dbquery.h"
#include "platform/dataset/field.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>
#include <cstdio>
#include <sys/resource.h>

namespace
{

using Bench::ReadSetting;
using Bench::RunPeer;
using Bench::Setting;

// Linux gives ru_maxrss in kilobytes. It is the highest value since the process began and never
// falls, so it can't be split between cases run in one process.
double PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// User plus system time since the process started; callers take the difference of two calls.
double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Ours {
    double seconds = 0;
    double cpu = 0;    // this process's processor time, all threads
    double opened = 0; // seconds until the open returned
    // Each field adds the size of its text plus one, as for a separator: the texts 1 and 1000003
    // add 2 + 8 = 10.
    qint64 textBytes = 0;
    qint64 rows = 0;
};

// Asking each field for AsString puts the conversion to text into the measured time, as the peer
// has to print text too.
Ours ReadAll(TDBConnection &connection, const QString &sql)
{
    QElapsedTimer timer;
    timer.start();
    const double cpu = CpuSeconds();
    Ours result;
    TDBReadOnlyQuery query(&connection);
    query.SetSQL(sql);
    query.Open();
    // Taken from the same clock as the total, so the open is a part of seconds and not an addition
    // to it.
    result.opened = timer.nsecsElapsed() / 1e9;
    const int count = query.FieldCount();
    for (query.First(); !query.Eof(); query.Next()) {
        for (int i = 0; i < count; ++i)
            result.textBytes += query.Fields().Fields(i)->AsString().size() + 1;
        ++result.rows;
    }
    // Closed before the clock is read, so the cost of ending the query counts.
    query.Close();
    result.seconds = timer.nsecsElapsed() / 1e9;
    result.cpu = CpuSeconds() - cpu;
    return result;
}

struct Case {
    QString kind;
    QString protocol;
    const char *env;
    // Statements separated by line breaks, run in order.
    QString create;
    // Still holds a %1, which RunCase replaces with the row count.
    QString fill;
    QString drop;
    QString select;
    std::function<double(const Setting &)> peer;
    // The client library alone; -1 when it failed.
    std::function<double(const Setting &)> bare;
};

// Builds the table, measures the three readers in turn, prints the result and drops the table.
// Exceptions from connecting, filling or reading go on to the caller.
void RunCase(const Case &c, int rows)
{
    const Setting s = ReadSetting(c.env);
    if (s.host.isEmpty()) {
        fprintf(stderr, "%s is not set; skipping %s\n", c.env, qPrintable(c.kind));
        return;
    }
    TDBConnection connection;
    TestSupport::configureLive(connection, c.protocol, s);
    connection.Connect();
    for (const QString &sql : c.create.split(u'\n', Qt::SkipEmptyParts))
        connection.ExecuteDirect(sql);
    connection.ExecuteDirect(c.fill.arg(rows));
    // Drops the schema however the function is left from here on, also when a read throws. It is
    // declared after connection, so it is destroyed first, while the connection still exists.
    struct Drop {
        TDBConnection &connection;
        QString sql;
        ~Drop()
        {
            // An exception leaving a destructor would end the process, so a failed drop is
            // ignored.
            try {
                connection.ExecuteDirect(sql);
            } catch (...) {
            }
        }
    } drop{connection, c.drop};

    // Best of two runs each, alternating, so both see a warm server cache.
    Ours best;
    double peer = -1, bare = -1;
    for (int run = 0; run < 2; ++run) {
        const Ours ours = ReadAll(connection, c.select);
        // The whole record is replaced, so cpu and opened come from the same run as the best time.
        if (run == 0 || ours.seconds < best.seconds)
            best = ours;
        const double p = c.peer(s);
        // A negative time is a failed run and is skipped; peer stays -1 only if both runs fail.
        // The bare time below follows the same rule.
        if (p >= 0 && (peer < 0 || p < peer))
            peer = p;
        const double b = c.bare(s);
        if (b >= 0 && (bare < 0 || b < bare))
            bare = b;
    }
    printf("# %s text_mb=%.1f open=%.3f cpu=%.3f\n", qPrintable(c.kind), best.textBytes / 1048576.0,
           best.opened, best.cpu);
    // A ratio of 0.00 means there was no time to divide by; 1.2 s against a peer's 1.6 s gives
    // 0.75. The memory figure covers all this process has done so far, the bare reads included.
    printf("fetch %s rows=%lld ours=%.3f peer=%.3f bare=%.3f bare_ratio=%.2f rss_mb=%.0f "
           "ratio=%.2f\n",
           qPrintable(c.kind), best.rows, best.seconds, peer, bare,
           bare > 0 ? best.seconds / bare : 0.0, PeakRssMb(), peer > 0 ? best.seconds / peer : 0.0);
    // Half the server's own client is below what the client library alone takes to read the
    // rows: no reader built on it can get there.
    if (peer > 0 && bare > 0 && bare > peer / 2)
        printf("# %s half_peer=%.3f is below bare=%.3f: the client library alone takes longer\n",
               qPrintable(c.kind), peer / 2, bare);
    fflush(stdout);
}

} // namespace

// With several kinds the process only starts one child per kind and measures nothing itself; with
// one kind it runs the case.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int rows = int(Bench::NumberArgument(args, QStringLiteral("rows"), 1000000));
    const QStringList kinds =
        Bench::KindsArgument(args, {QStringLiteral("postgresql"), QStringLiteral("mysql")});
    // A child process has an id of its own, so its schema name differs from its parent's and its
    // sibling's.
    const QString schema = QStringLiteral("bench_fetch_%1").arg(QCoreApplication::applicationPid());
    const QString select = QStringLiteral("SELECT * FROM %1.t").arg(schema);
    QList<Case> cases;
    // The fill text is completed in two steps: here %1 becomes the schema and %2 becomes a new %1,
    // which RunCase later replaces with the row count. So generate_series(1, %2) turns into (1,
    // %1) and then (1, 1000000). The text is 32 + 8 = 40 characters, the full width of v. Seven
    // md5 texts make 224 hex digits, cut to 200, which decode to 100 bytes.
    cases << Case{QStringLiteral("postgresql"),
                  QStringLiteral("postgresql"),
                  "QUORNELL_TEST_PG",
                  QStringLiteral("CREATE SCHEMA %1\nCREATE TABLE %1.t (i integer, b bigint, "
                                 "v varchar(40), n numeric(12,2), ts timestamp, bin bytea)")
                      .arg(schema),
                  QStringLiteral("INSERT INTO %1.t SELECT g, g * 1000003::bigint, "
                                 "md5(g::text) || 'abcdefgh', (g % 100000) / 100.0, "
                                 "timestamp '2020-01-01' + g * interval '1 second', "
                                 "decode(substr(repeat(md5(g::text), 7), 1, 200), 'hex') "
                                 "FROM generate_series(1, %2) g")
                      .arg(schema, QStringLiteral("%1")),
                  QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema),
                  select,
                  [select](const Setting &s) { return Bench::RunPsql(s, select); },
                  [select](const Setting &s) {
                      // A new client for each run. If it isn't ok the result is -1, which RunCase
                      // leaves out. The row count is needed only for the call.
                      Bench::BarePg bare(s);
                      qint64 rows = 0;
                      return bare.ok() ? bare.readAll(select, rows) : -1.0;
                  }};
    // The row count ends up inside a table name here: seq_1_to_%2 becomes seq_1_to_%1 and then
    // seq_1_to_1000000, a table of MariaDB's sequence engine. The doubled percent sign is the
    // modulo operator once replaced.
    cases << Case{QStringLiteral("mysql"),
                  QStringLiteral("mysql"),
                  "QUORNELL_TEST_MYSQL",
                  QStringLiteral("CREATE DATABASE %1\nCREATE TABLE %1.t (i int, b bigint, "
                                 "v varchar(40), n decimal(12,2), ts datetime, bin varbinary(100))")
                      .arg(schema),
                  QStringLiteral("INSERT INTO %1.t SELECT seq, seq * 1000003, "
                                 "concat(md5(seq), 'abcdefgh'), (seq %% 100000) / 100, "
                                 "'2020-01-01' + interval seq second, "
                                 "unhex(substr(repeat(md5(seq), 7), 1, 200)) "
                                 "FROM seq_1_to_%2")
                      .arg(schema, QStringLiteral("%1"))
                      .replace(QStringLiteral("%%"), QStringLiteral("%")),
                  QStringLiteral("DROP DATABASE %1").arg(schema),
                  select,
                  [select](const Setting &s) {
                      // --quick makes the client print rows as they come, without storing the
                      // result first, and the TCP option makes it honour the port even for
                      // localhost.
                      return RunPeer(QStringLiteral("mariadb"),
                                     {QStringLiteral("--batch"), QStringLiteral("--quick"),
                                      QStringLiteral("--skip-column-names"),
                                      QStringLiteral("--protocol=TCP"), QStringLiteral("-h"),
                                      s.host, QStringLiteral("-P"), QString::number(s.port),
                                      QStringLiteral("-u"), s.user, QStringLiteral("-e"), select},
                                     QStringLiteral("MYSQL_PWD"), s.password);
                  },
                  [select](const Setting &s) {
                      Bench::BareMariaDB bare(s);
                      qint64 rows = 0;
                      return bare.ok() ? bare.readAll(select, rows) : -1.0;
                  }};
    // One process per server, so each peak memory figure is that server's alone.
    if (kinds.size() > 1) {
        int status = 0;
        for (const QString &kind : kinds) {
            QProcess child;
            // The child writes straight to this process's output, so its result lines need no
            // copying.
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            // The child gets a single kind, so it takes the path below and starts no children of
            // its own. The row count is passed on, or the child would use the default.
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--rows=%1").arg(rows), kind});
            // -1 waits without a limit, as the default of 30 seconds could be too short for a
            // large table. Waiting here also keeps the servers' runs from overlapping.
            child.waitForFinished(-1);
            // The exit codes are combined, so a later success does not hide an earlier failure.
            status |= child.exitCode();
        }
        return status;
    }
    return Bench::RunCases<Case>(cases, kinds, [&](const Case &c) { RunCase(c, rows); });
}
