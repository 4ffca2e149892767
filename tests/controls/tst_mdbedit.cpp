/*
 * Checks a text edit bound to a dataset field: its length limit, the switch between formatted and
 * plain text with the focus, what typing stores, and what it shows after being hidden. Text flows
 * from the field into the edit when the source and field name are set or the record changes, and
 * typed text goes back to the field when the dataset posts. Tests therefore read the edit for what
 * is shown and the field after Post for what is stored. The fixture is created before the edit and
 * outlives it.
 */
#include "dbfixture.h"

#include "controls/MDBEdit.h"

#include <QLineEdit>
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
    void lengthInCharacters_data();
    void lengthInCharacters();
    void hiddenEditShowsRecordWhenShown_data();
    void hiddenEditShowsRecordWhenShown();
};

namespace
{
// The five fields differ in what sets the length limit and the form of the text; one record fills
// them all. The caller owns the result.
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
    // The preset goes in before the field is bound: binding fills the limit from the field size
    // only where it is 0, so 0 becomes 20 but 5 stays 5.
    edit.SetMaxLength(preset);
    edit.SetDataSource(&db->Source);
    edit.SetDataField(field);
    QCOMPARE(edit.MaxLength(), expected);
}

void TestMDBEdit::displayAndEditText()
{
    // A default-constructed QLocale copies the current default. It is put back at the end because
    // the default holds for the whole process, and the expected separators depend on it.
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
    // Gaining and losing the focus swaps the text only; it must not put the record in edit.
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
    // Posting a change to another field while the edit shows W20 must leave the bytes of W20 as
    // they were.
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
    // The field holds 7 and the caret is at the end: the a is refused and the 1 is appended,
    // giving 71.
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
    // The failed post leaves the dataset in edit and the field at its old 7.
    QCOMPARE(db->DataSet.State(), dsEdit);
    QCOMPARE(db->Field("N")->AsInteger(), 7);
}

void TestMDBEdit::lengthInCharacters_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");
    // Each of these characters takes two UTF-16 units, so the five are 10 units but count as 5
    // against the limit.
    const QString five = QStringLiteral("\U0001F600\U0001F601\U0001F602\U0001F923\U0001F603");
    QTest::newRow("five 4-byte characters typed") << "" << five << "" << five;
    QTest::newRow("a sixth is refused") << five << "x"
                                        << "" << five;
    QTest::newRow("stored value shown whole, one more fits")
        << QStringLiteral("ab\U0001F600\U0001F601") << "cd"
        << "" << QStringLiteral("ab\U0001F600\U0001F601c");
    // The stored ab uses two of the five places, so three of the five pasted characters fit.
    QTest::newRow("a paste is cut at a whole character")
        << "ab"
        << "" << five << QStringLiteral("ab\U0001F600\U0001F601\U0001F602");
    QTest::newRow("plain text") << "abc"
                                << "defg"
                                << ""
                                << "abcde";
}

// A plain string's length counts characters as the servers do (code points). Before, the edit
// counted UTF-16 units: the third of five 4-byte characters was cut in half, a stored
// "ab😀😁" was shown cut, and typing after it was ignored.
void TestMDBEdit::lengthInCharacters()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);
    TDbFixture db({{"S5", ftString, 5}}, {{stored}});
    TMDBEdit edit;
    edit.SetDataSource(&db.Source);
    edit.SetDataField(QStringLiteral("S5"));
    QCOMPARE(edit.MaxLength(), 5);
    QCOMPARE(edit.text(), stored);
    edit.end(false);
    TypeText(&edit, typed);
    if (!pasted.isEmpty())
        edit.insert(pasted);
    QCOMPARE(edit.text(), expected);
    // Post is called only when the input has started an edit.
    if (db.DataSet.State() == dsEdit)
        db.DataSet.Post();
    QCOMPARE(db.Field("S5")->AsBytes(), expected.toUtf8());
}

void TestMDBEdit::hiddenEditShowsRecordWhenShown_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("moved to another record") << "move";
    QTest::newRow("record edited and posted") << "post";
    QTest::newRow("record deleted") << "delete";
    QTest::newRow("record appended and posted") << "append";
}

void TestMDBEdit::hiddenEditShowsRecordWhenShown()
{
    // An edit hidden in a shown window (the record form behind the grid) shows the current
    // record once it is shown, and writes nothing into a record meanwhile.
    QFETCH(QString, change);
    TDbFixture db(
        {{"S", ftString, 20}},
        {{QStringLiteral("first")}, {QStringLiteral("second")}, {QStringLiteral("third")}});
    QWidget window;
    auto *edit = new TMDBEdit(&window);
    edit->SetDataSource(&db.Source);
    edit->SetDataField(QStringLiteral("S"));
    // The focus stays elsewhere (the grid's), so the edit is not told by a focus change.
    auto *grid = new QLineEdit(&window);
    grid->move(0, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    grid->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_VERIFY(grid->hasFocus());
    QCOMPARE(edit->text(), QStringLiteral("first"));
    edit->hide();
    TDataSet &ds = db.DataSet;
    if (change == u"move") {
        ds.Next();
    } else if (change == u"post") {
        ds.Edit();
        db.Field("S")->SetAsString(QStringLiteral("changed"));
        ds.Post();
    } else if (change == u"delete") {
        ds.Delete();
    } else {
        ds.Append();
        db.Field("S")->SetAsString(QStringLiteral("fourth"));
        ds.Post();
    }
    // The value comes from the dataset, not from the hidden edit: second after the move or the
    // delete, changed after the post, fourth after the append.
    const QString current = db.Field("S")->AsString();
    // This edit and post changes no field itself, so old text that the hidden edit still held and
    // wrote back would show here.
    ds.Edit();
    ds.Post();
    QCOMPARE(db.Field("S")->AsString(), current);
    edit->show();
    // Showing the edit is enough to bring its text up to date; the focus has not moved to it.
    QCOMPARE(edit->text(), current);
}

QTEST_MAIN(TestMDBEdit)
#include "tst_mdbedit.moc"
