// Every column type of each server, at its limits and with its special values, goes through the
// data page and back unchanged: typed as the grid shows it, typed in the server's own spelling,
// pasted from the grid's copy, and posted back while another column of its row is edited (with
// a key and without). The server's own client inserts each value and reads every row back in an
// exact form (bits, bytes, storage class); the stored value must equal the one the client
// inserted. The same runs with the user's session changed on the page's connection first, and
// the page leaves the user's settings as they were.

#include "core/configfolder.h"
#include "platform/dataset/field.h"
#include "support/datapage.h"
#include "support/modalanswers.h"
#include "support/settingsfiles.h"

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QtTest>
#include <algorithm>
#include <map>

using namespace TestSupport;

namespace
{

// A column type of a kind: its SQL type, the exact form of a stored value (%1 the column, %2 the
// same column of the row the client inserted, where equality is the only exact test), whether
// the client's text of a value spells it exactly, and SQL literals of the values.
struct TypeCase {
    // Shows up in the test's data tag, between the session and the literal, and KnownFault
    // compares that whole tag. Renaming a type there means renaming it here too, or the expected
    // failure becomes a real one.
    const char *Name;
    // Goes as it stands after the column's name in CREATE TABLE; an empty string makes a column
    // without a type, which SQLite accepts.
    const char *Type;
    // ReadBack fills the marks by plain text replacement, so %1 may stand several times in one
    // form, and %2 becomes a subquery on the reference row.
    const char *Exact;
    // When false, valuesKept leaves out the step that types the client's own text, because that
    // text would lose digits or bytes and could not give the same value back.
    bool Spelled;
    std::vector<const char *> Values;
};

// Most exact forms here are the hex of the type's binary send function, so differences that plain
// text could hide are kept: the sign of -0, the scale of a numeric, the lowest bit of a double,
// the padding of a char(10). The position of an entry in the list is its column number in the
// tables.
std::vector<TypeCase> PostgreSQLTypes()
{
    // Hex of the UTF-8 bytes keeps a value on one output line: E'cr\rlf\n' holds a line break,
    // which would otherwise cut the row in two when ClientLines splits the output.
    const char *text = "encode(convert_to(%1::text, 'UTF8'), 'hex')";
    return {
        {"smallint", "smallint", "%1::text", true, {"-32768", "32767"}},
        {"integer", "integer", "%1::text", true, {"-2147483648", "2147483647"}},
        {"bigint", "bigint", "%1::text", true, {"-9223372036854775808", "9223372036854775807"}},
        {"numeric",
         "numeric",
         "encode(numeric_send(%1), 'hex')",
         true,
         {"'NaN'", "'0.000000000000000000000000000001'",
          "'-123456789012345678901234567890.123450'"}},
        {"real",
         "real",
         "encode(float4send(%1), 'hex')",
         true,
         {"'NaN'", "'Infinity'", "'-Infinity'", "'-0'", "'3.4028235e38'", "'-3.4028235e38'",
          "'1.4e-45'", "'1.17549435e-38'", "'0.1'", "'1.2345678'"}},
        {"double",
         "double precision",
         "encode(float8send(%1), 'hex')",
         true,
         {"'NaN'", "'Infinity'", "'-Infinity'", "'-0'", "'1.7976931348623157e308'",
          "'-1.7976931348623157e308'", "'4.9e-324'", "'2.2250738585072014e-308'", "'0.1'",
          "'0.30000000000000004'", "'123456.78901234567'"}},
        {"money",
         "money",
         "encode(cash_send(%1), 'hex')",
         true,
         {"92233720368547758.07::numeric::money", "(-92233720368547758.08)::numeric::money",
          "0.01::numeric::money"}},
        {"boolean", "boolean", "%1::text", true, {"true", "false"}},
        {"text",
         "text",
         text,
         true,
         {"'it''s \"q\" back\\slash'", "E'cr\\rlf\\n'", "'four-byte \U0001F600'", "''"}},
        {"varchar", "varchar(100)", text, true, {"'a''b\\c \U0001F600'", "''"}},
        {"char", "char(10)", "encode(bpcharsend(%1), 'hex')", true, {"'a'", "'\U0001F600 b'"}},
        {"bytea", "bytea", "'x' || encode(%1, 'hex')", true, {"'\\x'", "'\\x410000'", "'\\x00ff'"}},
        {"date",
         "date",
         "encode(date_send(%1), 'hex')",
         true,
         {"'4713-01-01 BC'", "'5874897-12-31'", "'infinity'", "'-infinity'", "'2021-03-04'"}},
        {"time",
         "time",
         "encode(time_send(%1), 'hex')",
         true,
         {"'00:00:00'", "'24:00:00'", "'23:59:59.999999'"}},
        {"timetz",
         "timetz",
         "encode(timetz_send(%1), 'hex')",
         true,
         {"'00:00:00+15:59'", "'24:00:00-15:59'", "'12:34:56.000001+05:30'"}},
        {"timestamp",
         "timestamp",
         "encode(timestamp_send(%1), 'hex')",
         true,
         {"'4713-01-01 00:00:00 BC'", "'294276-12-31 23:59:59.999999'", "'infinity'", "'-infinity'",
          "'2021-03-04 05:06:07.000008'"}},
        {"timestamptz",
         "timestamptz",
         "encode(timestamptz_send(%1), 'hex')",
         true,
         {"'4713-01-01 00:00:00+00 BC'", "'294276-12-31 23:59:59.999999+00'", "'infinity'",
          "'2021-03-04 05:06:07.000008+05:30'"}},
        {"interval",
         "interval",
         "encode(interval_send(%1), 'hex')",
         true,
         {"'178000000 years'", "'-178000000 years'", "'1 mon -1 days 00:00:00.000001'"}},
        {"uuid",
         "uuid",
         "%1::text",
         true,
         {"'ffffffff-ffff-ffff-ffff-ffffffffffff'", "'00000000-0000-0000-0000-000000000000'"}},
        {"bit", "bit(8)", "encode(bit_send(%1), 'hex')", true, {"B'10100000'"}},
        {"varbit",
         "varbit(70)",
         "encode(varbit_send(%1), 'hex')",
         true,
         {"B''", "B'1111111111111111111111111111111111111111111111111111111111111111'"}},
        {"json",
         "json",
         text,
         true,
         {"'{\"a\": [1, 2.50, \"\\u0000x\"],  \"b\":null}'", "' [ ] '"}},
        {"integer array",
         "integer[]",
         "encode(array_send(%1), 'hex')",
         true,
         {"'{1,NULL,-2147483648}'"}},
        {"double array",
         "double precision[]",
         "encode(array_send(%1), 'hex')",
         true,
         {"'{NaN,-Infinity,-0,1.7976931348623157e308,4.9e-324}'"}},
        {"text array",
         "text[]",
         "encode(array_send(%1), 'hex')",
         true,
         {"'{\"a\\\"b\",\"c,d\",NULL,\"\",\"\\\\\"}'"}},
    };
}

std::vector<TypeCase> MariaDBTypes()
{
    // The bytes as hex, so that CHAR(0) and CHAR(13) inside a value can neither end a field nor be
    // changed by the client's own escaping in batch mode.
    const char *text = "HEX(%1)";
    const char *same = "CAST(%1 AS CHAR)";
    return {
        {"tinyint", "tinyint", same, true, {"-128", "127"}},
        {"tinyint unsigned", "tinyint unsigned", same, true, {"0", "255"}},
        {"smallint", "smallint", same, true, {"-32768", "32767"}},
        {"smallint unsigned", "smallint unsigned", same, true, {"65535"}},
        {"mediumint", "mediumint", same, true, {"-8388608", "8388607"}},
        {"mediumint unsigned", "mediumint unsigned", same, true, {"16777215"}},
        {"int", "int", same, true, {"-2147483648", "2147483647"}},
        {"int unsigned", "int unsigned", same, true, {"4294967295"}},
        {"bigint", "bigint", same, true, {"-9223372036854775808", "9223372036854775807"}},
        {"bigint unsigned", "bigint unsigned", same, true, {"18446744073709551615"}},
        {"bit1", "bit(1)", "%1 + 0", false, {"b'1'", "b'0'"}},
        {"bit64",
         "bit(64)",
         "CAST(%1 AS UNSIGNED)",
         false,
         {"18446744073709551615", "9223372036854775808", "0"}},
        {"decimal",
         "decimal(65,30)",
         same,
         true,
         {"99999999999999999999999999999999999.999999999999999999999999999999",
          "-0.000000000000000000000000000001", "1.500000000000000000000000000000"}},
        // FLOAT's own text has six digits; widened to DOUBLE it is exact. The server stores -0.0
        // as 0, the client's row as well.
        {"float",
         "float",
         "CAST(%1 AS DOUBLE)",
         false,
         {"3.4028234663852886e38", "-3.4028234663852886e38", "1.401298464324817e-45",
          "1.1754943508222875e-38", "-0.0", "0.1", "1.2345678"}},
        {"double",
         "double",
         same,
         true,
         {"1.7976931348623157e308", "-1.7976931348623157e308", "4.9406564584124654e-324",
          "2.2250738585072014e-308", "-0.0", "0.1", "0.30000000000000004", "123456.78901234567"}},
        {"char", "char(10)", text, true, {"'a''b\\\\c'", "'\U0001F600'"}},
        {"varchar",
         "varchar(100)",
         text,
         true,
         {"'it''s \"q\" back\\\\slash'", "CONCAT('cr', CHAR(13), 'nul', CHAR(0), 'end')",
          "'four-byte \U0001F600'", "''"}},
        {"text", "text", text, true, {"CONCAT('a', CHAR(0), CHAR(13), '\U0001F600')"}},
        {"binary", "binary(4)", "CONCAT('x', HEX(%1))", false, {"x'41000000'", "x'00000000'"}},
        {"varbinary", "varbinary(20)", "CONCAT('x', HEX(%1))", false, {"x''", "x'410000'"}},
        {"blob", "blob", "CONCAT('x', HEX(%1))", false, {"x''", "x'00ff00'"}},
        {"date", "date", same, true, {"'1000-01-01'", "'9999-12-31'", "'0000-00-00'"}},
        {"time", "time", same, true, {"'-838:59:59'", "'838:59:59'", "'00:00:00'"}},
        {"datetime",
         "datetime(6)",
         same,
         true,
         {"'1000-01-01 00:00:00.000000'", "'9999-12-31 23:59:59.999999'", "'0000-00-00 00:00:00'"}},
        // The instant, whatever zone the reading session has.
        {"timestamp",
         "timestamp NULL",
         "UNIX_TIMESTAMP(%1)",
         true,
         {"'1970-01-01 00:00:01'", "'2038-01-19 03:14:07'", "'0000-00-00 00:00:00'"}},
        {"year", "year", same, true, {"1901", "2155", "0000"}},
        {"enum", "enum('x','y z')", "CONCAT(%1 + 0, ':', %1)", true, {"'y z'", "'x'"}},
        {"set", "set('a','b','c')", "%1 + 0", true, {"'a,c'", "''"}},
    };
}

// These forms are read through ExactRows and not through the server's client, so a form may return
// raw bytes; ExactRows turns them into hex where they are not plain ASCII.
std::vector<TypeCase> FirebirdTypes()
{
    const char *same = "CAST(%1 AS VARCHAR(60))";
    // The cast to OCTETS gives the stored bytes with no character set conversion, so a NUL, a
    // carriage return and a four-byte character are compared byte by byte.
    const char *octets = "CAST(%1 AS VARCHAR(200) CHARACTER SET OCTETS)";
    // The server's text of a float has fewer digits than it holds: equality with the value
    // the client inserted is the exact test.
    const char *floats = "CAST(%1 AS VARCHAR(60)) || IIF(%1 = %2, '', ' differs')";
    // A float that comes back a little off can print the same digits as the reference; then '
    // differs' is added to its text, and the row no longer matches the expected one.
    return {
        {"smallint", "smallint", same, true, {"-32768", "32767"}},
        {"integer", "integer", same, true, {"-2147483648", "2147483647"}},
        {"bigint", "bigint", same, true, {"-9223372036854775808", "9223372036854775807"}},
        {"numeric",
         "numeric(18,4)",
         same,
         true,
         {"-922337203685477.5808", "922337203685477.5807", "0.0001"}},
        {"decimal", "decimal(18,2)", same, true, {"-92233720368547758.08", "1.50"}},
        {"float",
         "float",
         floats,
         false,
         {"3.40282346e38", "-3.40282346e38", "1.401298464324817e-45", "1.1754943508222875e-38",
          "-0e0", "0.1"}},
        // The server takes no double below 1e-307 or so, not even the least normal one.
        {"double",
         "double precision",
         floats,
         false,
         {"1.7976931348623157e308", "-1.7976931348623157e308", "1e-307", "-0e0", "0.1"}},
        {"char", "char(10) character set utf8", octets, true, {"'a''b\\c'", "'\U0001F600'"}},
        {"varchar",
         "varchar(100) character set utf8",
         octets,
         true,
         {"'it''s \"q\" back\\slash'", "'cr' || ASCII_CHAR(13) || 'nul' || ASCII_CHAR(0) || 'end'",
          "'four-byte \U0001F600'", "''"}},
        {"blob text",
         "blob sub_type text character set utf8",
         octets,
         true,
         {"'a' || ASCII_CHAR(0) || ASCII_CHAR(13) || '\U0001F600'", "''"}},
        {"blob binary",
         "blob sub_type binary",
         "'x' || "
         "CAST(%1 AS VARCHAR(200) CHARACTER SET OCTETS)",
         false,
         {"x'410000'", "x'00ff00'", "CAST('' AS BLOB SUB_TYPE BINARY)"}},
        {"date", "date", same, true, {"'0001-01-01'", "'9999-12-31'"}},
        {"time", "time", same, true, {"'00:00:00.0000'", "'23:59:59.9999'"}},
        {"timestamp",
         "timestamp",
         same,
         true,
         {"'0001-01-01 00:00:00.0000'", "'9999-12-31 23:59:59.9999'"}},
        {"boolean", "boolean", same, true, {"true", "false"}},
    };
}

// A column's declared type only gives it an affinity here, so a value can be stored in another
// class than the type suggests, and the class is part of what must be kept.
std::vector<TypeCase> SQLiteTypes()
{
    // Each value's storage class and its exact text; a real's own text has fifteen digits.
    const char *exact = "typeof(%1) || ':' || CASE typeof(%1) WHEN 'real' THEN "
                        "printf('%!.17g', %1) ELSE hex(%1) END";
    // In the INTEGER column 'abc' stays text and reads as text:616263, while in the column without
    // a type 5 stays an integer and reads as integer:35, the hex of its digit. 9e999 overflows to
    // infinity, which is how an infinite real is written as a literal.
    return {
        {"integer",
         "INTEGER",
         exact,
         true,
         {"-9223372036854775808", "9223372036854775807", "'abc'", "'12x'"}},
        {"real",
         "REAL",
         exact,
         false,
         {"1.7976931348623157e308", "4.9406564584124654e-324", "9e999", "-9e999", "-0.0", "0.1",
          "0.30000000000000004", "123456.78901234567", "'n/a'"}},
        {"text",
         "TEXT",
         exact,
         true,
         {"'a' || char(0) || 'b'", "'cr' || char(13) || 'lf' || char(10)",
          "'it''s \"q\" back\\slash'", "'four-byte \U0001F600'", "''"}},
        {"blob", "BLOB", exact, false, {"x''", "x'410000'"}},
        {"numeric", "NUMERIC", exact, false, {"'1.50'", "12345678901234567890", "'abc'", "2.5"}},
        {"untyped", "", exact, false, {"5", "'x'", "x'41'", "2.5"}},
        {"boolean", "BOOLEAN", exact, true, {"5", "-1", "1", "0", "'maybe'", "0.5"}},
        {"date", "DATE", exact, true, {"'2021-03-04'", "'0000-01-01'", "5"}},
    };
}

// Tables and valuesKept_data both call this, and both number the types and values by their order
// in the list. The list must therefore come out the same on each call. A kind that matches none of
// the three names gets the SQLite list.
std::vector<TypeCase> TypesOf(const QString &Kind)
{
    return Kind == u"postgresql" ? PostgreSQLTypes()
           : Kind == u"mysql"    ? MariaDBTypes()
           : Kind == u"firebird" ? FirebirdTypes()
                                 : SQLiteTypes();
}

// The user's own settings of the page's session the runs start from.
QStringList SessionsOf(const QString &Kind)
{
    // The null entry is a session left as it is. "local" and "local 1" are settings made inside a
    // transaction by valuesKept; the others are made by OpenPage. The position in this list is the
    // session number from which BaseId computes row ids.
    if (Kind == u"postgresql")
        return {QString(), QStringLiteral("extra_float_digits"), QStringLiteral("DateStyle"),
                QStringLiteral("local"), QStringLiteral("local 1")};
    if (Kind == u"mysql")
        return {QString(), QStringLiteral("time_zone")};
    return {QString()};
}

// Rows the page does not yet carry through, and why.
QString KnownFault(const QString &Tag)
{
    // The tag must match in full, session included. Here the session is empty, so the kind is
    // followed directly by the type's name and the literal.
    if (Tag == u"sqlite untyped x'41'")
        return QStringLiteral("a blob in a column without a type shows as the text of its "
                              "bytes, and is stored as text when that is typed");
    return QString();
}

// These strings are compared literally throughout the file. Test rows are made kind by kind and
// session by session, which lets OpenPage keep one page open for a whole run of rows.
const QStringList Kinds = {QStringLiteral("postgresql"), QStringLiteral("mysql"),
                           QStringLiteral("firebird"), QStringLiteral("sqlite")};

// The rows of a value: the one the client inserted and keeps, the one the page edits, and the
// new rows typed, typed in the server's spelling and pasted.
enum Row { Reference, Edited, Typed, Spelled, Pasted, RowsPerValue = 10 };

// The first id of a value's block of ten. Session 0, value 0 gives (0 + 0 + 1) * 10 = 10, so its
// rows are 10 to 14; session 1, value 0 gives (500 + 0 + 1) * 10 = 5010. A kind must stay at 500
// values or fewer per session, or the blocks of two sessions would overlap.
int BaseId(int Session, int Value)
{
    return (Session * 500 + Value + 1) * RowsPerValue;
}

// Columns are named by the type's position, c0, c1 and so on, because type names such as "double
// array" could not serve as plain column names.
QString Column(int Type)
{
    return QStringLiteral("c%1").arg(Type);
}

// Runs a server's own client; its standard output, or null with the failure in Error.
QString RunClient(const QString &Program, const QStringList &Arguments, const QByteArray &Input,
                  const QProcessEnvironment &Environment, QString &Error)
{
    // The lookup is made first so that a client that is not installed gives its own message
    // instead of a failed start.
    const QString path = QStandardPaths::findExecutable(Program);
    if (path.isEmpty()) {
        Error = QStringLiteral("no %1").arg(Program);
        return QString();
    }
    QProcess client;
    client.setProcessEnvironment(Environment);
    client.start(path, Arguments);
    client.write(Input);
    // Closing the channel gives the client its end of input. Without it the client would wait for
    // more statements until the time limit below.
    client.closeWriteChannel();
    // The limit is 120000 ms, two minutes. False also comes back when the process could not be
    // started.
    if (!client.waitForFinished(120000)) {
        Error = QStringLiteral("%1 did not end").arg(Program);
        return QString();
    }
    const QString out = QString::fromUtf8(client.readAllStandardOutput());
    const QString err = QString::fromUtf8(client.readAllStandardError());
    // The exit code alone is not relied on: an error reported on the error stream counts as a
    // failure even with exit code 0. Only that stream is searched, since the output holds the
    // tested values. Callers look at Error to learn of a failure, not at the returned text.
    if (client.exitCode() != 0 || err.contains(QLatin1String("ERROR"), Qt::CaseInsensitive) ||
        err.contains(QLatin1String("Statement failed"))) {
        Error = Program + QStringLiteral(": ") + err + out;
        return QString();
    }
    return out;
}

// Runs the script in the kind's client (not Firebird's reads: its client shows no exact bits).
QString RunKindClient(const QString &Kind, const QString &Database, const QString &Script,
                      QString &Error)
{
    // The passwords travel in the client's environment, so they do not stand among its arguments
    // and the client has no need to ask for them.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QByteArray input = Script.toUtf8();
    // SQLite has no server, so Database is handed to the client directly and no live setting is
    // read.
    if (Kind == u"sqlite")
        return RunClient(QStringLiteral("sqlite3"),
                         {QStringLiteral("-batch"), QStringLiteral("-bail"),
                          QStringLiteral("-separator"), QStringLiteral("|"), Database},
                         input, env, Error);
    const LiveSetting live = liveSetting(Kind == u"postgresql" ? Server::PostgreSQL
                                         : Kind == u"mysql"    ? Server::MySQL
                                                               : Server::Firebird);
    if (Kind == u"postgresql") {
        env.insert(QStringLiteral("PGPASSWORD"), live.password);
        // -X keeps a personal psqlrc from changing the output; -A, -t and -F give bare rows with
        // "|" between the fields. ON_ERROR_STOP ends psql with a nonzero exit code at the first
        // failed statement, where it would otherwise go on with the script.
        return RunClient(QStringLiteral("psql"),
                         {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),
                          QStringLiteral("-t"), QStringLiteral("-F"), QStringLiteral("|"),
                          QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                          QStringLiteral("-h"), live.host, QStringLiteral("-p"),
                          QString::number(live.port), QStringLiteral("-U"), live.user,
                          QStringLiteral("-d"), live.database},
                         input, env, Error);
    }
    if (Kind == u"mysql") {
        env.insert(QStringLiteral("MYSQL_PWD"), live.password);
        // TCP is forced because the client would take the local socket for "localhost" and ignore
        // the port. -N drops the header line, which would otherwise be read as a row. utf8mb4 is
        // needed for the four-byte characters in the literals.
        return RunClient(QStringLiteral("mariadb"),
                         {QStringLiteral("--protocol=TCP"), QStringLiteral("-h"), live.host,
                          QStringLiteral("-P"), QString::number(live.port), QStringLiteral("-u"),
                          live.user, QStringLiteral("-B"), QStringLiteral("-N"),
                          QStringLiteral("--default-character-set=utf8mb4"), live.database},
                         input, env, Error);
    }
    env.insert(QStringLiteral("ISC_USER"), live.user);
    env.insert(QStringLiteral("ISC_PASSWORD"), live.password);
    // -bail stops at the first failed statement, and the UTF8 character set makes the client send
    // the script's bytes as what they are.
    return RunClient(QStringLiteral("isql-fb"),
                     {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-ch"),
                      QStringLiteral("UTF8"),
                      QStringLiteral("%1/%2:%3").arg(live.host).arg(live.port).arg(live.database)},
                     input, env, Error);
}

