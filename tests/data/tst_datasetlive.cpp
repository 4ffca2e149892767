// The data page on the live servers: every row exactly once when walking the pages, and
// edits that reach the server as the user wrote them or are refused with the row kept.

#include "controls/MDBGrid.h"
#include "core/configfolder.h"
#include "core/sqltext.h"
#include "data/dataformfrm.h"
#include "data/datasetfrm.h"
#include "platform/dataset/datalink.h"
#include "platform/dataset/datasetmodel.h"
#include "shell/pages/datasetpage.h"
#include "shell/pages/pageframes.h"
#include "shell/sessionrestore.h"
#include "support/busyconnection.h"
#include "support/datapage.h"
#include "support/liveconnection.h"
#include "support/modalanswers.h"
#include "support/settingsfiles.h"
#include "support/timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace TestSupport;

// Runs the data page frame against real database servers and compares what it shows with what a
// direct query on the server returns. Most tests follow one path: connect for the given kind,
// create a table with a TDropTable guard beside it, open a frame on the table, press the frame's
// buttons, then check dataset state, message boxes and stored rows. The frame is declared after
// the connection and the guard, so it goes away first, then the table, then the connection.
// Paging, editing, refused input, busy connections and ended sessions are covered, for the kinds
// each data function lists.
class TestDataSetLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void walkEveryPage_data();
    void walkEveryPage();
    void pagingByKeyMatchesOffset_data();
    void pagingByKeyMatchesOffset();
    void editsReachServer_data();
    void editsReachServer();
    void postedRowShowsServerValues_data();
    void postedRowShowsServerValues();
    void refusedPostKeepsRow_data();
    void refusedPostKeepsRow();
    void rowWithTwin_data();
    void rowWithTwin();
    void pageOpensThroughShell();
    void busyConnectionIsToldNotAwaited_data();
    void busyConnectionIsToldNotAwaited();
    void refusedFilterShowsOneError_data();
    void refusedFilterShowsOneError();
    void leavingPagePostsEdit_data();
    void leavingPagePostsEdit();
    void refreshCountsRowsAgain_data();
    void refreshCountsRowsAgain();
    void slowCountAndPageLeaveWindowRunning();
    void keyboardEntryCountsRow_data();
    void keyboardEntryCountsRow();
    void rowEditAfterTheServerEndedTheSession_data();
    void rowEditAfterTheServerEndedTheSession();
    void readAfterTheServerEndedTheSession_data();
    void readAfterTheServerEndedTheSession();

private:
    // Created in initTestCase and held as a member, so it lives as long as the test object and
    // spans the test functions that follow.
    std::unique_ptr<TestSettingsFolder> m_settings;
};

namespace
{
// Column type for raw bytes on the given kind. SQLite has no branch of its own and takes the final
// "blob", as would an unknown kind.
QString BlobType(const QString &Kind)
{
    return Kind == u"postgresql" ? QStringLiteral("bytea")
           : Kind == u"mysql"    ? QStringLiteral("longblob")
           : Kind == u"firebird" ? QStringLiteral("blob sub_type 0")
                                 : QStringLiteral("blob");
}

// Firebird gets its character set spelled out in the column, because the tests store umlauts,
// Greek, Japanese and an emoji and expect them back unchanged. The other kinds use the plain type.
QString TextType(const QString &Kind)
{
    return Kind == u"firebird" ? QStringLiteral("varchar(100) character set utf8")
                               : QStringLiteral("varchar(100)");
}

// Rows 1 .. Count with grp = id mod 7 (many rows per value).
void FillRows(TMConnection &Conn, const QString &Kind, const QString &Table, int Count)
{
    // QString::arg has no escape for a percent sign, so the doubled sign passes through both arg
    // calls and the final replace turns it into the modulo operator. For table t and Count 30 the
    // text becomes "INSERT INTO t (id, grp) SELECT n, n % 7 FROM generate_series(1, 30) n".
    // Firebird uses MOD() and needs no replace. Count must be at least 1: the SQLite recursion
    // yields its row 1 before it tests the limit.
    if (Kind == u"postgresql")
        Conn.ExecuteSQL(QStringLiteral("INSERT INTO %1 (id, grp) SELECT n, n %% 7 FROM "
                                       "generate_series(1, %2) n")
                            .arg(Table)
                            .arg(Count)
                            .replace(QStringLiteral("%%"), QStringLiteral("%")));
    else if (Kind == u"mysql")
        Conn.ExecuteSQL(
            QStringLiteral("INSERT INTO %1 (id, grp) SELECT seq, seq %% 7 FROM seq_1_to_%2")
                .arg(Table)
                .arg(Count)
                .replace(QStringLiteral("%%"), QStringLiteral("%")));
    else if (Kind == u"sqlite")
        Conn.ExecuteSQL(QStringLiteral("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 "
                                       "FROM r WHERE n < %2) INSERT INTO %1 (id, grp) SELECT n, "
                                       "n %% 7 FROM r")
                            .arg(Table)
                            .arg(Count)
                            .replace(QStringLiteral("%%"), QStringLiteral("%")));
    else
        Conn.ExecuteSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE n INTEGER = 1; BEGIN WHILE (n <= "
                                       "%2) DO BEGIN INSERT INTO %1 (id, grp) VALUES (:n, MOD(:n, "
                                       "7)); n = n + 1; END END")
                            .arg(Table)
                            .arg(Count));
}

// A keyed table of Count rows (id 1..Count, grp id mod 7).
void CreateNumberedTable(TMConnection &Conn, const QString &Kind, const QString &Table, int Count)
{
    // Callers declare their TDropTable before calling this, so a table whose filling fails half
    // way is still dropped.
    Conn.ExecuteSQL(QStringLiteral("CREATE TABLE %1 (id integer NOT NULL PRIMARY KEY, grp integer)")
                        .arg(Table));
    FillRows(Conn, Kind, Table, Count);
}

// Returns the frame before its first page is read; the tests set a filter or object type if they
// need one and then call OpenData. The default of 1000 is the page size that the tests with 2,500
// rows count on for their three pages.
std::unique_ptr<TDataSetFrame> OpenFrame(TMConnection &Conn, const QString &Kind,
                                         const QString &Table, int PageSize = 1000)
{
    return OpenTableFrame(Conn, Kind, Table, PageSize);
}

// Drops the test's table on every way out, then runs Then (objects that outlive it).
struct TDropTable {
    // A reference, so the connection has to be declared before the guard and outlive it.
    TMConnection &Connection;
    QString Table;
    // Statements run after the table is dropped, in list order, for objects the table depends on
    // or that a plain drop cannot remove.
    QStringList Then = {};
    ~TDropTable()
    {
        // The first drop may fail by design. In the "mysql updatable view" case the name belongs
        // to a view, and in the PostgreSQL inheritance case a child table blocks a plain drop; the
        // statements in Then do the work there, so a failure here must not stop the loop.
        execQuietly(Connection, QStringLiteral("DROP TABLE ") + Table);
        for (const QString &statement : Then)
            execQuietly(Connection, statement);
    }
};

} // namespace

// Qt Test calls this once before the first test function and runs none of them if it fails. The
// settings folder object is therefore in place before a frame is created.
void TestDataSetLive::initTestCase()
{
    m_settings = std::make_unique<TestSettingsFolder>();
    QVERIFY(!GetConfigFolder(true).isEmpty());
}

void TestDataSetLive::walkEveryPage_data()
{
    AddLiveKinds();
}

// 2,500 rows at 1,000 a page: with the key or without one, unsorted, sorted by a column with
// many equal values, and filtered, each row comes exactly once.
void TestDataSetLive::walkEveryPage()
{
    QFETCH(QString, kind);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    // Without a primary key the frame has no declared key to page by, so both table forms go
    // through the same three walks.
    for (const bool withKey : {true, false}) {
        const QString table = LiveTableName(kind, QStringLiteral("dpwalk"));
        conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1 (id integer NOT NULL%2, grp integer)")
                             .arg(table, withKey ? QStringLiteral(" PRIMARY KEY") : QString()));
        // Declared inside the loop body, so the keyed table is gone before the second pass asks
        // LiveTableName for a name with the same arguments.
        const TDropTable drop{*conn, table};
        FillRows(*conn, kind, table, 2500);

        // An empty Sort means that no order is set. With 2,500 rows over 7 groups, group 1 has 358
        // rows and the others 357, so page 1 in ascending order ends inside group 2 (357 + 358 =
        // 715, plus 357 = 1072). Page boundaries thus fall among equal values, where an order by
        // grp alone would not settle which rows come first.
        const struct {
            const char *Name;
            QString Filter;
            QString Sort;
        } walks[] = {
            {"no sort", QString(), QString()},
            {"grp ascending", QString(), QStringLiteral("ASC")},
            {"filter, grp descending", QStringLiteral("grp <> 3"), QStringLiteral("DESC")}};
        for (const auto &walk : walks) {
            const QString what =
                QStringLiteral("%1, %2").arg(withKey ? "key" : "no key", walk.Name);
            // A new frame for each walk, so neither sort order nor filter carries over from the
            // walk before.
            std::unique_ptr<TDataSetFrame> frame = OpenFrame(*conn, kind, table);
            frame->FilterEdit->setText(walk.Filter);
            // The filter is typed before the opening so that the first count already uses it. The
            // sort follows the opening, because the field name is taken from the page's fields;
            // the ShowPage calls below then read in that order.
            QVERIFY2(frame->OpenData(1), qPrintable(what));
            if (!walk.Sort.isEmpty())
                frame->SetSortOrder(PageField(*frame, "grp")->FieldName(), walk.Sort);
            // Read straight from the server with the same condition and no ORDER BY, since the
            // result is only counted and compared as a set.
            const QStringList expected =
                queryRows(*conn, QStringLiteral("SELECT id FROM %1%2")
                                     .arg(table, walk.Filter.isEmpty()
                                                     ? QString()
                                                     : QStringLiteral(" WHERE ") + walk.Filter));
            QCOMPARE(frame->RecordCount, qint64(expected.size()));
            // Rounds up to whole pages: 2,500 rows give 3499 / 1000 = 3, and the 2,143 rows left
            // by "grp <> 3" give 3142 / 1000 = 3.
            QCOMPARE(frame->GetPageCount(), int((expected.size() + 999) / 1000));
            QSet<QString> seen;
            // Counted separately because a set swallows duplicates: a row shown twice would leave
            // the comparison of seen and expected unchanged.
            int repeated = 0;
            // Groups run from 0 to 6, so 7 and -1 lie just outside the range and the first row
            // passes in either direction. Ids start at 1, which makes 0 the matching start for
            // lastId.
            int lastGroup = walk.Sort == u"DESC" ? 7 : -1;
            int lastId = 0;
            bool ordered = true;
            for (int page = 1; page <= frame->GetPageCount(); ++page) {
                frame->ShowPage(page);
                TDataSet *rows = frame->GetDataSet();
                QVERIFY2(rows->Active(), qPrintable(what));
                // An upper bound only, as the last page is shorter: 500 rows without a filter, 143
                // with it.
                QVERIFY(rows->RecordCount() <= 1000);
                for (rows->First(); !rows->Eof(); rows->Next()) {
                    const QString id = PageField(*frame, "id")->AsString();
                    repeated += seen.contains(id) ? 1 : 0;
                    seen.insert(id);
                    const int group = PageField(*frame, "grp")->AsInteger();
                    // Unsorted, the pages follow the key, also those read from the end.
                    if (withKey && walk.Sort.isEmpty())
                        ordered = ordered && id.toInt() > lastId;
                    lastId = id.toInt();
                    if (walk.Sort == u"ASC")
                        ordered = ordered && group >= lastGroup;
                    else if (walk.Sort == u"DESC")
                        ordered = ordered && group <= lastGroup;
                    // Carried from one page to the next, so the order is checked across page
                    // boundaries as well as within a page.
                    lastGroup = group;
                }
            }
            QVERIFY2(repeated == 0, qPrintable(what));
            // Catches rows left out and rows that do not belong; together with the repeat count it
            // proves that each row came exactly once.
            QVERIFY2(seen == QSet<QString>(expected.begin(), expected.end()), qPrintable(what));
            QVERIFY2(ordered, qPrintable(what));
        }
    }
}

