// Opens the data page of a 5,000,000-row table (count and first page), then shows its middle
// and its last page, against the server's own client running the same statements with the
// rows written to /dev/null, all in one session (as the page's are) that times each statement.
// The frame's statements run on the main thread; a 10 ms timer there measures the longest
// stall of the event loop.
#include "benchsupport.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/mysql/mysqldatasetfrm.h"
#include "dbms/postgresql/postgresqldatasetfrm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

namespace
{
using Bench::ReadSetting;
using Bench::Setting;
using Bench::TStallWatch;

struct Case {
    QString kind;
    const char *env;
    QStringList create;
    // Still holds one %1, which RunCase replaces with the number of rows.
    QString fill;
    QString drop;
    // Gives a new frame that already names its table; RunCase takes ownership.
    std::function<TDataSetFrame *()> makeFrame;
    // The peer's seconds for each statement, run in one session.
    std::function<QList<double>(const Setting &, const QStringList &)> peer;
};

void RunCase(const Case &c, int rows)
{
    const Setting s = ReadSetting(c.env);
    if (s.host.isEmpty()) {
        fprintf(stderr, "%s is not set; skipping %s\n", c.env, qPrintable(c.kind));
        return;
    }
    TMConnection connection;
    TestSupport::configureLive(connection, c.kind, s);
    connection.Connect();
    for (const QString &sql : c.create)
        connection.ExecuteSQL(sql);
    // Destroyed after the frame and before the connection, as locals go in reverse order: the page
    // is gone when its table is dropped, and the connection is still open. It stands before the
    // fill, so a failed fill is cleaned up too.
    struct Drop {
        TMConnection &connection;
        QString sql;
        ~Drop()
        {
            try {
                connection.ExecuteSQL(sql);
            } catch (...) {
            }
        }
    } drop{connection, c.drop};
    connection.ExecuteSQL(c.fill.arg(rows));

    std::unique_ptr<TDataSetFrame> frame(c.makeFrame());
    frame->resize(1000, 700);
    frame->show();
    frame->SetConnection(&connection);
    frame->ObjectType = ItemType::Table;
    // Has to agree with the 1000 in the calculation of pages below.
    frame->PageSizeEdit->setText(QStringLiteral("1000"));
    // Opening the page also counts the rows, so the peer needs the same count to do equal work. It
    // is built here because GetQuery gives the page's own statement.
    const QString countSQL =
        QStringLiteral("SELECT COUNT(*) FROM\n") +
        QuoteQualifiedName({frame->GetContainer(), frame->ObjectName}, frame->GetDatabaseKind());

    TStallWatch stalls;
    qint64 longestStall = 0;
    struct Step {
        const char *name;
        std::function<void()> run;
        double ours = -1, peer = -1;
        // What the peer has to run for this step; the number of entries also tells how many of its
        // times belong to the step.
        QStringList statements;
    };
    // Rounds up, so a partly filled last page counts: 5,000,000 rows give 5000 pages and 1001 rows
    // give 2. The middle of 5000 is page 2500.
    const int pages = (rows + 999) / 1000;
    // The steps build on each other: the page is opened first, and the other two move within it.
    Step steps[] = {{"open", [&] { frame->OpenData(1); }, -1, -1, QStringList()},
                    {"middle", [&] { frame->ShowPage(pages / 2); }, -1, -1, QStringList()},
                    {"last", [&] { frame->ShowPage(pages); }, -1, -1, QStringList()}};
    // Best of two rounds, ours and the peer's alternating, both on a warm server cache. The
    // page runs its steps on one open session; so does the peer, timing each statement.
    for (int round = 0; round < 2; ++round) {
        QStringList statements;
        for (Step &step : steps) {
            stalls.Reset();
            // The grid paints the page before the next step.
            const double ours = Bench::TimeInLoop(step.run, 20);
            longestStall = qMax(longestStall, stalls.LongestMs());
            // Without this check a page that failed to open would pass for a very fast one.
            if (!frame->GetQuery() || !frame->GetQuery()->Active())
                throw Exception(QStringLiteral("%1: the page did not open").arg(step.name));
            if (step.ours < 0 || ours < step.ours)
                step.ours = ours;
            // Read after the step has run, so the peer gets the very statement the page used, with
            // its paging.
            step.statements = QStringList{frame->GetQuery()->SQLText()};
            if (QLatin1String(step.name) == QLatin1String("open"))
                step.statements.prepend(countSQL);
            statements << step.statements;
        }
        const QList<double> times = c.peer(s, statements);
        // The round is given up for the peer alone; our times from it stay. If both rounds fail,
        // peer stays -1 and the ratio prints as 0.00.
        if (times.isEmpty()) {
            fprintf(stderr, "%s: the peer's session failed\n", qPrintable(c.kind));
            continue;
        }
        // Walks the flat list of times in the order the statements were added: open takes entries
        // 0 and 1 (count and page), middle entry 2 and last entry 3. The peer has to return one
        // time for each statement.
        qsizetype at = 0;
        for (Step &step : steps) {
            double peer = 0;
            for (qsizetype i = 0; i < step.statements.size(); ++i)
                peer += times[at++];
            if (step.peer < 0 || peer < step.peer)
                step.peer = peer;
        }
    }
    for (const Step &step : steps)
        printf("page %s %s rows=%d ours=%.3f peer=%.3f ratio=%.2f\n", qPrintable(c.kind), step.name,
               rows, step.ours, step.peer, step.peer > 0 ? step.ours / step.peer : 0.0);
    // The longest stall over all steps and both rounds, not that of the fastest run.
    printf("page %s longest_event_loop_stall_ms=%lld\n", qPrintable(c.kind), longestStall);
    fflush(stdout);
}
} // namespace

