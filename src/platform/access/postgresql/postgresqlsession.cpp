/*
 * Runs statements over one libpq connection, turns failures into EDatabaseError and answers
 * questions about the session's settings and the tables behind result columns. Since a connection
 * carries one command at a time, run and ensureUsable first call settle, which reads a FETCH sent
 * ahead and then ends a cursor's transaction left open; runLookup does only the first half. Failed
 * results go through raise, which also records a lost connection, and ensureUsable repeats that
 * error until finish resets the session. Catalogue answers are cached by OID, and noteStatus drops
 * the table part when a statement may have outdated it.
 */
#include "platform/access/postgresql/postgresqlsession.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <poll.h>

namespace Access::PostgreSQL
{

namespace
{

// The converter name of a PostgreSQL client encoding; empty for UTF-8 and SQL_ASCII.
QByteArray CodecName(const QString &pgEncoding)
{
    // Only letters and digits count, in upper case, so "iso_8859_5" and "ISO-8859-5" both become
    // "ISO88595".
    QByteArray clean;
    for (QChar c : pgEncoding)
        if (c.isLetterOrNumber())
            clean += c.toUpper().toLatin1();
    // Empty means the bytes pass through unconverted; SQL_ASCII names no real encoding, so there
    // is nothing to convert from.
    if (clean.isEmpty() || clean == "UTF8" || clean == "UNICODE" || clean == "SQLASCII")
        return {};
    static const QHash<QByteArray, QByteArray> Names = {
        {"LATIN1", "ISO-8859-1"},   {"LATIN2", "ISO-8859-2"},  {"LATIN3", "ISO-8859-3"},
        {"LATIN4", "ISO-8859-4"},   {"LATIN5", "ISO-8859-9"},  {"LATIN6", "ISO-8859-10"},
        {"LATIN7", "ISO-8859-13"},  {"LATIN8", "ISO-8859-14"}, {"LATIN9", "ISO-8859-15"},
        {"LATIN10", "ISO-8859-16"}, {"KOI8", "KOI8-R"},        {"KOI8R", "KOI8-R"},
        {"KOI8U", "KOI8-U"},        {"EUCJP", "EUC-JP"},       {"EUCKR", "EUC-KR"},
        {"EUCCN", "GB2312"},        {"EUCTW", "EUC-TW"},       {"SJIS", "Shift_JIS"},
        {"SHIFTJIS", "Shift_JIS"},  {"BIG5", "Big5"},          {"GBK", "GBK"},
        {"UHC", "windows-949"},     {"GB18030", "GB18030"},    {"JOHAB", "johab"},
        {"WIN866", "IBM866"},       {"ALT", "IBM866"},         {"WIN", "windows-1251"},
    };
    // The exact names come before the prefix rules below: "WIN866" has to give IBM866, where the
    // "WIN" rule would make it "windows-866".
    if (const auto it = Names.constFind(clean); it != Names.cend())
        return *it;
    // Seven characters are cut off: "ISO88595" leaves "5" and gives "ISO-8859-5". In the same way
    // "WIN1252" gives "windows-1252" below.
    if (clean.startsWith("ISO8859"))
        return "ISO-8859-" + clean.mid(7);
    if (clean.startsWith("WIN"))
        return "windows-" + clean.mid(3);
    // An unlisted name is tried as it stands; setServerName raises if no converter knows it.
    return pgEncoding.toLatin1();
}

constexpr const char *ConnectionLostText = "The connection to the server was lost: %1";

} // namespace

void TextCodec::setServerName(const QString &pgEncoding)
{
    // The converter is tried before either member changes, so an unsupported encoding raises and
    // leaves the codec as it was.
    const QByteArray codec = CodecName(pgEncoding);
    if (!codec.isEmpty() && !QStringDecoder(codec.constData()).isValid())
        throw EDatabaseError(
            QStringLiteral("The client code page \"%1\" is not supported").arg(pgEncoding));
    m_codecName = codec;
    m_serverName = pgEncoding.isEmpty() ? QByteArray("UTF8") : pgEncoding.toUtf8();
}

QByteArray TextCodec::encode(const QString &text) const
{
    if (isUtf8())
        return text.toUtf8();
    // A new converter for each call, so no half-read character or shift state carries over from
    // one text to the next.
    QStringEncoder encoder(m_codecName.constData());
    return encoder.encode(text);
}

QString TextCodec::decode(const char *data, qsizetype size) const
{
    if (isUtf8())
        return QString::fromUtf8(data, size);
    QStringDecoder decoder(m_codecName.constData());
    return decoder.decode(QByteArrayView(data, size));
}

QByteArray TextCodec::toUtf8(const char *data, qsizetype size) const
{
    // With UTF-8 the bytes are copied without a check; otherwise they go through UTF-16 and back.
    return isUtf8() ? QByteArray(data, size) : decode(data, size).toUtf8();
}

QString TrimmedMessage(const char *text, const TextCodec &codec)
{
    // libpq returns null for an error field the server did not send, which raise relies on when it
    // asks for optional ones.
    if (!text)
        return {};
    return codec.decode(text, qsizetype(std::strlen(text))).trimmed();
}

Session::~Session()
{
    finish();
}

// Closes the connection and clears what belonged to it. A second call finds null handles and frees
// nothing twice, so the destructor can run it after an explicit close.
void Session::finish()
{
    {
        // Other threads use the handle under this lock alone, so it is freed and nulled in one
        // locked step and none of them can meet a freed handle.
        std::lock_guard guard(cancelLock);
        if (cancelHandle)
            api.freeCancel(cancelHandle);
        cancelHandle = nullptr;
    }
    if (conn)
        api.finish(conn);
    conn = nullptr;
    blocks->close();
    // The waiting cursors are only forgotten, not called: their FETCH or COMMIT can no longer be
    // carried out on a closed connection.
    pending = nullptr;
    deferred = nullptr;
    m_lost.reset();
    lostFlag = false;
    m_tables.clear();
    m_typeNames.clear();
    m_printedFloats.clear();
}

void Session::ensureUsable(const DeferredCommit *keep)
{
    if (!conn)
        throw EDatabaseError(QStringLiteral("The connection is not open"));
    // Throws a copy of the error that first reported the loss, so each later call gives the same
    // reason.
    if (m_lost)
        throw *m_lost;
    settle(keep);
}

void Session::settle(const DeferredCommit *keep)
{
    // The unread FETCH goes first, because a COMMIT cannot be sent while a result is still due.
    // The pointer is cleared before the call, so a settle reached from inside it finds nothing to
    // do. This happens even when the FETCH belongs to `keep`.
    if (PendingFetch *cursor = std::exchange(pending, nullptr))
        cursor->takePending();
    // The returned error is dropped here, since the cursor keeps it for its next fetch;
    // settleDeferred is the variant that raises it.
    if (deferred && deferred != keep)
        std::exchange(deferred, nullptr)->commitDeferred();
}

void Session::settleDeferred()
{
    if (DeferredCommit *cursor = std::exchange(deferred, nullptr))
        if (const std::exception_ptr failure = cursor->commitDeferred())
            std::rethrow_exception(failure);
}

bool Session::probe()
{
    if (!conn || m_lost)
        return false;
    // Unread input is then expected to be the FETCH's rows, so it says nothing about the
    // connection's end.
    if (pending)
        return true;
    // The server's farewell (FATAL, then the socket closed) sits unread until now. One read
    // takes what has arrived, the message without the close: read while there is more.
    bool open = true;
    // Each round reads what has arrived, then polls with a zero timeout, so it never waits.
    // Nothing more to read means the session is alive. A closed socket stays readable, so the next
    // round reads again and consumeInput fails. The limit of 16 keeps a server that goes on
    // sending from holding the caller here.
    for (int reads = 0; open && reads < 16; ++reads) {
        open = api.consumeInput(conn) && api.status(conn) != CONNECTION_BAD;
        pollfd socket{};
        socket.fd = api.socket(conn);
        socket.events = POLLIN;
        if (open && (socket.fd < 0 || ::poll(&socket, 1, 0) <= 0))
            return true;
    }
    // Still open after the last round: data kept coming, which counts as alive.
    if (open)
        return true;
    EDatabaseError error(QString::fromLatin1(ConnectionLostText)
                             .arg(TrimmedMessage(api.errorMessage(conn), codec).simplified()));
    error.ConnectionLost = true;
    m_lost = error;
    lostFlag = true;
    return false;
}

// Builds the message from the result's fields and falls back step by step: the primary text, the
// result's whole text, the connection's last error, then a fixed sentence. `res` is read but not
// freed; the caller's ResultHolder does that as the exception leaves.
void Session::raise(PGresult *res)
{
    QString message, state;
    int position = 0;
    if (res) {
        // The server counts characters from 1, so 0 stands for no position.
        if (const char *at = api.resultErrorField(res, PG_DIAG_STATEMENT_POSITION))
            position = std::max(0, atoi(at));
        message = TrimmedMessage(api.resultErrorField(res, PG_DIAG_MESSAGE_PRIMARY), codec);
        state = TrimmedMessage(api.resultErrorField(res, PG_DIAG_SQLSTATE), codec);
        if (message.isEmpty())
            message = TrimmedMessage(api.resultErrorMessage(res), codec);
        const QString detail =
            TrimmedMessage(api.resultErrorField(res, PG_DIAG_MESSAGE_DETAIL), codec);
        const QString hint = TrimmedMessage(api.resultErrorField(res, PG_DIAG_MESSAGE_HINT), codec);
        if (!detail.isEmpty())
            message += QStringLiteral("\nDETAIL: ") + detail;
        if (!hint.isEmpty())
            message += QStringLiteral("\nHINT: ") + hint;
    }
    if (message.isEmpty() && conn)
        message = TrimmedMessage(api.errorMessage(conn), codec);
    if (message.isEmpty())
        message = QStringLiteral("The statement failed without a message from the server");
    // Checked even when `res` carried a message, because a server that ends the session may send
    // an ordinary error first.
    if (conn && api.status(conn) == CONNECTION_BAD) {
        // libpq breaks and indents its text for a terminal.
        EDatabaseError error(QString::fromLatin1(ConnectionLostText).arg(message.simplified()), 0,
                             state);
        error.ConnectionLost = true;
        // Kept for ensureUsable to throw again; the atomic flag tells the same to readers that do
        // not hold the lock.
        m_lost = error;
        lostFlag = true;
        throw error;
    }
    EDatabaseError error(message, 0, state);
    error.Position = position;
    throw error;
}

namespace
{
// A statement's values as libpq's arrays take them.
struct ParamArrays {
    // The pointers lead into the bytes of `params`, so it must outlive this object and stay
    // unchanged meanwhile.
    explicit ParamArrays(const StatementParams &params)
    {
        for (const StatementParams::Value &v : params.values) {
            // An empty value still needs a pointer: null is NULL.
            values.push_back(v.null ? nullptr : v.bytes.isNull() ? "" : v.bytes.constData());
            lengths.push_back(int(v.bytes.size()));
            formats.push_back(v.binary ? 1 : 0);
            types.push_back(v.type);
        }
    }
    int count() const { return int(values.size()); }
    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    std::vector<Oid> types;
};
} // namespace

// Unlike run, this neither settles nor checks the session, so a FETCH sent ahead has to be read
// before the call.
bool Session::send(const QByteArray &sql, const StatementParams *params)
{
    if (!params || params->empty())
        return api.sendQuery(conn, sql.constData());
    const ParamArrays p(*params);
    // The last 0 asks for all result columns as text.
    return api.sendQueryParams(conn, sql.constData(), p.count(), p.types.data(), p.values.data(),
                               p.lengths.data(), p.formats.data(), 0);
}

PGresult *Session::run(const QByteArray &sql, const StatementParams *params)
{
    settle();
    PGresult *raw = nullptr;
    if (!params || params->empty()) {
        raw = api.exec(conn, sql.constData());
    } else {
        const ParamArrays p(*params);
        raw = api.execParams(conn, sql.constData(), p.count(), p.types.data(), p.values.data(),
                             p.lengths.data(), p.formats.data(), 0);
    }
    // Takes ownership at once, so the result is freed when raise throws below; on success release
    // hands it to the caller, who must clear it.
    ResultHolder res(api, raw);
    if (!res.get())
        raise(nullptr);
    const ExecStatusType status = api.resultStatus(res.get());
    // Any other status is an error here, also an empty statement or the start of a COPY.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        raise(res.get());
    noteParameters(); // a rollback can restore standard_conforming_strings
    return res.release();
}

PGresult *Session::runParams(const char *sql, const QList<QByteArray> &params)
{
    // Ends a cursor's open transaction too; runLookup alone would leave it open and run inside it.
    settle();
    return runLookup(sql, params);
}

PGresult *Session::runLookup(const char *sql, const QList<QByteArray> &params)
{
    // Only the unread FETCH is taken. `deferred` stays, so the statement runs inside that cursor's
    // transaction and must change nothing.
    if (PendingFetch *cursor = std::exchange(pending, nullptr))
        cursor->takePending();
    std::vector<const char *> values;
    for (const QByteArray &p : params)
        values.push_back(p.constData());
    // No types, lengths or formats are given: the server infers the types, and each value is sent
    // as zero-terminated text.
    ResultHolder res(api, api.execParams(conn, sql, int(values.size()), nullptr, values.data(),
                                         nullptr, nullptr, 0));
    if (!res.get())
        raise(nullptr);
    const ExecStatusType status = api.resultStatus(res.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        raise(res.get());
    return res.release();
}

void Session::noteStatus(const char *commandStatus)
{
    // Base-table names stay cached until a statement may have renamed, dropped or restored
    // a table (DDL, or a rollback undoing one).
    static const char *const Keeps[] = {"SELECT", "INSERT", "UPDATE", "DELETE",    "MERGE",
                                        "FETCH",  "MOVE",   "SHOW",   "BEGIN",     "START",
                                        "COMMIT", "SET",    "COPY",   "SAVEPOINT", "RELEASE"};
    if (commandStatus) {
        for (const char *keep : Keeps) {
            const size_t n = std::strlen(keep);
            // The keyword must end at a blank or the end of the text: "INSERT 0 1" keeps the
            // caches, while "CREATE TABLE" and "ROLLBACK" match nothing and clear them. A null
            // status clears them too.
            if (std::strncmp(commandStatus, keep, n) == 0 &&
                (commandStatus[n] == ' ' || commandStatus[n] == 0))
                return;
        }
    }
    m_tables.clear();
    m_printedFloats.clear();
}

std::optional<bool> Session::printedFloats(const QByteArray &sql) const
{
    const auto it = m_printedFloats.constFind(sql);
    // No entry means unknown, which is not the same as a stored false.
    return it == m_printedFloats.cend() ? std::nullopt : std::optional<bool>(*it);
}

void Session::notePrintedFloats(const QByteArray &sql, bool floats)
{
    // A page's statements differ in their values' markers only; a long session's are bounded.
    constexpr qsizetype Kept = 512;
    // A new text arriving at 512 entries empties the whole table first; updating a known text
    // never does. Losing entries only makes those statements unknown again.
    if (m_printedFloats.size() >= Kept && !m_printedFloats.contains(sql))
        m_printedFloats.clear();
    m_printedFloats.insert(sql, floats);
}

void Session::noteParameters()
{
    // libpq already holds the reported value, so this costs no round trip. A setting not reported
    // counts as on.
    const char *scs = api.parameterStatus(conn, "standard_conforming_strings");
    standardStrings = !scs || std::strcmp(scs, "off") != 0;
}

// Dates and intervals are read in the form the connection set up: ISO with the user's field
// order (how the user's own date texts are read), and intervals in the postgres style, whose
// texts every style reads back the same. Only for the program's own reads, inside a
// transaction, so that the user's statements print as the user's styles say.
QByteArray Session::readingStyles() const
{
    if (!conn)
        return {};
    QByteArray sql;
    if (const char *date = api.parameterStatus(conn, "DateStyle");
        date && std::strncmp(date, "ISO", 3) != 0) {
        // The field order follows the comma: "SQL, DMY" gives ", DMY" and so 'ISO, DMY'.
        const char *order = std::strchr(date, ',');
        sql = "SET LOCAL DateStyle = 'ISO" + QByteArray(order ? order : "") + "'";
    }
    // With both styles to change the text holds two statements, so it has to be sent without
    // parameters.
    if (const char *interval = api.parameterStatus(conn, "IntervalStyle");
        interval && std::strcmp(interval, "postgres") != 0)
        sql += (sql.isEmpty() ? "" : "; ") + QByteArray("SET LOCAL IntervalStyle = 'postgres'");
    return sql;
}

// Reads the styles reported at this moment, so the text has to be taken before the statements of
// readingStyles run; afterwards the server reports ISO and postgres and this returns nothing.
QByteArray Session::userStyles() const
{
    if (!conn)
        return {};
    // The reported values are the server's own spellings ("SQL, DMY", "iso_8601").
    QByteArray sql;
    if (const char *date = api.parameterStatus(conn, "DateStyle");
        date && std::strncmp(date, "ISO", 3) != 0)
        sql = "SET LOCAL DateStyle = '" + QByteArray(date) + "'";
    if (const char *interval = api.parameterStatus(conn, "IntervalStyle");
        interval && std::strcmp(interval, "postgres") != 0)
        sql += (sql.isEmpty() ? QByteArray() : QByteArray("; ")) + "SET LOCAL IntervalStyle = '" +
               QByteArray(interval) + "'";
    return sql;
}

std::pair<QString, QString> Session::printingStyles() const
{
    std::pair<QString, QString> styles;
    if (!conn)
        return styles;
    // Any field order after "ISO" leaves the first text empty; "SQL, DMY" is returned whole.
    if (const char *date = api.parameterStatus(conn, "DateStyle");
        date && std::strncmp(date, "ISO", 3) != 0)
        styles.first = QString::fromLatin1(date);
    if (const char *interval = api.parameterStatus(conn, "IntervalStyle");
        interval && std::strcmp(interval, "postgres") != 0)
        styles.second = QString::fromLatin1(interval);
    return styles;
}

QByteArray Session::inexactFloatDigits()
{
    ResultHolder res(api, runLookup("SELECT pg_catalog.current_setting('extra_float_digits')"));
    if (api.ntuples(res.get()) != 1 || api.getisnull(res.get(), 0, 0))
        return {};
    const char *text = api.getvalue(res.get(), 0, 0);
    int digits = 0;
    // The number must fill the whole text; anything left over, or a value out of range, counts as
    // unknown and gives an empty result.
    const auto parsed = std::from_chars(text, text + std::strlen(text), digits);
    if (parsed.ec != std::errc() || *parsed.ptr)
        return {};
    // From 12 on any positive value prints the shortest exact text; before, 3 prints 17 digits.
    return digits >= (serverVersion >= 12000000 ? 1 : 3) ? QByteArray()
                                                         : QByteArray::number(digits);
}

int Session::moneyFractionDigits()
{
    // One unit printed under the session's locale: "$1.00", "1,00 €", "￥1", "1.000 BD".
    ResultHolder res(api, runLookup("SELECT '1'::pg_catalog.money"));
    // An answer of unexpected shape falls back to two decimals; a failed statement raises instead.
    if (api.ntuples(res.get()) != 1 || api.getisnull(res.get(), 0, 0))
        return 2;
    const char *text = api.getvalue(res.get(), 0, 0);
    const char *one = std::strchr(text, '1');
    // With nothing or a digit right after the '1' there is no decimal mark, as in "￥1".
    if (!one || !one[1] || (one[1] >= '0' && one[1] <= '9'))
        return 0;
    int digits = 0;
    // Skips the '1' and a one-byte mark, then counts zeros: "$1.00" gives 2 and "1.000 BD" gives
    // 3.
    for (const char *p = one + 2; *p == '0'; ++p)
        ++digits;
    return digits;
}

namespace
{
// Writes the server's array syntax, such as "{16384,16390}", so one parameter carries the whole
// list; an empty list gives "{}".
QByteArray OidArray(const QList<Oid> &oids)
{
    QByteArray text = "{";
    for (Oid oid : oids) {
        // A size above 1 means an OID already follows the brace, so a comma is due.
        if (text.size() > 1)
            text += ',';
        text += QByteArray::number(oid);
    }
    return text + '}';
}
} // namespace

void Session::loadTables(const QList<Oid> &oids)
{
    // attidentity exists from server 10 and attgenerated from 12, and naming a missing column
    // would fail the query. The replacements keep the number of result columns, so the positions
    // read below hold for each version.
    const QByteArray identity = serverVersion >= 10000000 ? "a.attidentity <> '' OR " : "";
    const QByteArray generated = serverVersion >= 12000000 ? "a.attgenerated <> ''" : "false";
    const QByteArray sql =
        "SELECT c.oid, n.nspname, c.relname, a.attnum, a.attname, a.attnotnull, " + identity +
        "COALESCE(pg_catalog.pg_get_expr(d.adbin, d.adrelid) LIKE 'nextval(%', false), " +
        generated +
        " FROM pg_catalog.pg_class c"
        " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
        " JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0"
        " AND NOT a.attisdropped"
        " LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum"
        " WHERE c.oid = ANY ($1::pg_catalog.oid[])";
    ResultHolder res(api, runLookup(sql.constData(), {OidArray(oids)}));
    // Each OID asked for gets an empty entry, so one without rows is not asked for again. This
    // comes after the query: if that raises, nothing is cached and a later describe tries again.
    for (Oid oid : oids)
        m_tables.insert(oid, {});
    const int rows = api.ntuples(res.get());
    auto text = [&](int row, int col) {
        return codec.decode(api.getvalue(res.get(), row, col), api.getlength(res.get(), row, col));
    };
    auto flag = [&](int row, int col) { return *api.getvalue(res.get(), row, col) == 't'; };
    for (int row = 0; row < rows; ++row) {
        // OIDs are unsigned 32-bit numbers and can exceed the range of int, hence strtoul.
        BaseTable &table =
            m_tables[Oid(std::strtoul(api.getvalue(res.get(), row, 0), nullptr, 10))];
        // There is one row per column and each repeats the table's names, so the first row's are
        // enough.
        if (table.name.isEmpty()) {
            table.schema = text(row, 1);
            table.name = text(row, 2);
        }
        BaseColumn column{text(row, 4), flag(row, 5), flag(row, 6), flag(row, 7)};
        table.columns.insert(std::atoi(api.getvalue(res.get(), row, 3)), column);
    }
}

void Session::loadTypes(const QList<Oid> &oids)
{
    ResultHolder res(api, runLookup("SELECT oid, typname FROM pg_catalog.pg_type"
                                    " WHERE oid = ANY ($1::pg_catalog.oid[])",
                                    {OidArray(oids)}));
    // As in loadTables, a type not found is remembered with an empty name.
    for (Oid oid : oids)
        m_typeNames.insert(oid, {});
    const int rows = api.ntuples(res.get());
    for (int row = 0; row < rows; ++row)
        m_typeNames.insert(
            Oid(std::strtoul(api.getvalue(res.get(), row, 0), nullptr, 10)),
            codec.decode(api.getvalue(res.get(), row, 1), api.getlength(res.get(), row, 1)));
}

void Session::describe(const QList<ColumnSource> &sources, QList<ColumnInfo> &columns)
{
    // The mutex is not recursive, so a caller must not hold it already.
    std::lock_guard guard(lock);
    // A held cursor's transaction stays open: these reads change nothing, and its COMMIT
    // would have the server compute every row before the first ones are shown.
    if (conn && !m_lost && pending)
        std::exchange(pending, nullptr)->takePending();
    // In a failed transaction the server refuses every query, and a busy connection takes none;
    // then only names already cached are filled in.
    const bool usable = conn && !m_lost &&
                        (api.transactionStatus(conn) == PQTRANS_IDLE ||
                         api.transactionStatus(conn) == PQTRANS_INTRANS);
    QList<Oid> tables, types;
    for (const ColumnSource &s : sources) {
        if (s.table && !m_tables.contains(s.table) && !tables.contains(s.table))
            tables << s.table;
        // Built-in types have their names already, so only unknown ones are asked for, each once.
        if (!s.knownType && !m_typeNames.contains(s.type) && !types.contains(s.type))
            types << s.type;
    }
    if (usable) {
        try {
            if (!tables.isEmpty())
                loadTables(tables);
            if (!types.isEmpty())
                loadTypes(types);
        } catch (const EDatabaseError &) {
            // Names stay empty; a lost connection is reported by the next call.
        }
    }
    // `columns` must have an entry for each source, in the same order.
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const ColumnSource &s = sources[i];
        ColumnInfo &c = columns[i];
        if (!s.knownType)
            c.nativeType = m_typeNames.value(s.type);
        const auto table = m_tables.constFind(s.table);
        // Computed columns have no table, and an empty name marks a table whose lookup found
        // nothing.
        if (!s.table || table == m_tables.cend() || table->name.isEmpty())
            continue;
        c.tableName = table->name;
        c.schemaName = table->schema;
        const auto column = table->columns.constFind(s.column);
        // A system column such as ctid is not loaded, as its attribute number is below 1; it keeps
        // the table's names but gets no column details.
        if (column == table->columns.cend())
            continue;
        c.baseColumn = column->name;
        c.nullable = !column->notNull;
        c.autoIncrement = column->autoIncrement;
        c.readOnly = column->generated;
    }
}

} // namespace Access::PostgreSQL
