#include "dbfixture.h"

#include "controls/MDBMemo.h"

#include <QtTest>

class TestMDBMemo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shownValue_data();
    void shownValue();
    void notLoadedUntilAsked_data();
    void notLoadedUntilAsked();
    void wideValuesRoundTrip_data();
    void wideValuesRoundTrip();
    void typingWritesOnPost();
    void readOnlyTakesNoKeys();
    void editWithoutKeysIsKept();
};

namespace
{
// DATA (BLOB), NOTE (wide memo), NAME (wide string), PRICE (float shown with a format).
TDbFixture *NewFixture()
{
    auto *db = new TDbFixture({{"DATA", ftBlob},
                               {"NOTE", ftWideMemo},
                               {"NAME", ftWideString, 30},
                               {"PRICE", ftFloat},
                               {"TXT", ftMemo}},
                              {{QByteArray("blob text"), QStringLiteral("Ünïcödé memo\nline 2"),
                                QStringLiteral("Grüße 東京"), 1234.5, QVariant()}});
    db->Field("PRICE")->SetDisplayFormat(QStringLiteral("#,##0.00"));
    db->Field("NOTE")->SetDisplayLabel(QStringLiteral("Note"));
    return db;
}
} // namespace

void TestMDBMemo::shownValue_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("BLOB") << "DATA"
                          << "blob text" << true;
    QTest::newRow("wide memo") << "NOTE"
                               << "Ünïcödé memo\nline 2" << true;
    QTest::newRow("wide string") << "NAME"
                                 << "Grüße 東京" << true;
    QTest::newRow("float: display text") << "PRICE"
                                         << "1,234.50" << true;
    QTest::newRow("null memo") << "TXT"
                               << "" << true;
    QTest::newRow("no such field") << "NONE"
                                   << "" << false;
}

void TestMDBMemo::shownValue()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, loaded);
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    std::unique_ptr<TDbFixture> db(NewFixture());
    TMDBMemo memo;
    memo.SetDataSource(&db->Source);
    memo.SetDataField(field);
    QLocale::setDefault(saved);
    QCOMPARE(memo.toPlainText(), text);
    QCOMPARE(memo.Loaded(), loaded);
    QCOMPARE(memo.WordWrap(), false);
}

void TestMDBMemo::notLoadedUntilAsked_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter") << "enter";
    QTest::newRow("AutoDisplay set") << "auto";
}

void TestMDBMemo::notLoadedUntilAsked()
{
    QFETCH(QString, how);
    std::unique_ptr<TDbFixture> db(NewFixture());
    TMDBMemo memo;
    memo.SetAutoDisplay(false);
    memo.SetDataSource(&db->Source);
    memo.SetDataField(QStringLiteral("NOTE"));
    QCOMPARE(memo.toPlainText(), QStringLiteral("(Note)"));
    QVERIFY(!memo.Loaded());
    // Typing is refused while the placeholder shows.
    QTest::keyClick(&memo, Qt::Key_X);
    QCOMPARE(memo.toPlainText(), QStringLiteral("(Note)"));
    QCOMPARE(db->DataSet.State(), dsBrowse);
    if (how == "enter")
        QTest::keyClick(&memo, Qt::Key_Return);
    else
        memo.SetAutoDisplay(true);
    QVERIFY(memo.Loaded());
    QCOMPARE(memo.toPlainText(), QStringLiteral("Ünïcödé memo\nline 2"));
    QCOMPARE(db->DataSet.State(), dsBrowse);
    // Moving to another record shows the placeholder again.
    db->DataSet.AppendRecord({QVariant(), QStringLiteral("second")});
    if (how == "enter")
        QCOMPARE(memo.toPlainText(), QStringLiteral("(Note)"));
}

void TestMDBMemo::wideValuesRoundTrip_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("wide memo") << "NOTE";
    QTest::newRow("wide string") << "NAME";
}

void TestMDBMemo::wideValuesRoundTrip()
{
    QFETCH(QString, field);
    std::unique_ptr<TDbFixture> db(NewFixture());
    const QByteArray before = db->Field(field)->AsBytes();
    TMDBMemo memo;
    memo.SetDataSource(&db->Source);
    memo.SetDataField(field);
    // An edit of another field posts the record; the memo writes nothing it did not change.
    db->DataSet.Edit();
    db->Field("PRICE")->SetAsFloat(1);
    db->DataSet.Post();
    QCOMPARE(db->Field(field)->AsBytes(), before);
    // A typed value is stored as UTF-8.
    memo.setFocus();
    memo.moveCursor(QTextCursor::End);
    TypeText(&memo, QStringLiteral("ß"));
    QCOMPARE(db->DataSet.State(), dsEdit);
    db->DataSet.Post();
    QCOMPARE(db->Field(field)->AsBytes(), before + QStringLiteral("ß").toUtf8());
}

void TestMDBMemo::typingWritesOnPost()
{
    std::unique_ptr<TDbFixture> db(NewFixture());
    TMDBMemo memo;
    memo.SetDataSource(&db->Source);
    memo.SetDataField(QStringLiteral("TXT"));
    QTest::keyClicks(&memo, QStringLiteral("abc"));
    QCOMPARE(db->DataSet.State(), dsEdit);
    QVERIFY(db->Field("TXT")->IsNull()); // not written before the post
    db->DataSet.Post();
    QCOMPARE(db->Field("TXT")->AsString(), QStringLiteral("abc"));
    // Escape drops typed text that was not posted.
    QTest::keyClicks(&memo, QStringLiteral("def"));
    QTest::keyClick(&memo, Qt::Key_Escape);
    QCOMPARE(memo.toPlainText(), QStringLiteral("abc"));
}

void TestMDBMemo::readOnlyTakesNoKeys()
{
    std::unique_ptr<TDbFixture> db(NewFixture());
    TMDBMemo memo;
    memo.SetReadOnly(true);
    memo.SetDataSource(&db->Source);
    memo.SetDataField(QStringLiteral("NAME"));
    QTest::keyClicks(&memo, QStringLiteral("x"));
    QCOMPARE(memo.toPlainText(), QStringLiteral("Grüße 東京"));
    QCOMPARE(db->DataSet.State(), dsBrowse);
}

void TestMDBMemo::editWithoutKeysIsKept()
{
    // The context menu's cut changes the text before the record enters edit state; entering
    // it must not put the field's value back.
    std::unique_ptr<TDbFixture> db(NewFixture());
    TMDBMemo memo;
    memo.SetDataSource(&db->Source);
    memo.SetDataField(QStringLiteral("NAME"));
    memo.selectAll();
    memo.cut();
    QCOMPARE(memo.toPlainText(), QString());
    QCOMPARE(db->DataSet.State(), dsEdit);
    db->DataSet.Post();
    QCOMPARE(db->Field("NAME")->AsString(), QString());
    QVERIFY(!db->Field("NAME")->IsNull());
}

QTEST_MAIN(TestMDBMemo)
#include "tst_mdbmemo.moc"
