// Texts reach each server as written: line ends of every kind (CR LF, lone CR, LF), U+2028,
// no-break spaces, 4-byte characters, control characters, quotes and backslashes, typed into
// the record form's line edit and memo, run from a query page and from the SQL-file runner
// (files in UTF-8 with and without a byte-order mark, UTF-16 and Windows-1252). Each value is
// read back with the server's own client, as the hex of the bytes it holds.

#include "controls/FileNameEdit.h"
#include "controls/MDBEdit.h"
#include "controls/MDBMemo.h"
#include "controls/MLogTree.h"
#include "controls/dbfixture.h"
#include "core/queryconfig.h"
#include "core/querythread.h"
#include "data/dataformfrm.h"
#include "data/designqueryfrm.h"
#include "data/executesqlfiledlg.h"
#include "data/executesqlfilefrm.h"
#include "data/parametersdlg.h"
#include "shell/designer/routineresultpane.h"
#include "support/datapage.h"
#include "support/liveconnection.h"
#include "support/modalanswers.h"
#include "support/serverclient.h"
#include "support/settingsfiles.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringEncoder>
#include <QtTest>

using namespace TestSupport;

namespace
{

struct TextCase {
    const char *Name;
    QString Text;
};

QList<TextCase> Texts()
{
    return {
        {"line ends", QStringLiteral("a\r\nb\rc\nd\r\n")},
        {"U+2028 and no-break spaces", QStringLiteral("x\u2028y\u00A0z\u00A0\u2029")},
        {"4-byte characters", QStringLiteral("\U0001F600\U0001F601 \U00020000")},
        {"control characters", QStringLiteral("\x01\v\f\x1F\t end")},
        {"quotes and backslashes", QStringLiteral("O'Brien \\ \"q\" \\n ''")},
    };
}

// A literal as a user types it: the quote doubled, and for MariaDB the backslash too; line
// ends and control characters as they are.
QString Literal(const QString &Kind, const QString &Text)
{
    QString t = Text;
    if (Kind == u"mysql")
        t.replace(u'\\', QStringLiteral("\\\\"));
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

// A table of its own with an id and a text column that holds any character.
struct TextTable {
    TextTable(TMConnection &Conn, const QString &Kind) : Conn(Conn)
    {
        Name = uniqueName(QStringLiteral("tp"));
        const QString type = Kind == u"mysql" ? QStringLiteral("VARCHAR(200) CHARACTER SET utf8mb4")
                             : Kind == u"firebird"
                                 ? QStringLiteral("VARCHAR(200) CHARACTER SET UTF8")
                                 : QStringLiteral("VARCHAR(200)");
        Conn.ExecuteSQL(QStringLiteral("CREATE TABLE %1 (id INTEGER, v %2)").arg(Name, type));
    }
    ~TextTable() { execQuietly(Conn, QStringLiteral("DROP TABLE ") + Name); }
    TMConnection &Conn;
    QString Name;
};

// A query page on the connection, as the tree opens one, new or for a saved query.
struct QueryPage {
    QueryPage(TMConnection *Conn, const QString &ConnectionName, const QString &SavedName)
    {
        Page.resize(800, 600);
        Frame = new TDesignQueryFrame(&Page);
        Frame->SetConnection(Conn);
        Frame->SetConnectionName(ConnectionName);
        Frame->SetIsNew(SavedName.isEmpty());
        Frame->SetObjectName(SavedName.isEmpty() ? QStringLiteral("newquery") : SavedName);
    }
    // Runs the page's text and waits for the worker to end.
    bool Run()
    {
        Frame->RunQuery(false, false);
        // A hang is ended by the test's own time limit.
        while (Frame->IsRunning())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return true;
    }
    QWidget Page;
    TDesignQueryFrame *Frame;
};

QString BoxTexts(const DialogAnswers &Answers)
{
    QStringList texts;
    for (const auto &box : Answers.Boxes)
        texts << box.Text;
    return texts.join(u'\n');
}

// A value typed into a parameter row's editor (a line edit, or a list for some types).
void TypeInto(QWidget *Editor, const QString &Text)
{
    if (auto *combo = qobject_cast<QComboBox *>(Editor))
        combo->setEditText(Text);
    else
        qobject_cast<QLineEdit *>(Editor)->setText(Text);
}

// The script of INSERTs, one per text, each statement ending in CR LF as typed on Windows.
QString InsertScript(const QString &Kind, const QString &Table, const QList<QString> &Values)
{
    QString script;
    for (int i = 0; i < Values.size(); ++i)
        script += QStringLiteral("INSERT INTO %1 (id, v) VALUES (%2, %3);\r\n")
                      .arg(Table)
                      .arg(i)
                      .arg(Literal(Kind, Values[i]));
    return script;
}

QStringList HexOf(const QList<QString> &Values)
{
    QStringList hex;
    for (const QString &v : Values)
        hex << Hex(v);
    return hex;
}

void Kinds()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"postgresql", "mysql", "firebird", "sqlite"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// Windows-1252 bytes of text made of ASCII and the few characters the test uses.
QByteArray Windows1252(const QString &Text)
{
    QByteArray bytes;
    for (const QChar c : Text) {
        switch (c.unicode()) {
        case 0x20AC:
            bytes += '\x80';
            break;
        case 0x201C:
            bytes += '\x93';
            break;
        case 0x201D:
            bytes += '\x94';
            break;
        case 0x2026:
            bytes += '\x85';
            break;
        default:
            Q_ASSERT(c.unicode() < 0x100);
            bytes += char(c.unicode());
        }
    }
    return bytes;
}

// The file's text in one of the encodings the tests name.
QByteArray Encoded(const QString &Text, const QString &Encoding)
{
    if (Encoding == u"utf-8")
        return Text.toUtf8();
    if (Encoding == u"utf-8 bom")
        return "\xEF\xBB\xBF" + Text.toUtf8();
    if (Encoding == u"utf-16 le bom")
        return "\xFF\xFE" + QByteArray(QStringEncoder(QStringEncoder::Utf16LE)(Text));
    if (Encoding == u"utf-16 be bom")
        return "\xFE\xFF" + QByteArray(QStringEncoder(QStringEncoder::Utf16BE)(Text));
    if (Encoding == u"utf-16 le")
        return QStringEncoder(QStringEncoder::Utf16LE)(Text);
    return Windows1252(Text);
}

// Runs the command that asks for a file, choosing File in its file dialog.
void ChooseFile(const QString &File, const std::function<void()> &Command)
{
    ModalWatch chooser(true, [&](QWidget *Modal) {
        auto *dialog = qobject_cast<QFileDialog *>(Modal);
        if (!dialog)
            return false;
        dialog->selectFile(File);
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog hides it
        return true;
    });
    Command();
}

} // namespace

class TestTextPathsLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_settings = std::make_unique<TestAppSettings>(); }
    void cleanup() { m_settings.reset(); }
    void queryPageRun_data();
    void queryPageRun();
    void sqlFileRunner_data();
    void sqlFileRunner();
    void routineParameter_data();
    void routineParameter();
    void recordFormLineEdit_data();
    void recordFormLineEdit();
    void recordFormMemo_data();
    void recordFormMemo();
    void loadFromFile_data();
    void loadFromFile();

