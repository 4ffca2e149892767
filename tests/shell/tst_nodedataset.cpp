/*
 * Checks the in-memory dataset that holds the rows of a tree folder. Its columns come either from
 * parallel arrays or from an open listing matched against a column layout; AppendRow then adds
 * rows, and GetRowValues picks their values out of a listing. The dataset puts an integer field
 * TItemType in front of the requested columns, so layout column i is field i + 1 throughout. A
 * setup that fails has to leave the dataset closed and without its former columns. The last test
 * runs the whole path, from a scripted connection's query to the filled dataset.
 */
#include "shell/nodedataset.h"

#include "core/mconnection.h"
#include "core/mquery.h"
#include "platform/access/scripted/scripteddriver.h"
#include "support/errorboxes.h"

#include <QMessageBox>
#include <QTimer>
#include <QtTest>

class TestNodeDataset : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void setColumns();
    void setColumnsRefusesUnevenArrays_data();
    void setColumnsRefusesUnevenArrays();
    void typeMapping_data();
    void typeMapping();
    void layoutNamesAndOrder();
    void missingListingField();
    void nilQuery();
    void appendRowNumbersRows();
    void appendRowErrors();
    void getRowValues();
    void fillFromListing();
};

namespace
{

// A listing whose fields have the given types and sizes.
struct Listing : TMemDataset {
    // The field definitions must be in place before CreateTable builds the table from them. The
    // listing is left open but empty, which is enough for column mapping; a test that reads values
    // appends its own record.
    Listing(const QList<TFieldDef> &Defs)
    {
        for (const TFieldDef &def : Defs)
            FieldDefs().Add(def);
        CreateTable();
        Open();
    }
};

// Names come out in field order, so comparing the list checks the position of each column as well
// as its name.
QStringList FieldNames(const TDataSet &Set)
{
    QStringList names;
    for (const TField *field : Set.Fields())
        names.append(field->FieldName());
    return names;
}
} // namespace

void TestNodeDataset::setColumns()
{
    TNodeDataset set;
    // The five arrays run in parallel, one entry per column. Column "Size" takes the third entry
    // of each: ftInteger, size 0, kind 2 and flag false.
    QVERIFY(set.SetColumns({"Name", "Modified", "Size"}, {ftString, ftString, ftInteger},
                           {255, 255, 0}, {0, 0, 2}, {true, true, false}));
    QVERIFY(set.Active());
    QCOMPARE(FieldNames(set), (QStringList{"TItemType", "Name", "Modified", "Size"}));
    // Field 0 is the TItemType column that the caller did not ask for. It explains why there are
    // four fields but three ColumnDefs, and why "Size" is Fields()[3] yet ColumnDefs[2].
    QCOMPARE(set.Fields()[0]->DataType(), ftInteger);
    QCOMPARE(set.Fields()[1]->Size(), 255);
    QCOMPARE(set.Fields()[3]->DataType(), ftInteger);
    QCOMPARE(set.ColumnDefs.size(), 3);
    // Without a listing there is only one name per column, so it fills both the field name and the
    // caption of the definition.
    QCOMPARE(set.ColumnDefs[2], (TMColumnDef{"Size", "Size", 2, false}));
    QCOMPARE(set.RecordCount(), 0);
}

void TestNodeDataset::setColumnsRefusesUnevenArrays_data()
{
    // Only the names are given as values; the other columns hold the lengths of the arrays to
    // pass, because the refusal depends on lengths and not on contents.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("types");
    QTest::addColumn<int>("sizes");
    QTest::addColumn<int>("kinds");
    QTest::addColumn<int>("flags");
    QTest::newRow("two sizes for three names") << QStringList{"a", "b", "c"} << 3 << 2 << 3 << 3;
    QTest::newRow("types short") << QStringList{"a", "b"} << 1 << 2 << 2 << 2;
    QTest::newRow("kinds long") << QStringList{"a"} << 1 << 1 << 2 << 1;
    QTest::newRow("flags short") << QStringList{"a"} << 1 << 1 << 1 << 0;
    // All five lengths agree here, yet the call must still be refused: a layout needs at least one
    // column.
    QTest::newRow("no names") << QStringList() << 0 << 0 << 0 << 0;
}

