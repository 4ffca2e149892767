// The PostgreSQL view designer on the live server, as the test role (no superuser, allowed to
// create): a view whose query changed is dropped and created again with its owner, comment and
// grants; a save the server refuses leaves the old view whole; Preview and Explain show their
// rows from a worker.

#include "controls/MSynEdit.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqldesignviewfrm.h"
#include "dbms/postgresql/postgresqlviewinfo.h"
#include "shell/designer/syneditfrm.h"
#include "shell/designer/viewdatapane.h"
#include "support/errorboxes.h"
#include "support/liveconnection.h"
#include "support/modalanswers.h"

#include <QComboBox>
#include <QTabWidget>
#include <QtTest>

using TestSupport::queryRows;

// Qt Test calls init and cleanup around every data row, so each row starts with a fresh schema,
// roles and view, and no row sees what another one saved.
class TestPostgreSQLViewLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void savedViewKeepsOwnerCommentAndGrants_data();
    void savedViewKeepsOwnerCommentAndGrants();
    void previewAndExplain_data();
    void previewAndExplain();
    void definitionSavedAsWritten_data();
    void definitionSavedAsWritten();
    void definitionNamesTheSchema();

private:
    static QString Q(const QString &Name) { return QuoteName(Name, DatabaseKind::PostgreSQL); }
    // Makes a string literal. L(View()) nests both kinds of quoting: the name is quoted as an
    // identifier first, then the result is escaped as text, which is the form a cast to regclass
    // reads.
    static QString L(const QString &Text)
    {
        return u'\'' + EscapeSQLString(Text, DatabaseKind::PostgreSQL) + u'\'';
    }
    QString View() const { return QuoteQualifiedName({m_schema, "v"}, DatabaseKind::PostgreSQL); }
    void Exec(const QString &SQL) { m_conn->ExecuteSQL(SQL); }
    std::unique_ptr<TPostgreSQLDesignViewFrame> OpenDesigner();

    // Declared before the connection that is opened with it, so the folder is destroyed after the
    // connection.
    TestSupport::TempFolder m_folder;
    std::unique_ptr<TMConnection> m_conn;
    QString m_schema;
    QString m_owner;
    QString m_grantee;
};

// Builds the view with an owner, a comment and a grant, which are what a save by drop and create
// would lose.
void TestPostgreSQLViewLive::init()
{
    QUORNELL_REQUIRE_CONNECTION(conn, "postgresql", m_folder);
    m_conn = std::move(conn);
    const QString tag = TestSupport::uniqueName(QStringLiteral("pgv"));
    // The schema name holds both kinds of quote and the grantee a space and an apostrophe, so a
    // name pasted unquoted into a statement breaks it.
    m_schema = tag + "\"s'";
    m_owner = tag + "_owner";
    m_grantee = tag + " g'";
    // The view belongs to a role the test role is a member of, as teams share their views.
    Exec("CREATE SCHEMA " + Q(m_schema));
    Exec("CREATE ROLE " + Q(m_owner) + " NOLOGIN");
    Exec("CREATE ROLE " + Q(m_grantee) + " NOLOGIN");
    // PostgreSQL lets a role without superuser rights give an object only to a role it is a member
    // of, and the new owner needs CREATE on the schema. Both grants must come before ALTER VIEW.
    Exec("GRANT " + Q(m_owner) + " TO CURRENT_USER");
    Exec("GRANT USAGE, CREATE ON SCHEMA " + Q(m_schema) + " TO " + Q(m_owner));
    Exec("CREATE VIEW " + View() + " AS SELECT 1 AS a");
    Exec("ALTER VIEW " + View() + " OWNER TO " + Q(m_owner));
    Exec("COMMENT ON VIEW " + View() + " IS 'it''s the view'");
    // Not the view's comment: the load must not take it for one.
    Exec("COMMENT ON COLUMN " + View() + ".a IS 'the column'");
    // Only SELECT is granted; the test later checks that INSERT is still denied, so a save can't
    // pass by granting too much.
    Exec("GRANT SELECT ON " + View() + " TO " + Q(m_grantee));
}

void TestPostgreSQLViewLive::cleanup()
{
    // init may end before it has a connection, and then there is nothing to remove.
    if (!m_conn)
        return;
    // The schema goes first: PostgreSQL refuses to drop a role that still owns objects or holds
    // privileges, and CASCADE removes the view and its grants.
    TestSupport::execQuietly(*m_conn, "DROP SCHEMA " + Q(m_schema) + " CASCADE");
    for (const QString &role : {m_grantee, m_owner})
        TestSupport::execQuietly(*m_conn, "DROP ROLE " + Q(role));
    m_conn.reset();
}

