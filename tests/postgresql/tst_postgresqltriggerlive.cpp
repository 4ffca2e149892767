// The PostgreSQL trigger designer on the live server: opened from the tree on hostile names,
// a save without changes, re-creation that keeps arguments, WHEN, UPDATE OF columns and a
// constraint trigger's deferral, a save the server refuses halfway, and a new trigger.

#include "../shell/profiles.h"
#include "../support/liveconnection.h"
#include "../support/modalanswers.h"
#include "../support/settingsfiles.h"
#include "controls/MTreeView.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqldesigntriggerfrm.h"
#include "pgdesignerfixture.h"
#include "pgpagefixture.h"
#include "shell/designer/commentfrm.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodetabsheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

using namespace TestSupport;
using Frame = TPostgreSQLDesignTriggerFrame;

namespace
{

QString Q(const QString &Name)
{
    return QuoteName(Name, DatabaseKind::PostgreSQL);
}

// EscapeSQLString supplies only the body of the literal, so the enclosing single quotes are added
// here. Use this for values compared with catalogue columns and Q() for identifiers; the two are
// not interchangeable, because the fixture names contain both kinds of quote.
QString L(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, DatabaseKind::PostgreSQL) + u'\'';
}

// A schema with a table, a trigger function and a trigger whose names need quoting, the
// trigger with arguments, a WHEN condition and UPDATE OF columns.
struct TriggerObjects {
    // The statements run in dependency order: the schema first, then the tables and the function,
    // then the trigger that refers to them, and last the comment on that trigger. The name members
    // have default initialisers, so Table(), Function and Trigger are already usable in this body.
    explicit TriggerObjects(TMConnection &Conn)
        : Conn(Conn), Schema(uniqueName(QStringLiteral("pg\"tr'")))
    {
        Conn.ExecuteSQL("CREATE SCHEMA " + Q(Schema));
        Conn.ExecuteSQL("CREATE TABLE " + Table() + " (a int, \"b c\" text)");
        Conn.ExecuteSQL("CREATE TABLE " + Q(Schema) + ".other (a int)");
        Conn.ExecuteSQL("CREATE FUNCTION " + Q(Schema) + "." + Q(Function) +
                        "() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RETURN NEW; END$$");
        // The literal ')x(' puts unbalanced parentheses inside the condition, so finding the end
        // of WHEN by counting brackets without regard to strings would cut it short. The three
        // arguments cover a doubled quote, a backslash (the server receives z\w) and an empty
        // string.
        Conn.ExecuteSQL("CREATE TRIGGER " + Q(Trigger) + " BEFORE UPDATE OF a, \"b c\" ON " +
                        Table() +
                        " FOR EACH ROW WHEN (old.a IS DISTINCT FROM new.a AND new.\"b c\" <> "
                        "')x(') EXECUTE FUNCTION " +
                        Q(Schema) + "." + Q(Function) + "('x''y', 'z\\w', '')");
        Conn.ExecuteSQL("COMMENT ON TRIGGER " + Q(Trigger) + " ON " + Table() + " IS 'it''s'");
    }
    // CASCADE also takes the triggers, copies and constraint triggers that a test adds to the
    // schema, so tests need no clean-up of their own. The connection must still be alive here.
    ~TriggerObjects() { execQuietly(Conn, "DROP SCHEMA IF EXISTS " + Q(Schema) + " CASCADE"); }

    QString Table() const { return Q(Schema) + "." + Q(TableName); }

