#pragma once

// Oracle session options, connect descriptors and value decoding, free of any session so
// they can be tested without a client library.

#include "platform/access/driver.h"
#include "platform/access/fieldtype.h"

#include <QByteArray>
#include <QString>

namespace Access
{

constexpr int OracleDefaultPort = 1521;

// Connect-as mode (the OCI session mode) of "ORACLE_CONNECT_AS": "SYSDBA" 2, "SYSOPER" 4,
// "MIGRATE" 1, anything else 0.
int OracleConnectAsMode(const QString &option);
// Connect method of "ORACLE_CONNECT_METHOD": "SID" 1, "TNS" 2, anything else ("SERVICE NAME") 0.
int OracleConnectMethod(const QString &option);
// The connect string: the database text itself for method 2, else a descriptor built from
// host, port and database (SID for method 1, SERVICE_NAME otherwise).
QString OracleConnectString(int method, const QString &host, int port, const QString &database);

// How a session is opened, read from the connection's settings when it connects: port 0
// becomes 1521, and the two driver options give the mode and the connect string.
struct OracleSessionSettings {
    int mode = 0;
    int method = 0;
    int port = OracleDefaultPort;
    QString connectString;
};
OracleSessionSettings OracleSession(const ConnectionParams &params);

// Canonical text of a NUMBER in Oracle's internal form (SQLT_NUM, 1 to 22 bytes); the fraction
// is padded with zeros to `minScale` digits.
QByteArray OracleNumberText(const unsigned char *bytes, int length, int minScale = 0);
// Canonical text of a DATE in Oracle's 7-byte form (SQLT_DAT).
QByteArray OracleDateText(const unsigned char *bytes);

// Field type of a described column: OCI data type, precision, scale and character set form.
TFieldType OracleFieldType(int dataType, int precision, int scale, int charsetForm);
QString OracleTypeName(int dataType, int charsetForm);

} // namespace Access
