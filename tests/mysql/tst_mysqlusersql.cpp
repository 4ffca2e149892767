// The MySQL account record offline: the statements that create or change an account, the
// query that reads it on old and current servers, and the masking of passwords in messages.

#include "dbms/mysql/mysqluserinfo.h"

#include <QtTest>

// Checks the SQL text built from account records by comparing strings only, with no server. Each
// generation row pairs an edited record with the loaded one. The generator turns their differences
// into a list of statements, and the whole list is compared, so order, blank separators and
// spacing count. A loaded record with an empty User stands for an account that does not exist yet.
// The other tests compare the load query and masked messages the same way. Declaring the metatype
// lets the record travel through the test columns and QFETCH.
Q_DECLARE_METATYPE(TMySQLUserInfo)

namespace
{

// Sets just the two name parts and leaves the other fields at their defaults, so a row that adds
// nothing more expects a bare CREATE USER.
TMySQLUserInfo Account(const QString &User, const QString &Host)
{
    TMySQLUserInfo info;
    info.User = User;
    info.Host = Host;
    return info;
}

// An account as the designer holds it after a load: its password the placeholder.
TMySQLUserInfo Loaded(const QString &User = "bob", const QString &Host = "%")
{
    // The placeholder in both the edited and the loaded record means the password was not touched.
    // A row that tests a password change therefore has to overwrite it on the edited side.
    TMySQLUserInfo info = Account(User, Host);
    info.Password = MySQLPasswordPlaceholder;
    return info;
}

TPrivilegesInfo Granted(const QStringList &Names)
{
    TPrivilegesInfo privileges;
    // The first flag marks the privilege as held. The generation rows compare the names held on
    // each side to decide between GRANT and REVOKE.
    for (const QString &name : Names)
        privileges.append({name, true, false, false});
    return privileges;
}

} // namespace

class TestMySQLUserSQL : public QObject
{
    Q_OBJECT
private slots:
    void generation_data();
    void generation();
    void mysql80Forms_data();
    void mysql80Forms();
    void loadQuery_data();
    void loadQuery();
    void masking_data();
    void masking();
};

