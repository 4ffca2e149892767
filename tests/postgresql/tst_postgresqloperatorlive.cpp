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
#include "core/helpers.h"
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
#include <QScopeGuard>
#include <QtTest>

using namespace TestSupport;

namespace
{

// For identifiers, where a double quote inside the name has to be doubled: f'u"n must become
// "f'u""n", with the single quote left alone.
QString Q(const QString &Name)
{
    return QuoteName(Name, DatabaseKind::PostgreSQL);
}

// For string values, where the single quote is the one to escape. The two are nested as
// L(Q(schema) + "." + Q(name)) when the server is to parse a quoted name out of a string, as the
// casts to regtype do.
QString L(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, DatabaseKind::PostgreSQL) + u'\'';
}

// A schema with an operator and its functions, an aggregate with a sort operator and without a
// final function, and an aggregate over "*"; every name needs quoting. Operator classes need a
// superuser, which the test server's user is not: the class tests read the system's.
struct OperatorObjects {
    // The order of the statements follows their dependencies: the schema, then a function or type,
    // then the operator or aggregate built on it. Each name is written with its schema, so nothing
    // relies on the search path.
    explicit OperatorObjects(TMConnection &Conn)
        : Conn(Conn), Schema(uniqueName(QStringLiteral("pg\"op'")))
    {
        const QString s = Q(Schema) + u'.';
        Conn.ExecuteSQL("CREATE SCHEMA " + Q(Schema));
        Conn.ExecuteSQL("CREATE FUNCTION " + s + Q(Function) +
                        "(integer, integer) RETURNS boolean LANGUAGE sql IMMUTABLE AS "
                        "'SELECT $1 = $2'");
        // Has a single argument, which makes it usable for a prefix operator; the new-operator
        // test builds one on it.
        Conn.ExecuteSQL("CREATE FUNCTION " + s +
                        "neg(integer) RETURNS integer LANGUAGE sql "
                        "IMMUTABLE AS 'SELECT -$1'");
        // The operator is its own commutator, so a re-created one has to point at its new self and
        // not at the dropped one. MERGES is left out, which gives the edit test a flag to turn on.
        Conn.ExecuteSQL("CREATE OPERATOR " + s + "===(PROCEDURE = " + s + Q(Function) +
                        ", LEFTARG = integer, RIGHTARG = integer, COMMUTATOR = OPERATOR(" + s +
                        "===), RESTRICT = eqsel, JOIN = eqjoinsel)");
        Conn.ExecuteSQL("COMMENT ON OPERATOR " + s + "===(integer, integer) IS 'it''s'");
        // The operand type of the second operator lives in the same schema, so the operator's
        // signature itself contains names that need quoting.
        Conn.ExecuteSQL("CREATE TYPE " + s + Q(Enum) + " AS ENUM ('a', 'b')");
        Conn.ExecuteSQL("CREATE FUNCTION " + s + "enum_eq(" + s + Q(Enum) + ", " + s + Q(Enum) +
                        ") RETURNS boolean LANGUAGE sql IMMUTABLE AS 'SELECT $1 = $2'");
        Conn.ExecuteSQL("CREATE OPERATOR " + s + "<=>(PROCEDURE = " + s +
                        "enum_eq, LEFTARG = " + s + Q(Enum) + ", RIGHTARG = " + s + Q(Enum) + ")");
        // int4larger keeps the greater of state and input, so this is a maximum. With no initial
        // condition the state starts as null and, the function being strict, the first value that
        // is not null becomes the state.
        Conn.ExecuteSQL("CREATE AGGREGATE " + s + Q(Aggregate) +
                        "(integer) (SFUNC = int4larger, STYPE = integer, SORTOP = >)");
        Conn.ExecuteSQL("COMMENT ON AGGREGATE " + s + Q(Aggregate) + "(integer) IS 'a''g'");
        // Adds one to the state for each row, starting from 0. The star means no input types,
        // which the tree shows as empty brackets.
        Conn.ExecuteSQL("CREATE AGGREGATE " + s + Q(Counter) +
                        "(*) (SFUNC = int8inc, STYPE = bigint, INITCOND = '0')");
    }
    // CASCADE also takes whatever a test re-created or added in the schema. The connection is held
    // by reference and must outlive this object, so tests declare it first.
    ~OperatorObjects() { execQuietly(Conn, "DROP SCHEMA IF EXISTS " + Q(Schema) + " CASCADE"); }

    // The server's own view of the schema's operators, classes with their items, and aggregates.
    QStringList Operators() const
    {
        // The tests pick fields by position after splitting a row at "|": 0 is the oid, 1 the
        // name, 2 and 3 the operand types, 8 the merge flag, 9 the hash flag and 10 the comment.
        // Sorting by name puts "<=>" in row 0 and "===" in row 1.
        return queryRows(Conn,
                         "SELECT o.oid::text, o.oprname, o.oprleft::regtype::text, "
                         "o.oprright::regtype::text, o.oprcode::text, o.oprcom::regoperator::text, "
                         "o.oprrest::text, o.oprjoin::text, o.oprcanmerge, o.oprcanhash, "
                         "obj_description(o.oid, 'pg_operator') FROM pg_operator o WHERE "
                         "o.oprnamespace=" +
                             L(Schema) + "::regnamespace ORDER BY 2, 3, 4");
    }
    QStringList Aggregates() const
    {
        // Field 0 is the oid, 6 the initial condition and 7 the comment, which PostgreSQL keeps
        // under pg_proc because an aggregate is a kind of function. The integer aggregate is row 0
        // and the counter row 1.
        return queryRows(
            Conn,
            "SELECT p.oid::text, p.oid::regprocedure::text, a.aggtransfn::text, "
            "a.aggtranstype::regtype::text, a.aggfinalfn::text, a.aggsortop::regoperator::text, "
            "a.agginitval, obj_description(p.oid, 'pg_proc') FROM pg_aggregate a JOIN pg_proc "
            "p ON p.oid=a.aggfnoid WHERE p.pronamespace=" +
                L(Schema) + "::regnamespace ORDER BY 2");
    }