void TestDataSetLive::pagingByKeyMatchesOffset_data()
{
    AddLiveKinds();
}

// A composite key of text and number with hostile values, 7 rows a page: Next and Prior start
// at the key of the page shown (no offset), the last page and a middle one are read from the
// end, and every page holds exactly the rows the server's own ORDER BY gives at its offset. A
// key with a backslash falls back to the offset. A row on a page read backwards is edited.
void TestDataSetLive::pagingByKeyMatchesOffset()
{
    QFETCH(QString, kind);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = LiveTableName(kind, QStringLiteral("dpkey"));
    // The key is text first and number second, so the order of rows depends on the server's own
    // text comparison. Column v is outside the key, which lets the later edit change a row without
    // moving it.
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1 (name %2 NOT NULL, n integer NOT NULL, v "
                                    "integer, PRIMARY KEY (name, n))")
                         .arg(table, TextType(kind)));
    const TDropTable drop{*conn, table};
    // Quotes, comment signs, a statement end, leading blanks, a backslash and an umlaut have to
    // survive being written back into the condition that finds the next page.
    const QStringList names{QStringLiteral("it's"),
                            QStringLiteral("a''b"),
                            QStringLiteral("q\"uote"),
                            QStringLiteral("--x"),
                            QStringLiteral("'); DROP TABLE x; --"),
                            QStringLiteral("Grüße"),
                            QStringLiteral("zeta"),
                            QStringLiteral("  space"),
                            QStringLiteral("back\\slash"),
                            QStringLiteral("Alpha")};
    // 10 names with 6 numbers each make 60 rows. The names pass through EscapeSQLString for the
    // given kind, since quoting rules differ between servers.
    for (const QString &name : names)
        for (int n = 1; n <= 6; ++n)
            conn->ExecuteSQL(QStringLiteral("INSERT INTO %1 (name, n, v) VALUES ('%2', %3, 0)")
                                 .arg(table, EscapeSQLString(name, KindOf(kind)))
                                 .arg(n));
    // The server sorts, not the test: collations place "Alpha", "zeta" or "  space" differently,
    // and paging has to match the server at hand.
    const QStringList expected =
        queryRows(*conn, QStringLiteral("SELECT name, n FROM %1 ORDER BY name, n").arg(table));
    QCOMPARE(expected.size(), 60);
    // 60 rows at 7 a page make 8 full pages and a ninth with 4 rows. As 7 is not a multiple of 6,
    // many pages end in the middle of a name, where the second key column decides what follows.
    constexpr int Size = 7;

    std::unique_ptr<TDataSetFrame> frame = OpenFrame(*conn, kind, table, Size);
    frame->show();
    QVERIFY(frame->OpenData(1));
    QCOMPARE(frame->GetPageCount(), 9);
    // Walks the whole page and leaves the cursor at its end. Each row is joined as "name|n", the
    // form in which queryRows returns the expected rows.
    const auto pageRows = [&] {
        QStringList rows;
        TDataSet *data = frame->GetDataSet();
        for (data->First(); !data->Eof(); data->Next())
            rows << PageField(*frame, "name")->AsString() + u'|' +
                        PageField(*frame, "n")->AsString();
        return rows;
    };
    // Pages count from 1: page 2 is mid(7, 7), rows 8 to 14. For page 9, mid(56, 7) stops at the
    // end of the list and returns the 4 rows left.
    const auto expectedPage = [&](int Page) { return expected.mid((Page - 1) * Size, Size); };
    // Matches a query that skips rows: OFFSET or SKIP with a number from 1 up, or the "LIMIT 14,
    // 7" form. "OFFSET 0" and a plain "LIMIT 7" do not match, so a page read by its key passes.
    const QRegularExpression offset(QStringLiteral("(OFFSET|SKIP) [1-9]|LIMIT [1-9][0-9]*,"));
    const auto byKey = [&] { return !offset.match(frame->GetQuery()->SQLText()).hasMatch(); };
    QCOMPARE(pageRows(), expectedPage(1));

    // Forwards page by page, then back.
    for (const int step : {1, -1}) {
        // Going forwards the frame stands on page 1 and the loop expects 2 to 9; going back it
        // stands on 9 and expects 8 to 1. The loop variable is the page expected after the click,
        // not the page clicked from.
        for (int page = step > 0 ? 2 : 8; page >= 1 && page <= 9; page += step) {
            // The row next to the wanted page on the side the user comes from, whose key the query
            // starts at. For page 2 going forwards it is the last row of page 1, for page 8 going
            // back the first row of page 9.
            const QString boundary =
                step > 0 ? expectedPage(page - 1).last() : expectedPage(page + 1).first();
            if (step > 0)
                frame->NextPageBtnClick();
            else
                frame->PriorPageBtnClick();
            const QString what = QStringLiteral("page %1, step %2").arg(page).arg(step);
            QCOMPARE(frame->GetPageNumber(), page);
            // The rows are compared for every step, also where the query falls back to an offset.
            QVERIFY2(pageRows() == expectedPage(page),
                     qPrintable(what + u'\n' + pageRows().join(u'\n')));
            // A backslash in the boundary row is the one case allowed to use an offset, so the
            // form of the query is checked only for the other boundaries.
            if (!boundary.contains(u'\\'))
                QVERIFY2(byKey(), qPrintable(what + u'\n' + frame->GetQuery()->SQLText()));
        }
    }

    // Jumps: the last page and a middle one of the later half come from the end.
    for (const int page : {9, 6, 2}) {
        // Each jump starts from page 1, so pages 9 and 6 are far from the page shown.
        frame->ShowPage(1);
        frame->ShowPage(page);
        QVERIFY2(pageRows() == expectedPage(page), qPrintable(QString::number(page)));
        // Of 9 pages, 6 and 9 lie in the later half and have to be read in descending order. For
        // page 2 only the rows are checked.
        if (page > 5)
            QVERIFY(frame->GetQuery()->SQLText().contains(QStringLiteral(" DESC")));
    }

    // A row of a page read backwards is the table's to edit.
    frame->ShowPage(1);
    // Reading from the end fetches rows in reverse, so this proves that such a page still counts
    // as rows of the table that can be edited.
    frame->LastPageBtnClick();
    QVERIFY(frame->GetQuery()->SQLText().contains(QStringLiteral(" DESC")));
    QVERIFY(frame->CanModify());
    TDataSet *data = frame->GetDataSet();
    data->First();
    // The key is copied while the cursor is on the row, so that the server can be asked for
    // exactly this row after the post.
    const QString name = PageField(*frame, "name")->AsString();
    const QString n = PageField(*frame, "n")->AsString();
    frame->EditRecordBtnClick();
    PageField(*frame, "v")->SetAsString(QStringLiteral("42"));
    frame->PostRecordBtnClick();
    QCOMPARE(data->State(), dsBrowse);
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT v FROM %1 WHERE name = '%2' AND n = %3")
                                  .arg(table, EscapeSQLString(name, KindOf(kind)), n)),
             QStringList{QStringLiteral("42")});
    // After the edit the page's keys are read anew: paging still matches.
    frame->PriorPageBtnClick();
    QCOMPARE(pageRows(), expectedPage(8));
}

void TestDataSetLive::editsReachServer_data()
{
    AddLiveKinds();
}

