// The copies and renames of Firebird objects. A copy loads the object with its designer's
// loader on this connection, puts the new name into the record and runs the designer's
// create script on the target connection. Firebird undoes DDL on rollback, so a rename that
// has no statement of its own creates the object under the new name and drops the old one in
// one transaction: the old object never goes without the new one made.

#include "core/copysupport.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "dbms/firebird/firebird.h"
#include "dbms/firebird/firebirdddltext.h"
#include "dbms/firebird/firebirddomaininfo.h"
#include "dbms/firebird/firebirdexceptioninfo.h"
#include "dbms/firebird/firebirdprocedureinfo.h"
#include "dbms/firebird/firebirdroleinfo.h"
#include "dbms/firebird/firebirdsequenceinfo.h"
#include "dbms/firebird/firebirdtableinfo.h"
#include "dbms/firebird/firebirdtablesql.h"
#include "dbms/firebird/firebirdtriggerinfo.h"
#include "dbms/firebird/firebirdviewinfo.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "resources/uistringsextra.h"

namespace
{

// The delimiters ExecuteScriptAsUnit and RunCopyScript are given to split a script by. Semicolon
// serves plain DDL; Bangs serves procedures and triggers, whose bodies hold semicolons of their
// own and would be cut apart at the first one.
const QString Semicolon = QStringLiteral(";");
const QString Bangs = QStringLiteral("!!");

// The catalogue table and name column of each kind.
QString ExistsSQL(const QString &Kind, const QString &Name)
{
    // Builds a query that gives a row only if the name is in the catalogue. The name is compared
    // as a string, in the letter case the catalogue stores, and not as a quoted identifier. For
    // the kind DOMAIN and the name D1 it reads SELECT 1 FROM RDB$FIELDS WHERE RDB$FIELD_NAME =
    // 'D1'.
    QString table, column;
    if (Kind == QLatin1String("VIEW") || Kind == QLatin1String("TABLE")) {
        // A view's name is taken by a table too.
        table = QStringLiteral("RDB$RELATIONS");
        column = QStringLiteral("RDB$RELATION_NAME");
    } else if (Kind == QLatin1String("PROCEDURE")) {
        table = QStringLiteral("RDB$PROCEDURES");
        column = QStringLiteral("RDB$PROCEDURE_NAME");
    } else if (Kind == QLatin1String("EXTERNAL FUNCTION")) {
        table = QStringLiteral("RDB$FUNCTIONS");
        column = QStringLiteral("RDB$FUNCTION_NAME");
    } else if (Kind == QLatin1String("TRIGGER")) {
        table = QStringLiteral("RDB$TRIGGERS");
        column = QStringLiteral("RDB$TRIGGER_NAME");
    } else if (Kind == QLatin1String("SEQUENCE")) {
        table = QStringLiteral("RDB$GENERATORS");
        column = QStringLiteral("RDB$GENERATOR_NAME");
    } else if (Kind == QLatin1String("DOMAIN")) {
        table = QStringLiteral("RDB$FIELDS");
        column = QStringLiteral("RDB$FIELD_NAME");
    } else if (Kind == QLatin1String("EXCEPTION")) {
        table = QStringLiteral("RDB$EXCEPTIONS");
        column = QStringLiteral("RDB$EXCEPTION_NAME");
    } else {
        // ROLE has no test of its own and lands here, as would any kind not named above. A new
        // kind needs its branch before this one, or its name is looked for among the roles.
        table = QStringLiteral("RDB$ROLES");
        column = QStringLiteral("RDB$ROLE_NAME");
    }
    return QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") + column +
           QStringLiteral(" = '") + EscapeSQLString(Name, DatabaseKind::Firebird, u'\'') +
           u'\'';
}

// Kind goes into the statement as it stands, so it must be the keyword Firebird's DROP takes; that
// is why functions use EXTERNAL FUNCTION and not FUNCTION. The closing semicolon is relied on by
// RenameInOneUnit, which cuts exactly one character off when the script is split by Bangs.
QString DropSQL(const QString &Kind, const QString &Name)
{
    return QStringLiteral("DROP ") + Kind + u' ' + FirebirdQuotedName(Name) + u';';
}

} // namespace

