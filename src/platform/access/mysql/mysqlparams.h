#pragma once

// Values bound to the "?" markers of a prepared statement, each in the type that carries it
// exactly as the driver's literal would mean it: integers as 64-bit integers (a BIT column
// given a string would store the string's bytes), decimals as decimal text, doubles and
// singles by their bits, binaries as bytes, everything else as text in the session's
// character set, which the server converts as it converts a literal's text.

#include "platform/access/driver.h"
#include "platform/access/mysql/mysqlapi.h"

#include <QByteArray>
#include <vector>

namespace Access
{

class MySQLCharset;

class MySQLParams
{
public:
    MySQLParams(const std::vector<BoundValue> &values, MySQLCharset &charset);
    MySQLParams(const MySQLParams &) = delete;
    MySQLParams &operator=(const MySQLParams &) = delete;

    MYSQL_BIND *binds() { return m_binds.data(); }
    size_t size() const { return m_binds.size(); }

private:
    struct Value {
        union {
            long long integer;
            double real;
            float single;
        } number{};
        QByteArray bytes;
        unsigned long length = 0;
        my_bool null = 0;
    };
    void bind(const BoundValue &value, Value &into, MYSQL_BIND &bind, MySQLCharset &charset);

    std::vector<Value> m_values;
    std::vector<MYSQL_BIND> m_binds;
};

} // namespace Access
