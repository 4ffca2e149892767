// The designers' row data: constructors, clone and assign, and a row class built on it.

#include "controls/MStringGrid.h"
#include "shell/designer/gridcelldata.h"

#include <QtTest>

namespace
{

// A row class as a designer writes one.
class TFieldData : public TGridCellData
{
public:
    using TGridCellData::TGridCellData;
    // Known only to this class, so the base Assign() cannot carry it and Clone() has to copy it by
    // hand.
    QString DataType;
    // Without this override a copy made through a base pointer would be a plain TGridCellData and
    // lose DataType. The caller owns the returned object.
    TFieldData *Clone() const override
    {
        auto *copy = new TFieldData;
        copy->Assign(this);
        copy->DataType = DataType;
        return copy;
    }
};

// Flattens four fields into one string, so a single comparison covers them: name "id" and first
// value "int" on a new row give "id|int||-1".
QString Fields(const TGridCellData &Data)
{
    return QStringList{Data.Name, Data.Value1, Data.Value2, QString::number(Data.OriginalIndex)}
        .join(u'|');
}

} // namespace

class TestGridCellData : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void constructors();
    void cloneAndAssign();
    void gridCopiesRowsByClone();
};

void TestGridCellData::constructors()
{
    // An OriginalIndex of -1 marks a row that did not come from loaded data.
    QCOMPARE(Fields(TGridCellData()), QStringLiteral("|||-1"));
    // Named rows are still new rows for the statement generator.
    QCOMPARE(Fields(TGridCellData(QStringLiteral("id"))), QStringLiteral("id|||-1"));
    QCOMPARE(Fields(TGridCellData(QStringLiteral("id"), QStringLiteral("int"))),
             QStringLiteral("id|int||-1"));
}

void TestGridCellData::cloneAndAssign()
{
    TGridCellData loaded(QStringLiteral("id"), QStringLiteral("int"));
    loaded.Value2 = QStringLiteral("NOT NULL");
    loaded.OriginalIndex = 3;
    std::unique_ptr<TGridCellData> copy(loaded.Clone());
    QCOMPARE(Fields(*copy), Fields(loaded));
    // Checks the exact class, which a dynamic_cast would not do, as it also accepts derived ones.
    QVERIFY(typeid(*copy) == typeid(TGridCellData));
    // Changing the copy must leave the source untouched.
    copy->Name = QStringLiteral("other");
    QCOMPARE(loaded.Name, QStringLiteral("id"));

    TGridCellData target(QStringLiteral("keep"));
    // Assigning null is allowed and keeps the existing fields.
    target.Assign(nullptr);
    QCOMPARE(Fields(target), QStringLiteral("keep|||-1"));
    target.Assign(&loaded);
    QCOMPARE(Fields(target), Fields(loaded));

    TFieldData field(QStringLiteral("name"));
    field.OriginalIndex = 1;
    field.DataType = QStringLiteral("text");
    std::unique_ptr<TMStringCellData> fieldCopy(field.Clone());
    auto *asField = dynamic_cast<TFieldData *>(fieldCopy.get());
    QVERIFY(asField);
    QCOMPARE(Fields(*asField), Fields(field));
    QCOMPARE(asField->DataType, QStringLiteral("text"));
}

void TestGridCellData::gridCopiesRowsByClone()
{
    CreateGridClipboard();
    // A failing QCOMPARE returns from the function early, and the guard still frees the clipboard
    // then.
    auto freeClipboard = qScopeGuard([] { FreeGridClipboard(); });
    TMStringGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(3);
    auto *row = new TFieldData(QStringLiteral("name"));
    row->OriginalIndex = 0;
    row->DataType = QStringLiteral("text");
    grid.SetCellData(1, 1, row);
    grid.SetCells(1, 1, QStringLiteral("name"));
    grid.CopyRow(1, CellDataClass<TFieldData>(), false);
    // Moves off the source row before pasting, so source and copy can be told apart.
    grid.SetRow(2);
    grid.PasteRows(CellDataClass<TFieldData>());
    TFieldData *pasted = nullptr;
    // Searches every data row except the source, so the test does not rely on where the paste
    // lands.
    for (int r = 1; r < grid.RowCount() && !pasted; ++r)
        if (r != 1)
            pasted = dynamic_cast<TFieldData *>(grid.GetCellData(1, r));
    QVERIFY(pasted);
    QVERIFY(pasted != row);
    // The copy keeps the name and index of the row it came from.
    QCOMPARE(Fields(*pasted), QStringLiteral("name|||0"));
    QCOMPARE(pasted->DataType, QStringLiteral("text"));
}

QTEST_MAIN(TestGridCellData)
#include "tst_gridcelldata.moc"