    TMConnection &Conn;
    const QString Schema;
    // This name and the next two hold both kinds of quote, so a missing escape breaks the
    // statement whether the name stands as an identifier or inside a string.
    const QString Function = QStringLiteral("f'u\"n");
    const QString Aggregate = QStringLiteral("a'g\"g");
    const QString Enum = QStringLiteral("e'n\"um");
    const QString Counter = QStringLiteral("c\"nt");
};

// With a Name the existing object is loaded; an empty Name opens a new one, called NewName until
// it is saved. The caller owns the frame, which has to go before the connection it works on.
template <class Frame>
std::unique_ptr<Frame> OpenDesigner(TMConnection &Conn, const QString &Schema, const QString &Name,
                                    const QString &NewName = QStringLiteral("new1"))
{
    return OpenPgDesigner<Frame>(Conn, Schema, Name, NewName);
}

} // namespace

// Checks the operator, operator class and aggregate designers by comparing three views of an
// object: the controls, the script the frame would run and the server's catalog. A test usually
// makes the scratch objects, opens a designer, edits, saves and then expects an empty script,
// which shows that the controls match the reloaded record. Oids taken before and after a save tell
// an object altered in place from one dropped and created again.
class TestPostgreSQLOperatorLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init and cleanup around each data row too, so every row of a data-driven test
    // starts with new settings.
    void init() { m_settings = std::make_unique<TestAppSettings>(); }
    void cleanup() { m_settings.reset(); }
    void opensFromTreeAndUnchangedSaveChangesNothing();
    void operatorEditReloadsEqual();
    void newPrefixOperatorFromThePage();
    void operatorOverSchemaTypeKeepsTreeName();
    void createScriptsRunUnderAnotherSchema();
    void classKeepsFamilyItemsOutAndGridEditsSave();
    void classCopyAndNewClassScripts();
    void newRowSchemaCellEditable_data();
    void newRowSchemaCellEditable();
    void newRowSchemaCellOpensOnClick_data();
    void newRowSchemaCellOpensOnClick();
    void aggregateEditReloadsEqual();
    void aggregateOverStarKeepsOwnerAndComment();
    void recreatedAggregateKeepsItsGrants_data();
    void recreatedAggregateKeepsItsGrants();
    void newAggregateWithHostileName();
    void loadErrorsReachTheLoadErrorPath();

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
    // The scratch objects are made on the window's own connection. Being declared after the form,
    // they are dropped before it is destroyed, while that connection still exists.
    TMConnection *main = GetNodeData(node)->Connection();
    OperatorObjects fx(*main);
    // The snapshots hold the oids, so a save that dropped an object and created an identical one
    // would still show up in the comparison at the end.
    const QStringList operators = fx.Operators();
    const QStringList aggregates = fx.Aggregates();
    QCOMPARE(operators.size(), 2);
    QCOMPARE(aggregates.size(), 2);

    struct Case {
        QString Schema;
        QString Folder;
        QString Item;
    };
    const QString type = Q(fx.Schema) + "." + Q(fx.Enum);
    // Classes need a superuser to make, and the tree shows no system schema: the class
    // designer's cases open the system's classes directly.
    const QList<Case> cases = {{fx.Schema, "Operators", "===(integer,integer)"},
                               {fx.Schema, "Operators", "<=>(" + type + "," + type + ")"},
                               {fx.Schema, "Aggregates", fx.Aggregate + "(integer)"},
                               {fx.Schema, "Aggregates", fx.Counter + "()"}};
    for (const Case &c : cases) {
        QTreeWidgetItem *folder =
            ExpandPath(form, node, {"Databases", live.database, "Schemas", c.Schema, c.Folder});
        QVERIFY2(folder, qPrintable(c.Folder));
        QTreeWidgetItem *item = child(folder, c.Item);
        // The tree prints a type as the session's search path shows it: qualified or not.
        for (int i = 0; !item && c.Item.startsWith("<=>") && i < folder->childCount(); ++i)
            if (folder->child(i)->text(0) == "<=>(" + Q(fx.Enum) + "," + Q(fx.Enum) + ")")
                item = folder->child(i);
        QVERIFY2(item, qPrintable(c.Item));
        // Made anew for each case, so an error in one cannot be counted against the next.
        DialogAnswers answers;
        TNodeTabSheet *page = form.OpenObjectPage(folder, item, QString(), 0);
        QVERIFY(page);
        auto *frame = qobject_cast<TDesignObjectFrame *>(page->Frame());
        QVERIFY(frame);
        QCOMPARE(answers.Errors(), QStringList());
        QVERIFY2(!frame->GetModified(), qPrintable(c.Item));
        // An empty script right after loading means that the controls give back the loaded record
        // without loss.
        QCOMPARE(frame->GenerateSQL(frame->GetObjectName(), false, false), QStringList());
        // A comment typed and typed back: the save runs nothing.
        auto *comment = frame->findChild<TCommentFrame *>(QStringLiteral("ComFrm"));
        QVERIFY(comment);
        const QString text = comment->CommentEdit->toPlainText();
        // The first change sets the modified flag and restoring the text does not clear it. Save
        // is therefore reached with a modified page and an empty script, the combination under
        // test.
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

// Covers both ways of saving an operator: a changed flag drops and creates it again, while a
// changed comment leaves the operator itself in place.
void TestPostgreSQLOperatorLive::operatorEditReloadsEqual()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    OperatorObjects fx(*conn);
    DialogAnswers answers;
    auto f = OpenDesigner<TPostgreSQLDesignOperatorFrame>(*conn, fx.Schema, "===(integer,integer)");
    // Later checks take "===" from row 1 of the snapshot, so its place is confirmed first.
    QCOMPARE(fx.Operators().value(1).section(u'|', 1, 1), "===");
    QVERIFY(f);
    QCOMPARE(f->OperatorEdit->text(), "===");
    QCOMPARE(f->LeftTypeComboBox->currentText(), "integer");
    QCOMPARE(f->OperatorFunctionSchemaComboBox->currentText(), fx.Schema);
    QCOMPARE(f->OperatorFunctionComboBox->currentText(), fx.Function);
    // The box is editable, so its current text could be right without the function being in the
    // list; findText checks the list itself.
    QVERIFY(f->OperatorFunctionComboBox->findText(fx.Function) >= 0);
    QCOMPARE(f->ReferenceBoxes[TPostgreSQLDesignOperatorFrame::rfCommutator]->currentText(), "===");
    QCOMPARE(f->ReferenceBoxes[TPostgreSQLDesignOperatorFrame::rfRestrict]->currentText(), "eqsel");
    QVERIFY(f->ReferenceBoxes[TPostgreSQLDesignOperatorFrame::rfJoin]->findText("eqjoinsel") >= 0);
    QCOMPARE(f->ComFrm->CommentEdit->toPlainText(), "it's");
    // The frame is not shown in this test, so isVisible() would be false for any control.
    // isVisibleTo() tells whether the box would appear if the frame were shown.
    QVERIFY(!f->ReferenceBoxes[TPostgreSQLDesignOperatorFrame::rfLeftSort]->isVisibleTo(f.get()));

    const QString before = fx.Operators().value(1);
    f->MergeCheckBox->setChecked(true);
    f->ComFrm->CommentEdit->setPlainText("new 'one'");
    // The merge flag is saved by re-creating the operator, so the script has to begin with the
    // drop.
    QVERIFY(f->GenerateSQL(QString(), false, false).value(0).startsWith("DROP OPERATOR IF EXISTS"));
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(!f->GetModified());
    QCOMPARE(f->GetObjectName(), "===(integer,integer)");
    QStringList after = fx.Operators().value(1).split(u'|');
    QStringList expected = before.split(u'|');
    // Fields 8 and 10 are the merge flag and the comment, the only two values edited. queryRows
    // gives a boolean as "True".
    expected[8] = "True";
    expected[10] = "new 'one'";
    // Re-created: a new identity, everything else as it was.
    QVERIFY(after[0] != expected[0]);
    // The oid differs by design, so it is taken off both lists before the other ten fields are
    // compared.
    after.removeFirst();
    expected.removeFirst();
    // The commutator names the operator itself, now the new one.
    QCOMPARE(after, expected);
    // The save has reloaded the record, so the new flag is no longer a difference to write.
    QCOMPARE(f->GenerateSQL(QString(), false, false), QStringList());
    QVERIFY(f->MergeCheckBox->isChecked());

    // Owner and comment alone stay in place.
    const QString oid = fx.Operators().value(1).section(u'|', 0, 0);
    f->ComFrm->CommentEdit->clear();
    // Clearing the comment needs one statement and no drop; the unchanged oid below confirms that
    // the operator stayed.
    QCOMPARE(f->GenerateSQL(QString(), false, false).size(), 1);
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(fx.Operators().value(1).section(u'|', 0, 0), oid);
    QCOMPARE(fx.Operators().value(1).section(u'|', 10, 10), QString());
}

