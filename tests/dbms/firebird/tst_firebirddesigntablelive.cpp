// The Firebird table designer on the live Firebird 3 server, in a database file of the test's
// own, opened from the main window's tree on a rich table with hostile names (quotes and
// semicolons), NUMERIC/DECIMAL, an array, computed columns, BOOLEAN, a domain column, a
// composite key, an expression index, a two-column foreign key, a check, a unique constraint
// and table and column grants: a save with nothing changed runs nothing; sizes that are no
// numbers never reach the server; a save whose later statement fails leaves the table as it
// was and the page with its edits; Save As gives a copy with its own key name; edits made in
// the grids (a new column, a default set to NULL, a key column dropped, a foreign key picked
// through Ref. Fields, column grants, an index comment) save and reload equal; a new table
// from the tree saves through its create script; Design in the objects list opens it too.

#include "../../shell/profiles.h"
#include "../../shell/treetexts.h"
#include "../../support/liveconnection.h"
#include "../../support/modalanswers.h"
#include "../../support/settingsfiles.h"
#include "controls/ChecksListEditor.h"
#include "controls/MExtendedNotebook.h"
#include "controls/MListView.h"
#include "controls/MTreeView.h"
#include "core/mconnection.h"
#include "dbms/firebird/firebirddesigntablefrm.h"
#include "dbms/firebird/firebirdtablerowdata.h"
#include "dbms/firebird/firebirdtablesql.h"
#include "firebirdtabledescribe.h"
#include "firebirdtablegridinput.h"
#include "shell/commands/commandhandlers.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodetabsheet.h"
#include "shell/objectslistfrm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace TestSupport;
using namespace FirebirdTableText;
using namespace FirebirdTableInput;

namespace
{

// SQL built in this file passes names through here. Firebird ends a quoted identifier at a lone
// double quote, so the inner ones must be doubled: Table has to reach the server as "Des ""T"";
// it's".
QString Q(const QString &Name)
{
    return QuoteName(Name, DatabaseKind::Firebird);
}

// The double quote, the semicolon and the apostrophe each upset something different: identifier
// quoting, splitting a script into statements, and string literals such as those in a query on the
// system tables. The tests share this one table. Only gridEditsSaveAndReloadEqual changes it for
// good, so a test that relies on the columns and grants made by Setup belongs before that one.
const QString Table = QStringLiteral("Des \"T\"; it's");

// Each entry runs as one statement, so the semicolons inside names need no escaping. The order
// matters: the role, the domain and "P" must exist before the grants, columns and foreign key that
// use them. The row (1, 2) must be in "P" before the last INSERT, whose "ID" and "K;2" refer to
// it.
const QStringList Setup{
    "CREATE ROLE R_READER",
    "CREATE TABLE \"P\" (A INTEGER NOT NULL, B SMALLINT NOT NULL, CONSTRAINT PK_P PRIMARY KEY "
    "(A,B))",
    "CREATE DOMAIN \"D;om\" AS VARCHAR(8) DEFAULT 'd' CHECK (VALUE <> '')",
    "CREATE TABLE \"R;2\" (X INTEGER NOT NULL PRIMARY KEY, Y INTEGER)",
    "CREATE TABLE " + Q(Table) +
        " (\"ID\" INTEGER NOT NULL, \"K;2\" SMALLINT NOT NULL,"
        " \"Amount\" NUMERIC(18,2) DEFAULT 0, \"Small\" NUMERIC(4,1), \"Dec9\" DECIMAL(9,0),"
        " \"it's\" VARCHAR(40) CHARACTER SET UTF8 DEFAULT 'it''s; x' COLLATE UNICODE_CI,"
        " \"Arr\" INTEGER [1:10,0:5], \"Twice\" COMPUTED BY (\"ID\"*2),"
        " \"Flag\" BOOLEAN DEFAULT TRUE NOT NULL, \"Born\" DATE DEFAULT CURRENT_DATE,"
        " \"Note\" BLOB SUB_TYPE 1 SEGMENT SIZE 80, \"Nul\" VARCHAR(5) DEFAULT NULL,"
        " \"Empty\" VARCHAR(5) DEFAULT '', \"Dom\" \"D;om\","
        " CONSTRAINT \"PK odd\" PRIMARY KEY (\"ID\",\"K;2\"),"
        " CONSTRAINT \"CK amount\" CHECK (\"Amount\" >= 0),"
        " CONSTRAINT \"UQ small\" UNIQUE (\"Small\"))",
    "ALTER TABLE " + Q(Table) +
        " ADD CONSTRAINT \"FK two\" FOREIGN KEY (\"ID\",\"K;2\") REFERENCES \"P\" (A,B) ON "
        "DELETE CASCADE",
    "CREATE INDEX \"IX expr\" ON " + Q(Table) + " COMPUTED BY (UPPER(\"it's\"))",
    "CREATE DESC INDEX \"IX born\" ON " + Q(Table) + " (\"Born\",\"ID\")",
    "COMMENT ON TABLE " + Q(Table) + " IS 'table''s note'",
    "COMMENT ON COLUMN " + Q(Table) + ".\"Amount\" IS 'money'",
    "COMMENT ON INDEX \"IX born\" IS 'by birth'",
    "GRANT SELECT ON " + Q(Table) + " TO R_READER",
    "GRANT INSERT ON " + Q(Table) + " TO USER1 WITH GRANT OPTION",
    "GRANT UPDATE (\"Amount\") ON " + Q(Table) + " TO R_READER",
    "GRANT REFERENCES (\"Small\") ON " + Q(Table) + " TO USER1",
    "INSERT INTO \"P\" VALUES (1, 2)",
    "INSERT INTO \"R;2\" VALUES (7, 0)",
    "INSERT INTO " + Q(Table) + " (\"ID\",\"K;2\",\"Amount\",\"it's\") VALUES (1,2,3.25,'row')"};

} // namespace

