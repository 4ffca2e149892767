#pragma once

// The Firebird server's own metadata extract (isql -x) of a database file, to compare what a
// copy or a create script made with its source.

#include "support/livesetting.h"

#include <QDebug>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <functional>

namespace TestSupport
{

// The statements of the extract of File on the live server, each trimmed and passed through
// Adjust (names the server made differ between databases), sorted. The file name (in a
// heading comment) and the order in which the server lists constraints are the database's own.
inline QStringList firebirdExtract(const LiveSetting &Live, const QString &File,
                                   const std::function<QString(const QString &)> &Adjust = {})
{
    QProcess isql;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ISC_USER"), Live.user);
    environment.insert(QStringLiteral("ISC_PASSWORD"), Live.password);
    isql.setProcessEnvironment(environment);
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-x"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                QStringLiteral("%1/%2:%3").arg(Live.host).arg(Live.port).arg(File)});
    if (!isql.waitForFinished(60000) || isql.exitCode() != 0) {
        qWarning() << isql.readAllStandardError();
        return {QStringLiteral("<no extract>")};
    }
    static const QRegularExpression heading(QStringLiteral("^/\\*.*\\*/$"),
                                            QRegularExpression::MultilineOption);
    QStringList statements;
    for (QString statement :
         QString::fromUtf8(isql.readAllStandardOutput())
             .remove(heading)
             .split(QRegularExpression(QStringLiteral(";\\s*\\n|\\^\\s*\\n")))) {
        statement = statement.trimmed();
        if (Adjust)
            statement = Adjust(statement);
        if (!statement.isEmpty())
            statements << statement;
    }
    statements.sort();
    return statements;
}

} // namespace TestSupport
