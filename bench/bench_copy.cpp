// Copies a 1,000,000-row, 6-column table between two databases of the same kind through the
// copy objects thread, and compares with the server's own tools moving the same table:
// mariadb-dump | mariadb, pg_dump | psql, sqlite3 .dump | sqlite3, and for Firebird isql
// running the program's INSERT export of the rows in one transaction; and a keyless SQLite table
// copied into its own file against CREATE TABLE ... AS SELECT. Each copy is checked
// against the source through the kind's own client, and the peak memory of the copy is printed.
// scripts/bench copy [mysql,postgresql,sqlite,sqlite-one-file,firebird] [--rows=N]
#include "benchsupport.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "data/copyobjectsthread.h"
#include "data/export/msqlexporter.h"
#include "data/export/sqlsettingfrm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace
{

using Bench::ReadSetting;
using Bench::Setting;

// The first column of the first row as text, or a null string if the statement gives no row. The
// TargetRows functions use it for counts, so an empty count in the printed line means that no
// count was read.
QString Scalar(TMConnection &Conn, const QString &Sql)
{
    const Access::ExecResult r = Conn.Execute(Sql);
    return r.rows && r.rows->rowCount() ? QString::fromUtf8(r.rows->value(0, 0)) : QString();
}

// Seconds the copy thread took to copy Table with its rows; its errors in Error. Taken names
// the target already holds, so that the copy takes a name of its own.
double Ours(TMConnection &From, const QString &FromContainer, TMConnection &To,
            const QString &ToContainer, const QString &Table, QString &Error,
            const QStringList &Taken = {})
{
    QElapsedTimer timer;
    timer.start();
    auto *thread = new TCopyObjectsThread;
    thread->Sources.push_back({&From, ItemType::Table, FromContainer, Table});
    thread->Target = {&To, ToContainer, Taken, true};
    // Only errors are kept, one after another without a separator. Ours does not return before the
    // thread has finished, so the reference to Error stays valid for it.
    thread->OnMessage = [&Error](const QString &Text, bool IsError) {
        if (IsError)
            Error += Text;
    };
    // The loop belongs to the calling thread, so quit arrives as a queued event: a copy that ends
    // before exec() is entered still ends the loop. Events of this thread also go on being handled
    // during the copy.
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    // A copy that failed returns its seconds as well; only Error tells it apart.
    const double seconds = timer.nsecsElapsed() / 1e9;
    return seconds;
}

// The md5 of what a shell pipeline prints (a client listing a table's rows); empty on failure.
QByteArray Digest(const QString &Pipeline, const QString &EnvName, const QString &Password)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The client finds its password in the environment variable it knows, so the command line does
    // not carry it. SQLite has none and passes an empty name.
    if (!EnvName.isEmpty())
        env.insert(EnvName, Password);
    process.setProcessEnvironment(env);
    // Without pipefail the exit code would be that of md5sum alone, and a client that failed would
    // give the digest of its partial or empty output.
    process.start(QStringLiteral("bash"),
                  {QStringLiteral("-c"),
                   QStringLiteral("set -o pipefail; ") + Pipeline + QStringLiteral(" | md5sum")});
    process.waitForFinished(-1);
    return process.exitCode() == 0 ? process.readAllStandardOutput().trimmed() : QByteArray();
}