// The client's output as rows, fields joined with "|" (MariaDB's batch mode parts them by tabs).
QStringList ClientLines(const QString &Kind, QString Output)
{
    if (Kind == u"mysql")
        Output.replace(u'\t', u'|');
    // Skipping empty parts drops the piece after the last line break. The exact forms keep a value
    // on one line, so each remaining part is one row.
    return Output.split(u'\n', Qt::SkipEmptyParts);
}

// Rows read through the access layer, fields joined with "|"; a field holding control or
// non-ASCII bytes as their hex.
QStringList ExactRows(TMConnection &Conn, const QString &SQL)
{
    TMReadOnlyQuery query(&Conn);
    query.OpenSQL(SQL);
    QStringList rows;
    for (query.First(); !query.Eof(); query.Next()) {
        QStringList cells;
        for (int i = 0; i < query.FieldCount(); ++i) {
            const TCell cell = query.CurrentCell(i);
            // Built with the length given, so a NUL inside the value does not cut it short.
            const QByteArray bytes(cell.value.constData(), cell.value.size());
            const bool plain = std::all_of(bytes.begin(), bytes.end(),
                                           [](char c) { return c >= 0x20 && c < 0x7f; });
            // The bytes 61 00 0d become "hex:61000d", while "1.50" stays as it is. A null and an
            // empty value both give an empty field. Tables looks for the same "hex:" prefix when
            // it decodes spellings.
            cells << (cell.null ? QString()
                      : plain   ? QString::fromLatin1(bytes)
                                : QStringLiteral("hex:") + QString::fromLatin1(bytes.toHex()));
        }
        rows << cells.join(u'|');
    }
    return rows;
}

