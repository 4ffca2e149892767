// Closing pages over rows not posted yet, in the main window on live servers (SQLite and
// PostgreSQL): a data page holding a changed row is asked about with the other modified pages
// before any page goes. Yes posts the row, No drops it unsent, Cancel keeps every page; the
// server's tables are read through a session of their own after each way of closing.

#include "../shell/profiles.h"
#include "../shell/treetexts.h"
#include "../support/liveconnection.h"
#include "../support/modalanswers.h"
#include "../support/settingsfiles.h"
#include "../support/testsupport.h"
#include "controls/MDBGrid.h"
#include "controls/MExtendedNotebook.h"
#include "controls/MTreeView.h"
#include "core/mconnection.h"
#include "data/datasetfrm.h"
#include "data/designqueryfrm.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/datasetmodel.h"
#include "resources/uistrings.h"
#include "shell/commands/connectioncommands.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/objectslistfrm.h"
#include "shell/pages/datasetpage.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>
#include <memory>

using namespace TestSupport;

namespace
{
// A window on a live server with two tables of two rows each, (1, one) and (2, two), and a
// second session that made them and reads them back.
struct Window {
    TempFolder temp;
    std::unique_ptr<TMConnection> check;
    std::unique_ptr<TMainForm> form;
    QString profile;
    QString schema;
    QTreeWidgetItem *connectionNode = nullptr;
    QTreeWidgetItem *container = nullptr;
    QString first = uniqueName(QStringLiteral("unposted_a"));
    QString second = uniqueName(QStringLiteral("unposted_b"));

    ~Window()
    {
        form.reset();
        if (check && !schema.isEmpty())
            execQuietly(*check, QStringLiteral("DROP SCHEMA \"%1\" CASCADE").arg(schema));
    }

    QString Qualified(const QString &Name) const
    {
        return schema.isEmpty() ? Name : QStringLiteral("\"%1\".%2").arg(schema, Name);
    }

    // The tables refuse the name "refused", as a server refuses a row.
    void CreateTables()
    {
        for (const QString &name : {first, second}) {
            check->ExecuteSQL(QStringLiteral("CREATE TABLE %1 (id integer NOT NULL PRIMARY KEY, "
                                             "name varchar(20), CHECK (name <> 'refused'))")
                                  .arg(Qualified(name)));
            check->ExecuteSQL(QStringLiteral("INSERT INTO %1 VALUES (1, 'one'), (2, 'two')")
                                  .arg(Qualified(name)));
        }
    }

    bool Open(const QString &Protocol, const LiveSetting &Live, const QStringList &Path)
    {
        profile = QStringLiteral("live");
        writeProfiles({{profile, Protocol, Live}});
        form = std::make_unique<TMainForm>();
        QTreeWidgetItem *node = connectionNode = FindConnectionNode(profile, form->ObjectsTree);
        if (!node || !form->ExpandNode(node, true))
            return false;
        for (const QString &name : Path)
            if (!(node = child(node, name)) || !form->ExpandNode(node, false))
                return false;
        container = node;
        return true;
    }

    bool OpenSQLite()
    {
        LiveSetting live;
        live.database = temp.newSQLiteFile();
        check = std::make_unique<TMConnection>();
        check->SetProtocol(QStringLiteral("sqlite"));
        check->SetDatabase(live.database);
        check->Connect();
        CreateTables();
        return Open(QStringLiteral("sqlite-3"), live, {QStringLiteral("main")});
    }

    bool OpenPostgreSQL(const LiveSetting &Live)
    {
        check = std::make_unique<TMConnection>();
        configureLive(*check, QStringLiteral("postgresql"), Live);
        check->SetAutoCommit(true);
        check->Connect();
        schema = uniqueName(QStringLiteral("unposted"));
        check->ExecuteSQL(QStringLiteral("CREATE SCHEMA \"%1\"").arg(schema));
        CreateTables();
        return Open(
            QStringLiteral("postgresql"), Live,
            {QStringLiteral("Databases"), Live.database, QStringLiteral("Schemas"), schema});
    }

    // The table's rows as the server holds them.
    QStringList Rows(const QString &Table)
    {
        return queryRows(
            *check, QStringLiteral("SELECT id, name FROM %1 ORDER BY id").arg(Qualified(Table)));
    }

    TDataSetFrame *OpenData(const QString &Table)
    {
        QTreeWidgetItem *tables = child(container, QStringLiteral("Tables"));
        if (!tables || !form->ExpandNode(tables, false))
            return nullptr;
        TNodeTabSheet *page = form->OpenDataPage(child(tables, Table));
        return page ? qobject_cast<TDataSetFrame *>(page->Frame()) : nullptr;
    }

