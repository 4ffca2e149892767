#pragma once

// COPY on a libpq session: FROM STDIN is the bulk path of imports, TO STDOUT the one of
// exports.

#include "platform/access/postgresqlresult.h"
#include "platform/access/postgresqlsession.h"

#include <memory>
#include <vector>

namespace Access::PostgreSQL
{

// Runs the COPY statement `sql` and sends `data` (in the session's client encoding) as its
// input. Returns the rows the server took; raises the server's error when it refused the data,
// and leaves the session ready for the next statement either way. Hold the session's lock.
qint64 CopyIn(Session &S, const QByteArray &sql, const QByteArray &data);

// Every row of one query in one pass through COPY (query) TO STDOUT, without the result
// objects a FETCH makes. The cells are the ones a cursor gives: the same output functions'
// text, unescaped, goes through the same conversion.
class CopyOutCursor final : public DriverCursor
{
public:
    // Describes the query `sql` (one query, no terminator). Hold the session's lock.
    CopyOutCursor(std::shared_ptr<Session> session, const QByteArray &sql);
    ~CopyOutCursor() override;

    // Fills the column details while the session is idle; without the session's lock.
    void describeColumns();
    // Starts the COPY; false when the server refused it before any row (the session is
    // usable, nothing was read). Hold the session's lock.
    bool start();

    std::unique_ptr<DriverResult> fetch(int count) override;
    bool isOpen() const override { return m_open; }
    // Every row left, in one result. Hold the session's lock.
    std::unique_ptr<Result> readAllLocked();

private:
    // At most `count` rows (0: no limit) and about `bytes` of them.
    std::unique_ptr<Result> fetchLocked(qint64 count, size_t bytes);
    void finish();
    // Ends a COPY given up part way: asks the server to stop and reads what it still sends.
    void abandon();
    // Splits one row of COPY's text form into m_cells, unescaping in place.
    bool splitRow(char *text, int length);

    std::shared_ptr<Session> m_session;
    QByteArray m_sql;
    ResultHolder m_description;
    std::unique_ptr<Result> m_first;
    std::vector<CellText> m_cells;
    int m_columnCount = 0;
    int m_moneyDigits = -1;
    bool m_open = false;
};

} // namespace Access::PostgreSQL