void TestDataSetLive::editsReachServer()
{
    QFETCH(QString, kind);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = LiveTableName(kind, QStringLiteral("dpedit"));
    // The inserts below leave bin out, so it starts as NULL and the file test writes the first
    // value into it.
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1 (id integer NOT NULL PRIMARY KEY, txt %2, "
                                    "bin %3)")
                         .arg(table, TextType(kind), BlobType(kind)));
    const TDropTable drop{*conn, table};
    conn->ExecuteSQL(QStringLiteral("INSERT INTO %1 (id, txt) VALUES (1, 'one')").arg(table));
    conn->ExecuteSQL(QStringLiteral("INSERT INTO %1 (id, txt) VALUES (2, 'two')").arg(table));

    std::unique_ptr<TDataSetFrame> frame = OpenFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    QVERIFY(frame->CanModify());
    // The CASE spells out NULL, because NULL and empty text would both arrive as an empty string
    // in the result list. An empty text gives "text|" and a NULL gives "null|"; a missing row
    // gives an empty string, which matches neither.
    auto serverRow = [&](int Id) {
        return queryRows(*conn, QStringLiteral("SELECT CASE WHEN txt IS NULL THEN 'null' ELSE "
                                               "'text' END, txt FROM %1 WHERE id = %2")
                                    .arg(table)
                                    .arg(Id))
            .value(0);
    };

    // Empty text is not NULL, and NULL is not empty text.
    QVERIFY(LocateId(*frame, 1));
    // The menu commands and the load and save buttons work on the selected column, so the column
    // is chosen before each of them.
    SelectPageColumn(*frame, "txt");
    // No edit button is pressed first: the command has to bring the row into edit by itself, or
    // the post would have nothing to send.
    frame->SetToEmptyMenuClick();
    frame->PostRecordBtnClick();
    QCOMPARE(serverRow(1), QStringLiteral("text|"));
    frame->SetToNullMenuClick();
    frame->PostRecordBtnClick();
    QCOMPARE(serverRow(1), QStringLiteral("null|"));

    // Text beyond ASCII arrives unchanged.
    const QString text = QStringLiteral("Grüße – Καλημέρα – 日本語 😀");
    frame->EditRecordBtnClick();
    PageField(*frame, "txt")->SetAsString(text);
    frame->PostRecordBtnClick();
    QCOMPARE(frame->GetDataSet()->State(), dsBrowse);
    QCOMPARE(serverRow(1), QStringLiteral("text|") + text);

    // A binary value loaded from a file reaches the server and saves back byte for byte.
    QByteArray bytes;
    // 7 is odd, so each run of 256 bytes passes through all 256 values, and i / 256 shifts every
    // further run by one: byte 0 is 0 and byte 256 is (1792 + 1) & 0xFF = 1. Lost, swapped or
    // converted bytes therefore show up in the comparison.
    for (int i = 0; i < 4096; ++i)
        bytes.append(char((i * 7 + i / 256) & 0xFF));
    // Zero bytes at the very end reveal a value that is cut at a terminator or stripped of
    // trailing zeros.
    bytes.append(QByteArray(3, '\0'));
    const QString source = folder.file(QStringLiteral("value.bin"));
    {
        // The inner block closes the file and so writes it out in full before the dialog hands its
        // name to the frame.
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    SelectPageColumn(*frame, "bin");
    {
        // Set up before the click, because the modal dialog keeps LoadDataBtnClick from returning
        // until it is answered. accept is protected in QFileDialog, hence the call by name through
        // invokeMethod.
        ModalAnswer<QFileDialog> open([&](QFileDialog *Dialog) {
            Dialog->selectFile(source);
            QMetaObject::invokeMethod(Dialog, "accept");
        });
        frame->LoadDataBtnClick();
        QCOMPARE(open.Shown, 1);
    }
    // Loading a file only starts an edit; the bytes reach the server with the post that follows.
    QCOMPARE(frame->GetDataSet()->State(), dsEdit);
    frame->PostRecordBtnClick();
    QCOMPARE(frame->GetDataSet()->State(), dsBrowse);
    {
        // A separate query reads the stored bytes, so the check does not rest on what the frame
        // still holds in memory.
        TMReadOnlyQuery check(conn.get());
        check.OpenSQL(QStringLiteral("SELECT bin FROM %1 WHERE id = 1").arg(table));
        QCOMPARE(check.Fields()[0]->AsBytes(), bytes);
    }
    // The page is read again so that saving starts from the server's bytes and not from those just
    // loaded. Row and column are then selected anew before the save.
    frame->ReloadPage();
    QVERIFY(LocateId(*frame, 1));
    SelectPageColumn(*frame, "bin");
    const QString target = folder.file(QStringLiteral("saved.bin"));
    {
        ModalAnswer<QFileDialog> save([&](QFileDialog *Dialog) {
            Dialog->selectFile(target);
            QMetaObject::invokeMethod(Dialog, "accept");
        });
        frame->SaveDataBtnClick();
    }
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), bytes);

    // Insert and delete.
    frame->AddRecordBtnClick();
    QCOMPARE(frame->GetDataSet()->State(), dsInsert);
    // The table has no default for its key, so the id is entered by hand.
    PageField(*frame, "id")->SetAsInteger(3);
    PageField(*frame, "txt")->SetAsString(QStringLiteral("three"));
    frame->PostRecordBtnClick();
    QCOMPARE(serverRow(3), QStringLiteral("text|three"));
    QVERIFY(LocateId(*frame, 2));
    {
        // The answer is queued before the click, since the question is modal. Its text is compared
        // as well, which shows that exactly one box came up.
        MessageAnswers answers({QMessageBox::Ok});
        frame->DeleteRecordBtnClick();
        QCOMPARE(answers.Texts,
                 QStringList{QStringLiteral("Are you sure to delete the selected records?")});
    }
    // Row 2 is gone while row 1 and the inserted row 3 remain, so the delete took the located row
    // and no other.
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT id FROM %1 ORDER BY id").arg(table)),
             QStringList({QStringLiteral("1"), QStringLiteral("3")}));
    // Cancel in the question keeps the row.
    QVERIFY(LocateId(*frame, 3));
    {
        MessageAnswers answers({QMessageBox::Cancel});
        frame->DeleteRecordBtnClick();
    }
    QCOMPARE(serverRow(3), QStringLiteral("text|three"));
}

