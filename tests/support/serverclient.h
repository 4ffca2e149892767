#pragma once

// Reading values back with each server's own command-line client (psql, mariadb, isql-fb,
// sqlite3), as the hex of their bytes: what the server holds, bit for bit, not what the
// program's own reading makes of it.

#include "support/testsupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

namespace TestSupport
{

// The client's standard output, or null with the failure in Error.
inline QString RunServerClient(const QString &Kind, const QString &SQLiteFile,
                               const QString &Script, QString &Error)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString program;
    QStringList arguments;
    if (Kind == u"sqlite") {
        program = QStringLiteral("sqlite3");
        arguments = {QStringLiteral("-batch"), QStringLiteral("-bail"), SQLiteFile};
    } else {
        const LiveSetting live = liveSetting(Kind == u"postgresql" ? Server::PostgreSQL
                                             : Kind == u"mysql"    ? Server::MySQL
                                                                   : Server::Firebird);
        if (Kind == u"postgresql") {
            env.insert(QStringLiteral("PGPASSWORD"), live.password);
            program = QStringLiteral("psql");
            arguments = {QStringLiteral("-X"), QStringLiteral("-q"),
                         QStringLiteral("-A"), QStringLiteral("-t"),
                         QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                         QStringLiteral("-h"), live.host,
                         QStringLiteral("-p"), QString::number(live.port),
                         QStringLiteral("-U"), live.user,
                         QStringLiteral("-d"), live.database};
        } else if (Kind == u"mysql") {
            env.insert(QStringLiteral("MYSQL_PWD"), live.password);
            program = QStringLiteral("mariadb");
            arguments = {QStringLiteral("--protocol=TCP"),
                         QStringLiteral("-h"),
                         live.host,
                         QStringLiteral("-P"),
                         QString::number(live.port),
                         QStringLiteral("-u"),
                         live.user,
                         QStringLiteral("-B"),
                         QStringLiteral("-N"),
                         QStringLiteral("--default-character-set=utf8mb4"),
                         live.database};
        } else {
            env.insert(QStringLiteral("ISC_USER"), live.user);
            env.insert(QStringLiteral("ISC_PASSWORD"), live.password);
            program = QStringLiteral("isql-fb");
            arguments = {
                QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-ch"),
                QStringLiteral("UTF8"),
                QStringLiteral("%1/%2:%3").arg(live.host).arg(live.port).arg(live.database)};
        }
    }
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        Error = QStringLiteral("no %1").arg(program);
        return QString();
    }
    QProcess client;
    client.setProcessEnvironment(env);
    client.start(path, arguments);
    client.write(Script.toUtf8());
    client.closeWriteChannel();
    if (!client.waitForFinished(120000)) {
        Error = QStringLiteral("%1 did not end").arg(program);
        return QString();
    }
    const QString out = QString::fromUtf8(client.readAllStandardOutput());
    const QString err = QString::fromUtf8(client.readAllStandardError());
    if (client.exitCode() != 0 || err.contains(QLatin1String("ERROR"), Qt::CaseInsensitive) ||
        err.contains(QLatin1String("Statement failed"))) {
        Error = program + QStringLiteral(": ") + err + out;
        return QString();
    }
    return out;
}

// The text column's values in the table, ordered by OrderBy, each as the upper-case hex of
// the bytes the server holds (UTF-8 columns); empty with Error set when the client failed.
inline QStringList ServerHex(const QString &Kind, const QString &SQLiteFile, const QString &Table,
                             const QString &Column, const QString &OrderBy, QString &Error)
{
    QString select;
    if (Kind == u"postgresql")
        select = QStringLiteral("SELECT upper(encode(convert_to(%1, 'UTF8'), 'hex')) FROM %2 "
                                "ORDER BY %3;");
    else if (Kind == u"mysql" || Kind == u"sqlite")
        select = QStringLiteral("SELECT hex(%1) FROM %2 ORDER BY %3;");
    else
        select = QStringLiteral("SET HEADING OFF;\nSELECT CAST(%1 AS VARCHAR(8000) CHARACTER SET "
                                "OCTETS) FROM %2 ORDER BY %3;");
    const QString out =
        RunServerClient(Kind, SQLiteFile, select.arg(Column, Table, OrderBy), Error);
    if (!Error.isEmpty())
        return {};
    QStringList rows;
    for (const QString &line : out.split(u'\n')) {
        const QString hex = line.trimmed();
        if (!hex.isEmpty())
            rows << hex;
    }
    return rows;
}

inline QString Hex(const QString &Text)
{
    return QString::fromLatin1(Text.toUtf8().toHex().toUpper());
}

} // namespace TestSupport
