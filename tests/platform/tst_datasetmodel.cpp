/*
 * Checks TDataSetModel, an item model over a dataset, with two kinds of source: in-memory tables
 * filled by fill() and read-only queries answered by the scripted driver. The tests attach a
 * dataset or a TDataSource, change one side and look at the other: cursor moves, inserts and
 * deletes must show as model rows and signals, and setData must show as dataset state and field
 * values. Except in the million-row test, a QAbstractItemModelTester watches the model's indexes
 * and signals. The scripted driver's rules are global, so the tests that use it reset them first.
 */
#include "platform/access/dbquery.h"
#include "platform/access/scripted/scripteddriver.h"
#include "platform/dataset/datasetmodel.h"
#include "platform/dataset/memdataset.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace Access;

namespace
{

// Rebuilds ds from nothing and leaves the cursor on the first record. Record i holds i, "n"
// followed by i, i / 4.0 and a one-byte blob, so record 2 reads 2, n2, 0.5; the expected texts in
// the tests follow from this.
void fill(TMemDataset &ds, int rows)
{
    ds.Clear();
    ds.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    ds.FieldDefs().Add(QStringLiteral("NAME"), ftString, 20);
    ds.FieldDefs().Add(QStringLiteral("PRICE"), ftFloat);
    ds.FieldDefs().Add(QStringLiteral("DATA"), ftBlob);
    ds.CreateTable();
    ds.Open();
    for (int i = 1; i <= rows; ++i)
        ds.AppendRecord({i, QStringLiteral("n%1").arg(i), i / 4.0, QByteArray("\x01")});
    ds.First();
}

} // namespace

class TestDataSetModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lazyFetch();
    void roles();
    void rowsFollowInsertAndDelete();
    void editThroughModel();
    void reopenAndReadOnly();
};

// The model must show a large result piece by piece: one FetchChunk() of rows after Open(), one
// more for each fetchMore(). Row 1500 is read after two chunks, so the test also needs a chunk of
// more than 750 rows.
void TestDataSetModel::lazyFetch()
{
    ScriptedDriver::reset();
    const qint64 rows = 1000000;
    ScriptedDriver::on(QStringLiteral("SELECT BIG"),
                       ScriptedReply::rows()
                           .column(QStringLiteral("N"), ftInteger)
                           .column(QStringLiteral("T"), ftString)
                           .generate(rows, [](qint64 row, int column) -> std::optional<QByteArray> {
                               // Cells are made on demand and numbered from 0, so model row 1500
                               // reads "1500".
                               return column == 0 ? QByteArray::number(row) : QByteArray("text");
                           }));
    TDBConnection conn;
    conn.SetProtocol(QStringLiteral("scripted-mssql"));
    conn.Connect();
    TDBReadOnlyQuery q(&conn);
    q.SetSQL(QStringLiteral("SELECT BIG"));
    TDataSetModel model; // no model tester here: it would fetch every row
    // Attached while still closed: the model has to notice the later Open() by itself.
    model.SetDataSet(&q);
    QElapsedTimer timer;
    timer.start();
    q.Open();
    QCOMPARE(model.rowCount(), model.FetchChunk());
    QVERIFY(model.canFetchMore(QModelIndex()));
    model.fetchMore(QModelIndex());
    QCOMPARE(model.rowCount(), 2 * model.FetchChunk());
    QCOMPARE(model.data(model.index(1500, 0)).toString(), QStringLiteral("1500"));
    qInfo("1M rows shown in %lld ms", qint64(timer.elapsed()));
    // Moving the cursor past the fetched rows fetches up to it.
    q.SetRecNo(5000);
    // Record numbers start at 1 and model rows at 0, so record 5000 is row 4999 and 5000 rows must
    // be there.
    QCOMPARE(model.rowCount(), 5000);
    q.Last();
    QCOMPARE(model.rowCount(), int(rows));
    QVERIFY(!model.canFetchMore(QModelIndex()));
}

