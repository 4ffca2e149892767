// Round trips on the servers: a table holding NULLs in every column type, empty and awkward
// texts, large decimals, dates and binary values is exported as an INSERT script with the
// export's own settings, the script runs on an empty copy of the table, and both compare equal
// row by row. The same table exported as delimited text and as XML and imported into empty
// copies compares equal too.

#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "data/export/csvsettingfrm.h"
#include "data/export/mcsvexporter.h"
#include "data/export/msimplexmlexporter.h"
#include "data/export/msqlexporter.h"
#include "data/export/sqlsettingfrm.h"
#include "data/export/valuecodec.h"
#include "data/export/xmlsettingfrm.h"
#include "data/import/csvdatapacketreader.h"
#include "data/import/importthread.h"
#include "data/import/xmldatapacketreader.h"
#include "exporttestdata.h"
#include "roundtripfiles.h"
#include "platform/dataset/field.h"
#include "platform/textreader.h"
#include "support/errorboxes.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QtTest>
#include <functional>

namespace
{

struct ServerCase {
    QString Protocol;
    TDatabaseKind Kind = 0;
    // The column list of both tables ({t} is the table name); the first column is the key.
    QString Columns;
    // Rows as SQL value lists, in key order.
    QStringList Rows;
};

ServerCase PostgreSQLCase()
{
    return {
        QStringLiteral("postgresql"),
        DatabaseKind::PostgreSQL,
        QStringLiteral(
            "id integer PRIMARY KEY, s varchar(100), m text, d numeric(30,10), "
            "f double precision, dt date, ts timestamp(6), tz timestamptz, "
            "tm time, b boolean, c money, u uuid, bin bytea, \"Mixed\" text, \"mixed\" text, "
            "w text, fs double precision, ns numeric, bc date, t24 time"),
        {QStringLiteral("1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                        "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL"),
         QStringLiteral("2, '', '', 0, 0, '1899-12-30', '1899-12-30 00:00:00', "
                        "'2020-01-01 00:00:00+00', '00:00:00', false, 0, "
                        "'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11', ''::bytea, '', 'x', ' ', '-0', "
                        "'NaN', '0044-03-15 BC', "
                        "'24:00:00'"),
         QStringLiteral("3, 'O''Neil \"q\" back\\slash; semi' || chr(13) || chr(10) || "
                        "'line', 'Gr\u00fc\u00dfe \u2013 \u4e2d\u6587 \U0001F600' || chr(10), "
                        "12345678901234567890.0123456789, 0.1, '2020-02-29', "
                        "'2021-06-30 23:59:59.123456', '2021-06-30 23:59:59.5+05:30', "
                        "'13:14:15.25', true, 1234567.89, NULL, "
                        "'\\x00ff275c0d0a41'::bytea, 'A', 'a', chr(1) || chr(31) || "
                        "'<&>' || chr(9), '-Infinity', '-0.000', '12345-06-07', '00:00:00.5'"),
         QStringLiteral("4, ';', '\\', -99999999999999999999.9999999999, -1.5e300, "
                        "'0001-01-01', '9999-12-31 23:59:59', NULL, '23:59:59', NULL, "
                        "-0.01, NULL, '\\x27'::bytea, NULL, '', chr(13) || chr(10) || ' ', 'NaN', "
                        "'1e-300', '4713-01-01 BC', NULL"),
         // What COPY's text format escapes or reads as a mark.
         QStringLiteral("5, '\\N', 'a' || chr(9) || 'b\\.' || chr(10) || '\\.' || chr(13), NULL, "
                        "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '\\\\N', "
                        "'\\' || chr(9) || '\\t', chr(9), NULL, NULL, NULL, NULL")}};
}

ServerCase MySQLCase()
{
    return {QStringLiteral("mysql"),
            DatabaseKind::MySQL,
            QStringLiteral("id int PRIMARY KEY, s varchar(100), m text, d decimal(30,10), "
                           "f double, dt date, ts datetime(6), tm time, b boolean, "
                           "bin varbinary(100), lb longblob, fb binary(4), w text"),
            {QStringLiteral("1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                            "NULL"),
             QStringLiteral("2, '', '', 0, 0, '1899-12-30', '1899-12-30 00:00:00', '00:00:00', "
                            "false, X'', X'', X'00000000', ' '"),
             QStringLiteral("3, CONCAT('O''Neil \"q\" back\\\\slash; semi', CHAR(13), CHAR(10), "
                            "'line'), CONCAT('Gr\u00fc\u00dfe \u2013 \u4e2d\u6587 \U0001F600', "
                            "CHAR(10)), 12345678901234567890.0123456789, 0.1, '2020-02-29', "
                            "'2021-06-30 23:59:59.123456', '13:14:15', true, X'00FF275C0D0A41', "
                            "X'5C27', X'41FF0D0A', CONCAT('a', CHAR(0), CHAR(1), 'b')"),
             QStringLiteral("4, ';', '\\\\', -99999999999999999999.9999999999, -1.5e300, "
                            "'1000-01-01', '9999-12-31 23:59:59', '-838:59:59', NULL, X'27', "
                            "NULL, NULL, CONCAT(CHAR(9), CHAR(13), CHAR(10))")}};
}

ServerCase FirebirdCase()
{
    return {
        QStringLiteral("firebird-1.5"),
        DatabaseKind::Firebird,
        QStringLiteral("ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(100) CHARACTER SET UTF8, "
                       "M BLOB SUB_TYPE TEXT CHARACTER SET UTF8, D NUMERIC(18,4), "
                       "F DOUBLE PRECISION, DT DATE, TS TIMESTAMP, TM TIME, B BOOLEAN, "
                       "BIN BLOB SUB_TYPE BINARY, VB VARCHAR(10) CHARACTER SET OCTETS, "
                       "\"Mixed\" VARCHAR(10) CHARACTER SET UTF8, \"MIXED\" VARCHAR(10) "
                       "CHARACTER SET UTF8, W VARCHAR(10) CHARACTER SET UTF8"),
        {QStringLiteral("1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                        "NULL, NULL"),
         QStringLiteral("2, '', '', 0, 0, '1899-12-30', '1899-12-30 00:00:00', '00:00:00', "
                        "false, x'', x'', '', 'x', ' '"),
         QStringLiteral("3, 'O''Neil \"q\" back\\slash; semi' || ASCII_CHAR(13) || "
                        "ASCII_CHAR(10) || 'line', 'Gr\u00fc\u00dfe \u2013 \u4e2d\u6587 "
                        "\U0001F600' || ASCII_CHAR(10), 99999999999999.9999, 0.1, "
                        "'2020-02-29', '2021-06-30 23:59:59.1234', '13:14:15.25', true, "
                        "x'00FF275C0D0A41', x'5C27', 'A', 'B', ASCII_CHAR(1) || ASCII_CHAR(31)"),
         QStringLiteral("4, ';', '\\', -99999999999999.9999, -1.5e300, '0001-01-01', "
                        "'9999-12-31 23:59:59', '23:59:59', NULL, x'27', NULL, NULL, '', "
                        "ASCII_CHAR(9) || ASCII_CHAR(10)")}};
}

ServerCase SQLiteCase()
{
    return {
        QStringLiteral("sqlite"),
        DatabaseKind::SQLite,
        QStringLiteral("id INTEGER PRIMARY KEY, s VARCHAR(100), m TEXT, d DECIMAL(30,10), "
                       "f DOUBLE, dt DATE, ts DATETIME, b BOOLEAN, bin BLOB, w TEXT"),
        {QStringLiteral("1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL"),
         QStringLiteral("2, '', '', 0, 0, '1899-12-30', '1899-12-30 00:00:00', 0, X'', ' '"),
         QStringLiteral("3, 'O''Neil \"q\" back\\slash; semi' || char(13, 10) || 'line', "
                        "'Gr\u00fc\u00dfe \u2013 \u4e2d\u6587 \U0001F600' || char(10), "
                        "'12345678901234567890.0123456789', 0.1, '2020-02-29', "
                        "'2021-06-30 23:59:59.123', 1, X'00FF275C0D0A41', char(1, 31) || 'x'"),
         QStringLiteral("4, ';', '\\', -99999999999999999999.9999999999, -1.5e300, "
                        "'0001-01-01', '9999-12-31 23:59:59', NULL, X'27', char(9, 0, 13, 10)")}};
}

// Drops the tables a test made, when it ends.
struct TablesDropped {
    TMConnection &Connection;
    QStringList Tables;
    ~TablesDropped()
    {
        for (const QString &t : Tables) {
            try {
                Connection.ExecuteSQL(QStringLiteral("DROP TABLE ") + t);
                if (!Connection.AutoCommit())
                    Connection.Commit();
            } catch (...) {
            }
        }
    }
};

void Configure(TMConnection &Connection, const QString &Protocol,
               const TestSupport::LiveSetting &Live)
{
    TestSupport::configureLive(Connection, Protocol, Live);
    if (Protocol.startsWith(QLatin1String("firebird")))
        Connection.SetConnectMethod(1);
}

QList<TRecordValues> ReadRows(TMConnection &Connection, const QString &Table, QStringList *Names,
                              QList<TFieldType> *Types)
{
    TMReadOnlyQuery query(&Connection);
    query.OpenSQL(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(Table));
    QList<TRecordValues> rows;
    for (query.First(); !query.Eof(); query.Next()) {
        TRecordValues row;
        // Copies: the cells point into the query's result, which goes with the query.
        for (int i = 0; i < query.FieldCount(); ++i) {
            TCell cell = query.CurrentCell(i);
            cell.value = QByteArray(cell.value.constData(), cell.value.size());
            row << cell;
        }
        rows << row;
    }
    if (Names)
        for (int i = 0; i < query.FieldCount(); ++i)
            *Names << query.Fields()[i]->FieldName();
    if (Types)
        for (int i = 0; i < query.FieldCount(); ++i)
            *Types << query.Fields()[i]->DataType();
    return rows;
}

// Writes the rows of Query as the INSERT script for Table, with the settings the export frame
// gives; the number of rows written.
qint64 WriteScript(TDataSet &Query, TDatabaseKind Kind, const QString &Table, const QString &File)
{
    TSQLSettingFrame settings;
    TMSQLExporter exporter;
    settings.ApplyTo(exporter, Kind);
    exporter.FormatSettings().TableName = Table;
    exporter.Dataset = &Query;
    exporter.FileName = File;
    return exporter.Execute();
}

using RoundTrip::ExportAndOpen;
using RoundTrip::Format;
using RoundTrip::Import;

QString FormatName(Format F)
{
    return F == Format::Csv           ? QStringLiteral("delimited text")
           : F == Format::XmlElements ? QStringLiteral("XML elements")
                                      : QStringLiteral("XML attributes");
}

QString Show(const TCell &Cell)
{
    return Cell.null ? QStringLiteral("NULL") : QString::fromLatin1(Cell.value.toHex());
}

} // namespace

class TestExportRoundTrip : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void bulkReadWritesTheSameFile_data();
    void bulkReadWritesTheSameFile();
    void invalidUtf8IsSaid_data();
    void invalidUtf8IsSaid();
    void sqliteScriptKeepsStorageClasses();
    void storageClassesOfRowsReadInBatches();
    void blobInUntypedColumn_data();
    void blobInUntypedColumn();
    void sqliteClassesThroughFiles_data();
    void sqliteClassesThroughFiles();
    void firebirdDoublesComeBack();

private:
    TestSupport::TempFolder m_folder;
};

void TestExportRoundTrip::roundTrip_data()
{
    QTest::addColumn<int>("server");
    QTest::newRow("postgresql") << 0;
    QTest::newRow("mariadb") << 1;
    QTest::newRow("firebird") << 2;
    QTest::newRow("sqlite") << 3;
}

void TestExportRoundTrip::roundTrip()
{
    QFETCH(int, server);
    TMConnection conn;
    ServerCase c;
    switch (server) {
    case 0: {
        QUORNELL_REQUIRE_LIVE(pg, TestSupport::Server::PostgreSQL);
        c = PostgreSQLCase();
        Configure(conn, c.Protocol, pg);
        break;
    }
    case 1: {
        QUORNELL_REQUIRE_LIVE(my, TestSupport::Server::MySQL);
        c = MySQLCase();
        Configure(conn, c.Protocol, my);
        break;
    }
    case 2: {
        QUORNELL_REQUIRE_LIVE(fb, TestSupport::Server::Firebird);
        c = FirebirdCase();
        Configure(conn, c.Protocol, fb);
        break;
    }
    default:
        c = SQLiteCase();
        conn.SetProtocol(c.Protocol);
        conn.SetDatabase(m_folder.newSQLiteFile());
        break;
    }
    conn.Connect();
    const bool upper = c.Kind == DatabaseKind::Firebird;
    auto name = [&](const QString &Base) {
        const QString n = TestSupport::uniqueName(Base);
        return upper ? n.toUpper() : n;
    };
    const QString source = name(QStringLiteral("xs"));
    const QString copy = name(QStringLiteral("xc"));
    const QString tableOptions =
        c.Kind == DatabaseKind::MySQL ? QStringLiteral(" CHARACTER SET utf8mb4") : QString();
    TablesDropped cleanup{conn, {}};
    for (const QString &table : {source, copy}) {
        conn.ExecuteSQL(
            QStringLiteral("CREATE TABLE %1 (%2)%3").arg(table, c.Columns, tableOptions));
        cleanup.Tables << table;
    }
    for (const QString &row : c.Rows)
        conn.ExecuteSQL(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(source, row));
    if (!conn.AutoCommit())
        conn.Commit();

    // The INSERT script, with the settings the export frame gives.
    TMReadOnlyQuery query(&conn);
    query.OpenSQL(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(source));
    const QString script = m_folder.file(source + QStringLiteral(".sql"));
    QCOMPARE(WriteScript(query, c.Kind, copy, script), qint64(c.Rows.size()));
    const QString text = QString::fromUtf8(TestSupport::readFile(script));
    try {
        conn.ExecuteScript(text, QStringLiteral(";"));
    } catch (const Exception &e) {
        QFAIL(qPrintable(e.message() + QStringLiteral("\n") + text));
    }

    QStringList names;
    QList<TFieldType> types;
    const QList<TRecordValues> expected = ReadRows(conn, source, &names, &types);
    const QList<TRecordValues> actual = ReadRows(conn, copy, nullptr, nullptr);
    QCOMPARE(actual.size(), expected.size());
    for (int r = 0; r < expected.size(); ++r)
        for (int f = 0; f < expected[r].size(); ++f)
            QVERIFY2(
                actual[r][f] == expected[r][f],
                qPrintable(QStringLiteral("row %1 %2: %3 instead of %4\n%5")
                               .arg(r + 1)
                               .arg(names[f], Show(actual[r][f]), Show(expected[r][f]), text)));

    // The same rows exported as delimited text and as XML (elements, attributes) with the
    // export's settings and imported with the import's defaults into empty copies.
    for (const Format format : {Format::Csv, Format::XmlElements, Format::XmlAttributes}) {
        const QString into = name(QStringLiteral("xi"));
        conn.ExecuteSQL(
            QStringLiteral("CREATE TABLE %1 (%2)%3").arg(into, c.Columns, tableOptions));
        cleanup.Tables << into;
        if (!conn.AutoCommit())
            conn.Commit();
        const QString file = m_folder.file(into + QStringLiteral(".txt"));
        auto formats = std::make_unique<TImportFormatSettings>();
        const std::unique_ptr<TMDataPacketReader> reader =
            ExportAndOpen(format, query, file, *formats);
        const QString what = FormatName(format) + QStringLiteral("\n") +
                             QString::fromUtf8(TestSupport::readFile(file));
        QStringList boxes;
        const TImportResult result = Import(conn, into, *reader, names, std::move(formats), boxes);
        QVERIFY2(result.Failed == 0 && boxes.isEmpty(),
                 qPrintable(result.Errors.join(u'\n') + boxes.join(u'\n') + what));
        const QList<TRecordValues> imported = ReadRows(conn, into, nullptr, nullptr);
        QCOMPARE(imported.size(), expected.size());
        for (int r = 0; r < expected.size(); ++r)
            for (int f = 0; f < expected[r].size(); ++f)
                QVERIFY2(imported[r][f] == expected[r][f],
                         qPrintable(
                             QStringLiteral("row %1 %2: %3 instead of %4\n%5")
                                 .arg(r + 1)
                                 .arg(names[f], Show(imported[r][f]), Show(expected[r][f]), what)));
    }
}

namespace
{
// A row for each format the program writes and reads back.
void FormatRows()
{
    QTest::addColumn<int>("format");
    for (const Format f : {Format::Csv, Format::XmlElements, Format::XmlAttributes})
        QTest::newRow(qPrintable(FormatName(f))) << int(f);
}
} // namespace

void TestExportRoundTrip::invalidUtf8IsSaid_data()
{
    FormatRows();
}

// SQLite text may hold bytes that are no UTF-8. The file keeps them as they are, and the import
// refuses that value saying why, in every format, instead of writing U+FFFD.
void TestExportRoundTrip::invalidUtf8IsSaid()
{
    QFETCH(int, format);
    TMConnection conn;
    conn.SetProtocol(QStringLiteral("sqlite"));
    conn.SetDatabase(m_folder.newSQLiteFile());
    conn.Connect();
    conn.ExecuteSQL(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, s TEXT)"));
    conn.ExecuteSQL(QStringLiteral("CREATE TABLE u (id INTEGER PRIMARY KEY, s TEXT)"));
    // The rest of the file is UTF-8 beyond doubt.
    conn.ExecuteSQL(QStringLiteral("INSERT INTO t VALUES (1, 'Gr\u00fc\u00dfe'), "
                                   "(2, 'a' || CAST(X'FF' AS TEXT) || 'b')"));
    TMReadOnlyQuery query(&conn);
    query.OpenSQL(QStringLiteral("SELECT * FROM t ORDER BY 1"));
    const QString file = m_folder.file(TestSupport::uniqueName(QStringLiteral("bad")));
    auto formats = std::make_unique<TImportFormatSettings>();
    const std::unique_ptr<TMDataPacketReader> reader =
        ExportAndOpen(Format(format), query, file, *formats);
    const QByteArray written = TestSupport::readFile(file);
    QVERIFY2(!written.contains("\xEF\xBF\xBD"), written.constData());
    QStringList boxes;
    const TImportResult result =
        Import(conn, QStringLiteral("u"), *reader, {"id", "s"}, std::move(formats), boxes);
    QCOMPARE(result.Failed, 1);
    const QString said = result.Errors.join(u'\n') + boxes.join(u'\n');
    QVERIFY2(said.contains(QLatin1String("no valid UTF-8")), qPrintable(said));
    const QList<TRecordValues> imported = ReadRows(conn, QStringLiteral("u"), nullptr, nullptr);
    QCOMPARE(imported.size(), 1);
    QCOMPARE(imported[0][1].value, QStringLiteral("Gr\u00fc\u00dfe").toUtf8());
}

namespace
{

// Each value of a SQLite table as typeof(), quote() and hex() show it, row by row, read by
// SQLite's command-line client (whose quote() tells every double apart but the zeros, which
// ieee754() does).
QStringList StorageClasses(const QString &Client, const QString &File, const QStringList &Columns,
                           const QString &Table = QStringLiteral("odd"))
{
    QStringList parts;
    for (const QString &c : Columns)
        parts << QStringLiteral("'%1=' || typeof(%1) || ' ' || quote(%1) || ' ' || hex(%1) || "
                                "CASE typeof(%1) WHEN 'real' THEN ' ' || ieee754(%1) ELSE '' END")
                     .arg(c);
    QProcess read;
    read.start(Client,
               {QStringLiteral("-batch"), File,
                QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(parts.join(u','), Table)});
    if (!read.waitForFinished(60000) || read.exitCode() != 0)
        return {QString::fromUtf8(read.readAllStandardError())};
    return QString::fromUtf8(read.readAllStandardOutput()).split(u'\n');
}

} // namespace

// SQLite keeps a storage class per value, whatever the column declares, as the applications
// that own such files rely on (42 <> '42'). The INSERT script, run by SQLite's own command-line
// client into an empty copy, gives every value back in its own class: an integer as an integer
// (also the largest), a real as the same real (infinities too), text as text (also in a BLOB or
// a REAL column, and text that is no UTF-8), a blob as a blob.
void TestExportRoundTrip::sqliteScriptKeepsStorageClasses()
{
    const QString client = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (client.isEmpty())
        QSKIP("SQLite's command-line client is not installed");
    const QString create =
        QStringLiteral("CREATE TABLE odd (id integer primary key, v, b BLOB, r REAL, t TEXT, "
                       "d DATETIME, n NUMERIC(12,2), f BOOLEAN, i INTEGER)");
    const QStringList columns = {"id", "v", "b", "r", "t", "d", "n", "f", "i"};
    const QStringList rows = {
        "1, 42, '', 4.25, '42', '2021-06-30 23:59:59.500', 5, 5, 'abc'",
        "2, 4.25, 'textinblob', '12abc', X'00FF', '2020-01-01', 12.5, 'yes', 1.5",
        "3, 9223372036854775807, X'DEADBEEF', 1e300, 'x', 2459000.5, "
        "9223372036854775807, 0, -9223372036854775808",
        "4, 'text', X'', 9e999, '', 20200101, 'n/a', NULL, NULL",
        "5, X'DEADBEEF', 42, -9e999, NULL, NULL, NULL, 1.0, 7",
        "6, '', NULL, 4.0, 'a' || CAST(X'FF' AS TEXT), NULL, NULL, NULL, NULL",
        "7, NULL, 1.5, 0.1, NULL, NULL, NULL, NULL, NULL",
        "8, 1e300, 'a' || CAST(X'FF' AS TEXT), 2.2250738585072014e-308, NULL, NULL, NULL, "
        "NULL, NULL",
        "9, 4.0, X'00', -1.5e-300, NULL, NULL, NULL, NULL, NULL",
        "10, -9223372036854775808, NULL, '2020-01-01', NULL, NULL, NULL, NULL, NULL",
        "11, 0.30000000000000004, NULL, 'notanumber', NULL, NULL, NULL, NULL, NULL",
        "12, 9e999, NULL, 5e-324, NULL, NULL, NULL, NULL, NULL"};
    const QString source = m_folder.newSQLiteFile();
    {
        TMConnection conn;
        conn.SetProtocol(QStringLiteral("sqlite"));
        conn.SetDatabase(source);
        conn.Connect();
        conn.ExecuteSQL(create);
        for (const QString &row : rows)
            conn.ExecuteSQL(QStringLiteral("INSERT INTO odd VALUES (%1)").arg(row));
        TMReadOnlyQuery query(&conn);
        query.OpenSQL(QStringLiteral("SELECT * FROM odd ORDER BY id"));
        const QString file =
            m_folder.file(TestSupport::uniqueName(QStringLiteral("odd")) + QStringLiteral(".sql"));
        QCOMPARE(WriteScript(query, DatabaseKind::SQLite, QStringLiteral("odd"), file),
                 qint64(rows.size()));
        const QString copy = m_folder.newSQLiteFile();
        QProcess make;
        make.start(client, {copy, create + u';'});
        QVERIFY(make.waitForFinished(60000));
        QVERIFY2(make.exitCode() == 0, make.readAllStandardError().constData());
        QProcess run;
        run.setStandardInputFile(file);
        run.start(client, {QStringLiteral("-bail"), copy});
        QVERIFY(run.waitForFinished(60000));
        const QByteArray script = TestSupport::readFile(file);
        const QByteArray errors = run.readAllStandardError();
        QVERIFY2(run.exitCode() == 0 && errors.isEmpty(), (errors + script).constData());
        const QStringList expected = StorageClasses(client, source, columns);
        const QStringList actual = StorageClasses(client, copy, columns);
        QCOMPARE(expected.size(), rows.size() + 1);
        QCOMPARE(actual.size(), expected.size());
        for (int r = 0; r < expected.size(); ++r)
            QVERIFY2(actual[r] == expected[r],
                     qPrintable(actual[r] + QStringLiteral("\ninstead of\n") + expected[r] +
                                QStringLiteral("\n") + QString::fromUtf8(script)));
    }
}

// A data page reads its rows in batches and moves older ones to a file: their values keep their
// storage classes there too.
void TestExportRoundTrip::storageClassesOfRowsReadInBatches()
{
    TMConnection conn;
    conn.SetProtocol(QStringLiteral("sqlite"));
    conn.SetDatabase(m_folder.newSQLiteFile());
    conn.Connect();
    conn.ExecuteSQL(QStringLiteral("CREATE TABLE odd (id INTEGER PRIMARY KEY, v)"));
    conn.ExecuteSQL(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
        "INSERT INTO odd SELECT i, CASE i % 4 WHEN 0 THEN i WHEN 1 THEN CAST(i AS TEXT) "
        "WHEN 2 THEN CAST(i AS BLOB) ELSE i + 0.5 END FROM n"));
    TMReadOnlyQuery query(&conn);
    query.BatchRows = 50;
    query.RowWindowBytes = 1;
    query.OpenSQL(QStringLiteral("SELECT * FROM odd ORDER BY id"));
    // Scrolled through, as a page is.
    while (query.MoreRows())
        query.FetchMoreRows(50);
    QVERIFY(query.SpilledRows() > 0);
    const QString file = m_folder.file(TestSupport::uniqueName(QStringLiteral("batches")));
    QCOMPARE(WriteScript(query, DatabaseKind::SQLite, QStringLiteral("odd"), file), qint64(400));
    const QByteArray script = TestSupport::readFile(file);
    for (int i = 1; i <= 400; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray value = i % 4 == 0   ? n
                                 : i % 4 == 1 ? '\'' + n + '\''
                                 : i % 4 == 2 ? "X'" + n.toHex().toUpper() + '\''
                                              : n + ".5";
        const QByteArray statement = " VALUES (" + n + ", " + value + ");";
        QVERIFY2(script.contains(statement), statement.constData());
    }
}

void TestExportRoundTrip::blobInUntypedColumn_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("written");
    // Hexadecimal as binary columns are written, and base64 typed bin.base64.
    QTest::newRow("delimited text") << int(Format::Csv) << QByteArray("0xDEADBEEFFF00");
    QTest::newRow("XML elements") << int(Format::XmlElements)
                                  << QByteArray("dt:dt=\"bin.base64\">3q2+7/8A<");
    QTest::newRow("XML attributes")
        << int(Format::XmlAttributes) << QByteArray("v=\"bin.base64:3q2+7/8A\"");
}

