#include "testsupport.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <unistd.h>

namespace TestSupport {

const char *environmentName(Server server)
{
    switch (server) {
    case Server::PostgreSQL: return "QUORNELL_TEST_PG";
    case Server::MySQL: return "QUORNELL_TEST_MYSQL";
    case Server::Firebird: return "QUORNELL_TEST_FIREBIRD";
    }
    return "";
}

LiveSetting liveSetting(Server server)
{
    return parseLiveSetting(qEnvironmentVariable(environmentName(server)));
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

bool underCI() { return qEnvironmentVariable("CI") == QLatin1String("true"); }

QString uniqueName(const QString &prefix)
{
    static QAtomicInt counter;
    static const quint32 salt = QRandomGenerator::global()->bounded(100000u);
    return QStringLiteral("%1_%2_%3_%4")
        .arg(prefix.toLower())
        .arg(QCoreApplication::applicationPid())
        .arg(salt)
        .arg(counter.fetchAndAddRelaxed(1));
}

TempFolder::TempFolder() : m_dir(QDir::tempPath() + QStringLiteral("/quornell-test-XXXXXX")) {}

QString TempFolder::write(const QString &name, const QByteArray &bytes) const
{
    const QString path = file(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

QString TempFolder::newSQLiteFile()
{
    return m_dir.filePath(QStringLiteral("db%1.sqlite").arg(++m_count));
}

int openRowSpillFiles()
{
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        // The link names an unlinked file as "<path> (deleted)", which QFileInfo does not read.
        char target[4096];
        const ssize_t length = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target,
                                          sizeof target);
        if (length > 0 && QByteArray(target, length).contains("quornell-rows-"))
            ++count;
    }
    return count;
}

bool peerClosedSocket(int Port)
{
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine(); // the heading
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            // sl, local address:port, remote address:port, state (08: close wait)
            if (fields.size() > 3 && fields[1].split(':').value(1).toInt(nullptr, 16) == Port &&
                fields[3] == "08")
                return true;
        }
    }
    return false;
}

} // namespace TestSupport
