// The PostgreSQL table designer on the live server, driven offscreen: what it shows of a
// loaded table, edits through its grids and panels saved and reloaded, a failing save that
// leaves the table as it was, Save As, a new table, and the editing details of the grids.

#include "../support/modalanswers.h"
#include "controls/ChecksListEditor.h"
#include "controls/MListView.h"
#include "controls/MStringGridEditors.h"
#include "controls/MSynEdit.h"
#include "dbms/postgresql/postgresqldesigntablefrm.h"
#include "dbms/postgresql/postgresqltablerowdata.h"
#include "dbms/postgresql/postgresqltablesql.h"
#include "pgtablefixture.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using TestSupport::queryRows;
using Frame = TPostgreSQLDesignTableFrame;

namespace
{

// The designer open on a table of the fixture's schema (a new one when Name is empty).
std::unique_ptr<Frame> OpenDesigner(TMConnection &Conn, const QString &Schema, const QString &Name)
{
    // The page is sized and shown first, then told its connection, schema, name and new flag,
    // since Open works from these. A failed Open gives a null pointer, and the half-filled page is
    // destroyed.
    auto frame = std::make_unique<Frame>();
    frame->resize(1000, 700);
    frame->show();
    frame->SetConnection(&Conn);
    frame->Schema = Schema;
    frame->SetObjectName(Name.isEmpty() ? QStringLiteral("table1") : Name);
    frame->SetIsNew(Name.isEmpty());
    if (!frame->Open())
        return nullptr;
    return frame;
}

// Finds a row by the exact text in column 1, skipping the header, and returns -1 when there is
// none. Adding, deleting or renaming a row changes the answer, so the tests ask again before each
// edit and don't keep row numbers across deletions.
int RowOf(const TMStringGrid *Grid, const QString &Name)
{
    for (int r = Grid->FixedRows(); r < Grid->RowCount(); ++r)
        if (Grid->Cells(1, r) == Name)
            return r;
    return -1;
}

// The object behind a row hangs on its cell in column 1. The cast gives null when the cell holds
// no data or data of another class, so T must fit the grid.
template <class T> T *Data(const TMStringGrid *Grid, int Row)
{
    return dynamic_cast<T *>(Grid->GetCellData(1, Row));
}

// The texts of one column from top to bottom, without the header, so that an expected list
// compares order and count in one step.
QStringList ColumnTexts(const TMStringGrid *Grid, int Col)
{
    QStringList texts;
    for (int r = Grid->FixedRows(); r < Grid->RowCount(); ++r)
        texts << Grid->Cells(Col, r);
    return texts;
}

// Checks exactly Items in the open check list of the grid's current cell, in that order.
void CheckItems(TMStringGrid *Grid, const QStringList &Items)
{
    QTableWidget *list = Grid->ChecksListEditor()->ChecksListView;
    // Everything is unchecked first, because the list may open with the items the cell already
    // holds.
    for (int r = 0; r < list->rowCount(); ++r)
        list->item(r, 0)->setCheckState(Qt::Unchecked);
    // The box is in column 0 and the text in column 1. The row order of the list decides the
    // resulting order, not the order of checking: {"added", "a"} is read back as a, added. An item
    // the list does not hold is passed over silently, so callers check the outcome.
    for (const QString &item : Items)
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->item(r, 1)->text() == item)
                list->item(r, 0)->setCheckState(Qt::Checked);
}

} // namespace

// Each test works on its own connection, fixture and page and can run alone. Shared are only the
// folder and the grid clipboard, which lives from the first test to the last.
class TestPostgreSQLDesignTableFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before the first test. The clipboard has to exist before a grid row
    // is copied or pasted.
    void initTestCase() { CreateGridClipboard(); }
    void cleanupTestCase() { FreeGridClipboard(); }
    void showsTheLoadedTable();
    void editsSaveAndReload();
    void failingSaveLeavesTheTable();
    void saveAsCopiesWithoutConstraints();
    void newTable();
    void previewAndDefaults();
    void numericCells();
    void timePrecisionsOpenAndSave();
    void primaryKeyNumbering();
    void foreignKeyReferences();
    void copyPasteResetDelete();
    void expressionKeyComesBack();
    void addFieldTakesTheFirstKey();

private:
    TestSupport::TempFolder m_folder;
};