void TestNodeDataset::setColumnsRefusesUnevenArrays()
{
    QFETCH(QStringList, names);
    QFETCH(int, types);
    QFETCH(int, sizes);
    QFETCH(int, kinds);
    QFETCH(int, flags);
    TNodeDataset set;
    // A valid layout with one row comes first, so the refused call has something to clear. Without
    // it the checks below would pass on a dataset that was never set up.
    QVERIFY(set.SetColumns({"Name"}, {ftString}, {255}, {0}, {true}));
    set.AppendRow(4, {"shop"});
    QVERIFY(!set.SetColumns(names, QVector<TFieldType>(types, ftString), TIntArray(sizes, 10),
                            TIntArray(kinds, 0), QVector<bool>(flags, true)));
    QVERIFY(!set.Active());
    QCOMPARE(set.FieldDefs().Count(), 0);
    // Opening again shows that the refused call dropped the old row and did not merely close the
    // dataset over it.
    set.Open();
    QCOMPARE(set.RecordCount(), 0); // the old rows went too
}

void TestNodeDataset::typeMapping_data()
{
    QTest::addColumn<int>("queryType");
    QTest::addColumn<int>("querySize");
    QTest::addColumn<int>("nodeType");
    QTest::addColumn<int>("nodeSize");
    // From here to the date-time row the type is kept, and its size with it: a fixed string of 3
    // stays a fixed string of 3.
    QTest::newRow("string") << int(ftString) << 64 << int(ftString) << 64;
    QTest::newRow("fixed string") << int(ftFixedChar) << 3 << int(ftFixedChar) << 3;
    QTest::newRow("small integer") << int(ftSmallint) << 0 << int(ftSmallint) << 0;
    QTest::newRow("integer") << int(ftInteger) << 0 << int(ftInteger) << 0;
    QTest::newRow("word") << int(ftWord) << 0 << int(ftWord) << 0;
    QTest::newRow("boolean") << int(ftBoolean) << 0 << int(ftBoolean) << 0;
    QTest::newRow("float") << int(ftFloat) << 0 << int(ftFloat) << 0;
    QTest::newRow("date") << int(ftDate) << 0 << int(ftDate) << 0;
    QTest::newRow("time") << int(ftTime) << 0 << int(ftTime) << 0;
    QTest::newRow("date-time") << int(ftDateTime) << 0 << int(ftDateTime) << 0;
    // The remaining types are stored as strings. A positive size is kept, so 20 stays 20, while 0
    // or a negative size gives 256, as in the last row, where -1 becomes 256.
    QTest::newRow("BCD keeps its size as text") << int(ftBCD) << 20 << int(ftString) << 20;
    QTest::newRow("exact numeric") << int(ftFMTBcd) << 0 << int(ftString) << 256;
    QTest::newRow("undetermined without size") << int(ftUnknown) << 0 << int(ftString) << 256;
    QTest::newRow("large integer") << int(ftLargeint) << 0 << int(ftString) << 256;
    QTest::newRow("currency") << int(ftCurrency) << 0 << int(ftString) << 256;
    QTest::newRow("wide string") << int(ftWideString) << 100 << int(ftString) << 100;
    QTest::newRow("memo") << int(ftMemo) << 0 << int(ftString) << 256;
    QTest::newRow("blob") << int(ftBlob) << 0 << int(ftString) << 256;
    QTest::newRow("bytes") << int(ftBytes) << 16 << int(ftString) << 16;
    QTest::newRow("timestamp") << int(ftTimeStamp) << 0 << int(ftString) << 256;
    QTest::newRow("negative size") << int(ftVarBytes) << -1 << int(ftString) << 256;
}

void TestNodeDataset::typeMapping()
{
    QFETCH(int, queryType);
    QFETCH(int, querySize);
    QFETCH(int, nodeType);
    QFETCH(int, nodeSize);
    Listing query({{"name", ftString, 64}, {"value", TFieldType(queryType), querySize}});
    TMColumnDefs layout;
    AddColumnDef(layout, "name", "Name", 0, true);
    // With an empty caption the column takes the listing's own field name, hence "value" among the
    // expected names. It is field 2, after TItemType and "Name".
    AddColumnDef(layout, "value", QString(), 0, true);
    TNodeDataset set;
    QVERIFY(set.SetColumnsFromQuery(&query, layout));
    QVERIFY(set.Active());
    QCOMPARE(FieldNames(set), (QStringList{"TItemType", "Name", "value"}));
    QCOMPARE(int(set.Fields()[2]->DataType()), nodeType);
    QCOMPARE(set.Fields()[2]->Size(), nodeSize);
}