void TestDataSetLive::postedRowShowsServerValues_data()
{
    // One data row is a complete table design for one server. The test reads it as kind, client
    // library, setup statements and cleanup statements, in the order in which they are streamed
    // below.
    QTest::addColumn<QString>("kind");
    // Empty: the kind's default client library.
    QTest::addColumn<QString>("library");
    // %1 is the table; "total" is the column the server computes, where there is one.
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QStringList>("cleanup");
    // Cleanup and Library may be left out. An empty library keeps the connection as it was opened.
    const auto row = [](const char *Name, const char *Kind, const QStringList &Setup,
                        const QStringList &Cleanup = {}, const char *Library = "") {
        QTest::newRow(Name) << QString::fromLatin1(Kind) << QString::fromLatin1(Library) << Setup
                            << Cleanup;
    };
    // qty is never entered by the test, so its default of 2 and the computed total show whether
    // the server's own values come back to the page.
    row("postgresql serial key", "postgresql",
        {"CREATE TABLE %1 (id serial PRIMARY KEY, txt varchar(100), qty integer DEFAULT 2, "
         "price numeric(10,2), total numeric(12,2) GENERATED ALWAYS AS (qty * price) STORED)"});
    row("postgresql identity, no key (ctid)", "postgresql",
        {"CREATE TABLE %1 (id integer GENERATED BY DEFAULT AS IDENTITY, txt varchar(100), "
         "qty integer DEFAULT 2, price numeric(10,2), "
         "total numeric(12,2) GENERATED ALWAYS AS (qty * price) STORED)"});
    // A DO INSTEAD rule takes the write's RETURNING away: the row is found by the values
    // written.
    row("postgresql DO ALSO rules", "postgresql",
        {"CREATE TABLE %1_log (id integer, what varchar(10))",
         "CREATE TABLE %1 (id serial PRIMARY KEY, txt varchar(100), qty integer DEFAULT 2, "
         "price numeric(10,2), total numeric(12,2) GENERATED ALWAYS AS (qty * price) STORED)",
         "CREATE RULE %1_i AS ON INSERT TO %1 DO ALSO INSERT INTO %1_log VALUES (NEW.id, 'i')",
         "CREATE RULE %1_u AS ON UPDATE TO %1 DO ALSO INSERT INTO %1_log VALUES (NEW.id, 'u')"},
        {"DROP TABLE %1_log"});
    // The inserted row ends up in the child table, and a SELECT on the parent still returns it
    // through inheritance. The child depends on the parent, so the plain drop is refused and the
    // cleanup uses CASCADE.
    row("postgresql DO INSTEAD rule into a child table", "postgresql",
        {"CREATE TABLE %1 (id serial PRIMARY KEY, txt varchar(100), qty integer DEFAULT 2, "
         "price numeric(10,2), total numeric(12,2) GENERATED ALWAYS AS (qty * price) STORED)",
         "CREATE TABLE %1_c () INHERITS (%1)",
         "CREATE RULE %1_i AS ON INSERT TO %1 DO INSTEAD INSERT INTO %1_c (id, txt, qty, price) "
         "VALUES (NEW.id, NEW.txt, NEW.qty, NEW.price)"},
        {"DROP TABLE %1 CASCADE"});
    // The server changes what was typed: "new" is stored as "NEW", and the page has to show the
    // stored form. The function is dropped after the table because the trigger uses it.
    row("postgresql trigger", "postgresql",
        {"CREATE FUNCTION %1_f() RETURNS trigger LANGUAGE plpgsql AS "
         "$$BEGIN NEW.txt := upper(NEW.txt); RETURN NEW; END$$",
         "CREATE TABLE %1 (id serial PRIMARY KEY, txt varchar(100), qty integer DEFAULT 2, "
         "price numeric(10,2))",
         "CREATE TRIGGER %1_t BEFORE INSERT OR UPDATE ON %1 FOR EACH ROW EXECUTE FUNCTION %1_f()"},
        {"DROP FUNCTION %1_f()"});
    row("mysql auto_increment key", "mysql",
        {"CREATE TABLE %1 (id integer AUTO_INCREMENT PRIMARY KEY, txt varchar(100), "
         "qty integer DEFAULT 2, price decimal(10,2), "
         "total decimal(12,2) AS (qty * price) VIRTUAL)"});
    // MySQL and MariaDB accept an AUTO_INCREMENT column only if it is indexed, so the table has a
    // plain KEY: the numbers are generated, but no primary key identifies the row.
    row("mysql auto_increment, no key", "mysql",
        {"CREATE TABLE %1 (id integer AUTO_INCREMENT, txt varchar(100), qty integer DEFAULT 2, "
         "price decimal(10,2), total decimal(12,2) AS (qty * price) PERSISTENT, KEY (id))"});
    row("mysql trigger", "mysql",
        {"CREATE TABLE %1 (id integer AUTO_INCREMENT PRIMARY KEY, txt varchar(100), "
         "qty integer DEFAULT 2, price decimal(10,2), "
         "total decimal(12,2) AS (qty * price) STORED)",
         "CREATE TRIGGER %1_t BEFORE INSERT ON %1 FOR EACH ROW SET NEW.txt = UPPER(NEW.txt)"});
    // The frame opens the view while the base table generates the id. The view is dropped before
    // the table it selects from.
    row("mysql updatable view", "mysql",
        {"CREATE TABLE %1_b (id integer AUTO_INCREMENT PRIMARY KEY, txt varchar(100), "
         "qty integer DEFAULT 2, price decimal(10,2))",
         "CREATE VIEW %1 AS SELECT * FROM %1_b"},
        {"DROP VIEW %1", "DROP TABLE %1_b"});
    row("firebird identity key", "firebird",
        {"CREATE TABLE %1 (id integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, "
         "txt varchar(100) character set utf8, qty integer DEFAULT 2, price numeric(10,2), "
         "total COMPUTED BY (qty * price))"});
    // The trigger draws from the sequence only when the id arrives as NULL, so the page has to
    // send no key and then learn the new one. The sequence is dropped last because the trigger
    // refers to it.
    row("firebird key from a trigger", "firebird",
        {"CREATE SEQUENCE %1_G", "ALTER SEQUENCE %1_G RESTART WITH 40",
         "CREATE TABLE %1 (id integer NOT NULL PRIMARY KEY, "
         "txt varchar(100) character set utf8, qty integer DEFAULT 2, price numeric(10,2), "
         "total COMPUTED BY (qty * price))",
         "CREATE TRIGGER %1_T FOR %1 ACTIVE BEFORE INSERT AS BEGIN IF (NEW.id IS NULL) THEN "
         "NEW.id = NEXT VALUE FOR %1_G; END"},
        {"DROP SEQUENCE %1_G"});
    row("firebird identity, no key", "firebird",
        {"CREATE TABLE %1 (id integer GENERATED BY DEFAULT AS IDENTITY, "
         "txt varchar(100) character set utf8, qty integer DEFAULT 2, price numeric(10,2), "
         "total COMPUTED BY (qty * price))"});
    row("sqlite autoincrement key", "sqlite",
        {"CREATE TABLE %1 (id integer PRIMARY KEY AUTOINCREMENT, txt varchar(100), "
         "qty integer DEFAULT 2, price numeric(10,2))"});
    // Here id is an ordinary column with a default, not an alias of the rowid. A second row would
    // get the same 7, so id cannot stand in for a key.
    row("sqlite no key (rowid)", "sqlite",
        {"CREATE TABLE %1 (id integer DEFAULT 7, txt varchar(100), qty integer DEFAULT 2, "
         "price numeric(10,2))"});
    // The trigger's own inserts do not change the rowid the page's INSERT made.
    row("sqlite trigger", "sqlite",
        {"CREATE TABLE %1_log (what varchar(10))",
         "CREATE TABLE %1 (id integer PRIMARY KEY, txt varchar(100), qty integer DEFAULT 2, "
         "price numeric(10,2))",
         "CREATE TRIGGER %1_t AFTER INSERT ON %1 BEGIN INSERT INTO %1_log VALUES ('a'); "
         "INSERT INTO %1_log VALUES ('b'); UPDATE %1 SET txt = upper(txt) "
         "WHERE id = NEW.id; END"},
        {"DROP TABLE %1_log"});
    // Names its own client library, so the test reconnects with that one before it creates the
    // generated column.
    row("sqlite 3.40 generated column", "sqlite",
        {"CREATE TABLE %1 (id integer PRIMARY KEY, txt varchar(100), qty integer DEFAULT 2, "
         "price numeric(10,2), total numeric(12,2) GENERATED ALWAYS AS (qty * price) VIRTUAL)"},
        {}, "libsqlite3.so.0");
}

// A row inserted on the page shows the key, defaults and computed values the server gave it,
// and can be edited and deleted at once; an edit shows the values computed anew. Computed
// columns cannot be typed into.
void TestDataSetLive::postedRowShowsServerValues()
{
    QFETCH(QString, kind);
    QFETCH(QString, library);
    QFETCH(QStringList, setup);
    QFETCH(QStringList, cleanup);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    if (!library.isEmpty()) {
        // The session is closed before the library location changes and opened again after it.
        // This comes before the setup, so the table is created through the library under test.
        conn->Disconnect();
        conn->SetLibraryLocation(library);
        conn->Connect();
    }
    const QString table = LiveTableName(kind, QStringLiteral("dpins"));
    // replace puts the table name in wherever %1 stands, also inside names built on it, such as
    // %1_log or %1_f.
    for (const QString &statement : setup)
        conn->ExecuteSQL(QString(statement).replace(QStringLiteral("%1"), table));
    QStringList after;
    for (const QString &statement : cleanup)
        after << QString(statement).replace(QStringLiteral("%1"), table);
    const TDropTable drop{*conn, table, after};
    // Found by looking for the word "total" in the setup text, so a design without a computed
    // column must not use that word anywhere.
    const bool computed = setup.join(u' ').contains(QStringLiteral("total"));
    const QString columns = computed ? QStringLiteral("id, txt, qty, price, total")
                                     : QStringLiteral("id, txt, qty, price");
    // Reads the table without a condition. Comparing it with the one-element list from shown also
    // proves that the post made one row and not two.
    const auto stored = [&] {
        return queryRows(*conn, QStringLiteral("SELECT %1 FROM %2").arg(columns, table));
    };

    std::unique_ptr<TDataSetFrame> frame = OpenFrame(*conn, kind, table);
    // The frame is told that it shows a view before it opens, and the posts and the delete then
    // have to work through the view.
    if (setup.join(u' ').contains(QStringLiteral("CREATE VIEW")))
        frame->ObjectType = ItemType::View;
    frame->show();
    QVERIFY(frame->OpenData(1));
    // Joins the current row's fields with "|" in the order of columns, the same form and order
    // that stored returns.
    const auto shown = [&] {
        QStringList values;
        for (const QString &name : columns.split(QStringLiteral(", ")))
            values << frame->GetDataSet()->FieldByName(name)->AsString();
        return QStringList{values.join(u'|')};
    };
    {
        // No answers are queued, as no box is expected; the texts are compared with an empty list
        // after both posts.
        MessageAnswers boxes;
        frame->AddRecordBtnClick();
        if (computed) {
            // The table starts empty, so the row being added is row 0 of the model. The flags are
            // read while the insert is open and decide whether a cell may be typed into.
            TDataSetModel *model = frame->DataGrid->DataModel();
            const auto editable = [&](const char *Name) {
                return bool(
                    model->flags(model->index(0, model->ColumnOf(PageField(*frame, Name)))) &
                    Qt::ItemIsEditable);
            };
            QVERIFY(!editable("total"));
            QVERIFY(editable("price"));
        }
        // Only txt and price are entered. The id, qty and total shown after the post have to come
        // from the server.
        PageField(*frame, "txt")->SetAsString(QStringLiteral("new"));
        PageField(*frame, "price")->SetAsString(QStringLiteral("9.99"));
        frame->PostRecordBtnClick();
        QCOMPARE(boxes.Texts, QStringList());
        QCOMPARE(frame->GetDataSet()->State(), dsBrowse);
        QVERIFY(!PageField(*frame, "id")->IsNull());
        // The server is asked again, so defaults, trigger changes and rounding count as stored,
        // not as typed.
        QCOMPARE(shown(), stored());
        if (computed)
            QCOMPARE(PageField(*frame, "total")->AsFloat(), 19.98);

        // There is no reload between the posts. The edit can only find its row if the first post
        // brought back the new key or row identity; the total then goes from 2 * 9.99 = 19.98 to 2
        // * 1.25 = 2.5.
        frame->EditRecordBtnClick();
        PageField(*frame, "price")->SetAsString(QStringLiteral("1.25"));
        frame->PostRecordBtnClick();
        QCOMPARE(boxes.Texts, QStringList());
        QCOMPARE(frame->GetDataSet()->State(), dsBrowse);
        QCOMPARE(shown(), stored());
        QCOMPARE(PageField(*frame, "price")->AsFloat(), 1.25);
        if (computed)
            QCOMPARE(PageField(*frame, "total")->AsFloat(), 2.5);
    }
    {
        // Deletes the same row, still without a reload, so the identity has to hold after an
        // update too.
        MessageAnswers answers({QMessageBox::Ok});
        frame->DeleteRecordBtnClick();
        QCOMPARE(answers.Texts,
                 QStringList{QStringLiteral("Are you sure to delete the selected records?")});
    }
    QCOMPARE(stored(), QStringList());
}

void TestDataSetLive::refusedPostKeepsRow_data()
{
    AddLiveKinds();
}

