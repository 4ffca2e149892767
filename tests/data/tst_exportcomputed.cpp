// Tables with columns the server computes (computed, generated, identity) on each server: the
// INSERT script of a table export runs into an empty copy and gives the same rows, computed
// values recomputed; the delimited-text export keeps the computed values and imports back into
// an empty copy, the import naming the columns it left out. A query's result keeps them all.
// An export whose columns are all computed writes rows of defaults that run on each server.

#include "data/export/csvsettingfrm.h"
#include "data/export/exportthread.h"
#include "data/export/mcsvexporter.h"
#include "data/export/msqlexporter.h"
#include "data/export/sqlsettingfrm.h"
#include "data/import/csvdatapacketreader.h"
#include "data/import/importthread.h"
#include "importfixture.h"
#include "support/errorboxes.h"
#include "support/exportrun.h"
#include "support/liveconnection.h"

#include <QDir>
#include <QPointer>
#include <QtTest>

namespace
{

struct ComputedCase {
    // Column list of every table of the case.
    QString Columns;
    // Each row as what follows "INSERT INTO <table> ".
    QStringList Rows;
    // The computed columns as the catalogue names them.
    QStringList Computed;
    // An identity column whose values only an override writes.
    bool Overriding = false;
};

ComputedCase CaseOf(const QString &Kind)
{
    if (Kind == u"postgresql")
        return {QStringLiteral("id integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY, "
                               "first_name text, last_name text, full_name text GENERATED ALWAYS "
                               "AS (last_name || ', ' || first_name) STORED, note text"),
                {QStringLiteral("(id, first_name, last_name, note) OVERRIDING SYSTEM VALUE "
                                "VALUES (7, 'Ann', 'O''Neil', 'x')"),
                 QStringLiteral("(id, first_name, last_name, note) OVERRIDING SYSTEM VALUE "
                                "VALUES (3, NULL, 'Lee', NULL)")},
                {QStringLiteral("full_name")},
                true};
    if (Kind == u"mysql")
        return {QStringLiteral("id int PRIMARY KEY, first_name varchar(40), last_name varchar(40), "
                               "full_name varchar(90) AS (CONCAT(last_name, ', ', first_name)) "
                               "VIRTUAL, initials varchar(2) AS (CONCAT(LEFT(first_name, 1), "
                               "LEFT(last_name, 1))) PERSISTENT, note text"),
                {QStringLiteral("(id, first_name, last_name, note) VALUES (7, 'Ann', 'O''Neil', "
                                "'x')"),
                 QStringLiteral("(id, first_name, last_name, note) VALUES (3, NULL, 'Lee', NULL)")},
                {QStringLiteral("full_name"), QStringLiteral("initials")}};
    if (Kind == u"firebird")
        return {QStringLiteral("ID INTEGER NOT NULL PRIMARY KEY, FIRST_NAME VARCHAR(40), "
                               "LAST_NAME VARCHAR(40), FULL_NAME COMPUTED BY (LAST_NAME || ', ' "
                               "|| FIRST_NAME), SALARY NUMERIC(10,2), NEW_SALARY COMPUTED BY "
                               "(SALARY * 2)"),
                {QStringLiteral("(ID, FIRST_NAME, LAST_NAME, SALARY) VALUES (7, 'Ann', 'O''Neil', "
                                "1000.5)"),
                 QStringLiteral("(ID, FIRST_NAME, LAST_NAME, SALARY) VALUES (3, NULL, 'Lee', "
                                "NULL)")},
                {QStringLiteral("FULL_NAME"), QStringLiteral("NEW_SALARY")}};
    return {QStringLiteral("id INTEGER PRIMARY KEY, first_name TEXT, last_name TEXT, full_name "
                           "TEXT GENERATED ALWAYS AS (last_name || ', ' || first_name) VIRTUAL, "
                           "initials TEXT AS (substr(first_name, 1, 1) || substr(last_name, 1, "
                           "1)) STORED, note TEXT"),
            {QStringLiteral("(id, first_name, last_name, note) VALUES (7, 'Ann', 'O''Neil', 'x')"),
             QStringLiteral("(id, first_name, last_name, note) VALUES (3, NULL, 'Lee', NULL)")},
            {QStringLiteral("full_name"), QStringLiteral("initials")}};
}

QStringList Rows(TMConnection &Conn, const QString &Table)
{
    return TestSupport::queryRows(Conn, QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(Table));
}

// A unique table name, in the case the server keeps unquoted names in.
QString TableName(const QString &Kind, const QString &Base)
{
    const QString name = TestSupport::uniqueName(Base);
    return Kind == u"firebird" ? name.toUpper() : name;
}

// Generated columns need SQLite 3.31: the system library, not SQLCipher's.
void UseGeneratedColumns(TMConnection &Conn, const QString &Kind)
{
    if (Kind != u"sqlite")
        return;
    Conn.Disconnect();
    Conn.SetLibraryLocation(QStringLiteral("libsqlite3.so.0"));
    Conn.Connect();
}

// Drops the tables a test made, however it ends.
struct DropTables {
    TMConnection &Conn;
    QStringList Tables;
    ~DropTables()
    {
        for (const QString &t : Tables)
            TestSupport::execQuietly(Conn, QStringLiteral("DROP TABLE ") + t);
    }
};

// The export as the export dialog runs it into Folder: of the table Source (with its field map
// when one is given), or with a dataset of a query's result as the query page exports it under
// the name ResultTable. It must end "Finished." without an error box.
void RunExport(TMConnection &Conn, const QString &Kind, const QString &Folder, int Format,
               std::unique_ptr<TCustomFileExporter> Exporter, const QString &Source,
               TMExportFields *Map = nullptr, TDataSet *Dataset = nullptr,
               const QString &ResultTable = {})
{
    auto *thread = new TExportThread;
    thread->Connection = &Conn;
    thread->Format = Format;
    thread->OutputDirectory = Folder;
    if (Kind == u"postgresql")
        thread->Schema = QStringLiteral("public");
    else if (Kind == u"mysql")
        thread->Database = Conn.Database();
    else if (Kind == u"sqlite")
        thread->Database = QStringLiteral("main");
    if (Dataset) {
        thread->DataSet = Dataset;
        thread->FileBaseName = QStringLiteral("result");
        thread->TableName = ResultTable;
    } else {
        thread->SetObjectNames({Source});
        if (Map)
            thread->SetFieldMaps({Map});
    }
    thread->SetExporter(std::move(Exporter));
    ExportRun run;
    RunExportThread(thread, run);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(run.Boxes.isEmpty(), qPrintable(run.Boxes.join(u'\n')));
    QCOMPARE(run.Messages.value(run.Messages.size() - 1), QStringLiteral("Finished."));
}

// The table's INSERT script as the export writes it for the connection's kind.
QString InsertScript(TMConnection &Conn, const QString &Kind, const QString &Folder,
                     const QString &Source, TMExportFields *Map = nullptr)
{
    auto sql = std::make_unique<TMSQLExporter>();
    TSQLSettingFrame().ApplyTo(*sql, Conn.DatabaseKind());
    RunExport(Conn, Kind, Folder, 3, std::move(sql), Source, Map);
    return QString::fromUtf8(TestSupport::readFile(Folder + Source + QStringLiteral(".sql")));
}

// Runs the script written for Source into the table Copy.
void RunScriptInto(TMConnection &Conn, QString Script, const QString &Source, const QString &Copy)
{
    Script.replace(Source, Copy);
    try {
        Conn.ExecuteScript(Script, QStringLiteral(";"));
    } catch (const Exception &e) {
        QFAIL(qPrintable(e.message() + u'\n' + Script));
    }
    if (!Conn.AutoCommit())
        Conn.Commit();
}

} // namespace

