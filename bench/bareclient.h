/*
 * Two sessions, one over libpq and one over libmariadb, time whole transfers and throw the rows
 * away. Each constructor loads the library's function table and connects, the caller asks ok(),
 * the timed methods return seconds or -1, and the destructor closes the session. A failed
 * connection is printed to stderr rather than thrown. Each session runs one command at a time on
 * its single connection, so the answer to one has to be taken in before the next can start.
 */
#pragma once

// The client libraries alone on their fastest paths, so that a benchmark prints how far the
// program is from what the library itself takes: PostgreSQL's binary COPY through libpq and
// MariaDB's binary protocol, LOAD DATA LOCAL through libmariadb. Loaded as the program loads
// them, at run time.

#include "benchsupport.h"
#include "platform/access/mysql/mysqlapi.h"
#include "platform/access/postgresql/postgresqlapi.h"

#include <QElapsedTimer>
#include <cstdio>
#include <memory>
#include <vector>

namespace Bench
{

class BarePg
{
public:
    explicit BarePg(const Setting &s) : m_api(Access::PostgreSQL::Api::load(QString()))
    {
        // The converted texts need names of their own: values below holds bare pointers into them
        // until connectdbParams returns.
        const QByteArray host = s.host.toUtf8(), port = QByteArray::number(s.port),
                         user = s.user.toUtf8(), password = s.password.toUtf8(),
                         database = s.database.toUtf8();
        // The two arrays pair up by index and a null ends them, so a new parameter goes into both
        // at the same place.
        const char *keys[] = {"host", "port", "user", "password", "dbname", nullptr};
        const char *values[] = {host.constData(),     port.constData(),     user.constData(),
                                password.constData(), database.constData(), nullptr};
        m_conn = m_api.connectdbParams(keys, values, 0);
        if (m_api.status(m_conn) != CONNECTION_OK)
            fprintf(stderr, "bare libpq: %s", m_api.errorMessage(m_conn));
    }
    ~BarePg() { m_api.finish(m_conn); }
    bool ok() const { return m_api.status(m_conn) == CONNECTION_OK; }

    bool exec(const char *sql)
    {
        PGresult *res = m_api.exec(m_conn, sql);
        const ExecStatusType status = m_api.resultStatus(res);
        const bool done = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!done)
            fprintf(stderr, "bare libpq: %s", m_api.errorMessage(m_conn));
        m_api.clear(res);
        return done;
    }

    // Seconds to read every row of the query through COPY's binary form; -1 on failure.
    double readAll(const QString &select, qint64 &rows)
    {
        QElapsedTimer timer;
        timer.start();
        const QByteArray sql = "COPY (" + select.toUtf8() + ") TO STDOUT (FORMAT binary)";
        if (!m_api.sendQuery(m_conn, sql.constData()))
            return -1;
        PGresult *res = m_api.getResult(m_conn);
        const bool copying = m_api.resultStatus(res) == PGRES_COPY_OUT;
        m_api.clear(res);
        if (!copying)
            return -1;
        rows = 0;
        qint64 bytes = 0;
        char *buffer = nullptr;
        int size;
        // The 0 makes the call wait for data. It gives one message's length, -1 at the end of the
        // copy or -2 on an error, so both end the loop. libpq allocates each buffer, and it must
        // be handed back with freemem.
        while ((size = m_api.getCopyData(m_conn, &buffer, 0)) > 0) {
            bytes += size;
            ++rows;
            m_api.freemem(buffer);
        }
        // libpq takes no new command until getResult has returned null.
        while (PGresult *r = m_api.getResult(m_conn))
            m_api.clear(r);
        // A result of 3 rows comes as 4 messages and gives 3; an empty one comes as a single
        // message with header and end mark together and gives 0.
        rows -= 1; // the header comes with the first row, the end mark as a message
        return bytes > 0 ? timer.nsecsElapsed() / 1e9 : -1;
    }

    // Seconds to load `data` (COPY's binary form, header and end mark included) with `sql`.
    double load(const QByteArray &sql, const QByteArray &data)
    {
        QElapsedTimer timer;
        timer.start();
        if (!m_api.sendQuery(m_conn, sql.constData()))
            return -1;
        PGresult *res = m_api.getResult(m_conn);
        const bool copying = m_api.resultStatus(res) == PGRES_COPY_IN;
        m_api.clear(res);
        if (!copying)
            return -1;
        // putCopyData takes an int length, which a piece of 1 MiB fits whatever the size of data.
        // 2,500,000 bytes go as 1,048,576, 1,048,576 and 402,848; a cut may fall inside a row, as
        // COPY reads the pieces as one stream.
        constexpr qsizetype Piece = qsizetype(1) << 20;
        for (qsizetype at = 0; at < data.size(); at += Piece)
            m_api.putCopyData(m_conn, data.constData() + at,
                              int(std::min(Piece, data.size() - at)));
        m_api.putCopyEnd(m_conn, nullptr);
        bool done = true;
        // The server reports whether the rows were accepted only after the end mark, so the clock
        // runs until these results are in.
        while (PGresult *r = m_api.getResult(m_conn)) {
            if (m_api.resultStatus(r) != PGRES_COMMAND_OK) {
                fprintf(stderr, "bare libpq: %s", m_api.errorMessage(m_conn));
                done = false;
            }
            m_api.clear(r);
        }
        return done ? timer.nsecsElapsed() / 1e9 : -1;
    }

private:
    const Access::PostgreSQL::Api &m_api;
    PGconn *m_conn = nullptr;
};

