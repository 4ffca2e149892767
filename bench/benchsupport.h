#pragma once

// What the benchmarks share: the test servers' settings and timing the servers' own clients.

#include "support/livesetting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace Bench
{
using Setting = TestSupport::LiveSetting;

// A QUORNELL_TEST_* variable: "host=...;port=...;user=...;password=...;database=...".
inline Setting ReadSetting(const char *name)
{
    return TestSupport::parseLiveSetting(qEnvironmentVariable(name));
}

// Seconds a client program took, the password in its environment, its output going to
// outputFile (thrown away when that is empty) and its input read from inputFile when given;
// -1 when it failed.
inline double RunPeer(const QString &program, const QStringList &args, const QString &envName,
                      const QString &password, const QString &outputFile = QString(),
                      const QString &inputFile = QString())
{
    QProcess process;
    if (!inputFile.isEmpty())
        process.setStandardInputFile(inputFile);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(envName, password);
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(outputFile.isEmpty() ? QProcess::nullDevice() : outputFile);
    QElapsedTimer timer;
    timer.start();
    process.start(program, args);
    if (!process.waitForStarted() || !process.waitForFinished(-1) || process.exitCode() != 0) {
        fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                process.readAllStandardError().constData());
        return -1;
    }
    return timer.nsecsElapsed() / 1e9;
}

// A PostgreSQL client program of the newest installed server, not the distribution's wrapper
// script (which adds a Perl start to every run); the name alone where none is found.
inline QString PgProgram(const QString &name)
{
    const QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString &a, const QString &b) { return a.toDouble() > b.toDouble(); });
    for (const QString &v : versions) {
        const QString path = root.filePath(v + QStringLiteral("/bin/") + name);
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return name;
}

// The peak resident memory of this process since the last ResetPeakMemory, in MB.
inline double PeakMemoryMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}
inline void ResetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// psql running one statement, its rows written to /dev/null.
inline double RunPsql(const Setting &s, const QString &sql)
{
    return RunPeer(PgProgram(QStringLiteral("psql")),
                   {QStringLiteral("-X"), QStringLiteral("-A"), QStringLiteral("-t"),
                    QStringLiteral("-h"), s.host, QStringLiteral("-p"), QString::number(s.port),
                    QStringLiteral("-U"), s.user, QStringLiteral("-d"), s.database,
                    QStringLiteral("-c"), sql},
                   QStringLiteral("PGPASSWORD"), s.password);
}
// The mariadb client running one statement (or, with an empty one, the file on its input) in
// batch mode, its rows written to /dev/null.
inline double RunMariaDB(const Setting &s, const QString &sql, const QString &inputFile = QString())
{
    QStringList args{QStringLiteral("-h"), s.host,
                     QStringLiteral("-P"), QString::number(s.port),
                     QStringLiteral("-u"), s.user,
                     QStringLiteral("-D"), s.database,
                     QStringLiteral("-B"), QStringLiteral("--quick")};
    if (!sql.isEmpty())
        args << QStringLiteral("-e") << sql;
    return RunPeer(QStringLiteral("mariadb"), args, QStringLiteral("MYSQL_PWD"), s.password,
                   QString(), inputFile);
}

