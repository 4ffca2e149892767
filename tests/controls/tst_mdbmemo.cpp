/*
 * Tests the data-bound text editor TMDBMemo on a one-row data set with five field types. Binding
 * the memo with SetDataSource and then SetDataField shows the field. An accepted change moves the
 * data set from dsBrowse to dsEdit at once, while the field itself gets the text on Post; Escape
 * drops text not yet posted. Other tests check that the stored bytes change only by what was
 * typed, and that a placeholder or a read-only memo takes no typing.
 */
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
    void typingChangesOneCharacter_data();
    void typingChangesOneCharacter();
};

namespace
{
// DATA (BLOB), NOTE (wide memo), NAME (wide string), PRICE (float shown with a format).
TDbFixture *NewFixture()
{
    // The caller owns the result; the tests hold it in a unique_ptr declared before the memo, so
    // that the memo is destroyed first, while its data source still exists. The row's values
    // follow the order of the fields, and TXT starts as NULL.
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
    // NULL and a missing field both show empty text; Loaded() tells them apart, true for the first
    // and false for the second.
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
    // The locale gives PRICE its separators: 1234.5 with #,##0.00 becomes 1,234.50. It has to last
    // only until SetDataField has formed the text, and it is put back before the first comparison,
    // because a failing QCOMPARE returns at once.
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
    // Switched off before binding; otherwise SetDataField would load the field's text. The
    // placeholder is the field's display label in brackets.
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
    // Loading only shows the value, so the Enter that asks for it must not start an edit.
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
    // Bytes rather than strings are compared, so a change of encoding would show.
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
    // ß takes two bytes in UTF-8, so the value must grow by exactly C3 9F at its end, with the
    // older characters untouched.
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
    // The text returns to abc, the value last posted, not to the NULL the record started with.
    QCOMPARE(memo.toPlainText(), QStringLiteral("abc"));
}

void TestMDBMemo::readOnlyTakesNoKeys()
{
    std::unique_ptr<TDbFixture> db(NewFixture());
    TMDBMemo memo;
    memo.SetReadOnly(true);
    memo.SetDataSource(&db->Source);
    memo.SetDataField(QStringLiteral("NAME"));
    // Both the text and the state are checked: a key that left the text alone could still have
    // started an edit.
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
    // Cutting everything stores an empty string, which the field keeps distinct from NULL.
    QVERIFY(!db->Field("NAME")->IsNull());
}

void TestMDBMemo::typingChangesOneCharacter_data()
{
    // "|" marks the caret in the value.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("typed"); // "\n": Enter
    QTest::addColumn<QString>("expected");
    QTest::newRow("CR LF, at the end") << "a\r\nb\r\nc|"
                                       << "X"
                                       << "a\r\nb\r\ncX";
    QTest::newRow("CR LF, before one") << "a|\r\nb\r\n"
                                       << "X"
                                       << "aX\r\nb\r\n";
    QTest::newRow("lone CR") << "a\rb\r|c"
                             << "X"
                             << "a\rb\rXc";
    QTest::newRow("U+2028 and no-break spaces") << QStringLiteral("x\u2028y\u00A0z\u00A0|") << "X"
                                                << QStringLiteral("x\u2028y\u00A0z\u00A0X");
    QTest::newRow("paragraph separator")
        << QStringLiteral("x\u2029|y") << "X" << QStringLiteral("x\u2029Xy");
    // Each of these characters is two UTF-16 units, the unit both QString and QTextCursor count
    // in: the caret is at 2 and must end at 3.
    QTest::newRow("4-byte characters") << QStringLiteral("\U0001F600|\U0001F601") << "X"
                                       << QStringLiteral("\U0001F600X\U0001F601");
    QTest::newRow("control characters")
        << QStringLiteral("\x01\v\f\x1F\t|") << "X" << QStringLiteral("\x01\v\f\x1F\tX");
    QTest::newRow("quotes and backslashes") << "O'Brien \\ \"q\"|"
                                            << "X"
                                            << "O'Brien \\ \"q\"X";
    // Enter takes over the line break the value already uses; a value without one gets LF.
    QTest::newRow("Enter where the lines end in CR LF") << "a\r\nb|"
                                                        << "\n"
                                                        << "a\r\nb\r\n";
    QTest::newRow("Enter where the lines end in CR") << "a\rb|"
                                                     << "\n"
                                                     << "a\rb\r";
    QTest::newRow("Enter in one line") << "ab|"
                                       << "\n"
                                       << "ab\n";
}

// The memo edits the value itself: one character typed at the caret changes that character
// alone. Before, the whole value was written as the document's plain text (CR LF and U+2028
// as LF, no-break spaces as blanks), and entering edit state put the caret at the start.
void TestMDBMemo::typingChangesOneCharacter()
{
    QFETCH(QString, value);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    // A row needs its | marker, and the first one found is taken as the caret, so the value under
    // test must not hold another before it.
    const qsizetype caret = value.indexOf(u'|');
    value.remove(caret, 1);
    // The document has one position for each CR LF.
    const int position = int(caret - value.left(caret).count(QStringLiteral("\r\n")));
    for (const char *field : {"NOTE", "TXT"}) {
        std::unique_ptr<TDbFixture> db(NewFixture());
        // The value is posted before the memo is bound, so the memo loads it like any stored
        // value.
        db->DataSet.Edit();
        db->Field(field)->SetAsString(value);
        db->DataSet.Post();
        TMDBMemo memo;
        memo.SetDataSource(&db->Source);
        memo.SetDataField(QString::fromLatin1(field));
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        memo.setFocus();
        QTextCursor cursor = memo.textCursor();
        cursor.setPosition(position);
        memo.setTextCursor(cursor);
        if (typed == u"\n")
            QTest::keyClick(&memo, Qt::Key_Return);
        else
            TypeText(&memo, typed);
        QCOMPARE(db->DataSet.State(), dsEdit);
        // One step also for Enter in a CR LF value: the value grows by two characters, but the
        // caret only goes from 3 to 4.
        QCOMPARE(memo.textCursor().position(), position + 1);
        // Text() is compared instead of toPlainText(), which turns U+2028 into LF and no-break
        // spaces into blanks.
        QCOMPARE(memo.Text(), expected);
        db->DataSet.Post();
        QCOMPARE(db->Field(field)->AsBytes(), expected.toUtf8());
        // Shown again after the post, the value is the same and an unchanged memo writes it
        // back as it is.
        QCOMPARE(memo.Text(), expected);
        db->DataSet.Edit();
        db->Field("PRICE")->SetAsFloat(2);
        db->DataSet.Post();
        QCOMPARE(db->Field(field)->AsBytes(), expected.toUtf8());
    }
}

QTEST_MAIN(TestMDBMemo)
#include "tst_mdbmemo.moc"
