// The PostgreSQL sequence designer on the live server: opened from the tree on hostile names,
// a save without changes, an edit saved and loaded back, a save the server refuses halfway, a
// new sequence and a copy made by Save As.

#include "../shell/profiles.h"
#include "../support/liveconnection.h"
#include "../support/modalanswers.h"
#include "../support/settingsfiles.h"
#include "controls/MTreeView.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqldesignsequencefrm.h"
#include "pgdesignerfixture.h"
#include "pgpagefixture.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodetabsheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

using namespace TestSupport;
using Frame = TPostgreSQLDesignSequenceFrame;

namespace
{

// Makes an identifier for statement text, with each inner double quote doubled. L below makes a
// string literal instead. Where the server takes a relation name as a string, as regclass and
// nextval do, both are needed: L(Q(schema) + "." + Q(name)), identifiers first and the literal
// around them.
QString Q(const QString &Name)
{
    return QuoteName(Name, DatabaseKind::PostgreSQL);
}

QString L(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, DatabaseKind::PostgreSQL) + u'\'';
}

// A schema, table, role and owned sequence whose names need quoting and escaping.
struct SeqObjects {
    // The order of the statements matters: the schema comes before what it holds, the table before
    // the OWNED BY that names its column, and the role before the GRANT. Conn is kept by
    // reference, so the connection has to outlive this object.
    explicit SeqObjects(TMConnection &Conn)
        : Conn(Conn), Schema(uniqueName(QStringLiteral("pg\"sq'"))),
          Role(uniqueName(QStringLiteral("pgsq_r\"o")))
    {
        Conn.ExecuteSQL("CREATE SCHEMA " + Q(Schema));
        Conn.ExecuteSQL("CREATE ROLE " + Q(Role) + " NOLOGIN");
        Conn.ExecuteSQL("CREATE TABLE " + Q(Schema) + ".\"t'a\"\"b\" (\"i'd\" bigint, x int)");
        // Each setting differs from the server's default, so a designer that fell back to a
        // default instead of loading would be noticed. The start value 7 has to lie between the
        // bounds 2 and 500, or the server refuses the statement.
        Conn.ExecuteSQL(
            "CREATE SEQUENCE " + Q(Schema) + "." + Q(Sequence) +
            " AS integer INCREMENT BY 3 MINVALUE 2 MAXVALUE 500 START WITH 7 CACHE 4 CYCLE "
            "OWNED BY " +
            Q(Schema) + ".\"t'a\"\"b\".\"i'd\"");
        Conn.ExecuteSQL("COMMENT ON SEQUENCE " + Q(Schema) + "." + Q(Sequence) +
                        " IS 'it''s the key'");
        Conn.ExecuteSQL("GRANT USAGE, SELECT ON SEQUENCE " + Q(Schema) + "." + Q(Sequence) +
                        " TO " + Q(Role));
    }
    // The schema goes first, because the server does not drop a role while a grant on the sequence
    // still refers to it. A failed QCOMPARE returns from the test function, so this clean-up runs
    // then too.
    ~SeqObjects()
    {
        execQuietly(Conn, "DROP SCHEMA IF EXISTS " + Q(Schema) + " CASCADE");
        execQuietly(Conn, "DROP ROLE IF EXISTS " + Q(Role));
    }

    // What the server holds of a sequence of the schema.
    QStringList Catalogue(const QString &Name) const
    {
        // Gives one string per row with the fields joined by '|': type, increment, minimum,
        // maximum, cache, cycle, grants, comment and owner, numbered 0 to 8. The tests pick fields
        // by these numbers, so a new field must go where it does not shift them. The owner reads
        // "table.column" and is empty for an unowned sequence. The cast to regclass raises an
        // error if the relation does not exist.
        const QString relation = Q(Schema) + "." + Q(Name);
        return queryRows(Conn, "SELECT format_type(q.seqtypid, NULL), q.seqincrement, q.seqmin, "
                               "q.seqmax, q.seqcache, q.seqcycle::text, "
                               "c.relacl::text, obj_description(c.oid, 'pg_class'), "
                               "(SELECT string_agg(t.relname || '.' || a.attname, ',') FROM "
                               "pg_depend d JOIN pg_class t ON t.oid=d.refobjid JOIN "
                               "pg_attribute a ON a.attrelid=d.refobjid AND "
                               "a.attnum=d.refobjsubid WHERE d.objid=c.oid AND "
                               "d.classid='pg_class'::regclass AND d.refobjsubid<>0) "
                               "FROM pg_class c JOIN pg_sequence q ON q.seqrelid=c.oid "
                               "WHERE c.oid=" +
                                   L(relation) + "::regclass");
    }
    // The position is kept in the sequence relation and not in pg_sequence, hence a query of its
    // own. "7|false" means that 7 has not been handed out and comes next; with true, the next
    // value would be 7 plus the increment.
    QStringList Position(const QString &Name) const
    {
        return queryRows(Conn,
                         "SELECT last_value, is_called::text FROM " + Q(Schema) + "." + Q(Name));
    }