void TestDataSetLive::refusedPostKeepsRow()
{
    QFETCH(QString, kind);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = LiveTableName(kind, QStringLiteral("dprefuse"));
    // The CHECK gives the server a reason to refuse that the frame cannot see beforehand: "bad" is
    // valid text for the column.
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1 (id integer NOT NULL PRIMARY KEY, txt %2, "
                                    "CHECK (txt <> 'bad'))")
                         .arg(table, TextType(kind)));
    const TDropTable drop{*conn, table};
    conn->ExecuteSQL(QStringLiteral("INSERT INTO %1 (id, txt) VALUES (1, 'good')").arg(table));

    std::unique_ptr<TDataSetFrame> frame = OpenFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    frame->EditRecordBtnClick();
    PageField(*frame, "txt")->SetAsString(QStringLiteral("bad"));
    {
        MessageAnswers boxes;
        frame->PostRecordBtnClick();
        // Exactly one box: the refusal has to be reported, and reported once.
        QCOMPARE(boxes.Texts.size(), 1);
    }
    // The dataset stays in edit with the typed value and an enabled post button, while the server
    // still holds "good".
    QCOMPARE(frame->GetDataSet()->State(), dsEdit);
    QCOMPARE(PageField(*frame, "txt")->AsString(), QStringLiteral("bad"));
    QVERIFY(frame->PostRecordBtn->defaultAction()->isEnabled());
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT txt FROM %1").arg(table)),
             QStringList{QStringLiteral("good")});
    // The user corrects the value and posts again.
    PageField(*frame, "txt")->SetAsString(QStringLiteral("better"));
    // Succeeds only if the refused post left both the edit and the session usable.
    frame->PostRecordBtnClick();
    QCOMPARE(frame->GetDataSet()->State(), dsBrowse);
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT txt FROM %1").arg(table)),
             QStringList{QStringLiteral("better")});
}

void TestDataSetLive::rowWithTwin_data()
{
    AddLiveKinds();
}

// A table without a primary key: MariaDB and Firebird rows are found by their values, so a
// row with an identical twin cannot be changed alone and the edit is refused; PostgreSQL and
// SQLite rows are found by their hidden ctid or ROWID, so only that row changes.
void TestDataSetLive::rowWithTwin()
{
    QFETCH(QString, kind);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = LiveTableName(kind, QStringLiteral("dptwin"));
    conn->ExecuteSQL(
        QStringLiteral("CREATE TABLE %1 (id integer, txt %2)").arg(table, TextType(kind)));
    const TDropTable drop{*conn, table};
    for (const char *row : {"(1, 'twin')", "(1, 'twin')", "(2, 'single')"})
        conn->ExecuteSQL(QStringLiteral("INSERT INTO %1 (id, txt) VALUES %2")
                             .arg(table, QString::fromLatin1(row)));
    // The kinds whose rows carry a hidden identifier; the branches below depend on this flag.
    const bool rowKey = kind == u"postgresql" || kind == u"sqlite";

    std::unique_ptr<TDataSetFrame> frame = OpenFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    // Both twins have id 1, so it does not matter which of them the cursor lands on.
    QVERIFY(LocateId(*frame, 1));
    frame->EditRecordBtnClick();
    PageField(*frame, "txt")->SetAsString(QStringLiteral("changed"));
    {
        MessageAnswers boxes;
        frame->PostRecordBtnClick();
        if (rowKey) {
            QCOMPARE(boxes.Texts, QStringList());
        } else {
            QCOMPARE(boxes.Texts.size(), 1);
            // The message has to give the number of matching rows, so that the user learns why the
            // edit cannot be made.
            QVERIFY2(boxes.Texts.first().contains(
                         QStringLiteral("2 rows hold the same values, and the table has no key")),
                     qPrintable(boxes.Texts.first()));
        }
    }
    // Sorted by id and then txt, because either twin may be the one that changed: "1|changed"
    // comes before "1|twin" in both cases.
    const QStringList rows =
        queryRows(*conn, QStringLiteral("SELECT id, txt FROM %1 ORDER BY id, txt").arg(table));
    if (rowKey) {
        QCOMPARE(rows, QStringList({"1|changed", "1|twin", "2|single"}));
        // A PostgreSQL update moves the row to a new ctid, which the post reads back: the
        // row is edited again at once, and only that row.
        frame->EditRecordBtnClick();
        PageField(*frame, "txt")->SetAsString(QStringLiteral("again"));
        {
            MessageAnswers boxes;
            frame->PostRecordBtnClick();
            QCOMPARE(boxes.Texts, QStringList());
        }
        QCOMPARE(
            queryRows(*conn, QStringLiteral("SELECT id, txt FROM %1 ORDER BY id, txt").arg(table)),
            QStringList({"1|again", "1|twin", "2|single"}));
    } else {
        // After the refusal both twins are unchanged on the server and the edit is still open. It
        // is cancelled here because moving to row 2 would otherwise try to post it again.
        QCOMPARE(frame->GetDataSet()->State(), dsEdit);
        QCOMPARE(rows, QStringList({"1|twin", "1|twin", "2|single"}));
        frame->CancelRecordBtnClick();
    }
    // The row without a twin is edited.
    QVERIFY(LocateId(*frame, 2));
    frame->EditRecordBtnClick();
    PageField(*frame, "txt")->SetAsString(QStringLiteral("edited"));
    frame->PostRecordBtnClick();
    QCOMPARE(frame->GetDataSet()->State(), dsBrowse);
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT txt FROM %1 WHERE id = 2").arg(table)),
             QStringList{QStringLiteral("edited")});
}

// The shell's data page makes the SQLite frame and opens it: rows, status text, the folder
// caption, and a reload at the current page when the object changed.
void TestDataSetLive::pageOpensThroughShell()
{
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE t (id integer PRIMARY KEY, grp integer)"));
    FillRows(*conn, QStringLiteral("sqlite"), QStringLiteral("t"), 2500);
    QTabWidget notebook;
    // The notebook is the page's parent, so Qt deletes the page together with it and the test
    // holds a plain pointer.
    auto *page = new TDataSetPage(&notebook, DatabaseKind::SQLite);
    notebook.addTab(page, QString());
    notebook.resize(900, 600);
    notebook.show();
    // The page creates its frame from the database kind. The cast fails if that is not a data grid
    // frame, and the checks below need one.
    auto *frame = qobject_cast<TDataSetFrame *>(page->Frame());
    QVERIFY(frame);
    QStringList statuses;
    page->SetOnStatusChange([&](QObject *, QTreeWidgetItem *, const TStatusBarMessage &Message) {
        statuses.append(Message.Text);
    });
    // Connection, database, object name and type are set before Open, which uses them to read the
    // table.
    page->SetConnection(conn.get());
    page->SetDatabase(QStringLiteral("main"));
    page->SetObjectName(QStringLiteral("t"));
    page->SetObjectType(ItemType::Table);
    QVERIFY(page->Open());
    QCOMPARE(frame->RecordCount, qint64(2500));
    // One page of the 2,500 rows is loaded, while RecordCount of the frame gives the whole table.
    QCOMPARE(frame->GetDataSet()->RecordCount(), 1000);
    QCOMPARE(frame->DataGrid->DataModel()->columnCount(), 2); // ROWID hidden
    QVERIFY(
        statuses.contains(QStringLiteral("Row 1 of 2500 total rows;  Page 1 of 3 total pages")));
    // The record form holds a label, an edit and a Null box per column; ROWID has none.
    QCOMPARE(frame->DataForm->GetControls().size(), size_t(6));
    frame->NextPageBtnClick();
    QCOMPARE(frame->GetPageNumber(), 2);
    // Still 2 columns with 3 controls each: paging has to reuse or replace the controls and not
    // add another 6.
    QCOMPARE(frame->DataForm->GetControls().size(), size_t(6));
    QCOMPARE(PageField(*frame, "id")->AsInteger(), 1001);
    // The reload the page asks for keeps the page the user is on.
    conn->ExecuteSQL(QStringLiteral("DELETE FROM t WHERE id <= 10"));
    // Goes through the reload interface that the page itself uses, with the current page number as
    // the argument.
    QVERIFY(FrameOperation<TDataReloadFrame>(frame)->OpenData(frame->GetPageNumber()));
    QCOMPARE(frame->RecordCount, qint64(2490));
    QCOMPARE(frame->GetPageNumber(), 2);
    // With ids 1 to 10 gone the table starts at 11, so the second page begins with row 1001, which
    // is id 1011.
    QCOMPARE(PageField(*frame, "id")->AsInteger(), 1011);
    QCOMPARE(frame->DataForm->GetControls().size(), size_t(6));
}

void TestDataSetLive::busyConnectionIsToldNotAwaited_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("command");
    // Two kinds with eight commands each make 16 rows. The command name selects the branch in the
    // test.
    for (const char *kind : {"sqlite", "postgresql"})
        for (const char *command :
             {"open", "next page", "sort", "filter", "refresh", "post", "delete", "reload"})
            QTest::addRow("%s %s", kind, command)
                << QString::fromLatin1(kind) << QString::fromLatin1(command);
}

