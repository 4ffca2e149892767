// Exports a 1,000,000-row table with the export's own query and exporters (the settings the
// export frame gives by default) and compares with the servers' own clients writing the same
// rows to a file: CSV against psql's \copy and against mariadb --batch, INSERT statements
// against pg_dump --inserts (both without column lists).
#include "benchsupport.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "data/export/csvsettingfrm.h"
#include "data/export/mcsvexporter.h"
#include "data/export/msqlexporter.h"
#include "data/export/sqlsettingfrm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace
{

using Bench::ReadSetting;
using Bench::RunPeer;
using Bench::Setting;

// Opening the SELECT and writing the file, as the export thread does for one object.
double ExportOnce(TMConnection &Connection, const QString &Select, TCustomFileExporter &Exporter,
                  const QString &File)
{
    // The clock starts before the query is built and stops after Close, so the figure holds the
    // open, the reading, the writing and the close. Connecting is not in it, as Connection is
    // already open.
    QElapsedTimer timer;
    timer.start();
    TMReadOnlyQuery query(&Connection);
    // These settings have to be in place before Reopen, which runs the SELECT with them.
    query.BatchRows = 1000;
    query.Unidirectional = true;
    query.BulkRead = true;
    query.SetSQL(Select);
    query.Reopen();
    // The exporter keeps a pointer to this local query, which dies on return. That is why main
    // makes a new exporter for each call and only destroys it afterwards.
    Exporter.Dataset = &query;
    Exporter.FileName = File;
    Exporter.Execute();
    query.Close();
    return timer.nsecsElapsed() / 1e9;
}

// One output format measured on one server. Kind has to equal the Kind of a Server entry, or the
// case is never run.
struct Case {
    QString Name;
    QString Kind;
    // A factory and not an exporter, since each run needs an unused one.
    std::function<std::unique_ptr<TCustomFileExporter>()> MakeExporter;
    QString Extension;
    // Returns the peer's time in seconds; a negative value means no usable time and is left out of
    // the best.
    std::function<double(const Setting &, const QString &File)> Peer;
};

// One database server with the statements that build, fill and remove its test table.
struct Server {
    QString Kind;
    QString Protocol;
    const char *Env;
    // Run in list order: the schema or database has to exist before the table in it.
    QStringList Create;
    QString Fill;
    QString Drop;
};

} // namespace

