// The PostgreSQL database and schema designers opened from the main window's tree: the pages
// of a PostgreSQL connection hold these designers, loaded with the node's object.

#include "../shell/profiles.h"
#include "../shell/treetexts.h"
#include "../support/liveconnection.h"
#include "../support/modalanswers.h"
#include "../support/settingsfiles.h"
#include "../support/testsupport.h"
#include "controls/MExtendedNotebook.h"
#include "controls/MTreeView.h"
#include "core/appconfig.h"
#include "dbms/postgresql/postgresqldesigndatabasefrm.h"
#include "dbms/postgresql/postgresqldesignschemafrm.h"
#include "shell/bookmarksconfig.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/pages/designdatabasepage.h"
#include "shell/pages/designschemapage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <memory>

using namespace TestSupport;

// Opens the database and schema designers the way a user does, by expanding the main window's tree
// down to a node and asking for its page, and checks that each page shows what the live server
// holds. The one test walks from the connection to the database, then to a schema it created
// beforehand over a separate connection. Each test function runs between init(), which builds a
// settings folder and the configuration, and cleanup(), which takes them down in reverse.
class TestPostgreSQLDatabasePage : public QObject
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
        // QtTest calls cleanup() after a failed test too, so a QVERIFY that returns early still
        // releases the configuration, and the folder goes last.
        ReleaseBookmarksConfig();
        ReleaseAppConfig();
        m_settings.reset();
    }
    void opensFromTheTree();

private:
    std::unique_ptr<TestSettingsFolder> m_settings;
    TempFolder m_folder;
};

void TestPostgreSQLDatabasePage::opensFromTheTree()
{
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    const QString schema = uniqueName(QStringLiteral("pgschemapage"));
    conn->ExecuteSQL(QStringLiteral("CREATE SCHEMA \"%1\"").arg(schema));
    // A failed check returns from the function at once, so the schema is dropped by a destructor.
    // It is declared after conn and therefore runs while the connection still exists.
    struct Drop {
        TMConnection &Conn;
        QString Schema;
        ~Drop() { execQuietly(Conn, QStringLiteral("DROP SCHEMA \"%1\" CASCADE").arg(Schema)); }
    } drop{*conn, schema};

    writeProfiles({{QStringLiteral("pg"), QStringLiteral("postgresql"), live}});
    auto form = std::make_unique<TMainForm>();
    QTreeWidgetItem *node = FindConnectionNode(QStringLiteral("pg"), form->ObjectsTree);
    QVERIFY(node && form->ExpandNode(node, true));
    QTreeWidgetItem *databases = child(node, QStringLiteral("Databases"));
    QVERIFY(databases && form->ExpandNode(databases, false));
    QTreeWidgetItem *database = child(databases, live.database);
    QVERIFY(database);
    DialogAnswers answers;

    TNodeTabSheet *page = form->OpenObjectPage(databases, database, QString(), 0);
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(page);
    // typeid compares the exact class, so a page of a derived class would fail here although a
    // dynamic_cast would accept it.
    QCOMPARE(typeid(*page), typeid(TDesignDatabasePage));
    auto *dbDesigner = dynamic_cast<TPostgreSQLDesignDatabaseFrame *>(page->Frame());
    QVERIFY(dbDesigner);
    QCOMPARE(dbDesigner->NameEdit->text(), live.database);
    QCOMPARE(dbDesigner->LoadedInfo.Owner, live.user);
    QCOMPARE(dbDesigner->OwnerComboBox->currentText(), live.user);
    // Loading fills the edits from the object and must not count as an edit itself.
    QVERIFY(!page->GetModified());
    page->ClosePage(true);

    QVERIFY(form->ExpandNode(database, false));
    QTreeWidgetItem *schemas = child(database, QStringLiteral("Schemas"));
    QVERIFY(schemas && form->ExpandNode(schemas, false));
    QTreeWidgetItem *schemaNode = child(schemas, schema);
    QVERIFY(schemaNode);
    page = form->OpenObjectPage(schemas, schemaNode, QString(), 0);
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(page);
    QCOMPARE(typeid(*page), typeid(TDesignSchemaPage));
    auto *schemaDesigner = dynamic_cast<TPostgreSQLDesignSchemaFrame *>(page->Frame());
    QVERIFY(schemaDesigner);
    QCOMPARE(schemaDesigner->GetObjectName(), schema);
    QCOMPARE(schemaDesigner->LoadedInfo.Owner, live.user);
    QVERIFY(!page->GetModified());
    page->ClosePage(true);
    // answers was declared after form and would be destroyed before it; resetting the form here
    // makes the window close while answers still exists.
    form.reset();
}

QTEST_MAIN(TestPostgreSQLDatabasePage)
#include "tst_postgresqldatabasepage.moc"
