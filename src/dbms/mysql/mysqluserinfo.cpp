/*
 * Loads one account from mysql.user into a record and writes the SQL that turns one such record
 * into another. The load picks its column list by server version, then reads limits, SSL fields
 * and privilege flags by name. The generator works by difference: it creates or renames the
 * account first, because the later statements address it by its new name, and then writes
 * password, limits, SSL requirement and grants where the records differ. Creation is the same
 * difference against a cleared record. Passwords can be masked in the generated statements, and a
 * separate function removes them from error texts.
 */
#include "dbms/mysql/mysqluserinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "dbms/mysql/mysqlstatements.h"
#include "platform/dataset/field.h"
#include "shell/designer/privilegessql.h"

#include <QRegularExpression>

namespace
{

// Versions are compared as one number, major times 1,000,000 plus minor times 1,000, so 10.4 is
// 10004000 and 5.7 is 5007000.
constexpr int MariaDBVersion104 = 10004000;
constexpr int MySQLVersion57 = 5007000;

// Pairs a flag column of mysql.user with the privilege name a GRANT statement uses. The two tables
// below serve both the SELECT list and the reading of the row, so a column added there is queried
// and read at once.
struct TPrivilegeColumn {
    const char *Column;
    const char *Keyword;
};

// The privilege columns of every server, in the table's order.
constexpr TPrivilegeColumn PrivilegeColumns[] = {
    {"Select_priv", "SELECT"},
    {"Insert_priv", "INSERT"},
    {"Update_priv", "UPDATE"},
    {"Delete_priv", "DELETE"},
    {"Create_priv", "CREATE"},
    {"Drop_priv", "DROP"},
    {"Reload_priv", "RELOAD"},
    {"Shutdown_priv", "SHUTDOWN"},
    {"Process_priv", "PROCESS"},
    {"File_priv", "FILE"},
    {"Grant_priv", "GRANT OPTION"},
    {"References_priv", "REFERENCES"},
    {"Index_priv", "INDEX"},
    {"Alter_priv", "ALTER"},
    {"Show_db_priv", "SHOW DATABASES"},
    {"Super_priv", "SUPER"},
    {"Create_tmp_table_priv", "CREATE TEMPORARY TABLES"},
    {"Lock_tables_priv", "LOCK TABLES"},
    {"Execute_priv", "EXECUTE"},
    {"Repl_slave_priv", "REPLICATION SLAVE"},
    {"Repl_client_priv", "REPLICATION CLIENT"},
};

// Added with MySQL 5.0.
constexpr TPrivilegeColumn PrivilegeColumns50[] = {
    {"Create_view_priv", "CREATE VIEW"},
    {"Show_view_priv", "SHOW VIEW"},
    {"Create_routine_priv", "CREATE ROUTINE"},
    {"Alter_routine_priv", "ALTER ROUTINE"},
    {"Create_user_priv", "CREATE USER"},
    {"Event_priv", "EVENT"},
    {"Trigger_priv", "TRIGGER"},
};

// User and host are escaped and quoted separately, as the server expects: root and % become
// 'root'@'%'.
QString Account(const QString &User, const QString &Host)
{
    return u'\'' + MySQLEscape(User) + QStringLiteral("'@'") + MySQLEscape(Host) + u'\'';
}

// A password as a statement writes it between quotes.
QString PasswordLiteral(const QString &Password, bool Mask)
{
    // The mask replaces only the text between the quotes, so a masked statement keeps the shape of
    // the real one.
    return u'\'' + (Mask ? MySQLPasswordPlaceholder : MySQLEscape(Password)) + u'\'';
}

bool IsPlaceholder(const QString &Password)
{
    return Password == MySQLPasswordPlaceholder;
}

} // namespace

bool MySQLHasCurrentUserTable(int ServerVersion, const QString &ServerVersionText)
{
    // MariaDB needs its own limit: its 10.3 is 10003000, which would pass the MySQL test against
    // 5007000 although its account table is still the earlier one.
    return MySQLIsMariaDB(ServerVersionText) ? ServerVersion >= MariaDBVersion104
                                             : ServerVersion >= MySQLVersion57;
}

void ClearMySQLUserInfo(TMySQLUserInfo &Info)
{
    Info = TMySQLUserInfo();
}

