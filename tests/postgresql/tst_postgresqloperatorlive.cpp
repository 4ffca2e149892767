// The PostgreSQL operator, operator class and aggregate designers on the live server: objects of
// a schema whose name needs quoting open from the tree, a save without changes changes nothing,
// an edit saves and loads back equal, a class keeps its family's other items out, an aggregate
// without a final function is not re-created, and a new prefix operator is saved from the page.

#include "../shell/profiles.h"
#include "../support/liveconnection.h"
#include "../support/modalanswers.h"
#include "../support/settingsfiles.h"
#include "controls/MStringGrid.h"
#include "controls/MTreeView.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqlaggregateinfo.h"
#include "dbms/postgresql/postgresqldesignaggregatefrm.h"
#include "dbms/postgresql/postgresqldesignoperatorclassfrm.h"
#include "dbms/postgresql/postgresqldesignoperatorfrm.h"
#include "dbms/postgresql/postgresqloperatorclassinfo.h"
#include "dbms/postgresql/postgresqloperatorinfo.h"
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
#include <QtTest>

using namespace TestSupport;

namespace
{

QString Q(const QString &Name)
{
    return QuoteName(Name, DatabaseKind::PostgreSQL);
}

QString L(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, DatabaseKind::PostgreSQL) + u'\'';
}

// A schema with an operator and its functions, an aggregate with a sort operator and without a
// final function, and an aggregate over "*"; every name needs quoting. Operator classes need a
// superuser, which the test server's user is not: the class tests read the system's.
struct OperatorObjects {
    explicit OperatorObjects(TMConnection &Conn)
        : Conn(Conn), Schema(uniqueName(QStringLiteral("pg\"op'")))
    {
        const QString s = Q(Schema) + u'.';
        Conn.ExecuteSQL("CREATE SCHEMA " + Q(Schema));
        Conn.ExecuteSQL("CREATE FUNCTION " + s + Q(Function) +
                        "(integer, integer) RETURNS boolean LANGUAGE sql IMMUTABLE AS "
                        "'SELECT $1 = $2'");
        Conn.ExecuteSQL("CREATE FUNCTION " + s + "neg(integer) RETURNS integer LANGUAGE sql "
                        "IMMUTABLE AS 'SELECT -$1'");
        Conn.ExecuteSQL("CREATE OPERATOR " + s + "===(PROCEDURE = " + s + Q(Function) +
                        ", LEFTARG = integer, RIGHTARG = integer, COMMUTATOR = OPERATOR(" + s +
                        "===), RESTRICT = eqsel, JOIN = eqjoinsel)");
        Conn.ExecuteSQL("COMMENT ON OPERATOR " + s + "===(integer, integer) IS 'it''s'");
        Conn.ExecuteSQL("CREATE AGGREGATE " + s + Q(Aggregate) +
                        "(integer) (SFUNC = int4larger, STYPE = integer, SORTOP = >)");
        Conn.ExecuteSQL("COMMENT ON AGGREGATE " + s + Q(Aggregate) + "(integer) IS 'a''g'");
        Conn.ExecuteSQL("CREATE AGGREGATE " + s + Q(Counter) +
                        "(*) (SFUNC = int8inc, STYPE = bigint, INITCOND = '0')");
    }
    ~OperatorObjects() { execQuietly(Conn, "DROP SCHEMA IF EXISTS " + Q(Schema) + " CASCADE"); }

    // The server's own view of the schema's operators, classes with their items, and aggregates.
    QStringList Operators() const
    {
        return queryRows(Conn, "SELECT o.oid::text, o.oprname, o.oprleft::regtype::text, "
                               "o.oprright::regtype::text, o.oprcode::text, o.oprcom::regoperator::text, "
                               "o.oprrest::text, o.oprjoin::text, o.oprcanmerge, o.oprcanhash, "
                               "obj_description(o.oid, 'pg_operator') FROM pg_operator o WHERE "
                               "o.oprnamespace=" + L(Schema) + "::regnamespace ORDER BY 2, 3, 4");
    }
    QStringList Aggregates() const
    {
        return queryRows(
            Conn, "SELECT p.oid::text, p.oid::regprocedure::text, a.aggtransfn::text, "
                  "a.aggtranstype::regtype::text, a.aggfinalfn::text, a.aggsortop::regoperator::text, "
                  "a.agginitval, obj_description(p.oid, 'pg_proc') FROM pg_aggregate a JOIN pg_proc "
                  "p ON p.oid=a.aggfnoid WHERE p.pronamespace=" + L(Schema) +
                  "::regnamespace ORDER BY 2");
    }

    TMConnection &Conn;
    const QString Schema;
    const QString Function = QStringLiteral("f'u\"n");
    const QString Aggregate = QStringLiteral("a'g\"g");
    const QString Counter = QStringLiteral("c\"nt");
};

