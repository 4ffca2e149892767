#include "dbfixture.h"

#include "controls/MDBEdit.h"

#include <QtTest>

class TestMDBEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void maxLength_data();
    void maxLength();
    void displayAndEditText();
    void wideStringRoundTrip();
    void numberFieldRefusesLetters();
    void refusedValueIsShown();
};

namespace
{
TDbFixture *NewFixture()
{
    auto *db = new TDbFixture(
        {{"S20", ftString, 20},
         {"W20", ftWideString, 20},
         {"S0", ftString},
         {"PRICE", ftFloat},
         {"N", ftInteger}},
        {{QStringLiteral("abc"), QStringLiteral("Grüße 東京"), QStringLiteral("x"), 1234.5, 7}});
    db->Field("PRICE")->SetDisplayFormat(QStringLiteral("#,##0.00"));
    return db;
}
} // namespace

void TestMDBEdit::maxLength_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("expected");
    QTest::newRow("string of size 20") << "S20" << 0 << 20;
    QTest::newRow("preset length kept") << "S20" << 5 << 5;
    QTest::newRow("wide string: not a plain string") << "W20" << 0 << 0;
    QTest::newRow("string without a size") << "S0" << 0 << 0;
}

void TestMDBEdit::maxLength()
{
    QFETCH(QString, field);
    QFETCH(int, preset);
    QFETCH(int, expected);
    std::unique_ptr<TDbFixture> db(NewFixture());
    TMDBEdit edit;
    edit.SetMaxLength(preset);
    edit.SetDataSource(&db->Source);
    edit.SetDataField(field);
    QCOMPARE(edit.MaxLength(), expected);
    if (expected > 0)
        QCOMPARE(edit.maxLength(), expected);
}

void TestMDBEdit::displayAndEditText()
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    std::unique_ptr<TDbFixture> db(NewFixture());
    TMDBEdit edit;
    edit.SetDataSource(&db->Source);
    edit.SetDataField(QStringLiteral("PRICE"));
    QCOMPARE(edit.text(), QStringLiteral("1,234.50"));
    QVERIFY(edit.alignment() & Qt::AlignRight);
    edit.show();
    QVERIFY(QTest::qWaitForWindowActive(&edit));
    edit.setFocus();
    QTRY_VERIFY(edit.hasFocus());
    QCOMPARE(edit.text(), QStringLiteral("1234.5"));
    edit.clearFocus();
    QTRY_COMPARE(edit.text(), QStringLiteral("1,234.50"));
    QLocale::setDefault(saved);
    QCOMPARE(db->DataSet.State(), dsBrowse);
}

void TestMDBEdit::wideStringRoundTrip()
{
    std::unique_ptr<TDbFixture> db(NewFixture());
    TMDBEdit edit;
    edit.SetDataSource(&db->Source);
    edit.SetDataField(QStringLiteral("W20"));
    QCOMPARE(edit.text(), QStringLiteral("Grüße 東京"));
    db->DataSet.Edit();
    db->Field("N")->SetAsInteger(8);
    db->DataSet.Post();
    QCOMPARE(db->Field("W20")->AsBytes(), QStringLiteral("Grüße 東京").toUtf8());
    edit.end(false);
    TypeText(&edit, QStringLiteral("ö"));
    QCOMPARE(db->DataSet.State(), dsEdit);
    db->DataSet.Post();
    QCOMPARE(db->Field("W20")->AsBytes(), QStringLiteral("Grüße 東京ö").toUtf8());
}

void TestMDBEdit::numberFieldRefusesLetters()
{
    std::unique_ptr<TDbFixture> db(NewFixture());
    TMDBEdit edit;
    edit.SetDataSource(&db->Source);
    edit.SetDataField(QStringLiteral("N"));
    edit.end(false);
    QTest::keyClicks(&edit, QStringLiteral("a1"));
    QCOMPARE(edit.text(), QStringLiteral("71"));
    db->DataSet.Post();
    QCOMPARE(db->Field("N")->AsInteger(), 71);
}

void TestMDBEdit::refusedValueIsShown()
{
    // A value the field cannot take stops the post with the conversion error.
    std::unique_ptr<TDbFixture> db(NewFixture());
    TMDBEdit edit;
    edit.SetDataSource(&db->Source);
    edit.SetDataField(QStringLiteral("N"));
    QTest::keyClick(&edit, Qt::Key_Minus);
    edit.setText(QStringLiteral("--"));
    QVERIFY_THROWS_EXCEPTION(EConvertError, db->DataSet.Post());
    QCOMPARE(db->DataSet.State(), dsEdit);
    QCOMPARE(db->Field("N")->AsInteger(), 7);
}

QTEST_MAIN(TestMDBEdit)
#include "tst_mdbedit.moc"