// Opens the fixture's table t and only reads. The expected names, types and key orders are those
// the fixture creates, so a change there has to be followed here.
void TestPostgreSQLDesignTableFrame::showsTheLoadedTable()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgTableFixture fx(*conn);
    fx.CreateTable();
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, QStringLiteral("t"));
    QVERIFY(f);
    QCOMPARE(answers.Errors(), QStringList());
    QStringList tabs;
    for (int i = 0; i < f->PageControl->count(); ++i)
        tabs << f->PageControl->tabText(i);
    QCOMPARE(tabs, (QStringList{"Fields", "Indexes", "Foreign Keys", "Uniques", "Checks", "Rules",
                                "Options", "Comment", "Security", "SQL Preview"}));
    QCOMPARE(
        ColumnTexts(f->FieldsGrid, Frame::fcName),
        (QStringList{"id", "sm", "a", "b", "n", "ts", "joined", "feeling", "tags", "r1", "r2"}));
    // PostgreSQL stores a serial as an integer with a sequence of its own, yet the page must show
    // the short name. A type from a user's schema is replaced by the "<Object Types>" entry, as
    // for feeling, whose real type is mood.
    QCOMPARE(ColumnTexts(f->FieldsGrid, Frame::fcType),
             (QStringList{"serial", "smallserial", "integer", "character varying", "numeric",
                          "timestamp without time zone", "text", "<Object Types>", "text[]",
                          "integer", "integer"}));
    QCOMPARE(f->FieldsGrid->Cells(Frame::fcLength, RowOf(f->FieldsGrid, "n")),
             QStringLiteral("10"));
    // a belongs to the primary key and therefore cannot be null; the cell writes that as 0.
    QCOMPARE(f->FieldsGrid->Cells(Frame::fcAllowNull, RowOf(f->FieldsGrid, "a")),
             QStringLiteral("0"));
    // The key images with their positions: b first, a second.
    int image = -1, number = -1;
    // Both results come back through references. They start at -1, so a call that leaves them
    // alone would fail the checks. The numbers follow the key's own order and not the order of the
    // columns, in which a stands before b.
    f->FieldsGridGetFixedColImage(0, RowOf(f->FieldsGrid, "b"), image, number);
    QCOMPARE(image, 21);
    QCOMPARE(number, 1);
    f->FieldsGridGetFixedColImage(0, RowOf(f->FieldsGrid, "a"), image, number);
    QCOMPARE(number, 2);
    // A type outside pg_catalog shows its schema and name when its row is selected.
    f->FieldsGrid->MoveTo(Frame::fcName, RowOf(f->FieldsGrid, "feeling"));
    QVERIFY(!f->FieldTypeSchemaComboBox->isHidden());
    QCOMPARE(f->FieldTypeSchemaComboBox->currentText(), fx.Schema);
    QCOMPARE(f->FieldTypeNameComboBox->currentText(), QStringLiteral("mood"));
    // The type boxes follow the selected row, so moving to a column with a built-in type must hide
    // them again.
    f->FieldsGrid->MoveTo(Frame::fcName, RowOf(f->FieldsGrid, "b"));
    QVERIFY(f->FieldTypeSchemaComboBox->isHidden());
    // The box shows the server's expression, with its cast and the doubled quote, not the bare
    // text it's.
    QCOMPARE(f->FieldDefaultComboBox->currentText(), QStringLiteral("'it''s'::character varying"));
    QVERIFY(f->PrimaryKeyBtn->defaultAction()->isChecked());
    QCOMPARE(f->FieldsGrid->Cells(Frame::fcName, 0), QStringLiteral("Name"));
    // Referencing and referenced columns pair up by position: r1 refers to y and r2 to x. Sorting
    // either list on its own would change the meaning of the key.
    QCOMPARE(f->ForeignKeysGrid->Cells(Frame::kcFields, 1), QStringLiteral("r1, r2"));
    QCOMPARE(f->ForeignKeysGrid->Cells(Frame::kcRefFields, 1), QStringLiteral("y, x"));
    // The columns appear in the order of the constraint, although r1 comes before r2 in the table.
    QCOMPARE(f->UniquesGrid->Cells(Frame::ucFields, 1), QStringLiteral("r2, r1"));
    QCOMPARE(f->RulesGrid->Cells(Frame::rcInstead, 1), QStringLiteral("1"));
    QCOMPARE(f->PrimaryKeyNameEdit->text(), QStringLiteral("t_pk"));
    QCOMPARE(f->CommentFrame->CommentEdit->toPlainText(), QStringLiteral("the table"));
    QVERIFY(!f->HasOidsCheckBox->isChecked());
    QVERIFY(!f->HasOidsCheckBox->isEnabled());
    // The quoted role is listed and holds its privileges.
    QTreeWidgetItem *role = nullptr;
    // The pointer stays null when the role is not listed, and the check after the loop ends the
    // test before it is used.
    QTreeWidget *users = f->TablePrivilegesFrame->UsersListView;
    for (int i = 0; i < users->topLevelItemCount(); ++i)
        if (users->topLevelItem(i)->text(0) == fx.Role)
            role = users->topLevelItem(i);
    QVERIFY(role);
    QCOMPARE(role->checkState(0), Qt::Checked);

    // Selecting rows and filling the boxes beside the grid must not count as edits.
    QVERIFY(!f->GetModified());
    f->IdleTimerTimer();
    QVERIFY(!f->SaveBtn->isEnabled());
    QVERIFY(f->SaveAsBtn->isEnabled());
    // The script is the difference between the page and the loaded table. Any value that does not
    // survive the way into the grids and back would show up here as a statement.
    QCOMPARE(f->GenerateSQL(QStringLiteral("t"), false, false), QStringList());
    QCOMPARE(answers.Errors(), QStringList());
}