class TestExportComputed : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void computedColumns_data();
    void computedColumns();
    void allColumnsComputed_data();
    void allColumnsComputed();

private:
    TestSupport::TempFolder m_folder;
};

void TestExportComputed::computedColumns_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"postgresql", "mysql", "firebird", "sqlite"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void TestExportComputed::computedColumns()
{
    QFETCH(QString, kind);
    QUORNELL_REQUIRE_IMPORT_CONNECTION(conn, kind, m_folder);
    UseGeneratedColumns(*conn, kind);
    const ComputedCase c = CaseOf(kind);
    auto name = [&](const QString &Base) { return TableName(kind, Base); };
    const QString source = name(QStringLiteral("cs"));
    const QString copy = name(QStringLiteral("cc"));
    const QString imported = name(QStringLiteral("ci"));
    DropTables cleanup{*conn, {}};
    for (const QString &table : {source, copy, imported}) {
        conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, c.Columns));
        cleanup.Tables << table;
    }
    for (const QString &row : c.Rows)
        conn->ExecuteSQL(QStringLiteral("INSERT INTO %1 %2").arg(source, row));
    if (!conn->AutoCommit())
        conn->Commit();
    const QStringList expected = Rows(*conn, source);
    QCOMPARE(expected.size(), c.Rows.size());

    // The table export, as the export dialog runs it for the checked tables.
    const QString folder = m_folder.file(source) + u'/';
    QVERIFY(QDir().mkpath(folder));
    // INSERT statements name no computed column and run into the empty copy.
    const QString script = InsertScript(*conn, kind, folder, source);
    if (QTest::currentTestFailed())
        return;
    for (const QString &column : c.Computed)
        QVERIFY2(!script.contains(column), qPrintable(script));
    QCOMPARE(script.contains(QLatin1String("OVERRIDING SYSTEM VALUE")), c.Overriding);
    // The unique name is the copy's in the script.
    RunScriptInto(*conn, script, source, copy);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(Rows(*conn, copy), expected);

    // A query's result does not say where its columns come from: it keeps every one.
    {
        TMReadOnlyQuery query(conn.get());
        query.OpenSQL(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(source));
        auto result = std::make_unique<TMSQLExporter>();
        TSQLSettingFrame().ApplyTo(*result, conn->DatabaseKind());
        RunExport(*conn, kind, folder, 3, std::move(result), source, nullptr, &query, copy);
        if (QTest::currentTestFailed())
            return;
        const QString written =
            QString::fromUtf8(TestSupport::readFile(folder + QStringLiteral("result.sql")));
        for (const QString &column : c.Computed)
            QVERIFY2(written.contains(column), qPrintable(written));
    }

    // Delimited text keeps the computed values; the import leaves those columns out and says
    // which.
    auto csv = std::make_unique<TMCSVExporter>();
    TCSVSettingFrame settings;
    settings.ApplyTo(*csv);
    RunExport(*conn, kind, folder, 1, std::move(csv), source);
    if (QTest::currentTestFailed())
        return;
    const QString file = folder + source + QStringLiteral(".txt");
    const QByteArray text = TestSupport::readFile(file);
    for (const QString &column : c.Computed)
        QVERIFY2(text.contains(column.toUtf8()), text.constData());
    auto reader = TCSVDataPacketReader::CreateFromFile(file, true, settings.GetFieldDelimiter(),
                                                       settings.GetTextQualifier(),
                                                       settings.GetRowDelimiter());
    auto mapping = std::make_unique<TImportFieldDefs>();
    std::vector<std::unique_ptr<TImportFieldDef>> defs;
    for (const QString &field : reader->FieldNames()) {
        auto def = std::make_unique<TImportFieldDef>();
        def->SourceName = def->TargetName = field;
        mapping->append(def.get());
        defs.push_back(std::move(def));
    }
    reader->SetFieldDefs(std::move(mapping));
    auto formats = std::make_unique<TImportFormatSettings>();
    formats->BooleanTrue = settings.GetBooleanTrue();
    formats->BooleanFalse = settings.GetBooleanFalse();
    reader->SetFormatSettings(std::move(formats));
    ErrorBoxes boxes;
    TImportThread importer;
    importer.Connection = conn.get();
    importer.Database = kind == u"mysql" ? conn->Database() : QString();
    importer.Schema = kind == u"postgresql" ? QStringLiteral("public") : QString();
    importer.TableName = imported;
    importer.Reader = reader.get();
    QStringList messages;
    importer.OnMessage = [&](const QString &Text, bool) { messages << Text; };
    importer.Execute();
    const TImportResult &result = importer.Result();
    QVERIFY2(result.Failed == 0 && result.FatalError.isEmpty() && boxes.Texts.isEmpty(),
             qPrintable(result.Errors.join(u'\n') + result.FatalError + boxes.Texts.join(u'\n')));
    QCOMPARE(result.LeftOut, c.Computed);
    const QString last = messages.value(messages.size() - 1);
    for (const QString &column : c.Computed)
        QVERIFY2(last.contains(column) && last.contains(QLatin1String("computed")),
                 qPrintable(last));
    QCOMPARE(Rows(*conn, imported), expected);
}

