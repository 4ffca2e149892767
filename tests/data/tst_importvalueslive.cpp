// Values a server holds come back through the program's own delimited-text and XML export and
// the import into an empty copy: PostgreSQL infinities, BC dates and 24:00:00, MariaDB zero
// dates and TIME spans, SQLite texts in number columns and values of every storage class in a
// column without a type, Firebird doubles its parser cannot read back from their shortest text,
// and the limits of the types: PostgreSQL money, MariaDB BIT(64), Firebird texts holding NUL.
// A second session compares the copy with the source (SQLite by typeof and quote).

#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "data/export/csvsettingfrm.h"
#include "data/export/mcsvexporter.h"
#include "data/export/msimplexmlexporter.h"
#include "data/export/xmlsettingfrm.h"
#include "data/import/csvdatapacketreader.h"
#include "data/import/importthread.h"
#include "data/import/xmldatapacketreader.h"
#include "importfixture.h"
#include "roundtripfiles.h"
#include "support/errorboxes.h"
#include "support/liveconnection.h"

#include <QtTest>

namespace
{

using RoundTrip::ExportAndOpen;
using RoundTrip::Format;
using RoundTrip::Import;

// A table on one kind of server: the columns of the source and of the empty copy (the same
// when CopyColumns is empty), and the source's rows as SQL value lists, the key first.
struct ValueCase {
    QString Kind;
    QString Columns;
    QString CopyColumns;
    QStringList Rows;
};

// How each column of the case is read for the comparison (%1 the column), where the kind's
// text will not do (MariaDB gives a BIT as its bytes); empty for that text.
QString ShownExpression(const QString &Name)
{
    return Name == u"mariadb bit(64)" ? QStringLiteral("COALESCE(CAST(%1 + 0 AS CHAR), 'NULL')")
                                      : QString();
}

ValueCase Case(const QString &Name)
{
    if (Name == u"postgresql dates")
        return {QStringLiteral("postgresql"),
                QStringLiteral("id integer PRIMARY KEY, d date, ts timestamp, tz timestamptz, "
                               "t time"),
                QString(),
                {QStringLiteral("1, 'infinity', 'infinity', 'infinity', '24:00:00'"),
                 QStringLiteral("2, '-infinity', '-infinity', '-infinity', '00:00:00'"),
                 QStringLiteral("3, '0044-03-15 BC', '0044-03-15 12:30:00 BC', NULL, "
                                "'23:59:59.999999'"),
                 QStringLiteral("4, '2020-02-29', '2020-02-29 01:02:03.5', "
                                "'2020-02-29 01:02:03+00', NULL")}};
    if (Name == u"mariadb zero dates and spans")
        return {QStringLiteral("mysql"),
                QStringLiteral("id int PRIMARY KEY, d date, dt datetime, t time"),
                QString(),
                {QStringLiteral("1, '0000-00-00', '0000-00-00 00:00:00', '-838:59:59'"),
                 QStringLiteral("2, '2024-00-00', '2024-00-00 10:11:12', '100:00:00'"),
                 QStringLiteral("3, '2024-05-00', '2024-05-00 00:00:00', '838:59:59'"),
                 QStringLiteral("4, '2024-05-06', '2024-05-06 07:08:09', '-00:00:01'")}};
    if (Name == u"sqlite classes")
        return {QStringLiteral("sqlite"),
                QStringLiteral("id INTEGER PRIMARY KEY, v, r REAL, i INTEGER, n NUMERIC"),
                QString(),
                {QStringLiteral("1, 42, '12abc', '12abc', 'abc'"),
                 QStringLiteral("2, 4.25, '2020-01-01', 4.5, 1.5"),
                 QStringLiteral("3, 9223372036854775807, 'notanumber', 7, 12"),
                 QStringLiteral("4, 'text', 4.25, NULL, '2020-01-01'"),
                 QStringLiteral("5, '', 1e308, -3, NULL"),
                 QStringLiteral("6, 1e308, 0.1, 1e3, -0.5"),
                 QStringLiteral("7, NULL, NULL, 'x', 'x'")}};
    if (Name == u"sqlite blobs into a column without a type")
        return {QStringLiteral("sqlite"),
                QStringLiteral("id INTEGER PRIMARY KEY, b BLOB"),
                QStringLiteral("id INTEGER PRIMARY KEY, b"),
                {QStringLiteral("1, X'DEADBEEF'"), QStringLiteral("2, X''"),
                 QStringLiteral("3, X'00FF41'"), QStringLiteral("4, NULL")}};
    // Doubles SQLite's parser reads one unit off from their shortest text.
    if (Name == u"sqlite doubles")
        return {QStringLiteral("sqlite"),
                QStringLiteral("id INTEGER PRIMARY KEY, r REAL, v"),
                QString(),
                {QStringLiteral("1, 5438130920124079 / 2251799813685248.0, "
                                "5438130920124079 / 2251799813685248.0"),
                 QStringLiteral("2, 7632219365712303 / 281474976710656.0, "
                                "-7632219365712303 / 281474976710656.0"),
                 QStringLiteral("3, 0.1, 1.5")}};
    // Firebird FLOAT at its limits: the single's shortest text reads as a double beyond them.
    if (Name.startsWith(u"firebird singles")) {
        const QString largest =
            QStringLiteral("CAST(16777215 AS DOUBLE PRECISION) * 4611686018427387904 * "
                           "4398046511104");
        const bool literals = Name == u"firebird singles as literals";
        const QString value = literals ? QStringLiteral(", TRUE") : QString();
        return {QStringLiteral("firebird"),
                QStringLiteral("ID INTEGER NOT NULL PRIMARY KEY, F FLOAT") +
                    (literals ? QStringLiteral(", B BOOLEAN") : QString()),
                QString(),
                {QStringLiteral("1, ") + largest + value, QStringLiteral("2, -") + largest + value,
                 QStringLiteral("3, 1.1754943508222875e-38") + value,
                 QStringLiteral("4, 0.1") + value, QStringLiteral("5, NULL") + value}};
    }
    // The limits of the types: money is 64-bit cents, beyond a double's exact integers.
    if (Name == u"postgresql money limits")
        return {QStringLiteral("postgresql"),
                QStringLiteral("id integer PRIMARY KEY, m money"),
                QString(),
                {QStringLiteral("1, '-92233720368547758.08'"),
                 QStringLiteral("2, '92233720368547758.07'"),
                 QStringLiteral("3, '1234567890123456.78'"), QStringLiteral("4, '-0.01'"),
                 QStringLiteral("5, NULL")}};
    // BIT(64) holds 64 bits without a sign; its text is the number.
    if (Name == u"mariadb bit(64)")
        return {QStringLiteral("mysql"),
                QStringLiteral("id int PRIMARY KEY, b bit(64)"),
                QString(),
                {QStringLiteral("1, 18446744073709551615"),
                 QStringLiteral("2, 9223372036854775808"), QStringLiteral("3, 9223372036854775807"),
                 QStringLiteral("4, 0"), QStringLiteral("5, NULL")}};
    // Firebird: a double column alone goes through the bound insert; beside a BOOLEAN, whose
    // values go only as literals, through INSERT statements. The same for texts holding NUL.
    if (Name.startsWith(u"firebird texts with NUL")) {
        const bool asLiterals = Name.endsWith(u"as literals");
        const QString flag = asLiterals ? QStringLiteral(", B BOOLEAN") : QString();
        const QString value = asLiterals ? QStringLiteral(", TRUE") : QString();
        return {QStringLiteral("firebird"),
                QStringLiteral("ID INTEGER NOT NULL PRIMARY KEY, M BLOB SUB_TYPE TEXT CHARACTER "
                               "SET UTF8, V VARCHAR(20) CHARACTER SET UTF8") +
                    flag,
                QString(),
                {QStringLiteral("1, 'a' || ASCII_CHAR(0) || 'b', ASCII_CHAR(0)") + value,
                 QStringLiteral("2, ASCII_CHAR(0), 'Gr\u00fc' || ASCII_CHAR(0) || 'e'") + value,
                 QStringLiteral("3, 'Gr\u00fc\u00dfe', 'x'") + value,
                 QStringLiteral("4, NULL, NULL") + value}};
    }
    const QString doubles = QStringLiteral("ID INTEGER NOT NULL PRIMARY KEY, F DOUBLE PRECISION");
    const bool literals = Name == u"firebird doubles as literals";
    const QString flag = literals ? QStringLiteral(", B BOOLEAN") : QString();
    const QString value = literals ? QStringLiteral(", TRUE") : QString();
    return {QStringLiteral("firebird"),
            doubles + flag,
            QString(),
            {QStringLiteral("1, -1.5e-300") + value,
             QStringLiteral("2, POWER(CAST(2 AS DOUBLE PRECISION), -1022)") + value,
             QStringLiteral("3, 1e308") + value, QStringLiteral("4, 0.1") + value,
             QStringLiteral("5, -2.5") + value, QStringLiteral("6, NULL") + value}};
}

// A second session on the database of Conn, to read what the server holds.
std::unique_ptr<TMConnection> SecondSession(TMConnection &Conn, TestSupport::TempFolder &Folder)
{
    const TDatabaseKind kind = Conn.DatabaseKind();
    if (kind == DatabaseKind::PostgreSQL || kind == DatabaseKind::MySQL)
        return TestSupport::openLiveConnection(
            kind == DatabaseKind::MySQL ? QStringLiteral("mysql") : QStringLiteral("postgresql"),
            Folder);
    auto session = std::make_unique<TMConnection>();
    if (kind == DatabaseKind::SQLite) {
        session->SetProtocol(QStringLiteral("sqlite"));
    } else {
        TestSupport::configureLive(*session, QStringLiteral("firebird-1.5"),
                                   TestSupport::liveSetting(TestSupport::Server::Firebird));
        session->SetConnectMethod(1);
        session->SetDialect(QStringLiteral("3"));
    }
    session->SetDatabase(Conn.Database());
    session->Connect();
    return session;
}

// Each row of the table as its values' texts, in key order: SQLite gives each value's storage
// class and literal. Firebird's are compared by Differing.
QStringList Shown(TMConnection &Session, const QString &Table, const QStringList &Names,
                  const QString &Expression)
{
    const TDatabaseKind kind = Session.DatabaseKind();
    QStringList columns;
    for (const QString &name : Names) {
        const QString c = QuoteName(name, kind);
        if (!Expression.isEmpty()) {
            columns << Expression.arg(c);
            continue;
        }
        switch (kind) {
        case DatabaseKind::SQLite:
            columns << QStringLiteral("typeof(%1) || ':' || quote(%1)").arg(c);
            break;
        case DatabaseKind::PostgreSQL:
            columns << QStringLiteral("COALESCE(%1::text, 'NULL')").arg(c);
            break;
        case DatabaseKind::MySQL:
            columns << QStringLiteral("COALESCE(CAST(%1 AS CHAR), 'NULL')").arg(c);
            break;
        default:
            columns << c;
            break;
        }
    }
    return TestSupport::queryRows(
        Session, QStringLiteral("SELECT %1 FROM %2 ORDER BY 1")
                     .arg(columns.join(QStringLiteral(", ")), QuoteName(Table, kind)));
}

// The keys of the source's rows that the copy lacks or holds otherwise, compared by the server
// itself (Firebird's text of a double is rounded to 16 digits, SQLite's quote() to 15).
QStringList Differing(TMConnection &Session, const QString &Source, const QString &Copy,
                      const QStringList &Names)
{
    const TDatabaseKind kind = Session.DatabaseKind();
    QStringList same;
    for (const QString &name : Names.mid(1))
        same << QString::fromLatin1(kind == DatabaseKind::SQLite ? "c.%1 IS s.%1"
                                                                 : "c.%1 IS NOT DISTINCT FROM s.%1")
                    .arg(QuoteName(name, kind));
    return TestSupport::queryRows(
        Session, QStringLiteral("SELECT s.%1 FROM %2 s WHERE NOT EXISTS (SELECT 1 FROM %3 c WHERE "
                                "c.%1 = s.%1 AND %4) ORDER BY 1")
                     .arg(QuoteName(Names[0], kind), QuoteName(Source, kind), QuoteName(Copy, kind),
                          same.join(QStringLiteral(" AND "))));
}

} // namespace

class TestImportValuesLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void serverValuesComeBack_data();
    void serverValuesComeBack();
    void refusedTextsNameTheirRows_data();
    void refusedTextsNameTheirRows();
};

void TestImportValuesLive::serverValuesComeBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    for (const char *name :
         {"postgresql dates", "mariadb zero dates and spans", "sqlite classes",
          "sqlite blobs into a column without a type", "sqlite doubles", "firebird doubles bound",
          "firebird doubles as literals", "firebird singles bound", "firebird singles as literals",
          "postgresql money limits", "mariadb bit(64)", "firebird texts with NUL bound",
          "firebird texts with NUL as literals"})
        for (const auto &[format, label] : {std::pair{Format::Csv, "delimited text"},
                                            std::pair{Format::XmlElements, "XML elements"},
                                            std::pair{Format::XmlAttributes, "XML attributes"}})
            QTest::newRow(
                qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), QLatin1String(label))))
                << QString::fromLatin1(name) << int(format);
}

void TestImportValuesLive::serverValuesComeBack()
{
    QFETCH(QString, name);
    QFETCH(int, format);
    const ValueCase c = Case(name);
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_IMPORT_CONNECTION(conn, c.Kind, folder);
    const TDatabaseKind kind = conn->DatabaseKind();
    const bool upper = kind == DatabaseKind::Firebird;
    const auto tableName = [&](const QString &Base) {
        const QString n = TestSupport::uniqueName(Base);
        return upper ? n.toUpper() : n;
    };
    const QString source = tableName(QStringLiteral("vs"));
    const QString copy = tableName(QStringLiteral("vc"));
    const QString options = kind == DatabaseKind::MySQL
                                ? QStringLiteral(" ENGINE=InnoDB CHARACTER SET utf8mb4")
                                : QString();
    struct Drop {
        TMConnection &Conn;
        QStringList Tables;
        ~Drop()
        {
            for (const QString &t : Tables)
                TestSupport::execQuietly(Conn, QStringLiteral("DROP TABLE ") +
                                                   QuoteName(t, Conn.DatabaseKind()));
        }
    } drop{*conn, {}};
    for (const QString &table : {source, copy}) {
        const QString &columns =
            table == copy && !c.CopyColumns.isEmpty() ? c.CopyColumns : c.Columns;
        conn->ExecuteSQL(
            QStringLiteral("CREATE TABLE %1 (%2)%3").arg(QuoteName(table, kind), columns, options));
        drop.Tables << table;
    }
    for (const QString &row : c.Rows)
        conn->ExecuteSQL(
            QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(QuoteName(source, kind), row));
    if (!conn->AutoCommit())
        conn->Commit();

    TMReadOnlyQuery query(conn.get());
    query.OpenSQL(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QuoteName(source, kind)));
    QStringList names;
    for (int i = 0; i < query.FieldCount(); ++i)
        names << query.Fields()[i]->FieldName();
    const QString path = folder.file(source + QStringLiteral(".out"));
    auto formats = std::make_unique<TImportFormatSettings>();
    const std::unique_ptr<TMDataPacketReader> reader =
        ExportAndOpen(Format(format), query, path, *formats);
    query.Close();
    const QString written = QString::fromUtf8(TestSupport::readFile(path));
    QStringList boxes;
    const TImportResult result = Import(*conn, copy, *reader, names, std::move(formats), boxes);
    QVERIFY2(result.Failed == 0 && boxes.isEmpty() && result.FatalError.isEmpty(),
             qPrintable(result.Errors.join(u'\n') + boxes.join(u'\n') + u'\n' + written));
    QCOMPARE(result.Imported, qint64(c.Rows.size()));
    if (!conn->AutoCommit())
        conn->Commit();

    // What the server holds, read by a session of its own.
    const std::unique_ptr<TMConnection> reading = SecondSession(*conn, folder);
    const QStringList expected = Shown(*reading, source, names, ShownExpression(name));
    QCOMPARE(expected.size(), c.Rows.size());
    const QStringList copied = Shown(*reading, copy, names, ShownExpression(name));
    if (kind == DatabaseKind::Firebird) {
        QCOMPARE(copied.size(), c.Rows.size());
        QCOMPARE(Differing(*reading, source, copy, names), QStringList());
    } else {
        QVERIFY2(copied == expected,
                 qPrintable(QStringLiteral("copy:\n%1\nsource:\n%2\nfile:\n%3")
                                .arg(copied.join(u'\n'), expected.join(u'\n'), written)));
        if (kind == DatabaseKind::SQLite)
            QCOMPARE(Differing(*reading, source, copy, names), QStringList());
    }
}

