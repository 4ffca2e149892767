// Saving with the MySQL table designer on the live MariaDB server: edits of columns, keys,
// indexes and foreign keys leave on the server exactly the edited definition; Save As makes a
// copy without indexes and foreign keys and the page edits the copy; a new table is created; a
// refused save keeps the edits, and what ran of it is undone or named; a new table or a copy
// whose grants are refused after its create is followed by the page; the designer opens from
// the main window's tree through the table page.

#include "../shell/profiles.h"
#include "../shell/treetexts.h"
#include "controls/MExtendedNotebook.h"
#include "core/appconfig.h"
#include "mysqldesignerfixture.h"
#include "mysqllimitedaccount.h"
#include "shell/bookmarksconfig.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/pages/designtablepage.h"
#include "support/errorboxes.h"
#include "support/grants.h"
#include "support/modalanswers.h"
#include "support/settingsfiles.h"

#include "controls/MTreeView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using D = TMySQLDesignTableFrame;

namespace
{

void EraseNamed(TMySQLFieldsInfo &Fields, const QString &Name)
{
    Fields.erase(std::remove_if(Fields.begin(), Fields.end(),
                                [&Name](const TMySQLFieldInfo &F) { return F.Name == Name; }),
                 Fields.end());
}

TMySQLFieldInfo *Named(TMySQLTableInfo &Info, const QString &Name)
{
    for (TMySQLFieldInfo &f : Info.Fields)
        if (f.Name == Name)
            return &f;
    return nullptr;
}

} // namespace

class TestMySQLDesignTableFrameLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void editAndSave();
    void saveAsMakesACopy();
    void saveAsKeepsEscapedBytes_data();
    void saveAsKeepsEscapedBytes();
    void newTable();
    void refusedSaveKeepsTheEdits();
    void refusedSaveIsUndone_data();
    void refusedSaveIsUndone();
    void undoKeepsAnotherSessionsColumn();
    void halfRunSaveCompletesNextTime();
    void halfRunCreateFollowsTheTable_data();
    void halfRunCreateFollowsTheTable();
    void opensFromTheTree();

private:
    TestSupport::TempFolder m_folder;
    std::unique_ptr<MySQLTableFixture> m_fixture;
};

void TestMySQLDesignTableFrameLive::initTestCase()
{
    CreateGridClipboard();
}

void TestMySQLDesignTableFrameLive::init()
{
    QUORNELL_REQUIRE_CONNECTION(conn, "mysql", m_folder);
    m_fixture = std::make_unique<MySQLTableFixture>();
    m_fixture->Create(std::move(conn));
}

void TestMySQLDesignTableFrameLive::cleanup()
{
    m_fixture.reset();
}