void TestNodeDataset::layoutNamesAndOrder()
{
    // The layout below does not mention oid, so no column may appear for it: the layout decides
    // which listing fields are taken.
    Listing query({{"oid", ftInteger}, {"relname", ftString, 63}, {"descr", ftMemo}});
    TMColumnDefs layout;
    AddColumnDef(layout, "RELNAME", "Name", 0, true); // listing names match in any case
    AddColumnDef(layout, "descr", "Comment", 1, false);
    TNodeDataset set;
    QVERIFY(set.SetColumnsFromQuery(&query, layout));
    QCOMPARE(FieldNames(set), (QStringList{"TItemType", "Name", "Comment"}));
    // The stored definitions equal the layout as passed, with "RELNAME" in the layout's spelling
    // and not in that of the listing.
    QCOMPARE(set.ColumnDefs, layout);
}

void TestNodeDataset::missingListingField()
{
    ErrorBoxes boxes;
    Listing query({{"name", ftString, 64}});
    TMColumnDefs layout;
    AddColumnDef(layout, "name", "Name", 0, true);
    AddColumnDef(layout, "owner", "Owner", 0, true);
    TNodeDataset set;
    // The dataset starts out open with a good column, so the inactive state checked below can only
    // come from the failed call.
    QVERIFY(set.SetColumns({"Name"}, {ftString}, {255}, {0}, {true}));
    QVERIFY(!set.SetColumnsFromQuery(&query, layout));
    // A missing field is reported in an error box and by the false result, not by an exception.
    // GetRowValues differs: it raises the same message to its caller.
    QCOMPARE(boxes.Texts, QStringList{"Field not found : \"owner\""});
    QVERIFY(!set.Active());
    // Every later append reports its own error and adds nothing.
    set.AppendRow(8, {"t1", "bob"});
    // One box from the failed setup and one from the append make two.
    QCOMPARE(boxes.Texts.size(), 2);
    QVERIFY(!set.Active());
}

void TestNodeDataset::nilQuery()
{
    TNodeDataset set;
    QVERIFY(set.SetColumns({"Name"}, {ftString}, {255}, {0}, {true}));
    // A null query counts as a failed setup: the result is false and the earlier "Name" column is
    // gone as well.
    QVERIFY(!set.SetColumnsFromQuery(nullptr, {}));
    QVERIFY(!set.Active());
    QCOMPARE(set.FieldDefs().Count(), 0);
    // With no dataset to read from, the result is an empty array, even though a name was asked
    // for.
    QVERIFY(GetRowValues(nullptr, {"a"}).isEmpty());
}

void TestNodeDataset::appendRowNumbersRows()
{
    TNodeDataset set;
    QVERIFY(set.SetColumns({"Name", "Comment"}, {ftString, ftString}, {255, 255}, {0, 0},
                           {true, true}));
    QList<qint64> numbers;
    for (const char *name : {"a", "b", "c"}) {
        // The expected number is taken before the append. For the numbers to come out as 1, 2, 3,
        // RecordCount must already include the previous row, although AppendRow leaves that row in
        // insert state.
        const qint64 expected = set.RecordCount() + 1;
        // The item type goes to field 0 and the values to the fields from 1 on. The null QVariant
        // must arrive as a null comment, which is checked on row 2 below.
        set.AppendRow(ItemType::Table, {QString::fromLatin1(name), QVariant()});
        QCOMPARE(set.RecNo(), expected);
        numbers.append(set.RecNo());
    }
    QCOMPARE(numbers, (QList<qint64>{1, 2, 3}));
    QCOMPARE(set.State(), dsInsert); // the last row waits for a browse
    // An empty value list adds no row and leaves the pending one alone: the state stays dsInsert
    // and the count below is 3, not 4.
    set.AppendRow(ItemType::Table, {});
    QCOMPARE(set.State(), dsInsert);
    // Moving to the first row ends the insert and keeps the pending row, so all three rows are
    // there when browsing.
    set.First();
    QCOMPARE(set.State(), dsBrowse);
    QCOMPARE(set.RecordCount(), 3);
    set.SetRecNo(2);
    QCOMPARE(set.Fields()[0]->AsInteger(), ItemType::Table);
    QCOMPARE(set.Fields()[1]->AsString(), QStringLiteral("b"));
    QVERIFY(set.Fields()[2]->IsNull());
}

void TestNodeDataset::appendRowErrors()
{
    ErrorBoxes boxes;
    TNodeDataset set;
    // No columns have been set yet. The append shows one box and returns normally, so callers need
    // no exception handling around it.
    set.AppendRow(ItemType::Table, {"closed"});
    QCOMPARE(boxes.Texts.size(), 1);
    QVERIFY(set.SetColumns({"Name"}, {ftString}, {255}, {0}, {true}));
    set.AppendRow(ItemType::Table, {"t1"});
    // More values than columns: shown, and no half-filled row is left to be posted.
    set.AppendRow(ItemType::Table, {"t2", "extra"});
    QCOMPARE(boxes.Texts.size(), 2);
    // Moving would post a row still being inserted. A count of 1 therefore proves that the refused
    // "t2" row was dropped rather than left pending.
    set.First();
    QCOMPARE(set.RecordCount(), 1);
    QCOMPARE(set.Fields()[1]->AsString(), QStringLiteral("t1"));
}

