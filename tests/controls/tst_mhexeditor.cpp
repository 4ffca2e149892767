/*
 * Drives a hex editor widget and its database-bound variant through key presses and clipboard
 * calls, then compares the resulting bytes, caret and dataset state. The first tests fill a plain
 * TMHexEditor with SetText(). The later ones connect a TMDBHexEditor to a field of a TDbFixture,
 * where a change has to bring the dataset into edit state and Post() stores the bytes. The tests
 * share the constant Bytes and the system clipboard, so a clipboard check has to follow the cut or
 * setText() it depends on.
 */
#include "dbfixture.h"

#include "controls/MHexEditor.h"

#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QtTest>

class TestMHexEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typing_data();
    void typing();
    void cutCopyPaste();
    void undo();
    void paints();
    void roundTrip_data();
    void roundTrip();
    void textFieldShowsItsBytes();
    void notLoadedUntilEnter();
    void cutPutsRecordInEditState();
};

namespace
{
// The length is given because the first byte is zero: without it the constructor would stop there
// and yield an empty array. 0xFF cannot occur in UTF-8, so a detour through text would damage
// these bytes.
const QByteArray Bytes("\x00\xFF\x10", 3);

// Keys: characters are typed; "<bs>", "<del>" and "<ins>" press those keys.
void Press(QWidget *Widget, const QString &Keys)
{
    // Keys are consumed from the front of a copy. The three tokens are tried before single
    // characters, so "<ins>12" becomes the Insert key, then 1, then 2.
    QString rest = Keys;
    while (!rest.isEmpty()) {
        if (rest.startsWith("<bs>")) {
            QTest::keyClick(Widget, Qt::Key_Backspace);
            rest.remove(0, 4);
        } else if (rest.startsWith("<del>")) {
            QTest::keyClick(Widget, Qt::Key_Delete);
            rest.remove(0, 5);
        } else if (rest.startsWith("<ins>")) {
            QTest::keyClick(Widget, Qt::Key_Insert);
            rest.remove(0, 5);
        } else {
            TypeText(Widget, rest.left(1));
            rest.remove(0, 1);
        }
    }
}
} // namespace

void TestMHexEditor::typing_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("textColumn");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<int>("caretAfter");
    QTest::newRow("two nibbles overwrite a byte")
        << Bytes << 0 << false << "ab" << QByteArray("\xAB\xFF\x10", 3) << 1;
    // One digit replaces just the high nibble, 0x0F to 0x7F, and the caret stays on byte 0 because
    // the byte is still half typed.
    QTest::newRow("high nibble keeps the low one")
        << QByteArray("\x0F", 1) << 0 << false << "7" << QByteArray("\x7F", 1) << 0;
    QTest::newRow("typing at the end appends")
        << Bytes << 3 << false << "CD" << QByteArray("\x00\xFF\x10\xCD", 4) << 4;
    // Insert mode makes room instead of overwriting: 12 goes in before FF, the array grows from 3
    // to 4 bytes and the caret moves from 1 to 2.
    QTest::newRow("insert mode") << Bytes << 1 << false << "<ins>12"
                                 << QByteArray("\x00\x12\xFF\x10", 4) << 2;
    QTest::newRow("not a hex digit") << Bytes << 0 << false << "g" << Bytes << 0;
    QTest::newRow("text column overwrites")
        << Bytes << 0 << true << "Az" << QByteArray("\x41\x7A\x10", 3) << 2;
    // The caret counts bytes, not characters: é takes the two bytes C3 A9, so one key moves it
    // from 3 to 5.
    QTest::newRow("text column writes UTF-8")
        << Bytes << 3 << true << "é" << QByteArray("\x00\xFF\x10\xC3\xA9", 5) << 5;
    QTest::newRow("backspace") << Bytes << 2 << false << "<bs>" << QByteArray("\x00\x10", 2) << 1;
    QTest::newRow("delete") << Bytes << 0 << false << "<del>" << QByteArray("\xFF\x10", 2) << 0;
    QTest::newRow("backspace at the start") << Bytes << 0 << false << "<bs>" << Bytes << 0;
}

