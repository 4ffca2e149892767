// The PostgreSQL type designer on the live server: composite and enum types with hostile
// names opened from the tree, attribute sizes as loaded, a save without changes, edits that
// re-create the type and load back equal, a type in use that the server refuses to drop, a
// new enum type, and the function lists of a base type's roles.

#include "../shell/profiles.h"
#include "../support/liveconnection.h"
#include "../support/modalanswers.h"
#include "../support/settingsfiles.h"
#include "controls/MStringGrid.h"
#include "controls/MTreeView.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqldesigntypefrm.h"
#include "pgdesignerfixture.h"
#include "pgpagefixture.h"
#include "shell/designer/commentfrm.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodetabsheet.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QtTest>

using namespace TestSupport;
using Frame = TPostgreSQLDesignTypeFrame;

namespace
{

// Quotes an identifier for SQL text, doubling a double quote inside it. The fixture's names cannot
// be written without it.
QString Q(const QString &Name)
{
    return QuoteName(Name, DatabaseKind::PostgreSQL);
}

// Builds a string literal. The escaping covers the content only, so the surrounding quotes are
// added here.
QString L(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, DatabaseKind::PostgreSQL) + u'\'';
}

// A schema with an enum type and a composite type whose names need quoting; the composite
// type has an integer, a numeric(10,2), a varchar(20) and an attribute of the enum type.
struct TypeObjects {
    // The enum has to exist before the composite type, whose attribute mood uses it. The schema
    // name comes from uniqueName and contains both kinds of quote, so code that forgets to quote
    // or escape it fails on the server.
    explicit TypeObjects(TMConnection &Conn)
        : Conn(Conn), Schema(uniqueName(QStringLiteral("pg\"ty'")))
    {
        Conn.ExecuteSQL("CREATE SCHEMA " + Q(Schema));
        Conn.ExecuteSQL("CREATE TYPE " + Name(Enum) + " AS ENUM ('sad', 'o''k', 'ha\"ppy')");
        Conn.ExecuteSQL("CREATE TYPE " + Name(Composite) + " AS (id integer, \"pr'ice\" " +
                        "numeric(10,2), \"na me\" varchar(20), mood " + Name(Enum) + ")");
        Conn.ExecuteSQL("COMMENT ON TYPE " + Name(Composite) + " IS 'it''s'");
    }
    // CASCADE takes along whatever a test added to the schema, such as the table made in the
    // type-in-use test, so the tests need no clean-up of their own.
    ~TypeObjects() { execQuietly(Conn, "DROP SCHEMA IF EXISTS " + Q(Schema) + " CASCADE"); }

    QString Name(const QString &Type) const { return Q(Schema) + "." + Q(Type); }

    // The server's own view of a type of the schema: its attributes or labels in order, its
    // owner and comment; with Oid also its identity.
    QStringList Catalogue(const QString &Type, bool Oid = false) const
    {
        return queryRows(
            Conn,
            QString(Oid ? "SELECT t.oid::text, " : "SELECT ") +
                "r.rolname, obj_description(t.oid, 'pg_type'), (SELECT string_agg(a.attname || "
                "' ' || format_type(a.atttypid, a.atttypmod), ', ' ORDER BY a.attnum) FROM "
                "pg_attribute a WHERE a.attrelid=t.typrelid AND a.attnum > 0 AND NOT "
                "a.attisdropped), (SELECT string_agg(e.enumlabel, ', ' ORDER BY e.enumsortorder) "
                "FROM pg_enum e WHERE e.enumtypid=t.oid) FROM pg_type t JOIN pg_namespace n ON "
                "n.oid=t.typnamespace JOIN pg_roles r ON r.oid=t.typowner WHERE n.nspname=" +
                L(Schema) + " AND t.typname=" + L(Type));
    }

    // Held by reference and used again in the destructor, so the connection has to outlive the
    // fixture.
    TMConnection &Conn;
    const QString Schema;
    // Both type names mix a single and a double quote: the first must be doubled inside a literal,
    // the second inside a quoted identifier, so a mix-up of the two rules shows.
    const QString Enum = QStringLiteral("e\"n'm");
    const QString Composite = QStringLiteral("c'o\"mp");
};

// Opens the designer directly on a connection, without the main form. An empty Name opens it for a
// new type.
std::unique_ptr<Frame> OpenDesigner(TMConnection &Conn, const QString &Schema, const QString &Name)
{
    return OpenPgDesigner<Frame>(Conn, Schema, Name, QStringLiteral("type1"));
}

// Returns the cells of one grid row from column 1 on, leaving out column 0. The first attribute of
// the fixture gives id, integer and two empty strings.
QStringList Row(const TMStringGrid *Grid, int Row)
{
    QStringList cells;
    for (int c = 1; c < Grid->ColCount(); ++c)
        cells << Grid->Cells(c, Row);
    return cells;
}

} // namespace

