// The Firebird view, trigger, procedure and external-function designers on the live Firebird 3
// server, in a database file the test creates and drops: each opens from the main window's tree
// on an object with a hostile name, a save with nothing changed changes nothing, an edit saved
// reloads equal, a save the server refuses keeps the old object with its grants, Run shows the
// results of a selectable and an executable procedure, and closing a page during a run stops
// and waits for it.

#include "../../shell/profiles.h"
#include "../../shell/treetexts.h"
#include "../../support/liveconnection.h"
#include "../../support/modalanswers.h"
#include "../../support/settingsfiles.h"
#include "controls/MLogTree.h"
#include "controls/MSynEdit.h"
#include "controls/MTreeView.h"
#include "core/mconnection.h"
#include "data/parametersdlg.h"
#include "dbms/firebird/firebirddesignprocfrm.h"
#include "dbms/firebird/firebirddesigntriggerfrm.h"
#include "dbms/firebird/firebirddesignviewfrm.h"
#include "dbms/firebird/firebirdudfsettingfrm.h"
#include "platform/dataset/field.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/routineresultpane.h"
#include "shell/designer/syneditfrm.h"
#include "shell/designer/viewdatapane.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodetabsheet.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>
#include <memory>

using namespace TestSupport;

namespace
{

// Quotes, a ";", a comment mark and lower case: every statement must quote them.
const QString TableName = QStringLiteral("Tab 'q' \"x\";");
// Holds a terminator and a comment mark: a script split without regard for quotes would cut the
// name in two and lose what follows it.
const QString ViewName = QStringLiteral("Vw 'a' \"b\"; --c");
const QString TriggerName = QStringLiteral("Tg 'a' \"b\";");
const QString ProcName = QStringLiteral("Pr 'e' \"x\";");
const QString SelectName = QStringLiteral("Sel 'e' \"x\"");
const QString SlowName = QStringLiteral("Slow 'e'");
const QString FunctionName = QStringLiteral("Fn 'a' \"b\"");
const QString RichName = QStringLiteral("Rich 'p'");
// Starts as an ON CONNECT trigger with an empty body, so it can fire for later sessions without
// effect. triggerKindChange turns it into an insert trigger on TableName.
const QString DbTriggerName = QStringLiteral("Conn 't' \"x\"");

// Gives the name as an identifier for use in statements. To compare a name with a column of a
// system table use Lit, because there the name is data and is stored without its quotes.
QString Q(const QString &Name)
{
    return QuoteName(Name, DatabaseKind::Firebird);
}

// Gives a string literal with the quotes inside it escaped. The queries on the RDB$ tables need it
// because the object names hold apostrophes.
QString Lit(const QString &Text)
{
    return u'\'' + EscapeSQLString(Text, DatabaseKind::Firebird) + u'\'';
}

// What the server holds of an object, to see that a save changed nothing.
// UsersOnly leaves out grants to routines, triggers and views.
QStringList Grantees(TMConnection &Conn, const QString &Name, bool UsersOnly = false)
{
    // RDB$RELATION_NAME holds the name of a granted procedure as well as that of a view, so one
    // query serves both. The current user is left out because the owner's own privileges come with
    // creating the object. The fixed order lets two results be compared as lists.
    return queryRows(Conn, QStringLiteral("SELECT TRIM(RDB$USER), RDB$PRIVILEGE, RDB$GRANT_OPTION, "
                                          "RDB$USER_TYPE FROM RDB$USER_PRIVILEGES WHERE "
                                          "RDB$RELATION_NAME=%1 AND RDB$USER <> CURRENT_USER %2 "
                                          "ORDER BY 1, 2")
                               .arg(Lit(Name), UsersOnly ? QStringLiteral("AND RDB$USER_TYPE IN "
                                                                          "(8, 13)")
                                                         : QString()));
}

// Source and comment come back as one text, so a single comparison covers both. COALESCE is needed
// because joining a null to a string gives null, and a view without a comment would then lose its
// source from the result too.
QString ViewSource(TMConnection &Conn)
{
    return queryRows(Conn, QStringLiteral("SELECT RDB$VIEW_SOURCE || '|' || "
                                          "COALESCE(RDB$DESCRIPTION, '') FROM RDB$RELATIONS "
                                          "WHERE RDB$RELATION_NAME=%1")
                               .arg(Lit(ViewName)))
        .join(u'\n');
}

// Reads the body alone: parameters, comment and grants are not part of it, so tests that care for
// those compare them separately.
QString ProcedureSource(TMConnection &Conn, const QString &Name)
{
    return queryRows(Conn, QStringLiteral("SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES "
                                          "WHERE RDB$PROCEDURE_NAME=%1")
                               .arg(Lit(Name)))
        .join(u'\n');
}

// The sequence is the trigger's POSITION. With it in the text, a save that altered the position
// but not the body would show as a difference.
QString TriggerSource(TMConnection &Conn)
{
    return queryRows(Conn, QStringLiteral("SELECT RDB$TRIGGER_SOURCE || '|' || "
                                          "RDB$TRIGGER_SEQUENCE FROM RDB$TRIGGERS "
                                          "WHERE RDB$TRIGGER_NAME=%1")
                               .arg(Lit(TriggerName)))
        .join(u'\n');
}

// Fills the parameters dialog's rows with Values and presses OK.
struct ParameterValues {
    // Must be built before Run() is called, since Run() asks for the values in a modal dialog and
    // the answer has to be waiting by then. Values is captured by value, so the list may be a
    // temporary.
    explicit ParameterValues(QStringList Values)
        : answer([Values](TParametersDialog *Dialog) {
              // Stops at the shorter of the two lists: surplus values are ignored, and editors
              // without a value keep what the dialog put there. An editor that is no combo box
              // still uses up its index, so its value is passed over and the following ones stay
              // in step.
              for (int i = 0; i < Values.size() && i < Dialog->Editors.size(); ++i)
                  if (auto *combo = qobject_cast<QComboBox *>(Dialog->Editors[i]))
                      combo->setEditText(Values[i]);
              Dialog->OKBtn->click();
          })
    {
    }
    ModalAnswer<TParametersDialog> answer;
};

} // namespace

// The slots run in the order of their declaration on one database that initTestCase fills once, so
// later slots meet what earlier ones saved. Each slot gets its own main window and settings from
// init. The designers opened from the tree work on the window's session, while the checks read the
// server through m_conn, so a save has to be committed before a check can see it.
class TestFirebirdDesignersLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void viewDesigner();
    void viewRecreateGivesGrantsBack();
    void viewColumnListIsKept_data();
    void viewColumnListIsKept();
    void triggerDesigner();
    void procedureDesigner();
    void procedureRun();
    void functionDesigner();
    void closingDuringRunStopsAndWaits();
    void procedureCreateScriptRecreatesEqual();
    void triggerKindChange();
    void viewPreview();
    void saveAsCopies();
    void newTriggerAndProcedure();