void TestMHexEditor::typing()
{
    QFETCH(QByteArray, start);
    QFETCH(int, caret);
    QFETCH(bool, textColumn);
    QFETCH(QString, keys);
    QFETCH(QByteArray, result);
    QFETCH(int, caretAfter);
    TMHexEditor editor;
    editor.SetText(start);
    editor.SetTextColumnActive(textColumn);
    editor.SetCaretPosition(caret);
    // The spy is created after the setup calls, so that any signal they send is not counted as a
    // result of typing.
    QSignalSpy changed(&editor, &TMHexEditor::Changed);
    Press(&editor, keys);
    QCOMPARE(editor.GetText(), result);
    QCOMPARE(editor.CaretPosition(), caretAfter);
    // Changed has to fire when the bytes differ from the start and stay silent when a key had no
    // effect, as with "g" or Backspace at 0.
    QCOMPARE(changed.isEmpty(), result == start);
}

void TestMHexEditor::cutCopyPaste()
{
    TMHexEditor editor;
    editor.SetText(Bytes);
    // The arguments are a start and a count: bytes 1 and 2 are cut and the zero byte remains.
    editor.Select(1, 2);
    editor.CutToClipboard();
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    QCOMPARE(mime->data("application/octet-stream"), QByteArray("\xFF\x10", 2));
    QCOMPARE(mime->text(), QStringLiteral("FF 10"));
    QCOMPARE(editor.GetText(), QByteArray("\x00", 1));
    editor.SetCaretPosition(0);
    editor.PasteFromClipboard();
    QCOMPARE(editor.GetText(), QByteArray("\xFF\x10\x00", 3));
    // Hex pairs typed elsewhere paste as bytes in the hex column, as text in the text column.
    QApplication::clipboard()->setText(QStringLiteral("de ad"));
    editor.SetCaretPosition(3);
    editor.PasteFromClipboard();
    QCOMPARE(editor.GetText(), QByteArray("\xFF\x10\x00\xDE\xAD", 5));
    editor.SetTextColumnActive(true);
    editor.PasteFromClipboard();
    // The literal is split because a hex escape takes in every hex digit that follows; joined,
    // "\xADde" would be read as one escape.
    QCOMPARE(editor.GetText(), QByteArray("\xFF\x10\x00\xDE\xAD"
                                          "de ad",
                                          10));
    // Read-only: copy works, cut leaves the bytes.
    editor.SetReadOnly(true);
    editor.Select(0, 1);
    editor.CutToClipboard();
    // The clipboard data is fetched again, since the pointer taken earlier may no longer be valid
    // once the clipboard's content has been replaced.
    QCOMPARE(QApplication::clipboard()->mimeData()->data("application/octet-stream"),
             QByteArray("\xFF", 1));
    QCOMPARE(editor.Size(), 10);
}

void TestMHexEditor::undo()
{
    TMHexEditor editor;
    editor.SetText(Bytes);
    Press(&editor, "ab");
    editor.Select(0, 3);
    QTest::keyClick(&editor, Qt::Key_Delete);
    QCOMPARE(editor.GetText(), QByteArray());
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor.GetText(), QByteArray("\xAB\xFF\x10", 3));
    // Ctrl+Z took back the deletion; these two calls have to take back the keys a and b. CanUndo()
    // must then be false, so SetText() leaves no undo step behind.
    editor.Undo();
    editor.Undo();
    QCOMPARE(editor.GetText(), Bytes);
    QVERIFY(!editor.CanUndo());
}

void TestMHexEditor::paints()
{
    TMHexEditor editor;
    QByteArray data;
    for (int i = 0; i < 1000; ++i)
        data.append(char(i));
    editor.SetText(data);
    editor.resize(700, 200);
    editor.Select(5, 40);
    QVERIFY(!editor.grab().isNull());
    QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
    // The caret may stand one past the last byte, so the end of 1000 bytes is position 1000, not
    // 999.
    QCOMPARE(editor.CaretPosition(), 1000);
    QVERIFY(editor.verticalScrollBar()->value() > 0);
}

void TestMHexEditor::roundTrip_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("BLOB") << int(ftBlob);
    QTest::newRow("variable bytes") << int(ftVarBytes);
    QTest::newRow("memo holding other bytes than UTF-8") << int(ftMemo);
}