// Each test creates its own TypeObjects schema, opens the designer on it, and checks both sides:
// what the page shows and what Catalogue reads from the server. DialogAnswers gathers the errors
// shown in dialogs, so a save counts as clean only when that list is empty. The first test goes
// through the main form and its tree; the others open the frame straight on a connection. Settings
// are made anew for each test, while the temporary folder is shared by all of them.
class TestPostgreSQLTypeLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_settings = std::make_unique<TestAppSettings>(); }
    void cleanup() { m_settings.reset(); }
    void opensFromTreeWithSizesAndUnchangedSaveRunsNothing();
    void editedCompositeSavesAndLoadsBackEqual();
    void enumReorderAndNewEnum();
    void typeInUseIsNotDroppedSilently();
    void roleFiltersFindBuiltInFunctions();

private:
    std::unique_ptr<TestAppSettings> m_settings;
    TempFolder m_folder;
};

void TestPostgreSQLTypeLive::opensFromTreeWithSizesAndUnchangedSaveRunsNothing()
{
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    // The profile has to be written before the main form is built, since the form's tree is then
    // searched for its node "pg".
    writeProfiles({{"pg", "postgresql", live}});
    TMainForm form;
    QTreeWidgetItem *node = FindConnectionNode("pg", form.ObjectsTree);
    QVERIFY(node && form.ExpandNode(node, true));
    TMConnection *main = GetNodeData(node)->Connection();
    // Uses the form's own connection and comes before the tree is opened down to Types, so the new
    // schema is there when the branch is read. Being declared after the form, it is destroyed
    // first, while that connection still exists.
    TypeObjects fx(*main);
    QTreeWidgetItem *types =
        ExpandPath(form, node, {"Databases", live.database, "Schemas", fx.Schema, "Types"});
    QVERIFY(types);

    DialogAnswers answers;
    for (const QString &name : {fx.Composite, fx.Enum}) {
        QTreeWidgetItem *item = child(types, name);
        QVERIFY2(item, qPrintable(name));
        TNodeTabSheet *page = form.OpenObjectPage(types, item, QString(), 0);
        QVERIFY(page);
        auto *f = qobject_cast<Frame *>(page->Frame());
        QVERIFY(f);
        QCOMPARE(answers.Errors(), QStringList());
        // The kind of an existing type cannot be switched, so the box that chooses it is disabled.
        QVERIFY(!f->TypeComboBox->isEnabled());
        QVERIFY(!f->GetModified());
        if (name == fx.Composite) {
            QCOMPARE(f->TypeComboBox->currentText(), "Composite Type");
            // isHidden reads the panel's own state, so the result does not depend on its parents
            // being on screen.
            QVERIFY(!f->CompositeTypePanel->isHidden() && f->BaseTypePanel->isHidden());
            // One header row and four attributes. The enum below has four rows for the same
            // reason: a header and three labels.
            QCOMPARE(f->AttributesGrid->RowCount(), 5);
            QCOMPARE(Row(f->AttributesGrid, 1), (QStringList{"id", "integer", "", ""}));
            // The server's numeric(10,2) is split into name, length and scale. In the next row
            // varchar(20) comes back under the server's full name, character varying.
            QCOMPARE(Row(f->AttributesGrid, 2), (QStringList{"pr'ice", "numeric", "10", "2"}));
            QCOMPARE(Row(f->AttributesGrid, 3),
                     (QStringList{"na me", "character varying", "20", ""}));
            // A type from outside pg_catalog shows as this placeholder in the grid; its real name
            // appears in the property boxes once the row is selected.
            QCOMPARE(Row(f->AttributesGrid, 4), (QStringList{"mood", "<Object Types>", "", ""}));
            QCOMPARE(f->ComFrm->CommentEdit->toPlainText(), "it's");
        } else {
            QCOMPARE(f->TypeComboBox->currentText(), "Enum Type");
            QVERIFY(!f->EnumTypePanel->isHidden());
            QCOMPARE(f->LabelsGrid->RowCount(), 4);
            QCOMPARE(f->LabelsGrid->Cells(1, 2), "o'k");
            QCOMPARE(f->LabelsGrid->Cells(1, 3), "ha\"ppy");
        }
        // Taken with the oid, so the comparison after the save would reveal a type that was
        // dropped and made again with the same content.
        const QStringList before = fx.Catalogue(name, true);
        QCOMPARE(before.size(), 1);
        QCOMPARE(f->GenerateSQL(name, false, false), QStringList());
        // Changing the comment and putting it back leaves the page marked as modified although its
        // content equals what was loaded. The save then really runs and has to find nothing to
        // send.
        f->ComFrm->CommentEdit->setPlainText("x");
        f->ComFrm->CommentEdit->setPlainText(f->LoadedInfo.Comment);
        QVERIFY(f->GetModified());
        f->SaveBtnClick();
        QCOMPARE(answers.Errors(), QStringList());
        QCOMPARE(fx.Catalogue(name, true), before);
    }
}