// Returns 1 when a server threw an exception. A server without settings is skipped and a peer
// without a time is ignored, and neither changes the status.
int main(int argc, char *argv[])
{
    // The format frames are widgets; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while QApplication is built, so the variable has to be set
    // before this line. A value already in the environment is kept.
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int rows = int(Bench::NumberArgument(args, QStringLiteral("rows"), 1000000));
    // An empty list means no filter: both servers are tried.
    const QStringList only = Bench::KindsArgument(args, {});
    // The process id keeps runs at the same time apart: process 4321 works in bench_export_4321.
    const QString schema =
        QStringLiteral("bench_export_%1").arg(QCoreApplication::applicationPid());
    const QString table = schema + QStringLiteral(".t");
    const QString select = QStringLiteral("SELECT * FROM ") + table;
    QTemporaryDir dir;

    // The values exercise the exporters: the text holds a quote that an INSERT has to escape, and
    // b outgrows 32 bits (row 1,000,000 gives 1000003000000), hence the bigint cast. The text is
    // 32 + 4 = 36 characters and bin is 64 hex digits, so 32 bytes; both fit their columns. Row
    // 123456 gets n = 23456 / 100 = 234.56. The doubled percent sign becomes a single one after
    // the arguments are filled in. MariaDB's seq_1_to_N tables supply the row numbers.
    QList<Server> servers{
        {QStringLiteral("postgresql"),
         QStringLiteral("postgresql"),
         "QUORNELL_TEST_PG",
         {QStringLiteral("CREATE SCHEMA %1").arg(schema),
          QStringLiteral("CREATE TABLE %1 (i integer, b bigint, v varchar(40), n numeric(12,2), "
                         "ts timestamp, bin bytea)")
              .arg(table)},
         QStringLiteral(
             "INSERT INTO %1 SELECT g, g * 1000003::bigint, md5(g::text) || 'ab''c', "
             "(g %% 100000) / 100.0, timestamp '2020-01-01' + g * interval '1 second', "
             "decode(md5(g::text) || md5((-g)::text), 'hex') FROM generate_series(1, %2) g")
             .arg(table)
             .arg(rows)
             .replace(QStringLiteral("%%"), QStringLiteral("%")),
         QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema)},
        {QStringLiteral("mysql"),
         QStringLiteral("mysql"),
         "QUORNELL_TEST_MYSQL",
         {QStringLiteral("CREATE DATABASE %1").arg(schema),
          QStringLiteral("CREATE TABLE %1 (i int, b bigint, v varchar(40), n decimal(12,2), "
                         "ts datetime, bin varbinary(32))")
              .arg(table)},
         QStringLiteral("INSERT INTO %1 SELECT seq, seq * 1000003, concat(md5(seq), 'ab''c'), "
                        "(seq %% 100000) / 100, '2020-01-01' + interval seq second, "
                        "unhex(concat(md5(seq), md5(-seq))) FROM seq_1_to_%2")
             .arg(table)
             .arg(rows)
             .replace(QStringLiteral("%%"), QStringLiteral("%")),
         QStringLiteral("DROP DATABASE %1").arg(schema)}};

    // No header line, because the peers write none either. The frame dies on return, so the
    // exporter must hold all it needs once ApplyTo is done.
    auto csv = [] {
        auto e = std::make_unique<TMCSVExporter>();
        TCSVSettingFrame frame;
        frame.SetColumnsHeader(false);
        frame.ApplyTo(*e);
        return std::unique_ptr<TCustomFileExporter>(std::move(e));
    };
    // The PostgreSQL kind is fixed here because only the PostgreSQL case uses this factory.
    // TableName is set after ApplyTo, so the schema-qualified name is the one that stays.
    auto inserts = [table] {
        auto e = std::make_unique<TMSQLExporter>();
        TSQLSettingFrame frame;
        frame.SetStatementKind(skInsert);
        frame.ApplyTo(*e, DatabaseKind::PostgreSQL);
        e->FormatSettings().TableName = table;
        return std::unique_ptr<TCustomFileExporter>(std::move(e));
    };
    // psql runs \copy on the client side, so the file lands on this machine and not on the
    // server's.
    const QString copy = QStringLiteral("\\copy (%1) to '%2' csv");
    // The peer lambdas hold main's locals by reference, so they must not outlive main.
    QList<Case> cases{
        {QStringLiteral("csv"), QStringLiteral("postgresql"), csv, QStringLiteral("txt"),
         [&](const Setting &s, const QString &File) {
             // -X keeps the user's psqlrc from changing the run. libpq reads PGPASSWORD, which
             // keeps the password out of the argument list.
             return RunPeer(Bench::PgProgram(QStringLiteral("psql")),
                            {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"),
                             s.host, QStringLiteral("-p"), QString::number(s.port),
                             QStringLiteral("-U"), s.user, QStringLiteral("-d"), s.database,
                             QStringLiteral("-c"), copy.arg(select, File)},
                            QStringLiteral("PGPASSWORD"), s.password, QString());
         }},
        {QStringLiteral("csv"), QStringLiteral("mysql"), csv, QStringLiteral("txt"),
         [&](const Setting &s, const QString &File) {
             // --quick prints rows as they arrive instead of holding the whole result first. The
             // TCP option matters for localhost, which would otherwise mean the Unix socket and
             // ignore the port. The client prints to standard output, so File goes to RunPeer;
             // psql and pg_dump are told the file name themselves.
             return RunPeer(QStringLiteral("mariadb"),
                            {QStringLiteral("--batch"), QStringLiteral("--quick"),
                             QStringLiteral("--skip-column-names"),
                             QStringLiteral("--protocol=TCP"), QStringLiteral("-h"), s.host,
                             QStringLiteral("-P"), QString::number(s.port), QStringLiteral("-u"),
                             s.user, QStringLiteral("-e"), select},
                            QStringLiteral("MYSQL_PWD"), s.password, File);
         }},
        {QStringLiteral("insert"), QStringLiteral("postgresql"), inserts, QStringLiteral("sql"),
         [&](const Setting &s, const QString &File) {
             return RunPeer(Bench::PgProgram(QStringLiteral("pg_dump")),
                            {QStringLiteral("--inserts"), QStringLiteral("--data-only"),
                             QStringLiteral("-t"), table, QStringLiteral("-h"), s.host,
                             QStringLiteral("-p"), QString::number(s.port), QStringLiteral("-U"),
                             s.user, QStringLiteral("-f"), File, s.database},
                            QStringLiteral("PGPASSWORD"), s.password, QString());
         }}};

    int status = 0;
    for (const Server &server : servers) {
        if (!only.isEmpty() && !only.contains(server.Kind))
            continue;
        const Setting s = ReadSetting(server.Env);
        if (s.host.isEmpty()) {
            fprintf(stderr, "%s is not set; skipping %s\n", server.Env, qPrintable(server.Kind));
            continue;
        }
        // Declared outside the try block so the drop below can still use it after a failure.
        TMConnection connection;
        TestSupport::configureLive(connection, server.Protocol, s);
        try {
            connection.Connect();
            for (const QString &sql : server.Create)
                connection.ExecuteSQL(sql);
            // Filling happens once per server and outside the timed part; its cases all read the
            // same table.
            connection.ExecuteSQL(server.Fill);
            for (const Case &c : cases) {
                if (c.Kind != server.Kind)
                    continue;
                const QString ours = dir.filePath(c.Name + QStringLiteral("-ours.") + c.Extension);
                const QString peerFile =
                    dir.filePath(c.Name + QStringLiteral("-peer.") + c.Extension);
                // Best of two runs each, alternating, so both see a warm server cache.
                double best = -1, peer = -1, peak = 0;
                for (int run = 0; run < 2; ++run) {
                    auto exporter = c.MakeExporter();
                    // Reset just before the export and read just after it, so neither the fill nor
                    // the peer's run counts.
                    Bench::ResetPeakMemory();
                    const double t = ExportOnce(connection, select, *exporter, ours);
                    peak = qMax(peak, Bench::PeakMemoryMB());
                    // The time kept is the lower of the two runs, while the peak kept is the
                    // higher. -1 stands for no time yet.
                    if (best < 0 || t < best)
                        best = t;
                    const double p = c.Peer(s, peerFile);
                    if (p >= 0 && (peer < 0 || p < peer))
                        peer = p;
                }
                // The sizes have to be read before the files are removed below. They show whether
                // both sides wrote a similar amount.
                printf("# %s %s ours_mb=%.1f peer_mb=%.1f peak_rss_mb=%.0f\n", qPrintable(c.Name),
                       qPrintable(server.Kind), QFileInfo(ours).size() / 1048576.0,
                       QFileInfo(peerFile).size() / 1048576.0, peak);
                // A ratio above 1 means the export was slower: 2.0 s against 1.6 s gives 1.25.
                // Without a peer time it prints peer=-1.000 and ratio=0.00.
                printf("export %s %s rows=%d ours=%.3f peer=%.3f ratio=%.2f\n", qPrintable(c.Name),
                       qPrintable(server.Kind), rows, best, peer, peer > 0 ? best / peer : 0.0);
                // Output to a pipe is buffered in full, so without the flush a result would show
                // up late.
                fflush(stdout);
                QFile::remove(ours);
                QFile::remove(peerFile);
            }
        } catch (const std::exception &e) {
            // An exception ends this server's remaining cases, but the loop goes on to the next
            // server.
            fprintf(stderr, "%s: %s\n", qPrintable(server.Kind), e.what());
            status = 1;
        }
        // Runs after success and failure alike. An error here is dropped, since after a failed
        // connect there is nothing to remove.
        try {
            connection.ExecuteSQL(server.Drop);
        } catch (...) {
        }
    }
    return status;
}
