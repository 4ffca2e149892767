// The PostgreSQL domain designer on the live server: opened from the tree on hostile names, a
// save without changes, alterations in place, a re-creation that keeps every part, a domain in
// use that the server refuses to drop, a default with an inner cast, and a new domain and its
// copy.

#include "../shell/profiles.h"
#include "../support/liveconnection.h"
#include "../support/modalanswers.h"
#include "../support/settingsfiles.h"
#include "controls/MTreeView.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqldesigndomainfrm.h"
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
using Frame = TPostgreSQLDesignDomainFrame;

namespace
{

// Quotes a name as a PostgreSQL identifier: double quotes go around it and an inner double quote
// is doubled, so d"o'm becomes "d""o'm". An apostrophe needs no escape here.
QString Q(const QString &Name)
{
    return QuoteName(Name, DatabaseKind::PostgreSQL);
}

// Makes a string literal, doubling the apostrophe instead: c'nt becomes 'c''nt'. Names compared
// with catalogue columns go through here, names inside statements through Q. A quoted name inside
// a literal needs both, Q first and then L.
QString L(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, DatabaseKind::PostgreSQL) + u'\'';
}

// A schema with a sequence and two domains whose names need quoting: a varchar(20) domain with
// a default, a check, NOT NULL and a comment, and a bigint domain whose default calls nextval.
struct DomainObjects {
    // Schema is initialised before the constructor body runs, and so are Domain and Counter, which
    // have default initialisers. Name() can therefore be used in the statements below.
    explicit DomainObjects(TMConnection &Conn)
        : Conn(Conn), Schema(uniqueName(QStringLiteral("pg\"dom'")))
    {
        Conn.ExecuteSQL("CREATE SCHEMA " + Q(Schema));
        // Comes before the bigint domain, because the server resolves the regclass literal in that
        // domain's default while creating it.
        Conn.ExecuteSQL("CREATE SEQUENCE " + Q(Schema) + ".\"s'q\"");
        // The literal ')x(' holds unbalanced parentheses on purpose: code that strips the outer
        // parentheses of the check must not count those inside quotes.
        Conn.ExecuteSQL("CREATE DOMAIN " + Name() +
                        " AS varchar(20) DEFAULT 'no''ne' "
                        "CONSTRAINT \"d_chk\" CHECK (VALUE <> '' AND VALUE <> ')x(') NOT NULL");
        Conn.ExecuteSQL("COMMENT ON DOMAIN " + Name() + " IS 'it''s'");
        // Both kinds of quoting are nested here. The sequence name is quoted as an identifier
        // first, and the result is then escaped as a literal, so the apostrophe in s'q is doubled
        // inside its double quotes.
        Conn.ExecuteSQL("CREATE DOMAIN " + Q(Schema) + "." + Q(Counter) + " AS bigint DEFAULT " +
                        "nextval(" + L(Q(Schema) + ".\"s'q\"") + "::regclass)");
    }
    // CASCADE also removes the tables, types and further domains that the tests put into the
    // schema. The connection is held by reference and must outlive this object, so tests declare
    // it first.
    ~DomainObjects() { execQuietly(Conn, "DROP SCHEMA IF EXISTS " + Q(Schema) + " CASCADE"); }

    QString Name() const { return Q(Schema) + "." + Q(Domain); }

    // The server's own view of a domain of the schema; with Oid also its identity.
    QStringList Catalogue(const QString &Name, bool Oid = false) const
    {
        // A row's columns are joined with "|": type, NOT NULL, default, check, owner, comment.
        // With Oid they all move one place to the right, which matters to callers that pick a
        // section by index. The LEFT JOIN keeps a domain without a check as one row with an empty
        // field; a domain with several checks would give one row per check.
        return queryRows(
            Conn, QString(Oid ? "SELECT t.oid::text, " : "SELECT ") +
                      "format_type(t.typbasetype, t.typtypmod), t.typnotnull, t.typdefault, "
                      "pg_get_constraintdef(c.oid), r.rolname, "
                      "obj_description(t.oid, 'pg_type') FROM pg_type t JOIN pg_namespace n ON "
                      "n.oid=t.typnamespace JOIN pg_roles r ON r.oid=t.typowner LEFT JOIN "
                      "pg_constraint c ON c.contypid=t.oid AND c.contype='c' WHERE n.nspname=" +
                      L(Schema) + " AND t.typname=" + L(Name));
    }