// Add, drop, rename, move and retype columns, change the key, an index and the foreign keys,
// save: the server holds the edited definition and the page compares with it from then on.
void TestMySQLDesignTableFrameLive::editAndSave()
{
    MySQLTableFixture &f = *m_fixture;
    std::unique_ptr<D> opened = OpenDesigner(f, f.Name);
    QVERIFY(opened);
    D &d = *opened;
    TMStringGrid *g = d.FieldsGrid;
    TMySQLTableInfo expected = d.LoadedTable;
    DialogAnswers answers;

    // Drop tags.
    answers.Buttons.enqueue(QMessageBox::Yes);
    SelectField(d, FieldRow(d, "tags"));
    d.DeleteFieldBtnClick();
    EraseNamed(expected.Fields, "tags");
    // Rename dn.
    const QString renamed = QString::fromUtf8("renamed \u00e4`s");
    g->SetCells(D::FieldNameCol, FieldRow(d, "dn"), renamed);
    Named(expected, "dn")->Name = renamed;
    // Retype amount and de.
    g->SetCells(D::FieldLengthCol, FieldRow(d, "amount"), "12");
    g->SetCells(D::FieldDecimalsCol, FieldRow(d, "amount"), "3");
    Named(expected, "amount")->Length = 12;
    Named(expected, "amount")->Scale = 3;
    Named(expected, "amount")->Default.Value = "1.500";
    TypeInto(g, D::FieldTypeCol, FieldRow(d, "de"), "char");
    g->SetCells(D::FieldLengthCol, FieldRow(d, "de"), "20");
    Named(expected, "de")->DataType = "char";
    Named(expected, "de")->Length = 20;
    // Move body after id by dragging, fx to the end by steps.
    g->MoveRow(FieldRow(d, "body"), FieldRow(d, "part"));
    expected.Fields.move(9, 1);
    SelectField(d, FieldRow(d, "fx"));
    while (g->Row() < g->RowCount() - 1)
        d.MoveDownBtnClick();
    const int fx = 6;
    QCOMPARE(expected.Fields[fx].Name, "fx");
    expected.Fields.move(fx, expected.Fields.size() - 1);
    // Add a column after part.
    SelectField(d, FieldRow(d, "kind"));
    d.InsertFieldBtnClick();
    const int added = g->Row();
    g->SetCells(D::FieldNameCol, added, "added");
    TypeInto(g, D::FieldTypeCol, added, "varchar");
    g->SetCells(D::FieldLengthCol, added, "5");
    g->SetCells(D::FieldAllowNullCol, added, "0");
    d.FieldDefaultComboBox->setEditText("x'y");
    d.FieldCommentEdit->setText(" new 'one' ");
    d.FieldCharacterSetComboBox->setCurrentIndex(
        d.FieldCharacterSetComboBox->findText("utf8mb4 -- ", Qt::MatchStartsWith));
    d.FieldCollationComboBox->setCurrentIndex(d.FieldCollationComboBox->findText("utf8mb4_bin"));
    TMySQLFieldInfo column;
    column.Name = "added";
    column.DataType = "varchar";
    column.Length = 5;
    column.AllowNull = false;
    column.Default = {true, "x'y"};
    column.Comment = "new 'one'";
    column.CharacterSet = "utf8mb4";
    column.Collation = "utf8mb4_bin";
    expected.Fields.insert(3, column);
    // The key loses part.
    d.FieldsGridFixedCellClick(g, 0, FieldRow(d, "part"));
    Named(expected, "part")->InPrimaryKey = false;
    Named(expected, "part")->PrimaryKeyPosition = -1;
    // uq gains oid, ft goes.
    TMStringGrid *ix = d.IndexesGrid;
    const int uq = RowNamed(ix, "uq");
    dynamic_cast<TMySQLIndexData *>(ix->GetCellData(D::IndexNameCol, uq))->Columns << "oid";
    ix->SetCells(D::IndexFieldsCol, uq, "part,pid,oid");
    answers.Buttons.enqueue(QMessageBox::Yes);
    ix->MoveTo(D::IndexNameCol, RowNamed(ix, "ft"));
    d.DeleteIndexBtnClick();
    for (TMySQLIndexInfo &index : expected.Indexes)
        if (index.Name == "uq")
            index.Columns.append({"oid", QString()});
    expected.Indexes.erase(std::remove_if(expected.Indexes.begin(), expected.Indexes.end(),
                                          [](const TMySQLIndexInfo &I) { return I.Name == "ft"; }),
                           expected.Indexes.end());
    // fk_other goes, fk_local sets NULL on delete.
    TMStringGrid *fk = d.ForeignKeysGrid;
    answers.Buttons.enqueue(QMessageBox::Yes);
    fk->MoveTo(D::ForeignKeyNameCol, RowNamed(fk, "fk_other"));
    d.DeleteForeignKeyBtnClick();
    fk->SetCells(D::OnDeleteCol, RowNamed(fk, "fk_local"), "SET NULL");
    expected.ForeignKeys.erase(
        std::remove_if(expected.ForeignKeys.begin(), expected.ForeignKeys.end(),
                       [](const TMySQLForeignKeyInfo &K) { return K.Name == "fk_other"; }),
        expected.ForeignKeys.end());
    for (TMySQLForeignKeyInfo &key : expected.ForeignKeys)
        key.OnDelete = "SET NULL";
    // The table comment.
    d.CommentFrame->CommentEdit->setPlainText("now 'other'");
    expected.Comment = "now 'other'";
    QCOMPARE(answers.Questions().size(), 3);

    QVERIFY(d.GetModified());
    const QStringList script = d.GenerateSQL(d.GetObjectName(), false, false);
    ErrorBoxes errors;
    QVERIFY2(d.SaveBtnClick(), qPrintable(errors.Texts.join('\n') + '\n' + script.join('\n')));
    QVERIFY(!d.GetModified());

    const TMySQLTableInfo reloaded = f.Load(f.Name);
    QVERIFY2(SameDefinition(reloaded, MySQLTableFixture::Settled(expected)),
             qPrintable(script.join('\n')));
    QVERIFY(SameDefinition(d.LoadedTable, reloaded));
    QCOMPARE(d.GenerateSQL(d.GetObjectName(), false, false), QStringList());
    QCOMPARE(g->Cells(D::FieldNameCol, FieldRow(d, renamed)), renamed);
}