void TestPostgreSQLTypeLive::editedCompositeSavesAndLoadsBackEqual()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    TypeObjects fx(*conn);
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, fx.Composite);
    QVERIFY(f);
    // Kept for two later checks: the oid must stay the same after the comment edit and must differ
    // after the attribute edit.
    const QStringList withOid = fx.Catalogue(fx.Composite, true);
    // An attribute of a type outside pg_catalog shows that type in the property boxes.
    f->AttributesGrid->SetRow(4);
    QCOMPARE(f->FieldTypeSchemaComboBox->currentText(), fx.Schema);
    QCOMPARE(f->FieldTypeNameComboBox->currentText(), fx.Enum);
    QVERIFY(f->FieldTypeNameComboBox->isEnabled());
    QVERIFY(f->FieldTypeNameComboBox->findText(fx.Composite) >= 0);
    // Row 1 is a built-in integer, so there is no schema type to choose and the box is disabled.
    // Moving between rows must not mark the page as modified.
    f->AttributesGrid->SetRow(1);
    QVERIFY(!f->FieldTypeNameComboBox->isEnabled());
    QVERIFY(!f->GetModified());
    // Comment only: in place.
    f->ComFrm->CommentEdit->setPlainText("new 'one'");
    QCOMPARE(f->GenerateSQL(fx.Composite, false, false).size(), 1);
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QStringList expected = withOid;
    // Only the comment between its two bars is replaced. The oid in front stays, so the comparison
    // also proves the type was not re-created.
    expected[0].replace("|it's|", "|new 'one'|");
    QCOMPARE(fx.Catalogue(fx.Composite, true), expected);

    // A longer varchar and one more attribute: the type is made again with every attribute.
    f->AttributesGrid->SetCells(TPostgreSQLDesignTypeFrame::acLength, 3, "30");
    f->AddAttributeBtnClick();
    // The added attribute goes to the end: five rows become six, so its index is 5.
    const int row = f->AttributesGrid->RowCount() - 1;
    f->AttributesGrid->SetCells(TPostgreSQLDesignTypeFrame::acName, row, "n\"ew");
    f->AttributesGrid->SetCells(TPostgreSQLDesignTypeFrame::acType, row, "text");
    QVERIFY(f->GetModified());
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    const QStringList after = fx.Catalogue(fx.Composite);
    QCOMPARE(after.size(), 1);
    // Checks only the end of the row, because the owner's name in front depends on the server's
    // login. The comment from the first save has to be there as well: dropping the type removed
    // it, so the script must have set it again. The final bar stands before the empty label list.
    QVERIFY2(after.value(0).endsWith(
                 "|new 'one'|id integer, pr'ice numeric(10,2), na me character varying(30), mood " +
                 fx.Name(fx.Enum) + ", n\"ew text|"),
             qPrintable(after.value(0)));
    // The first section is the oid. A different one confirms the type was dropped and created
    // again.
    QVERIFY(fx.Catalogue(fx.Composite, true).value(0).section(u'|', 0, 0) !=
            withOid.value(0).section(u'|', 0, 0));
    // Loaded back: nothing more to save.
    QVERIFY(!f->GetModified());
    QCOMPARE(f->GenerateSQL(fx.Composite, false, false), QStringList());
}

void TestPostgreSQLTypeLive::enumReorderAndNewEnum()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    TypeObjects fx(*conn);
    // The composite type uses the enum, so while it exists the server would refuse the drop that a
    // reordered enum needs.
    conn->ExecuteSQL("DROP TYPE " + fx.Name(fx.Composite));
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, fx.Enum);
    QVERIFY(f);
    // Rows 1 and 3 trade places: sad, o'k, ha"ppy becomes ha"ppy, o'k, sad. PostgreSQL has no
    // statement that moves an existing label, so the script has to begin with a drop.
    f->LabelsGrid->SetCells(1, 1, "ha\"ppy");
    f->LabelsGrid->SetCells(1, 3, "sad");
    QVERIFY(f->GenerateSQL(fx.Enum, false, false).value(0).startsWith("DROP TYPE IF EXISTS"));
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(fx.Catalogue(fx.Enum).value(0).endsWith("||ha\"ppy, o'k, sad"));
    QCOMPARE(f->GenerateSQL(fx.Enum, false, false), QStringList());

    auto g = OpenDesigner(*conn, fx.Schema, QString());
    QVERIFY(g);
    QVERIFY(g->BaseTypePanel->isVisible());
    g->TypeComboBox->setCurrentText("Enum Type");
    QVERIFY(g->EnumTypePanel->isVisible() && !g->BaseTypePanel->isVisible());
    // The empty label in the middle is left out of the saved type, which ends up with just a'b and
    // c.
    for (const QString &label : {"a'b", "", "c"}) {
        g->AddLabelBtnClick();
        g->LabelsGrid->SetCells(1, g->LabelsGrid->RowCount() - 1, label);
    }
    // A new type has no name yet, so saving asks for one. The answer has to be queued before the
    // save, because the prompt opens during it.
    answers.Names << "n\"ew";
    QVERIFY(g->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(answers.Prompts.value(0).Caption, "Enter Type Name");
    QVERIFY(!g->GetIsNew());
    QVERIFY(fx.Catalogue("n\"ew").value(0).endsWith("||a'b, c"));
}