// The row comes from the data set's current record, so the caller must have located a row or begun
// a new one first.
QModelIndex CurrentCell(TDataSetFrame &Frame, const QString &Name)
{
    TDataSetModel *model = Frame.DataGrid->DataModel();
    const int column = model->ColumnOf(Frame.GetDataSet()->FieldByName(Name));
    return model->index(int(Frame.GetDataSet()->CurrentDisplayRow()), column);
}

// Types the text into the grid's cell of the current record, as its editor gives it; a binary
// cell, which has no line editor, takes it through its field.
QString Type(TDataSetFrame &Frame, const QString &Name, const QString &Text)
{
    // Returns an empty string when the cell took the text, and otherwise what went wrong, from
    // whichever way the text was given. The value is only in the record being edited afterwards;
    // the caller still has to post it.
    TDataSetModel *model = Frame.DataGrid->DataModel();
    const QModelIndex cell = CurrentCell(Frame, Name);
    if (!(model->flags(cell) & Qt::ItemIsEditable)) {
        try {
            Frame.GetDataSet()->FieldByName(Name)->SetAsString(Text);
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }
    // A refused text shows its error in a box.
    MessageAnswers boxes;
    // The box catcher must exist before this call, since a box may open within it. A true result
    // is not enough for success: the texts of such boxes are returned as well.
    if (!model->setData(cell, Text, Qt::EditRole))
        return QStringLiteral("refused: ") + model->LastError();
    return boxes.Texts.join(u'\n');
}

// The page's work on one value, and what went wrong on the way.
struct PageSteps {
    // The frames are borrowed from the open Page, which must outlive this object.
    TDataSetFrame &Keyed;
    TDataSetFrame &Keyless;
    QString Name;
    int Base;
    // Steps do not fail the test on the spot. Their problems are collected here and added to the
    // stored rows at the end, so one failing step still lets the others run and appear in the same
    // report.
    QStringList Problems;

    // An empty list adds nothing, so the result of PostOrCancel can be passed in directly whether
    // the post went through or not.
    void Note(const char *Step, const QStringList &Texts)
    {
        for (const QString &text : Texts)
            Problems << QStringLiteral("%1: %2").arg(QLatin1String(Step), text);
    }

    // A new row whose value is the text typed.
    void NewRow(const char *Step, int Id, const QString &Text)
    {
        Keyed.AddRecordBtnClick();
        Keyed.GetDataSet()->FieldByName(QStringLiteral("id"))->SetAsInteger(Id);
        const QString refused = Type(Keyed, Name, Text);
        // A refused value must not leave a half-made record behind, so the new row is cancelled
        // before the next step begins. The missing row then also shows in the final comparison.
        if (!refused.isEmpty()) {
            Note(Step, {refused});
            Keyed.CancelRecordBtnClick();
            return;
        }
        Note(Step, PostOrCancel(Keyed));
    }

    void PasteCopy()
    {
        // Copies from the edited row, which at this point still holds what the client inserted,
        // and pastes into a new row of the keyed table.
        SelectPageColumn(Keyed, qPrintable(Name));
        if (!LocateId(Keyed, Base + Edited))
            return Note("paste", {QStringLiteral("row not shown")});
        // A known text is put on the clipboard first. If the copy did nothing, the paste would
        // bring "older" and the comparison would fail, instead of passing on a copy left from an
        // earlier step.
        QApplication::clipboard()->setText(QStringLiteral("older"));
        Keyed.CopyMenuClick();
        Keyed.AddRecordBtnClick();
        Keyed.GetDataSet()->FieldByName(QStringLiteral("id"))->SetAsInteger(Base + Pasted);
        Keyed.PasteMenuClick();
        Note("paste", PostOrCancel(Keyed));
    }

    // Another column of the row edited, the value posted back as it was read; twice, so that
    // the second post sends the row as the server gave it back after the first.
    void EditedBeside(TDataSetFrame &Frame, const char *Step)
    {
        // The second text must stay "edited", since the expected rows are built with it. The first
        // failure ends the step, so a problem is noted once and not again for the second edit.
        for (const QString &text : {QStringLiteral("first edit"), QStringLiteral("edited")}) {
            if (!LocateId(Frame, Base + Edited))
                return Note(Step, {QStringLiteral("row not shown")});
            const QString refused = Type(Frame, QStringLiteral("w"), text);
            if (!refused.isEmpty())
                return Note(Step, {refused});
            const QStringList problems = PostOrCancel(Frame);
            if (!problems.isEmpty())
                return Note(Step, problems);
        }
    }
};

} // namespace