// Makes edits on most of the pages, saves them in one go and then compares the page's reloaded
// state with an independent load. The statements depend on each other, since new constraints use a
// column added in the same save.
void TestPostgreSQLDesignTableFrame::editsSaveAndReload()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgTableFixture fx(*conn);
    fx.CreateTable();
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, QStringLiteral("t"));
    QVERIFY(f);
    TMStringGrid *fields = f->FieldsGrid;

    // A column dropped (asked first), one renamed, one retyped, one added.
    fields->MoveTo(Frame::fcName, RowOf(fields, "ts"));
    // The answer is queued before the click, because the question is shown and answered inside it.
    answers.Buttons.enqueue(QMessageBox::Yes);
    f->DeleteFieldBtnClick();
    QCOMPARE(answers.Questions(), QStringList{"Are you sure to delete field \"ts\"?"});
    QCOMPARE(RowOf(fields, "ts"), -1);
    // Deleting ts moved the rows below it up by one, so the row is looked up again.
    fields->SetCells(Frame::fcName, RowOf(fields, "joined"), QStringLiteral("glued"));
    fields->MoveTo(Frame::fcName, RowOf(fields, "glued"));
    // The default box edits the current row, hence the move just before. The text is typed without
    // quotes and must be quoted on the way to the server: it comes back as 'it''s'::text.
    f->FieldDefaultComboBox->setEditText(QStringLiteral("it's"));
    fields->SetCells(Frame::fcLength, RowOf(fields, "n"), QStringLiteral("12"));
    fields->SetCells(Frame::fcDecimals, RowOf(fields, "n"), QStringLiteral("3"));
    fields->MoveTo(Frame::fcName, RowOf(fields, "a"));
    f->FieldCommentEdit->setText(QStringLiteral("changed"));
    f->AddFieldBtnClick();
    // The new row is the current one. Its number is kept because it has no name yet by which RowOf
    // could find it.
    const int added = fields->Row();
    fields->SetCells(Frame::fcName, added, QStringLiteral("added"));
    fields->SetCells(Frame::fcType, added, QStringLiteral("integer"));
    fields->SetCells(Frame::fcAllowNull, added, QStringLiteral("0"));
    f->FieldDefaultComboBox->setEditText(QStringLiteral("7"));
    f->FieldCommentEdit->setText(QStringLiteral("new 'one'"));
    QVERIFY(f->GetModified());
    // The key reordered: b out and in again comes after a.
    fields->MoveTo(Frame::fcName, RowOf(fields, "b"));
    // The table was loaded with b at position 1 and a at 2. The first click takes b out and a
    // moves up to 1; the second puts b at the end, as 2.
    f->PrimaryKeyBtnClick();
    f->PrimaryKeyBtnClick();
    QCOMPARE(Data<TPostgreSQLFieldData>(fields, RowOf(fields, "a"))->PrimaryKeyPosition, 1);
    QCOMPARE(Data<TPostgreSQLFieldData>(fields, RowOf(fields, "b"))->PrimaryKeyPosition, 2);

    // The foreign key made deferrable.
    f->PageControl->setCurrentWidget(f->ForeignKeysTab);
    f->ForeignKeysGrid->MoveTo(Frame::kcName, 1);
    // A constraint can be initially deferred only if it is deferrable, so this box comes first.
    // Both set read back as def=11 below.
    f->ForeignKeyDeferrableCheckBox->setChecked(true);
    f->ForeignKeyDeferredCheckBox->setChecked(true);

    // The unique constraint replaced, its columns checked in the grid's check list.
    f->PageControl->setCurrentWidget(f->UniquesTab);
    f->UniquesGrid->MoveTo(Frame::ucName, 1);
    // The old constraint is removed with a confirmed question and a new one is added, so the save
    // has to drop t_uq and create t_uq2.
    answers.Buttons.enqueue(QMessageBox::Yes);
    f->DeleteUniqueBtnClick();
    f->AddUniqueBtnClick();
    const int unique = f->UniquesGrid->Row();
    f->UniquesGrid->SetCells(Frame::ucName, unique, QStringLiteral("t_uq2"));
    f->UniquesGrid->MoveTo(Frame::ucFields, unique);
    // The check list can be used only while the cell's editor is open, and its choice is read from
    // the data after the editor has been closed again.
    f->UniquesGrid->SetEditorMode(true);
    QVERIFY(f->UniquesGrid->EditorMode());
    CheckItems(f->UniquesGrid, {"added", "a"});
    f->UniquesGrid->SetEditorMode(false);
    // Checked items keep the order of the list: the fields' order.
    QCOMPARE(Data<TPostgreSQLUniqueData>(f->UniquesGrid, unique)->Columns,
             (TStrArray{"a", "added"}));
    // Only this box is set, not the deferred one, which reads back as def=10.
    f->UniqueDeferrableCheckBox->setChecked(true);

    // A check added, the rule made an ALSO rule without condition, comments.
    f->AddCheckBtnClick();
    f->ChecksGrid->SetCells(Frame::ccName, f->ChecksGrid->Row(), QStringLiteral("t_ck2"));
    // The check names a column added in the same save, so the script has to create the column
    // before the constraint.
    f->ChecksGrid->SetCells(Frame::ccCheck, f->ChecksGrid->Row(), QStringLiteral("added < 100"));
    f->CheckCommentEdit->setText(QStringLiteral("small"));
    f->RulesGrid->MoveTo(Frame::rcName, 1);
    f->RulesGrid->SetCells(Frame::rcInstead, 1, QStringLiteral("0"));
    // With Instead at 0 and no condition, the rule runs its NOTIFY in addition to the original
    // command.
    f->RuleConditionEdit->clear();
    f->RuleDefinitionEdit->setPlainText(QStringLiteral("NOTIFY pgt_channel"));
    // The comment box belongs to the selected index, so the row is chosen first.
    f->IndexesGrid->MoveTo(Frame::icName, 1);
    f->IndexCommentEdit->setText(QStringLiteral("partial"));
    f->CommentFrame->CommentEdit->setPlainText(QStringLiteral("it's changed"));

    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(!f->GetModified());

    const TPostgreSQLTableInfo reloaded = fx.Load();
    // Compares what the page loaded after saving with a fresh read of the catalogue, as lists of
    // text lines, so that a failure shows the differing line.
    QCOMPARE(TableText(f->LoadedInfo), TableText(reloaded));
    const QStringList text = TableText(reloaded);
    // Eleven columns were loaded, ts went and added came, which makes eleven again.
    QCOMPARE(text.filter(QStringLiteral("field ")).size(), 11);
    // joined was column 7. With ts gone it moved up to 6, and its renaming did not cost it its
    // place.
    QVERIFY(text.contains(QStringLiteral(
        "field 6 glued/glued user=0 .text (,) dims=0 default=1['it''s'::text] null=1 comment= "
        "key=0@-1 acl=")));
    QVERIFY(text.contains(
        QStringLiteral("field 11 added/added user=0 .integer (,) dims=0 default=1[7] null=0 "
                       "comment=new 'one' key=0@-1 acl=")));
    // The part after the @ is the place in the key: a is now 1 and b is 2, the reverse of the
    // loaded order.
    QVERIFY(
        text.filter(QStringLiteral("field 3 a/a")).value(0).contains("comment=changed key=1@1"));
    QVERIFY(text.filter(QStringLiteral("field 4 b/b")).value(0).contains("key=1@2"));
    QVERIFY(text.filter(QStringLiteral("field 5 n/n")).value(0).contains("numeric (12,3)"));
    QVERIFY(text.filter(QStringLiteral("fk t_fk")).value(0).contains("(r1,r2)"));
    QVERIFY(text.filter(QStringLiteral("fk t_fk")).value(0).contains("def=11"));
    QCOMPARE(text.filter(QStringLiteral("unique ")),
             QStringList{"unique t_uq2/t_uq2 (a,added) ts= ff= def=10 comment="});
    QCOMPARE(text.filter(QStringLiteral("check t_ck2")),
             QStringList{"check t_ck2/t_ck2 added < 100 comment=small"});
    QCOMPARE(text.filter(QStringLiteral("rule ")),
             QStringList{"rule t_rule/t_rule DELETE instead=0 where= do=NOTIFY pgt_channel "
                         "comment="});
    QVERIFY(text.filter(QStringLiteral("index t_ix")).value(0).endsWith("comment=partial"));
    QVERIFY(text.first().contains(QStringLiteral("comment=it's changed")));
    // The page shows what the server holds, and nothing is left to save.
    QCOMPARE(f->GenerateSQL(QStringLiteral("t"), false, false), QStringList());
}