    // A domain's definition as the server holds it: base type, NOT NULL, default and every
    // check by name.
    QStringList Definition(const QString &Name) const
    {
        // The checks are gathered in a subquery, so a domain stays one row however many it has,
        // and ordering by name makes two results comparable. Owner and comment are left out, so a
        // changed comment does not disturb the comparison.
        return queryRows(
            Conn, "SELECT format_type(t.typbasetype, t.typtypmod), t.typnotnull, t.typdefault, "
                  "(SELECT string_agg(c.conname || ':' || pg_get_constraintdef(c.oid), ',' "
                  "ORDER BY c.conname) FROM pg_constraint c WHERE c.contypid=t.oid AND "
                  "c.contype='c') FROM pg_type t JOIN pg_namespace n ON n.oid=t.typnamespace "
                  "WHERE n.nspname=" +
                      L(Schema) + " AND t.typname=" + L(Name));
    }

    TMConnection &Conn;
    const QString Schema;
    // Has both quote characters, so that a place that forgets to escape either one fails on it.
    const QString Domain = QStringLiteral("d\"o'm");
    const QString Counter = QStringLiteral("c'nt");
};

// An empty Name opens the designer on a new domain, as the tests for new domains do.
std::unique_ptr<Frame> OpenDesigner(TMConnection &Conn, const QString &Schema, const QString &Name)
{
    return OpenPgDesigner<Frame>(Conn, Schema, Name, QStringLiteral("domain1"));
}

} // namespace

// The tests share one pattern: build the schema, open the designer, edit its controls, save, and
// compare what the server's catalogue holds before and after. DialogAnswers stands by to answer
// name prompts and to collect errors, so an unexpected message shows up as a failed comparison.
class TestPostgreSQLDomainLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, and cleanup() after it even
    // when the test failed, so settings do not carry over from one test to the next.
    void init() { m_settings = std::make_unique<TestAppSettings>(); }
    void cleanup() { m_settings.reset(); }
    void opensFromTreeAndUnchangedSaveRunsNothing();
    void alterInPlaceAndReloadEqual();
    void recreateKeepsEveryPart();
    void usedDomainIsNotDroppedSilently();
    void defaultWithInnerCastSurvives();
    void newDomainAndCopy();
    void recreationKeepsEveryCheckAndTheBaseType_data();
    void recreationKeepsEveryCheckAndTheBaseType();
    void typedSystemBaseTypeIsChecked();

private:
    std::unique_ptr<TestAppSettings> m_settings;
    // Unlike the settings, it is created once and lives as long as the test object.
    TempFolder m_folder;
};