// Puts Text into single quotes, where bash takes everything literally. A quote inside closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
QString ShellQuote(const QString &Text)
{
    QString quoted = Text;
    return u'\'' + quoted.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

// One kind's databases: the source is made and filled once, the two targets are made fresh
// before each run.
struct Kind {
    QString Name;
    // Run calls Setup once, then twice FreshTargets, Ours, TargetRows(false), Peer and
    // TargetRows(true), then ClientDigest, and Cleanup last. The lambdas hold the connections by
    // reference, so these must outlive the Kind.
    std::function<void()> Setup;
    std::function<void()> FreshTargets;
    std::function<double(QString &Error)> Ours;
    std::function<double()> Peer;
    std::function<QString(bool Peer)> TargetRows;
    // The rows as the kind's client lists them: 0 source, 1 ours, 2 peer.
    std::function<QByteArray(int Which)> ClientDigest;
    // Runs even if Setup broke off half way, so it must cope with databases that were never made.
    // What it throws is dropped.
    std::function<void()> Cleanup;
};

void Run(const Kind &K, int Rows)
{
    // Declared before Setup is called, so that Cleanup runs on the way out after an exception too.
    // The catch is needed because an exception that leaves a destructor ends the program.
    struct Clean {
        const Kind &K;
        ~Clean()
        {
            try {
                K.Cleanup();
            } catch (...) {
            }
        }
    } clean{K};
    K.Setup();
    // Best of two runs each, alternating, into fresh targets.
    double best = -1, bestPeer = -1, peak = 0;
    QString oursRows, peerRows, error;
    for (int run = 0; run < 2; ++run) {
        K.FreshTargets();
        // The peak is read straight after the copy and before the peer starts, so the peer's run
        // does not count in it; the larger of the two runs is printed.
        Bench::ResetPeakMemory();
        const double o = K.Ours(error);
        peak = qMax(peak, Bench::PeakMemoryMB());
        if (best < 0 || o < best)
            best = o;
        oursRows = K.TargetRows(false);
        const double p = K.Peer();
        if (p >= 0 && (bestPeer < 0 || p < bestPeer))
            bestPeer = p;
        peerRows = K.TargetRows(true);
    }
    // Taken after the timing, from the targets of the second run, since FreshTargets has replaced
    // those of the first.
    const QByteArray original = K.ClientDigest(0);
    // An empty digest is a failure. Without this test a client that fails for source and target
    // alike would count as equal.
    const bool equal = !original.isEmpty() && original == K.ClientDigest(1);
    const bool peerEqual = !original.isEmpty() && original == K.ClientDigest(2);
    if (!error.isEmpty())
        fprintf(stderr, "copy %s: %s\n", qPrintable(K.Name), qPrintable(error));
    // ratio is our best time over the peer's: 2 seconds against 4 print 0.50, so below 1 the copy
    // thread is the faster. It prints 0.00 if no peer run succeeded.
    printf("copy %s rows=%d ours_rows=%s peer_rows=%s ours=%.3f peer=%.3f cli_equal=%d "
           "peer_equal=%d peak_rss_mb=%.1f ratio=%.2f\n",
           qPrintable(K.Name), Rows, qPrintable(oursRows), qPrintable(peerRows), best, bestPeer,
           int(equal), int(peerEqual), peak, bestPeer > 0 ? best / bestPeer : 0.0);
    fflush(stdout);
}

// The process id keeps the databases of two benchmarks running at once apart. applicationPid() is
// static and works before the application object exists, which matters as this is set before main.
const QString Tag = QString::number(QCoreApplication::applicationPid());

Kind MySQL(int Rows, const Setting &S, TMConnection &Conn)
{
    const QString src = QStringLiteral("bench_copy_src_") + Tag;
    const QString ours = QStringLiteral("bench_copy_ours_") + Tag;
    const QString peer = QStringLiteral("bench_copy_peer_") + Tag;
    const QString table = QStringLiteral("items");
    const QString connection =
        QStringLiteral("--protocol=TCP -h %1 -P %2 -u %3").arg(S.host).arg(S.port).arg(S.user);
    Kind k;
    k.Name = QStringLiteral("mysql");
    // The strings are captured by value because they are locals of MySQL(), gone when the lambdas
    // run; Conn is captured by reference and belongs to main.
    k.Setup = [=, &Conn] {
        Conn.Connect();
        Conn.ExecuteSQL(QStringLiteral("CREATE DATABASE `%1`").arg(src));
        Conn.ExecuteSQL(QStringLiteral("CREATE TABLE `%1`.`%2` (id INT PRIMARY KEY, "
                                       "name VARCHAR(60), amount DECIMAL(12,2), born DATE, "
                                       "stamp DATETIME, note TEXT) ENGINE=InnoDB "
                                       "DEFAULT CHARSET=utf8mb4")
                            .arg(src, table));
        // The table seq_1_to_N of MariaDB's Sequence engine gives the numbers 1 to N, so the
        // server makes the rows itself. For seq 12345 the amount is 12345 + 45 / 100 = 12345.45
        // and the note is 'note 86415'. Each %% becomes the modulo sign once the arguments are in.
        Conn.ExecuteSQL(
            QStringLiteral("INSERT INTO `%1`.`%2` SELECT seq, CONCAT('Name ', seq, ', \"q\"'), "
                           "(seq %% 100000) + (seq %% 100) / 100, "
                           "DATE '2000-01-01' + INTERVAL (seq %% 20000) DAY, "
                           "TIMESTAMP '2000-01-01 00:00:05' + INTERVAL seq MINUTE, "
                           "CONCAT('note ', seq * 7) FROM seq_1_to_%3")
                .arg(src, table)
                .arg(Rows)
                .replace(QLatin1String("%%"), QLatin1String("%")));
    };
    k.FreshTargets = [=, &Conn] {
        for (const QString &db : {ours, peer}) {
            Conn.ExecuteSQL(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(db));
            Conn.ExecuteSQL(QStringLiteral("CREATE DATABASE `%1`").arg(db));
        }
    };
    k.Ours = [=, &Conn](QString &Error) { return Ours(Conn, src, Conn, ours, table, Error); };
    // One pipe moves the table, so dump and load overlap. pipefail turns a failing mariadb-dump
    // into a failure of the pipeline even when mariadb reads its input to the end without error.
    k.Peer = [=] {
        return Bench::RunPeer(
            QStringLiteral("bash"),
            {QStringLiteral("-c"), QStringLiteral("set -o pipefail; mariadb-dump %1 %2 %3 | "
                                                  "mariadb %1 %4")
                                       .arg(connection, src, table, peer)},
            QStringLiteral("MYSQL_PWD"), S.password);
    };
    k.TargetRows = [=, &Conn](bool Peer) {
        return Scalar(
            Conn, QStringLiteral("SELECT COUNT(*) FROM `%1`.`%2`").arg(Peer ? peer : ours, table));
    };
    k.ClientDigest = [=](int Which) {
        const QString db = Which == 0 ? src : Which == 1 ? ours : peer;
        // -N leaves out the column names and -B prints plain tab-separated rows. ORDER BY id fixes
        // the order; without it equal tables could give different digests.
        return Digest(QStringLiteral("mariadb %1 -N -B -e 'SELECT * FROM `%2`.`%3` ORDER BY id'")
                          .arg(connection, db, table),
                      QStringLiteral("MYSQL_PWD"), S.password);
    };
    k.Cleanup = [=, &Conn] {
        for (const QString &db : {src, ours, peer})
            Conn.ExecuteSQL(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(db));
    };
    return k;
}

// A session on Database of the PostgreSQL server.
void ConnectPg(TMConnection &Conn, const Setting &S, const QString &Database)
{
    // A PostgreSQL session stays in the database it was opened on, so changing it means a new
    // connection. S is copied since only the database differs.
    Conn.Disconnect();
    Setting s = S;
    s.database = Database;
    TestSupport::configureLive(Conn, QStringLiteral("postgresql"), s);
    Conn.Connect();
}

Kind PostgreSQL(int Rows, const Setting &S, TMConnection &Admin, TMConnection &Source,
                TMConnection &OursTarget, TMConnection &PeerTarget)
{
    const QString src = QStringLiteral("bench_copy_src_") + Tag;
    const QString ours = QStringLiteral("bench_copy_ours_") + Tag;
    const QString peer = QStringLiteral("bench_copy_peer_") + Tag;
    const QString table = QStringLiteral("items");
    const QString shellConnection = QStringLiteral("-h %1 -p %2 -U %3")
                                        .arg(ShellQuote(S.host))
                                        .arg(S.port)
                                        .arg(ShellQuote(S.user));
    Kind k;
    k.Name = QStringLiteral("postgresql");
    k.Setup = [=, &Admin, &Source] {
        // Admin stays on the configured database throughout, because PostgreSQL does not drop the
        // database a session is in, and the three bench databases come and go.
        ConnectPg(Admin, S, S.database);
        Admin.ExecuteSQL(QStringLiteral("CREATE DATABASE %1").arg(src));
        ConnectPg(Source, S, src);
        Source.ExecuteSQL(QStringLiteral("CREATE TABLE %1 (id int PRIMARY KEY, name varchar(60), "
                                         "amount numeric(12,2), born date, stamp timestamp, "
                                         "note text)")
                              .arg(table));
        // 100.0 matters: with 100 the integer division 45 / 100 would give 0. For g 12345 the
        // amount is 12345.45, and DATE plus 12345 counts days.
        Source.ExecuteSQL(QStringLiteral("INSERT INTO %1 SELECT g, 'Name ' || g || ', \"q\"', "
                                         "(g %% 100000) + (g %% 100) / 100.0, "
                                         "DATE '2000-01-01' + (g %% 20000), "
                                         "TIMESTAMP '2000-01-01 00:00:05' + g * INTERVAL '1 "
                                         "minute', 'note ' || (g * 7) FROM "
                                         "generate_series(1, %2) g")
                              .arg(table)
                              .arg(Rows)
                              .replace(QLatin1String("%%"), QLatin1String("%")));
        // Done before the timing, so that the first read of the source does not also pay for work
        // left over from the load.
        Source.ExecuteSQL(QStringLiteral("VACUUM ANALYZE %1").arg(table));
    };
    k.FreshTargets = [=, &Admin, &OursTarget, &PeerTarget] {
        // DROP DATABASE fails while sessions are open on the database, so both targets close
        // first; after the first run they are still connected.
        OursTarget.Disconnect();
        PeerTarget.Disconnect();
        for (const QString &db : {ours, peer}) {
            Admin.ExecuteSQL(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(db));
            Admin.ExecuteSQL(QStringLiteral("CREATE DATABASE %1").arg(db));
        }
        ConnectPg(OursTarget, S, ours);
    };
    k.Ours = [=, &Source, &OursTarget](QString &Error) {
        return Ours(Source, QStringLiteral("public"), OursTarget, QStringLiteral("public"), table,
                    Error);
    };
    // psql goes on after an error unless ON_ERROR_STOP is set, and would then report success for a
    // partial load. -X skips the user's psqlrc, which could change its behaviour.
    k.Peer = [=] {
        return Bench::RunPeer(
            QStringLiteral("bash"),
            {QStringLiteral("-c"),
             QStringLiteral("set -o pipefail; %1 %2 -t public.%3 %4 | %5 -X -q -v ON_ERROR_STOP=1 "
                            "%2 -d %6 >/dev/null")
                 .arg(ShellQuote(Bench::PgProgram(QStringLiteral("pg_dump"))), shellConnection,
                      table, src, ShellQuote(Bench::PgProgram(QStringLiteral("psql"))), peer)},
            QStringLiteral("PGPASSWORD"), S.password);
    };
    k.TargetRows = [=, &OursTarget, &PeerTarget](bool Peer) {
        // FreshTargets left PeerTarget closed; it is opened only now that psql has done its work.
        if (Peer)
            ConnectPg(PeerTarget, S, peer);
        return Scalar(Peer ? PeerTarget : OursTarget,
                      QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
    };
    k.ClientDigest = [=](int Which) {
        const QString db = Which == 0 ? src : Which == 1 ? ours : peer;
        return Digest(QStringLiteral("%1 -X -A -t %2 -d %3 -c 'SELECT * FROM %4 ORDER BY id'")
                          .arg(ShellQuote(Bench::PgProgram(QStringLiteral("psql"))),
                               shellConnection, db, table),
                      QStringLiteral("PGPASSWORD"), S.password);
    };
    k.Cleanup = [=, &Admin, &Source, &OursTarget, &PeerTarget] {
        Source.Disconnect();
        OursTarget.Disconnect();
        PeerTarget.Disconnect();
        for (const QString &db : {src, ours, peer})
            Admin.ExecuteSQL(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(db));
    };
    return k;
}

// The 6-column table of the other kinds in SQLite, its id declared with Key.
void FillSQLite(TMConnection &Conn, const QString &Table, const QString &Key, int Rows)
{
    // Key follows INTEGER directly, hence the leading space in " PRIMARY KEY". With it id is the
    // rowid itself; with an empty Key the table has a hidden rowid and id is a plain column.
    Conn.ExecuteSQL(QStringLiteral("CREATE TABLE %1 (id INTEGER%2, name VARCHAR(60), "
                                   "amount DECIMAL(12,2), born DATE, stamp DATETIME, note TEXT)")
                        .arg(Table, Key));
    // The recursive query counts g from 1 up to Rows inside SQLite, and the rows go in with one
    // INSERT, so one transaction covers them. 100.0 forces a real division, as 45 / 100 is 0 for
    // integers.
    Conn.ExecuteSQL(
        QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE "
                       "g < %2) INSERT INTO %1 SELECT g, 'Name ' || g || ', \"q\"', "
                       "(g %% 100000) + (g %% 100) / 100.0, "
                       "date('2000-01-01', '+' || (g %% 20000) || ' days'), "
                       "datetime('2000-01-01 00:00:05', '+' || g || ' minutes'), "
                       "'note ' || (g * 7) FROM s")
            .arg(Table)
            .arg(Rows)
            .replace(QLatin1String("%%"), QLatin1String("%")));
}

Kind SQLite(int Rows, const QTemporaryDir &Dir, TMConnection &Source, TMConnection &Target)
{
    const QString src = Dir.filePath(QStringLiteral("src.db"));
    const QString ours = Dir.filePath(QStringLiteral("ours.db"));
    const QString peer = Dir.filePath(QStringLiteral("peer.db"));
    const QString table = QStringLiteral("items");
    // Used on connections that may have served another database kind before, so the old session is
    // closed before the protocol and file change.
    const auto open = [](TMConnection &Conn, const QString &File) {
        Conn.Disconnect();
        Conn.SetProtocol(QStringLiteral("sqlite"));
        Conn.SetDatabase(File);
        Conn.SetAutoCommit(true);
        Conn.Connect();
    };
    Kind k;
    k.Name = QStringLiteral("sqlite");
    k.Setup = [=, &Source] {
        open(Source, src);
        FillSQLite(Source, table, QStringLiteral(" PRIMARY KEY"), Rows);
    };
    k.FreshTargets = [=, &Target] {
        // The connection closes before its file is removed. The peer's file is only removed:
        // sqlite3 creates it when it loads the dump.
        Target.Disconnect();
        QFile::remove(ours);
        QFile::remove(peer);
        open(Target, ours);
    };
    k.Ours = [=, &Source, &Target](QString &Error) {
        return Ours(Source, QStringLiteral("main"), Target, QStringLiteral("main"), table, Error);
    };
    // .dump wraps its INSERTs in a transaction, so the load does not commit row by row. -bail
    // stops at the first error, so a broken load fails rather than going on.
    k.Peer = [=] {
        return Bench::RunPeer(
            QStringLiteral("bash"),
            {QStringLiteral("-c"), QStringLiteral("set -o pipefail; sqlite3 %1 '.dump %2' | "
                                                  "sqlite3 -bail %3")
                                       .arg(ShellQuote(src), table, ShellQuote(peer))},
            QString(), QString());
    };
    k.TargetRows = [=, &Target](bool Peer) {
        if (!Peer)
            return Scalar(Target, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
        TMConnection conn;
        open(conn, peer);
        return Scalar(conn, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
    };
    // typeof() too: a value that changed its storage class lists the same otherwise.
    k.ClientDigest = [=](int Which) {
        const QString file = Which == 0 ? src : Which == 1 ? ours : peer;
        return Digest(QStringLiteral("sqlite3 %1 'SELECT *, typeof(amount), typeof(born) FROM %2 "
                                     "ORDER BY id'")
                          .arg(ShellQuote(file), table),
                      QString(), QString());
    };
    k.Cleanup = [&Source, &Target] {
        Source.Disconnect();
        Target.Disconnect();
    };
    return k;
}

// A keyless table copied into its own file (Duplicate), against the client making a copy of
// it with CREATE TABLE ... AS SELECT.
Kind SQLiteOneFile(int Rows, const QTemporaryDir &Dir, TMConnection &Conn)
{
    const QString file = Dir.filePath(QStringLiteral("one.db"));
    const QString table = QStringLiteral("items");
    const QString peer = QStringLiteral("items_peer");
    // The copy picks its own name, so it is looked up afterwards. The pattern does not match items
    // or items_peer; the result is empty while there is no copy.
    const auto made = [&Conn] {
        return Scalar(Conn, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                           "AND name LIKE 'items_copy%'"));
    };
    Kind k;
    k.Name = QStringLiteral("sqlite-one-file");
    k.Setup = [=, &Conn] {
        Conn.Disconnect();
        QFile::remove(file);
        Conn.SetProtocol(QStringLiteral("sqlite"));
        Conn.SetDatabase(file);
        Conn.SetAutoCommit(true);
        Conn.Connect();
        FillSQLite(Conn, table, QString(), Rows);
    };
    k.FreshTargets = [=, &Conn] {
        const QString copy = made();
        if (!copy.isEmpty())
            Conn.ExecuteSQL(QStringLiteral("DROP TABLE \"%1\"").arg(copy));
        Conn.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS %1").arg(peer));
        // Dropped tables leave free pages in the file. VACUUM rewrites it without them, so the
        // second run has to grow the file as the first did.
        Conn.ExecuteSQL(QStringLiteral("VACUUM"));
    };
    k.Ours = [=, &Conn](QString &Error) {
        return Ours(Conn, QStringLiteral("main"), Conn, QStringLiteral("main"), table, Error,
                    {table});
    };
    k.Peer = [=] {
        return Bench::RunPeer(
            QStringLiteral("sqlite3"),
            {QStringLiteral("-bail"), file,
             QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2").arg(peer, table)},
            QString(), QString());
    };
    k.TargetRows = [=, &Conn](bool Peer) {
        const QString name = Peer ? peer : made();
        return name.isEmpty()
                   ? QString()
                   : Scalar(Conn, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(name));
    };
    k.ClientDigest = [=](int Which) {
        // rowid stands in for the missing key: the digests match only if the copy also holds the
        // rows in the source's order.
        const QString name = Which == 0 ? table : Which == 1 ? made() : peer;
        return Digest(QStringLiteral("sqlite3 %1 'SELECT *, typeof(amount), typeof(born) FROM "
                                     "\"%2\" ORDER BY rowid'")
                          .arg(ShellQuote(file), name),
                      QString(), QString());
    };
    k.Cleanup = [&Conn] { Conn.Disconnect(); };
    return k;
}

// A new Firebird database file beside the server's own (page size 8192, UTF8).
QString NewFirebirdDatabase(TMConnection &Conn, const Setting &S, const QString &Name)
{
    const QString file =
        QFileInfo(S.database).absolutePath() + u'/' + Name + QStringLiteral(".fdb");
    // Path, user and password go into the statement as SQL literals, so quotes in them must be
    // escaped.
    const auto text = [](const QString &V) {
        return u'\'' + EscapeSQLString(V, DatabaseKind::Firebird) + u'\'';
    };
    Conn.Disconnect();
    TestSupport::configureLive(Conn, QStringLiteral("firebird-1.5"), S);
    Conn.SetConnectMethod(1);
    // In dialect 3 DATE is a date without a time, as the BORN column needs, and TIMESTAMP is the
    // type with both.
    Conn.SetDialect(QStringLiteral("3"));
    Conn.SetDatabase(file);
    Conn.SetProperty(QStringLiteral("createNewDatabase"),
                     QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE 8192 "
                                    "DEFAULT CHARACTER SET UTF8")
                         .arg(text(file), text(S.user), text(S.password)));
    Conn.Connect();
    // Cleared once the file exists, since TargetRows and DropFirebirdDatabase connect again with
    // the same object and must open that file, not create it.
    Conn.SetProperty(QStringLiteral("createNewDatabase"), QString());
    return file;
}

// Drops the database that Conn was last connected to, if any.
void DropFirebirdDatabase(TMConnection &Conn)
{
    try {
        // Firebird drops the database the session is attached to, so a closed connection is opened
        // again first. The name cleared at the end makes a second call do nothing.
        if (!Conn.Connected() && !Conn.Database().isEmpty())
            Conn.Connect();
        if (Conn.Connected())
            Conn.ExecuteSQL(QStringLiteral("DROP DATABASE"));
    } catch (...) {
    }
    Conn.Disconnect();
    Conn.SetDatabase(QString());
}

Kind Firebird(int Rows, const Setting &S, const QTemporaryDir &Dir, TMConnection &Source,
              TMConnection &OursTarget, TMConnection &PeerTarget)
{
    const QString create =
        QStringLiteral("CREATE TABLE ITEMS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(60), "
                       "AMOUNT NUMERIC(12,2), BORN DATE, STAMP TIMESTAMP, NOTE VARCHAR(100))");
    const QString script = Dir.filePath(QStringLiteral("items.sql"));
    const QString inserts = Dir.filePath(QStringLiteral("inserts.sql"));
    // Paths by the same index as ClientDigest: 0 source, 1 ours, 2 peer. They are known only when
    // Setup and FreshTargets run, and each lambda copies what it captures, so a shared list lets
    // the others see the later values.
    auto files = std::make_shared<QStringList>(QStringList{QString(), QString(), QString()});
    // isql's address has the form host/port:path, for example localhost/3050:/data/items.fdb. -b
    // ends it at the first error; the password comes from ISC_PASSWORD.
    const auto isql = [S](const QString &File) {
        return QStringLiteral("isql-fb -q -b -u %1 %2")
            .arg(ShellQuote(S.user),
                 ShellQuote(QStringLiteral("%1/%2:%3").arg(S.host).arg(S.port).arg(File)));
    };
    Kind k;
    k.Name = QStringLiteral("firebird");
    k.Setup = [=, &Source] {
        (*files)[0] = NewFirebirdDatabase(Source, S, QStringLiteral("bench_copy_src_") + Tag);
        Source.ExecuteSQL(create);
        // The loop runs inside the server as one statement, so filling needs no round trip per
        // row. A colon marks g as the variable within the INSERT.
        Source.ExecuteSQL(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE g INTEGER = 1; BEGIN WHILE (g <= %1) DO BEGIN "
                "INSERT INTO ITEMS VALUES (:g, 'Name ' || :g || ', \"q\"', "
                "MOD(:g, 100000) + MOD(:g, 100) / 100.00, DATEADD(MOD(:g, 20000) DAY TO "
                "DATE '2000-01-01'), DATEADD(:g MINUTE TO TIMESTAMP '2000-01-01 00:00:05'), "
                "'note ' || (:g * 7)); g = g + 1; END END")
                .arg(Rows));
        // The peer's input: the program's INSERT export of the rows, in one transaction.
        QFile out(script);
        if (!out.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the INSERT script");
        out.write((create + QStringLiteral(";\nCOMMIT;\n")).toUtf8());
        out.close();
        TMReadOnlyQuery query(&Source);
        query.BatchRows = 1000;
        query.Unidirectional = true;
        query.BulkRead = true;
        query.SetSQL(QStringLiteral("SELECT * FROM ITEMS"));
        query.Reopen();
        TMSQLExporter exporter;
        TSQLSettingFrame frame;
        frame.SetStatementKind(skInsert);
        frame.SetCommitInterval(0);
        frame.ApplyTo(exporter, DatabaseKind::Firebird);
        exporter.FormatSettings().TableName = QStringLiteral("ITEMS");
        exporter.Dataset = &query;
        exporter.FileName = inserts;
        exporter.Execute();
        query.Close();
        QFile in(inserts);
        if (!out.open(QIODevice::Append) || !in.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot write the INSERT script");
        // The exporter writes a file of its own, so its INSERTs are appended to the CREATE TABLE
        // script, 1 MiB at a time to keep the whole export out of memory. The final COMMIT ends
        // the transaction.
        while (!in.atEnd())
            out.write(in.read(1 << 20));
        out.write("COMMIT;\n");
    };
    k.FreshTargets = [=, &OursTarget, &PeerTarget] {
        DropFirebirdDatabase(OursTarget);
        DropFirebirdDatabase(PeerTarget);
        (*files)[1] = NewFirebirdDatabase(OursTarget, S, QStringLiteral("bench_copy_ours_") + Tag);
        (*files)[2] = NewFirebirdDatabase(PeerTarget, S, QStringLiteral("bench_copy_peer_") + Tag);
        // The peer's own client opens it.
        PeerTarget.Disconnect();
    };
    k.Ours = [=, &Source, &OursTarget](QString &Error) {
        return Ours(Source, QString(), OursTarget, QString(), QStringLiteral("ITEMS"), Error);
    };
    k.Peer = [=] {
        return Bench::RunPeer(
            QStringLiteral("bash"),
            {QStringLiteral("-c"),
             QStringLiteral("%1 -i %2 >/dev/null").arg(isql((*files)[2]), ShellQuote(script))},
            QStringLiteral("ISC_PASSWORD"), S.password);
    };
    k.TargetRows = [=, &OursTarget, &PeerTarget](bool Peer) {
        TMConnection &conn = Peer ? PeerTarget : OursTarget;
        // PeerTarget was closed for isql in FreshTargets and is opened again here for the count.
        if (!conn.Connected())
            conn.Connect();
        return Scalar(conn, QStringLiteral("SELECT COUNT(*) FROM ITEMS"));
    };
    k.ClientDigest = [=, &PeerTarget](int Which) {
        PeerTarget.Disconnect();
        return Digest(QStringLiteral("echo 'SELECT * FROM ITEMS ORDER BY ID;' | %1")
                          .arg(isql((*files)[Which])),
                      QStringLiteral("ISC_PASSWORD"), S.password);
    };
    k.Cleanup = [=, &Source, &OursTarget, &PeerTarget] {
        DropFirebirdDatabase(Source);
        DropFirebirdDatabase(OursTarget);
        DropFirebirdDatabase(PeerTarget);
    };
    return k;
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt picks its platform plugin when QApplication is built, so this must come first; offscreen
    // lets the program run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int rows = int(Bench::NumberArgument(args, QStringLiteral("rows"), 1000000));
    const QStringList kinds = Bench::KindsArgument(
        args, {QStringLiteral("mysql"), QStringLiteral("postgresql"), QStringLiteral("sqlite"),
               QStringLiteral("sqlite-one-file"), QStringLiteral("firebird")});
    // Declared before the connections, so it is destroyed after them and the directory of the
    // SQLite files outlives their users.
    QTemporaryDir dir;
    int status = 0;
    const auto run = [&](const QString &Name, const char *Env,
                         const std::function<Kind(const Setting &)> &Make) {
        if (!kinds.contains(Name))
            return;
        const Setting s = Env ? ReadSetting(Env) : Setting();
        if (Env && s.host.isEmpty()) {
            fprintf(stderr, "%s is not set; skipping %s\n", Env, qPrintable(Name));
            return;
        }
        // Make is inside the try as well: a kind that throws sets the exit status to 1 and the
        // next kinds still run. Rows that differ show in cli_equal and peer_equal, not in the
        // status.
        try {
            Run(Make(s), rows);
        } catch (const std::exception &e) {
            fprintf(stderr, "copy %s: %s\n", qPrintable(Name), e.what());
            status = 1;
        }
    };
    // Shared by the kinds in turn. A connection may still hold the session or settings of the kind
    // before, which is why the later kinds disconnect it before they set it up.
    TMConnection a, b, c, d;
    run(QStringLiteral("mysql"), "QUORNELL_TEST_MYSQL", [&](const Setting &s) {
        TestSupport::configureLive(a, QStringLiteral("mysql"), s);
        return MySQL(rows, s, a);
    });
    run(QStringLiteral("postgresql"), "QUORNELL_TEST_PG",
        [&](const Setting &s) { return PostgreSQL(rows, s, a, b, c, d); });
    run(QStringLiteral("sqlite"), nullptr,
        [&](const Setting &) { return SQLite(rows, dir, b, c); });
    run(QStringLiteral("sqlite-one-file"), nullptr,
        [&](const Setting &) { return SQLiteOneFile(rows, dir, b); });
    run(QStringLiteral("firebird"), "QUORNELL_TEST_FIREBIRD",
        [&](const Setting &s) { return Firebird(rows, s, dir, b, c, d); });
    return status;
}
