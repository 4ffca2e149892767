// The SQL Server and Sybase designer pages on the scripted driver: the SQL Server view's stored
// text taken apart into its query and options, names put into the catalogue's literals with
// T-SQL quoting, Explain switching the plan mode off again after a failed statement (and never
// running a Sybase statement), and every page opened from its tree node with its tabs, closing
// without a question when untouched and asking when typed into, never saving anything.

#include "../shell/treetexts.h"
#include "../support/errorboxes.h"
#include "../support/modalanswers.h"
#include "../support/scripteddialect.h"
#include "../support/settingsfiles.h"
#include "controls/MSynEdit.h"
#include "core/mconnection.h"
#include "dbms/sqlserver/sqlserverdesignviewfrm.h"
#include "shell/designer/designobjectfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/designer/viewdatapane.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodetabsheet.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace Access;

namespace
{

QStringList tabCaptions(const QTabWidget *Pages)
{
    QStringList captions;
    for (int i = 0; i < Pages->count(); ++i)
        captions << Pages->tabText(i);
    return captions;
}

// Answers the object listings of both kinds (each reply has the columns of both): one object
// of each kind, named with a quote.
void answerListings()
{
    // The name always goes into the first column and the others are filled with null strings, so
    // the name column has to lead in each list below. The row gets as many values as there are
    // columns.
    const auto rows = [](const QStringList &Columns, const QString &Name) {
        ScriptedReply reply = ScriptedReply::rows(Columns);
        QList<ScriptedValue> values{Name};
        for (int i = 1; i < Columns.size(); ++i)
            values << ScriptedValue(QString());
        reply.row(values);
        return reply;
    };
    ScriptedDriver::on(QStringLiteral("exec sp_helpdb"),
                       rows({"name", "db_size", "owner", "dbid", "created", "status"}, "sales"));
    // One pattern serves both catalogue forms. The word "from" and the alias s keep it off the
    // object listings, which join the same tables under the alias u.
    ScriptedDriver::onMatch(QStringLiteral("from sys\\.schemas s|from sysusers s"),
                            rows({"name"}, "dbo"));
    ScriptedDriver::on(QStringLiteral("exec sp_helpuser"),
                       rows({"Users_name", "Group_name", "Login_name"}, "dbo"));
    // The pattern leaves out the alias before "type", so it fits whichever one the statement uses.
    // The quote in the object name is deliberate: the pages must be able to open such an object.
    ScriptedDriver::onMatch(
        QStringLiteral("type='U'"),
        rows({"tabname", "rowcnt", "crdate", "refdate", "statmoddate"}, "it's t"));
    ScriptedDriver::onMatch(QStringLiteral("type='V'"),
                            rows({"viewname", "crdate", "encrypted"}, "it's v"));
    ScriptedDriver::onMatch(QStringLiteral("type='P'"),
                            rows({"procname", "crdate", "encrypted"}, "it's p"));
    // The alternatives cover two spellings of the function type; one of them is enough for the
    // listing to be answered.
    ScriptedDriver::onMatch(QStringLiteral("type='SF'|type='FN'"),
                            rows({"funcname", "crdate", "encrypted"}, "it's f"));
    ScriptedDriver::onMatch(QStringLiteral("type='TR'"),
                            rows({"triname", "crdate", "encrypted"}, "it's tr"));
    ScriptedDriver::onMatch(QStringLiteral("syslogins"),
                            rows({"name", "createdate", "dbname", "language", "access",
                                  "loginname", "fullname", "lastlogindate", "crdate"},
                                 "sa"));
    // The SQL Server role listing runs this procedure; the next reply answers a listing that reads
    // syssrvroles instead. Both name the same role, so the rows of the page test can share it.
    ScriptedDriver::on(QStringLiteral("exec sp_helpsrvrole"),
                       rows({"ServerRole", "Description"}, "sysadmin"));
    ScriptedDriver::onMatch(QStringLiteral("syssrvroles"),
                            rows({"name", "rstatus", "logincount"}, "sysadmin"));
}

} // namespace