// A SQLite blob in a column that declares no binary type goes in the binary form the import
// reads, never as raw bytes (a file that is no UTF-8) or as text.
void TestExportRoundTrip::blobInUntypedColumn()
{
    QFETCH(int, format);
    QFETCH(QByteArray, written);
    TMConnection conn;
    conn.SetProtocol(QStringLiteral("sqlite"));
    conn.SetDatabase(m_folder.newSQLiteFile());
    conn.Connect();
    conn.ExecuteSQL(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v)"));
    conn.ExecuteSQL(
        QStringLiteral("INSERT INTO t VALUES (1, 'text'), (2, X'DEADBEEFFF00'), (3, 42)"));
    TMReadOnlyQuery query(&conn);
    query.OpenSQL(QStringLiteral("SELECT * FROM t ORDER BY 1"));
    const QString file = m_folder.file(TestSupport::uniqueName(QStringLiteral("blob")));
    auto formats = std::make_unique<TImportFormatSettings>();
    const std::unique_ptr<TMDataPacketReader> reader =
        ExportAndOpen(Format(format), query, file, *formats);
    const QByteArray bytes = TestSupport::readFile(file);
    QVERIFY2(TextReader::ScanUtf8(bytes).BadSequences == 0 && !bytes.contains('\0'),
             bytes.toHex().constData());
    QVERIFY2(bytes.contains(written), bytes.constData());
    // The other values as they were.
    QVERIFY2(bytes.contains("text") && bytes.contains("42"), bytes.constData());
}