class TestDataPageProperty : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void valuesKept_data();
    void valuesKept();

private:
    // A kind's two tables, every value inserted by the server's own client, and the client's
    // own text of each.
    struct KindTables {
        // Declared before the connection, and so destroyed after it: the connection is closed
        // before the folder it was opened with goes away.
        std::unique_ptr<TempFolder> Folder;
        std::unique_ptr<TMConnection> Admin;
        QString Keyed;
        QString Keyless;
        std::vector<TypeCase> Types;
        // Filled from the reference rows only, so a spelling is looked up with the plain result of
        // BaseId.
        std::map<int, QString> Spellings; // by the value's base id
        // Kept with the tables, so a failure in setting them up is reported by each test row of
        // the kind without the setup being tried again.
        QString Error;
    };
    // The page's own session with the user's settings, and its frames on the two tables.
    struct Page {
        QString Kind;
        QString Session;
        // The frames below work on this connection; being declared after it, they are destroyed
        // first.
        std::unique_ptr<TMConnection> Connection;
        std::unique_ptr<TDataSetFrame> Keyed;
        std::unique_ptr<TDataSetFrame> Keyless;
        QString Settings; // the user's, as the session shows them
    };

    KindTables *Tables(const QString &Kind);
    Page *OpenPage(const QString &Kind, const QString &Session);
    QStringList ReadBack(const QString &Kind, const TypeCase &Type, int Column, int Base,
                         QString &Error);
    static QString Settings(TMConnection &Conn, const QString &Kind);

    std::unique_ptr<TestSettingsFolder> m_settings;
    // A map keeps its entries in place when others are added, so the pointers and references
    // handed out by Tables stay valid as further kinds are set up.
    std::map<QString, KindTables> m_kinds;
    std::unique_ptr<Page> m_page;
};