// Fills in a new operator through the controls. The left operand is left empty, which makes it a
// prefix operator.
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
    // The text goes in as key presses so that the edit's filtering takes part. Five keys leave
    // three characters, the digit being dropped like the letter.
    QCOMPARE(f->OperatorEdit->text(), "@@@");
    f->RightTypeSchemaComboBox->setCurrentIndex(f->RightTypeSchemaComboBox->findText("pg_catalog"));
    f->RightTypeComboBox->setEditText("integer");
    // The schema is chosen before the function, because the function list checked next belongs to
    // the chosen schema.
    f->OperatorFunctionSchemaComboBox->setCurrentIndex(
        f->OperatorFunctionSchemaComboBox->findText(fx.Schema));
    QVERIFY(f->OperatorFunctionComboBox->findText("neg") >= 0);
    f->OperatorFunctionComboBox->setEditText("neg");
    // Calling SaveBtnClick directly does not go through the button's action, so whether a user
    // could press it is checked separately.
    QVERIFY(f->SaveBtn->defaultAction()->isEnabled());
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    // No name was asked for: the page is named after the operator.
    QCOMPARE(answers.Prompts.size(), 0);
    // The missing left operand appears as NONE, the same spelling under which an operator's name
    // is looked up when it is loaded.
    QCOMPARE(f->GetObjectName(), "@@@(NONE,integer)");
    QVERIFY(!f->GetIsNew());
    // neg(5) gives -5. The OPERATOR(schema.symbol) form is needed to call an operator by its
    // schema.
    QCOMPARE(queryRows(*conn, "SELECT OPERATOR(" + Q(fx.Schema) + ".@@@) 5"), QStringList{"-5"});
    QCOMPARE(f->GenerateSQL(QString(), false, false), QStringList());
}

