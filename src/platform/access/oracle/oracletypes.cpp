#include "platform/access/oracle/oracletypes.h"

#include "platform/access/cellformat.h"
#include "platform/access/oracle/ociapi.h"

namespace Access
{

int OracleConnectAsMode(const QString &option)
{
    const QString v = option.trimmed().toUpper();
    if (v == QLatin1String("SYSDBA"))
        return 2;
    if (v == QLatin1String("SYSOPER"))
        return 4;
    if (v == QLatin1String("MIGRATE"))
        return 1;
    return 0;
}

int OracleConnectMethod(const QString &option)
{
    const QString v = option.trimmed().toUpper();
    if (v == QLatin1String("SID"))
        return 1;
    if (v == QLatin1String("TNS"))
        return 2;
    return 0;
}

QString OracleConnectString(int method, const QString &host, int port, const QString &database)
{
    if (method == 2)
        return database;
    return QLatin1String("(DESCRIPTION=") + QLatin1String("(ADDRESS=(PROTOCOL=tcp)(HOST=") + host +
           QLatin1String(")(PORT=") + QString::number(port) + QLatin1String("))") +
           QLatin1String("(CONNECT_DATA=(") + QLatin1String(method == 1 ? "SID" : "SERVICE_NAME") +
           QLatin1Char('=') + database + QLatin1String("))") +
           QLatin1String("(FAILOVER_MODE=(TYPE=select)(METHOD=basic)(RETRIES=3)(DELAY=1))") +
           QLatin1Char(')');
}

OracleSessionSettings OracleSession(const ConnectionParams &params)
{
    OracleSessionSettings s;
    s.port = params.port > 0 ? params.port : OracleDefaultPort;
    s.mode = OracleConnectAsMode(params.property(QStringLiteral("ORACLE_CONNECT_AS")));
    s.method = OracleConnectMethod(params.property(QStringLiteral("ORACLE_CONNECT_METHOD")));
    s.connectString = OracleConnectString(s.method, params.host, s.port, params.database);
    return s;
}

QByteArray OracleNumberText(const unsigned char *bytes, int length, int minScale)
{
    if (length <= 0)
        return {};
    // Zero is one byte 0x80; the infinities are 0xFF 0x65 and 0x00.
    if (length == 1 && bytes[0] == 0x80)
        return minScale > 0 ? "0." + QByteArray(minScale, '0') : QByteArray("0");
    if (length == 1 && bytes[0] == 0x00)
        return "-inf";
    if (length == 2 && bytes[0] == 0xFF && bytes[1] == 0x65)
        return "inf";
    // The first byte holds the sign (top bit set for positive) and the base-100 exponent of
    // the first digit pair; the other bytes are base-100 digits, stored as d + 1 for positive
    // numbers and 101 - d for negative ones (which end with a byte 102).
    const bool positive = bytes[0] & 0x80;
    const int exponent = positive ? int(bytes[0]) - 193 : 62 - int(bytes[0]);
    QByteArray digits;
    for (int i = 1; i < length; ++i) {
        if (!positive && bytes[i] == 102)
            break;
        const int d = positive ? int(bytes[i]) - 1 : 101 - int(bytes[i]);
        digits += char('0' + d / 10);
        digits += char('0' + d % 10);
    }
    // Decimal digits before the point.
    const int point = 2 * (exponent + 1);
    QByteArray integer, fraction;
    if (point <= 0) {
        fraction = QByteArray(-point, '0') + digits;
    } else if (point >= digits.size()) {
        integer = digits + QByteArray(point - digits.size(), '0');
    } else {
        integer = digits.left(point);
        fraction = digits.mid(point);
    }
    qsizetype lead = 0;
    while (lead < integer.size() - 1 && integer[lead] == '0')
        ++lead;
    integer = integer.mid(lead);
    if (integer.isEmpty())
        integer = "0";
    while (fraction.size() > minScale && fraction.endsWith('0'))
        fraction.chop(1);
    if (fraction.size() < minScale)
        fraction += QByteArray(minScale - fraction.size(), '0');
    QByteArray out = positive ? QByteArray() : QByteArray("-");
    out += integer;
    if (!fraction.isEmpty())
        out += '.' + fraction;
    return out;
}

QByteArray OracleDateText(const unsigned char *b)
{
    // Century and year of century, each plus 100; then month, day, and hour, minute and
    // second each plus 1.
    const int year = (int(b[0]) - 100) * 100 + (int(b[1]) - 100);
    return CellFormat::formatDateTime(year, b[2], b[3], b[4] - 1, b[5] - 1, b[6] - 1, 0);
}

TFieldType OracleFieldType(int dataType, int precision, int scale, int charsetForm)
{
    const bool national = charsetForm == Oci::SQLCS_NCHAR;
    switch (dataType) {
    case Oci::SQLT_NUM:
        if (precision != 0 && scale == -127)
            return ftFloat; // FLOAT(b)
        if (precision == 0 || scale != 0)
            return ftFMTBcd;
        return precision <= 4    ? ftSmallint
               : precision <= 9  ? ftInteger
               : precision <= 18 ? ftLargeint
                                 : ftFMTBcd;
    case Oci::SQLT_IBFLOAT:
    case Oci::SQLT_IBDOUBLE:
    case Oci::SQLT_BFLOAT:
    case Oci::SQLT_BDOUBLE:
        return ftFloat;
    case Oci::SQLT_CHR:
        return national ? ftWideString : ftString;
    case Oci::SQLT_AFC:
        return national ? ftFixedWideChar : ftFixedChar;
    case Oci::SQLT_LNG:
        return ftMemo;
    case Oci::SQLT_CLOB:
        return national ? ftWideMemo : ftMemo;
    case Oci::SQLT_BIN:
        return ftVarBytes;
    case Oci::SQLT_LBI:
    case Oci::SQLT_BLOB:
        return ftBlob;
    case Oci::SQLT_DAT:
    case Oci::SQLT_TIMESTAMP:
    case Oci::SQLT_TIMESTAMP_TZ:
    case Oci::SQLT_TIMESTAMP_LTZ:
        return ftDateTime;
    case Oci::SQLT_BOL:
        return ftBoolean;
    default:
        return ftString;
    }
}

QString OracleTypeName(int dataType, int charsetForm)
{
    const bool national = charsetForm == Oci::SQLCS_NCHAR;
    switch (dataType) {
    case Oci::SQLT_NUM:
        return QStringLiteral("NUMBER");
    case Oci::SQLT_IBFLOAT:
        return QStringLiteral("BINARY_FLOAT");
    case Oci::SQLT_IBDOUBLE:
        return QStringLiteral("BINARY_DOUBLE");
    case Oci::SQLT_CHR:
        return national ? QStringLiteral("NVARCHAR2") : QStringLiteral("VARCHAR2");
    case Oci::SQLT_AFC:
        return national ? QStringLiteral("NCHAR") : QStringLiteral("CHAR");
    case Oci::SQLT_LNG:
        return QStringLiteral("LONG");
    case Oci::SQLT_CLOB:
        return national ? QStringLiteral("NCLOB") : QStringLiteral("CLOB");
    case Oci::SQLT_BIN:
        return QStringLiteral("RAW");
    case Oci::SQLT_LBI:
        return QStringLiteral("LONG RAW");
    case Oci::SQLT_BLOB:
        return QStringLiteral("BLOB");
    case Oci::SQLT_DAT:
        return QStringLiteral("DATE");
    case Oci::SQLT_TIMESTAMP:
        return QStringLiteral("TIMESTAMP");
    case Oci::SQLT_TIMESTAMP_TZ:
        return QStringLiteral("TIMESTAMP WITH TIME ZONE");
    case Oci::SQLT_TIMESTAMP_LTZ:
        return QStringLiteral("TIMESTAMP WITH LOCAL TIME ZONE");
    case Oci::SQLT_INTERVAL_YM:
        return QStringLiteral("INTERVAL YEAR TO MONTH");
    case Oci::SQLT_INTERVAL_DS:
        return QStringLiteral("INTERVAL DAY TO SECOND");
    case Oci::SQLT_RDD:
    case Oci::SQLT_RID:
        return QStringLiteral("ROWID");
    case Oci::SQLT_BOL:
        return QStringLiteral("BOOLEAN");
    default:
        return QString::number(dataType);
    }
}

} // namespace Access
