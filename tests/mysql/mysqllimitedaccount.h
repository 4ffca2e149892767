#pragma once

// An account of the test's own ('<name>'@'%') that holds only the privileges it is given, and
// a session logged in as it: a save through it runs its creates but is refused its grants.

#include "support/liveconnection.h"

#include <QtTest>

struct MySQLLimitedAccount {
    // Admin makes the account and runs each of Grants ("CREATE, SELECT ON *.*") for it; Conn
    // is then logged in as the account, or null when the login failed.
    MySQLLimitedAccount(TMConnection &Admin, const QStringList &Grants) : Admin(Admin)
    {
        User = TestSupport::uniqueName(QStringLiteral("qmlim"));
        Admin.ExecuteSQL(
            QStringLiteral("CREATE USER %1 IDENTIFIED BY '%2'").arg(Account(), Password));
        for (const QString &grant : Grants)
            Admin.ExecuteSQL(QStringLiteral("GRANT %1 TO %2").arg(grant, Account()));
        const TestSupport::LiveSetting live = TestSupport::liveSetting(TestSupport::Server::MySQL);
        Conn = std::make_unique<TMConnection>();
        Conn->SetProtocol(QStringLiteral("mysql"));
        Conn->SetHostName(live.host);
        Conn->SetPort(live.port);
        Conn->SetUser(User);
        Conn->SetPassword(Password);
        try {
            Conn->Connect();
        } catch (const std::exception &E) {
            qWarning("%s", E.what());
            Conn.reset();
        }
    }
    ~MySQLLimitedAccount()
    {
        Conn.reset();
        TestSupport::execQuietly(Admin, QStringLiteral("DROP USER IF EXISTS ") + Account());
    }
    MySQLLimitedAccount(const MySQLLimitedAccount &) = delete;
    MySQLLimitedAccount &operator=(const MySQLLimitedAccount &) = delete;

    QString Account() const { return QStringLiteral("'%1'@'%'").arg(User); }

    TMConnection &Admin;
    QString User;
    const QString Password = QStringLiteral("lim-pw");
    std::unique_ptr<TMConnection> Conn;
};