// While a worker runs a long statement on the page's connection, each command that would reach
// the server says which page holds it, within moments, and leaves the page as it was.
void TestDataSetLive::busyConnectionIsToldNotAwaited()
{
    QFETCH(QString, kind);
    QFETCH(QString, command);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = LiveTableName(kind, QStringLiteral("dpbusy"));
    // Declared before the table exists, so it is dropped even when creating or filling it fails.
    const TDropTable drop{*conn, table};
    CreateNumberedTable(*conn, kind, table, 2500);
    std::unique_ptr<TDataSetFrame> frame = OpenFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    QVERIFY(LocateId(*frame, 1));
    // The edit has to be open before the connection becomes busy, so that the post itself is the
    // command that meets the running statement.
    if (command == u"post") {
        frame->EditRecordBtnClick();
        PageField(*frame, "grp")->SetAsInteger(99);
    }
    // Typed for the filter command and not yet applied. 357 of the rows have grp 3, so a count
    // that is still 2,500 afterwards shows that the filter did not take hold.
    frame->FilterEdit->setText(QStringLiteral("grp = 3"));
    // Count and sum together reveal a deleted row as well as a posted 99, which would leave the
    // count alone but change the sum.
    const QString summary = QStringLiteral("SELECT count(*), sum(grp) FROM ") + table;
    const QStringList before = queryRows(*conn, summary);

    {
        // Holds the connection for the length of this block. The block has to end before queryRows
        // uses the same connection again further down.
        BusyConnection busy(conn.get(), QStringLiteral("longquery (conn)"));
        DialogAnswers answers;
        answers.Buttons.enqueue(QMessageBox::Ok); // the delete question, should it come
        QElapsedTimer timer;
        timer.start();
        // Open and OpenData report failure through their result. The other commands return nothing
        // and are judged by the box and by the state of the page.
        if (command == u"open")
            QVERIFY(!frame->Open());
        else if (command == u"next page")
            frame->NextPageBtnClick();
        else if (command == u"sort")
            frame->DataGridTitleClick(frame->DataGrid->Columns(
                frame->DataGrid->DataModel()->ColumnOf(PageField(*frame, "grp"))));
        else if (command == u"filter")
            frame->FilterGoBtnClick();
        else if (command == u"refresh")
            frame->ReloadRecordsBtnClick();
        else if (command == u"post")
            frame->PostRecordBtnClick();
        else if (command == u"delete")
            frame->DeleteRecordBtnClick();
        else
            QVERIFY(!frame->OpenData(frame->GetPageNumber()));
        QVERIFY2(TestSupport::prompt(timer.elapsed()),
                 qPrintable(QString::number(timer.elapsed())));
        // The delete must not ask for confirmation first and then find the connection busy, so no
        // question may have been shown.
        QCOMPARE(answers.Questions(), QStringList());
        QCOMPARE(answers.Boxes.size(), 1);
        QVERIFY2(answers.Boxes[0].Text.contains(QStringLiteral("\"longquery (conn)\"")),
                 qPrintable(answers.Boxes[0].Text));
    }
    // The page still shows the first page of all rows; an edit is still pending.
    QCOMPARE(frame->GetPageNumber(), 1);
    QCOMPARE(frame->RecordCount, qint64(2500));
    QCOMPARE(frame->GetDataSet()->RecordCount(), 1000);
    // The post has to leave the row in edit, so that the user can try again once the connection is
    // free.
    QCOMPARE(frame->GetDataSet()->State(), command == u"post" ? dsEdit : dsBrowse);
    QCOMPARE(queryRows(*conn, summary), before);
    // A refused sort must not remain in the list, or the next read would use an order the user
    // never saw applied.
    QCOMPARE(frame->SortList, QStringList());
}

void TestDataSetLive::refusedFilterShowsOneError_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("before");
    // Each kind runs twice, once with no filter before the bad one and once with a good filter
    // already applied.
    for (const char *kind : {"postgresql", "mysql", "sqlite", "firebird"}) {
        QTest::addRow("%s", kind) << QString::fromLatin1(kind) << QString();
        QTest::addRow("%s, after a filter", kind)
            << QString::fromLatin1(kind) << QStringLiteral("grp <> 3");
    }
}

// A filter the server refuses is one mistake: one error, the text left to be mended, and the
// page keeps its rows (those of the filter before), their count and its commands; paging
// reads under that filter without a new error, and the next filter works.
void TestDataSetLive::refusedFilterShowsOneError()
{
    QFETCH(QString, kind);
    QFETCH(QString, before);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = LiveTableName(kind, QStringLiteral("dpfilter"));
    const TDropTable drop{*conn, table};
    // Of 30 rows, 4 have grp 3 (ids 3, 10, 17 and 24), so the filter "grp <> 3" leaves 26. Either
    // way there are more than 10 rows, and page 2 is full.
    CreateNumberedTable(*conn, kind, table, 30);
    std::unique_ptr<TDataSetFrame> frame = OpenFrame(*conn, kind, table, 10);
    frame->show();
    QVERIFY(frame->OpenData(1));
    if (!before.isEmpty()) {
        frame->FilterEdit->setText(before);
        MessageBoxes boxes;
        frame->FilterGoBtnClick();
        QCOMPARE(boxes.Texts, QStringList());
    }
    // Kept for the checks after the refusal: 30 without a filter, 26 with one.
    const qint64 count = frame->RecordCount;
    QVERIFY(count > 10);
    const QString refused = QStringLiteral("nosuchcolumn = 1");
    frame->FilterEdit->setText(refused);
    {
        MessageBoxes boxes;
        frame->FilterGoBtnClick();
        // The filter applies to the count as well as to the page, so two statements could fail
        // over the same mistake; the user is to see one box.
        QCOMPARE(boxes.Texts.size(), 1);
    }
    QCOMPARE(frame->FilterEdit->text(), refused);
    QVERIFY(frame->GetDataSet()->Active());
    QCOMPARE(frame->GetDataSet()->RecordCount(), 10);
    // Count, rows and commands still belong to the last filter that worked, although the edit
    // field holds the refused text.
    QCOMPARE(frame->RecordCount, count);
    QVERIFY(frame->FilterBtn->defaultAction()->isEnabled());
    QVERIFY(frame->SortBtn->defaultAction()->isEnabled());
    for (QToolButton *button : {frame->ImportBtn, frame->ExportBtn})
        QVERIFY2(button->defaultAction()->isVisible() && button->defaultAction()->isEnabled(),
                 qPrintable(button->objectName()));
    {
        MessageBoxes boxes;
        // Paging has to use the applied filter and not the text in the field, otherwise the same
        // error would come up again.
        frame->NextPageBtnClick();
        QCOMPARE(boxes.Texts, QStringList());
    }
    QCOMPARE(frame->GetPageNumber(), 2);
    QCOMPARE(frame->GetDataSet()->RecordCount(), 10);
    QCOMPARE(frame->RecordCount, count);
    if (!before.isEmpty()) {
        TDataSet *rows = frame->GetDataSet();
        // Page 2 still leaves out group 3, which proves that the earlier filter is in force and
        // was not simply dropped.
        for (rows->First(); !rows->Eof(); rows->Next())
            QVERIFY(PageField(*frame, "grp")->AsInteger() != 3);
    }
    frame->FilterEdit->setText(QStringLiteral("grp = 3"));
    {
        MessageBoxes boxes;
        frame->FilterGoBtnClick();
        QVERIFY(boxes.Texts.isEmpty());
    }
    QVERIFY(frame->GetDataSet()->Active());
    // Ids 3, 10, 17 and 24: the good filter replaces both the refused text and the filter before
    // it.
    QCOMPARE(frame->RecordCount, qint64(4));
}

void TestDataSetLive::leavingPagePostsEdit_data()
{
    AddLiveKinds();
}

// A row being edited when the user pages, filters or sorts is posted as moving to another row
// does, never dropped; closing the page asks first, and Yes posts it. A row the server refuses
// keeps the page and its values.
void TestDataSetLive::leavingPagePostsEdit()
{
    QFETCH(QString, kind);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = LiveTableName(kind, QStringLiteral("dpleave"));
    // 666 is the value that the server refuses. The groups 0 to 6 from FillRows and the values
    // from 101 up pass the check.
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1 (id integer NOT NULL PRIMARY KEY, grp "
                                    "integer, CHECK (grp <> 666))")
                         .arg(table));
    const TDropTable drop{*conn, table};
    FillRows(*conn, kind, table, 30);
    // Each entry is one way of leaving a row in edit. Leave performs it on the frame, and Asked is
    // the number of boxes that come before the post even when everything goes well.
    const struct {
        const char *Name;
        std::function<void(TDataSetFrame &)> Leave;
        // Questions asked before the post (answered Yes).
        int Asked = 0;
    } ways[] = {
        {"next page", [](TDataSetFrame &F) { F.NextPageBtnClick(); }},
        {"typed page",
         [](TDataSetFrame &F) {
             // Return in the page field submits the number, as a user would do it.
             F.PageEdit->setText(QStringLiteral("3"));
             QTest::keyClick(F.PageEdit, Qt::Key_Return);
         }},
        {"filter",
         [](TDataSetFrame &F) {
             F.FilterEdit->setText(QStringLiteral("id > 0"));
             F.FilterGoBtnClick();
         }},
        {"page closed", [](TDataSetFrame &F) { F.CanClose(); }, 1},
        {"sort",
         [](TDataSetFrame &F) {
             // Setting the order alone does not read rows; the reload does, and it is the step
             // that has to post the edit first.
             F.SetSortOrder(PageField(F, "grp")->FieldName(), QStringLiteral("DESC"));
             F.ReloadPage();
         }},
    };
    // Raised before each use, so the ways write 101 to 105. A value left over from the way before
    // can then not pass for a successful post.
    int value = 100;
    for (const auto &way : ways) {
        std::unique_ptr<TDataSetFrame> frame = OpenFrame(*conn, kind, table, 10);
        frame->show();
        QVERIFY(frame->OpenData(1));
        QVERIFY(LocateId(*frame, 2));
        frame->EditRecordBtnClick();
        PageField(*frame, "grp")->SetAsInteger(++value);
        {
            MessageBoxes boxes;
            way.Leave(*frame);
            // Leaving in this way may show only the boxes it asks by itself; one more would be an
            // error from the post.
            QVERIFY2(boxes.Texts.size() == way.Asked,
                     qPrintable(way.Name + QStringLiteral(": ") + boxes.Texts.join(u'\n')));
        }
        QVERIFY2(frame->GetDataSet()->State() == dsBrowse, way.Name);
        QCOMPARE(queryRows(*conn, QStringLiteral("SELECT grp FROM %1 WHERE id = 2").arg(table)),
                 QStringList{QString::number(value)});

        // Refused: the page stays with the user's value in edit, and one error.
        frame->ShowPage(1);
        // The way just taken may have ended on page 2 or 3, hence the return to page 1. Row 2 is
        // there even after the descending sort, since its grp of 105 is the highest.
        QVERIFY(LocateId(*frame, 2));
        frame->EditRecordBtnClick();
        PageField(*frame, "grp")->SetAsInteger(666);
        {
            MessageBoxes boxes;
            way.Leave(*frame);
            // The question that closing asks comes again, plus one error from the server.
            QVERIFY2(boxes.Texts.size() == 1 + way.Asked, way.Name);
        }
        QVERIFY2(frame->GetDataSet()->State() == dsEdit, way.Name);
        QCOMPARE(PageField(*frame, "grp")->AsInteger(), 666);
        // The field has to return to the page really shown; for the typed page it held 3 just
        // before.
        QCOMPARE(frame->PageEdit->text(), QStringLiteral("1"));
        QCOMPARE(queryRows(*conn, QStringLiteral("SELECT grp FROM %1 WHERE id = 2").arg(table)),
                 QStringList{QString::number(value)});
        // Ends the refused edit, so the frame is not destroyed with a row still pending.
        frame->CancelRecordBtnClick();
    }
}