private:
    // Opens the object's designer from the tree under Folder; null (the test failed) otherwise.
    template <class Frame> Frame *OpenFromTree(const QString &Folder, const QString &Name);

    // The tests' own session: it creates the database and its objects, reads back what the
    // designers saved, and drops the database at the end.
    TMConnection m_conn;
    // The server's setting with the database replaced by the one created here; init writes it as
    // the profile the window connects with.
    LiveSetting m_live;
    // Declared before m_form, since members are destroyed in reverse order and the window has to
    // go before the settings it was built on.
    std::unique_ptr<TestWindowSettings> m_settings;
    std::unique_ptr<TMainForm> m_form;
};

void TestFirebirdDesignersLive::initTestCase()
{
    QUORNELL_REQUIRE_LIVE(fb, Server::Firebird);
    // Copied first and then given the new database, so that host and login stay those of the
    // configured server.
    m_live = fb;
    m_live.database =
        connectNewFirebirdDatabase(m_conn, fb, uniqueName(QStringLiteral("fbdesigners")));
    // The order matters: the table comes before the view and trigger that use it, and the view and
    // procedure before the grants that name them. The procedures cover three ways of running:
    // ProcName has no SUSPEND and gives one output row, SelectName suspends a row for each step,
    // and SlowName counts to two billion so that a run can be interrupted. In ProcName B comes
    // before A because a parameter with a default may not be followed by one without.
    const QStringList setup{
        QStringLiteral("CREATE TABLE %1 (ID INTEGER, AMOUNT NUMERIC(9,2))").arg(Q(TableName)),
        QStringLiteral("CREATE VIEW %1 AS SELECT ID, AMOUNT FROM %2")
            .arg(Q(ViewName), Q(TableName)),
        QStringLiteral("COMMENT ON VIEW %1 IS 'view''s note'").arg(Q(ViewName)),
        QStringLiteral("GRANT SELECT ON %1 TO BOB").arg(Q(ViewName)),
        QStringLiteral("GRANT SELECT, UPDATE ON %1 TO EVE WITH GRANT OPTION").arg(Q(ViewName)),
        QStringLiteral("CREATE TRIGGER %1 FOR %2 BEFORE INSERT POSITION 2 AS BEGIN NEW.ID = "
                       "COALESCE(NEW.ID, 0); END")
            .arg(Q(TriggerName), Q(TableName)),
        QStringLiteral("CREATE PROCEDURE %1 (B NUMERIC(9,2), A INTEGER = 5) RETURNS (R "
                       "NUMERIC(9,2)) AS\nBEGIN\n  R = A + B;\nEND")
            .arg(Q(ProcName)),
        QStringLiteral("COMMENT ON PROCEDURE %1 IS 'adds'").arg(Q(ProcName)),
        QStringLiteral("GRANT SELECT ON %1 TO PROCEDURE %2").arg(Q(ViewName), Q(ProcName)),
        QStringLiteral("GRANT EXECUTE ON PROCEDURE %1 TO BOB").arg(Q(ProcName)),
        QStringLiteral("CREATE PROCEDURE %1 (N INTEGER) RETURNS (I INTEGER) AS\nBEGIN\n  I = 1;\n"
                       "  WHILE (I <= N) DO\n  BEGIN\n    SUSPEND;\n    I = I + 1;\n  END\nEND")
            .arg(Q(SelectName)),
        QStringLiteral("CREATE PROCEDURE %1 RETURNS (I BIGINT) AS\nBEGIN\n  I = 0;\n"
                       "  WHILE (I < 2000000000) DO I = I + 1;\nEND")
            .arg(Q(SlowName)),
        QStringLiteral("DECLARE EXTERNAL FUNCTION %1 INTEGER RETURNS INTEGER BY VALUE "
                       "ENTRY_POINT 'IB_UDF_abs' MODULE_NAME 'ib_udf'")
            .arg(Q(FunctionName)),
        QStringLiteral("COMMENT ON EXTERNAL FUNCTION %1 IS 'abs'").arg(Q(FunctionName)),
        QStringLiteral("CREATE DOMAIN \"D'om\" AS VARCHAR(5)"),
        QStringLiteral("CREATE PROCEDURE %1 (N NUMERIC(4,2), F BOOLEAN, W VARCHAR(10) CHARACTER "
                       "SET WIN1252 NOT NULL COLLATE WIN_PTBR, D \"D'om\", TD TYPE OF \"D'om\", "
                       "BL BLOB SUB_TYPE 1 SEGMENT SIZE 80, C CHAR(3) = 'a''b', "
                       "\"low er\" DECIMAL(18,4) DEFAULT 1.5) RETURNS (R BIGINT, T TIMESTAMP) AS\n"
                       "BEGIN\n  R = 1;\n  T = CURRENT_TIMESTAMP;\nEND")
            .arg(Q(RichName)),
        QStringLiteral("CREATE TRIGGER %1 ACTIVE ON CONNECT AS BEGIN END").arg(Q(DbTriggerName)),
    };
    // Sent one statement at a time, so the semicolons in names and bodies need no script splitting
    // here.
    for (const QString &statement : setup)
        m_conn.ExecuteSQL(statement);
}

void TestFirebirdDesignersLive::cleanupTestCase()
{
    // This runs even when initTestCase was skipped or failed before it connected, and then there
    // is no database to drop. DROP DATABASE takes the database of the session that sends it; the
    // windows of the slots are already gone by now.
    if (m_conn.Connected())
        m_conn.ExecuteSQL(QStringLiteral("DROP DATABASE"));
}

void TestFirebirdDesignersLive::init()
{
    // Settings, profile and window are made in this order: the window is built last so that the
    // profile named fb, which OpenFromTree looks for in its tree, is already written.
    m_settings = std::make_unique<TestWindowSettings>();
    QVERIFY(m_settings->LoadError.isEmpty());
    writeProfiles({{QStringLiteral("fb"), QStringLiteral("firebird-1.5"), m_live}});
    m_form = std::make_unique<TMainForm>();
}

void TestFirebirdDesignersLive::cleanup()
{
    // The reverse of init: the window goes before its settings. A slot may already have closed the
    // window itself, and then the first reset does nothing. This also runs when a check ended the
    // slot early.
    m_form.reset();
    m_settings.reset();
}

