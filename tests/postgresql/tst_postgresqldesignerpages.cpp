// PostgreSQL designers opened through the main window on the live server: a schema renamed from
// its designer while the object list shows nodes inside it, and while a designer of an object
// inside it holds unsaved edits.

#include "../shell/profiles.h"
#include "../support/liveconnection.h"
#include "../support/modalanswers.h"
#include "../support/settingsfiles.h"
#include "controls/MListView.h"
#include "controls/MSynEdit.h"
#include "controls/MTreeView.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqldesignschemafrm.h"
#include "dbms/postgresql/postgresqldesignviewfrm.h"
#include "pgpagefixture.h"
#include "shell/designer/syneditfrm.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodetabsheet.h"
#include "shell/objectslistfrm.h"

#include <QLineEdit>
#include <QPointer>
#include <QtTest>

using namespace TestSupport;

// Renames a schema from its own designer while other parts of the main window depend on it, and
// checks that they follow. Both tests create a scratch schema with a view v over the tree's own
// connection, expand the tree down to it, and save a new name in the schema designer. One then
// looks at the object list, the other at a view page with unsaved edits, which it finally saves
// and reads back from the server. Each needs a live PostgreSQL server and a fresh settings folder.
class TestPostgreSQLDesignerPages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_settings = std::make_unique<TestSettingsFolder>(); }
    void cleanup() { m_settings.reset(); }
    void schemaRenamedWhileListShowsItsNodes_data();
    void schemaRenamedWhileListShowsItsNodes();
    void pagesInsideFollowTheRename();

private:
    std::unique_ptr<TestSettingsFolder> m_settings;
};

void TestPostgreSQLDesignerPages::schemaRenamedWhileListShowsItsNodes_data()
{
    QTest::addColumn<QString>("shown");
    // An empty text selects the schema node itself, so the list holds its folders; "Views" goes
    // one level deeper, to the view v.
    QTest::newRow("the schema's folders") << QString();
    QTest::newRow("the views of the schema") << "Views";
}