// Checks that a save is all or nothing. Two statements that would succeed come before one that
// fails, and neither may leave a trace in the table, while the page keeps every edit for a second
// try.
void TestPostgreSQLDesignTableFrame::failingSaveLeavesTheTable()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgTableFixture fx(*conn);
    fx.CreateTable();
    // Both rows leave r1 null, which is legal until the column is made NOT NULL. They differ in a,
    // so the key on b and a accepts them.
    conn->ExecuteSQL(
        QStringLiteral("INSERT INTO %1 (a, b) VALUES (1, 'x'), (2, 'x')").arg(fx.Qualified("t")));
    const TPostgreSQLTableInfo before = fx.Load();
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, QStringLiteral("t"));
    QVERIFY(f);
    TMStringGrid *fields = f->FieldsGrid;
    fields->MoveTo(Frame::fcName, RowOf(fields, "a"));
    f->FieldCommentEdit->setText(QStringLiteral("changed"));
    fields->SetCells(Frame::fcName, RowOf(fields, "n"), QStringLiteral("renamed"));
    // The rows hold no r1: the third statement, SET NOT NULL, fails.
    fields->SetCells(Frame::fcAllowNull, RowOf(fields, "r1"), QStringLiteral("0"));
    // The script is read before saving to prove that the failing statement is the last of three.
    // Were it the first, the test would not show that earlier statements are undone.
    const QStringList script = f->GenerateSQL(QStringLiteral("t"), false, false);
    QCOMPARE(script.size(), 3);
    QVERIFY(script[2].endsWith(QLatin1String("ALTER COLUMN \"r1\" SET NOT NULL;")));

    QVERIFY(!f->SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    // The comment and the new name were sent ahead of the failure, so an equal load means they
    // were rolled back. The transaction must be closed as well, or later work on this connection
    // would fail.
    QCOMPARE(fx.Load(), before);
    QVERIFY(!conn->InTransaction());
    QVERIFY(f->GetModified());
    QCOMPARE(f->GetObjectName(), QStringLiteral("t"));
    QCOMPARE(fields->Cells(Frame::fcName, RowOf(fields, "renamed")), QStringLiteral("renamed"));
    // Mended, the same page saves against the unchanged table.
    fields->SetCells(Frame::fcAllowNull, RowOf(fields, "r1"), QStringLiteral("1"));
    // With r1 back at its loaded value its statement disappears from the script, and the comment
    // and the renaming are sent again.
    QVERIFY(f->SaveBtnClick());
    TPostgreSQLTableInfo saved = fx.Load();
    QVERIFY(FieldNamed(saved, "renamed"));
}

// Save As creates a second table from the page with its columns, primary key, comments and
// privileges, and leaves out indexes, foreign keys, checks, uniques and rules. The page then
// belongs to the copy.
void TestPostgreSQLDesignTableFrame::saveAsCopiesWithoutConstraints()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgTableFixture fx(*conn);
    fx.CreateTable();
    // Taken before the save, as the measure for both the copy and the untouched original.
    const TPostgreSQLTableInfo original = fx.Load();
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, QStringLiteral("t"));
    QVERIFY(f);
    answers.Names << QStringLiteral("t_copy");
    QVERIFY(f->SaveAsBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(answers.Prompts.size(), 1);
    QCOMPARE(answers.Prompts[0].Caption, QStringLiteral("Enter Table Name"));
    QCOMPARE(answers.Prompts[0].Proposed, QStringLiteral("t_copy"));
    QCOMPARE(f->GetObjectName(), QStringLiteral("t_copy"));

    TPostgreSQLTableInfo copy = fx.Load(QStringLiteral("t_copy"));
    QCOMPARE(copy.Name, QStringLiteral("t_copy"));
    QVERIFY(copy.Indexes.isEmpty());
    QVERIFY(copy.ForeignKeys.isEmpty());
    QVERIFY(copy.Checks.isEmpty());
    QVERIFY(copy.Uniques.isEmpty());
    QVERIFY(copy.Rules.isEmpty());
    // The key under a name of the server's, columns, comments and privileges as they were.
    QCOMPARE(copy.PrimaryKeyName, QStringLiteral("t_copy_pkey"));
    QCOMPARE(copy.Comment, original.Comment);
    QCOMPARE(copy.Fields.size(), original.Fields.size());
    for (int i = 0; i < copy.Fields.size(); ++i) {
        // Copies of both fields, because some members are levelled below before the whole fields
        // are compared.
        TPostgreSQLFieldInfo a = copy.Fields[i], b = original.Fields[i];
        // Only the number of privilege entries is compared per field; after that the lists are
        // made equal so that they do not disturb the full comparison.
        QCOMPARE(a.Privileges.size(), b.Privileges.size());
        a.Privileges = b.Privileges;
        // A serial of the copy owns a sequence of its own.
        QCOMPARE(a.OwnedSequence.isEmpty(), b.OwnedSequence.isEmpty());
        QCOMPARE(a.DefaultSequence.isEmpty(), b.DefaultSequence.isEmpty());
        // The two sequences necessarily have different names. Once both fields agree on having one
        // or not, the names are taken from the original, and the comparison of the whole field
        // judges the rest.
        a.OwnedSequence = b.OwnedSequence;
        a.DefaultSequence = b.DefaultSequence;
        a.DefaultSequenceText = b.DefaultSequenceText;
        QCOMPARE(a, b);
    }
    // Neither users nor privileges have a fixed order, so both are sorted. A user u with SELECT
    // and INSERT becomes "u:INSERT,SELECT", whichever was granted first.
    auto sorted = [](TUsersPrivilegesInfo Users) {
        QStringList names;
        for (const auto &u : Users) {
            QStringList p;
            for (const auto &x : u.Privileges)
                p << x.Name;
            p.sort();
            names << u.Name + u':' + p.join(u',');
        }
        names.sort();
        return names;
    };
    QCOMPARE(sorted(copy.Privileges), sorted(original.Privileges));
    // The original is untouched.
    QCOMPARE(fx.Load(), original);
}