// The stream operator copies the record into its row, so e can be altered and reused for the next
// row without changing the earlier ones.
void TestMySQLUserSQL::generation_data()
{
    QTest::addColumn<TMySQLUserInfo>("edited");
    QTest::addColumn<TMySQLUserInfo>("loaded");
    QTest::addColumn<bool>("masked");
    QTest::addColumn<QStringList>("expected");

    // Its User is empty, which selects the CREATE path and makes generation() run its second
    // check.
    const TMySQLUserInfo none;
    TMySQLUserInfo e;

    e = Account("new", "localhost");
    e.Password = "s3cret";
    QTest::newRow("create with password in one statement")
        << e << none << false
        << QStringList{"CREATE USER 'new'@'localhost' IDENTIFIED BY 's3cret';"};
    QTest::newRow("create, preview masks the password")
        << e << none << true
        << QStringList{"CREATE USER 'new'@'localhost' IDENTIFIED BY '********';"};

    // Quotes and backslashes are doubled in both the names and the password. With the C++ escapes
    // removed, o'brien\x becomes o''brien\\x. The percent sign in the host and the semicolon in
    // the password stay as they are.
    e = Account("o'brien\\x", "10.0.%");
    e.Password = "a'b\\c;d";
    QTest::newRow("create escapes names and password")
        << e << none << false
        << QStringList{"CREATE USER 'o''brien\\\\x'@'10.0.%' IDENTIFIED BY 'a''b\\\\c;d';"};

    e = Account("new", "%");
    QTest::newRow("create without password")
        << e << none << false << QStringList{"CREATE USER 'new'@'%';"};
    // The placeholder is a display value. On a create it counts as no password, so neither
    // IDENTIFIED BY nor the OLD_PASSWORD statement appears, even with UseOldPassword set.
    e.Password = MySQLPasswordPlaceholder;
    e.UseOldPassword = true;
    QTest::newRow("create never sends the placeholder")
        << e << none << false << QStringList{"CREATE USER 'new'@'%';"};

    // A value marked as hashed goes out with IDENTIFIED BY PASSWORD, which tells the server to
    // store it as it is. A plain IDENTIFIED BY would hash the hash again.
    e = Account("copy", "%");
    e.Password = "*8D80DB536BFB523B9C998B85EF3D206686BAA84A";
    e.PasswordHashed = true;
    QTest::newRow("create with a stored hash")
        << e << none << false
        << QStringList{"CREATE USER 'copy'@'%' IDENTIFIED BY PASSWORD "
                       "'*8D80DB536BFB523B9C998B85EF3D206686BAA84A';"};

    // The old hashing takes two statements: the account is created with the plain password, then
    // SET PASSWORD stores the OLD_PASSWORD form. Both carry the password, so the masked row has to
    // hide it twice.
    e = Account("old", "%");
    e.Password = "pw";
    e.UseOldPassword = true;
    QTest::newRow("create with the old hashing")
        << e << none << false
        << QStringList{"CREATE USER 'old'@'%' IDENTIFIED BY 'pw';",
                       "SET PASSWORD FOR 'old'@'%'=OLD_PASSWORD('pw');"};
    QTest::newRow("create with the old hashing, masked")
        << e << none << true
        << QStringList{"CREATE USER 'old'@'%' IDENTIFIED BY '********';",
                       "SET PASSWORD FOR 'old'@'%'=OLD_PASSWORD('********');"};

    // Limits and the SSL requirement each get a GRANT USAGE of their own, which changes account
    // options without giving a privilege. The empty list entry is expected output: it sets the
    // privilege statements apart from those before them.
    e = Account("new", "%");
    e.MaxQueries = 5;
    e.SSLType = "X509";
    e.Privileges = Granted({"SELECT", "PROCESS"});
    QTest::newRow("create with limits, requirement and grants")
        << e << none << false
        << QStringList{"CREATE USER 'new'@'%';",
                       "GRANT USAGE ON *.* TO 'new'@'%' WITH MAX_QUERIES_PER_HOUR 5;",
                       "GRANT USAGE ON *.* TO 'new'@'%' REQUIRE X509;", "",
                       "GRANT SELECT,PROCESS ON *.* TO 'new'@'%';"};

    // Choosing the old hashing alone must not send anything: the password is still the
    // placeholder, so there is no text to hash.
    e = Loaded();
    e.UseOldPassword = true;
    QTest::newRow("untouched password sends nothing") << e << Loaded() << false << QStringList{};

    e = Loaded();
    e.Password = "n3w";
    QTest::newRow("changed password")
        << e << Loaded() << false << QStringList{"SET PASSWORD FOR 'bob'@'%'=PASSWORD('n3w');"};
    QTest::newRow("changed password, masked")
        << e << Loaded() << true << QStringList{"SET PASSWORD FOR 'bob'@'%'=PASSWORD('********');"};
    e.UseOldPassword = true;
    QTest::newRow("changed password, old hashing")
        << e << Loaded() << false << QStringList{"SET PASSWORD FOR 'bob'@'%'=OLD_PASSWORD('n3w');"};
    // An empty password differs from the placeholder. It means the password is to be removed, and
    // is sent as PASSWORD('').
    e = Loaded();
    e.Password.clear();
    QTest::newRow("cleared password removes it")
        << e << Loaded() << false << QStringList{"SET PASSWORD FOR 'bob'@'%'=PASSWORD('');"};

    // RENAME USER must come first, because the later statements already name 'robert'@'localhost',
    // which does not exist before it has run.
    e = Loaded("robert", "localhost");
    e.Password = "pw2";
    e.MaxQueries = 10;
    QTest::newRow("rename, then changes address the new account")
        << e << Loaded() << false
        << QStringList{"RENAME USER 'bob'@'%' TO 'robert'@'localhost';",
                       "SET PASSWORD FOR 'robert'@'localhost'=PASSWORD('pw2');",
                       "GRANT USAGE ON *.* TO 'robert'@'localhost' WITH MAX_QUERIES_PER_HOUR 10;"};

    e = Loaded();
    e.MaxQueries = 10;
    QTest::newRow("only max queries")
        << e << Loaded() << false
        << QStringList{"GRANT USAGE ON *.* TO 'bob'@'%' WITH MAX_QUERIES_PER_HOUR 10;"};
    // Loaded limits are 1, 2, 3 and 4; the edited ones are 1, 7, 3 and 0. Only updates and user
    // connections differ, so only these two are written. The 0 has to be spelled out, since
    // leaving the option out would keep the 4.
    TMySQLUserInfo limited = Loaded();
    limited.MaxQueries = 1;
    limited.MaxUpdates = 2;
    limited.MaxConnections = 3;
    limited.MaxUserConnections = 4;
    e = Loaded();
    e.MaxQueries = 1;
    e.MaxUpdates = 7;
    e.MaxUserConnections = 0;
    e.MaxConnections = 3;
    QTest::newRow("changed limits only, in order")
        << e << limited << false
        << QStringList{"GRANT USAGE ON *.* TO 'bob'@'%' WITH MAX_UPDATES_PER_HOUR 7 "
                       "MAX_USER_CONNECTIONS 0;"};

    // In these rows the edited record comes first and the loaded one second. An empty type is
    // written as REQUIRE NONE, and ANY as REQUIRE SSL.
    TMySQLUserInfo any = Loaded();
    any.SSLType = "ANY";
    QTest::newRow("ANY to none") << Loaded() << any << false
                                 << QStringList{"GRANT USAGE ON *.* TO 'bob'@'%' REQUIRE NONE;"};
    QTest::newRow("none to ANY") << any << Loaded() << false
                                 << QStringList{"GRANT USAGE ON *.* TO 'bob'@'%' REQUIRE SSL;"};
    TMySQLUserInfo x509 = Loaded();
    x509.SSLType = "X509";
    // Both sides have the type X509, so a new issuer has no effect. The issuer text is written in
    // the next row, where the type is SPECIFIED.
    e = x509;
    e.X509Issuer = "CN=ca";
    QTest::newRow("issuer alone under X509") << e << x509 << false << QStringList{};
    e = Loaded();
    e.SSLType = "SPECIFIED";
    e.X509Issuer = "CN=ca";
    e.X509Subject = "CN=it's me";
    e.SSLCipher = "AES256-SHA";
    QTest::newRow("specified requirement")
        << e << x509 << false
        << QStringList{"GRANT USAGE ON *.* TO 'bob'@'%' REQUIRE ISSUER 'CN=ca' AND SUBJECT "
                       "'CN=it''s me' AND CIPHER 'AES256-SHA';"};

    // SELECT is held on both sides and is left alone. RELOAD is missing from the edited record and
    // is revoked; GRANT OPTION is new and is granted. The revoke comes first, and no empty entry
    // leads the list because nothing precedes it.
    TMySQLUserInfo holding = Loaded();
    holding.Privileges = Granted({"SELECT", "RELOAD"});
    e = Loaded();
    e.Privileges = Granted({"SELECT", "GRANT OPTION"});
    QTest::newRow("global grant and revoke")
        << e << holding << false
        << QStringList{"REVOKE RELOAD ON *.* FROM 'bob'@'%';",
                       "GRANT GRANT OPTION ON *.* TO 'bob'@'%';"};
    // Here a limit statement comes before the privilege change, so the empty separator appears.
    // RELOAD stays and SELECT is revoked.
    e = Loaded();
    e.MaxConnections = 2;
    e.Privileges = Granted({"RELOAD"});
    QTest::newRow("revoke follows an empty line")
        << e << holding << false
        << QStringList{"GRANT USAGE ON *.* TO 'bob'@'%' WITH MAX_CONNECTIONS_PER_HOUR 2;", "",
                       "REVOKE SELECT ON *.* FROM 'bob'@'%';"};
}

