#pragma once

// The text protocol writes a FLOAT with 6 significant digits, which reads back as another
// single. A single query is read through the binary protocol instead, which gives the single's
// bits; every other column's cell reads as the text protocol writes it, so those cells stay
// the same whichever way the rows came (numbers, dates and times are kept packed and written
// out when read: MySQLPackedColumn). Where the client library prepares and runs a
// statement in one round trip (MariaDB's execute_direct) every single query goes that way;
// elsewhere only one whose result has FLOAT columns, found by preparing it first. A statement
// with bound values can only run prepared: its results are read the same way.

#include "platform/access/mysql/mysqlresult.h"

#include <QByteArray>
#include <algorithm>
#include <memory>
#include <vector>

namespace Access
{

// The decimals the server gives a floating-point column that has no fixed number of them.
constexpr unsigned MySQLFloatingDecimals = 31;

// A double as the server's text protocol writes it: the shortest digits that read back, in
// fixed notation unless the point lies far out ("1e15", "1.5e-20"); `decimals` below 31 gives
// that many digits after the point instead, rounded.
QByteArray MySQLDoubleText(double value, unsigned decimals = MySQLFloatingDecimals);
// A single as the shortest text that reads back as that single, laid out as a double.
QByteArray MySQLSingleText(float value);

// The parameter markers of a statement text outside its quotes; -1 where the text holds a
// comment or an unclosed quote, which this count does not tell.
qsizetype MySQLMarkerCount(QByteArrayView sql);

class MySQLBinaryRows
{
public:
    struct Failure {
        unsigned Code = 0;
        QByteArray Message;
        QByteArray State;
    };

    // Runs `sql` through the binary protocol: with execute_direct in one round trip, whatever
    // its columns; without, prepared first and run only when its result has a FLOAT column and
    // every column is one whose text this reader writes as the text protocol does. Null with
    // no failure when not taken (nothing ran: a statement the server would not prepare, or one
    // with markers; the caller sends the text as before); null with the failure when the
    // statement failed as it ran. A statement that ran without a result set (SELECT ... INTO)
    // gives rows without one (hasSet()).
    // The columns are described as MySQLColumnInfo describes them.
    static std::unique_ptr<MySQLBinaryRows> Open(const MySQLApi &api, MYSQL *mysql,
                                                 const QByteArray &sql, unsigned mbMaxLen,
                                                 MySQLCharset &charset, const QString &timeZone,
                                                 Failure &failure);
    // Prepares `sql`, binds `params` to its markers and runs it, gathering its results as the
    // text protocol gives a statement's: every result set's rows (each column's cell as above),
    // the rows the others affected added up. False with the failure when it failed.
    static bool RunBound(const MySQLApi &api, MYSQL *mysql, const QByteArray &sql,
                         MYSQL_BIND *params, size_t count, unsigned mbMaxLen, MySQLCharset &charset,
                         const QString &timeZone, ExecResult &out, Failure &failure);
    // Rows not read are read past, as mysql_free_result does.
    ~MySQLBinaryRows();
    MySQLBinaryRows(const MySQLBinaryRows &) = delete;
    MySQLBinaryRows &operator=(const MySQLBinaryRows &) = delete;

    // An empty result with the columns; `pool`: the connection's memory for rows.
    std::unique_ptr<MySQLResult> newResult(MySQLCharset &charset,
                                           std::shared_ptr<RowBlockPool> pool = nullptr) const;
    // Whether the statement gave a result set; the rows it affected when it did not.
    bool hasSet() const { return m_hasSet; }
    qint64 affectedRows() const { return m_affected; }
    // As ReadMySQLRows; a failure ends the rows (true) and is told in `failure`.
    bool read(MySQLResult &into, MySQLCharset &charset, Failure &failure, qint64 maxRows = 0,
              size_t maxBytes = 0);

private:
    enum class Kind : quint8 { Integer, Single, Double, Temporal, Bytes };
    struct Column {
        Kind kind = Kind::Bytes;
        enum_field_types type = MYSQL_TYPE_NULL;
        bool isUnsigned = false;
        unsigned zeroFill = 0; // digits an integer is padded to
        unsigned decimals = 0;
        union {
            long long integer;
            float single;
            double real;
            MYSQL_TIME time;
        } value{};
        my_bool null = 0;
        my_bool error = 0;
        unsigned long length = 0;
        char bytes[256];
        // A packed integer or date and time, or an integer's digits padded to its width.
        char rendered[std::max(MySQLPackedMax, MySQLZeroFillMax)];
        QByteArray text;
    };

    struct ColumnContext {
        unsigned mbMaxLen;
        MySQLCharset &charset;
        const QString &timeZone;
    };

    MySQLBinaryRows(const MySQLApi &api, MYSQL *mysql, MYSQL_STMT *stmt);
    // Describes the statement's current result, and its columns with `context`. False when
    // not taken: no result, or (unless `everyColumn`) no FLOAT column or one whose text
    // cannot be written as the text protocol writes it.
    bool describeResult(bool everyColumn, const ColumnContext *context);
    bool describe(const MYSQL_FIELD *fields, unsigned count, bool everyColumn);
    void fail(Failure &failure) const;
    // The cell of column `c` of the row just fetched, or null.
    const char *cell(unsigned c, unsigned long &length);

    const MySQLApi &m_api;
    MYSQL *m_mysql;
    MYSQL_STMT *m_stmt;
    QList<ColumnInfo> m_infos;
    std::vector<Column> m_columns;
    std::vector<MYSQL_BIND> m_binds;
    std::vector<char *> m_cells;
    std::vector<unsigned long> m_lengths;
    bool m_hasSet = true;
    qint64 m_affected = -1;
};

} // namespace Access
