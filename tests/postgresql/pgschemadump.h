#pragma once

// One schema as pg_dump -s writes it, for comparing a copy with its source: without owners,
// comments, settings and blank lines, and with the schema's name replaced by "S".

#include "../support/liveconnection.h"
#include "core/sqltext.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

inline const QString PgDumpProgram = QStringLiteral("/usr/lib/postgresql/15/bin/pg_dump");

inline bool PgDumpInstalled()
{
    return QFileInfo(PgDumpProgram).isExecutable();
}

inline QString PgSchemaDump(const TestSupport::LiveSetting &Live, const QString &Database,
                            const QString &Schema)
{
    QProcess dump;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), Live.password);
    dump.setProcessEnvironment(env);
    const QString quoted = QuoteName(Schema, DatabaseKind::PostgreSQL);
    dump.start(PgDumpProgram,
               {"-s", "--no-owner", "-h", Live.host, "-p", QString::number(Live.port), "-U",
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
