// The PostgreSQL database, schema and table designers opened from the main window's tree: the
// pages of a PostgreSQL connection hold these designers, loaded with the node's object.

#include "../shell/profiles.h"
#include "../support/liveconnection.h"
#include "../support/modalanswers.h"
#include "../support/settingsfiles.h"
#include "../support/testsupport.h"
#include "controls/MExtendedNotebook.h"
#include "controls/MStringGrid.h"
#include "controls/MTreeView.h"
#include "core/appconfig.h"
#include "core/mconnection.h"
#include "dbms/postgresql/postgresqldesigndatabasefrm.h"
#include "dbms/postgresql/postgresqldesignschemafrm.h"
#include "dbms/postgresql/postgresqldesigntablefrm.h"
#include "pgpagefixture.h"
#include "shell/bookmarksconfig.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/pages/designdatabasepage.h"
#include "shell/pages/designschemapage.h"
#include "shell/pages/designtablepage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <memory>

using namespace TestSupport;

// Drives the main window against a live PostgreSQL server: a test writes a profile, expands the
// object tree down to a node, opens the node's page and compares the designer inside it with what
// the server holds. Scratch objects are made on a separate connection before the tree is expanded,
// so that their nodes exist when it is read. Settings are set up and taken down around each test.
class TestPostgreSQLObjectPages : public QObject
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
        // Undoes init in reverse order, so that neither configuration outlives the settings folder
        // it was created after.
        ReleaseBookmarksConfig();
        ReleaseAppConfig();
        m_settings.reset();
    }
    void databaseAndSchemaOpenFromTheTree();
    void tableOpensFromTheTree();

private:
    std::unique_ptr<TestSettingsFolder> m_settings;
    // Unlike the settings folder, this one lives as long as the test object and serves both tests.
    TempFolder m_folder;
};

void TestPostgreSQLObjectPages::databaseAndSchemaOpenFromTheTree()
{
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgScratchSchema schema(*conn, QStringLiteral("pgschemapage"));

    // The profile has to be written before the main window is built, since its tree is then
    // searched for the profile by name.
    writeProfiles({{QStringLiteral("pg"), QStringLiteral("postgresql"), live}});
    auto form = std::make_unique<TMainForm>();
    QTreeWidgetItem *node = FindConnectionNode(QStringLiteral("pg"), form->ObjectsTree);
    QVERIFY(node && form->ExpandNode(node, true));
    QTreeWidgetItem *databases = ExpandPath(*form, node, {QStringLiteral("Databases")});
    QVERIFY(databases);
    QTreeWidgetItem *database = child(databases, live.database);
    QVERIFY(database);
    DialogAnswers answers;

    TNodeTabSheet *page = form->OpenObjectPage(databases, database, QString(), 0);
    // Errors are compared before the page is checked, so that a failed load reports its message
    // rather than a bare null page.
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(page);
    // typeid asks for exactly this page class, so a derived one would fail here, while the
    // dynamic_cast below would accept a derived frame.
    QCOMPARE(typeid(*page), typeid(TDesignDatabasePage));
    auto *dbDesigner = dynamic_cast<TPostgreSQLDesignDatabaseFrame *>(page->Frame());
    QVERIFY(dbDesigner);
    QCOMPARE(dbDesigner->NameEdit->text(), live.database);
    // The owner is checked in the loaded record and again in the control. Both expect the
    // connecting user to own the database.
    QCOMPARE(dbDesigner->LoadedInfo.Owner, live.user);
    QCOMPARE(dbDesigner->OwnerComboBox->currentText(), live.user);
    QVERIFY(!page->GetModified());
    page->ClosePage(true);

    QVERIFY(form->ExpandNode(database, false));
    QTreeWidgetItem *schemas = ExpandPath(*form, database, {QStringLiteral("Schemas")});
    QVERIFY(schemas);
    QTreeWidgetItem *schemaNode = child(schemas, schema.Name);
    QVERIFY(schemaNode);
    page = form->OpenObjectPage(schemas, schemaNode, QString(), 0);
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(page);
    QCOMPARE(typeid(*page), typeid(TDesignSchemaPage));
    auto *schemaDesigner = dynamic_cast<TPostgreSQLDesignSchemaFrame *>(page->Frame());
    QVERIFY(schemaDesigner);
    QCOMPARE(schemaDesigner->GetObjectName(), schema.Name);
    QCOMPARE(schemaDesigner->LoadedInfo.Owner, live.user);
    QVERIFY(!page->GetModified());
    page->ClosePage(true);
    // Destroys the window while the dialog answers still stand. Left to the end of the scope, the
    // answers would go first, being declared later.
    form.reset();
}

void TestPostgreSQLObjectPages::tableOpensFromTheTree()
{
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    // The test's table in a schema of its own, made and dropped on a connection of the test.
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgScratchSchema schema(*conn, QStringLiteral("pgpage"));
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1.t (id integer PRIMARY KEY, label text)")
                         .arg(schema.Q(schema.Name)));

    writeProfiles({{QStringLiteral("pg"), QStringLiteral("postgresql"), live}});
    auto form = std::make_unique<TMainForm>();
    QTreeWidgetItem *node = FindConnectionNode(QStringLiteral("pg"), form->ObjectsTree);
    QVERIFY(node && form->ExpandNode(node, true));
    // From here node is the Tables folder, the parent that OpenObjectPage takes along with the
    // table's own node.
    node = ExpandPath(*form, node,
                      {QStringLiteral("Databases"), live.database, QStringLiteral("Schemas"),
                       schema.Name, QStringLiteral("Tables")});
    QVERIFY(node);
    QTreeWidgetItem *table = child(node, QStringLiteral("t"));
    QVERIFY(table);

    DialogAnswers answers;
    TNodeTabSheet *page = form->OpenObjectPage(node, table, QString(), 0);
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(page);
    QCOMPARE(typeid(*page), typeid(TDesignTablePage));
    auto *designer = dynamic_cast<TPostgreSQLDesignTableFrame *>(page->Frame());
    QVERIFY(designer);
    QCOMPARE(designer->Schema, schema.Name);
    QCOMPARE(designer->GetObjectName(), QStringLiteral("t"));
    // A header row and the columns id and label make 1 + 2 = 3 rows, so label sits in row 2.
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
    // Read over the test's own connection, so the new name shows only if the page's save was
    // committed. The two rows also show that no column was added.
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT column_name FROM information_schema.columns "
                                             "WHERE table_schema = '%1' AND table_name = 't' "
                                             "ORDER BY ordinal_position")
                                  .arg(schema.Name)),
             (QStringList{"id", "title"}));
    page->ClosePage(true);
    form.reset();
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestPostgreSQLObjectPages)
#include "tst_postgresqlobjectpages.moc"
