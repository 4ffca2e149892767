#pragma once

#include "core/basequery.h"
#include "core/copysupport.h"

// The dialect of SQLite connections (server kind 7); the operations its server supports
// override those of TBaseQuery. The containers of the listings and of the table maintenance
// are the connection's databases: "main", "temp" and the alias of every attached file.
// ALTER TABLE of the qualified old name RENAME TO the new name alone.
QString SQLiteRenameTableSQL(const QString &Container, const QString &OldName,
                             const QString &NewName);
// A view renamed with its triggers: CREATE VIEW under NewName, DROP VIEW of the old one (which
// takes the triggers), then each trigger again on the new name, one entry each; raises when a
// trigger's stored text cannot be read. Run it with ExecuteSQLiteTableScript.
struct TSQLiteViewInfo;
QStringList SQLiteRenameViewSQL(const TSQLiteViewInfo &View, const QString &NewName);
QString SQLiteObjectExistsSQL(const QString &Container, const QString &Type, const QString &Name,
                              int Version);

class TSQLite : public TBaseQuery, public TCopyRunCompanions
{
public:
    explicit TSQLite(TMConnection *Connection);

    // Attaches FileName to the connection as Alias; an encrypted file is opened with Key.
    void AttachDatabase(const QString &FileName, const QString &Alias, bool Encrypted,
                        const QString &Key);
    void DetachDatabase(const QString &Alias);

    // The server's seq, name and file of every database of the connection.
    void ListDatabases() override;
    void ListTables(const QString &Container) override;
    void ListViews(const QString &Container) override;
    void ListTriggers(const QString &Container) override;

    // One statement per table, in order; the first failing table ends the run.
    void AnalyzeTable(const QString &Container, const TStrArray &Tables) override;
    void ReindexTable(const QString &Container, const TStrArray &Tables,
                      const QString &Option) override;
    void AnalyzeDatabase(const QString &Database) override;
    // Every index of every database of the connection, whichever Database is given.
    void ReindexDatabase(const QString &Database) override;
    // VACUUM of "main" (exactly so written); any other database runs nothing.
    void VacuumDatabase(const QString &Database) override;

    bool CanCopy(TItemType ObjectKind) const override;
    bool CopiedWithRun(const TCopyRun &Run, TItemType ObjectKind, const QString &Container,
                       const QString &Name) override;
    // The tables whose names SQLite keeps for itself (sqlite_sequence, sqlite_stat1...): the
    // engine refuses to have them made.
    QString ServerOwnObjectNote(TItemType ObjectKind, const QString &Container,
                                const QString &Name) override;
    // Inside one database a table copy gets no indexes, foreign keys, checks or unique
    // constraints and an unnamed primary key; elsewhere it gets all of them. An AUTOINCREMENT
    // table takes its counter to a SQLite target under its new name, once its rows are in.
    void CopyTable(const QString &Container, const QString &Name, TMConnection *Target,
                   const QString &TargetContainer, const QString &NewName, int Options) override;
    void CopyView(const QString &Container, const QString &Name, TMConnection *Target,
                  const QString &TargetContainer, const QString &NewName, int Options) override;
    // The copy names the same table as the source trigger.
    void CopyTrigger(const QString &Container, const QString &Name, TMConnection *Target,
                     const QString &TargetContainer, const QString &NewName, int Options) override;
    void RenameTable(const QString &Container, const QString &OldName,
                     const QString &NewName) override;
    // Copy under the new name, then drop the old one; the old one stays unless the copy made
    // the new one.
    void RenameView(const QString &Container, const QString &OldName,
                    const QString &NewName) override;
    void RenameTrigger(const QString &Container, const QString &OldName,
                       const QString &NewName) override;

private:
    // Whether Database holds an object of the catalogue type Type ("view", "trigger") named
    // exactly Name.
    bool ObjectExists(const QString &Container, const QString &Type, const QString &Name);
    // The sqlite_sequence counter of table Name of Container; false when it has none.
    bool ReadCounter(const QString &Container, const QString &Name, qint64 &Seq);
    // The library's version, which names the temp database's catalogue.
    int Version() const;
    void RunMaintenance(const QString &Statement);
};