// Goes down the tree from the connection to the folder to the object, expanding each parent before
// its child is looked for. A step that fails returns null, and callers check the pointer before
// they use it.
template <class Frame>
Frame *TestFirebirdDesignersLive::OpenFromTree(const QString &Folder, const QString &Name)
{
    QTreeWidgetItem *connection = FindConnectionNode(QStringLiteral("fb"), m_form->ObjectsTree);
    if (!connection || !m_form->ExpandNode(connection, true))
        return nullptr;
    QTreeWidgetItem *folder = child(connection, Folder);
    if (!folder || !m_form->ExpandNode(folder, false))
        return nullptr;
    // The tree shows the name as the server stores it, so it is searched without quoting.
    QTreeWidgetItem *node = child(folder, Name);
    if (!node)
        return nullptr;
    // In place before the page opens, so that errors reported while the object loads are collected
    // and can be printed.
    DialogAnswers answers;
    TNodeTabSheet *page = m_form->OpenObjectPage(folder, node, QString(), 0);
    if (!answers.Errors().isEmpty() || !page) {
        qWarning() << answers.Errors();
        return nullptr;
    }

    // Gives null when the page holds another kind of frame, so a wrong designer fails the caller's
    // check as a missing one does.
    return dynamic_cast<Frame *>(page->Frame());
}

// Goes through a load, a save without changes, a good save and a refused one on the same page. The
// grants are read once at the start and compared after each save.
void TestFirebirdDesignersLive::viewDesigner()
{
    auto *designer = OpenFromTree<TFirebirdDesignViewFrame>(QStringLiteral("Views"), ViewName);
    QVERIFY(designer);
    QCOMPARE(designer->LoadedInfo.Name, ViewName);
    QCOMPARE(designer->DefinitionText(), QStringLiteral("SELECT ID, AMOUNT FROM ") + Q(TableName));
    QCOMPARE(designer->ComFrm->CommentEdit->toPlainText(), QStringLiteral("view's note"));
    const QStringList grants = Grantees(m_conn, ViewName);
    // One row per privilege: SELECT for BOB, SELECT and UPDATE for EVE, and SELECT for the
    // procedure.
    QCOMPARE(grants.size(), 4);
    // BOB, EVE and the owner; the procedure's grant is no user's.
    QCOMPARE(designer->LoadedInfo.Privileges.size(), 3);

    // Nothing changed: nothing to run, and the server keeps its view.
    const QString before = ViewSource(m_conn);
    // An empty list means that the editors and LoadedInfo agree. The other tests use the same call
    // to show that loading alone makes no difference.
    QCOMPARE(designer->GenerateSQL(ViewName, false, false), QStringList());
    // The editor's change handler is called by hand with the text left as it was, so the save
    // below is asked for with nothing to write.
    designer->SynEditChange();
    {
        // Lives for one save only, so Errors() holds the messages of that save and not those of an
        // earlier step.
        DialogAnswers answers;
        QVERIFY(designer->SaveBtnClick());
        QCOMPARE(answers.Errors(), QStringList());
    }
    QCOMPARE(ViewSource(m_conn), before);
    QCOMPARE(Grantees(m_conn, ViewName), grants);

    // A new definition alters the view: the comment and every grant stay, the procedure's too.
    designer->DefinitionFrame->SynEdit->setText(
        QStringLiteral("SELECT ID, AMOUNT, 1 AS \"one;\"\nFROM %1;;").arg(Q(TableName)));
    {
        DialogAnswers answers;
        QVERIFY(designer->SaveBtnClick());
        QCOMPARE(answers.Errors(), QStringList());
    }
    QVERIFY(!designer->GetModified());
    QCOMPARE(Grantees(m_conn, ViewName), grants);
    TFirebirdViewInfo reloaded;
    QVERIFY(LoadFirebirdViewInfo(&m_conn, ViewName, reloaded));
    // The two semicolons typed at the end are cut off, while the one inside the quoted column name
    // "one;" stays.
    QCOMPARE(reloaded.Definition,
             QStringLiteral("SELECT ID, AMOUNT, 1 AS \"one;\"\nFROM %1").arg(Q(TableName)));
    QCOMPARE(reloaded.Comment, QStringLiteral("view's note"));
    // The page's state after the save has to match what a separate session reads, or the next save
    // would compare with something the server does not hold.
    QVERIFY(reloaded == designer->LoadedInfo);
    QCOMPARE(designer->GenerateSQL(ViewName, false, false), QStringList());

    // A definition the server refuses leaves the view and its grants as they were.
    const QString saved = ViewSource(m_conn);
    designer->DefinitionFrame->SynEdit->setText(QStringLiteral("SELECT NOPE FROM NOWHERE"));
    {
        DialogAnswers answers;
        QVERIFY(!designer->SaveBtnClick());
        QCOMPARE(answers.Errors().size(), 1);
    }
    // The page stays modified after a refusal, so the text is still there to be corrected and
    // saved again.
    QVERIFY(designer->GetModified());
    QCOMPARE(ViewSource(m_conn), saved);
    QCOMPARE(Grantees(m_conn, ViewName), grants);
}