class TestTSQLDesigners : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every data row, not just once for each test function, so replies and logged
    // statements of one row cannot leak into the next. The settings are new each time too.
    void init()
    {
        ScriptedDriver::reset();
        m_settings = std::make_unique<TestAppSettings>();
    }
    // Also runs after a failed check, which leaves the test function early, so the driver and
    // settings are released in that case as well.
    void cleanup()
    {
        m_settings.reset();
        ScriptedDriver::reset();
    }
    void viewText_data();
    void viewText();
    void catalogueLiterals_data();
    void catalogueLiterals();
    void viewLoadsInPieces();
    void explainSwitchesPlanOff_data();
    void explainSwitchesPlanOff();
    void pagesOpenFromTheirNodes_data();
    void pagesOpenFromTheirNodes();

private:
    // Held by pointer so that it lives for one row, from init to cleanup, instead of as long as
    // the test object.
    std::unique_ptr<TestAppSettings> m_settings;
};

// The flags column has one fixed place for each option, with a dash where it is off: "-S--" means
// schema binding alone.
void TestTSQLDesigners::viewText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<QString>("definition");
    // Encryption, schema binding, view metadata, check option.
    QTest::addColumn<QString>("flags");
    // The blank lines between AS and the query are not part of the definition.
    QTest::newRow("plain") << "CREATE VIEW dbo.v AS\n\nSELECT 1 AS one" << true
                           << "SELECT 1 AS one" << "----";
    QTest::newRow("schema binding") << "create view [dbo].[v] with schemabinding as select a "
                                       "from dbo.t"
                                    << true << "select a from dbo.t" << "-S--";
    QTest::newRow("options with commas")
        << "CREATE VIEW v WITH ENCRYPTION, SCHEMABINDING, VIEW_METADATA AS SELECT a FROM dbo.t"
        << true << "SELECT a FROM dbo.t" << "ESM-";
    // The closing clause sets the fourth flag and is cut from the query together with the line
    // breaks around it. Left in, it would appear both as an option and as query text.
    QTest::newRow("check option is not part of the query")
        << "CREATE VIEW v AS SELECT a FROM t WHERE a > 1\r\nWITH CHECK OPTION\r\n" << true
        << "SELECT a FROM t WHERE a > 1" << "---C";
    // The column list stands between the name and WITH, so it has to be passed over for the option
    // behind it to be found.
    QTest::newRow("column list") << "CREATE VIEW v (x, y) WITH VIEW_METADATA AS SELECT 1, 2"
                                 << true << "SELECT 1, 2" << "--M-";
    // Text before CREATE is skipped, and the query begins after the first AS that belongs to the
    // statement. The word inside the literal 'as' and the later column alias must not move that
    // point.
    QTest::newRow("comment before") << "-- made by hand\nCREATE VIEW v AS SELECT 'as' AS x"
                                    << true << "SELECT 'as' AS x" << "----";
    QTest::newRow("not a view") << "CREATE PROCEDURE p AS SELECT 1" << false << "" << "----";
    QTest::newRow("empty") << "" << false << "" << "----";
}

void TestTSQLDesigners::viewText()
{
    QFETCH(QString, text);
    QFETCH(bool, parsed);
    QFETCH(QString, definition);
    QFETCH(QString, flags);
    TSQLServerViewInfo info;
    QCOMPARE(ParseSQLServerViewText(text, info), parsed);
    // Compared for refused texts too: the definition must then be empty and the flags off, so
    // nothing half read stays in the record.
    QCOMPARE(info.Definition, definition);
    const QString got = QString(info.Encryption ? "E" : "-") + (info.SchemaBinding ? "S" : "-") +
                        (info.ViewMetadata ? "M" : "-") + (info.CheckOption ? "C" : "-");
    QCOMPARE(got, flags);
}

void TestTSQLDesigners::catalogueLiterals_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("join");
    // A backslash is no escape in T-SQL: it stays single, and only the quote is doubled.
    QTest::newRow("quote and backslash, 2005")
        << "o'neil" << "a\\'b" << 9000000 << "where u.name='o''neil' and o.name='a\\''b'"
        << "left join sys.schemas u on u.schema_id=o.uid";
    // The harder case for the rule above: the backslash stands right before the closing quote.
    // Were it doubled, the server would look for a different name, since T-SQL takes both
    // characters literally. The version 8999999 also selects the sysusers join.
    QTest::newRow("trailing backslash, 2000")
        << "dbo" << "v\\" << 8999999 << "where u.name='dbo' and o.name='v\\'"
        << "left join sysusers u on u.uid=o.uid";
}