void TestExportRoundTrip::sqliteClassesThroughFiles_data()
{
    FormatRows();
}

// SQLite keeps each value's class whatever its column declares: texts, numbers and reals in a
// BLOB column, texts in number columns, whole reals, -0.0 and infinities without a type come
// back as they were; a text "inf" stays a text beside a real infinity. Dates and times are the
// values SQLite holds, never ones a date parse made of them: integers stay integers, texts keep
// their offsets, "T", "Z" and nanoseconds. Only XML says that an empty text or a blob stands in
// a number column (a delimited file has no way to tell "" from NULL there, or a blob from a
// text of hexadecimal digits), and that a text in a column without a type spells a number or
// a binary value. SQLite's own client reads both tables.
void TestExportRoundTrip::sqliteClassesThroughFiles()
{
    QFETCH(int, format);
    const QString client = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (client.isEmpty())
        QSKIP("SQLite's command-line client is not installed");
    TMConnection conn;
    conn.SetProtocol(QStringLiteral("sqlite"));
    conn.SetDatabase(m_folder.newSQLiteFile());
    conn.Connect();
    const QStringList names = {"id", "v", "b", "r", "i", "t", "d", "dt", "tm"};
    const QString columns = QStringLiteral("id integer primary key, v, b BLOB, r REAL, i INTEGER, "
                                           "t TEXT, d DATE, dt DATETIME, tm TIME");
    conn.ExecuteSQL(QStringLiteral("CREATE TABLE odd (%1)").arg(columns));
    conn.ExecuteSQL(QStringLiteral("CREATE TABLE copy (%1)").arg(columns));
    // Rows from the key on; the columns left out are NULL.
    QStringList rows = {
        "1, 42, '', '12abc', 'x'",
        "2, 4.25, 'textinblob', '2020-01-01', 2.5",
        "3, 9223372036854775807, X'DEADBEEF', 1.5, 7",
        "4, X'DEADBEEF', NULL, 'notanumber', NULL",
        "5, 'it''s \"q\"', 7, 0.1, '2020-01-01'",
        "6, 1.0, 1.0, 3, -9223372036854775808",
        "7, 1e300, X'', 1e-300, 'a b'",
        "8, -9223372036854775808, 2.5, NULL, NULL",
        "9, '', 'x', NULL, NULL",
        "10, NULL, NULL, NULL, NULL",
        "11, -0.0, -0.0, 9e999, 9e999, '0x41', 1, 12, 1",
        "12, 9e999, -9e999, 'inf', -9e999, 'bin.hex:41', 31, 31, 12",
        "13, -9e999, 9e999, '-inf', 'inf', 'bin.base64:QQ==', '2021-06-30 23:59:59+02:00', "
        "'2021-06-30T23:59:59Z', '23:59'",
        "14, NULL, NULL, 'Infinity', 'NaN', 'inf', '12', '2021-06-30 23:59:59.123456789', "
        "'23:59:59.123456789'",
        "15, NULL, NULL, -9e999, NULL, '-0.0', 2459000.5, '2021-06-30', '1'",
        "16, NULL, NULL, NULL, NULL, '9.0e+999', '2021-06-30 23:59:59-05:30', '31', "
        "'12:00 PM'"};
    if (Format(format) != Format::Csv)
        rows << "21, NULL, NULL, '', ''"
             << "22, NULL, NULL, X'00', X'01FF'"
             << "23, '0x41', 'bin.hex:41', NULL, NULL, '0x41', ''"
             << "24, 'bin.hex:41', 'bin.base64:QQ==', NULL, NULL, NULL, X'41'"
             << "25, 'bin.base64:QQ==', '0x41', NULL, NULL, 'bin.hex:41'"
             << "26, '42', '-0.0', NULL, NULL, 'bin.base64:QQ=='"
             << "27, '9.0e+999', '4.0', NULL, NULL, NULL"
             << "28, '-0.0', '1e300', NULL, NULL, NULL";
    for (QString row : rows) {
        for (qsizetype n = row.count(u',') + 1; n < names.size(); ++n)
            row += QStringLiteral(", NULL");
        conn.ExecuteSQL(QStringLiteral("INSERT INTO odd VALUES (%1)").arg(row));
    }
    TMReadOnlyQuery query(&conn);
    query.OpenSQL(QStringLiteral("SELECT * FROM odd ORDER BY id"));
    const QString file = m_folder.file(TestSupport::uniqueName(QStringLiteral("classes")));
    auto formats = std::make_unique<TImportFormatSettings>();
    const std::unique_ptr<TMDataPacketReader> reader =
        ExportAndOpen(Format(format), query, file, *formats);
    const QString what = QString::fromUtf8(TestSupport::readFile(file));
    QStringList boxes;
    const TImportResult result =
        Import(conn, QStringLiteral("copy"), *reader, names, std::move(formats), boxes);
    QVERIFY2(result.Failed == 0 && boxes.isEmpty(),
             qPrintable(result.Errors.join(u'\n') + boxes.join(u'\n') + what));
    QCOMPARE(result.Imported, qint64(rows.size()));
    const QStringList expected =
        StorageClasses(client, conn.Database(), names, QStringLiteral("odd"));
    const QStringList actual =
        StorageClasses(client, conn.Database(), names, QStringLiteral("copy"));
    QCOMPARE(actual.size(), expected.size());
    for (int r = 0; r < expected.size(); ++r)
        QVERIFY2(actual[r] == expected[r], qPrintable(actual[r] + QStringLiteral("\ninstead of\n") +
                                                      expected[r] + QStringLiteral("\n") + what));
}