template <class Frame>
std::unique_ptr<Frame> OpenDesigner(TMConnection &Conn, const QString &Schema, const QString &Name,
                                    const QString &NewName = QStringLiteral("new1"))
{
    return OpenPgDesigner<Frame>(Conn, Schema, Name, NewName);
}

} // namespace

class TestPostgreSQLOperatorLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_settings = std::make_unique<TestAppSettings>(); }
    void cleanup() { m_settings.reset(); }
    void opensFromTreeAndUnchangedSaveChangesNothing();
    void operatorEditReloadsEqual();
    void newPrefixOperatorFromThePage();
    void classKeepsFamilyItemsOutAndGridEditsSave();
    void aggregateEditReloadsEqual();
    void aggregateOverStarKeepsOwnerAndComment();

private:
    std::unique_ptr<TestAppSettings> m_settings;
    TempFolder m_folder;
};

void TestPostgreSQLOperatorLive::opensFromTreeAndUnchangedSaveChangesNothing()
{
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    writeProfiles({{"pg", "postgresql", live}});
    TMainForm form;
    QTreeWidgetItem *node = FindConnectionNode("pg", form.ObjectsTree);
    QVERIFY(node && form.ExpandNode(node, true));
    TMConnection *main = GetNodeData(node)->Connection();
    OperatorObjects fx(*main);
    const QStringList operators = fx.Operators();
    const QStringList aggregates = fx.Aggregates();
    QCOMPARE(operators.size(), 1);
    QCOMPARE(aggregates.size(), 2);

    struct Case {
        QString Folder;
        QString Item;
    };
    const QList<Case> cases = {{"Operators", "===(integer,integer)"},
                               {"Aggregates", fx.Aggregate + "(integer)"},
                               {"Aggregates", fx.Counter + "()"}};
    for (const Case &c : cases) {
        QTreeWidgetItem *folder =
            ExpandPath(form, node, {"Databases", live.database, "Schemas", fx.Schema, c.Folder});
        QVERIFY2(folder, qPrintable(c.Folder));
        QTreeWidgetItem *item = child(folder, c.Item);
        QVERIFY2(item, qPrintable(c.Item));
        DialogAnswers answers;
        TNodeTabSheet *page = form.OpenObjectPage(folder, item, QString(), 0);
        QVERIFY(page);
        auto *frame = qobject_cast<TDesignObjectFrame *>(page->Frame());
        QVERIFY(frame);
        QCOMPARE(answers.Errors(), QStringList());
        QVERIFY2(!frame->GetModified(), qPrintable(c.Item));
        QCOMPARE(frame->GenerateSQL(frame->GetObjectName(), false, false), QStringList());
        // A comment typed and typed back: the save runs nothing.
        auto *comment = frame->findChild<TCommentFrame *>(QStringLiteral("ComFrm"));
        QVERIFY(comment);
        const QString text = comment->CommentEdit->toPlainText();
        comment->CommentEdit->setPlainText(text + "x");
        comment->CommentEdit->setPlainText(text);
        QVERIFY(frame->GetModified());
        QVERIFY(frame->SaveBtnClick());
        QCOMPARE(answers.Errors(), QStringList());
        QVERIFY(!frame->GetModified());
    }
    QCOMPARE(fx.Operators(), operators);
    QCOMPARE(fx.Aggregates(), aggregates);
}

