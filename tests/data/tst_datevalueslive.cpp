// Date and time values the servers hold that the program cannot read as a date-time (PostgreSQL
// 'infinity', a MySQL TIME duration, a SQLite date stored as a number or as any text): the data
// page and the record form open them, show the server's text, leave them as they are when
// another column is edited, store them as typed, and delete their rows. The server's table is
// read through a second query after every step.

#include "controls/MDBEdit.h"
#include "controls/MDBGrid.h"
#include "core/configfolder.h"
#include "data/dataformfrm.h"
#include "data/datasetfrm.h"
#include "data/dbdatetimepicker.h"
#include "platform/dataset/datasetmodel.h"
#include "support/datapage.h"
#include "support/modalanswers.h"
#include "support/settingsfiles.h"

#include <QtTest>

using namespace TestSupport;

class TestDateValuesLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void serverValuesOpenAndKeep_data();
    void serverValuesOpenAndKeep();

private:
    std::unique_ptr<TestSettingsFolder> m_settings;
};

namespace
{
// The value as the server holds it: its text, and in SQLite its storage class.
QString StoredText(const QString &Kind)
{
    return Kind == u"postgresql" ? QStringLiteral("CAST(d AS text)")
           : Kind == u"mysql"    ? QStringLiteral("CAST(d AS CHAR)")
           : Kind == u"sqlite"   ? QStringLiteral("typeof(d) || ':' || d")
                                 : QStringLiteral("CAST(d AS VARCHAR(40))");
}

template <class T> T *FormControl(TDataSetFrame &Frame, const QString &FieldName)
{
    for (QWidget *control : Frame.DataForm->GetControls()) {
        TField *field = TDataFormFrame::ControlField(control);
        if (field && field->FieldName().compare(FieldName, Qt::CaseInsensitive) == 0)
            if (auto *typed = qobject_cast<T *>(control))
                return typed;
    }
    return nullptr;
}

} // namespace

void TestDateValuesLive::initTestCase()
{
    m_settings = std::make_unique<TestSettingsFolder>();
    QVERIFY(!GetConfigFolder(true).isEmpty());
}

void TestDateValuesLive::serverValuesOpenAndKeep_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("type");   // the column's declared type
    QTest::addColumn<QString>("value");  // SQL the row is made with
    QTest::addColumn<QString>("stored"); // StoredText of it
    QTest::addColumn<bool>("asText");    // the record form's picker shows the server's text
    QTest::addColumn<QString>("typed");  // typed into the grid as text
    QTest::addColumn<QString>("storedTyped");
    const auto row = [](const char *Name, const char *Kind, const char *Type, const char *Value,
                        const char *Stored, bool AsText, const char *Typed,
                        const char *StoredTyped) {
        QTest::newRow(Name) << QString::fromLatin1(Kind) << QString::fromLatin1(Type)
                            << QString::fromLatin1(Value) << QString::fromLatin1(Stored) << AsText
                            << QString::fromLatin1(Typed) << QString::fromLatin1(StoredTyped);
    };
    row("pg timestamp infinity", "postgresql", "timestamp", "'infinity'", "infinity", true,
        "-infinity", "-infinity");
    row("pg date -infinity", "postgresql", "date", "'-infinity'", "-infinity", true, "infinity",
        "infinity");
    row("pg timestamptz BC", "postgresql", "timestamptz", "'0044-03-15 12:00:00+00 BC'",
        "0044-03-15 12:00:00+00 BC", true, "0044-03-16 12:00:00+00 BC",
        "0044-03-16 12:00:00+00 BC");
    row("pg time 24:00", "postgresql", "time", "'24:00:00'", "24:00:00", true, "23:00:00",
        "23:00:00");
    row("pg year 12345", "postgresql", "timestamp", "'12345-01-01 00:00:00'",
        "12345-01-01 00:00:00", true, "2025-06-07T08:09:10", "2025-06-07 08:09:10");
    row("mysql time 100 hours", "mysql", "time", "'100:00:00'", "100:00:00", true, "-01:00:00",
        "-01:00:00");
    row("mysql time negative", "mysql", "time", "'-01:00:00'", "-01:00:00", true, "838:59:59",
        "838:59:59");
    row("mysql date zero month", "mysql", "date", "'2024-00-00'", "2024-00-00", true, "2024-02-00",
        "2024-02-00");
    row("mysql zero datetime", "mysql", "datetime", "'0000-00-00 00:00:00'", "0000-00-00 00:00:00",
        true, "2025-06-07T08:09:10", "2025-06-07 08:09:10");
    row("sqlite datetime unix time", "sqlite", "datetime", "1700000000", "integer:1700000000", true,
        "1700000001", "integer:1700000001");
    row("sqlite datetime julian day", "sqlite", "datetime", "2460000.5", "real:2460000.5", true,
        "2460001.25", "real:2460001.25");
    row("sqlite date empty text", "sqlite", "date", "''", "text:", true, "tomorrow",
        "text:tomorrow");
    row("sqlite date tomorrow", "sqlite", "date", "'tomorrow'", "text:tomorrow", true, "yesterday",
        "text:yesterday");
    row("sqlite time 25:00", "sqlite", "time", "'25:00:00'", "text:25:00:00", true, "26:00:00",
        "text:26:00:00");
    row("sqlite datetime typed with T", "sqlite", "datetime", "'2024-01-02 03:04:05'",
        "text:2024-01-02 03:04:05", false, "2025-06-07T08:09:10Z", "text:2025-06-07T08:09:10Z");
    row("firebird timestamp typed with T", "firebird", "timestamp", "'2024-01-02 03:04:05'",
        "2024-01-02 03:04:05.0000", false, "2025-06-07T08:09:10", "2025-06-07 08:09:10.0000");
}