class BareMariaDB
{
public:
    explicit BareMariaDB(const Setting &s, bool localFiles = false)
        : m_api(Access::MySQLApi::load(QString()))
    {
        m_mysql = m_api.init(nullptr);
        // The option has to be set between init and real_connect to count for this session.
        if (localFiles) {
            const unsigned on = 1;
            m_api.options(m_mysql, MYSQL_OPT_LOCAL_INFILE, &on);
        }
        m_ok = m_api.real_connect(m_mysql, s.host.toUtf8().constData(), s.user.toUtf8().constData(),
                                  s.password.toUtf8().constData(), s.database.toUtf8().constData(),
                                  unsigned(s.port), nullptr, 0) != nullptr;
        if (!m_ok)
            fprintf(stderr, "bare libmariadb: %s\n", m_api.error(m_mysql));
        else
            m_api.set_character_set(m_mysql, "utf8mb4");
    }
    ~BareMariaDB() { m_api.close(m_mysql); }
    bool ok() const { return m_ok; }

    // Seconds to run one statement that gives no rows; -1 on failure.
    double run(const QString &sql)
    {
        QElapsedTimer timer;
        timer.start();
        const QByteArray text = sql.toUtf8();
        if (m_api.real_query(m_mysql, text.constData(), static_cast<unsigned long>(text.size()))) {
            fprintf(stderr, "bare libmariadb: %s\n", m_api.error(m_mysql));
            return -1;
        }
        return timer.nsecsElapsed() / 1e9;
    }

    // Seconds to read every row of the query through the binary protocol, each column in its
    // own binary form; -1 on failure.
    double readAll(const QString &select, qint64 &rows)
    {
        QElapsedTimer timer;
        timer.start();
        MYSQL_STMT *stmt = m_api.stmt_init(m_mysql);
        const QByteArray sql = select.toUtf8();
        // The || runs stmt_execute only after a successful prepare. The error text belongs to the
        // statement, so it is printed before stmt_close.
        if (m_api.stmt_prepare(stmt, sql.constData(), static_cast<unsigned long>(sql.size())) ||
            m_api.stmt_execute(stmt)) {
            fprintf(stderr, "bare libmariadb: %s\n", m_api.stmt_error(stmt));
            m_api.stmt_close(stmt);
            return -1;
        }
        MYSQL_RES *meta = m_api.stmt_result_metadata(stmt);
        const unsigned count = m_api.num_fields(meta);
        const MYSQL_FIELD *fields = m_api.fetch_fields(meta);
        // One buffer per column, overwritten by each fetch. The union holds the fixed-size forms,
        // bytes the text ones; length and null are filled in by the library.
        struct Cell {
            union {
                long long integer;
                double real;
                MYSQL_TIME time;
            } value;
            char bytes[1024];
            unsigned long length = 0;
            my_bool null = 0;
        };
        // Both vectors get their full size before the loop takes addresses inside them; growing
        // them later would leave the binds pointing at freed memory.
        std::vector<Cell> cells(count);
        std::vector<MYSQL_BIND> binds(count);
        for (unsigned i = 0; i < count; ++i) {
            MYSQL_BIND &b = binds[i];
            std::memset(&b, 0, sizeof b);
            switch (fields[i].type) {
            case MYSQL_TYPE_TINY:
            case MYSQL_TYPE_SHORT:
            case MYSQL_TYPE_INT24:
            case MYSQL_TYPE_LONG:
            case MYSQL_TYPE_LONGLONG:
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = &cells[i].value.integer;
                break;
            case MYSQL_TYPE_FLOAT:
            case MYSQL_TYPE_DOUBLE:
                b.buffer_type = MYSQL_TYPE_DOUBLE;
                b.buffer = &cells[i].value.real;
                break;
            case MYSQL_TYPE_DATE:
            case MYSQL_TYPE_TIME:
            case MYSQL_TYPE_DATETIME:
            case MYSQL_TYPE_TIMESTAMP:
                b.buffer_type = fields[i].type;
                b.buffer = &cells[i].value.time;
                break;
            // Other types, DECIMAL and TEXT among them, are fetched as characters. A value over
            // 1024 bytes is cut and stmt_fetch may then report MYSQL_DATA_TRUNCATED, which the
            // loop below still counts as a row.
            default:
                b.buffer_type = MYSQL_TYPE_STRING;
                b.buffer = cells[i].bytes;
                b.buffer_length = sizeof cells[i].bytes;
                break;
            }
            b.length = &cells[i].length;
            b.is_null = &cells[i].null;
        }
        // fields points into meta, so it is freed only after the last look at the column types.
        m_api.free_result(meta);
        m_api.stmt_bind_result(stmt, binds.data());
        rows = 0;
        int fetched;
        while ((fetched = m_api.stmt_fetch(stmt)) == 0 || fetched == MYSQL_DATA_TRUNCATED)
            ++rows;
        m_api.stmt_close(stmt);
        return fetched == MYSQL_NO_DATA ? timer.nsecsElapsed() / 1e9 : -1;
    }

private:
    const Access::MySQLApi &m_api;
    MYSQL *m_mysql = nullptr;
    bool m_ok = false;
};

} // namespace Bench