void TestNodeDataset::getRowValues()
{
    Listing query({{"name", ftString, 64}, {"size", ftInteger}, {"note", ftMemo}});
    query.AppendRecord({"t1", 42, QVariant()});
    query.First();
    // Values follow the order of the requested names, not that of the listing, and names match in
    // any case: "size" gives 42 first, then "NAME" gives "t1".
    const TVariantArray values = GetRowValues(&query, {"size", "NAME", "note"});
    QCOMPARE(values.size(), 3);
    QCOMPARE(values[0].toInt(), 42);
    QCOMPARE(values[1].toString(), QStringLiteral("t1"));
    // The null note keeps its place in the array, so later values would not shift to the wrong
    // column.
    QVERIFY(values[2].isNull());
    QVERIFY(GetRowValues(&query, {}).isEmpty());
    try {
        // One unknown name fails the whole call, although "name" could be read; no partial array
        // is returned.
        GetRowValues(&query, {"name", "missing"});
        QFAIL("a missing field must raise");
    } catch (const Exception &E) {
        QCOMPARE(E.message(), QStringLiteral("Field not found : \"missing\""));
    }
}

void TestNodeDataset::fillFromListing()
{
    // A listing read through the connection's query, row by row, as the tree fills a folder.
    using namespace Access;
    // The scripted replies are set through static functions, so they are cleared before this test
    // adds its own.
    ScriptedDriver::reset();
    const QString sql = QStringLiteral("SELECT NAME, NUM_ROWS, ANALYZED FROM TABLES");
    // The reply is tied to the same string that OpenSQL sends below. DEPT has nulls in both other
    // columns to follow them through the copy.
    ScriptedDriver::on(sql, ScriptedReply::rows()
                                .column("NAME", ftString, 30)
                                .column("NUM_ROWS", ftFMTBcd, 22)
                                .column("ANALYZED", ftDateTime)
                                .row({"EMP", "14", "2024-05-01 10:00:00"})
                                .row({"DEPT", nullptr, nullptr}));
    TMConnection connection;
    connection.SetProtocol("scripted-sybase");
    connection.Connect();
    TMReadOnlyQuery query(&connection);
    query.OpenSQL(sql);
    TMColumnDefs layout;
    AddColumnDef(layout, "NAME", "Name", 0, true);
    AddColumnDef(layout, "NUM_ROWS", "Rows", 2, true);
    AddColumnDef(layout, "ANALYZED", "Analyzed", 0, true);
    TNodeDataset set;
    QVERIFY(set.SetColumnsFromQuery(&query, layout));
    // GetColumnDefFieldNames gives the listing's names, such as "NUM_ROWS", and not the captions.
    // Since it keeps the layout's order, the values line up with the columns that
    // SetColumnsFromQuery made from the same layout.
    for (query.First(); !query.Eof(); query.Next())
        set.AppendRow(ItemType::Table, GetRowValues(&query, GetColumnDefFieldNames(layout)));
    set.First();
    QCOMPARE(set.RecordCount(), 2);
    // NUM_ROWS is an ftFMTBcd field of size 22, so it becomes a string of 22 and its value reads
    // as "14". ANALYZED keeps its date-time type.
    QCOMPARE(set.FieldByName("Rows")->DataType(), ftString);
    QCOMPARE(set.FieldByName("Rows")->Size(), 22);
    QCOMPARE(set.FieldByName("Analyzed")->DataType(), ftDateTime);
    QCOMPARE(set.FieldByName("Name")->AsString(), QStringLiteral("EMP"));
    QCOMPARE(set.FieldByName("Rows")->AsString(), QStringLiteral("14"));
    QCOMPARE(set.FieldByName("Analyzed")->AsDateTime(), QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    set.Next();
    QCOMPARE(set.FieldByName("Name")->AsString(), QStringLiteral("DEPT"));
    // A null in a column converted to text stays null and does not turn into an empty string.
    QVERIFY(set.FieldByName("Rows")->IsNull());
    QCOMPARE(set.FieldByName("TItemType")->AsInteger(), ItemType::Table);
}

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc code has to be included
// after it; without that line the test does not link.
QTEST_MAIN(TestNodeDataset)
#include "tst_nodedataset.moc"