// Before ODS 11.2 a changed view is re-created: its comment and its users' grants come back in
// the same unit.
void TestFirebirdDesignersLive::viewRecreateGivesGrantsBack()
{
    // A view of its own, with grants to users only, so ViewName and the procedure's grant on it
    // are not touched by the re-creation.
    const QString name = QStringLiteral("Old 'v' \"w\"");
    m_conn.ExecuteSQL(
        QStringLiteral("CREATE VIEW %1 AS SELECT ID FROM %2").arg(Q(name), Q(TableName)));
    m_conn.ExecuteSQL(QStringLiteral("COMMENT ON VIEW %1 IS 'kept'").arg(Q(name)));
    m_conn.ExecuteSQL(QStringLiteral("GRANT SELECT ON %1 TO BOB").arg(Q(name)));
    m_conn.ExecuteSQL(
        QStringLiteral("GRANT SELECT, DELETE ON %1 TO EVE WITH GRANT OPTION").arg(Q(name)));
    const QStringList grants = Grantees(m_conn, name);
    TFirebirdViewInfo loaded;
    QVERIFY(LoadFirebirdViewInfo(&m_conn, name, loaded));
    TFirebirdViewInfo edited = loaded;
    edited.Definition = QStringLiteral("SELECT ID, AMOUNT FROM %1").arg(Q(TableName));
    // 11001000 is passed in place of the live server's version and lies below
    // FirebirdAlterViewVersion. This makes the generator take the re-create path on a server that
    // could alter the view.
    const QStringList script = GenerateFirebirdViewSQL(edited, loaded, 11001000);
    QCOMPARE(script.first(), QStringLiteral("RECREATE VIEW ") + Q(name) + QStringLiteral(" AS"));
    // The script is split at ";" although the view's name is quoted and its comment and grants
    // follow as further statements. It runs as one unit, so the view is not left without its
    // grants in between.
    m_conn.ExecuteScriptAsUnit(script.join(u'\n'), QStringLiteral(";"));
    TFirebirdViewInfo reloaded;
    QVERIFY(LoadFirebirdViewInfo(&m_conn, name, reloaded));
    QVERIFY(reloaded == edited);
    QCOMPARE(Grantees(m_conn, name), grants);

    // A definition the server refuses: the unit is undone, the view keeps everything.
    TFirebirdViewInfo broken = reloaded;
    // Generated against reloaded, the state the server holds after the first script; loaded still
    // has the old definition.
    broken.Definition = QStringLiteral("SELECT NOPE FROM %1").arg(Q(TableName));
    QVERIFY_THROWS_EXCEPTION(
        std::exception,
        m_conn.ExecuteScriptAsUnit(GenerateFirebirdViewSQL(broken, reloaded, 11001000).join(u'\n'),
                                   QStringLiteral(";")));
    // Read into a fresh object, so the comparison shows the server's state and not what the failed
    // script was built from.
    TFirebirdViewInfo kept;
    QVERIFY(LoadFirebirdViewInfo(&m_conn, name, kept));
    QVERIFY(kept == reloaded);
    QCOMPARE(Grantees(m_conn, name), grants);
    m_conn.ExecuteSQL(QStringLiteral("DROP VIEW ") + Q(name));
}

// A view's column list names its columns: an alter, a re-create and a create under another
// name keep it; the designer shows it, and a save with nothing changed runs nothing.
void TestFirebirdDesignersLive::viewColumnListIsKept_data()
{
    // An empty newName keeps the view's name and generates a change for the given version. Any
    // other name generates a create.
    QTest::addColumn<QString>("newName");
    QTest::addColumn<int>("version");
    QTest::newRow("alter") << QString() << FirebirdAlterViewVersion;
    QTest::newRow("recreate before ODS 11.2") << QString() << 11001000;
    // The version has no effect in this row, because the create script is generated without one.
    QTest::newRow("save as") << QStringLiteral("V_COLS copy") << FirebirdAlterViewVersion;
}

void TestFirebirdDesignersLive::viewColumnListIsKept()
{
    QFETCH(QString, newName);
    QFETCH(int, version);
    const QString name = QStringLiteral("V_COLS");
    m_conn.ExecuteSQL(QStringLiteral("CREATE VIEW V_COLS (A, \"b;B\") AS SELECT ID, AMOUNT "
                                     "FROM %1")
                          .arg(Q(TableName)));
    // Reads the column names in their position order, since the comparison below also checks the
    // order. TRIM takes off the padding of the system table's fixed-length names.
    auto columns = [this](const QString &View) {
        return queryRows(m_conn, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM "
                                                "RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME=%1 "
                                                "ORDER BY RDB$FIELD_POSITION")
                                     .arg(Lit(View)));
    };
    // The names as the server stores them, without quotes.
    const QStringList declared{"A", "b;B"};
    QCOMPARE(columns(name), declared);

    auto *designer = OpenFromTree<TFirebirdDesignViewFrame>(QStringLiteral("Views"), name);
    QVERIFY(designer);
    // A is a plain name and needs no quotes; b;B has a lower case letter and a semicolon and is
    // shown quoted.
    QCOMPARE(designer->ColumnsEdit->text(), QStringLiteral("A, \"b;B\""));
    QCOMPARE(designer->GenerateSQL(name, false, false), QStringList());

    // The page is used for loading only. The scripts are generated from the info objects, so that
    // the version can be chosen freely.
    TFirebirdViewInfo loaded = designer->LoadedInfo;
    QCOMPARE(loaded.Columns, declared);
    TFirebirdViewInfo edited = loaded;
    // AMOUNT * 2 is an expression and has no name of its own, so the server refuses this SELECT as
    // a view unless the script carries the column list.
    edited.Definition = QStringLiteral("SELECT ID, AMOUNT * 2 FROM %1").arg(Q(TableName));
    QStringList script;
    if (newName.isEmpty()) {
        script = GenerateFirebirdViewSQL(edited, loaded, version);
    } else {
        edited.Name = newName;
        script = GenerateFirebirdViewCreateSQL(edited);
    }
    m_conn.ExecuteScriptAsUnit(script.join(u'\n'), QStringLiteral(";"));
    const QString saved = newName.isEmpty() ? name : newName;
    QCOMPARE(columns(saved), declared);
    TFirebirdViewInfo reloaded;
    QVERIFY(LoadFirebirdViewInfo(&m_conn, saved, reloaded));
    QCOMPARE(reloaded.Columns, declared);
    QCOMPARE(reloaded.Definition, edited.Definition);

    // Closes the window's session before the drops, since Firebird can refuse to drop an object
    // another session is using.
    m_form.reset();
    // The slot runs once for each data row and begins with CREATE VIEW V_COLS, so both the view
    // and its copy have to be gone before the next row.
    if (!newName.isEmpty())
        m_conn.ExecuteSQL(QStringLiteral("DROP VIEW ") + Q(newName));
    m_conn.ExecuteSQL(QStringLiteral("DROP VIEW ") + Q(name));
}

