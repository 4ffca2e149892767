#pragma once

// COPY on a libpq session: FROM STDIN is the bulk path of imports, TO STDOUT the one of
// exports.

#include "platform/access/postgresql/postgresqlresult.h"
#include "platform/access/postgresql/postgresqlsession.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Access::PostgreSQL
{

// Runs the COPY statement `sql` and sends `data` (in the session's client encoding) as its
// input. Returns the rows the server took; raises the server's error when it refused the data,
// and leaves the session ready for the next statement either way. Hold the session's lock.
qint64 CopyIn(Session &S, const QByteArray &sql, const QByteArray &data);
// The same in pieces: CopyInBegin runs `sql` and raises when it did not start a COPY from the
// client; CopyInSend sends data (raises when the connection failed); CopyInEnd ends the COPY
// (`keep` false gives it up) and returns the rows the server took, raising its error when it
// refused the data. The session takes nothing else in between. Hold the session's lock for each.
void CopyInBegin(Session &S, const QByteArray &sql);
void CopyInSend(Session &S, const char *data, qsizetype size);
qint64 CopyInEnd(Session &S, bool keep);

// Every row of one query in one pass through COPY (query) TO STDOUT, without the result
// objects a FETCH makes. The cells are the ones a cursor gives: the same output functions'
// text, unescaped, goes through the same conversion. A fetch of as many rows as fit starts
// reading ahead on a thread of its own, which reads the next batches while the caller uses
// this one (the server does not wait on a full socket); from then on each fetch hands out
// the next batch whatever its count.
class CopyOutCursor final : public DriverCursor
{
public:
    // Describes the query `sql` (one query, no terminator). Hold the session's lock.
    CopyOutCursor(std::shared_ptr<Session> session, const QByteArray &sql);
    ~CopyOutCursor() override;

    // Fills the column details while the session is idle; without the session's lock.
    void describeColumns();
    // Starts the COPY; false when the server refused it before any row or its text would not
    // give floats exactly (the session is usable, nothing was read). Hold the session's lock.
    bool start();

    std::unique_ptr<DriverResult> fetch(int count) override;
    bool isOpen() const override { return m_open; }
    // Every row left, in one result. Hold the session's lock.
    std::unique_ptr<Result> readAllLocked();

private:
    // At most `count` rows (0: no limit) and about `bytes` of them, after the rows of `rows`
    // when given. Hold the session's lock.
    std::unique_ptr<Result> readLocked(qint64 count, size_t bytes,
                                       std::unique_ptr<Result> rows = nullptr);
    void finish();
    // Ends a COPY given up part way: asks the server to stop and reads what it still sends.
    // Hold the session's lock.
    void abandon();
    // Splits one row of COPY's text form into m_cells, unescaping in place.
    bool splitRow(char *text, int length);
    // Reads one message of COPY's binary form into m_cells, rendering each value as the
    // server's text would show it. False when it holds no row: the end mark, or a malformed
    // message (`failed`).
    bool splitBinaryRow(const char *data, int length, bool &failed);
    std::unique_ptr<Result> newResult() const;
    // Read on the caller's thread, also when the read fails: rows are left while the COPY runs.
    struct OpenWhileCopying {
        CopyOutCursor &cursor;
        ~OpenWhileCopying() { cursor.m_open = cursor.m_copying; }
    };
    // The reading thread's loop.
    void readAhead(std::unique_ptr<Result> first);
    // The next batch the thread read; waits for it.
    std::unique_ptr<Result> takeAhead();
    // Ends the reading thread (the server is asked to stop a COPY still running); without the
    // session's lock.
    void stopReading();

    std::shared_ptr<Session> m_session;
    QByteArray m_sql;
    ResultHolder m_description;
    std::unique_ptr<Result> m_first;
    std::vector<CellText> m_cells;
    int m_columnCount = 0;
    int m_moneyDigits = -1;
    // Binary form: every column is of a type whose binary value is rendered here exactly as
    // the server writes its text. It saves the server the text of bytea and numbers.
    bool m_binary = false;
    bool m_binaryHeaderRead = false;
    std::vector<quint8> m_binaryKinds;
    std::string m_rendered;           // rendered values of the current row
    std::vector<size_t> m_renderedAt; // each rendered cell's start in m_rendered
    bool m_open = false;        // rows are left to hand out
    std::atomic<bool> m_copying{false}; // the COPY still sends rows

    std::thread m_reader;
    std::mutex m_queueLock; // guards the members below
    std::condition_variable m_queueChanged;
    std::deque<std::unique_ptr<Result>> m_queue;
    std::exception_ptr m_failure;
    bool m_readerDone = false;
    bool m_stopReader = false;
    bool m_reading = false; // the thread is reading a batch from the session
    bool m_ahead = false;   // batches come from the thread (this thread only)
};

} // namespace Access::PostgreSQL