// Starts from an empty page, builds two fields, saves under a name given in the prompt and reads
// the result back.
void TestPostgreSQLDesignTableFrame::newTable()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgTableFixture fx(*conn);
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, QString());
    QVERIFY(f);
    // Only the header row: a new table begins without fields. So there is nothing to save, and the
    // first of the field pages is disabled while no field is selected.
    QCOMPARE(f->FieldsGrid->RowCount(), 1);
    QVERIFY(!f->HasOidsCheckBox->isChecked());
    f->IdleTimerTimer();
    QVERIFY(!f->SaveBtn->isEnabled());
    QVERIFY(!f->SaveAsBtn->isEnabled());
    QVERIFY(!f->FieldPageControl->isTabEnabled(0));

    f->AddFieldBtnClick();
    QCOMPARE(f->FieldsGrid->Cells(Frame::fcAllowNull, 1), QStringLiteral("1"));
    f->FieldsGrid->SetCells(Frame::fcName, 1, QStringLiteral("id"));
    f->FieldsGrid->SetCells(Frame::fcType, 1, QStringLiteral("bigserial"));
    // The button works on the current row, which is still the one just added.
    f->PrimaryKeyBtnClick();
    f->AddFieldBtnClick();
    f->FieldsGrid->SetCells(Frame::fcName, 2, QStringLiteral("label"));
    f->FieldsGrid->SetCells(Frame::fcType, 2, QStringLiteral("character varying"));
    f->FieldsGrid->SetCells(Frame::fcLength, 2, QStringLiteral("30"));
    // The box has a wording for an empty default, since an empty box means none. The server
    // returns it as ''::character varying.
    f->FieldDefaultComboBox->setEditText(QStringLiteral("EMPTY STRING"));
    // The button was disabled with an empty grid. The state is renewed by the timer, so the
    // handler is run again after the edits.
    f->IdleTimerTimer();
    QVERIFY(f->SaveBtn->isEnabled());
    answers.Names << QStringLiteral("made");
    // The outcome is kept and the messages are compared first, so that a failure prints the
    // server's text and not just a false result.
    const bool saved = f->SaveBtnClick();
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(saved);
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(answers.Prompts.value(0).Proposed, QStringLiteral("table1"));
    QVERIFY(!f->GetIsNew());
    QCOMPARE(f->GetObjectName(), QStringLiteral("made"));
    TPostgreSQLTableInfo made = fx.Load(QStringLiteral("made"));
    QCOMPARE(made.Fields.size(), 2);
    // The catalogue holds a bigint with a sequence, and the loader has to recognise it as
    // bigserial again.
    QCOMPARE(made.Fields[0].DataType, QStringLiteral("bigserial"));
    QVERIFY(made.Fields[0].PrimaryKey);
    QCOMPARE(made.Fields[1].DefaultValue.Value, QStringLiteral("''::character varying"));
    QCOMPARE(ColumnTexts(f->FieldsGrid, Frame::fcName), (QStringList{"id", "label"}));
}

// Generates statements from unsaved edits and never gets one saved, so each expected script is
// measured against the table as loaded.
void TestPostgreSQLDesignTableFrame::previewAndDefaults()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgTableFixture fx(*conn);
    fx.CreateTable();
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, QStringLiteral("t"));
    QVERIFY(f);
    TMStringGrid *fields = f->FieldsGrid;
    const QString alter = QStringLiteral("ALTER TABLE ") + fx.Qualified("t");
    // "NULL" in any case is no default; "EMPTY STRING" an empty one.
    fields->MoveTo(Frame::fcName, RowOf(fields, "b"));
    f->FieldDefaultComboBox->setEditText(QStringLiteral("null"));
    // The column had a default, so removing it needs a statement of its own.
    QCOMPARE(f->GenerateSQL("t", false, false),
             QStringList{alter + " ALTER COLUMN \"b\" DROP DEFAULT;"});
    f->FieldDefaultComboBox->setEditText(QStringLiteral("EMPTY STRING"));
    // One statement only: the script compares the page with the loaded table, and the NULL typed
    // before leaves no trace.
    QCOMPARE(f->GenerateSQL("t", false, false),
             QStringList{alter + " ALTER COLUMN \"b\" SET DEFAULT '';"});

    // The preview shows the change, or the whole script for "Create New".
    f->SQLPreviewFrame->MethodComboBox->setCurrentIndex(0);
    // Opening the tab fills the preview. Afterwards, changing the method while the tab is open
    // must refresh the text as well.
    f->PageControl->setCurrentWidget(f->SQLPreviewTab);
    QCOMPARE(f->SQLPreviewFrame->SynEdit->text(), alter + " ALTER COLUMN \"b\" SET DEFAULT '';");
    f->SQLPreviewFrame->MethodComboBox->setCurrentIndex(1);
    const QString full = f->SQLPreviewFrame->SynEdit->text();
    QVERIFY(full.startsWith(QStringLiteral("CREATE TABLE ") + fx.Qualified("t") + " ("));
    // The key lists b before a because it follows the key positions and not the order of the
    // fields.
    QVERIFY(full.contains(QLatin1String("CONSTRAINT \"t_pk\" PRIMARY KEY(\"b\",\"a\")")));
    QVERIFY(full.contains(QLatin1String("CREATE INDEX \"t_ix\"")));
    f->SQLPreviewFrame->MethodComboBox->setCurrentIndex(0);

    // A length that is no number stops the statements with a message.
    f->PageControl->setCurrentWidget(f->FieldsTab);
    fields->SetCells(Frame::fcLength, RowOf(fields, "b"), QStringLiteral("2x"));
    // The length is checked before anything is sent. The new default of b is pending too, and the
    // last check of this test shows that it did not reach the server.
    QVERIFY(!f->SaveBtnClick());
    QCOMPARE(answers.Errors(),
             QStringList{"The length \"2x\" of field \"b\" is not a whole number."});
    // Index 3 is b, the fourth field of the table.
    QCOMPARE(fx.Load().Fields[3].DefaultValue.Value, QStringLiteral("'it''s'::character varying"));
}

// Types into real cell editors, because setting a cell from code would bypass the filter on the
// keys.
void TestPostgreSQLDesignTableFrame::numericCells()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgTableFixture fx(*conn);
    fx.CreateTable();
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, QStringLiteral("t"));
    QVERIFY(f);
    // The editors need a window that is really on display to take focus and keys.
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    TMStringGrid *fields = f->FieldsGrid;
    const int row = RowOf(fields, "b");
    // The same keys go to both cells. The length cell drops the letters and keeps 12.5, while the
    // name cell takes 1a2.5x as typed. The cell already holds the text before the editor is
    // closed.
    for (const int col : {int(Frame::fcLength), int(Frame::fcName)}) {
        fields->setFocus();
        fields->MoveTo(col, row);
        fields->SetEditorMode(true);
        auto *editor = qobject_cast<QLineEdit *>(fields->Editor());
        QVERIFY(editor);
        editor->clear();
        QTest::keyClicks(editor, QStringLiteral("1a2.5x"));
        QCOMPARE(fields->Cells(col, row),
                 col == Frame::fcLength ? QStringLiteral("12.5") : QStringLiteral("1a2.5x"));
        fields->SetEditorMode(false);
    }
    // The loop left a typed name in this row. It is set back so that the script below has no
    // renaming and still speaks of b.
    fields->SetCells(Frame::fcName, row, QStringLiteral("b"));
    // The type cell takes free text besides its pick list.
    fields->MoveTo(Frame::fcType, row);
    fields->SetEditorMode(true);
    auto *type = qobject_cast<TPickListCellEditor *>(fields->Editor());
    QVERIFY(type);
    QCOMPARE(type->Style(), csDropDown);
    QVERIFY(type->findText(QStringLiteral("smallserial")) >= 0);
    QVERIFY(type->findText(QStringLiteral("<Object Types>")) >= 0);
    fields->SetEditorMode(false);
    // Choosing "<Object Types>" shows the type boxes.
    fields->SetCells(Frame::fcType, row, QStringLiteral("<Object Types>"));
    // The cell was set without an editor, so the handler for changed editor text is called by
    // hand.
    f->FieldsGridEditorTextChanged(Frame::fcType, row, QStringLiteral("<Object Types>"));
    QVERIFY(!f->FieldTypeNameComboBox->isHidden());
    QVERIFY(f->FieldTypeNameComboBox->findText(QStringLiteral("mood")) >= 0);
    f->FieldTypeNameComboBox->setEditText(QStringLiteral("mood"));
    // The statement expected below has no length after the type, so the old one is removed.
    fields->SetCells(Frame::fcLength, row, QString());
    const QStringList sql = f->GenerateSQL("t", false, false);
    // Only the bare name mood was typed, and the statement must carry its schema too. The script
    // may hold further statements, so it is searched and not compared.
    QVERIFY(sql.contains(QStringLiteral("ALTER TABLE %1 ALTER COLUMN \"b\" TYPE %2;")
                             .arg(fx.Qualified("t"), fx.Qualified("mood"))));
    QCOMPARE(answers.Errors(), QStringList());
}

