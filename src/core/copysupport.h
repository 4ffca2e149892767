#pragma once

// What every dialect's copy operations share: reading the object with its designer's loader so
// that a load that fails or finds nothing is a failed copy, and running the create script on
// the target.

#include "core/helpers.h"
#include "core/sharedtypes.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

#include <QStringList>
#include <functional>
#include <initializer_list>
#include <vector>

class TMConnection;

// Runs the loader with its errors captured; a load that fails, or finds no object (Found false),
// raises, so the caller never takes a copy that created nothing as done.
template <typename Load> void LoadForCopy(const QString &Name, Load &&Run)
{
    TLoadErrorCapture capture;
    bool found = false;
    const bool loaded = Run(found);
    if (capture.Captured())
        throw Exception(UIStrings::CopyLoadFailed(Name, capture.Message()));
    if (!loaded || !found)
        throw Exception(UIStrings::CopyObjectNotFound(Name));
}

// Runs the script, its lines joined, on Target; an empty script (nothing to create) raises.
// AsUnit, on a server whose DDL is transactional, undoes the whole script when a statement
// fails, so no half-made object is left (not for statements that refuse a transaction, such
// as PostgreSQL's CREATE TABLESPACE).
void RunCopyScript(TMConnection *Target, const QStringList &Script, const QString &Delimiter,
                   const QString &Name, bool AsUnit = false);

// ---- a copy run: many objects copied together -------------------------------------------------

// One object of the run and where it goes.
struct TCopyRunObject {
    TItemType Kind = 0;
    QString Container;
    QString Name;
    QString TargetContainer;
    QString NewName;
    // Made in the target (a stop or an error may end the run before).
    bool Made = false;
};

// Statements of one object that wait until every table of the run exists and holds its rows
// (foreign keys, rules), as a dump adds them last.
struct TCopyRunDeferred {
    // The copy the statements belong to, named in messages.
    QString Name;
    QStringList Script;
    QString Delimiter;
    // What the statements make, as messages name it ("foreign key "a_b""); one each, so that
    // one refused or left out is named alone.
    QString Part;
    // The target's tables (container, name) the statements name: where the run was to make one
    // and did not, the part is left out.
    QList<QStringList> Needs;
    // Parts of one copy with the same Head run as one statement, Head and their Script lines
    // joined by commas (MySQL's "ALTER TABLE t" rebuilds the table once for all its keys).
    QString Head;
    // The body of a routine made with an empty one first (it calls routines made after it):
    // Name is the routine's.
    bool RoutineBody = false;
};

// What the copies of one run share: every object it copies, so that a reference to one of
// them names the copy, and the statements left for the end of the run.
struct TCopyRun {
    std::vector<TCopyRunObject> Objects;
    std::vector<TCopyRunDeferred> Deferred;
    // Statements of a table made once its rows are in (its keys and indexes, built faster than
    // kept up to date row by row), named by the copy.
    std::vector<TCopyRunDeferred> AfterRows;
    // The copy of Container.Name (a routine matched without its argument list) among Kinds
    // (any kind when empty); null when the run does not copy it.
    const TCopyRunObject *CopyOf(const QString &Container, const QString &Name,
                                 std::initializer_list<TItemType> Kinds = {}) const;
    // The table of the run that is made as TargetContainer.NewName; null for one the run does
    // not make.
    const TCopyRunObject *TableMadeAs(const QString &TargetContainer, const QString &NewName) const;
};

// A dialect whose copy of one object makes others of the run with it (a partition with its
// partitioned table, the sequence of a serial column with its table): the run leaves those out.
class TCopyRunCompanions
{
public:
    virtual ~TCopyRunCompanions() = default;
    virtual bool CopiedWithRun(const TCopyRun &Run, TItemType ObjectKind, const QString &Container,
                               const QString &Name) = 0;
    // The tables (container, name) that must exist before this object is made (the parents of
    // an inheriting table); the run makes those of them it copies first.
    virtual QList<QStringList> MadeAfter(TItemType ObjectKind, const QString &Container,
                                         const QString &Name)
    {
        return {};
    }
    // The server's own bookkeeping objects (SQLite's sqlite_sequence), which the server refuses
    // to have made: the run leaves them out and says this note instead (what becomes of what
    // they hold). Empty for any other object.
    virtual QString ServerOwnObjectNote(TItemType ObjectKind, const QString &Container,
                                        const QString &Name)
    {
        return {};
    }
};

// The run the calling thread copies in; null for a copy made alone.
TCopyRun *CurrentCopyRun();

// Makes Run the calling thread's run for its lifetime.
class TCopyRunScope
{
public:
    explicit TCopyRunScope(TCopyRun *Run);
    ~TCopyRunScope();
    TCopyRunScope(const TCopyRunScope &) = delete;
    TCopyRunScope &operator=(const TCopyRunScope &) = delete;

private:
    TCopyRun *m_previous;
};

// The name of a table's constraint or index for a copy of the table named NewTable: a name that
// starts with the table's name ("big_pkey", "big_name_idx") takes the new name in its place, as
// such names are unique per schema or database and would collide with the original's.
QString RenamedWithTable(const QString &PartName, const QString &OldTable, const QString &NewTable);

// Sql with every name qualified by Container ("app.orders", `app`.`orders`) passed to Retarget,
// which answers the qualified name to write instead, or an empty text to leave it. Quoted text,
// comments and the names of other containers are left alone. Kind picks the quoting rules
// (PostgreSQL or MySQL).
QString RetargetQualifiedNames(const QString &Sql, TDatabaseKind Kind, const QString &Container,
                               const std::function<QString(const QString &Name)> &Retarget);