QString MySQLUserLoadSQL(int ServerVersion, const QString &ServerVersionText, const QString &User,
                         const QString &Host, bool CaseSensitive, bool WithPasswordHash)
{
    // Servers before the current table are read with "*", since naming a column that an old
    // version lacks would make the whole query fail.
    QString columns = QStringLiteral("*");
    if (MySQLHasCurrentUserTable(ServerVersion, ServerVersionText)) {
        QStringList names = {QStringLiteral("User"), QStringLiteral("Host")};
        // The alias lets the load read the hash as "Password" on old and current servers alike.
        // Without WithPasswordHash the hash is not even requested from a current server.
        if (WithPasswordHash)
            names << QStringLiteral("authentication_string AS Password");
        names << QStringLiteral("max_questions") << QStringLiteral("max_updates")
              << QStringLiteral("max_connections") << QStringLiteral("max_user_connections")
              << QStringLiteral("ssl_type") << QStringLiteral("x509_issuer")
              << QStringLiteral("x509_subject") << QStringLiteral("ssl_cipher");
        for (const TPrivilegeColumn &p : PrivilegeColumns)
            names << QLatin1String(p.Column);
        for (const TPrivilegeColumn &p : PrivilegeColumns50)
            names << QLatin1String(p.Column);
        columns = names.join(QStringLiteral(", "));
    }
    const QString user = MySQLEscape(User);
    const QString host = MySQLEscape(Host);
    QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM `mysql`.`user`\n");
    if (CaseSensitive)
        sql +=
            QStringLiteral("WHERE User='") + user + QStringLiteral("' AND Host='") + host + u'\'';
    else
        sql += QStringLiteral("WHERE lower(User)=lower('") + user +
               QStringLiteral("') AND lower(Host)=lower('") + host + QStringLiteral("')");
    return sql;
}