// Works on a new page and saves nothing. Positions count from 1 without gaps, and -1 marks a field
// outside the key.
void TestPostgreSQLDesignTableFrame::primaryKeyNumbering()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgTableFixture fx(*conn);
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, QString());
    QVERIFY(f);
    TMStringGrid *fields = f->FieldsGrid;
    for (const char *name : {"A", "B", "C"}) {
        f->AddFieldBtnClick();
        fields->SetCells(Frame::fcName, fields->Row(), QString::fromLatin1(name));
        // Each new row is current when the button is pressed, so the fields join the key in the
        // order they are added.
        f->PrimaryKeyBtnClick();
    }
    // Reads the positions anew at each call, in row order, starting below the header.
    auto positions = [&] {
        QList<int> list;
        for (int r = 1; r < fields->RowCount(); ++r)
            list << Data<TPostgreSQLFieldData>(fields, r)->PrimaryKeyPosition;
        return list;
    };
    QCOMPARE(positions(), (QList<int>{1, 2, 3}));
    // A click on the fixed cell toggles the key of that row.
    f->FieldsGridFixedCellClick(0, 1);
    QCOMPARE(fields->Row(), 1);
    // A leaves the key, so B goes from 2 to 1 and C from 3 to 2. The click also selects the row,
    // and the button shows its state.
    QCOMPARE(positions(), (QList<int>{-1, 1, 2}));
    QVERIFY(!f->PrimaryKeyBtn->defaultAction()->isChecked());
    f->FieldsGridFixedCellClick(0, 1);
    // A rejoins at the end with 3 and does not return to its old first place.
    QCOMPARE(positions(), (QList<int>{3, 1, 2}));
    // Deleting a key field closes up the others; No keeps it.
    fields->MoveTo(Frame::fcName, 2);
    // Answers are used up in order, one for each question, so No has to be queued for the first
    // attempt and Yes for the second.
    answers.Buttons.enqueue(QMessageBox::No);
    f->DeleteFieldBtnClick();
    QCOMPARE(fields->RowCount(), 4);
    answers.Buttons.enqueue(QMessageBox::Yes);
    f->DeleteFieldBtnClick();
    QCOMPARE(ColumnTexts(fields, Frame::fcName), (QStringList{"A", "C"}));
    // B held position 1. Without it C goes from 2 to 1 and A from 3 to 2, which in row order reads
    // 2, 1.
    QCOMPARE(positions(), (QList<int>{2, 1}));
    QCOMPARE(answers.Questions(), (QStringList{"Are you sure to delete field \"B\"?",
                                               "Are you sure to delete field \"B\"?"}));
}

void TestPostgreSQLDesignTableFrame::foreignKeyReferences()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgTableFixture fx(*conn);
    fx.CreateTable();
    // PostgreSQL accepts a foreign key only to columns covered by a unique constraint or primary
    // key. Their order is free, so UNIQUE (p, q) also serves a reference to (q, p).
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1.other (p integer, q integer, UNIQUE (p, q))")
                         .arg(PgTableFixture::Q(fx.OtherSchema)));
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, QStringLiteral("t"));
    QVERIFY(f);
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    f->PageControl->setCurrentWidget(f->ForeignKeysTab);
    TMStringGrid *keys = f->ForeignKeysGrid;
    // Fetched once and read until the save, so the edits below have to change this object in place
    // and not put another one behind the row.
    auto *key = Data<TPostgreSQLForeignKeyData>(keys, 1);
    // The first visit of the loaded key's table cell keeps its references.
    keys->MoveTo(Frame::kcRefTable, 1);
    QCOMPARE(keys->Cells(Frame::kcRefFields, 1), QStringLiteral("y, x"));
    QCOMPARE(key->RefColumns, (TStrArray{"y", "x"}));
    QVERIFY(keys->ColumnFromGridColumn(Frame::kcRefTable)->PickList.contains("ref"));
    // Visiting the cell fills its pick list, which must not count as a change to the key.
    QCOMPARE(f->GenerateSQL("t", false, false), QStringList());
    // The referenced columns are read once for the same table.
    keys->MoveTo(Frame::kcRefFields, 1);
    QCOMPARE(keys->ColumnFromGridColumn(Frame::kcRefFields)->PickList, (QStringList{"x", "y"}));
    // A planted value serves as a marker. If the second visit read the columns again for the same
    // table, it would be overwritten.
    keys->ColumnFromGridColumn(Frame::kcRefFields)->PickList = {"kept"};
    keys->MoveTo(Frame::kcName, 1);
    keys->MoveTo(Frame::kcRefFields, 1);
    QCOMPARE(keys->ColumnFromGridColumn(Frame::kcRefFields)->PickList, QStringList{"kept"});

    // Another schema chosen in the cell's editor: the table and its columns go.
    keys->MoveTo(Frame::kcRefSchema, 1);
    // The change goes through the cell's editor, as a user makes it, so that the grid's reaction
    // to a new schema is tested as well.
    keys->SetEditorMode(true);
    auto *schema = qobject_cast<TPickListCellEditor *>(keys->Editor());
    QVERIFY(schema);
    schema->setEditText(fx.OtherSchema);
    keys->SetEditorMode(false);
    QCOMPARE(keys->Cells(Frame::kcRefSchema, 1), fx.OtherSchema);
    QCOMPARE(keys->Cells(Frame::kcRefTable, 1), QString());
    QCOMPARE(keys->Cells(Frame::kcRefFields, 1), QString());
    // The data must be emptied together with the cells. Old references left there would later be
    // saved against a table that does not have those columns.
    QVERIFY(key->RefColumns.isEmpty());
    keys->MoveTo(Frame::kcRefTable, 1);
    QCOMPARE(keys->ColumnFromGridColumn(Frame::kcRefTable)->PickList, QStringList{"other"});
    keys->SetEditorMode(true);
    qobject_cast<TPickListCellEditor *>(keys->Editor())->setEditText(QStringLiteral("other"));
    keys->SetEditorMode(false);
    keys->MoveTo(Frame::kcRefFields, 1);
    keys->SetEditorMode(true);
    CheckItems(keys, {"q", "p"});
    // q moved before p in the list: r1 refers to q, r2 to p.
    TChecksListEditor *checks = keys->ChecksListEditor();
    // The list shows p, then q. With row 1 current, Shift and Up lift q above p, and the checked
    // items are then read as q, p.
    checks->SetDropDown(true);
    checks->ChecksListView->setCurrentCell(1, 0);
    // The handler takes the key by reference and sets it to 0 when it has used it, so a variable
    // is needed here.
    int up = Qt::Key_Up;
    checks->ChecksListViewKeyDown(up, Qt::ShiftModifier);
    QCOMPARE(up, 0);
    keys->SetEditorMode(false);
    QCOMPARE(key->RefColumns, (TStrArray{"q", "p"}));
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    const TPostgreSQLTableInfo saved = fx.Load();
    QCOMPARE(saved.ForeignKeys.size(), 1);
    QCOMPARE(saved.ForeignKeys[0].RefSchema, fx.OtherSchema);
    QCOMPARE(saved.ForeignKeys[0].Columns, (TStrArray{"r1", "r2"}));
    // r1 still pairs with the first entry and r2 with the second, so the order chosen in the list
    // has reached the server.
    QCOMPARE(saved.ForeignKeys[0].RefColumns, (TStrArray{"q", "p"}));
}