void TestMySQLDesignTableFrameLive::saveAsMakesACopy()
{
    MySQLTableFixture &f = *m_fixture;
    std::unique_ptr<D> opened = OpenDesigner(f, f.Name);
    QVERIFY(opened);
    D &d = *opened;
    const TMySQLTableInfo original = d.LoadedTable;
    const QString copy = f.Name + "_copy";
    DialogAnswers answers;
    answers.Names.enqueue(copy);
    QVERIFY(d.SaveAsBtnClick());
    QCOMPARE(answers.Prompts.size(), 1);
    QCOMPARE(answers.Prompts[0].Caption, "Enter Table Name");
    QCOMPARE(answers.Prompts[0].Proposed, copy);
    QVERIFY(answers.Errors().isEmpty());

    // The page edits the copy now.
    QCOMPARE(d.GetObjectName(), copy);
    QVERIFY(!d.GetIsNew());
    QVERIFY(!d.GetModified());
    QCOMPARE(d.LoadedTable.Name, copy);
    TMySQLTableInfo expected = original;
    expected.Name = copy;
    expected.Indexes.clear();
    expected.ForeignKeys.clear();
    QVERIFY(SameDefinition(f.Load(copy), MySQLTableFixture::Settled(expected)));
    QCOMPARE(d.IndexesGrid->RowCount(), d.IndexesGrid->FixedRows());
    // The original is as it was.
    QVERIFY(SameDefinition(f.Load(f.Name), original));
}

void TestMySQLDesignTableFrameLive::saveAsKeepsEscapedBytes_data()
{
    QTest::addColumn<bool>("noBackslashEscapes");
    QTest::newRow("backslash escapes") << false;
    QTest::newRow("session with NO_BACKSLASH_ESCAPES") << true;
}

// NUL bytes (a fixed-length binary column's '' default) and backslashes in defaults and
// comments reach the copy as they are, whatever the session's sql_mode, which stays as it was.
void TestMySQLDesignTableFrameLive::saveAsKeepsEscapedBytes()
{
    QFETCH(bool, noBackslashEscapes);
    MySQLTableFixture &f = *m_fixture;
    f.Run({"CREATE TABLE " + f.Qualified("salted") +
           " (`id` int(11) NOT NULL, `salt` binary(32) NOT NULL DEFAULT '', `note` varchar(20) "
           "DEFAULT 'a\\\\b\\0' COMMENT 'x\\0y\\\\z', PRIMARY KEY (`id`)) ENGINE=InnoDB "
           "COMMENT='t\\\\'"});
    const QString original = f.Definition(f.Db, "salted");
    if (noBackslashEscapes)
        f.Run({"SET SESSION sql_mode=CONCAT(@@SESSION.sql_mode, ',NO_BACKSLASH_ESCAPES')"});
    const QStringList mode = TestSupport::queryRows(*f.Conn, "SELECT @@SESSION.sql_mode");
    std::unique_ptr<D> opened = OpenDesigner(f, "salted");
    QVERIFY(opened);
    DialogAnswers answers;
    answers.Names.enqueue("salted_copy");
    QVERIFY(opened->SaveAsBtnClick());
    QVERIFY2(answers.Errors().isEmpty(), qPrintable(answers.Errors().join(u'\n')));
    QCOMPARE(f.Definition(f.Db, "salted_copy").replace("`salted_copy`", "`salted`"), original);
    QCOMPARE(TestSupport::queryRows(*f.Conn, "SELECT @@SESSION.sql_mode"), mode);
}