    // The server's own text of a trigger of the schema (its name written as <name>), its state
    // and comment; with Oid also its identity.
    QStringList Catalogue(const QString &Name, bool Oid = false) const
    {
        // Each row comes back as one string with its columns joined by '|', for example "CREATE
        // TRIGGER <name> ...|O|it's". The oid is put in front of the first column with a space, so
        // it adds no column. The name is replaced in its quoted form, which is how
        // pg_get_triggerdef prints it, and this lets a copy be compared with its original. The
        // LEFT JOIN keeps triggers without a comment, whose last part is then empty; classoid is
        // tested because an oid is unique only within its own catalogue.
        const QStringList rows = queryRows(
            Conn, QString(Oid ? "SELECT t.oid::text || ' ' || " : "SELECT ") +
                      "replace(pg_get_triggerdef(t.oid), " + L(Q(Name)) +
                      ", '<name>'), t.tgenabled, d.description FROM pg_trigger t JOIN pg_class c "
                      "ON c.oid=t.tgrelid JOIN pg_namespace n ON n.oid=c.relnamespace LEFT JOIN "
                      "pg_description d ON d.objoid=t.oid AND d.classoid='pg_trigger'::regclass "
                      "WHERE n.nspname=" +
                      L(Schema) + " AND t.tgname=" + L(Name));
        return rows;
    }

    TMConnection &Conn;
    const QString Schema;
    const QString TableName = QStringLiteral("t\"a'b");
    const QString Function = QStringLiteral("f'n\"");
    const QString Trigger = QStringLiteral("t\"r'g");
};

// An empty Name opens the page for a new trigger, as newTriggerAndConstraintCopy does.
std::unique_ptr<Frame> OpenDesigner(TMConnection &Conn, const QString &Schema, const QString &Name)
{
    return OpenPgDesigner<Frame>(Conn, Schema, Name, QStringLiteral("trigger1"));
}

} // namespace

// Qt Test runs the private slots as tests, apart from init and cleanup, which it calls around each
// one. So each test starts with its own TestAppSettings, and a test builds its own TriggerObjects.
class TestPostgreSQLTriggerLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_settings = std::make_unique<TestAppSettings>(); }
    void cleanup() { m_settings.reset(); }
    void opensFromTreeAndUnchangedSaveRunsNothing();
    void recreateKeepsEveryPart();
    void enableAndCommentInPlace();
    void refusedSaveKeepsOldTriggerAndEdits();
    void newTriggerAndConstraintCopy();

private:
    std::unique_ptr<TestAppSettings> m_settings;
    TempFolder m_folder;
};

void TestPostgreSQLTriggerLive::opensFromTreeAndUnchangedSaveRunsNothing()
{
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    writeProfiles({{"pg", "postgresql", live}});
    TMainForm form;
    QTreeWidgetItem *node = FindConnectionNode("pg", form.ObjectsTree);
    QVERIFY(node && form.ExpandNode(node, true));
    TMConnection *main = GetNodeData(node)->Connection();
    // Created before the Triggers branch is expanded, so the tree finds the objects when it reads
    // the server. Being declared after the form, it is also destroyed first, while the form's
    // connection still exists to drop the schema.
    TriggerObjects fx(*main);
    QTreeWidgetItem *triggers =
        ExpandPath(form, node, {"Databases", live.database, "Schemas", fx.Schema, "Triggers"});
    QVERIFY(triggers);
    QTreeWidgetItem *item = child(triggers, fx.Trigger);
    QVERIFY(item);

    DialogAnswers answers;
    TNodeTabSheet *page = form.OpenObjectPage(triggers, item, QString(), 0);
    QVERIFY(page);
    auto *f = qobject_cast<Frame *>(page->Frame());
    QVERIFY(f);
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(f->FireComboBox->currentText(), "BEFORE");
    QVERIFY(f->UpdateCheckBox->isChecked() && !f->InsertCheckBox->isChecked());
    QCOMPARE(f->UpdateOfEdit->text(), "\"a\", \"b c\"");
    QCOMPARE(f->OnTableComboBox->currentText(), fx.TableName);
    QCOMPARE(f->ForEachComboBox->currentText(), "ROW");
    // This is the server's rendering of the condition, with its added parentheses and ::text cast,
    // not the text the fixture sent.
    QCOMPARE(f->WhenEdit->text(),
             "((old.a IS DISTINCT FROM new.a) AND (new.\"b c\" <> ')x('::text))");
    // The function lives in the same schema as the trigger, and the schema box stays blank in that
    // case.
    QCOMPARE(f->FunctionSchemaComboBox->currentText(), QString());
    QVERIFY(f->FunctionComboBox->findText(fx.Function + "()") >= 0);
    QCOMPARE(f->FunctionComboBox->currentText(), fx.Function + "()");
    QCOMPARE(f->ArgumentsEdit->text(), "'x''y', 'z\\w', ''");
    QVERIFY(f->EnabledCheckBox->isChecked());
    QCOMPARE(f->ComFrm->CommentEdit->toPlainText(), "it's");
    QVERIFY(!f->GetModified());

    const QStringList before = fx.Catalogue(fx.Trigger, true);
    QCOMPARE(before.size(), 1);
    QCOMPARE(f->GenerateSQL(fx.Trigger, false, false), QStringList());
    // Switching off and on again leaves the values as they were but sets the modified flag, so the
    // save starts from a page marked as changed. The comparison below includes the oid, so a drop
    // and re-creation with an identical definition would still fail it.
    f->EnabledCheckBox->setChecked(false);
    f->EnabledCheckBox->setChecked(true);
    QVERIFY(f->GetModified());
    f->SaveBtnClick();
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(fx.Catalogue(fx.Trigger, true), before);
}

