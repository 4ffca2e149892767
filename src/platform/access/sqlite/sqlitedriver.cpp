/*
 * Runs SQL against an SQLite or SQLCipher file through a table of library functions that open
 * loads. runText cuts a text into statements, binds values and hands each one to runStatement;
 * fetchRows and readRows then copy the cells into an SQLiteResult, and a cursor uses the same
 * readRows but pauses between batches. Entry points that run SQL take m_lock first, and helpers
 * such as query, run and settleCursors expect it to be held, while cancel takes only m_cancelLock
 * so that it can reach a running statement. With auto-commit off, a BEGIN is run ahead of the
 * first statement that needs one. Open cursors are read to their end before a write or the end of
 * a transaction, and cursors and kept statements must be gone before the handle is closed.
 */
#include "platform/access/quoting.h"
#include "platform/access/sqlite/sqliteconnection.h"
#include "platform/access/sqlite/sqliteresult.h"
#include "platform/access/textliteral.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>
#include <optional>

namespace Access
{

namespace
{

// Time SQLite keeps retrying a locked database before a call fails with SQLITE_BUSY.
constexpr int BusyTimeoutMs = 5000;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// First word of a statement, upper case, after white space and comments.
QByteArray leadingKeyword(QByteArrayView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    for (;;) {
        while (i < n && isSpace(text[i]))
            ++i;
        if (i + 1 < n && text[i] == '-' && text[i + 1] == '-') {
            while (i < n && text[i] != '\n')
                ++i;
        } else if (i + 1 < n && text[i] == '/' && text[i + 1] == '*') {
            const qsizetype end = text.indexOf(QByteArrayView("*/"), i + 2);
            // A block comment that is never closed runs to the end of the text, so the keyword
            // comes out empty.
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    const qsizetype start = i;
    while (i < n && (std::isalpha(static_cast<unsigned char>(text[i])) || text[i] == '_'))
        ++i;
    return text.sliced(start, i - start).toByteArray().toUpper();
}

// Statements that manage transactions themselves or cannot run inside one.
bool runsOutsideTransaction(const QByteArray &keyword)
{
    // Matched against the upper-case word from leadingKeyword. Any other word, SAVEPOINT for one,
    // gets a BEGIN first when auto-commit is off.
    static const char *const words[] = {"BEGIN",  "COMMIT", "END",   "ROLLBACK",
                                        "ATTACH", "DETACH", "VACUUM"};
    for (const char *w : words)
        if (keyword == w)
            return true;
    return false;
}

// SQLite keeps the change count of the last write, so reading it after some other statement would
// report an old number. WITH can open a SELECT as well as a write, and only the read-only flag
// tells the two apart.
bool changesRows(const QByteArray &keyword, bool readOnly)
{
    return keyword == "INSERT" || keyword == "UPDATE" || keyword == "DELETE" ||
           keyword == "REPLACE" || (keyword == "WITH" && !readOnly);
}

// A cell copied out of its result, which it may share memory with.
QByteArray detached(const QByteArray &cell)
{
    // Building from pointer and length copies the bytes; copying the QByteArray itself would only
    // share its data pointer.
    return QByteArray(cell.constData(), cell.size());
}

// SQLite returns a null pointer for a name that does not exist, such as the table of an
// expression; it becomes a null QString.
QString fromUtf8(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// Exact numerics are written without exponent and with at least their declared decimals.
std::vector<int> exactScales(const SQLiteResult &result)
{
    // One entry per column, in column order. -1 stays for each column that is not an exact numeric
    // and so has no fixed number of decimals.
    std::vector<int> scale(size_t(result.columnCount()), -1);
    for (int c = 0; c < result.columnCount(); ++c)
        if (result.column(c).type == ftFMTBcd)
            scale[size_t(c)] = result.column(c).scale;
    return scale;
}

// A row id is read under one of these names, whichever the table leaves free.
bool IsRowIdName(const QString &name)
{
    // SQLite compares these names without regard to case, so the test does too.
    return name.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("oid"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("_rowid_"), Qt::CaseInsensitive) == 0;
}

// The double a number text spells, rounded once; past the double range an infinity or a zero,
// as SQLite's parser reads such a literal.
double ReadDouble(QByteArrayView text)
{
    // Created once and kept for the life of the process. With the "C" locale the decimal separator
    // is a point, whatever locale the program has set.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    // A view need not end in a NUL, which strtod_l relies on to find the end, so the text is
    // copied first. Unlike std::from_chars, strtod_l still returns a usable value when the number
    // is out of range.
    const QByteArray terminated = text.toByteArray();
    return strtod_l(terminated.constData(), nullptr, c);
}

// A real stays a real in a column without a type: a whole one is written with its point.
QByteArray WithPoint(const QByteArray &value)
{
    // "5" becomes "5.0" and "-12" becomes "-12.0", while "1.5" and "1e5" stay as they are. Empty
    // text and a lone "-" are excluded by hand, because all_of is true for an empty range.
    const bool whole = !value.isEmpty() && value != "-" &&
                       std::all_of(value.begin() + (value.startsWith('-') ? 1 : 0), value.end(),
                                   [](char c) { return c >= '0' && c <= '9'; });
    return whole ? value + ".0" : value;
}

// SQLCipher's SQLite (3.15) knows no TRUE and FALSE: booleans are the numbers SQLite stores.
bool IsTrue(const QByteArray &value)
{
    // Any other text, the empty one included, counts as false.
    return value == "1" || value == "t";
}

} // namespace

// One value for a statement marker, in the storage class SQLite is to give it. storageClass
// decides which of the other members counts, and a default-constructed Binding is NULL. Text and
// blobs are only viewed, so the bytes must outlive the run of the statement.
struct SQLiteConnection::Binding {
    int storageClass = SQLITE_NULL;
    qint64 integer = 0;
    double real = 0;
    QByteArrayView bytes; // text or blob, kept by the caller until the statement goes

    static Binding Integer(qint64 value) { return {SQLITE_INTEGER, value, 0, {}}; }
    static Binding Real(double value) { return {SQLITE_FLOAT, 0, value, {}}; }
    static Binding Text(QByteArrayView value) { return {SQLITE_TEXT, 0, 0, value}; }
    static Binding Blob(QByteArrayView value) { return {SQLITE_BLOB, 0, 0, value}; }

    // What SQLite makes of a number literal: an integer where it is written as one that fits
    // 64 bits, else a real.
    static Binding Number(QByteArrayView text)
    {
        // std::from_chars does not accept a leading plus sign, so "+5" is read as "5".
        if (text.startsWith('+'))
            text = text.sliced(1);
        qint64 integer = 0;
        const char *const end = text.data() + text.size();
        // The integer counts only if the whole text was used. "12.0" stops at the point and
        // "9223372036854775808" is one past the largest qint64, so both are bound as reals.
        const auto r = std::from_chars(text.data(), end, integer);
        if (r.ec == std::errc() && r.ptr == end)
            return Integer(integer);
        return Real(ReadDouble(text));
    }

    // floatLiteral's value: the double it writes exactly, or the text it leaves to SQLite.
    static Binding Float(const QByteArray &value, bool single)
    {
        // The added point keeps a whole double from turning into an integer: given "5.0", Number
        // stops at the point and binds a real, where "5" would bind an integer. A single goes
        // through SingleText instead and gets no point here.
        const QByteArray text = single ? value : WithPoint(value);
        const QByteArray written = single ? SingleText(text) : text;
        // An empty result means there is no exact literal to use. The text is then bound as the
        // number it spells, or, if it is not a plain number, as the original value without any
        // added point.
        const QByteArray exact = ExactDoubleLiteral(written, DoubleSyntax::SQLite);
        if (exact.isEmpty())
            return IsPlainNumber(text) ? Number(text) : Text(value);
        // A number literal SQLite reads exactly, or an expression of the double itself.
        return IsPlainNumber(exact) ? Number(exact) : Real(ReadDouble(written));
    }

    // valueLiteral's value, as SQLite reads that literal but without its rounding.
    static Binding Of(const BoundValue &value)
    {
        // Null is tested before the type, so a null of any type is bound as NULL and its bytes are
        // not looked at.
        if (value.null)
            return {};
        const QByteArray &v = value.value;
        // Text that is not a plain number is still bound, as text, and not refused.
        if (IsExactNumberFieldType(value.type))
            return IsPlainNumber(v) ? Number(v) : Text(v);
        switch (value.type) {
        case ftDate:
        case ftTime:
        case ftDateTime:
        case ftTimeStamp:
            return Text(v); // as the file holds it or the user typed it
        case ftBoolean:
            return Integer(IsTrue(v) ? 1 : 0);
        // Without a declared type only text that reads back byte for byte becomes a number: "42"
        // is bound as an integer, while "007" stays text and keeps its zeros.
        case ftUnknown:
            return IsExactNumber(v) ? Number(v) : Text(v);
        case ftFloat:
            return Float(v, value.single);
        case ftBytes:
        case ftVarBytes:
        case ftBlob:
            return Blob(v);
        default:
            return Text(v);
        }
    }
};

// Tells whether a text can be stored as a number and read back unchanged, by parsing it,
// formatting the number the way cells are formatted and comparing the bytes. "007" fails because 7
// is not written with leading zeros, and "+5" fails because from_chars takes no plus sign.
bool IsExactNumber(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    const char *const begin = text.constData();
    const char *const end = begin + text.size();
    QByteArray again;
    qint64 integer = 0;
    const auto i = std::from_chars(begin, end, integer);
    if (i.ec == std::errc() && i.ptr == end) {
        FormatSQLiteInteger(integer, -1, again);
        return again == text;
    }
    // A real has a point or an exponent: "-0" or a 20-digit number would not read back.
    if (!text.contains('.') && !text.contains('e'))
        return false;
    // A number outside the double range, such as "1e999", is reported as an error by from_chars
    // and so is not exact.
    double real = 0;
    const auto r = std::from_chars(begin, end, real);
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(real))
        return false;
    FormatSQLiteDouble(real, -1, again);
    return again == text;
}

// Owns a prepared statement and finalizes it when the scope is left, also by an exception. The
// handle is public so that prepare_v2 can write into it and so that ownership can be handed on:
// whoever takes the handle must set it to null here, or it would be finalized twice.
class SQLiteConnection::Statement
{
public:
    explicit Statement(const SQLiteApi *api) : m_api(api) {}
    ~Statement()
    {
        if (handle)
            m_api->finalize(handle);
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    sqlite3_stmt *handle = nullptr;

private:
    const SQLiteApi *m_api;
};

// Takes no lock, so no other thread may still be using the connection.
SQLiteConnection::~SQLiteConnection()
{
    closeSession();
}

// Closes any earlier session first, and openSession sets m_db only once the file has proved
// readable. A failed open therefore leaves the connection closed, not on the old database.
void SQLiteConnection::open(const ConnectionParams &params)
{
    std::lock_guard lock(m_lock);
    closeSession();
    const bool encrypted = params.boolProperty(QStringLiteral("encrypted"));
    const SQLiteApi *api = LoadSQLiteApi(params.libraryLocation, encrypted);
    m_path = params.database;
    m_autoCommit = params.autoCommit;
    const QByteArray key = encrypted ? params.password.toUtf8() : QByteArray();
    try {
        openSession(api, key);
    } catch (const EDatabaseError &e) {
        // This SQLCipher is an older SQLite: a plain file using newer features is read by
        // plain SQLite instead.
        const int primary = e.ErrorCode & 0xff;
        // The second attempt is made only for an unencrypted file, with no library chosen by the
        // caller, when the library in use is the one that can encrypt. The low byte of an extended
        // code is its primary code: 779 & 0xff is 11, SQLITE_CORRUPT.
        if (encrypted || !params.libraryLocation.isEmpty() || !api->canEncrypt() ||
            (primary != SQLITE_ERROR && primary != SQLITE_CORRUPT))
            throw;
        const SQLiteApi *plain = nullptr;
        try {
            plain = LoadPlainSQLiteApi();
        } catch (const EDatabaseError &) {
            // Throws the first error, which is about the file. A bare throw here would pass on the
            // failure to load the plain library instead.
            throw e;
        }
        openSession(plain, key);
    }
}

// Works on a local handle until the file has been read once, then publishes it in the members.
// Each failure before that goes through fail, which closes the handle, so nothing leaks and m_db
// stays null.
void SQLiteConnection::openSession(const SQLiteApi *api, const QByteArray &key)
{
    sqlite3 *db = nullptr;
    const QByteArray path = m_path.toUtf8();
    // SQLITE_OPEN_CREATE means that a path with no file behind it is no error: a new, empty
    // database is made there.
    int rc =
        api->open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Always throws. The message and code are fetched before the close, since they belong to the
    // handle. SQLite usually gives a handle even when opening fails, and that one must be closed
    // too; it is null only when memory ran out.
    auto fail = [&](const QString &suffix) {
        const QString message = db ? fromUtf8(api->errmsg(db)) : QStringLiteral("out of memory");
        const int code = db ? api->extended_errcode(db) : rc;
        if (db)
            api->close(db);
        throw EDatabaseError(message + suffix, code);
    };
    if (rc != SQLITE_OK)
        fail(QStringLiteral(" (%1)").arg(m_path));
    // From here on errors carry extended codes, so a comparison with a primary code needs the 0xff
    // mask. SQLITE_OK, SQLITE_ROW and SQLITE_DONE are not affected.
    api->extended_result_codes(db, 1);
    if (!key.isEmpty()) {
        // The key has to be set before anything reads the file, so this stays ahead of the check
        // query.
        rc = api->key(db, key.constData(), int(key.size()));
        if (rc != SQLITE_OK)
            fail(QString());
    }
    api->busy_timeout(db, BusyTimeoutMs);
    // The key is only checked when the first page is read.
    sqlite3_stmt *check = nullptr;
    // count(*) gives one row even for an empty database, so any outcome but SQLITE_ROW means that
    // the file could not be read.
    rc = api->prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        rc = api->step(check);
        // The check is finalized before fail can run, because a live statement stands in the way
        // of closing the handle. The error of the failed step can still be read from the handle
        // afterwards.
        api->finalize(check);
    }
    if (rc != SQLITE_ROW) {
        QString hint;
        // SQLITE_NOTADB is also what an encrypted file gives to a library without encryption, so
        // the message then names that library.
        if ((api->extended_errcode(db) & 0xff) == SQLITE_NOTADB && !api->canEncrypt())
            hint = QStringLiteral(" (%1 cannot open encrypted files)").arg(api->fileName());
        fail(hint);
    }
    // m_api is set before m_interruptTarget. cancel uses m_api only when the target is set, so it
    // cannot pair a handle with the functions of another library.
    m_api = api;
    m_db = db;
    {
        std::lock_guard cancelGuard(m_cancelLock);
        m_interruptTarget = db;
    }
    m_key = key;
    // Cleared first, so that reopening with plain SQLite does not keep the version of an earlier
    // session. queryValue works through m_api and m_db, so it can run only after both are set.
    m_cipherVersion.clear();
    if (api->canEncrypt()) {
        try {
            m_cipherVersion = queryValue("PRAGMA cipher_version");
        } catch (const EDatabaseError &) {
            // only a detail of the version text
        }
    }
}

// Meant to be called from another thread while a statement runs. That statement's thread holds
// m_lock, so waiting for it here would defeat the purpose. Holding m_cancelLock over the interrupt
// keeps closeSession from closing the handle meanwhile. True means that the interrupt was sent,
// not that a statement was running.
bool SQLiteConnection::cancel()
{
    std::lock_guard cancelGuard(m_cancelLock);
    if (!m_interruptTarget)
        return false;
    m_api->interrupt(m_interruptTarget);
    return true;
}

void SQLiteConnection::close()
{
    std::lock_guard lock(m_lock);
    closeSession();
}

// The order matters: cursors and kept statements are finalized and the interrupt target is
// withdrawn before the handle is closed. A transaction still open is rolled back by SQLite at the
// close. Calling this with no session open does nothing harmful, as the lists are empty and m_db
// is null.
void SQLiteConnection::closeSession() noexcept
{
    // false tells each cursor to give up its unread rows; its next fetch reports that the database
    // was closed.
    settleCursors(false);
    {
        std::lock_guard cancelGuard(m_cancelLock);
        m_interruptTarget = nullptr;
    }
    dropPrepared();
    if (m_db)
        m_api->close(m_db);
    m_db = nullptr;
    m_key.clear();
    m_attached.clear();
}

bool SQLiteConnection::isOpen() const
{
    std::lock_guard lock(m_lock);
    return m_db != nullptr;
}

// To be called with m_lock held, or the session could be closed right after the test.
void SQLiteConnection::requireOpen() const
{
    if (!m_db)
        throw EDatabaseError(QStringLiteral("The SQLite database is not open"));
}

// Always throws, with the error SQLite holds for the last failed call. It must come before any
// other call on the handle, which could replace that error.
void SQLiteConnection::raise() const
{
    throw EDatabaseError(fromUtf8(m_api->errmsg(m_db)), m_api->extended_errcode(m_db));
}

ExecResult SQLiteConnection::execute(const QString &sql)
{
    std::lock_guard lock(m_lock);
    requireOpen();
    // A null parameter list means that nothing is bound and that the kept statements are neither
    // used nor added to.
    return runText(sql, nullptr);
}

QString SQLiteConnection::parameterMarker(int index) const
{
    // Numbered markers let one value be used at several places. The numbers start at 1, as in
    // bind.
    return QStringLiteral("?%1").arg(index);
}

ExecResult SQLiteConnection::executeParams(const QString &sql,
                                           const std::vector<BoundValue> &params)
{
    // The bindings view the bytes inside params, which the caller keeps alive for the whole call.
    // They are built before the lock is taken, since that needs no session.
    std::vector<Binding> bindings;
    bindings.reserve(params.size());
    for (const BoundValue &value : params)
        bindings.push_back(Binding::Of(value));
    std::lock_guard lock(m_lock);
    requireOpen();
    return runText(sql, &bindings);
}

// Prepares and runs the statements of a text one after the other, each starting where SQLite
// stopped reading the last. The rows returned are those of the last statement that gave any, and
// the count is that of the last statement run. An error ends the loop; statements before it have
// already taken effect.
ExecResult SQLiteConnection::runText(const QString &sql, const std::vector<Binding> *params)
{
    const QByteArray text = sql.toUtf8();
    if (text.size() > std::numeric_limits<int>::max())
        throw EDatabaseError(QStringLiteral("The statement is too long for SQLite"), SQLITE_TOOBIG);
    const char *p = text.constData();
    const char *const end = p + text.size();
    ExecResult result;
    while (p < end) {
        Statement statement(m_api);
        const char *tail = nullptr;
        // Only the first statement can come from the kept ones. Those were each stored under a
        // text they filled completely, so the tail is the end.
        if (params && p == text.constData())
            statement.handle = takePrepared(text);
        if (statement.handle)
            tail = end;
        else if (m_api->prepare_v2(m_db, p, int(end - p), &statement.handle, &tail) != SQLITE_OK)
            raise();
        const QByteArrayView statementText(p, tail - p);
        // True if this one statement uses up the whole text. "INSERT ...;" qualifies, but with a
        // space after the semicolon it does not, as SQLite stops right behind the semicolon.
        const bool whole = params && p == text.constData() && tail == end;
        // Falls back to the end when SQLite made no progress, so that the loop cannot run forever.
        p = tail > p ? tail : end;
        if (!statement.handle)
            continue; // only white space or comments
        if (params) {
            // A marker left unbound would be NULL: the values and the markers must match.
            const int markers = m_api->bind_parameter_count(statement.handle);
            if (size_t(markers) != params->size())
                throw EDatabaseError(
                    QStringLiteral("The statement has %1 parameter markers for %2 values")
                        .arg(markers)
                        .arg(params->size()),
                    SQLITE_RANGE);
            for (int i = 0; i < markers; ++i)
                bind(statement.handle, i + 1, (*params)[size_t(i)]);
        }
        // Has to come before the statement runs, since a write could change rows the cursors have
        // not reached. SQLite calls COMMIT and ROLLBACK read-only, which is why the keyword is
        // tested as well.
        if (!m_api->stmt_readonly(statement.handle) ||
            runsOutsideTransaction(leadingKeyword(statementText)))
            settleCursors(true);
        ExecResult one = runStatement(statement, statementText);
        if (one.rows)
            result.rows = std::move(one.rows);
        result.rowsAffected = one.rowsAffected;
        // Exchanging the handle for null passes ownership to the kept list. If runStatement
        // throws, this is not reached and the statement is finalized instead.
        if (whole)
            keepPrepared(text, std::exchange(statement.handle, nullptr));
    }
    return result;
}

// Takes the statement out of the list, so the caller owns it until keepPrepared puts it back. The
// text must match byte for byte.
sqlite3_stmt *SQLiteConnection::takePrepared(const QByteArray &text)
{
    for (auto it = m_prepared.begin(); it != m_prepared.end(); ++it) {
        if (it->first == text) {
            sqlite3_stmt *const statement = it->second;
            m_prepared.erase(it);
            return statement;
        }
    }
    return nullptr;
}

void SQLiteConnection::keepPrepared(const QByteArray &text, sqlite3_stmt *statement)
{
    // The list is ordered by last use, because a statement that is taken and put back goes to the
    // end. The front is thus the one unused for longest, and it makes room when a 17th text
    // arrives.
    constexpr size_t Kept = 16;
    // Its rows were read to the end; the values bound stay until the next run binds others.
    m_api->reset(statement);
    if (m_prepared.size() >= Kept) {
        m_api->finalize(m_prepared.front().second);
        m_prepared.erase(m_prepared.begin());
    }
    m_prepared.emplace_back(text, statement);
}

// Must run while the session's library and handle are still in place, so before the close.
void SQLiteConnection::dropPrepared() noexcept
{
    for (const auto &kept : m_prepared)
        m_api->finalize(kept.second);
    m_prepared.clear();
}

qint64 SQLiteConnection::statementsRun() const
{
    std::lock_guard lock(m_lock);
    return m_statementsRun;
}

// Prepares the INSERT once and steps it for each row, which spares parsing it again. With
// auto-commit on and no transaction open each row is committed by itself. An error throws at once,
// and nothing here undoes the rows inserted before it.
qint64 SQLiteConnection::insertBulk(const QString &sql, const BulkRows &rows)
{
    std::lock_guard lock(m_lock);
    requireOpen();
    const QByteArray text = sql.toUtf8();
    const char *const end = text.constData() + text.size();
    Statement statement(m_api);
    const char *tail = nullptr;
    if (m_api->prepare_v2(m_db, text.constData(), int(text.size()), &statement.handle, &tail) !=
        SQLITE_OK)
        raise();
    // One statement with a marker per column and nothing after it.
    bool alone = statement.handle && !m_api->stmt_readonly(statement.handle) &&
                 m_api->bind_parameter_count(statement.handle) == rows.columns;
    // What follows the statement is prepared as a test: white space or a comment gives no handle
    // and is accepted, while a second statement or a syntax error is refused.
    if (alone && tail && tail < end) {
        Statement rest(m_api);
        alone =
            m_api->prepare_v2(m_db, tail, int(end - tail), &rest.handle, nullptr) == SQLITE_OK &&
            !rest.handle;
    }
    if (!alone)
        throw EDatabaseError(
            QStringLiteral("A bulk insert takes one INSERT with a marker per column"));
    settleCursors(true);
    // No open transaction means the previous one has ended, so the flag starts afresh before this
    // write sets it.
    if (!inTransaction()) {
        m_wroteInTransaction = false;
        if (!m_autoCommit)
            run("BEGIN");
    }
    m_wroteInTransaction = true;
    sqlite3_stmt *const stmt = statement.handle;
    qint64 inserted = 0;
    for (size_t r = 0; r < rows.rowCount(); ++r) {
        for (int c = 0; c < rows.columns; ++c) {
            // Cells are stored row after row: with 3 columns, row 2 and column 1 (both from 0) is
            // cell 2 * 3 + 1 = 7.
            const size_t cell = r * size_t(rows.columns) + size_t(c);
            bindCell(stmt, c + 1, BulkRows::Kind(rows.kinds[qsizetype(cell)]), rows.cell(cell));
        }
        const int rc = m_api->step(stmt);
        if (rc != SQLITE_DONE)
            raise();
        // SQLite refuses to bind to a statement that has been stepped and not reset. The old
        // values need no clearing, as the next row binds every column again.
        m_api->reset(stmt);
        ++inserted;
    }
    return inserted;
}

// Each value keeps its own storage class; text and blobs go byte for byte.
void SQLiteConnection::bindCell(sqlite3_stmt *stmt, int index, BulkRows::Kind kind,
                                QByteArrayView bytes)
{
    // The kind comes from the source of the row and not from the target column. An empty Binding
    // stands for NULL.
    switch (kind) {
    case BulkRows::Null:
        bind(stmt, index, {});
        break;
    // Text that is not an integer stops the insert instead of being stored as something else. The
    // message quotes at most 40 bytes of it.
    case BulkRows::Integer: {
        bool ok = false;
        const qint64 value = bytes.toLongLong(&ok);
        if (!ok)
            throw EDatabaseError(
                QStringLiteral("Not an integer: %1")
                    .arg(QString::fromUtf8(bytes.first(qMin<qsizetype>(bytes.size(), 40)))));
        bind(stmt, index, Binding::Integer(value));
        break;
    }
    case BulkRows::Decimal: {
        double value = 0;
        if (bytes == "inf" || bytes == "-inf") {
            value = bytes[0] == '-' ? -std::numeric_limits<double>::infinity()
                                    : std::numeric_limits<double>::infinity();
        } else if (bytes == "nan") {
            // This leaves the switch, so the bind of a real further down is skipped.
            bind(stmt, index, {}); // SQLite keeps no NaN
            break;
        } else {
            const char *const end = bytes.data() + bytes.size();
            // The whole text must be a number within range. "1.5x" and "1e999" both throw, unlike
            // in ReadDouble, where too large a number becomes an infinity.
            const auto r = std::from_chars(bytes.data(), end, value);
            if (bytes.isEmpty() || r.ec != std::errc() || r.ptr != end)
                throw EDatabaseError(
                    QStringLiteral("Not a floating-point number: %1")
                        .arg(QString::fromUtf8(bytes.first(qMin<qsizetype>(bytes.size(), 40)))));
        }
        bind(stmt, index, Binding::Real(value));
        break;
    }
    case BulkRows::Binary:
        bind(stmt, index, Binding::Blob(bytes));
        break;
    default:
        bind(stmt, index, Binding::Text(bytes));
        break;
    }
}

// Markers count from 1. SQLITE_STATIC makes SQLite keep the pointer and not a copy, so the bytes
// must stay in place until the statement has run.
void SQLiteConnection::bind(sqlite3_stmt *stmt, int index, const Binding &value)
{
    int rc = SQLITE_OK;
    switch (value.storageClass) {
    case SQLITE_INTEGER:
        rc = m_api->bind_int64(stmt, index, value.integer);
        break;
    case SQLITE_FLOAT:
        rc = m_api->bind_double(stmt, index, value.real);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        if (value.bytes.size() > std::numeric_limits<int>::max())
            throw EDatabaseError(QStringLiteral("A value is too long for SQLite"), SQLITE_TOOBIG);
        // A null pointer would bind NULL: an empty value is bound as empty.
        const char *data = value.bytes.isEmpty() ? "" : value.bytes.data();
        const int size = int(value.bytes.size());
        rc = value.storageClass == SQLITE_TEXT
                 ? m_api->bind_text(stmt, index, data, size, SQLITE_STATIC)
                 : m_api->bind_blob(stmt, index, data, size, SQLITE_STATIC);
        break;
    }
    default:
        rc = m_api->bind_null(stmt, index);
        break;
    }
    if (rc != SQLITE_OK)
        raise();
}

// Opens a transaction if one is needed, makes the first step, reads the rows and then collects the
// change count. The statement must be bound already, and the cursors settled if it writes or
// controls transactions.
ExecResult SQLiteConnection::runStatement(Statement &statement, QByteArrayView text)
{
    const QByteArray keyword = leadingKeyword(text);
    const bool readOnly = m_api->stmt_readonly(statement.handle) != 0;
    // SQLite is asked for its own state, so a transaction ended by typed SQL is noticed as well.
    // The BEGIN has to precede the step, or SQLite would commit a write at once although
    // auto-commit is off.
    if (!inTransaction()) {
        m_wroteInTransaction = false;
        if (!m_autoCommit && !runsOutsideTransaction(keyword))
            run("BEGIN");
    }
    if (!readOnly)
        m_wroteInTransaction = true;
    const bool attach = keyword == "ATTACH";
    // The names must be read before the step to show what it added or removed. A database always
    // lists at least "main", so a list that is not empty also marks an ATTACH or DETACH below.
    const QList<QByteArray> before =
        attach || keyword == "DETACH" ? databaseNames() : QList<QByteArray>();

    ExecResult result;
    ++m_statementsRun;
    const int rc = m_api->step(statement.handle);
    // A query that finds nothing goes straight to SQLITE_DONE. Its column count still tells it
    // from a statement without a result, so the caller gets the columns with no rows.
    if (rc == SQLITE_ROW || (rc == SQLITE_DONE && m_api->column_count(statement.handle) > 0))
        result.rows = fetchRows(statement, rc);
    else if (rc != SQLITE_DONE)
        raise();
    // Read after fetchRows, because a write with RETURNING is finished only when its rows have
    // been stepped through.
    if (changesRows(keyword, readOnly))
        result.rowsAffected = m_api->changes(m_db);
    if (!before.isEmpty())
        trackAttached(text.toByteArray(), before);
    return result;
}

// Reads the whole result into memory. rc is the outcome of the first step, which the caller has
// made. The types of undeclared columns come last, since they depend on the values seen.
std::unique_ptr<SQLiteResult> SQLiteConnection::fetchRows(Statement &statement, int rc)
{
    sqlite3_stmt *const stmt = statement.handle;
    const int n = m_api->column_count(stmt);
    std::vector<bool> declared(size_t(n), false);
    auto result = std::make_unique<SQLiteResult>(describeColumns(stmt, declared));
    std::vector<int> scale = exactScales(*result);
    std::vector<int> storage(size_t(n), SQLITE_NULL);
    rc = readRows(stmt, rc, *result, scale, storage);
    // An error or an interrupt partway discards the rows read so far.
    if (rc != SQLITE_DONE)
        raise();
    typeUndeclared(*result, declared, storage);
    return result;
}

// Copies rows while rc says that one is waiting, and returns the outcome of the last step. If a
// limit stops it, the answer is SQLITE_ROW and the waiting row is not yet copied, so the next call
// begins with it. Of 3 rows with maxRows 2, the first call copies two and the second call the
// third. Zero means no limit.
int SQLiteConnection::readRows(sqlite3_stmt *stmt, int rc, SQLiteResult &result,
                               const std::vector<int> &scale, std::vector<int> &storage,
                               qint64 maxRows, size_t maxBytes)
{
    const int n = result.columnCount();
    QByteArray number;
    for (qint64 rows = 0; rc == SQLITE_ROW; ++rows) {
        // Size is tested before a row and not within it, so a batch can pass maxBytes by the
        // length of its last row.
        if ((maxRows > 0 && rows >= maxRows) || (maxBytes > 0 && result.storedBytes() >= maxBytes))
            break;
        result.beginRow();
        for (int c = 0; c < n; ++c) {
            // The type is asked before the value, since reading a value in another form may
            // convert it and leave the type undefined.
            const int type = m_api->column_type(stmt, c);
            switch (type) {
            case SQLITE_NULL:
                result.addNull();
                break;
            case SQLITE_INTEGER:
                FormatSQLiteInteger(m_api->column_int64(stmt, c), scale[size_t(c)], number);
                result.addCell(number, type);
                break;
            case SQLITE_FLOAT:
                FormatSQLiteDouble(m_api->column_double(stmt, c), scale[size_t(c)], number);
                result.addCell(number, type);
                break;
            case SQLITE_TEXT: {
                // The text is fetched before its length, so that column_bytes measures this UTF-8
                // form. The pointer is good only until the next step.
                const auto *t = reinterpret_cast<const char *>(m_api->column_text(stmt, c));
                result.addCell(QByteArrayView(t, m_api->column_bytes(stmt, c)), type);
                break;
            }
            default: {
                const auto *b = static_cast<const char *>(m_api->column_blob(stmt, c));
                const int size = m_api->column_bytes(stmt, c);
                // SQLite gives a null pointer for a blob of length zero. It is still added as a
                // cell with its type, which keeps it apart from NULL.
                result.addCell(size > 0 ? QByteArrayView(b, size) : QByteArrayView(), type);
                break;
            }
            }
            // Remembers the first class other than NULL in each column: NULL, 7, 'x' gives
            // INTEGER. The caller keeps the vector between batches.
            if (storage[size_t(c)] == SQLITE_NULL)
                storage[size_t(c)] = type;
        }
        rc = m_api->step(stmt);
    }
    return rc;
}

// Gives a type to the columns for which SQLite reported no declaration, from the first value seen
// in each that is not NULL. It has to run after rows have been read.
void SQLiteConnection::typeUndeclared(SQLiteResult &result, const std::vector<bool> &declared,
                                      const std::vector<int> &storage)
{
    for (int c = 0; c < result.columnCount(); ++c) {
        if (declared[size_t(c)])
            continue;
        ColumnInfo &column = result.column(c);
        if (!column.tableName.isEmpty()) {
            // A table column without a declared type keeps each value's own storage class; a
            // column of blobs is shown and edited as one.
            column.type = storage[size_t(c)] == SQLITE_BLOB ? ftBlob : ftUnknown;
            continue;
        }
        SQLiteTypeFromStorageClass(storage[size_t(c)], column);
        // Indexed by SQLite's class numbers: 1 integer, 2 float, 3 text, 4 blob, 5 null. A column
        // that held only NULL gets an empty name.
        static const char *const names[] = {"", "INTEGER", "REAL", "TEXT", "BLOB", ""};
        column.nativeType = QLatin1String(names[storage[size_t(c)]]);
        column.nativeTypeId = storage[size_t(c)];
    }
}

// A query's rows stepped as they are fetched. The session stays free for other statements
// between batches; one that writes first has the cursor read the rest (settleCursors).
class SQLiteConnection::Cursor final : public DriverCursor
{
public:
    // Takes a statement that has been stepped once, with rc as the outcome. Registering with the
    // connection comes last: if anything before it throws, no dangling pointer is left in the list
    // and the caller still owns the statement.
    Cursor(SQLiteConnection &c, sqlite3_stmt *stmt, int rc) : m_conn(&c), m_stmt(stmt), m_rc(rc)
    {
        // Must have its full size before describeColumns, which writes to it by index.
        m_declared.assign(size_t(c.m_api->column_count(stmt)), false);
        m_first = std::make_unique<SQLiteResult>(c.describeColumns(stmt, m_declared));
        m_scale = exactScales(*m_first);
        m_storage.assign(m_declared.size(), SQLITE_NULL);
        c.m_cursors.push_back(this);
    }
    // A null m_conn means that the statement is already finalized, by reaching the end or by
    // settle. Otherwise the connection is still open, since closing it settles its cursors.
    ~Cursor() override
    {
        if (!m_conn)
            return;
        std::lock_guard lock(m_conn->m_lock);
        release();
    }