void TestFirebirdDesignersLive::triggerDesigner()
{
    auto *designer =
        OpenFromTree<TFirebirdDesignTriggerFrame>(QStringLiteral("Triggers"), TriggerName);
    QVERIFY(designer);
    QCOMPARE(designer->LoadedInfo.TableName, TableName);
    QCOMPARE(designer->OnTableComboBox->currentText(), TableName);
    // These are the values of the CREATE TRIGGER in initTestCase. It names no state, and a trigger
    // created that way is active.
    QCOMPARE(designer->TriggerTimeComboBox->currentText(), QStringLiteral("BEFORE"));
    QVERIFY(designer->InsertCheckBox->isChecked());
    QVERIFY(!designer->UpdateCheckBox->isChecked());
    QCOMPARE(designer->PositionEdit->value(), 2);
    QVERIFY(designer->ActiveCheckBox->isChecked());
    // The server keeps the AS of "AS BEGIN ...": the body starts at BEGIN.
    QCOMPARE(designer->GetBody(), QStringLiteral("BEGIN NEW.ID = COALESCE(NEW.ID, 0); END"));
    QCOMPARE(designer->GenerateSQL(TriggerName, false, false), QStringList());

    // Body, position and comment saved; the reload shows the same.
    designer->DefinitionFrame->SynEdit->setText(
        QStringLiteral("BEGIN\n  NEW.ID = COALESCE(NEW.ID, 7);\nEND"));
    // Changed from 2 to 4 together with the body and a comment holding an apostrophe, so a single
    // save has to carry three kinds of change.
    designer->PositionEdit->setValue(4);
    designer->ComFrm->CommentEdit->setPlainText(QStringLiteral("it's"));
    {
        DialogAnswers answers;
        QVERIFY(designer->SaveBtnClick());
        QCOMPARE(answers.Errors(), QStringList());
    }
    TFirebirdTriggerInfo reloaded;
    QVERIFY(LoadFirebirdTriggerInfo(&m_conn, TriggerName, reloaded));
    // The server keeps the body without the statement's closing ";".
    QCOMPARE(reloaded.Source, QStringLiteral("BEGIN\n  NEW.ID = COALESCE(NEW.ID, 7);\nEND"));
    QCOMPARE(reloaded.Position, 4);
    QCOMPARE(reloaded.Comment, QStringLiteral("it's"));
    // Both sides come from loads after the save, one by the page and one through m_conn.
    QVERIFY(reloaded == designer->LoadedInfo);
    QCOMPARE(designer->GenerateSQL(TriggerName, false, false), QStringList());

    // A body the server refuses leaves the trigger as it was.
    const QString saved = TriggerSource(m_conn);
    // The syntax is right but the table has no column NOPE, so it is the server that refuses the
    // body. The text in saved holds position 4 from the save above, and a lost position would show
    // as well.
    designer->DefinitionFrame->SynEdit->setText(QStringLiteral("BEGIN\n  NEW.NOPE = 1;\nEND"));
    {
        DialogAnswers answers;
        QVERIFY(!designer->SaveBtnClick());
        QCOMPARE(answers.Errors().size(), 1);
    }
    QCOMPARE(TriggerSource(m_conn), saved);
}

// Same course as viewDesigner: load, good save, refused save, with the grants compared after each.
void TestFirebirdDesignersLive::procedureDesigner()
{
    auto *designer =
        OpenFromTree<TFirebirdDesignProcedureFrame>(QStringLiteral("Procedures"), ProcName);
    QVERIFY(designer);
    // Default with its blank, NUMERIC from scale -2.
    QCOMPARE(designer->ParameterEdit->text(),
             QStringLiteral("\"B\" NUMERIC(9,2),\"A\" INTEGER = 5"));
    QCOMPARE(designer->ReturnTypeComboBox->currentText(), QStringLiteral("\"R\" NUMERIC(9,2)"));
    QCOMPARE(designer->GetBody(), QStringLiteral("BEGIN\n  R = A + B;\nEND"));
    QCOMPARE(designer->ComFrm->CommentEdit->toPlainText(), QStringLiteral("adds"));
    // Two questions joined by "or", because a tab widget hides the pages that are not current:
    // isVisibleTo alone would fail while another tab is in front, although the Security tab is
    // there.
    QVERIFY(
        designer->SecurityTab->isVisibleTo(designer) ||
        designer->PageControl->isTabVisible(designer->PageControl->indexOf(designer->SecurityTab)));
    QCOMPARE(designer->GenerateSQL(ProcName, false, false), QStringList());
    const QStringList grants = Grantees(m_conn, ProcName);
    // The EXECUTE given to BOB. The procedure's own SELECT on the view is listed under the view
    // and does not appear here.
    QCOMPARE(grants.size(), 1);

    // procedureRun looks for the "+ 1" of this body to decide which sum to expect, so the two have
    // to be changed together.
    designer->DefinitionFrame->SynEdit->setText(QStringLiteral("BEGIN\n  R = A + B + 1;\nEND"));
    {
        DialogAnswers answers;
        QVERIFY(designer->SaveBtnClick());
        QCOMPARE(answers.Errors(), QStringList());
    }
    TFirebirdProcedureInfo reloaded;
    // The last argument is false for a procedure and true for an external function; the function
    // tests pass true.
    QVERIFY(LoadFirebirdProcedureInfo(&m_conn, ProcName, reloaded, false));
    QCOMPARE(reloaded.Source, QStringLiteral("BEGIN\n  R = A + B + 1;\nEND"));
    QVERIFY(reloaded == designer->LoadedInfo);
    QCOMPARE(Grantees(m_conn, ProcName), grants);
    QCOMPARE(designer->GenerateSQL(ProcName, false, false), QStringList());

    // A body with a syntax error: the old procedure and its grants stay.
    const QString saved = ProcedureSource(m_conn, ProcName);
    // The assignment has no right side, so the server cannot compile the new body.
    designer->DefinitionFrame->SynEdit->setText(QStringLiteral("BEGIN\n  R = ;\nEND"));
    {
        DialogAnswers answers;
        QVERIFY(!designer->SaveBtnClick());
        QCOMPARE(answers.Errors().size(), 1);
    }
    QVERIFY(designer->GetModified());
    QCOMPARE(ProcedureSource(m_conn, ProcName), saved);
    QCOMPARE(Grantees(m_conn, ProcName), grants);
}

void TestFirebirdDesignersLive::procedureRun()
{
    // Executable: the output row of EXECUTE PROCEDURE.
    auto *designer =
        OpenFromTree<TFirebirdDesignProcedureFrame>(QStringLiteral("Procedures"), ProcName);
    QVERIFY(designer);
    // The body has no SUSPEND, so the designer has to run it with EXECUTE PROCEDURE and not select
    // from it.
    QVERIFY(!designer->LoadedInfo.Selectable);
    {
        // The values follow the declared order, B before A: 2.25 goes to B, and 3 replaces the
        // default 5 of A.
        ParameterValues values({QStringLiteral("2.25"), QStringLiteral("3")});
        designer->Run();
        // The run goes on in the background after Run() returns. This wait keeps the event loop
        // turning until it ends, and fails after 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!designer->IsRunning(), 30000);
    }
    QCOMPARE(designer->ResultPane->ResultDataSets.size(), size_t(1));
    TMReadOnlyQuery *result = designer->ResultPane->ResultDataSets.front().get();
    result->First();
    // 3 + 2.25, plus one where the edit of procedureDesigner was saved before.
    const double added = designer->LoadedInfo.Source.contains(QLatin1String("+ 1")) ? 1 : 0;
    // 6.25 when procedureDesigner ran before in the same database, 5.25 when this slot is run
    // alone.
    QCOMPARE(result->Fields()[0]->AsString().toDouble(), 5.25 + added);

    // Selectable: every row it suspends.
    auto *selectable =
        OpenFromTree<TFirebirdDesignProcedureFrame>(QStringLiteral("Procedures"), SelectName);
    QVERIFY(selectable);
    QVERIFY(selectable->LoadedInfo.Selectable);
    {
        ParameterValues values({QStringLiteral("4")});
        selectable->Run();
        QTRY_VERIFY_WITH_TIMEOUT(!selectable->IsRunning(), 30000);
    }
    QCOMPARE(selectable->ResultPane->ResultDataSets.size(), size_t(1));
    QStringList rows;
    TMReadOnlyQuery *set = selectable->ResultPane->ResultDataSets.front().get();
    for (set->First(); !set->Eof(); set->Next())
        rows << set->Fields()[0]->AsString();
    QCOMPARE(rows, (QStringList{"1", "2", "3", "4"}));
}

