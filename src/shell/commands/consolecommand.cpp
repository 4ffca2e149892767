/*
 * Turns a connection's settings into the start of its server's command-line client and hands that
 * to the launcher. LaunchConsole resolves the node's connection and the configured program,
 * BuildConsoleLaunch fills the launch record for the server kind, and LaunchProgram receives its
 * fields. Building the record starts nothing and touches no state but the record, so the rules of
 * each client stay in one switch. The small helpers drop empty values, which leaves the client to
 * its own defaults.
 */
#include "shell/commands/consolecommand.h"

#include "core/appconfig.h"
#include "core/commonfuncs.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "shell/itemdata.h"

namespace
{
// An empty Name still writes the equals sign: a database a.db becomes "=a.db", the form the
// launcher takes as a plain argument. An empty Value adds nothing.
void AddParameter(QStringList &Parameters, const QString &Name, const QString &Value)
{
    if (!Value.isEmpty())
        Parameters.append(Name + u'=' + Value);
}

void AddPassword(QStringList &Environment, const char *Variable, const QString &Password)
{
    if (!Password.isEmpty())
        Environment.append(QString::fromLatin1(Variable) + u'=' + Password);
}

// A value of a PostgreSQL connection string: quoted when it holds a blank, a quote or a
// backslash, so that a database or user name cannot add settings of its own.
QString ConnInfoValue(const QString &Value)
{
    // An empty value counts as plain and comes back without quotes; AddConnInfo filters those out
    // beforehand.
    bool plain = true;
    for (const QChar c : Value)
        if (c.isSpace() || c == u'\'' || c == u'\\')
            plain = false;
    if (plain)
        return Value;
    QString quoted = Value;
    // Backslashes are doubled before quotes are escaped; the other way round, the backslash put
    // before a quote would itself be doubled. The name a'b ends up as 'a\'b'.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + quoted + u'\'';
}

void AddConnInfo(QString &Text, const char *Keyword, const QString &Value)
{
    if (!Value.isEmpty())
        Text += u' ' + QString::fromLatin1(Keyword) + u'=' + ConnInfoValue(Value);
}
} // namespace

bool BuildConsoleLaunch(const TMConnection *Connection, const QString &Program,
                        TConsoleLaunch &Launch)
{
    // Clears what an earlier call left, so a reused record carries over no parameters or password
    // entries.
    Launch = TConsoleLaunch();
    if (!Connection || Program.isEmpty())
        return false;
    const QString host = Connection->HostName();
    const QString port = QString::number(Connection->Port());
    const QString user = Connection->User();
    const QString password = Connection->Password();
    const QString database = Connection->Database();
    Launch.Program = Program;
    Launch.Title = host.isEmpty() ? database : database + u'@' + host;
    QStringList &p = Launch.Parameters;
    switch (Connection->DatabaseKind()) {
    case DatabaseKind::MySQL:
        AddParameter(p, QStringLiteral("-h"), host);
        AddParameter(p, QStringLiteral("-P"), port);
        AddParameter(p, QStringLiteral("-u"), user);
        AddParameter(p, QStringLiteral("-D"), database);
        AddPassword(Launch.Environment, "MYSQL_PWD", password);
        break;
    case DatabaseKind::PostgreSQL: {
        // The settings travel as one argument, such as " host=db port=5432 dbname='my db'"; the
        // leading blank comes from AddConnInfo and is harmless to libpq.
        QString conninfo;
        AddConnInfo(conninfo, "host", host);
        AddConnInfo(conninfo, "port", port);
        AddConnInfo(conninfo, "user", user);
        AddConnInfo(conninfo, "dbname", database);
        AddParameter(p, QString(), conninfo);
        AddPassword(Launch.Environment, "PGPASSWORD", password);
        break;
    }
    case DatabaseKind::Oracle: {
        // sqlplus asks for the password itself.
        QString logon = u'"' + user + u'"';
        // With user scott, database orcl and a connect-as of SYSDBA the logon reads "scott"@"orcl"
        // AS SYSDBA, passed as a single argument.
        if (!database.isEmpty())
            logon += QStringLiteral("@\"") + database + u'"';
        const QString connectAs = Connection->GetOracleConnectAs();
        if (!connectAs.isEmpty())
            logon += QStringLiteral(" AS ") + connectAs;
        AddParameter(p, QString(), logon);
        break;
    }
    case DatabaseKind::Firebird:
        Launch.SpaceSeparated = true;
        p.append(QStringLiteral("-z"));
        AddParameter(p, QStringLiteral("-user"), user);
        AddParameter(p, QStringLiteral("-charset"), Connection->ClientCodepage());
        AddParameter(p, QStringLiteral("-role"), Connection->GetRoleName());
        AddParameter(p, QStringLiteral("-sqldialect"), Connection->GetDialect());
        // Connect method 1 puts the server in front of the database: host srv, port 3050 and
        // database /data/a.fdb give srv/3050:/data/a.fdb. Other methods pass the database alone.
        if (!database.isEmpty())
            AddParameter(p, QString(),
                         Connection->GetConnectMethod() == 1 ? host + u'/' + port + u':' + database
                                                             : database);
        AddPassword(Launch.Environment, "ISC_PASSWORD", password);
        break;
    case DatabaseKind::SQLite:
        AddParameter(p, QString(), database);
        break;
    default:
        // Program and Title are already filled here, so a caller must go by the result and not by
        // the record.
        return false;
    }
    return true;
}

void LaunchConsole(QTreeWidgetItem *Node)
{
    try {
        const TMConnection *connection = GetNodeConnection(Node);
        if (!connection || !AppConfig)
            return;
        TConsoleLaunch launch;
        if (!BuildConsoleLaunch(connection, AppConfig->GetConsole(connection->DatabaseKind()),
                                launch))
            return;
        LaunchProgram(launch.Program, launch.Parameters, launch.SpaceSeparated, launch.Title,
                      launch.Environment);
    } catch (const std::exception &E) {
        ShowError(E);
    }
}
