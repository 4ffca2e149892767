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
#include "dbms/mysql/mysqlsqlmode.h"
#include "dbms/mysql/mysqlstatements.h"
#include "dbms/mysql/mysqltableinfo.h"
#include "dbms/mysql/mysqltablesql.h"
#include "dbms/mysql/mysqltriggerinfo.h"
#include "dbms/mysql/mysqluserinfo.h"
#include "dbms/mysql/mysqlviewinfo.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "resources/uistringsextra.h"

#include <QSet>
#include <functional>
#include <optional>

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

namespace
{

QString Literal(const QString &Text)
{
    return u'\'' + EscapeSQLString(Text, DatabaseKind::MySQL, u'\'') + u'\'';
}

// The tables, views and routines of Database on Target: a reference to one of them in a copy
// names the target's object.
QSet<QString> TargetDatabaseNames(TMConnection *Target, const QString &Database)
{
    const Access::ExecResult result = Target->Execute(
        QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = %1 "
                       "UNION SELECT ROUTINE_NAME FROM information_schema.ROUTINES WHERE "
                       "ROUTINE_SCHEMA = %1")
            .arg(Literal(Database)));
    QSet<QString> names;
    if (result.rows)
        for (qint64 r = 0; r < result.rows->rowCount(); ++r)
            names.insert(QString::fromUtf8(result.rows->value(r, 0)));
    return names;
}

// Where a reference of a copy to Name of the source database goes: the run's copy of it, else
// the object of that name in the target database; an empty name leaves it as it is.
std::pair<QString, QString> RetargetedReference(const QString &Container, const QString &Name,
                                                const QString &TargetContainer,
                                                const QSet<QString> &TargetNames,
                                                std::initializer_list<TItemType> Kinds = {})
{
    if (const TCopyRun *run = CurrentCopyRun())
        if (const TCopyRunObject *copy = run->CopyOf(Container, Name, Kinds))
            return {copy->TargetContainer, copy->NewName};
    if (TargetNames.contains(Name))
        return {TargetContainer, Name};
    return {};
}

// Foreign keys into the source database point at the copies of their tables.
void RetargetForeignKeys(TMySQLTableInfo &Info, const QString &Container, TMConnection *Target,
                         const QString &TargetContainer)
{
    std::optional<QSet<QString>> targetNames;
    for (TMySQLForeignKeyInfo &key : Info.ForeignKeys) {
        if (!key.ReferencedDatabase.isEmpty() && key.ReferencedDatabase != Container)
            continue;
        if (!targetNames)
            targetNames = TargetDatabaseNames(Target, TargetContainer);
        const auto [database, table] = RetargetedReference(
            Container, key.ReferencedTable, TargetContainer, *targetNames, {ItemType::Table});
        if (!table.isEmpty()) {
            key.ReferencedDatabase = database;
            key.ReferencedTable = table;
        }
    }
}

// Names that carry the table's name take the copy's: foreign key names (and MySQL's check
// names) are unique per database.
void RenameTableParts(TMySQLTableInfo &Info, const QString &OldName, const QString &NewName)
{
    for (TMySQLIndexInfo &index : Info.Indexes)
        index.Name = RenamedWithTable(index.Name, OldName, NewName);
    for (TMySQLForeignKeyInfo &key : Info.ForeignKeys)
        key.Name = RenamedWithTable(key.Name, OldName, NewName);
    for (TMySQLCheckInfo &check : Info.Checks)
        if (!check.ColumnLevel)
            check.Name = RenamedWithTable(check.Name, OldName, NewName);
}

// The copy's foreign keys, added once every table of the run is there: one part each, which
// the run joins into one statement (the server rebuilds the table once).
void DeferForeignKeys(TCopyRun &Run, const TMySQLTableInfo &Info)
{
    const QString head = QStringLiteral("ALTER TABLE ") +
                         QuoteQualifiedName({Info.Database, Info.Name}, DatabaseKind::MySQL);
    for (const TMySQLForeignKeyInfo &key : Info.ForeignKeys) {
        const QString definition = MySQLForeignKeyDefinition(key);
        if (definition.isEmpty())
            continue;
        const QString database =
            key.ReferencedDatabase.isEmpty() ? Info.Database : key.ReferencedDatabase;
        Run.Deferred.push_back({Info.Name,
                                {QStringLiteral("ADD ") + definition},
                                QStringLiteral(";"),
                                UIStrings::CopyForeignKeyPart(key.Name),
                                {{database, key.ReferencedTable}},
                                head});
    }
}