// Each value on the first row of a table with a key and of one without: the page opens (it
// ended the program before), the grid and the record form show what the server holds, another
// row and back again raises nothing, an edit of another column leaves the value as it is, the
// value typed as text is stored as typed, and the row is deleted.
void TestDateValuesLive::serverValuesOpenAndKeep()
{
    QFETCH(QString, kind);
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QString, stored);
    QFETCH(bool, asText);
    QFETCH(QString, typed);
    QFETCH(QString, storedTyped);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    for (const bool keyed : {true, false}) {
        const QString what = keyed ? QStringLiteral("keyed") : QStringLiteral("no key");
        QString table = uniqueName(QStringLiteral("dtodd"));
        if (kind == u"firebird")
            table = table.toUpper();
        conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1 (id integer NOT NULL%2, d %3, v %4)")
                             .arg(table, keyed ? QStringLiteral(" PRIMARY KEY") : QString(), type,
                                  kind == u"firebird"
                                      ? QStringLiteral("varchar(20) character set utf8")
                                      : QStringLiteral("varchar(20)")));
        const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE ") + table}};
        conn->ExecuteSQL(
            QStringLiteral("INSERT INTO %1 (id, d, v) VALUES (1, %2, 'a')").arg(table, value));
        conn->ExecuteSQL(
            QStringLiteral("INSERT INTO %1 (id, d, v) VALUES (2, NULL, 'b')").arg(table));
        const auto serverRow = [&](int Id) {
            return queryRows(*conn, QStringLiteral("SELECT %1, v FROM %2 WHERE id = %3")
                                        .arg(StoredText(kind), table)
                                        .arg(Id))
                .join(u'\n');
        };
        QCOMPARE(serverRow(1), stored + QStringLiteral("|a"));
        const QString serverText =
            queryRows(*conn, QStringLiteral("SELECT d FROM %1 WHERE id = 1").arg(table)).value(0);

        MessageAnswers boxes({QMessageBox::Ok});
        std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
        frame->show();
        QVERIFY2(frame->OpenData(1), qPrintable(what));
        TDataSet *data = frame->GetDataSet();
        QVERIFY(data->Active());
        QVERIFY2(frame->CanModify(), qPrintable(what));
        QVERIFY(data->Locate(QStringLiteral("id"), 1));
        TField *d = data->FieldByName(QStringLiteral("d"));
        QCOMPARE(d->AsString(), serverText);
        TDataSetModel *model = frame->DataGrid->DataModel();
        const QModelIndex cell = model->index(int(data->CurrentDisplayRow()), model->ColumnOf(d));
        QCOMPARE(model->data(cell, Qt::DisplayRole).toString(), serverText);

        // The record form's picker shows the text where it cannot hold the value.
        auto *picker = FormControl<TDBDateTimePicker>(*frame, QStringLiteral("d"));
        QVERIFY(picker);
        QCOMPARE(picker->ShowsText(), asText);
        if (asText) {
            QCOMPARE(picker->text(), serverText.isEmpty() ? QStringLiteral(" ") : serverText);
            QVERIFY(picker->isReadOnly());
        }
        // Another row and back: nothing raised.
        QVERIFY(data->Locate(QStringLiteral("id"), 2));
        QVERIFY(!picker->ShowsText());
        QCOMPARE(picker->text(), QStringLiteral(" "));
        QVERIFY(data->Locate(QStringLiteral("id"), 1));
        QCOMPARE(picker->ShowsText(), asText);
        QCOMPARE(boxes.Texts, QStringList());

        // Another column edited in the record form: the value stays as the server holds it.
        auto *edit = FormControl<TMDBEdit>(*frame, QStringLiteral("v"));
        QVERIFY(edit);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("x"));
        QCOMPARE(data->State(), dsEdit);
        frame->PostRecordBtnClick();
        QCOMPARE(boxes.Texts, QStringList());
        QCOMPARE(data->State(), dsBrowse);
        QCOMPARE(serverRow(1), stored + QStringLiteral("|x"));
        QCOMPARE(d->AsString(), serverText);

        // The value typed as text in the grid is stored as typed.
        QVERIFY(data->Locate(QStringLiteral("id"), 1));
        const QModelIndex typedCell =
            model->index(int(data->CurrentDisplayRow()), model->ColumnOf(d));
        QVERIFY2(model->setData(typedCell, typed, Qt::EditRole), qPrintable(model->LastError()));
        frame->PostRecordBtnClick();
        QCOMPARE(boxes.Texts, QStringList());
        QCOMPARE(data->State(), dsBrowse);
        QCOMPARE(serverRow(1), storedTyped + QStringLiteral("|x"));
        QCOMPARE(serverRow(2), QStringLiteral("|b"));

        // And the row goes.
        QVERIFY(data->Locate(QStringLiteral("id"), 1));
        frame->DeleteRecordBtnClick();
        QCOMPARE(boxes.Texts,
                 QStringList{QStringLiteral("Are you sure to delete the selected records?")});
        QCOMPARE(queryRows(*conn, QStringLiteral("SELECT id FROM %1").arg(table)),
                 QStringList{QStringLiteral("2")});
    }
}

QTEST_MAIN(TestDateValuesLive)
#include "tst_datevalueslive.moc"