void TestDataPageProperty::initTestCase()
{
    // Held as a member so that it lasts for the whole run, and created before the configuration
    // folder is first asked for.
    m_settings = std::make_unique<TestSettingsFolder>();
    QVERIFY(!GetConfigFolder(true).isEmpty());
}

void TestDataPageProperty::cleanupTestCase()
{
    // The page's session goes first, because a session still open on the tables could hold up the
    // DROP statements sent on the other connection.
    m_page.reset();
    for (auto &[kind, tables] : m_kinds)
        if (tables.Admin)
            for (const QString &table : {tables.Keyed, tables.Keyless})
                execQuietly(*tables.Admin, QStringLiteral("DROP TABLE ") + table);
    m_kinds.clear();
}

TestDataPageProperty::KindTables *TestDataPageProperty::Tables(const QString &Kind)
{
    // The tables are made once for each kind, on the first test row that needs them. Later rows
    // get the same entry, whether the setup worked or not.
    auto found = m_kinds.find(Kind);
    if (found != m_kinds.end())
        return &found->second;
    // The entry is created before the connection is tried. If there is none, the entry stays with
    // a null Admin, which valuesKept reads as a reason to skip, or to fail under CI.
    KindTables &tables = m_kinds[Kind];
    tables.Folder = std::make_unique<TempFolder>();
    tables.Admin = openLiveConnection(Kind, *tables.Folder);
    if (!tables.Admin)
        return &tables;
    tables.Types = TypesOf(Kind);
    try {
        tables.Keyed = LiveTableName(Kind, QStringLiteral("dpk"));
        tables.Keyless = LiveTableName(Kind, QStringLiteral("dpn"));
        QStringList columns;
        // One table holds every type of the kind side by side. Each inserted row fills a single
        // one of these columns, and the others stay null.
        for (size_t t = 0; t < tables.Types.size(); ++t)
            columns << Column(int(t)) + u' ' + QLatin1String(tables.Types[t].Type);
        const QString w = NameType(Kind);
        const QString suffix = Kind == u"mysql" ? QStringLiteral(" DEFAULT CHARSET=utf8mb4") : "";
        tables.Admin->ExecuteSQL(
            QStringLiteral("CREATE TABLE %1 (id integer NOT NULL PRIMARY KEY, %2, w %3)%4")
                .arg(tables.Keyed, columns.join(QStringLiteral(", ")), w, suffix));
        tables.Admin->ExecuteSQL(
            QStringLiteral("CREATE TABLE %1 (id integer, %2, w %3)%4")
                .arg(tables.Keyless, columns.join(QStringLiteral(", ")), w, suffix));
        QString script;
        // TIMESTAMP literals are read in the session's zone. In a zone ahead of UTC, '1970-01-01
        // 00:00:01' would fall before the earliest instant the type can hold.
        if (Kind == u"mysql")
            script = QStringLiteral("SET time_zone = '+00:00';\n");
        const QStringList sessions = SessionsOf(Kind);
        for (int s = 0; s < sessions.size(); ++s) {
            // The counter runs on across all types of a session and starts again only with the
            // next one. valuesKept_data counts in the same way; if the two parted, a test row
            // would look at another value's ids.
            int value = 0;
            for (size_t t = 0; t < tables.Types.size(); ++t)
                for (const char *literal : tables.Types[t].Values) {
                    const int base = BaseId(s, value++);
                    // For base 10 this inserts rows 10 and 11 into the keyed table and row 11 into
                    // the keyless one. Ids 12 to 14 are left for the rows the page adds.
                    for (const auto &[table, id] : {std::pair{tables.Keyed, base + Reference},
                                                    std::pair{tables.Keyed, base + Edited},
                                                    std::pair{tables.Keyless, base + Edited}})
                        script += QStringLiteral("INSERT INTO %1 (id, %2) VALUES (%3, %4);\n")
                                      .arg(table, Column(int(t)))
                                      .arg(id)
                                      .arg(QString::fromUtf8(literal));
                }
        }
        // Firebird's client runs the inserts in a transaction; the commit makes the rows visible
        // to the other connections.
        if (Kind == u"firebird")
            script += QStringLiteral("COMMIT;\n");
        RunKindClient(Kind, tables.Admin->Database(), script, tables.Error);
        if (!tables.Error.isEmpty())
            return &tables;

        // The client's own text of each value, as hex of its UTF-8.
        QStringList spelled;
        // One SELECT for each type, joined by UNION ALL, fetches all spellings in a single client
        // run. IS NOT NULL picks the rows that belong to the type, since a row fills only one
        // type's column.
        for (size_t t = 0; t < tables.Types.size(); ++t) {
            const QString c = Column(int(t));
            const QString hex =
                Kind == u"postgresql"
                    ? QStringLiteral("encode(convert_to(%1::text, 'UTF8'), 'hex')")
                : Kind == u"mysql" ? QStringLiteral("HEX(CAST(%1 AS CHAR))")
                : Kind == u"sqlite"
                    ? QStringLiteral("hex(CAST(%1 AS TEXT))")
                    : QStringLiteral("CAST(%1 AS VARCHAR(200) CHARACTER SET OCTETS)");
            spelled << QStringLiteral("SELECT id, %1 FROM %2 WHERE %3 IS NOT NULL")
                           .arg(hex.arg(c), tables.Keyed, c);
        }
        // The closing semicolon is for the clients; the Firebird query goes through the access
        // layer and is sent without it.
        const QString union_ = spelled.join(QStringLiteral(" UNION ALL ")) + u';';
        const QStringList lines =
            Kind == u"firebird"
                ? ExactRows(*tables.Admin, spelled.join(QStringLiteral(" UNION ALL ")))
                : ClientLines(Kind,
                              RunKindClient(Kind, tables.Admin->Database(), union_, tables.Error));
        for (const QString &line : lines) {
            const int id = line.section(u'|', 0, 0).toInt();
            QString text = line.section(u'|', 1);
            // Brings both shapes ExactRows can return to bare hex, so that one decoding serves all
            // kinds. Firebird's "1.50" becomes 312e3530 here and is turned back below.
            if (text.startsWith(QLatin1String("hex:")))
                text = text.mid(4);
            else if (Kind == u"firebird")
                text = QString::fromLatin1(text.toUtf8().toHex());
            // The edited rows of the keyed table are in the result too; ids divisible by ten are
            // the reference rows, the ones the page never touches.
            if (id % RowsPerValue == Reference)
                tables.Spellings[id] = QString::fromUtf8(QByteArray::fromHex(text.toLatin1()));
        }
    } catch (const std::exception &e) {
        tables.Error = QString::fromUtf8(e.what());
    }
    return &tables;
}