void TestDataSetLive::refreshCountsRowsAgain_data()
{
    AddLiveKinds();
}

// Refresh takes in rows added or removed since the page opened: the new ones can be paged to,
// and a page that no longer exists is not shown empty.
void TestDataSetLive::refreshCountsRowsAgain()
{
    QFETCH(QString, kind);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = LiveTableName(kind, QStringLiteral("dprefresh"));
    const TDropTable drop{*conn, table};
    CreateNumberedTable(*conn, kind, table, 30);
    std::unique_ptr<TDataSetFrame> frame = OpenFrame(*conn, kind, table, 10);
    frame->show();
    QVERIFY(frame->OpenData(1));
    // Adds ids 100 to 110, 11 rows behind the frame's back. 30 + 11 = 41 rows make 5 pages, the
    // last with only id 110.
    for (int id = 100; id <= 110; ++id)
        conn->ExecuteSQL(
            QStringLiteral("INSERT INTO %1 (id, grp) VALUES (%2, 1)").arg(table).arg(id));
    frame->ReloadRecordsBtnClick();
    QCOMPARE(frame->RecordCount, qint64(41));
    QCOMPARE(frame->GetPageCount(), 5);
    QVERIFY(frame->NextPageBtn->isEnabled());
    frame->LastPageBtnClick();
    QCOMPARE(frame->PageEdit->text(), QStringLiteral("5"));
    QCOMPARE(frame->GetDataSet()->RecordCount(), 1);
    QCOMPARE(PageField(*frame, "id")->AsInteger(), 110);

    // Leaves ids 1 to 5 while the frame stands on page 5. One page remains, so the refresh has to
    // move to page 1 and not show an empty page 5.
    conn->ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE id > 5").arg(table));
    frame->ReloadRecordsBtnClick();
    QCOMPARE(frame->RecordCount, qint64(5));
    QCOMPARE(frame->PageEdit->text(), QStringLiteral("1"));
    QCOMPARE(frame->GetDataSet()->RecordCount(), 5);
}

void TestDataSetLive::keyboardEntryCountsRow_data()
{
    AddLiveKinds();
}

// "+", a value, Tab, a value, post: each value lands in the column it was typed into, and the
// status counts the new row.
void TestDataSetLive::keyboardEntryCountsRow()
{
    QFETCH(QString, kind);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = LiveTableName(kind, QStringLiteral("dpkeys"));
    const TDropTable drop{*conn, table};
    CreateNumberedTable(*conn, kind, table, 5);
    std::unique_ptr<TDataSetFrame> frame = OpenFrame(*conn, kind, table, 10);
    frame->show();
    frame->activateWindow();
    // Key clicks go to the widget with the focus, and Qt reports one only while a window of the
    // application is active.
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    QVERIFY(frame->OpenData(1));
    SelectPageColumn(*frame, "id");
    // The focus is looked up again for each character, because the first key may open an editor in
    // the cell, which then receives the rest. toLatin1 limits the helper to Latin-1 text; the test
    // types digits.
    const auto type = [](const QString &Text) {
        for (const QChar c : Text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    };
    // Clicks the real button, so the focus ends up where it would for a user; the next line needs
    // it to be somewhere.
    frame->AddRecordBtn->click();
    QVERIFY(QApplication::focusWidget());
    type(QStringLiteral("60"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    type(QStringLiteral("3"));
    // The last Tab leaves the grp cell, so its text is handed to the field before the post.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    frame->PostRecordBtnClick();
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT grp FROM %1 WHERE id = 60").arg(table)),
             QStringList{"3"});
    // The post adds the new row to the count without a refresh, 5 + 1 = 6, and the delete below
    // takes it off again.
    QCOMPARE(frame->RecordCount, qint64(6));
    QVERIFY2(frame->StatusText().contains(QStringLiteral(" of 6 total rows;  Page 1 of 1 total")),
             qPrintable(frame->StatusText()));
    {
        MessageBoxes boxes(QMessageBox::Ok);
        frame->DeleteRecordBtnClick();
    }
    QCOMPARE(frame->RecordCount, qint64(5));
}

// A count and a page that keep the server busy (a filter that sleeps on each of two rows) run
// while the window goes on: a 10 ms timer keeps ticking and the grid paints the page it shows
// empty meanwhile; the page then holds the rows as before.
void TestDataSetLive::rowEditAfterTheServerEndedTheSession_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("action");
    // "kept" by the connection, "typed" at the prompt, or the prompt "cancelled".
    QTest::addColumn<QString>("password");
    // The same change of another row posted first, on the session the server then ends: a
    // statement kept prepared for it belongs to that session.
    QTest::addColumn<bool>("postedBefore");
    // For each kind, three actions run with and without an earlier post, and one row each covers
    // the typed and the cancelled password: 8 rows a kind.
    for (const char *kind : {"postgresql", "mysql", "firebird"}) {
        for (const char *action : {"edit", "insert", "delete"}) {
            QTest::addRow("%s %s", kind, action) << kind << action << "kept" << false;
            QTest::addRow("%s %s after a post", kind, action) << kind << action << "kept" << true;
        }
        QTest::addRow("%s typed", kind) << kind << "edit"
                                        << "typed" << false;
        QTest::addRow("%s cancelled", kind) << kind << "edit"
                                            << "cancelled" << false;
    }
}

// The server ends the data page's session while a row is being edited: posting (or deleting)
// opens the session again, once, and the row reaches the server as the user wrote it. When
// the user cancels the password, the row stays in edit with their values.
void TestDataSetLive::rowEditAfterTheServerEndedTheSession()
{
    QFETCH(QString, kind);
    QFETCH(QString, action);
    QFETCH(QString, password);
    QFETCH(bool, postedBefore);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = LiveTableName(kind, QStringLiteral("dplost"));
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1 (id integer NOT NULL PRIMARY KEY, txt %2)")
                         .arg(table, TextType(kind)));
    const TDropTable drop{*conn, table};
    conn->ExecuteSQL(QStringLiteral("INSERT INTO %1 (id, txt) VALUES (1, 'old')").arg(table));
    conn->ExecuteSQL(QStringLiteral("INSERT INTO %1 (id, txt) VALUES (2, 'two')").arg(table));

    std::unique_ptr<TDataSetFrame> frame = OpenFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    // The earlier post changes or deletes row 2, or inserts id 4. Row 1 and id 3 stay free for the
    // change made after the session has ended.
    if (postedBefore) {
        DialogAnswers answers;
        if (action == u"edit") {
            QVERIFY(LocateId(*frame, 2));
            frame->EditRecordBtnClick();
            PageField(*frame, "txt")->SetAsString(QStringLiteral("second"));
            frame->PostRecordBtnClick();
        } else if (action == u"insert") {
            frame->AddRecordBtnClick();
            PageField(*frame, "id")->SetAsInteger(4);
            PageField(*frame, "txt")->SetAsString(QStringLiteral("four"));
            frame->PostRecordBtnClick();
        } else {
            QVERIFY(LocateId(*frame, 2));
            // Queued before the click because the delete asks first.
            answers.Buttons << QMessageBox::Ok;
            frame->DeleteRecordBtnClick();
        }
        QCOMPARE(answers.Errors(), QStringList());
    }
    // The change is begun on the live session, so only the post or delete itself meets the ended
    // one.
    QVERIFY(LocateId(*frame, 1));
    if (action == u"edit") {
        frame->EditRecordBtnClick();
        PageField(*frame, "txt")->SetAsString(QStringLiteral("new"));
    } else if (action == u"insert") {
        frame->AddRecordBtnClick();
        PageField(*frame, "id")->SetAsInteger(3);
        PageField(*frame, "txt")->SetAsString(QStringLiteral("three"));
    }
    // Taken while the session is alive. It names the session to end and is compared at the bottom
    // to prove that a new one was opened.
    const QString id = sessionId(*conn);
    {
        // A session cannot be relied on to end itself, so a second connection does it. The block
        // closes that connection before the frame goes on.
        QUORNELL_REQUIRE_CONNECTION(admin, kind, folder);
        QVERIFY(endSessionFromServer(*admin, id));
    }
    // Copied before the connection's password is cleared, since it is what gets typed at the
    // prompt later.
    const QString kept = conn->Password();
    DialogAnswers answers;
    // With no stored password the reconnect has to ask. For "typed" the right answer is queued;
    // for "cancelled" nothing is, and the prompt ends without one.
    if (password != u"kept")
        conn->SetPassword(QString());
    if (password == u"typed")
        answers.Names << kept;
    if (action == u"delete") {
        answers.Buttons << QMessageBox::Ok;
        frame->DeleteRecordBtnClick();
    } else {
        frame->PostRecordBtnClick();
    }
    // No error box, not even for the cancelled prompt: the lost session is repaired without a
    // message, and cancelling is the user's own choice.
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(answers.Prompts.size(), password == u"kept" ? 0 : 1);
    const QString rows = QStringLiteral("SELECT id, txt FROM %1 ORDER BY id").arg(table);
    if (password == u"cancelled") {
        QCOMPARE(frame->GetDataSet()->State(), dsEdit);
        QCOMPARE(PageField(*frame, "txt")->AsString(), QStringLiteral("new"));
        // Nothing was written; the password typed now opens the session and posts the row.
        answers.Names << kept;
        // The same edit is posted a second time. It succeeds only if the cancelled attempt kept
        // both the row's values and the ability to reconnect.
        frame->PostRecordBtnClick();
        QCOMPARE(answers.Errors(), QStringList());
    }
    QCOMPARE(frame->GetDataSet()->State(), dsBrowse);
    QVERIFY(sessionId(*conn) != id);
    // Each row appears once with its new value. Had the change been sent again after reconnecting
    // although it was already stored, an insert would have failed on the key.
    QStringList expected = action == u"edit"     ? QStringList{"1|new", "2|two"}
                           : action == u"insert" ? QStringList{"1|old", "2|two", "3|three"}
                                                 : QStringList{"2|two"};
    // Includes the change posted before the session ended. For delete both rows are gone, so the
    // list is empty.
    if (postedBefore)
        expected = action == u"edit"     ? QStringList{"1|new", "2|second"}
                   : action == u"insert" ? QStringList{"1|old", "2|two", "3|three", "4|four"}
                                         : QStringList();
    QCOMPARE(queryRows(*conn, rows), expected);
}