    TMConnection &Conn;
    const QString Schema;
    const QString Role;
    // A fixed name is enough here, since the schema around it is unique. It holds both kinds of
    // quote, so that a place which forgets either escape fails.
    const QString Sequence = QStringLiteral("se\"q'x");
};

// An empty Name opens the page for a new sequence, as newSequenceAndCopy does.
std::unique_ptr<Frame> OpenDesigner(TMConnection &Conn, const QString &Schema, const QString &Name)
{
    return OpenPgDesigner<Frame>(Conn, Schema, Name, QStringLiteral("sequence1"));
}

} // namespace

class TestPostgreSQLSequenceLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init before and cleanup after each test function, so no test sees settings left
    // by another.
    void init() { m_settings = std::make_unique<TestAppSettings>(); }
    void cleanup() { m_settings.reset(); }
    void opensFromTreeAndUnchangedSaveRunsNothing();
    void editSavedAndLoadedBack();
    void refusedSaveKeepsEdits();
    void newSequenceAndCopy();
    void numbersAreCheckedBeforeSaving();

private:
    std::unique_ptr<TestAppSettings> m_settings;
    TempFolder m_folder;
};

void TestPostgreSQLSequenceLive::opensFromTreeAndUnchangedSaveRunsNothing()
{
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    writeProfiles({{"pg", "postgresql", live}});
    TMainForm form;
    QTreeWidgetItem *node = FindConnectionNode("pg", form.ObjectsTree);
    QVERIFY(node && form.ExpandNode(node, true));
    TMConnection *main = GetNodeData(node)->Connection();
    // Built on the tree's own connection and before the path below is expanded, since that path
    // names the new schema. Being declared after the form, it is destroyed first and can still
    // drop its objects through that connection.
    SeqObjects fx(*main);
    QTreeWidgetItem *sequences =
        ExpandPath(form, node, {"Databases", live.database, "Schemas", fx.Schema, "Sequences"});
    QVERIFY(sequences);
    QTreeWidgetItem *item = child(sequences, fx.Sequence);
    QVERIFY(item);

    DialogAnswers answers;
    TNodeTabSheet *page = form.OpenObjectPage(sequences, item, QString(), 0);
    QVERIFY(page);
    auto *f = qobject_cast<Frame *>(page->Frame());
    QVERIFY(f);
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(f->IncrementByEdit->text(), "3");
    // The label tells the two modes apart: an existing sequence shows its last value, a new one
    // asks for "Start Value".
    QCOMPARE(f->LastValueLabel->text(), "Last Value:");
    QCOMPARE(f->LastValueEdit->text(), "7");
    QCOMPARE(f->MinValueEdit->text(), "2");
    QCOMPARE(f->MaxValueEdit->text(), "500");
    QCOMPARE(f->CacheSizeEdit->text(), "4");
    QVERIFY(f->CycleCheckBox->isChecked());
    QVERIFY(f->OwnedByCheckBox->isChecked());
    QVERIFY(f->OwnedByColumnComboBox->isEnabled());
    QCOMPARE(f->OwnedByTableComboBox->currentText(), "t'a\"b");
    QCOMPARE(f->OwnedByColumnComboBox->currentText(), "i'd");
    QCOMPARE(f->ComFrm->CommentEdit->toPlainText(), "it's the key");
    // Filling the editors while loading must not count as an edit.
    QVERIFY(!f->GetModified());

    const QStringList before = fx.Catalogue(fx.Sequence);
    QCOMPARE(before.size(), 1);
    // GenerateSQL compares the page with what was loaded, so an untouched page gives an empty
    // list.
    QCOMPARE(f->GenerateSQL(fx.Sequence, false, false), QStringList());
    // A change made and taken back: the save has nothing to run and the page stays modified.
    f->CycleCheckBox->setChecked(false);
    f->CycleCheckBox->setChecked(true);
    QVERIFY(f->GetModified());
    f->SaveBtnClick();
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(fx.Catalogue(fx.Sequence), before);
    // A needless RESTART would not show in the catalogue row, so the position is compared
    // separately.
    QCOMPARE(fx.Position(fx.Sequence), QStringList{"7|false"});
}