// Firebird's parser reads some doubles' shortest texts as another value (-1.5e-300 typed is
// stored as -1.4999999999999998e-300, whose text it refuses as out of range) or refuses them
// (the least normal and the subnormal doubles). The INSERT script gives every double back bit
// for bit; ordinary doubles are written as before.
void TestExportRoundTrip::firebirdDoublesComeBack()
{
    QUORNELL_REQUIRE_LIVE(fb, TestSupport::Server::Firebird);
    TMConnection conn;
    Configure(conn, QStringLiteral("firebird-1.5"), fb);
    conn.Connect();
    const QString source = TestSupport::uniqueName(QStringLiteral("xd")).toUpper();
    const QString copy = TestSupport::uniqueName(QStringLiteral("xe")).toUpper();
    TablesDropped cleanup{conn, {}};
    for (const QString &table : {source, copy}) {
        conn.ExecuteSQL(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, "
                                       "F DOUBLE PRECISION)")
                            .arg(table));
        cleanup.Tables << table;
    }
    const QString two = QStringLiteral("POWER(CAST(2 AS DOUBLE PRECISION), %1)");
    const QStringList values = {"-1.5e-300",
                                two.arg(-1022),
                                "1e308",
                                "0.1",
                                two.arg(-1074),
                                QStringLiteral("-3 * ") + two.arg(-1070),
                                "1.7976931348623157e308",
                                "1.5",
                                "3 * 1e-300",
                                "123456789.125"};
    for (int i = 0; i < values.size(); ++i)
        conn.ExecuteSQL(
            QStringLiteral("INSERT INTO %1 VALUES (%2, %3)").arg(source).arg(i + 1).arg(values[i]));
    if (!conn.AutoCommit())
        conn.Commit();

    TMReadOnlyQuery query(&conn);
    query.OpenSQL(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(source));
    const QString script = m_folder.file(source + QStringLiteral(".sql"));
    QCOMPARE(WriteScript(query, DatabaseKind::Firebird, copy, script), qint64(values.size()));
    query.Close();
    const QString text = QString::fromUtf8(TestSupport::readFile(script));
    // Ordinary doubles byte for byte as before.
    for (const char *literal : {"(3, 1e+308)", "(4, 0.1)", "(7, 1.7976931348623157e+308)",
                                "(8, 1.5)", "(10, 123456789.125)"})
        QVERIFY2(text.contains(QLatin1String(literal)), qPrintable(text));
    try {
        conn.ExecuteScript(text, QStringLiteral(";"));
        if (!conn.AutoCommit())
            conn.Commit();
    } catch (const Exception &e) {
        QFAIL(qPrintable(e.message() + QStringLiteral("\n") + text));
    }
    const QList<TRecordValues> expected = ReadRows(conn, source, nullptr, nullptr);
    const QList<TRecordValues> actual = ReadRows(conn, copy, nullptr, nullptr);
    QCOMPARE(actual.size(), expected.size());
    for (int r = 0; r < expected.size(); ++r)
        QVERIFY2(actual[r][1] == expected[r][1],
                 qPrintable(QStringLiteral("row %1: %2 instead of %3\n%4")
                                .arg(r + 1)
                                .arg(QString::fromLatin1(actual[r][1].value),
                                     QString::fromLatin1(expected[r][1].value), text)));
}

