#pragma once

// The connection every node, page, dialog and worker uses: the access layer's connection plus
// what the rest of the program needs to know about the server behind it (its kind, how it
// compares names, the Oracle schema and DBA right), the driver options the profiles set and
// the steps each server kind needs right after the session opens.

#include "core/sharedtypes.h"
#include "platform/access/dbconnection.h"

#include <QString>
#include <QStringList>
#include <functional>

class TMConnection;

// Trimmed and lower-cased, the first of "mysql" (1), "postgresql" (2), "oracle" (3),
// "firebird" (5), "sybase" (4), "mssql" (6), "sqlite" (7) the protocol contains; else 0.
TDatabaseKind ProtocolToDatabaseKind(const QString &Protocol);

// Asked before TryDisconnect closes the session; Allow comes in true.
using TConfirmCloseEvent =
    std::function<void(TMConnection *Sender, QTreeWidgetItem *Node, bool &Allow)>;

class TMConnection : public TDBConnection
{
public:
    TMConnection();
    ~TMConnection() override;

    // Set from the protocol; 0 until one is set.
    TDatabaseKind DatabaseKind() const { return m_databaseKind; }
    // Names compare case-sensitively on this server; set at every connect.
    bool CaseSensitive() const { return m_caseSensitive; }
    // Oracle: the user holds the DBA role; set at every connect.
    bool IsDBA() const { return m_isDBA; }
    // Oracle: the session's schema as found at connect.
    const QString &CurrentSchema() const { return m_currentSchema; }
    TConfirmCloseEvent OnConfirmClose;

    // A changed protocol sets the kind and the client code page ("UTF8" for MySQL, PostgreSQL
    // and Oracle, "utf8" for Sybase and SQL Server; the others keep theirs). The same protocol
    // again changes nothing.
    void SetProtocol(const QString &Value) override;
    // A changed name is stored; on a connected MySQL session it is also made current with USE.
    // An unchanged name runs nothing.
    void SetDatabase(const QString &Name) override;
    void SetCatalog(const QString &Name) override;
    // Also the isolation level: none with auto-commit, read committed without.
    void SetAutoCommit(bool Value) override;

    // Driver options. Booleans are written "-1"/"0"; a missing Boolean reads false, any other
    // non-Boolean text raises EConvertError. Integers are written in decimal, a missing or
    // non-numeric one reads 0. An empty text removes the option.
    void SetMySQLSSL(bool Value);
    bool GetMySQLSSL() const;
    void SetMySQLSSLCA(const QString &Value);
    QString GetMySQLSSLCA() const;
    void SetMySQLSSLCert(const QString &Value);
    QString GetMySQLSSLCert() const;
    void SetMySQLSSLKey(const QString &Value);
    QString GetMySQLSSLKey() const;
    void SetMySQLSSLCipher(const QString &Value);
    QString GetMySQLSSLCipher() const;
    void SetCompress(bool Value);
    void SetMultiStatements(bool Value);

    void SetSSLMode(const QString &Value);
    QString GetSSLMode() const;
    void SetSSLRootCert(const QString &Value);
    QString GetSSLRootCert() const;
    void SetSSLCRL(const QString &Value);
    QString GetSSLCRL() const;
    void SetSSLCert(const QString &Value);
    QString GetSSLCert() const;
    void SetSSLKey(const QString &Value);
    QString GetSSLKey() const;
    void SetOIDAsBLOB(bool Value);
    bool GetOIDAsBLOB() const;

    void SetOracleConnectAs(const QString &Value);
    QString GetOracleConnectAs() const;
    void SetOracleConnectMethod(const QString &Value);
    QString GetOracleConnectMethod() const;

    void SetRoleName(const QString &Value);
    QString GetRoleName() const;
    void SetDialect(const QString &Value);
    QString GetDialect() const;
    // 1 = remote through the host name; anything else opens the database locally.
    void SetConnectMethod(int Value);
    int GetConnectMethod() const;