void TestPostgreSQLOperatorLive::operatorOverSchemaTypeKeepsTreeName()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    OperatorObjects fx(*conn);
    // The tree names the operands as the server prints them: qualified, off the search path.
    const QString type =
        queryRows(*conn, "SELECT " + L(Q(fx.Schema) + "." + Q(fx.Enum)) + "::regtype::text")
            .value(0);
    // The operand names inside the brackets are quoted identifiers, unlike a plain word such as
    // integer, and the designer has to take them apart.
    QVERIFY(type.startsWith(u'"'));
    const QString name = "<=>(" + type + "," + type + ")";
    DialogAnswers answers;
    auto f = OpenDesigner<TPostgreSQLDesignOperatorFrame>(*conn, fx.Schema, name);
    QVERIFY(f);
    // The printed type is split into schema and name, and both are shown without their quotes.
    QCOMPARE(f->LeftTypeSchemaComboBox->currentText(), fx.Schema);
    QCOMPARE(f->LeftTypeComboBox->currentText(), fx.Enum);
    QVERIFY(f->LeftTypeComboBox->findText(fx.Enum) >= 0);
    QCOMPARE(f->OperatorFunctionComboBox->currentText(), "enum_eq");
    QCOMPARE(f->GenerateSQL(QString(), false, false), QStringList());
    f->HashCheckBox->setChecked(true);
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    // Setting the hash flag changes the operator but not its operands, so the name still matches
    // the one the tree shows.
    QCOMPARE(f->GetObjectName(), name);
    QCOMPARE(fx.Operators().value(0).section(u'|', 1, 3), "<=>|" + type + u'|' + type);
    // Field 9 is the hash flag, and "<=>" sorts into row 0.
    QCOMPARE(fx.Operators().value(0).section(u'|', 9, 9), "True");
    QCOMPARE(f->GenerateSQL(QString(), false, false), QStringList());
}

// Works on the load and script functions without a designer: each object is loaded, given another
// schema name, scripted and created there, then both schemas are compared.
void TestPostgreSQLOperatorLive::createScriptsRunUnderAnotherSchema()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    OperatorObjects fx(*conn);
    PgScratchSchema target(*conn, QStringLiteral("pg'op\"copy"));
    // Lists what a copy must share with its source. Oids are left out and the pattern cuts the
    // aggregate's signature up to its last dot, so a name qualified by either schema comes out the
    // same, for example "a'g""g"(integer).
    const auto sameIn = [&](const QString &Schema) {
        QStringList rows;
        for (const QString &row :
             queryRows(*conn, "SELECT regexp_replace(p.oid::regprocedure::text, '^.*\\.', ''), "
                              "a.aggtransfn::regproc::text, a.aggtranstype::regtype::text, "
                              "a.aggfinalfn::text, a.aggsortop::regoperator::text, a.agginitval, "
                              "r.rolname, obj_description(p.oid, 'pg_proc') FROM pg_aggregate a "
                              "JOIN pg_proc p ON p.oid=a.aggfnoid JOIN pg_roles r ON "
                              "r.oid=p.proowner WHERE p.pronamespace=" +
                                  L(Schema) + "::regnamespace ORDER BY 1"))
            rows << row;
        // Only this operator is copied by the script. "===" exists in the source schema alone and
        // would make the lists differ.
        rows << queryRows(*conn, "SELECT o.oprname, o.oprleft::regtype::text, "
                                 "o.oprright::regtype::text, o.oprcode::regprocedure::text, "
                                 "o.oprcanhash, o.oprcanmerge, obj_description(o.oid, "
                                 "'pg_operator') FROM pg_operator o WHERE o.oprnamespace=" +
                                     L(Schema) + "::regnamespace AND o.oprname='<=>'");
        return rows;
    };
    QStringList script;
    for (const QString &name : {fx.Aggregate + "(integer)", fx.Counter + "()"}) {
        TPostgreSQLAggregateInfo info;
        QVERIFY(LoadPostgreSQLAggregateInfo(conn.get(), fx.Schema, name, info));
        // A load that matches no object also returns true, with an empty record, so the name has
        // to be checked as well.
        QVERIFY(!info.AggregateName.isEmpty());
        // Only the object's own schema changes. The functions and types it refers to stay where
        // they are, so the target schema needs nothing else in it.
        info.SchemaName = target.Name;
        script << GeneratePostgreSQLAggregateCreateSQL(info);
    }
    const QString type =
        queryRows(*conn, "SELECT " + L(Q(fx.Schema) + "." + Q(fx.Enum)) + "::regtype::text")
            .value(0);
    TPostgreSQLOperatorInfo op;
    QVERIFY(
        LoadPostgreSQLOperatorInfo(conn.get(), fx.Schema, "<=>(" + type + "," + type + ")", op));
    op.SchemaName = target.Name;
    script << GeneratePostgreSQLOperatorCreateSQL(op);
    // The script is split at semicolons, so each generated statement has to end with one, and the
    // quotes inside the names must not upset the splitting.
    conn->ExecuteScript(script.join(u'\n'), QStringLiteral(";"), nullptr);
    QCOMPARE(sameIn(target.Name), sameIn(fx.Schema));
    // Two aggregates and one operator. The count keeps two empty lists from passing as equal.
    QCOMPARE(sameIn(target.Name).size(), 3);
}