using TMakeExporter = std::function<std::unique_ptr<TCustomFileExporter>()>;
Q_DECLARE_METATYPE(TMakeExporter)

void TestExportRoundTrip::bulkReadWritesTheSameFile_data()
{
    QTest::addColumn<TMakeExporter>("make");
    QTest::newRow("delimited text, defaults") << TMakeExporter([] {
        auto e = std::make_unique<TMCSVExporter>();
        TCSVSettingFrame().ApplyTo(*e);
        return std::unique_ptr<TCustomFileExporter>(std::move(e));
    });
    QTest::newRow("delimited text, every option changed") << TMakeExporter([] {
        auto e = std::make_unique<TMCSVExporter>();
        TCSVSettingFrame().ApplyTo(*e);
        TMCSVFormatSettings &s = e->FormatSettings();
        s.FieldDelimiter = QStringLiteral("\t");
        s.RowDelimiter = QStringLiteral("\n");
        s.StringQuoteChar = QStringLiteral("'");
        s.QuoteStrings = qsAlways;
        s.HeaderRow = false;
        s.DateFormat = QStringLiteral("dd.mm.yyyy");
        s.TimeFormat = QStringLiteral("h:nn am/pm");
        s.DateTimeFormat = QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz");
        s.DecimalSeparator = u',';
        s.ThousandSeparator = u'.';
        s.CurrencySymbol = QStringLiteral("\u20ac");
        s.IntegerFormat = QStringLiteral("#,##0");
        s.BooleanTrue = QStringLiteral("Ja");
        s.BooleanFalse = QStringLiteral("Nein");
        return std::unique_ptr<TCustomFileExporter>(std::move(e));
    });
    QTest::newRow("delimited text, display text") << TMakeExporter([] {
        auto e = std::make_unique<TMCSVExporter>();
        TCSVSettingFrame().ApplyTo(*e);
        e->FormatSettings().UseDisplayText = true;
        e->FormatSettings().FieldDelimiter = QStringLiteral(";");
        return std::unique_ptr<TCustomFileExporter>(std::move(e));
    });
    for (const bool attributes : {false, true})
        QTest::newRow(attributes ? "XML attributes" : "XML elements")
            << TMakeExporter([attributes] {
                   auto e = std::make_unique<TMSimpleXMLExporter>();
                   TXMLSettingFrame settings;
                   settings.SetFieldAsAttributes(attributes);
                   settings.ApplyTo(*e);
                   return std::unique_ptr<TCustomFileExporter>(std::move(e));
               });
    QTest::newRow("INSERT statements") << TMakeExporter([] {
        auto e = std::make_unique<TMSQLExporter>();
        TSQLSettingFrame().ApplyTo(*e, DatabaseKind::PostgreSQL);
        e->FormatSettings().TableName = QStringLiteral("copy");
        return std::unique_ptr<TCustomFileExporter>(std::move(e));
    });
}

