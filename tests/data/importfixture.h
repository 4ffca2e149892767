#pragma once

// Rows of every column kind the import writes, the files that hold them (delimited text, XML
// with elements or attributes) and the check that a table holds exactly them. Used against
// PostgreSQL, MariaDB, Firebird (Server::Firebird) and SQLite.

#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "data/import/csvdatapacketreader.h"
#include "data/import/xmldatapacketreader.h"
#include "platform/dataset/field.h"
#include "support/liveconnection.h"
#include "support/testsupport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <optional>

namespace ImportFixture
{

// A live connection of the kind; Firebird gets a database of its own, so that no other test's
// metadata changes in the shared database collide with this test's. Null without a setting.
inline std::unique_ptr<TMConnection> OpenConnection(const QString &Kind,
                                                    TestSupport::TempFolder &Folder)
{
    if (Kind != u"firebird")
        return TestSupport::openLiveConnection(Kind, Folder);
    const TestSupport::LiveSetting live = TestSupport::liveSetting(TestSupport::Server::Firebird);
    if (!live.valid())
        return nullptr;
    auto conn = std::make_unique<TMConnection>();
    conn->SetDialect(QStringLiteral("3"));
    TestSupport::connectNewFirebirdDatabase(*conn, live,
                                            TestSupport::uniqueName(QStringLiteral("import")));
    return conn;
}

// Drops a Firebird database of OpenConnection at the end of the test.
struct DropPrivateDatabase {
    TMConnection *Conn;
    ~DropPrivateDatabase()
    {
        if (Conn && Conn->DatabaseKind() == DatabaseKind::Firebird && Conn->Connected())
            TestSupport::execQuietly(*Conn, QStringLiteral("DROP DATABASE"));
    }
};

struct Row {
    int Id = 0;
    std::optional<QString> Name;
    std::optional<QString> Note;
    std::optional<QString> Amount; // as the file writes it: "1234.50"
    std::optional<double> Ratio;
    std::optional<bool> Flag;
    std::optional<QDate> Born;
    std::optional<QDateTime> Stamp;
    std::optional<QByteArray> Data;
    bool Short = false; // the file's row ends before its last two cells
};

inline const QStringList &ColumnNames()
{
    static const QStringList names{"id",   "name", "note",  "amount", "ratio",
                                   "flag", "born", "stamp", "data"};
    return names;
}

// Quoted lower-case names everywhere, so one mapping serves every server.
inline QString CreateTable(const QString &Kind, const QString &Table)
{
    QStringList types;
    if (Kind == u"postgresql")
        types = {"integer NOT NULL PRIMARY KEY",
                 "varchar(100)",
                 "text",
                 "numeric(12,2)",
                 "double precision",
                 "boolean",
                 "date",
                 "timestamp",
                 "bytea"};
    else if (Kind == u"mysql")
        types = {"int NOT NULL PRIMARY KEY",
                 "varchar(100)",
                 "text",
                 "decimal(12,2)",
                 "double",
                 "tinyint(1)",
                 "date",
                 "datetime(3)",
                 "longblob"};
    else if (Kind == u"firebird")
        types = {"INTEGER NOT NULL PRIMARY KEY",
                 "VARCHAR(100)",
                 "BLOB SUB_TYPE TEXT",
                 "NUMERIC(12,2)",
                 "DOUBLE PRECISION",
                 "BOOLEAN",
                 "DATE",
                 "TIMESTAMP",
                 "BLOB"};
    else
        types = {"INTEGER NOT NULL PRIMARY KEY",
                 "VARCHAR(100)",
                 "TEXT",
                 "NUMERIC(12,2)",
                 "DOUBLE",
                 "BOOLEAN",
                 "DATE",
                 "TIMESTAMP",
                 "BLOB"};
    const TDatabaseKind kind = ProtocolToDatabaseKind(Kind);
    QStringList columns;
    for (int i = 0; i < types.size(); ++i)
        columns << QuoteName(ColumnNames()[i], kind) + u' ' + types[i];
    QString sql = QStringLiteral("CREATE TABLE ") + QuoteName(Table, kind) + QStringLiteral(" (") +
                  columns.join(QStringLiteral(", ")) + u')';
    if (Kind == u"mysql")
        sql += QStringLiteral(" ENGINE=InnoDB DEFAULT CHARSET=utf8mb4");
    return sql;
}

// Count rows: quotes, delimiters, line breaks and non-ASCII text, NULLs in every column, short
// rows, bytes 0 and 255.
inline QList<Row> MakeRows(int Count)
{
    QList<Row> rows;
    for (int i = 1; i <= Count; ++i) {
        Row r;
        r.Id = i;
        if (i % 10 != 0)
            r.Name = QStringLiteral("Name \"%1\", Zoë; 日本 'q'").arg(i);
        if (i % 9 == 0)
            r.Name = QString(); // empty text: NULL
        if (i % 7 != 0)
            r.Note = i % 2 ? QStringLiteral("line one\nline two %1 \\ back").arg(i)
                           : QStringLiteral("crlf\r\nend %1, \"x\"").arg(i);
        if (i % 11 != 0)
            r.Amount = QString::number(i * 10.25 - 500, 'f', 2);
        if (i % 13 != 0)
            r.Ratio = i / 4.0 - 20;
        if (i % 17 != 0)
            r.Flag = i % 2 == 0;
        if (i % 19 != 0)
            r.Born = QDate(1999, 12, 31).addDays(i * 37);
        if (i % 23 != 0)
            r.Stamp = QDateTime(QDate(2020, 2, 28).addDays(i),
                                QTime(i % 24, i % 60, (i * 7) % 60, (i * 7) % 1000), Qt::UTC);
        if (i % 29 != 0) {
            QByteArray bytes;
            for (int k = 0; k < i % 40 + 1; ++k)
                bytes += char((i * 31 + k * 97) % 256);
            bytes += '\0';
            bytes += char(0xFF);
            r.Data = bytes;
        }
        if (i % 31 == 0) {
            r.Short = true;
            r.Stamp.reset();
            r.Data.reset();
        }
        rows << r;
    }
    return rows;
}

inline QString Quoted(const QString &Text)
{
    QString t = Text;
    t.replace(u'"', QStringLiteral("\"\""));
    return u'"' + t + u'"';
}

// The cells of a row as the files write them; an empty text for NULL.
inline QStringList Cells(const Row &R)
{
    QStringList c;
    c << QString::number(R.Id) << R.Name.value_or(QString()) << R.Note.value_or(QString())
      << R.Amount.value_or(QString()) << (R.Ratio ? QString::number(*R.Ratio, 'g', 17) : QString())
      << (R.Flag ? QString(*R.Flag ? u'1' : u'0') : QString())
      << (R.Born ? R.Born->toString(u"yyyy-MM-dd") : QString())
      << (R.Stamp ? R.Stamp->toString(u"yyyy-MM-dd HH:mm:ss.zzz") : QString())
      << (R.Data ? QStringLiteral("0x") + QString::fromLatin1(R.Data->toHex().toUpper())
                 : QString());
    if (R.Short)
        c = c.mid(0, 7);
    return c;
}

inline QByteArray CsvFile(const QList<Row> &Rows, bool Header)
{
    QString text;
    if (Header)
        text += ColumnNames().join(u',') + QStringLiteral("\r\n");
    for (const Row &r : Rows) {
        QStringList cells = Cells(r);
        // Texts quoted, an empty text left bare (NULL).
        for (int i : {1, 2})
            if (i < cells.size() && !cells[i].isEmpty())
                cells[i] = Quoted(cells[i]);
        text += cells.join(u',') + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

inline QString XmlEscape(const QString &Text)
{
    QString out;
    for (const QChar c : Text) {
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        case u'\r':
            out += QStringLiteral("&#13;");
            break;
        case u'\n':
            out += QStringLiteral("&#10;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Element form: binary as hexadecimal marked by dt:dt; attribute form: "0x" texts. A NULL is a
// missing element or attribute, or an empty element.
inline QByteArray XmlFile(const QList<Row> &Rows, bool Attributes)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROWDATA>\r\n");
    for (const Row &r : Rows) {
        const QStringList cells = Cells(r);
        text += QStringLiteral("  <ROW");
        if (Attributes) {
            for (int i = 0; i < cells.size(); ++i)
                if (!cells[i].isEmpty())
                    text += u' ' + ColumnNames()[i] + QStringLiteral("=\"") + XmlEscape(cells[i]) +
                            u'"';
            text += QStringLiteral("/>\r\n");
            continue;
        }
        text += u'>';
        for (int i = 0; i < cells.size(); ++i) {
            const QString &name = ColumnNames()[i];
            if (cells[i].isEmpty()) {
                if (i % 2)
                    text += u'<' + name + QStringLiteral("/>");
                continue;
            }
            if (name == u"data")
                text += QStringLiteral("<data dt:dt=\"bin.hex\">") + cells[i].mid(2) +
                        QStringLiteral("</data>");
            else
                text +=
                    u'<' + name + u'>' + XmlEscape(cells[i]) + QStringLiteral("</") + name + u'>';
        }
        text += QStringLiteral("</ROW>\r\n");
    }
    text += QStringLiteral("</ROWDATA>\r\n");
    return text.toUtf8();
}

// The formats the files are written in.
inline std::unique_ptr<TImportFormatSettings> Formats()
{
    auto s = std::make_unique<TImportFormatSettings>();
    s->BooleanTrue = QStringLiteral("1");
    s->BooleanFalse = QStringLiteral("0");
    s->DateFormat = QStringLiteral("yyyy-mm-dd");
    s->TimeFormat = QStringLiteral("hh:nn:ss");
    s->DateTimeFormat = QStringLiteral("yyyy-mm-dd hh:nn:ss");
    s->DecimalSeparator = u'.';
    s->ThousandSeparator = QChar();
    s->CurrencySymbol.clear();
    return s;
}

// A reader of the file with a header line (delimited text) or the first row element it finds
// (XML).
inline std::unique_ptr<TMDataPacketReader> OpenReader(const QString &Path, bool Xml)
{
    if (!Xml)
        return TCSVDataPacketReader::CreateFromFile(Path, true, QString(), QString(), QString());
    auto x = TXMLDataPacketReader::CreateFromFile(Path);
    x->SetRowNode(x->GetRowCandidates().value(0));
    return x;
}

// The mapping of every column to the source field of the same name; the defs stay owned by
// Defs.
inline void Map(TMDataPacketReader &Reader, std::vector<std::unique_ptr<TImportFieldDef>> &Defs,
                const QStringList &Names = ColumnNames(),
                const QStringList &NotNull = {QStringLiteral("id")})
{
    auto list = std::make_unique<TImportFieldDefs>();
    Defs.clear();
    for (const QString &name : Names) {
        auto def = std::make_unique<TImportFieldDef>();
        def->TargetName = name;
        def->SourceName = name;
        def->NotNull = NotNull.contains(name);
        list->append(def.get());
        Defs.push_back(std::move(def));
    }
    Reader.SetFieldDefs(std::move(list));
    Reader.SetFormatSettings(Formats());
}

// A delimited-text reader over a file with the mapping of Map; the mapping objects live here.
struct MappedCsv {
    explicit MappedCsv(const QString &Path, const QStringList &Names = ColumnNames(),
                       const QStringList &NotNull = {QStringLiteral("id")})
        : Reader(TCSVDataPacketReader::CreateFromFile(Path, true, QString(), QString(), QString()))
    {
        Map(*Reader, Defs, Names, NotNull);
    }
    std::unique_ptr<TCSVDataPacketReader> Reader;
    std::vector<std::unique_ptr<TImportFieldDef>> Defs;
};

// A table of CreateTable under a name of its own, dropped at the end of the test.
struct ScratchTable {
    ScratchTable(TMConnection &Conn, const QString &Kind, const QString &Prefix = "imp")
        : Conn(Conn), Name(TestSupport::uniqueName(Prefix))
    {
        Conn.ExecuteSQL(CreateTable(Kind, Name));
    }
    ~ScratchTable()
    {
        try {
            Conn.ExecuteSQL(QStringLiteral("DROP TABLE ") + QuoteName(Name, Conn.DatabaseKind()));
        } catch (...) {
        }
    }
    TMConnection &Conn;
    QString Name;
};

// The table holds exactly the rows, each value typed as written.
inline void Compare(TMConnection &Conn, const QString &Table, const QList<Row> &Rows)
{
    const TDatabaseKind kind = Conn.DatabaseKind();
    TMReadOnlyQuery q(&Conn);
    q.OpenSQL(QStringLiteral("SELECT * FROM ") + QuoteName(Table, kind) +
              QStringLiteral(" ORDER BY ") + QuoteName(QStringLiteral("id"), kind));
    int count = 0;
    for (; !q.Eof(); q.Next(), ++count) {
        QVERIFY2(count < Rows.size(), "more rows than the file holds");
        const Row &r = Rows[count];
        const QString at = QStringLiteral(" (row %1)").arg(r.Id);
        auto f = [&](const char *name) { return q.FieldByName(QLatin1String(name)); };
        QCOMPARE(f("id")->AsInteger(), r.Id);
        auto text = [&](const char *name, const std::optional<QString> &v) {
            const bool null = !v || v->isEmpty();
            QVERIFY2(f(name)->IsNull() == null, qPrintable(QLatin1String(name) + at));
            if (!null)
                QCOMPARE(f(name)->AsString(), *v);
        };
        text("name", r.Name);
        text("note", r.Note);
        QVERIFY2(f("amount")->IsNull() == !r.Amount, qPrintable(QStringLiteral("amount") + at));
        if (r.Amount)
            QCOMPARE(f("amount")->AsFloat(), r.Amount->toDouble());
        QVERIFY2(f("ratio")->IsNull() == !r.Ratio, qPrintable(QStringLiteral("ratio") + at));
        if (r.Ratio)
            QCOMPARE(f("ratio")->AsFloat(), *r.Ratio);
        QVERIFY2(f("flag")->IsNull() == !r.Flag, qPrintable(QStringLiteral("flag") + at));
        if (r.Flag)
            QCOMPARE(f("flag")->AsBoolean(), *r.Flag);
        QVERIFY2(f("born")->IsNull() == !r.Born, qPrintable(QStringLiteral("born") + at));
        if (r.Born)
            QCOMPARE(f("born")->AsDateTime().date(), *r.Born);
        QVERIFY2(f("stamp")->IsNull() == !r.Stamp, qPrintable(QStringLiteral("stamp") + at));
        if (r.Stamp) {
            const QDateTime stamp = f("stamp")->AsDateTime();
            QCOMPARE(stamp.date(), r.Stamp->date());
            QCOMPARE(stamp.time(), r.Stamp->time());
        }
        QVERIFY2(f("data")->IsNull() == !r.Data, qPrintable(QStringLiteral("data") + at));
        if (r.Data)
            QCOMPARE(f("data")->AsBytes(), *r.Data);
    }
    QCOMPARE(count, Rows.size());
}

} // namespace ImportFixture

// Gives `var` a connection of ImportFixture::OpenConnection, or skips the test (fails under
// CI=true).
#define QUORNELL_REQUIRE_IMPORT_CONNECTION(var, kind, folder)                                      \
    std::unique_ptr<TMConnection> var = ImportFixture::OpenConnection(kind, folder);               \
    if (!var) {                                                                                    \
        if (TestSupport::underCI())                                                                \
            QFAIL(qPrintable(QStringLiteral("no live setting for %1 under CI").arg(kind)));        \
        QSKIP(qPrintable(QStringLiteral("no live setting for %1").arg(kind)));                     \
    }                                                                                              \
    const ImportFixture::DropPrivateDatabase var##Drop{var.get()};