// The rename reloads the database's folders, which deletes the schema's node and every node
// under it; the list showed some of them.
void TestPostgreSQLDesignerPages::schemaRenamedWhileListShowsItsNodes()
{
    QFETCH(QString, shown);
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    writeProfiles({{"pg", "postgresql", live}});
    TMainForm form;
    QTreeWidgetItem *node = FindConnectionNode("pg", form.ObjectsTree);
    QVERIFY(node && form.ExpandNode(node, true));
    TMConnection *main = GetNodeData(node)->Connection();
    // Works on the connection taken from the form's tree. Being declared after form, the schema is
    // destroyed before it.
    PgScratchSchema schema(*main, "pgp");
    const QString renamed = schema.Name + "_r";
    // The new name is recorded before the rename is attempted, so the fixture knows both names
    // whichever check ends the test.
    schema.Renamed << renamed;
    main->ExecuteSQL("CREATE VIEW " + schema.Q(schema.Name) + ".v AS SELECT 1 AS a");
    QTreeWidgetItem *schemas = ExpandPath(form, node, {"Databases", live.database, "Schemas"});
    QVERIFY(schemas);
    QTreeWidgetItem *schemaNode = ExpandPath(form, schemas, {schema.Name});
    QVERIFY(schemaNode);
    QTreeWidgetItem *listed = shown.isEmpty() ? schemaNode : child(schemaNode, shown);
    QVERIFY(listed && form.ExpandNode(listed, false));
    // The list has to hold nodes that are about to be deleted, otherwise the rename would have
    // nothing to invalidate.
    QVERIFY(form.ShowFolder(listed, true));
    QVERIFY(form.RightPanelFrame->ObjectsList->topLevelItemCount() > 0);

    DialogAnswers answers;
    TNodeTabSheet *page = form.OpenObjectPage(schemas, schemaNode, QString(), 0);
    QVERIFY(page);
    auto *designer = qobject_cast<TPostgreSQLDesignSchemaFrame *>(page->Frame());
    QVERIFY(designer);
    designer->NameEdit->setText(renamed);
    // Saving renames the schema and reloads the tree. schemaNode and listed may point to deleted
    // nodes from here on, so the checks below start from the list's CurrentNode.
    QVERIFY(designer->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    // The tree was loaded again and the list shows the renamed schema's folders.
    QTreeWidgetItem *current = form.RightPanelFrame->CurrentNode;
    QVERIFY(current);
    // For both rows the list ends up on the schema itself, also when it was showing the Views
    // folder before.
    QCOMPARE(current->text(0), renamed);
    QVERIFY(!form.RightPanelFrame->ObjectsList->findItems("Views", Qt::MatchExactly).isEmpty());
}

// The view's page stays open with its edits and saves into the renamed schema.
void TestPostgreSQLDesignerPages::pagesInsideFollowTheRename()
{
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    writeProfiles({{"pg", "postgresql", live}});
    TMainForm form;
    QTreeWidgetItem *node = FindConnectionNode("pg", form.ObjectsTree);
    QVERIFY(node && form.ExpandNode(node, true));
    TMConnection *main = GetNodeData(node)->Connection();
    PgScratchSchema schema(*main, "pgp");
    const QString renamed = schema.Name + "_r";
    schema.Renamed << renamed;
    main->ExecuteSQL("CREATE VIEW " + schema.Q(schema.Name) + ".v AS SELECT 1 AS a");
    QTreeWidgetItem *schemas = ExpandPath(form, node, {"Databases", live.database, "Schemas"});
    QVERIFY(schemas);
    QTreeWidgetItem *schemaNode = ExpandPath(form, schemas, {schema.Name});
    QVERIFY(schemaNode);
    QTreeWidgetItem *views = child(schemaNode, "Views");
    QVERIFY(views && form.ExpandNode(views, false));

    DialogAnswers answers;
    // QPointer turns null when the page is deleted, so the check after the rename can tell a
    // closed page from an open one; a plain pointer would dangle.
    QPointer<TNodeTabSheet> viewPage = form.OpenObjectPage(views, child(views, "v"), QString(), 0);
    QVERIFY(viewPage);
    auto *view = qobject_cast<TPostgreSQLDesignViewFrame *>(viewPage->Frame());
    QVERIFY(view);
    // Leaves an unsaved change in the editor; the server's view still selects 1 until the save
    // near the end.
    view->DefinitionFrame->SynEdit->setText("SELECT 2 AS a");
    QVERIFY(view->GetModified());

    TNodeTabSheet *schemaPage = form.OpenObjectPage(schemas, schemaNode, QString(), 0);
    QVERIFY(schemaPage);
    auto *designer = qobject_cast<TPostgreSQLDesignSchemaFrame *>(schemaPage->Frame());
    QVERIFY(designer);
    designer->NameEdit->setText(renamed);
    QVERIFY(designer->SaveBtnClick());

    // Comes before any use of view, a plain pointer that is only valid while its page is alive.
    QVERIFY(viewPage);
    QVERIFY(view->GetModified());
    QCOMPARE(view->DefinitionFrame->SynEdit->text(), "SELECT 2 AS a");
    // The designer must have taken over the new schema name, since the old one no longer exists
    // when it saves.
    QCOMPARE(view->Schema, renamed);
    QVERIFY2(viewPage->windowTitle().contains(renamed), qPrintable(viewPage->windowTitle()));
    QVERIFY(view->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    // Reads the view back from the server, which proves the edit arrived in the renamed schema.
    // PostgreSQL returns the definition in its own layout, with a leading space that trim()
    // removes and a closing semicolon that the edited text did not have.
    QCOMPARE(queryRows(*main, "SELECT trim(definition) FROM pg_views WHERE schemaname = '" +
                                  EscapeSQLString(renamed, DatabaseKind::PostgreSQL) +
                                  "' AND viewname = 'v'"),
             QStringList{"SELECT 2 AS a;"});
}

QTEST_MAIN(TestPostgreSQLDesignerPages)
#include "tst_postgresqldesignerpages.moc"