void TestPostgreSQLOperatorLive::operatorEditReloadsEqual()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    OperatorObjects fx(*conn);
    DialogAnswers answers;
    auto f = OpenDesigner<TPostgreSQLDesignOperatorFrame>(*conn, fx.Schema, "===(integer,integer)");
    QVERIFY(f);
    QCOMPARE(f->OperatorEdit->text(), "===");
    QCOMPARE(f->LeftTypeComboBox->currentText(), "integer");
    QCOMPARE(f->OperatorFunctionSchemaComboBox->currentText(), fx.Schema);
    QCOMPARE(f->OperatorFunctionComboBox->currentText(), fx.Function);
    QVERIFY(f->OperatorFunctionComboBox->findText(fx.Function) >= 0);
    QCOMPARE(f->ReferenceBoxes[TPostgreSQLDesignOperatorFrame::rfCommutator]->currentText(), "===");
    QCOMPARE(f->ReferenceBoxes[TPostgreSQLDesignOperatorFrame::rfRestrict]->currentText(), "eqsel");
    QVERIFY(f->ReferenceBoxes[TPostgreSQLDesignOperatorFrame::rfJoin]->findText("eqjoinsel") >= 0);
    QCOMPARE(f->ComFrm->CommentEdit->toPlainText(), "it's");
    QVERIFY(!f->ReferenceBoxes[TPostgreSQLDesignOperatorFrame::rfLeftSort]->isVisibleTo(f.get()));

    const QString before = fx.Operators().value(0);
    f->MergeCheckBox->setChecked(true);
    f->ComFrm->CommentEdit->setPlainText("new 'one'");
    QVERIFY(f->GenerateSQL(QString(), false, false).value(0).startsWith("DROP OPERATOR IF EXISTS"));
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(!f->GetModified());
    QCOMPARE(f->GetObjectName(), "===(integer,integer)");
    QStringList after = fx.Operators().value(0).split(u'|');
    QStringList expected = before.split(u'|');
    expected[8] = "True";
    expected[10] = "new 'one'";
    // Re-created: a new identity, everything else as it was.
    QVERIFY(after[0] != expected[0]);
    after.removeFirst();
    expected.removeFirst();
    // The commutator names the operator itself, now the new one.
    QCOMPARE(after, expected);
    QCOMPARE(f->GenerateSQL(QString(), false, false), QStringList());
    QVERIFY(f->MergeCheckBox->isChecked());

    // Owner and comment alone stay in place.
    const QString oid = fx.Operators().value(0).section(u'|', 0, 0);
    f->ComFrm->CommentEdit->clear();
    QCOMPARE(f->GenerateSQL(QString(), false, false).size(), 1);
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(fx.Operators().value(0).section(u'|', 0, 0), oid);
    QCOMPARE(fx.Operators().value(0).section(u'|', 10, 10), QString());
}

void TestPostgreSQLOperatorLive::newPrefixOperatorFromThePage()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    OperatorObjects fx(*conn);
    DialogAnswers answers;
    auto f = OpenDesigner<TPostgreSQLDesignOperatorFrame>(*conn, fx.Schema, QString(),
                                                          QStringLiteral("newoperator"));
    QVERIFY(f);
    // Letters are no operator characters.
    QTest::keyClicks(f->OperatorEdit, "@a1@@");
    QCOMPARE(f->OperatorEdit->text(), "@@@");
    f->RightTypeSchemaComboBox->setCurrentIndex(
        f->RightTypeSchemaComboBox->findText("pg_catalog"));
    f->RightTypeComboBox->setEditText("integer");
    f->OperatorFunctionSchemaComboBox->setCurrentIndex(
        f->OperatorFunctionSchemaComboBox->findText(fx.Schema));
    QVERIFY(f->OperatorFunctionComboBox->findText("neg") >= 0);
    f->OperatorFunctionComboBox->setEditText("neg");
    QVERIFY(f->SaveBtn->defaultAction()->isEnabled());
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    // No name was asked for: the page is named after the operator.
    QCOMPARE(answers.Prompts.size(), 0);
    QCOMPARE(f->GetObjectName(), "@@@(NONE,integer)");
    QVERIFY(!f->GetIsNew());
    QCOMPARE(queryRows(*conn, "SELECT OPERATOR(" + Q(fx.Schema) + ".@@@) 5"), QStringList{"-5"});
    QCOMPARE(f->GenerateSQL(QString(), false, false), QStringList());
}

void TestPostgreSQLOperatorLive::classKeepsFamilyItemsOutAndGridEditsSave()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    // int4_ops shares its family with the int2 and int8 classes and their cross-type operators;
    // only its own five operators and its own support functions are the class's.
    const QString name = QStringLiteral("int4_ops(btree)");
    TPostgreSQLOperatorClassInfo info;
    QVERIFY(LoadPostgreSQLOperatorClassInfo(conn.get(), "pg_catalog", name, info));
    const QStringList own = {"1 <(integer,integer)", "2 <=(integer,integer)",
                             "3 =(integer,integer)", "4 >=(integer,integer)",
                             "5 >(integer,integer)"};
    QStringList loaded;
    for (const auto &item : info.Operators)
        loaded << item.StrategyNumber + u' ' + item.OperatorText;
    QCOMPARE(loaded, own);
    QCOMPARE(queryRows(*conn, "SELECT count(*) > 5 FROM pg_amop ao JOIN pg_opclass c ON "
                              "c.opcfamily=ao.amopfamily WHERE c.opcname='int4_ops' AND "
                              "c.opcmethod=(SELECT oid FROM pg_am WHERE amname='btree')"),
             QStringList{"True"});
    QCOMPARE(info.DataType, "integer");
    QCOMPARE(info.FamilyName, "integer_ops(btree)");
    QVERIFY(info.IsDefault);
    QVERIFY(!info.Functions.isEmpty());
    QVERIFY(info.Functions.value(0).ProcedureText.startsWith("btint4cmp(integer,integer)"));

    DialogAnswers answers;
    auto f = OpenDesigner<TPostgreSQLDesignOperatorClassFrame>(*conn, "pg_catalog", name);
    QVERIFY(f);
    QCOMPARE(answers.Errors(), QStringList());
    TMStringGrid *grid = f->OperatorsGrid;
    QCOMPARE(grid->RowCount(), 6);
    QVERIFY(!f->GetModified());
    QCOMPARE(f->GenerateSQL(f->GetObjectName(), false, false), QStringList());
    QCOMPARE(f->FamilyComboBox->currentText(), "integer_ops(btree)");
    // The full script of the loaded class names only its own items.
    const QStringList script = GeneratePostgreSQLOperatorClassCreateSQL(info);
    QCOMPARE(script.filter(QRegularExpression("^OPERATOR ")).size(), 5);

    // Adding a row and typing into a cell are changes to save.
    f->AddRow(grid, new TPostgreSQLOperatorClassOperatorData());
    QVERIFY(f->GetModified());
    f->SetModified(false);
    grid->SetCells(TPostgreSQLDesignOperatorClassFrame::gcNumber, 6, "16");
    QVERIFY2(f->GetModified(), "typing into a cell is a change");
    // A typed operator that is no symbol with types reaches no script.
    grid->SetCells(TPostgreSQLDesignOperatorClassFrame::gcItem, 6, "<(integer,integer); DROP");
    const int before = answers.Errors().size();
    QVERIFY(!f->SaveBtnClick());
    QCOMPARE(answers.Errors().size(), before + 1);
    QVERIFY(f->GetModified());
}

