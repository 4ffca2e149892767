// Runs a script of single-row INSERTs (100 MB unless --mb=N) with the script-file runner on
// PostgreSQL and MariaDB, against psql -f and mariadb reading the same file.

#include "benchconnection.h"
#include "core/mquery.h"
#include "data/executesqlfiledlg.h"
#include "data/executesqlfilefrm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace
{

using Bench::ReadSetting;
using Bench::RunMariaDB;
using Bench::RunPeer;
using Bench::Setting;

// Writes single-row INSERTs into Table until the file holds Bytes; the number of rows.
qint64 WriteScript(const QString &FileName, const QString &Table, qint64 Bytes)
{
    QFile file(FileName);
    // The -1 becomes the expected row count, which no count(*) can equal, so Measure then reports
    // a failure.
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    qint64 rows = 0;
    QByteArray chunk;
    // Counts the text still waiting in chunk, so the file passes Bytes by less than one statement;
    // with Bytes at 0 the file stays empty and the result is 0.
    while (file.size() + chunk.size() < Bytes) {
        ++rows;
        // One arg() call fills both %2 markers with the row number. Row 1 gets v = '1eef', which
        // is 7919 in hexadecimal.
        chunk += QStringLiteral("INSERT INTO %1 (i, v, note) VALUES (%2, '%3', 'row %2 of the "
                                "script, a line of text');\n")
                     .arg(Table)
                     .arg(rows)
                     .arg(QString::number(rows * 7919, 16))
                     .toUtf8();
        // Writing out after each 1 MiB keeps memory use flat whatever the size of the script.
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    // The last statements, too few to pass the 1 MiB mark, are still in chunk.
    file.write(chunk);
    return rows;
}

// Seconds the runner took on the file; -1 when it reported an error.
double RunOnRunner(TMConnection &Connection, const QString &FileName)
{
    // The dialog owns the run's frame and is never shown; it must outlive the run, hence the wait
    // before returning.
    TExecuteSQLFileDialog dialog;
    TExecuteSQLFileFrame *frame = dialog.ExecuteSQLFileCtrl;
    frame->SetConnection(&Connection);
    bool failed = false;
    QElapsedTimer clock;
    clock.start();
    frame->ExecuteFile(FileName);
    // Errors would show a box: watch the thread's message instead.
    if (frame->Thread) {
        // The handler already in place is kept and still receives each message that is not an
        // error; errors stop in the wrapper, which only notes them in failed.
        auto message = frame->Thread->OnMessage;
        frame->Thread->OnMessage = [&failed, message](const QString &Text, bool IsError) {
            if (IsError) {
                failed = true;
                fprintf(stderr, "%s\n", qPrintable(Text));
                return;
            }
            if (message)
                message(Text, IsError);
        };
    }
    // Wait in the event loop, as the dialog does, not spinning beside the worker.
    Bench::WaitInLoop([&] { return !frame->Thread && !frame->Running; }, 10);
    // A run that ended without an error message still gives a time here; Measure checks the row
    // count as well.
    return failed ? -1 : clock.nsecsElapsed() / 1e9;
}

// Goes through the field's text; text that is not a number becomes 0.
qint64 CountRows(TMConnection &Connection, const QString &Table)
{
    TMReadOnlyQuery query(&Connection);
    query.OpenSQL(QStringLiteral("SELECT count(*) FROM ") + Table);
    return query.Fields()[0]->AsString().toLongLong();
}

// Both sides start from an empty table and must leave exactly Rows rows, so a partial load returns
// 1 and prints no timing.
int Measure(const char *Kind, TMConnection &Connection, const QString &Table,
            const QString &FileName, qint64 Rows, double Megabytes,
            const std::function<double()> &Peer)
{
    Connection.ExecuteSQL(QStringLiteral("DELETE FROM ") + Table);
    // Reset just before the run and read just after it, so that the peak covers neither the
    // writing of the script nor the count query.
    Bench::ResetPeakMemory();
    const double ours = RunOnRunner(Connection, FileName);
    const double peak = Bench::PeakMemoryMB();
    if (ours < 0 || CountRows(Connection, Table) != Rows) {
        fprintf(stderr, "%s: the runner did not insert every row\n", Kind);
        return 1;
    }
    // Without this the peer's rows would add to the runner's: with 500 statements the count would
    // be 1000 and the check below would fail.
    Connection.ExecuteSQL(QStringLiteral("DELETE FROM ") + Table);
    const double peer = Peer();
    if (peer < 0 || CountRows(Connection, Table) != Rows) {
        fprintf(stderr, "%s: the peer did not insert every row\n", Kind);
        return 1;
    }
    printf("# %s peak_rss_mb=%.0f\n", Kind, peak);
    printf("script inserts %s mb=%.0f statements=%lld ours=%.3f peer=%.3f ratio=%.2f\n", Kind,
           Megabytes, Rows, ours, peer, ours / peer);
    fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Holds both the application's data folder and the script. Declared before app, it is removed
    // only after app is gone.
    QTemporaryDir folder;
    qputenv("XDG_DATA_HOME", folder.path().toUtf8());
    QApplication app(argc, argv);
    const double megabytes =
        Bench::NumberArgument(app.arguments().mid(1), QStringLiteral("mb"), 100);
    const QString table = QStringLiteral("bench_script_%1").arg(QCoreApplication::applicationPid());
    const QString fileName = folder.filePath(QStringLiteral("inserts.sql"));
    // Written once for both servers, so the table name inside the script must be the one passed to
    // OnServer. A size of 0.5 comes to 524,288 bytes.
    const qint64 rows = WriteScript(fileName, table, qint64(megabytes * 1024 * 1024));
    int status = 0;
    const QString create =
        QStringLiteral("CREATE TABLE %1 (i INTEGER, v VARCHAR(40), note VARCHAR(80))").arg(table);

    const Setting pg = ReadSetting("QUORNELL_TEST_PG");
    status |= Bench::OnServer(
        "postgresql", QStringLiteral("postgresql"), pg, table, {create}, [&](TMConnection &Conn) {
            return Measure("postgresql", Conn, table, fileName, rows, megabytes, [&] {
                // -X skips the user's psqlrc, which could change the run, and -q drops the INSERT
                // tag psql would print per statement. ON_ERROR_STOP makes psql quit with an error
                // status at the first failing statement instead of carrying on.
                return RunPeer(Bench::PgProgram(QStringLiteral("psql")),
                               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"),
                                pg.host, QStringLiteral("-p"), QString::number(pg.port),
                                QStringLiteral("-U"), pg.user, QStringLiteral("-d"), pg.database,
                                QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                QStringLiteral("-f"), fileName},
                               QStringLiteral("PGPASSWORD"), pg.password);
            });
        });
    const Setting my = ReadSetting("QUORNELL_TEST_MYSQL");
    status |= Bench::OnServer(
        "mariadb", QStringLiteral("mysql"), my, table, {create}, [&](TMConnection &Conn) {
            return Measure("mariadb", Conn, table, fileName, rows, megabytes,
                           [&] { return RunMariaDB(my, QString(), fileName); });
        });
    return status;
}