void TestTSQLDesigners::catalogueLiterals()
{
    QFETCH(QString, schema);
    QFETCH(QString, name);
    QFETCH(int, version);
    QFETCH(QString, where);
    QFETCH(QString, join);
    // The condition is expected as the last line of the statement, so a clause added after it
    // would fail here even if the quoting is right.
    const QStringList lines = SQLServerViewTextSQL(schema, name, version).split(u'\n');
    QCOMPARE(lines.last(), where);
    QVERIFY(lines.contains(join));
    // The description is read with a statement of its own that carries both names as N'' literals.
    // The expected quoting is worked out here from the row, on copies, because replace changes the
    // string it is called on.
    const QString comment = SQLServerViewCommentSQL(schema, name);
    QVERIFY2(comment.contains(QStringLiteral("N'%1', 'VIEW', N'%2'")
                                  .arg(QString(schema).replace("'", "''"),
                                       QString(name).replace("'", "''"))),
             qPrintable(comment));
}

// A long view text comes in several catalogue rows, joined in order.
void TestTSQLDesigners::viewLoadsInPieces()
{
    TMConnection conn;
    ScriptedDialect::connect(conn, QStringLiteral("scripted-mssql"), 9000000);
    // The text is split inside a keyword: "WITH SCHEMA" and "BINDING AS". The pieces must be
    // joined with nothing between them and only then parsed; a blank or line break at the seam
    // would lose the schema binding option.
    ScriptedDriver::onMatch(QStringLiteral("from sysobjects o"),
                            ScriptedReply::rows({"schema_name", "viewname", "encrypted", "text"})
                                .row({"dbo", "it's v", "0", "CREATE VIEW [it's v] WITH SCHEMA"})
                                .row({"dbo", "it's v", "0", "BINDING AS SELECT a FROM dbo.t"}));
    // The comment does not come with the text rows, so it needs this second reply to be filled.
    ScriptedDriver::onMatch(QStringLiteral("fn_listextendedproperty"),
                            ScriptedReply::rows({"value"}).row({"described"}));
    TSQLServerViewInfo info;
    QVERIFY(LoadSQLServerViewInfo(&conn, "dbo", "it's v", info));
    QCOMPARE(info.Name, "it's v");
    QCOMPARE(info.Definition, "SELECT a FROM dbo.t");
    QVERIFY(info.SchemaBinding);
    QCOMPARE(info.Comment, "described");
    // The first statement sent is the text query, and it ends in the doubled quote of the name, so
    // the loader uses the same quoting as the literal tests.
    QVERIFY(ScriptedDriver::statements().first().endsWith("o.name='it''s v'"));
}

void TestTSQLDesigners::explainSwitchesPlanOff_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("SQL Server") << "scripted-mssql"
                                << QStringList{"SET SHOWPLAN_ALL ON", "SELECT nope FROM t",
                                               "SET SHOWPLAN_ALL OFF"};
    // The order matters on Sybase. While noexec is on, the server compiles statements without
    // running them, so showplan must be set before it, and noexec must be switched off first or
    // the closing "set showplan off" would have no effect.
    QTest::newRow("Sybase") << "scripted-sybase"
                            << QStringList{"set showplan on", "set noexec on",
                                           "SELECT nope FROM t", "set noexec off",
                                           "set showplan off"};
}

