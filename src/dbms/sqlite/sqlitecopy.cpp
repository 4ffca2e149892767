// The copies and renames of SQLite tables, views and triggers. A copy loads the object with
// its designer's loader on this connection, puts the target database and the new name into
// the record and runs the designer's create script on the target connection; views and
// triggers are renamed by such a copy followed by a drop of the old one.

#include "core/copysupport.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "dbms/sqlite/sqlite.h"
#include "dbms/sqlite/sqliteparse.h"
#include "dbms/sqlite/sqlitetableinfo.h"
#include "dbms/sqlite/sqlitetablesql.h"
#include "dbms/sqlite/sqlitetriggerinfo.h"
#include "dbms/sqlite/sqliteviewinfo.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "resources/uistringsextra.h"

namespace
{

const QString ViewReason = QStringLiteral("a view statement of another form");
const QString TriggerReason = QStringLiteral("a trigger statement of another form");

} // namespace

QString SQLiteRenameTableSQL(const QString &Container, const QString &OldName,
                             const QString &NewName)
{
    return QStringLiteral("ALTER TABLE ") +
           QuoteQualifiedName({Container, OldName}, DatabaseKind::SQLite) +
           QStringLiteral(" RENAME TO ") + QuoteQualifiedName({NewName}, DatabaseKind::SQLite);
}

QString SQLiteObjectExistsSQL(const QString &Container, const QString &Type, const QString &Name,
                              int Version)
{
    return QStringLiteral("SELECT 1 FROM ") + SQLiteQualifiedCatalog(Container, Version) +
           QStringLiteral(" WHERE type='") + EscapeSQLString(Type, DatabaseKind::SQLite, u'\'') +
           QStringLiteral("' AND name='") + EscapeSQLString(Name, DatabaseKind::SQLite, u'\'') +
           u'\'';
}

bool TSQLite::CanCopy(TItemType ObjectKind) const
{
    return ObjectKind == ItemType::Table || ObjectKind == ItemType::View ||
           ObjectKind == ItemType::Trigger;
}

bool TSQLite::CopiedWithRun(const TCopyRun &, TItemType, const QString &, const QString &)
{
    return false;
}