bool LoadMySQLUserInfo(TMConnection *Connection, const QString &User, const QString &Host,
                       TMySQLUserInfo &Info, bool WithPasswordHash)
{
    if (!Connection)
        return false;
    try {
        // Info is cleared only once there is a connection to query; a null connection leaves it as
        // it was. After an exception it may be partly filled, so the result must be checked before
        // it is used.
        TMReadOnlyQuery query(Connection);
        ClearMySQLUserInfo(Info);
        const int version = Connection->ServerVersionNumber();
        query.OpenSQL(MySQLUserLoadSQL(version, Connection->ServerVersionText(), User, Host,
                                       Connection->CaseSensitive(), WithPasswordHash));
        // An unknown account loads empty.
        if (query.Eof())
            return true;
        const auto text = [&query](const char *Name) {
            return query.FieldByName(QLatin1String(Name))->AsString();
        };
        const auto number = [&query](const char *Name) {
            return query.FieldByName(QLatin1String(Name))->AsInteger();
        };
        Info.User = text("User");
        Info.Host = text("Host");
        // Password and PasswordHashed are set together, because the flag decides later whether the
        // text is written as a hash or as plain text.
        if (WithPasswordHash) {
            Info.Password = text("Password");
            Info.PasswordHashed = true;
        }
        Info.MaxQueries = number("max_questions");
        Info.MaxUpdates = number("max_updates");
        Info.MaxConnections = number("max_connections");
        // On older servers the field is not read and MaxUserConnections stays 0, the value a
        // cleared record has, so comparing the two gives no difference.
        if (version >= MySQLVersion50)
            Info.MaxUserConnections = number("max_user_connections");
        Info.SSLType = text("ssl_type");
        Info.X509Issuer = text("x509_issuer");
        Info.X509Subject = text("x509_subject");
        Info.SSLCipher = text("ssl_cipher");
        // A flag that is off adds no entry, so the list holds just the granted privileges and the
        // grants can be found by comparing two lists.
        const auto addGranted = [&](const TPrivilegeColumn &Column) {
            if (query.FieldByName(QLatin1String(Column.Column))->AsBoolean())
                AddPrivilege(Info.Privileges, QLatin1String(Column.Keyword), true, false, false);
        };
        for (const TPrivilegeColumn &p : PrivilegeColumns)
            addGranted(p);
        if (version >= MySQLVersion50)
            for (const TPrivilegeColumn &p : PrivilegeColumns50)
                addGranted(p);
        return true;
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
}

bool MySQLUsesAlterUser(int ServerVersion, const QString &ServerVersionText)
{
    // The version alone does not decide: MariaDB's 10.x numbers are higher than MySQL's 8.0 but
    // its accounts are not handled this way here.
    return ServerVersion >= MySQLVersion80 && !MySQLIsMariaDB(ServerVersionText);
}

QStringList GenerateMySQLUserSQL(const TMySQLUserInfo &New, const TMySQLUserInfo &Old,
                                 bool MaskPasswords, bool AlterUser)
{
    QStringList lines;
    const QString account = Account(New.User, New.Host);
    // Both parts must be empty: an anonymous account has an empty user but still a host, and has
    // to be changed, not created.
    const bool creating = Old.User.isEmpty() && Old.Host.isEmpty();
    // The placeholder counts as unchanged, whatever Old holds. Everything below that writes a
    // password depends on this flag.
    const bool passwordChanged = New.Password != Old.Password && !IsPlaceholder(New.Password);

    // A new account gets its password in the same statement: it never exists without it.
    if (creating) {
        // The hash form differs by server: with AlterUser the authentication plugin is named and
        // given the hash, otherwise IDENTIFIED BY PASSWORD takes it. A plain password uses
        // IDENTIFIED BY in both cases.
        QString create = QStringLiteral("CREATE USER ") + account;
        if (passwordChanged && !New.Password.isEmpty())
            create += (!New.PasswordHashed ? QStringLiteral(" IDENTIFIED BY ")
                       : AlterUser ? QStringLiteral(" IDENTIFIED WITH mysql_native_password AS ")
                                   : QStringLiteral(" IDENTIFIED BY PASSWORD ")) +
                      PasswordLiteral(New.Password, MaskPasswords);
        lines << create + u';';
    } else {
        // RENAME USER keeps the account's privileges and options, so the statements after it need
        // to write only the differences, all under the new name.
        const QString old = Account(Old.User, Old.Host);
        if (account != old)
            lines << QStringLiteral("RENAME USER ") + old + QStringLiteral(" TO ") + account + u';';
    }

    // MySQL 8.0 knows neither PASSWORD() nor the old hashing function: ALTER USER sets it.
    if (AlterUser && passwordChanged && !creating) {
        const QString literal = PasswordLiteral(New.Password, MaskPasswords);
        lines << QStringLiteral("ALTER USER ") + account +
                     (New.PasswordHashed
                          ? QStringLiteral(" IDENTIFIED WITH mysql_native_password AS ")
                          : QStringLiteral(" IDENTIFIED BY ")) +
                     literal + u';';
    }
    // The old hashing function needs its own statement, also for a new account.
    if (!AlterUser && passwordChanged &&
        (!creating || (New.UseOldPassword && !New.PasswordHashed && !New.Password.isEmpty()))) {
        const QString literal = PasswordLiteral(New.Password, MaskPasswords);
        // A stored hash is assigned as it is; a plain password goes through a hashing function on
        // the server. A new account comes here only for the old function, after CREATE USER has
        // already set the password the regular way.
        QString value;
        if (New.UseOldPassword)
            value = QStringLiteral("OLD_PASSWORD(") + literal + u')';
        else if (New.PasswordHashed)
            value = literal;
        else
            value = QStringLiteral("PASSWORD(") + literal + u')';
        lines << QStringLiteral("SET PASSWORD FOR ") + account + u'=' + value + u';';
    }

    QStringList limits;
    // A limit is written when it differs, also when it falls back to 0, which lifts it on the
    // server: 100 changed to 0 gives "MAX_QUERIES_PER_HOUR 0". For a new account Old holds zeros,
    // so only limits other than 0 appear.
    const auto limit = [&](int NewValue, int OldValue, const char *Clause) {
        if (NewValue != OldValue)
            limits << QLatin1String(Clause) + QString::number(NewValue);
    };
    limit(New.MaxQueries, Old.MaxQueries, "MAX_QUERIES_PER_HOUR ");
    limit(New.MaxUpdates, Old.MaxUpdates, "MAX_UPDATES_PER_HOUR ");
    limit(New.MaxConnections, Old.MaxConnections, "MAX_CONNECTIONS_PER_HOUR ");
    limit(New.MaxUserConnections, Old.MaxUserConnections, "MAX_USER_CONNECTIONS ");
    // Account options: MySQL 8.0 takes them only through ALTER USER.
    const QString options = AlterUser ? QStringLiteral("ALTER USER ") + account
                                      : QStringLiteral("GRANT USAGE ON *.* TO ") + account;
    if (!limits.isEmpty())
        lines << options + QStringLiteral(" WITH ") + limits.join(u' ') + u';';

    if (New.SSLType != Old.SSLType || New.X509Issuer != Old.X509Issuer ||
        New.X509Subject != Old.X509Subject || New.SSLCipher != Old.SSLCipher) {
        // Stays empty when the type is unchanged and not SPECIFIED: with "X509" on both sides, a
        // different subject alone writes nothing. SPECIFIED writes issuer, subject and cipher
        // together, even if only one of them changed. An empty type, or one not listed, becomes
        // REQUIRE NONE.
        QString requirement;
        if (New.SSLType == QLatin1String("SPECIFIED"))
            requirement = QStringLiteral("REQUIRE ISSUER '") + MySQLEscape(New.X509Issuer) +
                          QStringLiteral("' AND SUBJECT '") + MySQLEscape(New.X509Subject) +
                          QStringLiteral("' AND CIPHER '") + MySQLEscape(New.SSLCipher) + u'\'';
        else if (New.SSLType != Old.SSLType)
            requirement = New.SSLType == QLatin1String("ANY")    ? QStringLiteral("REQUIRE SSL")
                          : New.SSLType == QLatin1String("X509") ? QStringLiteral("REQUIRE X509")
                                                                 : QStringLiteral("REQUIRE NONE");
        if (!requirement.isEmpty())
            lines << options + u' ' + requirement + u';';
    }

    // Both privilege lists go under the new name. With the old name on the second list, a rename
    // would look like one account losing its privileges and another one gaining them.
    const QString grantee = New.User + u'@' + New.Host;
    const QStringList grants =
        GeneratePrivilegesSQL(QStringLiteral("*"), QStringLiteral("*"), QString(),
                              {{grantee, New.Privileges}}, {{grantee, Old.Privileges}}, QString(),
                              QString(), QString(), DatabaseKind::MySQL, QStringLiteral(";"));
    if (!grants.isEmpty()) {
        // An empty line sets the grants apart from the account statements, but is left out when
        // the grants come first.
        if (!lines.isEmpty())
            lines << QString();
        lines << grants;
    }
    return lines;
}

QStringList GenerateMySQLUserCreateSQL(const TMySQLUserInfo &Info, bool MaskPasswords,
                                       bool AlterUser)
{
    // The cleared record has neither user nor host, which selects the CREATE USER path.
    return GenerateMySQLUserSQL(Info, TMySQLUserInfo(), MaskPasswords, AlterUser);
}

QString MaskMySQLPassword(const QString &Text, const QString &Password)
{
    // An empty password must not reach replace(): searching for an empty string matches between
    // all characters and would scatter placeholders through the text.
    if (Password.isEmpty() || IsPlaceholder(Password))
        return Text;
    QString masked = Text;
    // The escaped form first: it holds the plain one when they differ.
    const QString escaped = MySQLEscape(Password);
    if (escaped != Password)
        masked.replace(escaped, MySQLPasswordPlaceholder);
    // The plain form is replaced as well, since a message may repeat the password without the
    // escaping of the statement.
    masked.replace(Password, MySQLPasswordPlaceholder);
    // A syntax error quotes the statement from where the parse failed, for a limited length:
    // the quote may begin or end inside the password, with only a piece of it.
    static const QRegularExpression Quoted(QStringLiteral("near '(.*)' at line \\d+"),
                                           QRegularExpression::DotMatchesEverythingOption);
    // The match runs on the text already masked, so a password quoted in full is gone by now and
    // only cut pieces are left to find. The greedy group reaches to the last "' at line", so
    // quotes inside the statement do not end it early.
    const QRegularExpressionMatch match = Quoted.match(masked);
    if (match.hasMatch()) {
        const QString quoted = match.captured(1);
        bool overlaps = false;
        // Tries each length of a cut piece. For the password secret, a quote starting with ret'
        // matches its last 3 characters plus the closing quote, and one ending in sec matches its
        // first 3. At length 1 an unrelated text ending in s matches too; it is then masked
        // without need rather than left showing a piece.
        for (qsizetype k = 1; k <= escaped.size() && !overlaps; ++k)
            overlaps =
                quoted.startsWith(escaped.right(k) + u'\'') || quoted.endsWith(escaped.left(k));
        // The whole quoted part is replaced, not just the piece, while the words around it and the
        // line number stay readable.
        if (overlaps)
            masked.replace(match.capturedStart(1), match.capturedLength(1),
                           MySQLPasswordPlaceholder);
    }
    return masked;
}
