/*
 * Checks two data-bound check boxes against a dataset of one record. One box maps a Boolean or
 * text value to checked, unchecked or partial, and a click writes the other value, or the checked
 * one from partial. The other box is checked while its field is NULL, and checking it sets NULL.
 * Tests build a fixture, bind the box by data source and field name, and compare the states of
 * box, dataset and field. The fixture is created before the box, so it outlives it.
 */
#include "dbfixture.h"

#include "controls/MDBCheckBox.h"

#include <QtTest>

class TestMDBCheckBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stateAndClick_data();
    void stateAndClick();
    void nullCheckBox_data();
    void nullCheckBox();
    void nullCheckBoxSetsNull();
    void readOnlyIgnoresClicks();
};

namespace
{
// B (Boolean), S (text), N (integer).
TDbFixture *NewFixture(const QVariantList &Row)
{
    // Row holds its values in the order B, S, N. The caller owns the result.
    return new TDbFixture({{"B", ftBoolean}, {"S", ftString, 10}, {"N", ftInteger}}, {Row});
}
} // namespace

void TestMDBCheckBox::stateAndClick_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("written"); // by a click, at once
    QTest::newRow("Boolean true") << "B" << QVariant(true) << int(Qt::Checked) << "False";
    QTest::newRow("Boolean false") << "B" << QVariant(false) << int(Qt::Unchecked) << "True";
    QTest::newRow("Boolean NULL") << "B" << QVariant() << int(Qt::PartiallyChecked) << "True";
    QTest::newRow("text of ValueChecked") << "S" << QVariant("yes") << int(Qt::Checked) << "no";
    QTest::newRow("text of ValueChecked, other case")
        << "S" << QVariant("Y") << int(Qt::Checked) << "no";
    QTest::newRow("text of ValueUnchecked") << "S" << QVariant("n") << int(Qt::Unchecked) << "yes";
    QTest::newRow("other text") << "S" << QVariant("maybe") << int(Qt::PartiallyChecked) << "yes";
    QTest::newRow("empty text is not NULL")
        << "S" << QVariant("") << int(Qt::PartiallyChecked) << "yes";
}

void TestMDBCheckBox::stateAndClick()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(int, state);
    QFETCH(QString, written);
    QVariantList row{QVariant(), QVariant(), QVariant()};
    // Index 0 is B and 1 is S; the other values stay NULL.
    row[field == "B" ? 0 : 1] = value;
    std::unique_ptr<TDbFixture> db(NewFixture(row));
    TMDBCheckBox box;
    // Each list names accepted texts, matched without regard to case, and a click writes the first
    // of the other list: "Y" matches "yes;y", reads as checked and becomes "no".
    box.ValueChecked = QStringLiteral("yes;y");
    box.ValueUnchecked = QStringLiteral("no;n");
    box.SetDataSource(&db->Source);
    box.SetDataField(field);
    QCOMPARE(int(box.checkState()), state);
    box.click();
    // The click puts the record in edit and changes the field without posting.
    QCOMPARE(db->DataSet.State(), dsEdit);
    QCOMPARE(db->Field(field)->AsString(), written);
}

void TestMDBCheckBox::nullCheckBox_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("state");
    QTest::newRow("NULL") << "N" << QVariant() << int(Qt::Checked);
    QTest::newRow("zero is not NULL") << "N" << QVariant(0) << int(Qt::Unchecked);
    QTest::newRow("empty text is not NULL") << "S" << QVariant("") << int(Qt::Unchecked);
    // With no field bound the box is partial, not checked as it is for NULL.
    QTest::newRow("no field") << "" << QVariant() << int(Qt::PartiallyChecked);
}

void TestMDBCheckBox::nullCheckBox()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(int, state);
    std::unique_ptr<TDbFixture> db(
        NewFixture({QVariant(), field == "S" ? value : QVariant(), field == "N" ? value : 0}));
    TMDBNullCheckBox box;
    box.SetDataSource(&db->Source);
    box.SetDataField(field);
    QCOMPARE(int(box.checkState()), state);
}

void TestMDBCheckBox::nullCheckBoxSetsNull()
{
    std::unique_ptr<TDbFixture> db(NewFixture({true, QStringLiteral("a"), 5}));
    TMDBNullCheckBox box;
    box.SetDataSource(&db->Source);
    box.SetDataField(QStringLiteral("N"));
    QCOMPARE(box.checkState(), Qt::Unchecked);
    box.click();
    QCOMPARE(db->DataSet.State(), dsEdit);
    QVERIFY(db->Field("N")->IsNull());
    QCOMPARE(box.checkState(), Qt::Checked);
    // Unchecking writes nothing: the field stays NULL until a value is written.
    box.click();
    QVERIFY(db->Field("N")->IsNull());
    // Setting the field from code, still within the same edit, must reach the box and uncheck it.
    db->Field("N")->SetAsInteger(6);
    QCOMPARE(box.checkState(), Qt::Unchecked);
    db->DataSet.Post();
    QCOMPARE(db->Field("N")->AsInteger(), 6);
}

void TestMDBCheckBox::readOnlyIgnoresClicks()
{
    std::unique_ptr<TDbFixture> db(NewFixture({false, QVariant(), 1}));
    TMDBCheckBox box;
    box.SetReadOnly(true);
    box.SetDataSource(&db->Source);
    box.SetDataField(QStringLiteral("B"));
    box.click();
    QCOMPARE(box.checkState(), Qt::Unchecked);
    // Still browsing: the refused click must not even start an edit.
    QCOMPARE(db->DataSet.State(), dsBrowse);
    QCOMPARE(db->Field("B")->AsBoolean(), false);
}

QTEST_MAIN(TestMDBCheckBox)
#include "tst_mdbcheckbox.moc"