// Each kind listed has its Copy method below. A kind added here needs a copy method too, and one
// left out is reported as not copyable even if the method is there.
bool TFirebird::CanCopy(TItemType ObjectKind) const
{
    switch (ObjectKind) {
    case ItemType::Table:
    case ItemType::View:
    case ItemType::Procedure:
    case ItemType::Function:
    case ItemType::Trigger:
    case ItemType::Sequence:
    case ItemType::Domain:
    case ItemType::ExceptionItem:
    case ItemType::Role:
        return true;
    default:
        return false;
    }
}

// Asks the catalogue on this connection, not on a copy's target. The renames use it twice: before
// the script, to refuse a name already taken, and after it, to see that the new object is really
// there.
bool TFirebird::ObjectExists(const QString &Kind, const QString &Name)
{
    TMReadOnlyQuery query(Connection());
    query.OpenSQL(ExistsSQL(Kind, Name));
    const bool found = !query.Eof();
    query.Close();
    return found;
}

// Makes the table in one of three shapes: beside its source without the names that would collide,
// within a run without foreign keys and checks, or else complete. The base method is called first
// in each copy here, and without a Target the copy ends after that call.
void TFirebird::CopyTable(const QString &Container, const QString &Name, TMConnection *Target,
                          const QString &TargetContainer, const QString &NewName, int Options)
{
    TBaseQuery::CopyTable(Container, Name, Target, TargetContainer, NewName, Options);
    if (!Target)
        return;
    TFirebirdTableInfo info;
    // The lambda gives two answers: its return value is the loader's own result, and Found tells
    // whether the record was really filled. A table needs at least one field besides its name,
    // since a CREATE TABLE without columns could not be written.
    LoadForCopy(Name, [&](bool &Found) {
        const bool loaded = LoadFirebirdTableInfo(Connection(), Name, info);
        Found = !info.Name.isEmpty() && !info.Fields.isEmpty();
        return loaded;
    });
    // Changed only after the load, which looks the table up by its old name. From here on the
    // generators see only the new one.
    info.Name = NewName;
    int flags = 0;
    // Beside its source the copy's index and constraint names would collide: it gets its
    // columns and a key the server names.
    if (Connection()->IsSameDatabase(Target) && TargetContainer == Container) {
        // This case is tested before the one for a run, so a table copied beside its source during
        // a run comes here too and defers nothing.
        info.PrimaryKeyName.clear();
        flags = FirebirdCopyFlags::SameDatabase;
    } else if (TCopyRun *run = CurrentCopyRun()) {
        // In a run, foreign keys and checks (which may read other tables) wait until every
        // table is there with its rows, and point at the run's copies.
        // One part each, so that a stop still adds those among the tables made and one left
        // out or refused is named alone.
        TFirebirdTableInfo one = info;
        // The record one is a template used for both loops. It holds a single foreign key or a
        // single check at a time, so a table with two foreign keys and one check adds three
        // entries to the run's deferred list.
        one.Checks.clear();
        // The key is taken by value, so pointing it at another table leaves info as loaded. If
        // CUSTOMERS is copied in this run as CUSTOMERS2, a key that refers to CUSTOMERS is written
        // against CUSTOMERS2; a table the run has no copy of keeps its name.
        for (TFirebirdForeignKeyInfo key : info.ForeignKeys) {
            if (const TCopyRunObject *copy =
                    run->CopyOf(Container, key.RefTable, {ItemType::Table}))
                key.RefTable = copy->NewName;
            one.ForeignKeys = {key};
            // The table named in the entry is read from key.RefTable after the change above, so it
            // is the table the script refers to on the target, not the one on the source.
            run->Deferred.push_back({NewName,
                                     GenerateFirebirdTableConstraintsSQL(one),
                                     Semicolon,
                                     UIStrings::CopyForeignKeyPart(key.Name),
                                     {{TargetContainer, key.RefTable}},
                                     QString()});
        }
        // Without this the last foreign key would still be in the template and be written again
        // with every check.
        one.ForeignKeys.clear();
        for (const TFirebirdCheckInfo &check : info.Checks) {
            one.Checks = {check};
            run->Deferred.push_back({NewName,
                                     GenerateFirebirdTableConstraintsSQL(one),
                                     Semicolon,
                                     UIStrings::CopyCheckPart(check.Name),
                                     {},
                                     QString()});
        }
        // Leaves out of the create script just what was deferred above. Without these flags the
        // constraints would be made now, when the tables they refer to may not be there yet, and
        // then a second time from the deferred entries.
        flags = FirebirdCopyFlags::NoForeignKeys | FirebirdCopyFlags::NoChecks;
    }
    RunCopyScript(Target, GenerateFirebirdTableCreateSQL(info, flags), Semicolon, Name, true);
}