void TestMySQLDesignTableFrameLive::newTable()
{
    MySQLTableFixture &f = *m_fixture;
    std::unique_ptr<D> opened = OpenDesigner(f, QString());
    QVERIFY(opened);
    D &d = *opened;
    TMStringGrid *g = d.FieldsGrid;
    d.AddFieldBtnClick();
    g->SetCells(D::FieldNameCol, 1, "id");
    TypeInto(g, D::FieldTypeCol, 1, "bigint");
    g->SetCells(D::FieldAllowNullCol, 1, "0");
    SelectField(d, 1);
    d.FieldAutoIncrementCheckBox->setChecked(true);
    d.FieldUnsignedCheckBox->setChecked(true);
    d.PrimaryKeyBtnClick();
    d.AddFieldBtnClick();
    g->SetCells(D::FieldNameCol, 2, "name");
    g->SetCells(D::FieldTypeCol, 2, "varchar");
    g->SetCells(D::FieldLengthCol, 2, "20");
    // A blank row is no column.
    d.AddFieldBtnClick();
    d.CommentFrame->CommentEdit->setPlainText("fresh");

    const QString name = QString::fromUtf8("brand new \u00f6 'x'");
    DialogAnswers answers;
    answers.Names.enqueue(name);
    QVERIFY2(d.SaveBtnClick(), qPrintable(answers.Errors().join('\n')));
    QCOMPARE(answers.Prompts[0].Caption, "Enter Table Name");
    QVERIFY(!d.GetIsNew());
    QCOMPARE(d.GetObjectName(), name);
    const TMySQLTableInfo table = f.Load(name);
    QCOMPARE(table.Fields.size(), 2);
    QCOMPARE(table.Fields[0].DataType, "bigint");
    QVERIFY(table.Fields[0].AutoIncrement && table.Fields[0].Unsigned);
    QCOMPARE(table.Fields[0].PrimaryKeyPosition, 1);
    QCOMPARE(table.Fields[1].Length, 20);
    QCOMPARE(table.Comment, "fresh");
    QVERIFY(SameDefinition(d.LoadedTable, table));
    QCOMPARE(d.GenerateSQL(d.GetObjectName(), false, false), QStringList());
}

void TestMySQLDesignTableFrameLive::refusedSaveKeepsTheEdits()
{
    MySQLTableFixture &f = *m_fixture;
    std::unique_ptr<D> opened = OpenDesigner(f, f.Name);
    QVERIFY(opened);
    D &d = *opened;
    const TMySQLTableInfo loaded = d.LoadedTable;
    d.AddFieldBtnClick();
    const int row = d.FieldsGrid->Row();
    d.FieldsGrid->SetCells(D::FieldNameCol, row, "bad");
    // The server wants a length for varchar.
    d.FieldsGrid->SetCells(D::FieldTypeCol, row, "varchar");
    ErrorBoxes errors;
    QVERIFY(!d.SaveBtnClick());
    QCOMPARE(errors.Texts.size(), 1);
    // Nothing ran: the server's error alone.
    QVERIFY2(!errors.Texts[0].contains("stay applied"), qPrintable(errors.Texts[0]));
    QVERIFY(d.GetModified());
    QCOMPARE(d.FieldsGrid->Cells(D::FieldNameCol, row), "bad");
    QVERIFY(SameDefinition(f.Load(f.Name), loaded));
    QVERIFY(SameDefinition(d.LoadedTable, loaded));
}