void TestMySQLUserSQL::generation()
{
    QFETCH(TMySQLUserInfo, edited);
    QFETCH(TMySQLUserInfo, loaded);
    QFETCH(bool, masked);
    QFETCH(QStringList, expected);
    QCOMPARE(GenerateMySQLUserSQL(edited, loaded, masked), expected);
    // For a new account the create function called directly must give the same list as the general
    // one.
    if (loaded.User.isEmpty())
        QCOMPARE(GenerateMySQLUserCreateSQL(edited, masked), expected);
}

void TestMySQLUserSQL::mysql80Forms_data()
{
    QTest::addColumn<TMySQLUserInfo>("edited");
    QTest::addColumn<TMySQLUserInfo>("loaded");
    QTest::addColumn<QStringList>("expected");
    const TMySQLUserInfo none;
    TMySQLUserInfo e = Loaded();
    e.Password = "n3w";
    QTest::newRow("changed password")
        << e << Loaded() << QStringList{"ALTER USER 'bob'@'%' IDENTIFIED BY 'n3w';"};
    // The record differs from the row above only in this flag, and the expected statement is the
    // same: the ALTER USER form ignores it.
    e.UseOldPassword = true;
    QTest::newRow("old hashing is gone: plain password")
        << e << Loaded() << QStringList{"ALTER USER 'bob'@'%' IDENTIFIED BY 'n3w';"};
    // This form names the mysql_native_password plugin and passes the hash after AS, so the server
    // stores it without hashing it again.
    e = Loaded();
    e.Password = "*0123456789ABCDEF0123456789ABCDEF01234567";
    e.PasswordHashed = true;
    QTest::newRow("stored hash")
        << e << Loaded()
        << QStringList{"ALTER USER 'bob'@'%' IDENTIFIED WITH mysql_native_password AS "
                       "'*0123456789ABCDEF0123456789ABCDEF01234567';"};
    TMySQLUserInfo copy = Account("copy", "%");
    copy.Password = e.Password;
    copy.PasswordHashed = true;
    QTest::newRow("copy with its hash")
        << copy << none
        << QStringList{"CREATE USER 'copy'@'%' IDENTIFIED WITH mysql_native_password AS "
                       "'*0123456789ABCDEF0123456789ABCDEF01234567';"};
    // Both limits share one ALTER USER and the requirement gets another. UseOldPassword adds no
    // second password statement here.
    e = Account("new", "%");
    e.Password = "pw";
    e.UseOldPassword = true;
    e.MaxQueries = 5;
    e.MaxUserConnections = 2;
    e.SSLType = "X509";
    e.Privileges = Granted({"SELECT"});
    QTest::newRow("create with limits, requirement and grants")
        << e << none
        << QStringList{"CREATE USER 'new'@'%' IDENTIFIED BY 'pw';",
                       "ALTER USER 'new'@'%' WITH MAX_QUERIES_PER_HOUR 5 MAX_USER_CONNECTIONS 2;",
                       "ALTER USER 'new'@'%' REQUIRE X509;", "",
                       "GRANT SELECT ON *.* TO 'new'@'%';"};
}

