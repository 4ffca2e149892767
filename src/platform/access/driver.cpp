/*
 * Holds what the client-library drivers share: the choice of a driver from a protocol text, and
 * base-class behaviour that a driver overrides where its server can do more. By default a cursor
 * runs its statement through execute, wraps the whole ExecResult and hands the rows over in one
 * go, passing further result sets along a chain of such cursors. Literals are routed by field type
 * to the driver's own quoting methods. Binding, rekeying and bulk loading raise EDatabaseError
 * unless overridden.
 */
#include "platform/access/driver.h"

#include "platform/access/datetimeliteral.h"

#include <utility>

namespace Access {

// Each driver module defines its factory; the registry below is the only place naming them.
std::unique_ptr<DriverConnection> CreatePostgreSQLDriver();
std::unique_ptr<DriverConnection> CreateMySQLDriver();
std::unique_ptr<DriverConnection> CreateSQLiteDriver();
std::unique_ptr<DriverConnection> CreateFirebirdDriver();
// The flag is true for "mssql" and false for "sybase"; one driver serves both.
std::unique_ptr<DriverConnection> CreateDBLibDriver(bool sqlServer);
std::unique_ptr<DriverConnection> CreateOracleDriver();
std::unique_ptr<DriverConnection> CreateScriptedDriver(const QString &protocol);

const char *IsolationLevelSQL(TransactIsolationLevel level)
{
    switch (level) {
    case TransactIsolationLevel::ReadUncommitted: return "READ UNCOMMITTED";
    case TransactIsolationLevel::ReadCommitted: return "READ COMMITTED";
    case TransactIsolationLevel::RepeatableRead: return "REPEATABLE READ";
    case TransactIsolationLevel::Serializable: return "SERIALIZABLE";
    // None leaves the switch and yields null, so callers must test the result before building SQL
    // from it.
    case TransactIsolationLevel::None: break;
    }
    return nullptr;
}

bool ConnectionParams::boolProperty(const QString &name) const
{
    // A property that is not set reads as an empty text and so as false; " Yes " is true, "2" is
    // false.
    const QString v = properties.value(name).trimmed().toLower();
    return v == QLatin1String("-1") || v == QLatin1String("1") || v == QLatin1String("true") ||
           v == QLatin1String("yes") || v == QLatin1String("on") || v == QLatin1String("y") ||
           v == QLatin1String("t");
}

namespace
{

// A whole result handed out as one batch.
class WholeCursor final : public DriverCursor
{
public:
    explicit WholeCursor(ExecResult result)
        : m_rows(std::move(result.rows)), m_rowsAffected(result.rowsAffected),
          m_moreRows(std::move(result.moreRows))
    {
    }
    // The requested count is ignored: asking for 100 rows of 5000 gives all 5000. The move empties
    // m_rows, which closes the cursor, and later calls return null.
    std::unique_ptr<DriverResult> fetch(int) override { return std::move(m_rows); }
    // A statement without a result set is closed from the start, before any fetch.
    bool isOpen() const override { return m_rows != nullptr; }
    qint64 rowsAffected() const override { return m_rowsAffected; }
    bool nextResultMayFollow() const override { return !m_moreRows.empty(); }
    std::unique_ptr<DriverCursor> takeNextResult() override
    {
        if (m_moreRows.empty())
            return nullptr;
        ExecResult next;
        next.rows = std::move(m_moreRows.front());
        m_moreRows.erase(m_moreRows.begin());
        // The remaining sets move on to the new cursor, so this one has none left and a second
        // call returns null. With B and C waiting, the first call gives a cursor over B that holds
        // C.
        next.moreRows = std::exchange(m_moreRows, {});
        return WholeResultCursor(std::move(next));
    }

private:
    std::unique_ptr<DriverResult> m_rows;
    qint64 m_rowsAffected;
    std::vector<std::unique_ptr<DriverResult>> m_moreRows;
};

} // namespace

std::unique_ptr<DriverResult> SettledRows::take(bool &open)
{
    // Rows read before a failure come first; the failure is told by the fetch after them.
    if (rows) {
        // Stays open while a failure is pending, so that the caller fetches again and gets the
        // error.
        open = failure != nullptr;
        return std::move(rows);
    }
    if (failure) {
        // Set before the throw, which leaves the function. The exchange clears the failure, so it
        // is raised once and a further call returns null.
        open = false;
        std::rethrow_exception(std::exchange(failure, nullptr));
    }
    open = false;
    return nullptr;
}

std::unique_ptr<DriverCursor> WholeResultCursor(ExecResult result)
{
    return std::make_unique<WholeCursor>(std::move(result));
}

// The hold flag makes no difference here, as the rows are already read when the cursor is made. A
// failing statement therefore raises here and not at the first fetch.
std::unique_ptr<DriverCursor> DriverConnection::openCursor(const QString &sql, bool)
{
    return WholeResultCursor(execute(sql));
}

QString DriverConnection::floatLiteral(const QByteArray &value, bool single) const
{
    const DoubleSyntax syntax = doubleSyntax();
    const QByteArray exact =
        single ? ExactSingleLiteral(value, syntax) : ExactDoubleLiteral(value, syntax);
    // Not-a-number, infinities and texts that are no number go as before: the server judges.
    const QByteArray &text = exact.isEmpty() ? value : exact;
    // A text that already opens with a quote must not reach stringLiteral below, which would quote
    // it again.
    if (!exact.isEmpty() && (syntax != DoubleSyntax::Exact || exact.startsWith('\'')))
        return QString::fromLatin1(exact);
    return IsPlainNumber(text) ? QString::fromLatin1(text) : stringLiteral(QString::fromUtf8(text));
}

QString DriverConnection::valueLiteral(TFieldType type, const QByteArray &value) const
{
    // Number text goes in unquoted only if it passes IsPlainNumber; anything else becomes a string
    // literal, so it cannot turn into SQL of its own.
    if (IsExactNumberFieldType(type))
        return IsPlainNumber(value) ? QString::fromLatin1(value)
                                    : stringLiteral(QString::fromUtf8(value));
    switch (type) {
    case ftFloat:
        // Always written as a double; for a single-precision column the caller must use
        // floatLiteral with single set.
        return floatLiteral(value, false);
    case ftBoolean: {
        const QByteArray v = value.trimmed().toLower();
        // Any other text is FALSE, the empty one included, so a NULL cell must be handled before
        // this call or it would be written as FALSE.
        const bool on = v == "1" || v == "t" || v == "true" || v == "y" || v == "yes" || v == "on";
        return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
        return binaryLiteral(value);
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        return stringLiteral(QString::fromUtf8(DateTimeWithSpace(value)));
    default:
        return stringLiteral(QString::fromUtf8(value));
    }
}

QStringList DriverConnection::primaryKeyColumns(const QString &, const QString &) { return {}; }

QStringList DriverConnection::generatedColumns(const QString &, const QString &) { return {}; }

// Matches the default parameterMarker, which is empty: a driver that overrides the marker must
// override executeParams too.
ExecResult DriverConnection::executeBound(const QString &, const QList<BoundBlob> &)
{
    throw EDatabaseError(QStringLiteral("This connection cannot bind values to a statement"));
}

ExecResult DriverConnection::executeParams(const QString &, const std::vector<BoundValue> &)
{
    throw EDatabaseError(QStringLiteral("This connection cannot bind values to a statement"));
}

void DriverConnection::rekey(const QString &)
{
    throw EDatabaseError(QStringLiteral("This connection cannot change its key"));
}

// Goes with canCopyIn answering false; a driver overrides both together.
qint64 DriverConnection::copyIn(const QString &, const QByteArray &)
{
    throw EDatabaseError(QStringLiteral("This connection cannot load rows in bulk"));
}

qint64 DriverConnection::insertBulk(const QString &, const BulkRows &)
{
    throw EDatabaseError(QStringLiteral("This connection cannot insert rows in bulk"));
}

std::unique_ptr<DriverConnection> CreateDriverConnection(const QString &protocol)
{
    const QString p = protocol.trimmed().toLower();
    // Tested first because the names below are matched anywhere in the text: "scripted-mysql"
    // would otherwise get the MySQL driver. Matching by part also lets a version follow the name,
    // as in "firebird-1.5".
    if (p.startsWith(QLatin1String("scripted-")))
        return CreateScriptedDriver(p);
    if (p.contains(QLatin1String("mysql")) || p.contains(QLatin1String("mariadb")))
        return CreateMySQLDriver();
    if (p.contains(QLatin1String("postgresql")))
        return CreatePostgreSQLDriver();
    if (p.contains(QLatin1String("oracle")))
        return CreateOracleDriver();
    if (p.contains(QLatin1String("firebird")) || p.contains(QLatin1String("interbase")))
        return CreateFirebirdDriver();
    if (p.contains(QLatin1String("sybase")))
        return CreateDBLibDriver(false);
    if (p.contains(QLatin1String("mssql")))
        return CreateDBLibDriver(true);
    if (p.contains(QLatin1String("sqlite")))
        return CreateSQLiteDriver();
    // Reports the text as the caller gave it, not the trimmed lower-case copy.
    throw EDatabaseError(QStringLiteral("Unknown protocol \"%1\"").arg(protocol));
}

} // namespace Access