    void SetEncrypted(bool Value);
    bool GetEncrypted() const;
    void SetAttachedDatabasesCount(int Value);
    int GetAttachedDatabasesCount() const;
    void SetAttachedDatabase(int Index, const QString &Value);
    QString GetAttachedDatabase(int Index) const;
    void SetAttachedAlias(int Index, const QString &Value);
    QString GetAttachedAlias(int Index) const;
    void SetAttachedEncrypted(int Index, bool Value);
    bool GetAttachedEncrypted(int Index) const;
    void SetAttachedPassword(int Index, const QString &Value);
    QString GetAttachedPassword(int Index) const;

    void SetNTAuth(int Value);
    int GetNTAuth() const;

    QString GetCodepage() const;

    // major * 1000000 + minor * 1000 + release; raises when not connected.
    int ServerVersionNumber() const { return ServerVersion(); }

    // Opens the session, then runs the kind's steps (MySQL case rule, Oracle schema and DBA
    // right, Sybase/SQL Server QUOTED_IDENTIFIER, SQLite ATTACH). When a step fails the
    // session is closed again and the error raised. Nothing when already connected.
    void Connect() override;
    // The second half of a connect whose session a worker opened (OpenSession with
    // ConnectParams): takes it over and runs the kind's steps as Connect does. A session
    // already open keeps its place and the given one is closed.
    void Connect(std::unique_ptr<Access::DriverConnection> Session);
    // The settings a connect opens the session with, on the owner's thread.
    Access::ConnectionParams ConnectParams();
    void Disconnect() override;
    // MySQL runs COMMIT/ROLLBACK as statements; the others use the session's own calls.
    void Commit() override;
    void Rollback() override;
    // Asks OnConfirmClose (when connected and set), then disconnects unless refused.
    void TryDisconnect(QTreeWidgetItem *Node);

    // PostgreSQL, Oracle, Sybase, SQL Server and SQLite.
    bool HasSchemas() const;
    // Only when connected; an empty name means CurrentSchema (nothing when that is empty).
    // MySQL USE, PostgreSQL SET SEARCH_PATH, Oracle ALTER SESSION (never for PUBLIC).
    void SetCurrentSchema(const QString &Name);
    // Same protocol, host name, port and database; false for null.
    bool IsSameDatabase(const TMConnection *Other) const;
    // The server's description; a failing query gives what was built before it.
    QString GetServerVersion();
    // GetServerVersion + " (database)" for Firebird and SQLite, else " (user[@host[:port]])".
    QString GetServerInfo();

    // Runs one statement on the session; errors are raised.
    void ExecuteSQL(const QString &Statement);
    // Runs the statements of the script split at Delimiter (";" or "!!"; SET TERM followed).
    // The first failing statement raises; the ones before it stay run. Executed, when given,
    // receives the number of statements that ran, also when one fails.
    void ExecuteScript(const QString &Script, const QString &Delimiter, int *Executed = nullptr);
    // The same with the lines' text; nothing for null.
    void ExecuteScriptLines(const QStringList *Lines, const QString &Delimiter,
                            int *Executed = nullptr);

    // PostgreSQL, Firebird and SQLite: a rollback also undoes DDL.
    bool RollsBackDDL() const;
    // Runs the script as one unit where the server can undo DDL (RollsBackDDL): with
    // auto-commit on and no transaction open, in a transaction of its own that is committed at
    // the end; otherwise inside a savepoint of the open transaction, which the script's
    // statements then join uncommitted (the user's pending work is never committed here). A
    // failure undoes every statement of the script and raises. Elsewhere it runs as
    // ExecuteScript. Kept, when given, receives the number of statements whose effect stays:
    // 0 after an undone failure. The script itself must not end or start transactions.
    void ExecuteScriptAsUnit(const QString &Script, const QString &Delimiter, int *Kept = nullptr);

private:
    // A Firebird database opened locally has no host.
    void PrepareConnect();
    // Runs the connect steps on the session just opened; a failing step closes it again.
    void FinishConnect();
    void RunConnectSteps();
    void SwitchDatabase(const QString &Name, bool IsCatalog);
    bool BoolOption(const QString &Name) const;
    void SetBoolOption(const QString &Name, bool Value);
    int IntOption(const QString &Name) const;
    void SetIntOption(const QString &Name, int Value);

    TDatabaseKind m_databaseKind = 0;
    bool m_caseSensitive = true;
    bool m_isDBA = false;
    QString m_currentSchema;
};
