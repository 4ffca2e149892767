#pragma once

// MariaDB's bulk execute: one prepared INSERT run for every row of a batch in one round trip,
// its values bound column by column. The server takes the rows without parsing a statement
// for them, which is where a long multi-row INSERT spends its time.

#include "platform/access/driver.h"
#include "platform/access/mysql/mysqlapi.h"

#include <QByteArray>
#include <vector>

namespace Access
{

class MySQLBulkInsert
{
public:
    MySQLBulkInsert(const MySQLApi &Api, MYSQL *Mysql) : m_api(Api), m_mysql(Mysql) {}
    ~MySQLBulkInsert();
    MySQLBulkInsert(const MySQLBulkInsert &) = delete;
    MySQLBulkInsert &operator=(const MySQLBulkInsert &) = delete;

    // Whether the client library and the server of an open session have the bulk execute.
    static bool Supported(const MySQLApi &Api, MYSQL *Mysql);

    // What the client library or the server said when a run failed.
    struct Failure {
        unsigned Code = 0;
        QByteArray Message;
        QByteArray State;
    };
    // Runs Sql (prepared once, again only when it changes) for every row. False with the
    // failure when the statement or a row was refused. Raises EDatabaseError for rows whose
    // cells of one column have different kinds; nothing was sent then.
    bool Run(const QByteArray &Sql, const BulkRows &Rows, qint64 &Inserted, Failure &Error);

private:
    bool Prepare(const QByteArray &Sql, Failure &Error);
    void Close();
    bool Fail(Failure &Error);

    const MySQLApi &m_api;
    MYSQL *m_mysql;
    MYSQL_STMT *m_stmt = nullptr;
    QByteArray m_sql;
    // The bound arrays, kept between runs so that their memory is reused.
    struct Column {
        std::vector<const char *> Pointers;
        std::vector<long long> Integers;
        std::vector<unsigned long> Lengths;
        std::vector<char> Indicators;
    };
    std::vector<Column> m_columns;
    std::vector<MYSQL_BIND> m_binds;
};

} // namespace Access