private:
    std::unique_ptr<TestAppSettings> m_settings;
};

void TestTextPathsLive::queryPageRun_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("saved");
    for (const char *kind : {"postgresql", "mysql", "firebird", "sqlite"}) {
        QTest::addRow("%s typed", kind) << QString::fromLatin1(kind) << false;
        QTest::addRow("%s saved", kind) << QString::fromLatin1(kind) << true;
    }
}

// A statement run from a query page, typed or a saved query (whose connection and name hold
// control characters), sends its literals as they were typed: before, every CR LF of the text
// became LF, and the settings store lost the saved query under such names.
void TestTextPathsLive::queryPageRun()
{
    QFETCH(QString, kind);
    QFETCH(bool, saved);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    TextTable table(*conn, kind);
    QList<QString> values;
    for (const TextCase &c : Texts())
        values << c.Text;
    // A line comment ended by CR LF, and statements parted by lone CRs, split as before.
    // (The page takes its text without blanks around it.)
    const QString script =
        QStringLiteral("-- texts as typed\r\n") +
        InsertScript(kind, table.Name, values)
            .replace(QStringLiteral(");\r\nINSERT"), QStringLiteral(");\rINSERT"))
            .chopped(2);
    const QString connectionName = QStringLiteral("conn\x01\v");
    const QString name = saved ? QStringLiteral("saved \f\x01 'q'") : QString();
    if (saved) {
        TQueryConfig config;
        config.AddQuery(connectionName, QString(), QString(), name, script);
        config.Flush();
    }
    QueryPage page(conn.get(), connectionName, name);
    if (saved)
        QVERIFY(page.Frame->LoadQuery());
    else
        page.Frame->SetSQLText(script);
    QCOMPARE(page.Frame->GetSQLText(), script);
    DialogAnswers answers;
    QVERIFY(page.Run());
    QVERIFY2(answers.Boxes.isEmpty(), qPrintable(BoxTexts(answers)));
    QVERIFY2(!page.Frame->GetMsgTree()->GetAllText().contains(QLatin1String("rror")),
             qPrintable(page.Frame->GetMsgTree()->GetAllText()));
    QString error;
    const QStringList held = ServerHex(kind, conn->Database(), table.Name, "v", "id", error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(held, HexOf(values));
}

void TestTextPathsLive::sqlFileRunner_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("pageLoad");
    for (const char *kind : {"postgresql", "mysql", "firebird", "sqlite"})
        for (const char *encoding :
             {"utf-8", "utf-8 bom", "utf-16 le bom", "utf-16 be bom", "utf-16 le", "windows-1252"})
            for (const bool pageLoad : {false, true})
                QTest::addRow("%s %s %s", kind, encoding, pageLoad ? "query page Load" : "runner")
                    << QString::fromLatin1(kind) << QString::fromLatin1(encoding) << pageLoad;
}