    TMExtendedNotebook *Pages() const { return form->GetObjectsPageControl(); }
    int IndexOf(QWidget *Frame) const
    {
        return Frame ? Pages()->indexOf(Frame->parentWidget()) : -1;
    }
};

TField *Field(TDataSetFrame *Frame, const char *Name)
{
    return Frame->GetDataSet()->FieldByName(QString::fromLatin1(Name));
}

// Types Text into the grid's cell of the current row and the column Name, leaving the cell's
// editor open: nothing is in the record yet.
bool TypeIntoCell(TDataSetFrame *Frame, const char *Name, const QString &Text)
{
    TMDBGrid *grid = Frame->DataGrid;
    const int column = grid->DataModel()->ColumnOf(Field(Frame, Name));
    if (column < 0)
        return false;
    grid->SetCol(column + grid->FixedCols());
    grid->SetEditorMode(true);
    auto *editor = qobject_cast<QLineEdit *>(grid->Editor());
    if (!editor)
        return false;
    editor->setText(Text);
    return true;
}
} // namespace

class TestCloseUnposted : public WindowSettingsTest
{
    Q_OBJECT
private Q_SLOTS:
    void closingAsksAboutUnpostedRows_data();
    void closingAsksAboutUnpostedRows();
};

void TestCloseUnposted::closingAsksAboutUnpostedRows_data()
{
    QTest::addColumn<int>("server");
    QTest::addColumn<QString>("how");
    // What is typed into the first table's row 1 (the second table gets a new row 3).
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("answers");
    // The pages left: "a" and "b" the data pages, "q" the query page.
    QTest::addColumn<QString>("left");
    // Whether the server holds each data page's row afterwards.
    QTest::addColumn<bool>("firstPosted");
    QTest::addColumn<bool>("secondPosted");
    QTest::addColumn<int>("errors");

    const int No = QMessageBox::No, Yes = QMessageBox::Yes, Cancel = QMessageBox::Cancel;
    const QString typed = QStringLiteral("typed");
    const QString refused = QStringLiteral("refused");
    for (const int server : {-1, int(Server::PostgreSQL)}) {
        const char *kind = server < 0 ? "sqlite" : "postgresql";
        const auto row = [&](const char *Name) -> QTestData & {
            return QTest::addRow("%s, %s", kind, Name);
        };
        // Asked from the last tab back: the query page, the second data page, the first.
        for (const char *how : {"quit", "all"}) {
            const QString h = QString::fromLatin1(how);
            row(qPrintable(h + QStringLiteral(", No then Cancel")))
                << server << h << typed << QList<int>{No, Cancel} << QStringLiteral("abq") << false
                << false << 0;
            row(qPrintable(h + QStringLiteral(", Cancel")))
                << server << h << typed << QList<int>{Cancel} << QStringLiteral("abq") << false
                << false << 0;
            row(qPrintable(h + QStringLiteral(", No to each")))
                << server << h << typed << QList<int>{No, No, No} << QStringLiteral("") << false
                << false << 0;
            row(qPrintable(h + QStringLiteral(", Yes to the rows")))
                << server << h << typed << QList<int>{No, Yes, Yes} << QStringLiteral("") << true
                << true << 0;
            // The server refuses the first row: that page stays with it, and so does every
            // page; the second row, posted on its Yes, stays posted.
            row(qPrintable(h + QStringLiteral(", Yes to a refused row")))
                << server << h << refused << QList<int>{No, Yes, Yes} << QStringLiteral("abq")
                << false << true << 1;
        }
        row("all but the query page, No then Cancel")
            << server << QStringLiteral("others") << typed << QList<int>{No, Cancel}
            << QStringLiteral("abq") << false << false << 0;
        row("all but the query page, Yes then No")
            << server << QStringLiteral("others") << typed << QList<int>{Yes, No}
            << QStringLiteral("q") << false << true << 0;
        row("close connection, No then Cancel")
            << server << QStringLiteral("connection") << typed << QList<int>{No, Cancel}
            << QStringLiteral("abq") << false << false << 0;
        row("close connection, No to each")
            << server << QStringLiteral("connection") << typed << QList<int>{No, No, No}
            << QStringLiteral("") << false << false << 0;
        // The first data page's tab alone.
        row("tab, Cancel") << server << QStringLiteral("tab") << typed << QList<int>{Cancel}
                           << QStringLiteral("abq") << false << false << 0;
        row("tab, No") << server << QStringLiteral("tab") << typed << QList<int>{No}
                       << QStringLiteral("bq") << false << false << 0;
        row("tab, Yes") << server << QStringLiteral("tab") << typed << QList<int>{Yes}
                        << QStringLiteral("bq") << true << false << 0;
        row("tab, Yes to a refused row")
            << server << QStringLiteral("tab") << refused << QList<int>{Yes}
            << QStringLiteral("abq") << false << false << 1;
    }
}