void TestPostgreSQLSequenceLive::editSavedAndLoadedBack()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    SeqObjects fx(*conn);
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, fx.Sequence);
    QVERIFY(f);
    f->IncrementByEdit->setText("-5");
    // An empty minimum is saved as NO MINVALUE, which leaves the choice of bound to the server.
    f->MinValueEdit->clear();
    f->MaxValueEdit->setText("900");
    // The new position 40 is valid only with the new maximum: a descending sequence has -1 as its
    // default maximum, so the 900 above is needed.
    f->LastValueEdit->setText("40");
    f->CacheSizeEdit->setText("1");
    f->CycleCheckBox->setChecked(false);
    f->OwnedByCheckBox->setChecked(false);
    f->ComFrm->CommentEdit->setPlainText("new \"one\"");
    QVERIFY(f->GetModified());
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(!f->GetModified());
    // A descending sequence without a minimum goes down to the type's smallest value.
    const QStringList saved = fx.Catalogue(fx.Sequence).value(0).split(u'|');
    // Only the first six fields are compared. Field 6, the grants, is passed over, and the comment
    // and owner are checked by number below.
    QCOMPARE(saved.mid(0, 6), (QStringList{"integer", "-5", "-2147483648", "900", "1", "false"}));
    QCOMPARE(saved.value(7), "new \"one\"");
    QCOMPARE(saved.value(8), QString());
    // The restart leaves is_called false, so 40 itself is the next value handed out.
    QCOMPARE(fx.Position(fx.Sequence), QStringList{"40|false"});
    // Loaded back: the page shows what it saved and has nothing more to save.
    QCOMPARE(f->IncrementByEdit->text(), "-5");
    // The field was left empty, so this value can only come from reading the sequence again after
    // the save.
    QCOMPARE(f->MinValueEdit->text(), "-2147483648");
    QVERIFY(!f->OwnedByCheckBox->isChecked());
    QVERIFY(!f->OwnedByColumnComboBox->isEnabled());
    QCOMPARE(f->GenerateSQL(fx.Sequence, false, false), QStringList());

    // Owned again by the other column, chosen from the lists.
    f->OwnedByCheckBox->setChecked(true);
    f->OwnedByTableComboBox->setCurrentText("t'a\"b");
    // The table is set first because the column list is filled from the chosen table.
    f->OwnedByColumnComboBox->setCurrentText("x");
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(fx.Catalogue(fx.Sequence).value(0).section(u'|', -1), "t'a\"b.x");
    QCOMPARE(f->OwnedByColumnComboBox->currentText(), "x");
}

void TestPostgreSQLSequenceLive::refusedSaveKeepsEdits()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    SeqObjects fx(*conn);
    const QString doomed = uniqueName("pgsq_gone");
    // This role is not part of the fixture, as it has to vanish while the page is open. It must
    // exist before the page opens, so that the designer lists it as a possible grantee.
    conn->ExecuteSQL("CREATE ROLE " + Q(doomed) + " NOLOGIN");
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, fx.Sequence);
    // The role goes away while the page is open: the grant, after the ALTER and the comment,
    // is refused.
    execQuietly(*conn, "DROP ROLE " + Q(doomed));
    QVERIFY(f);
    const QStringList before = fx.Catalogue(fx.Sequence);
    f->IncrementByEdit->setText("11");
    f->ComFrm->CommentEdit->setPlainText("changed");
    QTreeWidgetItem *grantee = nullptr;
    // Makes sure that the page knew the role from its load; the drop came later and does not take
    // it off the list.
    for (int i = 0; i < f->SeqPrivilegesFrame->UsersListView->topLevelItemCount(); ++i)
        if (f->SeqPrivilegesFrame->UsersListView->topLevelItem(i)->text(0) == doomed)
            grantee = f->SeqPrivilegesFrame->UsersListView->topLevelItem(i);
    QVERIFY(grantee);
    TUsersPrivilegesInfo privileges = f->SeqPrivilegesFrame->GetUsersPrivileges();
    privileges.append({doomed, {{"SELECT", true, false, false}}});
    f->SeqPrivilegesFrame->SetUsersPrivileges(privileges);
    f->SetModified(true);
    // Guards the test itself: if the script did not name the dropped role, the save would have
    // nothing to fail on.
    QVERIFY(f->GenerateSQL(fx.Sequence, false, false).join('\n').contains(doomed));

    QVERIFY(!f->SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    // This is the server's own wording, so the check needs a server that reports in English.
    QVERIFY2(answers.Errors().value(0).contains("does not exist"),
             qPrintable(answers.Errors().value(0)));
    QVERIFY(f->GetModified());
    QCOMPARE(f->IncrementByEdit->text(), "11");
    QCOMPARE(f->ComFrm->CommentEdit->toPlainText(), "changed");
    // The statements before the refused one were undone with it.
    QCOMPARE(fx.Catalogue(fx.Sequence), before);
}