// The database and its table live for the whole run, while the settings and the main window are
// made anew for each test. Tests edit through the designer in m_form and check the outcome through
// m_conn, a connection of their own, so a comparison shows what the server holds and not what the
// page believes. Qt Test runs the slots in the order they are declared here.
class TestFirebirdDesignTableLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void opensAndSavesNothingUnchanged();
    void typedSizesMustBeNumbers();
    void failingSaveKeepsTableAndEdits();
    void saveAsGivesCopyWithNewConstraintNames();
    void gridEditsSaveAndReloadEqual();
    void newTableFromTheTree();
    void designFromTheObjectsList();

private:
    // Gives nullptr when any step on the way to the page fails, so callers check the result first.
    // The pointer is for use only while m_form lives.
    TFirebirdDesignTableFrame *OpenTable(const QString &Name);
    // Reads the table afresh through m_conn. A failure is only logged, and info comes back as far
    // as it was filled, so it shows up in the caller's comparison rather than here.
    TFirebirdTableInfo load(const QString &Name)
    {
        TFirebirdTableInfo info;
        DialogAnswers answers;
        if (!LoadFirebirdTableInfo(&m_conn, Name, info))
            qWarning() << answers.Errors();
        return info;
    }

    // Serves for setup, checks and clean-up; the main window opens its own connection from the
    // profile.
    TMConnection m_conn;
    // The server's settings with the database replaced by the test's new one; init() writes them
    // out as the profile.
    LiveSetting m_live;
    // Declared before m_form so that, by reverse order of destruction, the window would go first
    // here as well.
    std::unique_ptr<TestWindowSettings> m_settings;
    std::unique_ptr<TMainForm> m_form;
};

void TestFirebirdDesignTableLive::initTestCase()
{
    // The macro introduces fb, the settings used below.
    QUORNELL_REQUIRE_LIVE(fb, Server::Firebird);
    m_live = fb;
    // The new database must be put into m_live before init() writes the profile, or the main
    // window would open a different database from the one m_conn fills.
    m_live.database =
        connectNewFirebirdDatabase(m_conn, fb, uniqueName(QStringLiteral("fbdesigntable")));
    for (const QString &statement : Setup)
        m_conn.ExecuteSQL(statement);
}