void TestMHexEditor::roundTrip()
{
    QFETCH(int, type);
    TDbFixture db({{"ID", ftInteger}, {"V", TFieldType(type)}}, {{1, QVariant()}});
    db.DataSet.Edit();
    db.Field("V")->SetAsBytes(Bytes);
    db.DataSet.Post();
    TMDBHexEditor editor;
    editor.SetDataSource(&db.Source);
    editor.SetDataField(QStringLiteral("V"));
    QCOMPARE(editor.GetText(), Bytes);
    // An edit elsewhere in the record.
    db.DataSet.Edit();
    db.Field("ID")->SetAsInteger(2);
    db.DataSet.Post();
    QCOMPARE(db.Field("V")->AsBytes(), Bytes);
    // Written back by the editor itself: byte 1 typed over with the same value.
    editor.SetCaretPosition(1);
    // Byte 1 is already FF, so the value does not change, yet typing must still bring the dataset
    // into edit state.
    Press(&editor, "ff");
    QCOMPARE(db.DataSet.State(), dsEdit);
    db.DataSet.Post();
    QCOMPARE(db.Field("V")->AsBytes(), Bytes);
    QCOMPARE(editor.GetText(), Bytes);
}

void TestMHexEditor::textFieldShowsItsBytes()
{
    TDbFixture db({{"S", ftString, 10}, {"N", ftInteger}}, {{QStringLiteral("AB"), 42}});
    TMDBHexEditor editor;
    editor.SetDataSource(&db.Source);
    editor.SetDataField(QStringLiteral("S"));
    QCOMPARE(editor.GetText(), QByteArray("AB"));
    editor.SetDataField(QStringLiteral("N"));
    QCOMPARE(editor.GetText(), QByteArray("42"));
    // Position 2 is the end of "42", so the next nibble starts a third byte; the field then reads
    // "420" as a number.
    editor.SetCaretPosition(2);
    Press(&editor, "3"); // nibble 3 of a new byte: 0x30, the digit 0
    db.DataSet.Post();
    QCOMPARE(db.Field("N")->AsInteger(), 420);
}

void TestMHexEditor::notLoadedUntilEnter()
{
    TDbFixture db({{"DATA", ftBlob}}, {{Bytes}});
    TMDBHexEditor editor;
    // Set before the source and field are connected, so that the BLOB is not loaded on connecting
    // and the field name in brackets stands in for it.
    editor.SetAutoDisplay(false);
    editor.SetDataSource(&db.Source);
    editor.SetDataField(QStringLiteral("DATA"));
    QCOMPARE(editor.GetText(), QByteArray("(DATA)"));
    QVERIFY(!editor.Loaded());
    // "a" is a valid hex digit, so it is the unloaded state that must reject it; otherwise the
    // placeholder could be edited and posted as data.
    Press(&editor, "a<del>");
    QCOMPARE(editor.GetText(), QByteArray("(DATA)"));
    QCOMPARE(db.DataSet.State(), dsBrowse);
    QTest::keyClick(&editor, Qt::Key_Return);
    QVERIFY(editor.Loaded());
    QCOMPARE(editor.GetText(), Bytes);
    QCOMPARE(db.DataSet.State(), dsBrowse);
}

void TestMHexEditor::cutPutsRecordInEditState()
{
    TDbFixture db({{"DATA", ftBlob}}, {{Bytes}});
    TMDBHexEditor editor;
    editor.SetDataSource(&db.Source);
    editor.SetDataField(QStringLiteral("DATA"));
    editor.Select(0, 2);
    // The dataset is still browsing here, so the cut itself has to start the edit before it
    // removes 00 FF and leaves 10.
    QTest::keyClick(&editor, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->mimeData()->data("application/octet-stream"),
             QByteArray("\x00\xFF", 2));
    QCOMPARE(db.DataSet.State(), dsEdit);
    db.DataSet.Post();
    QCOMPARE(db.Field("DATA")->AsBytes(), QByteArray("\x10", 1));
}

// The test class is declared in this source file, so its moc code has to be included after it. The
// macro also creates the application object that widgets and the clipboard need.
QTEST_MAIN(TestMHexEditor)
#include "tst_mhexeditor.moc"