void TestPostgreSQLTriggerLive::recreateKeepsEveryPart()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    TriggerObjects fx(*conn);
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, fx.Trigger);
    QVERIFY(f);
    const QStringList before = fx.Catalogue(fx.Trigger);
    const QStringList withOid = fx.Catalogue(fx.Trigger, true);
    f->FireComboBox->setCurrentText("AFTER");
    // A newly created trigger starts enabled, so the disabled state has to be applied again after
    // the re-creation. The comment needs the same, since dropping a trigger removes its comment.
    f->EnabledCheckBox->setChecked(false);
    QVERIFY(f->GenerateSQL(fx.Trigger, false, false).value(0).startsWith("DROP TRIGGER"));
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(!f->GetModified());
    QStringList expected = before;
    // Only the timing and the state may differ: tgenabled is O for an enabled trigger and D for a
    // disabled one. Arguments, condition, column list and comment must match the earlier text
    // exactly.
    expected[0].replace(" BEFORE UPDATE ", " AFTER UPDATE ").replace("|O|", "|D|");
    QCOMPARE(fx.Catalogue(fx.Trigger), expected);
    // A different oid shows that the trigger really was dropped and created anew.
    QVERIFY(fx.Catalogue(fx.Trigger, true) != withOid);
    // Loaded back: nothing more to save.
    QCOMPARE(f->GenerateSQL(fx.Trigger, false, false), QStringList());

    // Back again, and a copy made by Save As: both exactly as the server held the original.
    f->FireComboBox->setCurrentText("BEFORE");
    f->EnabledCheckBox->setChecked(true);
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(fx.Catalogue(fx.Trigger), before);
    // Answers the name prompt that Save As raises. Afterwards the page stands on the copy, as the
    // GetObjectName check shows.
    answers.Names << "c'o\"py";
    QVERIFY(f->SaveAsBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(answers.Prompts.value(0).Caption, "Enter Trigger Name");
    QCOMPARE(fx.Catalogue("c'o\"py"), before);
    QCOMPARE(f->GetObjectName(), "c'o\"py");
}

void TestPostgreSQLTriggerLive::enableAndCommentInPlace()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    TriggerObjects fx(*conn);
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, fx.Trigger);
    QVERIFY(f);
    const QStringList before = fx.Catalogue(fx.Trigger, true);
    f->EnabledCheckBox->setChecked(false);
    f->ComFrm->CommentEdit->setPlainText("new");
    // One statement for the state and one for the comment; a drop and create would give more and
    // change the oid.
    QCOMPARE(f->GenerateSQL(fx.Trigger, false, false).size(), 2);
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QStringList expected = before;
    expected[0].replace("|O|it's", "|D|new");
    // The same trigger (its oid kept), switched off and commented.
    QCOMPARE(fx.Catalogue(fx.Trigger, true), expected);
}