void TestFirebirdDesignTableLive::cleanupTestCase()
{
    // The window's connection has to be gone first: Firebird refuses to drop a database that other
    // connections still use.
    m_form.reset();
    // This also runs when initTestCase stopped early, in which case there is no connection and
    // nothing to drop.
    if (m_conn.Connected())
        execQuietly(m_conn, QStringLiteral("DROP DATABASE"));
}

void TestFirebirdDesignTableLive::init()
{
    // The order is settings, profile, window. The tests look for the "fb" node as soon as the
    // window exists, so the profile must already be written when TMainForm is built.
    m_settings = std::make_unique<TestWindowSettings>();
    QVERIFY(m_settings->LoadError.isEmpty());
    writeProfiles({{QStringLiteral("fb"), QStringLiteral("firebird-1.5"), m_live}});
    m_form = std::make_unique<TMainForm>();
}

void TestFirebirdDesignTableLive::cleanup()
{
    // The window goes before the settings it was created under.
    m_form.reset();
    m_settings.reset();
}

TFirebirdDesignTableFrame *TestFirebirdDesignTableLive::OpenTable(const QString &Name)
{
    // Walks the tree from connection to "Tables" to the table. Each level is expanded before its
    // child is looked up, because the child is searched for among the nodes already there.
    QTreeWidgetItem *connection = FindConnectionNode(QStringLiteral("fb"), m_form->ObjectsTree);
    if (!connection || !m_form->ExpandNode(connection, true))
        return nullptr;
    QTreeWidgetItem *folder = child(connection, QStringLiteral("Tables"));
    if (!folder || !m_form->ExpandNode(folder, false))
        return nullptr;
    QTreeWidgetItem *node = child(folder, Name);
    if (!node)
        return nullptr;
    DialogAnswers answers;
    // An error reported while opening counts as failure even if a page came back, so no test goes
    // on with a half-loaded designer.
    TNodeTabSheet *page = m_form->OpenObjectPage(folder, node, QString(), 0);
    if (!answers.Errors().isEmpty() || !page) {
        qWarning() << answers.Errors();
        return nullptr;
    }
    // Gives nullptr if the page holds some other kind of frame.
    return dynamic_cast<TFirebirdDesignTableFrame *>(page->Frame());
}

void TestFirebirdDesignTableLive::opensAndSavesNothingUnchanged()
{
    TFirebirdDesignTableFrame *designer = OpenTable(Table);
    QVERIFY(designer);
    const TFirebirdTableInfo before = load(Table);
    QCOMPARE(describe(designer->LoadedInfo), describe(before));
    // Row 0 is the heading, so Setup's 14 columns make 15 rows.
    QCOMPARE(designer->FieldsGrid->RowCount(), 1 + before.Fields.size());
    // The heading plus "IX expr" and "IX born". The indexes that Firebird makes for the primary,
    // unique and foreign keys are not to be listed.
    QCOMPARE(designer->IndexesGrid->RowCount(), 3);
    // Row 1 is the table's only foreign key, and its referenced columns must keep the order of the
    // declaration.
    QCOMPARE(designer->ForeignKeysGrid->Cells(TFirebirdDesignTableFrame::kcRefFields, 1),
             QStringLiteral("A,B"));
    QCOMPARE(designer->PrimaryKeyNameEdit->text(), QStringLiteral("PK odd"));

    // The default boxes show what the columns declare.
    const auto defaultOf = [designer](const QString &Column) {
        // The boxes beside the grid follow its current row, so the row must be chosen before a box
        // is read.
        designer->FieldsGrid->MoveTo(1, RowOf(designer->FieldsGrid, Column));
        return designer->FieldDefaultComboBox->currentText();
    };
    // Three cases must stay apart: DEFAULT NULL shows as NULL, DEFAULT '' as EMPTY STRING, and a
    // column without a default, such as "Arr" below, as a blank box. A text default shows
    // unquoted, so 'it''s; x' reads it's; x.
    QCOMPARE(defaultOf(QStringLiteral("Nul")), QStringLiteral("NULL"));
    QCOMPARE(defaultOf(QStringLiteral("Empty")), QStringLiteral("EMPTY STRING"));
    QCOMPARE(defaultOf(QStringLiteral("it's")), QStringLiteral("it's; x"));
    // Still about "it's", the row that the last defaultOf call moved to; another call in between
    // would make these lines check a different column.
    QCOMPARE(designer->FieldCharacterSetComboBox->currentText(), QStringLiteral("UTF8"));
    QCOMPARE(designer->FieldCollationComboBox->currentText(), QStringLiteral("UNICODE_CI"));
    // findText gives -1 for a missing entry, so this asks for UNICODE to be offered, and not as
    // the first entry.
    QVERIFY(designer->FieldCollationComboBox->findText(QStringLiteral("UNICODE")) > 0);
    QCOMPARE(defaultOf(QStringLiteral("Arr")), QString());
    QCOMPARE(designer->FieldArrayEdit->text(), QStringLiteral("1:10,0:5"));
    QCOMPARE(defaultOf(QStringLiteral("Twice")), QString());
    QCOMPARE(designer->FieldComputedByEdit->text(), QStringLiteral("\"ID\"*2"));
    QVERIFY(!designer->GetModified());

    // Everything loaded is carried back: an unchanged page generates nothing and runs nothing.
    QCOMPARE(designer->GenerateSQL(Table, false, false), QStringList());
    // Set by hand, since nothing was edited. The save must then succeed with an empty script and
    // clear the flag itself.
    designer->SetModified(true);
    {
        DialogAnswers answers;
        QVERIFY(designer->SaveBtnClick());
        QCOMPARE(answers.Errors(), QStringList());
    }
    QVERIFY(!designer->GetModified());
    QCOMPARE(describe(load(Table)), describe(before));
}