void TestExportComputed::allColumnsComputed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("columns");
    // The columns the export takes; empty: all of them.
    QTest::addColumn<QStringList>("exported");
    QTest::newRow("postgresql, only generated columns")
        << "postgresql"
        << "label text GENERATED ALWAYS AS ('x') STORED, two integer GENERATED ALWAYS AS (2) "
           "STORED"
        << QStringList();
    QTest::newRow("postgresql, serial and generated, the generated one exported")
        << "postgresql"
        << "id serial PRIMARY KEY, twice integer GENERATED ALWAYS AS (id * 2) STORED"
        << QStringList{"twice"};
    QTest::newRow("mysql, only generated columns")
        << "mysql"
        << "label varchar(5) AS ('x') VIRTUAL, two int AS (2) PERSISTENT" << QStringList();
    QTest::newRow("mysql, auto-increment and generated, the generated one exported")
        << "mysql"
        << "id int AUTO_INCREMENT PRIMARY KEY, label varchar(5) AS ('x') VIRTUAL"
        << QStringList{"label"};
    QTest::newRow("firebird, identity and computed, the computed one exported")
        << "firebird"
        << "ID INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, TWICE COMPUTED BY (ID * 2)"
        << QStringList{"TWICE"};
    QTest::newRow("sqlite, row id and generated, the generated one exported")
        << "sqlite"
        << "id INTEGER PRIMARY KEY, twice INTEGER AS (id * 2)" << QStringList{"twice"};
}