void TestPostgreSQLTriggerLive::refusedSaveKeepsOldTriggerAndEdits()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    TriggerObjects fx(*conn);
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, fx.Trigger);
    QVERIFY(f);
    const QStringList before = fx.Catalogue(fx.Trigger, true);
    // The drop runs, the create is refused: the drop is undone with it.
    f->FunctionComboBox->setEditText("no_such_function()");
    // A valid condition, so the unknown function is the reason for the refusal, while this second
    // edit shows that the page keeps what the user typed.
    f->WhenEdit->setText("new.a > 1");
    QVERIFY(!f->SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY2(answers.Errors().value(0).contains("no_such_function"),
             qPrintable(answers.Errors().value(0)));
    QVERIFY(f->GetModified());
    QCOMPARE(f->FunctionComboBox->currentText(), "no_such_function()");
    QCOMPARE(f->WhenEdit->text(), "new.a > 1");
    // The oid is compared too, so the old trigger must have survived by rollback and not by being
    // created again.
    QCOMPARE(fx.Catalogue(fx.Trigger, true), before);

    // A list the page cannot read is refused before anything runs.
    answers.Boxes.clear();
    f->ArgumentsEdit->setText("'unclosed");
    QVERIFY(!f->SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    QCOMPARE(fx.Catalogue(fx.Trigger, true), before);
}

void TestPostgreSQLTriggerLive::newTriggerAndConstraintCopy()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    TriggerObjects fx(*conn);
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, QString());
    QVERIFY(f);
    QVERIFY(f->EnabledCheckBox->isChecked());
    QVERIFY(f->FunctionComboBox->findText(fx.Function + "()") >= 0);
    f->FireComboBox->setCurrentText("AFTER");
    // INSERT is not ticked by the test, yet the expected text has INSERT OR DELETE: a new page
    // starts with it selected. FOR EACH STATEMENT likewise comes from the page's initial state.
    f->DeleteCheckBox->setChecked(true);
    f->OnTableComboBox->setCurrentText("other");
    f->FunctionComboBox->setCurrentText(fx.Function + "()");
    // The comma inside the quotes must not split the first argument, so this gives two. PostgreSQL
    // passes trigger arguments as strings, which is why the bare 7 comes back as '7'.
    f->ArgumentsEdit->setText("'a, b', 7");
    answers.Names << "n\"ew";
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(!f->GetIsNew());
    const QString function = Q(fx.Schema) + "." + Q(fx.Function);
    // The server prints "other" without quotes because that name needs none. The text ends in '|'
    // because the new trigger has no comment.
    QCOMPARE(fx.Catalogue("n\"ew"),
             QStringList{"CREATE TRIGGER <name> AFTER INSERT OR DELETE ON " + Q(fx.Schema) +
                         ".other FOR EACH STATEMENT EXECUTE FUNCTION " + function +
                         "('a, b', '7')|O|"});

    // A constraint trigger copied keeps its deferral and FROM table.
    conn->ExecuteSQL("CREATE CONSTRAINT TRIGGER \"Ct\" AFTER INSERT ON " + fx.Table() + " FROM " +
                     Q(fx.Schema) +
                     ".other DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE "
                     "FUNCTION " +
                     function + "()");
    auto g = OpenDesigner(*conn, fx.Schema, "Ct");
    QVERIFY(g);
    answers.Names << "Ct2";
    QVERIFY(g->SaveAsBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(fx.Catalogue("Ct2"), fx.Catalogue("Ct"));
}

// The pages are widgets, so the generated main needs a QApplication, which QTEST_MAIN creates when
// Qt Widgets is in use. The moc file is included below because the Q_OBJECT class is declared in
// this source file and not in a header.
QTEST_MAIN(TestPostgreSQLTriggerLive)
#include "tst_postgresqltriggerlive.moc"