void TestFirebirdDesignTableLive::typedSizesMustBeNumbers()
{
    TFirebirdDesignTableFrame *designer = OpenTable(Table);
    QVERIFY(designer);
    const QStringList before = describe(load(Table));
    // The text put into this row's length would, if copied as it stands, turn VARCHAR(...) into
    // VARCHAR(60) CHECK (1=1), which is balanced SQL that a server could accept. The refusal must
    // therefore come from the designer.
    const int row = RowOf(designer->FieldsGrid, QStringLiteral("it's"));
    // Pasted text passes no key filter: it must parse, or nothing runs.
    designer->FieldsGrid->SetCells(TFirebirdDesignTableFrame::fcLength, row,
                                   QStringLiteral("60) CHECK (1=1"));
    QVERIFY(designer->GetModified());
    // GenerateSQL throws on such a size, while SaveBtnClick below turns the same failure into one
    // reported error and a false result.
    QVERIFY_THROWS_EXCEPTION(std::exception, designer->GenerateSQL(Table, false, false));
    {
        DialogAnswers answers;
        QVERIFY(!designer->SaveBtnClick());
        QCOMPARE(answers.Errors().size(), 1);
    }
    QVERIFY(designer->GetModified());
    QCOMPARE(describe(load(Table)), before);

    // A number saves as one.
    designer->FieldsGrid->SetCells(TFirebirdDesignTableFrame::fcLength, row,
                                   QStringLiteral(" 60 "));
    // The blanks around 60 are dropped. The script is only generated and not saved, so the shared
    // table stays as Setup made it.
    const QStringList script = designer->GenerateSQL(Table, false, false);
    QVERIFY2(script.join(u'\n').contains(QStringLiteral("TYPE VARCHAR(60)")),
             qPrintable(script.join(u'\n')));
}