void TestPostgreSQLDomainLive::opensFromTreeAndUnchangedSaveRunsNothing()
{
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    // Written before the main form is built, so that the tree has a "pg" node to find.
    writeProfiles({{"pg", "postgresql", live}});
    TMainForm form;
    QTreeWidgetItem *node = FindConnectionNode("pg", form.ObjectsTree);
    QVERIFY(node && form.ExpandNode(node, true));
    // The fixture works over the connection that the expanded node opened, so the node must be
    // expanded first.
    TMConnection *main = GetNodeData(node)->Connection();
    // The objects must exist before the path down to "Domains" is expanded, or the tree would have
    // nothing of them to load.
    DomainObjects fx(*main);
    QTreeWidgetItem *domains =
        ExpandPath(form, node, {"Databases", live.database, "Schemas", fx.Schema, "Domains"});
    QVERIFY(domains);
    QTreeWidgetItem *item = child(domains, fx.Domain);
    QVERIFY(item);

    // In place before the page opens, so errors raised during loading are caught as well.
    DialogAnswers answers;
    TNodeTabSheet *page = form.OpenObjectPage(domains, item, QString(), 0);
    QVERIFY(page);
    auto *f = qobject_cast<Frame *>(page->Frame());
    QVERIFY(f);
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(f->UnderlyingTypeSchemaComboBox->currentText(), "pg_catalog");
    // The domain was created as varchar(20); the server reports the full type name, and the 20 is
    // split off into the length field.
    QCOMPARE(f->UnderlyingTypeComboBox->currentText(), "character varying");
    QVERIFY(f->UnderlyingTypeComboBox->findText("integer") >= 0);
    QCOMPARE(f->LengthEdit->text(), "20");
    // A varchar takes a length but no scale, so the two fields differ in whether they can be
    // edited.
    QVERIFY(f->LengthEdit->isEnabled() && !f->ScaleEdit->isEnabled());
    // The server stores the default with a cast added, and the designer shows it in that form.
    // Comparing with the text of the CREATE statement would fail.
    QCOMPARE(f->DefaultEdit->text(), "'no''ne'::character varying");
    // The word CHECK and the outer parentheses are gone, while the pairs around the two terms
    // remain. The ')x(' literal has come through unharmed.
    QCOMPARE(f->CheckEdit->text(),
             "((VALUE)::text <> ''::text) AND ((VALUE)::text <> ')x('::text)");
    QVERIFY(f->NotNullCheckBox->isChecked());
    QCOMPARE(f->ComFrm->CommentEdit->toPlainText(), "it's");
    QVERIFY(!f->OwnerComboBox->currentText().isEmpty());
    QVERIFY(!f->GetModified());

    // Read with the oid, so that a domain dropped and created again with equal parts would still
    // be noticed.
    const QStringList before = fx.Catalogue(fx.Domain, true);
    QCOMPARE(before.size(), 1);
    QCOMPARE(f->GenerateSQL(fx.Domain, false, false), QStringList());
    // Switching off and on again restores the value but leaves the page marked as modified. The
    // save therefore has a reason to run, yet finds no difference to write.
    f->NotNullCheckBox->setChecked(false);
    f->NotNullCheckBox->setChecked(true);
    QVERIFY(f->GetModified());
    f->SaveBtnClick();
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(fx.Catalogue(fx.Domain, true), before);
}

void TestPostgreSQLDomainLive::alterInPlaceAndReloadEqual()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    DomainObjects fx(*conn);
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, fx.Domain);
    QVERIFY(f);
    // The oid is the first of the joined fields. It is remembered to prove below that the domain
    // was altered and not replaced.
    const QString oid = fx.Catalogue(fx.Domain, true).value(0).section(u'|', 0, 0);
    f->DefaultEdit->setText("'a''b'");
    f->CheckEdit->setText("length(VALUE) > 1");
    f->NotNullCheckBox->setChecked(false);
    f->ComFrm->CommentEdit->setPlainText("new 'one'");
    // Five statements for four edits, since a changed check takes two: the old constraint is
    // dropped and a new one added. The others are SET DEFAULT, DROP NOT NULL and COMMENT.
    QCOMPARE(f->GenerateSQL(fx.Domain, false, false).size(), 5);
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(!f->GetModified());
    // The same oid in front shows that the domain was altered in place. The owner depends on the
    // login the tests run under, so field 4 is read from the server instead of being written out
    // here.
    QCOMPARE(fx.Catalogue(fx.Domain, true),
             QStringList{oid +
                         "|character varying(20)|False|'a''b'::character varying|CHECK "
                         "((length((VALUE)::text) > 1))|" +
                         fx.Catalogue(fx.Domain).value(0).section(u'|', 4, 4) + "|new 'one'"});
    // Loaded back: nothing more to save, and the check shows as the server keeps it.
    QCOMPARE(f->GenerateSQL(fx.Domain, false, false), QStringList());
    // The server rewrote length(VALUE) > 1 with a cast. Had the designer kept the typed text after
    // saving, it would differ from the loaded one and the comparison above would find a change.
    QCOMPARE(f->CheckEdit->text(), "length((VALUE)::text) > 1");

    // Emptied check and default.
    f->CheckEdit->clear();
    // Both must end in a DROP on the server. Sections 0 to 3 cover type, NOT NULL, default and
    // check, so the two empty fields after False are the default and the check.
    f->DefaultEdit->clear();
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(fx.Catalogue(fx.Domain).value(0).section(u'|', 0, 3), "character varying(20)|False||");
    QCOMPARE(f->GenerateSQL(fx.Domain, false, false), QStringList());
}