// MySQL 8.0 refuses PASSWORD(), IDENTIFIED BY PASSWORD and account options through GRANT; a
// faked 8.0 version gives the ALTER USER forms, MariaDB and older MySQL keep the others.
void TestMySQLUserSQL::mysql80Forms()
{
    QFETCH(TMySQLUserInfo, edited);
    QFETCH(TMySQLUserInfo, loaded);
    QFETCH(QStringList, expected);
    // The number is major * 1000000 + minor * 1000 + patch, so 8.0.35 gives 8000035. MariaDB
    // 10.11.6 gives 10011006, which is larger, so the version text has to rule it out.
    QVERIFY(MySQLUsesAlterUser(8000035, QStringLiteral("8.0.35")));
    QVERIFY(!MySQLUsesAlterUser(5007044, QStringLiteral("5.7.44-log")));
    QVERIFY(!MySQLUsesAlterUser(10011006, QStringLiteral("10.11.6-MariaDB")));
    QCOMPARE(GenerateMySQLUserSQL(edited, loaded, false, true), expected);
    // The same rows are run again with the last argument false, and no statement may then contain
    // ALTER USER.
    const QStringList old = GenerateMySQLUserSQL(edited, loaded, false, false);
    QVERIFY(!old.join(u'\n').contains(QLatin1String("ALTER USER")));
}