void TestFirebirdDesignersLive::functionDesigner()
{
    // External functions open in the procedure frame too; it is the UDFs folder that makes it take
    // the function look.
    auto *designer =
        OpenFromTree<TFirebirdDesignProcedureFrame>(QStringLiteral("UDFs"), FunctionName);
    QVERIFY(designer);
    QVERIFY(designer->IsFunction());
    QVERIFY(!designer->PageControl->isTabVisible(
        designer->PageControl->indexOf(designer->SecurityTab)));
    // A parameter of an external function has no name, so the text is the bare type.
    QCOMPARE(designer->ParameterEdit->text(), QStringLiteral("INTEGER"));
    QCOMPARE(designer->ReturnTypeComboBox->currentText(), QStringLiteral("INTEGER"));
    QCOMPARE(designer->UDFFrame->GetLibraryName(), QStringLiteral("ib_udf"));
    QCOMPARE(designer->UDFFrame->GetEntryPoint(), QStringLiteral("IB_UDF_abs"));
    QCOMPARE(designer->UDFFrame->GetReturnMechanism(), QStringLiteral("BY VALUE"));
    QCOMPARE(designer->GenerateSQL(FunctionName, false, false), QStringList());

    // Run selects the function with the value asked for; the server here has no UDF library,
    // so its error is what the Messages tab shows.
    {
        ParameterValues values({QStringLiteral("-5")});
        designer->Run();
        QTRY_VERIFY_WITH_TIMEOUT(!designer->IsRunning(), 30000);
    }
    // The failed run leaves no result set behind, so the error has to be looked for in the message
    // tree.
    QVERIFY(designer->ResultPane->ResultDataSets.empty());
    const QString log = designer->ResultPane->GetMsgTree()->GetAllText();
    // Only a fragment of the server's message is compared; the whole log is printed if it is not
    // found.
    QVERIFY2(log.contains(QLatin1String("entrypoint")), qPrintable(log));

    // A changed return mechanism declares the function again, in one unit with its drop.
    designer->UDFFrame->SetReturnMechanism(QStringLiteral("BY REFERENCE"));
    // Changed together with the return mechanism: dropping the function takes its stored comment
    // away, so the script has to set the new one on the new declaration.
    designer->ComFrm->CommentEdit->setPlainText(QStringLiteral("abs'olute"));
    {
        DialogAnswers answers;
        QVERIFY(designer->SaveBtnClick());
        QCOMPARE(answers.Errors(), QStringList());
    }
    TFirebirdProcedureInfo reloaded;
    QVERIFY(LoadFirebirdProcedureInfo(&m_conn, FunctionName, reloaded, true));
    QCOMPARE(reloaded.ReturnMechanism, QStringLiteral("BY REFERENCE"));
    QCOMPARE(reloaded.Comment, QStringLiteral("abs'olute"));
    QVERIFY(reloaded == designer->LoadedInfo);
    QCOMPARE(designer->GenerateSQL(FunctionName, false, false), QStringList());

    // A declaration the server refuses: its drop is undone, the function stays.
    designer->ReturnTypeComboBox->setEditText(QStringLiteral("NO SUCH TYPE"));
    {
        DialogAnswers answers;
        QVERIFY(!designer->SaveBtnClick());
        QCOMPARE(answers.Errors().size(), 1);
    }
    TFirebirdProcedureInfo kept;
    QVERIFY(LoadFirebirdProcedureInfo(&m_conn, FunctionName, kept, true));
    // The function is back as the last good save left it, with BY REFERENCE and the new comment,
    // and not as initTestCase declared it.
    QVERIFY(kept == reloaded);
}

void TestFirebirdDesignersLive::closingDuringRunStopsAndWaits()
{
    auto *designer =
        OpenFromTree<TFirebirdDesignProcedureFrame>(QStringLiteral("Procedures"), SlowName);
    QVERIFY(designer);
    // Taken before the page is deleted, because designer cannot be used afterwards. The session
    // outlives the page and is queried again at the end.
    TMConnection *session = designer->Connection;
    designer->Run();
    QTRY_VERIFY_WITH_TIMEOUT(designer->IsRunning(), 10000);
    // Gives the statement time to be under way on the server. The check after it makes sure that
    // the run has not already ended, or the delete would have nothing to stop.
    QTest::qWait(300);
    QVERIFY(designer->IsRunning());
    // The page goes while its worker runs: the frame stops the worker and waits for it.
    QWidget *page = designer->parentWidget();
    QElapsedTimer timer;
    timer.start();
    // The frame is a child of the page, so its destructor runs inside this delete. The call
    // returns only when the worker has ended, and so the timer measures the stop and the wait
    // together.
    delete page;
    // Stop ends a statement within 2 s; generous for a busy machine.
    QVERIFY2(timer.elapsed() < 15000, qPrintable(QString::number(timer.elapsed())));
    // The session is free again.
    QCOMPARE(queryRows(*session, QStringLiteral("SELECT 1 FROM RDB$DATABASE")),
             QStringList{QStringLiteral("1")});
}