// Reads a system class, since making one needs a superuser. It checks the loaded record first,
// then the designer's grid, and ends with a save that must be refused.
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
    // Confirms that the family really holds more than the five operators, without which the
    // comparison above would prove nothing. The access method is part of the condition because a
    // hash class is also called int4_ops.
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
    // A header row and the five operators make 6 rows, so an added row gets index 6.
    QCOMPARE(grid->RowCount(), 6);
    QVERIFY(!f->GetModified());
    QCOMPARE(f->GenerateSQL(f->GetObjectName(), false, false), QStringList());
    QCOMPARE(f->FamilyComboBox->currentText(), "integer_ops(btree)");
    // The full script of the loaded class names only its own items.
    const QStringList script = GeneratePostgreSQLOperatorClassCreateSQL(info);
    // The anchored pattern counts the item lines and passes over the one that starts with CREATE
    // OPERATOR CLASS.
    QCOMPARE(script.filter(QRegularExpression("^OPERATOR ")).size(), 5);

    // Adding a row and typing into a cell are changes to save.
    f->AddRow(grid, new TPostgreSQLOperatorClassOperatorData());
    QVERIFY(f->GetModified());
    // The flag is cleared so that the next check sees the typing alone and not the added row.
    f->SetModified(false);
    grid->SetCells(TPostgreSQLDesignOperatorClassFrame::gcNumber, 6, "16");
    QVERIFY2(f->GetModified(), "typing into a cell is a change");
    // A typed operator that is no symbol with types reaches no script.
    grid->SetCells(TPostgreSQLDesignOperatorClassFrame::gcItem, 6, "<(integer,integer); DROP");
    // The errors are counted relative to this point, so that the refused save has to add exactly
    // one.
    const int before = answers.Errors().size();
    QVERIFY(!f->SaveBtnClick());
    QCOMPARE(answers.Errors().size(), before + 1);
    // A refused save keeps the page modified, so the user's edits are still there to correct.
    QVERIFY(f->GetModified());
}

// Copies a system class under a new name, then builds the script for a new class without running
// it, so that the second half needs no superuser.
void TestPostgreSQLOperatorLive::classCopyAndNewClassScripts()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgScratchSchema scratch(*conn, QStringLiteral("pg'opc\""));
    DialogAnswers answers;
    auto f =
        OpenDesigner<TPostgreSQLDesignOperatorClassFrame>(*conn, "pg_catalog", "int4_ops(btree)");
    QVERIFY(f);
    // Save As proposes the name without its method; the server then refuses a user who is no
    // superuser, and the page stays as it was.
    answers.Names << "c'opy";
    // Either result is accepted, as it depends on the rights of the user the tests connect with.
    const bool saved = f->SaveAsBtnClick();
    // The method in brackets is cut off before the suffix is added: int4_ops(btree) gives int4_ops
    // and then int4_ops_copy.
    QCOMPARE(answers.Prompts.value(0).Proposed, "int4_ops_copy");
    if (saved) {
        QCOMPARE(f->GetObjectName(), "c'opy(btree)");
        // The copy was made in pg_catalog, outside the scratch schema, so it has to be dropped by
        // hand.
        execQuietly(*conn, "DROP OPERATOR CLASS pg_catalog.\"c'opy\" USING btree");
    } else {
        QCOMPARE(answers.Errors().size(), 1);
        QCOMPARE(f->GetObjectName(), "int4_ops(btree)");
    }

    // A new class: btree chosen, the types of the page's schema listed.
    auto n = OpenDesigner<TPostgreSQLDesignOperatorClassFrame>(*conn, scratch.Name, QString(),
                                                               "newoperatorclass");
    QVERIFY(n);
    QCOMPARE(n->IndexMethodComboBox->currentText(), "btree");
    // Choosing btree by default is not an edit, and with no data type or items there is nothing to
    // create yet.
    QVERIFY(!n->GetModified());
    QCOMPARE(n->GenerateSQL("newoperatorclass", true, false), QStringList());
    n->DataTypeSchemaComboBox->setCurrentIndex(n->DataTypeSchemaComboBox->findText("pg_catalog"));
    QVERIFY(n->DataTypeComboBox->findText("integer") >= 0);
    n->DataTypeComboBox->setEditText("integer");
    n->AddRow(n->OperatorsGrid, new TPostgreSQLOperatorClassOperatorData());
    n->OperatorsGrid->SetCells(TPostgreSQLDesignOperatorClassFrame::gcSchema, 1, "pg_catalog");
    n->OperatorsGrid->SetCells(TPostgreSQLDesignOperatorClassFrame::gcItem, 1,
                               "<(integer,integer)");
    // The strategy number was never typed: the added row comes with 1. The type stands
    // unqualified, while the operator carries the schema set in its row.
    QCOMPARE(n->GenerateSQL("n'ew", true, false),
             (QStringList{"CREATE OPERATOR CLASS " + PgScratchSchema::Q(scratch.Name) +
                              ".\"n'ew\" FOR TYPE integer",
                          "USING btree AS", "OPERATOR 1 \"pg_catalog\".<(integer,integer);"}));
}