// Loads, renames and creates in one step, in a run as well. Only the name in the record is changed
// here; the view's query goes to the generator as it was loaded.
void TFirebird::CopyView(const QString &Container, const QString &Name, TMConnection *Target,
                         const QString &TargetContainer, const QString &NewName, int Options)
{
    TBaseQuery::CopyView(Container, Name, Target, TargetContainer, NewName, Options);
    if (!Target)
        return;
    TFirebirdViewInfo info;
    LoadForCopy(Name, [&](bool &Found) {
        const bool loaded = LoadFirebirdViewInfo(Connection(), Name, info);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    info.Name = NewName;
    RunCopyScript(Target, GenerateFirebirdViewCreateSQL(info), Semicolon, Name, true);
}

// Outside a run the procedure is created whole. Within a run it is made in two steps: a
// placeholder with the final name and parameters now, and the real body through the run's deferred
// list.
void TFirebird::CopyProcedure(const QString &Container, const QString &Name,
                              TMConnection *Target, const QString &TargetContainer,
                              const QString &NewName, int Options)
{
    TBaseQuery::CopyProcedure(Container, Name, Target, TargetContainer, NewName, Options);
    if (!Target)
        return;
    // Procedures and external functions share this record type; the last argument of the loader
    // and of the generator tells them apart, false being a procedure.
    TFirebirdProcedureInfo info;
    LoadForCopy(Name, [&](bool &Found) {
        const bool loaded = LoadFirebirdProcedureInfo(Connection(), Name, info, false);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    info.Name = NewName;
    if (TCopyRun *run = CurrentCopyRun()) {
        // Its body may call procedures the run makes later, or itself: as a dump does, it is
        // made with an empty body and gets its own once every routine of the run is there.
        TFirebirdProcedureInfo empty = info;
        // The placeholder must be of the same sort as the real body. Firebird lets a SELECT read
        // from a procedure only if it has a SUSPEND, so with a bare EXIT a view or routine
        // selecting from this one could not be compiled before the body arrives.
        empty.Source = info.Selectable ? QStringLiteral("BEGIN\n  SUSPEND;\nEND")
                                       : QStringLiteral("BEGIN\n  EXIT;\nEND");
        // Only Source differs from the loaded record, so the parameters are already the final ones
        // and callers made later in the run compile against them.
        RunCopyScript(Target, GenerateFirebirdProcedureCreateSQL(empty, false), Bangs, Name, true);
        // Its own body is written even where it reads like the placeholder, as stored.
        TFirebirdProcedureInfo made = empty;
        made.Source.clear();
        // The generator gets the wanted state and the state now on the target, and writes the
        // statements that lead from the second to the first. Both records carry NewName, so the
        // script changes the procedure just made and not the source.
        TCopyRunDeferred body{NewName, GenerateFirebirdStoredProcedureSQL(info, made), Bangs};
        // Marks the entry as a routine's body, to set it apart from the constraints that CopyTable
        // puts into the same list.
        body.RoutineBody = true;
        run->Deferred.push_back(std::move(body));
        // The procedure already exists on the target at this point; going on would try to create
        // it a second time.
        return;
    }
    // With no run to wait for, the body goes in at once, so whatever it calls has to be on the
    // target already.
    RunCopyScript(Target, GenerateFirebirdProcedureCreateSQL(info, false), Bangs, Name, true);
}

// An external function is only declared: it names an entry point in a library and has no body in
// the database. So Semicolon is enough as the delimiter, and a run has nothing to defer. The true
// given to loader and generator picks this meaning of the shared record.
void TFirebird::CopyFunction(const QString &Container, const QString &Name, TMConnection *Target,
                             const QString &TargetContainer, const QString &NewName, int Options)
{
    TBaseQuery::CopyFunction(Container, Name, Target, TargetContainer, NewName, Options);
    if (!Target)
        return;
    TFirebirdProcedureInfo info;
    LoadForCopy(Name, [&](bool &Found) {
        const bool loaded = LoadFirebirdProcedureInfo(Connection(), Name, info, true);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    info.Name = NewName;
    RunCopyScript(Target, GenerateFirebirdProcedureCreateSQL(info, true), Semicolon, Name, true);
}

// A trigger has a body with semicolons, so its script is split by Bangs. Unlike a procedure it is
// not made in two steps in a run: no other routine calls a trigger by name, so none has to wait
// for it.
void TFirebird::CopyTrigger(const QString &Container, const QString &Name, TMConnection *Target,
                            const QString &TargetContainer, const QString &NewName, int Options)
{
    TBaseQuery::CopyTrigger(Container, Name, Target, TargetContainer, NewName, Options);
    if (!Target)
        return;
    TFirebirdTriggerInfo info;
    LoadForCopy(Name, [&](bool &Found) {
        const bool loaded = LoadFirebirdTriggerInfo(Connection(), Name, info);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    info.Name = NewName;
    RunCopyScript(Target, GenerateFirebirdTriggerCreateSQL(info), Bangs, Name, true);
}

// Follows the common pattern of the simple kinds: load by the old name, put in the new one, run
// the create script on Target. A record whose name stays empty after the load counts as not found.
void TFirebird::CopySequence(const QString &Container, const QString &Name, TMConnection *Target,
                             const QString &TargetContainer, const QString &NewName, int Options)
{
    TBaseQuery::CopySequence(Container, Name, Target, TargetContainer, NewName, Options);
    if (!Target)
        return;
    TFirebirdSequenceInfo info;
    LoadForCopy(Name, [&](bool &Found) {
        const bool loaded = LoadFirebirdSequenceInfo(Connection(), Name, info);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    info.Name = NewName;
    RunCopyScript(Target, GenerateFirebirdSequenceCreateSQL(info), Semicolon, Name, true);
}

// Run on its own connection or another, the copy is a domain of its own: columns based on the
// source domain keep using that one.
void TFirebird::CopyDomain(const QString &Container, const QString &Name, TMConnection *Target,
                           const QString &TargetContainer, const QString &NewName, int Options)
{
    TBaseQuery::CopyDomain(Container, Name, Target, TargetContainer, NewName, Options);
    if (!Target)
        return;
    TFirebirdDomainInfo info;
    LoadForCopy(Name, [&](bool &Found) {
        const bool loaded = LoadFirebirdDomainInfo(Connection(), Name, info);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    info.Name = NewName;
    RunCopyScript(Target, GenerateFirebirdDomainCreateSQL(info), Semicolon, Name, true);
}

// The script is plain DDL without a body, so Semicolon can split it. The source is read on this
// connection and only the create script goes to Target.
void TFirebird::CopyException(const QString &Container, const QString &Name,
                              TMConnection *Target, const QString &TargetContainer,
                              const QString &NewName, int Options)
{
    TBaseQuery::CopyException(Container, Name, Target, TargetContainer, NewName, Options);
    if (!Target)
        return;
    TFirebirdExceptionInfo info;
    LoadForCopy(Name, [&](bool &Found) {
        const bool loaded = LoadFirebirdExceptionInfo(Connection(), Name, info);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    info.Name = NewName;
    RunCopyScript(Target, GenerateFirebirdExceptionCreateSQL(info), Semicolon, Name, true);
}

// Roles belong to no container, so this method and RenameRole take only names. The rest is the
// pattern of the other simple kinds.
void TFirebird::CopyRole(const QString &Name, TMConnection *Target, const QString &NewName,
                         int Options)
{
    TBaseQuery::CopyRole(Name, Target, NewName, Options);
    if (!Target)
        return;
    TFirebirdRoleInfo info;
    LoadForCopy(Name, [&](bool &Found) {
        const bool loaded = LoadFirebirdRoleInfo(Connection(), Name, info);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    info.Name = NewName;
    RunCopyScript(Target, GenerateFirebirdRoleCreateSQL(info), Semicolon, Name, true);
}

// Ends in an exception on every call that gets past the base method, and sends no statement of its
// own. Callers have to be ready to show the message.
void TFirebird::RenameTable(const QString &Container, const QString &OldName,
                            const QString &NewName)
{
    TBaseQuery::RenameTable(Container, OldName, NewName);
    // Writing the system tables would leave indexes, keys, triggers and grants naming the
    // old table.
    throw Exception(UIStrings::FbTableRenameRefused(OldName));
}

// Joins the create script for the new name with the drop of the old object and runs both as one
// unit. The caller must have seen that NewName is free, must have put it into the record before
// generating Script, and must pass a DropOld that ends in a semicolon.
void TFirebird::RenameInOneUnit(const QString &Kind, const QString &OldName,
                                const QString &NewName, QStringList Script,
                                const QString &DropOld, const QString &Delimiter)
{
    // With nothing to create, the script would consist of the drop alone and the object would be
    // lost. This test has to stay ahead of the lines that append DropOld.
    if (Script.isEmpty())
        throw Exception(UIStrings::CopyObjectNotFound(OldName));
    if (Delimiter == Bangs) {
        // Looks from the end for the last line that is not blank, to learn whether the generator
        // closed its last statement. A script ending in "END", "!!", "" gives "!!" and gets no
        // second delimiter; one ending in "END" gets one, as otherwise the drop would run on into
        // the body.
        QString last;
        for (auto line = Script.crbegin(); line != Script.crend() && last.isEmpty(); ++line)
            last = line->trimmed();
        if (last != Bangs)
            Script << Bangs;
        // Under Bangs a semicolon no longer ends a statement but would be sent to the server as
        // part of it, so the one from DropSQL is cut off.
        Script << DropOld.chopped(1);
    } else {
        // Here no delimiter is added, so the generated script must close its own last statement
        // with a semicolon.
        Script << DropOld;
    }
    // The order in the script matters as well: the create comes first, so an error in it is met
    // before the drop is reached.
    Connection()->ExecuteScriptAsUnit(Script.join(u'\n'), Delimiter);
    // A return without an exception is not taken as proof. As the caller found the name free
    // beforehand, a row found now comes from this script.
    if (!ObjectExists(Kind, NewName))
        throw Exception(QStringLiteral("\"%1\" was not renamed: its copy \"%2\" could not be "
                                       "made.")
                            .arg(OldName, NewName));
}

// Firebird has no statement to rename a view, so a new one is made and the old one dropped. It
// refuses to drop a view that other objects still depend on, and then the whole rename fails
// instead of leaving them without it.
void TFirebird::RenameView(const QString &Container, const QString &OldName,
                           const QString &NewName)
{
    TBaseQuery::RenameView(Container, OldName, NewName);
    // Must come before the script. If the name were taken, the check at the end of RenameInOneUnit
    // would find that other object and take it for the copy. A rename to the object's own present
    // name is refused here too.
    if (ObjectExists(QStringLiteral("VIEW"), NewName))
        throw Exception(UIStrings::RenameNameTaken(OldName, NewName));
    TFirebirdViewInfo info;
    LoadForCopy(OldName, [&](bool &Found) {
        const bool loaded = LoadFirebirdViewInfo(Connection(), OldName, info);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    // From here the record speaks of the new view, which is why the drop is built from OldName and
    // not from info.
    info.Name = NewName;
    RenameInOneUnit(QStringLiteral("VIEW"), OldName, NewName, GenerateFirebirdViewCreateSQL(info),
                    DropSQL(QStringLiteral("VIEW"), OldName), Semicolon);
}

// Unlike a copy in a run, this needs no placeholder: the full body is created at once, as the
// objects it uses are already in this database. Other routines or views that depend on the old
// name make Firebird refuse the drop, and the unit with it.
void TFirebird::RenameProcedure(const QString &Container, const QString &OldName,
                                const QString &NewName)
{
    TBaseQuery::RenameProcedure(Container, OldName, NewName);
    if (ObjectExists(QStringLiteral("PROCEDURE"), NewName))
        throw Exception(UIStrings::RenameNameTaken(OldName, NewName));
    TFirebirdProcedureInfo info;
    LoadForCopy(OldName, [&](bool &Found) {
        const bool loaded = LoadFirebirdProcedureInfo(Connection(), OldName, info, false);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    info.Name = NewName;
    // Bangs here makes RenameInOneUnit check the script's last delimiter and take the semicolon
    // off the drop.
    RenameInOneUnit(QStringLiteral("PROCEDURE"), OldName, NewName,
                    GenerateFirebirdProcedureCreateSQL(info, false),
                    DropSQL(QStringLiteral("PROCEDURE"), OldName), Bangs);
}

// The kind string is used both to pick the catalogue table and as the DROP keyword, so it must be
// spelled alike in ExistsSQL and in all the calls here.
void TFirebird::RenameFunction(const QString &Container, const QString &OldName,
                               const QString &NewName)
{
    TBaseQuery::RenameFunction(Container, OldName, NewName);
    if (ObjectExists(QStringLiteral("EXTERNAL FUNCTION"), NewName))
        throw Exception(UIStrings::RenameNameTaken(OldName, NewName));
    TFirebirdProcedureInfo info;
    LoadForCopy(OldName, [&](bool &Found) {
        const bool loaded = LoadFirebirdProcedureInfo(Connection(), OldName, info, true);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    info.Name = NewName;
    RenameInOneUnit(QStringLiteral("EXTERNAL FUNCTION"), OldName, NewName,
                    GenerateFirebirdProcedureCreateSQL(info, true),
                    DropSQL(QStringLiteral("EXTERNAL FUNCTION"), OldName), Semicolon);
}

// The new trigger is created while the old one still stands, which works because the two differ in
// name; the drop then leaves just one to fire.
void TFirebird::RenameTrigger(const QString &Container, const QString &OldName,
                              const QString &NewName)
{
    TBaseQuery::RenameTrigger(Container, OldName, NewName);
    if (ObjectExists(QStringLiteral("TRIGGER"), NewName))
        throw Exception(UIStrings::RenameNameTaken(OldName, NewName));
    TFirebirdTriggerInfo info;
    LoadForCopy(OldName, [&](bool &Found) {
        const bool loaded = LoadFirebirdTriggerInfo(Connection(), OldName, info);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    info.Name = NewName;
    RenameInOneUnit(QStringLiteral("TRIGGER"), OldName, NewName,
                    GenerateFirebirdTriggerCreateSQL(info), DropSQL(QStringLiteral("TRIGGER"), OldName),
                    Bangs);
}

// The new sequence is a separate object made from the loaded record, not the old one under another
// name. Routines that use the old one stand in the way of the drop.
void TFirebird::RenameSequence(const QString &Container, const QString &OldName,
                               const QString &NewName)
{
    TBaseQuery::RenameSequence(Container, OldName, NewName);
    if (ObjectExists(QStringLiteral("SEQUENCE"), NewName))
        throw Exception(UIStrings::RenameNameTaken(OldName, NewName));
    TFirebirdSequenceInfo info;
    LoadForCopy(OldName, [&](bool &Found) {
        const bool loaded = LoadFirebirdSequenceInfo(Connection(), OldName, info);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    info.Name = NewName;
    RenameInOneUnit(QStringLiteral("SEQUENCE"), OldName, NewName,
                    GenerateFirebirdSequenceCreateSQL(info),
                    DropSQL(QStringLiteral("SEQUENCE"), OldName), Semicolon);
}

// The one rename here with a statement of its own. The domain stays the same object, so columns
// based on it need no change, and there is no record to load and nothing to drop. A name already
// taken is left to the server to refuse.
void TFirebird::RenameDomain(const QString &Container, const QString &OldName,
                             const QString &NewName)
{
    TBaseQuery::RenameDomain(Container, OldName, NewName);
    // Firebird has no containers: only the names go into the statement.
    ExecuteStatement(QStringLiteral("ALTER DOMAIN ") + FirebirdQuotedName(OldName) +
                     QStringLiteral(" TO ") + FirebirdQuotedName(NewName));
}

// Procedures and triggers that raise the exception depend on it, so Firebird refuses the drop
// while they exist and the new exception is undone as well.
void TFirebird::RenameException(const QString &Container, const QString &OldName,
                                const QString &NewName)
{
    TBaseQuery::RenameException(Container, OldName, NewName);
    if (ObjectExists(QStringLiteral("EXCEPTION"), NewName))
        throw Exception(UIStrings::RenameNameTaken(OldName, NewName));
    TFirebirdExceptionInfo info;
    LoadForCopy(OldName, [&](bool &Found) {
        const bool loaded = LoadFirebirdExceptionInfo(Connection(), OldName, info);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    info.Name = NewName;
    RenameInOneUnit(QStringLiteral("EXCEPTION"), OldName, NewName,
                    GenerateFirebirdExceptionCreateSQL(info),
                    DropSQL(QStringLiteral("EXCEPTION"), OldName), Semicolon);
}

// Does not go through RenameInOneUnit, because the generated script already contains the drop; a
// second one would fail on a role that is gone.
void TFirebird::RenameRole(const QString &OldName, const QString &NewName)
{
    TBaseQuery::RenameRole(OldName, NewName);
    if (ObjectExists(QStringLiteral("ROLE"), NewName))
        throw Exception(UIStrings::RenameNameTaken(OldName, NewName));
    // Unlike in the other renames, info.Name is left as loaded: the generator needs the old name
    // for the drop and gets the new one as an argument.
    TFirebirdRoleInfo info;
    LoadForCopy(OldName, [&](bool &Found) {
        const bool loaded = LoadFirebirdRoleInfo(Connection(), OldName, info);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    // The rename script grants the new role to the old one's members and drops the old role.
    const QStringList script = GenerateFirebirdRoleRenameSQL(info, NewName);
    Connection()->ExecuteScriptAsUnit(script.join(u'\n'), Semicolon);
    // The same check as at the end of RenameInOneUnit, repeated here since this path goes round
    // it.
    if (!ObjectExists(QStringLiteral("ROLE"), NewName))
        throw Exception(QStringLiteral("\"%1\" was not renamed: its copy \"%2\" could not be "
                                       "made.")
                            .arg(OldName, NewName));
}
