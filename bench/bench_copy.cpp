// Copies a 1,000,000-row, 6-column table from one MariaDB database to another through the copy
// objects thread, and compares with the server's own tools piping the same table across:
// mariadb-dump | mariadb. Prints the process's peak memory too.
#include "benchsupport.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "data/copyobjectsthread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <cstdio>
#include <sys/resource.h>

namespace
{

using Bench::ReadSetting;
using Bench::Setting;

QString Scalar(TMConnection &Conn, const QString &Sql)
{
    const Access::ExecResult r = Conn.Execute(Sql);
    return r.rows && r.rows->rowCount() ? QString::fromUtf8(r.rows->value(0, 0)) : QString();
}

double PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double Ours(TMConnection &Conn, const QString &From, const QString &To, const QString &Table,
            QString &Error)
{
    QElapsedTimer timer;
    timer.start();
    auto *thread = new TCopyObjectsThread;
    thread->Sources.push_back({&Conn, ItemType::Table, From, Table});
    thread->Target = {&Conn, To, {}, true};
    thread->OnMessage = [&Error](const QString &Text, bool IsError) {
        if (IsError)
            Error += Text;
    };
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    return timer.nsecsElapsed() / 1e9;
}

// mariadb-dump of the table piped into mariadb on the other database.
double Peer(const Setting &S, const QString &From, const QString &To, const QString &Table)
{
    const QString connection =
        QStringLiteral("--protocol=TCP -h %1 -P %2 -u %3").arg(S.host).arg(S.port).arg(S.user);
    const QString command = QStringLiteral("set -o pipefail; mariadb-dump %1 %2 %3 | mariadb %1 %4")
                                .arg(connection, From, Table, To);
    return Bench::RunPeer(QStringLiteral("bash"), {QStringLiteral("-c"), command},
                          QStringLiteral("MYSQL_PWD"), S.password);
}

// The table's rows as the mariadb client prints them, hashed.
QByteArray ClientDigest(const Setting &S, const QString &Database, const QString &Table)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), S.password);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("bash"),
                  {QStringLiteral("-c"),
                   QStringLiteral("set -o pipefail; mariadb --protocol=TCP -h %1 -P %2 -u %3 -N -B "
                                  "-e 'SELECT * FROM `%4`.`%5` ORDER BY id' | md5sum")
                       .arg(S.host)
                       .arg(S.port)
                       .arg(S.user, Database, Table)});
    process.waitForFinished(-1);
    return process.exitCode() == 0 ? process.readAllStandardOutput().trimmed() : QByteArray();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int rows = int(Bench::NumberArgument(args, QStringLiteral("rows"), 1000000));
    const Setting s = ReadSetting("QUORNELL_TEST_MYSQL");
    if (s.host.isEmpty()) {
        fprintf(stderr, "QUORNELL_TEST_MYSQL is not set\n");
        return 1;
    }
    TMConnection conn;
    TestSupport::configureLive(conn, QStringLiteral("mysql"), s);
    conn.Connect();
    const QString tag = QString::number(QCoreApplication::applicationPid());
    const QString src = QStringLiteral("bench_copy_src_") + tag;
    const QString ours = QStringLiteral("bench_copy_ours_") + tag;
    const QString peer = QStringLiteral("bench_copy_peer_") + tag;
    const QString table = QStringLiteral("items");
    struct Drop {
        TMConnection &Conn;
        QStringList Databases;
        ~Drop()
        {
            for (const QString &db : Databases) {
                try {
                    Conn.ExecuteSQL(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(db));
                } catch (...) {
                }
            }
        }
    } drop{conn, {src, ours, peer}};
    try {
        conn.ExecuteSQL(QStringLiteral("CREATE DATABASE `%1`").arg(src));
        conn.ExecuteSQL(QStringLiteral("CREATE TABLE `%1`.`%2` (id INT PRIMARY KEY, "
                                       "name VARCHAR(60), amount DECIMAL(12,2), born DATE, "
                                       "stamp DATETIME, note TEXT) ENGINE=InnoDB "
                                       "DEFAULT CHARSET=utf8mb4")
                            .arg(src, table));
        conn.ExecuteSQL(
            QStringLiteral("INSERT INTO `%1`.`%2` SELECT seq, CONCAT('Name ', seq, ', \"q\"'), "
                           "(seq %% 100000) + (seq %% 100) / 100, "
                           "DATE '2000-01-01' + INTERVAL (seq %% 20000) DAY, "
                           "TIMESTAMP '2000-01-01 00:00:05' + INTERVAL seq MINUTE, "
                           "CONCAT('note ', seq * 7) FROM seq_1_to_%3")
                .arg(src, table)
                .arg(rows)
                .replace(QLatin1String("%%"), QLatin1String("%")));
        const double before = PeakRssMb();
        // Best of two runs each, alternating, into fresh databases.
        double best = -1, bestPeer = -1;
        QString oursRows, peerRows, error;
        for (int run = 0; run < 2; ++run) {
            for (const QString &db : {ours, peer}) {
                conn.ExecuteSQL(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(db));
                conn.ExecuteSQL(QStringLiteral("CREATE DATABASE `%1`").arg(db));
            }
            const double o = Ours(conn, src, ours, table, error);
            if (best < 0 || o < best)
                best = o;
            oursRows =
                Scalar(conn, QStringLiteral("SELECT COUNT(*) FROM `%1`.`%2`").arg(ours, table));
            const double p = Peer(s, src, peer, table);
            if (p >= 0 && (bestPeer < 0 || p < bestPeer))
                bestPeer = p;
            peerRows =
                Scalar(conn, QStringLiteral("SELECT COUNT(*) FROM `%1`.`%2`").arg(peer, table));
        }
        const QByteArray original = ClientDigest(s, src, table);
        const bool equal = !original.isEmpty() && original == ClientDigest(s, ours, table);
        if (!error.isEmpty())
            fprintf(stderr, "copy: %s\n", qPrintable(error));
        printf("copy mysql rows=%d ours_rows=%s peer_rows=%s ours=%.3f peer=%.3f "
               "cli_equal=%d peak_rss_mb=%.1f rss_before_mb=%.1f ratio=%.2f\n",
               rows, qPrintable(oursRows), qPrintable(peerRows), best, bestPeer, int(equal),
               PeakRssMb(), before, bestPeer > 0 ? best / bestPeer : 0.0);
        fflush(stdout);
    } catch (const std::exception &e) {
        fprintf(stderr, "copy: %s\n", e.what());
        return 1;
    }
    return 0;
}