// One flag is enough, since it selects the grid, the tab, the kind of record and the item expected
// in the list.
void TestPostgreSQLOperatorLive::newRowSchemaCellEditable_data()
{
    QTest::addColumn<bool>("operators");
    QTest::newRow("operators") << true;
    QTest::newRow("functions") << false;
}

// The Schema cell of an added row opens a list of the schemas; the one picked is the row's
// schema and its items are listed.
void TestPostgreSQLOperatorLive::newRowSchemaCellEditable()
{
    QFETCH(bool, operators);
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgScratchSchema scratch(*conn, QStringLiteral("pg'opcs\""));
    DialogAnswers answers;
    auto n = OpenDesigner<TPostgreSQLDesignOperatorClassFrame>(*conn, scratch.Name, QString(),
                                                               "newoperatorclass");
    QVERIFY(n);
    TMStringGrid *grid = operators ? n->OperatorsGrid : n->FunctionsGrid;
    n->PageControl->setCurrentWidget(operators ? n->OperatorsTab : n->FunctionsTab);
    if (operators)
        n->AddRow(grid, new TPostgreSQLOperatorClassOperatorData());
    else
        n->AddRow(grid, new TPostgreSQLOperatorClassFunctionData());
    // The cell is given as column and row, and row 1 is the first below the header. The editor
    // opens on the current cell, so the move has to come first.
    grid->MoveTo(TPostgreSQLDesignOperatorClassFrame::gcSchema, 1);
    grid->SetEditorMode(true);
    auto *schemas = qobject_cast<QComboBox *>(grid->Editor());
    QVERIFY(schemas);
    QVERIFY(schemas->isEnabled());
    const int catalog = schemas->findText("pg_catalog");
    QVERIFY2(catalog >= 0, qPrintable(QString::number(schemas->count())));
    schemas->setCurrentIndex(catalog);
    // Qt emits textActivated only for a user's choice and not for setCurrentIndex, so the signal
    // is sent by hand to stand for the pick.
    emit schemas->textActivated(schemas->currentText());
    QCOMPARE(grid->Cells(TPostgreSQLDesignOperatorClassFrame::gcSchema, 1), "pg_catalog");
    grid->MoveTo(TPostgreSQLDesignOperatorClassFrame::gcItem, 1);
    grid->SetEditorMode(true);
    // Each cell has its own editor, so the grid is asked again after the move instead of using the
    // earlier pointer.
    auto *items = qobject_cast<QComboBox *>(grid->Editor());
    QVERIFY(items);
    // The item list follows the schema picked before: an operator for one grid, a support function
    // for the other.
    QVERIFY(items->findText(operators ? "<(integer,integer)" : "btint4cmp(integer,integer)") >= 0);
    // Leaving the Schema cell for the next one must not undo the choice.
    QCOMPARE(grid->Cells(TPostgreSQLDesignOperatorClassFrame::gcSchema, 1), "pg_catalog");
    QCOMPARE(answers.Errors(), QStringList());
}

// Qt Test finds a data function by the test's name, so this test needs one of its own, which
// passes on to the shared rows.
void TestPostgreSQLOperatorLive::newRowSchemaCellOpensOnClick_data()
{
    newRowSchemaCellEditable_data();
}

// As a user does it: Add, then a click on the added row's Schema cell opens the list of
// schemas, which stays open once the events queued meanwhile have run, and a schema typed
// there is the row's.
void TestPostgreSQLOperatorLive::newRowSchemaCellOpensOnClick()
{
    QFETCH(bool, operators);
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgScratchSchema scratch(*conn, QStringLiteral("pg'opck\""));
    DialogAnswers answers;
    auto n = OpenDesigner<TPostgreSQLDesignOperatorClassFrame>(*conn, scratch.Name, QString(),
                                                               "newoperatorclass");
    QVERIFY(n);
    n->resize(900, 600);
    n->show();
    // The click below needs a laid-out grid and a window with focus, so both exposure and
    // activation are waited for.
    QVERIFY(QTest::qWaitForWindowExposed(n.get()));
    n->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(n.get()));
    n->PageControl->setCurrentWidget(operators ? n->OperatorsTab : n->FunctionsTab);
    (operators ? n->AddOperatorBtn : n->AddFunctionBtn)->click();
    TMStringGrid *grid = operators ? n->OperatorsGrid : n->FunctionsGrid;
    // The model counts without the fixed row and columns: grid row 1 is model row 0, and the
    // Schema column moves left by FixedCols().
    const QModelIndex cell =
        grid->model()->index(0, TPostgreSQLDesignOperatorClassFrame::gcSchema - grid->FixedCols());
    // An item view receives mouse events on its viewport, and visualRect gives the cell in the
    // viewport's coordinates.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    // Deferred deletions normally wait for the event loop, so they are carried out here. An editor
    // already marked for deletion would be gone before it is asked for below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *schemas = qobject_cast<QComboBox *>(grid->Editor());
    QVERIFY(schemas);
    QVERIFY(schemas->isVisible());
    QTest::keyClicks(schemas, "pg_catalog");
    // Checked with the editor still open: the typed text must reach the cell without Enter or a
    // move to another cell.
    QCOMPARE(grid->Cells(TPostgreSQLDesignOperatorClassFrame::gcSchema, 1), "pg_catalog");
    QCOMPARE(answers.Errors(), QStringList());
}