// Every exported column is one the server computes: each row is written as a row of defaults,
// which the server fills as it filled the rows of the table, so the script run into an empty
// copy gives the same rows.
void TestExportComputed::allColumnsComputed()
{
    QFETCH(QString, kind);
    QFETCH(QString, columns);
    QFETCH(QStringList, exported);
    QUORNELL_REQUIRE_IMPORT_CONNECTION(conn, kind, m_folder);
    UseGeneratedColumns(*conn, kind);
    auto name = [&](const QString &Base) { return TableName(kind, Base); };
    const QString source = name(QStringLiteral("as"));
    const QString copy = name(QStringLiteral("ac"));
    DropTables cleanup{*conn, {}};
    for (const QString &table : {source, copy}) {
        conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns));
        cleanup.Tables << table;
    }
    for (int i = 0; i < 3; ++i)
        conn->ExecuteSQL(QStringLiteral("INSERT INTO %1 %2")
                             .arg(source, kind == u"mysql" ? QStringLiteral("() VALUES ()")
                                                           : QStringLiteral("DEFAULT VALUES")));
    if (!conn->AutoCommit())
        conn->Commit();
    const QStringList expected = Rows(*conn, source);
    QCOMPARE(expected.size(), 3);

    const QString folder = m_folder.file(source) + u'/';
    QVERIFY(QDir().mkpath(folder));
    TMExportFields map;
    for (const QString &field : exported)
        map.Add(field, true);
    const QString script =
        InsertScript(*conn, kind, folder, source, exported.isEmpty() ? nullptr : &map);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(script.count(QLatin1String("INSERT INTO")), 3);
    RunScriptInto(*conn, script, source, copy);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(Rows(*conn, copy), expected);
}

QTEST_MAIN(TestExportComputed)
#include "tst_exportcomputed.moc"
