// The console command's start for each server kind, as the program would get it, launching
// nothing: the arguments (never a password), the environment that carries the password, the
// window title, and the kinds and options that start nothing.

#include "../support/settingsfiles.h"
#include "core/appconfig.h"
#include "core/launchprogramthread.h"
#include "core/mconnection.h"
#include "shell/commands/consolecommand.h"

#include <QtTest>

namespace
{
// The arguments the program gets, through the launcher's own joining rule.
QStringList Arguments(const TConsoleLaunch &Launch)
{
    // The thread is not started; it just lends its BuildArguments(). Going through it tests the
    // final list, including whether Parameters is split at spaces or kept as one argument.
    TLaunchProgramThread thread;
    thread.Parameters = Launch.Parameters;
    thread.SpaceSeparated = Launch.SpaceSeparated;
    return thread.BuildArguments();
}
} // namespace

// Qt Test pairs the slots by name: arguments() runs once for each row of arguments_data(), while
// programFromOptions() runs once without data.
class TestConsoleCommand : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void arguments_data();
    void arguments();
    void programFromOptions();
};

void TestConsoleCommand::arguments_data()
{
    // The values of a row must follow the order of these columns, and their types must match,
    // because the stream operators fill them by position.
    QTest::addColumn<QString>("protocol");
    // host, port, user, password, database
    QTest::addColumn<QStringList>("settings");
    // Kind options as name=value: connectmethod, codepage, rolename, dialect, connectas.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("starts");

    // An empty password adds no environment entry at all, not an empty MYSQL_PWD. The title joins
    // database and host with an at sign, so without a database it is "@localhost".
    QTest::newRow("mysql without password or database")
        << "mysql" << QStringList{"localhost", "3306", "root", "", ""} << QStringList()
        << QStringList{"-hlocalhost", "-P3306", "-uroot"} << QStringList() << "@localhost" << true;
    QTest::newRow("mysql with password and database")
        << "mysql" << QStringList{"db.example", "3307", "app", "s3cret", "shop"} << QStringList()
        << QStringList{"-hdb.example", "-P3307", "-uapp", "-Dshop"}
        << QStringList{"MYSQL_PWD=s3cret"} << "shop@db.example" << true;
    QTest::newRow("mysql port 0 is passed")
        << "mysql" << QStringList{"h", "0", "u", "", ""} << QStringList()
        << QStringList{"-hh", "-P0", "-uu"} << QStringList() << "@h" << true;
    // The whole connection string is a single argument, so the expected list has one entry, and
    // the leading space is part of it.
    QTest::newRow("postgresql without password")
        << "postgresql" << QStringList{"localhost", "5432", "postgres", "", "template1"}
        << QStringList() << QStringList{" host=localhost port=5432 user=postgres dbname=template1"}
        << QStringList() << "template1@localhost" << true;
    QTest::newRow("postgresql password in the environment")
        << "postgresql" << QStringList{"pg", "5433", "u", "pw word", "d"} << QStringList()
        << QStringList{" host=pg port=5433 user=u dbname=d"} << QStringList{"PGPASSWORD=pw word"}
        << "d@pg" << true;
    // A name cannot add settings of its own to the connection string.
    QTest::newRow("postgresql quoted values")
        << "postgresql" << QStringList{"pg", "5432", "o'neil", "", "my db host=evil"}
        << QStringList()
        << QStringList{" host=pg port=5432 user='o\\'neil' dbname='my db host=evil'"}
        << QStringList() << "my db host=evil@pg" << true;
    // The password "tiger" is expected neither in the arguments nor in the environment. The host
    // appears in the title alone.
    QTest::newRow("oracle asks for the password")
        << "oracle" << QStringList{"ora", "1521", "SCOTT", "tiger", "ORCL"}
        << QStringList{"ORACLE_CONNECT_AS=SYSDBA"} << QStringList{"\"SCOTT\"@\"ORCL\" AS SYSDBA"}
        << QStringList() << "ORCL@ora" << true;
    // Without a database the at sign and what follows it are left out. With no host either, the
    // title is empty.
    QTest::newRow("oracle without database")
        << "oracle" << QStringList{"", "1521", "SCOTT", "tiger", ""} << QStringList()
        << QStringList{"\"SCOTT\""} << QStringList() << "" << true;
    // No host means a local database: the path stands alone and port 3050 is not passed.
    QTest::newRow("firebird local")
        << "firebird-2.5" << QStringList{"", "3050", "SYSDBA", "masterkey", "/data/x.fdb"}
        << QStringList{"codepage=UTF8", "dialect=3"}
        << QStringList{"-z",   "-user",       "SYSDBA", "-charset",
                       "UTF8", "-sqldialect", "3",      "/data/x.fdb"}
        << QStringList{"ISC_PASSWORD=masterkey"} << "/data/x.fdb" << true;
    // Host, port and path are joined as host/port:path. Options that the row does not set, here
    // character set and dialect, add no switches.
    QTest::newRow("firebird remote")
        << "firebird-2.5" << QStringList{"fb", "3051", "SYSDBA", "", "/data/x.fdb"}
        << QStringList{"connectmethod=1", "rolename=RDB$ADMIN"}
        << QStringList{"-z", "-user", "SYSDBA", "-role", "RDB$ADMIN", "fb/3051:/data/x.fdb"}
        << QStringList() << "/data/x.fdb@fb" << true;
    // The space in the path must not split it into two arguments.
    QTest::newRow("sqlite") << "sqlite-3" << QStringList{"", "0", "", "", "/tmp/a b.db"}
                            << QStringList() << QStringList{"/tmp/a b.db"} << QStringList()
                            << "/tmp/a b.db" << true;
    // For a kind that starts nothing, the empty values are not compared: the test returns after
    // checking the result.
    QTest::newRow("sybase") << "sybase" << QStringList{"h", "5000", "sa", "pw", "db"}
                            << QStringList() << QStringList() << QStringList() << "" << false;
    QTest::newRow("sql server") << "mssql" << QStringList{"h", "1433", "sa", "pw", "db"}
                                << QStringList() << QStringList() << QStringList() << "" << false;
}