int main(int argc, char *argv[])
{
    // A platform set from outside is kept, so the page can also be watched in a real window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int rows = int(Bench::NumberArgument(args, QStringLiteral("rows"), 5000000));
    const QStringList kinds =
        Bench::KindsArgument(args, {QStringLiteral("postgresql"), QStringLiteral("mysql")});
    const QString name = QStringLiteral("bench_page_%1").arg(QCoreApplication::applicationPid());
    QList<Case> cases;
    // The fill goes through arg twice. Here %1 becomes the schema and %2 becomes the text "%1",
    // left for the row count; both are replaced in one pass, so the new marker is not filled by
    // mistake. Afterwards %% turns into the modulo sign, which gives row 100 the grp 3.
    cases << Case{
        QStringLiteral("postgresql"),
        "QUORNELL_TEST_PG",
        {QStringLiteral("CREATE SCHEMA %1").arg(name),
         QStringLiteral("CREATE TABLE %1.t (id integer PRIMARY KEY, grp integer, v varchar(40), "
                        "ts timestamp)")
             .arg(name)},
        QStringLiteral("INSERT INTO %1.t SELECT g, g %% 97, md5(g::text), timestamp '2020-01-01' "
                       "+ g * interval '1 second' FROM generate_series(1, %2) g")
            .arg(name, QStringLiteral("%1"))
            .replace(QStringLiteral("%%"), QStringLiteral("%")),
        QStringLiteral("DROP SCHEMA %1 CASCADE").arg(name),
        [name] {
            auto *frame = new TPostgreSQLDataSetFrame;
            frame->Schema = name;
            frame->ObjectName = QStringLiteral("t");
            return frame;
        },
        [](const Setting &s, const QStringList &sql) { return Bench::RunPsqlSession(s, sql); }};
    // The rows come from MariaDB's sequence tables, where the name carries the range:
    // seq_1_to_5000000 yields 1 to 5,000,000. The row count therefore ends up inside a table name.
    // A database takes the place of the schema, so dropping it removes the table as well.
    cases << Case{
        QStringLiteral("mysql"),
        "QUORNELL_TEST_MYSQL",
        {QStringLiteral("CREATE DATABASE %1").arg(name),
         QStringLiteral("CREATE TABLE %1.t (id int PRIMARY KEY, grp int, v varchar(40), "
                        "ts datetime)")
             .arg(name)},
        QStringLiteral("INSERT INTO %1.t SELECT seq, seq %% 97, md5(seq), '2020-01-01' + "
                       "interval seq second FROM seq_1_to_%2")
            .arg(name, QStringLiteral("%1"))
            .replace(QStringLiteral("%%"), QStringLiteral("%")),
        QStringLiteral("DROP DATABASE %1").arg(name),
        [name] {
            auto *frame = new TMySQLDataSetFrame;
            frame->Database = name;
            frame->ObjectName = QStringLiteral("t");
            return frame;
        },
        [](const Setting &s, const QStringList &sql) { return Bench::RunMariaDBSession(s, sql); }};
    return Bench::RunCases<Case>(cases, kinds, [&](const Case &c) { RunCase(c, rows); });
}