// The plan mode is switched off again after a statement the server refuses; the error is shown
// once and the page keeps the text.
void TestTSQLDesigners::explainSwitchesPlanOff()
{
    QFETCH(QString, protocol);
    QFETCH(QStringList, statements);
    TMainForm form;
    auto *connection = new TMConnection;
    connection->SetProtocol(protocol);
    QTreeWidgetItem *node = form.AddNode(nullptr, {QStringLiteral("srv"), QString()},
                                         ItemType::Connection, connection, true, true);
    // Replies have to be in place before the tree is expanded, because expanding a node is what
    // sends the listings.
    answerListings();
    // Error 207 answers the explained statement itself, which comes between switching the plan
    // mode on and off.
    ScriptedDriver::on(QStringLiteral("SELECT nope FROM t"),
                       ScriptedReply::error(QStringLiteral("Invalid column name 'nope'."), 207));
    QTreeWidgetItem *views = nullptr;
    QTreeWidgetItem *view = nullptr;
    {
        // The block ends this collector before DialogAnswers starts, so a listing error is
        // reported here and not counted as the error of Explain. The two node pointers are
        // declared outside because the page is opened from them.
        ErrorBoxes listing;
        // Children can be looked up only after their parent has been expanded, so the path is
        // walked one level at a time and each result is checked before use.
        QVERIFY(form.ExpandNode(node, true));
        QTreeWidgetItem *databases = child(node, "Databases");
        QVERIFY(databases && form.ExpandNode(databases, false));
        QTreeWidgetItem *sales = child(databases, "sales");
        QVERIFY(sales && form.ExpandNode(sales, false));
        QTreeWidgetItem *dbo = child(sales, "dbo");
        QVERIFY(dbo && form.ExpandNode(dbo, false));
        views = child(dbo, "Views");
        QVERIFY(views && form.ExpandNode(views, false));
        view = child(views, "it's v");
        QVERIFY(view);
        QCOMPARE(listing.Texts, QStringList());
    }
    DialogAnswers answers;
    TNodeTabSheet *page = form.OpenObjectPage(views, view, QString(), 0);
    QVERIFY(page);
    auto *frame = qobject_cast<TDesignViewFrame *>(page->Frame());
    QVERIFY(frame);
    frame->DefinitionFrame->SynEdit->setText("SELECT nope FROM t");
    // Opening the page has sent statements of its own. Clearing the log here leaves only what
    // Explain sends, which is then compared as a complete list.
    ScriptedDriver::clearLog();
    frame->ExplainBtnClick();
    // Explain runs on after the click returns. The log may be read only once the pane has stopped,
    // as the switching off comes last.
    QTRY_VERIFY_WITH_TIMEOUT(!frame->DataPane->Running(), 15000);
    QCOMPARE(ScriptedDriver::statements(), statements);
    // The box may appear a little after the run has ended, so the count is waited for rather than
    // read once.
    QTRY_COMPARE(answers.Errors().size(), 1);
    QCOMPARE(frame->DefinitionFrame->SynEdit->text(), "SELECT nope FROM t");
}

// Builds the same six pages for both server kinds. What differs between the kinds is the class
// name of the frame and the tabs of the trigger page.
void TestTSQLDesigners::pagesOpenFromTheirNodes_data()
{
    QTest::addColumn<QString>("protocol");
    // The folders from the connection node down to the object's folder.
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("frameClass");
    QTest::addColumn<QStringList>("tabs");
    const QStringList table{"Fields",  "Indexes", "Foreign Keys", "Uniques",  "Checks",
                            "Storage", "Options", "Comment",      "Security", "SQL Preview"};
    const QStringList view{"Definition", "Advance", "Comment", "Security", "SQL Preview"};
    for (const auto &[protocol, kind] :
         {std::pair{"scripted-mssql", "SQLServer"}, std::pair{"scripted-sybase", "Sybase"}}) {
        // Both sides are plain character pointers in the pair, so they are wrapped to compare the
        // text; a bare == would compare addresses.
        const bool sybase = QLatin1String(kind) == QLatin1String("Sybase");
        const QStringList schema{"Databases", "sales", "dbo"};
        // The frame class is put together from kind and page: "SQLServer" and "Table" give
        // TSQLServerDesignTableFrame. A renamed frame class therefore fails here.
        const auto row = [&](const char *what, const QStringList &Path, const char *Object,
                             const char *Frame, const QStringList &Tabs) {
            QTest::addRow("%s %s", kind, what)
                << protocol << Path << Object << QStringLiteral("T%1Design%2Frame").arg(kind, Frame)
                << Tabs;
        };
        row("table", schema + QStringList{"Tables"}, "it's t", "Table", table);
        row("view", schema + QStringList{"Views"}, "it's v", "View", view);
        // Procedures are expected to have the same five tabs as views, so a change to that list
        // affects both rows.
        row("procedure", schema + QStringList{"Procedures"}, "it's p", "Procedure", view);
        // Neither kind has a Security tab for triggers, and only Sybase has a Comment tab.
        row("trigger", schema + QStringList{"Triggers"}, "it's tr", "Trigger",
            sybase ? QStringList{"Definition", "Advance", "Comment", "SQL Preview"}
                   : QStringList{"Definition", "Advance", "SQL Preview"});
        // Logins and roles hang under the connection's own Security folder, not under a database,
        // so their path does not start with the schema list.
        row("login", {"Security", "Logins"}, "sa", "Login", {"General"});
        row("role", {"Security", "Roles"}, "sysadmin", "Role", {"General"});
    }
}

