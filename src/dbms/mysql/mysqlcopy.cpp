// The copies of MySQL objects: each loads the object with its designer's loader on this
// connection, puts the target database and the new name into the record and runs the
// designer's create script on the target connection.

#include "core/copysupport.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "dbms/mysql/mysql.h"
#include "dbms/mysql/mysqleventinfo.h"
#include "dbms/mysql/mysqlprocedure.h"
#include "dbms/mysql/mysqltableinfo.h"
#include "dbms/mysql/mysqltablesql.h"
#include "dbms/mysql/mysqltriggerinfo.h"
#include "dbms/mysql/mysqluserinfo.h"
#include "dbms/mysql/mysqlviewinfo.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

bool TMySQL::CanCopy(TItemType ObjectKind) const
{
    switch (ObjectKind) {
    case ItemType::Table:
    case ItemType::View:
    case ItemType::Procedure:
    case ItemType::Function:
    case ItemType::Trigger:
    case ItemType::Event:
    case ItemType::User:
        return true;
    default:
        // A database copy creates nothing.
        return false;
    }
}

void TMySQL::CopyTable(const QString &Container, const QString &Name, TMConnection *Target,
                       const QString &TargetContainer, const QString &NewName, int Options)
{
    TBaseQuery::CopyTable(Container, Name, Target, TargetContainer, NewName, Options);
    if (!Target)
        return;
    TMySQLTableInfo info;
    LoadForCopy(Name, [&](bool &Found) {
        const bool loaded = LoadMySQLTableInfo(Connection(), Container, Name, info);
        Found = !info.Name.isEmpty() || !info.Fields.isEmpty();
        return loaded;
    });
    info.Database = TargetContainer;
    info.Name = NewName;
    const int flags = Connection()->IsSameDatabase(Target) && TargetContainer == Container
                          ? MySQLCopyFlags::SameDatabase
                          : 0;
    RunCopyScript(Target, GenerateMySQLTableCreateSQL(info, flags), QStringLiteral(";"), Name);
}

void TMySQL::CopyView(const QString &Container, const QString &Name, TMConnection *Target,
                      const QString &TargetContainer, const QString &NewName, int Options)
{
    TBaseQuery::CopyView(Container, Name, Target, TargetContainer, NewName, Options);
    if (!Target)
        return;
    TMySQLViewInfo info;
    LoadForCopy(Name, [&](bool &Found) {
        const bool loaded = LoadMySQLViewInfo(Connection(), Container, Name, info);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    info.Database = TargetContainer;
    info.Name = NewName;
    RunCopyScript(Target, GenerateMySQLViewCreateSQL(info), QStringLiteral(";"), Name);
}

void TMySQL::CopyRoutine(const QString &Container, const QString &Name, TMConnection *Target,
                         const QString &TargetContainer, const QString &NewName, bool IsFunction)
{
    if (!Target)
        return;
    TMySQLProcedureInfo info;
    LoadForCopy(Name, [&](bool &Found) {
        const bool loaded = LoadMySQLProcedureInfo(Connection(), Container, Name, info, IsFunction);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    info.Database = TargetContainer;
    info.Name = NewName;
    RunCopyScript(Target, GenerateMySQLProcedureCreateSQL(info, IsFunction), QStringLiteral("!!"),
                  Name);
}

void TMySQL::CopyProcedure(const QString &Container, const QString &Name, TMConnection *Target,
                           const QString &TargetContainer, const QString &NewName, int Options)
{
    TBaseQuery::CopyProcedure(Container, Name, Target, TargetContainer, NewName, Options);
    CopyRoutine(Container, Name, Target, TargetContainer, NewName, false);
}

void TMySQL::CopyFunction(const QString &Container, const QString &Name, TMConnection *Target,
                          const QString &TargetContainer, const QString &NewName, int Options)
{
    TBaseQuery::CopyFunction(Container, Name, Target, TargetContainer, NewName, Options);
    CopyRoutine(Container, Name, Target, TargetContainer, NewName, true);
}

void TMySQL::CopyTrigger(const QString &Container, const QString &Name, TMConnection *Target,
                         const QString &TargetContainer, const QString &NewName, int Options)
{
    TBaseQuery::CopyTrigger(Container, Name, Target, TargetContainer, NewName, Options);
    if (!Target)
        return;
    TMySQLTriggerInfo info;
    LoadForCopy(Name, [&](bool &Found) {
        const bool loaded = LoadMySQLTriggerInfo(Connection(), Container, Name, info);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    info.Database = TargetContainer;
    info.Name = NewName;
    RunCopyScript(Target, GenerateMySQLTriggerCreateSQL(info), QStringLiteral("!!"), Name);
}

void TMySQL::CopyEvent(const QString &Container, const QString &Name, TMConnection *Target,
                       const QString &TargetContainer, const QString &NewName, int Options)
{
    TBaseQuery::CopyEvent(Container, Name, Target, TargetContainer, NewName, Options);
    if (!Target)
        return;
    TMySQLEventInfo info;
    LoadForCopy(Name, [&](bool &Found) {
        const bool loaded = LoadMySQLEventInfo(Connection(), Container, Name, info);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    info.Database = TargetContainer;
    info.Name = NewName;
    RunCopyScript(Target, GenerateMySQLEventCreateSQL(info), QStringLiteral("!!"), Name);
}

void TMySQL::CopyUser(const QString &Name, TMConnection *Target, const QString &NewName,
                      int Options)
{
    TBaseQuery::CopyUser(Name, Target, NewName, Options);
    if (!Target)
        return;
    QString user, host;
    SplitUserHost(Name, user, host);
    TMySQLUserInfo info;
    // The stored hash is never read: the copy gets no password of the original account.
    LoadForCopy(Name, [&](bool &Found) {
        const bool loaded = LoadMySQLUserInfo(Connection(), user, host, info, false);
        Found = !info.User.isEmpty() || !info.Host.isEmpty();
        return loaded;
    });
    SplitUserHost(NewName, info.User, info.Host);
    info.Password.clear();
    info.PasswordHashed = false;
    QStringList script = GenerateMySQLUserCreateSQL(info);
    // Without a password the account is created locked, so it never accepts a login before
    // someone gives it a password of their own.
    if (!script.isEmpty() && script.first().startsWith(QLatin1String("CREATE USER ")) &&
        script.first().endsWith(u';')) {
        if (!MySQLHasCurrentUserTable(Target->ServerVersionNumber(), Target->ServerVersionText()))
            throw Exception(UIStrings::CopyUserNeedsLock(Name));
        script.first().insert(script.first().size() - 1, QStringLiteral(" ACCOUNT LOCK"));
    }
    RunCopyScript(Target, script, QStringLiteral(";"), Name);
}