void TestPostgreSQLDomainLive::recreateKeepsEveryPart()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    DomainObjects fx(*conn);
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, fx.Domain);
    QVERIFY(f);
    const QStringList before = fx.Catalogue(fx.Domain);
    const QStringList withOid = fx.Catalogue(fx.Domain, true);
    // PostgreSQL has no ALTER DOMAIN for the base type or its length, so this edit forces a drop
    // and a new create.
    f->LengthEdit->setText("30");
    QVERIFY(f->GenerateSQL(fx.Domain, false, false).value(0).startsWith("DROP DOMAIN IF EXISTS"));
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    // Apart from the length, the row must be the one read before: default, check, NOT NULL, owner
    // and comment have to be written again, because the drop takes them along.
    QStringList expected = before;
    expected[0].replace("character varying(20)", "character varying(30)");
    QCOMPARE(fx.Catalogue(fx.Domain), expected);
    QVERIFY(fx.Catalogue(fx.Domain, true) != withOid);
    QCOMPARE(f->GenerateSQL(fx.Domain, false, false), QStringList());
}

void TestPostgreSQLDomainLive::usedDomainIsNotDroppedSilently()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    DomainObjects fx(*conn);
    // A column of the domain's type makes the server refuse DROP DOMAIN as long as the statement
    // has no CASCADE.
    conn->ExecuteSQL("CREATE TABLE " + Q(fx.Schema) + ".t (v " + fx.Name() + ")");
    conn->ExecuteSQL("INSERT INTO " + Q(fx.Schema) + ".t VALUES ('kept')");
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, fx.Domain);
    QVERIFY(f);
    const QStringList before = fx.Catalogue(fx.Domain, true);
    f->LengthEdit->setText("30");
    // The drop is the first statement of the re-creation, so its failure must stop the save before
    // the create is tried.
    QVERIFY(!f->SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    // Looks for a word from the server's own message, which shows that its refusal reached the
    // user.
    QVERIFY2(answers.Errors().value(0).contains("depend"), qPrintable(answers.Errors().value(0)));
    // A failed save must leave the page modified and the typed length in place, so that the user
    // can correct or retry.
    QVERIFY(f->GetModified());
    QCOMPARE(f->LengthEdit->text(), "30");
    QCOMPARE(fx.Catalogue(fx.Domain, true), before);
    // With CASCADE the drop would have succeeded and taken column v with it; reading the row back
    // proves that the column and its value are still there.
    QCOMPARE(queryRows(*conn, "SELECT v FROM " + Q(fx.Schema) + ".t"), QStringList{"kept"});
}