// Opens the designer on the existing view, or returns null when the load fails. The designer gets
// a plain pointer to the connection, so it must be gone before cleanup resets that; the tests keep
// it in a local variable.
std::unique_ptr<TPostgreSQLDesignViewFrame> TestPostgreSQLViewLive::OpenDesigner()
{
    auto designer = std::make_unique<TPostgreSQLDesignViewFrame>();
    designer->SetConnection(m_conn.get());
    designer->SetSchema(m_schema);
    designer->SetObjectName("v");
    designer->SetIsNew(false);
    if (!designer->Open())
        return nullptr;
    return designer;
}

// The server definition is the text PostgreSQL prints, with its closing semicolon. The second
// query names a column that doesn't exist, so the server refuses it and the old SELECT 1 must
// remain.
void TestPostgreSQLViewLive::savedViewKeepsOwnerCommentAndGrants_data()
{
    QTest::addColumn<QString>("definition");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("serverDefinition");
    QTest::newRow("query changed") << "SELECT 2 AS a" << true << "SELECT 2 AS a;";
    QTest::newRow("refused query") << "SELECT nope AS a" << false << "SELECT 1 AS a;";
}

// Either way the server ends with the view's owner, comment and grant as they were.
void TestPostgreSQLViewLive::savedViewKeepsOwnerCommentAndGrants()
{
    QFETCH(QString, definition);
    QFETCH(bool, saved);
    QFETCH(QString, serverDefinition);
    auto d = OpenDesigner();
    QVERIFY(d);
    // Checked before the edit, so a wrong load isn't mistaken for a wrong save.
    QCOMPARE(d->OwnerComboBox->currentText(), m_owner);
    QCOMPARE(d->LoadedView.Comment, "it's the view");

    d->DefinitionFrame->SynEdit->setText(definition);
    ErrorBoxes errors;
    QCOMPARE(d->SaveBtnClick(), saved);
    // A refused save shows exactly one error and leaves the designer modified, so the edit isn't
    // lost. A good one shows none and clears the flag.
    QCOMPARE(errors.Texts.size(), saved ? 0 : 1);
    QCOMPARE(d->GetModified(), !saved);

    const QString oid = "(" + L(View()) + ")::regclass";
    // Reads everything in one row, with values joined by "|". trim removes the blank PostgreSQL
    // puts before the definition, and obj_description with 'pg_class' reads the comment of the
    // view itself. The last two values are the SELECT and INSERT rights of the grantee.
    QCOMPARE(queryRows(*m_conn, "SELECT trim(pg_get_viewdef(" + oid +
                                    ")), pg_get_userbyid(c.relowner), "
                                    "obj_description(c.oid, 'pg_class'), has_table_privilege(" +
                                    L(m_grantee) + ", c.oid, 'SELECT'), has_table_privilege(" +
                                    L(m_grantee) +
                                    ", c.oid, 'INSERT') FROM pg_class c WHERE c.oid = " + oid),
             QStringList{serverDefinition + "|" + m_owner + "|it's the view|True|False"});
}

// The first field tells the two results apart: Preview returns the view's own column a, Explain
// the column PostgreSQL names QUERY PLAN.
void TestPostgreSQLViewLive::previewAndExplain_data()
{
    QTest::addColumn<bool>("explain");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("firstField");
    QTest::newRow("preview") << false << "Preview"
                             << "a";
    QTest::newRow("explain") << true << "Explain"
                             << "QUERY PLAN";
}

void TestPostgreSQLViewLive::previewAndExplain()
{
    QFETCH(bool, explain);
    QFETCH(QString, caption);
    QFETCH(QString, firstField);
    auto d = OpenDesigner();
    QVERIFY(d);
    ErrorBoxes errors;
    explain ? d->ExplainBtnClick() : d->PreviewBtnClick();
    // Still running straight after the click shows that the handler returned without waiting for
    // the rows. The next line processes events until the work ends, for at most 15 seconds.
    QVERIFY(d->DataPane->Running());
    QTRY_VERIFY_WITH_TIMEOUT(!d->DataPane->Running(), 15000);
    QCOMPARE(errors.Texts, QStringList());
    QCOMPARE(d->DataPane->DataPageControl->tabText(0), caption);
    QVERIFY(d->DataPane->DataSet);
    QVERIFY(d->DataPane->DataSet->RecordCount() >= 1);
    QCOMPARE(d->DataPane->DataSet->Fields()[0]->FieldName(), firstField);
    // The connection must have no owner once the work is over.
    QVERIFY(m_conn->BusyOwner().isEmpty());
}

void TestPostgreSQLViewLive::definitionSavedAsWritten_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QString>("definition");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("serverDefinition");
    // The new view takes the name of the existing one, with the same columns.
    QTest::newRow("new view named like an existing one")
        << true << "SELECT 7 AS a" << false << "SELECT 1 AS a;";
    // %1 becomes the quoted schema when the test fills it in. If the second statement ran, the
    // table stray would show up in the count of other relations.
    QTest::newRow("statement after the query")
        << false << "SELECT 2 AS a; CREATE TABLE %1.stray (x int)" << false << "SELECT 1 AS a;";
    // Text added on the same line as the comment would become part of it. The server keeps the
    // parsed query, so the comment is absent from the definition it prints.
    QTest::newRow("line comment at the end")
        << false << "SELECT 3 AS a -- three" << true << "SELECT 3 AS a;";
}

