#pragma once

#include "core/basequery.h"

// The dialect of SQLite connections (server kind 7); the operations its server supports
// override those of TBaseQuery. The containers of the listings and of the table maintenance
// are the connection's databases: "main", "temp" and the alias of every attached file.
class TSQLite : public TBaseQuery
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

private:
    // The library's version, which names the temp database's catalogue.
    int Version() const;
    void RunMaintenance(const QString &Statement);
};