// The sql_mode a routine, trigger or event was stored with (Catalogue is its
// information_schema table, Where picks it); none when it cannot be read.
std::optional<QString> StoredSQLMode(TMConnection *Source, const QString &Catalogue,
                                     const QString &Where)
{
    const Access::ExecResult result =
        Source->Execute(QStringLiteral("SELECT SQL_MODE FROM information_schema.%1 WHERE %2")
                            .arg(Catalogue, Where));
    if (!result.rows || result.rows->rowCount() == 0)
        return std::nullopt;
    return QString::fromUtf8(result.rows->value(0, 0));
}

// Runs the create under the object's own sql_mode, which decides how its body is read and
// runs; the session's mode is restored after.
void RunUnderSQLMode(TMConnection *Target, const std::optional<QString> &Mode,
                     const std::function<void()> &Create)
{
    if (!Mode) {
        Create();
        return;
    }
    Target->ExecuteSQL(MySQLSaveSQLModeSQL());
    Target->ExecuteSQL(MySQLSetSQLModeSQL(*Mode));
    try {
        Create();
    } catch (...) {
        Target->ExecuteSQL(MySQLRestoreSQLModeSQL());
        throw;
    }
    Target->ExecuteSQL(MySQLRestoreSQLModeSQL());
}

} // namespace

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
    int flags = Connection()->IsSameDatabase(Target) && TargetContainer == Container
                    ? MySQLCopyFlags::SameDatabase
                    : 0;
    RenameTableParts(info, Name, NewName);
    if (!(flags & MySQLCopyFlags::NoForeignKeys)) {
        RetargetForeignKeys(info, Container, Target, TargetContainer);
        // In a run the foreign keys wait until every table is there.
        if (TCopyRun *run = CurrentCopyRun()) {
            DeferForeignKeys(*run, info);
            flags |= MySQLCopyFlags::NoForeignKeys;
        }
    }
    const QStringList script = GenerateMySQLTableCreateSQL(info, flags);
    RunWithBackslashEscapes(Target, script.join(u'\n'),
                            [&] { RunCopyScript(Target, script, QStringLiteral(";"), Name); });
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
    // The stored text names every table with its database: the copy reads the target's.
    const QSet<QString> targetNames = TargetDatabaseNames(Target, TargetContainer);
    info.Definition = RetargetQualifiedNames(
        info.Definition, DatabaseKind::MySQL, Container, [&](const QString &Referenced) {
            const auto [database, name] =
                RetargetedReference(Container, Referenced, TargetContainer, targetNames);
            return name.isEmpty() ? QString()
                                  : QuoteQualifiedName({database, name}, DatabaseKind::MySQL);
        });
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
    const std::optional<QString> mode = StoredSQLMode(
        Connection(), QStringLiteral("ROUTINES"),
        QStringLiteral("ROUTINE_SCHEMA = %1 AND ROUTINE_NAME = %2 AND ROUTINE_TYPE = %3")
            .arg(Literal(Container), Literal(Name),
                 IsFunction ? QStringLiteral("'FUNCTION'") : QStringLiteral("'PROCEDURE'")));
    RunUnderSQLMode(Target, mode, [&] {
        RunCopyScript(Target, GenerateMySQLProcedureCreateSQL(info, IsFunction),
                      QStringLiteral("!!"), Name);
    });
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
    // A trigger goes onto the run's copy of its table.
    if (const TCopyRun *run = CurrentCopyRun())
        if (const TCopyRunObject *table = run->CopyOf(Container, info.Table, {ItemType::Table}))
            info.Table = table->NewName;
    const std::optional<QString> mode =
        StoredSQLMode(Connection(), QStringLiteral("TRIGGERS"),
                      QStringLiteral("TRIGGER_SCHEMA = %1 AND TRIGGER_NAME = %2")
                          .arg(Literal(Container), Literal(Name)));
    RunUnderSQLMode(Target, mode, [&] {
        RunCopyScript(Target, GenerateMySQLTriggerCreateSQL(info), QStringLiteral("!!"), Name);
    });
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
    const std::optional<QString> mode =
        StoredSQLMode(Connection(), QStringLiteral("EVENTS"),
                      QStringLiteral("EVENT_SCHEMA = %1 AND EVENT_NAME = %2")
                          .arg(Literal(Container), Literal(Name)));
    RunUnderSQLMode(Target, mode, [&] {
        RunCopyScript(Target, GenerateMySQLEventCreateSQL(info), QStringLiteral("!!"), Name);
    });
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