void TestPostgreSQLDesignTableFrame::copyPasteResetDelete()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgTableFixture fx(*conn);
    fx.CreateTable();
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, QStringLiteral("t"));
    QVERIFY(f);
    TMStringGrid *indexes = f->IndexesGrid;
    indexes->MoveTo(Frame::icName, 1);
    // True means that the grid command used the key. The calls go straight to the handler and need
    // no focus.
    QVERIFY(f->GridKeyDown(indexes, Qt::Key_C, Qt::ControlModifier));
    QVERIFY(f->GridKeyDown(indexes, Qt::Key_V, Qt::ControlModifier));
    QCOMPARE(indexes->RowCount(), 3);
    // The pasted index keeps its values as a new part.
    auto *pasted = Data<TPostgreSQLIndexData>(indexes, 2);
    // The object's own name is the loaded one and is empty for a part the server does not know.
    // The cell still shows the copied t_ix, which has to be changed because index names are unique
    // within a schema.
    QVERIFY(pasted->Name.isEmpty());
    QCOMPARE(pasted->Where, Data<TPostgreSQLIndexData>(indexes, 1)->Where);
    QCOMPARE(indexes->Cells(Frame::icName, 2), QStringLiteral("t_ix"));
    indexes->SetCells(Frame::icName, 2, QStringLiteral("t_ix2"));
    const QStringList sql = f->GenerateSQL("t", false, false);
    // The untouched original causes no statement, so the CREATE INDEX of the pasted row comes
    // first.
    QCOMPARE(sql.value(0), QStringLiteral("CREATE INDEX \"t_ix2\" ON %1 USING btree (\"n\") WHERE "
                                          "n > 0::numeric;")
                               .arg(fx.Qualified("t")));
    // Fields of another grid's class cannot be pasted here.
    f->FieldsGrid->MoveTo(Frame::fcName, 1);
    // The clipboard now holds a field. Pasting it among the indexes must change nothing, so the
    // count stays at the header and two indexes.
    f->GridCopyMenuClick(f->FieldsGrid);
    f->GridPasteMenuClick(indexes);
    QCOMPARE(indexes->RowCount(), 3);

    // Reset gives the row back its values at the last snapshot.
    indexes->MoveTo(Frame::icName, 1);
    // The row is changed in two places, a cell and the box beside the grid, since Reset has to
    // restore both.
    f->IndexCommentEdit->setText(QStringLiteral("changed"));
    indexes->SetCells(Frame::icMethod, 1, QStringLiteral("hash"));
    f->GridResetMenuClick(indexes);
    QCOMPARE(indexes->Cells(Frame::icMethod, 1), QStringLiteral("btree"));
    QCOMPARE(f->IndexCommentEdit->text(), QString());

    // Delete asks with the loaded name, also when the cell was renamed.
    indexes->SetCells(Frame::icName, 1, QStringLiteral("renamed"));
    answers.Buttons.enqueue(QMessageBox::Yes);
    QVERIFY(f->GridKeyDown(indexes, Qt::Key_Delete, Qt::NoModifier));
    QCOMPARE(answers.Questions(), QStringList{"Are you sure to delete index \"t_ix\"?"});
    // The header and the pasted index remain.
    QCOMPARE(indexes->RowCount(), 2);
    // The statement uses the loaded name as well. The typed name "renamed" never existed on the
    // server, so a drop by that name would remove nothing.
    QVERIFY(f->GenerateSQL("t", false, false)
                .contains(QStringLiteral("DROP INDEX IF EXISTS %1;").arg(fx.Qualified("t_ix"))));
    // With an editor open the keys are the editor's.
    indexes->MoveTo(Frame::icName, 1);
    indexes->SetEditorMode(true);
    // False leaves the key to the open editor, where Delete removes a character. No answer is
    // queued, because no question may appear.
    QVERIFY(!f->GridKeyDown(indexes, Qt::Key_Delete, Qt::NoModifier));
    indexes->SetEditorMode(false);
    QCOMPARE(answers.Errors(), QStringList());
}