QString TestDataPageProperty::Settings(TMConnection &Conn, const QString &Kind)
{
    // SHOW runs as it is, not through a cursor, whose reads may raise the float digits.
    if (Kind == u"postgresql") {
        QStringList values;
        // The joined text looks like "0 / SQL, DMY / postgres". valuesKept tests its beginning for
        // the float digits and its middle for the date style, so the order of these names matters.
        for (const char *name : {"extra_float_digits", "DateStyle", "IntervalStyle"})
            values << queryRows(Conn, QStringLiteral("SHOW ") + QLatin1String(name)).value(0);
        return values.join(QStringLiteral(" / "));
    }
    if (Kind == u"mysql")
        return queryRows(Conn, QStringLiteral("SELECT @@time_zone")).value(0);
    // For the other kinds no setting is watched, so the comparisons of settings see two equal
    // empty texts.
    return QString();
}

// Tables must have run for the kind and found a connection, because Admin and Folder are used here
// without a test. A null result means that no page could be opened.
TestDataPageProperty::Page *TestDataPageProperty::OpenPage(const QString &Kind,
                                                           const QString &Session)
{
    if (m_page && m_page->Kind == Kind && m_page->Session == Session)
        return m_page.get();
    // The old page is closed before the new session is opened, so only one page at a time works on
    // the tables.
    m_page.reset();
    KindTables &tables = m_kinds[Kind];
    auto page = std::make_unique<Page>();
    page->Kind = Kind;
    page->Session = Session;
    page->Connection = OpenSecondSession(*tables.Admin, Kind, *tables.Folder);
    if (!page->Connection)
        return nullptr;
    TMConnection &conn = *page->Connection;
    // The user changes the session first.
    if (Session == u"extra_float_digits")
        conn.ExecuteSQL(QStringLiteral("SET extra_float_digits = 0"));
    else if (Session == u"DateStyle")
        conn.ExecuteSQL(QStringLiteral("SET DateStyle = 'SQL, DMY'"));
    // Read after the user's own change but before the frames exist, so a change made by opening or
    // reading the tables would show up later as a difference.
    page->Settings = Settings(conn, Kind);
    page->Keyed = OpenTableFrame(conn, Kind, tables.Keyed, 100000);
    page->Keyless = OpenTableFrame(conn, Kind, tables.Keyless, 100000);
    for (TDataSetFrame *frame : {page->Keyed.get(), page->Keyless.get()}) {
        frame->show();
        MessageAnswers boxes;
        // A message box during opening counts as a failure even when the call reports success.
        // m_page is still null at this point, so the next test row tries again from the start.
        if (!frame->OpenData(1) || !boxes.Texts.isEmpty())
            return nullptr;
    }
    // The user's zone changes after the page read its rows, before it posts.
    if (Session == u"time_zone") {
        conn.ExecuteSQL(QStringLiteral("SET time_zone = '+05:30'"));
        // Noted again, because the zone was changed after the first reading.
        page->Settings = Settings(conn, Kind);
    }
    m_page = std::move(page);
    return m_page.get();
}

