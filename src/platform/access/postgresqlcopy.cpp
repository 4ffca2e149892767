/*
 * Moves rows in bulk over a libpq session with COPY, in both directions. CopyIn sends a whole
 * buffer and reads the outcome in one call. CopyOutCursor describes the query when constructed,
 * begins the COPY in start(), and then reads rows either on the caller's thread or, once a fetch
 * sets no row limit, on a reader thread that fills a short queue. The session's lock covers
 * traffic on the connection, while m_queueLock covers the queue and the flags the two threads
 * exchange. Every COPY must be read to its end by finish() or given up by abandon() before the
 * session can run another statement.
 */
#include "platform/access/postgresqlcopy.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Access::PostgreSQL
{

qint64 CopyIn(Session &S, const QByteArray &sql, const QByteArray &data)
{
    const Api &api = S.api;
    S.settle();
    if (!api.sendQuery(S.conn, sql.constData()))
        S.raise(nullptr);
    // The first result says whether the server waits for data; a refused statement ends here.
    ResultHolder failure(api, nullptr);
    bool copying = false;
    // The loop has to stop at PGRES_COPY_IN, since libpq keeps returning that result until the
    // copy is ended. Without a COPY it runs until null, which leaves the connection idle.
    while (PGresult *raw = api.getResult(S.conn)) {
        ResultHolder res(api, raw);
        const ExecStatusType status = api.resultStatus(raw);
        if (status == PGRES_COPY_IN) {
            copying = true;
            break;
        }
        // Keeps the first error only; later results are still read, so that none is left for the
        // next statement.
        if (status != PGRES_COMMAND_OK && !failure.get())
            failure = std::move(res);
    }
    if (failure.get())
        S.raise(failure.get());
    if (!copying) {
        if (api.status(S.conn) == CONNECTION_BAD)
            S.raise(nullptr);
        throw EDatabaseError(QStringLiteral("The statement did not start a COPY from the client"));
    }
    // Sent in pieces, as libpq counts a piece's length in an int.
    constexpr qsizetype Piece = qsizetype(1) << 24;
    bool sent = true;
    // With a Piece of 16777216 bytes, 40000000 bytes go out as two full pieces and one of 6445568.
    // Empty data skips the loop, and the copy is simply ended.
    for (qsizetype at = 0; sent && at < data.size(); at += Piece)
        sent = api.putCopyData(S.conn, data.constData() + at,
                               int(std::min(Piece, data.size() - at))) == 1;
    // A failed send still ends the copy, so that the session can go on.
    const bool ended = api.putCopyEnd(S.conn, sent ? nullptr : "sending the data failed") == 1;
    // Stays -1 when the server reports no row count, which keeps that case apart from 0 rows.
    qint64 rows = -1;
    while (PGresult *raw = api.getResult(S.conn)) {
        ResultHolder res(api, raw);
        if (api.resultStatus(raw) == PGRES_COMMAND_OK) {
            const char *text = api.cmdTuples(raw);
            rows = text && *text ? std::strtoll(text, nullptr, 10) : -1;
            S.noteStatus(api.cmdStatus(raw));
        } else if (!failure.get()) {
            failure = std::move(res);
        }
    }
    if (failure.get())
        S.raise(failure.get());
    // Reached without an error result: the send itself failed or the connection broke, so the
    // error has to come from the connection.
    if (!sent || !ended || api.status(S.conn) == CONNECTION_BAD)
        S.raise(nullptr);
    S.noteParameters();
    return rows;
}

namespace
{

// Asks the server to end the statement running on the session; without the session's lock.
void AskToStop(Session &s)
{
    // The lock keeps the handle from changing under the call for code that respects cancelLock.
    // The request travels on its own connection, which is why it works while another thread is
    // blocked reading this one. The error text is dropped, as callers go on to read the COPY to
    // its end anyway.
    std::lock_guard guard(s.cancelLock);
    char error[256] = {};
    if (s.cancelHandle)
        s.api.cancel(s.cancelHandle, error, int(sizeof error));
}

int OctalValue(char c)
{
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

int HexValue(char c)
{
    const quint8 value = Hex.value[uchar(c)];
    return value == 0xFF ? -1 : value;
}

// Decodes COPY's backslash escapes of [from, end) to `out` (at most as long); the new end.
char *Unescape(const char *from, const char *end, char *out)
{
    while (from < end) {
        char c = *from++;
        // A lone backslash at the end of the field has nothing to escape and is kept.
        if (c != '\\' || from == end) {
            *out++ = c;
            continue;
        }
        c = *from++;
        switch (c) {
        case 'b':
            c = '\b';
            break;
        case 'f':
            c = '\f';
            break;
        case 'n':
            c = '\n';
            break;
        case 'r':
            c = '\r';
            break;
        case 't':
            c = '\t';
            break;
        case 'v':
            c = '\v';
            break;
        case 'x':
            // One or two digits are taken: "\x41" gives 65. Without a digit the x stands for
            // itself.
            if (from < end && HexValue(*from) >= 0) {
                int value = HexValue(*from++);
                if (from < end && HexValue(*from) >= 0)
                    value = value * 16 + HexValue(*from++);
                c = char(value);
            }
            break;
        default:
            if (OctalValue(c) >= 0) {
                int value = OctalValue(c);
                // Up to two more digits follow the first, so "\101" gives (1 * 8 + 0) * 8 + 1 =
                // 65, and "\18" gives 1 and then a plain 8.
                for (int i = 0; i < 2 && from < end && OctalValue(*from) >= 0; ++i)
                    value = value * 8 + OctalValue(*from++);
                c = char(value);
            }
            break; // any other character stands for itself
        }
        *out++ = c;
    }
    return out;
}

} // namespace

// m_description is initialised from m_session->api, not from the parameter, which has been moved
// from by then. This relies on m_session being declared before it.
CopyOutCursor::CopyOutCursor(std::shared_ptr<Session> session, const QByteArray &sql)
    : m_session(std::move(session)), m_sql(sql), m_description(m_session->api, nullptr)
{
    Session &s = *m_session;
    const Api &api = s.api;
    s.settle();
    // The unnamed statement describes the columns as a cursor's first batch would.
    ResultHolder prepared(api, api.prepare(s.conn, "", m_sql.constData(), 0, nullptr));
    if (!prepared.get() || api.resultStatus(prepared.get()) != PGRES_COMMAND_OK)
        s.raise(prepared.get());
    m_description = ResultHolder(api, api.describePrepared(s.conn, ""));
    if (!m_description.get() || api.resultStatus(m_description.get()) != PGRES_COMMAND_OK)
        s.raise(m_description.get());
    m_columnCount = api.nfields(m_description.get());
    m_first = std::make_unique<Result>(m_session, m_description.get());
    // The digits are asked for only when a money column needs them, and before the COPY occupies
    // the connection. Otherwise m_moneyDigits stays -1 and readLocked leaves the batches alone.
    if (m_first->hasMoney())
        m_moneyDigits = s.moneyFractionDigits();
}

// The reader is joined before the session's lock is taken, because it needs that lock to finish
// its batch; the other order could deadlock. After the join no other thread of the cursor touches
// m_copying.
CopyOutCursor::~CopyOutCursor()
{
    stopReading();
    if (!m_copying)
        return;
    std::lock_guard guard(m_session->lock);
    abandon();
}

// Call it before the first fetch, which moves m_first away. Result::column looks the details up on
// first use, so doing it here keeps that lookup out of the running COPY.
void CopyOutCursor::describeColumns()
{
    for (int i = 0; i < m_columnCount; ++i)
        m_first->column(i);
}

bool CopyOutCursor::start()
{
    Session &s = *m_session;
    const Api &api = s.api;
    // The line break ends a comment the query may close with.
    s.settle();
    const QByteArray sql = "COPY (" + m_sql + "\n) TO STDOUT";
    if (!api.sendQuery(s.conn, sql.constData()))
        s.raise(nullptr);
    bool copying = false;
    // A refusal drains the results to null and discards them, which leaves the session usable. On
    // success the loop must stop, since libpq repeats PGRES_COPY_OUT while the copy lasts.
    while (PGresult *raw = api.getResult(s.conn)) {
        ResultHolder res(api, raw);
        if (api.resultStatus(raw) == PGRES_COPY_OUT) {
            copying = true;
            break;
        }
    }
    if (api.status(s.conn) == CONNECTION_BAD)
        s.raise(nullptr);
    m_open = copying;
    m_copying = copying;
    return copying;
}

// A tab inside a value arrives escaped, so a raw tab is a separator. The row "1\t\N\t\n" gives
// three cells: "1", null and an empty text. The cells point into `text` and are valid only as long
// as that buffer.
bool CopyOutCursor::splitRow(char *text, int length)
{
    if (length > 0 && text[length - 1] == '\n')
        --length;
    m_cells.clear();
    // A query without columns sends an empty line for each row.
    if (m_columnCount == 0)
        return length == 0;
    char *p = text;
    char *const end = text + length;
    for (;;) {
        char *tab = static_cast<char *>(std::memchr(p, '\t', size_t(end - p)));
        char *fieldEnd = tab ? tab : end;
        // Tested before unescaping: a value that really reads \N arrives with its backslash
        // doubled and is three characters long.
        if (fieldEnd - p == 2 && p[0] == '\\' && p[1] == 'N') {
            m_cells.push_back(CellText{});
        } else if (std::memchr(p, '\\', size_t(fieldEnd - p))) {
            char *decodedEnd = Unescape(p, fieldEnd, p);
            m_cells.push_back(CellText{p, int(decodedEnd - p)});
        } else {
            m_cells.push_back(CellText{p, int(fieldEnd - p)});
        }
        if (!tab)
            break;
        p = tab + 1;
    }
    return int(m_cells.size()) == m_columnCount;
}

std::unique_ptr<DriverResult> CopyOutCursor::fetch(int count)
{
    // Once the reader runs, it alone reads the connection, so later fetches take its batches and
    // their count is ignored.
    if (m_ahead)
        return takeAhead();
    if (count <= 0 && m_copying) {
        // The thread starts with the columns' result, which the first batch is.
        m_ahead = true;
        m_reader = std::thread(&CopyOutCursor::readAhead, this, std::move(m_first));
        return takeAhead();
    }
    // A positive count limits the rows and not the bytes. A count of zero or less gets here only
    // when the COPY is no longer running, and readLocked then returns m_first as it is, possibly
    // null.
    std::lock_guard guard(m_session->lock);
    const OpenWhileCopying settle{*this};
    return readLocked(count > 0 ? count : 0,
                      count > 0 ? std::numeric_limits<size_t>::max() : CursorBatchBytes,
                      std::move(m_first));
}

std::unique_ptr<Result> CopyOutCursor::readAllLocked()
{
    const OpenWhileCopying settle{*this};
    return readLocked(0, std::numeric_limits<size_t>::max(), std::move(m_first));
}

std::unique_ptr<Result> CopyOutCursor::readLocked(qint64 count, size_t bytes,
                                                  std::unique_ptr<Result> rows)
{
    Session &s = *m_session;
    const Api &api = s.api;
    if (!m_copying)
        return rows;
    s.ensureUsable();
    if (!rows)
        rows = std::make_unique<Result>(m_session, m_description.get());
    const qint64 limit = count > 0 ? count : std::numeric_limits<qint64>::max();
    // Frees libpq's row on every way out of an iteration, including the exceptions. It must live
    // until append has consumed the cells that point into it.
    struct Buffer {
        const Api &api;
        char *data = nullptr;
        ~Buffer()
        {
            if (data)
                api.freemem(data);
        }
    };
    try {
        // The size is checked before a row is read, so a batch may exceed `bytes` by its last row.
        for (qint64 n = 0; n < limit && rows->storedBytes() < bytes; ++n) {
            Buffer buffer{api};
            // libpq hands over one row per call.
            const int size = api.getCopyData(s.conn, &buffer.data, 0);
            // Negative means either the end of the data or an error. finish() reads the closing
            // results and raises if it was an error.
            if (size < 0) {
                finish();
                break;
            }
            if (!splitRow(buffer.data, size))
                throw EDatabaseError(
                    QStringLiteral("A row of the result does not match the query's columns"));
            rows->append(m_cells.data());
        }
    } catch (...) {
        // Ends the COPY before the error leaves, so that the session is not stuck in it. If
        // finish() raised, m_copying is already false and this does nothing.
        abandon();
        throw;
    }
    if (m_moneyDigits >= 0)
        rows->setMoneyDigits(m_moneyDigits);
    return rows;
}

void CopyOutCursor::readAhead(std::unique_ptr<Result> first)
{
    // Two batches ahead at most: memory stays a few batches whatever the result's size.
    constexpr size_t Ahead = 2;
    try {
        for (bool more = true; more;) {
            {
                std::unique_lock guard(m_queueLock);
                m_queueChanged.wait(guard,
                                    [this] { return m_queue.size() < Ahead || m_stopReader; });
                if (m_stopReader)
                    break;
                // Set under the queue lock before the session's lock is taken, so that stopReading
                // can tell a reader busy with a batch from one waiting for room.
                m_reading = true;
            }
            std::unique_ptr<Result> batch;
            {
                // The queue lock is not held during the read, so that the consumer can take
                // finished batches while the server is slow.
                std::lock_guard session(m_session->lock);
                batch = readLocked(0, CursorBatchBytes, std::move(first));
                more = m_copying;
            }
            std::lock_guard guard(m_queueLock);
            m_reading = false;
            m_queue.push_back(std::move(batch));
            m_queueChanged.notify_all();
        }
    } catch (...) {
        std::lock_guard guard(m_queueLock);
        // Stored before m_readerDone is set below, so a consumer that sees the end also sees the
        // error.
        m_failure = std::current_exception();
    }
    std::lock_guard guard(m_queueLock);
    m_reading = false;
    m_readerDone = true;
    m_queueChanged.notify_all();
}

std::unique_ptr<Result> CopyOutCursor::takeAhead()
{
    std::unique_lock guard(m_queueLock);
    m_queueChanged.wait(guard, [this] { return !m_queue.empty() || m_readerDone; });
    std::unique_ptr<Result> batch;
    if (!m_queue.empty()) {
        batch = std::move(m_queue.front());
        m_queue.pop_front();
        m_queueChanged.notify_all();
        // A batch read before a failure goes out first; the error comes with the next fetch.
        if (!m_queue.empty() || !m_readerDone || m_failure)
            return batch;
    }
    // Clearing m_failure makes the error surface once. Without one, a null batch tells the caller
    // that all rows were handed out before.
    const std::exception_ptr failure = std::exchange(m_failure, nullptr);
    guard.unlock();
    // m_readerDone is set by now, so the join waits only for the thread function to return.
    if (m_reader.joinable())
        m_reader.join();
    m_open = false;
    if (failure)
        std::rethrow_exception(failure);
    return batch;
}

// Call it without the session's lock, which the reader may need to finish. Nothing happens if no
// reader was started or takeAhead has already joined it.
void CopyOutCursor::stopReading()
{
    if (!m_reader.joinable())
        return;
    bool reading;
    {
        std::lock_guard guard(m_queueLock);
        m_stopReader = true;
        reading = m_reading;
        m_queueChanged.notify_all();
    }
    // A thread waiting on the server for its batch is ended by the server stopping the COPY;
    // one waiting for room stops at once, and the COPY is ended afterwards.
    if (reading && m_copying)
        AskToStop(*m_session);
    m_reader.join();
    m_open = false;
}

void CopyOutCursor::finish()
{
    Session &s = *m_session;
    const Api &api = s.api;
    // Cleared first, so that an error raised below does not make abandon() cancel a COPY that is
    // already over.
    m_copying = false;
    ResultHolder failure(api, nullptr);
    while (PGresult *raw = api.getResult(s.conn)) {
        ResultHolder res(api, raw);
        if (api.resultStatus(raw) == PGRES_COMMAND_OK)
            s.noteStatus(api.cmdStatus(raw));
        else if (!failure.get())
            failure = std::move(res);
    }
    if (failure.get())
        s.raise(failure.get());
    if (api.status(s.conn) == CONNECTION_BAD)
        s.raise(nullptr);
    s.noteParameters();
}

// Needs the session's lock. The results read at the end, among them the error the cancel request
// causes, are dropped because the caller gave the rows up.
void CopyOutCursor::abandon()
{
    Session &s = *m_session;
    const Api &api = s.api;
    if (!m_copying)
        return;
    m_copying = false;
    // On a lost connection there is nothing to stop and nothing left to read.
    if (!s.conn || s.lost())
        return;
    AskToStop(s);
    // What the server sent before it saw the request is read and dropped.
    char *buffer = nullptr;
    while (api.getCopyData(s.conn, &buffer, 0) > 0) {
        api.freemem(buffer);
        buffer = nullptr;
    }
    while (PGresult *raw = api.getResult(s.conn))
        api.clear(raw);
}

} // namespace Access::PostgreSQL