// The SQL-file runner and the query page's Load decode the file's encoding, and the run sends
// the literals as the file holds them: before, CR LF became LF, and Windows-1252's €, “ and ”
// arrived as C1 controls.
void TestTextPathsLive::sqlFileRunner()
{
    QFETCH(QString, kind);
    QFETCH(QString, encoding);
    QFETCH(bool, pageLoad);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    TextTable table(*conn, kind);
    QList<QString> values;
    if (encoding == u"windows-1252") {
        values << QStringLiteral("caf\u00E9 \u20AC \u201Cq\u201D \u00BD\u2026")
               << QStringLiteral("line\r\nbreak\rcr\nlf") << QStringLiteral("\x01\v\f 'q' \\ x");
    } else {
        for (const TextCase &c : Texts())
            values << c.Text;
    }
    const QString script = InsertScript(kind, table.Name, values);
    const QByteArray bytes = Encoded(script, encoding);
    const QString file = folder.file(QStringLiteral("texts.sql"));
    writeFile(file, bytes);

    if (pageLoad) {
        QueryPage page(conn.get(), QStringLiteral("conn"), QString());
        ChooseFile(file, [&] { page.Frame->LoadBtnClick(); });
        QCOMPARE(page.Frame->GetSQLText(), script.trimmed()); // the page takes it trimmed
        DialogAnswers answers;
        QVERIFY(page.Run());
        QVERIFY2(answers.Boxes.isEmpty(), qPrintable(BoxTexts(answers)));
        QString error;
        const QStringList held = ServerHex(kind, conn->Database(), table.Name, "v", "id", error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(held, HexOf(values));
        return;
    }
    TExecuteSQLFileDialog dialog;
    dialog.ExecuteSQLFileCtrl->SetConnection(conn.get());
    dialog.ConnectionName = QStringLiteral("conn");
    TExecuteSQLFileFrame *frame = dialog.ExecuteSQLFileCtrl;
    DialogAnswers answers;
    frame->SQLFileEdit->Edit()->setText(file);
    QVERIFY(frame->ExecuteBtn->isEnabled());
    frame->ExecuteBtn->click();
    QTRY_VERIFY_WITH_TIMEOUT(!frame->Thread && !frame->Running, 120000);
    QVERIFY2(answers.Boxes.isEmpty(), qPrintable(BoxTexts(answers)));
    QString error;
    const QStringList held = ServerHex(kind, conn->Database(), table.Name, "v", "id", error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(held, HexOf(values));
}

void TestTextPathsLive::routineParameter_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"postgresql", "mysql", "firebird"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// A value typed into the routine parameters dialog reaches the routine as typed. Before, CR LF
// arrived as LF on PostgreSQL and Firebird.
void TestTextPathsLive::routineParameter()
{
    QFETCH(QString, kind);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    TextTable table(*conn, kind);
    const QString proc = uniqueName(QStringLiteral("tpp"));
    QString list, call;
    if (kind == u"postgresql") {
        conn->ExecuteSQL(QStringLiteral("CREATE PROCEDURE %1(id integer, v varchar) LANGUAGE sql "
                                        "AS $$ INSERT INTO %2 (id, v) VALUES (id, v) $$")
                             .arg(proc, table.Name));
        list = QStringLiteral("id integer, v varchar");
        call = QStringLiteral("CALL %1(%2)");
    } else if (kind == u"mysql") {
        conn->ExecuteSQL(QStringLiteral("CREATE PROCEDURE %1(IN pid INT, IN pv VARCHAR(200) "
                                        "CHARACTER SET utf8mb4) INSERT INTO %2 (id, v) VALUES "
                                        "(pid, pv)")
                             .arg(proc, table.Name));
        list = QStringLiteral("IN pid INT, IN pv VARCHAR(200)");
        call = QStringLiteral("CALL %1(%2)");
    } else {
        conn->ExecuteSQL(QStringLiteral("CREATE PROCEDURE %1 (PID INTEGER, PV VARCHAR(200) "
                                        "CHARACTER SET UTF8) AS BEGIN INSERT INTO %2 (id, v) "
                                        "VALUES (:PID, :PV); END")
                             .arg(proc, table.Name));
        list = QStringLiteral("INTEGER, VARCHAR(200)");
        call = QStringLiteral("EXECUTE PROCEDURE %1(%2)");
    }
    TCleanUp cleanUp{*conn, {QStringLiteral("DROP PROCEDURE ") + proc}};
    QList<QString> values;
    for (const TextCase &c : Texts())
        values << c.Text;
    for (int i = 0; i < values.size(); ++i) {
        TParametersDialog dialog;
        dialog.DatabaseKind = KindOf(kind);
        dialog.HasParamNames = kind != u"firebird";
        dialog.SetParameterList(list);
        QCOMPARE(dialog.Editors.size(), qsizetype(2));
        TypeInto(dialog.Editors[0], QString::number(i));
        TypeInto(dialog.Editors[1], values[i]);
        TRoutineResultPane pane;
        QVERIFY(pane.Run(conn.get(), call.arg(proc, dialog.GetArguments())));
        // Until the run ends; a hang is ended by the test's own time limit.
        while (pane.IsRunning())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QVERIFY2(!pane.GetMsgTree()->GetAllText().contains(QLatin1String("rror")),
                 qPrintable(pane.GetMsgTree()->GetAllText()));
    }
    QString error;
    const QStringList held = ServerHex(kind, conn->Database(), table.Name, "v", "id", error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(held, HexOf(values));
}

namespace
{
template <class T> T *FormControl(TDataSetFrame &Frame, const QString &Field)
{
    for (QWidget *control : Frame.DataForm->GetControls())
        if (auto *typed = qobject_cast<T *>(control);
            typed && typed->DataField().compare(Field, Qt::CaseInsensitive) == 0)
            return typed;
    return nullptr;
}

// The data page of the table, shown, with its record form bound.
std::unique_ptr<TDataSetFrame> OpenShownFrame(TMConnection &Conn, const QString &Kind,
                                              const QString &Table)
{
    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(Conn, Kind, Table);
    frame->BindDataForm(true);
    if (!frame->OpenData(1))
        return nullptr;
    frame->show();
    if (!QTest::qWaitForWindowExposed(frame.get()))
        return nullptr;
    return frame;
}

// A keyed table with one more column ("name type", varchar or text), in UTF-8 on every kind;
// what drops it again.
TCleanUp CreateKeyedTable(TMConnection &Conn, const QString &Kind, const QString &Table,
                          QString Column)
{
    if (Kind == u"mysql")
        Column += QStringLiteral(" character set utf8mb4");
    else if (Kind == u"firebird")
        Column.replace(QStringLiteral(" text"), QStringLiteral(" blob sub_type text"))
            .append(QStringLiteral(" character set utf8"));
    Conn.ExecuteSQL(
        QStringLiteral("CREATE TABLE %1 (id integer NOT NULL PRIMARY KEY, %2)").arg(Table, Column));
    return TCleanUp{Conn, {QStringLiteral("DROP TABLE ") + Table}};
}

QString FormTable(const QString &Kind)
{
    return LiveTableName(Kind, QStringLiteral("tf"));
}
} // namespace

void TestTextPathsLive::recordFormLineEdit_data()
{
    Kinds();
}

// The form's line edit counts characters as the server does: five 4-byte characters typed into
// a VARCHAR(5) are stored whole, and a stored "ab😀😁" is shown whole and takes one more.
// Before, the third character was cut in half, and the stored value was shown cut with typing
// after it ignored.
void TestTextPathsLive::recordFormLineEdit()
{
    QFETCH(QString, kind);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = FormTable(kind);
    TCleanUp cleanUp = CreateKeyedTable(*conn, kind, table, QStringLiteral("v varchar(5)"));
    const QString stored = QStringLiteral("ab\U0001F600\U0001F601");
    conn->ExecuteSQL(
        QStringLiteral("INSERT INTO %1 (id, v) VALUES (1, %2)").arg(table, Literal(kind, stored)));
    conn->ExecuteSQL(QStringLiteral("INSERT INTO %1 (id, v) VALUES (2, '')").arg(table));
    auto frame = OpenShownFrame(*conn, kind, table);
    QVERIFY(frame);
    auto *edit = FormControl<TMDBEdit>(*frame, QStringLiteral("v"));
    QVERIFY(edit);

    const QString five = QStringLiteral("\U0001F600\U0001F601\U0001F602\U0001F923\U0001F603");
    QVERIFY(LocateId(*frame, 1));
    QCOMPARE(edit->text(), stored);
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->end(false);
    TypeText(edit, QStringLiteral("c"));
    QCOMPARE(PostOrCancel(*frame), QStringList());
    QVERIFY(LocateId(*frame, 2));
    edit->setFocus();
    edit->selectAll();
    TypeText(edit, five);
    QCOMPARE(PostOrCancel(*frame), QStringList());

    QString error;
    const QStringList held = ServerHex(kind, conn->Database(), table, "v", "id", error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(held, QStringList({Hex(stored + u'c'), Hex(five)}));
}

void TestTextPathsLive::recordFormMemo_data()
{
    Kinds();
}

// One character typed at the end of a memo adds that character alone. Before, CR LF and
// U+2028 became LF, no-break spaces blanks, and the character went to the start.
void TestTextPathsLive::recordFormMemo()
{
    QFETCH(QString, kind);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = FormTable(kind);
    TCleanUp cleanUp = CreateKeyedTable(*conn, kind, table, QStringLiteral("m text"));
    const QList<TextCase> texts = Texts();
    for (int i = 0; i < texts.size(); ++i)
        conn->ExecuteSQL(QStringLiteral("INSERT INTO %1 (id, m) VALUES (%2, %3)")
                             .arg(table)
                             .arg(i)
                             .arg(Literal(kind, texts[i].Text)));
    QString error;
    QStringList expected;
    for (const TextCase &c : texts)
        expected << Hex(c.Text);
    QCOMPARE(ServerHex(kind, conn->Database(), table, "m", "id", error), expected);

    auto frame = OpenShownFrame(*conn, kind, table);
    QVERIFY(frame);
    auto *memo = FormControl<TMDBMemo>(*frame, QStringLiteral("m"));
    QVERIFY(memo);
    expected.clear();
    for (int i = 0; i < texts.size(); ++i) {
        QVERIFY(LocateId(*frame, i));
        memo->setFocus();
        QTRY_VERIFY(memo->hasFocus());
        memo->moveCursor(QTextCursor::End);
        TypeText(memo, QStringLiteral("X"));
        QCOMPARE(memo->Text(), texts[i].Text + u'X');
        QCOMPARE(PostOrCancel(*frame), QStringList());
        expected << Hex(texts[i].Text + u'X');
    }
    const QStringList held = ServerHex(kind, conn->Database(), table, "m", "id", error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(held, expected);
}

void TestTextPathsLive::loadFromFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("encoding");
    for (const char *kind : {"postgresql", "mysql", "firebird", "sqlite"})
        for (const char *encoding :
             {"utf-8", "utf-8 bom", "utf-16 le bom", "utf-16 be bom", "utf-16 le", "windows-1252"})
            QTest::addRow("%s %s", kind, encoding)
                << QString::fromLatin1(kind) << QString::fromLatin1(encoding);
}

// Load From File puts the file's text into a memo column as the file holds it. Before, a
// Windows-1252 file was read as Latin-1: €, “ and ” became U+0080, U+0093 and U+0094.
void TestTextPathsLive::loadFromFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, encoding);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = FormTable(kind);
    TCleanUp cleanUp = CreateKeyedTable(*conn, kind, table, QStringLiteral("m text"));
    conn->ExecuteSQL(QStringLiteral("INSERT INTO %1 (id, m) VALUES (1, 'x')").arg(table));
    QString text = QStringLiteral("caf\u00E9 \u20AC \u201Cq\u201D \u00BD\u2026\r\nline\rcr\n"
                                  "\x01\v\f 'q' \\ \"x\"");
    if (encoding != u"windows-1252")
        text += QStringLiteral("\u2028\u00A0\U0001F600");
    const QByteArray bytes = Encoded(text, encoding);
    const QString file = folder.file(QStringLiteral("value.txt"));
    writeFile(file, bytes);

    auto frame = OpenShownFrame(*conn, kind, table);
    QVERIFY(frame);
    QVERIFY(LocateId(*frame, 1));
    SelectPageColumn(*frame, "m");
    ChooseFile(file, [&] { frame->LoadDataBtnClick(); });
    QCOMPARE(PostOrCancel(*frame), QStringList());
    QString error;
    const QStringList held = ServerHex(kind, conn->Database(), table, "m", "id", error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(held, QStringList{Hex(text)});
}

QTEST_MAIN(TestTextPathsLive)
#include "tst_textpathslive.moc"