void TestPostgreSQLDomainLive::defaultWithInnerCastSurvives()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    DomainObjects fx(*conn);
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, fx.Counter);
    QVERIFY(f);
    const QStringList before = fx.Catalogue(fx.Counter);
    // The cast stands inside the call, before the closing parenthesis. Cutting the default at its
    // last "::" would leave an unclosed nextval( behind.
    QVERIFY2(f->DefaultEdit->text().startsWith("nextval(") &&
                 f->DefaultEdit->text().endsWith("::regclass)"),
             qPrintable(f->DefaultEdit->text()));
    QVERIFY(!f->LengthEdit->isEnabled());
    QCOMPARE(f->GenerateSQL(fx.Counter, false, false), QStringList());
    // A copy runs the default as loaded: the server takes it and holds the same.
    answers.Names << "c'o\"py";
    QVERIFY(f->SaveAsBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    // Catalogue() does not return the domain's name, so the row of the copy can equal that of the
    // original.
    QCOMPARE(fx.Catalogue("c'o\"py"), before);
}

void TestPostgreSQLDomainLive::newDomainAndCopy()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    DomainObjects fx(*conn);
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, QString());
    QVERIFY(f);
    QCOMPARE(f->UnderlyingTypeSchemaComboBox->currentText(), QString());
    QCOMPARE(f->UnderlyingTypeComboBox->currentText(), QString());
    // The length stays closed until a type that takes one has been entered.
    QVERIFY(!f->LengthEdit->isEnabled());
    // Choosing the schema fills the list of types, so it has to come before the lookup of
    // "numeric".
    f->UnderlyingTypeSchemaComboBox->setCurrentText("pg_catalog");
    QVERIFY(f->UnderlyingTypeComboBox->findText("numeric") >= 0);
    f->UnderlyingTypeComboBox->setEditText("numeric");
    QVERIFY(f->LengthEdit->isEnabled() && f->ScaleEdit->isEnabled());
    f->LengthEdit->setText("10");
    f->ScaleEdit->setText("2");
    f->DefaultEdit->setText("1.5");
    f->CheckEdit->setText("VALUE > 0");
    f->NotNullCheckBox->setChecked(true);
    f->ComFrm->CommentEdit->setPlainText("money");
    // A new domain has no name yet, so the save prompts for one; the caption of that prompt is
    // checked further down.
    answers.Names << "n\"ew";
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(!f->GetIsNew());
    QCOMPARE(answers.Prompts.value(0).Caption, "Enter Domain Name");
    const QStringList made = fx.Catalogue("n\"ew");
    QCOMPARE(made.size(), 1);
    // Length and scale come back as (10,2), and the server prints the integer 0 of the check as
    // (0)::numeric. The owner follows the last bar and varies with the login, so the text is
    // matched at its start and its end instead of as a whole.
    QVERIFY2(made.value(0).startsWith("numeric(10,2)|True|1.5|CHECK ((VALUE > (0)::numeric))|"),
             qPrintable(made.value(0)));
    QVERIFY(made.value(0).endsWith("|money"));
    QCOMPARE(f->GenerateSQL("n\"ew", false, false), QStringList());

    // The full create script under another name gives the same domain.
    answers.Names << "copy";
    QVERIFY(f->SaveAsBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(fx.Catalogue("copy"), made);

    // A length that is no number is refused before anything runs.
    f->LengthEdit->setText("1x");
    QVERIFY(!f->SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    QCOMPARE(fx.Catalogue("copy"), made);
}

// The check names are in alphabetical order, and "a c" needs quoting because of its blank. The "@"
// is filled in by the test, since the schema's name is not known until the fixture exists.
void TestPostgreSQLDomainLive::recreationKeepsEveryCheckAndTheBaseType_data()
{
    // The domain's type clause ("@" stands for the quoted test schema), and how it is re-made.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("route");
    const QString checks = " CONSTRAINT \"a c\" CHECK (VALUE <> '') CONSTRAINT b_c CHECK "
                           "(length(VALUE) < 9) CONSTRAINT c_c CHECK (VALUE <> 'x')";
    QTest::newRow("three checks, save as") << "varchar(20)" + checks << "save as";
    QTest::newRow("three checks, length changed") << "varchar(20)" + checks << "length";
    // The dot is part of the type's name. Splitting the printed type at its last dot would give a
    // wrong schema and a wrong type.
    QTest::newRow("type named with a dot, save as") << "@.\"e.t\""
                                                    << "save as";
    QTest::newRow("type off the search path, save as") << "@.plain"
                                                       << "save as";
    QTest::newRow("array of a type named with a dot, save as") << "@.\"e.t\"[]"
                                                               << "save as";
    // Nothing but the comment is edited on this route, so base type and both checks must be the
    // same afterwards.
    QTest::newRow("type off the search path with a check, comment re-made")
        << "@.plain CONSTRAINT c_1 CHECK (VALUE <> 'x') CONSTRAINT c_2 CHECK (VALUE IS NOT NULL)"
        << "comment";
}

void TestPostgreSQLDomainLive::recreationKeepsEveryCheckAndTheBaseType()
{
    QFETCH(QString, type);
    QFETCH(QString, route);
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    DomainObjects fx(*conn);
    // The enum types have to exist before the domain that is built on them.
    conn->ExecuteSQL("CREATE TYPE " + Q(fx.Schema) + ".\"e.t\" AS ENUM ('a', 'b')");
    conn->ExecuteSQL("CREATE TYPE " + Q(fx.Schema) + ".plain AS ENUM ('x', 'y')");
    const QString domain = QStringLiteral("r\"ich");
    conn->ExecuteSQL("CREATE DOMAIN " + Q(fx.Schema) + "." + Q(domain) + " AS " +
                     QString(type).replace("@", Q(fx.Schema)));
    const QStringList before = fx.Definition(domain);
    QCOMPARE(before.size(), 1);

    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, domain);
    QVERIFY(f);
    // A domain with several checks, or with a type outside pg_catalog, must load so completely
    // that no difference is seen.
    QCOMPARE(f->GenerateSQL(domain, false, false), QStringList());
    QString made = domain;
    // Two routes leave the definition as it was; the length route swaps (20) for (30) in the
    // expected row.
    QStringList expected = before;
    if (route == "save as") {
        made = "co\"py";
        answers.Names << made;
        QVERIFY(f->SaveAsBtnClick());
    } else if (route == "length") {
        f->LengthEdit->setText("30");
        expected[0].replace("(20)", "(30)");
        QVERIFY(f->SaveBtnClick());
    } else {
        f->ComFrm->CommentEdit->setPlainText("re-made");
        QVERIFY(f->SaveBtnClick());
    }
    QCOMPARE(answers.Errors(), QStringList());
    // For "save as" this reads the copy, otherwise the domain itself under its old name.
    QCOMPARE(fx.Definition(made), expected);
    QCOMPARE(f->GenerateSQL(made, false, false), QStringList());
}

void TestPostgreSQLDomainLive::typedSystemBaseTypeIsChecked()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    DomainObjects fx(*conn);
    // The table is there to be missed: if the second half of the typed text ran as a statement,
    // the count below would fail.
    const QString table = Q(fx.Schema) + ".kept";
    conn->ExecuteSQL("CREATE TABLE " + table + " (i int)");
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Schema, QString());
    QVERIFY(f);
    f->UnderlyingTypeSchemaComboBox->setCurrentText("pg_catalog");
    f->UnderlyingTypeComboBox->setEditText("integer; DROP TABLE " + table);
    answers.Names << "refused";
    QVERIFY(!f->SaveBtnClick());
    // The whole typed text is quoted in the message, and it is the single error, so no complaint
    // from the server came with it.
    QCOMPARE(answers.Errors(),
             QStringList{"\"integer; DROP TABLE " + table + "\" is not a type name."});
    QCOMPARE(queryRows(*conn, "SELECT count(*) FROM " + table), QStringList{"0"});
    // After the refusal the page still counts as new, so a corrected type can be saved as a first
    // create.
    QVERIFY(f->GetIsNew());
}

QTEST_MAIN(TestPostgreSQLDomainLive)
#include "tst_postgresqldomainlive.moc"