// Two data pages hold a changed row each, not posted (an edit typed into the grid's cell, and
// a new row), beside a query page holding text: every way of closing them asks about each of
// them before any closes, and the server's tables hold the rows only where Yes was answered.
void TestCloseUnposted::closingAsksAboutUnpostedRows()
{
    QFETCH(int, server);
    QFETCH(QString, how);
    QFETCH(QString, typed);
    QFETCH(QList<int>, answers);
    QFETCH(QString, left);
    QFETCH(bool, firstPosted);
    QFETCH(bool, secondPosted);
    QFETCH(int, errors);
    Window w;
    if (server >= 0) {
        QUORNELL_REQUIRE_LIVE(live, Server(server));
        QVERIFY(w.OpenPostgreSQL(live));
    } else {
        QVERIFY(w.OpenSQLite());
    }
    TMainForm &form = *w.form;
    form.resize(1000, 700);
    form.show();
    const QStringList before{QStringLiteral("1|one"), QStringLiteral("2|two")};

    QPointer<TDataSetFrame> first = w.OpenData(w.first);
    QPointer<TDataSetFrame> second = w.OpenData(w.second);
    QVERIFY(first && second);
    second->AddRecordBtnClick();
    Field(second, "id")->SetAsInteger(3);
    Field(second, "name")->SetAsString(QStringLiteral("new"));
    form.NewObjectPage(GetQueriesNode(w.container));
    auto *queryPage = qobject_cast<TNodeTabSheet *>(w.Pages()->currentWidget());
    QPointer<TDesignQueryFrame> query =
        queryPage ? qobject_cast<TDesignQueryFrame *>(queryPage->Frame()) : nullptr;
    QVERIFY(query);
    query->SetSQLText(QStringLiteral("SELECT 1"));
    QCOMPARE(w.Pages()->count(), 4);
    // Typed last, on the page in front: the cell's editor is still open when the close comes.
    w.Pages()->setCurrentIndex(w.IndexOf(first));
    QVERIFY(first->GetDataSet()->Locate(QStringLiteral("id"), 1));
    QVERIFY(TypeIntoCell(first, "name", typed));

    DialogAnswers boxes;
    for (const int answer : std::as_const(answers))
        boxes.Buttons.enqueue(QMessageBox::StandardButton(answer));
    if (how == u"quit") {
        QCOMPARE(form.close(), left.isEmpty());
    } else if (how == u"all") {
        form.IdleTimerTimer();
        form.CloseAllPagesMenu->trigger();
    } else if (how == u"others") {
        form.RightPanelFrame->PopupTabIndex = w.IndexOf(query);
        form.RightPanelFrame->CloseAllPagesExceptThisMenuClick();
    } else if (how == u"connection") {
        QCOMPARE(CloseConnection(&form, w.connectionNode), left.isEmpty());
    } else {
        form.RightPanelFrame->PopupTabIndex = w.IndexOf(first);
        form.RightPanelFrame->ClosePageMenuClick();
    }

    // One question a page asked, the data pages' naming their tables; nothing more.
    QCOMPARE(boxes.Questions().size(), answers.size());
    const QString askFirst =
        UIStrings::ObjectChangedQuestion(UIStrings::DesignerKindWord(ItemType::Table), w.first);
    QCOMPARE(boxes.Questions().contains(askFirst),
             how == u"tab" || answers.size() == 3 || (how == u"others" && answers.size() == 2));
    QCOMPARE(boxes.Errors().size(), errors);

    // The server holds the rows answered Yes, and nothing else.
    const QStringList firstRows =
        firstPosted ? QStringList{QStringLiteral("1|typed"), QStringLiteral("2|two")} : before;
    const QStringList secondRows =
        secondPosted ? before + QStringList{QStringLiteral("3|new")} : before;
    QCOMPARE(w.Rows(w.first), firstRows);
    QCOMPARE(w.Rows(w.second), secondRows);

    // The pages left, each as the user left it: a row not posted is still being edited.
    QCOMPARE(bool(first), left.contains(u'a'));
    QCOMPARE(bool(second), left.contains(u'b'));
    QCOMPARE(bool(query), left.contains(u'q'));
    QCOMPARE(w.Pages()->count(), 1 + int(left.size()));
    if (first) {
        // A page never asked may still hold the text in the cell's editor.
        first->DataGrid->SetEditorMode(false);
        QCOMPARE(first->GetDataSet()->State(), dsEdit);
        QCOMPARE(Field(first, "name")->AsString(), typed);
        QVERIFY(first->GetModified());
    }
    if (second && !secondPosted) {
        QCOMPARE(second->GetDataSet()->State(), dsInsert);
        QCOMPARE(Field(second, "name")->AsString(), QStringLiteral("new"));
    }
    if (query)
        QCOMPARE(query->GetSQLText(), QStringLiteral("SELECT 1"));
    QCOMPARE(form.isVisible(), how != u"quit" || !left.isEmpty());

    // What stays open is dropped unsent when the window goes.
    if (!left.isEmpty()) {
        boxes.Buttons.clear();
        boxes.Buttons.enqueue(QMessageBox::No);
        boxes.Buttons.enqueue(QMessageBox::No);
        boxes.Buttons.enqueue(QMessageBox::No);
        QVERIFY(form.close());
        QCOMPARE(w.Rows(w.first), firstRows);
        QCOMPARE(w.Rows(w.second), secondRows);
    }
}

QTEST_MAIN(TestCloseUnposted)
#include "tst_closeunposted.moc"