// What the loader makes of every kind of parameter, run as a create script under another name,
// gives a procedure that loads the same: types, scale, BOOLEAN, character set and collation,
// domains, NOT NULL and defaults.
void TestFirebirdDesignersLive::procedureCreateScriptRecreatesEqual()
{
    TFirebirdProcedureInfo rich;
    QVERIFY(LoadFirebirdProcedureInfo(&m_conn, RichName, rich, false));
    // Each default keeps the form in which it was declared: "=" for C and DEFAULT for the last
    // parameter. The apostrophe in 'a''b' stays doubled, so the text can go straight into a create
    // script.
    QCOMPARE(rich.Parameters,
             QStringLiteral("\"N\" NUMERIC(4,2),\"F\" BOOLEAN,"
                            "\"W\" VARCHAR(10) CHARACTER SET WIN1252 NOT NULL COLLATE WIN_PTBR,"
                            "\"D\" \"D'om\",\"TD\" TYPE OF \"D'om\","
                            "\"BL\" BLOB SUB_TYPE 1 SEGMENT SIZE 80,\"C\" CHAR(3) = 'a''b',"
                            "\"low er\" DECIMAL(18,4) DEFAULT 1.5"));
    QCOMPARE(rich.Returns, QStringLiteral("\"R\" BIGINT,\"T\" TIMESTAMP"));

    TFirebirdProcedureInfo copy = rich;
    // Only the name is changed, so the comparison below covers what the loader read of the
    // original.
    copy.Name = RichName + QStringLiteral(" copy");
    // The body is full of semicolons, so the script is split at "!!"; with ";" the procedure would
    // be cut off at its first statement.
    m_conn.ExecuteScriptAsUnit(GenerateFirebirdProcedureCreateSQL(copy, false).join(u'\n'),
                               QStringLiteral("!!"));
    TFirebirdProcedureInfo loaded;
    QVERIFY(LoadFirebirdProcedureInfo(&m_conn, copy.Name, loaded, false));
    copy.Privileges = loaded.Privileges; // the owner's, given by the server
    QVERIFY(loaded == copy);
    m_conn.ExecuteSQL(QStringLiteral("DROP PROCEDURE ") + Q(copy.Name));
}

// A trigger whose kind changes is dropped and created in one transaction: a create the server
// refuses keeps the old trigger.
void TestFirebirdDesignersLive::triggerKindChange()
{
    auto *designer =
        OpenFromTree<TFirebirdDesignTriggerFrame>(QStringLiteral("Triggers"), DbTriggerName);
    QVERIFY(designer);
    QVERIFY(designer->IsDatabaseTrigger());
    QVERIFY(!designer->OnTableComboBox->isVisibleTo(designer));
    QCOMPARE(designer->DatabaseEventComboBox->currentText(), QStringLiteral("CONNECT"));
    QCOMPARE(designer->GenerateSQL(DbTriggerName, false, false), QStringList());

    // Index 0 is the table kind. From here on the trigger differs from the loaded one in its kind,
    // which a save can carry out only by dropping and creating it.
    designer->TriggerTypeComboBox->setCurrentIndex(0);
    designer->OnTableComboBox->setEditText(QStringLiteral("NO SUCH TABLE"));
    designer->InsertCheckBox->setChecked(true);
    {
        DialogAnswers answers;
        QVERIFY(!designer->SaveBtnClick());
        QCOMPARE(answers.Errors().size(), 1);
    }
    TFirebirdTriggerInfo kept;
    // Loaded again from the server: the CONNECT trigger must still be there although its drop came
    // before the refused create.
    QVERIFY(LoadFirebirdTriggerInfo(&m_conn, DbTriggerName, kept));
    QCOMPARE(kept.TriggerType, DatabaseTrigger);
    QCOMPARE(kept.TriggerEvent, QStringLiteral("CONNECT"));

    // Only the table name is corrected; the kind and the checked event are still set from the
    // refused attempt, so the page has to have kept them.
    designer->OnTableComboBox->setEditText(TableName);
    {
        DialogAnswers answers;
        QVERIFY(designer->SaveBtnClick());
        QCOMPARE(answers.Errors(), QStringList());
    }
    TFirebirdTriggerInfo table;
    // Loaded under the same name: the trigger changes its kind but not its name.
    QVERIFY(LoadFirebirdTriggerInfo(&m_conn, DbTriggerName, table));
    QCOMPARE(table.TriggerType, TableTrigger);
    QCOMPARE(table.TableName, TableName);
    QCOMPARE(table.TriggerEvent, QStringLiteral("INSERT"));
    QVERIFY(table == designer->LoadedInfo);
}

// Preview runs the view's SELECT into the data grid below the editor.
void TestFirebirdDesignersLive::viewPreview()
{
    // The insert fires the BEFORE INSERT trigger on the table, whose COALESCE replaces a null ID
    // only, so the 7 given here arrives as it is.
    m_conn.ExecuteSQL(
        QStringLiteral("INSERT INTO %1 (ID, AMOUNT) VALUES (7, 1.25)").arg(Q(TableName)));
    auto *designer = OpenFromTree<TFirebirdDesignViewFrame>(QStringLiteral("Views"), ViewName);
    QVERIFY(designer);
    QVERIFY(!designer->ExplainBtn->defaultAction()->isVisible());
    QVERIFY(!designer->DataPane->DataVisible());
    // Only starts the query; the wait below lasts until the pane has stopped running.
    designer->PreviewBtnClick();
    QTRY_VERIFY_WITH_TIMEOUT(!designer->DataPane->Running(), 30000);
    QVERIFY(designer->DataPane->DataVisible());
    QVERIFY(designer->DataPane->DataSet);
    designer->DataPane->DataSet->First();
    // Makes sure there is a row before the field is read. ID is looked up by name, so the column
    // viewDesigner may have added makes no difference.
    QVERIFY(!designer->DataPane->DataSet->Eof());
    QCOMPARE(designer->DataPane->DataSet->FieldByName(QStringLiteral("ID"))->AsString(),
             QStringLiteral("7"));
}