void TestFirebirdDesignTableLive::failingSaveKeepsTableAndEdits()
{
    TFirebirdDesignTableFrame *designer = OpenTable(Table);
    QVERIFY(designer);
    const QStringList before = describe(load(Table));
    // The data is compared as well as the structure, since a half-undone change could lose values
    // and still describe the same.
    const QStringList rows =
        queryRows(m_conn, "SELECT \"ID\", \"Amount\", \"it's\" FROM " + Q(Table));

    // A column rename and a new default run first; the check the server refuses comes last.
    const int note = RowOf(designer->FieldsGrid, QStringLiteral("Note"));
    designer->FieldsGrid->SetCells(TFirebirdDesignTableFrame::fcName, note,
                                   QStringLiteral("Note; 2"));
    // The default box writes to the current row, so "Small" must be selected before the text is
    // set.
    designer->FieldsGrid->MoveTo(1, RowOf(designer->FieldsGrid, QStringLiteral("Small")));
    designer->FieldDefaultComboBox->setEditText(QStringLiteral("5"));
    designer->AddCheckBtnClick();
    // Adding a check makes its row the current one, which is how the new row is found.
    const int check = designer->ChecksGrid->Row();
    designer->ChecksGrid->SetCells(TFirebirdDesignTableFrame::ccName, check,
                                   QStringLiteral("CK bad"));
    // The table has no column NOPE, so the text passes the designer and fails only on the server.
    designer->ChecksGrid->SetCells(TFirebirdDesignTableFrame::ccCheck, check,
                                   QStringLiteral("NOPE > 0"));
    const QStringList script = designer->GenerateSQL(Table, false, false);
    // With at least four statements, the refused check has others ahead of it, so there is work to
    // undo.
    QVERIFY(script.size() > 3);
    {
        DialogAnswers answers;
        QVERIFY(!designer->SaveBtnClick());
        QCOMPARE(answers.Errors().size(), 1);
    }
    // Both the rename and the new default must be gone, not just the check.
    QCOMPARE(describe(load(Table)), before);
    QCOMPARE(queryRows(m_conn, "SELECT \"ID\", \"Amount\", \"it's\" FROM " + Q(Table)), rows);
    // The page keeps the user's edits, ready to be mended and saved again.
    QVERIFY(designer->GetModified());
    QCOMPARE(designer->FieldsGrid->Cells(TFirebirdDesignTableFrame::fcName, note),
             QStringLiteral("Note; 2"));
    QCOMPARE(designer->ChecksGrid->Cells(TFirebirdDesignTableFrame::ccCheck, check),
             QStringLiteral("NOPE > 0"));
    // The same script again shows that the page still compares its edits with the table as first
    // loaded. Had the failed save moved that base, the rename or the default would be missing
    // here.
    QCOMPARE(designer->GenerateSQL(Table, false, false), script);
}

void TestFirebirdDesignTableLive::saveAsGivesCopyWithNewConstraintNames()
{
    TFirebirdDesignTableFrame *designer = OpenTable(Table);
    QVERIFY(designer);
    const TFirebirdTableInfo source = load(Table);
    const QString copyName = Table + QStringLiteral(" copy");
    {
        DialogAnswers answers;
        // Answers the name prompt that Save As brings up.
        answers.Names << copyName;
        QVERIFY(designer->SaveAsBtnClick());
        QCOMPARE(answers.Errors(), QStringList());
        QCOMPARE(answers.Prompts.size(), 1);
        QCOMPARE(answers.Prompts.at(0).Caption, QStringLiteral("Enter Table Name"));
        QCOMPARE(answers.Prompts.at(0).Proposed, Table + QStringLiteral("_COPY"));
    }
    // The page now stands for the copy and is no longer a new, unsaved table.
    QCOMPARE(designer->GetObjectName(), copyName);
    QVERIFY(!designer->GetIsNew());
    const TFirebirdTableInfo copy = load(copyName);
    QCOMPARE(copy.Fields.size(), source.Fields.size());
    QVERIFY(!copy.PrimaryKeyName.isEmpty());
    // Firebird keeps constraint names unique within a database, so the copy cannot take "PK odd"
    // as well.
    QVERIFY(copy.PrimaryKeyName != source.PrimaryKeyName);
    // The name differs, but the key columns and their order must not.
    QCOMPARE(GenerateFirebirdPrimaryKeyColumns(copy.Fields),
             GenerateFirebirdPrimaryKeyColumns(source.Fields));
    QCOMPARE(copy.Comment, source.Comment);
    QCOMPARE(grants(copy.Privileges), grants(source.Privileges));
    QCOMPARE(describe(load(Table)), describe(source));
    // The window is closed before the drop, because its connection may still hold the copy in use.
    m_form.reset();
    m_conn.ExecuteSQL("DROP TABLE " + Q(copyName));
}

