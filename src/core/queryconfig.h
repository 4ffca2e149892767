#pragma once

#include <QString>
#include <memory>

class TMXMLConfig;

// Saved queries in queries.xml of the settings folder, kept per connection profile and below
// it per database and schema. Connection names are registered under "Connections/Item<k>"
// and a list lives under "Connection<k>[/database][/schema]", so renaming a profile only
// changes its registered name. Operations on a list take (connection, database, schema);
// empty parts are left out.
class TQueryConfig
{
public:
    // Raises EXMLConfigError when the file cannot be parsed.
    TQueryConfig();
    // Writes the file when anything changed since the last flush; a failure is shown.
    virtual ~TQueryConfig();
    TQueryConfig(const TQueryConfig &) = delete;
    TQueryConfig &operator=(const TQueryConfig &) = delete;

    int GetConnectionCount() const;
    void SetConnectionCount(int Value);
    QString GetConnectionName(int Index) const;
    void SetConnectionName(int Index, const QString &Value);
    // The number a connection name is registered under (exact match), -1 when none.
    int IndexOfConnection(const QString &Name) const;
    // "Connection<k>" for the name, registering it first when needed.
    QString ConnectionKey(const QString &Name);
    QString QueryPath(const QString &Connection, const QString &Database, const QString &Schema);

    int GetCount(const QString &Connection, const QString &Database, const QString &Schema);
    void SetCount(const QString &Connection, const QString &Database, const QString &Schema,
                  int Value);
    QString GetQueryName(const QString &Connection, const QString &Database, const QString &Schema,
                         int Index);
    void SetQueryName(const QString &Connection, const QString &Database, const QString &Schema,
                      int Index, const QString &Value);
    QString GetQuerySQL(const QString &Connection, const QString &Database, const QString &Schema,
                        int Index);
    // Also stamps the query's date and size.
    void SetQuerySQL(const QString &Connection, const QString &Database, const QString &Schema,
                     int Index, const QString &Value);
    QString GetQueryDate(const QString &Connection, const QString &Database, const QString &Schema,
                         int Index);
    void SetQueryDate(const QString &Connection, const QString &Database, const QString &Schema,
                      int Index, const QString &Value);
    QString GetQuerySize(const QString &Connection, const QString &Database, const QString &Schema,
                         int Index);
    void SetQuerySize(const QString &Connection, const QString &Database, const QString &Schema,
                      int Index, const QString &Value);

    // Exact match, first one; -1 when none.
    int IndexOfQuery(const QString &Connection, const QString &Database, const QString &Schema,
                     const QString &Name);
    QString GetQuerySQLByName(const QString &Connection, const QString &Database,
                              const QString &Schema, const QString &Name);
    QString GetQueryDateByName(const QString &Connection, const QString &Database,
                               const QString &Schema, const QString &Name);
    QString GetQuerySizeByName(const QString &Connection, const QString &Database,
                               const QString &Schema, const QString &Name);
    void SetQuerySQLByName(const QString &Connection, const QString &Database,
                           const QString &Schema, const QString &Name, const QString &Value);
    void SetQueryDateByName(const QString &Connection, const QString &Database,
                            const QString &Schema, const QString &Name, const QString &Value);
    void SetQuerySizeByName(const QString &Connection, const QString &Database,
                            const QString &Schema, const QString &Name, const QString &Value);
    // Letters A-Z compared without regard to case.
    bool QueryExists(const QString &Connection, const QString &Database, const QString &Schema,
                     const QString &Name);

    // These flush; they raise when the write fails.
    void AddQuery(const QString &Connection, const QString &Database, const QString &Schema,
                  const QString &Name, const QString &SQL);
    // Later queries move down one place and keep their dates and sizes.
    void DeleteQuery(const QString &Connection, const QString &Database, const QString &Schema,
                     int Index);
    void DeleteQueryByName(const QString &Connection, const QString &Database,
                           const QString &Schema, const QString &Name);
    void RenameQueryByName(const QString &Connection, const QString &Database,
                           const QString &Schema, const QString &OldName, const QString &NewName);

    // The caller flushes.
    void RenameConnection(const QString &OldName, const QString &NewName);
    // Writes the file when anything changed; raises when the write fails.
    void Flush();

    // "<bytes> B" below 1024, else "<bytes / 1024> KB".
    static QString SizeText(const QString &SQL);
    // The current local date and time: short date, a blank, long time.
    static QString DateText();

private:
    QString QueryKey(const QString &Path, const char *Element, int Index, const char *Value) const;

    std::unique_ptr<TMXMLConfig> m_store;
};