void TestMySQLDesignTableFrameLive::refusedSaveIsUndone_data()
{
    QTest::addColumn<QString>("refused");
    QTest::addColumn<bool>("sameText");
    // Foreign keys are added third, after the changes and the key drops.
    QTest::newRow("key add") << "ADD CONSTRAINT `fk_new`" << true;
    // The grants run after the keys.
    QTest::newRow("revoke") << "REVOKE INSERT ON" << true;
    // Column drops run last.
    QTest::newRow("column drop") << "DROP COLUMN `pid`" << true;
    // A changed key is dropped and added again. The server lists the index of a key added
    // again after the other keys' indexes: the definition is the same, its lines' order not.
    QTest::newRow("key re-add") << "ADD CONSTRAINT `fk_local`" << false;
}

// A save adds a column and drops an index; a later statement is refused. What ran is undone:
// the server's own definition and grants are as before, the message names both, and the page
// keeps the edits and still compares with the table.
void TestMySQLDesignTableFrameLive::refusedSaveIsUndone()
{
    QFETCH(QString, refused);
    QFETCH(bool, sameText);
    MySQLTableFixture &f = *m_fixture;
    const auto definition = [&f] {
        return TestSupport::queryRows(*f.Conn, "SHOW CREATE TABLE " + f.Qualified(f.Name)).value(0);
    };
    const QString before = definition();
    const TMySQLTableInfo loaded = f.Load(f.Name);
    // May change the table but not grant.
    MySQLLimitedAccount saver(*f.Conn, {"ALTER, CREATE, DROP, INDEX, INSERT, SELECT, UPDATE, "
                                        "DELETE, REFERENCES ON *.*"});
    QVERIFY(saver.Conn);
    std::unique_ptr<D> opened = OpenDesigner(f, f.Name, saver.Conn.get());
    QVERIFY(opened);
    D &d = *opened;
    DialogAnswers answers;
    d.AddFieldBtnClick();
    const int row = d.FieldsGrid->Row();
    d.FieldsGrid->SetCells(D::FieldNameCol, row, "late");
    d.FieldsGrid->SetCells(D::FieldTypeCol, row, "varchar");
    d.FieldsGrid->SetCells(D::FieldLengthCol, row, "5");
    answers.Buttons.enqueue(QMessageBox::Yes);
    d.IndexesGrid->MoveTo(D::IndexNameCol, RowNamed(d.IndexesGrid, "uq"));
    d.DeleteIndexBtnClick();
    TMStringGrid *fk = d.ForeignKeysGrid;
    if (refused.contains("fk_new")) {
        d.AddForeignKeyBtnClick();
        const int key = fk->Row();
        fk->SetCells(D::ForeignKeyNameCol, key, "fk_new");
        fk->SetCells(D::RefTableCol, key, "missing");
        auto *data =
            dynamic_cast<TMySQLForeignKeyData *>(fk->GetCellData(D::ForeignKeyNameCol, key));
        QVERIFY(data);
        data->Columns = {"oid"};
        data->ReferencedColumns = {"id"};
    } else if (refused.contains("fk_local")) {
        fk->SetCells(D::OnDeleteCol, RowNamed(fk, "fk_local"), "SET NULL");
        fk->SetCells(D::RefTableCol, RowNamed(fk, "fk_local"), "missing");
    } else if (refused.startsWith("REVOKE")) {
        TUsersPrivilegesInfo grants = d.TablePrivilegesFrame->GetUsersPrivileges();
        for (TUserPrivilegesInfo &user : grants)
            if (user.Name == f.Grantee)
                user.Privileges.erase(
                    std::remove_if(user.Privileges.begin(), user.Privileges.end(),
                                   [](const TPrivilegeInfo &P) { return P.Name == "INSERT"; }),
                    user.Privileges.end());
        d.TablePrivilegesFrame->SetUsersPrivileges(grants);
    } else {
        // fk_local still needs it.
        answers.Buttons.enqueue(QMessageBox::Yes);
        SelectField(d, FieldRow(d, "pid"));
        d.DeleteFieldBtnClick();
    }
    const QStringList script = d.GenerateSQL(f.Name, false, false);
    const auto at = std::find_if(script.begin(), script.end(), [&refused](const QString &Line) {
        return Line.startsWith(refused);
    });
    QVERIFY2(at != script.end() && at != script.begin(), qPrintable(script.join('\n')));

    QVERIFY(!d.SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    const QString text = answers.Errors()[0];
    QVERIFY2(text.contains("These statements ran before the error:\nALTER TABLE " +
                           f.Qualified(f.Name) + "\nADD COLUMN `late`") &&
                 text.contains("DROP INDEX `uq`") &&
                 text.contains("They were undone by these, so the table is as it was:") &&
                 text.contains("ADD UNIQUE INDEX `uq`") && text.contains("DROP COLUMN `late`"),
             qPrintable(text));
    const QString after = definition();
    if (sameText) {
        QCOMPARE(after, before);
    } else {
        QStringList a = after.split('\n');
        QStringList b = before.split('\n');
        a.sort();
        b.sort();
        QCOMPARE(a, b);
    }
    QVERIFY(SameDefinition(f.Load(f.Name), loaded));
    QVERIFY(d.GetModified());
    QVERIFY(SameDefinition(d.LoadedTable, loaded));
    QCOMPARE(d.GenerateSQL(f.Name, false, false), script);
}

// A column another session added after the page loaded the table is not the page's to undo.
void TestMySQLDesignTableFrameLive::undoKeepsAnotherSessionsColumn()
{
    MySQLTableFixture &f = *m_fixture;
    std::unique_ptr<D> opened = OpenDesigner(f, f.Name);
    QVERIFY(opened);
    D &d = *opened;
    d.AddFieldBtnClick();
    d.FieldsGrid->SetCells(D::FieldNameCol, d.FieldsGrid->Row(), "late");
    d.FieldsGrid->SetCells(D::FieldTypeCol, d.FieldsGrid->Row(), "int");
    TMStringGrid *fk = d.ForeignKeysGrid;
    fk->SetCells(D::RefTableCol, RowNamed(fk, "fk_local"), "missing");
    f.Run({"ALTER TABLE " + f.Qualified(f.Name) + " ADD COLUMN `theirs` int"});
    const TMySQLTableInfo before = f.Load(f.Name);

    DialogAnswers answers;
    QVERIFY(!d.SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY2(answers.Errors()[0].contains("so the table is as it was"),
             qPrintable(answers.Errors()[0]));
    QVERIFY(SameDefinition(f.Load(f.Name), before));
}

// A dropped column whose name a new column takes is dropped in the first statement: when a
// later one is refused, its values cannot come back. The message says so, the page compares
// with what the server holds, keeps the edits, and the next save sends what is still missing.
void TestMySQLDesignTableFrameLive::halfRunSaveCompletesNextTime()
{
    MySQLTableFixture &f = *m_fixture;
    f.Run(
        {"INSERT INTO " + f.Qualified("parent") + " VALUES (1)",
         "INSERT INTO " + f.Qualified(f.Name) + " (`part`, `dn`, `pid`) VALUES ('a', 'kept?', 1)"});
    std::unique_ptr<D> opened = OpenDesigner(f, f.Name);
    QVERIFY(opened);
    D &d = *opened;
    DialogAnswers answers;
    answers.Buttons.enqueue(QMessageBox::Yes);
    const int place = FieldRow(d, "dn");
    SelectField(d, place);
    d.DeleteFieldBtnClick();
    SelectField(d, place);
    d.InsertFieldBtnClick();
    d.FieldsGrid->SetCells(D::FieldNameCol, place, "dn");
    d.FieldsGrid->SetCells(D::FieldTypeCol, place, "int");
    TMStringGrid *fk = d.ForeignKeysGrid;
    const int local = RowNamed(fk, "fk_local");
    fk->SetCells(D::OnDeleteCol, local, "SET NULL");
    fk->SetCells(D::RefTableCol, local, "missing");

    QVERIFY(!d.SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    const QString text = answers.Errors()[0];
    QVERIFY2(text.contains("These statements ran before the error:\nALTER TABLE " +
                           f.Qualified(f.Name) + "\nDROP COLUMN `dn`,\nADD COLUMN `dn` int") &&
                 text.contains("Not undone:\nthe dropped column `dn` (its values are gone)"),
             qPrintable(text));
    QVERIFY(d.GetModified());
    TMySQLTableInfo now = f.Load(f.Name);
    QVERIFY(SameDefinition(d.LoadedTable, now));
    // The rest was put back.
    QCOMPARE(MySQLTableFixture::FieldNamed(now, "dn")->DataType, "varchar");
    QCOMPARE(now.ForeignKeys.size(), 2);

    fk->SetCells(D::RefTableCol, local, "parent");
    QVERIFY2(d.SaveBtnClick(), qPrintable(answers.Errors().join('\n')));
    now = f.Load(f.Name);
    MySQLTableFixture::Sort(now);
    QCOMPARE(now.ForeignKeys[0].OnDelete, "SET NULL");
    QCOMPARE(MySQLTableFixture::FieldNamed(now, "dn")->DataType, "int");
    QVERIFY(!d.GetModified());
}

void TestMySQLDesignTableFrameLive::halfRunCreateFollowsTheTable_data()
{
    QTest::addColumn<bool>("copy");
    QTest::newRow("new table") << false;
    QTest::newRow("save as") << true;
}

// Saved by an account that may create tables but not grant: the create stays and the grants
// (a new table's table and column grants, or those a copy takes over) are refused. The page
// follows the table the server now holds, its rows name that table's columns, the grants the
// user gave stay, and the next save sends only the grants.
void TestMySQLDesignTableFrameLive::halfRunCreateFollowsTheTable()
{
    QFETCH(bool, copy);
    MySQLTableFixture &f = *m_fixture;
    MySQLLimitedAccount creator(*f.Conn, {"CREATE, SELECT ON *.*"});
    QVERIFY(creator.Conn);
    std::unique_ptr<D> opened = OpenDesigner(f, copy ? f.Name : QString(), creator.Conn.get());
    QVERIFY(opened);
    D &d = *opened;
    const TUsersPrivilegesInfo tableGrants =
        copy ? d.LoadedTable.Privileges : TestSupport::Grants(f.Grantee, {"SELECT"});
    if (!copy) {
        d.AddFieldBtnClick();
        d.FieldsGrid->SetCells(D::FieldNameCol, 1, "id");
        TypeInto(d.FieldsGrid, D::FieldTypeCol, 1, "int");
        TMySQLFieldData *data = FieldDataOf(d, 1);
        QVERIFY(data);
        data->Privileges = TestSupport::Grants(f.Grantee, {"UPDATE"});
        d.TablePrivilegesFrame->SetUsersPrivileges(tableGrants);
    }
    QVERIFY(!tableGrants.isEmpty());
    const QString name = copy ? f.Name + "_copy" : QStringLiteral("half 'new'");
    DialogAnswers answers;
    answers.Names.enqueue(name);
    QVERIFY(!(copy ? d.SaveAsBtnClick() : d.SaveBtnClick()));
    QCOMPARE(answers.Errors().size(), 1);
    const TMySQLTableInfo held = f.Load(name);
    QVERIFY(!held.Fields.isEmpty());
    QVERIFY(held.Privileges.isEmpty());

    QCOMPARE(d.GetObjectName(), name);
    QVERIFY(!d.GetIsNew());
    QVERIFY(d.GetModified());
    QVERIFY(SameDefinition(d.LoadedTable, held));
    QCOMPARE(d.FieldsGrid->RowCount() - d.FieldsGrid->FixedRows(), held.Fields.size());
    for (int row = d.FieldsGrid->FixedRows(); row < d.FieldsGrid->RowCount(); ++row)
        QCOMPARE(FieldDataOf(d, row)->Name, held.Fields[row - d.FieldsGrid->FixedRows()].Name);
    QCOMPARE(d.TablePrivilegesFrame->GetUsersPrivileges().size(), tableGrants.size());
    if (!copy)
        QCOMPARE(FieldDataOf(d, FieldRow(d, "id"))->Privileges.size(), 1);
    const QStringList next = d.GenerateSQL(name, d.GetIsNew(), false);
    QVERIFY(!next.isEmpty());
    for (const QString &line : next)
        QVERIFY2(line.isEmpty() || line.startsWith("GRANT "), qPrintable(next.join('\n')));

    // Once the account may grant on the table, the next save completes it.
    f.Conn->ExecuteSQL("GRANT SELECT, INSERT, UPDATE ON " + f.Qualified(name) + " TO " +
                       creator.Account() + " WITH GRANT OPTION");
    QVERIFY2(d.SaveBtnClick(), qPrintable(answers.Errors().join('\n')));
    QCOMPARE(answers.Prompts.size(), 1);
    QVERIFY(!d.GetModified());
    // The grantee holds what the user gave (the saving account holds grants of its own).
    const auto grantsOf = [&f](const TUsersPrivilegesInfo &All) {
        QStringList names;
        for (const TUserPrivilegesInfo &user : All)
            if (user.Name == f.Grantee)
                for (const TPrivilegeInfo &p : user.Privileges)
                    names << p.Name;
        return names;
    };
    QCOMPARE(grantsOf(f.Load(name).Privileges), grantsOf(tableGrants));
    QVERIFY(!grantsOf(tableGrants).isEmpty());
    QCOMPARE(d.GenerateSQL(name, false, false), QStringList());
}

void TestMySQLDesignTableFrameLive::opensFromTheTree()
{
    MySQLTableFixture &f = *m_fixture;
    TestSettingsFolder settings;
    QVERIFY(CreateAppConfig().isEmpty());
    CreateBookmarksConfig();
    {
        TestSupport::LiveSetting live = TestSupport::liveSetting(TestSupport::Server::MySQL);
        writeProfiles({{"maria", "mysql", live}});
        TMainForm form;
        QTreeWidgetItem *node = FindConnectionNode("maria", form.ObjectsTree);
        QVERIFY(node && form.ExpandNode(node, true));
        for (const QString &name : {QStringLiteral("Databases"), f.Db, QStringLiteral("Tables")}) {
            node = child(node, name);
            QVERIFY2(node && form.ExpandNode(node, false), qPrintable(name));
        }
        QTreeWidgetItem *table = child(node, f.Name);
        QVERIFY(table);
        TNodeTabSheet *page = form.OpenObjectPage(node, table, QString(), 0);
        QVERIFY(page);
        QCOMPARE(typeid(*page), typeid(TDesignTablePage));
        auto *designer = qobject_cast<D *>(page->Frame());
        QVERIFY(designer);
        QCOMPARE(designer->LoadedTable.Name, f.Name);
        QCOMPARE(designer->FieldsGrid->RowCount() - designer->FieldsGrid->FixedRows(), 13);
        QVERIFY(!designer->GetModified());
        // The Security tab is found by its name.
        QCOMPARE(form.OpenObjectSecurityPage(node, table), page);
        QCOMPARE(designer->PageControl->currentWidget(), designer->SecurityTab);
    }
    ReleaseBookmarksConfig();
    ReleaseAppConfig();
}

QTEST_MAIN(TestMySQLDesignTableFrameLive)
#include "tst_mysqldesigntablefrmlive.moc"