// The table has the three records of fill() and a fourth with ID 4, an empty NAME and a PRICE left
// NULL. With ID hidden the model's columns are 0 NAME, 1 PRICE and 2 DATA, so index(1, 1) is the
// price of record 2, which is 0.5.
void TestDataSetModel::roles()
{
    TMemDataset ds;
    fill(ds, 3);
    ds.Append();
    ds.FieldByName("ID")->SetAsInteger(4);
    ds.FieldByName("NAME")->SetAsString(QString()); // empty, not NULL
    ds.Post();
    ds.FieldByName("NAME")->SetDisplayLabel(QStringLiteral("Name"));
    ds.FieldByName("ID")->SetVisible(false);
    ds.FieldByName("PRICE")->SetDisplayFormat(QStringLiteral("0.00"));
    TDataSetModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetDataSet(&ds);
    QCOMPARE(model.columnCount(), 3); // the hidden ID is no column
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("PRICE"));
    QCOMPARE(model.Field(0), ds.FieldByName("NAME"));
    QCOMPARE(model.ColumnOf(ds.FieldByName("ID")), -1);
    QCOMPARE(model.rowCount(), 4);

    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("n1"));
    // One cell, three answers: the display role applies the format 0.00, the edit role gives the
    // plain text without it, and ValueRole gives the number itself.
    QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("0.50"));
    QCOMPARE(model.data(model.index(1, 1), Qt::EditRole).toString(), QStringLiteral("0.5"));
    QCOMPARE(model.data(model.index(1, 1), TDataSetModel::ValueRole).toDouble(), 0.5);
    QVERIFY(model.data(model.index(1, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() &
            Qt::AlignRight);
    QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("(BLOB)"));
    QVERIFY(model.data(model.index(0, 2), TDataSetModel::IsBlobRole).toBool());
    QCOMPARE(model.data(model.index(0, 2), Qt::EditRole).toByteArray(), QByteArray("\x01"));

    // NULL and empty differ in every role.
    const QModelIndex empty = model.index(3, 0), null = model.index(3, 1);
    QVERIFY(!model.data(null).isValid());
    QVERIFY(model.data(null, TDataSetModel::IsNullRole).toBool());
    QVERIFY(model.data(empty).isValid());
    QCOMPARE(model.data(empty).toString(), QString());
    QVERIFY(!model.data(empty, TDataSetModel::IsNullRole).toBool());

    // Reading a row does not move the cursor.
    QCOMPARE(ds.RecNo(), 4);
    QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    QVERIFY(!(model.flags(model.index(0, 2)) & Qt::ItemIsEditable)); // long values have viewers

    // Hiding a field renumbers the columns behind it, which row signals cannot express, so one
    // reset is expected.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    ds.FieldByName("NAME")->SetVisible(false);
    QCOMPARE(reset.size(), 1);
    QCOMPARE(model.columnCount(), 2);
}

void TestDataSetModel::rowsFollowInsertAndDelete()
{
    TMemDataset ds;
    fill(ds, 3);
    TDataSetModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetDataSet(&ds);
    // The spies are made after SetDataSet() so that signals from attaching the dataset are not
    // counted.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    ds.SetRecNo(2);
    ds.Insert();
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(inserted.size(), 1);
    // Argument 1 of rowsInserted is the first new row. Insert() at record 2 puts the new record
    // before it, which is row 1, and n2 moves down to row 2.
    QCOMPARE(inserted[0][1].toInt(), 1);
    ds.FieldByName("NAME")->SetAsString(QStringLiteral("new"));
    QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("new"));
    QCOMPARE(model.data(model.index(2, 1)).toString(), QStringLiteral("n2"));
    QVERIFY(!changed.isEmpty());
    ds.Cancel();
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("n2"));

    ds.Append();
    ds.FieldByName("NAME")->SetAsString(QStringLiteral("last"));
    ds.Post();
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.data(model.index(3, 1)).toString(), QStringLiteral("last"));

    // The second removal is counted here; the first came from Cancel(), which took the inserted
    // record away again.
    ds.First();
    ds.Delete();
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(removed.size(), 2);
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("n2"));
    QCOMPARE(reset.size(), 0); // no reset: the view keeps its place

    // Loops with controls disabled end in one refresh of the shown rows.
    changed.clear();
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next()) {
    }
    ds.EnableControls();
    QCOMPARE(reset.size(), 0);
    QCOMPARE(changed.size(), 1);
}

