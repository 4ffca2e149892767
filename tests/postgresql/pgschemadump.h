#pragma once

// One schema's definition as the server's own pg_dump writes it, without the lines that differ
// between two dumps of equal schemas (comments, settings, the restrict keys) and with the
// schema's name as "S", so that a copy's dump compares equal to its source's.

#include "core/sqltext.h"
#include "support/livesetting.h"

#include <QProcess>
#include <QStringList>

namespace TestSupport
{

inline const QString PgDump = QStringLiteral("/usr/lib/postgresql/15/bin/pg_dump");

inline QString pgSchemaDump(const LiveSetting &Live, const QString &Database, const QString &Schema)
{
    QProcess dump;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), Live.password);
    dump.setProcessEnvironment(env);
    const QString quoted = QuoteName(Schema, DatabaseKind::PostgreSQL);
    dump.start(PgDump, {"-s", "--no-owner", "-h", Live.host, "-p", QString::number(Live.port), "-U",
                        Live.user, "-n", quoted, Database});
    if (!dump.waitForFinished(120000) || dump.exitCode() != 0)
        return QStringLiteral("pg_dump failed: ") + QString::fromUtf8(dump.readAllStandardError());
    QStringList lines;
    for (const QString &line : QString::fromUtf8(dump.readAllStandardOutput()).split(u'\n')) {
        // The restrict lines carry a key of their own in every dump.
        if (line.isEmpty() || line.startsWith(QLatin1String("--")) ||
            line.startsWith(QLatin1String("\\restrict")) ||
            line.startsWith(QLatin1String("\\unrestrict")) ||
            line.startsWith(QLatin1String("SET ")) ||
            line.startsWith(QLatin1String("SELECT pg_catalog.set_config")))
            continue;
        lines << line;
    }
    return lines.join(u'\n').replace(quoted, QStringLiteral("S")).replace(Schema, "S");
}

} // namespace TestSupport