void TestFirebirdDesignTableLive::gridEditsSaveAndReloadEqual()
{
    TFirebirdDesignTableFrame *designer = OpenTable(Table);
    QVERIFY(designer);
    using F = TFirebirdDesignTableFrame;
    TMStringGrid *fields = designer->FieldsGrid;

    // A new column, with NULL as its default.
    designer->AddFieldBtnClick();
    // The new row becomes current, so the default, comment and grant set below go to the new
    // column without a MoveTo.
    const int added = fields->Row();
    QCOMPARE(added, fields->RowCount() - 1);
    QCOMPARE(fields->Cells(F::fcAllowNull, added), QStringLiteral("1"));
    fields->SetCells(F::fcName, added, QStringLiteral("New; one"));
    fields->SetCells(F::fcType, added, QStringLiteral("INTEGER"));
    fields->EditorTextChanged(F::fcType, added, QStringLiteral("INTEGER"));
    designer->FieldDefaultComboBox->setEditText(QStringLiteral("NULL"));
    designer->FieldCommentEdit->setText(QStringLiteral("added; it's"));
    QVERIFY(SetGrant(designer->FieldPrivilegesFrame, QStringLiteral("R_READER"),
                     QStringLiteral("REFERENCES"), true));

    // The column grant of another column goes.
    fields->MoveTo(1, RowOf(fields, QStringLiteral("Amount")));
    QVERIFY(SetGrant(designer->FieldPrivilegesFrame, QStringLiteral("R_READER"),
                     QStringLiteral("UPDATE"), false));

    // An existing default becomes NULL (typed in lower case).
    fields->MoveTo(1, RowOf(fields, QStringLiteral("Amount")));
    // The word must be taken as the keyword and not as the text 'null'; after the reload the box
    // shows NULL.
    designer->FieldDefaultComboBox->setEditText(QStringLiteral("null"));

    // The key loses its second column.
    fields->MoveTo(1, RowOf(fields, QStringLiteral("K;2")));
    QVERIFY(designer->PrimaryKeyBtn->defaultAction()->isChecked());
    // The button toggles the current row's place in the key, leaving "ID" alone in it. "FK two"
    // still uses both columns.
    designer->PrimaryKeyBtnClick();
    QVERIFY(!designer->PrimaryKeyBtn->defaultAction()->isChecked());

    // A foreign key from the new column, its referenced column picked from the look-up.
    TMStringGrid *keys = designer->ForeignKeysGrid;
    designer->AddForeignKeyBtnClick();
    const int key = keys->Row();
    keys->SetCells(F::kcName, key, QStringLiteral("FK new;"));
    // The new column must be offered here although the server does not know it yet.
    QVERIFY(CheckIn(keys, F::kcFields, key, {QStringLiteral("New; one")})
                .contains(QStringLiteral("New; one")));
    // The table has to be typed before Ref. Fields is opened, because the look-up below offers
    // that table's columns, X and Y.
    TypeInto(keys, F::kcRefTable, key, QStringLiteral("R;2"));
    QVERIFY(keys->ColumnFromGridColumn(F::kcRefTable)->PickList.contains(QStringLiteral("R;2")));
    QCOMPARE(CheckIn(keys, F::kcRefFields, key, {QStringLiteral("X")}),
             (QStringList{QStringLiteral("X"), QStringLiteral("Y")}));
    // SET NULL needs a column that allows NULL, which the new one does. The existing row gets NULL
    // there, so it meets the new key without a match in "R;2".
    TypeInto(keys, F::kcOnDelete, key, QStringLiteral("SET NULL"));

    // An index gets another comment and is switched off.
    TMStringGrid *indexes = designer->IndexesGrid;
    // Two indexes are involved: "IX born" gets the comment through the edit box, which follows the
    // current row, while "IX expr" is switched off directly in its cell.
    indexes->MoveTo(1, RowOf(indexes, QStringLiteral("IX born")));
    QCOMPARE(designer->IndexCommentEdit->text(), QStringLiteral("by birth"));
    designer->IndexCommentEdit->setText(QStringLiteral("by birth; it's"));
    indexes->SetCells(F::icActive, RowOf(indexes, QStringLiteral("IX expr")), QStringLiteral("0"));

    // What the page now holds, as the server is to hold it after the save: the server names
    // an action left empty RESTRICT, and lists grantees and foreign keys by name.
    TFirebirdTableInfo expected = designer->EditedInfo(Table);
    // This must come before the sort: last() is the key just added, but by name "FK new;" sorts
    // ahead of "FK two" and would no longer be last. Its delete action was set above, so only the
    // update action was left empty.
    expected.ForeignKeys.last().OnUpdate = QStringLiteral("RESTRICT");
    const auto byName = [](const auto &A, const auto &B) { return A.Name < B.Name; };
    std::sort(expected.Privileges.begin(), expected.Privileges.end(), byName);
    std::sort(expected.ForeignKeys.begin(), expected.ForeignKeys.end(), byName);
    // Taken before the save, because afterwards the page matches the server and generates nothing.
    const QStringList script = designer->GenerateSQL(Table, false, false);
    QVERIFY(script.join(u'\n').contains(QStringLiteral("DEFAULT NULL")));
    QVERIFY(script.join(u'\n').contains(QStringLiteral("REVOKE UPDATE")));
    {
        DialogAnswers answers;
        QVERIFY2(designer->SaveBtnClick(), qPrintable(script.join(u'\n')));
        QCOMPARE(answers.Errors(), QStringList());
    }
    QVERIFY(!designer->GetModified());
    const TFirebirdTableInfo reloaded = load(Table);
    QCOMPARE(describe(reloaded), describe(expected));
    // After a save the page must hold the table as the server now describes it, or the next save
    // would run these changes again.
    QCOMPARE(describe(designer->LoadedInfo), describe(reloaded));
    QCOMPARE(designer->GenerateSQL(Table, false, false), QStringList());
    // The row is looked up again rather than reusing an earlier number, since the save reloads the
    // page.
    const int amount = RowOf(fields, QStringLiteral("Amount"));
    fields->MoveTo(1, amount);
    QCOMPARE(designer->FieldDefaultComboBox->currentText(), QStringLiteral("NULL"));
    // The old values survive, and the empty last part is the new column's NULL.
    QCOMPARE(queryRows(m_conn, "SELECT \"ID\", \"Amount\", \"it's\", " + Q("New; one") + " FROM " +
                                   Q(Table)),
             QStringList{QStringLiteral("1|3.25|row|")});
}