    // While m_conn is set, rows are stepped from SQLite; after settle they come from m_settled.
    // Reaching the end is noticed with the last row: fetch(3) on a result of 3 rows gets
    // SQLITE_DONE and closes the cursor without another, empty fetch.
    std::unique_ptr<DriverResult> fetch(int count) override
    {
        if (m_conn) {
            std::lock_guard lock(m_conn->m_lock);
            m_conn->requireOpen();
            // A positive count limits the rows; otherwise the batch is limited by its size in
            // bytes.
            std::unique_ptr<SQLiteResult> rows = read(count, count > 0 ? 0 : CursorBatchBytes);
            if (m_rc != SQLITE_ROW) {
                m_open = false;
                const bool failed = m_rc != SQLITE_DONE;
                // The error is copied before release, which sets m_conn to null. It is thrown
                // afterwards, and the rows of this batch are lost with it.
                std::optional<EDatabaseError> error;
                if (failed)
                    error.emplace(fromUtf8(m_conn->m_api->errmsg(m_conn->m_db)),
                                  m_conn->m_api->extended_errcode(m_conn->m_db));
                release();
                if (error)
                    throw *error;
            }
            return rows;
        }
        return m_settled.take(m_open);
    }
    bool isOpen() const override { return m_open; }

    // Called by the connection, with its lock held, when the statement cannot stay open. Since the
    // caller is busy with something else, a failure is not thrown here but stored for whoever
    // fetches next.
    void settle(bool keep) noexcept
    {
        try {
            // Thrown on purpose, so that a closed database takes the same way into failure as a
            // real read error.
            if (!keep)
                throw EDatabaseError(QStringLiteral("The database was closed before the whole "
                                                    "result was read"));
            // Assigned before the outcome is tested, so an error partway keeps the rows already
            // read beside the failure.
            m_settled.rows = read(0, 0);
            if (m_rc != SQLITE_DONE)
                m_conn->raise();
        } catch (...) {
            m_settled.failure = std::current_exception();
        }
        release();
    }

private:
    std::unique_ptr<SQLiteResult> batch() const
    {
        return std::make_unique<SQLiteResult>(m_columns.empty() ? m_first->columns() : m_columns);
    }
    // Reads one batch and keeps the outcome in m_rc for the next one.
    std::unique_ptr<SQLiteResult> read(qint64 maxRows, size_t maxBytes)
    {
        std::unique_ptr<SQLiteResult> rows = batch();
        m_rc = m_conn->readRows(m_stmt, m_rc, *rows, m_scale, m_storage, maxRows, maxBytes);
        // An empty m_columns marks the first batch. This works because openCursor only makes a
        // cursor for a statement with at least one column. Later batches reuse these types even if
        // other classes of values turn up.
        if (m_columns.empty()) {
            // The first batch's values type the columns of an expression, for every batch.
            typeUndeclared(*rows, m_declared, m_storage);
            m_columns = rows->columns();
        }
        return rows;
    }
    // Finalizes the statement and takes the cursor off the connection's list; a second call does
    // nothing. The connection's lock must be held.
    void release()
    {
        if (!m_conn)
            return;
        m_conn->m_api->finalize(m_stmt);
        std::erase(m_conn->m_cursors, this);
        m_conn = nullptr;
        m_stmt = nullptr;
    }