void TestImportValuesLive::refusedTextsNameTheirRows_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("type");
    QTest::newRow("postgresql") << "postgresql"
                                << "date";
    QTest::newRow("mariadb") << "mysql"
                             << "date";
    QTest::newRow("firebird") << "firebird"
                              << "DATE";
}

// A date text that goes to the server as it is and that the server refuses is reported with
// its row, and the rows around it arrive. A lone number is such a text, never a day of this
// month.
void TestImportValuesLive::refusedTextsNameTheirRows()
{
    QFETCH(QString, kind);
    QFETCH(QString, type);
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_IMPORT_CONNECTION(conn, kind, folder);
    const TDatabaseKind k = conn->DatabaseKind();
    // Names as the server keeps them unquoted.
    const auto named = [k](const QString &Name) {
        return k == DatabaseKind::Firebird ? Name.toUpper() : Name;
    };
    const QString table = named(TestSupport::uniqueName(QStringLiteral("vr")));
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1 (id INTEGER NOT NULL PRIMARY KEY, d %2)")
                         .arg(QuoteName(table, k), type));
    struct Drop {
        TMConnection &Conn;
        QString Table;
        ~Drop()
        {
            TestSupport::execQuietly(Conn, QStringLiteral("DROP TABLE ") +
                                               QuoteName(Table, Conn.DatabaseKind()));
        }
    } drop{*conn, table};
    if (!conn->AutoCommit())
        conn->Commit();
    const QString path = folder.file(QStringLiteral("dates.csv"));
    TestSupport::writeFile(path,
                           "id,d\r\n1,2021-01-31\r\n2,2021-13-01\r\n3,2021-02-01\r\n4,12\r\n");
    auto reader = TCSVDataPacketReader::CreateFromFile(path, true, QStringLiteral(","),
                                                       QStringLiteral("\""), QString());
    QStringList boxes;
    const TImportResult result =
        Import(*conn, table, *reader, {named(QStringLiteral("id")), named(QStringLiteral("d"))},
               std::make_unique<TImportFormatSettings>(), boxes);
    QCOMPARE(result.FailedRows, (QList<qint64>{2, 4}));
    QCOMPARE(result.Imported, 2);
    QVERIFY2(result.Errors.value(0).startsWith(QLatin1String("Row 2: ")),
             qPrintable(result.Errors.join(u'\n')));
    QVERIFY2(boxes.value(0).contains(QLatin1String("Row 2: ")), qPrintable(boxes.join(u'\n')));
    const std::unique_ptr<TMConnection> reading = SecondSession(*conn, folder);
    QCOMPARE(TestSupport::queryRows(
                 *reading, QStringLiteral("SELECT id FROM %1 ORDER BY 1").arg(QuoteName(table, k))),
             (QStringList{"1", "3"}));
}

QTEST_MAIN(TestImportValuesLive)
#include "tst_importvalueslive.moc"
