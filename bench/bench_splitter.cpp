// Splits scripts of single-row INSERTs into statements: SplitSQLScript alone, and the
// statement loop of a run (StatementCount, then Statements(i) for each i) over the script
// processor. No server is involved, so the peer is the least any splitter must do: a plain
// split of the same script at its line ends (QString::split on "\n", every line trimmed).
// Each line prints our time, the peer's time and ratio = ours / peer.
#include "platform/access/scriptprocessor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace
{

double PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Best of `runs`, in seconds.
double Seconds(int runs, const std::function<void()> &work)
{
    double best = -1;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (best < 0 || seconds < best)
            best = seconds;
    }
    return best;
}

// One-line INSERTs, as a data dump or the script runner's benchmark writes them: `count`
// statements, or (count 0) as many as fill `bytes` characters.
QString InsertScript(qint64 count, qint64 bytes, qint64 *statements)
{
    QString script;
    if (bytes > 0)
        script.reserve(bytes + 256);
    qint64 n = 0;
    while (count > 0 ? n < count : script.size() < bytes) {
        script += QStringLiteral("INSERT INTO bench_rows (id, name, amount, created) VALUES (%1, "
                                 "'name %1; with a delimiter', %1.25, '2024-01-02 03:04:05');\n")
                      .arg(n);
        ++n;
    }
    *statements = n;
    return script;
}

double LineSplit(const QString &script)
{
    qint64 kept = 0;
    for (const QString &line : script.split(u'\n', Qt::SkipEmptyParts))
        kept += line.trimmed().size();
    return double(kept);
}

void Report(const char *what, const QString &label, qint64 statements, qint64 chars, double ours,
            double peer)
{
    printf("splitter %s %s statements=%lld mb=%.1f ours=%.3f peer=%.3f ratio=%.2f rss_mb=%.0f\n",
           what, qPrintable(label), statements, chars / 1048576.0, ours, peer,
           peer > 0 ? ours / peer : 0.0, PeakRssMb());
    fflush(stdout);
}

void RunCase(const QString &label, qint64 count, qint64 bytes, TScriptDialect dialect,
             const QString &protocol, int runs)
{
    qint64 statements = 0;
    const QString script = InsertScript(count, bytes, &statements);
    volatile double sink = 0;
    const double peer = Seconds(runs, [&] { sink = sink + LineSplit(script); });

    qint64 split = 0;
    const double ours = Seconds(
        runs, [&] { split = SplitSQLScript(script, QStringLiteral(";"), dialect, true).size(); });
    if (split != statements)
        fprintf(stderr, "%s: %lld statements split, %lld written\n", qPrintable(label), split,
                statements);
    Report("split", label, statements, script.size(), ours, peer);

    // The run's loop asks the processor for the count and then for each statement in turn.
    TDBConnection connection;
    connection.SetProtocol(protocol);
    const double loop = Seconds(runs, [&] {
        TDBScriptProcessor processor(&connection);
        processor.SetScript(script);
        const int count = processor.StatementCount();
        qint64 chars = 0;
        for (int i = 0; i < count; ++i)
            chars += processor.Statements(i).size();
        sink = sink + double(chars);
    });
    Report("run-loop", label, statements, script.size(), loop, peer);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // 32,000 statements and a 100 MB script, through the generic and the PostgreSQL rules.
    const qint64 hundredMb = 100ll * 1024 * 1024;
    RunCase(QStringLiteral("inserts-32k generic"), 32000, 0, TScriptDialect::Generic,
            QStringLiteral("sqlite"), 3);
    RunCase(QStringLiteral("inserts-32k postgresql"), 32000, 0, TScriptDialect::PostgreSQL,
            QStringLiteral("postgresql"), 3);
    RunCase(QStringLiteral("inserts-100mb generic"), 0, hundredMb, TScriptDialect::Generic,
            QStringLiteral("sqlite"), 1);
    RunCase(QStringLiteral("inserts-100mb postgresql"), 0, hundredMb, TScriptDialect::PostgreSQL,
            QStringLiteral("postgresql"), 1);
    return 0;
}