// Precisions of time types show as written, and a table holding them saves an unrelated edit.
void TestPostgreSQLDesignTableFrame::timePrecisionsOpenAndSave()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgTableFixture fx(*conn);
    // A precision of 0 differs from none at all and must be kept: time(0) drops the fractions,
    // while plain time keeps them. The short names timestamptz and timestamp are shown in their
    // long form.
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1 (t0 time(0), t2 time(2), ts3 timestamp(3), "
                                    "tz0 timestamptz(0), iv3 interval(3), n integer)")
                         .arg(fx.Qualified("tp")));
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, QStringLiteral("tp"));
    QVERIFY(f);
    TMStringGrid *fields = f->FieldsGrid;
    QStringList shown;
    for (const char *name : {"t0", "t2", "ts3", "tz0", "iv3"}) {
        const int row = RowOf(fields, name);
        // Type and precision are in separate cells, and joining them lets one list check both.
        shown << fields->Cells(Frame::fcType, row) + u'(' + fields->Cells(Frame::fcLength, row) +
                     u')';
    }
    QCOMPARE(shown, (QStringList{"time without time zone(0)", "time without time zone(2)",
                                 "timestamp without time zone(3)", "timestamp with time zone(0)",
                                 "interval(3)"}));
    // Renaming n is the only edit. The save must get through with the other columns on the page
    // and leave their precisions alone.
    fields->SetCells(Frame::fcName, RowOf(fields, "n"), QStringLiteral("m"));
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    // Asks the server and not the page. format_type writes the precision inside the name, as in
    // time(0) without time zone, and attnum > 0 leaves out the system columns.
    QCOMPARE(
        TestSupport::queryRows(
            *conn, QStringLiteral("SELECT string_agg(a.attname || ' ' || "
                                  "format_type(a.atttypid, a.atttypmod), ', ' ORDER BY "
                                  "a.attnum) FROM pg_attribute a WHERE a.attrelid = '%1'::regclass "
                                  "AND a.attnum > 0")
                       .arg(EscapeSQLString(fx.Qualified("tp"), DatabaseKind::PostgreSQL))),
        QStringList{"t0 time(0) without time zone, t2 time(2) without time zone, ts3 "
                    "timestamp(3) without time zone, tz0 timestamp(0) with time zone, iv3 "
                    "interval(3), m integer"});
}

// An expression key has no field row: unchecked in the index's Fields list, it stays offered
// there, and checked again it is back in the index.
void TestPostgreSQLDesignTableFrame::expressionKeyComesBack()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgTableFixture fx(*conn);
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1 (a integer, b text)").arg(fx.Qualified("tx")));
    // The index mixes a plain column with an expression that has its own sort order, so the two
    // kinds of key can be checked separately.
    conn->ExecuteSQL(
        QStringLiteral("CREATE INDEX tx_ix ON %1 (a, lower(b) DESC)").arg(fx.Qualified("tx")));
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, QStringLiteral("tx"));
    QVERIFY(f);
    f->PageControl->setCurrentWidget(f->IndexesTab);
    TMStringGrid *indexes = f->IndexesGrid;
    auto *data = Data<TPostgreSQLIndexData>(indexes, 1);
    QVERIFY(data);
    // Leaving the cell and entering it again makes the page offer its items anew. The expression
    // must be among them each time, even when the index does not hold it at that moment. Closing
    // the editor passes the checked items on to the index.
    const auto reopen = [indexes](const QStringList &Checked) {
        indexes->MoveTo(Frame::icName, 1);
        indexes->MoveTo(Frame::icFields, 1);
        QCOMPARE(indexes->ColumnFromGridColumn(Frame::icFields)->PickList,
                 (QStringList{"a", "b", "lower(b) DESC"}));
        indexes->SetEditorMode(true);
        QVERIFY(indexes->EditorMode());
        CheckItems(indexes, Checked);
        indexes->SetEditorMode(false);
    };

    reopen({"a"});
    // The expression is gone from the index, and the script has to build it on "a" alone.
    QCOMPARE(data->Columns, TStrArray{"a"});
    QVERIFY(f->GenerateSQL("tx", false, false).join('\n').contains("(\"a\")"));
    // Checked again: the index is as loaded, nothing to save.
    reopen({"a", "lower(b) DESC"});
    QCOMPARE(data->Columns, (TStrArray{"a", "lower(b) DESC"}));
    // The order is part of the item's text, so checking it again restores lower(b) with DESC, and
    // no difference from the loaded index is left.
    QCOMPARE(f->GenerateSQL("tx", false, false), QStringList());

    // The expression alone reaches the server with its order.
    reopen({"lower(b) DESC"});
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    // Reads the definition as the server writes it, which shows the stored expression and order
    // independently of the page's own loader.
    const QString saved =
        TestSupport::queryRows(*conn,
                               QStringLiteral("SELECT pg_get_indexdef(c.oid) FROM pg_class c JOIN "
                                              "pg_namespace n ON n.oid = c.relnamespace WHERE "
                                              "c.relname = 'tx_ix' AND n.nspname = '%1'")
                                   .arg(EscapeSQLString(fx.Schema, DatabaseKind::PostgreSQL)))
            .value(0);
    QVERIFY2(saved.endsWith(" USING btree (lower(b) DESC)"), qPrintable(saved));
}

// Add Field, then typing: the new row's name cell takes the keys at once.
void TestPostgreSQLDesignTableFrame::addFieldTakesTheFirstKey()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgTableFixture fx(*conn);
    auto f = OpenDesigner(*conn, fx.Schema, QString());
    QVERIFY(f);
    // A widget receives the keyboard focus only in an active window; without this the focus widget
    // below would be null.
    QApplication::setActiveWindow(f.get());
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    // The second round repeats the steps with a row already in the grid and the focus left there
    // by the first.
    for (const char *name : {"q", "r"}) {
        // A real click and not a call of the handler, so that the focus moves as it does for a
        // user.
        QTest::mouseClick(f->AddFieldBtn, Qt::LeftButton);
        const int row = f->FieldsGrid->Row();
        // The keys go to whatever has the focus after the click. The test opens no editor itself,
        // because the page has to make the new cell ready for typing.
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClicks(focus, QString::fromLatin1(name));
        // The focus is asked for again, since the first key may have opened an editor that now
        // holds it. Return then completes the entry.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(f->FieldsGrid->Cells(Frame::fcName, row), QString::fromLatin1(name));
    }
}

// Creates the application object, then runs the tests in the order of their declaration, between
// initTestCase and cleanupTestCase.
QTEST_MAIN(TestPostgreSQLDesignTableFrame)
#include "tst_postgresqldesigntablefrm.moc"