    SQLiteConnection *m_conn; // while the statement is stepped
    sqlite3_stmt *m_stmt;
    // Outcome of the last step; SQLITE_ROW means that a row is waiting to be copied.
    int m_rc;
    std::vector<bool> m_declared;
    std::vector<int> m_scale;
    std::vector<int> m_storage;
    // Holds the columns as described at the start, until the first batch has typed them.
    std::unique_ptr<SQLiteResult> m_first;
    std::vector<ColumnInfo> m_columns;
    SettledRows m_settled;
    bool m_open = true;
};

// Each settle ends in release, which removes the cursor from m_cursors, so the loop ends; walking
// the list with an iterator would break. With keep set, the remaining rows are all read into
// memory.
void SQLiteConnection::settleCursors(bool keep)
{
    while (!m_cursors.empty())
        m_cursors.back()->settle(keep);
}

// Gives a stepping cursor only for a single read-only query; anything else goes to the base class.
// The inner block ends the lock and finalizes the trial statement before that call.
std::unique_ptr<DriverCursor> SQLiteConnection::openCursor(const QString &sql, bool hold)
{
    {
        std::lock_guard lock(m_lock);
        requireOpen();
        const QByteArray text = sql.toUtf8();
        if (text.size() <= std::numeric_limits<int>::max()) {
            Statement statement(m_api);
            const char *tail = nullptr;
            const char *end = text.constData() + text.size();
            if (m_api->prepare_v2(m_db, text.constData(), int(text.size()), &statement.handle,
                                  &tail) != SQLITE_OK)
                raise();
            // One query alone: anything after it, or a statement that writes, runs whole.
            bool alone = statement.handle && m_api->stmt_readonly(statement.handle) &&
                         m_api->column_count(statement.handle) > 0;
            // Preparing the rest shows whether something follows: only white space and comments
            // give no handle.
            if (alone && tail && tail < end) {
                Statement rest(m_api);
                alone = m_api->prepare_v2(m_db, tail, int(end - tail), &rest.handle, nullptr) ==
                            SQLITE_OK &&
                        !rest.handle;
            }
            if (alone) {
                const QByteArray keyword = leadingKeyword(QByteArrayView(text));
                // The same opening steps as in runStatement, which this path does not pass
                // through.
                if (!inTransaction()) {
                    m_wroteInTransaction = false;
                    if (!m_autoCommit && !runsOutsideTransaction(keyword))
                        run("BEGIN");
                }
                ++m_statementsRun;
                // The first step is made here, so a query that fails at once does so on opening
                // and not at the first fetch.
                const int rc = m_api->step(statement.handle);
                if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                    raise();
                auto cursor = std::make_unique<Cursor>(*this, statement.handle, rc);
                // The cursor owns the statement from here on; without this line it would be
                // finalized under it.
                statement.handle = nullptr;
                return cursor;
            }
        }
    }
    return DriverConnection::openCursor(sql, hold);
}

// Describes the columns from the prepared statement without reading a row. declared must hold an
// entry for each column and tells typeUndeclared which ones still need a type.
std::vector<ColumnInfo> SQLiteConnection::describeColumns(sqlite3_stmt *stmt,
                                                          std::vector<bool> &declared)
{
    const int n = m_api->column_count(stmt);
    std::vector<ColumnInfo> columns(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
        ColumnInfo &column = columns[size_t(c)];
        column.name = fromUtf8(m_api->column_name(stmt, c));
        // The functions for table, database and origin exist only in libraries built with column
        // metadata, so each pointer is tested before the call.
        const char *table = m_api->column_table_name ? m_api->column_table_name(stmt, c) : nullptr;
        const char *database =
            m_api->column_database_name ? m_api->column_database_name(stmt, c) : nullptr;
        const char *origin =
            m_api->column_origin_name ? m_api->column_origin_name(stmt, c) : nullptr;
        column.tableName = fromUtf8(table);
        column.schemaName = fromUtf8(database);
        column.baseColumn = fromUtf8(origin);
        // Null for an expression as well as for a table column declared without a type; the table
        // name tells the two apart later.
        const char *type = m_api->column_decltype(stmt, c);
        // SQLite names the row id's origin "rowid" under whatever name it was read: read as
        // "oid" or "_rowid_" (the table has a column "rowid"), it is that name.
        if (table && type && column.baseColumn == QLatin1String("rowid") &&
            IsRowIdName(column.name))
            column.baseColumn = column.name;
        // A table column declared without a type, and an expression, take the type of their
        // values.
        declared[size_t(c)] = type != nullptr;
        if (declared[size_t(c)]) {
            column.nativeType = fromUtf8(type);
            SQLiteTypeFromDeclaration(QByteArray(type), column);
        }
        int notNull = 0, primaryKey = 0, autoIncrement = 0;
        // Uses baseColumn and not origin, as the name may just have been replaced by another row
        // id name. If the lookup fails, the column keeps its defaults.
        const QByteArray base = column.baseColumn.toUtf8();
        if (table && origin && m_api->table_column_metadata &&
            m_api->table_column_metadata(m_db, database, table, base.constData(), nullptr, nullptr,
                                         &notNull, &primaryKey, &autoIncrement) == SQLITE_OK) {
            column.nullable = !notNull;
            column.autoIncrement = autoIncrement != 0;
        }
    }
    return columns;
}

// For the connection's own statements: it takes no lock, starts no transaction and settles no
// cursors. Only the first statement of the text is run.
std::unique_ptr<SQLiteResult> SQLiteConnection::query(const QByteArray &sql)
{
    Statement statement(m_api);
    if (m_api->prepare_v2(m_db, sql.constData(), int(sql.size()), &statement.handle, nullptr) !=
        SQLITE_OK)
        raise();
    ++m_statementsRun;
    return fetchRows(statement, m_api->step(statement.handle));
}

// Returns the first cell, or an empty array if there is no row. The copy is needed because the
// result is freed on return.
QByteArray SQLiteConnection::queryValue(const QByteArray &sql)
{
    const auto rows = query(sql);
    return rows->rowCount() > 0 && rows->columnCount() > 0 ? detached(rows->value(0, 0))
                                                           : QByteArray();
}

// Runs one statement and drops any rows it gives, stepping until it is done so that it takes full
// effect.
void SQLiteConnection::run(const QByteArray &sql)
{
    Statement statement(m_api);
    if (m_api->prepare_v2(m_db, sql.constData(), int(sql.size()), &statement.handle, nullptr) !=
        SQLITE_OK)
        raise();
    ++m_statementsRun;
    int rc = m_api->step(statement.handle);
    while (rc == SQLITE_ROW)
        rc = m_api->step(statement.handle);
    if (rc != SQLITE_DONE)
        raise();
}

// SQLite's own state and not the m_autoCommit setting, so it also reflects a BEGIN typed by the
// user or a rollback SQLite made after an error.
bool SQLiteConnection::inTransaction() const
{
    return m_api->get_autocommit(m_db) == 0;
}

QList<QByteArray> SQLiteConnection::databaseNames()
{
    const auto rows = query("PRAGMA database_list");
    QList<QByteArray> names;
    // Column 1 of database_list is the name, after the sequence number.
    for (qint64 r = 0; r < rows->rowCount(); ++r)
        names << detached(rows->value(r, 1));
    return names;
}

// Finds the alias by comparing the lists before and after, not by parsing the statement. If [main]
// became [main, a], "a" is stored with the text that attached it; after a DETACH the entry that is
// no longer listed goes away.
void SQLiteConnection::trackAttached(const QByteArray &statementText,
                                     const QList<QByteArray> &before)
{
    const QList<QByteArray> now = databaseNames();
    m_attached.removeIf([&](const auto &entry) { return !now.contains(entry.first); });
    for (const QByteArray &alias : now)
        if (!before.contains(alias))
            m_attached.append({alias, statementText});
}

// May be called while closed, hence the test of m_db. If the COMMIT fails, the exception leaves
// the old setting in place. Switching off starts nothing here; the next statement runs the BEGIN.
void SQLiteConnection::setAutoCommit(bool on)
{
    std::lock_guard lock(m_lock);
    // Switching auto-commit on ends the open transaction by committing it.
    if (on && !m_autoCommit && m_db && inTransaction()) {
        settleCursors(true);
        run("COMMIT");
    }
    m_autoCommit = on;
}

void SQLiteConnection::setIsolationLevel(TransactIsolationLevel)
{
    // SQLite transactions are always serializable.
}

void SQLiteConnection::startTransaction()
{
    std::lock_guard lock(m_lock);
    requireOpen();
    // SQLite refuses a BEGIN inside a transaction; that error is thrown and the flag below stays
    // as it was.
    run("BEGIN");
    m_wroteInTransaction = false;
}

// Cursors are read to their end first, so their rows outlast the transaction. Without an open
// transaction nothing is run and no error is raised.
void SQLiteConnection::commit()
{
    std::lock_guard lock(m_lock);
    requireOpen();
    settleCursors(true);
    if (inTransaction())
        run("COMMIT");
}

void SQLiteConnection::rollback()
{
    std::lock_guard lock(m_lock);
    requireOpen();
    // Reading the rest before the ROLLBACK gives the cursors the rows as the transaction saw them.
    settleCursors(true);
    if (inTransaction())
        run("ROLLBACK");
}

bool SQLiteConnection::transactionActive() const
{
    std::lock_guard lock(m_lock);
    return m_db && inTransaction();
}

int SQLiteConnection::serverVersion() const
{
    std::lock_guard lock(m_lock);
    requireOpen();
    // The version of the loaded library, not of the file: 3.35.0 is 3035000.
    return m_api->libversion_number();
}

QString SQLiteConnection::serverVersionText() const
{
    std::lock_guard lock(m_lock);
    requireOpen();
    QString text = QStringLiteral("SQLite ") + fromUtf8(m_api->libversion());
    if (!m_cipherVersion.isEmpty())
        text += QStringLiteral(" (SQLCipher %1)").arg(QString::fromUtf8(m_cipherVersion));
    return text;
}

QString SQLiteConnection::quoteIdentifier(const QString &name) const
{
    return QuoteWith(name, QLatin1Char('"'));
}

QString SQLiteConnection::stringLiteral(const QString &text) const
{
    // SQLite reads a statement as a C string: a NUL goes as the text of its bytes.
    if (text.contains(QChar(0)))
        return QString::fromLatin1(SQLiteBinaryTextLiteral(text.toUtf8()));
    return QuoteWith(text, QLatin1Char('\''));
}

// Writes as SQL what Binding::Of passes as a bound value. The two must choose the same storage
// class for a type, so a change to one belongs in the other as well.
QString SQLiteConnection::valueLiteral(TFieldType type, const QByteArray &value) const
{
    // A date keeps the text as the file holds it or the user typed it ('T' and all).
    if (type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp)
        return stringLiteral(QString::fromUtf8(value));
    if (type == ftBoolean)
        return IsTrue(value) ? QStringLiteral("1") : QStringLiteral("0");
    // A column without a declared type stores a typed value as the number it spells, else as
    // text; never as a blob, which no text equals.
    if (type == ftUnknown)
        return IsExactNumber(value) ? QString::fromLatin1(value)
                                    : stringLiteral(QString::fromUtf8(value));
    // "5" is passed on as "5.0", which SQLite reads as a real.
    if (type == ftFloat)
        return DriverConnection::valueLiteral(type, WithPoint(value));
    return DriverConnection::valueLiteral(type, value);
}

QString SQLiteConnection::binaryLiteral(const QByteArray &bytes) const
{
    // Two hex digits per byte: the bytes 10 and 255 give X'0AFF'.
    return QStringLiteral("X'") + QString::fromLatin1(bytes.toHex().toUpper()) + u'\'';
}

// Gives the key columns in the order of the key, which can differ from that of the table. For
// columns a, b with PRIMARY KEY (b, a), a has position 2 and b has 1, so the answer is b, a.
// Without a declared key the list is empty.
QStringList SQLiteConnection::primaryKeyColumns(const QString &schema, const QString &table)
{
    std::lock_guard lock(m_lock);
    requireOpen();
    QString sql = QStringLiteral("PRAGMA ");
    if (!schema.isEmpty())
        sql += quoteIdentifier(schema) + u'.';
    sql += QStringLiteral("table_info(%1)").arg(quoteIdentifier(table));
    const auto rows = query(sql.toUtf8());
    QList<QPair<int, QString>> keys;
    for (qint64 r = 0; r < rows->rowCount(); ++r) {
        // Column 5 is the position within the key, counted from 1, and 0 for a column outside it.
        const int order = rows->value(r, 5).toInt();
        if (order > 0)
            keys.append({order, QString::fromUtf8(rows->value(r, 1))});
    }
    std::sort(keys.begin(), keys.end());
    QStringList names;
    for (const auto &key : keys)
        names << key.second;
    return names;
}

bool SQLiteConnection::returnsWrittenRow(const QString &schema, const QString &table)
{
    std::lock_guard lock(m_lock);
    requireOpen();
    // RETURNING came with SQLite 3.35.0.
    if (m_api->libversion_number() < 3035000)
        return false;
    const QString master = (schema.isEmpty() ? QString() : quoteIdentifier(schema) + u'.') +
                           QStringLiteral("sqlite_master");
    const QString sql =
        QStringLiteral("SELECT (SELECT COUNT(*) FROM %1 WHERE type = 'table' AND name = %2 "
                       "COLLATE NOCASE AND sql NOT LIKE 'CREATE VIRTUAL%%'), (SELECT COUNT(*) "
                       "FROM %1 WHERE type = 'trigger' AND tbl_name = %2 COLLATE NOCASE)")
            .arg(master, stringLiteral(table))
            .replace(QStringLiteral("%%"), QStringLiteral("%"));
    const auto rows = query(sql.toUtf8());
    // One ordinary table of that name and no trigger on it. A view, a virtual table or an unknown
    // name counts 0 tables, so the answer is false. Triggers matter because RETURNING does not
    // show what an AFTER trigger changes.
    return rows->rowCount() == 1 && rows->value(0, 0) == "1" && rows->value(0, 1) == "0";
}

QStringList SQLiteConnection::generatedColumns(const QString &schema, const QString &table)
{
    std::lock_guard lock(m_lock);
    requireOpen();
    // Older libraries have no table_xinfo, and no generated columns either.
    if (m_api->libversion_number() < 3026000)
        return {};
    QString sql = QStringLiteral("PRAGMA ");
    if (!schema.isEmpty())
        sql += quoteIdentifier(schema) + u'.';
    // table_info leaves generated columns out, so the extended form is needed; column 6 is its
    // "hidden" value.
    sql += QStringLiteral("table_xinfo(%1)").arg(quoteIdentifier(table));
    const auto rows = query(sql.toUtf8());
    QStringList names;
    // "hidden" is 2 for a virtual and 3 for a stored generated column.
    for (qint64 r = 0; r < rows->rowCount(); ++r) {
        const int hidden = rows->value(r, 6).toInt();
        if (hidden == 2 || hidden == 3)
            names << QString::fromUtf8(rows->value(r, 1));
    }
    return names;
}

std::unique_ptr<DriverConnection> CreateSQLiteDriver()
{
    // The connection starts closed; open must be called before it can run anything.
    return std::make_unique<SQLiteConnection>();
}

} // namespace Access