void TestTSQLDesigners::pagesOpenFromTheirNodes()
{
    QFETCH(QString, protocol);
    QFETCH(QStringList, path);
    QFETCH(QString, object);
    QFETCH(QString, frameClass);
    QFETCH(QStringList, tabs);
    TMainForm form;
    auto *connection = new TMConnection;
    connection->SetProtocol(protocol);
    QTreeWidgetItem *node = form.AddNode(nullptr, {QStringLiteral("srv"), QString()},
                                         ItemType::Connection, connection, true, true);
    answerListings();
    QTreeWidgetItem *folder = node;
    QTreeWidgetItem *item = nullptr;
    {
        // Only while the tree is filled: later boxes are the page's.
        ErrorBoxes listing;
        QVERIFY(form.ExpandNode(node, true));
        // Each folder is expanded before the next step looks for its child. If a step is missing,
        // folder is null at that point, so the message lists the children of the connection node
        // instead.
        for (const QString &step : path) {
            folder = child(folder, step);
            QVERIFY2(folder, qPrintable(step + " in " + childTexts(node).join(", ")));
            QVERIFY(form.ExpandNode(folder, false));
        }
        item = child(folder, object);
        QVERIFY2(item, qPrintable(childTexts(folder).join(", ")));
        // An error box during the listing fails the test even when the wanted node is there.
        QCOMPARE(listing.Texts, QStringList());
    }

    DialogAnswers answers;
    TNodeTabSheet *page = form.OpenObjectPage(folder, item, QString(), 0);
    QVERIFY(page);
    auto *frame = qobject_cast<TDesignObjectFrame *>(page->Frame());
    QVERIFY(frame);
    // The cast above accepts any designer page; the meta object gives the actual derived class,
    // which shows that the node opened the page of the right kind.
    QCOMPARE(frame->metaObject()->className(), frameClass);
    QCOMPARE(tabCaptions(frame->PageControl), tabs);
    QCOMPARE(frame->PageControl->currentIndex(), 0);
    QVERIFY(frame->findChild<QLabel *>("DefinitionOnlyLabel"));
    // Save is off and the page counts as unmodified right after loading. Filling the editors must
    // not be taken for typing, or every close would ask.
    QVERIFY(!frame->SaveBtn->defaultAction()->isEnabled());
    QVERIFY(!frame->GetModified());
    QCOMPARE(answers.Errors(), QStringList());

    // Untouched, it closes without a question.
    QVERIFY(frame->CanClose());
    QCOMPARE(answers.Questions().size(), 0);

    // Typed into, the close asks; Yes saves nothing and keeps the page with the text.
    const bool hasEditor = frame->findChild<TSynEditFrame *>("DefinitionFrame");
    // The definition editor is tried first, and the comment box only on a page without one, so one
    // field is changed for each page.
    if (hasEditor) {
        frame->findChild<TSynEditFrame *>("DefinitionFrame")->SynEdit->setText("typed");
    } else if (auto *memo = frame->findChild<QPlainTextEdit *>("CommentEdit")) {
        memo->setPlainText("typed");
    } else {
        // A page with nothing to type into cannot lose anything.
        return;
    }
    QVERIFY(frame->GetModified());
    // Typing marks the page as modified but leaves Save disabled.
    QVERIFY(!frame->SaveBtn->defaultAction()->isEnabled());
    // The answer must be queued before CanClose is called, because the question is asked and
    // answered inside that call.
    answers.Buttons.enqueue(QMessageBox::Yes);
    QVERIFY(!frame->CanClose());
    QCOMPARE(answers.Questions().size(), 1);
    // After Yes the text still counts as unsaved, which is why the next close has to ask again.
    QVERIFY(frame->GetModified());
    // No gives the text up, and only then may the page close. The question count runs on from the
    // first close, so two is expected here.
    answers.Buttons.enqueue(QMessageBox::No);
    QVERIFY(frame->CanClose());
    QCOMPARE(answers.Questions().size(), 2);
    QCOMPARE(answers.Errors(), QStringList());
}

// Creates the full application object that the main form and the dialogs need, unlike a test that
// only compares statements.
QTEST_MAIN(TestTSQLDesigners)
#include "tst_tsqldesigners.moc"