// setData() moves the cursor to the record of the index, puts the dataset into edit state and
// leaves the change pending. Row 1 is record 2, so RecNo() must be 2 afterwards, and the model
// shows the new text before it is posted.
void TestDataSetModel::editThroughModel()
{
    TMemDataset ds;
    fill(ds, 3);
    TDataSetModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetDataSet(&ds);
    QString error;
    model.OnError = [&](const Exception &e) { error = e.message(); };

    QVERIFY(model.setData(model.index(1, 1), QStringLiteral("edited")));
    QCOMPARE(ds.State(), dsEdit);
    QCOMPARE(ds.RecNo(), 2);
    QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("edited"));

    // Editing another row posts the pending one first.
    QVERIFY(model.setData(model.index(2, 0), QStringLiteral("30")));
    QCOMPARE(ds.RecNo(), 3);
    // Posts the ID change of record 3. The NAME change of record 2 needs no Post() of the test's
    // own, since the move to row 2 of the model posted it.
    ds.Post();
    ds.SetRecNo(2);
    QCOMPARE(ds.FieldByName("NAME")->AsString(), QStringLiteral("edited"));
    ds.SetRecNo(3);
    QCOMPARE(ds.FieldByName("ID")->AsInteger(), 30);

    // A value the field refuses is reported, not thrown.
    QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("x1")));
    QVERIFY(error.contains(QLatin1String("x1")));
    QCOMPARE(model.LastError(), error);
    // An invalid value sets NULL, an empty text stays an empty text.
    QVERIFY(model.setData(model.index(0, 1), QVariant()));
    QVERIFY(ds.FieldByName("NAME")->IsNull());
    QVERIFY(model.setData(model.index(0, 1), QString()));
    QVERIFY(!ds.FieldByName("NAME")->IsNull());
    // The edit of the first record is still pending here, because setData() does not post.
    ds.Cancel();
}

// Here the model gets its data through a TDataSource, so it has to follow the dataset being
// opened, closed, opened again, exchanged and destroyed without being attached anew.
void TestDataSetModel::reopenAndReadOnly()
{
    ScriptedDriver::reset();
    ScriptedDriver::on(QStringLiteral("SELECT A"),
                       ScriptedReply::rows({QStringLiteral("A")}).row({"x"}));
    TDBConnection conn;
    conn.SetProtocol(QStringLiteral("scripted-oracle"));
    conn.Connect();
    TDBReadOnlyQuery q(&conn);
    q.SetSQL(QStringLiteral("SELECT A"));
    TDataSource source(&q);
    TDataSetModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetDataSource(&source);
    QCOMPARE(model.columnCount(), 0);
    q.Open();
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 1);
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("y")));
    q.Close();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
    q.Open();
    QCOMPARE(model.rowCount(), 1);
    // A dataset that goes away leaves an empty model behind.
    {
        // The source still refers to this dataset when the block destroys it. The model must drop
        // its pointer at that moment, or the rowCount() after the block would read a dead object.
        TMemDataset gone;
        fill(gone, 2);
        source.SetDataSet(&gone);
        QCOMPARE(model.rowCount(), 2);
    }
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.DataSet(), nullptr);
}

// No application object is created, so nothing here can count on an event loop or on queued
// signals.
QTEST_APPLESS_MAIN(TestDataSetModel)
#include "tst_datasetmodel.moc"
