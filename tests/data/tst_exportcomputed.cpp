// Tables with columns the server computes (computed, generated, identity) on each server: the
// INSERT script of a table export runs into an empty copy and gives the same rows, computed
// values recomputed; the delimited-text export keeps the computed values and imports back into
// an empty copy, the import naming the columns it left out. A query's result keeps them all.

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

} // namespace

class TestExportComputed : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void computedColumns_data();
    void computedColumns();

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
    if (kind == u"sqlite") {
        // Generated columns need SQLite 3.31: the system library, not SQLCipher's.
        conn->Disconnect();
        conn->SetLibraryLocation(QStringLiteral("libsqlite3.so.0"));
        conn->Connect();
    }
    const ComputedCase c = CaseOf(kind);
    const bool firebird = kind == u"firebird";
    auto name = [&](const QString &Base) {
        const QString n = TestSupport::uniqueName(Base);
        return firebird ? n.toUpper() : n;
    };
    const QString source = name(QStringLiteral("cs"));
    const QString copy = name(QStringLiteral("cc"));
    const QString imported = name(QStringLiteral("ci"));
    struct Cleanup {
        TMConnection &Conn;
        QStringList Tables;
        ~Cleanup()
        {
            for (const QString &t : Tables)
                TestSupport::execQuietly(Conn, QStringLiteral("DROP TABLE ") + t);
        }
    } cleanup{*conn, {}};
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
    // With a dataset, a query's result as the query page exports it.
    auto runExport = [&](int Format, std::unique_ptr<TCustomFileExporter> Exporter,
                         TDataSet *Dataset = nullptr) {
        auto *thread = new TExportThread;
        thread->Connection = conn.get();
        thread->Format = Format;
        thread->OutputDirectory = folder;
        if (kind == u"postgresql")
            thread->Schema = QStringLiteral("public");
        else if (kind == u"mysql")
            thread->Database = conn->Database();
        else if (kind == u"sqlite")
            thread->Database = QStringLiteral("main");
        if (Dataset) {
            thread->DataSet = Dataset;
            thread->FileBaseName = QStringLiteral("result");
            thread->TableName = copy;
        } else {
            thread->SetObjectNames({source});
        }
        thread->SetExporter(std::move(Exporter));
        ExportRun run;
        RunExportThread(thread, run);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(run.Boxes.isEmpty(), qPrintable(run.Boxes.join(u'\n')));
        QCOMPARE(run.Messages.value(run.Messages.size() - 1), QStringLiteral("Finished."));
    };

    // INSERT statements name no computed column and run into the empty copy.
    auto sql = std::make_unique<TMSQLExporter>();
    TSQLSettingFrame().ApplyTo(*sql, conn->DatabaseKind());
    runExport(3, std::move(sql));
    QString script =
        QString::fromUtf8(TestSupport::readFile(folder + source + QStringLiteral(".sql")));
    for (const QString &column : c.Computed)
        QVERIFY2(!script.contains(column), qPrintable(script));
    QCOMPARE(script.contains(QLatin1String("OVERRIDING SYSTEM VALUE")), c.Overriding);
    // The unique name is the copy's in the script.
    script.replace(source, copy);
    try {
        conn->ExecuteScript(script, QStringLiteral(";"));
    } catch (const Exception &e) {
        QFAIL(qPrintable(e.message() + u'\n' + script));
    }
    if (!conn->AutoCommit())
        conn->Commit();
    QCOMPARE(Rows(*conn, copy), expected);

    // A query's result does not say where its columns come from: it keeps every one.
    {
        TMReadOnlyQuery query(conn.get());
        query.OpenSQL(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(source));
        auto result = std::make_unique<TMSQLExporter>();
        TSQLSettingFrame().ApplyTo(*result, conn->DatabaseKind());
        runExport(3, std::move(result), &query);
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
    runExport(1, std::move(csv));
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

QTEST_MAIN(TestExportComputed)
#include "tst_exportcomputed.moc"