// The view ends as the definition says, or the save is refused whole and nothing else ran.
void TestPostgreSQLViewLive::definitionSavedAsWritten()
{
    QFETCH(bool, isNew);
    QFETCH(QString, definition);
    QFETCH(bool, saved);
    QFETCH(QString, serverDefinition);
    auto d = std::make_unique<TPostgreSQLDesignViewFrame>();
    d->SetConnection(m_conn.get());
    d->SetSchema(m_schema);
    // The new view opens under another name and meets the existing v only when it is saved.
    d->SetObjectName(isNew ? "view1" : "v");
    d->SetIsNew(isNew);
    QVERIFY(d->Open());
    // Definitions without %1 come through unchanged.
    d->DefinitionFrame->SynEdit->setText(definition.arg(Q(m_schema)));
    DialogAnswers answers;
    // The name given to the new view; init has already created a view called v, so that save must
    // be refused.
    answers.Names.enqueue("v");
    QCOMPARE(d->SaveBtnClick(), saved);
    QCOMPARE(answers.Errors().size(), saved ? 0 : 1);
    QCOMPARE(d->GetModified(), !saved);
    QCOMPARE(queryRows(*m_conn, "SELECT trim(pg_get_viewdef(" + L(View()) + "::regclass))"),
             QStringList{serverDefinition});
    // Counts every relation in the schema except v, so a stray table or a leftover view fails the
    // test, even when the definition of v is right.
    QCOMPARE(queryRows(*m_conn, "SELECT count(*) FROM pg_class c JOIN pg_namespace n ON "
                                "n.oid = c.relnamespace WHERE c.relname <> 'v' AND n.nspname = " +
                                    L(m_schema)),
             QStringList{"0"});
}

// With the view's schema on the search path, the load still names the schema: the create
// script runs in a session whose path lacks it. The session's path stays as it was.
void TestPostgreSQLViewLive::definitionNamesTheSchema()
{
    Exec("CREATE TABLE " + QuoteQualifiedName({m_schema, "t"}, DatabaseKind::PostgreSQL) +
         " (x integer)");
    Exec("CREATE VIEW " + QuoteQualifiedName({m_schema, "w"}, DatabaseKind::PostgreSQL) +
         " AS SELECT x FROM " + QuoteQualifiedName({m_schema, "t"}, DatabaseKind::PostgreSQL));
    // With this path PostgreSQL would print the table as plain t, which is the case the load has
    // to handle.
    Exec("SET search_path = " + Q(m_schema) + ", public");
    const QStringList path = queryRows(*m_conn, "SHOW search_path");
    TPostgreSQLViewInfo info;
    QVERIFY(LoadPostgreSQLViewInfo(m_conn.get(), m_schema, "w", info));
    QCOMPARE(queryRows(*m_conn, "SHOW search_path"), path);
    QVERIFY2(info.Definition.contains(Q(m_schema) + ".t"), qPrintable(info.Definition));

    // The schema is off the path again, so the create script works only if the definition names
    // the table's schema.
    Exec("SET search_path = public");
    const QString other = m_schema + "_2";
    Exec("CREATE SCHEMA " + Q(other));
    TPostgreSQLViewInfo copy = info;
    copy.Schema = other;
    // Without owner and privileges the script is about the definition alone, and no role matters
    // to the result.
    copy.Owner.clear();
    copy.Privileges.clear();
    m_conn->ExecuteScriptAsUnit(GeneratePostgreSQLViewCreateSQL(copy).join(u'\n'), ";");
    const QString defOf = "SELECT pg_get_viewdef(%1::regclass)";
    // The result is read into a variable so that the second schema can be dropped before the
    // comparison. cleanup doesn't know that schema, and a failed QCOMPARE leaves the function at
    // once.
    const QStringList copied = queryRows(
        *m_conn, defOf.arg(L(QuoteQualifiedName({other, "w"}, DatabaseKind::PostgreSQL))));
    TestSupport::execQuietly(*m_conn, "DROP SCHEMA " + Q(other) + " CASCADE");
    // Both definitions are read with the same search path, so equal text means that the copy in
    // the other schema still selects from the original table.
    QCOMPARE(copied, queryRows(*m_conn, defOf.arg(L(QuoteQualifiedName(
                                            {m_schema, "w"}, DatabaseKind::PostgreSQL)))));
}

QTEST_MAIN(TestPostgreSQLViewLive)
#include "tst_postgresqlviewlive.moc"