QString TSQLite::ServerOwnObjectNote(TItemType ObjectKind, const QString &Container,
                                     const QString &Name)
{
    Q_UNUSED(Container);
    // SQLite refuses to create any object whose name starts so, in any case.
    if (ObjectKind != ItemType::Table ||
        !Name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
        return QString();
    if (Name.compare(QLatin1String("sqlite_sequence"), Qt::CaseInsensitive) == 0)
        return UIStrings::CopySQLiteSequenceNote(Name);
    if (Name.startsWith(QLatin1String("sqlite_stat"), Qt::CaseInsensitive))
        return UIStrings::CopySQLiteStatisticsNote(Name);
    return UIStrings::CopySQLiteOwnTableNote(Name);
}

bool TSQLite::ReadCounter(const QString &Container, const QString &Name, qint64 &Seq)
{
    if (!ObjectExists(Container, QStringLiteral("table"), QStringLiteral("sqlite_sequence")))
        return false;
    TMReadOnlyQuery query(Connection());
    // The table is written like any other: only a whole number is a counter.
    query.OpenSQL(
        QStringLiteral("SELECT seq FROM ") +
        QuoteQualifiedName({Container, QStringLiteral("sqlite_sequence")}, DatabaseKind::SQLite) +
        QStringLiteral(" WHERE name='") + EscapeSQLString(Name, DatabaseKind::SQLite, u'\'') +
        QStringLiteral("' AND typeof(seq)='integer'"));
    bool found = false;
    if (!query.Eof())
        Seq = query.Fields()[0]->AsString().toLongLong(&found);
    query.Close();
    return found;
}

bool TSQLite::ObjectExists(const QString &Container, const QString &Type, const QString &Name)
{
    TMReadOnlyQuery query(Connection());
    query.OpenSQL(SQLiteObjectExistsSQL(Container, Type, Name, Version()));
    const bool found = !query.Eof();
    query.Close();
    return found;
}

void TSQLite::CopyTable(const QString &Container, const QString &Name, TMConnection *Target,
                        const QString &TargetContainer, const QString &NewName, int Options)
{
    TBaseQuery::CopyTable(Container, Name, Target, TargetContainer, NewName, Options);
    if (!Target)
        return;
    TSQLiteTableInfo info;
    LoadForCopy(Name, [&](bool &Found) {
        const bool loaded = LoadSQLiteTableInfo(Connection(), Container, Name, info);
        Found = !info.Fields.isEmpty();
        return loaded;
    });
    // What the reader did not understand would be missing from the copy.
    if (!info.ParseError.isEmpty())
        throw Exception(UIStrings::CopyDefinitionUnread(Name, info.ParseError));
    info.Database = TargetContainer;
    info.Name = NewName;
    int flags = 0;
    // Inside one database the copy's index, key and constraint names would collide with the
    // source's: it gets its columns and an unnamed primary key only. Database names are
    // case-insensitive, so "Main" is "main".
    if (Connection()->IsSameDatabase(Target) &&
        TargetContainer.compare(Container, Qt::CaseInsensitive) == 0) {
        info.PrimaryKeyName.clear();
        flags = 31;
    }
    RunCopyScript(Target, GenerateSQLiteTableCreateSQL(info, flags), QStringLiteral(";"), Name,
                  true);
    // As the engine's own dump does, the copy goes on counting where the source is, so that it
    // never gives an id the source has already given; after the rows, whose ids count too.
    qint64 seq = 0;
    if (Target->DatabaseKind() != DatabaseKind::SQLite || !SQLiteTableCounts(info) ||
        !ReadCounter(Container, Name, seq))
        return;
    const QStringList counter = SQLiteRaiseCounterSQL(TargetContainer, NewName, seq);
    if (TCopyRun *run = CurrentCopyRun())
        run->AfterRows.push_back({NewName, counter, QStringLiteral(";"), QString(), {}, QString()});
    else
        RunCopyScript(Target, counter, QStringLiteral(";"), Name, true);
}

void TSQLite::CopyView(const QString &Container, const QString &Name, TMConnection *Target,
                       const QString &TargetContainer, const QString &NewName, int Options)
{
    TBaseQuery::CopyView(Container, Name, Target, TargetContainer, NewName, Options);
    if (!Target)
        return;
    TSQLiteViewInfo info;
    LoadForCopy(Name, [&](bool &Found) {
        const bool loaded = LoadSQLiteViewInfo(Connection(), Container, Name, info);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    if (info.Definition.isEmpty())
        throw Exception(UIStrings::CopyDefinitionUnread(Name, ViewReason));
    info.Database = TargetContainer;
    info.Name = NewName;
    RunCopyScript(Target, GenerateSQLiteViewCreateSQL(info), QStringLiteral(";"), Name, true);
}

void TSQLite::CopyTrigger(const QString &Container, const QString &Name, TMConnection *Target,
                          const QString &TargetContainer, const QString &NewName, int Options)
{
    TBaseQuery::CopyTrigger(Container, Name, Target, TargetContainer, NewName, Options);
    if (!Target)
        return;
    TSQLiteTriggerInfo info;
    LoadForCopy(Name, [&](bool &Found) {
        const bool loaded = LoadSQLiteTriggerInfo(Connection(), Container, Name, info);
        Found = loaded && ObjectExists(Container, QStringLiteral("trigger"), Name);
        return loaded;
    });
    if (info.Body.isEmpty())
        throw Exception(UIStrings::CopyDefinitionUnread(Name, TriggerReason));
    info.Database = TargetContainer;
    info.Name = NewName;
    RunCopyScript(Target, GenerateSQLiteTriggerCreateSQL(info), QStringLiteral("!!"), Name, true);
}

void TSQLite::RenameTable(const QString &Container, const QString &OldName, const QString &NewName)
{
    TBaseQuery::RenameTable(Container, OldName, NewName);
    ExecuteStatement(SQLiteRenameTableSQL(Container, OldName, NewName));
}

QStringList SQLiteRenameViewSQL(const TSQLiteViewInfo &View, const QString &NewName)
{
    TSQLiteViewInfo renamed = View;
    renamed.Name = NewName;
    renamed.Triggers.clear();
    QStringList sql = GenerateSQLiteViewCreateSQL(renamed);
    sql << QStringLiteral("DROP VIEW ") +
               QuoteQualifiedName({View.Database, View.Name}, DatabaseKind::SQLite) + u';';
    QStringList unread;
    for (const QString &text : View.Triggers) {
        TSQLiteTriggerInfo trigger;
        const QString name = SQLiteTriggerNameOf(text);
        if (name.isEmpty() || !ParseSQLiteTrigger(text, name, trigger)) {
            unread << (name.isEmpty() ? text.left(40) : name);
            continue;
        }
        trigger.Database = View.Database;
        trigger.Name = name;
        trigger.Target = NewName;
        // One entry: the body's ";" stays inside its statement.
        sql << GenerateSQLiteTriggerCreateSQL(trigger).join(u'\n');
    }
    if (!unread.isEmpty())
        throw Exception(UIStrings::SQLiteViewTriggersUnread(View.Name, unread));
    return sql;
}

void TSQLite::RenameView(const QString &Container, const QString &OldName, const QString &NewName)
{
    TBaseQuery::RenameView(Container, OldName, NewName);
    TSQLiteViewInfo view;
    LoadForCopy(OldName, [&](bool &Found) {
        const bool loaded = LoadSQLiteViewInfo(Connection(), Container, OldName, view);
        Found = !view.Name.isEmpty();
        return loaded;
    });
    if (!view.Triggers.isEmpty()) {
        // Dropping the old view takes its triggers: they move to the new one in the same
        // transaction.
        if (view.Definition.isEmpty())
            throw Exception(UIStrings::CopyDefinitionUnread(OldName, ViewReason));
        ExecuteSQLiteTableScript(Connection(), SQLiteRenameViewSQL(view, NewName));
        return;
    }
    RenameByCopy(
        OldName, NewName,
        [&] { CopyView(Container, OldName, Connection(), Container, NewName, 0); },
        [&] { return ObjectExists(Container, QStringLiteral("view"), NewName); },
        [&] {
            DropView({Container, OldName});
        });
}

void TSQLite::RenameTrigger(const QString &Container, const QString &OldName,
                            const QString &NewName)
{
    TBaseQuery::RenameTrigger(Container, OldName, NewName);
    RenameByCopy(
        OldName, NewName,
        [&] { CopyTrigger(Container, OldName, Connection(), Container, NewName, 0); },
        [&] { return ObjectExists(Container, QStringLiteral("trigger"), NewName); },
        [&] {
            DropTrigger({Container, OldName});
        });
}