void TestDataSetLive::readAfterTheServerEndedTheSession_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("action");
    // "kept" by the connection, "wrong" typed at the prompt first (then the right one), or the
    // session opened "elsewhere" (the tree) before the page's action.
    QTest::addColumn<QString>("password");
    // What the page shows afterwards: page number, its first id and the rows counted.
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    // The numbers start from 25 rows at 10 a page with page 2 open. Sorted by id downwards, page 2
    // starts at 25 - 10 = 15; the filter "grp = 3" leaves ids 3, 10, 17 and 24, so page 1 starts
    // at 3 and counts 4. Retried marks the actions that also run with a wrong password first.
    const struct {
        const char *Action;
        int Page, First, Count;
        bool Retried;
    } actions[] = {
        // Another session added row 26 meanwhile: Refresh counts it.
        {"refresh", 2, 11, 26, true},    {"next page", 3, 21, 25, true},
        {"prior page", 1, 1, 25, false}, {"first page", 1, 1, 25, false},
        {"last page", 3, 21, 25, false}, {"typed page", 3, 21, 25, true},
        {"sort", 2, 15, 25, true},       {"filter", 1, 3, 4, true},
    };
    for (const char *kind : {"postgresql", "mysql", "firebird"}) {
        for (const auto &a : actions) {
            QTest::addRow("%s %s", kind, a.Action)
                << kind << a.Action << "kept" << a.Page << a.First << a.Count;
            if (a.Retried)
                QTest::addRow("%s %s, wrong password first", kind, a.Action)
                    << kind << a.Action << "wrong" << a.Page << a.First << a.Count;
        }
        QTest::addRow("%s refresh after the tree reconnected", kind)
            << kind << "refresh"
            << "elsewhere" << 2 << 11 << 26;
    }
}

// The server ends the data page's session: Refresh, paging, sorting and filtering open the
// session again, once, and show the rows. A reconnect that fails shows one error and leaves
// the page as it was; the next try asks again.
void TestDataSetLive::readAfterTheServerEndedTheSession()
{
    QFETCH(QString, kind);
    QFETCH(QString, action);
    QFETCH(QString, password);
    QFETCH(int, page);
    QFETCH(int, first);
    QFETCH(int, count);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = LiveTableName(kind, QStringLiteral("dpread"));
    const TDropTable drop{*conn, table};
    CreateNumberedTable(*conn, kind, table, 25);
    std::unique_ptr<TDataSetFrame> frame = OpenFrame(*conn, kind, table, 10);
    frame->show();
    QVERIFY(frame->OpenData(2));
    // The descending sort works on the selected column, so this makes it a sort by id.
    SelectPageColumn(*frame, "id");
    // Sums up the page in one string for the comparisons. It checks Active first, so a page that
    // was closed by a failed read shows as "closed" and no field of it is read.
    const auto shown = [&] {
        TDataSet *rows = frame->GetDataSet();
        if (!rows->Active())
            return QStringLiteral("closed");
        rows->First();
        return QStringLiteral("page %1 from %2 of %3")
            .arg(frame->GetPageNumber())
            .arg(PageField(*frame, "id")->AsInteger())
            .arg(frame->RecordCount);
    };
    QCOMPARE(shown(), QStringLiteral("page 2 from 11 of 25"));
    const QString id = sessionId(*conn);
    {
        QUORNELL_REQUIRE_CONNECTION(admin, kind, folder);
        QVERIFY(endSessionFromServer(*admin, id));
        // Row 26 comes from the other session, with 26 mod 7 = 5 as its group. Only a refresh that
        // counts again can show 26.
        if (action == u"refresh")
            admin->ExecuteSQL(QStringLiteral("INSERT INTO %1 (id, grp) VALUES (26, 5)").arg(table));
    }
    // Kept as a lambda because the wrong-password rows perform the same action twice, the second
    // time as the user's retry.
    const auto act = [&] {
        if (action == u"refresh")
            frame->ReloadRecordsBtnClick();
        else if (action == u"next page")
            frame->NextPageBtnClick();
        else if (action == u"prior page")
            frame->PriorPageBtnClick();
        else if (action == u"first page")
            frame->FirstPageBtnClick();
        else if (action == u"last page")
            frame->LastPageBtnClick();
        else if (action == u"typed page") {
            frame->PageEdit->setText(QStringLiteral("3"));
            QTest::keyClick(frame->PageEdit, Qt::Key_Return);
        } else if (action == u"sort") {
            frame->SortDESCMenuClick();
        } else {
            frame->FilterEdit->setText(QStringLiteral("grp = 3"));
            frame->FilterGoBtnClick();
        }
    };
    DialogAnswers answers;
    // Reopens the session outside the frame, so the refresh finds a working connection and has to
    // go on without a prompt.
    if (password == u"elsewhere")
        QVERIFY(RestoreLostSession(conn.get(), QStringLiteral("local"), nullptr));
    if (password == u"wrong") {
        const QString kept = conn->Password();
        conn->SetPassword(QString());
        // Putting text in front of the real password makes sure that the two differ, whatever the
        // real one is.
        answers.Names << QStringLiteral("wrong") + kept;
        act();
        QCOMPARE(answers.Prompts.size(), 1);
        QCOMPARE(answers.Errors().size(), 1);
        // The page keeps what it showed, in its order.
        QCOMPARE(shown(), QStringLiteral("page 2 from 11 of 25"));
        // The page number, the field and the sort list were all about to change; after the failed
        // reconnect they have to show the old page again.
        QCOMPARE(frame->PageEdit->text(), QStringLiteral("2"));
        QCOMPARE(frame->SortList, QStringList());
        answers.Names << kept;
    }
    act();
    // The lists keep growing over both attempts: one error from the first, and two prompts, one
    // for each. The second attempt must add no error.
    QCOMPARE(answers.Errors().size(), password == u"wrong" ? 1 : 0);
    QCOMPARE(answers.Prompts.size(), password == u"wrong" ? 2 : 0);
    QCOMPARE(shown(), QStringLiteral("page %1 from %2 of %3").arg(page).arg(first).arg(count));
    QVERIFY(sessionId(*conn) != id);
}

void TestDataSetLive::slowCountAndPageLeaveWindowRunning()
{
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), folder);
    const QString table = LiveTableName(QStringLiteral("postgresql"), QStringLiteral("dpslow"));
    const TDropTable drop{*conn, table};
    CreateNumberedTable(*conn, QStringLiteral("postgresql"), table, 2);
    std::unique_ptr<TDataSetFrame> frame = OpenFrame(*conn, QStringLiteral("postgresql"), table);
    frame->resize(800, 500);
    frame->show();
    QVERIFY(frame->OpenData(1));
    // pg_sleep returns a value that is not NULL, so the condition holds for both rows and only
    // costs 0.3 s for each row tested.
    frame->FilterEdit->setText(QStringLiteral("pg_sleep(0.3) IS NOT NULL"));
    int ticks = 0;
    QTimer ticker;
    // The repaint makes the grid draw itself in the middle of the read, when the page may have no
    // rows to show.
    connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        frame->repaint();
    });
    // Started after the quick first opening, so the ticks counted belong to the slow one.
    ticker.start(10);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(frame->OpenData(1));
    // The limit of one second lies below the expected 1.2 s, and it shows that the filter really
    // kept the server busy.
    const qint64 elapsed = timer.elapsed();
    // Two rows sleep in the count and again in the page: about 1.2 s of waiting on the server.
    QVERIFY2(elapsed >= 1000, qPrintable(QString::number(elapsed)));
    // Blocked, the timer could not tick while either statement ran; any steady ticking shows
    // the loop went on, whatever the machine's speed.
    QVERIFY2(ticks >= 5, qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks).arg(elapsed)));
    QCOMPARE(frame->RecordCount, qint64(2));
    QCOMPARE(frame->GetDataSet()->RecordCount(), 2);
    // The filled page has to be usable again afterwards, not only counted.
    QVERIFY(LocateId(*frame, 2));
}

// Supplies main with the application object that the widgets need, then runs the private slots as
// tests.
QTEST_MAIN(TestDataSetLive)
#include "tst_datasetlive.moc"