// The tree's New opens an empty designer; its columns save through the create script.
void TestFirebirdDesignTableLive::newTableFromTheTree()
{
    QTreeWidgetItem *connection = FindConnectionNode(QStringLiteral("fb"), m_form->ObjectsTree);
    QVERIFY(connection && m_form->ExpandNode(connection, true));
    QTreeWidgetItem *folder = child(connection, QStringLiteral("Tables"));
    QVERIFY(folder);
    // Only the connection was expanded; a new page needs just the folder node.
    m_form->NewObjectPage(folder);
    auto *page = qobject_cast<TNodeTabSheet *>(m_form->GetObjectsPageControl()->currentWidget());
    QVERIFY(page && page->GetIsNew());
    auto *designer = dynamic_cast<TFirebirdDesignTableFrame *>(page->Frame());
    QVERIFY(designer);
    using F = TFirebirdDesignTableFrame;
    TMStringGrid *fields = designer->FieldsGrid;
    // Only the heading row. With no column to describe, the properties tab must be disabled.
    QCOMPARE(fields->RowCount(), 1);
    QVERIFY(!designer->FieldPropertiesPageControl->isTabEnabled(
        designer->FieldPropertiesPageControl->indexOf(designer->FieldPropertiesTab)));

    designer->AddFieldBtnClick();
    fields->SetCells(F::fcName, fields->Row(), QStringLiteral("K;ey"));
    TypeInto(fields, F::fcType, fields->Row(), QStringLiteral("INTEGER"));
    // A key column must not allow NULL, while an added column starts out allowing it.
    fields->SetCells(F::fcAllowNull, fields->Row(), QStringLiteral("0"));
    // Acts on the current row, so it must come before the second column is added.
    designer->PrimaryKeyBtnClick();
    designer->AddFieldBtnClick();
    fields->SetCells(F::fcName, fields->Row(), QStringLiteral("Txt 'x'"));
    TypeInto(fields, F::fcType, fields->Row(), QStringLiteral("VARCHAR"));
    fields->SetCells(F::fcLength, fields->Row(), QStringLiteral("10"));
    designer->FieldDefaultComboBox->setEditText(QStringLiteral("EMPTY STRING"));

    const QString name = QStringLiteral("New \"tab\";");
    {
        DialogAnswers answers;
        // A new table has no name yet, so the ordinary Save asks for one, once.
        answers.Names << name;
        QVERIFY(designer->SaveBtnClick());
        QCOMPARE(answers.Errors(), QStringList());
        QCOMPARE(answers.Prompts.size(), 1);
    }
    QVERIFY(!designer->GetIsNew());
    QCOMPARE(designer->GetObjectName(), name);
    const TFirebirdTableInfo created = load(name);
    QCOMPARE(describe(designer->LoadedInfo), describe(created));
    QCOMPARE(created.Fields.size(), 2);
    QVERIFY(created.Fields.at(0).PrimaryKey);
    QVERIFY(!created.Fields.at(0).AllowNull);
    QCOMPARE(created.Fields.at(1).Length, QStringLiteral("10"));
    // The true says that a default exists and the empty string is its text; a column without a
    // default must not look the same.
    QCOMPARE(created.Fields.at(1).DefaultValue, (TDefaultValue{true, QString()}));
    QCOMPARE(designer->GenerateSQL(name, false, false), QStringList());
    // As with the copy, the window lets go of the table before it is dropped.
    m_form.reset();
    m_conn.ExecuteSQL("DROP TABLE " + Q(name));
}