// The value's rows as the server holds them, exactly: "k" rows of the keyed table, "n" of the
// keyless one, each with its id, the value and the other column.
QStringList TestDataPageProperty::ReadBack(const QString &Kind, const TypeCase &Type, int Column_,
                                           int Base, QString &Error)
{
    KindTables &tables = m_kinds[Kind];
    const QString c = Column(Column_);
    // Builds the SELECT for one table. The mark in its first field tells the rows of the two
    // tables apart once they are joined.
    const auto select = [&](const char *Mark, const QString &Table, int From, int To) {
        // Always taken from the keyed table, also for rows of the keyless one, since only the
        // keyed table has a reference row.
        const QString reference = QStringLiteral("(SELECT r.%1 FROM %2 r WHERE r.id = %3)")
                                      .arg(c, tables.Keyed)
                                      .arg(Base);
        const QString exact = QString::fromLatin1(Type.Exact)
                                  .replace(QStringLiteral("%1"), Table + u'.' + c)
                                  .replace(QStringLiteral("%2"), reference);
        // The three texts are filled in by one call, so what is put in is not searched again for
        // marks among them. COALESCE makes a null w equal to an empty one, as in rows where nobody
        // typed into it.
        return QStringLiteral("SELECT '%1' AS t, id, %2 AS v, COALESCE(w, '') AS w FROM %3 "
                              "WHERE id BETWEEN %4 AND %5")
            .arg(QLatin1String(Mark), exact, Table)
            .arg(From)
            .arg(To);
    };
    // The range covers the whole block, for base 10 the ids 10 to 19, so a stray row on a spare id
    // would be seen too. The sorting puts "k" before "n" and then goes by id, which makes the
    // reference row the first line and fits the order in which the expected rows are listed.
    const QString sql = select("k", tables.Keyed, Base, Base + RowsPerValue - 1) +
                        QStringLiteral(" UNION ALL ") +
                        select("n", tables.Keyless, Base, Base + RowsPerValue - 1) +
                        QStringLiteral(" ORDER BY 1, 2");
    if (Kind == u"firebird")
        return ExactRows(*tables.Admin, sql);
    return ClientLines(Kind, RunKindClient(Kind, tables.Admin->Database(), sql + u';', Error));
}

void TestDataPageProperty::valuesKept_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("session");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("base");
    // Only the lists are used here and no server is contacted, so rows exist for kinds that cannot
    // be reached and are skipped when they run.
    for (const QString &kind : Kinds) {
        const std::vector<TypeCase> types = TypesOf(kind);
        const QStringList sessions = SessionsOf(kind);
        for (int s = 0; s < sessions.size(); ++s) {
            int value = 0;
            for (size_t t = 0; t < types.size(); ++t)
                for (const char *literal : types[t].Values) {
                    // Gives tags such as "postgresql DateStyle date 'infinity'"; without a session
                    // the middle part and its space fall away.
                    const QString name =
                        QStringLiteral("%1 %2%3 %4")
                            .arg(kind, sessions[s].isEmpty() ? QString() : sessions[s] + u' ',
                                 QLatin1String(types[t].Name), QString::fromUtf8(literal));
                    QTest::newRow(qPrintable(name))
                        << kind << sessions[s] << int(t) << BaseId(s, value++);
                }
        }
    }
}