void TestConsoleCommand::arguments()
{
    QFETCH(QString, protocol);
    QFETCH(QStringList, settings);
    QFETCH(QStringList, options);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QString, title);
    QFETCH(bool, starts);
    TMConnection connection;
    connection.SetProtocol(protocol);
    connection.SetHostName(settings[0]);
    connection.SetPort(settings[1].toInt());
    connection.SetUser(settings[2]);
    connection.SetPassword(settings[3]);
    connection.SetDatabase(settings[4]);
    // The value is everything after the first equals sign, so it may contain further ones. The
    // Oracle option is recognised by the name ORACLE_CONNECT_AS. An unknown name is skipped
    // without a message and would show up only as unexpected arguments.
    for (const QString &option : options) {
        const QString name = option.section(u'=', 0, 0);
        const QString value = option.section(u'=', 1);
        if (name == QLatin1String("connectmethod"))
            connection.SetConnectMethod(value.toInt());
        else if (name == QLatin1String("codepage"))
            connection.SetClientCodepage(value);
        else if (name == QLatin1String("rolename"))
            connection.SetRoleName(value);
        else if (name == QLatin1String("dialect"))
            connection.SetDialect(value);
        else if (name == QLatin1String("ORACLE_CONNECT_AS"))
            connection.SetOracleConnectAs(value);
    }
    TConsoleLaunch launch;
    // The result is checked before the launch data, which is compared only when something is to be
    // started.
    QCOMPARE(BuildConsoleLaunch(&connection, QStringLiteral("client"), launch), starts);
    if (!starts)
        return;
    QCOMPARE(launch.Program, QStringLiteral("client"));
    const QStringList args = Arguments(launch);
    QCOMPARE(args, arguments);
    QCOMPARE(launch.Environment, environment);
    QCOMPARE(launch.Title, title);
    // No password anywhere on the command line.
    if (!settings[3].isEmpty())
        for (const QString &arg : args)
            QVERIFY2(!arg.contains(settings[3]), qPrintable(arg));
    // The program is started in a terminal with the title, the arguments after it (where this
    // machine has a terminal program).
    TLaunchProgramThread thread;
    thread.ProgramName = launch.Program;
    thread.Parameters = launch.Parameters;
    thread.SpaceSeparated = launch.SpaceSeparated;
    // The row without database and host has an empty title, so a placeholder is used to give the
    // terminal one.
    thread.ConsoleTitle = launch.Title.isEmpty() ? QStringLiteral("t") : launch.Title;
    QString program;
    QStringList wrapped;
    try {
        // An exception here is taken to mean that the machine has no terminal program. The test
        // then ends as passed, since the checks that need no terminal are already done.
        thread.BuildCommand(program, wrapped);
    } catch (const std::exception &) {
        return;
    }
    // The terminal's own switches come first, then -e, then the program and its arguments. If -e
    // were missing, indexOf() would give -1 and mid(0) the whole list, so the terminal's part
    // would make the comparison fail.
    QCOMPARE(wrapped.mid(wrapped.indexOf(QStringLiteral("-e")) + 1),
             QStringList{QStringLiteral("client")} + arguments);
}

// The program comes from the options; an empty program, or no connection, starts nothing.
void TestConsoleCommand::programFromOptions()
{
    // Sets up the settings that AppConfig gives access to, so it has to exist before the options
    // are read below.
    TestAppSettings settings;
    QVERIFY(settings.LoadError.isEmpty());
    TMConnection connection;
    connection.SetProtocol(QStringLiteral("postgresql"));
    QCOMPARE(AppConfig->GetConsole(DatabaseKind::PostgreSQL), QStringLiteral("psql"));
    QCOMPARE(AppConfig->GetConsole(DatabaseKind::Firebird), QStringLiteral("isql"));
    TConsoleLaunch launch;
    // The two refusals are tested apart: first a valid connection with an empty program, then a
    // valid program with no connection.
    QVERIFY(!BuildConsoleLaunch(&connection, QString(), launch));
    QVERIFY(!BuildConsoleLaunch(nullptr, QStringLiteral("psql"), launch));
    // A node without a connection starts nothing and says nothing.
    LaunchConsole(nullptr);
}

QTEST_MAIN(TestConsoleCommand)
#include "tst_consolecommand.moc"