// Design on a table selected in the objects list opens the table's designer.
void TestFirebirdDesignTableLive::designFromTheObjectsList()
{
    QTreeWidgetItem *connection = FindConnectionNode(QStringLiteral("fb"), m_form->ObjectsTree);
    QVERIFY(connection && m_form->ExpandNode(connection, true));
    QTreeWidgetItem *folder = child(connection, QStringLiteral("Tables"));
    QVERIFY(folder && m_form->ExpandNode(folder, false));
    // The folder's contents must be shown in the list first, as GetNodeListItem below has to find
    // the list item that belongs to the tree node.
    QVERIFY(m_form->ShowFolder(folder, true));
    QTreeWidgetItem *node = child(folder, QStringLiteral("R;2"));
    QVERIFY(node);
    m_form->RightPanelFrame->ShowListTab();
    // The command is given no table name; it works from what is selected in the list.
    m_form->GetObjectsList()->setCurrentItem(GetNodeListItem(node));
    {
        DialogAnswers answers;
        DesignListObjectsCommand(m_form.get(), QString());
        QCOMPARE(answers.Errors(), QStringList());
    }
    auto *page = qobject_cast<TNodeTabSheet *>(m_form->GetObjectsPageControl()->currentWidget());
    QVERIFY(page);
    auto *designer = dynamic_cast<TFirebirdDesignTableFrame *>(page->Frame());
    QVERIFY(designer);
    QCOMPARE(designer->GetObjectName(), QStringLiteral("R;2"));
    // The heading plus X and Y. The foreign key that an earlier test pointed at this table adds
    // nothing to its own columns.
    QCOMPARE(designer->FieldsGrid->RowCount(), 3);
    QCOMPARE(designer->GenerateSQL(QStringLiteral("R;2"), false, false), QStringList());
}

// Supplies a main() with the QApplication that the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestFirebirdDesignTableLive)
#include "tst_firebirddesigntablelive.moc"
