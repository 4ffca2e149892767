// The PostgreSQL table designer opened from the main window's tree: the table page of a
// PostgreSQL connection holds this designer, loaded with the table of the node.

#include "../shell/profiles.h"
#include "../shell/treetexts.h"
#include "../support/liveconnection.h"
#include "../support/modalanswers.h"
#include "../support/settingsfiles.h"
#include "../support/testsupport.h"
#include "controls/MExtendedNotebook.h"
#include "controls/MStringGrid.h"
#include "controls/MTreeView.h"
#include "core/appconfig.h"
#include "core/mconnection.h"
#include "dbms/postgresql/postgresqldesigntablefrm.h"
#include "shell/bookmarksconfig.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/pages/designtablepage.h"

#include <QtTest>
#include <memory>

using namespace TestSupport;

// One live scenario goes through the main form: expand the tree down to a table, open its page,
// rename a column, save, and ask the server for the result. Two connections are at work: the
// test's own creates, checks and drops the schema, while the form works from the profile written
// to the test's settings. init builds the settings folder and both configs the form relies on, and
// cleanup takes them down in reverse. The profile has to be written before the form is
// constructed, and the form is destroyed before the schema is dropped.
class TestPostgreSQLDesignTablePage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_settings = std::make_unique<TestSettingsFolder>();
        QVERIFY(CreateAppConfig().isEmpty());
        CreateBookmarksConfig();
    }
    void cleanup()
    {
        ReleaseBookmarksConfig();
        ReleaseAppConfig();
        m_settings.reset();
    }
    void opensFromTheTree();

private:
    std::unique_ptr<TestSettingsFolder> m_settings;
    TempFolder m_folder;
};

void TestPostgreSQLDesignTablePage::opensFromTheTree()
{
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    // The test's table in a schema of its own, made and dropped on a connection of the test.
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    const QString schema = uniqueName(QStringLiteral("pgpage"));
    conn->ExecuteSQL(QStringLiteral("CREATE SCHEMA \"%1\"").arg(schema));
    // The destructor runs on every way out, including the early return of a failed QVERIFY, so a
    // broken run still tries to drop the schema. It is declared after conn and before the form, so
    // the form goes first and the connection is still open for the DROP.
    struct Drop {
        TMConnection &Conn;
        QString Schema;
        ~Drop() { execQuietly(Conn, QStringLiteral("DROP SCHEMA \"%1\" CASCADE").arg(Schema)); }
    } drop{*conn, schema};
    conn->ExecuteSQL(
        QStringLiteral("CREATE TABLE \"%1\".t (id integer PRIMARY KEY, label text)").arg(schema));

    writeProfiles({{QStringLiteral("pg"), QStringLiteral("postgresql"), live}});
    auto form = std::make_unique<TMainForm>();
    QTreeWidgetItem *node = FindConnectionNode(QStringLiteral("pg"), form->ObjectsTree);
    QVERIFY(node && form->ExpandNode(node, true));
    // The names form a path: each is looked up under the node expanded just before, so their order
    // can't change. The message names the level that was not found.
    for (const QString &name : {QStringLiteral("Databases"), live.database,
                                QStringLiteral("Schemas"), schema, QStringLiteral("Tables")}) {
        node = child(node, name);
        QVERIFY2(node, qPrintable(name));
        QVERIFY(form->ExpandNode(node, false));
    }
    QTreeWidgetItem *table = child(node, QStringLiteral("t"));
    QVERIFY(table);

    // Made before the page opens, so that its error list covers the opening as well as the later
    // save.
    DialogAnswers answers;
    TNodeTabSheet *page = form->OpenObjectPage(node, table, QString(), 0);
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(page);
    // typeid on the dereferenced pointer compares the exact class, so a page of a derived class
    // fails too; the null check has to come first.
    QCOMPARE(typeid(*page), typeid(TDesignTablePage));
    auto *designer = dynamic_cast<TPostgreSQLDesignTableFrame *>(page->Frame());
    QVERIFY(designer);
    QCOMPARE(designer->Schema, schema);
    QCOMPARE(designer->GetObjectName(), QStringLiteral("t"));
    // Two columns give three rows: the fields start at row 1, so "label", the second column, is at
    // row 2.
    QCOMPARE(designer->FieldsGrid->RowCount(), 3);
    QCOMPARE(designer->FieldsGrid->Cells(TPostgreSQLDesignTableFrame::fcName, 2),
             QStringLiteral("label"));
    QVERIFY(!page->GetModified());
    // Opening the node again finds the same page.
    QCOMPARE(form->OpenObjectPage(node, table, QString(), 0), page);

    // A change saved from the page reaches the server.
    designer->FieldsGrid->SetCells(TPostgreSQLDesignTableFrame::fcName, 2, QStringLiteral("title"));
    QVERIFY(page->GetModified());
    QVERIFY(designer->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(!page->GetModified());
    // Read on the test's own connection, so only what the designer has committed shows. Two names
    // in this order prove a rename: an added column would give a third row.
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT column_name FROM information_schema.columns "
                                             "WHERE table_schema = '%1' AND table_name = 't' "
                                             "ORDER BY ordinal_position")
                                  .arg(schema)),
             (QStringList{"id", "title"}));
    page->ClosePage(true);
    form.reset();
}

QTEST_MAIN(TestPostgreSQLDesignTablePage)
#include "tst_postgresqldesigntablepage.moc"