// Save As creates a copy under the prompted name with the comment and every grant.
void TestFirebirdDesignersLive::saveAsCopies()
{
    // The same name the designer proposes, view name plus _COPY, which the check on Proposed below
    // confirms.
    const QString viewCopy = ViewName + QStringLiteral("_COPY");
    auto *view = OpenFromTree<TFirebirdDesignViewFrame>(QStringLiteral("Views"), ViewName);
    QVERIFY(view);
    {
        DialogAnswers answers;
        // Queued before the click, since Save As asks for the name while it runs.
        answers.Names.enqueue(viewCopy);
        QVERIFY(view->SaveAsBtnClick());
        QCOMPARE(answers.Errors(), QStringList());
        QCOMPARE(answers.Prompts.size(), 1);
        QCOMPARE(answers.Prompts[0].Caption, QStringLiteral("Enter View Name"));
        QCOMPARE(answers.Prompts[0].Proposed, viewCopy);
    }
    // The page has moved on to the copy, so ViewName is loaded separately for the comparison
    // below.
    QCOMPARE(view->GetObjectName(), viewCopy);
    // The original is read with UsersOnly because the procedure's grant is not copied. Three rows
    // are expected on both sides: SELECT for BOB, SELECT and UPDATE for EVE. The copy is read
    // without the filter, so a grant too many would show.
    QCOMPARE(Grantees(m_conn, viewCopy), Grantees(m_conn, ViewName, true));
    TFirebirdViewInfo original;
    TFirebirdViewInfo copy;
    QVERIFY(LoadFirebirdViewInfo(&m_conn, ViewName, original));
    QVERIFY(LoadFirebirdViewInfo(&m_conn, viewCopy, copy));
    QCOMPARE(copy.Definition, original.Definition);
    QCOMPARE(copy.Comment, original.Comment);

    const QString procCopy = ProcName + QStringLiteral("_COPY");
    auto *proc =
        OpenFromTree<TFirebirdDesignProcedureFrame>(QStringLiteral("Procedures"), ProcName);
    QVERIFY(proc);
    {
        DialogAnswers answers;
        answers.Names.enqueue(procCopy);
        QVERIFY(proc->SaveAsBtnClick());
        QCOMPARE(answers.Errors(), QStringList());
        QCOMPARE(answers.Prompts.value(0).Caption, QStringLiteral("Enter Procedure Name"));
    }
    // No filter is needed here, because the procedure's one grant is to a user.
    QCOMPARE(Grantees(m_conn, procCopy), Grantees(m_conn, ProcName));
    TFirebirdProcedureInfo procOriginal;
    TFirebirdProcedureInfo procLoaded;
    QVERIFY(LoadFirebirdProcedureInfo(&m_conn, ProcName, procOriginal, false));
    QVERIFY(LoadFirebirdProcedureInfo(&m_conn, procCopy, procLoaded, false));
    // The name is the one difference that is expected, so it is evened out before the whole
    // objects are compared.
    procLoaded.Name = procOriginal.Name;
    QVERIFY(procLoaded == procOriginal);

    // Closed before the drops for the same reason as in viewColumnListIsKept: its session has used
    // both copies.
    m_form.reset();
    m_conn.ExecuteSQL(QStringLiteral("DROP VIEW ") + Q(viewCopy));
    m_conn.ExecuteSQL(QStringLiteral("DROP PROCEDURE ") + Q(procCopy));
}

// New objects: the name prompt, the create script, and the page following the saved object.
void TestFirebirdDesignersLive::newTriggerAndProcedure()
{
    const QString triggerName = QStringLiteral("New 't' \"g\"");
    const QString procName = QStringLiteral("New 'p' \"r\"");
    // Built directly and not through the tree, so the frame works on m_conn itself and no main
    // window session is involved.
    TFirebirdDesignTriggerFrame trigger;
    trigger.SetConnection(&m_conn);
    trigger.SetObjectName(QStringLiteral("NEWTRIGGER"));
    // Connection, provisional name and the new flag are set before Open(), which then has no
    // stored object to load and fills the table list.
    trigger.SetIsNew(true);
    QVERIFY(trigger.Open());
    QVERIFY(trigger.OnTableComboBox->findText(TableName) >= 0);
    // Views belong in the list as well, since Firebird allows triggers on them.
    QVERIFY(trigger.OnTableComboBox->findText(ViewName) >= 0);
    trigger.OnTableComboBox->setEditText(TableName);
    trigger.TriggerTimeComboBox->setCurrentText(QStringLiteral("AFTER"));
    trigger.UpdateCheckBox->setChecked(true);
    trigger.DeleteCheckBox->setChecked(true);
    // OLD exists for UPDATE and DELETE but not for a pure insert trigger, so the body fits the two
    // events checked above.
    trigger.DefinitionFrame->SynEdit->setText(QStringLiteral("BEGIN\n  IF (OLD.ID < 0) THEN "
                                                             "EXIT;\nEND"));
    trigger.ComFrm->CommentEdit->setPlainText(QStringLiteral("new one"));
    {
        DialogAnswers answers;
        // Replaces the provisional NEWTRIGGER: the object is created under the name given to the
        // prompt.
        answers.Names.enqueue(triggerName);
        QVERIFY(trigger.SaveBtnClick());
        QCOMPARE(answers.Errors(), QStringList());
        QCOMPARE(answers.Prompts.value(0).Caption, QStringLiteral("Enter Trigger Name"));
    }
    // After the save the frame stands for a stored trigger, so a further save would change it and
    // not create it again.
    QVERIFY(!trigger.GetIsNew());
    TFirebirdTriggerInfo saved;
    QVERIFY(LoadFirebirdTriggerInfo(&m_conn, triggerName, saved));
    QCOMPARE(saved.TriggerTime, QStringLiteral("AFTER"));
    QCOMPARE(saved.TriggerEvent, QStringLiteral("UPDATE OR DELETE"));
    QCOMPARE(saved.TableName, TableName);
    QCOMPARE(saved.Comment, QStringLiteral("new one"));
    QVERIFY(saved == trigger.LoadedInfo);

    TFirebirdDesignProcedureFrame proc;
    proc.SetConnection(&m_conn);
    proc.SetObjectName(QStringLiteral("NEWPROCEDURE"));
    proc.SetIsNew(true);
    QVERIFY(proc.Open());
    proc.UpdateCommandStates();
    QVERIFY(!proc.RunBtn->defaultAction()->isEnabled());
    // The smallest body that counts as one, with no parameters, so this save rests on the defaults
    // of a new procedure.
    proc.DefinitionFrame->SynEdit->setText(QStringLiteral("BEGIN\nEND"));
    {
        DialogAnswers answers;
        answers.Names.enqueue(procName);
        QVERIFY(proc.SaveBtnClick());
        QCOMPARE(answers.Errors(), QStringList());
    }
    QVERIFY(!proc.GetIsNew());
    // The same frame that had Run disabled above has to offer it now, because the procedure is
    // stored and unmodified.
    proc.UpdateCommandStates();
    QVERIFY(proc.RunBtn->defaultAction()->isEnabled());
    QCOMPARE(ProcedureSource(m_conn, procName), QStringLiteral("BEGIN\nEND"));

    // The frames used m_conn itself, so there is no second session to close before these drops.
    m_conn.ExecuteSQL(QStringLiteral("DROP TRIGGER ") + Q(triggerName));
    m_conn.ExecuteSQL(QStringLiteral("DROP PROCEDURE ") + Q(procName));
}

// Runs the slots in their declared order, which the shared database depends on.
QTEST_MAIN(TestFirebirdDesignersLive)
#include "tst_firebirddesignerslive.moc"