// The server's own client running Statements in one session, each timed by the client itself
// (psql's \timing, the mariadb client's "(N sec)" of -vvv): the seconds of each in order; empty
// when the run failed or the times do not match the statements.
inline QList<double> RunClientSession(const QString &program, QStringList args,
                                      const QString &envName, const QString &password,
                                      const QString &script, const QRegularExpression &timeLine,
                                      double unitSeconds, int statements)
{
    QTemporaryFile input, output;
    if (!input.open() || !output.open())
        return {};
    input.write(script.toUtf8());
    input.close();
    if (RunPeer(program, args, envName, password, output.fileName(), input.fileName()) < 0)
        return {};
    QList<double> times;
    QFile out(output.fileName());
    if (!out.open(QIODevice::ReadOnly))
        return {};
    while (!out.atEnd()) {
        const QString line = QString::fromUtf8(out.readLine());
        const QRegularExpressionMatch m = timeLine.match(line);
        if (m.hasMatch())
            times << m.captured(1).toDouble() * unitSeconds;
    }
    return times.size() == statements ? times : QList<double>();
}
inline QList<double> RunPsqlSession(const Setting &s, const QStringList &statements)
{
    QString script = QStringLiteral("\\timing on\n");
    for (const QString &sql : statements)
        script += sql + QStringLiteral(";\n");
    static const QRegularExpression time(QStringLiteral("^Time: ([0-9.]+) ms"));
    return RunClientSession(
        PgProgram(QStringLiteral("psql")),
        {QStringLiteral("-X"), QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-h"),
         s.host, QStringLiteral("-p"), QString::number(s.port), QStringLiteral("-U"), s.user,
         QStringLiteral("-d"), s.database},
        QStringLiteral("PGPASSWORD"), s.password, script, time, 0.001, int(statements.size()));
}
inline QList<double> RunMariaDBSession(const Setting &s, const QStringList &statements)
{
    QString script;
    for (const QString &sql : statements)
        script += sql + QStringLiteral(";\n");
    static const QRegularExpression time(QStringLiteral("\\(([0-9.]+) sec\\)\\s*$"));
    return RunClientSession(
        QStringLiteral("mariadb"),
        {QStringLiteral("-vvv"), QStringLiteral("--batch"), QStringLiteral("--quick"),
         QStringLiteral("--skip-column-names"), QStringLiteral("--protocol=TCP"),
         QStringLiteral("-h"), s.host, QStringLiteral("-P"), QString::number(s.port),
         QStringLiteral("-u"), s.user, QStringLiteral("-D"), s.database},
        QStringLiteral("MYSQL_PWD"), s.password, script, time, 1.0, int(statements.size()));
}

// The value of "--Name=V" among a benchmark's arguments (the last one given), else Default.
inline double NumberArgument(const QStringList &Args, const QString &Name, double Default)
{
    const QString prefix = QStringLiteral("--") + Name + u'=';
    for (const QString &a : Args)
        if (a.startsWith(prefix))
            Default = a.mid(prefix.size()).toDouble();
    return Default;
}

// The kinds to run: every kind named by the arguments that are no "--" options, each one
// kind or several separated by commas ("postgresql mysql-innodb", "sqlite,firebird"); Default
// when none is named.
inline QStringList KindsArgument(const QStringList &Args, const QStringList &Default)
{
    QStringList kinds;
    for (const QString &a : Args)
        if (!a.startsWith(QLatin1String("--")))
            for (const QString &kind : a.split(u',', Qt::SkipEmptyParts))
                if (!kinds.contains(kind))
                    kinds << kind;
    return kinds.isEmpty() ? Default : kinds;
}

// Runs Run on each case whose kind is among Kinds; a case that throws is told on stderr and
// makes the result 1, and the others still run.
template <class Case>
int RunCases(const QList<Case> &Cases, const QStringList &Kinds,
             const std::function<void(const Case &)> &Run)
{
    int status = 0;
    for (const Case &c : Cases) {
        if (!Kinds.contains(c.kind))
            continue;
        try {
            Run(c);
        } catch (const std::exception &e) {
            fprintf(stderr, "%s: %s\n", qPrintable(c.kind), e.what());
            status = 1;
        }
    }
    return status;
}

// Runs Action inside the event loop, as a click does, and gives its seconds; the loop then
// runs SettleMs longer (the window paints what Action changed).
inline double TimeInLoop(const std::function<void()> &Action, int SettleMs)
{
    double seconds = 0;
    QEventLoop loop;
    QTimer::singleShot(0, [&] {
        QElapsedTimer timer;
        timer.start();
        Action();
        seconds = timer.nsecsElapsed() / 1e9;
        QTimer::singleShot(SettleMs, &loop, &QEventLoop::quit);
    });
    loop.exec();
    return seconds;
}

// Waits in the event loop, as the window does, not spinning beside a worker, until Done.
inline void WaitInLoop(const std::function<bool()> &Done, int PollMs)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (Done())
            loop.quit();
    });
    poll.start(PollMs);
    loop.exec();
}

// Longest gap between the ticks of a 10 ms timer on the main thread, since the last Reset.
class TStallWatch
{
public:
    TStallWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_longest = qMax(m_longest, m_clock.restart()); });
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.start(10);
        m_clock.start();
    }
    void Reset()
    {
        m_clock.restart();
        m_longest = 0;
    }
    // The gap still open counts too.
    qint64 LongestMs() const { return qMax(m_longest, m_clock.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};
} // namespace Bench