void TestExportRoundTrip::bulkReadWritesTheSameFile()
{
    // A table's export reads through the server's bulk path (COPY ... TO STDOUT): the file
    // is the one the cursor's rows give, byte for byte, whatever the format's options.
    QFETCH(TMakeExporter, make);
    QUORNELL_REQUIRE_LIVE(pg, TestSupport::Server::PostgreSQL);
    const ServerCase c = PostgreSQLCase();
    TMConnection conn;
    Configure(conn, c.Protocol, pg);
    conn.Connect();
    conn.ExecuteSQL(QStringLiteral("SET TIME ZONE 'America/St_Johns'"));
    const QString table = TestSupport::uniqueName(QStringLiteral("xb"));
    conn.ExecuteSQL(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, c.Columns));
    struct Drop {
        TMConnection &Connection;
        QString Table;
        ~Drop()
        {
            try {
                Connection.ExecuteSQL(QStringLiteral("DROP TABLE ") + Table);
            } catch (...) {
            }
        }
    } drop{conn, table};
    for (const QString &row : c.Rows)
        conn.ExecuteSQL(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, row));
    // Enough rows for several batches, each with something COPY escapes.
    conn.ExecuteSQL(
        QStringLiteral("INSERT INTO %1 (id, s, m, d, f, ts, tz, b, bin, w) SELECT g + 10, "
                       "'r' || g || chr(9) || '\\' || chr(10) || '\"', repeat('\u00e4\\N', g % 4), "
                       "g / 7.0, g * 0.25, timestamp '2020-01-01' + g * interval '61 seconds', "
                       "timestamptz '2020-03-08 01:00:00-05' + g * interval '1 minute', g % 3 = 0, "
                       "decode(md5(g::text), 'hex'), CASE WHEN g % 5 = 0 THEN '' END "
                       "FROM generate_series(1, 2600) g")
            .arg(table));
    const QString select = QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table);
    auto exportFile = [&](bool Bulk, const QString &Sql) {
        TMReadOnlyQuery query(&conn);
        query.BatchRows = 1000;
        query.Unidirectional = true;
        query.BulkRead = Bulk;
        query.SetSQL(Sql);
        query.Open();
        std::unique_ptr<TCustomFileExporter> exporter = make();
        exporter->Dataset = &query;
        exporter->FileName =
            m_folder.file(TestSupport::uniqueName(QStringLiteral("bulk")) + QStringLiteral(".out"));
        exporter->Execute();
        return TestSupport::readFile(exporter->FileName);
    };
    // Each path is the one meant.
    const QByteArray running = exportFile(true, QStringLiteral("SELECT current_query() AS q"));
    QVERIFY2(running.contains("COPY ("), running.constData());
    QVERIFY(!exportFile(false, QStringLiteral("SELECT current_query() AS q")).contains("COPY ("));

    const QByteArray bulk = exportFile(true, select);
    const QByteArray cursor = exportFile(false, select);
    QVERIFY(bulk.size() > 100000);
    if (bulk != cursor) {
        const QList<QByteArray> a = bulk.split('\n'), b = cursor.split('\n');
        for (int i = 0; i < qMin(a.size(), b.size()); ++i)
            QCOMPARE(a[i], b[i]);
        QCOMPARE(a.size(), b.size());
    }
}

QTEST_MAIN(TestExportRoundTrip)
#include "tst_exportroundtrip.moc"