void TestPostgreSQLOperatorLive::aggregateEditReloadsEqual()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    OperatorObjects fx(*conn);
    DialogAnswers answers;
    auto f = OpenDesigner<TPostgreSQLDesignAggregateFrame>(*conn, fx.Schema,
                                                           fx.Aggregate + "(integer)");
    QVERIFY(f);
    QCOMPARE(f->InputTypeList(), "integer");
    QCOMPARE(f->StateFunctionComboBox->currentText(), "int4larger");
    QCOMPARE(f->SortOperatorComboBox->currentText(), ">");
    QCOMPARE(f->FinalFunctionComboBox->currentText(), QString());
    // No final function: nothing to re-create.
    QCOMPARE(f->GenerateSQL(f->GetObjectName(), false, false), QStringList());
    const QStringList before = fx.Aggregates();
    // Typing into the input-type grid is a change to save.
    f->InputTypesGrid->SetCells(TPostgreSQLDesignAggregateFrame::icType, 1, "bigint");
    QVERIFY(f->GetModified());
    f->InputTypesGrid->SetCells(TPostgreSQLDesignAggregateFrame::icType, 1, "integer");
    f->SetModified(false);

    f->InitialConditionEdit->setText("7");
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(f->GetObjectName(), fx.Aggregate + "(integer)");
    const QStringList after = fx.Aggregates();
    QCOMPARE(after.size(), 2);
    QStringList expected = before.value(0).split(u'|');
    QStringList got = after.value(0).split(u'|');
    QVERIFY(got[0] != expected[0]);
    expected[6] = "7";
    QCOMPARE(got.mid(1), expected.mid(1));
    QCOMPARE(f->GenerateSQL(f->GetObjectName(), false, false), QStringList());
    QCOMPARE(queryRows(*conn, "SELECT " + Q(fx.Schema) + "." + Q(fx.Aggregate) +
                                  "(v) FROM (VALUES (1), (9), (3)) t(v)"),
             QStringList{"9"});
}

void TestPostgreSQLOperatorLive::aggregateOverStarKeepsOwnerAndComment()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    OperatorObjects fx(*conn);
    DialogAnswers answers;
    auto f = OpenDesigner<TPostgreSQLDesignAggregateFrame>(*conn, fx.Schema, fx.Counter + "()");
    QVERIFY(f);
    QCOMPARE(f->InputTypesGrid->RowCount(), 1);
    const QString oid = fx.Aggregates().value(1).section(u'|', 0, 0);
    f->ComFrm->CommentEdit->setPlainText("all 'rows'");
    QCOMPARE(f->GenerateSQL(f->GetObjectName(), false, false),
             QStringList{"COMMENT ON AGGREGATE " + Q(fx.Schema) + "." + Q(fx.Counter) +
                         "(*) IS 'all ''rows''';"});
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(fx.Aggregates().value(1).section(u'|', 0, 0), oid);
    QCOMPARE(fx.Aggregates().value(1).section(u'|', 7, 7), "all 'rows'");
    QCOMPARE(f->GetObjectName(), fx.Counter + "()");
}

QTEST_MAIN(TestPostgreSQLOperatorLive)
#include "tst_postgresqloperatorlive.moc"