void TestPostgreSQLSequenceLive::newSequenceAndCopy()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    SeqObjects fx(*conn);
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, QString());
    QVERIFY(f);
    QCOMPARE(f->LastValueLabel->text(), "Start Value");
    // The owner lists stay disabled until the owner box is checked.
    QVERIFY(!f->OwnedByTableComboBox->isEnabled());
    f->LastValueEdit->setText("100");
    f->OwnedByCheckBox->setChecked(true);
    f->OwnedByTableComboBox->setCurrentText("t'a\"b");
    // The table has two columns, i'd and x, so the list holds one entry besides them.
    QCOMPARE(f->OwnedByColumnComboBox->count(), 3);
    f->OwnedByColumnComboBox->setCurrentText("x");
    // The queued name answers the prompt that saving a new sequence brings up. It has to be queued
    // before the click, because the prompt is answered during the save.
    answers.Names << "n'e\"w";
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(answers.Prompts.value(0).Caption, "Enter Sequence Name");
    QCOMPARE(f->GetObjectName(), "n'e\"w");
    // After the first save the page stands for an existing sequence, and the fields checked next
    // must have kept their values.
    QVERIFY(!f->GetIsNew());
    QCOMPARE(f->LastValueEdit->text(), "100");
    QCOMPARE(f->OwnedByColumnComboBox->currentText(), "x");
    QCOMPARE(fx.Catalogue("n'e\"w").value(0).section(u'|', -1), "t'a\"b.x");

    // The copy of the rich sequence holds the same settings, comment, grants and owner column.
    auto g = OpenDesigner(*conn, fx.Schema, fx.Sequence);
    QVERIFY(g);
    answers.Names << "copy\"";
    QVERIFY(g->SaveAsBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    // The prompts pile up over the whole test: index 0 was the first save, index 1 is this copy.
    QCOMPARE(answers.Prompts.value(1).Proposed, fx.Sequence + "_copy");
    // The whole row is compared, owner included: one column can own several sequences, so the copy
    // does not take it from the original.
    QCOMPARE(fx.Catalogue("copy\""), fx.Catalogue(fx.Sequence));
    QCOMPARE(fx.Position("copy\""), QStringList{"7|false"});

    // A used sequence's copy goes on after the value the original handed out last.
    queryRows(*conn, "SELECT nextval(" + L(Q(fx.Schema) + "." + Q(fx.Sequence)) + ")");
    // A new page is needed, since the one above loaded the position before the nextval. With CACHE
    // 4 and INCREMENT BY 3, that one call returns 7 but reserves 7, 10, 13 and 16, so the relation
    // now holds 16 with is_called true. The copy is therefore compared with the original's live
    // position and not with a fixed text.
    auto h = OpenDesigner(*conn, fx.Schema, fx.Sequence);
    QVERIFY(h);
    answers.Names << "used";
    QVERIFY(h->SaveAsBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(fx.Position("used"), fx.Position(fx.Sequence));
}

void TestPostgreSQLSequenceLive::numbersAreCheckedBeforeSaving()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    SeqObjects fx(*conn);
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, fx.Sequence);
    QVERIFY(f);
    // Typing drops what no number holds.
    f->IncrementByEdit->clear();
    // The keys go through the editor's own input handling: 'x', ';' and the blank are dropped, and
    // 1 and 2 remain. The field was emptied first, or the loaded 3 would be part of the result.
    QTest::keyClicks(f->IncrementByEdit, "1x; 2");
    QCOMPARE(f->IncrementByEdit->text(), "12");
    // Text set otherwise (a paste) never reaches the statement.
    const QStringList before = fx.Catalogue(fx.Sequence);
    f->CacheSizeEdit->setText("1; DROP TABLE x");
    // setText goes past the filter on typing, so the save has to check the text again. The
    // increment of 12 is valid, which leaves the cache size as the cause of the refusal.
    QVERIFY(!f->SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY(answers.Errors().value(0).contains("is not a valid number"));
    QVERIFY(f->GetModified());
    QCOMPARE(fx.Catalogue(fx.Sequence), before);
}

QTEST_MAIN(TestPostgreSQLSequenceLive)
#include "tst_postgresqlsequencelive.moc"
