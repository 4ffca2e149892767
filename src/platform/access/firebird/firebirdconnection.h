#pragma once

#include <atomic>

#include "platform/access/driver.h"
#include "platform/access/firebird/firebirdapi.h"
#include "platform/access/firebird/firebirdstatement.h"
#include "platform/access/firebird/firebirdtypes.h"
#include "platform/access/keyedwrite.h"
#include "platform/access/sessioncheck.h"

#include <QRecursiveMutex>
#include <list>
#include <memory>
#include <vector>

namespace Access
{

// One attachment to a Firebird database through libfbclient.
class FirebirdConnection : public DriverConnection, public SessionWatch, public KeyedWrite
{
public:
    ~FirebirdConnection() override;

    void open(const ConnectionParams &params) override;
    void close() override;
    bool isOpen() const override;
    // The client library keeps the socket to itself: a ping asks the server.
    SessionState checkSession() override;
    // Lost only once a call found the attachment gone: such a call fails before its statement
    // goes out (EDatabaseError::NotRun), so a write can go again on a new session.
    SessionState knownSessionState() override;
    ExecResult execute(const QString &sql) override;
    QString parameterMarker(int) const override { return QStringLiteral("?"); }
    // Each value is bound as the type its literal has (a scaled integer, a double or single of
    // its exact bits, a Boolean, text or bytes, a blob), and the server converts it to the
    // type it describes for the marker, as it converts the literal.
    ExecResult executeParams(const QString &sql, const std::vector<BoundValue> &params) override;
    std::unique_ptr<DriverCursor> openCursor(const QString &sql, bool hold) override;
    // The INSERT is prepared once and executed per row. A Decimal cell for a floating-point
    // column is bound as the double it reads as (its text may be "1e+300" or "-0"); any other
    // goes as text for the server to convert to the column's type.
    bool canInsertBulk() const override { return isOpen(); }
    qint64 insertBulk(const QString &sql, const BulkRows &rows) override;

    void setAutoCommit(bool on) override;
    void setIsolationLevel(TransactIsolationLevel level) override;
    void startTransaction() override;
    void commit() override;
    void rollback() override;
    bool transactionActive() const override;

    int serverVersion() const override;
    QString serverVersionText() const override;

    QString quoteIdentifier(const QString &name) const override;
    QString binaryLiteral(const QByteArray &bytes) const override;
    QString stringLiteral(const QString &text) const override;
    // Times are written at the server's precision, a tenth of a millisecond: it refuses a
    // longer fraction.
    QString valueLiteral(TFieldType type, const QByteArray &value) const override;
    DoubleSyntax doubleSyntax() const override { return DoubleSyntax::Firebird; }
    FloatPrecision floatPrecision(const ColumnInfo &column) const override
    {
        return column.nativeType.compare(QLatin1String("FLOAT"), Qt::CaseInsensitive) == 0
                   ? FloatPrecision::Single
                   : FloatPrecision::Double;
    }
    QString singleTypeName() const override { return QStringLiteral("FLOAT"); }
    QStringList primaryKeyColumns(const QString &schema, const QString &table) override;
    QStringList generatedColumns(const QString &schema, const QString &table) override;
    // From 2.1 (on-disk structure 11.1) on.
    bool returnsWrittenRow(const QString &, const QString &) override
    {
        return serverVersion() >= 11001000;
    }
    // isc_sing_select_err: an UPDATE ... RETURNING that reached more than one row.
    bool reachedManyRows(const EDatabaseError &Error) const override
    {
        return Error.SecondaryCode == 335544652 || Error.ErrorCode == -811;
    }
    // The count of a change is one more round trip; its RETURNING row comes with it.
    bool countsByReturning() const override { return true; }
    // A page learns its table anew (opened or refreshed): what was prepared for it may
    // describe the table as it was.
    void forgetKeyFacts(const QString &, const QString &) override;
    bool keepsWrites() const override { return m_keepsWrites; }
    // A page closed: its writes kept prepared would hold its table until the connection's end.
    void releaseKeptWrites() override;
    bool cancel() override;

    // Used by the statement runner.
    const FirebirdApi &api() const { return *m_api; }
    isc_db_handle *db() { return &m_db; }
    isc_tr_handle *transaction() { return &m_tr; }
    int dialect() const { return m_dialect; }
    FirebirdCodec &codec() { return m_codec; }
    // Raises the error of a failed call; a lost connection releases the session first.
    void check(const ISC_STATUS *status);
    [[noreturn]] void fail(const ISC_STATUS *status);
    // The id of the connection's character set (for text blobs written by the driver).
    int connectionCharsetId();
    // Frees the writes kept prepared: before DDL, which they would hold and outlive.
    void dropKeptStatements();

    // How many writes stay prepared, the least recently run freed first.
    static constexpr std::size_t MaxKeptStatements = 16;

private:
    class Cursor;
    // Cursors on the connection's transaction read their remaining rows into memory before it
    // ends (or, when the attachment goes, drop them and say so at their next fetch); cursors
    // with a transaction of their own are ended only with the attachment.
    void settleCursors(bool keep, bool onlyShared);

    // execute() and executeParams(): `params` null for a statement run as written.
    ExecResult runStatement(const QString &sql, const std::vector<BoundValue> *params);
    // A write with bound values in auto-commit (a data page's post) on a statement kept
    // prepared by its text: the next of the same text is only executed.
    ExecResult runKept(const QString &sql, const std::vector<BoundValue> &params,
                       FirebirdStatement::Control &control);
    void requireOpen() const;
    void ensureTransaction();
    void endStatementTransaction(bool succeeded);
    void endTransaction(bool commitIt, bool retain);
    void createDatabase(const ConnectionParams &params, const QString &attachName);
    void readDatabaseInfo();
    void dropDatabase();
    void startTransactionStatement(const QString &sql);
    void releaseAfterLoss();
    QByteArray transactionParameters() const;

    const FirebirdApi *m_api = nullptr;
    isc_db_handle m_db = 0;
    isc_tr_handle m_tr = 0;
    bool m_explicit = false; // a transaction the user started, ended only by commit/rollback
    bool m_lost = false;     // released after the server ended the attachment
    bool m_autoCommit = true;
    TransactIsolationLevel m_isolation = TransactIsolationLevel::None;
    int m_dialect = 3;
    int m_charsetId = -1;
    FirebirdCodec m_codec;
    int m_version = 0;
    QString m_versionText;
    mutable QRecursiveMutex m_lock;
    // m_db as cancel() reads it, without m_lock.
    std::atomic<isc_db_handle> m_cancelDb{0};
    std::vector<Cursor *> m_cursors;
    struct KeptStatement {
        QString sql;
        // Shared with a run in progress, which a lost attachment must not free under it.
        std::shared_ptr<FirebirdStatement> statement;
    };
    std::list<KeptStatement> m_kept;        // the most recently run first
    std::atomic<bool> m_keepsWrites{false}; // m_kept as keepsWrites() reads it, without m_lock
};

} // namespace Access