void TestMySQLUserSQL::loadQuery_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("versionText");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("withHash");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("where");

    // The name searched for is o'b, so both conditions also check that its quote is doubled. The
    // folded form lowers both sides of each comparison.
    const QString sensitive = "WHERE User='o''b' AND Host='%'";
    const QString folded = "WHERE lower(User)=lower('o''b') AND lower(Host)=lower('%')";
    const QString all = "SELECT * FROM `mysql`.`user`";
    const QString columns =
        "max_questions, max_updates, max_connections, max_user_connections, ssl_type, "
        "x509_issuer, x509_subject, ssl_cipher, Select_priv, Insert_priv, Update_priv, "
        "Delete_priv, Create_priv, Drop_priv, Reload_priv, Shutdown_priv, Process_priv, "
        "File_priv, Grant_priv, References_priv, Index_priv, Alter_priv, Show_db_priv, "
        "Super_priv, Create_tmp_table_priv, Lock_tables_priv, Execute_priv, Repl_slave_priv, "
        "Repl_client_priv, Create_view_priv, Show_view_priv, Create_routine_priv, "
        "Alter_routine_priv, Create_user_priv, Event_priv, Trigger_priv FROM `mysql`.`user`";
    const QString current = "SELECT User, Host, " + columns;
    const QString currentHash = "SELECT User, Host, authentication_string AS Password, " + columns;

    // The hash flag makes no difference on this server: both 5.6 rows expect the whole row to be
    // selected.
    QTest::newRow("MySQL 5.6") << 5006040 << "5.6.40" << true << true << all << sensitive;
    QTest::newRow("MySQL 5.6, folded names")
        << 5006040 << "5.6.40-log" << false << false << all << folded;
    QTest::newRow("MySQL 5.7") << 5007010 << "5.7.10" << true << false << current << sensitive;
    // With the flag set, authentication_string is read under the name Password, between Host and
    // the limits.
    QTest::newRow("MySQL 8, with hash")
        << 8000030 << "8.0.30" << false << true << currentHash << folded;
    // 10003030 is above the 5.7 number, yet this server gets the older SELECT *. The number alone
    // cannot choose the form; the MariaDB text counts too.
    QTest::newRow("MariaDB 10.3") << 10003030 << "5.5.5-10.3.30-MariaDB" << true << true << all
                                  << sensitive;
    QTest::newRow("MariaDB 10.11")
        << 10011006 << "5.5.5-10.11.6-MariaDB" << true << false << current << sensitive;
}

void TestMySQLUserSQL::loadQuery()
{
    QFETCH(int, version);
    QFETCH(QString, versionText);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, withHash);
    QFETCH(QString, head);
    QFETCH(QString, where);
    QCOMPARE(MySQLUserLoadSQL(version, versionText, "o'b", "%", caseSensitive, withHash),
             head + "\n" + where);
}

void TestMySQLUserSQL::masking_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << "bad 'hunter2' here"
                           << "hunter2"
                           << "bad '********' here";
    // The password x'y stands in the message in its SQL form x''y, so searching for the typed text
    // alone would miss it.
    QTest::newRow("escaped form") << "near 'x''y' no"
                                  << "x'y"
                                  << "near '********' no";
    // The server's excerpt starts inside the password: cret42 is the tail of se'cret42, followed
    // by the literal's closing quote and then the message's own. The whole excerpt is replaced.
    QTest::newRow("quote begins inside the password")
        << "You have an error in your SQL syntax; check the manual for the right syntax to use "
           "near 'cret42'' at line 1"
        << "se'cret42"
        << "You have an error in your SQL syntax; check the manual for the right syntax to use "
           "near '********' at line 1";
    // The excerpt ends after longpass, the first eight characters of the password. Even such a
    // part must not show, so the entire quoted text is masked, IDENTIFIED BY included.
    QTest::newRow("quote cut inside the password")
        << "syntax to use near 'IDENTIFIED BY 'longpass' at line 1"
        << "longpassword1"
        << "syntax to use near '********' at line 1";
    QTest::newRow("unrelated quote kept") << "syntax to use near 'FOO' at line 1"
                                          << "hunter2"
                                          << "syntax to use near 'FOO' at line 1";
    QTest::newRow("placeholder untouched")
        << "a ******** b" << MySQLPasswordPlaceholder << "a ******** b";
    // With no password there is nothing to look for, and the message must come back unchanged.
    QTest::newRow("no password") << "error" << QString() << "error";
}

void TestMySQLUserSQL::masking()
{
    QFETCH(QString, text);
    QFETCH(QString, password);
    QFETCH(QString, expected);
    QCOMPARE(MaskMySQLPassword(text, password), expected);
}

QTEST_GUILESS_MAIN(TestMySQLUserSQL)
#include "tst_mysqlusersql.moc"