// Loads the integer aggregate, checks which edits count as changes, then saves a new initial
// condition, which creates the aggregate again.
void TestPostgreSQLOperatorLive::aggregateEditReloadsEqual()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    OperatorObjects fx(*conn);
    DialogAnswers answers;
    auto f =
        OpenDesigner<TPostgreSQLDesignAggregateFrame>(*conn, fx.Schema, fx.Aggregate + "(integer)");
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
    // The type is put back and the flag cleared, so that the save below carries the initial
    // condition alone.
    f->InputTypesGrid->SetCells(TPostgreSQLDesignAggregateFrame::icType, 1, "integer");
    f->SetModified(false);

    f->InitialConditionEdit->setText("7");
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(f->GetObjectName(), fx.Aggregate + "(integer)");
    const QStringList after = fx.Aggregates();
    // Still two rows: the old aggregate went when the new one came.
    QCOMPARE(after.size(), 2);
    QStringList expected = before.value(0).split(u'|');
    QStringList got = after.value(0).split(u'|');
    QVERIFY(got[0] != expected[0]);
    // Field 6, the initial condition, is the only one allowed to differ besides the oid, which
    // mid(1) leaves out.
    expected[6] = "7";
    QCOMPARE(got.mid(1), expected.mid(1));
    QCOMPARE(f->GenerateSQL(f->GetObjectName(), false, false), QStringList());
    // The state now starts at 7, and the greatest of 7, 1, 9 and 3 is 9.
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
    // Only the header row is left, as an aggregate over "*" has no input types.
    QCOMPARE(f->InputTypesGrid->RowCount(), 1);
    const QString oid = fx.Aggregates().value(1).section(u'|', 0, 0);
    f->ComFrm->CommentEdit->setPlainText("all 'rows'");
    // The statement needs the star although the object is named with empty brackets, and the
    // quotes in the comment are doubled.
    QCOMPARE(f->GenerateSQL(f->GetObjectName(), false, false),
             QStringList{"COMMENT ON AGGREGATE " + Q(fx.Schema) + "." + Q(fx.Counter) +
                         "(*) IS 'all ''rows''';"});
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    // The same oid shows that the comment was written in place.
    QCOMPARE(fx.Aggregates().value(1).section(u'|', 0, 0), oid);
    QCOMPARE(fx.Aggregates().value(1).section(u'|', 7, 7), "all 'rows'");
    QCOMPARE(f->GetObjectName(), fx.Counter + "()");
}

void TestPostgreSQLOperatorLive::recreatedAggregateKeepsItsGrants_data()
{
    // The aggregate ("max" over integer or "count" over *) and the grants given before ("@" is
    // the grantee role).
    QTest::addColumn<bool>("overStar");
    QTest::addColumn<QStringList>("grants");
    // With no grants the access list in the catalog is null, a state that must also survive.
    QTest::newRow("default access") << false << QStringList();
    QTest::newRow("public taken away, a role granted")
        << false
        << QStringList{"REVOKE ALL ON FUNCTION %1 FROM PUBLIC",
                       "GRANT EXECUTE ON FUNCTION %1 TO @"};
    QTest::newRow("granted with grant option")
        << false << QStringList{"GRANT EXECUTE ON FUNCTION %1 TO @ WITH GRANT OPTION"};
    QTest::newRow("over *: public taken away")
        << true
        << QStringList{"REVOKE ALL ON FUNCTION %1 FROM PUBLIC", "GRANT ALL ON FUNCTION %1 TO @"};
}

// Changing the initial condition drops the aggregate and with it its grants, so the save has to
// restore them.
void TestPostgreSQLOperatorLive::recreatedAggregateKeepsItsGrants()
{
    QFETCH(bool, overStar);
    QFETCH(QStringList, grants);
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    const QString role = uniqueName(QStringLiteral("pgagg\"r"));
    conn->ExecuteSQL("CREATE ROLE " + Q(role) + " NOLOGIN");
    // A role cannot be dropped while a grant still names it. The guard is declared before the
    // scratch objects and so runs after their schema has gone, taking the grants along. A role
    // belongs to the whole server and would otherwise stay behind.
    auto dropRole = qScopeGuard([&] { execQuietly(*conn, "DROP ROLE IF EXISTS " + Q(role)); });
    OperatorObjects fx(*conn);
    const QString name = overStar ? fx.Counter : fx.Aggregate;
    // As a function signature the aggregate over "*" takes empty brackets, which is what GRANT ON
    // FUNCTION and regprocedure expect.
    const QString signature =
        Q(fx.Schema) + "." + Q(name) + (overStar ? QString("()") : QString("(integer)"));
    for (const QString &grant : grants)
        conn->ExecuteSQL(QString(grant).arg(signature).replace("@", Q(role)));
    // Looks the aggregate up by signature, since its oid changes when it is re-created. A null
    // list is returned as "default", so it cannot be mistaken for one written out in full.
    const auto acl = [&] {
        return queryRows(*conn, "SELECT coalesce(p.proacl::text, 'default') FROM pg_proc p WHERE "
                                "p.oid=" +
                                    L(signature) + "::regprocedure");
    };
    const QStringList before = acl();
    QCOMPARE(before.size(), 1);

    DialogAnswers answers;
    auto f = OpenDesigner<TPostgreSQLDesignAggregateFrame>(*conn, fx.Schema,
                                                           name + (overStar ? "()" : "(integer)"));
    QVERIFY(f);
    // Differs from the value at creation in both cases, 0 for the counter and none for the other,
    // so the save has something to re-create.
    f->InitialConditionEdit->setText(overStar ? "5" : "7");
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(acl(), before);
    QCOMPARE(f->GenerateSQL(f->GetObjectName(), false, false), QStringList());
}