void TestPostgreSQLTypeLive::typeInUseIsNotDroppedSilently()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    TypeObjects fx(*conn);
    // A table column depends on the enum, in addition to the composite type of the fixture, and
    // the inserted row gives it data that a cascading drop would lose.
    conn->ExecuteSQL("CREATE TABLE " + Q(fx.Schema) + ".t (v " + fx.Name(fx.Enum) + ")");
    conn->ExecuteSQL("INSERT INTO " + Q(fx.Schema) + ".t VALUES ('sad')");
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, fx.Enum);
    QVERIFY(f);
    const QStringList before = fx.Catalogue(fx.Enum, true);
    f->AddLabelBtnClick();
    f->LabelsGrid->SetCells(1, f->LabelsGrid->RowCount() - 1, "more");
    // Adding the label makes the save drop the enum, and the server refuses because other objects
    // depend on it. The save must report this once and return false.
    QVERIFY(!f->SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY2(answers.Errors().value(0).contains("depend"), qPrintable(answers.Errors().value(0)));
    // After the failure the page keeps the edit and stays modified, so the user loses no input and
    // can try again.
    QVERIFY(f->GetModified());
    QCOMPARE(f->LabelsGrid->Cells(1, f->LabelsGrid->RowCount() - 1), "more");
    // With the oid compared, this shows the old enum is still in place. The next two checks cover
    // its dependants: the composite type was not taken along and the stored value is still
    // readable.
    QCOMPARE(fx.Catalogue(fx.Enum, true), before);
    QCOMPARE(fx.Catalogue(fx.Composite).size(), 1);
    QCOMPARE(queryRows(*conn, "SELECT v::text FROM " + Q(fx.Schema) + ".t"), QStringList{"sad"});
}

void TestPostgreSQLTypeLive::roleFiltersFindBuiltInFunctions()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    TypeObjects fx(*conn);
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, QString());
    QVERIFY(f);
    // isVisibleTo asks whether the box would show if the frame did, so it works whether or not the
    // frame is on screen.
    QVERIFY(f->ModInFunctionSchemaComboBox->isVisibleTo(f.get()));
    // Each role is checked with one built-in function it must offer and one, mostly from the
    // opposite role, it must not. The second name proves the list is filtered; an unfiltered list
    // of pg_catalog would pass the first check alone.
    struct Case {
        Frame::TFunctionRole Role;
        QString Present;
        QString Absent;
    };
    const QList<Case> cases = {{Frame::frInput, "int4in", "int4out"},
                               {Frame::frOutput, "int4out", "int4in"},
                               {Frame::frReceive, "int4recv", "int4send"},
                               {Frame::frSend, "int4send", "int4recv"},
                               {Frame::frAnalyze, "array_typanalyze", "int4in"},
                               {Frame::frModIn, "varchartypmodin", "varchartypmodout"},
                               {Frame::frModOut, "varchartypmodout", "varchartypmodin"}};
    for (const Case &c : cases) {
        QComboBox *box = f->FunctionBoxes[c.Role];
        // The frame's own schema has none.
        QCOMPARE(box->count(), 1);
        // Switching the schema box is all it takes to refill the function box of the same role;
        // both arrays are indexed by role.
        f->FunctionSchemaBoxes[c.Role]->setCurrentText("pg_catalog");
        QVERIFY2(box->findText(c.Present) >= 0, qPrintable(c.Present));
        QVERIFY2(box->findText(c.Absent) < 0, qPrintable(c.Absent));
        // Choosing the listed schema again reads nothing and changes nothing.
        box->setCurrentIndex(box->findText(c.Present));
        f->FunctionSchemaComboBoxChange(c.Role);
        QCOMPARE(box->currentText(), c.Present);
    }
    QCOMPARE(answers.Errors(), QStringList());
    // A base type without an output function: nothing to save.
    f->FunctionBoxes[Frame::frOutput]->setEditText(QString());
    QCOMPARE(f->GenerateSQL("b", true, false), QStringList());
}

QTEST_MAIN(TestPostgreSQLTypeLive)
#include "tst_postgresqltypelive.moc"