// Each value read from the server comes back as it was, whatever way the page is given it.
void TestDataPageProperty::valuesKept()
{
    QFETCH(QString, kind);
    QFETCH(QString, session);
    QFETCH(int, column);
    QFETCH(int, base);
    KindTables *tables = Tables(kind);
    if (!tables->Admin) {
        // A missing server is accepted on a developer's machine, but under CI it fails, so that a
        // kind cannot drop out of the run unnoticed.
        if (underCI())
            QFAIL(qPrintable(QStringLiteral("no live setting for %1 under CI").arg(kind)));
        QSKIP(qPrintable(QStringLiteral("no live setting for %1").arg(kind)));
    }
    QVERIFY2(tables->Error.isEmpty(), qPrintable(tables->Error));
    Page *page = nullptr;
    try {
        page = OpenPage(kind, session);
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    QVERIFY(page);
    TMConnection &conn = *page->Connection;
    const TypeCase &type = tables->Types[size_t(column)];
    const QString name = Column(column);

    // Inside the user's transaction: floats printed with fewer digits, or (1) exactly.
    const bool local = session.startsWith(QLatin1String("local"));
    const QString localDigits = session == u"local 1" ? QStringLiteral("1") : QStringLiteral("0");
    // SET LOCAL lasts until the transaction ends, and the transaction is opened on the page's own
    // connection, so the steps below do their reading and posting inside it.
    if (local) {
        conn.ExecuteSQL(QStringLiteral("BEGIN"));
        conn.ExecuteSQL(QStringLiteral("SET LOCAL extra_float_digits = ") + localDigits);
        conn.ExecuteSQL(QStringLiteral("SET LOCAL DateStyle = 'SQL, DMY'"));
    }
    // The state to compare with after the page's work. In a "local" session it differs from
    // page->Settings, which was read outside the transaction.
    const QString settings = Settings(conn, kind);
    // The user's change holds before the page's work.
    if (session == u"extra_float_digits")
        QVERIFY2(settings.startsWith(QLatin1String("0 / ")), qPrintable(settings));
    if (local)
        QVERIFY2(settings.startsWith(localDigits + QLatin1String(" / ")), qPrintable(settings));
    if (session == u"DateStyle" || local) {
        QVERIFY2(settings.contains(QLatin1String(", DMY")), qPrintable(settings));
        // The whole of the user's DateStyle.
        QVERIFY2(settings.contains(QLatin1String("/ SQL, DMY /")), qPrintable(settings));
    }
    if (session == u"time_zone")
        QCOMPARE(settings, QStringLiteral("+05:30"));

    PageSteps steps{*page->Keyed, *page->Keyless, name, base, {}};
    // Moves to the edited row first, since CurrentCell goes by the current record. Its value is
    // still the one the client inserted.
    QVERIFY(LocateId(*page->Keyed, base + Edited));
    // A binary cell shows a mark, not its value: where it takes typed text (a PostgreSQL
    // bytea), its editor opens with the value as the server spells it, and that is typed.
    const QModelIndex cell = CurrentCell(*page->Keyed, name);
    const bool typeable = cell.flags() & Qt::ItemIsEditable;
    const QString shown = typeable && cell.data(TDataSetModel::IsBlobRole).toBool()
                              ? cell.data(Qt::EditRole).toString()
                              : cell.data(Qt::DisplayRole).toString();
    if (typeable)
        steps.NewRow("typed as shown", base + Typed, shown);
    const QString spelling = tables->Spellings[base];
    // The spelled step is left out when the grid already shows the same text, as it would only
    // repeat the step before it.
    const bool spelled = type.Spelled && spelling != shown;
    if (spelled)
        steps.NewRow("typed as the server spells it", base + Spelled, spelling);
    // Comes before the edits, so the value is copied from a row the page has not posted yet.
    steps.PasteCopy();
    steps.EditedBeside(*page->Keyed, "posted back with a key");
    steps.EditedBeside(*page->Keyless, "posted back without a key");

    // The page leaves the user's settings as they were, and a date means what they say.
    QCOMPARE(Settings(conn, kind), settings);
    if (kind == u"postgresql") {
        // The text '03/04/2021' is 3 April under DMY, month 4, and 4 March under MDY, month 3.
        // This checks the setting by its effect and not only by its name.
        const QString month =
            queryRows(conn, QStringLiteral("SELECT EXTRACT(MONTH FROM '03/04/2021'::date)"))
                .value(0);
        QCOMPARE(month, settings.contains(QLatin1String("DMY")) ? QStringLiteral("4")
                                                                : QStringLiteral("3"));
    }
    if (local) {
        // The commit makes the page's rows visible to the client that reads them back, and it ends
        // the SET LOCAL values, so the session must be back at what it showed when the page was
        // opened.
        conn.ExecuteSQL(QStringLiteral("COMMIT"));
        QCOMPARE(Settings(conn, kind), page->Settings);
    }

    QString error;
    const QStringList stored = ReadBack(kind, type, column, base, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Every row holds the value the client inserted; the edited ones their new other column.
    const QString original = stored.value(0).section(u'|', 2, -2);
    // The first line must be the reference row, because all expected rows are built from its
    // value.
    QVERIFY2(stored.value(0).startsWith(QStringLiteral("k|%1|").arg(base)),
             qPrintable(stored.join(u'\n')));
    QStringList expected;
    // Rows must be added in the order ReadBack sorts them. For base 10 with all steps run, that is
    // k 10, 11, 12, 13, 14 and then n 11.
    const auto row = [&](const char *Table, int Id, const char *W) {
        expected << QStringLiteral("%1|%2|%3|%4")
                        .arg(QLatin1String(Table))
                        .arg(Id)
                        .arg(original, QLatin1String(W));
    };
    row("k", base + Reference, "");
    row("k", base + Edited, "edited");
    // The conditions repeat those under which the steps ran; a step that was left out made no row,
    // so none may be expected.
    if (typeable)
        row("k", base + Typed, "");
    if (spelled)
        row("k", base + Spelled, "");
    row("k", base + Pasted, "");
    row("n", base + Edited, "edited");
    QStringList actual = stored;
    // With any problem noted, the list is longer or different and the comparison fails, with the
    // step's text printed among the stored rows.
    actual << steps.Problems;
    const QString fault = KnownFault(QString::fromUtf8(QTest::currentDataTag()));
    // Must stand before the check it refers to. Should the value come through after all, Qt Test
    // reports an unexpected pass as a failure, which tells that the entry in KnownFault can go.
    if (!fault.isEmpty())
        QEXPECT_FAIL("", qPrintable(fault), Continue);
    QVERIFY2(actual == expected, qPrintable(QStringLiteral("shown %1, spelled %2\nstored:\n%3\n"
                                                           "expected:\n%4")
                                                .arg(shown, spelled ? spelling : QString("-"),
                                                     actual.join(u'\n'), expected.join(u'\n'))));
}

// Creates the application object that the frames and the clipboard need. The moc file is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestDataPageProperty)
#include "tst_datapageproperty.moc"