void TestPostgreSQLOperatorLive::newAggregateWithHostileName()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    OperatorObjects fx(*conn);
    DialogAnswers answers;
    auto f = OpenDesigner<TPostgreSQLDesignAggregateFrame>(*conn, fx.Schema, QString(),
                                                           QStringLiteral("newaggregate"));
    QVERIFY(f);
    QCOMPARE(f->StateTypeSchemaComboBox->currentText(), "pg_catalog");
    QCOMPARE(f->InputTypesGrid->Cells(TPostgreSQLDesignAggregateFrame::icSchema, 1), "pg_catalog");
    // Nothing to create while the input type is empty.
    QCOMPARE(f->GenerateSQL("x", true, false), QStringList());
    // int4_sum takes a bigint state and an integer input, so the two types must be set to match
    // it.
    f->InputTypesGrid->SetCells(TPostgreSQLDesignAggregateFrame::icType, 1, "integer");
    f->StateTypeComboBox->setEditText("bigint");
    f->StateFunctionComboBox->setEditText("int4_sum");
    f->InitialConditionEdit->setText("0");
    f->ComFrm->CommentEdit->setPlainText("s'um");
    // The bracket in the name is followed by the one that opens the input types, as in
    // s(u'm"(integer), so the name cannot be cut at the first bracket when it is loaded back.
    const QString name = QStringLiteral("s(u'm\"");
    // Queued before the save, as the name prompt appears during it and takes its answer from here.
    answers.Names << name;
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(answers.Prompts.value(0).Proposed, "newaggregate");
    QCOMPARE(f->GetObjectName(), name + "(integer)");
    QVERIFY(!f->GetIsNew());
    QCOMPARE(f->StateFunctionComboBox->currentText(), "int4_sum");
    QCOMPARE(f->GenerateSQL(f->GetObjectName(), false, false), QStringList());
    // Starting at 0, the sum is 1 + 9 + 3 = 13.
    QCOMPARE(queryRows(*conn, "SELECT " + Q(fx.Schema) + "." + Q(name) +
                                  "(v) FROM (VALUES (1), (9), (3)) t(v)"),
             QStringList{"13"});
}

// Separates the outcomes of a load: a null connection gives false, an unknown object gives true
// with an empty record, and a broken connection gives false with the error captured.
void TestPostgreSQLOperatorLive::loadErrorsReachTheLoadErrorPath()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    DialogAnswers answers;
    TPostgreSQLOperatorInfo op;
    TPostgreSQLOperatorClassInfo cls;
    TPostgreSQLAggregateInfo agg;
    QVERIFY(!LoadPostgreSQLOperatorInfo(nullptr, "s", "+(integer,integer)", op));
    // What no object matches loads as an empty record.
    QVERIFY(LoadPostgreSQLOperatorInfo(conn.get(), "pg_catalog", "+(nothing,NONE)", op));
    QVERIFY(op.OperatorName.isEmpty());
    // int4_ops does exist, but without its method in brackets the name matches nothing, so the
    // record stays empty.
    QVERIFY(LoadPostgreSQLOperatorClassInfo(conn.get(), "pg_catalog", "int4_ops", cls));
    QVERIFY(cls.OperatorClassName.isEmpty() && cls.Operators.isEmpty());
    // Makes each load below fail at the server call.
    conn->Disconnect();
    // The copy loads on a worker, under a capture that turns the error into its own failure.
    const std::function<bool()> loads[] = {
        [&] { return LoadPostgreSQLOperatorInfo(conn.get(), "s", "+(integer,integer)", op); },
        [&] { return LoadPostgreSQLOperatorClassInfo(conn.get(), "s", "c(btree)", cls); },
        [&] { return LoadPostgreSQLAggregateInfo(conn.get(), "s", "a(integer)", agg); }};
    for (const auto &load : loads) {
        // A new capture for each load, so that every one has to record an error of its own.
        TLoadErrorCapture capture;
        QVERIFY(!load());
        QVERIFY(capture.Captured());
    }
    // The captured errors must not have opened a dialog as well.
    QCOMPARE(answers.Errors(), QStringList());
}

QTEST_MAIN(TestPostgreSQLOperatorLive)
#include "tst_postgresqloperatorlive.moc"
